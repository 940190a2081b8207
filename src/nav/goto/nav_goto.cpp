// Go-to: the GOTO key's ten steps, the go-to of a waypoint or of the cursor position, the contour pick at the
// cursor and its follow menu, and the answers of the point chooser and the menus.
#include "nav/goto/nav_goto.h"

#include <cstring>

#include "accessory/u_ravendor.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "chart/info/nav_info.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_sources.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/keys/nav_key_settings.h"
#include "lakechart/contour/ftc_contour.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_view_info.h"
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
#include "navdata/records/nav_records.h"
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
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/route/nav_route.h"
#include "nav/travel/nav_travel.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "sonar/history/sonar_cursor.h"
#include "ui/info/info.h"

const U8 cFTC_Option1Color[4] = {82, 124, 255, 0};
const U8 cFTC_Option2Color[4] = {255, 255, 0, 0};
const MENU_LIMITS ContourOffsetLimits[4] = {
    {U_FEET, -300.0f, 300.0f, 1.0f},
    {U_METRES, -91.0f, 91.0f, 1.0f},
    {U_FATHOMS, -50.0f, 50.0f, 1.0f},
    {U_NONE, -10.0f, 10.0f, 1.0f},
};

const ARRAY_OF_STRING_PTRS MOB_In_Progress = SAME22("MOB navigation is in progress");
const ARRAY_OF_STRING_PTRS Too_Far_For_Vantrel = SAME22("Selected location is too far for Vantrel navigation");
const ARRAY_OF_STRING_PTRS Vantrel_Navigation_Off = SAME22("Vantrel Navigation is off. Wendrixs cannot be followed.");
const ARRAY_OF_STRING_PTRS GoTo_Contour_Menu = SAME22("Go To");
const ARRAY_OF_STRING_PTRS Follow_the_Contour = SAME22("Follow the Contour");
const ARRAY_OF_STRING_PTRS GoTo_Position = SAME22("GoTo Position");
const ARRAY_OF_STRING_PTRS Navigate_to_Start = SAME22("Navigate to Start");
const ARRAY_OF_STRING_PTRS Navigate_to_End = SAME22("Navigate to End");
const ARRAY_OF_STRING_PTRS Contour_Offset = SAME22("Contour Offset");

