// The collection marks what the root reaches in one byte per slot, route, track and path, then deletes the
// rest. It only deletes after a walk that saw the whole tree: a lost root or a tree past the walk's tables
// leaves every item in place. A chain that breaks (a damaged or cut body, a group link naming no header) hides
// the items behind it, so that walk links what it did not reach into the root instead of deleting it; at
// start-up nothing is deleted either, since an item written just before the unit died may not be linked yet.
#include "navdata/groups/nav_group_collect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "settings/language.h"
#include "settings/version.h"

namespace {

constexpr U32 kCheckBytes = 3150;
constexpr U32 kRouteMarks = 3000, kTrackMarks = 3050, kWendrixMarks = 3100;
constexpr U32 kHeaderTable = 750;
constexpr U32 kLinkAllList = 3100;
constexpr U16 kEmpty = NAV_LINK_NONE;

const ARRAY_OF_STRING_PTRS s_acHome = SAME22("Home");

U8 *s_pCheckBuffer = nullptr;
bool bForceBreakLink = false;
bool s_bOverflow = false;  // the walk met more headers or bodies than its tables hold
bool s_bBroken = false;    // the walk met a chain or a group link it could not follow
U16 s_u16GroupHeaderArray[kHeaderTable];
int s_iTotalGroupHeaderCount = 0;

void vMarkGroup(U16 u16Group);
void vMarkChain(U16 u16Group, U16 u16Body);

U16 s_au16Waypoints2Delete[NAV_WAYPOINT_SLOTS];
U32 s_nWaypoints2Delete = 0;
U16 s_au16Wendrixs2Delete[NAV_WENDRIXS];
U32 s_nWendrixs2Delete = 0;

WAYPOINT *own() { return NAV_pWaypointTable()[0]; }

bool bRouteUsed(const ROUTE &route) { return route.nCount != 0 || route.u32DateTime != 0; }

GROUP_SLOT *pSlotAt(U32 nSlot) { return reinterpret_cast<GROUP_SLOT *>(&own()[nSlot]); }

// The first own slot holding a header without a parent.
U16 u16FindRoot(void) {
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const GROUP_HEADER &h = pSlotAt(i)->tHeader;
    if (h.u8Status == WP_STATUS_GROUP_HEADER && h.u16ParentIndex == kEmpty) return static_cast<U16>(NAV_LINK_GROUP | i);
  }
  return kEmpty;
}

void vRebuildFlat(void) {
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    if (NAV_bIsGroupSlotStatus(own()[i].u8Status)) T_NAV_vDeleteGpWpSlot(static_cast<U16>(i));
  }
  NAV_GROUP_vSetRootGroup(kEmpty);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  T_NAV_TWR_vStatisticRouteStore(FALSE);
  T_NAV_GROUP_DATA_bBuildRootGroup();
  T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
}

void vCountingPasses(void) {
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
}

GROUP_BODY emptyBody(bool bNotShared) {
  GROUP_BODY body{};
  body.u8Status = WP_STATUS_GROUP_BODY;
  body.bWpNotShared = bNotShared ? 1 : 0;
  body.u16NextIndex = kEmpty;
  std::fill(std::begin(body.u16Item), std::end(body.u16Item), kEmpty);
  return body;
}

void vMark(U32 nSlot) { s_pCheckBuffer[nSlot] = 1; }

