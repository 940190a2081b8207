// The group manager's directory: entering groups and routes, the page, the path, the refreshes, the selection
// and the collection of a group's items for the window's chart.
#include <algorithm>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/language.h"

namespace {

// Longest climb through parent links or body chains: more links than there are slots means a loop.
constexpr U32 kMaxClimb = 3000;

const ARRAY_OF_STRING_PTRS kSortBy = SAME22("Sort By");
const ARRAY_OF_STRING_PTRS kReverse = SAME22("Reverse");
const ARRAY_OF_STRING_PTRS kDefaultGroup = SAME22("Default Group");

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }


BOOLEAN inList(const U16 *pList, U32 nCount, U16 v) { return std::find(pList, pList + nCount, v) != pList + nCount; }

void setPathEntry(U32 nEntry, const char *pcName, size_t szField) {
  if (nEntry >= NAV_GROUP_PATH_NAMES) return;
  NAV_GROUP_vCopyName(st().s_strGroupPath[nEntry], NAV_GROUP_PATH_CHARS, pcName, szField);
}

void setUpperBar(const ARRAY_OF_STRING_PTRS &a) {
  std::snprintf(st().s_strHighSelectionBarText, sizeof st().s_strHighSelectionBarText, "%s", text(a));
}

// Page from a list index to highlight (or none), then the empty case.
void pageAndEmpty(U16 child, BOOLEAN bRebuilt, BOOLEAN bGroup) {
  NAV_GROUP_STATE &s = st();
  if (bRebuilt) {
    s.s_u16HighlightIndex = 0;
    s.s_u16FirstShowItemIndexInList = 0;
    const U16 nRows = std::max<U16>(s.s_u16MaxShowItems, 1);
    for (U32 i = 0; child != 0xFFFF && i < s.s_u16ListCount; ++i) {
      if (s.s_u16ListIDs[i] != child) continue;
      s.s_u16FirstShowItemIndexInList = static_cast<U16>(i - i % nRows);
      s.s_u16HighlightIndex = static_cast<U16>(i % nRows);
      break;
    }
    NAV_GROUP_vFillPage();
  }
  if (s.s_u16ShowItemsCount == 0) {
    if (bRebuilt && bGroup) s.s_u16ShowItemIDs[0] = 0xFFFF;
    if (s.s_InputState != STATE_SLEEP) s.s_InputState = STATE_OPTIONS_MENU;
    s.s_u16HighlightIndex = 0xFFFF;
  } else if (bGroup) {
    T_NAV_GROUP_vComputeChartScale();
  }
}

void append(U16 v) {
  NAV_GROUP_STATE &s = st();
  if (s.s_u16ListCount < NAV_GROUP_LIST_MAX) s.s_u16ListIDs[s.s_u16ListCount++] = v;
}

// Calls fn(link) for every link of a group's whole body chain; stops at the end, at a slot that is no body, at a
// body that links itself and after more bodies than there are slots. fn returns FALSE to stop.
template <typename F>
void walkBodies(U16 group, F fn) {
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(group);
  if (pHeader == nullptr) return;
  U16 body = pHeader->u16FirstBodyIndex;
  for (U32 n = 0; body != 0xFFFF && n < kMaxClimb; ++n) {
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) return;
    for (U16 v : pBody->tBody.u16Item) {
      if (v != 0xFFFF && !fn(v)) return;
    }
    if (pBody->tBody.u16NextIndex == body) return;
    body = pBody->tBody.u16NextIndex;
  }
}

// Whether `below`'s chain of parents reaches `top` (a loop or a broken chain does not).
BOOLEAN isBelow(U16 below, U16 top) {
  U16 v = below;
  for (U32 n = 0; v != 0xFFFF && n < kMaxClimb; ++n) {
    if (v == top) return TRUE;
    if (NAV_GROUP_pGroup(v) == nullptr) return FALSE;
    v = NAV_GROUP_u16ParentOf(v);
  }
  return FALSE;
}