namespace {

constexpr U16 kNoLink = 0xFFFF;
constexpr S32 kContourTrackPoints = 60;
constexpr S32 kContourPointSpacing = 8;
constexpr size_t kMaxRoutesUnderCursor = 5;

NAV_GOTO_STATE s_goto;

void goodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void badClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void clickIf(BOOLEAN bSignal, bool bGood) {
  if (bSignal) bGood ? goodClick() : badClick();
}
void redraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

bool isStrelloq(U32 nIndex) { return T_NAV_u8GetWaypointIcon(nIndex) == VANTREL_STRELLOQ_ICON; }

// The waypoint appended to the current route and told to the linked unit; the click when asked for.
void toCurrentRoute(U32 nIndex, BOOLEAN bSignalKeyClick) {
  if (T_NAV_bWaypointToCurrentRoute(nIndex)) {
    U_RAVENDOR_u16SendAddToTravelRoute(nIndex);
    clickIf(bSignalKeyClick, true);
  } else {
    clickIf(bSignalKeyClick, false);
  }
}

void dropContourPick(void) {
  NAV_TASK_STATE &s = NAV_state();
  if (s.pContourAddr != nullptr) TRQVantrelClear(s.pContourAddr);
  s.pContourAddr = nullptr;
}

// The pick point: the cursor plus the map offset when both offset keys are fetched valid.
POSITION contourPickPosition(const POINT &ptCursor) {
  POINT pt = ptCursor;
  S32 nEast = 0, nNorth = 0;
  BOOLEAN bEastValid = FALSE, bNorthValid = FALSE;
  if (H_DATABASE_bFetchS32(FCID("SCON"), &nEast, &bEastValid, nullptr) && bEastValid &&
      H_DATABASE_bFetchS32(FCID("SCOT"), &nNorth, &bNorthValid, nullptr) && bNorthValid) {
    pt.x += nEast;
    pt.y += nNorth;
  }
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  return pos;
}

// Step 9 with a contour wanted; the caller holds RES_TRQ_QVIMAGE.
void pickContour(const POINT &ptCursor) {
  NAV_TASK_STATE &s = NAV_state();
  dropContourPick();
  goodClick();
  char acPaths[2][8];
  const S32 nPaths = T_CHART_nGetFTCPaths(acPaths);
  for (S32 i = 0; i < nPaths && i < 2 && s.pContourAddr == nullptr; ++i) {
    T_CHART_vSetVantrelPath(acPaths[i]);
    if (!IsFTCCompatible()) continue;
    const POSITION pos = contourPickPosition(ptCursor);
    s.pContourAddr = U_CHART_GENERIC_vTRQPilotInit(pos.lat, pos.lon, kContourTrackPoints, kContourPointSpacing,
                                                   s_goto.achPickText, &s_goto.nPickDepthActual,
                                                   s_goto.anAzimuthFromStart, s_goto.anDeeperFlag,
                                                   s_goto.anUserPicked);
    if (s.pContourAddr != nullptr) std::memcpy(s_goto.sMappelinVantrelPath, acPaths[i], sizeof acPaths[i]);
  }
  if (s.pContourAddr == nullptr) {
    T_NAV_vHandleGoTo_Waypoint(kNoLink, FALSE);
    return;
  }
  s.bInGoToContourMenu = TRUE;
  U_MENU_bRegisterFloatingMenu(&GoTo_Contour_Menu, T_NAV_vHandleGoTo_GoToCursorPosition, T_NAV_vClearContour, FALSE,
                               nullptr);
  U_MENU_bRegisterFloatingMenuActionExtItem(&GoTo_Contour_Menu, &Follow_the_Contour, nullptr, FALSE, FALSE,
                                            MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_ShowFollowContour, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&GoTo_Contour_Menu, &GoTo_Position, nullptr, FALSE, FALSE,
                                            MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE, M_BASIC);
  U_MENU_ActivateFloatingMenu(&GoTo_Contour_Menu);
}

// Step 7: the cursor waypoint, alone or with the routes through it.
void goToCursorWaypoint(U32 c) {
  S32 *pnRoutes = NAV_state().anRoutesUnderCursor;
  const S32 n = T_NAV_vGetRoutesUsingWaypoint(c, pnRoutes);
  if (n <= 0) {
    T_NAV_vHandleGoTo_Waypoint(c, TRUE);
    return;
  }
  S32 nTravelled = -1;
  H_DATABASE_bFetchS32(FCID("CCRT"), &nTravelled, nullptr, nullptr);
  if (n == 1) {
    static MENU_TITLE const kTravelled[] = {&Go_To_Point, &Forward_from_Point, &Reverse_from_Point};
    static MENU_TITLE const kOther[] = {&Go_To_Point, &Forward_from_Point, &Reverse_from_Point, &Travel_Forward,
                                        &Travel_Reverse};
    if (pnRoutes[0] == nTravelled) {
      U_MENU_ActivateInfoMenu(&GoTo_Menu, kTravelled, 3);
    } else {
      U_MENU_ActivateInfoMenu(&GoTo_Menu, kOther, 5);
    }
    goodClick();
    return;
  }
  // One "Route" entry per route; entry k opens the list of slot k, bound to 'IRT'k (the travelled route's list
  // is the shorter one).
  static MENU_TITLE const kRoutes[] = {&Go_To_Point, &Route, &Route, &Route, &Route, &Route};
  const S32 nShown = n < static_cast<S32>(kMaxRoutesUnderCursor) ? n : static_cast<S32>(kMaxRoutesUnderCursor);
  U_MENU_ActivateInfoMenu(&GoTo_Menu, kRoutes, static_cast<U8>(nShown + 1));
  goodClick();
}

// Step 8: a recorded path under the cursor, offered for the autopilot.
void offerWendrix(U16 p) {
  goodClick();
  T_NAV_vUpdateCursorWendrix(p);
  const WENDRIX *pWendrix = T_NAV_pGetWendrix(p);
  char acName[sizeof pWendrix->tHeader.sName + 1] = "";
  if (pWendrix != nullptr) {
    std::memcpy(acName, pWendrix->tHeader.sName, sizeof pWendrix->tHeader.sName);
    acName[sizeof pWendrix->tHeader.sName] = '\0';
  }
  U_MENU_bRegisterFloatingMenu(&Navigate_Wendrix, T_NAV_vHandleGoTo_GoToCursorPosition, nullptr, TRUE, acName);
  U_MENU_bRegisterFloatingMenuActionExtItem(&Navigate_Wendrix, &Navigate_to_Start, &wendrixStart_icon, TRUE, FALSE,
                                            MENU_WNDX_NAV_TO_START, T_NAV_vGoToCursorWendrix_NavToStart, FALSE,
                                            M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&Navigate_Wendrix, &Navigate_to_End, &wendrixEnd_icon, TRUE, FALSE,
                                            MENU_WNDX_NAV_TO_STOP, T_NAV_vGoToCursorWendrix_NavToEnd, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&Navigate_Wendrix, &GoTo_Position, nullptr, FALSE, FALSE,
                                            MENU_FOLLOW_CONTOUR, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE,
                                            M_BASIC);
  U_MENU_ActivateFloatingMenu(&Navigate_Wendrix);
}

}  // namespace

