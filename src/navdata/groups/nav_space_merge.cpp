// Local groups are walked through both root chains; space groups are entered once per merge, so groups that
// contain each other on a card cannot recurse for ever.
#include "navdata/groups/nav_space_merge.h"

#include <cstring>
#include <vector>

#include "kernel/log.h"
#include "navdata/files/nav_card.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"

namespace {

constexpr U16 kEmpty = NAV_LINK_NONE;

bool bSameWaypoint(const WAYPOINT &a, const WAYPOINT &b) {
  return a.u8Icon == b.u8Icon && a.u16Depth == b.u16Depth && a.u32DateTime == b.u32DateTime && a.pt.x == b.pt.x &&
         a.pt.y == b.pt.y && std::strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

bool bSameHeader(const GROUP_HEADER &a, const GROUP_HEADER &b) {
  return a.u8Status == b.u8Status && a.bHide == b.bHide && a.bWpNotShared == b.bWpNotShared && a.u8Icon == b.u8Icon &&
         a.u16Depth == b.u16Depth && a.u32DateTime == b.u32DateTime &&
         std::strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

bool bSameRouteHead(const ROUTE &a, const ROUTE &b) {
  return a.nCount == b.nCount && a.u32DateTime == b.u32DateTime && std::strncmp(a.sName, b.sName, sizeof a.sName) == 0;
}

bool bSameRoute(const ROUTE &a, const ROUTE &b) {
  return bSameRouteHead(a, b) && a.bRtNotShared == b.bRtNotShared &&
         std::memcmp(a.anWaypoint, b.anWaypoint, sizeof a.anWaypoint) == 0;
}

template <typename Visit>
U16 u16WalkLocalGroup(U16 u16Group, Visit visit) {
  const GROUP_SLOT *pHeader = T_NAV_pGetGroupSlot(u16Group);
  if (pHeader == nullptr) return kEmpty;
  std::vector<U8> seen(NAV_WAYPOINT_SLOTS);
  for (U16 u16Body = pHeader->tHeader.u16FirstBodyIndex; u16Body != kEmpty;) {
    const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(u16Body);
    if (pBody == nullptr) return kEmpty;
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (seen[nBody] != 0 || pBody->tBody.u16NextIndex == u16Body) return kEmpty;
    seen[nBody] = 1;
    for (U16 u16Item : pBody->tBody.u16Item) {
      if (u16Item != kEmpty && visit(u16Item)) return u16Item;
    }
    u16Body = pBody->tBody.u16NextIndex;
  }
  return kEmpty;
}

bool bIsShownPoint(U32 u8Status) { return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_MOB; }

// The store's waypoint equal to the space's, or a new copy; 0xFFFF when the store is full.
U16 u16LocalWaypoint(const WAYPOINT &w) {
  const U16 u16Found = T_NAV_TWR_u16FindWaypoint(&w);
  if (u16Found != kEmpty) return u16Found;
  return T_NAV_nAddWaypoint(&w, FALSE);
}

class Merge {
 public:
  explicit Merge(NAV_DATA_SPACE *pData) : m_pData(pData), m_entered(NAV_SPACE_WAYPOINTS) {}

  BOOLEAN bMerge(const GROUP_SLOT *pHeader, U16 u16Local) {
    if (pHeader == nullptr || pHeader->tHeader.bWpNotShared) return TRUE;
    const U32 nHeader = static_cast<U32>(reinterpret_cast<const WAYPOINT *>(pHeader) - m_pData->pWaypoint);
    if (nHeader < NAV_SPACE_WAYPOINTS) {
      if (m_entered[nHeader] != 0) {
        log_me("nav merge: card group in slot %u met twice, skipped", nHeader);
        return TRUE;
      }
      m_entered[nHeader] = 1;
    }
    std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
    for (U16 u16Body = pHeader->tHeader.u16FirstBodyIndex; u16Body != kEmpty;) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(m_pData, u16Body);
      if (pBody == nullptr) break;
      const U32 nBody = NAV_nGroupLinkSlot(u16Body);
      if (seen[nBody] != 0) {
        log_me("nav merge: card chain loops at %04x", u16Body);
        break;
      }
      seen[nBody] = 1;
      for (U16 u16Item : pBody->tBody.u16Item) {
        if (!bMergeItem(u16Item, u16Local)) return FALSE;
      }
      u16Body = pBody->tBody.u16NextIndex;
    }
    return TRUE;
  }

 private:
  bool bMergeItem(U16 u16Item, U16 u16Local) {
    if (u16Item == kEmpty) return true;
    if (NAV_bIsWaypointLink(u16Item) && (u16Item & 0x3000) == 0) {
      const WAYPOINT *pW = T_NAV_pGetWaypointEX(m_pData, u16Item);
      if (pW == nullptr || pW->bWpNotShared || !bIsShownPoint(pW->u8Status)) return true;
      if (T_NAV_TWR_u16FindWaypoint(pW) != kEmpty) return true;
      const U16 u16New = u16LocalWaypoint(*pW);
      if (u16New == kEmpty) return false;
      T_NAV_GROUP_DATA_bAddLink(u16Local, u16New);
      return true;
    }
    if (NAV_bIsGroupLink(u16Item) && u16Item != 0xCFFF) {
      const GROUP_SLOT *pSub = T_NAV_pGetGroupSlotEX(m_pData, u16Item);
      if (pSub == nullptr || pSub->tHeader.bWpNotShared) return true;
      if (pSub->tHeader.u8Status != WP_STATUS_GROUP_HEADER && pSub->tHeader.u8Status != WP_STATUS_GROUP_BODY) {
        return true;
      }
      U16 u16Target = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &pSub->tHeader, u16Local);
      if (u16Target == kEmpty) {
        GROUP_SLOT header{};
        header.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
        header.tHeader.bHide = pSub->tHeader.bHide;
        header.tHeader.bWpNotShared = pSub->tHeader.bWpNotShared;
        header.tHeader.u8Icon = pSub->tHeader.u8Icon;
        header.tHeader.u32DateTime = pSub->tHeader.u32DateTime;
        std::memcpy(header.tHeader.sName, pSub->tHeader.sName, sizeof header.tHeader.sName);
        header.tHeader.u16ParentIndex = u16Local;
        header.tHeader.u16FirstBodyIndex = kEmpty;
        u16Target = T_NAV_nAllocGroupSlot(FALSE);
        if (u16Target == kEmpty) return false;
        T_NAV_bSetGroupSlot(u16Target, &header);
        T_NAV_GROUP_DATA_bAddLink(u16Local, u16Target);
      }
      NAV_LOCK lock;
      return bMerge(pSub, u16Target) != FALSE;
    }
    if (NAV_bIsRouteLink(u16Item)) return bMergeRoute(u16Item & 0x07FF, u16Local);
    if ((u16Item & 0xC800) == NAV_LINK_TRACK && (u16Item & 0x3F) <= 49 &&
        !NAV_bIsLocalTrackLink(u16Item, T_NAV_GROUP_DATA_u16Getu7UnitID())) {
      T_NAV_GROUP_DATA_bAddLink(u16Local, u16Item);
    }
    return true;
  }

  bool bMergeRoute(U32 nRoute, U16 u16Local) {
    const ROUTE *pSpace = T_NAV_pGetRouteEX(m_pData, nRoute);
    if (pSpace == nullptr || pSpace->bRtNotShared || pSpace->u32DateTime == 0 || pSpace->nCount > NAV_ROUTE_POINTS) {
      return true;
    }
    if (T_NAV_u16FindRoute(pSpace) != kEmpty) return true;
    ROUTE route{};
    route.bHide = pSpace->bHide;
    route.bRtNotShared = pSpace->bRtNotShared;
    route.u32DateTime = pSpace->u32DateTime;
    std::memcpy(route.sName, pSpace->sName, sizeof route.sName);
    const U16 u16Route = T_NAV_nAddRoute(&route);
    if (u16Route == kEmpty) return false;
    const U16 u16RouteLink = static_cast<U16>(NAV_LINK_ROUTE + u16Route);
    if (!T_NAV_GROUP_DATA_bAddLink(u16Local, u16RouteLink)) return true;
    for (U32 n = 0; n < pSpace->nCount; ++n) {
      const WAYPOINT *pW = T_NAV_pGetWaypointEX(m_pData, pSpace->anWaypoint[n]);
      if (pW == nullptr || !bIsShownPoint(pW->u8Status)) continue;
      const U16 u16Point = u16LocalWaypoint(*pW);
      if (u16Point == kEmpty) return false;
      T_NAV_GROUP_DATA_bRouteAddLink(u16Route, u16Point);
    }
    T_NAV_bSaveRoute(u16Route, T_NAV_pGetRoute(u16Route), FALSE);
    return true;
  }

  NAV_DATA_SPACE *m_pData;
  std::vector<U8> m_entered;
};

}  // namespace

