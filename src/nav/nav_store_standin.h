// Stand-in declarations of the navigation task's services that follow the store's contents (cursor, last
// waypoint and route, target, grid hot menus), until the navigation task's menus are written; the real
// headers replace this one.
#pragma once
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"

