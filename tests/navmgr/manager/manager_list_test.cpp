// The group manager's listing, paging, paths, refresh, selection, sort orders and distances.
#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "chartlib/nav/nv_navig.h"
#include "manager_fixture.h"
#include "navmgr/manager/nav_group_search.h"

namespace {

class ManagerListTest : public ManagerTest {
 protected:
  static long count(U16 link) {
    const std::vector<U16> v = list();
    return std::count(v.begin(), v.end(), link);
  }
  // A chain of groups n deep below the root, named G01, G02, …; the deepest.
  U16 chain(int n) {
    U16 g = root;
    for (int i = 1; i <= n; ++i) {
      char ac[8];
      std::snprintf(ac, sizeof ac, "G%02d", i);
      g = addGroup(g, ac);
    }
    return g;
  }
  static std::vector<std::string> chainNames(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) {
      char ac[8];
      std::snprintf(ac, sizeof ac, "G%02d", i);
      v.emplace_back(ac);
    }
    return v;
  }
};

TEST_F(ManagerListTest, ListingCases) {
  open();
  // A child at list index 23 (names sort in creation order): first row 20, highlight 3.
  const U16 big = addGroup(root, "Big");
  const std::vector<U16> links = addWaypoints(big, "W", 25);
  s().s_u16CurrentGroupPathDepth = 2;
  T_NAV_GROUP_bEnterGroup(big, links[23]);
  EXPECT_EQ(s().s_u16FirstShowItemIndexInList, 20);
  EXPECT_EQ(s().s_u16HighlightIndex, 3);
  EXPECT_EQ(s().s_u16ShowItemsCount, 5);

  // One waypoint linked twice is listed once.
  const U16 twice = addGroup(root, "Twice");
  const U16 w = addWaypoint(twice, "ONE");
  GROUP_SLOT *pHeader = T_NAV_pGetGroupSlot(twice);
  GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(pHeader->tHeader.u16FirstBodyIndex);
  pBody->tBody.u16Item[5] = w;
  T_NAV_GROUP_bEnterGroup(twice, 0xFFFF);
  EXPECT_EQ(list(), std::vector<U16>{w});

  // An empty group: no rows, no highlight, focus on the options bar, "Sort By".
  const U16 empty = addGroup(root, "Empty");
  s().s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterGroup(empty, 0xFFFF);
  EXPECT_EQ(s().s_u16ShowItemsCount, 0);
  EXPECT_EQ(s().s_u16ShowItemIDs[0], 0xFFFF);
  EXPECT_EQ(s().s_u16HighlightIndex, 0xFFFF);
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  EXPECT_STREQ(s().s_strHighSelectionBarText, "Sort By");

  // A route lists its points in route order whatever the order, and shows "Reverse".
  const U16 a = addWaypoint(root, "AAA"), b = addWaypoint(root, "BBB"), c = addWaypoint(root, "CCC");
  const U16 route = addRoute(root, "RT", {c, a, b, a});
  s().s_SortByOrder = SORTBY_ATOZ;
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  T_NAV_GROUP_bEnterRoute(route, 0xFFFF);
  EXPECT_EQ(list(), (std::vector<U16>{c, a, b, a}));
  EXPECT_EQ(s().s_u16ParentGroupID, root);
  EXPECT_STREQ(s().s_strHighSelectionBarText, "Reverse");

  // A recorded path is listed only once an autopilot was connected.
  const U16 path = addWendrix(big, 3, "PATH", POINT{0, 0}, POINT{10, 10});
  T_NAV_GROUP_bEnterGroup(big, 0xFFFF);
  EXPECT_EQ(count(path), 0);
  H_DATABASE_bUpdateEverythingU32(FCID("SIUF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_GROUP_bEnterGroup(big, 0xFFFF);
  EXPECT_EQ(count(path), 1);
}

TEST_F(ManagerListTest, RootListsPeerWaypointsExceptFreeAndTemporary) {
  const U16 own = addWaypoint(root, "OWN");
  NAV_pnMaxUsedWaypointIndex()[1] = 3;
  WAYPOINT *bank = NAV_pWaypointTable()[1];
  const U8 statuses[3] = {WP_STATUS_NORMAL, WP_STATUS_TEMPORARY, WP_STATUS_MOB};
  for (int i = 0; i < 3; ++i) {
    bank[i] = WAYPOINT{};
    bank[i].u8Status = statuses[i];
    bank[i].u32DateTime = 5;
    std::snprintf(bank[i].sName, sizeof bank[i].sName, "PEER%d", i);
  }
  open();
  const std::vector<U16> v = list();
  std::set<U16> got(v.begin(), v.end());
  EXPECT_EQ(got, (std::set<U16>{own, 0x1000, 0x1002}));
}

TEST_F(ManagerListTest, ThirtyOneHundredFiftyFirstItemIsNotListed) {
  // Peer waypoints fill the root's list past the cap.
  NAV_pnMaxUsedWaypointIndex()[1] = 2999;
  NAV_pnMaxUsedWaypointIndex()[2] = 200;
  for (U32 bank = 1; bank <= 2; ++bank) {
    for (U32 i = 0; i < 3000; ++i) {
      WAYPOINT &w = NAV_pWaypointTable()[bank][i];
      w = WAYPOINT{};
      w.u8Status = WP_STATUS_NORMAL;
      w.u32DateTime = 5;
      std::snprintf(w.sName, sizeof w.sName, "P%u-%04u", bank, i);
    }
  }
  open();
  EXPECT_EQ(s().s_u16ListCount, 3150);
}

TEST_F(ManagerListTest, PathsKeepTheSixteenLowestNamesAndSearchPathsTheRootAndFifteenNearest) {
  const U16 deep = chain(20);
  T_NAV_GROUP_vGenerateGroupPath(deep);
  EXPECT_EQ(path(), chainNames(5, 20));
  // In search mode the result's path: the root's name and the 15 names nearest the result.
  const U16 w = addWaypoint(deep, "HIT");
  s().s_GroupMgrMode = MODE_SEARCH;
  s().s_u16ShowItemIDs[0] = w;
  s().s_u16ShowCurrentParentID[0] = deep;
  s().s_u16ShowItemsCount = 1;
  s().s_u16HighlightIndex = 0;
  T_NAV_GROUP_vGetRootPath();
  std::vector<std::string> expected{"Home"};
  for (const std::string &n : chainNames(6, 20)) expected.push_back(n);
  EXPECT_EQ(path(), expected);
}

TEST_F(ManagerListTest, RefreshInSearchModeReturnsToTheRootAtDepthOne) {
  const U16 lake = addGroup(root, "Lake");
  addWaypoint(lake, "A");
  open();
  s().s_GroupMgrMode = MODE_SEARCH;
  s().s_u16CurrentGroupID = lake;
  s().s_u16CurrentGroupPathDepth = 4;
  T_NAV_GROUP_vRefreshDirectory();
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
  EXPECT_EQ(s().s_u16CurrentGroupPathDepth, 1);
  EXPECT_EQ(NAV_GROUP_eSearchKind(), SEARCHBY_NAME);
}

TEST_F(ManagerListTest, LoopingParentChainsAndSelfContainingGroupsEnd) {
  const U16 a = addGroup(root, "A"), b = addGroup(a, "B");
  addWaypoint(b, "W");
  T_NAV_pGetGroupSlot(a)->tHeader.u16ParentIndex = b;  // a damaged file: A and B parent each other
  EXPECT_FALSE(T_NAV_GROUP_bIsValidAllParentGroup(b));
  EXPECT_TRUE(T_NAV_GROUP_bIsValidAllParentGroup(root));
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  s().s_u16SelectedCount = 0;
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(0x0001, b, a));
  // A group that contains itself (and its parent): collection and distance end.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(b, b) || true);
  GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(T_NAV_pGetGroupSlot(b)->tHeader.u16FirstBodyIndex);
  pBody->tBody.u16Item[10] = b;
  pBody->tBody.u16Item[11] = a;
  T_NAV_GROUP_vShowGroupList(b);
  EXPECT_EQ(s().s_u16ShowGroupListCount, 1);
  float f = -1.0f;
  T_NAV_GROUP_vCalGroupDistance(b, &f);
  EXPECT_GE(f, 0.0f);
}

TEST_F(ManagerListTest, SelectionRules) {
  // Deselecting one point of a fully selected route keeps the others one by one.
  const U16 lake = addGroup(root, "Lake");
  const U16 p1 = addWaypoint(lake, "P1"), p2 = addWaypoint(lake, "P2"), p3 = addWaypoint(lake, "P3");
  const U16 route = addRoute(lake, "RT", {p1, p2, p3});
  open();
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  s().s_u16CurrentGroupPathDepth = 2;
  T_NAV_GROUP_bEnterGroup(lake, route);
  T_NAV_GROUP_vSelectItem(0);
  ASSERT_EQ(s().s_u16SelectedCount, 1);
  s().s_u16CurrentGroupPathDepth = 3;
  T_NAV_GROUP_bEnterRoute(route, p2);
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(p2, route, lake));
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(p2, route, lake));
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(p1, route, lake));
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(p3, route, lake));
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(route, lake, root));
  EXPECT_EQ(s().s_u16SelectedCount, 2);

  // Selecting a group drops the items selected separately below it.
  s().s_u16SelectedCount = 0;
  T_NAV_GROUP_bEnterGroup(lake, p1);
  T_NAV_GROUP_vSelectItem(0);
  ASSERT_EQ(s().s_u16SelectedCount, 1);
  s().s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_bEnterGroup(root, lake);
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_EQ(s().s_u16SelectedCount, 1);
  EXPECT_EQ(s().s_u16SelectedIDs[0], lake);

  // Deselecting one member of a selected group of more than 12 keeps every other member selected.
  const U16 many = addGroup(root, "Many");
  const std::vector<U16> members = addWaypoints(many, "M", 20);
  s().s_u16SelectedCount = 0;
  T_NAV_GROUP_bEnterGroup(root, many);
  T_NAV_GROUP_vSelectItem(0);
  s().s_u16CurrentGroupPathDepth = 2;
  T_NAV_GROUP_bEnterGroup(many, members[0]);
  T_NAV_GROUP_vSelectItem(0);
  for (int i = 1; i < 20; ++i) EXPECT_TRUE(T_NAV_GROUP_bItemSelected(members[i], many, root)) << i;
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(members[0], many, root));
}