// One place of a body: TRUE when it is to be cleared.
bool bMarkPlace(U16 u16Place) {
  if ((u16Place & 0xF000) == 0 && u16Place < NAV_WAYPOINT_SLOTS) {
    const WAYPOINT &w = own()[u16Place];
    if (w.u8Status == WP_STATUS_FREE || w.u32DateTime == 0) return true;
    vMark(u16Place);
    return false;
  }
  if (u16Place != NAV_GROUP_LOCKED_BODY && (u16Place & 0xF000) == NAV_LINK_GROUP &&
      NAV_nGroupLinkSlot(u16Place) < NAV_WAYPOINT_SLOTS) {
    if (own()[NAV_nGroupLinkSlot(u16Place)].u8Status != WP_STATUS_GROUP_HEADER) {
      log_me("nav: group link 0x%04X names no group header; cleared", u16Place);
      s_bBroken = true;
      return true;
    }
    if (std::find(s_u16GroupHeaderArray, s_u16GroupHeaderArray + s_iTotalGroupHeaderCount, u16Place) !=
        s_u16GroupHeaderArray + s_iTotalGroupHeaderCount) {
      return true;
    }
    if (s_iTotalGroupHeaderCount >= static_cast<int>(kHeaderTable)) {
      s_bOverflow = true;
      return false;
    }
    s_u16GroupHeaderArray[s_iTotalGroupHeaderCount++] = u16Place;
    vMarkGroup(u16Place);
    return false;
  }
  if (NAV_bIsRouteLink(u16Place) && (u16Place & 0x07FF) < NAV_ROUTES) {
    const U32 nRoute = u16Place & 0x07FF;
    const ROUTE &route = NAV_pRouteTable()[nRoute];
    if (!bRouteUsed(route) || route.nCount > NAV_ROUTE_POINTS || route.u32DateTime == 0) return true;
    s_pCheckBuffer[kRouteMarks + nRoute] = 1;
    bool bTakeOut = false;
    for (U32 p = 0; p < route.nCount; ++p) {
      const U16 u16Point = route.anWaypoint[p];
      if (u16Point == kEmpty || (u16Point & 0xF000) != 0 || u16Point >= NAV_WAYPOINT_SLOTS) continue;
      const U32 u8Status = own()[u16Point].u8Status;
      if (u8Status == WP_STATUS_FREE || NAV_bIsGroupSlotStatus(u8Status)) {
        bTakeOut = true;
      } else {
        vMark(u16Point);
      }
    }
    return bTakeOut;
  }
  if (NAV_bIsLocalTrackLink(u16Place, T_NAV_GROUP_DATA_u16Getu7UnitID()) && (u16Place & 0x3F) < NAV_TRACKS) {
    s_pCheckBuffer[kTrackMarks + (u16Place & 0x3F)] = 1;
  } else if (NAV_bIsWendrixLink(u16Place) && (u16Place & 0x01FF) < NAV_WENDRIXS) {
    U8 &u8Count = s_pCheckBuffer[kWendrixMarks + (u16Place & 0x01FF)];
    if (u8Count < 0xFF) ++u8Count;
  }
  return false;
}

void vMarkGroup(U16 u16Group) {
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlot(u16Group);
  if (pHeader == nullptr || pHeader->tHeader.u8Status != WP_STATUS_GROUP_HEADER) return;
  vMark(NAV_nGroupLinkSlot(u16Group));
  U16 u16Body = pHeader->tHeader.u16FirstBodyIndex;
  // The first body is entered too, so that a chain looping back to it is cut where it would repeat.
  const NAV_BODY_CHECK eFirst = NAV_GROUP_eCheckBody(nullptr, u16Body);
  if (eFirst == NAV_BODY_FULL) {
    s_bOverflow = true;
    return;
  }
  if (eFirst == NAV_BODY_REFUSED && u16Body != kEmpty) {
    log_me("nav: first body 0x%04X of group 0x%04X is no body of its own; the group is not walked", u16Body,
           u16Group);
    s_bBroken = true;
  } else {
    vMarkChain(u16Group, u16Body);
  }
  // The root owns the locked chain in slot 2999 even when its shared chain no longer leads there.
  if (u16Group == T_NAV_GROUP_DATA_nGetRootGroup() && !s_bOverflow &&
      s_pCheckBuffer[NAV_WAYPOINT_SLOTS - 1] == 0 && own()[NAV_WAYPOINT_SLOTS - 1].u8Status == WP_STATUS_GROUP_BODY &&
      NAV_GROUP_eCheckBody(nullptr, NAV_GROUP_LOCKED_BODY) == NAV_BODY_OK) {
    vMarkChain(u16Group, NAV_GROUP_LOCKED_BODY);
  }
}