U16 T_NAV_u16FindInGroup(COMPARE_STYLE compareStyle, const void *pDataInMMC, U16 index) {
  if (pDataInMMC == nullptr) return kEmpty;
  const U16 u16UnitBits = T_NAV_GROUP_DATA_u16Getu7UnitID();
  return u16WalkLocalGroup(index, [&](U16 u16Item) {
    switch (compareStyle) {
      case FIND_GROUPHEADER_IN_GROUP: {
        if (!NAV_bIsGroupLink(u16Item)) return false;
        const GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Item);
        return p != nullptr && bSameHeader(p->tHeader, *static_cast<const GROUP_HEADER *>(pDataInMMC));
      }
      case FIND_WAYPOINT_IN_GROUP: {
        if ((u16Item & 0xC000) != 0) return false;
        const WAYPOINT *p = T_NAV_pGetWaypoint(u16Item);
        return p != nullptr && bSameWaypoint(*p, *static_cast<const WAYPOINT *>(pDataInMMC));
      }
      case FIND_ROUTE_IN_GROUP: {
        if (!NAV_bIsRouteLink(u16Item)) return false;
        return bSameRoute(*T_NAV_pGetRoute(u16Item & 0x07FF), *static_cast<const ROUTE *>(pDataInMMC));
      }
      case FIND_TRACK_IN_GROUP: {
        if (!NAV_bIsLocalTrackLink(u16Item, u16UnitBits)) return false;
        return T_NAV_DATA_bTrackCompareEX(T_NAV_pGetTrackHeader(u16Item & 0x3F),
                                          static_cast<const TRACK_HEADER *>(pDataInMMC)) != FALSE;
      }
      case FIND_WENDRIX_IN_GROUP: {
        if (!NAV_bIsWendrixLink(u16Item)) return false;
        return T_NAV_DATA_bWendrixCompareEX(T_NAV_pGetWendrixHeader(u16Item & 0x01FF),
                                            static_cast<const WENDRIX_HEADER *>(pDataInMMC)) != FALSE;
      }
    }
    return false;
  });
}

