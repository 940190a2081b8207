// The group manager's deletions: one instance, every instance, the multi-select and search deletions, the
// group-edit removal and the protection of the default group. Records go only through the collection.
#include "navmgr/manager/nav_group_delete.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "accessory/gateway.h"
#include "accessory/gateway_nav_bulk.h"
#include "autopilot/nav_vantrel.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_menus.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/groups/nav_space_merge.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navmgr/edit/nav_group_editor.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

constexpr U32 kMaxChain = NAV_WAYPOINT_SLOTS;

const ARRAY_OF_STRING_PTRS kDeleteWaypoint = SAME22("Delete Waypoint?");
const ARRAY_OF_STRING_PTRS kDeleteRoute = SAME22("Delete Route?");
const ARRAY_OF_STRING_PTRS kDeleteTrack = SAME22("Delete Track?");
const ARRAY_OF_STRING_PTRS kDeleteGroup = SAME22("Delete Group?");
const ARRAY_OF_STRING_PTRS kDeleteWendrix = SAME22("Delete Wendrix");
const ARRAY_OF_STRING_PTRS kDeleteAllWaypoint = SAME22("Delete All Waypoint Instances?");
const ARRAY_OF_STRING_PTRS kDeleteAllRoute = SAME22("Delete All Route Instances ?");
const ARRAY_OF_STRING_PTRS kDeleteAllWendrix = SAME22("Delete All Wendrix Instances ?");
const ARRAY_OF_STRING_PTRS kConfirmDeletion = SAME22("Confirm deletion");
const ARRAY_OF_STRING_PTRS kWaypointInRoute = SAME22("Waypoint cannot be deleted because it is used in a route");
const ARRAY_OF_STRING_PTRS kRouteInUse = SAME22("This Route is in use and cannot be deleted");
const ARRAY_OF_STRING_PTRS kWendrixInUse = SAME22("This Wendrix is in use and cannot be deleted");
const ARRAY_OF_STRING_PTRS kSomeInUse = SAME22("Some of the selected data is in use and cannot be deleted");
const ARRAY_OF_STRING_PTRS kDefaultReset = SAME22("The default group will be deleted and reset to Home.");

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

U16 row(void) {
  const NAV_GROUP_STATE &s = st();
  return s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX ? s.s_u16ShowItemIDs[s.s_u16HighlightIndex] : 0xFFFF;
}
U32 routeIndex(U16 v) { return NAV_GROUP_bIsRouteLink(v) ? (v & 0x7FFu) : 0xFFFFu; }
U32 wendrixIndex(U16 v) { return NAV_GROUP_bIsWendrixLink(v) ? (v & 0x3Fu) : 0xFFFFu; }

BOOLEAN inCurrentRoute(U16 v) {
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  return pCurrent != nullptr && T_NAV_bWaypointUsedInRoute(v, pCurrent) ? TRUE : FALSE;
}

// A confirmation called directly runs without the data lock, under which the view task draws the list.
void reenter(void) {
  NAV_LOCK lock;
  const U16 dir = st().s_u16CurrentGroupID;
  if (NAV_GROUP_bIsGroupLink(dir)) {
    T_NAV_GROUP_bEnterGroup(dir, 0xFFFF);
  } else if (NAV_GROUP_bIsRouteLink(dir)) {
    T_NAV_GROUP_bEnterRoute(dir, 0xFFFF);
  }
}

void collect(void) { T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup()); }

void resetDefaultGroup(void) {
  T_NAV_vSetNavUINoteWithTimeout(&kDefaultReset, nullptr, 2, FALSE);
  T_NAV_GROUP_DATA_bSetDefaultGroup(T_NAV_GROUP_DATA_nGetRootGroup());
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), T_NAV_GROUP_DATA_nGetDefaultGroup(), P_NORMAL);
}

