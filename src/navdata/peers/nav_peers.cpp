// Peer waypoint banks and the change reports of the own bank.
#include "navdata/peers/nav_peers.h"

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/records/nav_hash.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "net/ethernet_address.h"

namespace {

U32 s_NavPeers[NAV_WAYPOINT_BANKS] = {};
NAV_WAYPOINT_CALLBACK s_pfWaypointCallback = nullptr;
S32 s_s32BulkTransfer = 0;

bool bThisUnit(U32 u32Address) {
  return u32Address == NAV_LOOPBACK_ADDRESS || u32Address == 0 || u32Address == s_NavPeers[0];
}

S32 nBoundBank(U32 u32Address) {
  if (bThisUnit(u32Address)) return 0;
  for (S32 i = 1; i < static_cast<S32>(NAV_WAYPOINT_BANKS); ++i) {
    if (s_NavPeers[i] == u32Address) return i;
  }
  return -1;
}

bool bPeerBank(U32 nTable) { return nTable >= 1 && nTable < NAV_WAYPOINT_BANKS; }
bool bStoredStatus(U8 u8Status) { return u8Status >= WP_STATUS_NORMAL && u8Status <= WP_STATUS_MOB; }

// Reports outside a bulk change when a callback is registered and the range lies within the bank.
void vReport(U32 u32Address, U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint, NAV_NETWORK_OP eOp) {
  if (T_NAV_TWR_bGetMultiWaypointFlag()) {
    ++s_s32BulkTransfer;
    return;
  }
  if (s_pfWaypointCallback == nullptr || static_cast<U32>(u16Index) + u16Count > NAV_WAYPOINT_SLOTS) return;
  s_pfWaypointCallback(u32Address, u16Index, u16Count, pWaypoint, eOp);
}

U16 u16Local(U16 u16Link, U8 u8NewStatus, bool bKeepStatus) {
  if (((u16Link >> 12) & 3) == 0) return u16Link;
  NAV_LOCK lock;
  const WAYPOINT *pPeer = T_NAV_pGetWaypoint(u16Link);
  if (pPeer == nullptr) return NAV_LINK_NONE;
  const U16 u16Own = T_NAV_TWR_u16FindWaypoint(pPeer);
  if (u16Own != NAV_LINK_NONE) return u16Own;
  WAYPOINT copy = *pPeer;
  if (!bKeepStatus) copy.u8Status = u8NewStatus;
  return T_NAV_nAddWaypoint(&copy, FALSE);
}

}  // namespace

BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK pfWaypointCallback) {
  NAV_LOCK lock;
  U32 u32Address = 0;
  if (!GSOCKET_bGetUnitAddress(&u32Address)) {
    log_me("nav: no address on %s; peer waypoints are off", T_ETHERNET_pcInterface(0));
    return FALSE;
  }
  s_NavPeers[0] = u32Address;
  s_pfWaypointCallback = pfWaypointCallback;
  return TRUE;
}

S32 T_NAV_NETWORK_nGetPeer(U32 u32IpAddress) {
  NAV_LOCK lock;
  return nBoundBank(u32IpAddress);
}

S32 T_NAV_NETWORK_nAddPeer(U32 u32IpAddress) {
  NAV_LOCK lock;
  const S32 nBank = nBoundBank(u32IpAddress);
  if (nBank >= 0) return nBank;
  for (U32 i = 1; i < NAV_WAYPOINT_BANKS; ++i) {
    if (s_NavPeers[i] == 0) {
      s_NavPeers[i] = u32IpAddress;
      T_NAV_TWR_vInitWaypointTable(i);
      return static_cast<S32>(i);
    }
  }
  log_me("nav: no bank free for peer %08X", u32IpAddress);
  return -1;
}

S32 T_NAV_NETWORK_nDeletePeer(U32 u32IpAddress) {
  NAV_LOCK lock;
  const S32 nBank = nBoundBank(u32IpAddress);
  if (nBank <= 0) return -1;
  s_NavPeers[nBank] = 0;
  T_NAV_TWR_vInitWaypointTable(static_cast<U32>(nBank));
  return nBank;
}

