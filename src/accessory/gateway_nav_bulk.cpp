// Bulk changes given to the link box as one run, the deletion of the shared nav data, resets and the erase start.
#include "accessory/gateway_nav_bulk.h"

#include <algorithm>
#include <string>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_records.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/sharing/nav_shared_sync.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

constexpr U16 kNoCursor = 0xFFFF;
enum : U32 { RESPONSE_BULK_DELETE_WAYPOINT = 57, RESPONSE_BULK_DELETE_ROUTE = 66 };

const ARRAY_OF_STRING_PTRS Delete_Shared_W =
    SAME22("Delete All Shared Waypoints from this control head, the Ravendor, and any participating control heads?");
const ARRAY_OF_STRING_PTRS Delete_Shared_Not_Participating =
    SAME22("This will delete all data marked as shared.  Locked data will not be affected.  Continue?");
const ARRAY_OF_STRING_PTRS Delete_Canceled_By_Nav =
    SAME22("Some navigation data is being used for navigation and cannot be deleted.  Delete all has been canceled.");

RAVENDOR_SYNC_DATA *newRun() {
  return static_cast<RAVENDOR_SYNC_DATA *>(H_MEMORY_pvCalloc(1, sizeof(RAVENDOR_SYNC_DATA)));
}

void takeOverView() {
  if (GW_SYNC_pScreens()->pfnTakeOverView != nullptr) GW_SYNC_pScreens()->pfnTakeOverView();
}

// A list handed over: at most as long as the store's slots.
U16 bounded(U16 u16Length, U32 u32Max, const U8 *pu8List) {
  return pu8List == nullptr ? 0 : static_cast<U16>(std::min<U32>(u16Length, u32Max));
}

void handleNextRouteBulkDelMsg(U32) {
  if (GW_SYNC_bRouteWriteDone()) T_GATEWAY_NAV_vSignalNextSync(0);
}

// clang-format off
const GW_SYNC_ROW kRows[] = {
    {RESPONSE_BULK_DELETE_WAYPOINT, T_GATEWAY_NAV_vNextBulkDeleteQOWaypt, 1, T_GATEWAY_NAV_vNextBulkDeleteQOWaypt, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_BULK_DELETE_ROUTE,    GW_SYNC_vWriteRoutePart,              0, handleNextRouteBulkDelMsg,            0, T_GATEWAY_NAV_vSyncFailed},
};
// clang-format on

}  // namespace

const GW_SYNC_ROW *GW_BULK_pRow(U32 u32Code) {
  for (const GW_SYNC_ROW &row : kRows) {
    if (row.u32Code == u32Code) return &row;
  }
  return nullptr;
}

// ---- Entry points ----

void T_GATEWAY_NAV_vStartBulkAdd(U16 numWaypts, U8 **pWayptList, U16 numRoutes, U8 **pRouteList) {
  U8 *pu8Waypts = pWayptList != nullptr ? *pWayptList : nullptr;
  U8 *pu8Routes = pRouteList != nullptr ? *pRouteList : nullptr;
  if (pWayptList != nullptr) *pWayptList = nullptr;
  if (pRouteList != nullptr) *pRouteList = nullptr;
  RAVENDOR_SYNC_DATA *r = nullptr;
  if (T_GATEWAY_NAV_bIsParticipating() && (numWaypts != 0 || numRoutes != 0)) r = newRun();
  if (r == nullptr) {
    H_MEMORY_vFree(pu8Waypts);
    H_MEMORY_vFree(pu8Routes);
    return;
  }
  r->u16WaypointCount = numWaypts;
  r->u16MaxWayptUsed = pu8Waypts != nullptr ? std::min<U16>(T_NAV_TWR_u16GetMaxUsedWaypoint(), NAV_WAYPOINT_SLOTS) : 0;
  r->pWayptFlags = pu8Waypts;
  r->u16RouteCount = numRoutes;
  r->u16MaxRouteUsed = pu8Routes != nullptr ? std::min<U16>(T_NAV_TWR_u16GetMaxUsedRoute(), NAV_ROUTES) : 0;
  r->pRouteFlags = pu8Routes;
  log_me("link sync: bulk add of %u waypoints and %u routes", static_cast<unsigned>(numWaypts), static_cast<unsigned>(numRoutes));
  if (!GW_SYNC_bHandOver(TRUE, TRUE, GATEWAY_BULK_ADD, r)) return;
  if (GW_SYNC_pScreens()->pfnStartSyncView != nullptr) GW_SYNC_pScreens()->pfnStartSyncView(TRUE);
}

void T_GATEWAY_NAV_vStartBulkShare(U16 u16MaxinListRt, U8 *pShareChangesRt, U16 u16MaxinListWpt, U8 *pShareChangesWpt) {
  RAVENDOR_SYNC_DATA *r = T_GATEWAY_NAV_bIsParticipating() ? newRun() : nullptr;
  if (r == nullptr) {
    H_MEMORY_vFree(pShareChangesRt);
    H_MEMORY_vFree(pShareChangesWpt);
    return;
  }
  r->pRouteFlags = pShareChangesRt;
  r->u16MaxRouteUsed = bounded(u16MaxinListRt, NAV_ROUTES, pShareChangesRt);
  r->pWayptFlags = pShareChangesWpt;
  r->u16MaxWayptUsed = bounded(u16MaxinListWpt, NAV_WAYPOINT_SLOTS, pShareChangesWpt);
  log_me("link sync: bulk share change of %u route and %u waypoint slots", static_cast<unsigned>(r->u16MaxRouteUsed),
         static_cast<unsigned>(r->u16MaxWayptUsed));
  if (GW_SYNC_bHandOver(TRUE, TRUE, GATEWAY_BULK_SHARE, r)) takeOverView();
}

