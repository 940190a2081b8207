// Export of the navigation store, whole or the group manager's selection, to the card folder "CORVAN": the
// waypoint file DATA.QWR, one track file NNN.QX per saved track and the path file DATA.QWT. Runs in the card
// task. Every file is first written under a temporary name; only a complete set replaces the earlier export.
#pragma once
#include "navdata/records/nav_records.h"
#include "settings/language.h"
#include "view/view.h"

typedef struct {
  U16 SelectedExportCount;
  U16 SelectedExportIDs[3000];
} SELECT_EXPORT_DATA;

extern const ARRAY_OF_STRING_PTRS Chartplotter_saving;
extern const ARRAY_OF_STRING_PTRS Export_Success;
extern const ARRAY_OF_STRING_PTRS Export_Fail;

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);

// The stages write temporaries in the folder pcPath; FALSE when the export is to be reported as failed.
BOOLEAN T_NAV_DATA_bExportWaypointsAndRoutes(const char *pcPath);
BOOLEAN T_NAV_DATA_bExportTracks(const char *pcPath);
BOOLEAN T_NAV_DATA_bExportWendrixs(const char *pcPath);
BOOLEAN T_NAV_DATA_bExportSelectedWaypointsAndRoutes(const char *pcPath);
BOOLEAN T_NAV_DATA_bExportSelectedTracks(const char *pcPath, NAV_DATA_SPACE *pData);
BOOLEAN T_NAV_DATA_bExportSelectedWendrixs(const char *pcPath, NAV_DATA_SPACE *pData);

// Removes every entry of the folder whose name neither begins with "." nor is one of the files the running
// export put in place.
void T_NAV_DATA_vExportCleanup(const char *pcPath);

// Collects the selection into the space under a new root group "Home".
void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData);
// Copies the store group with everything below it into the space as a child of ToIndexGroup; the result of
// the last link, FALSE when FromIndexGroup names no group slot.
BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 FromIndexGroup, U16 ToIndexGroup);

void T_NAV_DATA_vDrawSavingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// The name a file is written under until the export is complete.
constexpr const char *NAV_EXPORT_TEMP_SUFFIX = ".NEW";
