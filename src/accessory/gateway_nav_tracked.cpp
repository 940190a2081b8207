// Tracking flags, link-side deletes, the tracked receive and the hash comparison.
#include "accessory/gateway_nav_tracked.h"

#include <algorithm>
#include <cstring>

#include "accessory/gateway_nav_records.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"

namespace {

constexpr U16 kNoCursor = 0xFFFF;
enum : U16 {
  kRegWayptTracking = 0x5000,
  kRegRouteTracking = 0x5F00,
  kRegWayptHash = 0x6000,
  kRegRouteHash = 0x6F00,
  kRegTrackedWaypt = 0x3000,
};
enum : U32 {
  RESPONSE_RECV_WAYPOINT_TRACKING = 20,
  RESPONSE_RECV_ROUTE_TRACKING = 21,
  RESPONSE_DELETE_QO_TRACKED_DEL_WAYPOINT = 22,
  RESPONSE_DELETE_QO_TRACKED_DEL_ROUTE = 23,
  RESPONSE_RECV_WAYPOINT_HASH = 27,
  RESPONSE_RECV_ROUTE_HASH = 28,
  RESPONSE_RECV_TRACKED_ADD_WAYPOINT = 58,
  RESPONSE_RECV_TRACKED_DEL_WAYPOINT = 59,
  RESPONSE_RECV_TRACKED_ADD_ROUTE = 67,
  RESPONSE_RECV_TRACKED_DEL_ROUTE = 68,
};

// The hash comparison's lists, freed as soon as each comparison is counted.
std::vector<U8> s_own, s_link;
GW_SYNC_UNIQUE s_tUnique{};

RAVENDOR_SYNC_DATA *run() { return GW_SYNC_pRun(); }
U16 &cursor() { return *GW_SYNC_pu16Cursor(); }

U8 *allocZero(U16 u16Length) {
  if (u16Length == 0) return nullptr;
  return static_cast<U8 *>(H_MEMORY_pvCalloc(u16Length, 1));
}

// A chunk of a list read: FALSE (the run failed) when the reply does not fit.
bool chunkFits(const char *pcWhat) {
  if (static_cast<int>(GW_SYNC_Reply().size()) == run()->nRegs) return true;
  log_me("link sync: %s chunk of %u registers, asked for %d", pcWhat, static_cast<unsigned>(GW_SYNC_Reply().size()),
         run()->nRegs);
  T_GATEWAY_NAV_vSyncFailed(0);
  return false;
}

// ---- Tracking flags ----

void readRouteTrackingChunk(U32) { GW_SYNC_vRead(RESPONSE_RECV_ROUTE_TRACKING, static_cast<U16>(kRegRouteTracking + cursor()), run()->nRegs); }
void readWayptTrackingChunk(U32) { GW_SYNC_vRead(RESPONSE_RECV_WAYPOINT_TRACKING, static_cast<U16>(kRegWayptTracking + cursor()), run()->nRegs); }

void startRouteTracking() {
  RAVENDOR_SYNC_DATA *r = run();
  cursor() = 0;
  if (r->u16MaxRouteHash == 0) {
    T_GATEWAY_NAV_vFollowUpRecvdTracking();
    return;
  }
  r->nRegs = GW_TRACK_nChunk(0, r->u16MaxRouteHash);
  readRouteTrackingChunk(0);
}

// The flags of one chunk into a link-side list; TRUE when the list is complete.
bool takeFlags(U8 *pu8List, U16 u16Length) {
  RAVENDOR_SYNC_DATA *r = run();
  const std::vector<U16> &reply = GW_SYNC_Reply();
  for (int i = 0; i < r->nRegs && cursor() + i < u16Length; ++i) {
    if (pu8List != nullptr) pu8List[cursor() + i] = static_cast<U8>(reply[i]);
  }
  cursor() = static_cast<U16>(cursor() + r->nRegs);
  r->nRegs = GW_TRACK_nChunk(cursor(), u16Length);
  return r->nRegs == 0;
}

void receiveWayptTracking(U32) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr || !chunkFits("waypoint tracking")) return;
  if (!takeFlags(r->pWayptFlags, r->u16MaxWayptHash)) {
    readWayptTrackingChunk(0);
    return;
  }
  startRouteTracking();
}

void receiveRouteTracking(U32) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr || !chunkFits("route tracking")) return;
  if (!takeFlags(r->pRouteFlags, r->u16MaxRouteHash)) {
    readRouteTrackingChunk(0);
    return;
  }
  cursor() = 0;
  T_GATEWAY_NAV_vFollowUpRecvdTracking();
}

