// Adds and removes walk one chain: the root keeps locked members in the chain from slot 2999 and shared ones
// in the chain from its header, so a walk in the shared chain ends at the link 0xCFFF.
#include "navdata/groups/nav_group_links.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/log.h"
#include "navdata/files/nav_card.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"

namespace {

U16 s_u16GroupBodyArray[NAV_GROUP_BODY_TABLE];
int s_iTotalGroupBodyCount = 0;

constexpr U16 kEmpty = NAV_LINK_NONE;

bool bIsGroupItem(U16 u16Link) { return (u16Link & 0xC000) == 0xC000 && NAV_nGroupLinkSlot(u16Link) <= 2999; }
bool bIsTrackItem(U16 u16Link) { return (u16Link & 0xC800) == NAV_LINK_TRACK && (u16Link & 0x3F) <= 49; }
bool bIsOwnWaypoint(U16 u16Link) { return (u16Link & 0xF000) == 0 && u16Link < NAV_WAYPOINT_SLOTS; }

GROUP_HEADER *pHeaderOf(U16 u16Link) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Link);
  return p != nullptr && p->tHeader.u8Status == WP_STATUS_GROUP_HEADER ? &p->tHeader : nullptr;
}
GROUP_BODY *pBodyOf(U16 u16Link) {
  GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Link);
  return p != nullptr && p->tBody.u8Status == WP_STATUS_GROUP_BODY ? &p->tBody : nullptr;
}

void vWrite(U16 u16Link, const void *pRecord) {
  T_NAV_bSetGroupSlot(u16Link, static_cast<const GROUP_SLOT *>(pRecord));
}

