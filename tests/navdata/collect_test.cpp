// The group tree's start-up and its garbage collection: what stays, what goes, what is repaired.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/vantrel_request.h"
#include "group_fixture.h"
#include "kernel/memory.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/version.h"

namespace {

class CollectTest : public GroupTreeTest {
 protected:
  void SetUp() override {
    GroupTreeTest::SetUp();
    H_DATABASE_bUpdateValueU32(FCID("IPUF"), FALSE, P_NORMAL);
    T_NAV_GROUP_vInitVantrelDeleteData();
    m_u16Root = buildRoot();
  }

  // Places of the root's shared body.
  static GROUP_BODY &rootBody() { return group(1).tBody; }
  static bool holds(U32 nBodySlot, U16 u16Link) {
    const GROUP_BODY &b = group(nBodySlot).tBody;
    return std::find(std::begin(b.u16Item), std::end(b.u16Item), u16Link) != std::end(b.u16Item);
  }
  static void collect() { T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup()); }
  static U16 addRoute(std::vector<U16> aPoints) {
    ROUTE r{};
    r.nCount = static_cast<U32>(aPoints.size());
    r.u32DateTime = 99;
    std::copy(aPoints.begin(), aPoints.end(), r.anWaypoint);
    std::strcpy(r.sName, "R");
    const U16 u16Route = T_NAV_u16RouteAdd(&r);
    return static_cast<U16>(NAV_LINK_ROUTE | u16Route);
  }
  U16 m_u16Root = NAV_LINK_NONE;
};

TEST_F(CollectTest, UnreachedItemsGoAndTemporaryOnesStay) {
  const U16 kept = addWaypoint("Kept", 10), lost = addWaypoint("Lost", 20);
  WAYPOINT t = waypoint("Temp", 30, 1000);
  t.u8Status = WP_STATUS_TEMPORARY;
  const U16 temp = T_NAV_u16WaypointAdd(&t, FALSE, FALSE);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(m_u16Root, kept));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(m_u16Root, lost));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(m_u16Root, lost));

  for (bool bAutopilot : {true, false}) {
    SCOPED_TRACE(bAutopilot ? "autopilot" : "alone");
    H_DATABASE_bUpdateValueU32(FCID("IPUF"), bAutopilot, P_NORMAL);
    testing::internal::CaptureStdout();
    collect();
    const std::string sLog = testing::internal::GetCapturedStdout();
    // What the collection deletes, it names.
    EXPECT_EQ(sLog.find("waypoint " + std::to_string(lost) + " \"Lost\" is in no group; deleted") != std::string::npos,
              !bAutopilot)
        << sLog;
    EXPECT_EQ(slot(kept).u8Status, WP_STATUS_NORMAL);
    EXPECT_EQ(slot(temp).u8Status, WP_STATUS_TEMPORARY);
    EXPECT_EQ(slot(lost).u8Status, bAutopilot ? WP_STATUS_NORMAL : WP_STATUS_FREE);
    const U16 *pWaypoints, *pWendrixs;
    U32 nWaypoints, nWendrixs;
    NAV_GROUP_vGetVantrelDeleteData(&pWaypoints, &nWaypoints, &pWendrixs, &nWendrixs);
    if (bAutopilot) {
      ASSERT_EQ(nWaypoints, 1u);
      EXPECT_EQ(pWaypoints[0], lost);
      U_VANTREL_vTakeRequestsForTest();
      T_NAV_GROUP_vSendNavDataBeingDeletedToVantrel();
      EXPECT_EQ(U_VANTREL_vTakeListRequestsForTest(), std::vector<std::string>{"35 " + std::to_string(lost) + " /"});
      NAV_GROUP_vGetVantrelDeleteData(&pWaypoints, &nWaypoints, &pWendrixs, &nWendrixs);
      EXPECT_EQ(nWaypoints, 0u);
    }
  }
  // The root and its two bodies are reached.
  for (U32 n : {0u, 1u, 2999u}) EXPECT_NE(slot(n).u8Status, WP_STATUS_FREE) << n;
}

