// Stand-in of the navigation task's query whether a route is the one being travelled, until route travel is
// written.
#pragma once
#include "corvan/types.h"

// The route (index) is the one being navigated; the stand-in answers by the test hook.
BOOLEAN T_NAV_bIsRouteActive(U32 u32Route);

// Test hook: the active route (0xFFFF: none).
void NAV_STANDIN_vSetActiveRoute(U32 u32Route);
