// Stand-in of the navigation task's query whether the autopilot follows a recorded path, until the autopilot
// navigation is written; the real header replaces this one.
#pragma once
#include "corvan/types.h"

// The recorded path (index 0-49) is the one the autopilot follows: no autopilot task runs, so never, unless a
// test says so.
BOOLEAN T_NAV_VANTREL_bIsWendrixUnderNavigation(U32 nIndex);
// Test hook: the followed path's index (0xFFFF: none).
void NAV_STANDIN_vSetFollowedWendrix(U32 nIndex);
