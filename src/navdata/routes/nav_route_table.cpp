// Route table: partition slot choice, changes, backups, finds and data-space variants.
#include "navdata/routes/nav_route_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "accessory/gateway_nav_bulk.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/menus/nav_menus.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/records/nav_hash.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/routes/nav_route_partition.h"
#include "settings/database.h"

namespace {

constexpr NAV_ROUTE_STATE kStart = {-1, NAV_ROUTES - 1, -1, 0, 0};
NAV_ROUTE_STATE s_State = kStart;
U16 s_nCheckWptDelete[NAV_CHECK_WPT_DELETE];
S32 s_nCheckWptDelCount = 0;

bool bInUse(const ROUTE &route) { return route.nCount != 0 || route.u32DateTime != 0; }
ROUTE &slotOf(U32 nIndex) { return NAV_pRouteTable()[nIndex]; }
ROUTE &backupOf(U32 nIndex) { return NAV_pDerivedTables()->aRouteBackup[nIndex]; }
U32 nLinks(const ROUTE &route) { return std::min<U32>(route.nCount, NAV_ROUTE_POINTS); }

// A waypoint link of any bank whose slot exists.
bool bIsWaypointPoint(U32 nLink) { return (nLink & 0xC000) == 0 && (nLink & 0x0FFF) < NAV_WAYPOINT_SLOTS; }

bool bSameLinks(const ROUTE &a, const ROUTE &b) {
  return std::memcmp(a.anWaypoint, b.anWaypoint, nLinks(a) * sizeof a.anWaypoint[0]) == 0;
}

bool bSameName(const ROUTE &a, const ROUTE &b) { return std::memcmp(a.sName, b.sName, sizeof a.sName) == 0; }

// A route from a caller may carry a count from outside; every loop trusts at most 50 points.
bool bAcceptable(const ROUTE *pRoute, const char *pcWhere) { return NAV_bRouteIsSound(pRoute, pcWhere); }

void vKeep(U32 nIndex) {
  backupOf(nIndex) = slotOf(nIndex);
  T_NAV_vUpdateRouteHashTableItem(nIndex);
}

// The slot search of one side; the separator's own slot is never taken except the first slot examined.
S32 nFreeSlot(bool bLocked) {
  const bool bAll = NAV_pOwnBankState()->bDisableShareLockSeperator;
  const S32 nSep = bAll ? -1 : s_State.nSeperateRouteIndex;
  const S32 nStep = bLocked ? -1 : 1;
  for (S32 i = bLocked ? NAV_ROUTES - 1 : 0;;) {
    if (!bInUse(slotOf(i))) return i;
    const S32 nNext = i + nStep;
    if (nNext < 0 || nNext >= static_cast<S32>(NAV_ROUTES) || nNext == nSep) return -1;
    i = nNext;
  }
}

// Shares each locked own waypoint among the points of a shared route with points (the caller holds the mutex or
// accepts a change between the copy and the save).
void vShareWaypoints(const ROUTE &route) {
  if (route.bRtNotShared || route.nCount == 0) return;
  for (U32 p = 0; p < nLinks(route); ++p) {
    const U32 nLink = route.anWaypoint[p];
    if (!bIsWaypointPoint(nLink) || (nLink & 0x3000) != 0) continue;
    WAYPOINT copy{};
    T_NAV_vCopyWaypoint(nLink, &copy);
    if (!copy.bWpNotShared) continue;
    copy.bWpNotShared = 0;
    U_RAVENDOR_u16SendWayPointEdit(nLink, &copy);
    T_NAV_vSaveWaypoint(nLink, &copy, FALSE, FALSE);
  }
}

void vNoteLastRoute(U16 nIndex, int nLine, const char *pcFunction) {
  H_DATABASE_bUpdateValueU32(FCID("CLRT"), nIndex, P_NORMAL);
  log_me("[%d]%s: CLRT updated to %d\n", nLine, pcFunction, static_cast<int>(nIndex));
}

void vAppendCheckDelete(U16 nLink) {
  for (S32 i = 0; i < s_nCheckWptDelCount; ++i) {
    if (s_nCheckWptDelete[i] == nLink) return;
  }
  if (s_nCheckWptDelCount >= static_cast<S32>(NAV_CHECK_WPT_DELETE)) {
    log_me("nav: delete-check list full; waypoint 0x%04X stays", nLink);
    return;
  }
  s_nCheckWptDelete[s_nCheckWptDelCount++] = nLink;
}

}  // namespace

