// The renderer state of the 3-D chart task.
#pragma once
#include "chart/gl3d/ts_display.h"

tsDisplay *T_CHART_3D_pDisplay(void);
