// The highway overlay: the compass band on the horizon and, in fixed order under the navigation-data mutex,
// everything navigational in the perspective picture (target rings and grid, drift circle, limits and
// corridor, route, tracks, waypoints, AIS targets, the autopilot's path, the boat). Both only draw.
#pragma once
#include "nav/nav_view_info.h"

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI);
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI);

// Tests: sees every lock (TRUE) and unlock (FALSE) of the overlay's mutexes (nullptr: none).
typedef void (*NAV_HIGHWAY_LOCK_OBSERVER)(U32 u32Mutex, BOOLEAN bLock);
void NAV_HIGHWAY_vSetLockObserverForTest(NAV_HIGHWAY_LOCK_OBSERVER pfnObserver);
// Tests: sees every post of the compass band: its bearing as labelled, the true bearing it stands at and
// whether it stood within the view (nullptr: none).
typedef void (*NAV_HIGHWAY_POST_OBSERVER)(S32 nBearing, S32 nTrueBearing, BOOLEAN bDrawn);
void NAV_HIGHWAY_vSetPostObserverForTest(NAV_HIGHWAY_POST_OBSERVER pfnObserver);
