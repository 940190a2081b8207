// The group tree in the own bank: slots, counts, default group, unit id and the membership queries.
#include "group_fixture.h"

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
    const auto note = NAVMGR_STANDIN_TakeLastNote();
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
