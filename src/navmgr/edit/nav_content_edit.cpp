// Route and group content editing and the conversion copies.
#include "navmgr/edit/nav_content_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/nav_task.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/manager/nav_group.h"
#include "settings/language.h"

namespace {

const ARRAY_OF_STRING_PTRS Edit_Canceled_By_Nav = SAME22("The selected data is in use and cannot be edited");
const ARRAY_OF_STRING_PTRS kSave = SAME22("Save");
const ARRAY_OF_STRING_PTRS Edit_Route = SAME22("Edit Route");
const ARRAY_OF_STRING_PTRS Edit_group = SAME22("Edit Group");
const ARRAY_OF_STRING_PTRS Then_select = SAME22("then select");
const ARRAY_OF_STRING_PTRS Route_Edit_Recoder_Note = SAME22("Up/Down to move waypoint, right arrow to place");
const ARRAY_OF_STRING_PTRS kReverse = SAME22("Reverse");
constexpr U32 kMaxChainSteps = 3000;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

U16 highlighted(void) {
  const NAV_GROUP_STATE &s = st();
  const U16 h = s.s_u16HighlightIndex;
  return h < NAV_GROUP_PAGE_MAX && h < s.s_u16ShowItemsCount ? s.s_u16ShowItemIDs[h] : 0xFFFF;
}

void click(BOOLEAN bGood) {
  L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

BOOLEAN refusedInUse(U16 route) {
  if (!NAV_GROUP_bIsRouteLink(route) || !T_NAV_bIsRouteActive(NAV_GROUP_u32RouteIndex(route))) return FALSE;
  T_NAV_vSetNavUINote(&Edit_Canceled_By_Nav, nullptr, FALSE);
  click(FALSE);
  return TRUE;
}

// "Save NAME" on the lower bar and "<kind>: NAME, then select Save" as the instruction.
void startEditTexts(const ARRAY_OF_STRING_PTRS &kind, U16 link) {
  NAV_GROUP_STATE &s = st();
  char acName[NAV_GROUP_PATH_CHARS + 1];
  NAV_GROUP_pcItemName(link, acName, sizeof acName);
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s %s", text(kSave), acName);
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s: %s, %s %s", text(kind), acName,
                text(Then_select), text(kSave));
}

// The waypoint as a record of state T: itself when it is, else an identical one found or added.
U16 convertedWaypoint(const WAYPOINT &w, U16 link, BOOLEAN T, BOOLEAN bWholeRecord) {
  if (static_cast<BOOLEAN>(w.bWpNotShared) == T) return link;
  return NAV_GROUP_u16ConvertedWaypoint(w, T, bWholeRecord, nullptr);
}

// The member links of a group, each body entered once and at most 3000 of them.
std::vector<U16> membersOf(const GROUP_HEADER &h) {
  std::vector<U16> links, bodies;
  U16 body = h.u16FirstBodyIndex;
  for (U32 n = 0; n < kMaxChainSteps && body != 0xFFFF && body != NAV_GROUP_LOCKED_BODY; ++n) {
    if (std::find(bodies.begin(), bodies.end(), body) != bodies.end()) break;
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(body);
    if (p == nullptr || p->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    bodies.push_back(body);
    for (U16 item : p->tBody.u16Item) links.push_back(item);
    body = p->tBody.u16NextIndex;
  }
  return links;
}

// Groups entered by one outer group copy: sources and the copies made, so that no copy is descended into.
std::vector<U16> s_aGroupsMet;
U32 s_nCopyDepth = 0;

BOOLEAN met(U16 group) {
  return std::find(s_aGroupsMet.begin(), s_aGroupsMet.end(), static_cast<U16>(group | 0xC000)) != s_aGroupsMet.end();
}

U16 copyGroup(U16 from, U16 toParent, BOOLEAN T) {
  const GROUP_HEADER *src = NAV_GROUP_pGroup(from);
  if (src == nullptr) return 0xFFFF;
  s_aGroupsMet.push_back(static_cast<U16>(from | 0xC000));
  const GROUP_HEADER source = *src;
  const std::vector<U16> members = membersOf(source);
  GROUP_HEADER h{};
  h.u8Status = WP_STATUS_GROUP_HEADER;
  h.bHide = source.bHide;
  h.bWpNotShared = T ? 1 : 0;
  h.u8Icon = source.u8Icon;
  h.u32DateTime = source.u32DateTime;
  h.u16ParentIndex = toParent;
  h.u16FirstBodyIndex = 0xFFFF;
  std::memcpy(h.sName, source.sName, sizeof h.sName);
  const U16 G = T_NAV_GROUP_DATA_nNewGroup(&h);
  if (G == 0xFFFF) return 0xFFFF;
  s_aGroupsMet.push_back(static_cast<U16>(G | 0xC000));
  if ((from | 0xC000) == (T_NAV_GROUP_DATA_nGetDefaultGroup() | 0xC000)) T_NAV_GROUP_DATA_bSetDefaultGroup(G);
  T_NAV_GROUP_DATA_bAddLink(toParent, G);
  for (U16 v : members) {
    if (NAV_GROUP_bIsGroupLink(v)) {
      if (!met(v)) copyGroup(v, G, T);
    } else if (NAV_GROUP_bIsWaypointLink(v)) {
      if (const WAYPOINT *w = NAV_GROUP_pWaypoint(v)) {
        const U16 point = convertedWaypoint(*w, v, T, FALSE);
        if (point != 0xFFFF) T_NAV_GROUP_DATA_bAddLink(G, point);
      }
    } else if (NAV_GROUP_bIsRouteLink(v)) {
      const ROUTE *r = NAV_GROUP_pRoute(v);
      if (r == nullptr) continue;
      ROUTE rec{};
      rec.nCount = r->nCount;
      rec.bHide = r->bHide;
      rec.bRtNotShared = T ? 1 : 0;
      rec.u32DateTime = r->u32DateTime;
      std::memcpy(rec.sName, r->sName, sizeof rec.sName);
      if (r->nCount >= 1 && r->nCount <= NAV_ROUTE_POINTS) {
        for (U32 i = 0; i < r->nCount; ++i) {
          const U16 p = r->anWaypoint[i];
          const WAYPOINT *w = NAV_GROUP_pWaypoint(p);
          rec.anWaypoint[i] = w != nullptr ? convertedWaypoint(*w, p, T, FALSE) : p;
        }
      }
      const U16 found = T_NAV_u16FindRoute(&rec);
      T_NAV_vActivateUpdateHideStatus();
      if (found != 0xFFFF) {
        T_NAV_GROUP_DATA_bAddLink(G, static_cast<U16>(found | NAV_LINK_ROUTE));
      } else {
        ROUTE added = rec;
        const U16 index = T_NAV_nAddRoute(&added);
        const U16 link = static_cast<U16>(index | NAV_LINK_ROUTE);
        if (index != 0xFFFF && NAV_GROUP_bIsRouteLink(link) && T_NAV_GROUP_DATA_bAddLink(G, link)) {
          T_NAV_bSaveRoute(index, &rec, FALSE);
        }
      }
    } else if (NAV_GROUP_bIsOwnTrackLink(v)) {
      if (NAV_GROUP_pOwnTrack(v) != nullptr) T_NAV_GROUP_DATA_bAddLink(G, v);
    } else if (NAV_GROUP_bIsWendrixLink(v)) {
      if (NAV_GROUP_pWendrix(v) != nullptr) T_NAV_GROUP_DATA_bAddLink(G, v);
    }
  }
  return G;
}

}  // namespace

U16 NAV_GROUP_u16ConvertedWaypoint(const WAYPOINT &w, BOOLEAN bNotShared, BOOLEAN bWholeRecord, BOOLEAN *pbAdded) {
  WAYPOINT copy{};
  if (bWholeRecord) {
    copy = w;
  } else {
    copy.u8Status = w.u8Status == WP_STATUS_MOB ? WP_STATUS_MOB : WP_STATUS_NORMAL;
    copy.bHide = w.bHide;
    copy.u8Icon = w.u8Icon;
    copy.u16Depth = w.u16Depth;
    copy.u32DateTime = w.u32DateTime;
    copy.pt = w.pt;
    std::memcpy(copy.sName, w.sName, sizeof copy.sName);
  }
  copy.bWpNotShared = bNotShared ? 1 : 0;
  // The search leaves the state out of its comparison: a hash clash must not hand back the record itself.
  const U16 found = T_NAV_TWR_u16FindWaypoint(&copy);
  const WAYPOINT *pFound = found != 0xFFFF ? T_NAV_pGetWaypoint(found) : nullptr;
  if (pFound != nullptr && (pFound->bWpNotShared != 0) == (bNotShared != FALSE)) return found;
  const U16 added = T_NAV_nAddWaypoint(&copy, FALSE);
  if (added != 0xFFFF && pbAdded != nullptr) *pbAdded = TRUE;
  return added;
}

void T_NAV_GROUP_vAddRemoveRoute(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 route = highlighted();
  if (refusedInUse(route)) return;
  NAV_LOCK lock;
  if (NAV_GROUP_pRoute(route) == nullptr) return;
  startEditTexts(Edit_Route, route);
  s.s_u16CurrentEditGroupID = route;
  s.s_GroupMgrMode = MODE_EDIT_ROUTE;
  NAV_GROUP_vBackupRoute(route);
}

void T_NAV_GROUP_vAddRemoveGroup(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 group = highlighted();
  NAV_LOCK lock;
  startEditTexts(Edit_group, group);
  s.s_u16CurrentEditGroupID = group;
  s.s_GroupMgrMode = MODE_EDIT_GROUP;
  NAV_GROUP_vClearGroupEditUndo();
}

void T_NAV_GROUP_vRouteEditReorder(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 route = s.s_u16CurrentGroupID;
  if (!NAV_GROUP_bIsRouteLink(route) || refusedInUse(route)) return;
  NAV_LOCK lock;
  // Started outside an edit, the reorder is an edit of its own: what it changes must be discardable.
  if (s.s_GroupMgrMode == MODE_BROWSE) NAV_GROUP_vBackupRoute(route);
  s.s_u16CurrentEditGroupID = route;
  const ROUTE *r = NAV_GROUP_pRoute(route);
  if (r != nullptr && r->nCount <= 1) {
    click(TRUE);
    return;
  }
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(Route_Edit_Recoder_Note));
  s.s_GroupMgrMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
}

