// Rules of the nav-data senders.
#include "accessory/u_ravendor.h"

#include <atomic>
#include <cstring>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_bulk.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "navdata/routes/nav_route_table.h"
#include "settings/database.h"
#include "settings/nvram_task.h"

namespace {
bool bShared(const WAYPOINT *p) { return p->bWpNotShared == 0; }
bool bTemporary(const WAYPOINT *p) { return p->u8Status == WP_STATUS_TEMPORARY; }

template <typename T>
void vItem(RAVENDOR_SEND_PLAN *pPlan, U32 u32DataId, const T *pFirst, const T *pSecond = nullptr) {
  pPlan->u32DataId = u32DataId;
  std::memcpy(pPlan->au8Payload, pFirst, sizeof(T));
  pPlan->u32Bytes = sizeof(T);
  if (pSecond != nullptr) {
    std::memcpy(pPlan->au8Payload + sizeof(T), pSecond, sizeof(T));
    pPlan->u32Bytes = 2 * sizeof(T);
  }
}

// A change of a shared item, or a deleted route: counted; an item while participating, else a storage update.
// A locked item (bLocked): only a storage update.
template <typename T>
RAVENDOR_SEND_PLAN tCountedChange(U32 u32DataId, const T *pRecord, bool bLocked, BOOLEAN bParticipating) {
  RAVENDOR_SEND_PLAN plan{};
  plan.bCount = !bLocked;
  if (!bLocked && bParticipating) {
    vItem(&plan, u32DataId, pRecord);
  } else {
    plan.bStorageUpdate = TRUE;
  }
  return plan;
}

bool bSamePoints(const ROUTE *pOld, const ROUTE *pNew) {
  if (pOld->nCount != pNew->nCount) return false;
  const U32 nCount = pOld->nCount < NAV_ROUTE_POINTS ? pOld->nCount : NAV_ROUTE_POINTS;
  return std::memcmp(pOld->anWaypoint, pNew->anWaypoint, nCount * sizeof(U16)) == 0;
}
}  // namespace

RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanWaypoint(U32 u32DataId, const WAYPOINT *pWaypoint, BOOLEAN bParticipating) {
  if (bTemporary(pWaypoint)) return RAVENDOR_SEND_PLAN{};
  return tCountedChange(u32DataId, pWaypoint, !bShared(pWaypoint), bParticipating);
}

RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanWaypointEdit(const WAYPOINT *pStored, const WAYPOINT *pNew, BOOLEAN bParticipating) {
  RAVENDOR_SEND_PLAN plan{};
  plan.bCount = bShared(pStored) || bShared(pNew);
  if (!bParticipating) {
    plan.bStorageUpdate = TRUE;
    return plan;
  }
  if (bShared(pStored) == bShared(pNew) && !bTemporary(pStored)) {
    vItem(&plan, GW_WP_Edit_Waypoint, pStored, pNew);
  } else if (!bShared(pStored) && bShared(pNew) && !bTemporary(pStored)) {
    vItem(&plan, GW_WP_Add_Waypoint, pNew);
  } else if (bTemporary(pStored) && bShared(pNew)) {
    WAYPOINT tAdded = *pNew;
    tAdded.u8Status = WP_STATUS_NORMAL;
    vItem(&plan, GW_WP_Add_Waypoint, &tAdded);
  } else if (bShared(pStored) && !bShared(pNew) && pStored->u8Status == WP_STATUS_NORMAL) {
    vItem(&plan, GW_WP_Delete_Waypoint, pStored);
  } else if (bShared(pStored) && !bShared(pNew) && pStored->u8Status == WP_STATUS_MOB) {
    vItem(&plan, GW_WP_Delete_Waypoint, pNew);
  }
  return plan;
}

RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanRoute(U32 u32DataId, const ROUTE *pRoute, BOOLEAN bParticipating) {
  // A delete counts whatever the route's state.
  return tCountedChange(u32DataId, pRoute, u32DataId == GW_RT_Add_Route && pRoute->bRtNotShared, bParticipating);
}