void convert(U8 *pu8, U16 u16Length) {
  for (U16 i = 0; pu8 != nullptr && i < u16Length; ++i) {
    if (pu8[i] == TRACK_HELD) {
      pu8[i] = SYNC_FLAG_DELETE;
    } else if (pu8[i] == TRACK_WRITTEN) {
      pu8[i] = SYNC_FLAG_MET;
    }
  }
}

// ---- Tracked receive ----

void nextRecvTrackedAddRoute(U32 u32Requery);
void nextRecvTrackedDelRoute(U32 u32Requery);
void nextRecvTrackedDelWaypoint(U32 u32Requery);

void nextRecvTrackedAddWaypoint(U32 u32Requery) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (u32Requery != 0 || GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptHash, TRACK_WRITTEN)) {
    GW_SYNC_vRead(RESPONSE_RECV_TRACKED_ADD_WAYPOINT, static_cast<U16>(kRegTrackedWaypt + cursor()), GW_NAV_WAYPOINT_REGISTERS);
    return;
  }
  cursor() = kNoCursor;
  if (r->u16MaxRouteHash > 0) {
    GW_SYNC_vSetPass(RECV_TRACKED_ADD_ROUTE);
    nextRecvTrackedAddRoute(0);
  } else if (r->u16MaxWayptHash > 0) {
    GW_SYNC_vSetPass(RECV_TRACKED_DEL_WAYPOINT);
    nextRecvTrackedDelWaypoint(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

bool waypointFits(WAYPOINT *pWaypoint) {
  const std::vector<U16> &reply = GW_SYNC_Reply();
  if (reply.size() != GW_NAV_WAYPOINT_REGISTERS) {
    log_me("link sync: tracked waypoint %u came as %u registers", static_cast<unsigned>(cursor()),
           static_cast<unsigned>(reply.size()));
    T_GATEWAY_NAV_vSyncFailed(0);
    return false;
  }
  GW_NAV_vGetWaypoint(reply.data(), pWaypoint);
  return true;
}

void recvTrackedAddWaypoint(U32) {
  WAYPOINT w;
  if (run() == nullptr || !waypointFits(&w)) return;
  ++run()->u16WaypointsRecvd;
  U16 u16Slot = NAV_LINK_NONE;
  GW_SYNC_eTakeWaypoint(&w, &u16Slot);
  nextRecvTrackedAddWaypoint(0);
}

void readTrackedRoute(U32 u32Code) {
  GW_SYNC_vStartRouteRead(static_cast<U16>(GW_NAV_WIN_TRACKED_ROUTE + 32 * cursor()), u32Code);
}

void nextRecvTrackedAddRoute(U32 u32Requery) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  // A retried route starts again from its header.
  if (u32Requery != 0 || GW_SYNC_bNextFlagged(r->pRouteFlags, r->u16MaxRouteHash, TRACK_WRITTEN)) {
    readTrackedRoute(RESPONSE_RECV_TRACKED_ADD_ROUTE);
    return;
  }
  cursor() = kNoCursor;
  GW_SYNC_vSetPass(RECV_TRACKED_DEL_ROUTE);
  nextRecvTrackedDelRoute(0);
}

void recvTrackedAddRouteMsg(U32) {
  ROUTE tRoute;
  if (run() == nullptr || !GW_SYNC_bRouteReadDone(&tRoute)) return;
  ++run()->u16RoutesRecvd;
  U16 u16Slot = NAV_LINK_NONE;
  if (GW_SYNC_eTakeRoute(&tRoute, &u16Slot) == GW_TAKE_REFUSED) {
    T_GATEWAY_NAV_vSyncFailed(0);
    return;
  }
  nextRecvTrackedAddRoute(0);
}

void nextRecvTrackedDelRoute(U32 u32Requery) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (u32Requery != 0 || GW_SYNC_bNextFlagged(r->pRouteFlags, r->u16MaxRouteHash, TRACK_DELETED)) {
    readTrackedRoute(RESPONSE_RECV_TRACKED_DEL_ROUTE);
    return;
  }
  cursor() = kNoCursor;
  if (r->u16MaxWayptHash > 0) {
    GW_SYNC_vSetPass(RECV_TRACKED_DEL_WAYPOINT);
    nextRecvTrackedDelWaypoint(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void recvTrackedDelRouteMsg(U32) {
  ROUTE tRoute;
  if (run() == nullptr || !GW_SYNC_bRouteReadDone(&tRoute)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 u16Slot = T_NAV_TWR_u16FindRouteHash(T_NAV_TWR_u16HashRoute(&tRoute));
  if (u16Slot != NAV_LINK_NONE) {
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | u16Slot));
    T_NAV_vRouteDelete(u16Slot, FALSE);
    ++GW_SYNC_pResults()->u16UnitRouteDels;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  nextRecvTrackedDelRoute(0);
}

void nextRecvTrackedDelWaypoint(U32 u32Requery) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (u32Requery != 0 || GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptHash, TRACK_DELETED)) {
    GW_SYNC_vRead(RESPONSE_RECV_TRACKED_DEL_WAYPOINT, static_cast<U16>(kRegTrackedWaypt + cursor()), GW_NAV_WAYPOINT_REGISTERS);
    return;
  }
  T_GATEWAY_NAV_vLocalSyncComplete();
}

void recvTrackedDelWaypoint(U32) {
  WAYPOINT w;
  if (run() == nullptr || !waypointFits(&w)) return;
  const U16 u16Slot = T_NAV_TWR_u16FindWaypoint(&w);
  if (u16Slot != NAV_LINK_NONE) {
    if (T_NAV_bWaypointUsedInSavedRoute(u16Slot)) {
      // Removing it would leave the route pointing at a freed slot: locked here instead.
      T_NAV_vLockWaypoint(u16Slot, FALSE);
      ++GW_SYNC_pResults()->u16UnitWayptLocks;
    } else {
      T_NAV_vRemoveWaypoint(u16Slot, FALSE);
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), u16Slot);
      ++GW_SYNC_pResults()->u16UnitWayptDels;
    }
  }
  nextRecvTrackedDelWaypoint(0);
}