NAV_GOTO_STATE &NAV_GOTO_state(void) { return s_goto; }

void NAV_GOTO_vResetForTest(void) { s_goto = NAV_GOTO_STATE{}; }

void T_NAV_vGoToWaypoint(U32 nIndex) {
  if (NAV_bIsTrue(FCID("IPNE"))) {
    U_VANTREL_vGotoWaypoint(nIndex, isStrelloq(nIndex) ? TRUE : FALSE);
    goodClick();
  } else {
    toCurrentRoute(nIndex, TRUE);
  }
  redraw();
}

void T_NAV_vGoToLastWaypoint(void) {
  U32 u32Last = kNoLink;
  if (!H_DATABASE_bFetchU32(FCID("CLWC"), &u32Last, nullptr, nullptr)) u32Last = kNoLink;
  T_NAV_vGoToWaypoint(u32Last);
  goodClick();
}

void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick) {
  U32 nTarget = nCursorWaypoint;
  if (nCursorWaypoint == kNoLink) {
    POINT ptCursor{};
    if (!NAV_bCursorPoint(&ptCursor)) {
      clickIf(bSignalKeyClick, false);
      return;
    }
    WAYPOINT w{};
    w.u8Status = WP_STATUS_TEMPORARY;
    w.pt = ptCursor;
    const U16 u16Temp = T_NAV_nAddWaypoint(&w, FALSE);
    if (u16Temp == kNoLink) {
      T_NAV_vSetNavUIError(&Out_Of_Waypoint_Memory);
      clickIf(bSignalKeyClick, false);
      return;
    }
    if (!s_goto.bSonarCursorView) T_NAV_vUpdateCursorWaypoint(u16Temp);
    nTarget = u16Temp;
  }
  if (NAV_bIsTrue(FCID("IPNE"))) {
    U_VANTREL_vGotoWaypoint(nTarget, isStrelloq(nTarget) ? TRUE : FALSE);
    clickIf(bSignalKeyClick, true);
    return;
  }
  toCurrentRoute(nTarget, bSignalKeyClick);
}

void T_NAV_vGoToWaypointInMenu(void) {
  U32 u32Cursor = kNoLink;
  if (H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr) && u32Cursor != kNoLink) {
    T_NAV_vHandleGoTo_Waypoint(u32Cursor, TRUE);
  }
}

void T_NAV_vHandleGoTo(void) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  const bool bNavEnabled = NAV_bIsTrue(FCID("IPNE"));
  const bool bAutopilot = NAV_bIsTrue(FCID("IPUF"));
  if (T_NAV_bIsMOBInProgress()) {
    T_NAV_vSetNavUINoteWithTimeout(&MOB_In_Progress, nullptr, 2, FALSE);
    badClick();
    return;
  }
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, &bLatValid, nullptr) || !bLatValid ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, &bLonValid, nullptr) || !bLonValid) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    badClick();
    return;
  }
  s_goto.bSonarCursorView = T_N_HISTORY_bIsMyCursorView(eView, eSplit);
  if ((!T_NAV_bIsMyChartCursorView(eView, eSplit) && !s_goto.bSonarCursorView &&
       !T_RADAR_bIsMyRadarView(eView, eSplit)) ||
      !NAV_bIsTrue(FCID("ICAC"))) {
    T_NAV_vSelectPointToGoTo();
    return;
  }
  POINT ptCursor{};
  if (!NAV_bCursorPoint(&ptCursor)) {
    badClick();
    return;
  }
  U32 c = kNoLink, p = kNoLink;
  if (!s_goto.bSonarCursorView) {
    p = bAutopilot ? T_NAV_nNearByCursorWendrix() : kNoLink;
    c = T_NAV_nCursorWaypoint();
  }
  if (bNavEnabled) {
    const bool bClose = (c == kNoLink && p != kNoLink)
                            ? U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(p)
                            : (T_INFO_bFCIDNonZero(FCID("INIP")) || U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav());
    if (!bClose) {
      T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
      badClick();
      return;
    }
  } else if (bAutopilot && p != kNoLink) {
    T_NAV_vSetNavUINoteWithTimeout(&Vantrel_Navigation_Off, nullptr, 3, FALSE);
    badClick();
    return;
  }
  if (c != kNoLink) {
    goToCursorWaypoint(c);
  } else if (p != kNoLink) {
    offerWendrix(static_cast<U16>(p));
  } else {
    const bool bContours = NAV_bIsTrue(FCID("SCCL"));
    L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
    if (!s_goto.bSonarCursorView && bContours && bNavEnabled) {
      pickContour(ptCursor);
    } else {
      T_NAV_vHandleGoTo_Waypoint(kNoLink, TRUE);
    }
    L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  }
  redraw();
}