NAV_ROUTE_STATE *NAV_pRouteState(void) { return &s_State; }

void NAV_vResetRouteState(void) {
  s_State = kStart;
  std::fill(std::begin(s_nCheckWptDelete), std::end(s_nCheckWptDelete), NAV_LINK_NONE);
  s_nCheckWptDelCount = 0;
}

U16 *NAV_pu16CheckWptDelete(void) { return s_nCheckWptDelete; }
S32 *NAV_pnCheckWptDelCount(void) { return &s_nCheckWptDelCount; }

void T_NAV_TWR_vHashRoutes(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  s_State.nRoutesUsed = 0;
  s_State.nNumberLockedRoutes = 0;
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE &route = slotOf(i);
    if (!bInUse(route)) {
      NAV_pDerivedTables()->au16RouteHash[i] = 0;
      continue;
    }
    ++s_State.nRoutesUsed;
    if (route.bRtNotShared) ++s_State.nNumberLockedRoutes;
    T_NAV_vUpdateRouteHashTableItem(i);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute) {
  const ROUTE *pStored = T_NAV_pGetRoute(nIndex);
  if (pStored == nullptr) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  *pRoute = *pStored;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared) {
  const S32 nSlot = nFreeSlot(bNotShared != 0);
  if (nSlot < 0) return NAV_LINK_NONE;
  if (!NAV_pOwnBankState()->bDisableShareLockSeperator) {
    if (bNotShared) {
      s_State.nMinLockRouteIndex = static_cast<S16>(std::min<S32>(s_State.nMinLockRouteIndex, nSlot));
    } else {
      s_State.nMaxShareRouteIndex = static_cast<S16>(std::max<S32>(s_State.nMaxShareRouteIndex, nSlot));
    }
    if (s_State.nMaxShareRouteIndex < s_State.nMinLockRouteIndex) {
      s_State.nSeperateRouteIndex = static_cast<S16>((s_State.nMinLockRouteIndex + s_State.nMaxShareRouteIndex) / 2);
    }
  }
  return static_cast<U16>(nSlot);
}

U16 T_NAV_u16RouteAdd(ROUTE *pRoute) {
  if (!bAcceptable(pRoute, "route add")) return NAV_LINK_NONE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 nSlot = T_NAV_u16FindAvailableRoute(pRoute->bRtNotShared);
  if (nSlot == NAV_LINK_NONE) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return NAV_LINK_NONE;
  }
  ROUTE &stored = slotOf(nSlot);
  stored = *pRoute;
  NAV_vStampDate(&stored.u32DateTime);
  if (bInUse(stored)) {
    if (T_GATEWAY_NAV_s16GetRavendorEmptyRoutes() < 1) {
      stored.bRtNotShared = 1;
      pRoute->bRtNotShared = 1;
    }
    if (stored.bRtNotShared) ++s_State.nNumberLockedRoutes;
    T_NAV_vUpdateRouteHashTableItem(nSlot);
    T_NAV_NVRAM_vSaveRoute(&stored, nSlot, FALSE);
    backupOf(nSlot) = stored;
    ++s_State.nRoutesUsed;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return nSlot;
}

namespace {

// Steps after a successful add: 'CLRT', the route's waypoints shared, the report. The report waits for the
// gateway task, which takes RES_NAV_DATA, so the caller must not hold it.
void vAfterRouteAdd(U16 nSlot, const ROUTE *pRoute, const char *pcFunction, int nLine) {
  vNoteLastRoute(nSlot, nLine, pcFunction);
  if (!bInUse(*pRoute) || pRoute->bRtNotShared) return;
  ROUTE stored;
  T_NAV_vCopyRoute(nSlot, &stored);
  vShareWaypoints(stored);
  U_RAVENDOR_u16SendRouteAdd(&stored);
}

}  // namespace