TEST_F(CollectTest, ASubGroupLinkedTwiceKeepsItsFirstLink) {
  const U16 a = newGroup(m_u16Root, "A"), b = newGroup(m_u16Root, "B");
  const U16 sub = newGroup(a, "Sub");
  const U16 w = addWaypoint("W", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, w));
  // B names the sub-group too, behind the planner's back.
  GROUP_SLOT *pB = T_NAV_pGetGroupSlot(b);
  const U16 u16BodyB = T_NAV_GROUP_DATA_bAddLink(b, addWaypoint("X", 20)) ? pB->tHeader.u16FirstBodyIndex : 0;
  group(NAV_nGroupLinkSlot(u16BodyB)).tBody.u16Item[5] = sub;
  const U16 u16BodyA = T_NAV_pGetGroupSlot(a)->tHeader.u16FirstBodyIndex;

  collect();
  EXPECT_TRUE(holds(NAV_nGroupLinkSlot(u16BodyA), sub));
  EXPECT_FALSE(holds(NAV_nGroupLinkSlot(u16BodyB), sub));
  EXPECT_EQ(slot(w).u8Status, WP_STATUS_NORMAL);
}

TEST_F(CollectTest, ALoopingChainIsCutAndCollectedAgain) {
  const U16 g = newGroup(m_u16Root, "G");
  std::vector<U16> aWaypoints;
  for (int i = 0; i < 14; ++i) {
    aWaypoints.push_back(addWaypoint(("L" + std::to_string(i)).c_str(), 100 * i));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g, aWaypoints.back()));
  }
  const U16 first = T_NAV_pGetGroupSlot(g)->tHeader.u16FirstBodyIndex;
  const U16 second = T_NAV_pGetGroupSlot(first)->tBody.u16NextIndex;
  ASSERT_NE(second, NAV_LINK_NONE);
  T_NAV_pGetGroupSlot(second)->tBody.u16NextIndex = first;  // back to the start

  testing::internal::CaptureStdout();
  collect();
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(T_NAV_pGetGroupSlot(second)->tBody.u16NextIndex, NAV_LINK_NONE);
  EXPECT_NE(sLog.find("cut at"), std::string::npos) << sLog;
  for (U16 w : aWaypoints) EXPECT_EQ(slot(w).u8Status, WP_STATUS_NORMAL) << w;
  // The cut is on flash too.
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(T_NAV_pGetGroupSlot(second)->tBody.u16NextIndex, NAV_LINK_NONE);
}

TEST_F(CollectTest, EqualSharedWaypointsMergeIntoTheEarlierSlot) {
  const U16 g1 = newGroup(m_u16Root, "G1"), g2 = newGroup(m_u16Root, "G2");
  // Slots 2 and 3 hold the two new groups; fill up to slot 9 so that the copies land in 4 and 9.
  std::vector<U16> aFill;
  for (int i = 0; i < 6; ++i) aFill.push_back(addWaypoint(("F" + std::to_string(i)).c_str(), 500 + i));
  ASSERT_EQ(aFill.front(), 4);
  ASSERT_EQ(aFill.back(), 9);
  for (U16 f : aFill) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(m_u16Root, f));
  WAYPOINT same = waypoint("Same", 77, 88);
  NAV_LOCK lock;
  for (U32 n : {4u, 9u}) {
    slot(n) = same;
    T_NAV_vUpdateWaypointHashTableItem(n);
  }
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g1, 4));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, 9));
  const U16 route = addRoute({5, 9, 6});

  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(m_u16Root, route));
  collect();
  EXPECT_EQ(slot(9).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(slot(4).u8Status, WP_STATUS_NORMAL);
  for (U16 g : {g1, g2}) EXPECT_TRUE(holds(NAV_nGroupLinkSlot(T_NAV_pGetGroupSlot(g)->tHeader.u16FirstBodyIndex), 4));
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x07FF)->anWaypoint[1], 4);
}

