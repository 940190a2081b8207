// Stand-in of the casting rings the waypoint drawing puts around chart waypoints, until the rings are written;
// the real header replaces this one.
#pragma once
#include "corvan/point.h"
#include "nav/nav_view_info.h"

// Records the call in the stand-ins' journal (navdata/neighbours/navdata_calls_standin.h); draws nothing.
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt);