// Whether the group is the default group or holds a group with the default group's header directly.
BOOLEAN holdsDefaultGroup(U16 group) {
  const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
  if ((group | 0xC000) == (u16Default | 0xC000)) return TRUE;
  const GROUP_SLOT *pDefault = T_NAV_pGetGroupSlot(u16Default);
  if (pDefault == nullptr || pDefault->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return FALSE;
  return T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &pDefault->tHeader, group) != 0xFFFF ? TRUE : FALSE;
}

// Whether the default group still reaches the root through its parents.
BOOLEAN defaultGroupReachesRoot(void) {
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 v = T_NAV_GROUP_DATA_nGetDefaultGroup();
  for (U32 n = 0; n < kMaxChain; ++n) {
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(v);
    if (p == nullptr || p->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return FALSE;
    if (p->tHeader.u16ParentIndex == 0xFFFF) return (v | 0xC000) == (u16Root | 0xC000) ? TRUE : FALSE;
    v = p->tHeader.u16ParentIndex;
  }
  return FALSE;
}

// A removed group keeps no parent, so the collection takes it and the default group can no longer climb through it.
void detach(U16 group) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(group);
  if (p != nullptr && p->tHeader.u8Status == WP_STATUS_GROUP_HEADER) p->tHeader.u16ParentIndex = 0xFFFF;
}

void refuseWith(const ARRAY_OF_STRING_PTRS &note) {
  T_NAV_vSetNavUINote(&note, nullptr, FALSE);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
void refuseWaypointInRoute(void) {
  T_NAV_vSetNavUIError(&kWaypointInRoute);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void ask(const ARRAY_OF_STRING_PTRS &statement, NAV_GROUP_STEP *pYes) {
  st().s_FuncPtr_NavConf_Yes = pYes;
  T_NAV_CONF_vSetup(text(statement), T_NAV_GROUP_vNavConfYes, nullptr);
}

// Every instance below one group; groups are entered once per walk, so a tree holding itself ends.
class AllInstances {
 public:
  explicit AllInstances(U16 item) : m_item(item) {}
  void group(U16 g) {
    const U32 nSlot = NAV_nGroupLinkSlot(g);
    if (m_entered.test(nSlot)) {
      log_me("group manager: removal skips group %04x, met again", g);
      return;
    }
    m_entered.set(nSlot);
    for (U32 nRestarts = 0; nRestarts <= NAV_GROUP_LIST_MAX * 4; ++nRestarts) {
      if (!pass(g)) return;
    }
  }

 private:
  // One walk of the chain; TRUE when a link was removed and the walk starts again.
  BOOLEAN pass(U16 g) {
    const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(g);
    if (pHeader == nullptr) return FALSE;
    U16 body = pHeader->u16FirstBodyIndex;
    for (U32 n = 0; body != 0xFFFF; ++n) {
      if (n >= kMaxChain) {
        log_me("group manager: removal leaves the body chain of group %04x, it loops", g);
        return FALSE;
      }
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) return FALSE;
      U16 au16Items[12];
      std::copy(std::begin(pBody->tBody.u16Item), std::end(pBody->tBody.u16Item), au16Items);
      const U16 next = pBody->tBody.u16NextIndex;
      for (U16 v : au16Items) {
        if (v == 0xFFFF) continue;
        if (v == m_item) {
          if (T_NAV_GROUP_DATA_bRemoveLink(g, v)) return TRUE;
        } else if (NAV_GROUP_bIsGroupLink(v)) {
          group(v);
        } else if (NAV_GROUP_bIsRouteLink(v)) {
          route(v);
        }
      }
      body = next;
    }
    return FALSE;
  }
  void route(U16 v) {
    if (!NAV_GROUP_bIsWaypointLink(m_item)) return;
    for (U32 i = 0;;) {
      const ROUTE *r = NAV_GROUP_pRoute(v);
      if (r == nullptr || i >= r->nCount || i >= NAV_ROUTE_POINTS) return;
      if (r->anWaypoint[i] == m_item && T_NAV_GROUP_DATA_bRemoveLink(v, m_item)) continue;
      ++i;
    }
  }

  U16 m_item;
  std::bitset<NAV_WAYPOINT_SLOTS> m_entered;
};

// What the boat navigates in a link or anywhere below a group: the first such link, 0xFFFF when none. Each group
// is entered once and each body chain is bounded, so damaged links that make a group hold itself end the walk.
class InUse {
 public:
  InUse(BOOLEAN bRoutes, BOOLEAN bPaths) : m_bRoutes(bRoutes), m_bPaths(bPaths) {}
  U16 item(U16 v) {
    if (NAV_GROUP_bIsGroupLink(v)) return group(v);
    const bool bInUse = NAV_GROUP_bIsRouteLink(v)     ? m_bRoutes && T_NAV_bIsRouteActive(routeIndex(v))
                        : NAV_GROUP_bIsWaypointLink(v) ? m_bRoutes && inCurrentRoute(v)
                        : NAV_GROUP_bIsWendrixLink(v)  ? m_bPaths && T_NAV_VANTREL_bIsWendrixUnderNavigation(wendrixIndex(v))
                                                       : false;
    return bInUse ? v : 0xFFFF;
  }

 private:
  U16 group(U16 g) {
    const U32 nSlot = NAV_nGroupLinkSlot(g);
    if (m_entered.test(nSlot)) return 0xFFFF;
    m_entered.set(nSlot);
    const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(g);
    if (pHeader == nullptr) return 0xFFFF;
    U16 body = pHeader->u16FirstBodyIndex;
    for (U32 n = 0; body != 0xFFFF && n < kMaxChain; ++n) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) return 0xFFFF;
      for (U16 v : pBody->tBody.u16Item) {
        const U16 found = v == 0xFFFF ? 0xFFFF : item(v);
        if (found != 0xFFFF) return found;
      }
      body = pBody->tBody.u16NextIndex;
    }
    return 0xFFFF;
  }

  BOOLEAN m_bRoutes, m_bPaths;
  std::bitset<NAV_WAYPOINT_SLOTS> m_entered;
};

