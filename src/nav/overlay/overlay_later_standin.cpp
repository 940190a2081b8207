// Stand-ins of the drawers the chart overlay calls, until their parts of the navigation task, the data
// manager and the 3-D chart are written: calls are recorded in the stand-ins' journal, nothing is drawn.
#include "nav/overlay/overlay_later_standin.h"


#include "nav/overlay/nav_chart_overlay.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/neighbours/navdata_calls_standin.h"

namespace {

bool s_bThumbnailChosen = false;
bool s_bRegisterThumbnail = false;

}  // namespace

void NAV_OVERLAY_STANDIN_vSetThumbnail(BOOLEAN bChosen, BOOLEAN bRegister) {
  s_bThumbnailChosen = bChosen != FALSE;
  s_bRegisterThumbnail = bRegister != FALSE;
}

void T_NAV_vRenderAIS(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderAIS %lu %d", static_cast<unsigned long>(pAisInfo->aisInfo.MMSI), bRadar);
}
void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderWaypointTarget %d", bRadar);
}
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *, BOOLEAN bRadar) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vRenderWaypointGrid %d", bRadar);
}
void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *, POINT *pt, float WP_Dist) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_vDrawProximityFlag %d %d %.1f", pt->x, pt->y, static_cast<double>(WP_Dist));
}

BOOLEAN NAV_SNAPSHOT_bThumbnailChosen(void) { return s_bThumbnailChosen ? TRUE : FALSE; }
BOOLEAN NAV_SNAPSHOT_bTakeRegisterThumbnailLayer(void) {
  const bool bRegister = s_bRegisterThumbnail;
  s_bRegisterThumbnail = false;
  if (bRegister) NAVDATA_STANDIN_vRecordCall("thumbnail layer registration");
  return bRegister ? TRUE : FALSE;
}
void T_NAV_vDrawPreviewThumbnail(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}

BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index) {
  if (index >= NAV_WAYPOINT_SLOTS) return FALSE;
  return T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(static_cast<U16>(index));
}

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_bGetCopyOfActiveNVIAndDisplay");
  return FALSE;
}

void T_CHART_3D_vProjectPoint(POINT *ppt, S32, const POINT *, const POINT *, tsDisplay *) {
  NAVDATA_STANDIN_vRecordCall("T_CHART_3D_vProjectPoint %d %d", ppt->x, ppt->y);
}