// ---- Hash comparison ----

BOOLEAN ownWaypointUsed(U16 u16Slot) {
  const WAYPOINT *p = T_NAV_pGetWaypoint(u16Slot);
  return p != nullptr && p->u8Status != WP_STATUS_FREE && p->u8Status != WP_STATUS_GROUP_HEADER &&
                 p->u8Status != WP_STATUS_GROUP_BODY
             ? TRUE
             : FALSE;
}
BOOLEAN ownRouteUsed(U16 u16Slot) {
  const ROUTE *p = T_NAV_pGetRoute(u16Slot);
  return p != nullptr && (GW_NAV_u16Points(p->nCount) > 0 || p->u32DateTime != 0) ? TRUE : FALSE;
}

void readWayptHashChunk(U32) { GW_SYNC_vRead(RESPONSE_RECV_WAYPOINT_HASH, static_cast<U16>(kRegWayptHash + cursor()), run()->nRegs); }
void readRouteHashChunk(U32) { GW_SYNC_vRead(RESPONSE_RECV_ROUTE_HASH, static_cast<U16>(kRegRouteHash + cursor()), run()->nRegs); }

void finishHashes() {
  GW_SYNC_vSetUnique(s_tUnique);
  GW_SYNC_vHashCompareDone();
}

void startRouteHashes() {
  RAVENDOR_SYNC_DATA *r = run();
  cursor() = 0;
  s_own.clear();
  s_link.clear();
  if (r->u16MaxRouteUsed == 0 || r->u16MaxRouteHash == 0) {
    s_tUnique.s16UnitRtes = static_cast<S16>(r->u16MaxRouteUsed);
    s_tUnique.s16RavendorRtes = static_cast<S16>(r->u16MaxRouteHash);
    finishHashes();
    return;
  }
  s_own.assign(r->u16MaxRouteUsed, 0);
  L_MUTEX_LockWait(RES_NAV_DATA);
  GW_TRACK_vOwnList(s_own.data(), r->u16MaxRouteUsed, ownRouteUsed);
  L_MUTEX_Unlock(RES_NAV_DATA);
  s_link.assign(r->u16MaxRouteHash, 1);
  r->nRegs = GW_TRACK_nChunk(0, r->u16MaxRouteHash);
  readRouteHashChunk(0);
}

