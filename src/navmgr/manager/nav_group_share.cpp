// Share, lock, show and hide for one item, the multi-select selection and the whole tree, and the bulk report of
// the shared-state changes to the unit link.
#include "navmgr/manager/nav_group_share.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "accessory/gateway.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_bulk.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_notices.h"
#include "nav/nav_task.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/manager/nav_group_delete.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/language.h"
#include "view/view.h"

namespace {

const ARRAY_OF_STRING_PTRS kOutOfMemory = SAME22("Out of waypoint/route memory.");

constexpr U8 kBulkNone = 0, kBulkShare = 1, kBulkLock = 2;
constexpr U32 kMaxChain = NAV_WAYPOINT_SLOTS;

// The bulk change record of one multi-select share or lock.
struct BULK_RECORD {
  U8 s_BulkShareMode = kBulkNone;
  std::array<U8, NAV_WAYPOINT_SLOTS> s_u8WptBulkFlag{};
  std::array<U16, NAV_WAYPOINT_SLOTS> s_u16WptDeleteFlag{};
  std::array<U8, NAV_ROUTES> s_u8RtBulkFlag{};
  std::array<U16, NAV_ROUTES> s_u16RtDeleteFlag{};
};
BULK_RECORD s_Bulk;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }

void clearBulk(U8 u8Mode) {
  s_Bulk.s_u8WptBulkFlag.fill(0);
  s_Bulk.s_u16WptDeleteFlag.fill(0xFFFF);
  s_Bulk.s_u8RtBulkFlag.fill(0);
  s_Bulk.s_u16RtDeleteFlag.fill(0xFFFF);
  s_Bulk.s_BulkShareMode = u8Mode;
}

// The busy notice is drawn by the view task only while the store lock is free; the work then holds the lock
// until it is done, whether or not the caller held it.
class BusyWork {
 public:
  BusyWork() {
    const ERC erc = L_MUTEX_Unlock(RES_NAV_DATA);
    m_bTaken = erc != 0 && erc != -lsMUTEX_NESTED;
    T_NAV_vStartBusy();
    L_MUTEX_LockWait(RES_NAV_DATA);
  }
  // Gives the lock back when the work took it for itself.
  void release() {
    if (m_bTaken) L_MUTEX_Unlock(RES_NAV_DATA);
    m_bTaken = false;
  }
  ~BusyWork() { release(); }
  BusyWork(const BusyWork &) = delete;
  BusyWork &operator=(const BusyWork &) = delete;

 private:
  bool m_bTaken = false;
};

void collect(void) { T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup()); }

void enterRoot(void) {
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  if (NAV_GROUP_bIsRouteLink(root)) {
    T_NAV_GROUP_bEnterRoute(root, 0xFFFF);
  } else {
    T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  }
}

void outOfRoom(void) {
  T_NAV_vSetNavUINoteWithTimeout(&kOutOfMemory, nullptr, 5, FALSE);
  T_VIEW_vRequestExpeditedViewUpdate();
  if (T_GATEWAY_NAV_bIsParticipating()) L_CLOCK_Sleep(3000);
}

BOOLEAN sameState(U32 u32Bit, BOOLEAN bDest) { return (u32Bit != 0) == (bDest != FALSE) ? TRUE : FALSE; }

U16 convertedWaypoint(const WAYPOINT &w, BOOLEAN bDest, BOOLEAN *pbAdded) {
  *pbAdded = FALSE;
  return NAV_GROUP_u16ConvertedWaypoint(w, bDest, FALSE, pbAdded);
}

// A conversion replaces the record and the collection frees the old one; what the boat navigates keeps its state.
U16 s_u16SkippedInUse = 0xFFFF;
BOOLEAN inUse(U16 v) { return NAV_GROUP_bKeepInUse(v, &s_u16SkippedInUse); }
// The refusal of what was skipped, once per operation.
void reportSkipped(void) {
  if (s_u16SkippedInUse != 0xFFFF) NAV_GROUP_vRefuseInUse(s_u16SkippedInUse, TRUE);
  s_u16SkippedInUse = 0xFFFF;
}

