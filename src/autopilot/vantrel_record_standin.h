// Stand-in of the autopilot link's recording request, until the autopilot task is written; the real header
// replaces this one.
#pragma once
#include <vector>

#include "corvan/types.h"

// Asks the autopilot to start (TRUE) or stop (FALSE) recording a recorded path; no autopilot task runs, so the
// request is journalled only.
void U_VANTREL_vRecord(BOOLEAN bStart);
// Tests: the requests so far, taken.
std::vector<BOOLEAN> AUTOPILOT_STANDIN_vTakeRecordRequests(void);
