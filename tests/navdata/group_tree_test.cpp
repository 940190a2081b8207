// The group tree in the own bank: slots, counts, default group, unit id and the membership queries.
#include "group_fixture.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "settings/database.h"
#include "view/view.h"
#include "navdata/streams/nav_unit_link_records.h"

TEST_F(GroupTreeTest, EmptyStoreClaimsRootSlotsAndResolvesLinks) {
  NAV_LOCK lock;
  EXPECT_EQ(T_NAV_nAllocGroupSlot(FALSE), 0xC000);
  EXPECT_EQ(T_NAV_nAllocGroupSlot(FALSE), 0xC001);
  EXPECT_EQ(T_NAV_nAllocGroupSlot(TRUE), 0xCBB7);
  for (U32 n : {0u, 1u, 2999u}) EXPECT_EQ(slot(n).u8Status, WP_STATUS_GROUP_CLAIMED) << n;
  // A claimed slot is never written to flash.
  EXPECT_FALSE(std::filesystem::exists(path("wpts/2999")) && !readFile(path("wpts/2999")).empty() &&
               readFile(path("wpts/2999"))[0] == WP_STATUS_GROUP_CLAIMED);
  GROUP_SLOT l = body(NAV_LINK_NONE, true);
  ASSERT_TRUE(T_NAV_bSetGroupSlot(NAV_GROUP_LOCKED_BODY, &l));
  EXPECT_EQ(T_NAV_pGetGroupSlot(0xCFFF), &group(2999));
  EXPECT_EQ(T_NAV_pGetGroupSlot(0xCBB7), &group(2999));
  EXPECT_EQ(T_NAV_pGetGroupSlot(0xDBB7), nullptr);
  EXPECT_EQ(T_NAV_pGetGroupSlot(0xCBB8), nullptr);
  slot(5) = waypoint("W", 1, 1);
  EXPECT_EQ(T_NAV_pGetGroupSlot(0xC005), nullptr);
}

TEST_F(GroupTreeTest, SetGroupSlotRefusals) {
  NAV_LOCK lock;
  const U16 u16Body = T_NAV_nAllocGroupSlot(FALSE);
  struct CASE {
    U16 u16Link;
    U8 u8Status;
    U16 u16Next;
    const char *pcNote;
  } aCases[] = {
      {u16Body, WP_STATUS_GROUP_CLAIMED, NAV_LINK_NONE, ""},
      {u16Body, WP_STATUS_NORMAL, NAV_LINK_NONE, ""},
      {0x0005, WP_STATUS_GROUP_BODY, NAV_LINK_NONE, "Set Group Slot ERR: SLOT INDEX INVALID !!!"},
      {static_cast<U16>(u16Body | 0x1000), WP_STATUS_GROUP_BODY, NAV_LINK_NONE, ""},
      {u16Body, WP_STATUS_GROUP_BODY, u16Body, "Set Group Slot ERR: SLOT LINK ITSELF !!!"},
  };
  for (const CASE &c : aCases) {
    GROUP_SLOT s = body(c.u16Next);
    s.tBody.u8Status = c.u8Status;
    EXPECT_FALSE(T_NAV_bSetGroupSlot(c.u16Link, &s)) << std::hex << c.u16Link;
    const auto note = NAV_GROUP_TakeNote();
    EXPECT_EQ(note.first, c.pcNote);
    if (*c.pcNote) {
      EXPECT_EQ(note.second, 2u);
    }
    EXPECT_EQ(slot(u16Body & 0xFFF).u8Status, WP_STATUS_GROUP_CLAIMED);
  }
}

TEST_F(GroupTreeTest, FreeLeavesWaypointAndCountsGroups) {
  buildRoot();
  const U16 u16Wp = addWaypoint("KEEP", 10);
  ASSERT_NE(u16Wp, NAV_LINK_NONE);
  const WAYPOINT before = slot(u16Wp);
  {
    NAV_LOCK lock;
    T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_LINK_GROUP | u16Wp));
  }
  EXPECT_EQ(std::memcmp(&before, &slot(u16Wp), sizeof before), 0);
  EXPECT_EQ(T_NAV_TWR_nGetGroupTotalCount(), 3);
  EXPECT_EQ(T_NAV_TWR_nGetGroupVisibleCount(), 1);
}

TEST_F(GroupTreeTest, DefaultGroupNeedsAGroupSlot) {
  const U16 u16Root = buildRoot();
  const U16 u16Wp = addWaypoint("WPT", 10);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bSetDefaultGroup(static_cast<U16>(NAV_LINK_GROUP | u16Wp)));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root));
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &u32Value, &bValid, nullptr));
  EXPECT_EQ(u32Value, u16Root);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Root);
}

TEST_F(GroupTreeTest, UnitIdIsASixtyFourBitRemainder) {
  EXPECT_EQ(NAV_GROUP_u16ComputeUnitID(293, 12345), 0x80);
  EXPECT_EQ(NAV_GROUP_u16ComputeUnitID(0, 0), 0x40);
  H_DATABASE_vDeleteEntry(FCID("SUID"));
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 293, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SENU"), 12345, P_NORMAL);
  NAV_GROUP_vInitUnitID();
  EXPECT_EQ(T_NAV_GROUP_DATA_u16Getu7UnitID(), 0x80);
}

