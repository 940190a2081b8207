// Group slots share the own waypoint bank: shared groups grow from slot 0, locked ones from slot 2999, with the
// waypoint separator between them.
#include "navdata/groups/nav_group_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/streams/nav_unit_link_records.h"
#include "navdata/records/nav_hash.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "view/view.h"
#include "settings/database.h"
#include "util/crc16.h"

namespace {

constexpr S32 kTopSlot = NAV_WAYPOINT_SLOTS - 1;
constexpr S32 kNone = -1;

U16 s_IdRootGroup = NAV_LINK_NONE;
U16 s_DefaultGroupID = NAV_LINK_NONE;
U16 s_u7UnitID = 0x40;
U32 s_u32IsInAnyCount = 0;
U32 s_u32IsInVisibleCount = 0;

WAYPOINT *own() { return NAV_pWaypointTable()[0]; }
NAV_OWN_BANK_STATE &state() { return *NAV_pOwnBankState(); }

bool bIsGroupStatus(U32 u8Status) {
  return u8Status == WP_STATUS_GROUP_HEADER || u8Status == WP_STATUS_GROUP_BODY || u8Status == WP_STATUS_GROUP_CLAIMED;
}

// A group link in the plain form: bits 14-15 set, bank bits clear, slot at most 2999 (0xCFFF is slot 2999).
bool bPlainGroupLink(U32 nLink) {
  if (nLink == NAV_GROUP_LOCKED_BODY) return true;
  return (nLink & 0xF000) == NAV_LINK_GROUP && (nLink & 0x0FFF) <= static_cast<U32>(kTopSlot);
}

bool bGroupMember(U16 u16Place) { return (u16Place & 0xC000) == 0xC000 && (u16Place & 0x0FFF) < NAV_WAYPOINT_SLOTS; }

void vNote(const char *pcWhat) {
  char acText[64];
  std::snprintf(acText, sizeof acText, "Set Group Slot ERR: %s", pcWhat);
  log_me("nav: %s", acText);
  T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(acText, 2);
}

S32 nScanUp(S32 nFrom, S32 nTo) {
  for (S32 i = nFrom; i <= nTo; ++i) {
    if (own()[i].u8Status == WP_STATUS_FREE) return i;
  }
  return kNone;
}

S32 nScanDown(S32 nFrom, S32 nTo) {
  for (S32 i = nFrom; i >= nTo; --i) {
    if (own()[i].u8Status == WP_STATUS_FREE) return i;
  }
  return kNone;
}

// Steps 1 and 2 of a claim: the candidate slot, or kNone when the partition is full.
S32 nChooseGroupSlot(bool bNotShared) {
  NAV_OWN_BANK_STATE &s = state();
  if (s.bDisableShareLockSeperator) {
    return bNotShared ? nScanDown(kTopSlot, 1) : nScanUp(0, kTopSlot);
  }
  if (s.nSeperateWaypointIndex == s.nMaxShareWaypointIndex || s.nSeperateWaypointIndex == s.nMinLockWaypointIndex) {
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
  }
  const S32 nSep = s.nSeperateWaypointIndex;
  if (nSep != 0 && s.nMinLockWaypointIndex != 0 &&
      (nSep == s.nMaxShareWaypointIndex || nSep == s.nMinLockWaypointIndex)) {
    return kNone;
  }
  if (bNotShared) {
    const S32 n = nScanDown(kTopSlot, std::max(nSep, 0));
    return n != kNone ? n : std::max(nSep - 1, 0);
  }
  const S32 n = nScanUp(0, std::min(nSep, kTopSlot));
  return n != kNone ? n : std::min(nSep + 1, kTopSlot);
}

void vWriteSlotFile(U32 nSlot) { T_NAV_NVRAM_vSaveWaypoint(&own()[nSlot], static_cast<U16>(nSlot), FALSE); }

GROUP_HEADER *pHeaderOf(U16 u16Link) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Link);
  return p != nullptr && p->tHeader.u8Status == WP_STATUS_GROUP_HEADER ? &p->tHeader : nullptr;
}