void removeSelected(U32 i) {
  NAV_GROUP_STATE &s = st();
  s.s_u16SelectedIDs[i] = 0xFFFF;
}

void closeSelectionGaps(void) {
  NAV_GROUP_STATE &s = st();
  U32 n = 0;
  for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
    if (s.s_u16SelectedIDs[i] == 0xFFFF) continue;
    s.s_u16SelectedIDs[n] = s.s_u16SelectedIDs[i];
    s.s_u16SelectedIDParents[n] = s.s_u16SelectedIDParents[i];
    s.s_u16SelectedIDGrandparents[n] = s.s_u16SelectedIDGrandparents[i];
    ++n;
  }
  s.s_u16SelectedCount = static_cast<U16>(n);
}

BOOLEAN appendSelected(U16 v, U16 parent, U16 grandparent) {
  NAV_GROUP_STATE &s = st();
  if (s.s_u16SelectedCount >= NAV_GROUP_LIST_MAX) return FALSE;
  s.s_u16SelectedIDs[s.s_u16SelectedCount] = v;
  s.s_u16SelectedIDParents[s.s_u16SelectedCount] = parent;
  s.s_u16SelectedIDGrandparents[s.s_u16SelectedCount] = grandparent;
  ++s.s_u16SelectedCount;
  return TRUE;
}

// Group collection: each group is entered once per collection.
U16 s_au16Entered[NAV_WAYPOINT_SLOTS];
U32 s_nEntered = 0;

void collectGroup(U16 group) {
  NAV_GROUP_STATE &s = st();
  if (NAV_GROUP_pGroup(group) == nullptr || inList(s_au16Entered, s_nEntered, group)) return;
  if (s_nEntered < NAV_WAYPOINT_SLOTS) s_au16Entered[s_nEntered++] = group;
  walkBodies(group, [&](U16 v) -> BOOLEAN {
    if (s.s_u16ShowGroupListCount >= NAV_GROUP_LIST_MAX) return FALSE;
    if (NAV_GROUP_bIsGroupLink(v)) {
      collectGroup(v);
    } else if (NAV_GROUP_bIsWaypointLink(v) || NAV_GROUP_bIsRouteLink(v) || NAV_GROUP_bIsOwnTrackLink(v) || NAV_GROUP_bIsWendrixLink(v)) {
      s.s_u16ShowGroupListIDs[s.s_u16ShowGroupListCount++] = v;
    }
    return s.s_u16ShowGroupListCount < NAV_GROUP_LIST_MAX ? TRUE : FALSE;
  });
}

}  // namespace

NAV_GROUP_STATE::NAV_GROUP_STATE() {
  std::fill(std::begin(s_u16ListIDs), std::end(s_u16ListIDs), 0xFFFF);
  std::fill(std::begin(s_u16CurrentParentID), std::end(s_u16CurrentParentID), 0xFFFF);
  std::fill(std::begin(s_u16CurrentGrandParentID), std::end(s_u16CurrentGrandParentID), 0xFFFF);
  std::fill(std::begin(s_u16ShowItemIDs), std::end(s_u16ShowItemIDs), 0xFFFF);
  std::fill(std::begin(s_u16ShowCurrentParentID), std::end(s_u16ShowCurrentParentID), 0xFFFF);
  std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), 0xFFFF);
  std::fill(std::begin(s_u16SelectedIDParents), std::end(s_u16SelectedIDParents), 0xFFFF);
  std::fill(std::begin(s_u16SelectedIDGrandparents), std::end(s_u16SelectedIDGrandparents), 0xFFFF);
  std::fill(std::begin(s_u16ShowGroupListIDs), std::end(s_u16ShowGroupListIDs), 0xFFFF);
  std::fill(std::begin(s_u16ItemsToDisplayOnChart), std::end(s_u16ItemsToDisplayOnChart), 0xFFFF);
  std::fill(std::begin(s_GroupEditUndoList), std::end(s_GroupEditUndoList), 0xFFFF);
}

