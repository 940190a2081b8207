// A space changes only in memory. Every walk of a space tree marks the slots it met, so a chain that loops or
// groups that contain each other are entered once: the repeat is logged and skipped.
#include "navdata/groups/nav_space_groups.h"

#include <cstring>
#include <vector>

#include "kernel/log.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_table.h"

namespace {

constexpr U16 kEmpty = NAV_LINK_NONE;
constexpr U32 kPlaces = 12;

// Entries of the space's waypoint array.
U32 nEntries(const NAV_DATA_SPACE *pData) {
  return pData->nWaypointCount < NAV_SPACE_WAYPOINTS ? pData->nWaypointCount : NAV_SPACE_WAYPOINTS;
}

// Highest slot a group link may name in the space.
U32 nLastSlot(const NAV_DATA_SPACE *pData) {
  return pData->nWaypointCount < NAV_SPACE_WAYPOINTS ? pData->nWaypointCount : NAV_SPACE_WAYPOINTS - 1;
}

GROUP_SLOT *pSlot(NAV_DATA_SPACE *pData, U32 nSlot) { return reinterpret_cast<GROUP_SLOT *>(&pData->pWaypoint[nSlot]); }

// Group links naming a slot a space may write (bank 0, not 0xCFFF).
bool bIsWritableGroupLink(const NAV_DATA_SPACE *pData, U16 u16Link) {
  return u16Link != 0xCFFF && (u16Link & 0xF000) == NAV_LINK_GROUP && (u16Link & 0x0FFF) <= nLastSlot(pData);
}

// The counting walk of a space: one mark per slot, route, track and path reached from the root.
class SpaceWalk {
 public:
  explicit SpaceWalk(NAV_DATA_SPACE *pData)
      : m_pData(pData), m_slots(NAV_SPACE_WAYPOINTS), m_routes(NAV_SPACE_ROUTES), m_tracks(NAV_SPACE_TRACKS),
        m_wendrixs(NAV_SPACE_WENDRIXS), m_u16UnitBits(T_NAV_GROUP_DATA_u16Getu7UnitID()) {}

  void vMarkGroup(U16 u16Group) {
    GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(m_pData, u16Group);
    if (pHeader == nullptr) return;
    const U32 nHeader = NAV_nGroupLinkSlot(u16Group);
    if (m_slots[nHeader] != 0) {
      log_me("nav space: group %04x met twice, skipped", u16Group);
      return;
    }
    m_slots[nHeader] = 1;
    vMarkChain(pHeader->tHeader.u16FirstBodyIndex);
  }

  // The root's chains: the shared one from the header and the locked one from 0xCFFF.
  void vMarkRoot(U16 u16Root) {
    vMarkGroup(u16Root);
    vMarkChain(NAV_GROUP_LOCKED_BODY);
  }

  const std::vector<U8> &slots() const { return m_slots; }
  const std::vector<U8> &routes() const { return m_routes; }
  const std::vector<U8> &tracks() const { return m_tracks; }
  const std::vector<U8> &wendrixs() const { return m_wendrixs; }

 private:
  void vMarkChain(U16 u16Body) {
    while (u16Body != kEmpty) {
      GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(m_pData, u16Body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) return;
      const U32 nBody = NAV_nGroupLinkSlot(u16Body);
      if (m_slots[nBody] != 0) {
        log_me("nav space: body %04x met twice, chain ends", u16Body);
        return;
      }
      m_slots[nBody] = 1;
      for (U16 u16Item : pBody->tBody.u16Item) vMarkItem(u16Item);
      u16Body = pBody->tBody.u16NextIndex;
      if (u16Body == NAV_GROUP_LOCKED_BODY) return;  // the locked chain is walked from the root only
    }
  }