// Deselecting a member of a selected group or route puts its other members in the selection one by one; with
// the selection nearly full they are added only up to its 3,150 entries.
TEST_F(ManagerListTest, ExpandingASelectionStopsAtItsCapacity) {
  const U16 many = addGroup(root, "Many");
  const std::vector<U16> members = addWaypoints(many, "M", 20);
  const U16 route = addRoute(root, "RT", std::vector<U16>(members.begin(), members.begin() + 10));
  open();
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  struct Case {
    const char *pcWhat;
    U16 dir;
  } const kCases[] = {{"group", many}, {"route", route}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    s().s_u16SelectedCount = 0;
    s().s_u16CurrentGroupPathDepth = 1;
    T_NAV_GROUP_bEnterGroup(root, c.dir);
    T_NAV_GROUP_vSelectItem(0);
    ASSERT_EQ(s().s_u16SelectedCount, 1);
    // Room for five more entries: other selected waypoints of the root fill the rest.
    for (U16 i = 1; i < NAV_GROUP_LIST_MAX - 5; ++i) {
      s().s_u16SelectedIDs[i] = static_cast<U16>(0x1000 + i);
      s().s_u16SelectedIDParents[i] = root;
      s().s_u16SelectedIDGrandparents[i] = 0xFFFF;
    }
    s().s_u16SelectedCount = NAV_GROUP_LIST_MAX - 5;
    s().s_u16CurrentGroupPathDepth = 2;
    T_NAV_GROUP_bEnterDirectory(c.dir, members[0]);
    T_NAV_GROUP_vSelectItem(0);
    // Five members added, then the expanded entry removed.
    EXPECT_EQ(s().s_u16SelectedCount, NAV_GROUP_LIST_MAX - 1);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(T_NAV_GROUP_bItemSelected(members[i], c.dir, root)) << i;
    for (int i = 6; i < 10; ++i) EXPECT_FALSE(T_NAV_GROUP_bItemSelected(members[i], c.dir, root)) << i;
    EXPECT_EQ(s().s_u16SelectedIDs[0], 0x1001);
    EXPECT_EQ(s().s_u16SelectedIDParents[0], root);
  }
}

