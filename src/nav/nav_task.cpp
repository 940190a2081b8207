// The navigation task: its start-up, its wait loop, the mail dispatch, the autopilot's recorded-path notices,
// the network registration and the accessors other tasks call.
#include "nav/nav_task.h"

#include <cstring>

#include "autopilot/vantrel_request.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "lakechart/contour/ftc_contour.h"
#include "draw/icon_data.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/keys/nav_keys.h"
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
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/mob/nav_mob.h"
#include "nav/travel/nav_travel.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/peers/nav_peers.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_visible.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

const VIEW_AND_SPLIT s_aNavViews[NAV_VIEW_COUNT] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
void NAV_vRemoveFromNavViews(const ARRAY_OF_STRING_PTRS *pTitle) {
  for (const VIEW_AND_SPLIT &v : s_aNavViews) U_MENU_bUnregisterHotMenuItem(pTitle, v.eView, v.eSplit);
}
const VIEW_AND_SPLIT s_aChartViews[NAV_CHART_VIEW_COUNT] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
const VIEW_AND_SPLIT s_a3DChartViews[NAV_3D_VIEW_COUNT] = {
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

namespace {

NAV_TASK_STATE s_state;

constexpr U16 kNoLink = 0xFFFF;
constexpr U32 kNavPort = 50816;
constexpr U32 kMaxRecordedPoints = NAV_WENDRIX_POINTS;

const SEMA kWaitList[] = {SEMA_MBOX_NAV,          SEMA_TIMER_NAV,    SEMA_TIMER_WAYPOINT_TIMER,
                          SEMA_KEYBOARD_LONG_GOTO, SEMA_GPS_DETECTED, SEMA_NAVI_AUTOZOOM_RESTORE,
                          0};

void fatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

U32 storedSystemState(void) {
  U32 u32State = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  return u32State;
}

void registerChange(const char (&acKey)[5]) {
  H_DATABASE_bRegisterForDataWithConditions(FCID(acKey), M_NAV, TRUE, FALSE, FALSE);
}
void registerChangeAndUpdate(const char (&acKey)[5]) {
  H_DATABASE_bRegisterForDataWithConditions(FCID(acKey), M_NAV, TRUE, FALSE, TRUE);
}

bool boatPosition(POINT *pPoint) { return T_NAV_bBoatPosition(pPoint) == TRUE; }

// ---- Run-system menus ----

const ARRAY_OF_STRING_PTRS *const kRouteChoices4[] = {&Forward_from_Point, &Reverse_from_Point, &Travel_Forward,
                                                      &Travel_Reverse};
const ARRAY_OF_STRING_PTRS *const kRouteChoices2[] = {&Forward_from_Point, &Reverse_from_Point};
const MENU_FUNCTION kRouteFunctions4[5][4] = {
    {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0, T_NAV_vTravelForwardRoute0, T_NAV_vTravelReverseRoute0},
    {T_NAV_vForwardFromPoint1, T_NAV_vReverseFromPoint1, T_NAV_vTravelForwardRoute1, T_NAV_vTravelReverseRoute1},
    {T_NAV_vForwardFromPoint2, T_NAV_vReverseFromPoint2, T_NAV_vTravelForwardRoute2, T_NAV_vTravelReverseRoute2},
    {T_NAV_vForwardFromPoint3, T_NAV_vReverseFromPoint3, T_NAV_vTravelForwardRoute3, T_NAV_vTravelReverseRoute3},
    {T_NAV_vForwardFromPoint4, T_NAV_vReverseFromPoint4, T_NAV_vTravelForwardRoute4, T_NAV_vTravelReverseRoute4},
};
const MENU_FUNCTION kRouteFunctions2[5][2] = {
    {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0}, {T_NAV_vForwardFromPoint1, T_NAV_vReverseFromPoint1},
    {T_NAV_vForwardFromPoint2, T_NAV_vReverseFromPoint2}, {T_NAV_vForwardFromPoint3, T_NAV_vReverseFromPoint3},
    {T_NAV_vForwardFromPoint4, T_NAV_vReverseFromPoint4},
};
const BOOLEAN kRouteConfirm4[4] = {FALSE, FALSE, FALSE, FALSE};
const BOOLEAN kRouteConfirm2[2] = {FALSE, FALSE};
const FOURCHARID kRouteKeys[5] = {FCID("IRT0"), FCID("IRT1"), FCID("IRT2"), FCID("IRT3"), FCID("IRT4")};

void runSystem(void) {
  NAV_TASK_STATE &s = s_state;
  U_MENU_bRegisterInfoMenu(&Waypoint_Info);
  U_MENU_bRegisterInfoActionMenu(&Chart_Info, &Waypoint_Info, MENU_CHART_INFO, T_NAV_vHandleInfo, FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&View_Snapshot, &Waypoint_Info, MENU_SNAPSHOT_INFO, T_NAV_vViewSnapshot, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterInfoMenu(&GoTo_Menu);
  U_MENU_bRegisterInfoActionMenu(&Go_To_Point, &GoTo_Menu, MENU_GO_TO_WAYPOINT, T_NAV_vGoToWaypointInMenu, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Forward_from_Point, &GoTo_Menu, MENU_FORWARD_FROM_POINT, T_NAV_vForwardFromPoint0,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Reverse_from_Point, &GoTo_Menu, MENU_REVERSE_FROM_POINT, T_NAV_vReverseFromPoint0,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Travel_Forward, &GoTo_Menu, MENU_TRAVEL_FORWARD, T_NAV_vTravelForwardRoute0, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterInfoActionMenu(&Travel_Reverse, &GoTo_Menu, MENU_TRAVEL_REVERSE, T_NAV_vTravelReverseRoute0, FALSE,
                                 M_BASIC);
  for (U32 n = 0; n < 5; ++n) {
    const MENU_PRIORITY id = static_cast<MENU_PRIORITY>(MENU_GOTO_ROUTE0 + static_cast<S32>(n));
    U_MENU_bRegisterInfoActionListMenu(&Route, &GoTo_Menu, id, kRouteChoices4, kRouteFunctions4[n], 4, M_BASIC,
                                       kRouteKeys[n], kRouteConfirm4);
    U_MENU_bRegisterInfoActionListMenu(&Route, &GoTo_Menu, id, kRouteChoices2, kRouteFunctions2[n], 2, M_BASIC,
                                       kRouteKeys[n], kRouteConfirm2);
  }
  const U32 u32State = storedSystemState();
  if (u32State == 4 || u32State == 6) T_NAV_vInitSimulation();
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_NVRAM_vScanCurrentTrack(&s.tCurrentTrack);
  T_NAV_TWR_vInitialScan();
  L_MUTEX_Unlock(RES_NAV_DATA);
  L_TIMER_Start(s.pUpdateHideStatusTimer, 500, 5000, SEMA_TIMER_WAYPOINT_TIMER);
  U_MENU_bRegisterMainActionMenu(&Format_Nav_Directories, &Setup, MENU_WIPE_NAV_ALL, T_NAV_vWipeNav, FALSE,
                                 M_ADVANCED);
  log_me("run system: navigation menus registered");
}

void resetPosition(void) {
  NAV_TASK_STATE &s = s_state;
  T_NAV_vSetDefaultSettings(TRUE);
  const U32 u32State = storedSystemState();
  if (u32State != 4 && u32State != 6) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  U_NAV_vClearTrack(&s.tCurrentTrack.sHeader);
  T_NAV_vInitTracksWaypointsRoutes();
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vInitSimulation();
  T_NAV_vSetSimulateSquare(TRUE, 0);
}

// ---- Autopilot notices ----

void completeBounds(WENDRIX *pWendrix) {
  if (pWendrix->tHeader.ptLowerLeft.x == 0 || pWendrix->tHeader.ptUpperRight.y == 0) {
    T_NAV_VANTREL_vCalculateLLURPoints(pWendrix);
  }
}

// Joins a regular or reversed path at pt; on failure the error is shown and the held path dropped.
void joinAt(const POINT *pJoin, const WNDX_NAV_START_MSG *pStart) {
  NAV_TASK_STATE &s = s_state;
  if (pJoin == nullptr) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    NAV_vDropHeldWendrix();
    return;
  }
  const U16 u16Link = T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(pJoin);
  if (u16Link == kNoLink) {
    T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
    NAV_vDropHeldWendrix();
    return;
  }
  s.tNavWndxData.u16wpt = u16Link;
  s.tNavWndxData.bToStart = pStart->bToStart;
  s.tNavWndxData.u32ClosestTP = pStart->nClosestTP;
}

void wendrixNotice(S32 eSubCmd, void *pData) {
  NAV_TASK_STATE &s = s_state;
  ST_NAV_WENDRIX_DATA &w = s.tNavWndxData;
  auto *pStart = static_cast<WNDX_NAV_START_MSG *>(pData);
  switch (eSubCmd) {
    case NAV_VN_WNDX_NAV_STARTED: {
      if (pStart == nullptr || pStart->pWendrix == nullptr) break;
      NAV_vDropHeldWendrix();
      NAV_vDropJoinWaypoint();
      completeBounds(pStart->pWendrix);
      w.pWendrix = pStart->pWendrix;
      w.eWndxType = pStart->eWndxType;
      if (pStart->eWndxType == WENDRIX_TYPE_REGULAR) {
        const POINT ptOrigin = pStart->pWendrix->tHeader.ptOriginPt;
        POINT ptBoat;
        const POINT *pJoin = nullptr;
        if (ptOrigin.x != 0 && ptOrigin.y != 0) {
          pJoin = &ptOrigin;
        } else if (boatPosition(&ptBoat)) {
          pJoin = &ptBoat;
        }
        joinAt(pJoin, pStart);
      } else if (pStart->eWndxType == WENDRIX_TYPE_FTC) {
        w.pWendrix->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
        w.pWendrix->tHeader.u32Color = 19;
      }
      break;
    }
    case NAV_VN_WNDX_NAV_REVERSED: {
      if (pStart == nullptr || w.pWendrix == nullptr) break;
      NAV_vDropJoinWaypoint();
      POINT ptBoat;
      const bool bBoat = boatPosition(&ptBoat);
      joinAt(bBoat ? &ptBoat : nullptr, pStart);
      break;
    }
    case NAV_VN_WNDX_NAV_ENDED:
      NAV_vDropHeldWendrix();
      NAV_vDropJoinWaypoint();
      break;
    case NAV_VN_WNDX_REC_STARTED: {
      NAV_vDropHeldWendrix();
      NAV_vDropJoinWaypoint();
      if (pData == nullptr) break;
      static_assert(sizeof(WENDRIX) <= NAV_WENDRIX_BYTES, "a recording fits its 3,072-byte record");
      auto *pWendrix = static_cast<WENDRIX *>(H_MEMORY_pvMallocNoWait(NAV_WENDRIX_BYTES));
      if (pWendrix == nullptr) break;
      std::memset(pWendrix, 0, NAV_WENDRIX_BYTES);
      const POINT pt = *static_cast<const POINT *>(pData);
      pWendrix->aTrackPoints[0] = pt;
      pWendrix->tHeader.ptLowerLeft = pt;
      pWendrix->tHeader.ptUpperRight = pt;
      pWendrix->tHeader.nCount = 1;
      H_DATABASE_bFetchU32(FCID("IDTM"), &pWendrix->tHeader.u32DateTime, nullptr, nullptr);
      pWendrix->tHeader.u32Color = 17;
      pWendrix->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
      w.pWendrix = pWendrix;
      w.u32ClosestTP = kNoLink;
      w.eWndxType = WENDRIX_TYPE_RECORDING;
      break;
    }
    case NAV_VN_WNDX_REC_ADD_POINT: {
      if (pData == nullptr || w.pWendrix == nullptr || w.eWndxType != WENDRIX_TYPE_RECORDING) break;
      WENDRIX_HEADER &h = w.pWendrix->tHeader;
      if (h.nCount >= kMaxRecordedPoints) break;
      const POINT pt = *static_cast<const POINT *>(pData);
      w.pWendrix->aTrackPoints[h.nCount++] = pt;
      if (pt.x < h.ptLowerLeft.x) h.ptLowerLeft.x = pt.x;
      if (pt.y < h.ptLowerLeft.y) h.ptLowerLeft.y = pt.y;
      if (pt.x > h.ptUpperRight.x) h.ptUpperRight.x = pt.x;
      if (pt.y > h.ptUpperRight.y) h.ptUpperRight.y = pt.y;
      break;
    }
    case NAV_VN_WNDX_REC_ENDED:
      if (w.pWendrix != nullptr) T_NAV_VANTREL_vClearNavWendrixInfo();
      return;
    case NAV_VN_WNDX_REC_SYNC:
      if (pStart == nullptr || pStart->pWendrix == nullptr) break;
      T_NAV_VANTREL_vClearNavWendrixInfo();
      // The held path is replaced: the task owns it and would otherwise lose it.
      NAV_vDropHeldWendrix();
      completeBounds(pStart->pWendrix);
      w.pWendrix = pStart->pWendrix;
      w.u32ClosestTP = kNoLink;
      w.eWndxType = pStart->eWndxType;
      w.pWendrix->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
      w.pWendrix->tHeader.u32Color = 17;
      break;
    default:
      return;  // a body of an unknown notice is not known to be the task's
  }
  // Bodies of notices 0, 1, 3, 4 and 6 are the task's once sent (the sender posts a copy of the recording's start
  // point too, which nothing else would release); the path inside stays when held.
  if (pData != nullptr && (eSubCmd == NAV_VN_WNDX_NAV_STARTED || eSubCmd == NAV_VN_WNDX_NAV_REVERSED ||
                           eSubCmd == NAV_VN_WNDX_REC_STARTED || eSubCmd == NAV_VN_WNDX_REC_ADD_POINT ||
                           eSubCmd == NAV_VN_WNDX_REC_SYNC)) {
    if ((eSubCmd == NAV_VN_WNDX_NAV_STARTED || eSubCmd == NAV_VN_WNDX_REC_SYNC) && pStart->pWendrix != nullptr &&
        pStart->pWendrix != w.pWendrix) {
      // A path that was not taken (a failed join already released it) is not left behind.
      if (eSubCmd == NAV_VN_WNDX_REC_SYNC) H_MEMORY_vFree(pStart->pWendrix);
    }
    H_MEMORY_vFree(pData);
  }
}

void vantrelMail(const NAV_VANTREL_DATA_MSG *pMsg) {
  switch (pMsg->eVnCmd) {
    case NAV_VANTREL_FTC:
      T_NAV_VANTREL_vExecuteFTCCmd(pMsg);
      break;
    case NAV_VANTREL_MENU: {
      if (pMsg->eVnSubCmd != 0) break;
      U_MENU_vClearMenus();
      float fBearing = 0.0f;
      H_DATABASE_bFetchFloat(FCID("IBRG"), &fBearing, nullptr, nullptr);
      H_DATABASE_bUpdateValueU32(FCID("IPAO"), static_cast<U32>(fBearing), P_NORMAL);
      U_MENU_bRegisterFloatingMenu(&Navigate_Wendrix, nullptr, T_NAV_VANTREL_vOnNewAPHeadingMenuExit, TRUE, nullptr);
      U_MENU_bRegisterFloatingMenuAngleAdjustItem(&Navigate_Wendrix, &Adjust_Direction, nullptr,
                                                  T_NAV_VANTREL_vOnSetNewAPHeading, MENU_WNDX_NAV_TO_START,
                                                  FCID("IPAO"), 0, 360, 1, TRUE, &Set_New_Heading,
                                                  &RadarCheck_icon, M_BASIC);
      U_MENU_ActivateFloatingMenu(&Navigate_Wendrix);
      s_state.bDisplayAPNewHeadingLine = TRUE;
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    }
    case NAV_VANTREL_WNDX:
      L_MUTEX_LockWait(RES_NAV_DATA);
      wendrixNotice(pMsg->eVnSubCmd, pMsg->pData);
      L_MUTEX_Unlock(RES_NAV_DATA);
      break;
    default:
      break;
  }
}

// ---- Network ----

void sendRequest(U32 u32Ip, U32 u32Port, U32 u32Flag, bool bRequest) {
  GMSG_ADDRESS address;
  GMSG_vMakeSocketAddress(&address, u32Ip, u32Port);
  DT_NAV_REQUEST_DATA_BODY body = {u32Flag, 0};
  if (bRequest) {
    U_GMSG_bRequest(M_NAV, &address, GMSG_ID_NAV_REQUEST_DATA, &DT_NAV_REQUEST_DATA, &body, 0);
  } else {
    U_GMSG_bSendMsgNoReply(M_NAV, &address, GMSG_ID_NAV_REQUEST_DATA, &DT_NAV_REQUEST_DATA, &body, 0);
  }
}

void register4Data(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg) {
  if (!pMsg->bRegister) {
    if (pMsg->ip == 0) {
      T_NAV_vUnregisterForAllNetworkData();
    } else if (T_NAV_NETWORK_nGetPeer(pMsg->ip) != -1) {
      sendRequest(pMsg->ip, pMsg->port, 0, false);
    }
    return;
  }
  BOOLEAN bSend = FALSE, bValid = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, &bValid, nullptr) && bValid && bSend &&
      T_NAV_NETWORK_nGetPeer(pMsg->ip) == -1) {
    sendRequest(pMsg->ip, pMsg->port, 1, true);
  }
}

// ---- The loop's actions ----

void updateTick(void) {
  NAV_TASK_STATE &s = s_state;
  T_NAV_vHandleUpdateNAVUITimer();
  T_NAV_vHandleUpdateTimer();
  if (s.nOffsetWndxTimeout <= 0) return;
  if (--s.nOffsetWndxTimeout != 0 || s.tFTCData.pVantrelStructAddr == nullptr) return;
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  S32 nDepths = 0;
  const S32 *pDepths = GetFTCTrackDepths(s.tFTCData.pVantrelStructAddr, &nDepths);
  BOOLEAN bAlarm = FALSE;
  for (S32 i = 0; pDepths != nullptr && i < nDepths; ++i) {
    if (pDepths[i] < 50) bAlarm = TRUE;
  }
  T_NAV_VANTREL_vPlayWaterDepthAlarmSound(bAlarm);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  U_VANTREL_vOffsetFTContour(s.tFTCData.astCtrPoints, s.tFTCData.nCtrPoints);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

}  // namespace

NAV_TASK_STATE &NAV_state(void) { return s_state; }

void NAV_vSetMOBWaypoint(U16 u16Link) { s_state.u16MOBWaypoint = u16Link; }

void NAV_vDropHeldWendrix(void) {
  ST_NAV_WENDRIX_DATA &w = s_state.tNavWndxData;
  if (w.pWendrix != nullptr) H_MEMORY_vFree(w.pWendrix);
  w.pWendrix = nullptr;
}

void NAV_vDropJoinWaypoint(void) {
  ST_NAV_WENDRIX_DATA &w = s_state.tNavWndxData;
  if (w.u16wpt != kNoLink && NAV_bIsWaypointLink(w.u16wpt) &&
      T_NAV_pGetWaypoint(w.u16wpt)->u8Status == WP_STATUS_TEMPORARY) {
    T_NAV_bDeleteWaypoint(w.u16wpt, FALSE);
  }
  w.u16wpt = kNoLink;
  w.bValidBoatPos = FALSE;
}

void NAV_vTryNetworkRegistration(void) {
  NAV_TASK_STATE &s = s_state;
  if (s.bNetworkRegistered || !T_ETHERNET_bIsAddressReady()) return;
  U_GMSG_bRegisterMailbox(M_NAV, RES_NAV, SEMA_GMSG_NAV, s_NAV_MsgMapInfo, kNavPort);
  T_NAV_NETWORK_vCreateDestinations();
  T_NAV_NETWORK_bInit(vWaypointCallback);
  s.bNetworkRegistered = TRUE;
}

void NAV_vResetForTest(void) {
  NAV_ALARM_vResetForTest();
  NAV_vDropHeldWendrix();
  T_NAV_NETWORK_vResetForTest();
  std::memset(static_cast<void *>(&s_state), 0, sizeof s_state);
  s_state.u16MOBWaypoint = kNoLink;
  s_state.tNavWndxData.u16wpt = kNoLink;
  s_state.u32MoveCopyWndxId = kNoLink;
  NAV_UPDATE_vResetForTest();
  NAV_SIM_vResetForTest();
}

void NAV_vStart(void) {
  NAV_TASK_STATE &s = s_state;
  s.u16MOBWaypoint = kNoLink;
  s.pAutoZoom = L_TIMER_Allocate();
  if (H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the Nav Task Mailbox");
  }
  s.fDistTraveled = -1.0f;
  s.u32NavStartTime = 0;
  s.bUpdateHideStatus = TRUE;
  s.pUpdateHideStatusTimer = L_TIMER_Allocate();
  if (s.pUpdateHideStatusTimer == nullptr) fatal("Could allocate waypoint management hide status timer");
  H_DATABASE_bUpdateEverythingFloat(FCID("IDST"), 0.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("IETM"), 0, P_NORMAL, D_TIME, nullptr, DB_NO_TIMEOUT);
  registerChange("IPNE");
  s.tNavWndxData.pWendrix = nullptr;
  s.tNavWndxData.u16wpt = kNoLink;
  // The chart task may already be opening a lake-chart card and forgetting the pick under the contour lock.
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  s.pContourAddr = nullptr;
  std::memset(&s.tFTCData, 0, sizeof s.tFTCData);
  s.bChartRefreshRequired = FALSE;
  s.bInGoToContourMenu = FALSE;
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  registerChange("SCLO");
  H_DATABASE_bUpdateEverythingFloat(FCID("IPOT"), 0.0f, P_NORMAL, D_DISTANCE, nullptr, 1);
  s.tContourWendrix.tHeader.nCount = 0;
  s.tMoveCopyWndx.tHeader.u32Visible = 0;
  s.tMoveCopyWndx.tHeader.nCount = 0;
  // No path is being moved or copied: the overlay would draw path 0 in the move-copy style.
  s.u32MoveCopyWndxId = kNoLink;
  H_DATABASE_bUpdateEverythingFloat(FCID("IPID"), 0.0f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("IPIO"), 0.0f, P_NORMAL, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  T_NAV_vSetDefaultSettings(FALSE);
  T_NAV_ALARM_vInit();
  registerChange("IERD");
  NAV_vTryNetworkRegistration();
  for (const char *pcKey : {"CVEW", "CNDA", "CVAS", "SCCP", "SNTN", "CCST", "IPEN", "IPPB", "SPCO"}) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), M_NAV, TRUE, FALSE,
                                              FALSE);
  }
  H_DATABASE_bUpdateEverythingBoolean(FCID("CCNC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SCTV"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IARO"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IARA"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("IAZR"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("KZHD"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  registerChange("SNLF");
  BOOLEAN bLeaf = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("SNLF"), &bLeaf, nullptr, nullptr) && bLeaf) T_NAV_EDIT_vUpdateWyptStateTable();
  registerChange("SNHL");
  L_MUTEX_LockWait(RES_NAV_DATA);
  U_NAV_vClearTrack(&s.tCurrentTrack.sHeader);
  std::memset(&s.tCurrentRoute, 0, sizeof s.tCurrentRoute);
  s.tCurrentRoute.bRtNotShared = 1;
  T_NAV_vInitTracksWaypointsRoutes();
  L_MUTEX_Unlock(RES_NAV_DATA);
  s.bCursorToWaypointMenuCreated = FALSE;
  s.bLastWaypointMenuCreated = FALSE;
  s.bLastRouteMenuCreated = FALSE;
  s.bCurrentActiveRouteMenuCreated = FALSE;
  registerChangeAndUpdate("CLWC");
  registerChangeAndUpdate("CLRT");
  H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  registerChangeAndUpdate("CCRT");
  for (const char *pcKey : {"IRT0", "IRT1", "IRT2", "IRT3", "IRT4"}) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), M_NAV, TRUE, FALSE,
                                              TRUE);
  }
  s.u32PreviousSystemState = storedSystemState();
  const U32 u32Icons = NAV_u32InstallChartIcons();
  log_me("navigation task started, %u chart icon tables", u32Icons);
}

