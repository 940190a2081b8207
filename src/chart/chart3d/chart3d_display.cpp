// The renderer state of the 3-D chart task: one display, set up when the task starts.
#include "chart/chart3d/chart3d_display.h"

namespace {
tsDisplay s_Display;
}  // namespace

tsDisplay *T_CHART_3D_pDisplay(void) { return &s_Display; }
