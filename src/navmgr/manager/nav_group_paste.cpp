// The group manager's clipboard: filling it from the highlighted row or from the multi-select selection, and the
// paste that duplicates or moves its entries into the directory shown.
#include <algorithm>
#include <bitset>
#include <cstdio>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_notices.h"
#include "nav/nav_task.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_delete.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS kPasteHere = SAME22("Paste here");
const ARRAY_OF_STRING_PTRS kSelectDirectory = SAME22("Select Directory to Paste Items");
const ARRAY_OF_STRING_PTRS kAllButGroups = SAME22("All items except groups will be copied");
const ARRAY_OF_STRING_PTRS kItemsCopied = SAME22("Total {XXX} items copied.");
const ARRAY_OF_STRING_PTRS kItemsMoved = SAME22("Total {XXX} items moved.");
const ARRAY_OF_STRING_PTRS kCannotMove = SAME22("The items cannot be moved into the desired directory.");

constexpr S32 kNoteTicks = 2;
// Between linking a moved entry into a group and unlinking it from its old parent.
constexpr TICKS kMoveWaitMs = 250;
constexpr U32 kMaxClimb = NAV_WAYPOINT_SLOTS;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

bool isGroupEntry(U16 v) { return (v & 0xC000) == 0xC000; }

U16 row(void) {
  const NAV_GROUP_STATE &s = st();
  const U16 h = s.s_u16HighlightIndex;
  return h < NAV_GROUP_PAGE_MAX && h < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[h] : 0xFFFF;
}

void enterPasteMode(BOOLEAN bCut) {
  NAV_GROUP_STATE &s = st();
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s", text(kPasteHere));
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(kSelectDirectory));
  s.s_u16HighlightIndex = 0;
  s.s_bCutSelectedItems = bCut;
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_PASTE;
}

// The highlighted row becomes the clipboard's only entry; a man-overboard waypoint is never moved or duplicated.
void fillFromRow(BOOLEAN bCut) {
  NAV_GROUP_STATE &s = st();
  const U16 v = row();
  if (NAV_GROUP_bIsWaypointLink(v)) {
    const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
    if (w != nullptr && w->u8Status == WP_STATUS_MOB) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      return;
    }
  }
  s.s_u16SelectedIDs[0] = v;
  s.s_u16SelectedIDParents[0] = s.s_u16CurrentGroupID;
  s.s_u16SelectedIDGrandparents[0] = s.s_u16ParentGroupID;
  s.s_u16SelectedCount = 1;
  enterPasteMode(bCut);
}

void countNote(const ARRAY_OF_STRING_PTRS &note, U32 n) {
  char ac[12];
  std::snprintf(ac, sizeof ac, "%u", static_cast<unsigned>(n));
  T_NAV_vSetNavUINoteWithTimeout(&note, ac, kNoteTicks, FALSE);
}

// Whether the group, or a group above it, is a group entry of the clipboard. The climb stops at a group met
// twice, so parents that loop end it.
BOOLEAN withinClipboardGroup(U16 group) {
  const NAV_GROUP_STATE &s = st();
  std::bitset<NAV_WAYPOINT_SLOTS> seen;
  U16 v = group;
  for (U32 n = 0; n < kMaxClimb && NAV_GROUP_bIsGroupLink(v); ++n) {
    const U32 nSlot = NAV_nGroupLinkSlot(v);
    if (seen.test(nSlot)) break;
    seen.set(nSlot);
    for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
      const U16 E = s.s_u16SelectedIDs[i];
      if (E != 0xFFFF && isGroupEntry(E) && (E | 0xC000) == (v | 0xC000)) return TRUE;
    }
    if (NAV_GROUP_pGroup(v) == nullptr) break;
    v = NAV_GROUP_u16ParentOf(v);
  }
  return FALSE;
}

// A group moved into itself or anywhere below itself would hang only from its own descendants, and the next
// collection would take it with everything only it held.
BOOLEAN moveRefused(U16 dest) {
  const NAV_GROUP_STATE &s = st();
  if (T_NAV_GROUP_bItemSelected(dest, s.s_u16ParentGroupID, 0xFFFF)) return TRUE;
  return withinClipboardGroup(NAV_GROUP_bIsGroupLink(dest) ? dest : s.s_u16ParentGroupID);
}

