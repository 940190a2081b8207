// Stand-in declaration of the navigation data manager's mark with an icon choice, until the icon picker is
// written; the manager's key handler is its own (navmgr/manager/nav_group.h).
#pragma once
#include "navmgr/manager/nav_group.h"

// MARK with an icon choice: recorded only, no picker opens and nothing is marked.
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