// The bodies of one chain from u16Body, which the loop check has taken.
void vMarkChain(U16 u16Group, U16 u16Body) {
  while (u16Body != kEmpty && !s_bOverflow) {
    GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Body);
    if (pSlot == nullptr || pSlot->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    vMark(NAV_nGroupLinkSlot(u16Body));
    bool bChanged = false;
    for (U16 &u16Place : pSlot->tBody.u16Item) {
      if (u16Place == kEmpty) continue;
      if (bMarkPlace(u16Place)) {
        u16Place = kEmpty;
        bChanged = true;
      }
    }
    if (bChanged) {
      const GROUP_SLOT copy = *pSlot;
      T_NAV_bSetGroupSlot(u16Body, &copy);
    }
    const U16 u16Next = pSlot->tBody.u16NextIndex;
    if (u16Next == kEmpty || u16Next == u16Body) break;
    const NAV_BODY_CHECK e = NAV_GROUP_eCheckBody(nullptr, u16Next);
    if (e == NAV_BODY_FULL) {
      s_bOverflow = true;
      break;
    }
    if (e == NAV_BODY_REFUSED) {
      log_me("nav: group chain of 0x%04X cut at 0x%04X after 0x%04X", u16Group, u16Next, u16Body);
      pSlot->tBody.u16NextIndex = kEmpty;
      const GROUP_SLOT copy = *pSlot;
      T_NAV_bSetGroupSlot(u16Body, &copy);
      bForceBreakLink = true;
      s_bBroken = true;
      break;
    }
    u16Body = u16Next;
  }
}

bool bSameSlot(U32 a, U32 b) {
  U8 au8A[NAV_WAYPOINT_BYTES], au8B[NAV_WAYPOINT_BYTES];
  NAV_vPackWaypoint(&own()[a], au8A);
  NAV_vPackWaypoint(&own()[b], au8B);
  return std::memcmp(au8A, au8B, sizeof au8A) == 0;
}

bool bSameRoute(U32 a, U32 b) {
  U8 au8A[NAV_ROUTE_BYTES], au8B[NAV_ROUTE_BYTES];
  NAV_vPackRoute(&NAV_pRouteTable()[a], au8A);
  NAV_vPackRoute(&NAV_pRouteTable()[b], au8B);
  return std::memcmp(au8A, au8B, sizeof au8A) == 0;
}

bool bMergeableWaypoint(U32 i) {
  const U32 u8Status = own()[i].u8Status;
  return u8Status != WP_STATUS_FREE && !NAV_bIsGroupSlotStatus(u8Status) && T_NAV_TWR_pu16GetWaypointsHash()[i] != 0;
}

bool bEqualWaypoints(U32 i, U32 j) {
  const U16 *pHash = T_NAV_TWR_pu16GetWaypointsHash();
  return bMergeableWaypoint(j) && pHash[i] == pHash[j] && bSameSlot(i, j);
}

void vMergeDuplicates(void) {
  const NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  const S32 nMaxShare = std::min<S32>(s.nMaxShareWaypointIndex, NAV_WAYPOINT_SLOTS - 1);
  for (S32 i = 0; i <= nMaxShare; ++i) {
    if (!s_pCheckBuffer[i] || !bMergeableWaypoint(i)) continue;
    for (S32 j = i + 1; j <= nMaxShare; ++j) {
      if (bEqualWaypoints(i, j)) {
        T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, TRUE, static_cast<U16>(i), static_cast<U16>(j));
      }
    }
  }
  const S32 nMinLock = std::max<S32>(s.nMinLockWaypointIndex, 0);
  for (S32 i = NAV_WAYPOINT_SLOTS - 2; i >= nMinLock; --i) {
    if (!s_pCheckBuffer[i] || !bMergeableWaypoint(i)) continue;
    for (S32 j = i - 1; j >= nMinLock; --j) {
      if (bEqualWaypoints(i, j)) {
        T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, TRUE, static_cast<U16>(i), static_cast<U16>(j));
      }
    }
  }
  const NAV_ROUTE_STATE &r = *NAV_pRouteState();
  auto routeLink = [](S32 n) { return static_cast<U16>(NAV_LINK_ROUTE | n); };
  const S32 nMaxShareRoute = std::min<S32>(r.nMaxShareRouteIndex, NAV_ROUTES - 1);
  for (S32 i = 0; i <= nMaxShareRoute; ++i) {
    if (!s_pCheckBuffer[kRouteMarks + i] || !bRouteUsed(NAV_pRouteTable()[i])) continue;
    for (S32 j = i + 1; j <= nMaxShareRoute; ++j) {
      if (bRouteUsed(NAV_pRouteTable()[j]) && bSameRoute(i, j)) {
        T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, FALSE, routeLink(i), routeLink(j));
      }
    }
  }
  const S32 nMinLockRoute = std::max<S32>(r.nMinLockRouteIndex, 0);
  for (S32 i = NAV_ROUTES - 1; i >= nMinLockRoute; --i) {
    if (!s_pCheckBuffer[kRouteMarks + i] || !bRouteUsed(NAV_pRouteTable()[i])) continue;
    for (S32 j = i - 1; j >= nMinLockRoute; --j) {
      if (bRouteUsed(NAV_pRouteTable()[j]) && bSameRoute(i, j)) {
        T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, FALSE, routeLink(i), routeLink(j));
      }
    }
  }
}

