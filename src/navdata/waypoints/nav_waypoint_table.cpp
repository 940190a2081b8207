// Own waypoint bank: slot choice, changes, the partition recompute and deletions.
#include "navdata/waypoints/nav_waypoint_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/peers/nav_peers.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"

namespace {

constexpr S32 kLastWaypointSlot = NAV_WAYPOINT_SLOTS - 2;  // slot 2999 never holds a waypoint
constexpr S32 kNoSlot = -1;
constexpr const char *kSource = "./Working/SOURCE/t_nav_twr";
constexpr size_t kSharedRing = 100;

NAV_OWN_BANK_STATE &state() { return *NAV_pOwnBankState(); }
WAYPOINT *own() { return NAV_pWaypointTable()[0]; }

bool bIsWaypoint(U8 u8Status) { return u8Status >= WP_STATUS_NORMAL && u8Status <= WP_STATUS_MOB; }
bool bIsStored(U8 u8Status) { return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_MOB; }
bool bIsFree(S32 nSlot) { return own()[nSlot].u8Status == WP_STATUS_FREE; }
bool bIsOwnSlot(U32 nIndex) { return nIndex < static_cast<U32>(NAV_WAYPOINT_SLOTS); }

U32 u32Setting(FOURCHARID fcid, U32 u32Missing) {
  U32 u32Value = u32Missing;
  return H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr) ? u32Value : u32Missing;
}

// A record into a free slot: dated when undated, the top index raised, a stored one written and, with the
// switch on, noted as the last created waypoint.
WAYPOINT &vPlace(S32 nSlot, const WAYPOINT &record) {
  WAYPOINT &slot = own()[nSlot];
  slot = record;
  NAV_vStampDate(&slot.u32DateTime);
  S32 &nTop = NAV_pnMaxUsedWaypointIndex()[0];
  nTop = std::max(nTop, nSlot + 1);
  if (bIsStored(slot.u8Status)) {
    T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(nSlot), FALSE);
    if (state().bTemporarilyEnableCLWCUpdateForAllModels) {
      H_DATABASE_bUpdateValueU32(FCID("CLWC"), static_cast<U32>(nSlot), P_NORMAL);
    }
  }
  return slot;
}

bool bLinkedUnitHasRoom(void) { return T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints() > 0; }

void vRecomputeSeparator(void) {
  state().nSeperateWaypointIndex = (state().nMaxShareWaypointIndex + state().nMinLockWaypointIndex) / 2;
}

// The slot for a new record of one side, kNoSlot when that side is full.
S32 nChooseSlot(bool bLocked, S32 nReserve) {
  if (state().bDisableShareLockSeperator) {
    // Without the partition every waypoint slot serves either side.
    if (bLocked) {
      for (S32 i = kLastWaypointSlot; i >= 1; --i) {
        if (bIsFree(i)) return i;
      }
    } else {
      for (S32 i = 0; i <= kLastWaypointSlot; ++i) {
        if (bIsFree(i)) return i;
      }
    }
    return kNoSlot;
  }
  const S32 nSep = state().nSeperateWaypointIndex;
  S32 nCandidate = kNoSlot;
  if (bLocked) {
    const S32 nLow = nSep + nReserve;
    for (S32 i = kLastWaypointSlot; i >= std::max(nLow, 0); --i) {
      if (bIsFree(i)) {
        nCandidate = i;
        break;
      }
    }
    if (nCandidate == kNoSlot) nCandidate = nLow - 1;
  } else {
    const S32 nHigh = nSep - nReserve;
    for (S32 i = 0; i <= std::min(nHigh, kLastWaypointSlot); ++i) {
      if (bIsFree(i)) {
        nCandidate = i;
        break;
      }
    }
    if (nCandidate == kNoSlot) nCandidate = nHigh + 1;
  }
  if (nCandidate == nSep || nCandidate == nSep - nReserve || nCandidate == nSep + nReserve) return kNoSlot;
  if (nCandidate < 0 || nCandidate > kLastWaypointSlot || !bIsFree(nCandidate)) return kNoSlot;
  return nCandidate;
}

void vTellPeersEdited(U32 nIndex) { T_NAV_NETWORK_vEditWaypoint(static_cast<U16>(nIndex), 1, &own()[nIndex], 0); }

