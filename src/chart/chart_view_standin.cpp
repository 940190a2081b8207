// Stand-ins of the layers that the navigation task registers beside the chart views, until they are written:
// the HTML view draws nothing.
#include "chart/chart_view_standin.h"

#include "chart/persp/chart_highway.h"
#include "settings/database.h"

// No 3-D dataset can be loaded yet: the perspective layer is always the highway view.
void T_CHART_3D_vDrawSummit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  T_CHART_vDrawHighwayView(pBitmap, pWindow);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IBP3"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void T_HTML_vDrawHtmlView(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