void vFreeGroupSlot(U32 nSlot) {
  log_me("nav: group slot %u (status %u) is in no chain; freed", nSlot, static_cast<unsigned>(own()[nSlot].u8Status));
  T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_LINK_GROUP | nSlot));
}

void vSweep(void) {
  BOOLEAN bAutopilot = FALSE;
  H_DATABASE_bFetchBoolean(FCID("IPUF"), &bAutopilot, nullptr, nullptr);
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    if (!s_pCheckBuffer[kRouteMarks + i] && bRouteUsed(NAV_pRouteTable()[i])) {
      log_me("nav: route %u \"%.20s\" is in no group; deleted", i, NAV_pRouteTable()[i].sName);
      T_NAV_bDeleteRoute(i, FALSE);
    }
  }
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const U32 u8Status = own()[i].u8Status;
    if (s_pCheckBuffer[i] || u8Status == WP_STATUS_FREE || u8Status == WP_STATUS_TEMPORARY) continue;
    if (bAutopilot && u8Status == WP_STATUS_NORMAL) {
      if (std::find(s_au16Waypoints2Delete, s_au16Waypoints2Delete + s_nWaypoints2Delete, i) ==
              s_au16Waypoints2Delete + s_nWaypoints2Delete &&
          s_nWaypoints2Delete < NAV_WAYPOINT_SLOTS) {
        s_au16Waypoints2Delete[s_nWaypoints2Delete++] = static_cast<U16>(i);
      }
    } else if (NAV_bIsGroupSlotStatus(u8Status)) {
      vFreeGroupSlot(i);
    } else {
      log_me("nav: waypoint %u \"%.12s\" is in no group; deleted", i, own()[i].sName);
      T_NAV_bDeleteWaypoint(i, FALSE);
    }
  }
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    if (!s_pCheckBuffer[kTrackMarks + i] && NAV_pTrackHeaderTable()[i].u16Count != 0) {
      log_me("nav: track %u \"%.20s\" is in no group; deleted", i, NAV_pTrackHeaderTable()[i].sName);
      T_NAV_vDeleteTrack(i, FALSE);
    }
  }
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (s_pCheckBuffer[kWendrixMarks + i] != 0 || NAV_pWendrixTable()[i].tHeader.nCount == 0) continue;
    if (bAutopilot) {
      if (std::find(s_au16Wendrixs2Delete, s_au16Wendrixs2Delete + s_nWendrixs2Delete, i) ==
          s_au16Wendrixs2Delete + s_nWendrixs2Delete) {
        s_au16Wendrixs2Delete[s_nWendrixs2Delete++] = static_cast<U16>(i);
      }
    } else {
      T_NAV_bDeleteWendrix(i, FALSE);
      log_me("Delete Wendrix: %d", static_cast<int>(i));
    }
  }
}