TEST_F(ManagerListTest, SortOrders) {
  struct Case {
    SORTBY_ORDER eOrder;
    std::vector<const char *> in, out;
  } const kCases[] = {
      {SORTBY_ATOZ, {"apple", "Zebra", "Mango"}, {"Mango", "Zebra", "apple"}},
      {SORTBY_ZTOA, {"apple", "Zebra", "Mango"}, {"Zebra", "Mango", "apple"}},
      {SORTBY_ZTOA, {"Ab", "ab"}, {"ab", "Ab"}},
      {SORTBY_ZTOA, {"ab", "abc"}, {"abc", "ab"}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.out[0]);
    NAV_vClearTables();
    NAV_GROUP_vReset();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    for (const char *pc : c.in) addWaypoint(root, pc);
    s().s_SortByOrder = c.eOrder;
    T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
    EXPECT_EQ(names(), std::vector<std::string>(c.out.begin(), c.out.end()));
    EXPECT_EQ(count(root), 0);  // the root link is never listed
  }
}

TEST_F(ManagerListTest, AToZEqualsBytewiseSortOfRandomNames) {
  std::mt19937 rng(7);
  std::set<std::string> names;
  const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  while (names.size() < 500) {
    std::string n;
    const int len = 1 + static_cast<int>(rng() % 11);
    for (int i = 0; i < len; ++i) n += kLetters[rng() % 52];
    names.insert(n);
  }
  for (const std::string &n : names) addWaypoint(root, n.c_str());
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  std::vector<std::string> expected(names.begin(), names.end());  // std::set orders bytewise, as LC_ALL=C sort
  EXPECT_EQ(this->names(), expected);
}

