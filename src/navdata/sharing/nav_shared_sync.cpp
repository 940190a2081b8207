// Both units hash the same big-endian byte sequence, whatever their own byte order.
#include "navdata/sharing/nav_shared_sync.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/streams/nav_unit_link_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/peers/nav_peers.h"
#include "accessory/gateway_nav_bulk.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

U32 nSharedWaypoints() { return static_cast<U32>(std::clamp(NAV_pOwnBankState()->nMaxShareWaypointIndex + 1, 0, 3000)); }
U32 nSharedRoutes() { return static_cast<U32>(std::clamp<S32>(NAV_pRouteState()->nMaxShareRouteIndex + 1, 0, 50)); }

// Records in the big-endian form, one after another.
U8 *pPutRecords(U8 *p, U32 nWaypoints, U32 nRoutes) {
  for (U32 i = 0; i < nWaypoints; ++i, p += NAV_WAYPOINT_BYTES) {
    T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_WAYPOINT, &NAV_pWaypointTable()[0][i], p);
  }
  for (U32 i = 0; i < nRoutes; ++i, p += NAV_ROUTE_BYTES) {
    T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_ROUTE, &NAV_pRouteTable()[i], p);
  }
  return p;
}

U32 u32Crc(const U8 *p, U32 nWaypoints, U32 nRoutes) {
  const U32 nW = nWaypoints * NAV_WAYPOINT_BYTES;
  uLong crc = crc32(0L, p, nW);
  crc = crc32(crc, p + nW, nRoutes * NAV_ROUTE_BYTES);
  return static_cast<U32>(crc);
}

U32 u32HashRun(U32 nWaypoints, U32 nRoutes) {
  std::vector<U8> aBytes(nWaypoints * NAV_WAYPOINT_BYTES + nRoutes * NAV_ROUTE_BYTES);
  pPutRecords(aBytes.data(), nWaypoints, nRoutes);
  return u32Crc(aBytes.data(), nWaypoints, nRoutes);
}

S32 nLowestLockedRoute() {
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    const ROUTE &route = NAV_pRouteTable()[r];
    if (route.bRtNotShared && route.u32DateTime != 0) return static_cast<S32>(r);
  }
  return NAV_ROUTES;
}

}  // namespace

U32 T_NAV_u32HashAllNavData(void) { return u32HashRun(NAV_WAYPOINT_SLOTS, NAV_ROUTES); }

U32 T_NAV_u32HashAllSharedNavData(void) { return u32HashRun(nSharedWaypoints(), nSharedRoutes()); }

U32 T_NAV_u32HashAllSharedNavDataInBuffer(const U8 *pu8NavData) {
  return u32Crc(pu8NavData, nSharedWaypoints(), nSharedRoutes());
}

