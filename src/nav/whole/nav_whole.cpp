// The Info key, the map offset, the whole-data requests and the remaining current route for a linked unit.
#include "nav/whole/nav_whole.h"

#include <cstdio>

#include "accessory/gateway_nav.h"
#include "accessory/u_ravendor.h"
#include "autopilot/nav_vantrel.h"
#include "chart/info/chart_info_task.h"
#include "chart/view/chart_task_state.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "weather/satweather_nav.h"
#include "nav/menus/nav_menus.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "nav/nav_titles.h"
#include "nav/route/nav_route.h"
#include "nav/track_ops.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navmgr/manager/nav_route_info.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "chartlib/nav/nv_navig.h"

const ARRAY_OF_STRING_PTRS Nav_Data_In_Use = SAME22(
    "Some navigation data is being used for navigation and cannot be deleted.  Delete all has been canceled.");
const ARRAY_OF_STRING_PTRS Delete_All_Nav_Data = SAME22("Delete All Saved Tracks, Waypoints and Routes");
const ARRAY_OF_STRING_PTRS Delete_All_Nav_Data_Linked = SAME22(
    "Delete All Saved Tracks, Waypoints and Routes from this unit, the Ravendor, and any participating units?");
const ARRAY_OF_STRING_PTRS Export_All_Nav_Data = SAME22(
    "Save tracks, waypoints and routes to MMC/SD, overwriting ALL tracks, waypoints and routes on the MMC/SD card.");
const ARRAY_OF_STRING_PTRS Continue_Format_Nav_Directories = SAME22("Continue Format Nav Directories");
const ARRAY_OF_STRING_PTRS Map_Offset_Hint = SAME22(
    "Exit menu mode and move the cursor to the position on the chart where you are currently located, then select "
    "\"Set Map Offset\" again.");

namespace {

void click(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

bool fetchValidS32(FOURCHARID fcid, S32 *ps32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(fcid, ps32, &bValid, nullptr) && bValid;
}

bool fetchValidFloat(FOURCHARID fcid, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(fcid, pf, &bValid, nullptr) && bValid;
}

bool cursorActive() {
  BOOLEAN bActive = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive;
}

// The boat's position, when valid.
bool boat(POINT *pt) {
  S32 s32Lat = 0, s32Lon = 0;
  if (!fetchValidS32(FCID("ILAT"), &s32Lat) || !fetchValidS32(FCID("ILON"), &s32Lon)) return false;
  *pt = {s32Lon, s32Lat};
  return true;
}

// The map offset item shows the action that changes the present state; every chart is redrawn with the offset.
void swapMapOffsetItem() {
  S32 s32North = 0, s32East = 0;
  const bool bOffset = H_DATABASE_bFetchS32(FCID("SCOT"), &s32North, nullptr, nullptr) &&
                       H_DATABASE_bFetchS32(FCID("SCON"), &s32East, nullptr, nullptr) &&
                       (s32North != 0 || s32East != 0);
  if (bOffset) {
    U_MENU_bUnregisterMainMenuItem(&Set_Map_Offset, &Chart);
    U_MENU_bRegisterMainActionMenu(&Clear_Map_Offset, &Chart, MENU_MAP_OFFSET, T_NAV_vClearMapOffset, TRUE,
                                   M_ADVANCED);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Clear_Map_Offset, &Chart);
    U_MENU_bRegisterMainActionMenu(&Set_Map_Offset, &Chart, MENU_MAP_OFFSET, T_NAV_vSetMapOffset, TRUE, M_ADVANCED);
  }
  T_CHART_vReRenderAll();
}

// A bare command to the card task; nothing when it has no mailbox.
void postToCardTask(CMD_ID eCmd) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TMMC"), &u32Mbox, nullptr, nullptr)) return;
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  if (pMsg == nullptr) {
    log_me("navigation: no message memory for card command %d", static_cast<int>(eCmd));
    return;
  }
  pMsg->Cmd = eCmd;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) {
    log_me("navigation: card command %d not sent", static_cast<int>(eCmd));
    H_MEMORY_vFree(pMsg);
  }
}

}  // namespace

S32 NAV_s32EastOffset(S32 s32CursorX, S32 s32BoatX) {
  return static_cast<S32>(nv_WrapX(static_cast<S64>(s32CursorX) - s32BoatX));
}