  void vMarkItem(U16 u16Item) {
    if (u16Item == kEmpty) return;
    if (NAV_bIsGroupLink(u16Item)) {
      if (u16Item != NAV_GROUP_LOCKED_BODY) vMarkGroup(u16Item);
    } else if (NAV_bIsWaypointLink(u16Item) && (u16Item & 0x3000) == 0) {
      m_slots[u16Item] = 1;
    } else if (NAV_bIsRouteLink(u16Item)) {
      const U32 nRoute = u16Item & 0x07FF;
      ROUTE *pRoute = T_NAV_pGetRouteEX(m_pData, nRoute);
      if (pRoute == nullptr) return;
      m_routes[nRoute] = 1;
      for (U32 n = 0; n < pRoute->nCount && n < NAV_ROUTE_POINTS; ++n) {
        const U16 u16Point = pRoute->anWaypoint[n];
        if (NAV_bIsWaypointLink(u16Point) && (u16Point & 0x3000) == 0) m_slots[u16Point] = 1;
      }
    } else if (NAV_bIsLocalTrackLink(u16Item, m_u16UnitBits)) {
      m_tracks[u16Item & 0x3F] = 1;
    } else if (NAV_bIsWendrixLink(u16Item)) {
      m_wendrixs[u16Item & 0x01FF] = 1;
    }
  }

  NAV_DATA_SPACE *m_pData;
  std::vector<U8> m_slots, m_routes, m_tracks, m_wendrixs;
  U16 m_u16UnitBits;
};

// The counting walk from the space's own root; false (logged) for a space without one.
bool bMarkFromSpaceRoot(NAV_DATA_SPACE *pData, SpaceWalk &walk, const char *pcSkipped) {
  const U16 u16Root = T_NAV_vGetRootGroupIDEx(pData);
  if (u16Root == kEmpty) {
    log_me("nav space: no root, %s", pcSkipped);
    return false;
  }
  walk.vMarkRoot(u16Root);
  return true;
}

bool bIsLivePoint(const NAV_DATA_SPACE *pData, U16 u16Link) {
  if (!NAV_bIsWaypointLink(u16Link) || (u16Link & 0x3000) != 0 || u16Link >= nEntries(pData)) return false;
  const U32 u8Status = pData->pWaypoint[u16Link].u8Status;
  return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_TEMPORARY || u8Status == WP_STATUS_MOB;
}

// Checks one group's chain; seen marks the headers and bodies met in this check.
bool bGroupIntegral(NAV_DATA_SPACE *pData, U16 u16Group, std::vector<U8> &seen) {
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pData, u16Group);
  if (pHeader == nullptr || pHeader->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return false;
  seen[NAV_nGroupLinkSlot(u16Group)] = 1;
  for (U16 u16Body = pHeader->tHeader.u16FirstBodyIndex; u16Body != kEmpty;) {
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pData, u16Body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) return false;
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (seen[nBody] != 0) return false;  // a loop
    seen[nBody] = 1;
    for (U16 u16Item : pBody->tBody.u16Item) {
      if (u16Item == kEmpty) continue;
      if (NAV_bIsGroupLink(u16Item)) {
        if (u16Item == NAV_GROUP_LOCKED_BODY || seen[NAV_nGroupLinkSlot(u16Item)] != 0) return false;
        if (!bGroupIntegral(pData, u16Item, seen)) return false;
      } else if (NAV_bIsWaypointLink(u16Item)) {
        if (!bIsLivePoint(pData, u16Item)) return false;
      } else if (NAV_bIsRouteLink(u16Item)) {
        const ROUTE *pRoute = T_NAV_pGetRouteEX(pData, u16Item & 0x07FF);
        if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_POINTS || pRoute->u32DateTime == 0) return false;
        for (U32 n = 0; n < pRoute->nCount; ++n) {
          if (!bIsLivePoint(pData, pRoute->anWaypoint[n])) return false;
        }
      }
    }
    u16Body = pBody->tBody.u16NextIndex;
  }
  return true;
}

void vDeleteGroup(NAV_DATA_SPACE *pData, U16 u16Group, std::vector<U8> &seen) {
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pData, u16Group);
  const U32 nHeader = NAV_nGroupLinkSlot(u16Group);
  if (pHeader == nullptr || seen[nHeader] != 0) return;
  seen[nHeader] = 1;
  for (U16 u16Body = pHeader->tHeader.u16FirstBodyIndex; u16Body != kEmpty;) {
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pData, u16Body);
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY || seen[nBody] != 0) break;
    seen[nBody] = 1;
    for (U16 u16Item : pBody->tBody.u16Item) {
      if (NAV_bIsGroupLink(u16Item) && u16Item != NAV_GROUP_LOCKED_BODY) vDeleteGroup(pData, u16Item, seen);
    }
    const U16 u16Next = pBody->tBody.u16NextIndex;
    if (u16Body != NAV_GROUP_LOCKED_BODY) pData->pWaypoint[nBody] = WAYPOINT{};
    u16Body = u16Next;
  }
  pData->pWaypoint[nHeader] = WAYPOINT{};
}