U8 *T_NAV_pGetGroupNavData(U8 *p) {
  const U32 nW = nSharedWaypoints(), nR = nSharedRoutes();
  NAV_vPut16(p + 4, static_cast<U16>(nW), true);
  NAV_vPut16(p + 6, static_cast<U16>(nR), true);
  NAV_vPut16(p + 8, 0, true);
  NAV_vPut16(p + 10, 0, true);
  U8 *pEnd = pPutRecords(p + NAV_SYNC_HEADER_BYTES, nW, nR);
  NAV_vPut32(p, u32Crc(p + NAV_SYNC_HEADER_BYTES, nW, nR), true);
  return pEnd;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataToRavendor(U8 *p) {
  NAV_LOCK lock;
  return T_NAV_pGetGroupNavData(p);
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *p) {
  NAV_LOCK lock;
  return T_NAV_pGetGroupNavData(p);
}

void T_NAV_vStoreAllSyncedGroupNavDataReceived(const U8 *pNetworkWaypoints, U32 nTotalSyncedWpts,
                                                  const U8 *pNetworkRoutes, U32 nTotalsyncedRoutes) {
  NAV_LOCK lock;
  const S32 nMinLock = NAV_pOwnBankState()->nMinLockWaypointIndex;
  const S32 nRouteRoom = nLowestLockedRoute();
  if (nTotalSyncedWpts >= static_cast<U32>(std::max(nMinLock, 0)) ||
      nTotalsyncedRoutes > static_cast<U32>(nRouteRoom) || (nTotalSyncedWpts > 0 && pNetworkWaypoints == nullptr) ||
      (nTotalsyncedRoutes > 0 && pNetworkRoutes == nullptr)) {
    log_me("nav: received shared data of %u waypoints and %u routes would reach locked data (%d, %d); refused",
           nTotalSyncedWpts, nTotalsyncedRoutes, nMinLock, nRouteRoom);
    return;
  }
  std::vector<ROUTE> aRoutes(nTotalsyncedRoutes);
  for (U32 i = 0; i < nTotalsyncedRoutes; ++i) {
    T_NAV_DATA_vGNDBigEndianToHost(3, NAV_GND_ROUTE, pNetworkRoutes + i * NAV_ROUTE_BYTES, &aRoutes[i]);
    if (!NAV_bRouteIsSound(&aRoutes[i], "received shared route")) {
      log_me("nav: received shared route %u is not sound; the synchronisation is refused", i);
      return;
    }
  }
  WAYPOINT *pOwn = NAV_pWaypointTable()[0];
  for (U32 i = 0; i < nTotalSyncedWpts; ++i) {
    T_NAV_DATA_vGNDBigEndianToHost(3, NAV_GND_WAYPOINT, pNetworkWaypoints + i * NAV_WAYPOINT_BYTES, &pOwn[i]);
    T_NAV_NVRAM_vSaveWaypoint(&pOwn[i], static_cast<U16>(i), FALSE);
  }
  const S32 nMaxShare = std::min(NAV_pOwnBankState()->nMaxShareWaypointIndex, nMinLock - 1);
  for (S32 i = static_cast<S32>(nTotalSyncedWpts); i <= nMaxShare; ++i) {
    std::memset(&pOwn[i], 0, sizeof pOwn[i]);
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), FALSE);
  }
  for (U32 i = 0; i < nTotalsyncedRoutes; ++i) {
    NAV_pRouteTable()[i] = aRoutes[i];
    T_NAV_NVRAM_vSaveRoute(&aRoutes[i], static_cast<U16>(i), FALSE);
    NAV_pDerivedTables()->aRouteBackup[i] = aRoutes[i];
  }
  const S32 nMaxRoute = std::min<S32>(NAV_pRouteState()->nMaxShareRouteIndex, nRouteRoom - 1);
  for (S32 i = static_cast<S32>(nTotalsyncedRoutes); i <= nMaxRoute; ++i) {
    std::memset(&NAV_pRouteTable()[i], 0, sizeof(ROUTE));
    std::memset(&NAV_pDerivedTables()->aRouteBackup[i], 0, sizeof(ROUTE));
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), FALSE);
  }
}

BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pSrc) {
  if (pSrc == nullptr) return FALSE;
  NAV_LOCK lock;
  NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  NAV_ROUTE_STATE &r = *NAV_pRouteState();
  if (pSrc->pWaypoint == nullptr || pSrc->nWaypointCount == 0 ||
      pSrc->nWaypointCount >= static_cast<U32>(std::max(s.nMinLockWaypointIndex, 0)) ||
      pSrc->nRouteCount >= static_cast<U32>(std::max<S32>(r.nMinLockRouteIndex, 0))) {
    log_me("nav: shared data of %u waypoints and %u routes does not fit below the locked data; not replaced",
           pSrc->nWaypointCount, pSrc->nRouteCount);
    return FALSE;
  }
  const U32 nW = std::min<U32>(pSrc->nWaypointCount, NAV_WAYPOINT_SLOTS);
  WAYPOINT *pOwn = NAV_pWaypointTable()[0];
  std::copy(pSrc->pWaypoint, pSrc->pWaypoint + nW, pOwn);
  s.nMaxShareWaypointIndex = static_cast<S32>(nW) - 1;
  for (U32 i = 0; i < nW; ++i) {
    if (pOwn[i].u8Status != WP_STATUS_FREE) T_NAV_NVRAM_vSaveWaypoint(&pOwn[i], static_cast<U16>(i), FALSE);
  }
  if (pSrc->pRoute != nullptr && pSrc->nRouteCount != 0) {
    const U32 nR = std::min<U32>(pSrc->nRouteCount, NAV_ROUTES);
    std::copy(pSrc->pRoute, pSrc->pRoute + nR, NAV_pRouteTable());
    r.nMaxShareRouteIndex = static_cast<S16>(nR - 1);
    for (U32 i = 0; i < nR; ++i) {
      if (NAV_pRouteTable()[i].u32DateTime == 0) continue;
      T_NAV_NVRAM_vSaveRoute(&NAV_pRouteTable()[i], static_cast<U16>(i), FALSE);
      NAV_pDerivedTables()->aRouteBackup[i] = NAV_pRouteTable()[i];
    }
  } else {
    r.nMaxShareRouteIndex = 0;
  }
  return TRUE;
}

