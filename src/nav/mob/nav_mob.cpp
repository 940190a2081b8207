// Man overboard: the MOB waypoint made at the boat, made the target and the destination of a current route whose
// two legs are both that waypoint; the start and stop of a linked unit's man-overboard; the cancel.
#include "nav/mob/nav_mob.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "accessory/u_ravendor.h"
#include "accessory/gateway_nav_bulk.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nmea/ais/ais_nmea.h"
#include "nav/route/nav_route.h"
#include "nav/route/nav_route_internal.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "ui/menu/menu.h"
#include "view/view.h"

// Every language's text is at most 3 bytes, so the name with its 8 digits fits the 12 characters.
const ARRAY_OF_STRING_PTRS MOB_Text = SAME22("MOB");
const ARRAY_OF_STRING_PTRS MOB_navigation_started = SAME22("MOB navigation started");
const ARRAY_OF_STRING_PTRS Cancel_MOB_Navigation = SAME22("Cancel MOB Navigation");

namespace {

constexpr U8 kMobIcon = 30;
constexpr U32 kPlayback = 11;
constexpr U32 kGroupLinkLimit = 3000;
constexpr S32 kNoteTicks = 5;

// Ends what was navigated, without a completion.
void endNavigation(void) {
  NAV_state().pEndNavigationComplete = nullptr;
  T_NAV_vEndNavigationNow();
  navroute::restartAutoZoom();
}

void makeTarget(U16 u16Link) {
  navroute::putU32(FCID("ITWP"), u16Link, D_WAYPOINT);
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionMenu(&Remove_Target, &RemoveTarg_icon, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget, FALSE,
                                  M_BASIC, v.eView, v.eSplit);
  }
}

// A grid in place goes without a click; otherwise the start is acknowledged with a good click.
void clearGridOrClick(void) {
  U32 u32Grid = NAV_LINK_NONE;
  if (navroute::fetchU32(FCID("IGWP"), &u32Grid) && u32Grid != NAV_LINK_NONE) {
    navroute::putU32(FCID("IGWP"), NAV_LINK_NONE, D_WAYPOINT);
    NAV_vRemoveFromNavViews(&Remove_Grid);
  } else {
    navroute::goodClick();
  }
}

void publishDegrees(const POINT &pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  H_DATABASE_bUpdateEverythingFloat(FCID("MOBX"), static_cast<float>(pos.lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("MOBY"), static_cast<float>(pos.lon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_NO_TIMEOUT);
}

// The position keys as they are, without a validity test: a place is marked even without a fix.
POINT storedPosition(void) {
  POINT pt{};
  navroute::fetchS32(FCID("ILON"), &pt.x);
  navroute::fetchS32(FCID("ILAT"), &pt.y);
  return pt;
}

void noteStarted(void) { T_NAV_vSetNavUINoteWithTimeout(&MOB_navigation_started, nullptr, kNoteTicks, FALSE); }

// The target and the man-overboard link go; the caller holds RES_NAV_DATA.
void dropMobLocked(void) {
  endNavigation();
  navroute::putU32(FCID("ITWP"), NAV_LINK_NONE, D_WAYPOINT);
  NAV_vRemoveFromNavViews(&Remove_Target);
  NAV_state().u16MOBWaypoint = NAV_LINK_NONE;
}

}  // namespace

void NAV_MOB_vName(char *pcName, U32 u32Size) {
  const char *pcMob = MOB_Text[nCurrentLanguage()];
  U32 u32Time = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) || !bValid) {
    snprintf(pcName, u32Size, "%.3s", pcMob);
    return;
  }
  // The unit's clock is UTC: the offsets are added and the sum is broken down without the host's time zone.
  time_t t = static_cast<time_t>(u32Time);
  S32 s32Zone = 0;
  BOOLEAN bDaylight = FALSE;
  if (H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, nullptr, nullptr) &&
      H_DATABASE_bFetchBoolean(FCID("SDST"), &bDaylight, nullptr, nullptr)) {
    t += static_cast<time_t>(s32Zone) * 60 + (bDaylight ? 3600 : 0);
  }
  struct tm tmLocal {};
  gmtime_r(&t, &tmLocal);
  snprintf(pcName, u32Size, "%.3s%02d%02d%02d%02d", pcMob, tmLocal.tm_mon + 1, tmLocal.tm_mday, tmLocal.tm_hour,
           tmLocal.tm_min);
}