void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16MaxinList, U8 *pShareChanges) {
  T_GATEWAY_NAV_vStartBulkShare(u16MaxinList, pShareChanges, 0, nullptr);
}

void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16MaxinList, U8 *pShareChanges) {
  T_GATEWAY_NAV_vStartBulkShare(0, nullptr, u16MaxinList, pShareChanges);
}

void T_GATEWAY_NAV_vStartBulkDeleteAll(void) {
  if (!T_GATEWAY_NAV_bIsParticipating()) return;
  log_me("link sync: delete-all on the link");
  if (GW_SYNC_bHandOver(TRUE, TRUE, GATEWAY_BULK_DELETE, nullptr)) takeOverView();
}

void T_GATEWAY_NAV_vDeleteSharedNavData(void) {
  BOOLEAN bValid = FALSE;
  U32 u32Navigating = 0;
  if (H_DATABASE_bFetchU32(FCID("INIP"), &u32Navigating, &bValid, nullptr) && bValid && u32Navigating != 0) {
    T_NAV_vSetNavUINote(&Delete_Canceled_By_Nav, nullptr, FALSE);
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const ARRAY_OF_STRING_PTRS &text = T_GATEWAY_NAV_bIsParticipating() ? Delete_Shared_W : Delete_Shared_Not_Participating;
  T_NAV_CONF_vSetup(text[nCurrentLanguage()], T_GATEWAY_NAV_vDoDeleteSharedNavData, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vDoDeleteSharedNavData(void) {
  const bool bParticipating = T_GATEWAY_NAV_bIsParticipating() != FALSE;
  if (bParticipating) {
    // The other unit deletes its shared data too.
    const U32 u32Command = NDDC_DELETE_ALL_SHARED;
    GATEWAY_DATA_bPost(GATEWAY_DATA_mboxReceiver(GW_ND_NavDataDelete_Command), GW_ND_NavDataDelete_Command, 0,
                       &u32Command, sizeof u32Command, "delete shared");
  }
  T_NAV_TWR_vDeleteSharedNavData();
  U_RAVENDOR_u16SendStorageUpdate();
  U_RAVENDOR_u16SendStorageRequest();
  if (bParticipating) {
    U_RAVENDOR_vDecOfflineOperation();
    U_RAVENDOR_vDecOfflineOperation();
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_GATEWAY_NAV_vResetSyncRemote(BOOLEAN bWasSyncing, BOOLEAN bGatewayFound) {
  if (!T_GATEWAY_NAV_bIsParticipating() || !bWasSyncing) return;
  if (T_GATEWAY_NAV_bSyncInitiatedLocal()) return;  // the frame ends the remote sync it asked for
  // Whatever the other unit had written before it went away is taken over here.
  if (bGatewayFound) T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_TRACKED_SYNC);
}

void T_GATEWAY_NAV_vResetSyncGateway(void) {
  GW_SYNC_vDropRun();
  T_GATEWAY_NAV_vRestoreScreenShot();
}

void T_GATEWAY_NAV_vEraseRavendor(void) {
  if (!T_GATEWAY_NAV_bGatewayFound()) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  if (GW_SYNC_pScreens()->pfnEraseConfirm != nullptr) GW_SYNC_pScreens()->pfnEraseConfirm();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- Passes 15 and 16 ----

void T_GATEWAY_NAV_vNextBulkDeleteQORoute(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = GW_SYNC_pRun();
  if (r == nullptr) return;
  if (u32Resend != 0) {
    GW_SYNC_vWriteRoutePart(0);
    return;
  }
  if (GW_SYNC_bNextFlagged(r->pRouteFlags, r->u16MaxRouteUsed, SYNC_FLAG_DELETE)) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    const ROUTE *p = T_NAV_pGetRoute(*GW_SYNC_pu16Cursor());
    const ROUTE tRoute = p != nullptr ? *p : ROUTE{};
    L_MUTEX_Unlock(RES_NAV_DATA);
    GW_SYNC_vStartRouteWrite(&tRoute, TRUE, GW_NAV_WIN_DELETED_ROUTE, RESPONSE_BULK_DELETE_ROUTE, RESPONSE_BULK_DELETE_ROUTE);
    return;
  }
  *GW_SYNC_pu16Cursor() = kNoCursor;
  if (r->pWayptFlags != nullptr && r->u16MaxWayptUsed > 0) {
    GW_SYNC_vSetPass(SYNC_DELETE_QO_BULK_WAYPOINT);
    T_GATEWAY_NAV_vNextBulkDeleteQOWaypt(0);
  } else {
    T_GATEWAY_NAV_vStartUnitTrackedAddSend();
  }
}

void T_GATEWAY_NAV_vNextBulkDeleteQOWaypt(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = GW_SYNC_pRun();
  if (r == nullptr) return;
  if (u32Resend != 0 || GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptUsed, SYNC_FLAG_DELETE)) {
    GW_SYNC_bWriteWaypoint(RESPONSE_BULK_DELETE_WAYPOINT, GW_NAV_REG_DELETED_WAYPOINT, *GW_SYNC_pu16Cursor());
    return;
  }
  T_GATEWAY_NAV_vStartUnitTrackedAddSend();
}