namespace {

const ARRAY_OF_STRING_PTRS Shared_WR_Deleted =
    SAME22("All shared waypoints and routes have been deleted.  All locked data remain.");

U32 u32Link(FOURCHARID fcid) {
  U32 u32Value = NAV_LINK_NONE;
  if (!H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr)) return NAV_LINK_NONE;
  return u32Value;
}

}  // namespace

void T_NAV_TWR_vDeleteSharedNavData(void) {
  bool bCursor = false, bTarget = false, bGrid = false;
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  s.bMultiWaypointAddDelete = TRUE;
  const U32 u32Cursor = u32Link(FCID("ICWP"));
  const U32 u32Target = u32Link(FCID("ITWP")), u32Grid = u32Link(FCID("IGWP"));
  ROUTE *pRoutes = NAV_pRouteTable();
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    if (!pRoutes[r].bRtNotShared || pRoutes[r].nCount == 0) continue;
    const U32 nPoints = std::min<U32>(pRoutes[r].nCount, NAV_ROUTE_POINTS);
    for (U32 p = 0; p < nPoints; ++p) {
      if (NAV_bIsWaypointLink(pRoutes[r].anWaypoint[p])) T_NAV_vLockWaypoint(pRoutes[r].anWaypoint[p], FALSE);
    }
  }
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    if (pRoutes[r].bRtNotShared || pRoutes[r].nCount == 0) continue;
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(r), FALSE);
    std::memset(&NAV_pDerivedTables()->aRouteBackup[r], 0, sizeof(ROUTE));
    --NAV_pRouteState()->nRoutesUsed;
    NAV_pDerivedTables()->au16RouteHash[r] = 0;
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(NAV_LINK_ROUTE | r));
    std::memset(&pRoutes[r], 0, sizeof(ROUTE));
  }
  U_RAVENDOR_vIncOfflineOperation();
  WAYPOINT *pOwn = NAV_pWaypointTable()[0];
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT &w = pOwn[i];
    if ((w.u8Status != WP_STATUS_NORMAL && w.u8Status != WP_STATUS_MOB) || w.bWpNotShared) continue;
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(i));
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), FALSE);
    bCursor = bCursor || u32Cursor == i;
    bTarget = bTarget || u32Target == i;
    bGrid = bGrid || u32Grid == i;
    w.u8Status = WP_STATUS_FREE;
    --NAV_pnWaypointsUsed()[0];
    S32 &nMaxUsed = NAV_pnMaxUsedWaypointIndex()[0];
    if (nMaxUsed == static_cast<S32>(i) + 1) nMaxUsed = static_cast<S32>(i);
    NAV_pDerivedTables()->au16WaypointHash[i] = 0;
    --s.nNumberSharedWaypoints;
  }
  U_RAVENDOR_vIncOfflineOperation();
  T_NAV_vSetNavUINote(&Shared_WR_Deleted, nullptr, FALSE);
  s.bMultiWaypointAddDelete = FALSE;
  T_NAV_NETWORK_vMultiWaypointTransfer();
  T_NAV_TWR_vScanForDuplicates();
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  T_NAV_NETWORK_vEditWaypoint(0, NAV_WAYPOINT_SLOTS, pOwn, 0);
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bCursor) T_NAV_vUpdateCursorWaypoint(NAV_LINK_NONE);
  T_NAV_vUnregister_Last_Waypoint_Menu();
  if (bTarget) T_NAV_vRemoveTargetNow();
  if (bGrid) T_NAV_vRemoveGridNow();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_GROUP_vRefreshDirectory();
}