// A waypoint moved by the recompute: its old and new slot.
struct MOVE {
  S32 nOld;
  S32 nNew;
};

// Routes with points and a date follow the waypoints that moved; a changed route is written back so that the
// next start reads the same points.
void vRemapRoutes(const std::vector<MOVE> &aMoves) {
  if (aMoves.empty()) return;
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    ROUTE &route = NAV_pRouteTable()[r];
    if (route.nCount == 0 || route.u32DateTime == 0) continue;
    bool bChanged = false;
    const U32 nPoints = std::min<U32>(route.nCount, NAV_ROUTE_POINTS);
    for (U32 p = 0; p < nPoints; ++p) {
      for (const MOVE &move : aMoves) {
        if (move.nNew != kNoSlot && route.anWaypoint[p] == move.nOld) {
          route.anWaypoint[p] = static_cast<U16>(move.nNew);
          bChanged = true;
          break;
        }
      }
    }
    if (bChanged) {
      T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(r), FALSE);
      T_NAV_vUpdateRouteHashTableItem(r);
    }
  }
}

}  // namespace

U16 T_NAV_u16WaypointAdd(const WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN bFromGateway) {
  S32 nReserve = 0;
  if (pWaypoint->u8Status == WP_STATUS_MOB) {
    nReserve = 0;
  } else if (pWaypoint->u8Status == WP_STATUS_NORMAL || pWaypoint->u8Status == WP_STATUS_TEMPORARY) {
    nReserve = NAV_WAYPOINT_RESERVE;
  } else {
    log_me("nav: waypoint of status %u not added", static_cast<unsigned>(pWaypoint->u8Status));
    return NAV_LINK_NONE;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_OWN_BANK_STATE &s = state();
  if (!s.bDisableShareLockSeperator) {
    if (s.nSeperateWaypointIndex - nReserve == s.nMaxShareWaypointIndex ||
        s.nSeperateWaypointIndex + nReserve == s.nMinLockWaypointIndex) {
      T_NAV_TWR_vStatisticWaypointStore(FALSE);
    }
    const S32 nSep = s.nSeperateWaypointIndex;
    if (nSep != 0 && s.nMinLockWaypointIndex != 0 &&
        (s.nMaxShareWaypointIndex >= nSep - nReserve || nSep + nReserve >= s.nMinLockWaypointIndex)) {
      L_MUTEX_Unlock(RES_NAV_DATA);
      return NAV_LINK_NONE;
    }
  }
  // Locked before the slot is chosen, so that it lands on the locked side: a locked waypoint among the shared
  // ones would close the shared side until the next recompute.
  WAYPOINT record = *pWaypoint;
  NAV_vClearNameTail(record.sName, sizeof record.sName);
  if (!bFromGateway && record.u8Status != WP_STATUS_TEMPORARY && T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints() < 1) {
    record.bWpNotShared = 1;
  }
  const S32 nSlot = nChooseSlot(record.bWpNotShared != 0, nReserve);
  if (nSlot == kNoSlot) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return NAV_LINK_NONE;
  }
  // Named while the slot is still free, so that the name being chosen does not count as a number in use.
  if (!bImport && record.sName[0] == 0) {
    const char *pcName = T_NAV_GROUP_pGetDefaultWaypointName();
    std::memset(record.sName, 0, sizeof record.sName);
    std::memcpy(record.sName, pcName, std::min(std::strlen(pcName), sizeof record.sName));
  }
  WAYPOINT &slot = vPlace(nSlot, record);
  ++NAV_pnWaypointsUsed()[0];
  T_NAV_NETWORK_vAddWaypoint(static_cast<U16>(nSlot), 1, &slot);
  // The counts follow every addition; the partition bounds only while the partition is on.
  if (slot.bWpNotShared) {
    ++s.nNumberLockedWaypoints;
  } else if (slot.u8Status != WP_STATUS_TEMPORARY) {
    ++s.nNumberSharedWaypoints;
  }
  if (!s.bDisableShareLockSeperator) {
    if (slot.bWpNotShared) {
      s.nMinLockWaypointIndex = std::min(s.nMinLockWaypointIndex, nSlot);
      vRecomputeSeparator();
    } else if (slot.u8Status != WP_STATUS_TEMPORARY) {
      s.nMaxShareWaypointIndex = std::max(s.nMaxShareWaypointIndex, nSlot);
      vRecomputeSeparator();
    }
  }
  T_NAV_vUpdateWaypointHashTableItem(static_cast<U32>(nSlot));
  if (!s.bMultiWaypointAddDelete) {
    T_NAV_TWR_vSetDuplicateFlag(static_cast<U32>(nSlot), 0);
    T_NAV_TWR_vDeclutterWaypointsAdd(static_cast<U32>(nSlot));
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return static_cast<U16>(nSlot);
}

U16 T_NAV_nAddWaypoint(const WAYPOINT *pWaypoint, BOOLEAN bImport) {
  const U16 nSlot = T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
  if (nSlot == NAV_LINK_NONE) return nSlot;
  WAYPOINT added;
  T_NAV_vCopyWaypoint(nSlot, &added);
  U_RAVENDOR_u16SendWayPointAdd(&added);
  return nSlot;
}

U16 T_NAV_u16SaveWaypointFromVantrel(const WAYPOINT *pWaypoint) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 nSlot = T_NAV_nAddWaypoint(pWaypoint, FALSE);
  if (nSlot != NAV_LINK_NONE && own()[nSlot].u8Status != WP_STATUS_TEMPORARY) {
    T_NAV_GROUP_vSetWaypointVisible(nSlot);
    T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), nSlot);
    T_NAV_GROUP_vSetCurrentHighlight(nSlot);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return nSlot;
}