RAVENDOR_SEND_PLAN U_RAVENDOR_tPlanRouteSave(const ROUTE *pOld, const ROUTE *pNew, BOOLEAN bParticipating) {
  RAVENDOR_SEND_PLAN plan{};
  plan.bCount = TRUE;
  if (!bParticipating) {
    plan.bStorageUpdate = TRUE;
    return plan;
  }
  const bool bOldExists = pOld != nullptr && pOld->nCount != 0 && pOld->u32DateTime != 0;
  if (bOldExists && !pOld->bRtNotShared) {
    if (pNew->bRtNotShared) {
      vItem(&plan, GW_RT_Delete_Route, pOld);
    } else {
      vItem(&plan, bSamePoints(pOld, pNew) ? GW_RT_Edit_Route : GW_RT_Modify_Route, pOld, pNew);
    }
  } else if (!pNew->bRtNotShared) {
    vItem(&plan, GW_RT_Add_Route, pNew);
  }
  return plan;
}

ROUTE U_RAVENDOR_tTravelCopy(const ROUTE *pRoute, BOOLEAN bInReverse) {
  ROUTE tCopy = *pRoute;
  if (bInReverse) tCopy.nCount = (tCopy.nCount + 0x10000u) & 0x3FFFFFFFu;
  return tCopy;
}

U32 U_RAVENDOR_u32OfflineIncremented(BOOLEAN bPresent, U32 u32Value) { return bPresent ? u32Value + 1 : 1; }

U32 U_RAVENDOR_u32OfflineDecremented(BOOLEAN bPresent, U32 u32Value) {
  return bPresent && u32Value > 0 ? u32Value - 1 : 0;
}

// ---- The senders ----

namespace {
std::atomic<bool> s_bDisableSingleSend{false};
const FOURCHARID kSGNC = FCID("SGNC");

void vPost(U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
  GATEWAY_DATA_bPost(GATEWAY_DATA_mboxReceiver(u32DataId), u32DataId, 0, pvPayload, u32Bytes, "nav-data sender");
}

U16 u16Wait(U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
  U16 u16Completion = 0;
  GATEWAY_DATA_erSendWait(GATEWAY_DATA_mboxReceiver(u32DataId), u32DataId, pvPayload, u32Bytes, &u16Completion);
  return u16Completion;
}

U16 u16Command(U16 u16Command) {
  if (T_GATEWAY_NAV_bIsParticipating()) vPost(GW_ND_NavData_Command, &u16Command, sizeof u16Command);
  return 0;
}

U16 u16Carry(const RAVENDOR_SEND_PLAN &plan) {
  if (plan.bCount) U_RAVENDOR_vIncOfflineOperation();
  if (plan.u32DataId != 0) u16Wait(plan.u32DataId, plan.au8Payload, plan.u32Bytes);
  if (plan.bStorageUpdate) U_RAVENDOR_u16SendStorageUpdate();
  return 0;
}

U16 u16Mark(U32 u32DataId, U32 u32Index, bool bSharedOnly) {
  if (!T_GATEWAY_NAV_bIsParticipating()) return 0;
  WAYPOINT tCopy;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Index);
  const bool bSend = pWaypoint != nullptr && (!bSharedOnly || pWaypoint->bWpNotShared == 0);
  if (bSend) tCopy = *pWaypoint;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bSend) vPost(u32DataId, &tCopy, sizeof tCopy);
  return 0;
}

void vWriteOffline(U32 u32Value) { U_RAVENDOR_vWriteSettingNow(kSGNC, u32Value); }

bool bOfflineCount(U32 *pu32Value) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(kSGNC, pu32Value, &bValid, nullptr) && bValid;
}
}  // namespace

BOOLEAN U_RAVENDOR_bEnableSingleSend(BOOLEAN bEnable) {
  s_bDisableSingleSend = bEnable == FALSE;
  return TRUE;
}