GROUP_BODY *pBodyOf(U16 u16Link) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Link);
  return p != nullptr ? &p->tBody : nullptr;
}

// One walk of the tree for the queries and the unit-id rewrite; pfPlace answers for one place (TRUE ends the
// walk), a FALSE group entry ends only that group.
// A group met again inside itself recurses one level per visit: the step count alone would end it only after
// tens of thousands of nested calls, beyond any task's stack. No real tree is this deep; deeper counts as
// running out of steps.
constexpr U32 kMaxGroupDepth = 64;
thread_local U32 t_u32GroupDepth = 0;

template <typename PLACE>
BOOLEAN bWalkGroup(U16 uidGroup, U32 *pnCount, bool bVisibleOnly, PLACE &&place) {
  if (++*pnCount > NAV_GROUP_QUERY_STEPS) return FALSE;
  if (t_u32GroupDepth >= kMaxGroupDepth) {
    *pnCount = NAV_GROUP_QUERY_STEPS + 1;
    return FALSE;
  }
  struct Depth {
    Depth() { ++t_u32GroupDepth; }
    ~Depth() { --t_u32GroupDepth; }
  } depth;
  GROUP_HEADER *pHeader = pHeaderOf(uidGroup);
  if (pHeader == nullptr) return FALSE;
  if (bVisibleOnly && pHeader->bHide) return FALSE;
  for (U16 u16Body = pHeader->u16FirstBodyIndex; u16Body != NAV_LINK_NONE;) {
    GROUP_BODY *pBody = pBodyOf(u16Body);
    if (pBody == nullptr) break;
    if (++*pnCount > NAV_GROUP_QUERY_STEPS) return FALSE;
    for (U16 &u16Place : pBody->u16Item) {
      if (++*pnCount > NAV_GROUP_QUERY_STEPS) return FALSE;
      if (place(u16Place, pnCount)) return TRUE;
      if (*pnCount > NAV_GROUP_QUERY_STEPS) return FALSE;
    }
    u16Body = pBody->u16NextIndex;
  }
  return FALSE;
}

bool bRouteHolds(U16 u16Route, U16 u16Link, U32 *pnCount) {
  const ROUTE &route = NAV_pRouteTable()[u16Route & 0x07FF];
  const U32 nPoints = std::min<U32>(route.nCount, NAV_ROUTE_POINTS);
  for (U32 p = 0; p < nPoints; ++p) {
    if (++*pnCount > NAV_GROUP_QUERY_STEPS) return false;
    if (route.anWaypoint[p] == u16Link) return true;
  }
  return false;
}

// Groups entered during one delete; a group met twice is a loop and is not entered again.
constexpr U32 kDeleteDepth = 750;
bool bDeleteGroup(U16 indexGroup, std::vector<U16> &aEntered) {
  GROUP_HEADER *pHeader = pHeaderOf(indexGroup);
  if (pHeader == nullptr) return false;
  if (std::find(aEntered.begin(), aEntered.end(), indexGroup) != aEntered.end() || aEntered.size() >= kDeleteDepth) {
    log_me("nav: group 0x%04X met again while deleting; the loop is not followed", indexGroup);
    return false;
  }
  aEntered.push_back(indexGroup);
  std::vector<U16> aBodies;
  for (U16 u16Body = pHeader->u16FirstBodyIndex; u16Body != NAV_LINK_NONE;) {
    GROUP_BODY *pBody = pBodyOf(u16Body);
    if (pBody == nullptr) break;
    if (std::find(aBodies.begin(), aBodies.end(), u16Body) != aBodies.end()) {
      log_me("nav: body chain of group 0x%04X loops at 0x%04X; the walk stops", indexGroup, u16Body);
      break;
    }
    aBodies.push_back(u16Body);
    for (U16 u16Place : pBody->u16Item) {
      if (u16Place >= NAV_LINK_GROUP && u16Place != NAV_LINK_NONE && NAV_nGroupLinkSlot(u16Place) <= 2999 &&
          (u16Place & 0x3000) == 0) {
        bDeleteGroup(u16Place, aEntered);
      }
    }
    u16Body = pBody->u16NextIndex;
  }
  T_NAV_vFreeGroupSlot(indexGroup);
  return true;
}

}  // namespace