void T_NAV_vDeleteAllNavData(void) {
  // The name counters go back before anything is asked.
  H_DATABASE_bUpdateEverythingU32(FCID("SGID"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SWCN"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SRCN"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U32 u32Leg = 0;
  if ((H_DATABASE_bFetchU32(FCID("INIP"), &u32Leg, nullptr, nullptr) && u32Leg != 0) ||
      U_NAV_VANTREL_bIsWendrixNavActive()) {
    T_NAV_vSetNavUINote(&Nav_Data_In_Use, nullptr, FALSE);
    click(false);
    return;
  }
  BOOLEAN bLinked = FALSE;
  const bool bAskLinked = T_GATEWAY_NAV_bIsParticipating() &&
                          H_DATABASE_bFetchBoolean(FCID("NLUF"), &bLinked, nullptr, nullptr) && bLinked;
  T_NAV_CONF_vSetup(text(bAskLinked ? Delete_All_Nav_Data_Linked : Delete_All_Nav_Data), T_NAV_vDoDeleteAllNavData,
                    nullptr);
  click(true);
}

void T_NAV_vExportAllNavData(void) {
  T_NAV_CONF_vSetup(text(Export_All_Nav_Data), T_NAV_vDoExportAllNavData, nullptr);
  click(true);
}

void T_NAV_vDoExportAllNavData(void) {
  T_NAV_CONF_vRemoveAllMatching(text(Export_All_Nav_Data));
  postToCardTask(CMD_ID_EXPORT_NAV_DATA);
  click(true);
}

void T_NAV_vExportSelectNavData(void) {
  T_NAV_CONF_vRemoveAllMatching(text(Export_All_Nav_Data));
  postToCardTask(CMD_ID_EXPORT_SELECTED_NAV_DATA);
  click(true);
}

void T_NAV_vWipeNav(void) {
  T_NAV_CONF_vSetup(text(Continue_Format_Nav_Directories), [] { T_NAV_bWipeFlash(); }, nullptr);
  click(true);
}

void T_NAV_vHandleInfo(void) {
  if (!cursorActive()) {
    S32 s32Lat = 0;
    if (!fetchValidS32(FCID("ILAT"), &s32Lat)) {
      T_NAV_vSetNavUIError(&GPS_Fix_Required);
      click(false);
      return;
    }
    static MENU_TITLE const kItems[] = {&Nearest_Port, &Nearest_Tide_Station, &Nearest_Current_Station,
                                        &Nearest_Target_Vessel};
    U_MENU_ActivateInfoMenu(&Chart_Info, kItems, T_NAV_bAISMenusRegistered() ? 4 : 3);
    click(true);
    return;
  }
  S32 s32Lat = 0, s32Lon = 0;
  float fLat = 0, fLon = 0;
  if (!fetchValidS32(FCID("ICLT"), &s32Lat) || !fetchValidS32(FCID("ICLN"), &s32Lon) ||
      !fetchValidFloat(FCID("ICTD"), &fLat) || !fetchValidFloat(FCID("ICND"), &fLon)) {
    click(false);
    return;
  }
  const U16 u16Wendrix = T_NAV_nNearByCursorWendrix();
  if (u16Wendrix != 0xFFFF) {
    T_NAV_GROUP_vSelectedWendrixInfo(u16Wendrix, 0);
    return;
  }
  click(true);
  const POINT ptCursor = {s32Lon, s32Lat};
  const POSITION posCursor = {fLat, fLon};
  T_CHART_INFO_vHandlePortInfoMenu(&ptCursor, &posCursor);
}

void T_NAV_vSetMapOffset(void) {
  if (!cursorActive()) {
    T_NAV_vSetNavUINote(&Map_Offset_Hint, nullptr, FALSE);
    click(false);
    return;
  }
  S32 s32CursorY = 0, s32CursorX = 0;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32CursorY, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &s32CursorX, nullptr, nullptr)) {
    ERROR_error(__FILE__, __LINE__, "Cursor position unknown");
    U_RESET_vReset();
  }
  POINT ptBoat{};
  if (!boat(&ptBoat)) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    click(false);
    return;
  }
  H_DATABASE_bUpdateEverythingS32(FCID("SCOT"), s32CursorY - ptBoat.y, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("SCON"), NAV_s32EastOffset(s32CursorX, ptBoat.x), P_NORMAL, D_UNKNOWN,
                                  nullptr, DB_NO_TIMEOUT);
  T_NAV_vMakeCursorInactive();
  swapMapOffsetItem();
  click(true);
}

void T_NAV_vClearMapOffset(void) {
  H_DATABASE_bUpdateEverythingS32(FCID("SCOT"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("SCON"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  swapMapOffsetItem();
  click(true);
}

void T_NAV_vSendRemainingCurrentRoute(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  U32 u32Leg = 0;
  BOOLEAN bValid = FALSE;
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  const U32 u32Count = pCurrent->nCount <= NAV_ROUTE_POINTS ? pCurrent->nCount : NAV_ROUTE_POINTS;
  // Nothing is left beyond the leg: nothing to send.
  if (!H_DATABASE_bFetchU32(FCID("INIP"), &u32Leg, &bValid, nullptr) || !bValid || u32Leg == 0 ||
      u32Leg >= u32Count) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  const BOOLEAN bReverse = NAV_routeState().bCurrentRouteIsInReverse;
  ROUTE copy = *pCurrent;
  const U32 u32Left = u32Count - u32Leg;
  for (U32 i = 0; i < u32Left; ++i) {
    // In reverse travel the current route is in travel order; the copy keeps the saved route's order.
    copy.anWaypoint[i] = bReverse ? pCurrent->anWaypoint[u32Count - 1 - i] : pCurrent->anWaypoint[u32Leg + i];
  }
  copy.nCount = u32Left;
  U_RAVENDOR_u16SendCurrentRoute(&copy, bReverse);
  L_MUTEX_Unlock(RES_NAV_DATA);
}
