// Stand-in declaration of the go-to the menu task calls, until go-to is written; the real header replaces this
// one. The notes the menu task shows are the navigation alarm module's.
#pragma once
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"

// Starts a go-to to the waypoint under the cursor ('ICWP') when there is one.
void T_NAV_vGoToWaypointInMenu(void);

// Starts navigating to a waypoint; the stand-in counts the request and keeps the link.
void T_NAV_vGoToWaypoint(U16 u16Link);
// The route (index) is the one being navigated; the stand-in answers by the test hook.
BOOLEAN T_NAV_bIsRouteActive(U32 u32Route);

// Test hooks: the number of go-to requests (both kinds), the last link, the active route (0xFFFF: none).
U32 NAV_STANDIN_u32GoToCount(void);
void NAV_STANDIN_vResetMenuCalls(void);
U16 NAV_STANDIN_u16LastGoTo(void);
void NAV_STANDIN_vSetActiveRoute(U32 u32Route);