U16 T_NAV_GROUP_DATA_nGetRootGroup(void) { return s_IdRootGroup; }
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void) { return s_IdRootGroup; }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void) { return s_DefaultGroupID; }
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void) { return s_u7UnitID; }

GROUP_SLOT *T_NAV_pGetGroupSlot(U16 slotIndex) {
  if (!bPlainGroupLink(slotIndex)) return nullptr;
  WAYPOINT &slot = own()[NAV_nGroupLinkSlot(slotIndex)];
  if (!bIsGroupStatus(slot.u8Status)) return nullptr;
  return reinterpret_cast<GROUP_SLOT *>(&slot);
}

BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *p1, const GROUP_HEADER *p2) {
  return p1->u8Status == p2->u8Status && p1->bHide == p2->bHide && p1->bWpNotShared == p2->bWpNotShared &&
         p1->u8Icon == p2->u8Icon && p1->u16Depth == p2->u16Depth && p1->u32DateTime == p2->u32DateTime &&
         std::strncmp(p1->sName, p2->sName, sizeof p1->sName) == 0;
}

U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared) {
  NAV_OWN_BANK_STATE &s = state();
  const S32 nSlot = nChooseGroupSlot(bNotShared != 0);
  if (nSlot == kNone) return NAV_LINK_NONE;
  if (s.bDisableShareLockSeperator) {
    if (nSlot == 0 || nSlot == kTopSlot || own()[nSlot].u8Status != WP_STATUS_FREE) return NAV_LINK_NONE;
  } else if (nSlot == s.nSeperateWaypointIndex) {
    return NAV_LINK_NONE;
  }
  if (own()[nSlot].u8Status != WP_STATUS_FREE) return NAV_LINK_NONE;  // the slot beyond a full side is taken
  std::memset(&own()[nSlot], 0, sizeof(WAYPOINT));
  own()[nSlot].u8Status = WP_STATUS_GROUP_CLAIMED;
  NAV_pDerivedTables()->au16WaypointHash[nSlot] = 0;
  if (bNotShared) {
    if (nSlot < s.nMinLockWaypointIndex || s.nMinLockWaypointIndex == 0) s.nMinLockWaypointIndex = nSlot;
  } else {
    S32 &nMaxUsed = NAV_pnMaxUsedWaypointIndex()[0];
    nMaxUsed = std::max(nMaxUsed, nSlot + 1);
    s.nMaxShareWaypointIndex = std::max(s.nMaxShareWaypointIndex, nSlot);
    ++NAV_pnWaypointsUsed()[0];
  }
  if (!s.bDisableShareLockSeperator) {
    s.nSeperateWaypointIndex = s.nSeperateWaypointIndex != 0 && s.nMinLockWaypointIndex != 0
                                   ? (s.nMinLockWaypointIndex + s.nMaxShareWaypointIndex) / 2
                                   : s.nMaxShareWaypointIndex;
  }
  return static_cast<U16>(NAV_LINK_GROUP | nSlot);
}