U16 T_NAV_nAddRoute(ROUTE *pRoute) {
  const U16 nSlot = T_NAV_u16RouteAdd(pRoute);
  if (nSlot != NAV_LINK_NONE) vAfterRouteAdd(nSlot, pRoute, "T_NAV_nAddRoute", __LINE__);
  return nSlot;
}

U16 T_NAV_u16SaveRouteFromVantrel(ROUTE *pRoute) {
  const U16 nSlot = T_NAV_u16RouteAdd(pRoute);
  if (nSlot == NAV_LINK_NONE) return nSlot;
  vAfterRouteAdd(nSlot, pRoute, "T_NAV_u16SaveRouteFromVantrel", __LINE__);
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), static_cast<U16>(NAV_LINK_ROUTE | nSlot));
  L_MUTEX_Unlock(RES_NAV_DATA);
  return nSlot;
}

void T_NAV_vRouteStore(U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway) {
  if (nIndex == NAV_LINK_NONE) return;
  if (nIndex >= NAV_ROUTES) {
    log_me("nav: route slot %u past the table; not stored", nIndex);
    return;
  }
  if (!bAcceptable(pRoute, "route store")) return;
  ROUTE &slot = slotOf(nIndex);
  if (!bInUse(slot)) {
    ++s_State.nRoutesUsed;
    if (pRoute->bRtNotShared) ++s_State.nNumberLockedRoutes;
  } else if (slot.bRtNotShared && !pRoute->bRtNotShared) {
    if (bFromGateway || T_GATEWAY_NAV_s16GetRavendorEmptyRoutes() > 0) {
      --s_State.nNumberLockedRoutes;
    } else {
      pRoute->bRtNotShared = 1;
    }
  } else if (!slot.bRtNotShared && pRoute->bRtNotShared) {
    ++s_State.nNumberLockedRoutes;
  }
  slot = *pRoute;
  if (!bInUse(slot)) return;
  T_NAV_NVRAM_vSaveRoute(&slot, static_cast<U16>(nIndex), bOverridePointOfSale);
  backupOf(nIndex) = slot;
  U_RAVENDOR_u16SendStorageUpdate();
  T_NAV_vUpdateRouteHashTableItem(nIndex);
}

BOOLEAN T_NAV_bSaveRoute(U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (nIndex == NAV_LINK_NONE) return FALSE;
  if (nIndex >= NAV_ROUTES || !bAcceptable(pRoute, "route save")) {
    log_me("nav: route for slot %u not saved", nIndex);
    return FALSE;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  for (U32 p = 0; p < nLinks(*pRoute); ++p) {
    U16 &nLink = pRoute->anWaypoint[p];
    if (nLink == NAV_LINK_NONE) {
      L_MUTEX_Unlock(RES_NAV_DATA);
      return FALSE;
    }
    if ((nLink & 0x3000) == 0) continue;
    if (!bIsWaypointPoint(nLink)) {
      log_me("nav: route point 0x%04X names no peer waypoint; route not saved", nLink);
      L_MUTEX_Unlock(RES_NAV_DATA);
      return FALSE;
    }
    const WAYPOINT peer = *T_NAV_pGetWaypoint(nLink);
    const U16 nOwn = T_NAV_TWR_u16FindWaypoint(&peer);
    if (nOwn != NAV_LINK_NONE) {
      nLink = nOwn;
      continue;
    }
    WAYPOINT copy = peer;
    copy.u8Status = WP_STATUS_TEMPORARY;
    const U16 nAdded = T_NAV_u16WaypointAdd(&copy, FALSE, FALSE);
    if (nAdded == NAV_LINK_NONE) {
      L_MUTEX_Unlock(RES_NAV_DATA);
      return FALSE;
    }
    U_RAVENDOR_u16SendWayPointAdd(T_NAV_pGetWaypoint(nAdded));
    nLink = nAdded;
  }
  vShareWaypoints(*pRoute);
  U_RAVENDOR_u16SendRouteSave(nIndex, pRoute);
  T_NAV_vRouteStore(nIndex, pRoute, bOverridePointOfSale, FALSE);
  L_MUTEX_Unlock(RES_NAV_DATA);
  return TRUE;
}

void T_NAV_vShareAllRouteWaypoints(const ROUTE *pRoute) { vShareWaypoints(*pRoute); }

void T_NAV_vSaveRouteSlot(U32 slotIndex, const U8 *pu8Record) {
  if (slotIndex >= NAV_ROUTES) {
    log_me("nav: route slot %u past the table; record not stored", slotIndex);
    return;
  }
  ROUTE route;
  NAV_vUnpackRouteOrder(pu8Record, &route, true);
  if (!bAcceptable(&route, "route record")) return;
  slotOf(slotIndex) = route;
  T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(slotIndex), FALSE);
  vKeep(slotIndex);
}