WAYPOINT *NAV_GROUP_pWaypoint(U16 v) {
  if (!NAV_GROUP_bIsWaypointLink(v)) return nullptr;
  WAYPOINT *p = T_NAV_pGetWaypoint(v);
  return p != nullptr && p->u8Status >= WP_STATUS_NORMAL && p->u8Status <= WP_STATUS_MOB ? p : nullptr;
}
GROUP_HEADER *NAV_GROUP_pGroup(U16 v) {
  if (!NAV_GROUP_bIsGroupLink(v)) return nullptr;
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(v);
  if (p == nullptr) return nullptr;
  const U32 u8Status = p->tHeader.u8Status;
  return u8Status == WP_STATUS_GROUP_HEADER || u8Status == WP_STATUS_GROUP_CLAIMED ? &p->tHeader : nullptr;
}
ROUTE *NAV_GROUP_pRoute(U16 v) {
  if (!NAV_GROUP_bIsRouteLink(v)) return nullptr;
  ROUTE *p = T_NAV_pGetRoute(v & 0x7FF);
  return p != nullptr && p->u32DateTime != 0 && p->nCount <= NAV_ROUTE_POINTS ? p : nullptr;
}
TRACK_HEADER *NAV_GROUP_pOwnTrack(U16 v) {
  if (!NAV_GROUP_bIsOwnTrackLink(v)) return nullptr;
  TRACK_HEADER *p = T_NAV_pGetTrackHeader(v & 0x3F);
  return p != nullptr && p->u32DateTime != 0 ? p : nullptr;
}
WENDRIX_HEADER *NAV_GROUP_pWendrix(U16 v) {
  if (!NAV_GROUP_bIsWendrixLink(v)) return nullptr;
  WENDRIX_HEADER *p = T_NAV_pGetWendrixHeader(v & 0x3F);
  return p != nullptr && p->u32DateTime != 0 ? p : nullptr;
}

void NAV_GROUP_vCopyName(char *pcOut, size_t szOut, const char *pcField, size_t szField) {
  if (szOut == 0) return;
  const size_t n = std::min(strnlen(pcField, szField), szOut - 1);
  std::memcpy(pcOut, pcField, n);
  pcOut[n] = 0;
}

const char *NAV_GROUP_pcItemName(U16 v, char *pcOut, size_t szOut) {
  if (szOut == 0) return pcOut;
  pcOut[0] = 0;
  if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) NAV_GROUP_vCopyName(pcOut, szOut, g->sName, sizeof g->sName);
  else if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) NAV_GROUP_vCopyName(pcOut, szOut, w->sName, sizeof w->sName);
  else if (const ROUTE *r = NAV_GROUP_pRoute(v)) NAV_GROUP_vCopyName(pcOut, szOut, r->sName, sizeof r->sName);
  else if (const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v)) NAV_GROUP_vCopyName(pcOut, szOut, t->sName, sizeof t->sName);
  else if (const WENDRIX_HEADER *p = NAV_GROUP_pWendrix(v)) NAV_GROUP_vCopyName(pcOut, szOut, p->sName, sizeof p->sName);
  return pcOut;
}

U16 NAV_GROUP_u16ParentOf(U16 group) {
  const GROUP_HEADER *p = NAV_GROUP_pGroup(group);
  return p != nullptr ? p->u16ParentIndex : 0xFFFF;
}

BOOLEAN T_NAV_GROUP_bIsValidAllParentGroup(U16 u16GroupId) {
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 v = u16GroupId;
  for (U32 n = 0; n < kMaxClimb; ++n) {
    const GROUP_HEADER *p = NAV_GROUP_pGroup(v);
    if (p == nullptr) return FALSE;
    if (p->u8Status == WP_STATUS_GROUP_CLAIMED || p->u16ParentIndex == 0xFFFF) return v == u16Root;
    v = p->u16ParentIndex;
  }
  return FALSE;
}