BOOLEAN ownSlot(U16 link) { return link < NAV_WAYPOINT_SLOTS ? TRUE : FALSE; }

S32 convertGroup(U16 uId, U16 parent, BOOLEAN bDest) {
  const GROUP_HEADER *g = NAV_GROUP_pGroup(uId);
  if (g == nullptr || sameState(g->bWpNotShared, bDest) || inUse(uId)) return 1;
  const BOOLEAN bDefault = (uId | 0xC000) == (T_NAV_GROUP_DATA_nGetDefaultGroup() | 0xC000) ? TRUE : FALSE;
  const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(uId, parent, bDest);
  if (copy == 0xFFFF) return -1;
  if (bDefault) T_NAV_GROUP_DATA_bSetDefaultGroup(copy);
  T_NAV_GROUP_DATA_bRemoveLink(parent, uId);
  return 1;
}

S32 convertWaypoint(U16 uId, U16 parent, BOOLEAN bDest) {
  const WAYPOINT *p = NAV_GROUP_pWaypoint(uId);
  if (p == nullptr || sameState(p->bWpNotShared, bDest) || inUse(uId)) return 1;
  BOOLEAN bAdded = FALSE;
  const U16 link = convertedWaypoint(*p, bDest, &bAdded);
  if (link == 0xFFFF) return -1;
  if (ownSlot(link)) {
    if (!bDest && bAdded && s_Bulk.s_BulkShareMode == kBulkShare) s_Bulk.s_u8WptBulkFlag[link] = 1;
    if (bDest && s_Bulk.s_BulkShareMode == kBulkLock) {
      s_Bulk.s_u8WptBulkFlag[link] = 2;
      s_Bulk.s_u16WptDeleteFlag[link] = uId;
    }
  }
  T_NAV_GROUP_DATA_bRemoveLink(parent, uId);
  T_NAV_GROUP_DATA_bAddLink(parent, link);
  if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId)) T_NAV_bDeleteWaypoint(uId, FALSE);
  return 1;
}

S32 convertRoute(U16 uId, U16 parent, BOOLEAN bDest) {
  const ROUTE *r = NAV_GROUP_pRoute(uId);
  if (r == nullptr || sameState(r->bRtNotShared, bDest) || inUse(uId)) return 1;
  const ROUTE old = *r;
  const U16 u16OldIndex = static_cast<U16>(uId & 0x7FF);
  ROUTE rec{};
  rec.nCount = old.nCount;
  rec.bHide = old.bHide;
  rec.u32DateTime = old.u32DateTime;
  std::memcpy(rec.sName, old.sName, sizeof rec.sName);
  rec.bRtNotShared = bDest ? 1 : 0;
  for (U32 i = 0; i < old.nCount && i < NAV_ROUTE_POINTS; ++i) {
    const U16 point = old.anWaypoint[i];
    rec.anWaypoint[i] = point;
    const WAYPOINT *w = NAV_GROUP_pWaypoint(point);
    if (w == nullptr || sameState(w->bWpNotShared, bDest)) continue;
    BOOLEAN bAdded = FALSE;
    const U16 converted = convertedWaypoint(*w, bDest, &bAdded);
    if (converted == 0xFFFF) return -1;
    if (!bDest && bAdded && s_Bulk.s_BulkShareMode == kBulkShare && ownSlot(converted)) {
      s_Bulk.s_u8WptBulkFlag[converted] = 1;
    }
    rec.anWaypoint[i] = converted;
  }
  U16 u16Index = T_NAV_u16FindRoute(&rec);
  T_NAV_vActivateUpdateHideStatus();
  BOOLEAN bAdded = FALSE;
  if (u16Index == 0xFFFF) {
    ROUTE added = rec;
    u16Index = T_NAV_nAddRoute(&added);
    if (u16Index >= NAV_ROUTES) return -1;
    bAdded = TRUE;
    if (!bDest && s_Bulk.s_BulkShareMode == kBulkShare) s_Bulk.s_u8RtBulkFlag[u16Index] = 1;
  }
  u16Index &= 0x7FF;
  if (u16Index >= NAV_ROUTES) return -1;
  if (bDest && s_Bulk.s_BulkShareMode == kBulkLock) {
    s_Bulk.s_u8RtBulkFlag[u16Index] = 2;
    s_Bulk.s_u16RtDeleteFlag[u16Index] = u16OldIndex;
  }
  const U16 link = static_cast<U16>(NAV_LINK_ROUTE | u16Index);
  T_NAV_GROUP_DATA_bRemoveLink(parent, uId);
  const BOOLEAN bLinked = T_NAV_GROUP_DATA_bAddLink(parent, link);
  if (!T_NAV_GROUP_DATA_bIsInAnyGroup(uId)) T_NAV_bDeleteRoute(u16OldIndex, FALSE);
  T_NAV_bStoreOldRoute(u16Index);
  if (bAdded && bLinked) T_NAV_bSaveRoute(u16Index, &rec, FALSE);
  return 1;
}