U16 T_NAV_u16MoveRoute(U32 nOldIndex) {
  if (nOldIndex >= NAV_ROUTES) return NAV_LINK_NONE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  S32 nNew = -1;
  if (slotOf(nOldIndex).bRtNotShared) {
    for (S32 i = NAV_ROUTES - 1; i > s_State.nMaxShareRouteIndex && i >= 0; --i) {
      if (!bInUse(slotOf(i))) {
        nNew = i;
        break;
      }
    }
  } else {
    for (S32 i = 0; i < s_State.nMinLockRouteIndex && i < static_cast<S32>(NAV_ROUTES); ++i) {
      if (!bInUse(slotOf(i))) {
        nNew = i;
        break;
      }
    }
  }
  // A route whose save in the new slot failed stays where it is, with its file and backup.
  if (nNew < 0 || !T_NAV_bProcessRouteWaypoints(nOldIndex, static_cast<U32>(nNew))) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return NAV_LINK_NONE;
  }
  T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(nOldIndex), FALSE);
  std::memset(&backupOf(nOldIndex), 0, sizeof(ROUTE));
  std::memset(&slotOf(nOldIndex), 0, sizeof(ROUTE));
  L_MUTEX_Unlock(RES_NAV_DATA);
  return static_cast<U16>(nNew);
}

BOOLEAN T_NAV_bProcessRouteWaypoints(U32 nOldIndex, U32 nNewIndex) {
  if (nOldIndex >= NAV_ROUTES) return FALSE;
  ROUTE copy = slotOf(nOldIndex);
  bool bChanged = false;
  if (copy.nCount >= 1 && copy.nCount <= NAV_ROUTE_POINTS) {
    for (U32 p = 0; p < copy.nCount; ++p) {
      U16 &nLink = copy.anWaypoint[p];
      if (!bIsWaypointPoint(nLink)) continue;
      const WAYPOINT old = *T_NAV_pGetWaypoint(nLink);
      if (old.bWpNotShared == copy.bRtNotShared) continue;
      WAYPOINT fresh{};
      fresh.u8Status = WP_STATUS_NORMAL;
      fresh.bHide = old.bHide;
      fresh.bWpNotShared = copy.bRtNotShared;
      fresh.u8Icon = old.u8Icon;
      fresh.u16Depth = old.u16Depth;
      fresh.u32DateTime = old.u32DateTime;
      fresh.pt = old.pt;
      std::memcpy(fresh.sName, old.sName, sizeof fresh.sName);
      const U16 nAdded = T_NAV_u16WaypointAdd(&fresh, FALSE, FALSE);
      if (nAdded != NAV_LINK_NONE) U_RAVENDOR_u16SendWayPointAdd(T_NAV_pGetWaypoint(nAdded));
      vAppendCheckDelete(nLink);
      nLink = nAdded;
      bChanged = true;
    }
  }
  if (nNewIndex != NAV_LINK_NONE) return T_NAV_bSaveRoute(nNewIndex, &copy, FALSE);
  if (bChanged) return T_NAV_bSaveRoute(nOldIndex, &copy, FALSE);
  return TRUE;
}