void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 s32Index, BOOLEAN bIsUp) {
  NAV_GROUP_STATE &s = st();
  NAV_LOCK lock;
  ROUTE *r = NAV_GROUP_pRoute(s.s_u16CurrentGroupID);
  if (r == nullptr || r->nCount < 2) return;
  const S32 nCount = static_cast<S32>(std::min<U32>(r->nCount, NAV_ROUTE_POINTS));
  if (bIsUp && s32Index >= 1 && s32Index < nCount) {
    std::swap(r->anWaypoint[s32Index - 1], r->anWaypoint[s32Index]);
  } else if (!bIsUp && s32Index >= 0 && s32Index < nCount - 1) {
    std::swap(r->anWaypoint[s32Index], r->anWaypoint[s32Index + 1]);
  }
  if (s.s_u16CurrentGroupPathDepth >= 1 && s.s_u16CurrentGroupPathDepth <= NAV_GROUP_PATH_NAMES) {
    NAV_GROUP_vCopyName(s.s_strGroupPath[s.s_u16CurrentGroupPathDepth - 1], NAV_GROUP_PATH_CHARS, r->sName,
                        sizeof r->sName);
  }
  s.s_u16ListCount = static_cast<U16>(nCount);
  std::copy(r->anWaypoint, r->anWaypoint + nCount, s.s_u16ListIDs);
  NAV_GROUP_vFillPage();
  std::snprintf(s.s_strHighSelectionBarText, sizeof s.s_strHighSelectionBarText, "%s", text(kReverse));
}