void NAV_GROUP_vFillPage(void) {
  NAV_GROUP_STATE &s = st();
  const U32 nFirst = s.s_u16FirstShowItemIndexInList;
  const U32 nRows = std::min<U32>(s.s_u16MaxShowItems, NAV_GROUP_PAGE_MAX);
  s.s_u16ShowItemsCount = static_cast<U16>(nFirst < s.s_u16ListCount ? std::min<U32>(s.s_u16ListCount - nFirst, nRows) : 0);
  std::fill(std::begin(s.s_u16ShowItemIDs), std::end(s.s_u16ShowItemIDs), 0xFFFF);
  for (U32 i = 0; i < s.s_u16ShowItemsCount; ++i) {
    s.s_u16ShowItemIDs[i] = s.s_u16ListIDs[nFirst + i];
    s.s_u16ShowCurrentParentID[i] = s.s_u16CurrentParentID[nFirst + i];
  }
}

BOOLEAN T_NAV_GROUP_bEnterDirectory(U16 dir, U16 child) {
  if (NAV_GROUP_bIsGroupLink(dir)) return T_NAV_GROUP_bEnterGroup(dir, child);
  if (NAV_GROUP_bIsRouteLink(dir)) return T_NAV_GROUP_bEnterRoute(dir, child);
  return FALSE;
}

BOOLEAN T_NAV_GROUP_bEnterGroup(U16 group, U16 child) {
  NAV_GROUP_STATE &s = st();
  const BOOLEAN bWendrixs = U_NAV_VANTREL_bIsVantrelConnectedBefore();
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(group);
  if (pHeader != nullptr) {
    s.s_u16CurrentGroupID = group;
    s.s_u16ParentGroupID = pHeader->u16ParentIndex;
    if (s.s_u16CurrentGroupPathDepth >= 1) setPathEntry(s.s_u16CurrentGroupPathDepth - 1u, pHeader->sName, sizeof pHeader->sName);
    std::fill(std::begin(s.s_u16ListIDs), std::end(s.s_u16ListIDs), 0xFFFF);
    s.s_u16ListCount = 0;
    walkBodies(group, [&](U16 v) -> BOOLEAN {
      if (inList(s.s_u16ListIDs, s.s_u16ListCount, v)) {
        T_NAV_GROUP_DATA_vDisplayGroupNavDataError(__FILE__, __LINE__);
        return TRUE;
      }
      if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(v)) return TRUE;
      if (NAV_GROUP_bIsWaypointLink(v) || NAV_GROUP_bIsGroupLink(v) || NAV_GROUP_bIsRouteLink(v) || NAV_GROUP_bIsOwnTrackLink(v) || (NAV_GROUP_bIsWendrixLink(v) && bWendrixs)) {
        append(v);
      }
      return s.s_u16ListCount < NAV_GROUP_LIST_MAX ? TRUE : FALSE;
    });
    if (group == T_NAV_GROUP_DATA_nGetRootGroup()) {
      S32 nIndex = 0xFFFF;
      WAYPOINT *pWaypoint = nullptr;
      while (s.s_u16ListCount < NAV_GROUP_LIST_MAX && T_NAV_bScanWaypoints(&nIndex, &pWaypoint, TRUE)) {
        if (pWaypoint->u8Status != WP_STATUS_FREE && pWaypoint->u8Status != WP_STATUS_TEMPORARY) append(static_cast<U16>(nIndex));
      }
    }
    T_NAV_GROUP_vSortByOrder(s.s_SortByOrder);
  }
  pageAndEmpty(child, pHeader != nullptr, TRUE);
  setUpperBar(kSortBy);
  if (!NAV_GROUP_bIsRouteLink(s.s_u16CurrentGroupID)) T_NAV_GROUP_vGenerateGroupPath(s.s_u16CurrentGroupID);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_bEnterRoute(U16 route, U16 child) {
  NAV_GROUP_STATE &s = st();
  const ROUTE *pRoute = NAV_GROUP_pRoute(route);
  if (pRoute != nullptr) {
    if (!NAV_GROUP_bIsRouteLink(s.s_u16CurrentGroupID)) s.s_u16ParentGroupID = s.s_u16CurrentGroupID;
    s.s_u16CurrentGroupID = route;
    if (s.s_u16CurrentGroupPathDepth >= 1) setPathEntry(s.s_u16CurrentGroupPathDepth - 1u, pRoute->sName, sizeof pRoute->sName);
    std::fill(std::begin(s.s_u16ListIDs), std::end(s.s_u16ListIDs), 0xFFFF);
    s.s_u16ListCount = 0;
    for (U32 i = 0; i < pRoute->nCount && i < NAV_ROUTE_POINTS; ++i) append(pRoute->anWaypoint[i]);
  }
  pageAndEmpty(child, pRoute != nullptr, FALSE);
  setUpperBar(kReverse);
  return TRUE;
}

