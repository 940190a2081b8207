// The navigation task's settings-change handler and the quick menus that follow the last waypoint, the last
// saved route and the current route.
#include <cmath>
#include <cstdio>

#include "autopilot/vantrel_request.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "html/html_view.h"
#include "draw/icon_data.h"
#include "kernel/mutex.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/goto/nav_goto.h"
#include "nav/menus/nav_menus.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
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
#include "nav/travel/nav_travel.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/routes/nav_route_queries.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"
#include "ui/info/readout.h"
#include "ui/menu/menu.h"
#include "util/convert.h"
#include "chartlib/nav/nv_navig.h"

namespace {

constexpr U32 kNoLink = 0xFFFF;
constexpr U8 kStrelloqIcon = 71;

bool fetchU32(const char (&acKey)[5], U32 *pu32) {
  return H_DATABASE_bFetchU32(FCID(acKey), pu32, nullptr, nullptr) != FALSE;
}
bool fetchTrue(const char (&acKey)[5]) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(acKey), &b, nullptr, nullptr) && b;
}
U32 u32OrZero(const char (&acKey)[5]) {
  U32 u32 = 0;
  fetchU32(acKey, &u32);
  return u32;
}

// ---- Last-waypoint, last-route and active-route quick menus ----

const ARRAY_OF_STRING_PTRS *const kLastWaypointChoices[] = {&Edit, &Delete, &Go_To, &Target, &Grid, &Strelloq_Item};
const MENU_FUNCTION kLastWaypointFunctions[] = {T_NAV_vEditLastWaypoint,   T_NAV_vDeleteLastWaypoint,
                                                T_NAV_vGoToLastWaypoint,   T_NAV_vTargetLastWaypoint,
                                                T_NAV_vGridLastWaypoint,   T_NAV_vStrelloqLastWaypoint};
const BOOLEAN kLastWaypointConfirm[] = {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE};
const ARRAY_OF_STRING_PTRS *const kLastRouteChoices[] = {&Travel_Forward, &Travel_Reverse, &Edit, &Delete};
const MENU_FUNCTION kLastRouteFunctions[] = {T_NAV_vTravelForward, T_NAV_vTravelReverse, T_NAV_vEditLastSavedRoute,
                                             T_NAV_vDeleteLastSavedRoute};
const BOOLEAN kLastRouteConfirm[] = {FALSE, FALSE, FALSE, TRUE};

// The view and side of the cursor menus: full in the chart view, else the active side.
void currentViewAndSplit(LAYER_ID *pView, SPLIT_WINDOW_TYPE *pSplit) {
  S32 s32View = 0, s32Split = SPLIT_FULL_WINDOW;
  H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  if (s32View != CHART_VIEW_PRIORITY) H_DATABASE_bFetchS32(FCID("CVAS"), &s32Split, nullptr, nullptr);
  *pView = s32View;
  *pSplit = s32Split;
}

void registerLastRouteMenu(void) {
  NAV_TASK_STATE &s = NAV_state();
  if (!s.bLastRouteMenuCreated) {
    S32 s32Route = -1;
    H_DATABASE_bFetchS32(FCID("CLRT"), &s32Route, nullptr, nullptr);
    log_me("[%d]%s: index last saved route = %d", __LINE__, "T_NAV_vRegister_Last_Saved_Route_Menu", s32Route);
    for (const VIEW_AND_SPLIT &v : s_aNavViews) {
      U_MENU_bRegisterHotActionListMenu(&Route, &route_icon, MENU_LAST_SAVED_ROUTE, kLastRouteChoices,
                                        kLastRouteFunctions, 4, M_BASIC, v.eView, v.eSplit, FCID("CLRT"),
                                        kLastRouteConfirm);
    }
  }
  U32 u32Cursor = kNoLink;
  if (fetchU32("ICWP", &u32Cursor) && u32Cursor != kNoLink) {
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    currentViewAndSplit(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    for (S32 &n : s.anRoutesUnderCursor) n = -1;
    if (T_NAV_vGetRoutesUsingWaypoint(u32Cursor, s.anRoutesUnderCursor) > 0) {
      for (S32 i = 0; i < 5; ++i) {
        if (s.anRoutesUnderCursor[i] >= 0) {
          T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, s.anRoutesUnderCursor[i]);
        }
      }
    }
  }
  s.bLastRouteMenuCreated = TRUE;
}