// The items that bTake chooses into the root, each in the chain of its side: waypoints, routes, saved tracks,
// recorded paths. Answers how many were handed over.
template <typename TAKE>
U32 vLinkIntoRoot(TAKE &&bTake) {
  NAV_LOCK lock;
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  auto *pList = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(kLinkAllList * sizeof(U16)));
  if (pList == nullptr) {
    log_me("nav: no memory to link the items into the root");
    return 0;
  }
  U32 n = 0, nTotal = 0;
  auto add = [&](U16 u16Link) {
    if (bTake(u16Link)) pList[n++] = u16Link;
  };
  auto flush = [&]() {
    if (n > 0) T_NAV_GROUP_DATA_bAddLinks(u16Root, pList, n);
    nTotal += n;
    n = 0;
  };
  auto stored = [](U32 i) {
    const U32 u8Status = own()[i].u8Status;
    return u8Status == WP_STATUS_NORMAL || u8Status == WP_STATUS_TEMPORARY || u8Status == WP_STATUS_MOB;
  };
  const NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  for (S32 i = 0; i <= std::min<S32>(s.nMaxShareWaypointIndex, NAV_WAYPOINT_SLOTS - 1); ++i) {
    if (stored(i)) add(static_cast<U16>(i));
  }
  flush();
  if (s.nMinLockWaypointIndex < static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
    for (S32 i = std::max<S32>(s.nMinLockWaypointIndex, 0); i < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++i) {
      if (stored(i)) add(static_cast<U16>(i));
    }
  }
  flush();
  auto linkedRoute = [](S32 i) {
    const ROUTE &r = NAV_pRouteTable()[i];
    return (r.nCount >= 1 && r.nCount <= 49) || r.u32DateTime != 0;
  };
  const NAV_ROUTE_STATE &r = *NAV_pRouteState();
  for (S32 i = 0; i <= std::min<S32>(r.nMaxShareRouteIndex, NAV_ROUTES - 1); ++i) {
    if (linkedRoute(i)) add(static_cast<U16>(NAV_LINK_ROUTE | i));
  }
  flush();
  for (S32 i = std::max<S32>(r.nMinLockRouteIndex, 0); i < static_cast<S32>(NAV_ROUTES); ++i) {
    if (linkedRoute(i)) add(static_cast<U16>(NAV_LINK_ROUTE | i));
  }
  flush();
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    if (NAV_pTrackHeaderTable()[i].u16Count != 0) {
      add(static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | i));
    }
  }
  flush();
  // Paths too: a path outside every group would go at the next collection.
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (NAV_pWendrixTable()[i].tHeader.nCount != 0) add(static_cast<U16>(NAV_LINK_WENDRIX | i));
  }
  flush();
  H_MEMORY_vFree(pList);
  return nTotal;
}

// After a broken chain or at start-up, in place of the sweep: group slots no chain reaches are freed (a header
// whose own chain holds is linked into the root again), and every dated item the walk did not reach is linked
// into the root. TRUE when something was linked, so that the tree is walked again.
bool bRelinkUnreached(void) {
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U16> aHeaders;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const U32 u8Status = own()[i].u8Status;
    if (s_pCheckBuffer[i] || !NAV_bIsGroupSlotStatus(u8Status)) continue;
    if (u8Status == WP_STATUS_GROUP_HEADER) {
      const U16 u16First = pSlotAt(i)->tHeader.u16FirstBodyIndex;
      const GROUP_SLOT *pFirst = T_NAV_pGetGroupSlot(u16First);
      if (u16First == kEmpty || (pFirst != nullptr && pFirst->tBody.u8Status == WP_STATUS_GROUP_BODY)) {
        aHeaders.push_back(static_cast<U16>(NAV_LINK_GROUP | i));
        continue;
      }
    }
    vFreeGroupSlot(i);
  }
  if (own()[NAV_WAYPOINT_SLOTS - 1].u8Status == WP_STATUS_FREE) {
    // The root's locked chain is gone: a new empty one in its slot takes the locked items.
    GROUP_SLOT locked;
    locked.tBody = emptyBody(true);
    if (T_NAV_bSetGroupSlot(NAV_GROUP_LOCKED_BODY, &locked)) ++NAV_pnWaypointsUsed()[0];
  }
  U32 nWaypoints = 0, nRoutes = 0, nTracks = 0, nPaths = 0;
  const U32 nLinked = vLinkIntoRoot([&](U16 u16Link) {
    if ((u16Link & 0xC000) == 0) {
      const WAYPOINT &w = own()[u16Link];
      if (s_pCheckBuffer[u16Link] || w.u8Status == WP_STATUS_TEMPORARY || w.u32DateTime == 0) return false;
      ++nWaypoints;
    } else if (NAV_bIsRouteLink(u16Link)) {
      const ROUTE &route = NAV_pRouteTable()[u16Link & 0x07FF];
      if (s_pCheckBuffer[kRouteMarks + (u16Link & 0x07FF)] || route.u32DateTime == 0) return false;
      ++nRoutes;
    } else if (NAV_bIsWendrixLink(u16Link)) {
      if (s_pCheckBuffer[kWendrixMarks + (u16Link & 0x01FF)]) return false;
      ++nPaths;
    } else {
      if (s_pCheckBuffer[kTrackMarks + (u16Link & 0x3F)]) return false;
      ++nTracks;
    }
    return true;
  });
  for (U16 u16Header : aHeaders) {
    log_me("nav: group 0x%04X is in no group; linked into the root", u16Header);
    T_NAV_GROUP_DATA_bAddLink(u16Root, u16Header);
  }
  if (nLinked > 0) {
    log_me("nav: %u waypoints, %u routes, %u tracks and %u paths were in no group; linked into the root", nWaypoints,
           nRoutes, nTracks, nPaths);
  }
  return nLinked > 0 || !aHeaders.empty();
}