bool bSameWaypoint(const WAYPOINT &a, const WAYPOINT &b) {
  return a.u8Icon == b.u8Icon && a.u16Depth == b.u16Depth && a.u32DateTime == b.u32DateTime && a.pt.x == b.pt.x &&
         a.pt.y == b.pt.y && std::strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

bool bSameContent(U16 u16Place, U16 u16Item) {
  if (u16Place == u16Item) return true;
  if (NAV_bIsWaypointLink(u16Place) && NAV_bIsWaypointLink(u16Item)) {
    return bSameWaypoint(*T_NAV_pGetWaypoint(u16Place), *T_NAV_pGetWaypoint(u16Item));
  }
  if (bIsGroupItem(u16Place) && bIsGroupItem(u16Item)) {
    const GROUP_HEADER *p1 = pHeaderOf(u16Place), *p2 = pHeaderOf(u16Item);
    return p1 != nullptr && p2 != nullptr && T_NAV_bGroupCompare(p1, p2);
  }
  const U16 u16Unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
  if (NAV_bIsLocalTrackLink(u16Place, u16Unit) && NAV_bIsLocalTrackLink(u16Item, u16Unit)) {
    return T_NAV_DATA_bTrackCompareEX(T_NAV_pGetTrackHeader(u16Place & 0x3F), T_NAV_pGetTrackHeader(u16Item & 0x3F));
  }
  if (NAV_bIsWendrixLink(u16Place) && NAV_bIsWendrixLink(u16Item)) {
    return T_NAV_DATA_bWendrixCompareEX(T_NAV_pGetWendrixHeader(u16Place & 0x1FF),
                                        T_NAV_pGetWendrixHeader(u16Item & 0x1FF));
  }
  if (NAV_bIsRouteLink(u16Place) && NAV_bIsRouteLink(u16Item)) {
    const ROUTE &a = NAV_pRouteTable()[u16Place & 0x7FF], &b = NAV_pRouteTable()[u16Item & 0x7FF];
    const U32 nPoints = std::min<U32>(a.nCount, NAV_ROUTE_POINTS);
    return a.nCount == b.nCount && a.bRtNotShared == b.bRtNotShared && a.u32DateTime == b.u32DateTime &&
           std::equal(a.anWaypoint, a.anWaypoint + nPoints, b.anWaypoint) &&
           std::strncmp(a.sName, b.sName, sizeof a.sName) == 0;
  }
  return false;
}

// One chain, as walked by an add or a remove: its bodies in order, and how the walk ended.
struct CHAIN {
  std::vector<U16> aBodies;
  bool bCut = false;   // a loop: the last body's next link is not followed
  bool bFull = false;  // the loop check had no room: nothing may be written
};

U16 u16ChainStart(U16 indexGroup, const GROUP_HEADER &header, bool bLocked) {
  const bool bRoot = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup();
  if (bRoot && bLocked) return NAV_GROUP_LOCKED_BODY;
  // The root's shared chain is empty while its header names the locked chain.
  if (bRoot && header.u16FirstBodyIndex == NAV_GROUP_LOCKED_BODY) return kEmpty;
  return header.u16FirstBodyIndex;
}

CHAIN walkChain(U16 u16Start) {
  CHAIN chain;
  if (u16Start == kEmpty || pBodyOf(u16Start) == nullptr) return chain;
  NAV_GROUP_vSeedBodyCheck(u16Start);
  chain.aBodies.push_back(u16Start);
  for (;;) {
    const U16 u16Next = pBodyOf(chain.aBodies.back())->u16NextIndex;
    if (u16Next == kEmpty || u16Next == NAV_GROUP_LOCKED_BODY) break;
    const NAV_BODY_CHECK e = NAV_GROUP_eCheckBody(nullptr, u16Next);
    if (e == NAV_BODY_FULL) {
      log_me("nav: group chain longer than %u bodies; not changed", NAV_GROUP_BODY_TABLE);
      chain.bFull = true;
      break;
    }
    if (e != NAV_BODY_OK) {
      log_me("nav: group chain loops or breaks at 0x%04X after 0x%04X", u16Next, chain.aBodies.back());
      chain.bCut = true;
      break;
    }
    chain.aBodies.push_back(u16Next);
  }
  return chain;
}

void vSetParent(U16 u16Item, U16 indexGroup) {
  if (!bIsGroupItem(u16Item) || u16Item == T_NAV_GROUP_DATA_nGetRootGroup()) return;
  GROUP_HEADER *pHeader = pHeaderOf(u16Item);
  if (pHeader == nullptr) return;
  GROUP_HEADER header = *pHeader;
  header.u16ParentIndex = indexGroup;
  vWrite(u16Item, &header);
}

// A new body after the chain (or as the header's first); FALSE when no slot is free.
bool bAppendBody(U16 indexGroup, bool bRoot, const CHAIN &chain, const U16 *pau16Items, U32 nItems, U16 *pu16New) {
  GROUP_HEADER &header = *pHeaderOf(indexGroup);
  bool bLocked;
  if (chain.aBodies.empty()) {
    bLocked = header.bWpNotShared;
  } else if (chain.aBodies.back() == NAV_GROUP_LOCKED_BODY) {
    bLocked = true;
  } else {
    bLocked = pBodyOf(chain.aBodies.back())->bWpNotShared;
  }
  const U16 u16New = T_NAV_nAllocGroupSlot(bLocked ? TRUE : FALSE);
  if (u16New == kEmpty) {
    log_me("nav: no slot for another body of group 0x%04X", indexGroup);
    return false;
  }
  GROUP_BODY body{};
  body.u8Status = WP_STATUS_GROUP_BODY;
  body.bWpNotShared = bLocked ? 1 : 0;
  body.u16NextIndex = bRoot && !bLocked ? NAV_GROUP_LOCKED_BODY : kEmpty;
  std::fill(std::begin(body.u16Item), std::end(body.u16Item), kEmpty);
  std::copy(pau16Items, pau16Items + std::min<U32>(nItems, 12), body.u16Item);
  vWrite(u16New, &body);
  if (chain.aBodies.empty()) {
    GROUP_HEADER copy = header;
    copy.u16FirstBodyIndex = u16New;
    vWrite(indexGroup, &copy);
  } else {
    GROUP_BODY last = *pBodyOf(chain.aBodies.back());
    last.u16NextIndex = u16New;
    vWrite(chain.aBodies.back(), &last);
  }
  *pu16New = u16New;
  return true;
}

bool bChainEnds(const CHAIN &chain) { return !chain.bCut && !chain.bFull; }

bool bCopyWaypointToSide(U16 *pu16Link, bool bLocked) {
  WAYPOINT copy = *T_NAV_pGetWaypoint(*pu16Link);
  if (static_cast<bool>(copy.bWpNotShared) == bLocked) return true;
  copy.bWpNotShared = bLocked ? 1 : 0;
  const U16 u16Copy = T_NAV_nAddWaypoint(&copy, FALSE);
  if (u16Copy == kEmpty) {
    log_me("nav: no room for a copy of waypoint 0x%04X; route point not added", *pu16Link);
    return false;
  }
  *pu16Link = u16Copy;
  return true;
}

bool bRouteExists(U16 indexRoute) {
  if (!NAV_bIsRouteLink(indexRoute) && indexRoute >= NAV_ROUTES) return false;
  const ROUTE &route = NAV_pRouteTable()[indexRoute & 0x7FF];
  return route.u32DateTime != 0 && route.nCount <= NAV_ROUTE_POINTS;
}

}  // namespace