BOOLEAN U_RAVENDOR_bSingleSendEnabled(void) { return s_bDisableSingleSend ? FALSE : TRUE; }

U16 U_RAVENDOR_u16SendStorageRequest(void) {
  const U8 u8Zero = 0;
  if (!T_GATEWAY_NAV_bIsSyncInProgress()) vPost(GW_ND_Storage_Request, &u8Zero, sizeof u8Zero);
  return 0;
}

U16 U_RAVENDOR_u16SendStorageUpdate(void) {
  const U8 u8Zero = 0;
  if (!s_bDisableSingleSend && !T_GATEWAY_NAV_bIsSyncInProgress() && T_GATEWAY_NAV_bGatewayFound()) {
    vPost(GW_ND_Storage_Update, &u8Zero, sizeof u8Zero);
  }
  return 0;
}

U16 U_RAVENDOR_u16SendMOBCancel(void) { return u16Command(NDC_CANCEL_MOB); }
U16 U_RAVENDOR_u16SendGridCancel(void) { return u16Command(NDC_REMOVE_GRID); }
U16 U_RAVENDOR_u16SendTargetCancel(void) { return u16Command(NDC_REMOVE_TARGET); }
U16 U_RAVENDOR_u16SendStopNavigation(void) { return u16Command(NDC_CANCEL_NAVIGATION); }
U16 U_RAVENDOR_u16SendSkipWaypoint(void) { return u16Command(NDC_SKIP_WAYPOINT); }
U16 U_RAVENDOR_u16SendRemoteMenuBlock(BOOLEAN bBlockMenus) {
  return u16Command(bBlockMenus ? NDC_BLOCK_REMOTE_MENUS : NDC_UNBLOCK_REMOTE_MENUS);
}

U16 U_RAVENDOR_u16SendCurrentRoute(const ROUTE *pCurrRoute, BOOLEAN bInReverse) {
  if (!T_GATEWAY_NAV_bIsParticipating() || pCurrRoute == nullptr) return 0;
  const ROUTE tCopy = U_RAVENDOR_tTravelCopy(pCurrRoute, bInReverse);
  vPost(GW_RT_Travel_Route, &tCopy, sizeof tCopy);
  return 0;
}

U16 U_RAVENDOR_u16SendTravelRoute(U32 u32TravelIndex, BOOLEAN bInReverse) {
  if (!T_GATEWAY_NAV_bIsParticipating()) return 0;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ROUTE *pRoute = T_NAV_pGetRoute(u32TravelIndex);
  ROUTE tCopy{};
  if (pRoute != nullptr) tCopy = U_RAVENDOR_tTravelCopy(pRoute, bInReverse);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (pRoute != nullptr) vPost(GW_RT_Travel_Route, &tCopy, sizeof tCopy);
  return 0;
}

U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 u32AddIndex) { return u16Mark(GW_WP_Add_Waypoint2_Current, u32AddIndex, false); }
U16 U_RAVENDOR_u16SendMOBStart(U16 u16WaypointIndex) { return u16Mark(GW_WP_MOB_Waypoint, u16WaypointIndex, false); }
U16 U_RAVENDOR_u16SendGridWaypoint(U32 u32WaypointIndex) { return u16Mark(GW_WP_Grid_Waypoint, u32WaypointIndex, true); }
U16 U_RAVENDOR_u16SendTargetWaypoint(U32 u32WaypointIndex) {
  return u16Mark(GW_WP_Target_Waypoint, u32WaypointIndex, true);
}

U16 U_RAVENDOR_u16SendDeleteSharedNavData(void) {
  if (!T_GATEWAY_NAV_bIsParticipating()) return 0;
  const U32 u32Command = NDDC_DELETE_ALL_SHARED;
  return u16Wait(GW_ND_NavDataDelete_Command, &u32Command, sizeof u32Command);
}