TEST_F(CollectTest, ARouteThroughAFreeSlotLeavesItsGroupAndGoesNextTime) {
  const U16 a = addWaypoint("A", 10), b = addWaypoint("B", 20);
  const U16 route = addRoute({a, b});
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(m_u16Root, route));
  std::memset(&slot(b), 0, sizeof(WAYPOINT));  // b vanished behind the store's back

  collect();
  EXPECT_FALSE(holds(1, route));
  EXPECT_NE(T_NAV_pGetRoute(route & 0x07FF)->nCount, 0u);
  collect();
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x07FF)->nCount, 0u);
}

// A walk that cannot see the whole tree deletes nothing.
TEST_F(CollectTest, NothingIsDeletedWithoutTheWholeTree) {
  const U16 lost = addWaypoint("Lost", 20);
  struct Case {
    const char *pcName;
    void (*pfnBreak)(U16 u16Root);
  };
  const Case aCases[] = {
      {"root slot without a header",
       [](U16 u16Root) {
         // Another header without a parent stands in slot 50, so that one is found again.
         GROUP_SLOT h = header("Other");
         h.tHeader.u16FirstBodyIndex = 0xC001;
         group(50) = h;
         std::memset(&slot(NAV_nGroupLinkSlot(u16Root)), 0, sizeof(WAYPOINT));
       }},
      {"more groups than the walk holds",
       [](U16) {
         // A chain of 751 nested groups from the root's body.
         U16 u16Parent = NAV_LINK_NONE;
         for (U32 i = 0; i < 751; ++i) {
           const U32 nHeader = 100 + 2 * i, nBody = nHeader + 1;
           GROUP_SLOT h = header("N");
           h.tHeader.u16FirstBodyIndex = static_cast<U16>(NAV_LINK_GROUP | nBody);
           group(nHeader) = h;
           group(nBody) = body(NAV_LINK_NONE);
           if (u16Parent == NAV_LINK_NONE) {
             rootBody().u16Item[11] = static_cast<U16>(NAV_LINK_GROUP | nHeader);
           } else {
             group(u16Parent).tBody.u16Item[0] = static_cast<U16>(NAV_LINK_GROUP | nHeader);
           }
           u16Parent = static_cast<U16>(nBody);
         }
       }},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    c.pfnBreak(m_u16Root);
    collect();
    EXPECT_EQ(slot(lost).u8Status, WP_STATUS_NORMAL);
  }
}

TEST_F(CollectTest, NoMemoryForTheMarksChangesNothing) {
  const U16 lost = addWaypoint("Lost", 20);
  std::vector<void *> aHeld;
  while (void *p = H_MEMORY_pvMallocNoWait(3150)) aHeld.push_back(p);
  collect();
  for (void *p : aHeld) H_MEMORY_vFree(p);
  EXPECT_EQ(slot(lost).u8Status, WP_STATUS_NORMAL);
}

class GroupStartTest : public GroupTreeTest {
 protected:
  // Writes the slots of the table as flash files and empties the table.
  static void toFlash() {
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      if (slot(i).u8Status != WP_STATUS_FREE) T_NAV_NVRAM_vSaveWaypoint(&slot(i), static_cast<U16>(i), FALSE);
    }
    NAV_vClearTables();
    NAV_GROUP_vReset();
  }
};

TEST_F(GroupStartTest, ARootAboveItsWaypointsIsKept) {
  for (U32 i = 0; i < 37; ++i) slot(i) = waypoint(("P" + std::to_string(i)).c_str(), static_cast<S32>(i), 5);
  GROUP_SLOT h = header("Home");
  h.tHeader.u16FirstBodyIndex = 0xC000 | 38;
  group(37) = h;
  for (U32 b = 0; b < 4; ++b) {
    group(38 + b) = body(b < 3 ? static_cast<U16>(0xC000 | (39 + b)) : NAV_GROUP_LOCKED_BODY);
    for (U32 k = 0; k < 12 && 12 * b + k < 37; ++k) group(38 + b).tBody.u16Item[k] = static_cast<U16>(12 * b + k);
  }
  group(2999) = body(NAV_LINK_NONE, true);
  toFlash();

  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC000 | 37);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), 0xC000 | 37);
  for (U32 i = 0; i < 37; ++i) {
    EXPECT_EQ(slot(i).u8Status, WP_STATUS_NORMAL) << i;
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(static_cast<U16>(i))) << i;
  }
}

