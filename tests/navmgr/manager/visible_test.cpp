// The visible-group table: which own waypoints the overlays draw, from the visible groups and routes of the tree.
#include <atomic>
#include <thread>

#include "manager_fixture.h"
#include "navmgr/manager/nav_group_visible.h"

namespace {

class VisibleTableTest : public ManagerTest {
 protected:
  static void hideWaypoint(U16 link) { T_NAV_pGetWaypoint(link)->bHide = 1; }
  static void hideRoute(U16 link) { T_NAV_pGetRoute(link & 0x7FF)->bHide = 1; }
  static bool visible(U32 index) { return T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(index) != FALSE; }
};

// One tree holding every case; each row names a waypoint and the entry it must have after the recomputation.
TEST_F(VisibleTableTest, EntriesFollowGroupsRoutesAndOwnState) {
  const U16 shown = addWaypoint(root, "SHOWN");
  const U16 hidden = addWaypoint(root, "HIDDEN");
  hideWaypoint(hidden);
  const U16 group = addGroup(root, "OPEN");
  const U16 inGroup = addWaypoint(group, "INOPEN");
  const U16 hiddenInGroup = addWaypoint(group, "HIDOPEN");
  hideWaypoint(hiddenInGroup);
  const U16 closed = addGroup(root, "CLOSED", false, true);
  const U16 inClosed = addWaypoint(closed, "INCLOSED");
  const U16 deep = addGroup(closed, "DEEP");
  const U16 inDeep = addWaypoint(deep, "INDEEP");
  // A hidden waypoint that is a point of a visible route shows with the route.
  const U16 hiddenPoint = addWaypoint(0xFFFF, "HIDPOINT");
  hideWaypoint(hiddenPoint);
  const U16 point = addWaypoint(0xFFFF, "POINT");
  addRoute(root, "ROUTE", {hiddenPoint, point});
  const U16 closedPoint = addWaypoint(0xFFFF, "CLOSEDPT");
  addRoute(closed, "INCLOSED", {closedPoint});
  const U16 hiddenRoutePoint = addWaypoint(0xFFFF, "HIDRTPT");
  hideRoute(addRoute(root, "HIDDENRT", {hiddenRoutePoint}));
  const U16 nowhere = addWaypoint(0xFFFF, "NOWHERE");
  // Also a member of a hidden group: its visible link elsewhere counts.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(closed, shown));

  T_NAV_GROUP_vCheckWaypointInVisibleGroup();

  const struct {
    U16 link;
    bool bVisible;
  } rows[] = {
      {shown, true},         {hidden, false},      {inGroup, true},     {hiddenInGroup, false},
      {inClosed, false},     {inDeep, false},      {hiddenPoint, true}, {point, true},
      {closedPoint, false},  {hiddenRoutePoint, false}, {nowhere, false},
  };
  for (const auto &row : rows) {
    char ac[24];
    EXPECT_EQ(visible(row.link), row.bVisible) << NAV_GROUP_pcItemName(row.link, ac, sizeof ac);
  }
  for (U32 index : {3000u, 4095u, 0xFFFFu, 0xFFFFFFFFu}) EXPECT_FALSE(visible(index)) << index;
}

// A recomputation starts from an empty table: what became hidden or unlinked since reads FALSE.
TEST_F(VisibleTableTest, RecomputationForgetsWhatIsNoLongerVisible) {
  const U16 group = addGroup(root, "G");
  const U16 a = addWaypoint(group, "A");
  const U16 b = addWaypoint(root, "B");
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(visible(a));
  EXPECT_TRUE(visible(b));
  T_NAV_pGetGroupSlot(group)->tHeader.bHide = 1;
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(root, b));
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_FALSE(visible(a));
  EXPECT_FALSE(visible(b));
}

// A waypoint just made shows at once; the next recomputation decides from the tree again.
TEST_F(VisibleTableTest, SetWaypointVisiblePatchesOneEntryUntilTheNextRecomputation) {
  const U16 a = addWaypoint(0xFFFF, "A");
  const U16 b = addWaypoint(0xFFFF, "B");
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  T_NAV_GROUP_vSetWaypointVisible(a);
  T_NAV_GROUP_vSetWaypointVisible(3000);  // out of the table: nothing
  EXPECT_TRUE(visible(a));
  EXPECT_FALSE(visible(b));
  EXPECT_FALSE(visible(3000));
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_FALSE(visible(a));
}

// A group linked inside its own sub-group, or a body chain that runs back on itself, is walked once.
TEST_F(VisibleTableTest, LoopsInTheTreeEndTheWalk) {
  const U16 outer = addGroup(root, "OUTER");
  const U16 inner = addGroup(outer, "INNER");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(inner, outer));
  const U16 a = addWaypoint(inner, "A");
  const U16 first = T_NAV_pGetGroupSlot(outer)->tHeader.u16FirstBodyIndex;
  ASSERT_NE(first, 0xFFFF);
  T_NAV_pGetGroupSlot(first)->tBody.u16NextIndex = first;
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(visible(a));
}

// The overlays read the table from the view task while the navigation task rebuilds it: a waypoint that stays
// visible throughout never reads FALSE.
TEST_F(VisibleTableTest, ReadersNeverSeeAHalfBuiltTable) {
  const std::vector<U16> links = addWaypoints(root, "W", 200);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  std::atomic<bool> bStop{false};
  std::atomic<int> nMissed{0};
  std::thread reader([&] {
    while (!bStop.load()) {
      for (U16 link : links) {
        if (!visible(link)) nMissed.fetch_add(1);
      }
    }
  });
  for (int i = 0; i < 200; ++i) {
    T_NAV_GROUP_vCheckWaypointInVisibleGroup();
    T_NAV_GROUP_vSetWaypointVisible(links[static_cast<size_t>(i)]);
  }
  bStop = true;
  reader.join();
  EXPECT_EQ(nMissed.load(), 0);
}

}  // namespace
