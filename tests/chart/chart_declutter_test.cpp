// The declutter key: one period per press outside it, the accepted click every time, and the zoom key ending it.
#include <gtest/gtest.h>

#include "chart/view/chart_task_state.h"
#include "chart_fixture.h"
#include "run_apart.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "platform/clock.h"

TEST_RUN_APART(ChartDeclutterTest);

namespace {

bool takeSignal(SEMA sema) {
  if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(sema);
  return true;
}

using ChartDeclutterTest = ChartTest;

TEST_F(ChartDeclutterTest, ASecondPressKeepsThePeriodAndZoomEndsIt) {
  SKIP_WITHOUT_TEST_CLOCK();
  T_CHART_bTakeInvalidateImages();
  T_CHART_vChartDeclutter();
  EXPECT_TRUE(T_CHART_bIsDecluttered());
  EXPECT_TRUE(T_CHART_bTakeInvalidateImages());
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(T_CHART_u32DeclutterRemainingMs(), 10000u);
  PLATFORM_CLOCK_vAdvanceTestClockMs(3000);
  T_CHART_vChartDeclutter();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(T_CHART_bTakeInvalidateImages());
  EXPECT_EQ(T_CHART_u32DeclutterRemainingMs(), 7000u);
  T_CHART_vChartDeclutterHandleZoom();
  EXPECT_FALSE(T_CHART_bIsDecluttered());
  EXPECT_EQ(T_CHART_u32DeclutterRemainingMs(), 0u);
  // A new press starts a new period.
  T_CHART_vChartDeclutter();
  EXPECT_EQ(T_CHART_u32DeclutterRemainingMs(), 10000u);
  T_CHART_vChartDeclutterHandleZoom();
}

}  // namespace