TEST_F(GroupStartTest, AnUpgradeRebuildsTheTreeFlat) {
  slot(0) = waypoint("A", 1, 1);
  GROUP_SLOT h = header("Old");
  h.tHeader.u16FirstBodyIndex = 0xC000 | 38;
  group(37) = h;
  group(38) = body(NAV_LINK_NONE);  // an old root that no longer holds the waypoint
  toFlash();
  H_DATABASE_vDeleteEntry(FCID("SFVR"));  // data of a version before groups
  VERSION_bDetectVersionChange();
  ASSERT_TRUE(VERSION_bIsUpgradingToGroupedWaypointManagement());
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(slot(37).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(slot(38).u8Status, WP_STATUS_FREE);
  EXPECT_NE(T_NAV_GROUP_DATA_nGetRootGroup(), 0xC000 | 37);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(0));
  // The next start with the settings of a grouped store keeps that tree.
  H_DATABASE_bUpdateValueU32(FCID("SAGS"), 4, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SAGE"), 4, P_NORMAL);
  VERSION_bDetectVersionChange();
  ASSERT_FALSE(VERSION_bIsUpgradingToGroupedWaypointManagement());
}

TEST_F(GroupStartTest, WithoutARootEveryItemLiesInAFlatRoot) {
  slot(0) = waypoint("A", 1, 1);
  slot(2) = waypoint("Locked", 2, 2);
  slot(2).bWpNotShared = 1;
  group(5) = body(NAV_LINK_NONE);  // a body of a lost tree
  toFlash();
  ROUTE r{};
  r.nCount = 1;
  r.u32DateTime = 3;
  T_NAV_NVRAM_vSaveRoute(&r, 0, FALSE);
  ROUTE locked = r;
  locked.bRtNotShared = 1;
  locked.nCount = 0;  // dated, without points
  T_NAV_NVRAM_vSaveRoute(&locked, 49, FALSE);
  static TRACK t{};
  t.sHeader.u16Count = 1;
  T_NAV_NVRAM_vSaveTrack(&t, 3, FALSE);
  static WENDRIX w{};
  w.tHeader.nCount = 2;
  w.tHeader.u64UID = 0x0000600000000001ull;
  T_NAV_NVRAM_vSaveWendrix(&w, 4, FALSE);

  T_NAV_vInitTracksWaypointsRoutes();
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  ASSERT_NE(u16Root, NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Root);
  // The places of one of the root's chains: the shared one from the header up to 0xCFFF, the locked one from
  // 0xCFFF on.
  auto places = [](U16 u16First) {
    std::vector<U16> aPlaces;
    U16 u16Body = u16First;
    for (U32 n = 0; n < NAV_WAYPOINT_SLOTS && u16Body != NAV_LINK_NONE; ++n) {
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(u16Body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
      aPlaces.insert(aPlaces.end(), std::begin(pBody->tBody.u16Item), std::end(pBody->tBody.u16Item));
      u16Body = pBody->tBody.u16NextIndex;
      if (u16First != NAV_GROUP_LOCKED_BODY && u16Body == NAV_GROUP_LOCKED_BODY) break;
    }
    return aPlaces;
  };
  const std::vector<U16> aShared = places(T_NAV_pGetGroupSlot(u16Root)->tHeader.u16FirstBodyIndex);
  const std::vector<U16> aLocked = places(NAV_GROUP_LOCKED_BODY);
  const U16 u16Locked = static_cast<U16>(std::find_if(&slot(0), &slot(0) + 3000, [](const WAYPOINT &s) {
                                           return std::strcmp(s.sName, "Locked") == 0;
                                         }) - &slot(0));
  const U16 u16Track = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | 3);
  struct Member {
    U16 u16Link;
    bool bLockedSide;
  } const aMembers[] = {{0, false},
                        {u16Locked, true},
                        {NAV_LINK_ROUTE | 0, false},
                        {NAV_LINK_ROUTE | 49, true},
                        {u16Track, false},
                        {NAV_LINK_WENDRIX | 4, false}};
  for (const Member &m : aMembers) {
    const std::vector<U16> &aSide = m.bLockedSide ? aLocked : aShared;
    const std::vector<U16> &aOther = m.bLockedSide ? aShared : aLocked;
    EXPECT_EQ(std::count(aSide.begin(), aSide.end(), m.u16Link), 1) << std::hex << m.u16Link;
    EXPECT_EQ(std::count(aOther.begin(), aOther.end(), m.u16Link), 0) << std::hex << m.u16Link;
  }
  EXPECT_EQ(T_NAV_TWR_nGetGroupTotalCount(), 3);  // the lost tree's body is gone: a header and its two bodies
  // The next collection keeps all of them, the path too.
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(u16Root);
  EXPECT_EQ(NAV_pWendrixTable()[4].tHeader.nCount, 2u);
  EXPECT_EQ(NAV_pTrackHeaderTable()[3].u16Count, 1);
  EXPECT_NE(NAV_pRouteTable()[0].u32DateTime, 0u);
  EXPECT_NE(NAV_pRouteTable()[49].u32DateTime, 0u);
  EXPECT_NE(slot(0).u8Status, WP_STATUS_FREE);
  EXPECT_NE(slot(u16Locked).u8Status, WP_STATUS_FREE);
  U32 u32Groups = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("CGRP"), &u32Groups, nullptr, nullptr));
}

