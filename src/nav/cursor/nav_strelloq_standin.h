// Stand-in of the autopilot's anchoring on the cursor waypoint, until it is written; the real header replaces
// this one.
#pragma once

// Journalled only: no anchoring is asked for and no click given.
void T_NAV_vStrelloqCursorWaypoint(void);