// An item that is, or a group that holds, something in use is refused with the message of what is in use.
BOOLEAN refuseInUse(U16 v) {
  const U16 found = NAV_GROUP_u16InUse(v, TRUE, TRUE);
  if (found == 0xFFFF) return FALSE;
  log_me("group manager: %04x holds %04x, in use: not deleted", v, found);
  NAV_GROUP_vRefuseInUse(found, FALSE);
  return TRUE;
}

void allInstancesFromRoot(U16 v) { T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), v); }

void allInstancesWork(U16 v) {
  T_NAV_GROUP_vInitVantrelDeleteData();
  allInstancesFromRoot(v);
  collect();
  reenter();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
}

// The result list without its highlighted entry, the first page laid out again.
void dropSearchEntry(void) {
  NAV_GROUP_STATE &s = st();
  const U32 i = s.s_u16HighLightSearchResultListIndex;
  if (i < s.s_u16ListCount && s.s_u16ListCount > 0) {
    for (U32 k = i; k + 1 < s.s_u16ListCount; ++k) {
      s.s_u16ListIDs[k] = s.s_u16ListIDs[k + 1];
      s.s_u16CurrentParentID[k] = s.s_u16CurrentParentID[k + 1];
      s.s_u16CurrentGrandParentID[k] = s.s_u16CurrentGrandParentID[k + 1];
    }
    s.s_u16ListIDs[s.s_u16ListCount - 1] = 0xFFFF;
    --s.s_u16ListCount;
    if (s.s_u16SearchResultListCount > 0) --s.s_u16SearchResultListCount;
  }
  s.s_u16HighlightIndex = 0;
  s.s_u16HighLightSearchResultListIndex = 0;
  s.s_u16FirstShowItemIndexInList = 0;
  s.s_u16ShowItemsCount = std::min<U16>(s.s_u16ListCount, s.s_u16MaxShowItems);
  for (U32 k = 0; k < s.s_u16ShowItemsCount; ++k) {
    s.s_u16ShowItemIDs[k] = s.s_u16ListIDs[k];
    s.s_u16ShowCurrentParentID[k] = s.s_u16CurrentParentID[k];
  }
  for (U32 k = s.s_u16ShowItemsCount; k < NAV_GROUP_PAGE_MAX; ++k) s.s_u16ShowItemIDs[k] = 0xFFFF;
}

