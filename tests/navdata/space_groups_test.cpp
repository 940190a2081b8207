// The group tree inside a data space: slots, root, links and the space's collection.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "nav_fixture.h"
#include "navdata/groups/nav_space_groups.h"
#include "navdata/groups/nav_space_merge.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/spaces/nav_import_buffer.h"

namespace {

class SpaceGroupsTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    T_NAV_vInitializeNavDataBuffer();
    m_pData = T_NAV_nGetSelectNavDataSpace();
    ASSERT_NE(m_pData, nullptr);
  }
  void TearDown() override { T_NAV_vFreeNavDataBuffer(); }

  GROUP_SLOT &slot(U32 n) { return *reinterpret_cast<GROUP_SLOT *>(&m_pData->pWaypoint[n]); }

  // A header at nSlot with one body at nBody holding the given places.
  void vGroup(U32 nSlot, const char *pcName, U16 u16Parent, U32 nBody, std::initializer_list<U16> places) {
    GROUP_SLOT &h = slot(nSlot);
    h = GROUP_SLOT{};
    h.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
    h.tHeader.u16ParentIndex = u16Parent;
    h.tHeader.u16FirstBodyIndex = static_cast<U16>(NAV_LINK_GROUP + nBody);
    std::memcpy(h.tHeader.sName, pcName, std::min(std::strlen(pcName), sizeof h.tHeader.sName));
    vBody(nBody, places, NAV_LINK_NONE);
  }
  void vBody(U32 nBody, std::initializer_list<U16> places, U16 u16Next = NAV_LINK_NONE) {
    GROUP_SLOT &b = slot(nBody);
    b = GROUP_SLOT{};
    b.tBody.u8Status = WP_STATUS_GROUP_BODY;
    for (U16 &u16 : b.tBody.u16Item) u16 = NAV_LINK_NONE;
    U32 n = 0;
    for (U16 u16 : places) b.tBody.u16Item[n++] = u16;
    b.tBody.u16NextIndex = u16Next;
  }

  NAV_DATA_SPACE *m_pData = nullptr;
};

TEST_F(SpaceGroupsTest, SlotLinksResolveUpToTheWaypointCount) {
  vGroup(100, "G", NAV_LINK_NONE, 5, {});
  m_pData->nWaypointCount = 100;  // the arrays keep their 3000 entries
  m_pData->pWaypoint[101] = slot(100).tWaypoint;
  struct Case {
    U16 u16Link;
    bool bFound;
  } cases[] = {{0xC064, true}, {0xC065, false}, {0xC005, true}, {0xC006, false}, {0x0005, false}, {0xCFFF, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(T_NAV_pGetGroupSlotEX(m_pData, c.u16Link) != nullptr, c.bFound) << std::hex << c.u16Link;
  }
  GROUP_SLOT g = slot(100);
  EXPECT_FALSE(T_NAV_bSetGroupSlotEX(m_pData, 0xCFFF, &g));
  EXPECT_FALSE(T_NAV_bSetGroupSlotEX(m_pData, 0xC065, &g));
  EXPECT_TRUE(T_NAV_bSetGroupSlotEX(m_pData, 0xC007, &g));
  g.tHeader.u8Status = WP_STATUS_GROUP_CLAIMED;
  EXPECT_FALSE(T_NAV_bSetGroupSlotEX(m_pData, 0xC008, &g));
  T_NAV_vFreeGroupSlotEX(m_pData, 0xC007);
  EXPECT_EQ(m_pData->pWaypoint[7].u8Status, WP_STATUS_FREE);
}

TEST_F(SpaceGroupsTest, RootIsTheParentlessHeaderNamedAfterTheRoot) {
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(m_pData), NAV_LINK_NONE);
  vGroup(3, "Harbour", NAV_LINK_NONE, 4, {});
  vGroup(5, NAV_GROUP_pcRootName(), 0xC003, 6, {});
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(m_pData), NAV_LINK_NONE);
  vGroup(37, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 38, {});
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(m_pData), 0xC025);
  EXPECT_EQ(T_NAV_pGetRootGroupSlotEX(m_pData), &slot(37));
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(nullptr), NAV_LINK_NONE);
}

TEST_F(SpaceGroupsTest, RouteTargetRefusesARepeatAnywhereAndA51stPoint) {
  m_pData->pRoute[2].u32DateTime = 1;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 2, 10));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 2, 11));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 2, 10));
  for (U16 n = 12; n < 60; ++n) EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 2, n));
  EXPECT_EQ(m_pData->pRoute[2].nCount, 50u);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 2, 70));
  // Removing moves every later point down by one.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(m_pData, 2, 11));
  EXPECT_EQ(m_pData->pRoute[2].nCount, 49u);
  EXPECT_EQ(m_pData->pRoute[2].anWaypoint[1], 12);
  EXPECT_EQ(m_pData->pRoute[2].anWaypoint[48], 59);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLinkEX(m_pData, 2, 11));
}

