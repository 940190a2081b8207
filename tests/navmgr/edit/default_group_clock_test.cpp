// "Set As Default" while a route is shown: the note, then a 250 ms pause on the kernel's test clock and the
// refused click.
#include <gtest/gtest.h>

#include "../manager/manager_fixture.h"
#include "kernel/tick.h"
#include "navmgr/edit/nav_group_editor.h"
#include "run_apart.h"
#include "task_runner.h"

namespace {

TEST_RUN_APART(DefaultGroupClockTest);
class DefaultGroupClockTest : public ManagerTest {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    ManagerTest::SetUp();
  }
};

TEST_F(DefaultGroupClockTest, OnARouteOnlyTheNoteAPauseAndARefusal) {
  const U16 wp = addWaypoint(root, "WP");
  const U16 route = addRoute(root, "R", {wp});
  open();
  T_NAV_GROUP_bEnterRoute(route, wp);
  const U64 u64Before = L_CLOCK_qwGetTimeInMillis();
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { T_NAV_GROUP_vSetAsDefaultGroup(0); });
  EXPECT_EQ(L_CLOCK_qwGetTimeInMillis() - u64Before, 250u);
  EXPECT_EQ(NAV_GROUP_TakeNote(), (std::pair<std::string, U32>{"Only groups can be set as the default", 2}));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
}

}  // namespace