void hideOrShow(U16 v, BOOLEAN bHide) {
  if (GROUP_HEADER *g = NAV_GROUP_pGroup(v)) {
    GROUP_HEADER copy = *g;
    copy.bHide = bHide ? 1 : 0;
    T_NAV_GROUP_DATA_bModifyGroup(v, &copy);
  } else if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
    WAYPOINT copy = *w;
    copy.bHide = bHide ? 1 : 0;
    if (!T_GATEWAY_bLocalSupportGroupNavData() && !copy.bWpNotShared) U_RAVENDOR_u16SendWayPointEdit(v, &copy);
    T_NAV_vSaveWaypoint(v, &copy, FALSE, FALSE);
  } else if (ROUTE *r = NAV_GROUP_pRoute(v)) {
    const U32 nIndex = v & 0x7FFu;
    T_NAV_bStoreOldRoute(nIndex);
    r->bHide = bHide ? 1 : 0;
    ROUTE copy = *r;
    T_NAV_bSaveRoute(nIndex, &copy, FALSE);
  } else if (NAV_GROUP_pOwnTrack(v) != nullptr) {
    const U32 nIndex = v & 0x3Fu;
    if ((T_NAV_bGetTrackVisibility(nIndex) != FALSE) == (bHide != FALSE)) T_NAV_vSetTrackVisibility(nIndex, !bHide);
  } else if (NAV_GROUP_pWendrix(v) != nullptr) {
    const U32 nIndex = v & 0x3Fu;
    if ((T_NAV_bGetWendrixVisibility(nIndex) != FALSE) == (bHide != FALSE)) T_NAV_vSetWendrixVisibility(nIndex, !bHide);
  }
}

void shareOrLockSelected(BOOLEAN bDest, U8 u8Mode) {
  NAV_GROUP_STATE &s = st();
  BusyWork busy;
  clearBulk(u8Mode);
  U_RAVENDOR_bEnableSingleSend(FALSE);
  BOOLEAN bOutOfRoom = FALSE;
  for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
    const U16 v = s.s_u16SelectedIDs[i], parent = s.s_u16SelectedIDParents[i];
    if (v == 0xFFFF || parent == 0xFFFF) continue;
    if (T_NAV_GROUP_s32HandleShareLockSelectedItem(v, parent, bDest) == -1) {
      log_me("group manager: no room to convert %04x, the %s stops there", v, bDest ? "lock" : "share");
      bOutOfRoom = TRUE;
      break;
    }
  }
  collect();
  s.s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_vSwitchToBrowseMode();
  enterRoot();
  s.s_u16SelectedCount = 0;
  T_NAV_GROUP_bStopBulkMode();
  T_NAV_vStopBusy();
  busy.release();
  if (bOutOfRoom) outOfRoom();
  reportSkipped();
}

