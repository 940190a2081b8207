#include "nav/cursor/nav_cursor_menus.h"

#include <cstdio>
#include <mutex>

#include "autopilot/vantrel_request.h"
#include "card/mmc_thumbnails.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "nav/travel/nav_travel.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "view/capture.h"

namespace {

constexpr U32 kNoLink = 0xFFFF;
constexpr U8 kStrelloqIcon = 71;
constexpr S32 kSlots = 5;

// The cursor waypoint's own title: the menu task tells quick items apart by the title's address, and the last
// waypoint's menu is also called "Waypoint".
const ARRAY_OF_STRING_PTRS Cursor_Waypoint = SAME22("Waypoint");
// One title per route slot, for the same reason: five route menus side by side.
const ARRAY_OF_STRING_PTRS Route_Slot_0 = SAME22("Route");
const ARRAY_OF_STRING_PTRS Route_Slot_1 = SAME22("Route");
const ARRAY_OF_STRING_PTRS Route_Slot_2 = SAME22("Route");
const ARRAY_OF_STRING_PTRS Route_Slot_3 = SAME22("Route");
const ARRAY_OF_STRING_PTRS Route_Slot_4 = SAME22("Route");
const ARRAY_OF_STRING_PTRS *const kSlotTitles[kSlots] = {&Route_Slot_0, &Route_Slot_1, &Route_Slot_2, &Route_Slot_3,
                                                         &Route_Slot_4};

const ARRAY_OF_STRING_PTRS Waypoint_Used_In_Route =
    SAME22("Waypoint cannot be deleted because it is used in a route");

// The own waypoint's items; a peer's waypoint offers the tail from "Target".
const ARRAY_OF_STRING_PTRS *const kWaypointChoices[] = {&Edit, &Delete, &Target, &Grid, &Strelloq_Item};
const MENU_FUNCTION kWaypointFunctions[] = {T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint,
                                            T_NAV_vTargetCursorWaypoint, T_NAV_vGridCursorWaypoint,
                                            T_NAV_vStrelloqCursorWaypoint};
const BOOLEAN kWaypointConfirm[] = {FALSE, TRUE, FALSE, FALSE, FALSE};
constexpr U32 kPeerFrom = 2;

const ARRAY_OF_STRING_PTRS *const kRouteChoices[] = {&Travel_Forward, &Travel_Reverse, &Edit, &Delete};
const BOOLEAN kRouteConfirm[] = {FALSE, FALSE, FALSE, TRUE};
const MENU_FUNCTION kRouteFunctions[kSlots][4] = {
    {T_NAV_vTravelForwardRoute0, T_NAV_vTravelReverseRoute0, T_NAV_vEditCursoredRoute0, T_NAV_vDeleteCursoredRoute0},
    {T_NAV_vTravelForwardRoute1, T_NAV_vTravelReverseRoute1, T_NAV_vEditCursoredRoute1, T_NAV_vDeleteCursoredRoute1},
    {T_NAV_vTravelForwardRoute2, T_NAV_vTravelReverseRoute2, T_NAV_vEditCursoredRoute2, T_NAV_vDeleteCursoredRoute2},
    {T_NAV_vTravelForwardRoute3, T_NAV_vTravelReverseRoute3, T_NAV_vEditCursoredRoute3, T_NAV_vDeleteCursoredRoute3},
    {T_NAV_vTravelForwardRoute4, T_NAV_vTravelReverseRoute4, T_NAV_vEditCursoredRoute4, T_NAV_vDeleteCursoredRoute4},
};
// The route being travelled: only its edit and delete (the tail of the four).
constexpr U32 kTravelledFrom = 2;

BOOLEAN s_aDisplayRoutesMenu[kSlots] = {};
THUMBNAIL_HEADER_TYPE *s_pSnapshotPreview = nullptr;
BOOLEAN s_bSnapshotPreviewWanted = FALSE;

bool fetchU32(const char *pcKey, U32 *pu32) {
  return H_DATABASE_bFetchU32(NAV_fcid(pcKey), pu32, nullptr, nullptr) != FALSE;
}
U32 linkOrNone(const char *pcKey) {
  U32 u32 = kNoLink;
  return fetchU32(pcKey, &u32) ? u32 : kNoLink;
}
FOURCHARID slotKey(S32 n) {
  char ac[8];
  std::snprintf(ac, sizeof ac, "%s%d", "IRT", static_cast<int>(n));
  return NAV_fcid(ac);
}
void putS32(FOURCHARID id, S32 s32) {
  H_DATABASE_bUpdateEverythingS32(id, s32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// The view and side of the cursor menus: the whole chart view, else the active side.
void menuViewAndSplit(LAYER_ID *pView, SPLIT_WINDOW_TYPE *pSplit) {
  S32 s32View = 0, s32Split = SPLIT_FULL_WINDOW;
  H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  if (s32View != CHART_VIEW_PRIORITY) H_DATABASE_bFetchS32(FCID("CVAS"), &s32Split, nullptr, nullptr);
  *pView = s32View;
  *pSplit = s32Split;
}

// Refills the routes through the cursor waypoint and registers a slot for each; returns the count.
S32 registerRoutesThrough(U32 u32Waypoint, LAYER_ID view, SPLIT_WINDOW_TYPE split) {
  S32 *an = NAV_state().anRoutesUnderCursor;
  const S32 n = T_NAV_vGetRoutesUsingWaypoint(u32Waypoint, an);
  if (n != 0) {
    for (S32 i = 0; i < kSlots; ++i) {
      if (an[i] >= 0) T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, an[i]);
    }
  }
  return n;
}

void editRoute(S32 n) {
  S32 s32Route = -1;
  H_DATABASE_bFetchS32(slotKey(n), &s32Route, nullptr, nullptr);
  T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(static_cast<U16>(s32Route));
}

void editWaypoint(U32 u32Link) {
  if (T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(static_cast<U16>(u32Link))) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
}

void dropPreviewLayer(void) {
  if (s_pSnapshotPreview == nullptr) return;
  U_VIEW_bUnRegisterLayer(SNAPSHOT_THUMBNAIL_LAYER);
  s_pSnapshotPreview = nullptr;
  s_bSnapshotPreviewWanted = FALSE;
}

// Keeps a preview taken where the waypoint stands; otherwise looks up the snapshot taken at the waypoint.
void updatePreview(U32 u32Waypoint) {
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Waypoint);
  if (s_pSnapshotPreview != nullptr && pWaypoint != nullptr && s_pSnapshotPreview->snapshot != nullptr) {
    std::unique_lock<std::mutex> slot(T_VIEW_rThumbnailSlotMutex());
    const THUMBNAIL_WAYPOINT w = s_pSnapshotPreview->snapshot->Header.Image_Waypoint;
    slot.unlock();
    if (w.s32MercatorX == pWaypoint->pt.x && w.s32MercatorY == pWaypoint->pt.y) return;
  }
  dropPreviewLayer();
  s_pSnapshotPreview = T_MMC_pFindThumbNailInListByLocation(u32Waypoint);
  s_bSnapshotPreviewWanted = s_pSnapshotPreview != nullptr ? TRUE : FALSE;
}

}  // namespace