bool bRouteUsed(const ROUTE &route) { return route.nCount != 0 || route.u32DateTime != 0; }

BOOLEAN bAddRoutePoint(NAV_DATA_SPACE *pData, U16 indexRoute, U16 u16Link) {
  NAV_LOCK lock;
  ROUTE *pRoute = T_NAV_pGetRouteEX(pData, indexRoute & 0x07FF);
  if (pRoute == nullptr) return FALSE;
  if (!(NAV_bIsWaypointLink(u16Link) && (u16Link & 0x3000) == 0)) u16Link = kEmpty;
  const U32 nCount = pRoute->nCount < NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS;
  for (U32 n = 0; n < nCount; ++n) {
    if (pRoute->anWaypoint[n] == u16Link) return FALSE;
  }
  if (pRoute->nCount >= NAV_ROUTE_POINTS) return FALSE;
  pRoute->anWaypoint[pRoute->nCount] = u16Link;
  pRoute->nCount = pRoute->nCount + 1;
  return TRUE;
}

BOOLEAN bAddGroupLink(NAV_DATA_SPACE *pData, U16 indexGroup, U16 u16Link) {
  NAV_LOCK lock;
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pData, indexGroup);
  if (pHeader == nullptr || pHeader->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return FALSE;
  const bool bStoreRoot = indexGroup == T_NAV_GROUP_DATA_nGetRootGroup();
  const bool bLockedChain = bStoreRoot && T_NAV_bIsNotSharedLinkEX(pData, u16Link);
  if (bLockedChain && T_NAV_pGetGroupSlotEX(pData, NAV_GROUP_LOCKED_BODY) == nullptr) {
    // A new body would take the place of the root's shared chain.
    log_me("nav space: root %04x has no locked body, %04x not linked", indexGroup, u16Link);
    return FALSE;
  }
  U16 u16Body = bLockedChain ? NAV_GROUP_LOCKED_BODY : pHeader->tHeader.u16FirstBodyIndex;
  U16 u16LastBody = kEmpty;
  GROUP_SLOT *pFree = nullptr;
  U32 nFreePlace = 0;
  std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
  while (u16Body != kEmpty) {
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pData, u16Body);
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY || seen[nBody] != 0) break;
    seen[nBody] = 1;
    for (U32 n = 0; n < kPlaces; ++n) {
      if (pBody->tBody.u16Item[n] == u16Link) return FALSE;
      if (pBody->tBody.u16Item[n] == kEmpty && pFree == nullptr) {
        pFree = pBody;
        nFreePlace = n;
      }
    }
    u16LastBody = u16Body;
    // A shared chain running into the locked body ends there, as it does at the end of the chain.
    if (pBody->tBody.u16NextIndex == NAV_GROUP_LOCKED_BODY && u16Body != NAV_GROUP_LOCKED_BODY) break;
    u16Body = pBody->tBody.u16NextIndex;
  }
  if (pFree != nullptr) {
    pFree->tBody.u16Item[nFreePlace] = u16Link;
    return TRUE;
  }
  const bool bLocked = u16LastBody == NAV_GROUP_LOCKED_BODY;
  const GROUP_SLOT *pSide = u16LastBody == kEmpty ? pHeader : T_NAV_pGetGroupSlotEX(pData, u16LastBody);
  const bool bNotShared = bLocked || (pSide != nullptr && pSide->tBody.bWpNotShared != 0);
  const U16 u16New = T_NAV_nAllocGroupSlotEX(pData, bNotShared ? TRUE : FALSE);
  if (u16New == kEmpty) return FALSE;
  GROUP_SLOT body{};
  body.tBody.u8Status = WP_STATUS_GROUP_BODY;
  body.tBody.bWpNotShared = bNotShared ? 1 : 0;
  for (U16 &u16Place : body.tBody.u16Item) u16Place = kEmpty;
  body.tBody.u16Item[0] = u16Link;
  body.tBody.u16NextIndex = bStoreRoot && !bNotShared ? NAV_GROUP_LOCKED_BODY : kEmpty;
  *T_NAV_pGetGroupSlotEX(pData, u16New) = body;
  if (u16LastBody == kEmpty) {
    pHeader->tHeader.u16FirstBodyIndex = u16New;
  } else {
    T_NAV_pGetGroupSlotEX(pData, u16LastBody)->tBody.u16NextIndex = u16New;
  }
  return TRUE;
}

}  // namespace

GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex) {
  if (pData == nullptr) return T_NAV_pGetGroupSlot(slotIndex);
  if (pData->pWaypoint == nullptr || !NAV_bIsGroupLink(slotIndex)) return nullptr;
  const U32 nSlot = slotIndex == 0xCFFF ? NAV_SPACE_WAYPOINTS - 1 : (slotIndex & 0x3FFF);
  if (nSlot > nLastSlot(pData) || !NAV_bIsGroupSlotStatus(pData->pWaypoint[nSlot].u8Status)) return nullptr;
  return pSlot(pData, nSlot);
}

U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
  if (pData == nullptr) return T_NAV_nAllocGroupSlot(bNotShared);
  if (pData->pWaypoint == nullptr) return kEmpty;
  for (U32 n = 0; n < nEntries(pData); ++n) {
    if (pData->pWaypoint[n].u8Status == WP_STATUS_FREE) {
      pData->pWaypoint[n] = WAYPOINT{};
      pData->pWaypoint[n].u8Status = WP_STATUS_GROUP_CLAIMED;
      return static_cast<U16>(NAV_LINK_GROUP + n);
    }
  }
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_GROUP_DATA_nGetRootGroup());
  return kEmpty;
}

BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex, const GROUP_SLOT *pGroupSlot) {
  if (pData == nullptr) return T_NAV_bSetGroupSlot(slotIndex, pGroupSlot);
  if (pData->pWaypoint == nullptr || pGroupSlot == nullptr || !bIsWritableGroupLink(pData, slotIndex)) return FALSE;
  const U32 u8Status = pGroupSlot->tHeader.u8Status;
  if (u8Status != WP_STATUS_GROUP_HEADER && u8Status != WP_STATUS_GROUP_BODY) return FALSE;
  *pSlot(pData, slotIndex & 0x0FFF) = *pGroupSlot;
  return TRUE;
}

void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 slotIndex) {
  if (pData == nullptr) {
    T_NAV_vFreeGroupSlot(slotIndex);
    return;
  }
  if (pData->pWaypoint == nullptr || !bIsWritableGroupLink(pData, slotIndex)) return;
  WAYPOINT &entry = pData->pWaypoint[slotIndex & 0x0FFF];
  if (NAV_bIsGroupSlotStatus(entry.u8Status)) entry = WAYPOINT{};
}

U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData) {
  if (pData == nullptr || pData->pWaypoint == nullptr) return kEmpty;
  const char *pcRoot = NAV_GROUP_pcRootName();
  for (U32 n = 0; n < nEntries(pData); ++n) {
    const GROUP_HEADER &h = pSlot(pData, n)->tHeader;
    if (h.u8Status == WP_STATUS_GROUP_HEADER && h.u16ParentIndex == kEmpty &&
        std::strncmp(h.sName, pcRoot, sizeof h.sName) == 0) {
      return static_cast<U16>(NAV_LINK_GROUP + n);
    }
  }
  return kEmpty;
}

