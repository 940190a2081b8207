// Ending navigation (at once or after the "Save Current Route" question), saving the current route as a stored
// route, deleting the last saved route and wiping all navigation data.
#include <cstdio>
#include <cstring>

#include "accessory/gateway_nav_bulk.h"
#include "autopilot/vantrel_request.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include "navdata/files/nav_nvram.h"
#include "nav/menus/nav_menus.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_task.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "nav/route/nav_route.h"
#include "nav/route/nav_route_internal.h"
#include "nav/track_ops.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/store/nav_store_bulk.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/manager/nav_group.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "view/view.h"

const ARRAY_OF_STRING_PTRS Route_Saved = SAME22("Route {XXX} Saved");
const ARRAY_OF_STRING_PTRS No_Routes = SAME22("No more routes can be saved. Out of route memory.");

namespace {

constexpr U32 kPointOfSale = 6;
constexpr U32 kClearRouteConfirm = 45;  // VN_CMD_CLR_ROUTE_CONFIRM
constexpr U32 kClearRouteSaved = 0x80000;

const char *saveQuestion() { return Save_Current_Route[nCurrentLanguage()]; }

// The travel state of a route started from a chosen point.
void resetTravelState() {
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  st.bInitialTravelBackwards = FALSE;
  st.bShortenedRoute = FALSE;
  st.s32MiddleWPIndex = -1;
  st.s16RouteWPCount = 0;
  if (st.s16RouteStartWPIndex >= 0) {
    T_NAV_bDeleteTemporaryWaypoint(static_cast<U32>(st.s16RouteStartWPIndex));
    st.s16RouteStartWPIndex = -1;
  }
}

// The routes-under-cursor menu of the route no longer travelled is rebuilt.
void refreshRoutesUnderCursor(S32 s32OldRoute) {
  U32 u32Cursor = NAV_LINK_NONE;
  navroute::fetchU32(FCID("ICWP"), &u32Cursor);
  S32 s32View = 0, s32Split = 0;
  navroute::fetchS32(FCID("CVEW"), &s32View);
  if (s32View == CHART_VIEW_PRIORITY) {
    s32Split = SPLIT_FULL_WINDOW;
  } else {
    navroute::fetchS32(FCID("CVAS"), &s32Split);
  }
  const S32 *pSlots = NAV_state().anRoutesUnderCursor;
  for (S32 k = 0; k < 5 && s32OldRoute >= 0; ++k) {  // -1 would match the empty slots
    if (pSlots[k] != s32OldRoute) continue;
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<LAYER_ID>(s32View), s32Split, k);
    if (u32Cursor != NAV_LINK_NONE) {
      log_me("[%d]%s: register route index \n", __LINE__, __func__);
      T_NAV_vRegister_Routes_Under_Cursor_Menu(static_cast<LAYER_ID>(s32View), s32Split, k, s32OldRoute);
    }
    return;
  }
}

// Temporary legs are deleted, with the cursor, target and grid that named them.
void deleteTemporaryLegs() {
  U32 u32Cursor = NAV_LINK_NONE, u32Target = NAV_LINK_NONE, u32Grid = NAV_LINK_NONE;
  navroute::fetchU32(FCID("ICWP"), &u32Cursor);
  navroute::fetchU32(FCID("ITWP"), &u32Target);
  navroute::fetchU32(FCID("IGWP"), &u32Grid);
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &r = NAV_state().tCurrentRoute;
  for (U32 i = 0; i < r.nCount; ++i) {
    const U16 u16Link = r.anWaypoint[i];
    if (u16Link == NAV_LINK_NONE || !T_NAV_bDeleteTemporaryWaypoint(u16Link)) continue;
    if (u16Link == u32Cursor) T_NAV_vUpdateCursorWaypoint(NAV_LINK_NONE);
    if (u16Link == u32Target) {
      navroute::putU32(FCID("ITWP"), NAV_LINK_NONE, D_UNKNOWN);
      NAV_vRemoveFromNavViews(&Remove_Target);
    }
    if (u16Link == u32Grid) {
      navroute::putU32(FCID("IGWP"), NAV_LINK_NONE, D_UNKNOWN);
      NAV_vRemoveFromNavViews(&Remove_Grid);
    }
  }
  r.nCount = 0;
  std::memset(r.sName, 0, sizeof r.sName);
  r.u32DateTime = 0;
  NAV_pDrawnRoute()->nCount = 0;
  NAV_pDrawnRoute()->nTarget = 1;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

// A temporary stored route of the autopilot goes with its temporary waypoints when navigation ends unsaved.
void dropUnifiedRoute() {
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  if (st.u16UnifiedRouteSave == NAV_LINK_NONE) return;
  if (st.bUnifiedTempRoute) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    if (const ROUTE *p = T_NAV_pGetRoute(st.u16UnifiedRouteSave)) {
      const ROUTE tCopy = *p;
      for (U32 i = 0; i < tCopy.nCount; ++i) T_NAV_bDeleteTemporaryWaypoint(tCopy.anWaypoint[i]);
    }
    T_NAV_bDeleteRoute(st.u16UnifiedRouteSave, TRUE);
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  st.u16UnifiedRouteSave = NAV_LINK_NONE;
}

// Every ending variant: the question for a route of more than two legs when asked, else the end now.
void endOrAsk(bool bAsk, void (*pfnComplete)(void)) {
  NAV_state().pEndNavigationComplete = pfnComplete;
  U32 u32State = 0;
  if (bAsk && NAV_state().tCurrentRoute.nCount > 2 && navroute::fetchU32(FCID("CCST"), &u32State) &&
      u32State != kPointOfSale) {
    T_NAV_CONF_vSetup(saveQuestion(), T_NAV_vSaveRouteAndEndNavigation, T_NAV_vEndNavigationOnly);
  } else {
    T_NAV_vEndNavigationNow();
  }
  navroute::restartAutoZoom();
}

}  // namespace

