// Stand-in of the chart views' draw functions for the navigation task: they draw nothing.
#include "chart/chart_view_standin.h"

void T_CHART_vDrawChartView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_CHART_3D_vDrawSummit(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_NAV_INFO_vReset(U32) {}