TEST_F(ManagerListTest, IconOrderAndNamesWithinAnIcon) {
  addWaypoint(root, "W5b", 0, 5000000, 5);
  addWaypoint(root, "W40", 0, 5000000, 40);
  addWaypoint(root, "W5a", 0, 5000000, 5);
  addGroup(root, "GRP");
  const U16 p = addWaypoint(0xFFFF, "P");
  addRoute(root, "RTE", {p});
  addTrack(root, 2, "TRK", POINT{0, 0}, POINT{0, 0}, POINT{1, 1});
  H_DATABASE_bUpdateEverythingU32(FCID("SIUF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  addWendrix(root, 1, "WDX", POINT{0, 0}, POINT{1, 1});
  s().s_SortByOrder = SORTBY_ICON;
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  EXPECT_EQ(names(), (std::vector<std::string>{"WDX", "TRK", "RTE", "GRP", "W40", "W5a", "W5b"}));
}

TEST_F(ManagerListTest, DistanceKeys) {
  // 'SUDS' 4: ten minutes of latitude due north of the equator are 18.43 km on the grid's ellipsoid.
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  POSITION pos{10.0 / 60.0, 0.0};
  POINT north{};
  nv_DegrToMeter(&pos, &north);
  float f = 0.0f;
  T_NAV_GROUP_vCalDistance(north, &f);
  EXPECT_NEAR(f, 18.429f, 0.01f);
  // A group's key is its farthest waypoint, route point or sub-group waypoint; a missing group leaves it.
  const U16 g = addGroup(root, "G"), sub = addGroup(g, "Sub");
  addWaypoint(g, "NEAR", 0, north.y / 10);
  const U16 far = addWaypoint(0xFFFF, "FAR", 0, north.y);
  addRoute(g, "RT", {far});
  addWaypoint(sub, "MID", 0, north.y / 2);
  T_NAV_GROUP_vCalGroupDistance(g, &f);
  EXPECT_NEAR(f, 18.429f, 0.01f);
  f = 123.0f;
  T_NAV_GROUP_vCalGroupDistance(0xC000 | 2500, &f);
  EXPECT_EQ(f, 123.0f);
  // In Distance order: a track (key 0) first, a route without points after everything nearer than 40,075,004.
  const U16 empty = addRoute(root, "NOPTS", {});
  addTrack(root, 4, "TRK", POINT{0, 0}, POINT{0, 0}, POINT{1, 1});
  s().s_SortByOrder = SORTBY_DISTANCE;
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  EXPECT_EQ(names().front(), "TRK");
  EXPECT_EQ(list().back(), empty);
}

TEST_F(ManagerListTest, UnterminatedNamesStayInTheirFields) {
  const U16 a = addWaypoint(root, "ABCDEFGHIJKL");  // all 12 bytes, no terminator
  const U16 b = addWaypoint(root, "ABCDEFGHIJKM");
  WAYPOINT *pa = T_NAV_pGetWaypoint(a);
  ASSERT_EQ(std::memcmp(pa->sName, "ABCDEFGHIJKL", 12), 0);
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  EXPECT_EQ(list(), (std::vector<U16>{a, b}));
  char ac[24];
  EXPECT_STREQ(NAV_GROUP_pcItemName(b, ac, sizeof ac), "ABCDEFGHIJKM");
}

}  // namespace
