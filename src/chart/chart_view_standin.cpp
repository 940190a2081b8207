// Stand-ins of the layers that the navigation task registers beside the chart views, until they are written:
// the HTML view draws nothing.
#include "chart/chart_view_standin.h"

void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