// One hash chunk compared; after the last the list's unique counts are added up and the next list follows.
void recvHashChunk(bool bRoutes) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr || !chunkFits(bRoutes ? "route hash" : "waypoint hash")) return;
  const U16 u16At = cursor();
  GW_TRACK_vCompareHashes(GW_SYNC_Reply().data(), r->nRegs, u16At,
                          bRoutes ? T_NAV_TWR_u16FindRouteHash : T_NAV_TWR_u16FindWaypointHash, s_own.data(),
                          static_cast<U16>(s_own.size()), s_link.data(), static_cast<U16>(s_link.size()));
  cursor() = static_cast<U16>(u16At + r->nRegs);
  r->nRegs = GW_TRACK_nChunk(cursor(), bRoutes ? r->u16MaxRouteHash : r->u16MaxWayptHash);
  if (r->nRegs > 0) {
    bRoutes ? readRouteHashChunk(0) : readWayptHashChunk(0);
    return;
  }
  S16 &s16Unit = bRoutes ? s_tUnique.s16UnitRtes : s_tUnique.s16UnitWypts;
  S16 &s16Link = bRoutes ? s_tUnique.s16RavendorRtes : s_tUnique.s16RavendorWypts;
  s16Unit = static_cast<S16>(s16Unit + GW_TRACK_s16Remaining(s_own.data(), static_cast<U16>(s_own.size())));
  s16Link = static_cast<S16>(s16Link + GW_TRACK_s16Remaining(s_link.data(), static_cast<U16>(s_link.size())));
  if (!bRoutes) {
    startRouteHashes();
    return;
  }
  s_own.clear();
  s_link.clear();
  finishHashes();
}
void recvWayptHashTable(U32) { recvHashChunk(false); }
void recvRouteHashTable(U32) { recvHashChunk(true); }

// clang-format off
const GW_SYNC_ROW kRows[] = {
    {RESPONSE_RECV_WAYPOINT_TRACKING,         readWayptTrackingChunk,                    1, receiveWayptTracking,          0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_ROUTE_TRACKING,            readRouteTrackingChunk,                    1, receiveRouteTracking,          0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_DELETE_QO_TRACKED_DEL_WAYPOINT, T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt, 1, T_GATEWAY_NAV_vSignalNextSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_DELETE_QO_TRACKED_DEL_ROUTE,    T_GATEWAY_NAV_vNextDeleteQOTrackedDelRoute, 1, T_GATEWAY_NAV_vSignalNextSync, 0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_WAYPOINT_HASH,             readWayptHashChunk,                        1, recvWayptHashTable,            0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_ROUTE_HASH,                readRouteHashChunk,                        1, recvRouteHashTable,            0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_TRACKED_ADD_WAYPOINT,      nextRecvTrackedAddWaypoint,                1, recvTrackedAddWaypoint,        0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_TRACKED_DEL_WAYPOINT,      nextRecvTrackedDelWaypoint,                1, recvTrackedDelWaypoint,        0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_TRACKED_ADD_ROUTE,         nextRecvTrackedAddRoute,                   1, recvTrackedAddRouteMsg,        0, T_GATEWAY_NAV_vSyncFailed},
    {RESPONSE_RECV_TRACKED_DEL_ROUTE,         nextRecvTrackedDelRoute,                   1, recvTrackedDelRouteMsg,        0, T_GATEWAY_NAV_vSyncFailed},
};
// clang-format on

}  // namespace

// ---- Pure parts ----

int GW_TRACK_nChunk(U16 u16Cursor, U16 u16Length) {
  return u16Cursor >= u16Length ? 0 : std::min<int>(GW_TRACK_CHUNK, u16Length - u16Cursor);
}

void GW_TRACK_vCompareHashes(const U16 *pu16Hashes, int nCount, U16 u16Cursor, GW_TRACK_FIND_HASH pfnFind,
                             U8 *pu8Own, U16 u16OwnLength, U8 *pu8Link, U16 u16LinkLength) {
  for (int i = 0; i < nCount; ++i) {
    const int nLink = u16Cursor + i;
    if (nLink >= u16LinkLength) break;
    const U16 h = pu16Hashes[i];
    if (h == 0 || h == 0xFFFF) {
      pu8Link[nLink] = 0;
      continue;
    }
    const U16 u16Own = pfnFind(h);
    if (u16Own == 0xFFFF) continue;
    pu8Link[nLink] = 0;
    if (u16Own < u16OwnLength) pu8Own[u16Own] = 0;
  }
}

void GW_TRACK_vOwnList(U8 *pu8Own, U16 u16Length, GW_TRACK_SLOT_USED pfnUsed) {
  for (U16 s = 0; s < u16Length; ++s) pu8Own[s] = pfnUsed(s) ? 1 : 0;
}

S16 GW_TRACK_s16Remaining(const U8 *pu8List, U16 u16Length) {
  S16 n = 0;
  for (U16 i = 0; pu8List != nullptr && i < u16Length; ++i) n = static_cast<S16>(n + (pu8List[i] != 0 ? 1 : 0));
  return n;
}

const GW_SYNC_ROW *GW_TRACK_pRow(U32 u32Code) {
  for (const GW_SYNC_ROW &row : kRows) {
    if (row.u32Code == u32Code) return &row;
  }
  return nullptr;
}

// ---- Passes ----