TEST_F(GroupTreeTest, VisibleQueryFollowsHiddenGroupsAndRoutes) {
  const U16 u16Root = buildRoot();
  const U16 u16Hidden = newGroup(u16Root, "HIDDEN", true);
  const U16 u16Wp = addWaypoint("WPT", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Hidden, u16Wp));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(u16Wp));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(u16Wp));
  ROUTE route{};
  route.u32DateTime = 5;
  std::strcpy(route.sName, "R");
  route.nCount = 1;
  route.anWaypoint[0] = u16Wp;
  const U16 u16Route = T_NAV_u16RouteAdd(&route);
  ASSERT_NE(u16Route, NAV_LINK_NONE);
  const U16 u16Visible = newGroup(u16Root, "SHOWN");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Visible, static_cast<U16>(NAV_LINK_ROUTE | u16Route)));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(u16Wp));
}

TEST_F(GroupTreeTest, LockedChainIsSearchedAndLoopsEndQueries) {
  const U16 u16Root = buildRoot();
  const U16 u16Locked = addWaypoint("LOCK", 10, true);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, u16Locked));
  EXPECT_EQ(group(2999).tBody.u16Item[0], u16Locked);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(u16Locked));
  // A group that holds itself: the queries end with FALSE, the delete stops.
  const U16 u16Loop = newGroup(u16Root, "LOOP");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Loop, addWaypoint("IN", 20)));
  const U16 u16Body = group(u16Loop & 0xFFF).tHeader.u16FirstBodyIndex;
  group(u16Body & 0xFFF).tBody.u16Item[1] = u16Loop;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(0x0123));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(0x0123));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(u16Loop));
  EXPECT_EQ(T_NAV_pGetGroupSlot(u16Loop), nullptr);
}

TEST_F(GroupTreeTest, ReplaceStopsOnALoopingChain) {
  const U16 u16Root = buildRoot();
  const U16 u16Group = newGroup(u16Root, "G");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, addWaypoint("IN", 20)));
  const U16 u16Body = group(u16Group & 0xFFF).tHeader.u16FirstBodyIndex;
  group(u16Body & 0xFFF).tBody.u16NextIndex = u16Body;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bReplaceLink(u16Group, 0x0042, 0x0043));
}

TEST_F(GroupTreeTest, GroupPlacesFollowWaypointsThePartitionMoves) {
  for (U32 i = 0; i <= 9; ++i) slot(i) = waypoint("S", 1, static_cast<S32>(i));
  slot(12) = waypoint("L", 2, 12);
  slot(12).bWpNotShared = 1;
  GROUP_SLOT b = body(NAV_LINK_NONE);
  b.tBody.u16Item[3] = 12;
  group(20) = b;
  NAV_pnMaxUsedWaypointIndex()[0] = 21;
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  ASSERT_EQ(slot(2998).pt.y, 12);
  EXPECT_EQ(group(20).tBody.u16Item[3], 2998);
  const auto file = readFile(path("wpts/20"));
  ASSERT_GE(file.size(), 28u);
}

TEST_F(GroupTreeTest, AFullLoopTableCutsNothingAndAddsNothing) {
  // A sound chain longer than the loop check's table.
  const U16 u16Root = buildRoot();
  const U16 u16Group = newGroup(u16Root, "LONG");
  const U32 nBodies = NAV_GROUP_BODY_TABLE + 5;
  for (U32 i = 0; i < nBodies; ++i) {
    GROUP_SLOT s = body(i + 1 < nBodies ? static_cast<U16>(NAV_LINK_GROUP | (100 + i + 1)) : NAV_LINK_NONE);
    for (U16 &u : s.tBody.u16Item) u = 0x0005;
    group(100 + i) = s;
  }
  group(u16Group & 0xFFF).tHeader.u16FirstBodyIndex = NAV_LINK_GROUP | 100;
  const GROUP_SLOT last = group(100 + nBodies - 1);
  slot(7) = waypoint("NEW", 3, 3);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(u16Group, 7));
  EXPECT_EQ(std::memcmp(&last, &group(100 + nBodies - 1), sizeof last), 0);
  U16 aLinks[1] = {7};
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinks(u16Group, aLinks, 1));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(u16Group, 7));
  for (U32 i = 0; i + 1 < nBodies; ++i) ASSERT_EQ(group(100 + i).tBody.u16NextIndex, NAV_LINK_GROUP | (100 + i + 1));
}

TEST_F(GroupTreeTest, CardSlotLoadAndClear) {
  GROUP_SLOT b = body(0xC123);
  b.tBody.u16Item[0] = 0x0042;
  U8 au8Card[28];
  T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_WAYPOINT, &b, au8Card);
  EXPECT_EQ(au8Card[2], 0xC1);  // big-endian on the card
  T_NAV_vSaveGpWpSlot(7, au8Card);
  EXPECT_EQ(group(7).tBody.u16NextIndex, 0xC123);
  EXPECT_EQ(group(7).tBody.u16Item[0], 0x0042);
  EXPECT_FALSE(readFile(path("wpts/7")).empty());
  // A current route through the cleared slot loses that destination.
  ROUTE &current = *T_NAV_pGetCurrentRoute();
  current = ROUTE{};
  current.nCount = 3;
  current.anWaypoint[0] = 1;
  current.anWaypoint[1] = 7;
  current.anWaypoint[2] = 9;
  T_NAV_vDeleteGpWpSlot(7);
  EXPECT_EQ(current.nCount, 2u);
  EXPECT_EQ(current.anWaypoint[1], 9);
  EXPECT_EQ(slot(7).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(NAV_pDerivedTables()->au16WaypointHash[7], 0);
  current.anWaypoint[1] = 7;
  T_NAV_vDeleteGpWpSlot(0xC007);  // not an own slot number: nothing
  EXPECT_EQ(current.nCount, 2u);
  current = ROUTE{};
}
