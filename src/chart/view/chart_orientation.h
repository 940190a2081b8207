// Which way up the chart is drawn: north up, heading up or course up, with the course-up angle remembered
// across navigation and a heading captured once when the unit has not navigated since start-up.
#pragma once
#include "corvan/types.h"

// Degrees, rounded to the nearest integer.
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive);
// Tests: back to the start-up state.
void T_CHART_vResetOrientation(void);
