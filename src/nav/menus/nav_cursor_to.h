// The choosers' callbacks that move the cursor to a point of the store.
#pragma once
#include "navdata/lists/nav_sorted_lists.h"

// The entry's kind is the low four bits of its type: a waypoint or a recorded path's first point.
void T_NAV_vCursorToTWRPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex);