void U_RAVENDOR_vWriteSettingNow(U32 key, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(key, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  // Only a running settings task (it publishes "TNVR") takes the request; before it, the start-up restore rules.
  if (!H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr)) return;
  auto *pMsg = static_cast<MSG_NVRAM_WRITE_TO_NVR *>(H_MEMORY_pvCalloc(1, sizeof(MSG_NVRAM_WRITE_TO_NVR)));
  if (pMsg == nullptr) {
    log_me("link: no memory to store setting %08x at once", static_cast<unsigned>(key));
    return;
  }
  pMsg->Header.Cmd = CMD_ID_WRITE_TO_NVR;
  pMsg->id = key;
  L_MBOX_Send(M_NVRAM, pMsg, NORMAL_PRIORITY, 0);
}

void U_RAVENDOR_vIncOfflineOperation(void) {
  U32 u32Value = 0;
  const bool bPresent = bOfflineCount(&u32Value);
  vWriteOffline(U_RAVENDOR_u32OfflineIncremented(bPresent, u32Value));
}

void U_RAVENDOR_vDecOfflineOperation(void) {
  if (!T_GATEWAY_NAV_bIsParticipating()) return;
  U32 u32Value = 0;
  const bool bPresent = bOfflineCount(&u32Value);
  vWriteOffline(U_RAVENDOR_u32OfflineDecremented(bPresent, u32Value));
}

U16 U_RAVENDOR_u16SendWayPointAdd(const WAYPOINT *pWaypoint) {
  if (s_bDisableSingleSend) return 0;
  return u16Carry(U_RAVENDOR_tPlanWaypoint(GW_WP_Add_Waypoint, pWaypoint, T_GATEWAY_NAV_bIsParticipating()));
}

U16 U_RAVENDOR_u16SendWayPointDel(const WAYPOINT *pWaypoint) {
  if (s_bDisableSingleSend) return 0;
  return u16Carry(U_RAVENDOR_tPlanWaypoint(GW_WP_Delete_Waypoint, pWaypoint, T_GATEWAY_NAV_bIsParticipating()));
}

U16 U_RAVENDOR_u16SendWayPointEdit(U32 u32OriginalIndex, const WAYPOINT *pModifiedWaypoint) {
  if (s_bDisableSingleSend) return 0;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pStored = T_NAV_pGetWaypoint(u32OriginalIndex);
  const WAYPOINT tStored = pStored != nullptr ? *pStored : WAYPOINT{};
  L_MUTEX_Unlock(RES_NAV_DATA);
  return u16Carry(U_RAVENDOR_tPlanWaypointEdit(&tStored, pModifiedWaypoint, T_GATEWAY_NAV_bIsParticipating()));
}

U16 U_RAVENDOR_u16SendRouteAdd(const ROUTE *pRoute2Add) {
  if (s_bDisableSingleSend) return 0;
  return u16Carry(U_RAVENDOR_tPlanRoute(GW_RT_Add_Route, pRoute2Add, T_GATEWAY_NAV_bIsParticipating()));
}

U16 U_RAVENDOR_u16SendRouteDelete(const ROUTE *pRoute2Del) {
  if (s_bDisableSingleSend) return 0;
  return u16Carry(U_RAVENDOR_tPlanRoute(GW_RT_Delete_Route, pRoute2Del, T_GATEWAY_NAV_bIsParticipating()));
}

U16 U_RAVENDOR_u16SendRouteSave(U32 u32RouteIndex, const ROUTE *pRoute2Save) {
  if (s_bDisableSingleSend) return 0;
  // Decided under the mutex, sent after it is released: the wait must not hold the store.
  L_MUTEX_LockWait(RES_NAV_DATA);
  const RAVENDOR_SEND_PLAN plan =
      U_RAVENDOR_tPlanRouteSave(T_NAV_pGetOldRoute(u32RouteIndex), pRoute2Save, T_GATEWAY_NAV_bIsParticipating());
  L_MUTEX_Unlock(RES_NAV_DATA);
  return u16Carry(plan);
}