void T_NAV_vEndNavigationNow(void) {
  NAV_TASK_STATE &s = NAV_state();
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  T_NAV_CONF_vRemoveAllMatching(saveQuestion());
  const bool bAutopilot = navroute::isTrue(FCID("IPNE"));
  U32 u32OldNip = 0;
  navroute::fetchU32(FCID("INIP"), &u32OldNip);
  navroute::putU32(FCID("INIP"), 0, D_UNKNOWN);
  S32 s32OldRoute = -1;
  navroute::fetchS32(FCID("CCRT"), &s32OldRoute);
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  if (s32OldRoute >= 0) refreshRoutesUnderCursor(s32OldRoute);

  if (u32OldNip != 0 || bAutopilot) {
    if (u32OldNip != 0 && !bAutopilot) U_MENU_bUnregisterHotMenuItem(&Cancel_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    U_MENU_bUnregisterHotMenuItem(&Reset_XTE, USED_BY_ALL, SPLIT_FULL_WINDOW);
    for (const VIEW_AND_SPLIT &v : s_aNavViews) {
      if (s.u16MOBWaypoint == NAV_LINK_NONE) {
        U_MENU_bUnregisterHotMenuItem(&Skip_Next_Waypoint, v.eView, v.eSplit);
        U_MENU_bUnregisterHotMenuItem(&Save_Current_Route, v.eView, v.eSplit);
      }
      if (s.bTrackEnable) NAV_vRegisterTrackQuickItems(v);
    }
    deleteTemporaryLegs();
  }

  if (s.pEndNavigationComplete != nullptr) {
    s.pEndNavigationComplete();
    resetTravelState();
  }
  std::memset(&s.tCurrentRoute, 0, sizeof s.tCurrentRoute);
  s.tCurrentRoute.bRtNotShared = 1;
  st.pCurrentRoute = nullptr;
  st.bCurrentRouteIsInReverse = FALSE;
  T_NAV_vUnregister_Current_Traveling_Route_Menu();
  navroute::putBool(FCID("CCNC"), FALSE);
  dropUnifiedRoute();
}

void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, void (*pfnComplete)(void)) {
  endOrAsk(bStopNavConfirm, pfnComplete);
}

void T_NAV_vEndNavigation(BOOLEAN bEndNavConfirm, void (*pfnComplete)(void)) {
  endOrAsk(bEndNavConfirm, pfnComplete);
  U_RAVENDOR_u16SendStopNavigation();
}

void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, void (*pfnComplete)(void), U16 u16SaveIndex,
                                      BOOLEAN bTempRoute) {
  NAV_routeState().u16UnifiedRouteSave = u16SaveIndex;
  NAV_routeState().bUnifiedTempRoute = bTempRoute;
  endOrAsk(bConfirm && NAV_state().bRouteHasChanged, pfnComplete);
}