void T_NAV_vSaveWaypoint(U32 nIndex, const WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway) {
  if (!bIsOwnSlot(nIndex) || nIndex > static_cast<U32>(kLastWaypointSlot)) {
    if (nIndex != NAV_LINK_NONE) log_me("nav: waypoint 0x%04X is not an own waypoint slot; not stored", nIndex);
    return;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_OWN_BANK_STATE &s = state();
  WAYPOINT &slot = own()[nIndex];
  WAYPOINT record = *pWaypoint;
  NAV_vClearNameTail(record.sName, sizeof record.sName);
  const bool bMayShare = bFromGateway || bLinkedUnitHasRoom();
  if (slot.u8Status != WP_STATUS_FREE) {
    if (!slot.bWpNotShared && record.bWpNotShared) {
      ++s.nNumberLockedWaypoints;
      if (slot.u8Status != WP_STATUS_TEMPORARY) --s.nNumberSharedWaypoints;
    } else if (slot.bWpNotShared && !record.bWpNotShared) {
      if (bMayShare) {
        --s.nNumberLockedWaypoints;
        ++s.nNumberSharedWaypoints;
      } else {
        record.bWpNotShared = 1;
      }
    } else if (slot.u8Status == WP_STATUS_TEMPORARY && record.u8Status != WP_STATUS_TEMPORARY) {
      if (!record.bWpNotShared && bMayShare) {
        ++s.nNumberSharedWaypoints;
      } else {
        record.bWpNotShared = 1;
        ++s.nNumberLockedWaypoints;
      }
    }
  } else {
    ++NAV_pnWaypointsUsed()[0];
    if (record.u8Status == WP_STATUS_TEMPORARY) record.bWpNotShared = 0;
    if (record.bWpNotShared) {
      ++s.nNumberLockedWaypoints;
    } else if (bMayShare) {
      ++s.nNumberSharedWaypoints;
    } else {
      record.bWpNotShared = 1;
      ++s.nNumberLockedWaypoints;
    }
  }
  slot = record;
  if (slot.u8Status != WP_STATUS_MOB) slot.u8Status = WP_STATUS_NORMAL;
  S32 &nTop = NAV_pnMaxUsedWaypointIndex()[0];
  nTop = std::max(nTop, static_cast<S32>(nIndex) + 1);
  T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(nIndex), bOverridePointOfSale);
  vTellPeersEdited(nIndex);
  U_RAVENDOR_u16SendStorageUpdate();
  T_NAV_vUpdateWaypointHashTableItem(nIndex);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vMakeWaypointPermanent(U32 nIndex) {
  if (!bIsOwnSlot(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  if (slot.u8Status == WP_STATUS_TEMPORARY) {
    slot.u8Status = WP_STATUS_NORMAL;
    T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(nIndex), FALSE);
    vTellPeersEdited(nIndex);
    ++(slot.bWpNotShared ? state().nNumberLockedWaypoints : state().nNumberSharedWaypoints);
    T_NAV_vUpdateWaypointHashTableItem(nIndex);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vLockWaypoint(U32 nIndex, BOOLEAN bUpdateILstorage) {
  if (!bIsOwnSlot(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  const bool bLock = bIsWaypoint(slot.u8Status) && !slot.bWpNotShared;
  if (bLock) {
    slot.bWpNotShared = 1;
    T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(nIndex), FALSE);
    vTellPeersEdited(nIndex);
    --state().nNumberSharedWaypoints;
    ++state().nNumberLockedWaypoints;
    T_NAV_vUpdateWaypointHashTableItem(nIndex);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (bLock && bUpdateILstorage) U_RAVENDOR_u16SendStorageUpdate();
}

U16 T_NAV_u16MoveWaypoint(U32 nOldIndex) {
  if (!bIsOwnSlot(nOldIndex)) return NAV_LINK_NONE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT old = own()[nOldIndex];
  S32 nNew = kNoSlot;
  if (old.bWpNotShared) {
    for (S32 i = kLastWaypointSlot; i >= std::max(state().nMaxShareWaypointIndex + 2, 0); --i) {
      if (bIsFree(i)) {
        nNew = i;
        break;
      }
    }
  } else {
    for (S32 i = 2; i <= std::min(state().nMinLockWaypointIndex - 2, kLastWaypointSlot); ++i) {
      if (bIsFree(i)) {
        nNew = i;
        break;
      }
    }
  }
  if (nNew == kNoSlot) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return NAV_LINK_NONE;
  }
  vPlace(nNew, old);
  S32 nScale = 0;
  H_DATABASE_bFetchS32(FCID("SNCS"), &nScale, nullptr, nullptr);
  T_NAV_TWR_vSetDeclutterFlag(static_cast<U32>(nNew), 0, nScale, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE));
  nScale = 0;
  H_DATABASE_bFetchS32(FCID("SNCL"), &nScale, nullptr, nullptr);
  T_NAV_TWR_vSetDeclutterFlag(static_cast<U32>(nNew), 0, nScale, T_NAV_TWR_pGetDeclutterWaypointTable(TRUE));
  if (old.u8Status != WP_STATUS_FREE) {
    if (bIsStored(old.u8Status)) T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(nOldIndex), FALSE);
    T_NAV_vProcessWaypointDeletion(nOldIndex, FALSE);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return static_cast<U16>(nNew);
}

void T_NAV_vProcessWaypointDeletion(U32 nIndex, BOOLEAN bUnLock) {
  const U32 nBank = (nIndex >> 12) & 3, nSlot = nIndex & 0xFFF;
  if (nIndex != NAV_LINK_NONE && NAV_bIsWaypointLink(nIndex) && nSlot < NAV_WAYPOINT_SLOTS) {
    NAV_pWaypointTable()[nBank][nSlot].u8Status = WP_STATUS_FREE;
    --NAV_pnWaypointsUsed()[nBank];
    if (NAV_pnMaxUsedWaypointIndex()[nBank] == static_cast<S32>(nSlot) + 1) {
      NAV_pnMaxUsedWaypointIndex()[nBank] = static_cast<S32>(nSlot);
    }
    if (u32Setting(FCID("ICWP"), NAV_LINK_NONE) == nIndex) T_NAV_vUpdateCursorWaypoint(NAV_LINK_NONE);
    if (u32Setting(FCID("CLWC"), NAV_LINK_NONE) == nIndex) T_NAV_vUnregister_Last_Waypoint_Menu();
    if (u32Setting(FCID("ITWP"), NAV_LINK_NONE) == nIndex) {
      T_NAV_vRemoveTargetNow();
    } else if (u32Setting(FCID("IGWP"), NAV_LINK_NONE) == nIndex) {
      T_NAV_vRemoveGridNow();
    }
    NAV_vRefreshAfterDeletion();
  }
  if (bUnLock) L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
}

BOOLEAN T_NAV_bDeleteWaypoint(U32 nIndex, BOOLEAN bOverridePointOfSale) {
  if (!bIsOwnSlot(nIndex)) {
    if (nIndex != NAV_LINK_NONE) log_me("nav: waypoint 0x%04X is not an own waypoint slot; not deleted", nIndex);
    return FALSE;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  if (slot.u8Status == WP_STATUS_FREE) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return FALSE;
  }
  BOOLEAN bDeleted = FALSE;
  if (bIsStored(slot.u8Status)) {
    if (slot.bWpNotShared) {
      --state().nNumberLockedWaypoints;
    } else {
      --state().nNumberSharedWaypoints;
      U_RAVENDOR_u16SendWayPointDel(&slot);
    }
    T_NAV_TWR_pu16GetWaypointsHash()[nIndex] = 0;
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(nIndex), bOverridePointOfSale);
    bDeleted = TRUE;
  }
  T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(nIndex), 1, 0);
  T_NAV_vProcessWaypointDeletion(nIndex, TRUE);
  U_RAVENDOR_u16SendStorageUpdate();
  return bDeleted;
}

void T_NAV_vRemoveWaypoint(U32 nIndex, BOOLEAN bUpdateStorage) {
  if (!bIsOwnSlot(nIndex)) {
    if (nIndex != NAV_LINK_NONE) log_me("nav: waypoint 0x%04X is not an own waypoint slot; not removed", nIndex);
    return;
  }
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  if (slot.u8Status == WP_STATUS_FREE) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  if (bIsStored(slot.u8Status)) {
    --(slot.bWpNotShared ? state().nNumberLockedWaypoints : state().nNumberSharedWaypoints);
    T_NAV_TWR_pu16GetWaypointsHash()[nIndex] = 0;
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(nIndex));
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(nIndex), TRUE);
  }
  T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(nIndex), 1, 0);
  T_NAV_vProcessWaypointDeletion(nIndex, TRUE);
  if (bUpdateStorage) U_RAVENDOR_u16SendStorageUpdate();
}

BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 nIndex) {
  if (!bIsOwnSlot(nIndex)) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  const bool bTemporary = slot.u8Status == WP_STATUS_TEMPORARY;
  if (bTemporary) {
    --NAV_pnWaypointsUsed()[0];
    slot.u8Status = WP_STATUS_FREE;
    T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(nIndex), 1, 0);
    T_NAV_TWR_vScanForDuplicates();
    std::memset(&slot, 0, sizeof slot);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bTemporary;
}

BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 nIndex) {
  if (!bIsOwnSlot(nIndex)) return FALSE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  WAYPOINT &slot = own()[nIndex];
  const bool bTemporary = slot.u8Status == WP_STATUS_TEMPORARY;
  if (bTemporary) {
    std::memset(&slot, 0, sizeof slot);
    if (!state().bMultiWaypointAddDelete) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bTemporary;
}

void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic) {
  NAV_OWN_BANK_STATE &s = state();
  s.nMaxShareWaypointIndex = -1;
  s.nMinLockWaypointIndex = -1;
  s.nSeperateWaypointIndex = -1;
  L_MUTEX_LockWait(RES_NAV_DATA);
  std::vector<MOVE> aLocked;  // ascending
  std::vector<MOVE> aShared;  // the last kSharedRing, ascending
  for (S32 i = 0; i < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++i) {
    const WAYPOINT &w = own()[i];
    if (w.u8Status == WP_STATUS_FREE) continue;
    if (w.bWpNotShared) {
      if (s.nMinLockWaypointIndex == -1) s.nMinLockWaypointIndex = i;
    } else {
      s.nMaxShareWaypointIndex = i;
    }
    if (bOnlyStatistic || !bIsWaypoint(w.u8Status)) continue;
    if (w.bWpNotShared) {
      aLocked.push_back({i, kNoSlot});
    } else {
      if (aShared.size() == kSharedRing) aShared.erase(aShared.begin());
      aShared.push_back({i, kNoSlot});
    }
  }
  if (s.nMinLockWaypointIndex == -1) s.nMinLockWaypointIndex = NAV_WAYPOINT_SLOTS - 1;
  bool bFailed = false;
  if (!bOnlyStatistic) {
    size_t nNextLocked = 0;
    size_t nSharedLeft = aShared.size();  // entries below this one are not moved yet
    S32 nLastLockedNew = kNoSlot, nLastSharedNew = kNoSlot;
    while (s.nMaxShareWaypointIndex != -1 && s.nMaxShareWaypointIndex + 9 >= s.nMinLockWaypointIndex) {
      if (nNextLocked >= aLocked.size()) break;
      MOVE &locked = aLocked[nNextLocked];
      const U16 nNew = T_NAV_u16MoveWaypoint(static_cast<U32>(locked.nOld));
      if (nNew != NAV_LINK_NONE) {
        locked.nNew = nNew;
        nLastLockedNew = nNew;
        ++nNextLocked;
        s.nMinLockWaypointIndex =
            nNextLocked < aLocked.size() ? aLocked[nNextLocked].nOld : static_cast<S32>(NAV_WAYPOINT_SLOTS - 1);
        continue;
      }
      if (nSharedLeft == 0) {
        // A ring that was never filled ends in an empty entry; a full one is used up.
        if (aShared.size() < kSharedRing) {
          T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 8308);
          break;
        }
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 8300);
        bFailed = true;
        break;
      }
      MOVE &shared = aShared[nSharedLeft - 1];
      const U16 nSharedNew = T_NAV_u16MoveWaypoint(static_cast<U32>(shared.nOld));
      if (nSharedNew == NAV_LINK_NONE) {
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(kSource, 8316);
        bFailed = true;
        break;
      }
      shared.nNew = nSharedNew;
      nLastSharedNew = nSharedNew;
      --nSharedLeft;
      s.nMaxShareWaypointIndex = nSharedLeft > 0 ? aShared[nSharedLeft - 1].nOld : -1;
    }
    if (!bFailed) {
      if (nLastLockedNew != kNoSlot && nLastLockedNew != 0) s.nMinLockWaypointIndex = nLastLockedNew;
      if (nLastSharedNew != kNoSlot && nLastSharedNew != 0) s.nMaxShareWaypointIndex = nLastSharedNew;
    }
    // Even after a failed pass, the routes follow the waypoints that did move: their old slots are empty now.
    std::vector<MOVE> aMoves;
    for (const MOVE &move : aLocked) {
      if (move.nNew != kNoSlot) aMoves.push_back(move);
    }
    for (const MOVE &move : aShared) {
      if (move.nNew != kNoSlot) aMoves.push_back(move);
    }
    vRemapRoutes(aMoves);
    // The groups name the moved waypoints too; their old slots are free now.
    std::vector<U16> aOld, aNew;
    for (const MOVE &move : aMoves) {
      aOld.push_back(static_cast<U16>(move.nOld));
      aNew.push_back(static_cast<U16>(move.nNew));
    }
    NAV_GROUP_vRemapMovedWaypoints(aOld.data(), aNew.data(), static_cast<U32>(aOld.size()));
  }
  if (!bFailed && s.nMinLockWaypointIndex >= s.nMaxShareWaypointIndex) vRecomputeSeparator();
  L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_TWR_vHashWaypoints();
}

BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bWpNotShared) {
  NAV_OWN_BANK_STATE &s = state();
  if (!s.bDisableShareLockSeperator) {
    if (s.nSeperateWaypointIndex == s.nMaxShareWaypointIndex || s.nSeperateWaypointIndex == s.nMinLockWaypointIndex) {
      T_NAV_TWR_vStatisticWaypointStore(TRUE);
    }
    const S32 nSep = s.nSeperateWaypointIndex;
    if (nSep != 0 && s.nMinLockWaypointIndex != 0 &&
        (nSep == s.nMaxShareWaypointIndex || nSep == s.nMinLockWaypointIndex)) {
      return FALSE;
    }
    if (bWpNotShared && nSep > kLastWaypointSlot) return TRUE;
  }
  return nChooseSlot(bWpNotShared != 0, 0) != kNoSlot;
}

void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(S32 bEnable) {
  state().bTemporarilyEnableCLWCUpdateForAllModels = bEnable;
}

void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(S32) {}
