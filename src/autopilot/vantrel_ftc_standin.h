// Stand-in declarations of the autopilot link's contour-following calls, until the link is written.
#pragma once
#include <string>
#include <vector>

#include "corvan/point.h"
#include "corvan/types.h"

void U_VANTREL_vOffsetFTContour(POINT *pPoints, U32 u32Count);
void U_VANTREL_vUpdateContourStr(char *pcName);

// Tests: the point counts sent and the names set, taken.
std::vector<U32> VANTREL_FTC_STANDIN_vTakeOffsets(void);
std::vector<std::string> VANTREL_FTC_STANDIN_vTakeNames(void);