TEST_F(SpaceGroupsTest, GroupTargetFillsThenChainsANewBody) {
  vGroup(0, "G", NAV_LINK_NONE, 1, {});
  for (U16 n = 0; n < 12; ++n) EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 0xC000, static_cast<U16>(100 + n)));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 0xC000, 100));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 0xC000, 200));
  const U16 u16Next = slot(1).tBody.u16NextIndex;
  ASSERT_EQ(u16Next, 0xC002);
  EXPECT_EQ(slot(2).tBody.u8Status, WP_STATUS_GROUP_BODY);
  EXPECT_EQ(slot(2).tBody.u16Item[0], 200);
  EXPECT_EQ(slot(2).tBody.u16NextIndex, NAV_LINK_NONE);
  // Removing the only place of the second body unlinks and frees it.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(m_pData, 0xC000, 200));
  EXPECT_EQ(slot(1).tBody.u16NextIndex, NAV_LINK_NONE);
  EXPECT_EQ(slot(2).tBody.u8Status, WP_STATUS_FREE);
}

TEST_F(SpaceGroupsTest, CollectionKeepsWhatTheSpacesOwnRootReaches) {
  // The root in slot 37 over waypoints in slots 0-36, a sub-group, a route and a locked chain at 2999.
  WAYPOINT w = waypoint("W", 1, 2);
  for (U32 n = 0; n < 37; ++n) m_pData->pWaypoint[n] = w;
  m_pData->pWaypoint[50] = w;  // reached by nothing
  m_pData->pWaypoint[51] = w;  // only in the locked chain
  m_pData->pWaypoint[52] = w;  // a point of the route
  m_pData->pRoute[0].nCount = 1;
  m_pData->pRoute[0].anWaypoint[0] = 52;
  m_pData->pRoute[1].u32DateTime = 5;  // reached by nothing
  m_pData->pTrackHeader[0].u16Count = 3;
  m_pData->pWendrixHeader[3].nCount = 2;
  vGroup(37, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 38, {0, 1, 2, 0xC027, NAV_LINK_ROUTE, 0x4C03});
  vBody(38, {0, 1, 2, 0xC027, NAV_LINK_ROUTE, 0x4C03}, 0xC029);
  vBody(41, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0xCFFF);
  vGroup(39, "Sub", 0xC025, 40, {});
  vBody(40, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, 0xC02A);
  vBody(42, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 0xC027, 0xC025});  // groups met again are skipped
  vBody(2999, {51}, NAV_LINK_NONE);
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(m_pData, T_NAV_GROUP_DATA_nGetRootGroup());
  for (U32 n = 0; n < 37; ++n) EXPECT_EQ(m_pData->pWaypoint[n].u8Status, WP_STATUS_NORMAL) << n;
  for (U32 n : {37u, 38u, 39u, 40u, 41u, 42u, 2999u}) EXPECT_NE(m_pData->pWaypoint[n].u8Status, WP_STATUS_FREE) << n;
  EXPECT_EQ(m_pData->pWaypoint[50].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(m_pData->pWaypoint[51].u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(m_pData->pWaypoint[52].u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(m_pData->pRoute[0].nCount, 1u);
  EXPECT_EQ(m_pData->pRoute[1].u32DateTime, 0u);
  EXPECT_EQ(m_pData->pTrackHeader[0].u16Count, 0);  // no group holds it
  EXPECT_EQ(m_pData->pWendrixHeader[3].nCount, 2u);
}

TEST_F(SpaceGroupsTest, SpaceWithoutARootKeepsEverything) {
  WAYPOINT w = waypoint("W", 1, 2);
  m_pData->pWaypoint[0] = w;
  vGroup(1, "Elsewhere", NAV_LINK_NONE, 2, {});
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(m_pData, 0xC000);
  EXPECT_EQ(m_pData->pWaypoint[0].u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(m_pData->pWaypoint[1].u8Status, WP_STATUS_GROUP_HEADER);
}

TEST_F(SpaceGroupsTest, FullSpaceIsCollectedAndAnswersNoneThenHasRoom) {
  WAYPOINT w = waypoint("W", 1, 2);
  for (U32 n = 0; n < 3000; ++n) m_pData->pWaypoint[n] = w;
  vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {5});
  EXPECT_EQ(T_NAV_nAllocGroupSlotEX(m_pData, FALSE), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_nAllocGroupSlotEX(m_pData, TRUE), 0xC002);
  EXPECT_EQ(m_pData->pWaypoint[2].u8Status, WP_STATUS_GROUP_CLAIMED);
  EXPECT_EQ(m_pData->pWaypoint[5].u8Status, WP_STATUS_NORMAL);
  for (U32 n = 0; n < 3000; ++n) m_pData->pWaypoint[n] = w;
  vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {5});
  EXPECT_EQ(T_NAV_u16WaypointAddEX(m_pData, &w, FALSE), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_u16WaypointAddEX(m_pData, &w, FALSE), 2);
}

TEST_F(SpaceGroupsTest, LoopingChainEndsTheCollectionWalk) {
  WAYPOINT w = waypoint("W", 1, 2);
  m_pData->pWaypoint[10] = w;
  vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {10});
  vBody(1, {10}, 0xC002);
  vBody(2, {}, 0xC001);  // back to the first body
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(m_pData, 0xC000);
  EXPECT_EQ(m_pData->pWaypoint[10].u8Status, WP_STATUS_NORMAL);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, 0xC000, 11));  // the looping walk ends too
}