// One whole collection from the root; TRUE when a cut chain or a repair asks for another. With bKeep (start-up,
// or an earlier walk of this collection met a broken chain) nothing is swept; *pbBroken tells of a broken chain.
bool bCollectOnce(U16 u16Root, bool bKeep, bool *pbBroken) {
  s_pCheckBuffer = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(kCheckBytes));
  if (s_pCheckBuffer == nullptr) {
    log_me("nav: no memory for the collection's marks; nothing collected");
    return false;
  }
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
  std::memset(s_pCheckBuffer, 0, kCheckBytes);
  vMark(NAV_nGroupLinkSlot(u16Root));
  s_u16GroupHeaderArray[0] = u16Root;
  s_iTotalGroupHeaderCount = 1;
  NAV_GROUP_vSeedBodyCheck(u16Root);
  bForceBreakLink = false;
  s_bOverflow = false;
  s_bBroken = false;
  vMarkGroup(u16Root);
  bool bAgain = bForceBreakLink;
  if (s_bOverflow) {
    log_me("nav: the tree holds more than %u groups or bodies; nothing collected", kHeaderTable);
  } else if (u16Root == T_NAV_GROUP_DATA_nGetRootGroup()) {
    // Only a walk from the root sees every item; one from another group only repairs.
    vMergeDuplicates();
    if (bKeep || s_bBroken) {
      if (bRelinkUnreached()) bAgain = true;
    } else {
      vSweep();
    }
  }
  *pbBroken = s_bBroken;
  H_MEMORY_vFree(s_pCheckBuffer);
  s_pCheckBuffer = nullptr;
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
  return bAgain && !s_bOverflow;
}

void vCollect(U16 u16Root, bool bStartUp) {
  bool bKeep = bStartUp;
  for (int nRun = 0; nRun < 8; ++nRun) {
    bool bBroken = false;
    const bool bAgain = bCollectOnce(u16Root, bKeep, &bBroken);
    bKeep = bKeep || bBroken;
    if (!bAgain) break;
  }
}

// Every body of a chain once, from its first body.
template <typename BODY>
void vWalkChain(U16 u16First, BODY &&body) {
  std::vector<U16> aSeen;
  for (U16 u16Body = u16First; u16Body != kEmpty && aSeen.size() < NAV_WAYPOINT_SLOTS;) {
    if (std::find(aSeen.begin(), aSeen.end(), u16Body) != aSeen.end()) break;
    aSeen.push_back(u16Body);
    GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Body);
    if (p == nullptr || p->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
    body(u16Body, p->tBody);
    u16Body = p->tBody.u16NextIndex;
  }
}

void vReplaceInChain(U16 u16First, U16 originID, U16 duplicateID) {
  bool bSeen = false;
  vWalkChain(u16First, [&](U16 u16Body, GROUP_BODY &body) {
    bool bChanged = false;
    for (U16 &u16Place : body.u16Item) {
      if (u16Place != originID && u16Place != duplicateID) continue;
      const U16 u16New = bSeen ? kEmpty : originID;
      bSeen = true;
      if (u16Place != u16New) {
        u16Place = u16New;
        bChanged = true;
      }
    }
    if (bChanged) {
      GROUP_SLOT copy;
      copy.tBody = body;
      T_NAV_bSetGroupSlot(u16Body, &copy);
    }
  });
}

}  // namespace