// A store of 70 waypoints, a route and a track in the root, as start-up built it on an empty unit.
class DamagedTreeTest : public GroupStartTest {
 protected:
  static std::string name(U32 i) { return "N" + std::to_string(i); }

  static void build() {
    T_NAV_vInitTracksWaypointsRoutes();
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    ASSERT_NE(u16Root, NAV_LINK_NONE);
    std::vector<U16> aLinks;
    for (U32 i = 0; i < 70; ++i) {
      WAYPOINT w = waypoint(name(i).c_str(), static_cast<S32>(100 * i), 9);
      w.u32DateTime = 5000 + i;
      aLinks.push_back(T_NAV_u16WaypointAdd(&w, FALSE, FALSE));
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, aLinks.back()));
    }
    ROUTE r{};
    r.nCount = 3;
    r.u32DateTime = 77;
    std::copy(aLinks.begin() + 10, aLinks.begin() + 13, r.anWaypoint);
    std::strcpy(r.sName, "Route");
    const U16 u16Route = T_NAV_u16RouteAdd(&r);
    ASSERT_NE(u16Route, NAV_LINK_NONE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, NAV_LINK_ROUTE | u16Route));
    auto pTrack = std::make_unique<TRACK>();
    pTrack->sHeader.u16Count = 3;
    const U16 u16Track = T_NAV_nAddTrack(pTrack.get(), 88, "Track", FALSE);
    ASSERT_NE(u16Track, NAV_LINK_NONE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track));
  }

  static void restart() {
    NAV_vClearTables();
    NAV_GROUP_vReset();
    T_NAV_vInitTracksWaypointsRoutes();
  }

  // Every item of build() is stored and in a group.
  static void expectIntact() {
    ASSERT_NE(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_LINK_NONE);
    for (U32 i = 0; i < 70; ++i) {
      const WAYPOINT *pBegin = &slot(0), *pEnd = pBegin + NAV_WAYPOINT_SLOTS;
      const WAYPOINT *p = std::find_if(pBegin, pEnd, [&](const WAYPOINT &w) {
        return w.u8Status == WP_STATUS_NORMAL && std::string(w.sName) == name(i) && w.u32DateTime == 5000 + i;
      });
      ASSERT_NE(p, pEnd) << name(i);
      EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(static_cast<U16>(p - pBegin))) << name(i);
    }
    const ROUTE *pRoutes = NAV_pRouteTable();
    const ROUTE *pRoute = std::find_if(pRoutes, pRoutes + NAV_ROUTES,
                                       [](const ROUTE &r) { return std::string(r.sName) == "Route" && r.nCount == 3; });
    ASSERT_NE(pRoute, pRoutes + NAV_ROUTES);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(static_cast<U16>(NAV_LINK_ROUTE | (pRoute - pRoutes))));
    const TRACK_HEADER *pTracks = NAV_pTrackHeaderTable();
    const TRACK_HEADER *pTrack = std::find_if(pTracks, pTracks + NAV_TRACKS, [](const TRACK_HEADER &t) {
      return std::string(t.sName) == "Track" && t.u16Count == 3;
    });
    ASSERT_NE(pTrack, pTracks + NAV_TRACKS);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(
        static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | (pTrack - pTracks))));
  }
};