void T_NAV_GROUP_vOpenDirectory(U32) {
  NAV_GROUP_STATE &s = st();
  ++s.s_u16CurrentGroupPathDepth;
  if (s.s_u16HighlightIndex < NAV_GROUP_PAGE_MAX) {
    const U16 v = s.s_u16ShowItemIDs[s.s_u16HighlightIndex];
    if (NAV_GROUP_bIsGroupLink(v) || NAV_GROUP_bIsRouteLink(v)) T_NAV_GROUP_bEnterDirectory(v, 0xFFFF);
  }
  s.s_u16HighlightIndex = 0;
}

void T_NAV_GROUP_vGenerateGroupPath(U16 group) {
  NAV_GROUP_STATE &s = st();
  if (NAV_GROUP_bIsRouteLink(group)) return;
  if (group == 0xFFFF) {
    s.s_u16CurrentGroupPathDepth = 0;
    return;
  }
  char acNames[NAV_GROUP_PATH_NAMES][NAV_GROUP_PATH_CHARS];
  U32 n = 0;
  U16 v = group;
  while (n < NAV_GROUP_PATH_NAMES) {
    const GROUP_HEADER *p = NAV_GROUP_pGroup(v);
    if (p == nullptr) break;
    NAV_GROUP_vCopyName(acNames[NAV_GROUP_PATH_NAMES - 1 - n], NAV_GROUP_PATH_CHARS, p->sName, sizeof p->sName);
    ++n;
    if (p->u16ParentIndex == 0xFFFF) break;
    v = p->u16ParentIndex;
  }
  for (U32 i = 0; i < n; ++i) {
    std::memcpy(s.s_strGroupPath[i], acNames[NAV_GROUP_PATH_NAMES - n + i], NAV_GROUP_PATH_CHARS);
  }
  s.s_u16CurrentGroupPathDepth = static_cast<U16>(n);
}

