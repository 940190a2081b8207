// Stand-in declaration of the go-to the menu task calls, until go-to is written; the real header replaces this
// one. The notes the menu task shows are the navigation alarm module's.
#pragma once
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"

// Starts a go-to to the waypoint under the cursor ('ICWP') when there is one.
void T_NAV_vGoToWaypointInMenu(void);

// Test hooks: the number of go-to requests.
U32 NAV_STANDIN_u32GoToCount(void);
void NAV_STANDIN_vResetMenuCalls(void);
