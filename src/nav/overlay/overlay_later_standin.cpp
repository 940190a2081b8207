// Stand-ins of the drawers the chart overlay calls, until their parts of the navigation task, the data
// manager and the 3-D chart are written: calls are recorded in the stand-ins' journal, nothing is drawn.
#include "nav/overlay/overlay_later_standin.h"


#include "nav/overlay/nav_chart_overlay.h"
#include "navdata/neighbours/navdata_calls_standin.h"

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_bGetCopyOfActiveNVIAndDisplay");
  return FALSE;
}

void T_CHART_3D_vProjectPoint(POINT *ppt, S32, const POINT *, const POINT *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_vProjectPoint %d %d", ppt->x, ppt->y);
}