void T_NAV_vLockRoute(U32 nIndex, BOOLEAN) {
  if (nIndex >= NAV_ROUTES) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &route = slotOf(nIndex);
  if (route.nCount != 0 && !route.bRtNotShared) {
    route.bRtNotShared = 1;
    T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(nIndex), FALSE);
    ++s_State.nNumberLockedRoutes;
    U_RAVENDOR_u16SendStorageUpdate();
    vKeep(nIndex);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_bDeleteRoute(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (nIndex >= NAV_ROUTES) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  ROUTE &route = slotOf(nIndex);
  if (!bInUse(route)) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return FALSE;
  }
  --s_State.nRoutesUsed;
  if (route.bRtNotShared) {
    T_NAV_vDeleteRouteMenuInZephrinMenu(&route);
    --s_State.nNumberLockedRoutes;
    U_RAVENDOR_u16SendStorageUpdate();
  } else {
    U_RAVENDOR_u16SendRouteDelete(&route);
  }
  NAV_pDerivedTables()->au16RouteHash[nIndex] = 0;
  T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(nIndex), bOverridePointOfSale);
  std::memset(&backupOf(nIndex), 0, sizeof(ROUTE));
  std::memset(&route, 0, sizeof route);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  U_RAVENDOR_u16SendStorageUpdate();
  L_MUTEX_Unlock(RES_NAV_DATA);
  U32 u32Last = NAV_LINK_NONE;
  if (H_DATABASE_bFetchU32(FCID("CLRT"), &u32Last, nullptr, nullptr) && u32Last == nIndex) {
    T_NAV_vUnregister_Last_Saved_Route_Menu();
  }
  return TRUE;
}

void T_NAV_vRouteDelete(U32 nRtIndex, BOOLEAN bUpdateStorage) {
  if (nRtIndex >= NAV_ROUTES) return;
  ROUTE &route = slotOf(nRtIndex);
  if (route.nCount == 0) return;
  --s_State.nRoutesUsed;
  if (route.bRtNotShared) --s_State.nNumberLockedRoutes;
  NAV_pDerivedTables()->au16RouteHash[nRtIndex] = 0;
  T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(nRtIndex), FALSE);
  std::memset(&backupOf(nRtIndex), 0, sizeof(ROUTE));
  route.nCount = 0;
  route.u32DateTime = 0;
  if (bUpdateStorage) U_RAVENDOR_u16SendStorageUpdate();
}

void T_NAV_vDeleteRouteSlot(U32 slotIndex) {
  if (slotIndex >= NAV_ROUTES) return;
  std::memset(&slotOf(slotIndex), 0, sizeof(ROUTE));
  T_NAV_vUpdateRouteHashTableItem(slotIndex);
  T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(slotIndex), FALSE);
  std::memset(&backupOf(slotIndex), 0, sizeof(ROUTE));
}

U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute) {
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE &route = slotOf(i);
    if (route.nCount == pRoute->nCount && bSameLinks(route, *pRoute)) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

BOOLEAN T_NAV_bCompareRoutes(const ROUTE *a, const ROUTE *b) {
  return a->nCount == b->nCount && a->bRtNotShared == b->bRtNotShared && a->u32DateTime == b->u32DateTime &&
         bSameLinks(*a, *b) && bSameName(*a, *b);
}

BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *a, const ROUTE *b) { return bSameLinks(*b, *a) && bSameName(*a, *b); }

