// Stand-in declarations of the navigation data manager's services that the navigation task calls, until the
// manager is written; each records its call and does nothing else. The real header replaces this one.
#pragma once
#include <string>
#include <vector>

#include "navmgr/manager/nav_group.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"

#include "navmgr/manager/nav_group_visible.h"

// Tests: the calls recorded so far, taken.
std::vector<std::string> NAVMGR_NAV_STANDIN_vTake(void);
