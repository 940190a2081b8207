// Whole-store operations. The wipe tells every party (autopilot, unit link, peers, menus) and leaves an empty
// store with a fresh root group; its waits run on the kernel clock.
#include "navdata/store/nav_store_bulk.h"

#include <algorithm>
#include <cstring>

#include "accessory/gateway_nav_bulk.h"
#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"

namespace {

constexpr U32 kNoSlot = 0xFFFF;

bool s_bWaypointsRoutesBackuped = false;
WAYPOINT *s_pWaypointsBackup = nullptr;
ROUTE *s_pRoutesBackup = nullptr;
U16 s_cntWaypointsBackup = 0;
U16 s_cntRoutesBackup = 0;

WAYPOINT *own() { return NAV_pWaypointTable()[0]; }

U32 u32Setting(FOURCHARID fcid) {
  U32 u32 = kNoSlot;
  if (!H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr)) u32 = kNoSlot;
  return u32;
}

void vSetU32(FOURCHARID fcid, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void vFreeBackup(void) {
  H_MEMORY_vFree(s_pWaypointsBackup);
  H_MEMORY_vFree(s_pRoutesBackup);
  s_pWaypointsBackup = nullptr;
  s_pRoutesBackup = nullptr;
  s_cntWaypointsBackup = s_cntRoutesBackup = 0;
}

}  // namespace

void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  const U32 u32Cursor = u32Setting(FCID("ICWP")), u32Last = u32Setting(FCID("CLWC"));
  const U32 u32Target = u32Setting(FCID("ITWP")), u32Grid = u32Setting(FCID("IGWP"));

  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vDeleteTrack(i, bOverridePointOfSale);
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  S32 nWendrixs = NAV_nWendrixsUsed();
  for (U32 i = 0, nDone = 0; i < NAV_WENDRIXS; ++i) {
    WENDRIX_HEADER &header = NAV_pWendrixTable()[i].tHeader;
    if (header.nCount == 0) continue;
    --nWendrixs;
    T_NAV_NVRAM_vDeleteWendrix(static_cast<U16>(i), bOverridePointOfSale);
    header.nCount = 0;
    if (++nDone % 5 == 0) T_NAV_vUpdateCursorToWaypointMenuRegistration();
  }
  NAV_vSetWendrixCounters(std::max<S32>(nWendrixs, 0), NAV_nMaxUsedWendrixIndex());

  U_VANTREL_vDeleteAllTWR();
  vSetU32(FCID("SIID"), 0);
  const bool bLink = U_RAVENDOR_u16SendDeleteSharedNavData() != 0;
  L_CLOCK_Sleep(1000);

  NAV_DERIVED_TABLES *pDerived = NAV_pDerivedTables();
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    ROUTE &route = NAV_pRouteTable()[i];
    // A route with a date but no points is wiped too: it would otherwise outlive the wipe.
    if (route.nCount != 0 || route.u32DateTime != 0) T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), bOverridePointOfSale);
    pDerived->au16RouteHash[i] = 0;
    std::memset(&pDerived->aRouteBackup[i], 0, sizeof(ROUTE));
    std::memset(&route, 0, sizeof route);
  }
  NAV_pRouteState()->nRoutesUsed = 0;
  NAV_pRouteState()->nNumberLockedRoutes = 0;
  U_RAVENDOR_vIncOfflineOperation();

  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
  bool bFilesGone = false;
  bool bCursor = false, bLast = false, bTarget = false, bGrid = false;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT &slot = own()[i];
    if (slot.u8Status == WP_STATUS_FREE) continue;
    // Group slots have files too: without them gone the next start would find the old tree.
    if (!bFilesGone && slot.u8Status != WP_STATUS_TEMPORARY) {
      T_NAV_NVRAM_vDeleteAllWaypoints(bOverridePointOfSale);
      bFilesGone = true;
    }
    bCursor = bCursor || u32Cursor == i;
    bLast = bLast || u32Last == i;
    bTarget = bTarget || u32Target == i;
    bGrid = bGrid || u32Grid == i;
    slot.u8Status = WP_STATUS_FREE;
    pDerived->au16WaypointHash[i] = 0;
  }
  NAV_pnWaypointsUsed()[0] = 0;
  NAV_pnMaxUsedWaypointIndex()[0] = 0;
  NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  s.nNumberSharedWaypoints = 0;
  s.nNumberLockedWaypoints = 0;
  vSetU32(FCID("SWID"), 0);
  U_RAVENDOR_vIncOfflineOperation();
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);

  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_GROUP_DATA_bBuildRootGroup();
  if (!T_NAV_GROUP_vKeepInputStateMode()) T_NAV_GROUP_vRefreshData();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);

  if (bLink) {
    T_GATEWAY_NAV_vStartBulkDeleteAll();
  } else {
    U_RAVENDOR_u16SendStorageUpdate();
    U_RAVENDOR_u16SendStorageRequest();
    U_RAVENDOR_vDecOfflineOperation();
    U_RAVENDOR_vDecOfflineOperation();
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  T_NAV_NETWORK_vDeleteWaypoint(0, NAV_WAYPOINT_SLOTS, 0);
  L_MUTEX_Unlock(RES_NAV_DATA);

  if (bCursor) T_NAV_vUpdateCursorWaypoint(kNoSlot);
  if (bLast) T_NAV_vUnregister_Last_Waypoint_Menu();
  if (bTarget) T_NAV_vRemoveTargetNow();
  if (bGrid) T_NAV_vRemoveGridNow();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_vUnregister_Last_Saved_Route_Menu();
  if (T_GATEWAY_NAV_bGatewayFound()) L_CLOCK_Sleep(5000);
  log_me("nav: all tracks, paths, routes, waypoints and groups deleted");
}