void NAV_GROUP_vSeedBodyCheck(U16 u16FirstBody) {
  s_u16GroupBodyArray[0] = u16FirstBody;
  s_iTotalGroupBodyCount = 1;
}

NAV_BODY_CHECK NAV_GROUP_eCheckBody(NAV_DATA_SPACE *pData, U16 groupBody) {
  if (groupBody == kEmpty) return NAV_BODY_OK;
  if (pData == nullptr) {
    GROUP_SLOT *p = T_NAV_pGetGroupSlot(groupBody);
    if (p == nullptr || p->tBody.u8Status != WP_STATUS_GROUP_BODY) return NAV_BODY_REFUSED;
  } else {
    const U32 nSlot = NAV_nGroupLinkSlot(groupBody);
    if ((groupBody & 0xC000) != 0xC000 || nSlot >= pData->nWaypointCount || pData->pWaypoint == nullptr) {
      return groupBody == NAV_GROUP_LOCKED_BODY ? NAV_BODY_OK : NAV_BODY_REFUSED;
    }
    if (pData->pWaypoint[nSlot].u8Status != WP_STATUS_GROUP_BODY) return NAV_BODY_REFUSED;
  }
  const int nCount = std::clamp(s_iTotalGroupBodyCount, 0, static_cast<int>(NAV_GROUP_BODY_TABLE));
  if (std::find(s_u16GroupBodyArray, s_u16GroupBodyArray + nCount, groupBody) != s_u16GroupBodyArray + nCount) {
    return NAV_BODY_REFUSED;
  }
  if (!bIsGroupItem(groupBody)) return NAV_BODY_REFUSED;
  if (nCount >= static_cast<int>(NAV_GROUP_BODY_TABLE)) return NAV_BODY_FULL;
  s_u16GroupBodyArray[nCount] = groupBody;
  s_iTotalGroupBodyCount = nCount + 1;
  return NAV_BODY_OK;
}

BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 groupBody) {
  return NAV_GROUP_eCheckBody(pData, groupBody) == NAV_BODY_OK ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 u16Link) {
  if (u16Link == kEmpty) return FALSE;
  NAV_LOCK lock;
  if ((u16Link & 0xC000) == 0 && (u16Link & 0x0FFF) <= 2999) {
    const WAYPOINT &w = *T_NAV_pGetWaypoint(u16Link);
    return w.u8Status >= WP_STATUS_NORMAL && w.u8Status <= WP_STATUS_MOB && w.u32DateTime != 0;
  }
  if (bIsGroupItem(u16Link)) {
    GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Link);
    return p != nullptr && p->tBody.u8Status != WP_STATUS_GROUP_CLAIMED;
  }
  if (NAV_bIsRouteLink(u16Link)) {
    const ROUTE &route = NAV_pRouteTable()[u16Link & 0x7FF];
    return route.nCount <= NAV_ROUTE_POINTS && route.u32DateTime != 0;
  }
  if (bIsTrackItem(u16Link)) {
    if (!NAV_bIsLocalTrackLink(u16Link, T_NAV_GROUP_DATA_u16Getu7UnitID())) return TRUE;
    const TRACK_HEADER *p = T_NAV_pGetTrackHeader(u16Link & 0x3F);
    return p->u32DateTime != 0 && p->sName[0] != 0;
  }
  if (NAV_bIsWendrixLink(u16Link)) {
    const WENDRIX_HEADER *p = T_NAV_pGetWendrixHeader(u16Link & 0x1FF);
    return p != nullptr && p->u32DateTime != 0 && p->sName[0] != 0;
  }
  return FALSE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 indexGroup, U16 nUidLinkToAdd) {
  NAV_LOCK lock;
  GROUP_SLOT *pGroup = T_NAV_pGetGroupSlot(indexGroup);
  if (pGroup == nullptr) return FALSE;
  const bool bLockedChain = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(nUidLinkToAdd);
  U16 u16Body = bLockedChain ? NAV_GROUP_LOCKED_BODY : pGroup->tHeader.u16FirstBodyIndex;
  // Every body of the table at most once: a looping chain ends here too.
  for (U32 nSteps = 0; u16Body != kEmpty && nSteps < NAV_WAYPOINT_SLOTS; ++nSteps) {
    if (u16Body == NAV_GROUP_LOCKED_BODY && !(bLockedChain && nSteps == 0)) break;
    GROUP_BODY *pBody = pBodyOf(u16Body);
    if (pBody == nullptr) break;
    for (U16 u16Place : pBody->u16Item) {
      if (u16Place != kEmpty && bSameContent(u16Place, nUidLinkToAdd)) return TRUE;
    }
    u16Body = pBody->u16NextIndex;
  }
  return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd) {
  if ((indexGroup & 0xC000) != 0xC000) {
    if (NAV_bIsRouteLink(indexGroup) && NAV_bIsWaypointLink(indexLinkToAdd)) {
      const U32 u8Status = T_NAV_pGetWaypoint(indexLinkToAdd)->u8Status;
      if (u8Status != WP_STATUS_FREE && u8Status != WP_STATUS_GROUP_HEADER && u8Status != WP_STATUS_GROUP_BODY) {
        return T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, indexLinkToAdd);
      }
    }
    return FALSE;
  }
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(indexLinkToAdd) || indexLinkToAdd == u16Root ||
      T_NAV_bHasSameContentLinkInTargetGroup(indexGroup, indexLinkToAdd)) {
    return FALSE;
  }
  NAV_LOCK lock;
  GROUP_HEADER *pHeader = pHeaderOf(indexGroup);
  if (pHeader == nullptr) return FALSE;
  const bool bRoot = indexGroup == u16Root;
  U16 u16Item = indexLinkToAdd;
  if (!bRoot && !bIsTrackItem(u16Item) && !NAV_bIsWendrixLink(u16Item)) {
    const U16 u16Copy = T_NAV_GROUP_u16CopyContentForAddLink(pHeader->bWpNotShared, indexGroup, u16Item);
    if ((bIsGroupItem(u16Item) && u16Copy != u16Item) ||
        static_cast<bool>(T_NAV_bIsNotSharedLink(u16Copy)) != static_cast<bool>(pHeader->bWpNotShared)) {
      return TRUE;
    }
    u16Item = u16Copy;
  }
  const bool bLocked = bRoot && T_NAV_bIsNotSharedLink(u16Item);
  const CHAIN chain = walkChain(u16ChainStart(indexGroup, *pHeader, bLocked));
  U16 u16FreeBody = kEmpty;
  int nFreePlace = -1;
  for (U16 u16Body : chain.aBodies) {
    const GROUP_BODY &body = *pBodyOf(u16Body);
    for (int i = 0; i < 12; ++i) {
      if (body.u16Item[i] == u16Item) return FALSE;
      if (body.u16Item[i] == kEmpty && nFreePlace < 0) {
        u16FreeBody = u16Body;
        nFreePlace = i;
      }
    }
  }
  if (chain.bFull) return FALSE;
  if (nFreePlace >= 0) {
    GROUP_BODY body = *pBodyOf(u16FreeBody);
    body.u16Item[nFreePlace] = u16Item;
    vWrite(u16FreeBody, &body);
  } else {
    if (!bChainEnds(chain)) return FALSE;
    U16 u16New;
    if (!bAppendBody(indexGroup, bRoot, chain, &u16Item, 1, &u16New)) return FALSE;
  }
  vSetParent(u16Item, indexGroup);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16 *pLinksToAdd, U32 nLinksToAdd) {
  if (nLinksToAdd == 0 || pLinksToAdd == nullptr) return FALSE;
  if ((indexGroup & 0xC000) != 0xC000) {
    if (!NAV_bIsRouteLink(indexGroup)) return FALSE;
    for (U32 i = 0; i < nLinksToAdd; ++i) {
      if (!T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, pLinksToAdd[i])) return FALSE;
    }
    return TRUE;
  }
  NAV_LOCK lock;
  GROUP_HEADER *pHeader = pHeaderOf(indexGroup);
  if (pHeader == nullptr) return FALSE;
  const bool bRoot = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup();
  const bool bLocked = bRoot && T_NAV_bIsNotSharedLink(pLinksToAdd[0]);
  CHAIN chain = walkChain(u16ChainStart(indexGroup, *pHeader, bLocked));
  if (chain.bFull) return FALSE;
  if (chain.bCut) {
    GROUP_BODY *pLast = pBodyOf(chain.aBodies.back());
    pLast->u16NextIndex = kEmpty;
  }
  size_t nFirstRoom = chain.aBodies.size();
  for (size_t b = 0; b < chain.aBodies.size(); ++b) {
    for (U16 u16Place : pBodyOf(chain.aBodies[b])->u16Item) {
      if (u16Place == kEmpty) {
        nFirstRoom = std::min(nFirstRoom, b);
        continue;
      }
      U16 *pEnd = pLinksToAdd + nLinksToAdd;
      U16 *pHit = std::find(pLinksToAdd, pEnd, u16Place);
      if (pHit != pEnd) *pHit = kEmpty;
    }
  }
  std::vector<U16> aLeft;
  std::copy_if(pLinksToAdd, pLinksToAdd + nLinksToAdd, std::back_inserter(aLeft), [](U16 u) { return u != kEmpty; });
  size_t nNext = 0;
  for (size_t b = nFirstRoom; b < chain.aBodies.size() && nNext < aLeft.size(); ++b) {
    GROUP_BODY body = *pBodyOf(chain.aBodies[b]);
    bool bChanged = false;
    for (U16 &u16Place : body.u16Item) {
      if (u16Place == kEmpty && nNext < aLeft.size()) {
        u16Place = aLeft[nNext++];
        bChanged = true;
      }
    }
    if (bChanged) vWrite(chain.aBodies[b], &body);
  }
  while (nNext < aLeft.size()) {
    U16 u16New;
    const U32 nTake = std::min<U32>(static_cast<U32>(aLeft.size() - nNext), 12);
    if (!bAppendBody(indexGroup, bRoot, chain, aLeft.data() + nNext, nTake, &u16New)) return FALSE;
    chain.aBodies.push_back(u16New);
    nNext += nTake;
  }
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove) {
  if ((indexGroup & 0xC000) != 0xC000) {
    return NAV_bIsRouteLink(indexGroup) ? T_NAV_GROUP_DATA_bRouteRemoveLink(indexGroup, indexLinkToRemove) : FALSE;
  }
  NAV_LOCK lock;
  GROUP_HEADER *pHeader = pHeaderOf(indexGroup);
  if (pHeader == nullptr) return FALSE;
  const bool bRoot = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup();
  const CHAIN chain = walkChain(u16ChainStart(indexGroup, *pHeader, bRoot && T_NAV_bIsNotSharedLink(indexLinkToRemove)));
  const bool bDangling = bIsGroupItem(indexLinkToRemove) && pHeaderOf(indexLinkToRemove) == nullptr &&
                         pBodyOf(indexLinkToRemove) == nullptr;
  for (size_t b = 0; b < chain.aBodies.size(); ++b) {
    const U16 u16Body = chain.aBodies[b];
    GROUP_BODY body = *pBodyOf(u16Body);
    U16 *pHit = std::find(std::begin(body.u16Item), std::end(body.u16Item), indexLinkToRemove);
    if (pHit == std::end(body.u16Item)) continue;
    *pHit = kEmpty;
    if (bDangling) {
      // A member naming no group: cleared in every body of the chain, in the table only.
      pBodyOf(u16Body)->u16Item[pHit - body.u16Item] = kEmpty;
      continue;
    }
    const bool bEmpty = std::all_of(std::begin(body.u16Item), std::end(body.u16Item), [](U16 u) { return u == kEmpty; });
    if (bEmpty && u16Body != NAV_GROUP_LOCKED_BODY && body.u16NextIndex != NAV_GROUP_LOCKED_BODY) {
      if (b == 0 && u16Body == pHeader->u16FirstBodyIndex) {
        GROUP_HEADER header = *pHeader;
        header.u16FirstBodyIndex = body.u16NextIndex;
        vWrite(indexGroup, &header);
      } else if (b > 0) {
        GROUP_BODY prev = *pBodyOf(chain.aBodies[b - 1]);
        prev.u16NextIndex = body.u16NextIndex;
        vWrite(chain.aBodies[b - 1], &prev);
      } else {
        vWrite(u16Body, &body);
        return TRUE;
      }
      T_NAV_vFreeGroupSlot(u16Body);
    } else {
      vWrite(u16Body, &body);
    }
    return TRUE;
  }
  if (chain.bCut && !bDangling) pBodyOf(chain.aBodies.back())->u16NextIndex = kEmpty;
  return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd) {
  NAV_LOCK lock;
  GROUP_HEADER *pHeader = pHeaderOf(indexGroup);
  if (pHeader == nullptr) return FALSE;
  U16 u16Body = pHeader->u16FirstBodyIndex;
  if (pBodyOf(u16Body) == nullptr) return FALSE;
  NAV_GROUP_vSeedBodyCheck(u16Body);
  while (u16Body != kEmpty) {
    GROUP_BODY body = *pBodyOf(u16Body);
    U16 *pHit = std::find(std::begin(body.u16Item), std::end(body.u16Item), indexLinkToRemove);
    if (pHit != std::end(body.u16Item)) {
      *pHit = indexLinkToAdd;
      vWrite(u16Body, &body);
      return TRUE;
    }
    if (body.u16NextIndex == kEmpty) break;
    if (NAV_GROUP_eCheckBody(nullptr, body.u16NextIndex) != NAV_BODY_OK) {
      log_me("nav: group 0x%04X chain loops or breaks at 0x%04X; replace stops", indexGroup, body.u16NextIndex);
      break;
    }
    u16Body = body.u16NextIndex;
  }
  return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd) {
  if (!bIsOwnWaypoint(indexWaypointToAdd)) return FALSE;
  const U32 nRoute = indexRoute & 0x7FF;
  const bool bDiffer = T_NAV_bIsNotSharedLink(static_cast<U16>(NAV_LINK_ROUTE | nRoute)) !=
                       T_NAV_bIsNotSharedLink(indexWaypointToAdd);
  if (bDiffer && T_NAV_bHasSameContentLinkInTargetRoute(nRoute, indexWaypointToAdd)) return FALSE;
  NAV_LOCK lock;
  if (!bRouteExists(indexRoute)) return FALSE;
  ROUTE route = NAV_pRouteTable()[nRoute];
  if (route.nCount >= NAV_ROUTE_POINTS) return FALSE;
  U16 u16Point = indexWaypointToAdd;
  if (bDiffer && !bCopyWaypointToSide(&u16Point, route.bRtNotShared != 0)) return FALSE;
  if (route.nCount > 0 &&
      T_NAV_bWaypointCompare(T_NAV_pGetWaypoint(route.anWaypoint[route.nCount - 1]), T_NAV_pGetWaypoint(u16Point))) {
    return FALSE;
  }
  route.anWaypoint[route.nCount] = u16Point;
  route.nCount = route.nCount + 1;
  return T_NAV_bSaveRoute(nRoute, &route, FALSE) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove) {
  const U32 nRoute = indexRoute & 0x7FF;
  ROUTE route;
  {
    NAV_LOCK lock;
    if (!bRouteExists(indexRoute)) return FALSE;
    route = NAV_pRouteTable()[nRoute];
    const U32 nPoints = std::min<U32>(route.nCount, NAV_ROUTE_POINTS);
    U16 *pEnd = route.anWaypoint + nPoints;
    U16 *pHit = std::find(route.anWaypoint, pEnd, indexWaypointToRemove);
    if (pHit == pEnd) return FALSE;
    std::copy(pHit + 1, pEnd, pHit);
    pEnd[-1] = 0;
    route.nCount = nPoints - 1;
  }
  T_NAV_bSaveRoute(nRoute, &route, FALSE);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32 *pIndex,
                                             U16 *pLastIndex) {
  if (indexWaypointToAdd >= NAV_WAYPOINT_SLOTS) {
    log_me("nav: route point 0x%04X names no own slot; not added", indexWaypointToAdd);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout("CANNOT ADD this data!", 2);
    return FALSE;
  }
  const U32 nRoute = indexRoute & 0x7FF;
  const bool bDiffer = T_NAV_bIsNotSharedLink(static_cast<U16>(NAV_LINK_ROUTE | nRoute)) !=
                       T_NAV_bIsNotSharedLink(indexWaypointToAdd);
  if (bDiffer && T_NAV_bHasSameContentLinkInTargetRoute(nRoute, indexWaypointToAdd)) return FALSE;
  NAV_LOCK lock;
  if (!bRouteExists(indexRoute) || *pIndex >= NAV_ROUTE_POINTS) return FALSE;
  ROUTE route = NAV_pRouteTable()[nRoute];
  U16 u16Point = indexWaypointToAdd;
  if (bDiffer && !bCopyWaypointToSide(&u16Point, route.bRtNotShared != 0)) return FALSE;
  if (nCount != 0 && bIsOwnWaypoint(*pLastIndex) &&
      T_NAV_bWaypointCompare(T_NAV_pGetWaypoint(*pLastIndex), T_NAV_pGetWaypoint(u16Point))) {
    if (route.nCount > 0) route.nCount = route.nCount - 1;
    T_NAV_vRouteStore(nRoute, &route, TRUE, FALSE);
    return FALSE;
  }
  route.anWaypoint[*pIndex] = u16Point;
  ++*pIndex;
  *pLastIndex = u16Point;
  T_NAV_vRouteStore(nRoute, &route, TRUE, FALSE);
  return TRUE;
}