void T_NAV_GROUP_vGetRootPath(void) {
  NAV_GROUP_STATE &s = st();
  s.s_u16CurrentGroupPathDepth = 0;
  const U16 h = s.s_u16HighlightIndex;
  const U16 v = h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowItemIDs[h] : 0xFFFF;
  // Names collected upwards, nearest the result first; only the 15 nearest are kept under the root's name.
  char acNames[NAV_GROUP_PATH_NAMES - 1][NAV_GROUP_PATH_CHARS];
  U32 n = 0;
  U16 start = 0xFFFF;
  BOOLEAN bKnown = TRUE;
  if (NAV_GROUP_bIsGroupLink(v)) {
    start = NAV_GROUP_u16ParentOf(v);
  } else if (NAV_GROUP_bIsWaypointLink(v) || NAV_GROUP_bIsRouteLink(v) || NAV_GROUP_bIsOwnTrackLink(v) || NAV_GROUP_bIsWendrixLink(v)) {
    start = h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowCurrentParentID[h] : 0xFFFF;
    if (NAV_GROUP_bIsWaypointLink(v) && NAV_GROUP_bIsRouteLink(start)) {
      if (const ROUTE *r = NAV_GROUP_pRoute(start)) NAV_GROUP_vCopyName(acNames[n++], NAV_GROUP_PATH_CHARS, r->sName, sizeof r->sName);
      const U32 i = s.s_u16HighLightSearchResultListIndex;
      start = i < NAV_GROUP_LIST_MAX ? s.s_u16CurrentGrandParentID[i] : 0xFFFF;
    }
  } else {
    bKnown = FALSE;
  }
  if (!bKnown) {
    for (U32 i = 1; i < NAV_GROUP_PATH_NAMES; ++i) s.s_strGroupPath[i][0] = 0;
    return;
  }
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  U16 g = start;
  for (U32 k = 0; g != 0xFFFF && g != u16Root && n < NAV_GROUP_PATH_NAMES - 1 && k < kMaxClimb; ++k) {
    const GROUP_HEADER *p = NAV_GROUP_pGroup(g);
    if (p == nullptr) break;
    NAV_GROUP_vCopyName(acNames[n++], NAV_GROUP_PATH_CHARS, p->sName, sizeof p->sName);
    g = p->u16ParentIndex;
  }
  if (const GROUP_HEADER *pRoot = NAV_GROUP_pGroup(u16Root)) {
    NAV_GROUP_vCopyName(s.s_strGroupPath[0], NAV_GROUP_PATH_CHARS, pRoot->sName, sizeof pRoot->sName);
  }
  for (U32 i = 0; i < n; ++i) std::memcpy(s.s_strGroupPath[1 + i], acNames[n - 1 - i], NAV_GROUP_PATH_CHARS);
  s.s_u16CurrentGroupPathDepth = static_cast<U16>(n + 1);
}

void T_NAV_GROUP_vRefreshDirectory(void) {
  NAV_GROUP_STATE &s = st();
  {
    NAV_LOCK lock;  // the view task draws the list under the same lock
    if (s.s_GroupMgrMode == MODE_SEARCH) {
      T_NAV_GROUP_vSwitchToBrowseMode();
      for (U32 i = 1; i < NAV_GROUP_PATH_NAMES; ++i) s.s_strGroupPath[i][0] = 0;
      s.s_InputState = STATE_ITEM_LIST;
      for (U32 i = 0; i < s.s_u16ListCount; ++i) s.s_u16CurrentParentID[i] = s.s_u16ShowCurrentParentID[i] = 0xFFFF;
      s.s_u16SearchResultListCount = 0;
      s.s_u16HighLightSearchResultListIndex = 0;
      s.s_u16CurrentGroupPathDepth = 1;
      T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), 0xFFFF);
      NAV_GROUP_vResetSearchKind();
    }
    if (s.s_InputState != STATE_SLEEP) s.s_InputState = STATE_ITEM_LIST;
    const U16 dir = s.s_u16CurrentGroupID;
    const BOOLEAN bGone = NAV_GROUP_bIsRouteLink(dir) ? NAV_GROUP_pRoute(dir) == nullptr : NAV_GROUP_pGroup(dir) == nullptr;
    if (bGone) {
      const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
      T_NAV_GROUP_bEnterDirectory(u16Default, 0xFFFF);
      T_NAV_GROUP_vGenerateGroupPath(u16Default);
      if (s.s_InputState != STATE_ITEM_LIST) s.s_u16HighlightIndex = 0xFFFF;
    } else {
      const U16 h = s.s_u16HighlightIndex;
      T_NAV_GROUP_bEnterDirectory(dir, h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowItemIDs[h] : 0xFFFF);
    }
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_GROUP_vRefreshData(void) {
  NAV_GROUP_STATE &s = st();
  NAV_LOCK lock;
  const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
  T_NAV_GROUP_bEnterDirectory(u16Default, 0xFFFF);
  T_NAV_GROUP_vGenerateGroupPath(u16Default);
  char acName[NAV_GROUP_PATH_CHARS] = "";
  if (const GROUP_HEADER *p = NAV_GROUP_pGroup(u16Default)) NAV_GROUP_vCopyName(acName, sizeof acName, p->sName, sizeof p->sName);
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s: %s", text(kDefaultGroup), acName);
  s.s_u16HighlightIndex = 0xFFFF;
}