// One damaged group record on flash loses no intact item: the next start links what the broken chain hid into
// the root, and neither a later start nor a collection deletes it.
TEST_F(DamagedTreeTest, OneDamagedGroupRecordLosesNoIntactItem) {
  build();
  const auto files = NAVTEST_snapshot(path(""));
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U32> aChain;  // the root's shared bodies, in order
  for (U16 u = T_NAV_pGetGroupSlot(u16Root)->tHeader.u16FirstBodyIndex; u != NAV_GROUP_LOCKED_BODY;
       u = T_NAV_pGetGroupSlot(u)->tBody.u16NextIndex) {
    aChain.push_back(NAV_nGroupLinkSlot(u));
  }
  ASSERT_GE(aChain.size(), 6u);
  struct Target {
    const char *pcName;
    U32 nSlot;
    U32 nLinkOffset;  // of the link to the next record, inside the 28-byte record
  } const aTargets[] = {{"root header", NAV_nGroupLinkSlot(u16Root), 12},
                        {"first body", aChain[0], 2},
                        {"a later body", aChain[3], 2}};
  struct Damage {
    const char *pcName;
    std::function<void(std::vector<U8> &, const Target &)> fn;
  } const aDamages[] = {
      {"truncated", [](std::vector<U8> &b, const Target &) { b.resize(18); }},
      {"zeroed", [](std::vector<U8> &b, const Target &) { std::fill(b.begin(), b.end(), 0); }},
      {"flipped link", [](std::vector<U8> &b, const Target &t) { b[8 + t.nLinkOffset] ^= 0x02; }},
      {"changed status byte", [](std::vector<U8> &b, const Target &) { b[8] ^= 0x01; }},
  };
  for (const Target &t : aTargets) {
    for (const Damage &d : aDamages) {
      SCOPED_TRACE(std::string(t.pcName) + ", " + d.pcName);
      for (const char *pcDir : {"wpts", "routes", "tracks", "wendrixs"}) {
        std::filesystem::remove_all(path(pcDir));
        std::filesystem::create_directories(path(pcDir));
      }
      for (const auto &[sName, bytes] : files) writeFile(path(sName), bytes);
      const std::string sDamaged = path("wpts/" + std::to_string(t.nSlot));
      std::vector<U8> bytes = readFile(sDamaged);
      ASSERT_EQ(bytes.size(), 8u + NAV_WAYPOINT_BYTES);
      d.fn(bytes, t);
      writeFile(sDamaged, bytes);

      restart();
      expectIntact();
      restart();
      expectIntact();
      T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
      expectIntact();
    }
  }
}

// A waypoint whose record is on flash but whose group link was never written (the unit died between the two)
// is kept at the next start, in the root.
TEST_F(DamagedTreeTest, AWaypointKilledBeforeItsGroupLinkIsKept) {
  build();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    WAYPOINT w = waypoint("Unlinked", 123, 456);
    w.u32DateTime = 999;
    if (T_NAV_nAddWaypoint(&w, FALSE) == NAV_LINK_NONE) _exit(2);
    raise(SIGKILL);  // before T_NAV_GROUP_DATA_bAddLink
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  restart();
  expectIntact();
  const WAYPOINT *pBegin = &slot(0), *pEnd = pBegin + NAV_WAYPOINT_SLOTS;
  const WAYPOINT *p =
      std::find_if(pBegin, pEnd, [](const WAYPOINT &w) { return std::string(w.sName) == "Unlinked"; });
  ASSERT_NE(p, pEnd);
  U32 nSteps = 0;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(p - pBegin), &nSteps));
}

}  // namespace