void showOrHideSelected(BOOLEAN bHide) {
  NAV_GROUP_STATE &s = st();
  BusyWork busy;
  U_RAVENDOR_bEnableSingleSend(FALSE);
  U32 nChanged = 0;
  for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
    const U16 v = s.s_u16SelectedIDs[i], parent = s.s_u16SelectedIDParents[i];
    if (v != 0xFFFF && parent != 0xFFFF) {
      hideOrShow(v, bHide);
      ++nChanged;
    }
  }
  log_me("group manager: %u selected items %s", nChanged, bHide ? "hidden" : "shown");
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_u16SelectedCount = 0;
  U_RAVENDOR_bEnableSingleSend(TRUE);
  T_NAV_vStopBusy();
  busy.release();
  T_NAV_vActivateUpdateHideStatus();
}

// One list of n entries (zeroed), or nullptr when n is 0 or there is no memory.
U8 *newList(U32 n) {
  if (n == 0) return nullptr;
  auto *p = static_cast<U8 *>(H_MEMORY_pvMalloc(n));
  if (p == nullptr) {
    log_me("group manager: no memory for a change list of %u entries; it is not sent", n);
    return nullptr;
  }
  std::memset(p, 0, n);
  return p;
}

BOOLEAN routeReportable(const ROUTE *r) { return r != nullptr && r->nCount > 0 && r->u32DateTime != 0 ? TRUE : FALSE; }
BOOLEAN waypointReportable(const WAYPOINT *w) {
  return w != nullptr && (w->u8Status == WP_STATUS_NORMAL || w->u8Status == WP_STATUS_MOB) ? TRUE : FALSE;
}

void hand(U16 u16Routes, U8 *pu8Routes, U16 u16Waypoints, U8 *pu8Waypoints) {
  U_RAVENDOR_u16SendStorageUpdate();
  T_NAV_TWR_vHashWaypoints();
  if (pu8Routes != nullptr && pu8Waypoints != nullptr) {
    T_GATEWAY_NAV_vStartBulkShare(u16Routes, pu8Routes, u16Waypoints, pu8Waypoints);
  } else if (pu8Waypoints != nullptr) {
    T_GATEWAY_NAV_vStartBulkWayptShare(u16Waypoints, pu8Waypoints);
  } else if (pu8Routes != nullptr) {
    T_GATEWAY_NAV_vStartBulkRouteShare(u16Routes, pu8Routes);
  }
}

// The lists of the whole-tree share, built from the store itself.
void shareWholeStore(void) {
  const U16 u16Routes = T_NAV_TWR_u16GetMaxUsedRoute();
  const U16 u16Waypoints = T_NAV_TWR_u16GetMaxUsedWaypoint();
  U8 *pu8Routes = newList(u16Routes);
  U8 *pu8Waypoints = newList(u16Waypoints);
  for (U32 i = 0; i < u16Routes && i < NAV_ROUTES; ++i) {
    const ROUTE *r = T_NAV_pGetRoute(i);
    if (!routeReportable(r)) continue;
    if (!r->bRtNotShared && pu8Routes != nullptr) pu8Routes[i] = 1;
    U_RAVENDOR_vIncOfflineOperation();
  }
  for (U32 i = 0; i < u16Waypoints && i < NAV_WAYPOINT_SLOTS; ++i) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(i);
    if (!waypointReportable(w) || w->bWpNotShared) continue;
    if (pu8Waypoints != nullptr) pu8Waypoints[i] = 1;
    U_RAVENDOR_vIncOfflineOperation();
  }
  T_GATEWAY_NAV_vStartBulkShare(pu8Routes != nullptr ? u16Routes : 0, pu8Routes, pu8Waypoints != nullptr ? u16Waypoints : 0,
                                pu8Waypoints);
}

