// Auto zoom by speed: the scale per speed and the settled one-range change of the speed history; the pane
// re-render marks.
#include "chart/view/chart_task_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "run_apart.h"
#include "settings/database.h"
#include "util/convert.h"

TEST_RUN_APART(ChartAutoZoomTest);

namespace {

constexpr double kMpsPerMph = 0.44704;

class ChartAutoZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    T_CHART_vResetSpeedHistory();
    H_DATABASE_bUpdateValueBoolean(FCID("SAZM"), TRUE, P_NORMAL);
  }
  static void speed(double dMph) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), static_cast<float>(dMph * kMpsPerMph), P_NORMAL, D_SPEED,
                                      nullptr, DB_NO_TIMEOUT);
  }
};

TEST_F(ChartAutoZoomTest, ScalePerSpeed) {
  const struct {
    double mph;
    S32 scale;
  } cases[] = {{0, 0}, {5.9, 0}, {6.01, 13}, {19.9, 13}, {20.5, 14}, {48.9, 14}, {49.5, 15}, {80, 15}};
  for (const auto &c : cases) {
    speed(c.mph);
    EXPECT_EQ(T_CHART_s32GetAutoZoomScale(), c.scale) << c.mph;
  }
  H_DATABASE_vDeleteEntry(FCID("ISOG"));
  EXPECT_EQ(T_CHART_s32GetAutoZoomScale(), 0);
}

TEST_F(ChartAutoZoomTest, CrossingNeedsThreeReadingsOneRangeAway) {
  const struct {
    std::vector<double> mph;
    std::vector<bool> crossed;
  } cases[] = {
      {{5, 7, 7, 7}, {false, false, false, true}},
      {{5, 25, 25, 25, 25}, {false, false, false, false, false}},
      {{7, 7, 7, 7, 5, 5, 5}, {false, false, true, false, false, false, true}},
  };
  for (const auto &c : cases) {
    T_CHART_vResetSpeedHistory();
    for (size_t i = 0; i < c.mph.size(); ++i) {
      speed(c.mph[i]);
      EXPECT_EQ(T_CHART_bCrossSpeedRange() != FALSE, c.crossed[i]) << "reading " << i << " of " << c.mph.size();
    }
  }
  // Auto zoom off: no crossing and the history stays as it was.
  T_CHART_vResetSpeedHistory();
  H_DATABASE_bUpdateValueBoolean(FCID("SAZM"), FALSE, P_NORMAL);
  speed(7);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(T_CHART_bCrossSpeedRange());
  H_DATABASE_bUpdateValueBoolean(FCID("SAZM"), TRUE, P_NORMAL);
  EXPECT_FALSE(T_CHART_bCrossSpeedRange());
  EXPECT_FALSE(T_CHART_bCrossSpeedRange());
  EXPECT_TRUE(T_CHART_bCrossSpeedRange());
}

TEST(ChartReRender, AllPanesAndImagesOrThePopUpsEnd) {
  auto take = [] {
    int n = 0;
    for (CHART_PANE e : {CHART_PANE_MAIN, CHART_PANE_LEFT, CHART_PANE_SAT_WEATHER}) n += T_CHART_bTakeInvalidateSavedBitmap(e);
    return n + 10 * T_CHART_bTakeInvalidateImages();
  };
  take();
  T_CHART_vReRenderAll();
  EXPECT_EQ(take(), 13);
  EXPECT_EQ(take(), 0);
  T_CHART_vEnableChartInPopupWindow(TRUE);
  EXPECT_TRUE(T_CHART_bHasChartInPopupWindow());
  EXPECT_EQ(take(), 0);
  T_CHART_vEnableChartInPopupWindow(FALSE);
  EXPECT_FALSE(T_CHART_bHasChartInPopupWindow());
  EXPECT_EQ(take(), 13);
  EXPECT_FALSE(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANES));
}

}  // namespace