void T_NAV_GROUP_vRouteEditDelete(U32) {
  NAV_GROUP_STATE &s = st();
  const U16 point = highlighted();
  if (!NAV_GROUP_bIsRouteLink(s.s_u16CurrentGroupID)) return;
  NAV_LOCK lock;
  T_NAV_GROUP_DATA_bRouteRemoveLink(s.s_u16CurrentGroupID, point);
  T_NAV_GROUP_bEnterRoute(s.s_u16CurrentGroupID, point);
}

U16 T_NAV_GROUP_u16CopyRouteContent(const ROUTE *pEditRoute) {
  if (pEditRoute == nullptr) return 0xFFFF;
  NAV_LOCK lock;
  const BOOLEAN T = pEditRoute->bRtNotShared ? TRUE : FALSE;
  ROUTE rec{};
  rec.bHide = pEditRoute->bHide;
  rec.bRtNotShared = pEditRoute->bRtNotShared;
  rec.u32DateTime = pEditRoute->u32DateTime;
  std::memcpy(rec.sName, pEditRoute->sName, sizeof rec.sName);
  T_NAV_vActivateUpdateHideStatus();
  ROUTE added = rec;
  const U16 index = T_NAV_nAddRoute(&added);
  const U16 L = index == 0xFFFF ? 0xFFFF : static_cast<U16>(index | NAV_LINK_ROUTE);
  const U32 nCount = std::min<U32>(pEditRoute->nCount, NAV_ROUTE_POINTS + 1);
  for (U32 i = 0; i < nCount; ++i) {
    // A 51st point is no point of a route: the append below refuses it.
    const U16 p = i < NAV_ROUTE_POINTS ? pEditRoute->anWaypoint[i] : 0xFFFF;
    if (i < NAV_ROUTE_POINTS && !NAV_GROUP_bIsWaypointLink(p)) continue;
    U16 point = p;
    if (const WAYPOINT *w = NAV_GROUP_pWaypoint(p)) point = convertedWaypoint(*w, p, T, TRUE);
    if (L == 0xFFFF || !T_NAV_GROUP_DATA_bAddLink(L, point)) return 0xFFFF;
  }
  if (L == 0xFFFF) return 0xFFFF;
  if (const ROUTE *stored = NAV_GROUP_pRoute(L)) {
    rec.nCount = stored->nCount;
    std::copy(stored->anWaypoint, stored->anWaypoint + NAV_ROUTE_POINTS, rec.anWaypoint);
  }
  T_NAV_bSaveRoute(index, &rec, FALSE);
  return L;
}