void T_NAV_GROUP_DATA_vInitGroups(void) {
  NAV_LOCK lock;
  NAV_GROUP_vInitUnitID();
  U32 u32Groups = 0;
  if (!H_DATABASE_bFetchU32(FCID("CGRP"), &u32Groups, nullptr, nullptr)) {
    H_DATABASE_bUpdateEverythingU32(FCID("CGRP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  bool bKept = false;
  if (!VERSION_bIsUpgradingToGroupedWaypointManagement()) {
    NAV_GROUP_vSetRootGroup(kEmpty);
    const U16 u16Root = u16FindRoot();
    if (u16Root != kEmpty) {
      NAV_GROUP_vSetRootGroup(u16Root);
      vCountingPasses();
      vCollect(u16Root, true);
      vCountingPasses();
      bKept = true;
    }
  }
  if (!bKept) {
    log_me("nav: no group tree; a flat one is built");
    vRebuildFlat();
  }
  NAV_GROUP_vInitDefaultGroup();
}

const char *NAV_GROUP_pcRootName(void) { return s_acHome[nCurrentLanguage()]; }

BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void) {
  NAV_LOCK lock;
  GROUP_SLOT slot{};
  slot.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  const char *pcName = NAV_GROUP_pcRootName();
  std::memcpy(slot.tHeader.sName, pcName, std::min(std::strlen(pcName), sizeof slot.tHeader.sName));
  slot.tHeader.u16ParentIndex = kEmpty;
  slot.tHeader.u16FirstBodyIndex = kEmpty;
  slot.tHeader.u8Icon = 1;
  const U16 u16Root = T_NAV_nAllocGroupSlot(FALSE);
  if (u16Root == kEmpty) {
    log_me("nav: no slot for the root group");
    return FALSE;
  }
  T_NAV_bSetGroupSlot(u16Root, &slot);
  NAV_GROUP_vSetRootGroup(u16Root);
  T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
  return T_NAV_GROUP_DATA_bAddShareLockBody(u16Root);
}

BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 groupID) {
  NAV_LOCK lock;
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlot(groupID);
  if (pHeader == nullptr) return TRUE;
  const U16 u16Shared = T_NAV_nAllocGroupSlot(FALSE);
  if (u16Shared == kEmpty) return FALSE;
  GROUP_SLOT *pShared = T_NAV_pGetGroupSlot(u16Shared);
  pShared->tBody = emptyBody(false);
  pHeader->tHeader.u16FirstBodyIndex = u16Shared;
  GROUP_SLOT header = *pHeader;
  T_NAV_bSetGroupSlot(groupID, &header);
  const U16 u16Locked = T_NAV_nAllocGroupSlot(TRUE);
  if (u16Locked == kEmpty) return FALSE;
  if (NAV_nGroupLinkSlot(u16Locked) != NAV_WAYPOINT_SLOTS - 1) {
    // 0xCFFF names slot 2999 only: another slot would leave the locked chain unreachable.
    log_me("nav: locked body landed in slot %u, not 2999", NAV_nGroupLinkSlot(u16Locked));
  }
  pShared->tBody.u16NextIndex = NAV_GROUP_LOCKED_BODY;
  GROUP_SLOT shared = *pShared;
  T_NAV_bSetGroupSlot(u16Shared, &shared);
  GROUP_SLOT locked;
  locked.tBody = emptyBody(true);
  T_NAV_bSetGroupSlot(u16Locked, &locked);
  return TRUE;
}

void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void) {
  vLinkIntoRoot([](U16) { return true; });
}

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID) {
  if (s_pCheckBuffer != nullptr) {
    vMarkGroup(groupID);
    return;
  }
  if (groupID == kEmpty) {
    log_me("nav: no group tree yet; nothing collected");
    return;
  }
  NAV_LOCK lock;
  const bool bHeader = T_NAV_pGetGroupSlot(groupID) != nullptr &&
                       pSlotAt(NAV_nGroupLinkSlot(groupID))->tHeader.u8Status == WP_STATUS_GROUP_HEADER;
  if (!bHeader && groupID != T_NAV_GROUP_DATA_nGetRootGroup()) {
    log_me("nav: collection from 0x%04X, which holds no group; nothing collected", groupID);
    return;
  }
  if (!bHeader) {
    // Without its root the walk reaches nothing and the sweep would empty the store.
    const U16 u16Root = u16FindRoot();
    log_me("nav: collection from 0x%04X, which holds no group; %s", groupID,
           u16Root != kEmpty ? "the root is found again" : "the tree is rebuilt");
    if (u16Root == kEmpty) {
      vRebuildFlat();
      return;
    }
    NAV_GROUP_vSetRootGroup(u16Root);
    if (T_NAV_pGetGroupSlot(T_NAV_GROUP_DATA_nGetDefaultGroup()) == nullptr) T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
    return;
  }
  vCollect(groupID, false);
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID) {
  NAV_LOCK lock;
  const NAV_OWN_BANK_STATE &s = *NAV_pOwnBankState();
  if ((bNotShared && s.nMinLockWaypointIndex > 3000) || (!bNotShared && s.nMaxShareWaypointIndex > 3000)) return FALSE;
  if (!bNotShared) {
    for (S32 i = 0; i <= std::min<S32>(s.nMaxShareWaypointIndex, NAV_WAYPOINT_SLOTS - 1); ++i) {
      if (own()[i].u8Status == WP_STATUS_GROUP_HEADER) {
        vReplaceInChain(pSlotAt(i)->tHeader.u16FirstBodyIndex, originID, duplicateID);
      }
    }
  } else {
    vReplaceInChain(NAV_GROUP_LOCKED_BODY, originID, duplicateID);
    for (S32 i = NAV_WAYPOINT_SLOTS - 2; i >= std::max<S32>(s.nMinLockWaypointIndex, 0); --i) {
      if (own()[i].u8Status == WP_STATUS_GROUP_HEADER) {
        vReplaceInChain(pSlotAt(i)->tHeader.u16FirstBodyIndex, originID, duplicateID);
      }
    }
  }
  if (!bItemType) {
    T_NAV_bDeleteRoute(duplicateID & 0x07FF, FALSE);
    return FALSE;
  }
  const NAV_ROUTE_STATE &r = *NAV_pRouteState();
  if ((!bNotShared && r.nMaxShareRouteIndex > 50) || (bNotShared && r.nMinLockRouteIndex > 50)) return FALSE;
  std::vector<S32> aRoutes;
  if (!bNotShared) {
    for (S32 i = 0; i <= r.nMaxShareRouteIndex; ++i) aRoutes.push_back(i);
  } else {
    for (S32 i = NAV_ROUTES - 1; i >= std::max<S32>(r.nMinLockRouteIndex, 0); --i) aRoutes.push_back(i);
  }
  for (S32 i : aRoutes) {
    ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U32>(i));
    if (pRoute == nullptr) return FALSE;
    ROUTE copy = *pRoute;
    bool bChanged = false;
    for (U32 p = 0; p < std::min<U32>(copy.nCount, NAV_ROUTE_POINTS); ++p) {
      if (copy.anWaypoint[p] == duplicateID) {
        copy.anWaypoint[p] = originID;
        bChanged = true;
      }
    }
    if (bChanged) T_NAV_bSaveRoute(static_cast<U32>(i), &copy, FALSE);
  }
  T_NAV_bDeleteWaypoint(duplicateID, FALSE);
  return FALSE;
}