void T_NAV_vCancelNavigation(void) {
  endOrAsk(true, nullptr);
  U_RAVENDOR_u16SendStopNavigation();
  NAV_pDrawnRoute()->bRecalc = FALSE;
  resetTravelState();
  navroute::goodClick();
}

void T_NAV_vSaveRouteAndEndNavigation(void) {
  if (navroute::isTrue(FCID("IPNE"))) U_VANTREL_vSendCommandOneParam(kClearRouteConfirm, kClearRouteSaved);
  T_NAV_vSaveCurrentRoute();
  T_NAV_vEndNavigationNow();
  navroute::goodClick();
}

void T_NAV_vEndNavigationOnly(void) {
  if (navroute::isTrue(FCID("IPNE"))) U_VANTREL_vSendCommandOneParam(kClearRouteConfirm, 0);
  T_NAV_vEndNavigationNow();
  navroute::goodClick();
}

void T_NAV_vDeleteRouteMenuInZephrinMenu(const ROUTE *pRoute) {
  if (pRoute != nullptr && T_NAV_bCompareRoutes1(&NAV_state().tCurrentRoute, pRoute) == 1) T_NAV_vEndNavigationNow();
}

void T_NAV_vSaveCurrentRoute(void) {
  NAV_TASK_STATE &s = NAV_state();
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  ROUTE &cur = s.tCurrentRoute;
  if (cur.nCount == 0) {
    navroute::goodClick();
    return;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE r{};
  const bool bUnified = st.u16UnifiedRouteSave != NAV_LINK_NONE;
  bool bBuilt = true;
  if (!bUnified) {
    const char *pcName = T_NAV_GROUP_pGetDefaultRouteName();
    if (pcName == nullptr) {
      T_NAV_vSetNavUIError(&No_Routes);
      navroute::badClick();
      L_MUTEX_Unlock(RES_NAV_DATA);
      return;
    }
    snprintf(cur.sName, sizeof cur.sName, "%s", pcName);
    snprintf(r.sName, sizeof r.sName, "%s", pcName);
  } else {
    std::memcpy(r.sName, cur.sName, sizeof r.sName);
    r.u32DateTime = cur.u32DateTime;
  }
  r.nCount = cur.nCount - 1;
  for (U32 i = 0; i < r.nCount && bBuilt; ++i) {
    const U16 u16Link = cur.anWaypoint[i + 1];
    if (T_NAV_TWR_bIsLocalWaypoint(u16Link)) T_NAV_vMakeWaypointPermanent(u16Link);
    r.anWaypoint[i] = T_NAV_TWR_u16MakeLocal(u16Link);
    bBuilt = r.anWaypoint[i] != NAV_LINK_NONE;
  }
  if (!bBuilt) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    navroute::badClick();
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  const U16 u16Index = T_NAV_nAddRoute(&r);
  s.bUpdateHideStatus = TRUE;
  if (u16Index == NAV_LINK_NONE) {
    T_NAV_vSetNavUIError(&No_Routes);
    navroute::badClick();
  } else {
    if (u16Index < NAV_ROUTES) T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), NAV_LINK_ROUTE | u16Index);
    if (NAV_bNoteRecordSave(NAV_FILE_ROUTE, u16Index, &Route_Saved)) {
      navroute::goodClick();
    } else {
      navroute::badClick();
    }
  }
  if (bUnified) {
    T_NAV_bDeleteRoute(st.u16UnifiedRouteSave, FALSE);
    st.u16UnifiedRouteSave = NAV_LINK_NONE;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vDeleteLastSavedRoute(void) {
  S32 s32Last = -1;
  const bool bFetched = navroute::fetchS32(FCID("CLRT"), &s32Last);
  log_me("[%d]%s: index last route saved = %d\n", __LINE__, __func__, s32Last);
  if (!bFetched || s32Last < 0) return;  // no saved route to delete
  T_NAV_bDeleteRoute(static_cast<U32>(s32Last), FALSE);
}

void T_NAV_vDoDeleteAllNavData(void) {
  for (FOURCHARID fcid : {FCID("SGID"), FCID("SWCN"), FCID("SRCN")}) {
    H_DATABASE_bUpdateEverythingS32(fcid, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  NAV_state().bProcessingData = TRUE;
  U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  T_VIEW_vRequestExpeditedViewUpdate();
  L_CLOCK_Sleep(1000);
  T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
  NAV_state().bProcessingData = FALSE;
  U_VIEW_bUnRegisterLayer(NOTE_LAYER);
  navroute::goodClick();
}
