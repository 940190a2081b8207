// The item actions of the menus that act on the chart and the navigation.
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "weather/satweather_nav.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "nav/travel/nav_travel.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navmgr/menu/nav_menu.h"
#include "settings/database.h"

namespace {

const ARRAY_OF_STRING_PTRS MOB_navigation_in_progress = SAME22("MOB navigation is in progress");
constexpr S32 kChartView = 28;

U16 highlighted(void) {
  const NAV_GROUP_STATE &s = NAV_GROUP_rState();
  return s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX && s.s_u16HighlightIndex < s.s_u16ShowItemsCount
             ? s.s_u16ShowItemIDs[s.s_u16HighlightIndex]
             : 0xFFFF;
}

void showChart(void) {
  S32 s32View = 0;
  if (H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr) && s32View != kChartView) {
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), kChartView, P_NORMAL);
  }
}

void onWaypoint(void (*pfn)(U32), BOOLEAN bShowChart) {
  const U16 link = highlighted();
  if (!NAV_GROUP_bIsWaypointLink(link)) return;
  pfn(link);
  T_NAV_GROUP_vExitMainWindow();
  if (bShowChart) showChart();
}

void followWendrix(BOOLEAN bToStart) {
  const U16 link = highlighted();
  if (!NAV_GROUP_bIsWendrixLink(link)) return;
  U_VANTREL_vFollowWendrix(link & 0x1FF, bToStart);
  T_NAV_GROUP_vExitMainWindow();
  showChart();
}

void travel(BOOLEAN bReverse) {
  const U16 link = highlighted();
  if (!NAV_GROUP_bIsRouteLink(link)) return;
  if (T_NAV_bIsMOBInProgress()) {
    T_NAV_vSetNavUINoteWithTimeout(&MOB_navigation_in_progress, nullptr, 2, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  // The link with its kind bits cleared: bits 0-10 and 12-13 stay.
  T_NAV_vTravelSelectedRoute(link & 0x37FF, 0, bReverse);
  T_NAV_GROUP_vExitMainWindow();
}

}  // namespace

void T_NAV_GROUP_vWaypointGoTo(U32) { onWaypoint(T_NAV_vGoToWaypoint, FALSE); }
void T_NAV_GROUP_vWaypointTarget(U32) { onWaypoint(T_NAV_vTargetWaypoint, FALSE); }
void T_NAV_GROUP_vWaypointGrid(U32) { onWaypoint(T_NAV_vGridWaypoint, FALSE); }
void T_NAV_GROUP_vWaypointCursorTo(U32) { onWaypoint(T_NAV_vCursorToWaypoint, TRUE); }
void T_NAV_GROUP_vNavToWendrixStart(U32) { followWendrix(TRUE); }
void T_NAV_GROUP_vNavToWendrixEnd(U32) { followWendrix(FALSE); }
void T_NAV_GROUP_vTravelRouteForward(U32) { travel(FALSE); }
void T_NAV_GROUP_vTravelRouteReverse(U32) { travel(TRUE); }

void T_NAV_GROUP_vBackTrack(U32) {
  log_me("BackTrack is called");
  T_NAV_TWR_vCreateBackTrackWndx(10.0);
}