BOOLEAN T_NAV_bFindRouteInGroup(const ROUTE *pDataInMMC, NAV_DATA_SPACE *pData, U16 index) {
  if (pDataInMMC == nullptr) return FALSE;
  const U16 u16Found = u16WalkLocalGroup(index, [&](U16 u16Item) {
    if (!NAV_bIsRouteLink(u16Item)) return false;
    const ROUTE &local = *T_NAV_pGetRoute(u16Item & 0x07FF);
    if (pData == nullptr) return bSameRoute(local, *pDataInMMC);
    if (!bSameRouteHead(local, *pDataInMMC)) return false;
    for (U32 n = 0; n < local.nCount && n < NAV_ROUTE_POINTS; ++n) {
      const WAYPOINT *pLocal = T_NAV_pGetWaypoint(local.anWaypoint[n]);
      const WAYPOINT *pSpace = T_NAV_pGetWaypointEX(pData, pDataInMMC->anWaypoint[n]);
      if (pLocal == nullptr || pSpace == nullptr) return false;
      U8 au8Local[28], au8Space[28];
      NAV_vPackWaypoint(pLocal, au8Local);
      NAV_vPackWaypoint(pSpace, au8Space);
      if (std::memcmp(au8Local, au8Space, sizeof au8Local) != 0) return false;
    }
    return true;
  });
  return u16Found != kEmpty ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, const GROUP_SLOT *pGroupHeader,
                                                     U16 u16ParentIndex) {
  if (pDataForMerge == nullptr || pDataForMerge->pWaypoint == nullptr) return TRUE;
  NAV_LOCK lock;
  Merge merge(pDataForMerge);
  return merge.bMerge(pGroupHeader, u16ParentIndex);
}
