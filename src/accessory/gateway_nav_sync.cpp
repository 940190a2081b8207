// Synchronisation runs: start, pre-sync read, the send, receive and remove passes, the own tracked deletes and
// adds, pacing, completion, failure and abort.
#include "accessory/gateway_nav_sync.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_bulk.h"
#include "accessory/gateway_nav_incoming.h"
#include "accessory/gateway_nav_tracked.h"
#include "accessory/u_ravendor.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/nav_task.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"

namespace {

constexpr U32 kSyncTickMs = 70, kIdleTickMs = 500;
constexpr U16 kNoCursor = 0xFFFF;
constexpr int kOwnDeletesPerStep = 10;
constexpr FOURCHARID kSCSC = FCID("SCSC"), kSGNC = FCID("SGNC");
const char kFailedText[] = "Ravendor Sync Failed--Participation Cancelled";

enum : U16 {
  kRegPreSync = 50,
  kRegStorage = 48,
  kRegStore = 0x1000,
};
enum : int { kPreSyncRegisters = 8, kSyncStorageRegisters = 14, kStorageStatusRegisters = 8 };

enum : U32 {
  RESPONSE_STORAGE_STATUS_DATA = 9,
  REQUEST_SYNC_STORAGE_STATUS = 14,
  REQUEST_PRESYNC_STORAGE = 17,
  RESPONSE_STARTTRACKING_START_LOCALSYNC = 18,
  RESPONSE_STOPTRACKING_ENDSYNC = 19,
  RESPONSE_BULK_TRACKED_DELETE = 24,
  RESPONSE_START_REMOTE_SYNC = 25,
  RESPONSE_SYNC_SEND_WAYPOINT = 53,
  RESPONSE_SYNC_RECV_WAYPOINT = 54,
  RESPONSE_SYNC_REMOVE_WAYPOINT = 55,
  RESPONSE_SYNC_REMOVE_ROUTE = 56,
  RESPONSE_SYNC_SEND_ROUTE = 64,
  RESPONSE_SYNC_RECV_ROUTE = 65,
};

struct ENGINE {
  RAVENDOR_SYNC_DATA *pRun = nullptr;
  RAVENDOR_SYNC_RESULTS *pResults = nullptr;
  SYNCHRONIZATION_MODES ePass = SYNC_NOT_RUNNING;
  U16 u16Cursor = kNoCursor;
  bool bNextSyncReady = false;
  bool bScreenShotSaved = false;
  U32 u32ScreenShotStatus = 0;
  GW_SYNC_UNIQUE tUnique{};
  ROUTE_MULTI_MESSAGE tRouteWrite{}, tRouteRead{};
  U16 u16WriteWindow = 0, u16ReadWindow = 0;
  U32 u32WriteCode = 0, u32WriteP2 = 0, u32ReadCode = 0;
  std::vector<U16> reply;
};
ENGINE e;
const GW_SYNC_PORT *s_pPort = nullptr;
const GW_SYNC_SCREENS *s_pScreens = nullptr;
// The task's state as other tasks read it.
std::recursive_mutex s_mtxEngine;
std::atomic<bool> s_bLocalSyncInProgress{false}, s_bAbortLocalSync{false}, s_bSyncInitiatedLocal{false};

// A start handed over by another task.
struct PENDING {
  bool bSet = false;
  bool bLocal = false, bFull = false;
  GATEWAY_PARTICIPATION_MODE eMode = GATEWAY_NO_MODE;
  RAVENDOR_SYNC_DATA *pRun = nullptr;
};
std::mutex s_mtxPending;
PENDING s_tPending;

const GW_SYNC_PORT &port() {
  static const GW_SYNC_PORT kNone{};
  return s_pPort != nullptr ? *s_pPort : kNone;
}
const GW_SYNC_SCREENS &screens() {
  static const GW_SYNC_SCREENS kNone{};
  return s_pScreens != nullptr ? *s_pScreens : kNone;
}

void freeLists(RAVENDOR_SYNC_DATA *pRun) {
  if (pRun == nullptr) return;
  H_MEMORY_vFree(pRun->pWayptFlags);
  H_MEMORY_vFree(pRun->pRouteFlags);
  pRun->pWayptFlags = nullptr;
  pRun->pRouteFlags = nullptr;
}

U8 *allocList(U16 u16Length, U8 u8Fill) {
  if (u16Length == 0) return nullptr;
  auto *pu8 = static_cast<U8 *>(H_MEMORY_pvMalloc(u16Length));
  if (pu8 != nullptr) std::memset(pu8, u8Fill, u16Length);
  return pu8;
}

void write377(U32 u32Code, U16 u16Command) {
  if (port().pfnWrite != nullptr) port().pfnWrite(u32Code, u32Code, GW_NAV_REG_SYNC_COMMAND, &u16Command, 1);
}

void postLocalSyncStatus(U8 u8Running) {
  GATEWAY_DATA_bPost(GATEWAY_DATA_mboxReceiver(GW_ND_Local_SyncStatus), GW_ND_Local_SyncStatus, 0, &u8Running,
                     sizeof u8Running, "link sync");
}

void saveScreenShot() {
  if (e.bScreenShotSaved) return;
  U32 u32 = 0;
  H_DATABASE_bFetchU32(kSCSC, &u32, nullptr, nullptr);
  e.u32ScreenShotStatus = u32;
  e.bScreenShotSaved = true;
  H_DATABASE_bUpdateEverythingU32(kSCSC, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void badClick() {
  if (screens().pfnBadClick != nullptr) {
    screens().pfnBadClick();
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
}

bool sharedWaypoint(const WAYPOINT *p) { return p != nullptr && p->bWpNotShared == 0; }
bool sendableStatus(U8 u8Status) {
  return u8Status != WP_STATUS_FREE && u8Status != WP_STATUS_TEMPORARY && u8Status != WP_STATUS_GROUP_HEADER &&
         u8Status != WP_STATUS_GROUP_BODY;
}
U16 points(const ROUTE *p) { return GW_NAV_u16Points(p->nCount); }

// ---- Passes of this module ----

void requestPreSync(U32) { GW_SYNC_vRead(REQUEST_PRESYNC_STORAGE, kRegPreSync, kPreSyncRegisters); }
void startTracking(U32) {
  write377(RESPONSE_STARTTRACKING_START_LOCALSYNC, NDC_START_SYNC_TRACKING);
}
void stopTracking(U32) { write377(RESPONSE_STOPTRACKING_ENDSYNC, NDC_STOP_SYNC_TRACKING); }
void syncStorageStatus(U32) { GW_SYNC_vRead(REQUEST_SYNC_STORAGE_STATUS, kRegStorage, kSyncStorageRegisters); }
void sendBulkDeleteTracked(U32) { write377(RESPONSE_BULK_TRACKED_DELETE, NDC_START_BULKDELETE_TRACKED); }
void sendRemoteStartTrackedSync(U32) { write377(RESPONSE_START_REMOTE_SYNC, NDC_START_REMOTE_TRACKED_SYNC); }

void completionAfterSend();

// Send pass (mode 1): waypoints, then routes.
void nextSyncSendWaypoint(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (u32Resend != 0) {
    GW_SYNC_bWriteWaypoint(RESPONSE_SYNC_SEND_WAYPOINT, GW_NAV_REG_NEW_WAYPOINT, e.u16Cursor);
    return;
  }
  for (U16 s = e.u16Cursor == kNoCursor ? 0 : static_cast<U16>(e.u16Cursor + 1); s < r->u16MaxWayptUsed; ++s) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(s);
    if (!sharedWaypoint(p) || !sendableStatus(p->u8Status)) continue;
    e.u16Cursor = s;
    if (GW_SYNC_bWriteWaypoint(RESPONSE_SYNC_SEND_WAYPOINT, GW_NAV_REG_NEW_WAYPOINT, s)) ++r->u16WaypointsSent;
    return;
  }
  if (r->u16MaxRouteUsed > 0) {
    e.u16Cursor = kNoCursor;
    e.ePass = SYNC_SEND_ROUTE;
    e.bNextSyncReady = true;
    return;
  }
  completionAfterSend();
}

// The next own route to write in the send pass or the tracked adds: FALSE at the end.
bool nextRouteToSend(const U8 *pu8Flags) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  for (U16 s = e.u16Cursor == kNoCursor ? 0 : static_cast<U16>(e.u16Cursor + 1); s < r->u16MaxRouteUsed; ++s) {
    e.u16Cursor = s;
    if (pu8Flags != nullptr && pu8Flags[s] != SYNC_FLAG_SEND) continue;
    L_MUTEX_LockWait(RES_NAV_DATA);
    const bool bSend = GW_SYNC_bRouteToSend(s);
    ROUTE tRoute{};
    if (bSend) tRoute = *T_NAV_pGetRoute(s);
    L_MUTEX_Unlock(RES_NAV_DATA);
    if (!bSend) continue;
    ++r->u16RoutesSent;
    GW_SYNC_vStartRouteWrite(&tRoute, FALSE, GW_NAV_WIN_NEW_ROUTE, RESPONSE_SYNC_SEND_ROUTE, 0);
    return true;
  }
  e.u16Cursor = r->u16MaxRouteUsed;
  return false;
}

void nextSyncSendRoute(U32 u32Resend) {
  if (e.pRun == nullptr) return;
  if (u32Resend != 0) {
    GW_SYNC_vWriteRoutePart(0);
    return;
  }
  if (!nextRouteToSend(nullptr)) completionAfterSend();
}

void nextSyncSendRouteMsg(U32) {
  if (GW_SYNC_bRouteWriteDone()) e.bNextSyncReady = true;
}

// After the send pass: a full run reads the box's tracking to delete what this unit lacks.
void completionAfterSend() {
  if (e.pRun->bFullDataSync) {
    T_GATEWAY_NAV_vStartTrackingReceive();
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

// Receive pass (modes 2 and 3).
void nextSyncRecvWaypoint(U32) {
  GW_SYNC_vRead(RESPONSE_SYNC_RECV_WAYPOINT, static_cast<U16>(kRegStore + e.u16Cursor), GW_NAV_WAYPOINT_REGISTERS);
}

void nextSyncRecvRoute(U32 u32Requery);

void syncRecvWaypoint(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (e.reply.size() != GW_NAV_WAYPOINT_REGISTERS) {
    log_me("link sync: waypoint %u of the link's list came as %u registers", static_cast<unsigned>(e.u16Cursor),
           static_cast<unsigned>(e.reply.size()));
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  WAYPOINT w;
  GW_NAV_vGetWaypoint(e.reply.data(), &w);
  ++r->u16WaypointsRecvd;
  U16 u16Slot = NAV_LINK_NONE;
  GW_SYNC_eTakeWaypoint(&w, &u16Slot);
  if (r->bUnitTracking && r->pWayptFlags != nullptr && u16Slot < r->u16MaxWayptUsed) r->pWayptFlags[u16Slot] = SYNC_FLAG_MET;
  if (e.u16Cursor < r->u16WaypointCount) {
    ++e.u16Cursor;
    nextSyncRecvWaypoint(0);
    return;
  }
  e.u16Cursor = 0;
  e.ePass = SYNC_RECEIVE_ROUTE;
  nextSyncRecvRoute(0);
}

void convertUnmet(U8 *pu8, U16 u16Length, U8 u8To) {
  for (U16 i = 0; pu8 != nullptr && i < u16Length; ++i) {
    if (pu8[i] == SYNC_FLAG_UNMET) pu8[i] = u8To;
  }
}

void ownDeleteRoutes(U32);
void ownDeleteWaypoints(U32);

void afterReceive() {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  e.tRouteRead = ROUTE_MULTI_MESSAGE{};
  const bool bOwnFlags = r->bUnitTracking;
  r->bUnitTracking = FALSE;
  if (bOwnFlags) {
    const U8 u8To = r->eSyncMode == GATEWAY_BOTH ? SYNC_FLAG_SEND : SYNC_FLAG_DELETE;
    convertUnmet(r->pWayptFlags, r->u16MaxWayptUsed, u8To);
    convertUnmet(r->pRouteFlags, r->u16MaxRouteUsed, u8To);
  }
  if (!r->bFullDataSync) {
    T_GATEWAY_NAV_vLocalSyncComplete();
    return;
  }
  e.u16Cursor = kNoCursor;
  if (r->eSyncMode == GATEWAY_RECEIVE) {
    if (r->pRouteFlags != nullptr && r->u16MaxRouteUsed > 0) {
      e.ePass = SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE;
      ownDeleteRoutes(0);
    } else if (r->pWayptFlags != nullptr && r->u16MaxWayptUsed > 0) {
      e.ePass = SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT;
      ownDeleteWaypoints(0);
    } else {
      T_GATEWAY_NAV_vLocalSyncComplete();
    }
    return;
  }
  T_GATEWAY_NAV_vStartUnitTrackedAddSend();
}

void nextSyncRecvRoute(U32 u32Requery) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (u32Requery != 0) {
    GW_SYNC_vReadRoutePart(0);
    return;
  }
  if (e.u16Cursor < r->u16RouteCount) {
    ++e.u16Cursor;
    GW_SYNC_vStartRouteRead(static_cast<U16>(GW_NAV_WIN_SYNC_ROUTE + 32 * e.u16Cursor), RESPONSE_SYNC_RECV_ROUTE);
    return;
  }
  afterReceive();
}

void syncRecvRouteMsg(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  ROUTE tRoute;
  if (r == nullptr || !GW_SYNC_bRouteReadDone(&tRoute)) return;
  ++r->u16RoutesRecvd;
  U16 u16Slot = NAV_LINK_NONE;
  if (GW_SYNC_eTakeRoute(&tRoute, &u16Slot) == GW_TAKE_REFUSED) {
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  if (r->bUnitTracking && r->pRouteFlags != nullptr && u16Slot < r->u16MaxRouteUsed) r->pRouteFlags[u16Slot] = SYNC_FLAG_MET;
  nextSyncRecvRoute(0);
}

// Own tracked deletes (full receive): at most 10 items per tick.
void ownDeleteRoutes(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  int nDeleted = 0;
  bool bMore = true;
  while (nDeleted < kOwnDeletesPerStep && (bMore = GW_SYNC_bNextFlagged(r->pRouteFlags, r->u16MaxRouteUsed, SYNC_FLAG_DELETE))) {
    const U16 s = e.u16Cursor;
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | s));
    const ROUTE *p = T_NAV_pGetRoute(s);
    if (p != nullptr && !p->bRtNotShared && points(p) > 0) {
      T_NAV_vRouteDelete(s, FALSE);
      ++nDeleted;
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  e.pResults->u16UnitRouteDels = static_cast<U16>(e.pResults->u16UnitRouteDels + nDeleted);
  if (bMore) {
    e.bNextSyncReady = true;
    return;
  }
  e.u16Cursor = kNoCursor;
  if (r->pWayptFlags != nullptr && r->u16MaxWayptUsed > 0) {
    e.ePass = SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT;
    ownDeleteWaypoints(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void ownDeleteWaypoints(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  int nRemoved = 0;
  bool bMore = true;
  while (nRemoved < kOwnDeletesPerStep && (bMore = GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptUsed, SYNC_FLAG_DELETE))) {
    const U16 s = e.u16Cursor;
    const WAYPOINT *p = T_NAV_pGetWaypoint(s);
    if (T_NAV_bWaypointUsedInSavedRoute(s)) {
      // A saved route keeps its point: locked here rather than freed under the route.
      T_NAV_vLockWaypoint(s, FALSE);
      ++e.pResults->u16UnitWayptLocks;
    } else if (sharedWaypoint(p) && p->u8Status == WP_STATUS_NORMAL) {
      T_NAV_vRemoveWaypoint(s, FALSE);
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), s);
      ++nRemoved;
    }
  }
  e.pResults->u16UnitWayptDels = static_cast<U16>(e.pResults->u16UnitWayptDels + nRemoved);
  if (bMore) {
    e.bNextSyncReady = true;
    return;
  }
  T_GATEWAY_NAV_vLocalSyncComplete();
}

// Own tracked adds (modes 3 full, 5, 6).
void nextSendUnitTrackedAddRoute(U32 u32Resend);

void nextSendUnitTrackedAddWaypt(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (u32Resend != 0) {
    GW_SYNC_bWriteWaypoint(RESPONSE_SYNC_SEND_WAYPOINT, GW_NAV_REG_NEW_WAYPOINT, e.u16Cursor);
    return;
  }
  while (GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptUsed, SYNC_FLAG_SEND)) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(e.u16Cursor);
    if (p == nullptr || !sendableStatus(p->u8Status) || p->bWpNotShared) continue;
    if (GW_SYNC_bWriteWaypoint(RESPONSE_SYNC_SEND_WAYPOINT, GW_NAV_REG_NEW_WAYPOINT, e.u16Cursor)) ++r->u16WaypointsSent;
    return;
  }
  e.u16Cursor = kNoCursor;
  if (r->pRouteFlags != nullptr && r->u16MaxRouteUsed > 0) {
    e.ePass = SYNC_SEND_UNIT_TRACKED_ADD_ROUTE;
    nextSendUnitTrackedAddRoute(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void nextSendUnitTrackedAddRoute(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (u32Resend != 0) {
    GW_SYNC_vWriteRoutePart(0);
    return;
  }
  if (r->pRouteFlags == nullptr || !nextRouteToSend(r->pRouteFlags)) T_GATEWAY_NAV_vLocalSyncComplete();
}

// Remove pass (mode 7): every route, then every waypoint of the box's sync list, from the last.
void nextSyncRemoveWaypoint(U32 u32Resend) {
  if (e.pRun == nullptr) return;
  if (u32Resend == 0) --e.u16Cursor;
  if (e.u16Cursor >= 1) {
    GW_SYNC_vWriteOne(RESPONSE_SYNC_REMOVE_WAYPOINT, static_cast<U16>(kRegStore + e.u16Cursor), e.u16Cursor);
    return;
  }
  U_RAVENDOR_vDecOfflineOperation();
  T_GATEWAY_NAV_vLocalSyncComplete();
}

void nextSyncRemoveRoute(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (u32Resend == 0) --e.u16Cursor;
  if (e.u16Cursor >= 1) {
    GW_SYNC_vWriteOne(RESPONSE_SYNC_REMOVE_ROUTE, static_cast<U16>(GW_NAV_WIN_SYNC_ROUTE + 32 * e.u16Cursor), e.u16Cursor);
    return;
  }
  U_RAVENDOR_vDecOfflineOperation();
  if (r->u16WaypointCount > 0) {
    e.u16Cursor = static_cast<U16>(r->u16WaypointCount + 1);
    e.ePass = SYNC_REMOVE_WAYPOINT;
    e.bNextSyncReady = true;
    return;
  }
  U_RAVENDOR_vDecOfflineOperation();
  T_GATEWAY_NAV_vLocalSyncComplete();
}

// The timed step of each pass, called with resend FALSE at the tick after the previous item was done, and with
// TRUE as the retry of a write.
TX_FUNCTION timedStep(SYNCHRONIZATION_MODES ePass) {
  switch (ePass) {
    case SYNC_SEND_WAYPOINT: return nextSyncSendWaypoint;
    case SYNC_REMOVE_WAYPOINT: return nextSyncRemoveWaypoint;
    case SYNC_SEND_ROUTE: return nextSyncSendRoute;
    case SYNC_REMOVE_ROUTE: return nextSyncRemoveRoute;
    case SYNC_DELETE_QO_TRACKED_DEL_WAYPOINT: return T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt;
    case SYNC_DELETE_QO_TRACKED_DEL_ROUTE: return T_GATEWAY_NAV_vNextDeleteQOTrackedDelRoute;
    case SYNC_DELETE_UNIT_TRACKED_DEL_WAYPOINT: return ownDeleteWaypoints;
    case SYNC_DELETE_UNIT_TRACKED_DEL_ROUTE: return ownDeleteRoutes;
    case SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT: return nextSendUnitTrackedAddWaypt;
    case SYNC_SEND_UNIT_TRACKED_ADD_ROUTE: return nextSendUnitTrackedAddRoute;
    case SYNC_DELETE_QO_BULK_WAYPOINT: return T_GATEWAY_NAV_vNextBulkDeleteQOWaypt;
    case SYNC_DELETE_QO_BULK_ROUTE: return T_GATEWAY_NAV_vNextBulkDeleteQORoute;
    default: return nullptr;
  }
}

// The retry of a paced write: the item at the cursor again.
void resendCurrent(U32) {
  if (TX_FUNCTION pfn = timedStep(e.ePass)) pfn(1);
}

// ---- Completion ----

void processPreSyncStorage(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  if (e.reply.size() != kPreSyncRegisters) {
    log_me("link sync: pre-sync storage of %u registers", static_cast<unsigned>(e.reply.size()));
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  // Counts from the box index the passes: never past what a store can hold.
  r->u16WaypointCount = std::min<U16>(e.reply[0], GW_NAV_LINK_WAYPOINTS);
  r->u16RouteCount = std::min<U16>(e.reply[1], GW_NAV_LINK_ROUTES);
  r->u16MaxWayptHash = std::min<U16>(e.reply[6], GW_NAV_LINK_WAYPOINTS);
  r->u16MaxRouteHash = std::min<U16>(e.reply[7], GW_NAV_LINK_ROUTES);
  if (port().pfnSetLinkHeld != nullptr) port().pfnSetLinkHeld(e.reply[0], e.reply[1]);
  r->u16MaxWayptUsed = std::min<U16>(T_NAV_TWR_u16GetMaxUsedWaypoint(), NAV_WAYPOINT_SLOTS);
  r->u16MaxRouteUsed = std::min<U16>(T_NAV_TWR_u16GetMaxUsedRoute(), NAV_ROUTES);
  if (r->eSyncMode == GATEWAY_HASH_COMPARE) {
    T_GATEWAY_NAV_vStartHashCompare();
    return;
  }
  if (r->eSyncMode == GATEWAY_TRACKED_SYNC) {
    T_GATEWAY_NAV_vStartTrackingReceive();
    return;
  }
  if (r->bFullDataSync && (r->eSyncMode == GATEWAY_RECEIVE || r->eSyncMode == GATEWAY_BOTH)) {
    freeLists(r);
    r->pWayptFlags = allocList(r->u16MaxWayptUsed, SYNC_FLAG_UNMET);
    for (U16 s = 0; r->pWayptFlags != nullptr && s < r->u16MaxWayptUsed; ++s) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(s);
      if (p == nullptr || p->bWpNotShared || p->u8Status == WP_STATUS_FREE || p->u8Status == WP_STATUS_TEMPORARY ||
          p->u8Status == WP_STATUS_GROUP_HEADER || p->u8Status == WP_STATUS_GROUP_BODY) {
        r->pWayptFlags[s] = SYNC_FLAG_NONE;
      }
    }
    r->pRouteFlags = allocList(r->u16MaxRouteUsed, SYNC_FLAG_UNMET);
    L_MUTEX_LockWait(RES_NAV_DATA);
    for (U16 s = 0; r->pRouteFlags != nullptr && s < r->u16MaxRouteUsed; ++s) {
      const ROUTE *p = T_NAV_pGetRoute(s);
      if (p == nullptr || p->bRtNotShared || points(p) == 0) r->pRouteFlags[s] = SYNC_FLAG_NONE;
    }
    L_MUTEX_Unlock(RES_NAV_DATA);
    r->bUnitTracking = TRUE;
  }
  r->bRavendorTracking = TRUE;
  startTracking(0);
}

void syncComplete(U32) {
  e.ePass = SYNC_NOT_RUNNING;
  RAVENDOR_SYNC_DATA *r = e.pRun;
  const bool bFailed = r == nullptr || r->bSyncFailed;
  if (e.reply.size() >= kStorageStatusRegisters && port().pfnTakeStorageStatus != nullptr) {
    port().pfnTakeStorageStatus(e.reply.data(), static_cast<int>(e.reply.size()), bFailed ? FALSE : TRUE);
  }
  RAVENDOR_SYNC_RESULTS *p = e.pResults;
  if (p != nullptr) {
    if (s_bSyncInitiatedLocal && e.reply.size() >= kSyncStorageRegisters) {
      p->u16RavendorWayptAdds = e.reply[10];
      p->u16RavendorRouteAdds = e.reply[11];
      p->u16RavendorWayptDels = e.reply[12];
      p->u16RavendorRouteDels = e.reply[13];
      p->bRavendorChanged = (e.reply[10] | e.reply[11] | e.reply[12] | e.reply[13]) != 0;
    }
    p->bUnitChanged = (p->u16UnitWayptAdds | p->u16UnitWayptDels | p->u16UnitWayptLocks | p->u16UnitWayptShares |
                       p->u16UnitRouteAdds | p->u16UnitRouteDels | p->u16UnitRouteLocks | p->u16UnitRouteShares) != 0;
  }
  T_GATEWAY_NAV_vFinishSync();
}

void endSyncFailed(U32) {
  if (e.pRun != nullptr) e.pRun->bSyncFailed = TRUE;
  e.ePass = SYNC_NOT_RUNNING;
  T_GATEWAY_NAV_vFinishSync();
}

// A start taken up in the task.
void startRun(const PENDING &t) {
  s_bLocalSyncInProgress = true;
  s_bAbortLocalSync = false;
  postLocalSyncStatus(1);
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (e.pRun != nullptr) {
    // What a hash comparison left for the user's choice.
    freeLists(e.pRun);
    H_MEMORY_vFree(e.pRun);
  }
  e.pRun = t.pRun;
  if (e.pRun == nullptr) e.pRun = static_cast<RAVENDOR_SYNC_DATA *>(H_MEMORY_pvCalloc(1, sizeof(RAVENDOR_SYNC_DATA)));
  H_MEMORY_vFree(e.pResults);
  e.pResults = static_cast<RAVENDOR_SYNC_RESULTS *>(H_MEMORY_pvCalloc(1, sizeof(RAVENDOR_SYNC_RESULTS)));
  if (e.pRun == nullptr || e.pResults == nullptr) {
    log_me("link sync: no memory for a run of mode %d", static_cast<int>(t.eMode));
    H_MEMORY_vFree(e.pRun);
    H_MEMORY_vFree(e.pResults);
    e.pRun = nullptr;
    e.pResults = nullptr;
    s_bLocalSyncInProgress = false;
    postLocalSyncStatus(0);
    return;
  }
  e.pRun->eSyncMode = t.eMode;
  e.pRun->bFullDataSync = t.bFull ? TRUE : FALSE;
  s_bSyncInitiatedLocal = t.bLocal;
  e.ePass = SYNC_UNTIMED_OPERATION;
  saveScreenShot();
  log_me("link sync: run of mode %d started (%s, %s)", static_cast<int>(t.eMode), t.bLocal ? "here" : "by the linked unit",
         t.bFull ? "full" : "once");
  if (s_pPort == nullptr) {
    log_me("link sync: no link task to run it");
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  if (t.eMode == GATEWAY_BULK_ADD || t.eMode == GATEWAY_BULK_SHARE) {
    e.pRun->bRavendorTracking = TRUE;
    startTracking(0);
  } else {
    requestPreSync(0);
  }
}

using Row = GW_SYNC_ROW;

// clang-format off
const Row kRows[] = {
    {REQUEST_SYNC_STORAGE_STATUS,            syncStorageStatus,          0, syncComplete,                 0, endSyncFailed},
    {REQUEST_PRESYNC_STORAGE,                requestPreSync,             0, processPreSyncStorage,        0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_STARTTRACKING_START_LOCALSYNC, startTracking,              0, T_GATEWAY_NAV_vStartLocalSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_STOPTRACKING_ENDSYNC,          stopTracking,               0, syncStorageStatus,            0, endSyncFailed},
    {RESPONSE_BULK_TRACKED_DELETE,           sendBulkDeleteTracked,      0, nullptr,                      0, nullptr},
    {RESPONSE_START_REMOTE_SYNC,             sendRemoteStartTrackedSync, 0, nullptr,                      0, nullptr},
    {RESPONSE_SYNC_SEND_WAYPOINT,            resendCurrent,              1, T_GATEWAY_NAV_vSignalNextSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_SYNC_RECV_WAYPOINT,            nextSyncRecvWaypoint,       1, syncRecvWaypoint,             0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_SYNC_REMOVE_WAYPOINT,          resendCurrent,              1, T_GATEWAY_NAV_vSignalNextSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_SYNC_REMOVE_ROUTE,             resendCurrent,              1, T_GATEWAY_NAV_vSignalNextSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_SYNC_SEND_ROUTE,               GW_SYNC_vWriteRoutePart,    0, nextSyncSendRouteMsg,         0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_SYNC_RECV_ROUTE,               GW_SYNC_vReadRoutePart,     0, syncRecvRouteMsg,             0, T_GATEWAY_NAV_vSyncFailed},
};
// clang-format on

const Row *findRow(U32 u32Code) {
  for (const Row &row : kRows) {
    if (row.u32Code == u32Code) return &row;
  }
  const GW_SYNC_ROW *pOther = GW_TRACK_pRow(u32Code);
  if (pOther == nullptr) pOther = GW_BULK_pRow(u32Code);
  if (pOther == nullptr) return nullptr;
  return pOther;
}

}  // namespace

// ---- Port and screens ----

void GW_SYNC_vSetPort(const GW_SYNC_PORT *pPort) { s_pPort = pPort; }
void GW_SYNC_vSetScreens(const GW_SYNC_SCREENS *pScreens) { s_pScreens = pScreens; }
const GW_SYNC_PORT *GW_SYNC_pPort(void) { return &port(); }
const GW_SYNC_SCREENS *GW_SYNC_pScreens(void) { return &screens(); }

// ---- Helpers for the passes ----

RAVENDOR_SYNC_DATA *GW_SYNC_pRun(void) { return e.pRun; }
RAVENDOR_SYNC_RESULTS *GW_SYNC_pResults(void) { return e.pResults; }
U16 *GW_SYNC_pu16Cursor(void) { return &e.u16Cursor; }
void GW_SYNC_vSetPass(SYNCHRONIZATION_MODES ePass) { e.ePass = ePass; }
const std::vector<U16> &GW_SYNC_Reply(void) { return e.reply; }
void GW_SYNC_vSetUnique(const GW_SYNC_UNIQUE &tUnique) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  e.tUnique = tUnique;
}

void GW_SYNC_vRead(U32 u32Code, U16 u16First, int nCount) {
  if (port().pfnRead != nullptr) port().pfnRead(u32Code, 0, u16First, nCount);
}
void GW_SYNC_vWriteOne(U32 u32Code, U16 u16Register, U16 u16Value) {
  if (port().pfnWrite != nullptr) port().pfnWrite(u32Code, 0, u16Register, &u16Value, 1);
}

BOOLEAN GW_SYNC_bNextFlagged(const U8 *pu8List, U16 u16Length, U8 u8Value) {
  for (U16 s = e.u16Cursor == kNoCursor ? 0 : static_cast<U16>(e.u16Cursor + 1); pu8List != nullptr && s < u16Length; ++s) {
    if (pu8List[s] == u8Value) {
      e.u16Cursor = s;
      return TRUE;
    }
  }
  e.u16Cursor = u16Length;
  return FALSE;
}

void GW_SYNC_vStartRouteWrite(const ROUTE *pRoute, BOOLEAN bOld, U16 u16Window, U32 u32Code, U32 u32Private2) {
  GW_NAV_vStartRoute(&e.tRouteWrite, GW_ROUTE_PLAIN, bOld, bOld ? pRoute : nullptr, bOld ? nullptr : pRoute);
  e.u16WriteWindow = u16Window;
  e.u32WriteCode = u32Code;
  e.u32WriteP2 = u32Private2;
  GW_SYNC_vWriteRoutePart(0);
}

void GW_SYNC_vWriteRoutePart(U32) {
  if (!e.tRouteWrite.bActive) return;
  U8 *pu8 = T_GATEWAY_NAV_pSetupRouteWriteMsg(&e.tRouteWrite, GW_ROUTE_PLAIN,
                                              static_cast<U16>(e.u16WriteWindow + e.tRouteWrite.u16Message_Number));
  if (pu8 == nullptr) {
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  if (port().pfnSendBuffer != nullptr) {
    port().pfnSendBuffer(pu8, e.u32WriteCode, e.u32WriteP2);
  } else {
    H_MEMORY_vFree(pu8);
  }
}

BOOLEAN GW_SYNC_bRouteWriteDone(void) {
  if (!e.tRouteWrite.bActive) return FALSE;
  if (GW_NAV_bAdvanceRoute(&e.tRouteWrite, GW_ROUTE_PLAIN)) {
    e.tRouteWrite = ROUTE_MULTI_MESSAGE{};
    return TRUE;
  }
  GW_SYNC_vWriteRoutePart(0);
  return FALSE;
}

void GW_SYNC_vStartRouteRead(U16 u16Window, U32 u32Code) {
  GW_NAV_vStartRoute(&e.tRouteRead, GW_ROUTE_PLAIN, FALSE, nullptr, nullptr);
  e.u16ReadWindow = u16Window;
  e.u32ReadCode = u32Code;
  GW_SYNC_vReadRoutePart(0);
}

void GW_SYNC_vReadRoutePart(U32) {
  if (!e.tRouteRead.bActive) return;
  GW_SYNC_vRead(e.u32ReadCode, static_cast<U16>(e.u16ReadWindow + e.tRouteRead.u16Message_Number),
                GW_NAV_nPartRegisters(&e.tRouteRead, GW_ROUTE_PLAIN, TRUE));
}

BOOLEAN GW_SYNC_bRouteReadDone(ROUTE *pRoute) {
  GW_NAV_CLOSING closing{};
  switch (GW_NAV_eTakeRoutePart(&e.tRouteRead, GW_ROUTE_PLAIN, e.reply.data(), static_cast<int>(e.reply.size()),
                                GW_NAV_u16PlaceRoutePoint, nullptr, &closing)) {
    case GW_PART_MORE: GW_SYNC_vReadRoutePart(0); return FALSE;
    case GW_PART_BAD:
      e.tRouteRead = ROUTE_MULTI_MESSAGE{};
      T_GATEWAY_NAV_vSyncFailed(0);
      return FALSE;
    case GW_PART_CLOSED: break;
  }
  *pRoute = e.tRouteRead.tNew_Route;
  e.tRouteRead = ROUTE_MULTI_MESSAGE{};
  return TRUE;
}

GW_TAKE GW_SYNC_eTakeWaypoint(const WAYPOINT *pWaypoint, U16 *pu16Slot) {
  RAVENDOR_SYNC_RESULTS *p = e.pResults;
  U16 u16Slot = T_NAV_TWR_u16FindWaypoint(pWaypoint);
  GW_TAKE eTake = GW_TAKE_SAME;
  if (u16Slot == NAV_LINK_NONE) {
    u16Slot = T_NAV_u16WaypointAdd(pWaypoint, TRUE, TRUE);
    if (u16Slot == NAV_LINK_NONE) {
      log_me("link sync: waypoint \"%.12s\" refused by the store", pWaypoint->sName);
      eTake = GW_TAKE_REFUSED;
    } else {
      T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), u16Slot);
      ++p->u16UnitWayptAdds;
      eTake = GW_TAKE_ADDED;
    }
  } else if (T_NAV_pGetWaypoint(u16Slot)->bWpNotShared) {
    T_NAV_vSaveWaypoint(u16Slot, pWaypoint, TRUE, TRUE);
    ++p->u16UnitWayptShares;
    eTake = GW_TAKE_SHARED;
  }
  *pu16Slot = u16Slot;
  return eTake;
}

GW_TAKE GW_SYNC_eTakeRoute(ROUTE *pRoute, U16 *pu16Slot) {
  RAVENDOR_SYNC_RESULTS *p = e.pResults;
  GW_TAKE eTake = GW_TAKE_SAME;
  L_MUTEX_LockWait(RES_NAV_DATA);
  U16 u16Slot = T_NAV_TWR_u16FindRouteHash(T_NAV_TWR_u16HashRoute(pRoute));
  if (u16Slot == NAV_LINK_NONE) {
    u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
    if (u16Slot == NAV_LINK_NONE) {
      log_me("link sync: route \"%.20s\" from the link not stored, no free route slot", pRoute->sName);
      eTake = GW_TAKE_REFUSED;
    } else {
      T_NAV_vRouteStore(u16Slot, pRoute, TRUE, TRUE);
      T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | u16Slot));
      ++p->u16UnitRouteAdds;
      eTake = GW_TAKE_ADDED;
    }
  } else if (T_NAV_pGetRoute(u16Slot)->bRtNotShared) {
    T_NAV_vRouteStore(u16Slot, pRoute, TRUE, TRUE);
    ++p->u16UnitRouteShares;
    eTake = GW_TAKE_SHARED;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  *pu16Slot = u16Slot;
  return eTake;
}

BOOLEAN GW_SYNC_bRouteToSend(U16 u16Slot) {
  const ROUTE *p = T_NAV_pGetRoute(u16Slot);
  if (p == nullptr) return FALSE;
  if (!p->bRtNotShared && points(p) > 0) {
    const int nRoom = port().pfnRemoteRouteRoom != nullptr ? port().pfnRemoteRouteRoom() : 0;
    if (nRoom <= 0) {
      T_NAV_vLockRoute(u16Slot, FALSE);
      ++e.pResults->u16UnitRouteLocks;
    }
  }
  p = T_NAV_pGetRoute(u16Slot);
  return !p->bRtNotShared && (points(p) > 0 || p->u32DateTime != 0);
}

BOOLEAN GW_SYNC_bWriteWaypoint(U32 u32Code, U16 u16Register, U16 u16Slot) {
  const WAYPOINT *p = T_NAV_pGetWaypoint(u16Slot);
  if (p == nullptr) return FALSE;
  U16 au16[GW_NAV_WAYPOINT_REGISTERS + GW_NAV_COUNTS_REGISTERS];
  GW_NAV_vPutWaypoint(au16, p);
  S16 s16Shared = 0, s16Locked = 0, s16Free = 0;
  T_NAV_vGetWaypointStatus(&s16Shared, &s16Locked, &s16Free);
  au16[GW_NAV_WAYPOINT_REGISTERS] = static_cast<U16>(s16Shared);
  au16[GW_NAV_WAYPOINT_REGISTERS + 1] = static_cast<U16>(s16Locked);
  if (port().pfnWrite == nullptr) return FALSE;
  port().pfnWrite(u32Code, u32Code == 57 ? u32Code : 0, u16Register, au16, GW_NAV_WAYPOINT_REGISTERS + GW_NAV_COUNTS_REGISTERS);
  return TRUE;
}

void T_GATEWAY_NAV_vSignalNextSync(U32) { e.bNextSyncReady = true; }

void GW_SYNC_vHashCompareDone(void) {
  freeLists(e.pRun);
  e.ePass = SYNC_NOT_RUNNING;
  s_bLocalSyncInProgress = false;
  postLocalSyncStatus(0);
  log_me("link sync: hash comparison: %d waypoints and %d routes only here, %d and %d only on the link",
         e.tUnique.s16UnitWypts, e.tUnique.s16UnitRtes, e.tUnique.s16RavendorWypts, e.tUnique.s16RavendorRtes);
  if (screens().pfnSetupMenu != nullptr) screens().pfnSetupMenu();
}

void T_GATEWAY_NAV_vSyncFailed(U32) {
  if (e.pRun == nullptr) return;
  e.pRun->bSyncFailed = TRUE;
  T_GATEWAY_NAV_vLocalSyncComplete();
}

void T_GATEWAY_NAV_vStartLocalSync(U32) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  s_bLocalSyncInProgress = true;
  if (screens().pfnSyncView != nullptr) screens().pfnSyncView();
  e.ePass = SYNC_UNTIMED_OPERATION;
  e.bNextSyncReady = false;
  if (port().pfnTimer != nullptr) port().pfnTimer(kSyncTickMs, kSyncTickMs);
  switch (r->eSyncMode) {
    case GATEWAY_SEND:
      e.u16Cursor = kNoCursor;
      if (r->u16MaxWayptUsed > 0) {
        e.ePass = SYNC_SEND_WAYPOINT;
        nextSyncSendWaypoint(0);
      } else if (r->u16MaxRouteUsed > 0) {
        e.ePass = SYNC_SEND_ROUTE;
        nextSyncSendRoute(0);
      } else {
        completionAfterSend();
      }
      return;
    case GATEWAY_RECEIVE:
    case GATEWAY_BOTH:
      e.ePass = SYNC_RECEIVE_WAYPOINT;
      e.u16Cursor = 1;
      if (r->u16WaypointCount > 0) {
        nextSyncRecvWaypoint(0);
      } else {
        e.u16Cursor = 0;
        e.ePass = SYNC_RECEIVE_ROUTE;
        nextSyncRecvRoute(0);
      }
      return;
    case GATEWAY_TRACKED_SYNC: T_GATEWAY_NAV_vRecvQOTrackedAdd(); return;
    case GATEWAY_BULK_ADD: T_GATEWAY_NAV_vStartUnitTrackedAddSend(); return;
    case GATEWAY_BULK_SHARE:
      e.u16Cursor = kNoCursor;
      if (r->pRouteFlags != nullptr && r->u16MaxRouteUsed > 0) {
        e.ePass = SYNC_DELETE_QO_BULK_ROUTE;
        T_GATEWAY_NAV_vNextBulkDeleteQORoute(0);
      } else if (r->pWayptFlags != nullptr && r->u16MaxWayptUsed > 0) {
        e.ePass = SYNC_DELETE_QO_BULK_WAYPOINT;
        T_GATEWAY_NAV_vNextBulkDeleteQOWaypt(0);
      } else {
        T_GATEWAY_NAV_vStartUnitTrackedAddSend();
      }
      return;
    case GATEWAY_BULK_DELETE:
      e.u16Cursor = static_cast<U16>(r->u16RouteCount + 1);
      e.ePass = SYNC_REMOVE_ROUTE;
      nextSyncRemoveRoute(0);
      return;
    default:
      log_me("link sync: no local sync in mode %d", static_cast<int>(r->eSyncMode));
      T_GATEWAY_NAV_vSyncFailed(0);
      return;
  }
}

void T_GATEWAY_NAV_vStartUnitTrackedAddSend(void) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  e.u16Cursor = kNoCursor;
  if (r->pWayptFlags != nullptr && r->u16MaxWayptUsed > 0) {
    e.ePass = SYNC_SEND_UNIT_TRACKED_ADD_WAYPOINT;
    nextSendUnitTrackedAddWaypt(0);
  } else if (r->pRouteFlags != nullptr && r->u16MaxRouteUsed > 0) {
    e.ePass = SYNC_SEND_UNIT_TRACKED_ADD_ROUTE;
    nextSendUnitTrackedAddRoute(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void T_GATEWAY_NAV_vLocalSyncComplete(void) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  if (r == nullptr) return;
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  freeLists(r);
  e.tRouteRead = ROUTE_MULTI_MESSAGE{};
  e.tRouteWrite = ROUTE_MULTI_MESSAGE{};
  e.bNextSyncReady = false;
  e.ePass = SYNC_UNTIMED_OPERATION;
  s_bAbortLocalSync = false;
  if (port().pfnStorageMessage != nullptr) port().pfnStorageMessage();
  if (r->bRavendorTracking) {
    r->bRavendorTracking = FALSE;
    stopTracking(0);
  } else {
    syncStorageStatus(0);
  }
  T_NAV_vActivateUpdateHideStatus();
}

void T_GATEWAY_NAV_vFinishSync(void) {
  RAVENDOR_SYNC_DATA *r = e.pRun;
  const bool bFailed = r == nullptr || r->bSyncFailed;
  const GATEWAY_PARTICIPATION_MODE eMode = r != nullptr ? r->eSyncMode : GATEWAY_NO_MODE;
  if (bFailed) {
    badClick();
    log_me("link sync: run of mode %d failed", static_cast<int>(eMode));
    if (screens().pfnFeedback != nullptr) screens().pfnFeedback(kFailedText);
  } else {
    log_me("link sync: run of mode %d done", static_cast<int>(eMode));
    const U32 u32Connection = port().pfnLocalConnection != nullptr ? port().pfnLocalConnection() : static_cast<U32>(NAVLINK_CONNECT_NONE);
    if (s_bSyncInitiatedLocal && u32Connection == NAVLINK_CONNECT_FULL) {
      U_RAVENDOR_vWriteSettingNow(kSGNC, 0);
    }
  }
  s_bAbortLocalSync = false;
  s_bLocalSyncInProgress = false;
  postLocalSyncStatus(0);
  if (port().pfnRemoteSyncOver != nullptr) port().pfnRemoteSyncOver();
  const U32 u32Connection = port().pfnLocalConnection != nullptr ? port().pfnLocalConnection() : static_cast<U32>(NAVLINK_CONNECT_NONE);
  if (bFailed || u32Connection != NAVLINK_CONNECT_FULL) {
    if (port().pfnEndParticipation != nullptr) port().pfnEndParticipation();
  } else if (port().pfnConfirmFull != nullptr) {
    port().pfnConfirmFull();
  }
  if (eMode != GATEWAY_RECEIVE) {
    const bool bAskRemote = s_bSyncInitiatedLocal && port().pfnRemoteOnLine != nullptr && port().pfnRemoteOnLine() &&
                            port().pfnRemoteParticipating != nullptr && port().pfnRemoteParticipating();
    if (bAskRemote) {
      sendRemoteStartTrackedSync(0);
    } else {
      sendBulkDeleteTracked(0);
    }
  }
  {
    std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
    if (r != nullptr) {
      freeLists(r);
      H_MEMORY_vFree(r);
    }
    e.pRun = nullptr;
    e.ePass = SYNC_NOT_RUNNING;
  }
  if (screens().pfnSyncComplete != nullptr) screens().pfnSyncComplete();
  if (port().pfnTimer != nullptr) port().pfnTimer(kIdleTickMs, kIdleTickMs);
}

BOOLEAN GW_SYNC_bHandOver(BOOLEAN bLocal, BOOLEAN bFull, GATEWAY_PARTICIPATION_MODE eMode, RAVENDOR_SYNC_DATA *pRun) {
  std::lock_guard<std::mutex> lock(s_mtxPending);
  if (s_tPending.bSet || s_bLocalSyncInProgress) {
    log_me("link sync: run of mode %d refused, another run is under way", static_cast<int>(eMode));
    GW_SYNC_vFreeRun(pRun);
    return FALSE;
  }
  s_tPending = PENDING{true, bLocal != FALSE, bFull != FALSE, eMode, pRun};
  return TRUE;
}

BOOLEAN GW_SYNC_bBusy(void) {
  std::lock_guard<std::mutex> lock(s_mtxPending);
  return s_tPending.bSet || s_bLocalSyncInProgress ? TRUE : FALSE;
}

void GW_SYNC_vFreeRun(RAVENDOR_SYNC_DATA *pRun) {
  freeLists(pRun);
  H_MEMORY_vFree(pRun);
}

void T_GATEWAY_NAV_vSendStartSync(BOOLEAN bLocallyInitiated, BOOLEAN bFullParticipation,
                                  GATEWAY_PARTICIPATION_MODE eParticipationMode) {
  GW_SYNC_bHandOver(bLocallyInitiated, bFullParticipation, eParticipationMode, nullptr);
}

void T_GATEWAY_NAV_vAbortLocalSync(void) {
  if (s_bLocalSyncInProgress) s_bAbortLocalSync = true;
}

void T_GATEWAY_NAV_vRestoreScreenShot(void) {
  if (!e.bScreenShotSaved) return;
  e.bScreenShotSaved = false;
  H_DATABASE_bUpdateEverythingU32(kSCSC, e.u32ScreenShotStatus, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// ---- Queries ----

BOOLEAN T_GATEWAY_NAV_bLocalSyncInProgress(void) { return s_bLocalSyncInProgress ? TRUE : FALSE; }
BOOLEAN T_GATEWAY_NAV_bSyncInitiatedLocal(void) { return s_bSyncInitiatedLocal ? TRUE : FALSE; }
SYNCHRONIZATION_MODES T_GATEWAY_NAV_eSyncPass(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  return e.ePass;
}
BOOLEAN T_GATEWAY_NAV_bGetSyncData(RAVENDOR_SYNC_DATA *pData) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (e.pRun == nullptr) return FALSE;
  *pData = *e.pRun;
  pData->pWayptFlags = nullptr;
  pData->pRouteFlags = nullptr;
  return TRUE;
}
BOOLEAN T_GATEWAY_NAV_bGetSyncResults(RAVENDOR_SYNC_RESULTS *pResults) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (e.pResults == nullptr) return FALSE;
  *pResults = *e.pResults;
  return TRUE;
}
void T_GATEWAY_NAV_vFreeSyncResults(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (s_bLocalSyncInProgress) return;  // the run still counts into it
  H_MEMORY_vFree(e.pResults);
  e.pResults = nullptr;
}
GW_SYNC_UNIQUE T_GATEWAY_NAV_tUniqueCounts(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  return e.tUnique;
}

// ---- The frame ----

BOOLEAN GW_SYNC_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, U32 *pu32RetryCount) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  const Row *pRow = findRow(pMsg->private1);
  if (pRow == nullptr) return FALSE;
  e.reply.clear();
  const bool bGood = U_ACCESSORY_bTransmitGood(pMsg) != FALSE;
  if (bGood && pMsg->pu8Receive != nullptr && pMsg->pu8Receive[1] == 3) {
    const int nCount = pMsg->pu8Receive[2] / 2;
    for (int i = 0; i < nCount; ++i) e.reply.push_back(U_ACCESSORY_vExtractRegister(pMsg->pu8Receive, i));
  }
  if (bGood && s_bAbortLocalSync && e.pRun != nullptr) {
    // The user cancelled: this reply is not taken.
    *pu32RetryCount = 0;
    U_ACCESSORY_vReleaseReply(pMsg);
    log_me("link sync: cancelled");
    T_GATEWAY_NAV_vSyncFailed(0);
    return TRUE;
  }
  U_ACCESSORY_bHandleResponse(&ACC_RULES_GATEWAY_NAV, pMsg, pRow->pfnRetry, pRow->u32RetryParameter, pu32RetryCount,
                              pRow->pfnSuccess, pRow->u32SuccessParameter, pRow->pfnFailure, 0);
  return TRUE;
}

void GW_SYNC_vTick(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  PENDING t;
  {
    std::lock_guard<std::mutex> guard(s_mtxPending);
    t = s_tPending;
    s_tPending = PENDING{};
  }
  if (t.bSet) {
    startRun(t);
    return;
  }
  if (!s_bLocalSyncInProgress || !e.bNextSyncReady) return;
  e.bNextSyncReady = false;
  if (TX_FUNCTION pfn = timedStep(e.ePass)) pfn(0);
}

void GW_SYNC_vDropRun(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  {
    std::lock_guard<std::mutex> guard(s_mtxPending);
    GW_SYNC_vFreeRun(s_tPending.pRun);
    s_tPending = PENDING{};
  }
  if (e.pRun != nullptr) {
    log_me("link sync: run of mode %d dropped, the link box is gone", static_cast<int>(e.pRun->eSyncMode));
    if (s_bLocalSyncInProgress) T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    GW_SYNC_vFreeRun(e.pRun);
    e.pRun = nullptr;
  }
  e.ePass = SYNC_NOT_RUNNING;
  e.tRouteRead = ROUTE_MULTI_MESSAGE{};
  e.tRouteWrite = ROUTE_MULTI_MESSAGE{};
  e.bNextSyncReady = false;
  s_bLocalSyncInProgress = false;
  s_bAbortLocalSync = false;
}

// ---- Tests ----

namespace {
void feed(U32 u32Code, const std::vector<U16> &registers, int nWhich) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  const Row *pRow = findRow(u32Code);
  if (pRow == nullptr) return;
  e.reply = registers;
  TX_FUNCTION pfn = nWhich == 0 ? pRow->pfnSuccess : nWhich == 1 ? pRow->pfnRetry : pRow->pfnFailure;
  const U32 u32Parameter = nWhich == 0 ? pRow->u32SuccessParameter : nWhich == 1 ? pRow->u32RetryParameter : 0;
  if (nWhich == 0 && s_bAbortLocalSync && e.pRun != nullptr) {
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  if (pfn != nullptr) pfn(u32Parameter);
}
}  // namespace

void GW_SYNC_vReplyForTest(U32 u32Code, const std::vector<U16> &registers) { feed(u32Code, registers, 0); }
void GW_SYNC_vRetryForTest(U32 u32Code) { feed(u32Code, {}, 1); }
void GW_SYNC_vFailForTest(U32 u32Code) { feed(u32Code, {}, 2); }

std::string GW_SYNC_sTakeHandOverForTest(void) {
  PENDING t;
  {
    std::lock_guard<std::mutex> guard(s_mtxPending);
    t = s_tPending;
    s_tPending = PENDING{};
  }
  if (!t.bSet) return "";
  auto list = [](const U8 *pu8, U16 u16Length) {
    std::string s = std::to_string(pu8 != nullptr ? u16Length : 0);
    for (U16 i = 0; pu8 != nullptr && i < u16Length; ++i) {
      if (pu8[i] != 0) s += " " + std::to_string(i) + "=" + std::to_string(pu8[i]);
    }
    return s;
  };
  std::string s = "mode " + std::to_string(static_cast<int>(t.eMode));
  if (t.pRun != nullptr) {
    s += " routes " + list(t.pRun->pRouteFlags, t.pRun->u16MaxRouteUsed) + " waypoints " +
         list(t.pRun->pWayptFlags, t.pRun->u16MaxWayptUsed);
  }
  GW_SYNC_vFreeRun(t.pRun);
  return s;
}

void GW_SYNC_vResetForTest(void) {
  GW_SYNC_vDropRun();
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  H_MEMORY_vFree(e.pResults);
  e = ENGINE{};
  s_bSyncInitiatedLocal = false;
}

std::vector<U8> GW_SYNC_WayptFlagsForTest(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (e.pRun == nullptr || e.pRun->pWayptFlags == nullptr) return {};
  const U16 n = e.pRun->eSyncMode == GATEWAY_SEND || e.pRun->eSyncMode == GATEWAY_TRACKED_SYNC ? e.pRun->u16MaxWayptHash
                                                                                                : e.pRun->u16MaxWayptUsed;
  return std::vector<U8>(e.pRun->pWayptFlags, e.pRun->pWayptFlags + n);
}
std::vector<U8> GW_SYNC_RouteFlagsForTest(void) {
  std::lock_guard<std::recursive_mutex> lock(s_mtxEngine);
  if (e.pRun == nullptr || e.pRun->pRouteFlags == nullptr) return {};
  const U16 n = e.pRun->eSyncMode == GATEWAY_SEND || e.pRun->eSyncMode == GATEWAY_TRACKED_SYNC ? e.pRun->u16MaxRouteHash
                                                                                                : e.pRun->u16MaxRouteUsed;
  return std::vector<U8>(e.pRun->pRouteFlags, e.pRun->pRouteFlags + n);
}
