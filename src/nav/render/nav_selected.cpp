#include "nav/render/nav_selected.h"

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "chart/chart3d/chart3d.h"
#include "nav/render/nav_boat.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_track_draw.h"
#include "nav/render/nav_waypoints.h"
#include "nav/wendrix/nav_wendrix_draw.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navdata/tracks/nav_tracks.h"

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_vRenderBoat(pNVI);
  const U16 u16UnitBits = T_NAV_GROUP_DATA_u16Getu7UnitID();
  for (const U16 *p = pTwrItemsSelected; p != nullptr && *p != NAV_LINK_NONE; ++p) {
    const U16 u16Link = *p;
    if (NAV_bIsWaypointLink(u16Link)) {
      WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u16Link);
      // The large icon and the whole name: the pop-up has no declutter table.
      if (pWaypoint != nullptr) T_NAV_vRenderWaypoint(u16Link, pWaypoint, pNVI, 0, FALSE, FALSE);
    } else if (NAV_bIsRouteLink(u16Link)) {
      T_NAV_vRenderRouteForPopupWindow(T_NAV_pGetRoute(u16Link & 0x07FF), pNVI, FALSE);
    } else if (NAV_bIsLocalTrackLink(u16Link, u16UnitBits)) {
      const U32 nIndex = u16Link & 0x3F;
      TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
      T_NAV_vRenderTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(nIndex)),
                         static_cast<U32>(T_NAV_nGetTrackColor(nIndex)), FALSE);
      T_NAV_NVRAM_vReleaseTrack();
    } else if (NAV_bIsWendrixLink(u16Link)) {
      WENDRIX *pWendrix = T_NAV_pGetWendrix(u16Link & 0x3F);
      if (pWendrix != nullptr) T_NAV_vRenderWendrix(pWendrix, pNVI, FALSE, TRUE, TRUE, FALSE);
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}