void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale) {
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_TRACKS; ++i) T_NAV_vDeleteTrack(i, bOverridePointOfSale);
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE &route = NAV_pRouteTable()[i];
    if (route.nCount != 0 || route.u32DateTime != 0) T_NAV_bDeleteRoute(i, bOverridePointOfSale);
  }
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), bOverridePointOfSale);
  vSetU32(FCID("SWID"), 0);
}

BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void) {
  NAV_LOCK lock;
  if (s_bWaypointsRoutesBackuped) return FALSE;
  const S32 nSlots = std::min<S32>(NAV_pOwnBankState()->nMaxShareWaypointIndex + 1, NAV_WAYPOINT_SLOTS);
  const S32 nRoutes = std::min<S32>(NAV_pRouteState()->nMaxShareRouteIndex + 1, NAV_ROUTES);
  s_cntWaypointsBackup = static_cast<U16>(std::max<S32>(nSlots, 0));
  s_cntRoutesBackup = static_cast<U16>(std::max<S32>(nRoutes, 0));
  s_pWaypointsBackup = static_cast<WAYPOINT *>(H_MEMORY_pvMallocNoWait(std::max<U32>(s_cntWaypointsBackup, 1) * sizeof(WAYPOINT)));
  s_pRoutesBackup = static_cast<ROUTE *>(H_MEMORY_pvMallocNoWait(std::max<U32>(s_cntRoutesBackup, 1) * sizeof(ROUTE)));
  if (s_pWaypointsBackup == nullptr || s_pRoutesBackup == nullptr) {
    log_me("nav: no memory for the backup of the shared part");
    vFreeBackup();
    return FALSE;
  }
  std::memcpy(s_pWaypointsBackup, own(), s_cntWaypointsBackup * sizeof(WAYPOINT));
  std::memcpy(s_pRoutesBackup, NAV_pRouteTable(), s_cntRoutesBackup * sizeof(ROUTE));
  s_bWaypointsRoutesBackuped = true;
  return TRUE;
}

BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void) {
  NAV_LOCK lock;
  if (!s_bWaypointsRoutesBackuped) return FALSE;
  for (U32 i = 0; i < s_cntWaypointsBackup; ++i) {
    own()[i] = s_pWaypointsBackup[i];
    T_NAV_NVRAM_vSaveWaypoint(&own()[i], static_cast<U16>(i), FALSE);
  }
  for (S32 i = s_cntWaypointsBackup; i <= std::min<S32>(NAV_pOwnBankState()->nMaxShareWaypointIndex, NAV_WAYPOINT_SLOTS - 1); ++i) {
    std::memset(&own()[i], 0, sizeof(WAYPOINT));
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), FALSE);
  }
  for (U32 i = 0; i < s_cntRoutesBackup; ++i) {
    NAV_pRouteTable()[i] = s_pRoutesBackup[i];
    NAV_pDerivedTables()->aRouteBackup[i] = s_pRoutesBackup[i];
    T_NAV_NVRAM_vSaveRoute(&NAV_pRouteTable()[i], static_cast<U16>(i), FALSE);
  }
  for (S32 i = s_cntRoutesBackup; i <= std::min<S32>(NAV_pRouteState()->nMaxShareRouteIndex, NAV_ROUTES - 1); ++i) {
    std::memset(&NAV_pRouteTable()[i], 0, sizeof(ROUTE));
    std::memset(&NAV_pDerivedTables()->aRouteBackup[i], 0, sizeof(ROUTE));
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), FALSE);
  }
  vFreeBackup();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  s_bWaypointsRoutesBackuped = false;
  return TRUE;
}

void T_NAV_vSolidStoreAllWaypointsRoutes(void) {
  NAV_LOCK lock;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) T_NAV_NVRAM_vSaveWaypoint(&own()[i], static_cast<U16>(i), FALSE);
  for (U32 i = 0; i < NAV_ROUTES; ++i) T_NAV_NVRAM_vSaveRoute(&NAV_pRouteTable()[i], static_cast<U16>(i), FALSE);
  std::memcpy(NAV_pDerivedTables()->aRouteBackup, NAV_pRouteTable(), sizeof(ROUTE) * NAV_ROUTES);
}

void T_NAV_vConvertAndSaveItem(U8 *pSource) {
  NAV_DATA_STRUCTURE_HEADER header;
  header.u8Type = pSource[0];
  header.u8Version = pSource[1];
  header.u16Size = NAV_u16Get(pSource + 2, true);
  header.u16Index = NAV_u16Get(pSource + 4, true);
  header.u16Reserved = NAV_u16Get(pSource + 6, true);
  U8 *pBody = pSource + NAV_RECORD_HEADER_BYTES;
  T_NAV_DATA_vBigEndianToHost(&header, pBody);
  NAV_LOCK lock;
  const U32 nIndex = header.u16Index;
  switch (header.u8Type) {
    case NAV_FILE_WAYPOINT: {
      if (nIndex >= NAV_WAYPOINT_SLOTS) break;
      WAYPOINT slot{};
      NAV_DATA_STRUCTURE_HEADER out;
      T_NAV_DATA_nConvertRecord(&out, &slot, &header, pBody);
      if (out.u8Type != NAV_FILE_WAYPOINT) break;
      own()[nIndex] = slot;
      S32 &nTop = NAV_pnMaxUsedWaypointIndex()[0];
      nTop = std::max<S32>(nTop, static_cast<S32>(nIndex) + 1);
      T_NAV_NVRAM_vSaveWaypoint(&own()[nIndex], static_cast<U16>(nIndex), TRUE);
      T_NAV_vUpdateWaypointHashTableItem(nIndex);
      break;
    }
    case NAV_FILE_ROUTE: {
      if (nIndex >= NAV_ROUTES) break;
      ROUTE route{};
      NAV_DATA_STRUCTURE_HEADER out;
      T_NAV_DATA_nConvertRecord(&out, &route, &header, pBody);
      if (out.u8Type != NAV_FILE_ROUTE) break;
      NAV_pRouteTable()[nIndex] = route;
      T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(nIndex), TRUE);
      NAV_pDerivedTables()->aRouteBackup[nIndex] = route;
      break;
    }
    case NAV_FILE_TRACK: {
      if (nIndex >= NAV_TRACKS) break;
      TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
      NAV_DATA_STRUCTURE_HEADER out;
      T_NAV_DATA_nConvertRecord(&out, pTrack, &header, pBody);
      if (out.u8Type == NAV_FILE_TRACK) {
        T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(nIndex), TRUE);
        NAV_pTrackHeaderTable()[nIndex] = pTrack->sHeader;
        T_NAV_vSetTrackVisibility(nIndex, TRUE);
      }
      T_NAV_NVRAM_vReleaseTrack();
      break;
    }
    default:
      break;
  }
}
