// Stand-in declarations of the autopilot link's recorded-path and contour requests, until the link is written:
// each request is journalled in the store's stand-in journal and kept for the tests; nothing reaches a motor.
#pragma once
#include <string>
#include <vector>

#include "corvan/point.h"
#include "autopilot/vantrel_task.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// Asks the autopilot to drop its copy of the recorded path.
void U_VANTREL_vDeleteWendrix(const WENDRIX *pWendrix);
// Starts contour following on the motor: points as longitude and latitude in millionths of a degree, 12-character
// name.
void U_VANTREL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcName);
// Gives the motor the extended point list.
void U_VANTREL_vExtendFTContour(const POINT *pPoints, U32 u32Count);
// New heading for the heading-hold mode.
void U_VANTREL_vAdjustAutoPilot(U32 u32Heading);

// Tests: the paths handed over for deletion and the point lists sent (following and extension), taken.
std::vector<WENDRIX> VANTREL_PATH_STANDIN_vTakeDeleted(void);
std::vector<std::vector<POINT>> VANTREL_PATH_STANDIN_vTakeSentPoints(void);