GROUP_SLOT *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData) {
  const U16 u16Root = T_NAV_vGetRootGroupIDEx(pData);
  return u16Root == kEmpty ? nullptr : pSlot(pData, u16Root & 0x0FFF);
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToAdd) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bAddLink(indexGroup, indexLinkToAdd);
    return TRUE;
  }
  if (pData->pWaypoint == nullptr) return FALSE;
  if (indexGroup < NAV_SPACE_ROUTES) return bAddRoutePoint(pData, indexGroup, indexLinkToAdd);
  if (!NAV_bIsGroupLink(indexGroup)) return FALSE;
  return bAddGroupLink(pData, indexGroup, indexLinkToAdd);
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRemoveLink(indexGroup, indexLinkToRemove);
    return FALSE;
  }
  if (pData->pWaypoint == nullptr) return FALSE;
  NAV_LOCK lock;
  if (indexGroup < NAV_SPACE_ROUTES) {
    ROUTE *pRoute = T_NAV_pGetRouteEX(pData, indexGroup & 0x07FF);
    if (pRoute == nullptr) return FALSE;
    const U32 nCount = pRoute->nCount < NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS;
    for (U32 n = 0; n < nCount; ++n) {
      if (pRoute->anWaypoint[n] != indexLinkToRemove) continue;
      std::memmove(&pRoute->anWaypoint[n], &pRoute->anWaypoint[n + 1], (nCount - n - 1) * sizeof(U16));
      pRoute->anWaypoint[nCount - 1] = 0;
      pRoute->nCount = nCount - 1;
      return TRUE;
    }
    return FALSE;
  }
  if (!bIsWritableGroupLink(pData, indexGroup)) return FALSE;
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pData, indexGroup);
  if (pHeader == nullptr) return FALSE;
  U16 *pu16Previous = &pHeader->tHeader.u16FirstBodyIndex;
  std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
  for (U16 u16Body = *pu16Previous; u16Body != kEmpty;) {
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pData, u16Body);
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY || seen[nBody] != 0) break;
    seen[nBody] = 1;
    for (U16 &u16Place : pBody->tBody.u16Item) {
      if (u16Place != indexLinkToRemove) continue;
      u16Place = kEmpty;
      bool bEmpty = true;
      for (U16 u16Other : pBody->tBody.u16Item) bEmpty = bEmpty && u16Other == kEmpty;
      if (bEmpty && u16Body != NAV_GROUP_LOCKED_BODY) {
        *pu16Previous = pBody->tBody.u16NextIndex;
        T_NAV_vFreeGroupSlotEX(pData, u16Body);
      }
      return TRUE;
    }
    pu16Previous = &pBody->tBody.u16NextIndex;
    u16Body = pBody->tBody.u16NextIndex;
  }
  return FALSE;
}

U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, const GROUP_HEADER *pNewGroup) {
  if (pData == nullptr) return T_NAV_GROUP_DATA_nNewGroup(pNewGroup);
  if (pNewGroup == nullptr) return kEmpty;
  NAV_LOCK lock;
  const U16 u16Slot = T_NAV_nAllocGroupSlotEX(pData, pNewGroup->bWpNotShared);
  if (u16Slot == kEmpty) return kEmpty;
  GROUP_SLOT slot{};
  slot.tHeader = *pNewGroup;
  slot.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  *pSlot(pData, u16Slot & 0x0FFF) = slot;
  return u16Slot;
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup, const GROUP_HEADER *pGroup) {
  if (pGroup == nullptr) return FALSE;
  GROUP_SLOT slot{};
  slot.tHeader = *pGroup;
  return T_NAV_bSetGroupSlotEX(pData, indexGroup, &slot);
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToAdd) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRouteAddLink(indexRoute, indexWaypointToAdd);
    return TRUE;
  }
  return indexRoute < NAV_SPACE_ROUTES ? T_NAV_GROUP_DATA_bAddLinkEX(pData, indexRoute, indexWaypointToAdd) : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToRemove) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bRouteRemoveLink(indexRoute, indexWaypointToRemove);
    return FALSE;
  }
  return indexRoute < NAV_SPACE_ROUTES ? T_NAV_GROUP_DATA_bRemoveLinkEX(pData, indexRoute, indexWaypointToRemove)
                                       : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove,
                                        U16 indexLinkToAdd) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bReplaceLink(indexGroup, indexLinkToRemove, indexLinkToAdd);
    return FALSE;
  }
  NAV_LOCK lock;
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlotEX(pData, indexGroup);
  if (pHeader == nullptr) return FALSE;
  std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
  for (U16 u16Body = pHeader->tHeader.u16FirstBodyIndex; u16Body != kEmpty;) {
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlotEX(pData, u16Body);
    const U32 nBody = NAV_nGroupLinkSlot(u16Body);
    if (pBody == nullptr || seen[nBody] != 0) break;
    seen[nBody] = 1;
    for (U16 &u16Place : pBody->tBody.u16Item) {
      if (u16Place == indexLinkToRemove) {
        u16Place = indexLinkToAdd;
        return TRUE;
      }
    }
    u16Body = pBody->tBody.u16NextIndex;
  }
  return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_bDeleteGroup(indexGroup);
    return TRUE;
  }
  NAV_LOCK lock;
  if (pData->pWaypoint == nullptr || T_NAV_pGetGroupSlotEX(pData, indexGroup) == nullptr) return FALSE;
  std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
  vDeleteGroup(pData, indexGroup, seen);
  return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16) {
  if (pData == nullptr || pData->pWaypoint == nullptr) return TRUE;
  const U16 u16Root = T_NAV_vGetRootGroupIDEx(pData);
  if (u16Root == kEmpty) return TRUE;
  std::vector<U8> seen(NAV_SPACE_WAYPOINTS);
  return bGroupIntegral(pData, u16Root, seen) ? TRUE : FALSE;
}