BOOLEAN T_NAV_NETWORK_bSetWaypointData(U32 u32IpAddress, U16 u16StartIndex, U16 u16Count,
                                       const WAYPOINT *pWaypointData, NAV_NETWORK_OP eOperation) {
  NAV_LOCK lock;
  if (u16Count == 0) return TRUE;
  const bool bBulk = u16Count > 1;
  if (bBulk) T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  const S32 nBank = nBoundBank(u32IpAddress);
  BOOLEAN bResult = TRUE;
  if (nBank < 0) {
    log_me("nav: waypoints from unknown unit %08X ignored", u32IpAddress);
    bResult = FALSE;
  } else if (eOperation != NAV_NETWORK_OP_DELETE && pWaypointData == nullptr) {
    log_me("nav: waypoint slice without records ignored");
    bResult = FALSE;
  } else {
    const U32 nTable = static_cast<U32>(nBank);
    // Slots counted wider than 16 bits: a slice near slot 65,535 must not wrap round to the low slots.
    for (U32 i = 0; i < u16Count && bResult; ++i) {
      const U32 nSlot = static_cast<U32>(u16StartIndex) + i;
      switch (eOperation) {
        case NAV_NETWORK_OP_ADD:
          if (bStoredStatus(pWaypointData[i].u8Status)) T_NAV_TWR_nAddNetworkWaypoint(nSlot, &pWaypointData[i], nTable);
          break;
        case NAV_NETWORK_OP_EDIT:
          if (bStoredStatus(pWaypointData[i].u8Status)) {
            T_NAV_TWR_nAddNetworkWaypoint(nSlot, &pWaypointData[i], nTable);
          } else if (pWaypointData[i].u8Status == WP_STATUS_FREE) {
            T_NAV_TWR_bDeleteNetworkWaypoint(nSlot, nTable);
          }
          break;
        case NAV_NETWORK_OP_DELETE:
          T_NAV_TWR_bDeleteNetworkWaypoint(nSlot, nTable);
          break;
        default:
          log_me("nav: waypoint slice with operation %d ignored", static_cast<int>(eOperation));
          bResult = FALSE;
          break;
      }
    }
  }
  if (bBulk) T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  T_NAV_GROUP_vRefreshDirectory();
  return bResult;
}

BOOLEAN T_NAV_NETWORK_bFetchWaypointData(U32 u32IpAddress, U16 u16StartIndex, U16 u16Count,
                                         WAYPOINT *pWaypointData) {
  NAV_LOCK lock;
  const S32 nBank = nBoundBank(u32IpAddress);
  if (nBank < 0) return FALSE;
  if (static_cast<U32>(u16StartIndex) + u16Count > NAV_WAYPOINT_SLOTS) {
    log_me("nav: fetch of waypoints %u+%u past the bank refused", u16StartIndex, u16Count);
    return FALSE;
  }
  for (U32 i = 0; i < u16Count; ++i) pWaypointData[i] = NAV_pWaypointTable()[nBank][u16StartIndex + i];
  return TRUE;
}

S32 T_NAV_NETWORK_nGetMaxWaypointIndex(U32 u32IpAddress) {
  NAV_LOCK lock;
  const S32 nBank = nBoundBank(u32IpAddress);
  return nBank < 0 ? -1 : NAV_pnMaxUsedWaypointIndex()[nBank];
}

void T_NAV_NETWORK_vAddWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint) {
  NAV_LOCK lock;
  if (pWaypoint != nullptr) vReport(0, u16Index, u16Count, pWaypoint, NAV_NETWORK_OP_ADD);
}

void T_NAV_NETWORK_vEditWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint, U32 nTable) {
  NAV_LOCK lock;
  if (pWaypoint != nullptr && nTable < NAV_WAYPOINT_BANKS) {
    vReport(nTable == 0 ? 0 : s_NavPeers[nTable], u16Index, u16Count, pWaypoint, NAV_NETWORK_OP_EDIT);
  }
}

void T_NAV_NETWORK_vDeleteWaypoint(U16 u16Index, U16 u16Count, U32 nTable) {
  NAV_LOCK lock;
  if (nTable < NAV_WAYPOINT_BANKS) {
    vReport(nTable == 0 ? 0 : s_NavPeers[nTable], u16Index, u16Count, nullptr, NAV_NETWORK_OP_DELETE);
  }
}