BOOLEAN T_NAV_bSetGroupSlot(U16 slotIndex, const GROUP_SLOT *pGroupSlot) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  BOOLEAN bDone = FALSE;
  const U32 u8Status = pGroupSlot->tBody.u8Status;
  const bool bRecord = u8Status == WP_STATUS_GROUP_HEADER || u8Status == WP_STATUS_GROUP_BODY;
  if (slotIndex != NAV_GROUP_LOCKED_BODY && ((slotIndex & 0xC000) != 0xC000 || (slotIndex & 0x0FFF) > 2999)) {
    vNote("SLOT INDEX INVALID !!!");
  } else if ((slotIndex != NAV_GROUP_LOCKED_BODY && (slotIndex & 0x3000) != 0) || !bRecord) {
    log_me("nav: group slot 0x%04X not written (status %u)", slotIndex, u8Status);
  } else {
    const U32 nSlot = NAV_nGroupLinkSlot(slotIndex);
    const U16 u16Next = pGroupSlot->tBody.u16NextIndex;
    if ((u16Next & 0xC000) == 0xC000 && NAV_nGroupLinkSlot(u16Next) < NAV_WAYPOINT_SLOTS &&
        NAV_nGroupLinkSlot(u16Next) == nSlot && (u16Next == NAV_GROUP_LOCKED_BODY || (u16Next & 0x3000) == 0)) {
      vNote("SLOT LINK ITSELF !!!");
    } else {
      std::memcpy(&own()[nSlot], pGroupSlot, sizeof(WAYPOINT));
      vWriteSlotFile(nSlot);
      bDone = TRUE;
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return bDone;
}

void T_NAV_vFreeGroupSlot(U16 slotIndex) {
  if (T_NAV_pGetGroupSlot(slotIndex) == nullptr) return;
  const U32 nSlot = NAV_nGroupLinkSlot(slotIndex);
  std::memset(&own()[nSlot], 0, sizeof(WAYPOINT));
  NAV_pDerivedTables()->au16WaypointHash[nSlot] = 0;
  --NAV_pnWaypointsUsed()[0];
  S32 &nMaxUsed = NAV_pnMaxUsedWaypointIndex()[0];
  if (nMaxUsed == static_cast<S32>(nSlot) + 1) nMaxUsed = static_cast<S32>(nSlot);
  T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(nSlot), TRUE);
}

void T_NAV_vDeleteGpWpSlot(U16 slotIndex) {
  if ((slotIndex & 0xC000) != 0 || (slotIndex & 0x0FFF) > 2999) {
    log_me("nav: slot 0x%04X to clear is not an own slot", slotIndex);
    return;
  }
  const U32 nSlot = slotIndex & 0x0FFF;
  T_NAV_vUpdateCurrentRouteArray(nSlot);
  std::memset(&own()[nSlot], 0, sizeof(WAYPOINT));
  U16 u16Crc = 0;
  U_CRC16_vCrc16(&u16Crc, reinterpret_cast<const U8 *>(&own()[nSlot]), NAV_WAYPOINT_BYTES, TRUE);
  NAV_pDerivedTables()->au16WaypointHash[nSlot] = u16Crc;
  T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(nSlot), FALSE);
}

void T_NAV_vSaveGpWpSlot(U16 slotIndex, const U8 *pSlotData) {
  if ((slotIndex & 0x0FFF) > 2999) {
    log_me("nav: card slot 0x%04X past the table; not loaded", slotIndex);
    return;
  }
  const U32 nSlot = slotIndex & 0x0FFF;
  T_NAV_DATA_vGNDBigEndianToHost(3, NAV_GND_WAYPOINT, pSlotData, &own()[nSlot]);
  NAV_pDerivedTables()->au16WaypointHash[nSlot] = T_NAV_TWR_u16HashWaypoint(&own()[nSlot]);
  vWriteSlotFile(nSlot);
}

BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared) {
  const NAV_OWN_BANK_STATE &s = state();
  const S32 nSep = s.nSeperateWaypointIndex;
  const bool bOn = !s.bDisableShareLockSeperator;
  S32 i;
  if (!bWpNotShared) {
    for (i = 0; i < kTopSlot - 1 && own()[i].u8Status != WP_STATUS_FREE && (!bOn || i <= nSep - NAV_WAYPOINT_RESERVE);
         ++i) {
    }
  } else {
    for (i = kTopSlot - 1; i > 0 && own()[i].u8Status != WP_STATUS_FREE && (!bOn || i >= nSep + NAV_WAYPOINT_RESERVE);
         --i) {
    }
  }
  return i != nSep && i != nSep - NAV_WAYPOINT_RESERVE && i != nSep + NAV_WAYPOINT_RESERVE;
}

BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared) {
  const S32 nSlot = nChooseGroupSlot(bNotShared != 0);
  return nSlot != kNone && nSlot != state().nSeperateWaypointIndex;
}