void selectAllShareOrLock(CHANGE_ITEM_MODE eMode) {
  NAV_GROUP_STATE &s = st();
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  U_RAVENDOR_bEnableSingleSend(FALSE);
  BusyWork busy;
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  const S32 s32Result = T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), eMode);
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_vStopBusy();
  if (s32Result == -1) outOfRoom();
  collect();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  U_RAVENDOR_bEnableSingleSend(TRUE);
  if (eMode == CHANGE_ITEM_TO_SHARE) {
    shareWholeStore();
  } else {
    T_GATEWAY_NAV_vStartBulkDeleteAll();
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  s.s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_vSwitchToBrowseMode();
  enterRoot();
  reportSkipped();
}

void selectAllShowOrHide(CHANGE_ITEM_MODE eMode) {
  U_RAVENDOR_bEnableSingleSend(FALSE);
  {
    BusyWork busy;
    T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), eMode);
    T_NAV_vStopBusy();
  }
  U_RAVENDOR_bEnableSingleSend(TRUE);
  T_NAV_GROUP_vSwitchToBrowseMode();
}

// One member of a whole-tree walk: converted (with the 3 ms pause) or hidden or shown.
S32 changeOne(U16 v, U16 group, CHANGE_ITEM_MODE eMode) {
  switch (eMode) {
    case CHANGE_ITEM_TO_SHARE:
    case CHANGE_ITEM_TO_LOCK:
      L_CLOCK_Sleep(3);
      return T_NAV_GROUP_s32HandleShareLockSelectedItem(v, group, eMode == CHANGE_ITEM_TO_LOCK ? TRUE : FALSE);
    case CHANGE_ITEM_TO_HIDE: T_NAV_GROUP_vHideOneItem(v); return 1;
    case CHANGE_ITEM_TO_SHOW: T_NAV_GROUP_vShowOneItem(v); return 1;
  }
  return 1;
}

}  // namespace

S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 uId, U16 uParentGpIndex, BOOLEAN bDestNotShared) {
  if (NAV_GROUP_bIsGroupLink(uId)) return convertGroup(uId, uParentGpIndex, bDestNotShared);
  if (NAV_GROUP_bIsWaypointLink(uId)) return convertWaypoint(uId, uParentGpIndex, bDestNotShared);
  if (NAV_GROUP_bIsRouteLink(uId)) return convertRoute(uId, uParentGpIndex, bDestNotShared);
  return 1;
}

BOOLEAN T_NAV_GROUP_bStopBulkMode(void) {
  const U8 u8Mode = s_Bulk.s_BulkShareMode;
  U_RAVENDOR_bEnableSingleSend(TRUE);
  U32 nRoutes = 0, nWaypoints = 0;
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    if (u8Mode != kBulkNone && s_Bulk.s_u8RtBulkFlag[i] == u8Mode) nRoutes = i + 1;
  }
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    if (u8Mode != kBulkNone && s_Bulk.s_u8WptBulkFlag[i] == u8Mode) nWaypoints = i + 1;
  }
  U8 *pu8Routes = newList(nRoutes);
  U8 *pu8Waypoints = newList(nWaypoints);
  for (U32 i = 0; pu8Routes != nullptr && i < nRoutes; ++i) {
    if (s_Bulk.s_u8RtBulkFlag[i] != u8Mode) continue;
    const ROUTE *r = T_NAV_pGetRoute(i);
    if (!routeReportable(r)) continue;
    if (u8Mode == kBulkShare && !r->bRtNotShared) {
      pu8Routes[i] = 1;
    } else if (u8Mode == kBulkLock && r->bRtNotShared && s_Bulk.s_u16RtDeleteFlag[i] < NAV_ROUTES) {
      const ROUTE *replaced = T_NAV_pGetRoute(s_Bulk.s_u16RtDeleteFlag[i]);
      if (routeReportable(replaced) && !replaced->bRtNotShared) continue;
      pu8Routes[i] = 2;
    } else {
      continue;
    }
    U_RAVENDOR_vIncOfflineOperation();
  }
  for (U32 i = 0; pu8Waypoints != nullptr && i < nWaypoints; ++i) {
    if (s_Bulk.s_u8WptBulkFlag[i] != u8Mode) continue;
    const WAYPOINT *w = T_NAV_pGetWaypoint(i);
    if (!waypointReportable(w)) continue;
    if (u8Mode == kBulkShare && !w->bWpNotShared) {
      pu8Waypoints[i] = 1;
    } else if (u8Mode == kBulkLock && w->bWpNotShared && s_Bulk.s_u16WptDeleteFlag[i] != 0xFFFF) {
      const U16 u16Replaced = s_Bulk.s_u16WptDeleteFlag[i];
      const WAYPOINT *replaced = ownSlot(u16Replaced) ? T_NAV_pGetWaypoint(u16Replaced) : nullptr;
      if (waypointReportable(replaced) && !replaced->bWpNotShared) continue;
      pu8Waypoints[i] = 2;
    } else {
      continue;
    }
    U_RAVENDOR_vIncOfflineOperation();
  }
  hand(static_cast<U16>(nRoutes), pu8Routes, static_cast<U16>(nWaypoints), pu8Waypoints);
  s_Bulk.s_BulkShareMode = kBulkNone;
  return TRUE;
}

