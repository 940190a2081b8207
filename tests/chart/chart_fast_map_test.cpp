// The fast outline map: the sample chart's outline against its golden picture, time slices that resume where
// they stopped and add up to the same picture, a chart closed under the map, and the view leaving the charts.
#include <gtest/gtest.h>

#include <vector>

#include "../platform/platform_fixture.h"
#include "chart/view/chart_fast_map.h"
#include "chart_files.h"
#include "kernel_test_util.h"
#include "layered_chart.h"
#include "platform/clock.h"
#include "raster_fixture.h"
#include "run_apart.h"
#include "settings/database.h"
#include "view/view_task.h"

TEST_RUN_APART(ChartFastMapTest);

namespace {

using namespace chart_fixture;

constexpr SINT kW = 1024, kH = 768;

// Coastline (layer 61) of many short lines, enough for several 64-vector checks, plus an island of layer 60.
LayeredChart ManyLines() {
  LayeredChart chart;
  ChartLayer coast{61, 0, 0, 0, {}};
  for (int i = 0; i < 400; ++i) {
    ChartFeature f;
    f.kind = ChartFeature::kLine;
    f.cls = 29;
    const int32_t x = 10 + (i * 37) % 760, y = 10 + (i * 53) % 440;
    f.parts = {{{x, y}, {x + 20, y + 7}, {x + 31, y - 5}}};
    coast.features.push_back(f);
  }
  chart.layers = {coast};
  return chart;
}

class ChartFastMapTest : public DeviceTest {
 protected:
  // The chart in slot 0 with a whole-map context; the outline drawn centred in a 1024 x 768 picture.
  void open(const LayeredChart &chart) {
    m_files.OpenImage(0, WriteLayeredChart(chart));
    ASSERT_TRUE(WholeMapContext(0, &m_ctx));
    m_ctx.sVideoSize = {kW, kH};
    ch2_SetAllLayersOff(&m_ctx);
  }
  ERRORCODE draw(RasterImage &img, BOOLEAN bContinue) {
    NAV_VIEW_INFO nvi = {};
    nvi.GrContext = img.gc;
    nvi.ptCenterRel = {kLayeredWidth / 2, kLayeredHeight / 2};
    nvi.CenterOffset = {kW / 2, kH / 2};
    nvi.RotContext.IntCosAngle = 1024;
    return T_CHART_eRenderFastMap(&m_ctx, nullptr, &nvi, bContinue);
  }
  ChartFiles m_files;
  MAPCONTEXT2 m_ctx = {};
};

TEST_F(ChartFastMapTest, SampleChartOutline) {
  open(SampleChart());
  RasterImage img(kW, kH);
  EXPECT_EQ(draw(img, FALSE), CHART_FAST_MAP_DONE);
  EXPECT_TRUE(ch2_IsLayerOn(&m_ctx, 61) && ch2_IsLayerOn(&m_ctx, 60) && ch2_IsLayerOn(&m_ctx, 58));
  EXPECT_FALSE(ch2_IsLayerOn(&m_ctx, 38));
  EXPECT_FALSE(img.drawn().empty());
  expectRasterGolden(img, "fast_map_sample_chart");
}

TEST_F(ChartFastMapTest, SlicesResumeToTheSamePicture) {
  SKIP_WITHOUT_TEST_CLOCK();
  open(ManyLines());
  RasterImage whole(kW, kH);
  ASSERT_EQ(draw(whole, FALSE), CHART_FAST_MAP_DONE);
  const U32 u32Vectors = T_CHART_u32FastMapVectors();
  ASSERT_GT(u32Vectors, 200u);

  // Every block read takes longer than a slice.
  m_files.beforeBlock = [](int, uint32_t) { PLATFORM_CLOCK_vAdvanceTestClockMs(101); };
  RasterImage sliced(kW, kH);
  ch2_SetAllLayersOff(&m_ctx);
  int nSlices = 1;
  ERRORCODE e = draw(sliced, FALSE);
  while (e == CHART_FAST_MAP_SLICE_ENDED && nSlices < 1000) {
    ++nSlices;
    e = draw(sliced, TRUE);
  }
  EXPECT_EQ(e, CHART_FAST_MAP_DONE);
  EXPECT_GT(nSlices, 1);
  EXPECT_EQ(T_CHART_u32FastMapVectors(), u32Vectors);
  EXPECT_EQ(sliced.words, whole.words);
}

TEST_F(ChartFastMapTest, AChartClosedUnderTheMapEndsItAsComplete) {
  open(ManyLines());
  RasterImage whole(kW, kH);
  ASSERT_EQ(draw(whole, FALSE), CHART_FAST_MAP_DONE);
  int nBlocks = 0;
  m_files.beforeBlock = [&](int slot, uint32_t) {
    if (++nBlocks == 4) m_files.Close(slot);
  };
  ch2_SetAllLayersOff(&m_ctx);
  RasterImage part(kW, kH);
  EXPECT_EQ(draw(part, FALSE), CHART_FAST_MAP_DONE);
  const PixelSet drawn = part.drawn();
  EXPECT_LT(drawn.size(), whole.drawn().size());
  // What was drawn is part of the whole outline.
  const PixelSet all = whole.drawn();
  for (const auto &p : drawn) EXPECT_TRUE(all.count(p)) << p.first << "," << p.second;
  // A continuation after the end does nothing more.
  EXPECT_EQ(draw(part, TRUE), CHART_FAST_MAP_DONE);
}

TEST_F(ChartFastMapTest, AViewChangeAwayFromTheChartsEndsTheSlice) {
  open(ManyLines());
  T_VIEW_vSetViewChangedFlags();
  H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  RasterImage img(kW, kH);
  EXPECT_EQ(draw(img, FALSE), CHART_FAST_MAP_SLICE_ENDED);
  EXPECT_EQ(T_CHART_u32FastMapVectors(), 62u);  // stopped before the 63rd vector
  EXPECT_EQ(draw(img, TRUE), CHART_FAST_MAP_SLICE_ENDED);
  // Back in a chart view the map goes on to its end.
  H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  EXPECT_EQ(draw(img, TRUE), CHART_FAST_MAP_DONE);
  EXPECT_GT(T_CHART_u32FastMapVectors(), 200u);
}

}  // namespace
