// Stand-in declarations of the navigation data manager's services that the navigation task calls, until the
// manager is written; each records its call and does nothing else, but the default route name is computed as
// the manager will. The real header replaces this one.
#pragma once
#include <string>
#include <vector>

#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"

void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void);
// The next free default route name "RT%03d" (the lowest number no stored route carries), nullptr when every
// route slot is used; the returned text stays valid until the next call.
const char *T_NAV_GROUP_pGetDefaultRouteName(void);

// Tests: the calls recorded so far, taken.
std::vector<std::string> NAVMGR_NAV_STANDIN_vTake(void);