U32 nStoreWaypoints() {
  U32 n = 0;
  for (const WAYPOINT &w : NAV_pWaypointTable()[0]) n += w.u8Status == WP_STATUS_NORMAL ? 1 : 0;
  return n;
}

TEST_F(SpaceGroupsTest, FindInGroupSearchesTheRootsLockedChain) {
  const U16 u16Root = NAVTEST_u16BuildRoot();
  WAYPOINT locked = waypoint("Locked", 10, 20);
  locked.bWpNotShared = 1;
  const U16 u16Slot = T_NAV_nAddWaypoint(&locked, FALSE);
  ASSERT_NE(u16Slot, NAV_LINK_NONE);
  T_NAV_GROUP_DATA_bAddLink(u16Root, u16Slot);
  const GROUP_SLOT *pLockedBody = T_NAV_pGetGroupSlot(NAV_GROUP_LOCKED_BODY);
  ASSERT_NE(pLockedBody, nullptr);
  EXPECT_NE(std::find(std::begin(pLockedBody->tBody.u16Item), std::end(pLockedBody->tBody.u16Item), u16Slot),
            std::end(pLockedBody->tBody.u16Item));
  NAV_LOCK lock;
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &locked, u16Root), u16Slot);
  WAYPOINT moved = locked;
  moved.pt.x += 1;
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &moved, u16Root), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_ROUTE_IN_GROUP, &locked, u16Root), NAV_LINK_NONE);
}

TEST_F(SpaceGroupsTest, MergeCopiesOnlyWhatTheStoreLacks) {
  const U16 u16Root = NAVTEST_u16BuildRoot();
  WAYPOINT known = waypoint("Known", 10, 20);
  const U16 u16Known = T_NAV_nAddWaypoint(&known, FALSE);
  T_NAV_GROUP_DATA_bAddLink(u16Root, u16Known);
  const U32 nBefore = nStoreWaypoints();
  WAYPOINT lockedOnCard = waypoint("Secret", 1, 1);
  lockedOnCard.bWpNotShared = 1;
  m_pData->pWaypoint[5] = known;
  m_pData->pWaypoint[6] = lockedOnCard;
  vGroup(0, "Trip", NAV_LINK_NONE, 1, {5, 6});
  EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(m_pData, &slot(0), u16Root));
  EXPECT_EQ(nStoreWaypoints(), nBefore);

  // A new waypoint in a card sub-group arrives in a new local group of the same name; groups that contain
  // each other are entered once.
  WAYPOINT fresh = waypoint("Fresh", 30, 40);
  m_pData->pWaypoint[7] = fresh;
  vGroup(2, "Inner", 0xC000, 3, {7, 0xC000});
  vBody(1, {5, 6, 0xC002}, NAV_LINK_NONE);
  EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(m_pData, &slot(0), u16Root));
  EXPECT_EQ(nStoreWaypoints(), nBefore + 1);
  NAV_LOCK lock;
  const U16 u16Inner = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &slot(2).tHeader, u16Root);
  ASSERT_NE(u16Inner, NAV_LINK_NONE);
  EXPECT_NE(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &fresh, u16Inner), NAV_LINK_NONE);
}

TEST_F(SpaceGroupsTest, NewGroupsAndReplacedLinksStayInTheSpace) {
  GROUP_HEADER h{};
  std::memcpy(h.sName, "New", 3);
  h.u16ParentIndex = NAV_LINK_NONE;
  h.u16FirstBodyIndex = NAV_LINK_NONE;
  const U16 u16Group = T_NAV_GROUP_DATA_nNewGroupEX(m_pData, &h);
  ASSERT_EQ(u16Group, 0xC000);
  EXPECT_EQ(slot(0).tHeader.u8Status, WP_STATUS_GROUP_HEADER);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Group, 7));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bReplaceLinkEX(m_pData, u16Group, 7, 8));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bReplaceLinkEX(m_pData, u16Group, 7, 9));
  EXPECT_EQ(slot(1).tBody.u16Item[0], 8);
  std::memcpy(h.sName, "Renamed", 7);
  h.u8Status = WP_STATUS_GROUP_HEADER;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bModifyGroupEX(m_pData, u16Group, &h));
  EXPECT_EQ(std::string(slot(0).tHeader.sName, 7), "Renamed");
  EXPECT_EQ(nStoreWaypoints(), 0u);
}