void T_GATEWAY_NAV_vStartTrackingReceive(void) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  cursor() = 0;
  H_MEMORY_vFree(r->pWayptFlags);
  H_MEMORY_vFree(r->pRouteFlags);
  r->pWayptFlags = allocZero(r->u16MaxWayptHash);
  r->pRouteFlags = allocZero(r->u16MaxRouteHash);
  if (r->u16MaxWayptHash == 0 && r->u16MaxRouteHash == 0) {
    T_GATEWAY_NAV_vLocalSyncComplete();
    return;
  }
  if (r->u16MaxWayptHash == 0) {
    startRouteTracking();
    return;
  }
  r->nRegs = GW_TRACK_nChunk(0, r->u16MaxWayptHash);
  readWayptTrackingChunk(0);
}

void T_GATEWAY_NAV_vFollowUpRecvdTracking(void) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (r->eSyncMode == GATEWAY_TRACKED_SYNC) {
    T_GATEWAY_NAV_vStartLocalSync(0);
    return;
  }
  if (r->eSyncMode != GATEWAY_SEND || !r->bFullDataSync) {
    T_GATEWAY_NAV_vLocalSyncComplete();
    return;
  }
  convert(r->pWayptFlags, r->u16MaxWayptHash);
  convert(r->pRouteFlags, r->u16MaxRouteHash);
  cursor() = kNoCursor;
  if (r->u16MaxRouteHash > 0) {
    GW_SYNC_vSetPass(SYNC_DELETE_QO_TRACKED_DEL_ROUTE);
    T_GATEWAY_NAV_vNextDeleteQOTrackedDelRoute(0);
  } else if (r->u16MaxWayptHash > 0) {
    GW_SYNC_vSetPass(SYNC_DELETE_QO_TRACKED_DEL_WAYPOINT);
    T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void T_GATEWAY_NAV_vNextDeleteQOTrackedDelRoute(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (u32Resend != 0 || GW_SYNC_bNextFlagged(r->pRouteFlags, r->u16MaxRouteHash, SYNC_FLAG_DELETE)) {
    GW_SYNC_vWriteOne(RESPONSE_DELETE_QO_TRACKED_DEL_ROUTE, static_cast<U16>(GW_NAV_WIN_TRACKED_ROUTE + 32 * cursor()), cursor());
    return;
  }
  cursor() = kNoCursor;
  if (r->u16MaxWayptHash > 0) {
    GW_SYNC_vSetPass(SYNC_DELETE_QO_TRACKED_DEL_WAYPOINT);
    T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void T_GATEWAY_NAV_vNextDeleteQOTrackedDelWaypt(U32 u32Resend) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  if (u32Resend != 0 || GW_SYNC_bNextFlagged(r->pWayptFlags, r->u16MaxWayptHash, SYNC_FLAG_DELETE)) {
    GW_SYNC_vWriteOne(RESPONSE_DELETE_QO_TRACKED_DEL_WAYPOINT, static_cast<U16>(kRegTrackedWaypt + cursor()), cursor());
    return;
  }
  T_GATEWAY_NAV_vLocalSyncComplete();
}

void T_GATEWAY_NAV_vRecvQOTrackedAdd(void) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  cursor() = kNoCursor;
  if (r->u16MaxWayptHash > 0) {
    GW_SYNC_vSetPass(RECV_TRACKED_ADD_WAYPOINT);
    nextRecvTrackedAddWaypoint(0);
  } else if (r->u16MaxRouteHash > 0) {
    GW_SYNC_vSetPass(RECV_TRACKED_ADD_ROUTE);
    nextRecvTrackedAddRoute(0);
  } else {
    T_GATEWAY_NAV_vLocalSyncComplete();
  }
}

void T_GATEWAY_NAV_vStartHashCompare(void) {
  RAVENDOR_SYNC_DATA *r = run();
  if (r == nullptr) return;
  s_tUnique = GW_SYNC_UNIQUE{};
  cursor() = 0;
  s_own.clear();
  s_link.clear();
  if (r->u16MaxWayptUsed == 0 || r->u16MaxWayptHash == 0) {
    s_tUnique.s16UnitWypts = static_cast<S16>(r->u16MaxWayptUsed);
    s_tUnique.s16RavendorWypts = static_cast<S16>(r->u16MaxWayptHash);
    startRouteHashes();
    return;
  }
  // A free own slot below the highest used one is no item: it starts at 0.
  s_own.assign(r->u16MaxWayptUsed, 0);
  GW_TRACK_vOwnList(s_own.data(), r->u16MaxWayptUsed, ownWaypointUsed);
  s_link.assign(r->u16MaxWayptHash, 1);
  r->nRegs = GW_TRACK_nChunk(0, r->u16MaxWayptHash);
  readWayptHashChunk(0);
}