void T_NAV_NETWORK_vMultiWaypointTransfer(void) {
  NAV_LOCK lock;
  if (s_s32BulkTransfer <= 0) return;
  s_s32BulkTransfer = 0;
  T_NAV_NETWORK_vEditWaypoint(0, NAV_WAYPOINT_SLOTS, NAV_pWaypointTable()[0], 0);
}

U16 T_NAV_TWR_nAddNetworkWaypoint(U32 nIndex, const WAYPOINT *pWaypoint, U32 nTable) {
  if (!bPeerBank(nTable)) return NAV_LINK_NONE;
  NAV_LOCK lock;
  if (!bStoredStatus(pWaypoint->u8Status)) return NAV_LINK_NONE;
  WAYPOINT *aBank = NAV_pWaypointTable()[nTable];
  U32 nSlot = nIndex;
  if (nIndex == NAV_LINK_NONE) {
    nSlot = 0;
    while (nSlot < NAV_WAYPOINT_SLOTS && aBank[nSlot].u8Status != WP_STATUS_FREE) ++nSlot;
    if (nSlot == NAV_WAYPOINT_SLOTS) return NAV_LINK_NONE;
  } else if (nIndex >= NAV_WAYPOINT_SLOTS) {
    log_me("nav: peer waypoint slot %u out of range", nIndex);
    return NAV_LINK_NONE;
  }
  const U32 nLink = nTable << 12 | nSlot;
  const bool bBulk = T_NAV_TWR_bGetMultiWaypointFlag() != FALSE;
  if (aBank[nSlot].u8Status != WP_STATUS_FREE) {
    aBank[nSlot] = *pWaypoint;
    if (!bBulk) {
      T_NAV_TWR_vScanForDuplicates();
      T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
    }
  } else {
    ++NAV_pnWaypointsUsed()[nTable];
    if (NAV_pnMaxUsedWaypointIndex()[nTable] < static_cast<S32>(nSlot) + 1) {
      NAV_pnMaxUsedWaypointIndex()[nTable] = static_cast<S32>(nSlot) + 1;
    }
    aBank[nSlot] = *pWaypoint;
    if (!bBulk) {
      T_NAV_TWR_vSetDuplicateFlag(nLink, 0);
      T_NAV_TWR_vDeclutterWaypointsAdd(nLink);
    }
  }
  return static_cast<U16>(nLink);
}

BOOLEAN T_NAV_TWR_bDeleteNetworkWaypoint(U32 nIndex, U32 nTable) {
  if (nIndex >= NAV_WAYPOINT_SLOTS || !bPeerBank(nTable)) return FALSE;
  NAV_LOCK lock;
  if (NAV_pWaypointTable()[nTable][nIndex].u8Status != WP_STATUS_FREE) {
    T_NAV_vProcessWaypointDeletion(nTable << 12 | nIndex, FALSE);
  }
  return TRUE;
}

void T_NAV_TWR_vInitWaypointTable(U32 nTable) {
  if (!bPeerBank(nTable)) return;
  NAV_LOCK lock;
  for (WAYPOINT &w : NAV_pWaypointTable()[nTable]) w.u8Status = WP_STATUS_FREE;
  NAV_pnMaxUsedWaypointIndex()[nTable] = 0;
  NAV_pnWaypointsUsed()[nTable] = 0;
}

U16 T_NAV_TWR_u16CopyLocal(U16 u16CurrentWaypoint) { return u16Local(u16CurrentWaypoint, 0, true); }

U16 T_NAV_TWR_u16MakeLocal(U16 u16CurrentWaypoint) {
  return u16Local(u16CurrentWaypoint, WP_STATUS_TEMPORARY, false);
}

void NAV_vResetPeers(void) {
  NAV_LOCK lock;
  for (U32 &u32 : s_NavPeers) u32 = 0;
  s_pfWaypointCallback = nullptr;
  s_s32BulkTransfer = 0;
}

void NAV_vSetPeerCallbackForTest(NAV_WAYPOINT_CALLBACK pfWaypointCallback, U32 u32OwnAddress) {
  NAV_LOCK lock;
  s_NavPeers[0] = u32OwnAddress;
  s_pfWaypointCallback = pfWaypointCallback;
}