void NAV_vDispatch(void *pvMsg) {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pMsg->Cmd) {
    case CMD_ID_RUN_SYSTEM:
      runSystem();
      break;
    case CMD_ID_SHUTDOWN:
      T_NAV_GROUP_vShutdown();
      T_NAV_vUnregisterForAllNetworkData();
      break;
    case CMD_ID_NEW_DATA:
      T_NAV_vHandleNewData(static_cast<MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      resetPosition();
      break;
    case CMD_ID_KEY_CHANGE:
      T_NAV_vHandleKeys(static_cast<MSG_KEY_CHANGE *>(pvMsg));
      break;
    case CMD_ID_NAV_VANTREL:
      vantrelMail(static_cast<NAV_VANTREL_DATA_MSG *>(pvMsg));
      break;
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_NAV_NETWORK_vRemoveDestination(&static_cast<MSG_GMSG_DISCONNECT *>(pvMsg)->Address);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA:
      register4Data(static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(pvMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void NAV_vRunOnce(void) {
  NAV_vTryNetworkRegistration();
  NAV_vHandleSemaphore(L_SEMA_WaitMultiple(kWaitList));
}

void NAV_vHandleSemaphore(S32 s32Sema) {
  NAV_TASK_STATE &s = s_state;
  switch (s32Sema) {
    case SEMA_MBOX_NAV:
      while (void *pvMsg = L_MBOX_Receive(M_NAV)) NAV_vDispatch(pvMsg);
      break;
    case SEMA_TIMER_NAV:
      updateTick();
      break;
    case SEMA_KEYBOARD_LONG_GOTO:
      if (s.u16MOBWaypoint == kNoLink) T_NAV_vStartMOB();
      break;
    case SEMA_GPS_DETECTED:
      T_NAV_vHandleGPSDetected();
      break;
    case SEMA_TIMER_WAYPOINT_TIMER:
      // Records a full flash refused are written once there is room again.
      NAV_NVRAM_vRetryPendingWrites();
      if (s.bUpdateHideStatus) {
        // Cleared first: a request made during the rebuild is kept for the next tick.
        s.bUpdateHideStatus = FALSE;
        T_NAV_GROUP_vCheckWaypointInVisibleGroup();
      }
      break;
    case SEMA_NAVI_AUTOZOOM_RESTORE:
      if (s.pAutoZoom != nullptr) {
        H_DATABASE_bUpdateEverythingBoolean(FCID("IAZR"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
      }
      break;
    default:
      break;
  }
}

void T_NAV_vMain(void) {
  NAV_vStart();
  for (;;) NAV_vRunOnce();
}

// ---- Accessors ----

BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void) { return s_state.bCursorToWaypointMenuCreated; }
BOOLEAN T_NAV_bGPSDetected(void) { return s_state.bGPSDetected; }
void T_NAV_vActivateUpdateHideStatus(void) { s_state.bUpdateHideStatus = TRUE; }
TRACK *T_NAV_pGetCurrentTrackPtr(void) { return &s_state.tCurrentTrack; }
void T_NAV_vSetRouteHasChanged(void) { s_state.bRouteHasChanged = TRUE; }
ROUTE *T_NAV_vGetCurrentRoute(void) { return &s_state.tCurrentRoute; }
ROUTE *T_NAV_pGetCurrentRoute(void) { return &s_state.tCurrentRoute; }
WENDRIX *T_NAV_VANTREL_vGetRecordedWndx(void) { return s_state.tNavWndxData.pWendrix; }
void T_NAV_VANTREL_vOnNewAPHeadingMenuExit(void) { s_state.bDisplayAPNewHeadingLine = FALSE; }
void T_NAV_VANTREL_vContinueFTCNavReqFromUser(void) {}

namespace {
int compareFloats(float a, float b) { return a > b ? 1 : (a < b ? -1 : 0); }
}  // namespace
int T_NAV_iProximitySortCenter(const void *a, const void *b) {
  return compareFloats(static_cast<const WP_NODE *>(a)->fDistToCenter, static_cast<const WP_NODE *>(b)->fDistToCenter);
}
int T_NAV_iProximitySortBoat(const void *a, const void *b) {
  return compareFloats(static_cast<const WP_NODE *>(a)->fDistToBoat, static_cast<const WP_NODE *>(b)->fDistToBoat);
}

BOOLEAN T_NAV_bIsMOBInProgress(void) { return s_state.u16MOBWaypoint != kNoLink; }
U16 T_NAV_u16GetMOBWaypoint(void) { return s_state.u16MOBWaypoint; }
BOOLEAN T_NAV_bIsBusyNotice(void) { return s_state.bProcessingData; }
void T_NAV_vSetBusyNotice(BOOLEAN bBusy) { s_state.bProcessingData = bBusy; }
void T_NAV_vRefreshBusy(void) {}

U32 T_NAV_nCursorWaypoint(void) {
  U32 u32Value = 0;
  return H_DATABASE_bFetchU32(FCID("ICWP"), &u32Value, nullptr, nullptr) ? u32Value : 0xFFFF;
}
U32 T_NAV_nCursorWendrix(void) {
  U32 u32Value = 0;
  return H_DATABASE_bFetchU32(FCID("ICIT"), &u32Value, nullptr, nullptr) ? u32Value : 0xFFFF;
}

BOOLEAN T_NAV_VANTREL_bIsTorvalinFTCActive(void) {
  U32 u32Mode = 0;
  H_DATABASE_bFetchU32(FCID("IPMD"), &u32Mode, nullptr, nullptr);
  return u32Mode == 9 || s_state.pContourAddr != nullptr;
}

void T_NAV_vUpdateVantrelOWT(POINT *ptNew, BOOLEAN bInitStartTime) {
  s_state.ptOWT = *ptNew;
  H_DATABASE_bFetchU32(FCID("IDTM"), &s_state.u32TimeOWT, nullptr, nullptr);
  if (bInitStartTime) s_state.u32NavStartTime = s_state.u32TimeOWT;
}

BOOLEAN T_NAV_bBoatPosition(POINT *pPoint) {
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLatValid, nullptr) || !bLatValid) return FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLonValid, nullptr) || !bLonValid) return FALSE;
  pPoint->x = s32Lon;
  pPoint->y = s32Lat;
  return TRUE;
}
