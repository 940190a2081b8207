// Chart orientation: north up, heading up from the compass or GPS heading, course up from navigation, the
// remembered course and the heading captured while the unit has not navigated.
#include "chart/view/chart_orientation.h"

#include <gtest/gtest.h>

#include "chart/view/chart_task_state.h"
#include "chart_fixture.h"
#include "settings/database.h"

namespace {

class ChartOrientationTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetOrientation();
    T_CHART_vSetFrozenHeading(FALSE, 0);
  }
  static void f(const char (&key)[5], float v) {
    H_DATABASE_bUpdateEverythingFloat(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void n(const char (&key)[5], S32 v) {
    H_DATABASE_bUpdateEverythingS32(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void del(const char (&key)[5]) { H_DATABASE_vDeleteEntry(FCID(key)); }
};

TEST_F(ChartOrientationTest, NorthAndHeadingUp) {
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0) << "no setting";
  f("IHDG", 90.6f);
  for (const S32 s : {0, 3}) {
    n("SCOR", s);
    EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0) << s;
  }
  n("SCOR", 1);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 91);
  f("IHDC", 45.4f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 45);
  f("ICHH", 12.4f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(TRUE), 12) << "the cursor's heading";
  del("IHDC");
  del("IHDG");
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0);
}

TEST_F(ChartOrientationTest, CourseUpFollowsNavigationAndRemembersIt) {
  n("SCOR", 2);
  f("ITRK", 200.2f);
  n("INIP", 1);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 200);
  n("IPAH", 31);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 30) << "the autopilot's held heading";
  // The autopilot navigating and steering the contour: its track, the held heading does not count.
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPNO"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  n("IPMD", 9);
  del("INIP");
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 200);
  // Navigation over: the last course stays.
  del("IPNO");
  del("IPAH");
  f("ITRK", 10);
  f("IHDG", 77);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 200);
}

TEST_F(ChartOrientationTest, CourseUpWithoutNavigationKeepsTheCapturedHeadingWhileSlow) {
  n("SCOR", 2);
  f("ISOG", 0.1f);
  f("IHDG", 0.01f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0) << "too close to 0 to be captured";
  f("IHDG", 100);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 100);
  f("IHDG", 150);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 100);
  T_CHART_vSetFrozenHeading(TRUE, 123.6f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 124) << "the chart task's frozen heading";
  f("ISOG", 1.0f);  // 3.6 km/h
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 150);
}

}  // namespace
