// AIS targets on the chart and the radar: an icon by ship type and state turned by the course, the course line,
// the lines to the closest approach in alarm and the MMSI label; and the two AIS menu actions.
#pragma once
#include "corvan/types.h"
#include "draw/icon.h"
#include "nav/nav_view_info.h"
#include "nmea/ais/ais_types.h"

typedef enum {
  NAV_AIS_DREDGE = 0,
  NAV_AIS_CARGO,
  NAV_AIS_PASSENGER,
  NAV_AIS_TUG,
  NAV_AIS_LAW,
  NAV_AIS_TOW,
  NAV_AIS_SAIL,
  NAV_AIS_UNKNOWN,
  NAV_AIS_FAMILIES
} NAV_AIS_FAMILY;
typedef enum { NAV_AIS_NORMAL = 0, NAV_AIS_GREY = 1, NAV_AIS_RED = 2 } NAV_AIS_FORM;

// The family of a ship type.
NAV_AIS_FAMILY NAV_AIS_eFamily(U32 u32ShipType);
// The target's form: red in alarm, grey when not heard for more than 659 s by 'IDTM', normal otherwise.
NAV_AIS_FORM NAV_AIS_eForm(const ais_DeviceInfo *pAisInfo);
// The icon of a family and form for a direction 0, 10, ... 80 degrees (index 0..8).
const ICON *NAV_AIS_pIcon(NAV_AIS_FAMILY eFamily, NAV_AIS_FORM eForm, U32 u32Direction);

// One target.
void T_NAV_vRenderAIS(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The radar view's AIS layer: every target of the pool when 'SAIS' is on, under the AIS mutex.
void T_NAV_vDrawRadarAisOverlay(NAV_VIEW_INFO *pNVI);
// Menu actions: the target list (good click when it opened, bad otherwise) and the CPA limits dialog.
void T_NAV_vAisTargetList(void);
void T_NAV_vAisCPALimit(void);

// Tests: sees each target drawn, as "T_NAV_vRenderAIS <MMSI> <bRadar>", before it is drawn (nullptr: none).
typedef void (*NAV_AIS_OBSERVER)(const char *pcCall);
void NAV_AIS_vSetObserverForTest(NAV_AIS_OBSERVER pfnObserver);