// The waypoint record with the other sharing state: an equal one, else a new one (noted); 0xFFFF when no slot.
U16 convertedWaypoint(const WAYPOINT &w, BOOLEAN T, bool *pbAdded) {
  BOOLEAN bAdded = FALSE;
  const U16 link = NAV_GROUP_u16ConvertedWaypoint(w, T, TRUE, &bAdded);
  if (bAdded) *pbAdded = true;
  return link;
}

// The route with the other sharing state, its points of the other state converted first (so that the store does
// not flip the original waypoints when it adds a shared route); 0xFFFF when a point or the route has no slot, and
// then nothing of this route is linked.
U16 convertedRoute(const ROUTE &r, BOOLEAN T, bool *pbAdded) {
  ROUTE rec = r;
  rec.bRtNotShared = T ? 1 : 0;
  const U32 nCount = std::min<U32>(rec.nCount, NAV_ROUTE_POINTS);
  for (U32 i = 0; i < nCount; ++i) {
    const WAYPOINT *w = NAV_GROUP_pWaypoint(rec.anWaypoint[i]);
    if (w == nullptr || static_cast<BOOLEAN>(w->bWpNotShared) == T) continue;
    const U16 point = convertedWaypoint(*w, T, pbAdded);
    if (point == 0xFFFF) {
      log_me("group manager: route point %04x has no slot for its converted waypoint; the route stays", rec.anWaypoint[i]);
      return 0xFFFF;
    }
    rec.anWaypoint[i] = point;
  }
  const U16 found = T_NAV_u16FindRoute(&rec);
  T_NAV_vActivateUpdateHideStatus();
  if (found != 0xFFFF) return static_cast<U16>(found | NAV_LINK_ROUTE);
  ROUTE added = rec;
  const U16 index = T_NAV_nAddRoute(&added);
  if (index == 0xFFFF || index >= NAV_ROUTES) return 0xFFFF;
  *pbAdded = true;
  return static_cast<U16>(index | NAV_LINK_ROUTE);
}

U32 duplicateInto(U16 dest) {
  const NAV_GROUP_STATE &s = st();
  const bool bRoute = NAV_GROUP_bIsRouteLink(dest);
  bool bGroupNote = false;
  U32 nCount = 0;
  for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
    const U16 v = s.s_u16SelectedIDs[i], parent = s.s_u16SelectedIDParents[i];
    if (v == 0xFFFF || parent == 0xFFFF) continue;
    if (isGroupEntry(v)) {
      if (!bGroupNote) T_NAV_vSetNavUINoteWithTimeout(&kAllButGroups, nullptr, kNoteTicks, FALSE);
      bGroupNote = true;
      continue;
    }
    if (bRoute && !NAV_GROUP_bIsWaypointLink(v)) continue;
    if (T_NAV_GROUP_DATA_bAddLink(dest, v)) ++nCount;
  }
  if (!bGroupNote) countNote(kItemsCopied, nCount);
  return nCount;
}

void waitUnlocked(void) {
  L_MUTEX_Unlock(RES_NAV_DATA);
  L_CLOCK_Sleep(kMoveWaitMs);
  L_MUTEX_LockWait(RES_NAV_DATA);
}

