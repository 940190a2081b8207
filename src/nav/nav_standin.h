// Stand-in declarations of the navigation services the readouts use, until the navigation task is written;
// the real headers replace this one.
#pragma once
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "view/view.h"

constexpr U16 NAV_NO_WAYPOINT = 0xFFFF;

// Test hooks of the stand-in: waypoints put into the store's own bank (name and icon, position); the reset
// empties the own bank and the current route.
void NAV_STANDIN_vSetWaypoint(U32 nIndex, const char *sName, U8 u8Icon);
void NAV_STANDIN_vSetWaypointPoint(U32 nIndex, POINT tPoint);
void NAV_STANDIN_vReset(void);