S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, CHANGE_ITEM_MODE eMode) {
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(indexGroup);
  if (pHeader == nullptr) return 1;
  U16 body = pHeader->u16FirstBodyIndex;
  for (U32 n = 0; body != 0xFFFF; ++n) {
    if (n >= kMaxChain) {
      log_me("group manager: the walk leaves the body chain of group %04x, it loops", indexGroup);
      break;
    }
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    const U16 next = pBody->tBody.u16NextIndex;
    // Conversions change the body: its links are taken first.
    U16 au16Items[12];
    std::copy(std::begin(pBody->tBody.u16Item), std::end(pBody->tBody.u16Item), au16Items);
    for (U16 v : au16Items) {
      if (NAV_GROUP_bIsGroupLink(v) || NAV_GROUP_bIsRouteLink(v) || NAV_GROUP_bIsOwnTrackLink(v)) {
        if (changeOne(v, indexGroup, eMode) == -1) return -1;
      } else if (NAV_GROUP_bIsWaypointLink(v)) {
        const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
        if (w != nullptr && w->u8Status == WP_STATUS_MOB) {
          L_SEMA_Signal(SEMA_KEYCLICK_BAD);
          continue;
        }
        if (changeOne(v, indexGroup, eMode) == -1) return -1;
      } else if (NAV_GROUP_bIsWendrixLink(v)) {
        if (changeOne(v, indexGroup, eMode) == -1) return -1;
        const U16 u16Index = static_cast<U16>(v & 0x3F);
        if (NAV_GROUP_pWendrix(v) != nullptr) T_NAV_NVRAM_vSaveWendrix(T_NAV_pGetWendrix(u16Index), u16Index, FALSE);
      }
    }
    body = next;
  }
  return 1;
}

void T_NAV_GROUP_vHideOneItem(U16 slotIndex) {
  hideOrShow(slotIndex, TRUE);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vShowOneItem(U16 slotIndex) {
  hideOrShow(slotIndex, FALSE);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vShareSelectedItems(U32) { shareOrLockSelected(FALSE, kBulkShare); }
void T_NAV_GROUP_vNoShareSelectedItems(U32) { shareOrLockSelected(TRUE, kBulkLock); }
void T_NAV_GROUP_vShowSelectedItems(U32) { showOrHideSelected(FALSE); }
void T_NAV_GROUP_vHideSelectedItems(U32) { showOrHideSelected(TRUE); }

void T_NAV_GROUP_vSelectAllAndShare(U32) { selectAllShareOrLock(CHANGE_ITEM_TO_SHARE); }
void T_NAV_GROUP_vSelectAllAndLock(U32) { selectAllShareOrLock(CHANGE_ITEM_TO_LOCK); }
void T_NAV_GROUP_vSelectAllAndShow(U32) { selectAllShowOrHide(CHANGE_ITEM_TO_SHOW); }
void T_NAV_GROUP_vSelectAllAndHide(U32) { selectAllShowOrHide(CHANGE_ITEM_TO_HIDE); }