void moveInto(U16 dest, BOOLEAN T) {
  const NAV_GROUP_STATE &s = st();
  U16 u16InUse = 0xFFFF;  // a converted move frees the old record at the collection
  const bool bGroup = NAV_GROUP_bIsGroupLink(dest), bRoute = NAV_GROUP_bIsRouteLink(dest);
  const bool bRoot = dest == T_NAV_GROUP_DATA_nGetRootGroup();
  bool bAdded = false;
  U32 nCount = 0;
  for (U32 i = 0; i < s.s_u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
    const U16 v = s.s_u16SelectedIDs[i], parent = s.s_u16SelectedIDParents[i];
    if (v == 0xFFFF || parent == 0xFFFF) continue;
    if (bRoute && !NAV_GROUP_bIsWaypointLink(v)) continue;
    U16 L = v;
    bool bPlaced = false;
    if (bRoot) {
      // the root holds either state in its own chain
    } else if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
      if (static_cast<BOOLEAN>(w->bWpNotShared) != T) {
        if (NAV_GROUP_bKeepInUse(v, &u16InUse)) continue;
        L = convertedWaypoint(*w, T, &bAdded);
      }
    } else if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
      if (static_cast<BOOLEAN>(r->bRtNotShared) != T) {
        if (NAV_GROUP_bKeepInUse(v, &u16InUse)) continue;
        L = convertedRoute(*r, T, &bAdded);
        if (L == 0xFFFF) continue;
      }
    } else if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) {
      if (static_cast<BOOLEAN>(g->bWpNotShared) != T) {
        if (withinClipboardGroup(dest) || NAV_GROUP_bKeepInUse(v, &u16InUse)) continue;
        if (T_NAV_GROUP_u16CopySelectedGroupContent(v, dest, T) == 0xFFFF) continue;
        bPlaced = true;
        bAdded = true;
      }
    }
    if (!bPlaced) bPlaced = L != 0xFFFF && T_NAV_GROUP_DATA_bAddLink(dest, L);
    if (!bPlaced) continue;
    if (bGroup) waitUnlocked();
    T_NAV_GROUP_DATA_bRemoveLink(parent, v);
    ++nCount;
  }
  countNote(kItemsMoved, nCount);
  if (u16InUse != 0xFFFF) NAV_GROUP_vRefuseInUse(u16InUse, s.s_GroupMultiSelectMode == GROUP_MULTI_SELECT_MOVE);
  if (bAdded) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
}

// The sharing state of the destination; a missing route counts as shared.
BOOLEAN destinationNotShared(U16 dest) {
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(dest)) return g->bWpNotShared ? TRUE : FALSE;
  if (const ROUTE *r = NAV_GROUP_pRoute(dest)) return r->bRtNotShared ? TRUE : FALSE;
  return FALSE;
}

}  // namespace

void T_NAV_GROUP_vCopyHighlightedItem(U32) { fillFromRow(FALSE); }
void T_NAV_GROUP_vDupicateRoute(U32) { fillFromRow(FALSE); }
void T_NAV_GROUP_vDupicateTrack(U32) { fillFromRow(FALSE); }
void T_NAV_GROUP_vDupicateWendrix(U32) { fillFromRow(FALSE); }
void T_NAV_GROUP_vCutHighlightedItem(U32) { fillFromRow(TRUE); }
void T_NAV_GROUP_vMoveTrack(U32) { fillFromRow(TRUE); }
void T_NAV_GROUP_vMoveWendrix(U32) { fillFromRow(TRUE); }
void T_NAV_GROUP_vMoveRoute(U32) {
  fillFromRow(TRUE);
  T_NAV_vActivateUpdateHideStatus();
}
void T_NAV_GROUP_vMoveGroup(U32) {
  fillFromRow(TRUE);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vCopySelectedItems(U32) { enterPasteMode(FALSE); }
void T_NAV_GROUP_vCutSelectedItems(U32) { enterPasteMode(TRUE); }

void T_NAV_GROUP_vPasteSelectedItems(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 dest = s.s_u16CurrentGroupID;
  const bool bGroup = NAV_GROUP_bIsGroupLink(dest), bRoute = NAV_GROUP_bIsRouteLink(dest);
  if (!bGroup && !bRoute) return;
  // The view task draws the busy notice only while the lock is free; the work then holds it throughout, and a
  // caller that held it gets its level back.
  const ERC erc = L_MUTEX_Unlock(RES_NAV_DATA);
  const bool bCallerHeld = erc == 0 || erc == -lsMUTEX_NESTED;
  T_NAV_vStartBusy();
  L_MUTEX_LockWait(RES_NAV_DATA);
  const BOOLEAN T = destinationNotShared(dest);
  if (!s.s_bCutSelectedItems) {
    duplicateInto(dest);
  } else if (moveRefused(dest)) {
    T_NAV_vSetNavUINoteWithTimeout(&kCannotMove, nullptr, kNoteTicks, FALSE);
  } else {
    moveInto(dest, T);
  }
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_u16SelectedCount = 0;
  s.s_u16HighlightIndex = 0;
  s.s_InputState = STATE_ITEM_LIST;
  if (bGroup) {
    T_NAV_GROUP_bEnterGroup(dest, 0xFFFF);
  } else {
    T_NAV_GROUP_bEnterRoute(dest, 0xFFFF);
  }
  if (!bCallerHeld) L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vStopBusy();
}
