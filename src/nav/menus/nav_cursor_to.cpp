// Moving the cursor to a lake of the lake list or to a point chosen from the waypoints and recorded paths.
#include <algorithm>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/menus/nav_menus.h"
#include "nav/menus/nav_cursor_to.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navmgr/dialogs/nav_lake_picker.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

namespace {

// The boat's position and heading ('IHDC' when readable); false when one is missing.
bool boat(POINT *pptBoat, float *pfHeading) {
  S32 s32Lat = 0, s32Lon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), pfHeading, nullptr, nullptr)) {
    return false;
  }
  H_DATABASE_bFetchFloat(FCID("IHDC"), pfHeading, nullptr, nullptr);
  *pptBoat = POINT{s32Lon, s32Lat};
  return true;
}

}  // namespace

void T_NAV_vCursorToLakeList(U32 nIndex) {
  U_MENU_vClearMenus();
  POINT ptBoat{};
  float fHeading = 0.0f;
  if (!boat(&ptBoat, &fHeading)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  POINT pt{};
  S32 nScale = 0;
  T_NAV_vCopyLakeListPoint(nIndex, &pt, &nScale);
  S32 s32OffsetX = 0, s32OffsetY = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchS32(FCID("SCON"), &s32OffsetX, &bValid, nullptr) && bValid) {
    H_DATABASE_bFetchS32(FCID("SCOT"), &s32OffsetY, nullptr, nullptr);
    pt.x -= s32OffsetX;
    pt.y -= s32OffsetY;
  }
  if (nScale > 0) {
    // The card's records allow scales the zoom keys never give, and the scale tables hold only the zoom keys' range.
    nScale = std::clamp(nScale, NAV_s32LeastChartScale(), NAV_MAX_CHART_SCALE);
    const FOURCHARID fcid =
        T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL") : FCID("SNCS");
    H_DATABASE_bUpdateValueS32(fcid, nScale, P_NORMAL);
  }
  T_NAV_vMoveCursorToWaypoint(&pt);
}

void T_NAV_vCursorToTWRPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex) {
  POINT pt{};
  switch (ptSelectedIndex->nType & 0xF) {
    case TWR_POINT_TYPE_WPT:
      T_NAV_vCopyWaypointPoint(ptSelectedIndex->nIndex, &pt);
      T_NAV_vUpdateCursorWaypoint(ptSelectedIndex->nIndex);
      break;
    case TWR_POINT_TYPE_WENDRIX: {
      L_MUTEX_LockWait(RES_NAV_DATA);
      const WENDRIX *pWendrix = T_NAV_pGetWendrix(ptSelectedIndex->nIndex);
      if (pWendrix != nullptr) pt = pWendrix->aTrackPoints[0];
      L_MUTEX_Unlock(RES_NAV_DATA);
      if (pWendrix == nullptr) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
      }
      T_NAV_vUpdateCursorWendrix(ptSelectedIndex->nIndex);
      break;
    }
    default:
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
  }
  T_NAV_vMoveCursorToWaypoint(&pt);
}