void NAV_GROUP_vRebuildTree(void) {
  NAV_LOCK lock;
  const U16 u16Root = u16FindRoot();
  if (u16Root == kEmpty) {
    vRebuildFlat();
    return;
  }
  NAV_GROUP_vSetRootGroup(u16Root);
  T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
}

void T_NAV_GROUP_vInitVantrelDeleteData(void) {
  s_nWaypoints2Delete = 0;
  s_nWendrixs2Delete = 0;
}

void T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel(void) {
  if (s_nWaypoints2Delete == 0 && s_nWendrixs2Delete == 0) return;
  auto copy = [](const U16 *p, U32 n) -> U16 * {
    if (n == 0) return nullptr;
    auto *pCopy = static_cast<U16 *>(H_MEMORY_pvMalloc(n * sizeof(U16)));
    std::memcpy(pCopy, p, n * sizeof(U16));
    return pCopy;
  };
  U_VANTREL_vDeleteWptsWndxs(static_cast<U16>(s_nWaypoints2Delete), copy(s_au16Waypoints2Delete, s_nWaypoints2Delete),
                             static_cast<U16>(s_nWendrixs2Delete), copy(s_au16Wendrixs2Delete, s_nWendrixs2Delete));
  T_NAV_GROUP_vInitVantrelDeleteData();
}

void NAV_GROUP_vGetVantrelDeleteData(const U16 **ppWaypoints, U32 *pnWaypoints, const U16 **ppWendrixs,
                                     U32 *pnWendrixs) {
  *ppWaypoints = s_au16Waypoints2Delete;
  *pnWaypoints = s_nWaypoints2Delete;
  *ppWendrixs = s_au16Wendrixs2Delete;
  *pnWendrixs = s_nWendrixs2Delete;
}
