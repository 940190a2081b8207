// The 3-D chart task's colour map, its dataset choice by the view centre, and its view stack with the fatal
// overflow and underflow.
#include "chart/chart3d/chart3d_core.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel_test_util.h"
#include "settings/database.h"

namespace {

COLOR rgb565(int r, int g, int b, int s) {
  return static_cast<COLOR>(((r * s + 255) & 0xF800) | (((g * s + 255) >> 10) << 5) | ((b * s + 255) >> 11));
}

TEST(Chart3DColorMap, HeightRampAndShade) {
  std::vector<COLOR> map(CHART_3D_COLOR_MAP_ENTRIES, 0x1234);
  T_CHART_3D_vCreateColorMap(map.data(), s_ElevationMap);
  struct Case {
    int height, r, g, b;
  } const cases[] = {
      {0, 17, 82, 97},     {42, 46, 115, 135}, {127, 78, 203, 236}, {128, 167, 224, 163},
      {129, 255, 244, 89}, {200, 255, 244, 89}, {255, 255, 244, 89},
      {21, 17 + (21 + 21 * 29) / 42, 82 + (21 + 21 * 33) / 42, 97 + (21 + 21 * 38) / 42},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(map[static_cast<size_t>(c.height) * 256], 0) << c.height;
    for (int s : {1, 128, 255}) {
      EXPECT_EQ(map[static_cast<size_t>(c.height) * 256 + s], rgb565(c.r, c.g, c.b, s)) << c.height << " " << s;
    }
  }
}

TEST(Chart3DDatasetChoice, StrictlyInsideAndTheCurrentKept) {
  CHART_3D_DIR_ENTRY dir[3] = {};
  dir[0].sChartBounds = {0, 0, 1000, 1000};        // south, west, north, east
  dir[1].sChartBounds = {500, 500, 2000, 2000};    // overlaps the first
  dir[2].sChartBounds = {-3000, -3000, -2000, -2000};
  struct Case {
    S32 current;
    POINT pt;
    S32 chosen;
  } const cases[] = {
      {-1, {500, 500}, 0},  {-1, {0, 500}, -1},  {-1, {600, 1000}, 1}, {-1, {1000, 1000}, 1},
      {1, {700, 700}, 1},   {0, {700, 700}, 0},  {1, {400, 400}, 0},   {-1, {2000, 1500}, -1},
      {-1, {-2500, -2500}, 2}, {2, {-2000, -2500}, -1}, {7, {700, 700}, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(T_CHART_3D_nChooseDataset(dir, 3, c.current, c.pt), c.chosen)
        << c.current << " " << c.pt.x << "," << c.pt.y;
  }
  EXPECT_EQ(T_CHART_3D_nChooseDataset(dir, 0, -1, {500, 500}), -1);
}

TEST(Chart3DViewStack, CopiesPushedAndPoppedInOrder) {
  TEST_vRunAsTask<CHART3DTASK>([] {
  T_CHART_3D_vResetViewStack();
  NAV_VIEW_INFO *pBase = T_CHART_3D_pTopView();
  EXPECT_TRUE(pBase->bSummitRender);
  pBase->fHeading = 10.0f;
  NAV_VIEW_INFO *p1 = T_CHART_3D_pPush3DView();
  EXPECT_NE(p1, pBase);
  EXPECT_EQ(p1->fHeading, 10.0f);
  p1->fHeading = 20.0f;
  NAV_VIEW_INFO *p2 = T_CHART_3D_pPush3DView();
  EXPECT_EQ(p2->fHeading, 20.0f);
  NAV_VIEW_INFO *p3 = T_CHART_3D_pPush3DView();
  EXPECT_EQ(T_CHART_3D_pTopView(), p3);
  EXPECT_EQ(T_CHART_3D_pPop3DView(), p2);
  EXPECT_EQ(T_CHART_3D_pPop3DView(), p1);
  EXPECT_EQ(T_CHART_3D_pPop3DView(), pBase);
  EXPECT_EQ(pBase->fHeading, 10.0f);
  T_CHART_3D_vResetViewStack();
  });
}

TEST(Chart3DViewScale, ScalesSixteenToTwentyOneAndTheExaggeration) {
  struct Case {
    S32 scale;  // -1 unreadable
    int exaggeration;  // -1 unreadable
    bool shown;
    U32 expectedExaggeration;
  } const cases[] = {
      {15, 2, false, 0}, {22, 2, false, 0}, {16, 2, true, 2}, {21, 3, true, 3},
      {18, -1, true, 1}, {-1, 2, false, 0}, {0, 2, false, 0},
  };
  for (const Case &c : cases) {
    H_DATABASE_vEmptyForTest();
    if (c.scale >= 0) {
      H_DATABASE_bUpdateEverythingS32(FCID("SNBS"), c.scale, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    if (c.exaggeration >= 0) {
      H_DATABASE_bUpdateEverythingU32(FCID("SPVT"), static_cast<U32>(c.exaggeration), P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
    }
    NAV_VIEW_INFO nvi = {};
    EXPECT_EQ(T_CHART_3D_bReadViewScale(&nvi) != FALSE, c.shown) << c.scale;
    if (c.shown) {
      EXPECT_EQ(nvi.nChartScale, c.scale);
      EXPECT_EQ(nvi.u32VerticalExaggeration, c.expectedExaggeration) << c.scale;
    }
  }
}

std::string fatalLog(const std::string &dir) {
  std::ifstream in(dir + "/FATAL.LOG");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fatal path resets the unit (exit status 10) after noting the error in FATAL.LOG.
TEST(Chart3DViewStackDeathTest, FourthPushAndPopOfTheBaseAreFatal) {
  char dir[] = "/tmp/corvan_chart3d_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  EXPECT_EXIT(
      {
        setenv("CORVAN_CWD", dir, 1);
        TEST_vRunAsTask<CHART3DTASK>([] {
          T_CHART_3D_vResetViewStack();
          for (int n = 0; n < 4; ++n) T_CHART_3D_pPush3DView();
        });
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog(dir).find("3D View Stack Overflow"), std::string::npos) << fatalLog(dir);
  EXPECT_EXIT(
      {
        setenv("CORVAN_CWD", dir, 1);
        TEST_vRunAsTask<CHART3DTASK>([] {
          T_CHART_3D_vResetViewStack();
          T_CHART_3D_pPop3DView();
        });
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog(dir).find("3D View Stack Underflow"), std::string::npos) << fatalLog(dir);
  // The stack is the 3-D chart task's: any other task works on copies.
  EXPECT_EXIT(
      {
        setenv("CORVAN_CWD", dir, 1);
        T_CHART_3D_pPush3DView();
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog(dir).find("3D view stack used outside the Chart 3D Task"), std::string::npos) << fatalLog(dir);
}

}  // namespace