void T_NAV_vStartMOB(void) {
  NAV_TASK_STATE &s = NAV_state();
  const bool bAutopilot = navroute::isTrue(FCID("IPNE"));
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_EDIT_vResetState();
  endNavigation();
  if (bAutopilot) U_VANTREL_vStopGoto();

  WAYPOINT w{};
  w.u8Status = WP_STATUS_MOB;
  w.u8Icon = kMobIcon;
  w.u16Depth = T_NAV_u16GetDepth();
  w.pt = storedPosition();
  char acName[sizeof w.sName + 1] = {};
  NAV_MOB_vName(acName, sizeof acName);
  std::memcpy(w.sName, acName, sizeof w.sName);
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
  const U16 u16Link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
  if (u16Link == NAV_LINK_NONE) {
    // Without a waypoint there is nothing to steer back to: no man-overboard state is made.
    log_me("man overboard: the store cannot take the waypoint");
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    navroute::badClick();
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  s.u16MOBWaypoint = u16Link;
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), u16Link >= kGroupLinkLimit ? NAV_LINK_NONE : u16Link);
  U_RAVENDOR_u16SendStorageUpdate();
  makeTarget(u16Link);
  clearGridOrClick();
  publishDegrees(w.pt);
  s.bUpdateHideStatus = TRUE;
  U_RAVENDOR_u16SendMOBStart(u16Link);
  T_NAV_vStartMOBNavigation();
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (T_NAV_GROUP_vWindowExist() == 1) {
    T_NAV_GROUP_vRefreshDirectory();
  } else {
    T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
  }
  log_me("man overboard: waypoint %u \"%s\"", u16Link, acName);
  noteStarted();
}

void T_NAV_vStartMOBNavigation(void) {
  NAV_TASK_STATE &s = NAV_state();
  U32 u32State = 0;
  if (navroute::fetchU32(FCID("CCST"), &u32State) && u32State == kPlayback) return;
  const U16 m = s.u16MOBWaypoint;
  ROUTE &r = s.tCurrentRoute;
  U32 u32Now = 0;
  BOOLEAN bValid = FALSE;
  r.u32DateTime = H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid ? u32Now : 0;
  NAV_DRAWN_ROUTE &d = *NAV_pDrawnRoute();
  r.nCount = 1;
  r.anWaypoint[0] = m;
  d.nTarget = 1;
  d.nCount = 0;
  navroute::appendDrawnPoint(m);
  r.nCount = 2;
  r.anWaypoint[1] = m;
  navroute::appendDrawnPoint(m);

  navroute::putU32(FCID("INIP"), 1, D_UNKNOWN);
  navroute::putU32(FCID("IOWP"), m, D_WAYPOINT);
  if (const WAYPOINT *p = navroute::usedWaypoint(m)) s.ptOWT = p->pt;
  s.u32NavStartTime = s.u32TimeOWT = r.u32DateTime;
  s.fDistTraveled = -1.0f;
  navroute::putU32(FCID("IDWP"), m, D_WAYPOINT);
  navroute::putHeading(FCID("ITRK"), 0.0);
  navroute::removeTrackItemsWhileOff();
  // Unlike a go-to, neither "Cancel Navigation" nor "Reset XTE" is offered.
  U_MENU_bRegisterHotActionMenu(&Cancel_MOB_Navigation, &MOB_cancel_icon, MENU_CANCEL_NAV, T_NAV_vCancelMOB, TRUE,
                                M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
}

void T_NAV_vInitiateMOB(U16 u16MOBIndex) {
  NAV_TASK_STATE &s = NAV_state();
  if (!NAV_bIsWaypointLink(u16MOBIndex)) {
    log_me("man overboard: the linked unit's start names no waypoint (%04x), ignored", u16MOBIndex);
    return;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  endNavigation();
  s.u16MOBWaypoint = u16MOBIndex;
  makeTarget(u16MOBIndex);
  clearGridOrClick();
  if (const WAYPOINT *p = navroute::usedWaypoint(u16MOBIndex)) {
    const WAYPOINT w = *p;
    publishDegrees(w.pt);
    T_NAV_vStartMOBNavigation();
    // The elapsed time counts from the moment of the man-overboard on the other unit.
    if (w.u32DateTime < s.u32TimeOWT) {
      s.u32TimeOWT = s.u32NavStartTime = w.u32DateTime;
      s.fDistTraveled = -1.0f;
    }
  } else {
    T_NAV_vStartMOBNavigation();
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_VIEW_vSetBackgroundLayer(CHART_VIEW_PRIORITY);
  noteStarted();
}

void T_NAV_vCancelMOB(void) {
  const bool bAutopilot = navroute::isTrue(FCID("IPNE"));
  U32 u32OldNip = 0;
  navroute::fetchU32(FCID("INIP"), &u32OldNip);
  navroute::putU32(FCID("INIP"), 0, D_UNKNOWN);
  // As ending navigation leaves "Cancel Navigation" when nothing was navigated.
  if (u32OldNip != 0 || bAutopilot) U_MENU_bUnregisterHotMenuItem(&Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
  L_MUTEX_LockWait(RES_NAV_DATA);
  dropMobLocked();
  L_MUTEX_Unlock(RES_NAV_DATA);
  log_me("man overboard: cancelled");
  navroute::goodClick();
  U_RAVENDOR_u16SendMOBCancel();
}

void T_NAV_vStopMOB(void) {
  // Left behind, the item's action would later end whatever is then navigated.
  U_MENU_bUnregisterHotMenuItem(&Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
  L_MUTEX_LockWait(RES_NAV_DATA);
  dropMobLocked();
  L_MUTEX_Unlock(RES_NAV_DATA);
}
