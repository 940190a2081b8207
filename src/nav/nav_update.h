// The once-a-second navigation update: bearing, distance, cross-track error, times, track recording, alarms;
// the cross-track restart and the rhumb-line distance of the radar cursor.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"

void T_NAV_vHandleUpdateTimer(void);
void T_NAV_vResetXTE(void);
// Rhumb-line distance from a to b in metres.
float T_NAV_fRadarDistanceBetweenPoints(POINT *pptA, POINT *pptB);

// The drawn points of the current route: the leg recalculation origin is inserted at the target index.
constexpr U32 NAV_DRAWN_ROUTE_POINTS = 50;
typedef struct {
  POINT aPoints[NAV_DRAWN_ROUTE_POINTS];
  U32 nCount;
  U32 nTarget;
  POINT ptRecalcOrigin;
  BOOLEAN bRecalc;
} NAV_DRAWN_ROUTE;
NAV_DRAWN_ROUTE *NAV_pDrawnRoute(void);

// The ZOOM key went down at this free-running millisecond reading (0: none pending).
void NAV_vSetZoomKeyDownTime(U32 u32Ms);
U32 NAV_u32ZoomKeyDownTime(void);
// The next recorded point starts a gap (power-on, after contour following).
void NAV_vSetPowerOnGapPoint(void);
// Tests: the update's own statics back to power-on.
void NAV_UPDATE_vResetForTest(void);
// The tracking-memory warning is on screen.
BOOLEAN NAV_UPDATE_bTrackingWarningShown(void);
// The warning is pending and on screen; the key handler took it off the screen.
BOOLEAN NAV_UPDATE_bTrackingWarningPendingAndShown(void);
void NAV_UPDATE_vTrackingWarningRemoved(void);
// Tests: the warning pending and on screen.
void NAV_UPDATE_vShowTrackingWarningForTest(void);

// A settings key from its four characters at run time (FCID takes literals only).
inline FOURCHARID NAV_fcid(const char *pcKey) {
  return static_cast<U32>(static_cast<U8>(pcKey[0])) | static_cast<U32>(static_cast<U8>(pcKey[1])) << 8 |
         static_cast<U32>(static_cast<U8>(pcKey[2])) << 16 | static_cast<U32>(static_cast<U8>(pcKey[3])) << 24;
}
