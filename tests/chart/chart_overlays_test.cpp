// Over the chart: the upper-right notes, and the map borders of a card chart and a built-in chart by 'SCMB'.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_overlays.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel_test_util.h"
#include "layered_chart.h"
#include "nav/rings/nav_scale_bar.h"
#include "raster_fixture.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartBordersTest);

namespace {

using namespace chart_fixture;

// An empty settings store, the English fonts and known colours at the palette entries the drawing uses.
void drawingSetup(void) {
  H_DATABASE_vEmptyForTest();
  U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
  gCOLOR_pcolColorTable[100] = 0x18E3;
  gCOLOR_pcolColorTable[103] = 0xFFFF;
  gCOLOR_pcolColorTable[104] = 0xFFFF;
  gCOLOR_pcolColorTable[105] = 0x0000;
  gCOLOR_pcolColorTable[128] = 0x8410;
}

const ARRAY_OF_STRING_PTRS kFirst = SAME22("Simulating");
const ARRAY_OF_STRING_PTRS kThird = SAME22("No GPS Position Fix");

TEST(ChartUpperRightStrings, StackFromTheTopAndDropUnderACursor) {
  drawingSetup();
  TestBitmap bmp(800, 480, 0);
  WINDOW_SPECIFICATION spec = {};
  spec.currentLayer = static_cast<LAYER_ID>(1);
  spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = {0, 479, 799, 0};
  T_CHART_vDrawUpperRightStrings(bmp.p(), &spec, 800, &kFirst, nullptr, &kThird);
  vExpectGolden(bmp.p(), "chart_notes_upper_right");
  // Without a cursor view the cursor changes nothing.
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  TestBitmap same(800, 480, 0);
  T_CHART_vDrawUpperRightStrings(same.p(), &spec, 800, &kFirst, nullptr, &kThird);
  EXPECT_EQ(same.vWords, bmp.vWords);
  // Under the cursor of a chart view the stack starts 49 pixels lower.
  spec.currentLayer = CHART_PLUS_CHART_VIEW_PRIORITY;
  TestBitmap lower(800, 480, 0);
  T_CHART_vDrawUpperRightStrings(lower.p(), &spec, 800, &kFirst, nullptr, &kThird);
  for (PIXEL y = 49; y < 480; ++y) {
    for (PIXEL x = 0; x < 800; ++x) ASSERT_EQ(lower.at(x, y - 49), bmp.at(x, y)) << x << "," << y;
  }
}

TEST(ChartScaleBar, BarTicksAndLabel) {
  drawingSetup();
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), U_STAT_MILES, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
  TestBitmap bmp(800, 480, 0x001F);
  NAV_VIEW_INFO nvi = {};
  nvi.pBitmap = bmp.p();
  nvi.ptCenterMM = {-9830000, 5390000};
  nvi.nPixelsPerMMM = 47700;
  nvi.nChartScale = 17;  // one statute mile
  T_CHART_vRenderChartScale(&nvi, 200, 240, std_11x14_font_def_ptr);
  vExpectGolden(bmp.p(), "chart_scale_bar");
}

constexpr S32 kLeft = -9830000, kBottom = 5390000;

ChartSpec Square(S32 nLeft, S32 nBottom, S32 nSize) {
  return OneMapChart(nLeft, nBottom, nLeft + nSize, nBottom + nSize);
}

class ChartBordersTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    const std::string sBuiltIn = m_sRoot + "/data/DARAVAZO/CHARTS/";
    std::filesystem::remove_all(sBuiltIn);
    std::filesystem::create_directories(sBuiltIn);
    ASSERT_TRUE(WriteFile(sBuiltIn + T_CHART_READB_psNandChartConfig()[0].sNANDChartName,
                          BuildChart(Square(kLeft + 20000, kBottom + 20000, 20000))));
    const std::string sCard = mountCard(0) + "DARAVAZO/CHARTS/";
    std::filesystem::create_directories(sCard);
    ASSERT_TRUE(WriteFile(sCard + "SEA.NV2", BuildChart(Square(kLeft, kBottom, 60000))));
    H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
    TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE); });
    InstallChartDrawing();
  }
  void TearDown() override {
    std::filesystem::remove_all(m_sRoot + "/data/DARAVAZO");
    ChartTest::TearDown();
    T_CHART_vResetChartMemory();
  }
};

TEST_F(ChartBordersTest, BordersBySetting) {
  ASSERT_EQ(T_CHART_nNumCharts(), 2);
  struct Case {
    U32 u32Setting;
    const char *golden;  // null: nothing drawn
  } const cases[] = {{0, nullptr}, {1, "chart_borders_removable"}, {2, "chart_borders_all"}};
  for (const Case &c : cases) {
    H_DATABASE_bUpdateEverythingU32(FCID("SCMB"), c.u32Setting, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    RasterImage img(800, 480);
    BITMAP target = {};
    target.pixels_wide = 800;
    target.pixels_high = 480;
    NAV_VIEW_INFO nvi = {};
    nvi.pBitmap = &target;
    nvi.GrContext = img.gc;
    nvi.ptOffsetCenterMM = {kLeft + 30000, kBottom + 30000};
    nvi.CenterOffset = {400, 240};
    nvi.nPixelsPerMMM = 6000;  // 60 km in about 343 pixels
    gr_SetRotationAngle(&nvi.RotContext, 0);
    nvi.RotContext.IntCosAngle = 1024;
    nvi.RotContext.IntSinAngle = 0;
    T_CHART_vRenderMapBorders(nullptr, &nvi);
    if (c.golden == nullptr) {
      EXPECT_TRUE(img.drawn().empty());
    } else {
      expectRasterGolden(img, c.golden);
    }
  }
}

}  // namespace
