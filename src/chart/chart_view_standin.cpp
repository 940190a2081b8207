// Stand-ins of the layers that the navigation task registers beside the chart views, until they are written:
// they draw nothing.
#include "chart/chart_view_standin.h"

void T_CHART_3D_vDrawSummit(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