void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE *pDataForAdd) {
  if (pDataForAdd == nullptr || pDataForAdd->pWaypoint == nullptr || groupID == kEmpty) return;
  NAV_LOCK lock;
  SpaceWalk walk(pDataForAdd);
  if (!bMarkFromSpaceRoot(pDataForAdd, walk, "no ungrouped items copied")) return;
  for (U32 n = 0; n < nEntries(pDataForAdd); ++n) {
    const WAYPOINT &w = pDataForAdd->pWaypoint[n];
    if (walk.slots()[n] != 0 || (w.u8Status != WP_STATUS_NORMAL && w.u8Status != WP_STATUS_MOB)) continue;
    const U16 u16New = T_NAV_nAddWaypoint(&w, FALSE);
    if (u16New != kEmpty) T_NAV_GROUP_DATA_bAddLink(groupID, u16New);
  }
  for (U32 n = 0; n < pDataForAdd->nRouteCount && n < NAV_SPACE_ROUTES; ++n) {
    ROUTE route = pDataForAdd->pRoute[n];
    if (walk.routes()[n] != 0 || route.nCount < 1 || route.nCount > NAV_ROUTE_POINTS || route.u32DateTime == 0) {
      continue;
    }
    const U16 u16New = T_NAV_nAddRoute(&route);
    if (u16New == kEmpty) continue;
    T_NAV_GROUP_DATA_bAddLink(groupID, static_cast<U16>(NAV_LINK_ROUTE + u16New));
    T_NAV_bSaveRoute(u16New, &route, FALSE);
  }
}

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
    return;
  }
  if (pData->pWaypoint == nullptr) return;
  NAV_LOCK lock;
  SpaceWalk walk(pData);
  if (!bMarkFromSpaceRoot(pData, walk, "nothing collected")) return;
  for (U32 n = 0; n < nEntries(pData); ++n) {
    if (walk.slots()[n] == 0 && pData->pWaypoint[n].u8Status != WP_STATUS_FREE) pData->pWaypoint[n] = WAYPOINT{};
  }
  for (U32 n = 0; n < pData->nRouteCount && n < NAV_SPACE_ROUTES; ++n) {
    if (walk.routes()[n] == 0 && bRouteUsed(pData->pRoute[n])) T_NAV_bDeleteRouteEX(pData, n, TRUE);
  }
  for (U32 n = 0; n < pData->nTrackCount && n < NAV_SPACE_TRACKS; ++n) {
    if (walk.tracks()[n] == 0 && pData->pTrackHeader[n].u16Count != 0) T_NAV_vDeleteTrackEX(pData, n, TRUE);
  }
  for (U32 n = 0; n < pData->nWendrixCount && n < NAV_SPACE_WENDRIXS; ++n) {
    if (walk.wendrixs()[n] == 0 && pData->pWendrixHeader[n].nCount != 0) T_NAV_vDeleteWendrixEX(pData, n, TRUE);
  }
}