int T_NAV_TWR_nGetGroupTotalCount(void) {
  NAV_LOCK lock;
  return static_cast<int>(std::count_if(own(), own() + NAV_WAYPOINT_SLOTS, [](const WAYPOINT &w) {
    return w.u8Status == WP_STATUS_GROUP_HEADER || w.u8Status == WP_STATUS_GROUP_BODY;
  }));
}

int T_NAV_TWR_nGetGroupVisibleCount(void) {
  NAV_LOCK lock;
  return static_cast<int>(std::count_if(own(), own() + NAV_WAYPOINT_SLOTS,
                                        [](const WAYPOINT &w) { return w.u8Status == WP_STATUS_GROUP_HEADER; }));
}

U16 T_NAV_GROUP_DATA_nNewGroup(const GROUP_HEADER *pNewGroup) {
  NAV_LOCK lock;
  const U16 u16Link = T_NAV_nAllocGroupSlot(pNewGroup->bWpNotShared);
  if (u16Link == NAV_LINK_NONE) return NAV_LINK_NONE;
  GROUP_SLOT slot;
  slot.tHeader = *pNewGroup;
  if (!T_NAV_bSetGroupSlot(u16Link, &slot)) {
    T_NAV_vFreeGroupSlot(u16Link);
    return NAV_LINK_NONE;
  }
  return u16Link;
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, const GROUP_HEADER *pGroup) {
  GROUP_SLOT slot;
  slot.tHeader = *pGroup;
  return T_NAV_bSetGroupSlot(indexGroup, &slot);
}

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup) {
  NAV_LOCK lock;
  std::vector<U16> aEntered;
  return bDeleteGroup(indexGroup, aEntered) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID) {
  {
    NAV_LOCK lock;
    if ((groupID & 0xC000) != 0xC000 || NAV_nGroupLinkSlot(groupID) > 2999) return FALSE;
    const U32 u8Status = own()[NAV_nGroupLinkSlot(groupID)].u8Status;
    if (u8Status != WP_STATUS_GROUP_HEADER && u8Status != WP_STATUS_GROUP_BODY) return FALSE;
    s_DefaultGroupID = groupID;
  }
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), groupID, P_NORMAL);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID) {
  if (s_IdRootGroup == NAV_LINK_NONE) return FALSE;
  BOOLEAN bDone;
  {
    NAV_LOCK lock;
    U32 nCount = 0;
    bDone = T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(s_IdRootGroup, u7UnitID, &nCount);
    s_u7UnitID = u7UnitID;
  }
  H_DATABASE_bUpdateValueU32(FCID("SUID"), u7UnitID, P_NORMAL);
  return bDone;
}

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32 *pnCount) {
  bool bBroken = false;
  bWalkGroup(uidGroup, pnCount, false, [&](U16 &u16Place, U32 *) {
    if (NAV_bIsLocalTrackLink(u16Place, s_u7UnitID)) {
      u16Place = static_cast<U16>(NAV_LINK_TRACK | u7UnitID | (u16Place & 0x3F));
    } else if (bGroupMember(u16Place)) {
      if (!T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(u16Place, u7UnitID, pnCount)) bBroken = true;
    }
    return false;
  });
  return *pnCount > NAV_GROUP_QUERY_STEPS || bBroken ? FALSE : TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 uidGroup, U16 indexWaypoint, U32 *pnCount) {
  const bool bWaypoint = (indexWaypoint & 0xC000) == 0 && (indexWaypoint & 0x0FFF) < NAV_WAYPOINT_SLOTS;
  return bWalkGroup(uidGroup, pnCount, false, [&](U16 &u16Place, U32 *pn) {
    if (u16Place == indexWaypoint) return true;
    if (bGroupMember(u16Place)) return T_NAV_GROUP_DATA_bIsInGroup(u16Place, indexWaypoint, pn) != FALSE;
    if (bWaypoint && NAV_bIsRouteLink(u16Place)) return bRouteHolds(u16Place, indexWaypoint, pn);
    return false;
  });
}

BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 uidGroup, U16 indexWaypoint, U32 *pnCount) {
  return bWalkGroup(uidGroup, pnCount, true, [&](U16 &u16Place, U32 *pn) {
    if (u16Place == indexWaypoint) return true;
    if (bGroupMember(u16Place)) return T_NAV_GROUP_DATA_bIsInVisibleGroup(u16Place, indexWaypoint, pn) != FALSE;
    if (NAV_bIsRouteLink(u16Place) && !NAV_pRouteTable()[u16Place & 0x07FF].bHide) {
      return bRouteHolds(u16Place, indexWaypoint, pn);
    }
    return false;
  });
}

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint) {
  if (s_IdRootGroup == NAV_LINK_NONE) return FALSE;
  NAV_LOCK lock;
  s_u32IsInAnyCount = 0;
  return T_NAV_GROUP_DATA_bIsInGroup(s_IdRootGroup, indexWaypoint, &s_u32IsInAnyCount);
}

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint) {
  if (s_IdRootGroup == NAV_LINK_NONE) return FALSE;
  NAV_LOCK lock;
  s_u32IsInVisibleCount = 0;
  return T_NAV_GROUP_DATA_bIsInVisibleGroup(s_IdRootGroup, indexWaypoint, &s_u32IsInVisibleCount);
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pFileName, U32 nLine) {
  log_me("nav: integrity check failed at %s line %u", pFileName, nLine);
}

U32 T_NAV_GROUP_DATA_nGetGroupChildList(U16, U16, U16 *, U32) { return 0; }
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16, const U16 *, U32) { return FALSE; }

void NAV_GROUP_vSetRootGroup(U16 u16Root) { s_IdRootGroup = u16Root; }

void NAV_GROUP_vInitDefaultGroup(void) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("SNDG"), &u32Value, &bValid, nullptr) && u32Value <= 0xFFFF &&
      T_NAV_pGetGroupSlot(static_cast<U16>(u32Value)) != nullptr) {
    s_DefaultGroupID = static_cast<U16>(u32Value);
    return;
  }
  s_DefaultGroupID = s_IdRootGroup;
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), s_IdRootGroup, P_NORMAL);
}

U16 NAV_GROUP_u16ComputeUnitID(U32 u32Model, U32 u32Serial) {
  const U64 u64Id = static_cast<U64>(u32Model) << 32 | u32Serial;
  return static_cast<U16>((u64Id % 31 + 1) << 6);
}

void NAV_GROUP_vInitUnitID(void) {
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("SUID"), &u32Value, &bValid, nullptr) && bValid && u32Value <= 0x7C0) {
    s_u7UnitID = static_cast<U16>(u32Value);
    return;
  }
  U32 u32Model = 0, u32Serial = 0;
  H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, &bValid, nullptr);
  H_DATABASE_bFetchU32(FCID("SENU"), &u32Serial, &bValid, nullptr);
  s_u7UnitID = NAV_GROUP_u16ComputeUnitID(u32Model, u32Serial);
  H_DATABASE_bUpdateValueU32(FCID("SUID"), s_u7UnitID, P_NORMAL);
}

void NAV_GROUP_vRemapMovedWaypoints(const U16 *pau16Old, const U16 *pau16New, U32 nMoves) {
  if (nMoves == 0) return;
  for (U32 nSlot = 0; nSlot < NAV_WAYPOINT_SLOTS; ++nSlot) {
    if (own()[nSlot].u8Status != WP_STATUS_GROUP_BODY) continue;
    GROUP_BODY &body = reinterpret_cast<GROUP_SLOT *>(&own()[nSlot])->tBody;
    bool bChanged = false;
    for (U16 &u16Place : body.u16Item) {
      for (U32 m = 0; m < nMoves; ++m) {
        if (u16Place == pau16Old[m]) {
          u16Place = pau16New[m];
          bChanged = true;
          break;
        }
      }
    }
    if (bChanged) vWriteSlotFile(nSlot);
  }
}

void NAV_GROUP_vReset(void) {
  s_IdRootGroup = NAV_LINK_NONE;
  s_DefaultGroupID = NAV_LINK_NONE;
  s_u7UnitID = 0x40;
}