void T_NAV_GROUP_vReturnToBrowseState(void) {
  NAV_GROUP_STATE &s = st();
  T_NAV_GROUP_vSwitchToBrowseMode();
  // The EXIT key calls this without the data lock, under which the view task draws the list.
  NAV_LOCK lock;
  s.s_u16SelectedCount = 0;
  s.s_u16HighlightIndex = 0;
  s.s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(s.s_u16CurrentGroupID, 0xFFFF);
}

void T_NAV_GROUP_vSelectItem(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 hRow = s.s_u16HighlightIndex;
  if (hRow >= NAV_GROUP_PAGE_MAX) return;
  const U16 H = s.s_u16ShowItemIDs[hRow], C = s.s_u16CurrentGroupID, P = s.s_u16ParentGroupID;
  std::fill(std::begin(s.s_bSelectedWaypointInRoute), std::end(s.s_bSelectedWaypointInRoute), FALSE);
  for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
    const U16 E = s.s_u16SelectedIDs[i], EP = s.s_u16SelectedIDParents[i];
    if (E == 0xFFFF) continue;
    if (E == H && EP == C) {  // a: deselection
      removeSelected(i);
      closeSelectionGaps();
      return;
    }
    if ((NAV_GROUP_bIsGroupLink(E) || NAV_GROUP_bIsRouteLink(E)) && (E == C || (NAV_GROUP_bIsGroupLink(C) && isBelow(C, E)))) {  // b
      if (NAV_GROUP_bIsRouteLink(C) && E == C) {
        if (const ROUTE *r = NAV_GROUP_pRoute(C)) {
          for (U32 k = 0; k < r->nCount && k < NAV_ROUTE_POINTS; ++k) {
            if (r->anWaypoint[k] == H) continue;
            if (!appendSelected(r->anWaypoint[k], C, P)) break;
            s.s_bSelectedWaypointInRoute[k] = TRUE;
          }
        }
      } else if (NAV_GROUP_bIsGroupLink(C)) {
        U16 level = C, childUp = H;
        for (U32 n = 0; n < kMaxClimb; ++n) {
          const U16 parent = NAV_GROUP_u16ParentOf(level);
          BOOLEAN bRoom = TRUE;
          walkBodies(level, [&](U16 v) -> BOOLEAN {
            if (v != childUp) bRoom = appendSelected(v, level, parent);
            return bRoom;
          });
          if (level == E || !bRoom) break;
          childUp = level;
          level = parent;
        }
      }
      removeSelected(i);
      closeSelectionGaps();
      return;
    }
    if (NAV_GROUP_bIsGroupLink(H)) {  // c
      const U16 from = NAV_GROUP_bIsGroupLink(EP) ? EP : s.s_u16SelectedIDGrandparents[i];
      if (isBelow(from, H)) removeSelected(i);
    } else if (NAV_GROUP_bIsRouteLink(H) && EP == H) {  // d
      removeSelected(i);
    }
  }
  appendSelected(H, C, P);
  closeSelectionGaps();
}

BOOLEAN T_NAV_GROUP_bItemSelected(U16 item, U16 parent, U16 grandparent) {
  NAV_GROUP_STATE &s = st();
  if (s.s_GroupMgrMode != MODE_MULTI_SELECT && s.s_GroupMgrMode != MODE_PASTE) return FALSE;
  for (U32 i = 0; i < s.s_u16SelectedCount; ++i) {
    const U16 E = s.s_u16SelectedIDs[i];
    if (E == 0xFFFF) continue;
    if (E == parent || (E == item && s.s_u16SelectedIDParents[i] == parent)) return TRUE;
    if (grandparent != 0xFFFF && isBelow(grandparent, E)) return TRUE;
  }
  return FALSE;
}

void T_NAV_GROUP_vShowGroupList(U16 group) {
  s_nEntered = 0;
  collectGroup(group);
}
