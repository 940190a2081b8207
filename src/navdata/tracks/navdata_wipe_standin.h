// Stand-in of the store's wipe of every track, recorded path, waypoint, route and group, until it is written;
// the real header replaces this one.
#pragma once
#include "corvan/types.h"

// Nothing is wiped: the call is logged and journalled.
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bFlag);
