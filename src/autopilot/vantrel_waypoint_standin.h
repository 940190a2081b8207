// Stand-in of the autopilot link's waypoint deletion, until the autopilot link is written; the real header
// replaces this one.
#pragma once
#include <vector>

#include "navdata/records/nav_records.h"

// Asks the autopilot to drop its copy of the waypoint; no autopilot task runs, so the record is kept for the
// tests and journalled.
void U_VANTREL_vDeleteWaypoint(const WAYPOINT *pWaypoint);

// Tests: the records handed over so far, taken.
std::vector<WAYPOINT> VANTREL_WAYPOINT_STANDIN_vTakeDeleted(void);
