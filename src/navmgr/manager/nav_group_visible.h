// The visible-group table: which own waypoints the chart and perspective overlays draw, worked out from the
// group tree (visible groups and visible routes) and patched for waypoints made in between.
#pragma once
#include "navdata/records/nav_records.h"

// Recomputes the table from the root group (navigation task, on the visibility refresh).
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void);
// The entry of an own waypoint slot; FALSE above 2999. Safe from any task while the table is rebuilt.
BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index);
// Sets one entry, so a waypoint just made shows before the next recomputation.
void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex);
