// The copies an export or import makes of a waypoint and a group header: a new record (status 1, or 3 for a
// man-overboard waypoint) with the source's visible fields; the share bit kept only when asked.
#pragma once
#include "navdata/records/nav_records.h"

WAYPOINT NAV_CARD_tWaypointCopy(const WAYPOINT &source, bool bKeepShare);
// A header below u16Parent with no body yet.
GROUP_HEADER NAV_CARD_tGroupCopy(const GROUP_HEADER &source, U16 u16Parent, bool bKeepShare);