void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint) {
  H_DATABASE_bUpdateEverythingU32(FCID("ICWP"), nCursorWaypoint, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  menuViewAndSplit(&view, &split);
  if (nCursorWaypoint == kNoLink) {
    dropPreviewLayer();
    U_MENU_bUnregisterHotMenuItem(&Cursor_Waypoint, view, split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    return;
  }
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
  BOOLEAN bNavEnabled = FALSE, bValid = FALSE;
  const bool bStrelloq = H_DATABASE_bFetchBoolean(FCID("IPNE"), &bNavEnabled, &bValid, nullptr) && bValid &&
                         bNavEnabled && T_NAV_u8GetWaypointIcon(nCursorWaypoint) != kStrelloqIcon;
  const U32 u32Items = bStrelloq ? 5 : 4;
  if (T_NAV_TWR_bIsLocalWaypoint(nCursorWaypoint)) {
    U_MENU_bRegisterHotActionListMenu(&Cursor_Waypoint, nullptr, MENU_MARK, kWaypointChoices, kWaypointFunctions,
                                      u32Items, M_BASIC, view, split, FCID("ICWP"), kWaypointConfirm);
    registerRoutesThrough(nCursorWaypoint, view, split);
  } else {
    U_MENU_bRegisterHotActionListMenu(&Cursor_Waypoint, nullptr, MENU_MARK, kWaypointChoices + kPeerFrom,
                                      kWaypointFunctions + kPeerFrom, u32Items - kPeerFrom, M_BASIC, view, split,
                                      FCID("ICWP"), nullptr);
  }
  updatePreview(nCursorWaypoint);
}

void T_NAV_vRegister_Routes_Under_Cursor_Menu(LAYER_ID u32CurrentView, SPLIT_WINDOW_TYPE u32CurrentSplit,
                                             S32 u32Index, S32 u32RouteIndex) {
  if (u32Index < 0 || u32Index >= kSlots) return;
  putS32(slotKey(u32Index), u32RouteIndex);
  log_me("[%d]%s: register index %d(route index %d)", __LINE__, "T_NAV_vRegister_Routes_Under_Cursor_Menu",
         static_cast<int>(u32Index), static_cast<int>(u32RouteIndex));
  if (s_aDisplayRoutesMenu[u32Index]) return;
  S32 s32Travelled = -1;
  const bool bTravelled = H_DATABASE_bFetchS32(FCID("CCRT"), &s32Travelled, nullptr, nullptr) &&
                          s32Travelled >= 0 && s32Travelled == u32RouteIndex;
  const U32 u32From = bTravelled ? kTravelledFrom : 0;
  const auto ePriority = static_cast<MENU_PRIORITY>(MENU_CURSORED_ROUTE_0 + u32Index);
  U_MENU_bRegisterHotActionListMenu(kSlotTitles[u32Index], &route_icon, ePriority,
                                    kRouteChoices + u32From, kRouteFunctions[u32Index] + u32From, 4 - u32From,
                                    M_BASIC, u32CurrentView, u32CurrentSplit, slotKey(u32Index),
                                    kRouteConfirm + u32From);
  s_aDisplayRoutesMenu[u32Index] = TRUE;
}

void T_NAV_vUnregister_Routes_Under_Cursor_Menu(LAYER_ID u32CurrentView, SPLIT_WINDOW_TYPE u32CurrentSplit,
                                               S32 s32Index) {
  if (s32Index >= kSlots) return;
  const S32 nFirst = s32Index < 0 ? 0 : s32Index;
  const S32 nLast = s32Index < 0 ? kSlots - 1 : s32Index;
  for (S32 n = nFirst; n <= nLast; ++n) {
    if (!s_aDisplayRoutesMenu[n]) continue;
    putS32(slotKey(n), -1);
    U_MENU_bUnregisterHotMenuItem(kSlotTitles[n], u32CurrentView, u32CurrentSplit);
    s_aDisplayRoutesMenu[n] = FALSE;
  }
}

void T_NAV_vEditCursoredRoute0(void) { editRoute(0); }
void T_NAV_vEditCursoredRoute1(void) { editRoute(1); }
void T_NAV_vEditCursoredRoute2(void) { editRoute(2); }
void T_NAV_vEditCursoredRoute3(void) { editRoute(3); }
void T_NAV_vEditCursoredRoute4(void) { editRoute(4); }
void T_NAV_vDeleteCursoredRoute0(void) { T_NAV_vDeleteCursoredRoute(0); }
void T_NAV_vDeleteCursoredRoute1(void) { T_NAV_vDeleteCursoredRoute(1); }
void T_NAV_vDeleteCursoredRoute2(void) { T_NAV_vDeleteCursoredRoute(2); }
void T_NAV_vDeleteCursoredRoute3(void) { T_NAV_vDeleteCursoredRoute(3); }
void T_NAV_vDeleteCursoredRoute4(void) { T_NAV_vDeleteCursoredRoute(4); }

void T_NAV_vDeleteCursoredRoute(U32 u32Index) {
  if (u32Index >= static_cast<U32>(kSlots)) return;
  const U32 u32Cursor = linkOrNone("ICWP");
  const FOURCHARID key = slotKey(static_cast<S32>(u32Index));
  S32 s32Route = -1;
  H_DATABASE_bFetchS32(key, &s32Route, nullptr, nullptr);
  log_me("[%d]%s: %c%c%c%c route index = %d", __LINE__, "T_NAV_vDeleteCursoredRoute", 'I', 'R', 'T',
         static_cast<char>('0' + u32Index), static_cast<int>(s32Route));
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  menuViewAndSplit(&view, &split);
  log_me("[%d]%s: unregisterd all displayed routes", __LINE__, "T_NAV_vDeleteCursoredRoute");
  T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
  if (s32Route >= 0) T_NAV_bDeleteRoute(static_cast<U32>(s32Route), FALSE);
  S32 *an = NAV_state().anRoutesUnderCursor;
  const S32 n = T_NAV_vGetRoutesUsingWaypoint(u32Cursor, an);
  log_me("[%d]%s: %d routes using waypoint", __LINE__, "T_NAV_vDeleteCursoredRoute", static_cast<int>(n));
  if (n != 0) {
    for (S32 i = 0; i < kSlots; ++i) {
      if (an[i] >= 0) T_NAV_vRegister_Routes_Under_Cursor_Menu(view, split, i, an[i]);
    }
  }
}

BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ROUTE *pRoute = T_NAV_pGetRoute(u32RteId);
  BOOLEAN bActive = FALSE;
  if (pRoute != nullptr && pRoute->nCount != 0) {
    const ROUTE &current = NAV_state().tCurrentRoute;
    for (U32 i = 0; i < pRoute->nCount && !bActive; ++i) {
      bActive = T_NAV_bWaypointUsedInRoute(pRoute->anWaypoint[i], &current);
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bActive;
}

void T_NAV_vEditLastWaypoint(void) { editWaypoint(linkOrNone("CLWC")); }
void T_NAV_vDeleteLastWaypoint(void) { T_NAV_vDeleteSelectedWaypoint(linkOrNone("CLWC")); }
void T_NAV_vEditLastSavedRoute(void) {
  T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(static_cast<U16>(linkOrNone("CLRT")));
}

void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {
  S32 s32LastRoute = -1;
  const bool bLastRoute = H_DATABASE_bFetchS32(FCID("CLRT"), &s32LastRoute, nullptr, nullptr) != FALSE;
  NAV_vRemoveFromNavViews(&Route);
  const U32 u32Cursor = linkOrNone("ICWP");
  bool bShown = false;
  for (S32 n = 0; n < kSlots && bLastRoute && !bShown; ++n) {
    S32 s32 = -1;
    bShown = H_DATABASE_bFetchS32(slotKey(n), &s32, nullptr, nullptr) && s32 == s32LastRoute;
  }
  if (u32Cursor != kNoLink && bShown) {
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    menuViewAndSplit(&view, &split);
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(view, split, -1);
    registerRoutesThrough(u32Cursor, view, split);
  }
  NAV_state().bLastRouteMenuCreated = FALSE;
}

void T_NAV_vEditCursorWaypoint(void) { editWaypoint(linkOrNone("ICWP")); }
void T_NAV_vDeleteCursorWaypoint(void) { T_NAV_vDeleteSelectedWaypoint(linkOrNone("ICWP")); }

void T_NAV_vDeleteSelectedWaypoint(U32 nIndex) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  if (T_NAV_bWaypointUsedInRoute(nIndex, &NAV_state().tCurrentRoute) || T_NAV_bWaypointUsedInSavedRoute(nIndex)) {
    T_NAV_vSetNavUIError(&Waypoint_Used_In_Route);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  } else {
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(nIndex));
    T_NAV_bDeleteWaypoint(nIndex, FALSE);
    // The slot keeps the record with its status cleared; the autopilot drops its copy by it.
    if (const WAYPOINT *pLeft = T_NAV_pGetWaypoint(nIndex)) U_VANTREL_vDeleteWaypoint(pLeft);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void NAV_CURSOR_vDropSnapshotPreview(void) { dropPreviewLayer(); }
const void *NAV_CURSOR_pvSnapshotPreview(void) { return s_pSnapshotPreview; }
BOOLEAN NAV_CURSOR_bSnapshotPreviewWanted(void) { return s_bSnapshotPreviewWanted; }
BOOLEAN NAV_CURSOR_bTakeSnapshotPreviewWanted(void) {
  const BOOLEAN b = s_bSnapshotPreviewWanted;
  s_bSnapshotPreviewWanted = FALSE;
  return b;
}
void NAV_CURSORMENU_vSetSnapshotPreviewForTest(THUMBNAIL_HEADER_TYPE *pEntry, BOOLEAN bWanted) {
  s_pSnapshotPreview = pEntry;
  s_bSnapshotPreviewWanted = bWanted;
}

void NAV_CURSORMENU_vResetForTest(void) {
  for (BOOLEAN &b : s_aDisplayRoutesMenu) b = FALSE;
  s_pSnapshotPreview = nullptr;
  s_bSnapshotPreviewWanted = FALSE;
}
BOOLEAN NAV_CURSOR_bRouteSlotShown(U32 u32Slot) { return u32Slot < kSlots ? s_aDisplayRoutesMenu[u32Slot] : FALSE; }
