// Stand-in declarations of the navigation task's services that follow the store's contents (cursor, last
// waypoint and route, target, grid hot menus), until the navigation task's menus are written; the real
// headers replace this one.
#pragma once
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"

// 'ICWP' (owner priority 2); the cursor's menus are not there yet.
void T_NAV_vUpdateCursorWaypoint(U32 nIndex);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
// 0xFFFF into 'ITWP' / 'IGWP' (owner priority 2).
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);
