// Stand-ins of the drawers the chart overlay calls, until their parts of the navigation task, the data
// manager and the 3-D chart are written: calls are recorded in the stand-ins' journal, nothing is drawn.
#include "nav/overlay/overlay_later_standin.h"


#include "nav/overlay/nav_chart_overlay.h"
#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_vRenderWendrix(WENDRIX *pWendrix, NAV_VIEW_INFO *, BOOLEAN bRadar, BOOLEAN bShowStart, BOOLEAN bShowEnd,
                          BOOLEAN bUseMoveCopyStyle) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderWendrix %.12s %d %d %d %d", pWendrix->tHeader.sName, bRadar, bShowStart,
                              bShowEnd, bUseMoveCopyStyle);
}
void T_NAV_vRenderMoveCopyWendrixOffsetArrow(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderMoveCopyWendrixOffsetArrow %d", bRadar);
}
void T_NAV_VANTREL_vRenderFTCWendrix(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_VANTREL_vRenderFTCWendrix %d", bRadar);
}
void T_NAV_VANTREL_vRenderRecordingWendrix(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_VANTREL_vRenderRecordingWendrix %d", bRadar);
}
void T_NAV_vRenderRouteToWendrix(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderRouteToWendrix %d", bRadar);
}
void T_NAV_vRenderCurosrWendrix(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderCurosrWendrix %d", bRadar);
}

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_bGetCopyOfActiveNVIAndDisplay");
  return FALSE;
}

void T_CHART_3D_vProjectPoint(POINT *ppt, S32, const POINT *, const POINT *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_vProjectPoint %d %d", ppt->x, ppt->y);
}