TEST_F(SpaceGroupsTest, UngroupedItemsAreCopiedIntoTheStoresRoot) {
  const U16 u16Root = NAVTEST_u16BuildRoot();
  WAYPOINT grouped = waypoint("Grouped", 1, 1), loose = waypoint("Loose", 2, 2), temp = waypoint("Temp", 3, 3);
  temp.u8Status = WP_STATUS_TEMPORARY;
  m_pData->pWaypoint[2] = grouped;
  m_pData->pWaypoint[3] = loose;
  m_pData->pWaypoint[4] = temp;
  vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {2});
  T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(u16Root, m_pData);
  NAV_LOCK lock;
  EXPECT_NE(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &loose, u16Root), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&grouped), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&temp), NAV_LINK_NONE);
}

TEST_F(SpaceGroupsTest, ConsistencyCheckOfASpaceTree) {
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(m_pData, 0xC000));  // no root
  WAYPOINT w = waypoint("W", 1, 1);
  m_pData->pWaypoint[10] = w;
  m_pData->pRoute[0].nCount = 1;
  m_pData->pRoute[0].u32DateTime = 9;
  m_pData->pRoute[0].anWaypoint[0] = 10;
  struct Case {
    const char *pcWhat;
    std::initializer_list<U16> places;
    bool bIntegral;
  } cases[] = {
      {"live members", {10, NAV_LINK_ROUTE, 0xC002}, true},
      {"dead waypoint", {11}, false},
      {"undated route", {NAV_LINK_ROUTE + 1}, false},
      {"group met twice", {0xC002, 0xC002}, false},
      {"root inside itself", {0xC000}, false},
  };
  for (const Case &c : cases) {
    vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, c.places);
    vGroup(2, "Sub", 0xC000, 3, {10});
    EXPECT_EQ(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(m_pData, 0xC000) != FALSE, c.bIntegral) << c.pcWhat;
  }
  // Deleting the root takes its sub-group and bodies with it, the members stay.
  vGroup(0, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {10, 0xC002});
  EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroupEX(m_pData, 0xC000));
  for (U32 n : {0u, 1u, 2u, 3u}) EXPECT_EQ(m_pData->pWaypoint[n].u8Status, WP_STATUS_FREE) << n;
  EXPECT_EQ(m_pData->pWaypoint[10].u8Status, WP_STATUS_NORMAL);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bDeleteGroupEX(m_pData, 0xC000));
}

TEST_F(SpaceGroupsTest, LockedItemsOfTheStoresRootGoToTheLockedChain) {
  const U16 u16Root = NAVTEST_u16BuildRoot();  // the store's root link names the space's root too
  WAYPOINT locked = waypoint("L", 1, 1);
  locked.bWpNotShared = 1;
  m_pData->pWaypoint[20] = locked;
  vGroup(u16Root & 0x0FFF, NAV_GROUP_pcRootName(), NAV_LINK_NONE, 1, {});
  // Without the locked body the shared chain is kept and nothing is linked.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Root, 20));
  EXPECT_EQ(slot(u16Root & 0x0FFF).tHeader.u16FirstBodyIndex, 0xC001);
  GROUP_SLOT &lockedBody = slot(2999);
  vBody(2999, {});
  lockedBody.tBody.bWpNotShared = 1;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(m_pData, u16Root, 20));
  EXPECT_EQ(lockedBody.tBody.u16Item[0], 20);
  EXPECT_EQ(slot(1).tBody.u16Item[0], NAV_LINK_NONE);
}

TEST(ImportBufferRootTest, ReplaceRootTakesOnlyGroupRecordsIntoEntryZero) {
  ASSERT_TRUE(T_NAV_vInitializeImportingBuffer());
  WAYPOINT w{};
  for (U8 u8Status : {WP_STATUS_NORMAL, WP_STATUS_GROUP_CLAIMED}) {
    w.u8Status = u8Status;
    EXPECT_EQ(T_NAV_nReplaceRootGroup(&w, TRUE), NAV_LINK_NONE);
  }
  EXPECT_EQ(T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(), 0);
  w.u8Status = WP_STATUS_GROUP_HEADER;
  EXPECT_EQ(T_NAV_u16ReplaceRootGroup(&w, TRUE), 0);
  EXPECT_EQ(T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(), 1);
  EXPECT_EQ(T_NAV_pGetWaypointFromMMC(0)->u8Status, WP_STATUS_GROUP_HEADER);
  T_NAV_vFreeImportingBuffer();
}

}  // namespace
