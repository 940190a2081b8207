// Stand-in declarations of the services the navigation task registers beside the chart views, until they are
// written; the real headers replace this one.
#pragma once
#include "chart/info/nav_info.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "view/view.h"

#include "chart/chart3d/chart3d.h"

// Layer draw functions: they draw nothing yet.
void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