void removeGroupFromSearch(U16 parent, U16 v) {
  if (holdsDefaultGroup(v)) resetDefaultGroup();
  T_NAV_GROUP_DATA_bRemoveLink(parent, v);
  if ((NAV_GROUP_u16ParentOf(v) | 0xC000) == (parent | 0xC000)) detach(v);
  if (!defaultGroupReachesRoot()) resetDefaultGroup();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void removeAndCollect(U16 parent, U16 v) {
  T_NAV_GROUP_vInitVantrelDeleteData();
  if (T_NAV_GROUP_DATA_bRemoveLink(parent, v)) log_me("group manager: search result %04x taken out of %04x", v, parent);
  collect();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

}  // namespace

U16 NAV_GROUP_u16InUse(U16 link, BOOLEAN bRoutes, BOOLEAN bPaths) { return InUse(bRoutes, bPaths).item(link); }

BOOLEAN NAV_GROUP_bKeepInUse(U16 link, U16 *pu16First) {
  const U16 found = NAV_GROUP_u16InUse(link, TRUE, TRUE);
  if (found == 0xFFFF) return FALSE;
  log_me("group manager: %04x holds %04x, in use: left as it is", link, found);
  if (*pu16First == 0xFFFF) *pu16First = found;
  return TRUE;
}

void NAV_GROUP_vRefuseInUse(U16 found, BOOLEAN bSelection) {
  if (bSelection) {
    refuseWith(kSomeInUse);
  } else if (NAV_GROUP_bIsWaypointLink(found)) {
    refuseWaypointInRoute();
  } else {
    refuseWith(NAV_GROUP_bIsRouteLink(found) ? kRouteInUse : kWendrixInUse);
  }
}

void T_NAV_GROUP_vDeleteWaypointEX(U32) {
  const U16 v = row();
  if (NAV_GROUP_bIsWaypointLink(v) && inCurrentRoute(v)) return refuseWaypointInRoute();
  ask(kDeleteWaypoint, T_NAV_GROUP_vDeleteWaypoint);
}
void T_NAV_GROUP_vDeleteRouteEX(U32) { ask(kDeleteRoute, T_NAV_GROUP_vDeleteRoute); }
void T_NAV_GROUP_vDeleteTrackEX(U32) { ask(kDeleteTrack, T_NAV_GROUP_vDeleteTrack); }
void T_NAV_GROUP_vDeleteGroupEX(U32) { ask(kDeleteGroup, T_NAV_GROUP_vDeleteGroup); }
void T_NAV_GROUP_vDeleteWendrixEX(U32) { ask(kDeleteWendrix, T_NAV_GROUP_vDeleteWendrix); }
void T_NAV_GROUP_vSearchDeleteEX(U32) { ask(kConfirmDeletion, T_NAV_GROUP_vSearchDelete); }

void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32) {
  const U16 v = row();
  if (!NAV_GROUP_bIsWaypointLink(v)) return;
  if (inCurrentRoute(v)) return refuseWaypointInRoute();
  T_NAV_CONF_vSetup(text(kDeleteAllWaypoint), T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vDeleteAllInstancesRoute(U32) {
  if (!NAV_GROUP_bIsRouteLink(row())) return;
  T_NAV_CONF_vSetup(text(kDeleteAllRoute), T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm, nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vDeleteAllInstancesWendrix(U32) {
  if (!NAV_GROUP_bIsWendrixLink(row())) return;
  ask(kDeleteAllWendrix, T_NAV_GROUP_vDeleteAllInstancesWendrixMsgConfirm);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_GROUP_vDeleteAllInstancesTrack(U32) {
  allInstancesFromRoot(row());
  reenter();
}

void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void) {
  // Navigation may have started while the question was open.
  const U16 v = row();
  if (inCurrentRoute(v)) return refuseWaypointInRoute();
  allInstancesWork(v);
}

void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void) {
  const U16 v = row();
  if (T_NAV_bIsRouteActive(routeIndex(v))) return refuseWith(kRouteInUse);
  allInstancesWork(v);
}

void T_NAV_GROUP_vDeleteAllInstancesWendrixMsgConfirm(void) {
  const U16 v = row();
  if (T_NAV_VANTREL_bIsWendrixUnderNavigation(wendrixIndex(v))) return refuseWith(kWendrixInUse);
  allInstancesWork(v);
}

void T_NAV_GROUP_vDeleteWaypoint(void) {
  const U16 v = row(), dir = st().s_u16CurrentGroupID;
  if (!NAV_GROUP_bIsWaypointLink(v)) return;
  if (inCurrentRoute(v)) return refuseWaypointInRoute();
  if (NAV_GROUP_pWaypoint(v) != nullptr) {
    T_NAV_GROUP_vInitVantrelDeleteData();
    if (NAV_GROUP_bIsRouteLink(dir)) T_NAV_bStoreOldRoute(routeIndex(dir));
    T_NAV_GROUP_DATA_bRemoveLink(dir, v);
    if (!T_GATEWAY_bLocalSupportGroupNavData()) {
      if (NAV_GROUP_bIsRouteLink(dir)) {
        if (ROUTE *r = T_NAV_pGetRoute(routeIndex(dir))) T_NAV_bSaveRoute(routeIndex(dir), r, FALSE);
      } else {
        collect();
      }
    }
    reenter();
    T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
  }
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteRoute(void) {
  const U16 v = row();
  if (T_NAV_bIsRouteActive(routeIndex(v))) return refuseWith(kRouteInUse);
  T_NAV_GROUP_vInitVantrelDeleteData();
  T_NAV_GROUP_DATA_bRemoveLink(st().s_u16CurrentGroupID, v);
  if (!T_GATEWAY_bLocalSupportGroupNavData()) collect();
  reenter();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
}

void T_NAV_GROUP_vDeleteWendrix(void) {
  const U16 v = row();
  if (T_NAV_VANTREL_bIsWendrixUnderNavigation(wendrixIndex(v))) return refuseWith(kWendrixInUse);
  T_NAV_GROUP_vInitVantrelDeleteData();
  T_NAV_GROUP_DATA_bRemoveLink(st().s_u16CurrentGroupID, v);
  collect();
  reenter();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
}

void T_NAV_GROUP_vDeleteTrack(void) {
  T_NAV_GROUP_DATA_bRemoveLink(st().s_u16CurrentGroupID, row());
  reenter();
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteGroup(void) {
  const U16 v = row();
  if (NAV_GROUP_pGroup(v) == nullptr) return;
  if (refuseInUse(v)) return;
  T_NAV_GROUP_vInitVantrelDeleteData();
  if (holdsDefaultGroup(v)) {
    resetDefaultGroup();
    T_NAV_GROUP_vSwitchToBrowseMode();
  }
  T_NAV_GROUP_DATA_bRemoveLink(st().s_u16CurrentGroupID, v);
  if (NAV_GROUP_pGroup(v) != nullptr) {
    detach(v);
    T_NAV_GROUP_vUpdateDefaultGroup();
  }
  collect();
  T_NAV_GROUP_bEnterDirectory(st().s_u16CurrentGroupID, 0xFFFF);
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
}

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupID, U16 itemID) {
  if (!NAV_GROUP_bIsGroupLink(groupID) || NAV_GROUP_bIsGroupLink(itemID)) return;
  AllInstances walk(itemID);
  walk.group(groupID);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteSelectedConfirm(U32) {
  NAV_GROUP_STATE &s = st();
  s.s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDeleteSelectedItemsEx;
  s.s_FuncPtr_NavConf_No = T_NAV_GROUP_vCancelDeleteSelectedItemsEx;
  T_NAV_CONF_vSetup(text(kConfirmDeletion), T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
}

void T_NAV_GROUP_vDeleteSelectedItemsEx(void) {
  NAV_GROUP_STATE &s = st();
  const BOOLEAN bPathNav = U_NAV_VANTREL_bIsWendrixNavActive();
  U32 u32Nav = 0;
  H_DATABASE_bFetchU32(FCID("INIP"), &u32Nav, nullptr, nullptr);
  const BOOLEAN bNav = (u32Nav & 0xFF) != 0;
  for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
    if (NAV_GROUP_u16InUse(s.s_u16SelectedIDs[i], bNav, bPathNav) != 0xFFFF) {
      refuseWith(kSomeInUse);
      s.s_FuncPtr_MultiSelectDone = T_NAV_GROUP_vDeleteSelectedConfirm;
      s.s_GroupMultiSelectMode = GROUP_MULTI_SELECT_DELETE;
      return;
    }
  }
  T_NAV_GROUP_vInitVantrelDeleteData();
  // The view task draws the busy notice only while the lock is free; it is taken back only if it was given up.
  const ERC erc = L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vStartBusy();
  if (erc == 0 || erc == -lsMUTEX_NESTED) L_MUTEX_LockWait(RES_NAV_DATA);
  const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
  for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
    const U16 v = s.s_u16SelectedIDs[i], parent = s.s_u16SelectedIDParents[i];
    if (v != 0xFFFF && NAV_GROUP_bIsGroupLink(v) && (v | 0xC000) == (u16Default | 0xC000)) resetDefaultGroup();
    if (v != 0xFFFF && parent != 0xFFFF) T_NAV_GROUP_DATA_bRemoveLink(parent, v);
  }
  collect();
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_u16SelectedCount = 0;
  s.s_u16HighlightIndex = 0;
  s.s_InputState = STATE_ITEM_LIST;
  reenter();
  T_NAV_vStopBusy();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
}

void T_NAV_GROUP_vSearchDelete(void) {
  NAV_GROUP_STATE &s = st();
  const U16 h = s.s_u16HighlightIndex;
  const U16 v = row();
  const U16 parent = h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowCurrentParentID[h] : 0xFFFF;
  // The same refusals and default-group care as the menu deletions: an active route, a navigated path or a
  // group holding the default group would otherwise go at the next collection.
  if (NAV_GROUP_pGroup(v) != nullptr) {
    if (!refuseInUse(v)) removeGroupFromSearch(parent, v);
  } else if (NAV_GROUP_pRoute(v) != nullptr) {
    if (T_NAV_bIsRouteActive(routeIndex(v))) {
      refuseWith(kRouteInUse);
    } else {
      T_NAV_GROUP_DATA_bRemoveLink(parent, v);
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    }
  } else if (NAV_GROUP_pOwnTrack(v) != nullptr) {
    T_NAV_GROUP_DATA_bRemoveLink(parent, v);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else if (NAV_GROUP_pWendrix(v) != nullptr) {
    if (T_NAV_VANTREL_bIsWendrixUnderNavigation(wendrixIndex(v))) {
      refuseWith(kWendrixInUse);
    } else {
      removeAndCollect(parent, v);
    }
  } else if (NAV_GROUP_bIsWaypointLink(v)) {
    if (inCurrentRoute(v)) {
      refuseWaypointInRoute();
    } else if (NAV_GROUP_pWaypoint(v) != nullptr) {
      removeAndCollect(parent, v);
    }
  }
  dropSearchEntry();
  T_NAV_GROUP_vGetRootPath();
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vRemoveItemConfirm(void) {
  NAV_GROUP_STATE &s = st();
  const U16 v = row();
  if (refuseInUse(v)) return;
  if (T_NAV_GROUP_DATA_bRemoveLink(s.s_u16CurrentEditGroupID, v) &&
      s.s_u32GroupEditUndoListCount < NAV_GROUP_LIST_MAX) {
    s.s_GroupEditUndoList[s.s_u32GroupEditUndoListCount++] = 0x80000000u | v;
  }
  collect();
  reenter();
}