U16 T_NAV_u16FindRouteEx(const ROUTE *pRoute, NAV_DATA_SPACE *pData) {
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const ROUTE &route = slotOf(i);
    if (pData == nullptr) {
      if (T_NAV_bCompareRoutes(&route, pRoute)) return static_cast<U16>(i);
      continue;
    }
    if (route.nCount != pRoute->nCount || route.u32DateTime != pRoute->u32DateTime || !bSameName(route, *pRoute)) {
      continue;
    }
    bool bSame = true;
    for (U32 p = 0; p < nLinks(route) && bSame; ++p) {
      const WAYPOINT *pOwn = T_NAV_pGetWaypoint(route.anWaypoint[p]);
      const WAYPOINT *pSpace = T_NAV_pGetWaypointEX(pData, pRoute->anWaypoint[p]);
      if (pOwn == nullptr || pSpace == nullptr) {
        bSame = false;
        break;
      }
      U8 au8Own[NAV_WAYPOINT_BYTES], au8Space[NAV_WAYPOINT_BYTES];
      NAV_vPackWaypoint(pOwn, au8Own);
      NAV_vPackWaypoint(pSpace, au8Space);
      bSame = std::memcmp(au8Own, au8Space, sizeof au8Own) == 0;
    }
    if (bSame) return static_cast<U16>(i);
  }
  return NAV_LINK_NONE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U32 indexRoute, U32 nUidLinkToAdd) {
  if (indexRoute > NAV_ROUTES - 1) return FALSE;
  const ROUTE &route = slotOf(indexRoute);
  // A route without points has no last point to repeat.
  if (route.nCount == 0 || route.nCount > NAV_ROUTE_POINTS) return FALSE;
  const U32 nLast = route.anWaypoint[route.nCount - 1];
  if (nLast >= 0x4000 || (nLast & 0x0FFF) >= NAV_WAYPOINT_SLOTS || !bIsWaypointPoint(nUidLinkToAdd)) return FALSE;
  return T_NAV_bWaypointCompare(T_NAV_pGetWaypoint(nLast), T_NAV_pGetWaypoint(nUidLinkToAdd));
}

ROUTE *T_NAV_pGetOldRoute(U32 nIndex) { return nIndex < NAV_ROUTES ? &backupOf(nIndex) : nullptr; }

BOOLEAN T_NAV_bStoreOldRoute(U32 nIndex) { return nIndex < NAV_ROUTES; }

ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U32 nIndex) {
  if (pData == nullptr) return T_NAV_pGetRoute(nIndex);
  return nIndex < NAV_ROUTES && nIndex < pData->nRouteCount ? &pData->pRoute[nIndex] : nullptr;
}

U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
  if (pData == nullptr) return T_NAV_u16FindAvailableRoute(bNotShared);
  const U32 nEntries = std::min<U32>(pData->nRouteCount, NAV_ROUTES);
  for (int nTry = 0; nTry < 2; ++nTry) {
    for (U32 i = 0; i < nEntries; ++i) {
      if (!bInUse(pData->pRoute[i])) return static_cast<U16>(i);
    }
    if (nTry == 0) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
  }
  return NAV_LINK_NONE;
}

U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
  if (pData == nullptr) return T_NAV_u16RouteAdd(pRoute);
  const U16 nEntry = T_NAV_u16FindAvailableRouteEX(pData, pRoute->bRtNotShared);
  if (nEntry != NAV_LINK_NONE) pData->pRoute[nEntry] = *pRoute;
  return nEntry;
}

U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
  return pData == nullptr ? T_NAV_nAddRoute(pRoute) : T_NAV_u16RouteAddEX(pData, pRoute);
}

void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_vRouteStore(nIndex, pRoute, bOverridePointOfSale, FALSE);
    return;
  }
  ROUTE *pEntry = T_NAV_pGetRouteEX(pData, nIndex);
  if (pEntry == nullptr) return;
  if (bInUse(*pEntry) && pEntry->bRtNotShared && !pRoute->bRtNotShared && T_GATEWAY_NAV_s16AvailableLocalRoutes() < 1) {
    pRoute->bRtNotShared = 1;
  }
  *pEntry = *pRoute;
}

void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) {
    T_NAV_bSaveRoute(nIndex, pRoute, bOverridePointOfSale);
    return;
  }
  T_NAV_vRouteStoreEX(pData, nIndex, pRoute, bOverridePointOfSale);
}

BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) return T_NAV_bDeleteRoute(nIndex, bOverridePointOfSale);
  ROUTE *pEntry = T_NAV_pGetRouteEX(pData, nIndex);
  if (pEntry == nullptr || !bInUse(*pEntry)) return FALSE;
  std::memset(pEntry, 0, sizeof *pEntry);
  return TRUE;
}

void T_NAV_vShareAllRouteWaypointsEX(NAV_DATA_SPACE *pData, const ROUTE *pRoute) {
  if (pData == nullptr) T_NAV_vShareAllRouteWaypoints(pRoute);
}