void registerActiveRouteMenu(void) {
  NAV_TASK_STATE &s = NAV_state();
  S32 s32Route = -1;
  const bool bExists = H_DATABASE_bFetchS32(FCID("CCRT"), &s32Route, nullptr, nullptr);
  if (!s.bCurrentActiveRouteMenuCreated && bExists && s32Route >= 0) {
    for (const VIEW_AND_SPLIT &v : s_aNavViews) {
      U_MENU_bRegisterHotActionMenu(&Reverse, &route_icon, MENU_CURRENT_ACTIVE_ROUTE, T_NAV_vReverseRoute, FALSE,
                                    M_BASIC, v.eView, v.eSplit);
    }
    s.bCurrentActiveRouteMenuCreated = TRUE;
  }
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  currentViewAndSplit(&view, &split);
  // No route travelled (-1) is no match for an empty slot (-1 too).
  for (S32 i = 0; i < 5 && bExists && s32Route >= 0; ++i) {
    if (s.anRoutesUnderCursor[i] == s32Route) {
      T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, i);
      T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, s32Route);
      break;
    }
  }
}

// ---- Premium charts ----

const ARRAY_OF_STRING_PTRS *const kOverlayChoices[] = {&Hidden, &Land, &Land_Water};
const U32 kOverlayValues[] = {0, 1, 2};
const ARRAY_OF_STRING_PTRS *const kHiddenVisible[] = {&Hidden, &Visible};
const U32 kZeroOne[] = {0, 1};
const MENU_LIMITS kTransparencyLimits[] = {{U_NONE, 0.0f, 100.0f, 10.0f}};
const MENU_LIMITS kExaggerationLimits[] = {{U_NONE, 1.0f, 8.0f, 1.0f}};

// The overlay-transparency slider while an aerial overlay is on and premium charts are present.
void transparencySlider(void) {
  const bool bShow = u32OrZero("SPCO") != 0 && fetchTrue("IPEN");
  for (const VIEW_AND_SPLIT &v : s_aChartViews) {
    if (bShow) {
      U_MENU_bRegisterHotSliderMenu(&Overlay_Transparency, &OverlayTransparency_icon,
                                    MENU_SUMMIT_OVERLAY_TRANSPARENCY, FCID("SPOT"), kTransparencyLimits, nullptr,
                                    nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    } else {
      U_MENU_bUnregisterHotMenuItem(&Overlay_Transparency, v.eView, v.eSplit);
    }
  }
}

void premiumCharts(U32 u32Value) {
  transparencySlider();
  if ((u32Value & 0xFF) != 0) {
    U_MENU_bRegisterTab(&Summit, SUMMIT_TAB_PRIORITY, &SummitTab_icon, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&Chart_Aerial_Overlay, &Summit, MENU_SUMMIT_2D_AERIAL_OVERLAY, FCID("SPCO"), 3,
                                     kOverlayChoices, kOverlayValues, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&Summit_3D, &Summit, MENU_SUMMIT_3D_ENABLED, FCID("SP3E"), 2, kHiddenVisible,
                                     kZeroOne, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&Aerial_Overlay_3D, &Summit, MENU_SUMMIT_3D_AERIAL_OVERLAY, FCID("SP3O"), 2,
                                     kHiddenVisible, kZeroOne, M_BASIC);
    for (const VIEW_AND_SPLIT &v : s_a3DChartViews) {
      U_MENU_bRegisterHotSliderMenu(&Exaggeration, &SummitTab_icon, MENU_SUMMIT_VERTICAL_EXAGGERATION, FCID("SPVT"),
                                    kExaggerationLimits, nullptr, nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    }
  } else {
    U_MENU_bUnregisterMainMenuItem(&Chart_Aerial_Overlay, &Summit);
    U_MENU_bUnregisterMainMenuItem(&Summit_3D, &Summit);
    U_MENU_bUnregisterMainMenuItem(&Aerial_Overlay_3D, &Summit);
    for (const VIEW_AND_SPLIT &v : s_a3DChartViews) U_MENU_bUnregisterHotMenuItem(&Exaggeration, v.eView, v.eSplit);
    U_MENU_bUnregisterTab(&Summit);
  }
}

// ---- Other keys ----

void driftAnchor(void) {
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  if (H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLat, nullptr) && bLat &&
      H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLon, nullptr) && bLon) {
    H_DATABASE_bUpdateEverythingS32(FCID("IDLT"), s32Lat, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("IDLN"), s32Lon, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
    log_me("drift anchor at the boat %d,%d", s32Lon, s32Lat);
  } else {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
  }
}

void systemState(U32 u32Value) {
  NAV_TASK_STATE &s = NAV_state();
  const U32 u32Stored = u32OrZero("CCST");
  if (u32Stored == 4 || u32Stored == 6) T_NAV_vInitSimulation();
  if (u32Value == 11) {
    T_NAV_vEndNavigation(TRUE, nullptr);
    H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    if (s.u32PreviousSystemState != 11) {
      L_MUTEX_LockWait(RES_NAV_DATA);
      U_NAV_vClearTrack(&s.tCurrentTrack.sHeader);
      L_MUTEX_Unlock(RES_NAV_DATA);
      log_me("playback: current track cleared");
    }
  } else if (s.u32PreviousSystemState == 11) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    U_NAV_vClearTrack(&s.tCurrentTrack.sHeader);
    T_NAV_NVRAM_vScanCurrentTrack(&s.tCurrentTrack);
    L_MUTEX_Unlock(RES_NAV_DATA);
    log_me("playback ended: current track rebuilt");
  }
  s.u32PreviousSystemState = u32Stored;
}