void T_NAV_vHandleGoTo_GoToCursorPosition(void) {
  NAV_TASK_STATE &s = NAV_state();
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  s.bInGoToContourMenu = FALSE;
  s.bChartRefreshRequired = FALSE;
  dropContourPick();
  U_MENU_vClearMenus();
  U32 u32Cursor = kNoLink;
  if (!H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr)) u32Cursor = kNoLink;
  T_NAV_vHandleGoTo_Waypoint(u32Cursor, TRUE);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
}

void T_NAV_vHandleGoTo_ShowFollowContour(void) {
  NAV_TASK_STATE &s = NAV_state();
  if (s.pContourAddr == nullptr) {
    badClick();
    return;
  }
  for (S32 &a : s_goto.anAzimuthFromStart) a = (a + 45) / 90 * 90;
  s.bInGoToContourMenu = FALSE;
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  T_CHART_vSetVantrelPath(s_goto.sMappelinVantrelPath);
  U8 au8Colours[8];
  std::memcpy(au8Colours, cFTC_Option1Color, 4);
  std::memcpy(au8Colours + 4, cFTC_Option2Color, 4);
  TRQVantrelEnableSelectionImage(s.pContourAddr, au8Colours, 1, 0);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  T_CHART_vReRenderAll();
  s.bChartRefreshRequired = TRUE;
  U_MENU_vClearMenus();
  // The reset to 0 is no offset change for the navigation task, so its notice is not wanted.
  H_DATABASE_vUnregisterMailbox(FCID("IPFO"), M_NAV);
  H_DATABASE_bUpdateValueFloat(FCID("IPFO"), 0.0f, P_NORMAL);
  goodClick();
  U_MENU_bRegisterFloatingMenu(&Follow_the_Contour, nullptr, T_NAV_vClearContour, FALSE, nullptr);
  // Icons alone: each shows its direction in the colour the chart draws that direction in.
  U_MENU_bRegisterFloatingMenuActionExtItem(&Follow_the_Contour, &Navigate_to_Start, &followTheContour1_icon, TRUE,
                                            TRUE, MENU_FOLLOW_CONTOUR, U_NAV_VANTREL_vFollowContour_1, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(&Follow_the_Contour, &Navigate_to_End, &followTheContour2_icon, TRUE,
                                            TRUE, MENU_FOLLOW_CONTOUR, U_NAV_VANTREL_vFollowContour_2, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuSliderItem(&Follow_the_Contour, &Contour_Offset, &ContourOffset_icon, MENU_CONTOUR_OFFSET,
                                         FCID("IPFO"), ContourOffsetLimits, nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_ActivateFloatingMenu(&Follow_the_Contour);
}

void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex) {
  if (ptSelectedIndex == nullptr) {
    log_me("go-to point: no choice given");
    badClick();
    return;
  }
  const U32 i = ptSelectedIndex->nIndex;
  const U32 t = ptSelectedIndex->nType;
  if (!NAV_bIsTrue(FCID("IPNE"))) {
    if (t == TWR_POINT_TYPE_WPT) {
      toCurrentRoute(i, TRUE);
    } else if (t == TWR_POINT_TYPE_ROUTE) {
      T_NAV_vTravelSelectedRoute(i, 0, ptSelectedIndex->nRouteStartEnd == TWR_END ? FALSE : TRUE);
    } else {
      badClick();
    }
  } else if (t == TWR_POINT_TYPE_WPT) {
    if (!U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(i)) {
      T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
      badClick();
    } else {
      U_VANTREL_vGotoWaypoint(i, isStrelloq(i) ? TRUE : FALSE);
      goodClick();
    }
  } else if (t == TWR_POINT_TYPE_WENDRIX) {
    T_NAV_vSetWendrixClosest(i);
    if (U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(i)) {
      U_VANTREL_vFollowWendrix(i, ptSelectedIndex->nWendrixStartEnd == TWR_START ? TRUE : FALSE);
      goodClick();
    } else {
      T_NAV_vSetNavUINoteWithTimeout(&Too_Far_For_Vantrel, nullptr, 3, FALSE);
      badClick();
    }
  } else if (t == TWR_POINT_TYPE_ROUTE) {
    U_VANTREL_vFollowRoute(i, ptSelectedIndex->nRouteStartEnd != TWR_END ? TRUE : FALSE);
    goodClick();
  } else {
    badClick();
  }
  redraw();
}