U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 FromIndexGroup, U16 ToParentIndexGroup, BOOLEAN bNotShared) {
  NAV_LOCK lock;
  if (s_nCopyDepth == 0) s_aGroupsMet.clear();
  ++s_nCopyDepth;
  const U16 G = copyGroup(FromIndexGroup, ToParentIndexGroup, bNotShared ? TRUE : FALSE);
  if (--s_nCopyDepth == 0) s_aGroupsMet.clear();
  return G;
}

U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bDestNotShared, U16 uToParentGroup, U16 nUidLinkToAdd) {
  const GROUP_MGR_MODE eMode = st().s_GroupMgrMode;
  U16 result = nUidLinkToAdd;
  const BOOLEAN D = bDestNotShared ? TRUE : FALSE;
  if (eMode == MODE_BROWSE || eMode == MODE_EDIT_GROUP || eMode == MODE_EDIT_ROUTE || eMode == MODE_PASTE) {
    NAV_LOCK lock;
    const U16 v = nUidLinkToAdd;
    if (NAV_GROUP_bIsWaypointLink(v)) {
      const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
      if (w == nullptr) {
        result = 0xFFFF;
      } else if (static_cast<BOOLEAN>(w->bWpNotShared) != D) {
        WAYPOINT copy = *w;
        copy.bWpNotShared = D;
        result = T_NAV_nAddWaypoint(&copy, FALSE);
      }
    } else if (NAV_GROUP_bIsRouteLink(v)) {
      const ROUTE *r = NAV_GROUP_pRoute(v);
      if (r == nullptr) {
        result = 0xFFFF;
      } else if (static_cast<BOOLEAN>(r->bRtNotShared) != D) {
        ROUTE rec{};
        rec.bHide = r->bHide;
        rec.u32DateTime = r->u32DateTime;
        std::memcpy(rec.sName, r->sName, sizeof rec.sName);
        rec.nCount = r->nCount;
        std::copy(r->anWaypoint, r->anWaypoint + NAV_ROUTE_POINTS, rec.anWaypoint);
        rec.bRtNotShared = D;
        result = T_NAV_GROUP_u16CopyRouteContent(&rec);
      }
    } else if (NAV_GROUP_bIsGroupLink(v)) {
      const GROUP_HEADER *g = NAV_GROUP_pGroup(v);
      if (g != nullptr && static_cast<BOOLEAN>(g->bWpNotShared) != D) {
        result = T_NAV_GROUP_u16CopySelectedGroupContent(v, uToParentGroup, D);
      }
    }
  }
  NAV_GROUP_rBackups().s_u16LinkGainedByAdd = result;
  return result;
}