void viewChanged(U32 u32View) {
  NAV_TASK_STATE &s = NAV_state();
  T_NAV_vCheckKeyRegistration(static_cast<S32>(u32View), -3);
  if (s.bOpenPilotBook) {
    s.bOpenPilotBook = FALSE;
  } else {
    T_NAV_vMakeCursorInactive();
  }
  for (const char *pcKey : {"KZMC", "KZLC", "KTMC", "KTLC", "OMCC", "OLCC"}) {
    H_DATABASE_bUpdateValueU32(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), 0, P_NORMAL);
  }
  for (const char *pcKey : {"KSMC", "KSLC", "OLPC", "OMPC"}) {
    H_DATABASE_bUpdateValueFloat(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), 0.0f, P_NORMAL);
  }
  H_DATABASE_bUpdateValueFloat(FCID("OMLC"), -380.0f, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("OLLC"), -380.0f, P_NORMAL);
}

void pilotBook(U32 u32Value) {
  if (u32Value != 0) {
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCH"), TRUE, nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, FCID("SZCH"));
    U_VIEW_bRegisterLayerSplit(T_HTML_vDrawHtmlView, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVCH"), TRUE, nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, FCID("SZCH"));
    U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_CHART_PILOT_BOOK_LAYER,
                          CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    return;
  }
  if (u32OrZero("CVEW") == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY) {
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  }
  U_VIEW_bUnRegisterLayer(INFO_CHART_PILOT_BOOK_LAYER);
  U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
  U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
}

void autopilotNavigation(void) {
  NAV_TASK_STATE &s = NAV_state();
  // The item is registered again so that its title follows the new setting.
  if (s.bCursorToWaypointMenuCreated) T_NAV_vUnregister_CursorTo_Waypoint_Menu();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_vUnregister_Last_Waypoint_Menu();
  U32 u32 = 0;
  if (fetchU32("CLWC", &u32)) {
    NAV_vRegisterLastWaypointMenu();
    s.bLastWaypointMenuCreated = TRUE;
  }
  if (fetchU32("ICWP", &u32) && u32 != kNoLink) {
    T_NAV_vUpdateCursorWaypoint(kNoLink);
    T_NAV_vUpdateCursorWaypoint(u32);
  }
  if (fetchU32("ICIT", &u32) && u32 != kNoLink) {
    T_NAV_vUpdateCursorWendrix(kNoLink);
    T_NAV_vUpdateCursorWendrix(u32);
  }
}

void contourDepthOffset(float fValue) {
  NAV_TASK_STATE &s = NAV_state();
  if (s.tFTCData.pVantrelStructAddr == nullptr) return;
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  T_NAV_VANTREL_vCheckForMinDepth(s.tFTCData.pVantrelStructAddr);
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  S32 nFeet = static_cast<S32>(dConvertFromInternal(fValue, D_DEPTH, U_FEET)) + s.tFTCData.nPickDepthActual;
  if (nFeet < 0) nFeet = 0;
  char acName[24];
  snprintf(acName, sizeof acName, "%d feet", nFeet);
  U_VANTREL_vUpdateContourStr(acName);
}

void debouncedOffset(float fValue, BOOLEAN bValid) {
  NAV_TASK_STATE &s = NAV_state();
  if (bValid) {
    s.nOffsetWndxTimeout = -1;
    return;
  }
  if (s.pContourAddr != nullptr || s.tFTCData.pVantrelStructAddr == nullptr) return;
  const float fMetres = static_cast<float>(dConvertFromInternal(fValue, D_DISTANCE, U_METRES));
  if (fMetres == s.tFTCData.fCtrOffsetInMeters) return;
  L_MUTEX_LockWait(RES_TRQ_QVIMAGE);
  const BOOLEAN bTaken =
      T_NAV_VANTREL_bFollowContour(s.tFTCData.pVantrelStructAddr, 5, fMetres * static_cast<float>(s.tFTCData.nOffsetSign));
  L_MUTEX_Unlock(RES_TRQ_QVIMAGE);
  if (bTaken) {
    s.tFTCData.fCtrOffsetInMeters = fMetres;
    s.nOffsetWndxTimeout = 3;
  } else {
    H_DATABASE_bUpdateValueFloat(
        FCID("IPFO"), static_cast<float>(dConvertToInternal(s.tFTCData.fCtrOffsetInMeters, D_DISTANCE, U_METRES)),
        P_NORMAL);
  }
}

// The preview of a recorded path moved by 'IPIO' along 'IPID'.
void movePreview(void) {
  NAV_TASK_STATE &s = NAV_state();
  float fDirection = 0.0f, fDistance = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPID"), &fDirection, nullptr, nullptr)) fDirection = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("IPIO"), &fDistance, nullptr, nullptr)) fDistance = 0.0f;
  if (fDirection < 0.0f) fDirection += 360.0f;
  const double dMetres = dConvertFromInternal(fDistance, D_DISTANCE, U_METRES);
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WENDRIX *pPath = T_NAV_pGetWendrix(s.u32MoveCopyWndxId);
  if (pPath != nullptr && pPath->tHeader.nCount <= NAV_WENDRIX_POINTS) {
    POLAR polar;
    polar.Range = static_cast<FLOAT>(dMetres / 1852.0);
    polar.Bearing = fDirection;
    for (U32 i = 0; i < pPath->tHeader.nCount; ++i) {
      POINT ptMoved = pPath->aTrackPoints[i];
      nv_PolarToGeographic(pPath->aTrackPoints[i], polar, &ptMoved);
      s.tMoveCopyWndx.aTrackPoints[i] = ptMoved;
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

}  // namespace

void NAV_vRegisterLastWaypointMenu(void) {
  U32 u32Last = kNoLink;
  fetchU32("CLWC", &u32Last);
  bool bStrelloq = fetchTrue("IPNE");
  if (bStrelloq) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    bStrelloq = !NAV_bIsWaypointLink(u32Last) || T_NAV_pGetWaypoint(u32Last)->u8Icon != kStrelloqIcon;
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterHotActionListMenu(&Waypoint, nullptr, MENU_LAST_CREATED_WYPT, kLastWaypointChoices,
                                      kLastWaypointFunctions, bStrelloq ? 6 : 5, M_BASIC, v.eView, v.eSplit,
                                      FCID("CLWC"), kLastWaypointConfirm);
  }
}

void T_NAV_vHandleNewData(const MESSAGE_NEW_DATA *pMsg) {
  NAV_TASK_STATE &s = NAV_state();
  const DB_DATA_TYPE value = pMsg->dbValue;
  switch (pMsg->FourCharId) {
    case FCID("ELPM"):
      s.u32LocalPingMask = value.u32Val;
      break;
    case FCID("ENPM"):
      s.u32NetworkPingMask = value.u32Val;
      break;
    case FCID("SNHL"):
      s.bHeadingLine = value.u32Val != 0;
      break;
    case FCID("SNTN"):
      T_CHART_vReRenderAll();
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      break;
    case FCID("IERD"):
      NAV_vTryNetworkRegistration();
      break;
    case FCID("CNDA"):
      driftAnchor();
      break;
    case FCID("CCST"):
      systemState(value.u32Val);
      break;
    case FCID("CVEW"):
      viewChanged(value.u32Val);
      break;
    case FCID("CVAS"):
      T_NAV_vCheckKeyRegistration(-3, value.s32Val);
      if (!s.bOpenPilotBook) T_NAV_vMakeCursorInactive();
      break;
    case FCID("IPPB"):
      pilotBook(value.u32Val);
      break;
    case FCID("SNLF"):
      if (value.u32Val != 0) {
        T_NAV_EDIT_vUpdateWyptStateTable();
        if (s.bGPSDetected) T_NAV_vRegisterWaypointAndRouteMenuItems();
      } else {
        if (s.bGPSDetected) T_NAV_vRegisterWaypointAndRouteMenuItems();
        T_NAV_EDIT_vResetWyptStateTable();
      }
      break;
    case FCID("ISEN"):
      T_NAV_vEnableSonar2DDisplays(value.u32Val != 0 && u32OrZero("YST1") != 0);
      T_NAV_vEnableSonarAdvancedDisplays(value.u32Val != 0 && u32OrZero("YST3") != 0, u32OrZero("YST3"));
      break;
    case FCID("YST1"):
      T_NAV_vEnableSonar2DDisplays(value.u32Val != 0);
      break;
    case FCID("YST2"):
    case FCID("YST3"):
      T_NAV_vEnableSonarAdvancedDisplays(value.u32Val != 0, value.u32Val);
      break;
    case FCID("SPCO"):
      transparencySlider();
      break;
    case FCID("IPEN"):
      premiumCharts(value.u32Val);
      break;
    case FCID("CLWC"): {
      U32 u32 = 0;
      if (!s.bLastWaypointMenuCreated && fetchU32("CLWC", &u32)) {
        NAV_vRegisterLastWaypointMenu();
        s.bLastWaypointMenuCreated = TRUE;
      }
      T_NAV_vUpdateCursorToWaypointMenuRegistration();
      T_NAV_GROUP_vHandleNewData(pMsg);
      break;
    }
    case FCID("IPNE"):
      autopilotNavigation();
      break;
    case FCID("CLRT"):
      registerLastRouteMenu();
      break;
    case FCID("CCRT"):
      registerActiveRouteMenu();
      break;
    case FCID("SCLO"):
      contourDepthOffset(value.fVal);
      break;
    case FCID("IPFO"):
      if (s.pContourAddr == nullptr && s.tFTCData.pVantrelStructAddr != nullptr) {
        H_DATABASE_bUpdateEverythingFloat(FCID("IPOT"), value.fVal, P_NORMAL, D_DISTANCE, nullptr, 1);
      }
      break;
    case FCID("IPOT"):
      debouncedOffset(value.fVal, pMsg->bValid);
      break;
    case FCID("IPID"):
    case FCID("IPIO"):
      movePreview();
      break;
    default:
      break;  // 'SCCP' and 'IRT0'-'IRT4' cause nothing here
  }
}
