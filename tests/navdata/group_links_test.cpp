// Membership links: adds, removes, list adds and route points.
#include "group_fixture.h"

using GroupLinksTest = GroupTreeTest;

TEST_F(GroupLinksTest, SameItemOrSameContentIsRefused) {
  const U16 u16Root = buildRoot();
  const U16 u16Group = newGroup(u16Root, "G");
  const U16 u16Wp = addWaypoint("SAME", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Wp));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Wp));
  // Another slot with equal icon, depth, date, position and name.
  WAYPOINT twin = slot(u16Wp);
  std::memset(&slot(u16Wp + 100), 0, sizeof twin);
  slot(u16Wp + 100) = twin;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(u16Wp + 100)));
  // A recorded path whose twin (count, date, name) is already there.
  WENDRIX_HEADER &a = NAV_pWendrixTable()[3].tHeader;
  WENDRIX_HEADER &b = NAV_pWendrixTable()[4].tHeader;
  a.nCount = b.nCount = 10;
  a.u32DateTime = b.u32DateTime = 99;
  std::strcpy(a.sName, "PATH");
  std::strcpy(b.sName, "PATH");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, NAV_LINK_WENDRIX | 3));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(u16Group, NAV_LINK_WENDRIX | 4));
}

TEST_F(GroupLinksTest, ThirteenthMemberGetsASecondBodyAndLastRemovalFreesIt) {
  const U16 u16Root = buildRoot();
  const U16 u16Group = newGroup(u16Root, "G");
  std::vector<U16> aWp;
  for (int i = 0; i < 13; ++i) {
    char acName[8];
    std::snprintf(acName, sizeof acName, "W%d", i);
    aWp.push_back(addWaypoint(acName, 100 + i));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, aWp.back())) << i;
  }
  const U16 u16First = group(u16Group & 0xFFF).tHeader.u16FirstBodyIndex;
  const U16 u16Second = group(u16First & 0xFFF).tBody.u16NextIndex;
  ASSERT_NE(u16Second, NAV_LINK_NONE);
  EXPECT_EQ(group(u16Second & 0xFFF).tBody.u16Item[0], aWp[12]);
  EXPECT_EQ(group(u16Second & 0xFFF).tBody.u16NextIndex, NAV_LINK_NONE);
  // Emptying the first body frees it and the header names the second.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(u16Group, aWp[i])) << i;
  EXPECT_EQ(group(u16Group & 0xFFF).tHeader.u16FirstBodyIndex, u16Second);
  EXPECT_EQ(slot(u16First & 0xFFF).u8Status, WP_STATUS_FREE);
  // An absent member: FALSE and nothing written.
  const auto before = readFile(path("wpts/" + std::to_string(u16Second & 0xFFF)));
  const GROUP_SLOT copy = group(u16Second & 0xFFF);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(u16Group, aWp[0]));
  EXPECT_EQ(std::memcmp(&copy, &group(u16Second & 0xFFF), sizeof copy), 0);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(readFile(path("wpts/" + std::to_string(u16Second & 0xFFF))), before);
}

TEST_F(GroupLinksTest, RootKeepsLockedMembersInTheChainFrom2999) {
  const U16 u16Root = buildRoot();
  const U16 u16Locked = addWaypoint("LOCK", 10, true);
  const U16 u16Shared = addWaypoint("SHARE", 20);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, u16Locked));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Root, u16Shared));
  EXPECT_EQ(group(2999).tBody.u16Item[0], u16Locked);
  EXPECT_EQ(group(1).tBody.u16Item[0], u16Shared);
  // The shared member is not found when the removal looks in the locked chain and the reverse.
  group(2999).tBody.u16Item[5] = u16Shared;
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(u16Root, u16Locked));
  EXPECT_EQ(group(2999).tBody.u16Item[0], NAV_LINK_NONE);
  EXPECT_EQ(slot(2999).u8Status, WP_STATUS_GROUP_BODY);  // the locked chain's first body stays
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(u16Root, u16Shared));
  EXPECT_EQ(group(1).tBody.u16Item[0], NAV_LINK_NONE);
  EXPECT_EQ(group(2999).tBody.u16Item[5], u16Shared);
  EXPECT_EQ(slot(1).u8Status, WP_STATUS_GROUP_BODY);  // the end of the shared chain stays
}

TEST_F(GroupLinksTest, GroupMemberGetsItsParent) {
  const U16 u16Root = buildRoot();
  const U16 u16Outer = newGroup(u16Root, "OUTER");
  const U16 u16Inner = newGroup(u16Outer, "INNER");
  EXPECT_EQ(group(u16Inner & 0xFFF).tHeader.u16ParentIndex, u16Outer);
  EXPECT_EQ(group(u16Outer & 0xFFF).tHeader.u16ParentIndex, u16Root);
}

TEST_F(GroupLinksTest, ListAddOfPresentEntriesWritesNothing) {
  const U16 u16Root = buildRoot();
  const U16 u16Group = newGroup(u16Root, "G");
  U16 aLinks[3] = {addWaypoint("A", 1), addWaypoint("B", 2), addWaypoint("C", 3)};
  const U16 aOriginal[3] = {aLinks[0], aLinks[1], aLinks[2]};
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(u16Group, aLinks, 3));
  U16 aAgain[3] = {aOriginal[0], aOriginal[1], aOriginal[2]};
  const U16 u16Body = group(u16Group & 0xFFF).tHeader.u16FirstBodyIndex;
  const std::string sFile = path("wpts/" + std::to_string(u16Body & 0xFFF));
  std::filesystem::remove(sFile);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinks(u16Group, aAgain, 3));
  for (U16 u : aAgain) EXPECT_EQ(u, NAV_LINK_NONE);
  EXPECT_FALSE(std::filesystem::exists(sFile));
  // Thirteen new entries fill the first body and continue in a new one.
  std::vector<U16> aMore;
  for (int i = 0; i < 13; ++i) aMore.push_back(addWaypoint(("M" + std::to_string(i)).c_str(), 50 + i));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(u16Group, aMore.data(), static_cast<U32>(aMore.size())));
  for (U16 u : aOriginal) EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(u));
  for (U16 u : aMore) EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(u)) << u;
}

TEST_F(GroupLinksTest, RoutePoints) {
  buildRoot();
  ROUTE route{};
  route.u32DateTime = 5;
  route.bRtNotShared = 1;
  std::strcpy(route.sName, "LOCKED");
  const U16 u16Route = T_NAV_u16RouteAdd(&route);
  ASSERT_NE(u16Route, NAV_LINK_NONE);
  const U16 u16Link = static_cast<U16>(NAV_LINK_ROUTE | u16Route);
  const U16 u16Shared = addWaypoint("SH", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(u16Link, u16Shared));
  const U16 u16Copy = NAV_pRouteTable()[u16Route].anWaypoint[0];
  EXPECT_NE(u16Copy, u16Shared);
  EXPECT_TRUE(slot(u16Copy).bWpNotShared);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(u16Link, u16Copy));  // the same point twice in a row
  for (int i = 1; i < 50; ++i) {
    const U16 u16Wp = addWaypoint(("P" + std::to_string(i)).c_str(), 200 + i, true);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(u16Link, u16Wp)) << i;
  }
  EXPECT_EQ(NAV_pRouteTable()[u16Route].nCount, 50u);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(u16Link, addWaypoint("LAST", 999, true)));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteRemoveLink(u16Link, u16Copy));
  EXPECT_EQ(NAV_pRouteTable()[u16Route].nCount, 49u);
}
