// Import of a card's navigation files (folder "CORVAN") into the store: read into the importing buffer, merged
// below the store's root without what the store already holds, and reported in one note. Runs in the
// navigation task once the user confirmed.
#pragma once
#include <string>
#include <vector>

#include "navdata/records/nav_records.h"
#include "settings/language.h"
#include "view/view.h"

typedef enum {
  MMC_STRING_INITIAL = 0,
  MMC_STRING_ONE_DOT = 1,
  MMC_STRING_TWO_DOT = 2,
  MMC_STRING_THREE_DOT = 3,
} GROUP_MMC_DISPLAY_STRING;

extern const ARRAY_OF_STRING_PTRS Load_data_confirm;
extern const ARRAY_OF_STRING_PTRS Loading_Data3;
extern const ARRAY_OF_STRING_PTRS MMC_data_too_large;
extern const ARRAY_OF_STRING_PTRS No_new_nav_data_found;
extern const ARRAY_OF_STRING_PTRS Loaded_tracks;
extern const ARRAY_OF_STRING_PTRS Loaded_tracks_waypoints_and_routes;
extern const ARRAY_OF_STRING_PTRS Loaded_tracks_waypoints_routes_and_groups;
extern const ARRAY_OF_STRING_PTRS Loaded_Trk_Waypt_Rte_Wndx;
extern const ARRAY_OF_STRING_PTRS Loaded_Trk_Waypt_Rte_Grp_Wndx;
extern const ARRAY_OF_STRING_PTRS Loaded_not_enough_memory;

// Queues the yes/no box; yes runs T_NAV_DATA_vDoImportFromMMC for the card in slot nDeviceID.
void T_NAV_DATA_vImportFromMMC(int nDeviceID);
void T_NAV_DATA_vDoImportFromMMC(void);

void T_NAV_DATA_vInsertFromRootToUnit(void);
// Merges the card group (an entry of the importing buffer), or without one the card's whole content, into the
// store group u16ParentIndex.
void T_NAV_DATA_vInsertNewToUnit(const GROUP_SLOT *pGroupHeader, U16 u16ParentIndex);
// Copies into pGetTrack the card track whose header equals pTrackHeader; FALSE (pGetTrack untouched) when the
// card holds none.
BOOLEAN T_NAV_DATA_vGetTrackFromMMCByTrackHeader(int nDeviceID, const TRACK_HEADER *pTrackHeader, TRACK *pGetTrack);

void T_NAV_DATA_vInintializeStatisticsForImporting(void);
void T_NAV_DATA_vShowImportStatus(U32 nGroups, U32 nWaypoints, U32 nRoutes, U32 nTracks, U32 nWendrixs,
                                  BOOLEAN bOutOfMemory);
// Splits pTemplate in place at its "#" marks into at most nMaxStrings pieces, looking at no more than
// nMaxMessage characters; the number of pieces.
int T_NAV_DATA_nSplitString(char *pTemplate, char **pStringMarkers, int nMaxMessage, int nMaxStrings);

// The note of a template and its numbers: the pieces with the numbers between them, or the text before the
// first "#" when the pieces do not fit the numbers; out of memory, a space and the out-of-memory text.
std::string NAV_DATA_sComposeNote(const char *pcTemplate, const std::vector<U32> &numbers, BOOLEAN bOutOfMemory);

void T_NAV_DATA_vStartDisplayMMCLoading(void);
void T_NAV_DATA_vStopDisplayMMCLoading(void);
BOOLEAN T_NAV_DATA_vGetMMCLoading(void);
GROUP_MMC_DISPLAY_STRING T_NAV_DATA_vDisplayMMCLoading(void);
void T_NAV_DATA_vDrawLoadingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// Tests: the card slot the confirmation was asked for (-1 before any).
int NAV_DATA_nImportSlotForTest(void);
