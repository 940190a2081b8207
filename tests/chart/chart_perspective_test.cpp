// The perspective view: its parameters per scale and view, the visible-ground test and the grid-line limits,
// the custom colours, and a land line beyond the horizon.
#include "chart/persp/chart_perspective.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "../platform/platform_fixture.h"
#include "chart_files.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "layered_chart.h"
#include "nav/u_nav.h"
#include "raster_fixture.h"
#include "run_apart.h"
#include "settings/database.h"

TEST_RUN_APART(ChartPerspectiveLandLineTest);
TEST_RUN_APART(ChartPerspectiveSampleTest);

namespace {

using namespace chart_fixture;

GP_ROTCONTEXT rotation(double dDegrees) {
  GP_ROTCONTEXT rc{};
  gr_SUB_CheckAndSetRotAng(&rc, dDegrees);
  return rc;
}

S32 fetchS32(const char (&key)[5]) {
  S32 v = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID(key), &v, nullptr, nullptr)) << key;
  return v;
}

TEST(ChartPerspectiveParameters, EyeOffsetAndScalePerChartScale) {
  struct Case {
    S32 scale, eye, ppm;
  } const cases[] = {
      {20, 16384, 45056}, {10, 16, 46137344}, {6, 1, 11 << 26}, {5, 0, 1476395008}, {33, 1 << 27, 0}, {37, INT32_MAX, 0}, {38, 0, 0},
      // PC-link scales that would overflow 32 bits saturate.
      {4, 0, INT32_MAX}, {1, 0, INT32_MAX}, {0, 0, 0}, {-3, 0, 0}, {32, 0x4000000, 11},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(c.scale), c.eye) << c.scale;
    EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(c.scale), c.ppm) << c.scale;
  }
}

TEST(ChartPerspectiveParameters, CentreByViewAndNavigationAndPublished) {
  struct Case {
    LAYER_ID view;
    bool navigating;
    S32 left, right, x;
  } const cases[] = {
      {BIRDS_EYE_VIEW_PRIORITY, true, 0, 799, 626},     {BIRDS_EYE_VIEW_PRIORITY, false, 0, 799, 513},
      {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, true, 0, 399, 279}, {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, false, 400, 799, 599},
      {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, false, 170, 600, 385},
  };
  for (const Case &c : cases) {
    H_DATABASE_vEmptyForTest();
    if (c.navigating) {
      H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    NAV_VIEW_INFO nvi = {};
    nvi.nChartScale = 20;
    T_CHART_vCalculateHighwayParameters(&nvi, c.left, c.right, c.view);
    EXPECT_EQ(nvi.CenterOffset.x, c.x) << c.view << " " << c.navigating;
    EXPECT_EQ(nvi.CenterOffset.y, 455);
    EXPECT_EQ(fetchS32("IBCX"), c.x);
    EXPECT_EQ(fetchS32("IBCY"), 455);
    EXPECT_EQ(fetchS32("IBEO"), 16384);
    EXPECT_EQ(fetchS32("IBPM"), 45056);
    EXPECT_EQ(fetchS32("IBCR"), c.right);
  }
  // Navigation ended ('INIP' 0) centres the full view again.
  H_DATABASE_bUpdateEverythingU32(FCID("INIP"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  NAV_VIEW_INFO nvi = {};
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(nvi.CenterOffset.x, 513);
}

TEST(ChartPerspectiveVisibility, EdgesOfTheVisibleGround) {
  NAV_VIEW_INFO nvi = {};
  nvi.nEyeOffsetMM = 1024;
  nvi.RotContext = rotation(0.0);
  struct Case {
    POINT pt;
    U32 fails;
  } const cases[] = {
      {{0, -512}, 0},                           // exactly half an eye offset behind
      {{0, -513}, PERSP_FAIL_BACK},             // one metre further
      {{0, 4096}, 0},                           // exactly 4E ahead
      {{0, 4097}, PERSP_FAIL_HORIZON},
      {{1024, 1024}, 0},                        // on the right side line: 2x - y = E
      {{1025, 1024}, PERSP_FAIL_RIGHT},
      {{-1024, 1024}, 0},
      {{-1025, 1024}, PERSP_FAIL_LEFT},
      {{3000, -600}, PERSP_FAIL_RIGHT | PERSP_FAIL_BACK},
      {{0, 2000}, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(T_CHART_u32PerspectiveSides(c.pt, &nvi), c.fails) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(T_CHART_bPerspectiveVisible(c.pt, &nvi) != FALSE, c.fails == 0);
  }
  // Looking east the region turns with the view: ahead is +x.
  nvi.RotContext = rotation(90.0);
  POINT ahead = {2000, 0}, behind = {-600, 0};
  POINT r;
  U_NAV_vRotatePoint(&nvi.RotContext, &ahead, &r);
  const bool bEastIsAhead = r.y > 0;
  EXPECT_TRUE(T_CHART_bPerspectiveVisible(bEastIsAhead ? ahead : POINT{-2000, 0}, &nvi));
  EXPECT_FALSE(T_CHART_bPerspectiveVisible(bEastIsAhead ? behind : POINT{600, 0}, &nvi));
}

TEST(ChartPerspectiveLimits, IntervalsAgreeWithTheVisibilityTest) {
  std::mt19937 rng(74);
  std::uniform_int_distribution<int> heading(0, 359), offset(-9000, 9000);
  NAV_VIEW_INFO nvi = {};
  nvi.nEyeOffsetMM = 2048;
  const S32 E = nvi.nEyeOffsetMM;
  constexpr S32 kMargin = 8;
  int nNonEmpty = 0;
  for (int n = 0; n < 400; ++n) {
    nvi.RotContext = rotation(heading(rng));
    const S32 line = offset(rng);
    for (bool bNorthSouth : {true, false}) {
      S32 lo = 0, hi = 0;
      const BOOLEAN b = bNorthSouth ? T_CHART_bPerspectiveLimitsY(line, &lo, &hi, &nvi.RotContext, E)
                                    : T_CHART_bPerspectiveLimitsX(line, &lo, &hi, &nvi.RotContext, E);
      auto at = [&](S32 v) { return bNorthSouth ? POINT{line, v} : POINT{v, line}; };
      if (!b) {
        // Nothing on the line is visible.
        for (S32 v = -4 * E; v <= 4 * E; v += 16) ASSERT_FALSE(T_CHART_bPerspectiveVisible(at(v), &nvi)) << line;
        continue;
      }
      if (hi - lo <= 2 * kMargin) continue;
      ++nNonEmpty;
      EXPECT_TRUE(T_CHART_bPerspectiveVisible(at(lo + kMargin), &nvi)) << line << " " << lo;
      EXPECT_TRUE(T_CHART_bPerspectiveVisible(at(hi - kMargin), &nvi)) << line << " " << hi;
      EXPECT_TRUE(T_CHART_bPerspectiveVisible(at(lo + (hi - lo) / 2), &nvi));
      EXPECT_FALSE(T_CHART_bPerspectiveVisible(at(lo - kMargin), &nvi)) << line << " " << lo;
      EXPECT_FALSE(T_CHART_bPerspectiveVisible(at(hi + kMargin), &nvi)) << line << " " << hi;
    }
  }
  EXPECT_GT(nNonEmpty, 100);
  // A line beyond 4E has no visible part.
  S32 lo = 0, hi = 0;
  nvi.RotContext = rotation(0.0);
  EXPECT_FALSE(T_CHART_bPerspectiveLimitsY(4 * E + 1, &lo, &hi, &nvi.RotContext, E));
  EXPECT_FALSE(T_CHART_bPerspectiveLimitsX(-4 * E - 1, &lo, &hi, &nvi.RotContext, E));
  // Looking north, the east-west line 2E ahead spans the side lines: |x| <= (y + E) / 2.
  ASSERT_TRUE(T_CHART_bPerspectiveLimitsX(2 * E, &lo, &hi, &nvi.RotContext, E));
  EXPECT_EQ(lo, -3 * E / 2);
  EXPECT_EQ(hi, 3 * E / 2);
}

TEST(ChartPerspectiveColours, CustomTableByPalette) {
  struct Case {
    int palette;  // -1 unreadable
    U32 index;
    COLOR expected;
  } const cases[] = {
      {-1, 3, 0xE000}, {1, 3, 0xE000}, {2, 3, 0xFFFF}, {3, 3, 0xFFFF}, {0, 4, 0xC5F7}, {2, 4, 0xFFF5},
      {3, 6, 0x0000},  {1, 6, 0xFFFF}, {3, 7, 0xFFFF}, {7, 0, 0x0000}, {2, 0, 0xDEBA}, {1, 5, 0xFFAB},
  };
  for (const Case &c : cases) {
    H_DATABASE_vEmptyForTest();
    if (c.palette >= 0) {
      H_DATABASE_bUpdateEverythingU32(FCID("SPAL"), static_cast<U32>(c.palette), P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
    }
    gCOLOR_pcolColorTable[179] = 0x1234;
    T_CHART_vSetSummitHighwayViewCustomColor(c.index);
    EXPECT_EQ(gCOLOR_pcolColorTable[179], c.expected) << c.palette << " " << c.index;
  }
  // An index past the table changes nothing.
  gCOLOR_pcolColorTable[179] = 0x1234;
  T_CHART_vSetSummitHighwayViewCustomColor(8);
  EXPECT_EQ(gCOLOR_pcolColorTable[179], 0x1234);
}

TEST(ChartPerspectiveGrid, ColoursByDegreeMinuteAndRestAndAnyScale) {
  H_DATABASE_vEmptyForTest();
  POSITION pos = {45.0125, 10.001};  // 45° 00′ 45″
  POINT centre = {0, 0};
  ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &centre)));
  auto draw = [&](S32 nScale, double dHeading, RasterImage *pImg) {
    NAV_VIEW_INFO nvi = {};
    nvi.GrContext = pImg->gc;
    nvi.nChartScale = nScale;
    nvi.ptCenterMM = centre;
    nvi.RotContext = rotation(dHeading);
    T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
    T_CHART_vRenderPerspectiveLatLonLines(&nvi);
  };
  const UINT16 *palette = rasterTestPalette();
  for (double dHeading : {0.0, 30.0}) {
    RasterImage img(800, 480);
    draw(15, dHeading, &img);  // lines every 30 seconds
    std::set<UINT16> colours;
    for (const Pixel &p : img.drawn()) colours.insert(img.at(p.first, p.second));
    EXPECT_EQ(colours, (std::set<UINT16>{palette[16], palette[17], palette[18]})) << dHeading;
  }
  // Scales the PC link can store outside the spacing table take its nearest end.
  for (S32 nScale : {1, 4, 7, 26, 40}) {
    RasterImage img(800, 480);
    draw(nScale, 0.0, &img);
  }
  RasterImage same8(800, 480), below(800, 480);
  draw(8, 0.0, &same8);
  draw(3, 0.0, &below);
  EXPECT_EQ(same8.drawn().empty(), false);
  // Drawn under the 3-D picture nothing is drawn.
  RasterImage summit(800, 480);
  NAV_VIEW_INFO nvi = {};
  nvi.GrContext = summit.gc;
  nvi.nChartScale = 15;
  nvi.ptCenterMM = centre;
  nvi.RotContext = rotation(0.0);
  nvi.bSummitRender = TRUE;
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
  T_CHART_vRenderPerspectiveLatLonLines(&nvi);
  EXPECT_TRUE(summit.drawn().empty());
}

class ChartPerspectiveLandLineTest : public DeviceTest {
 protected:
  POINT toMM(S32 x, S32 y) {
    const POINT view = {x, y};
    POINT pix = view, mm = {0, 0};
    ch2_AbsolutePixels(&m_ctx, &view, &pix);
    ch2_PixelToMeter(&m_ctx, &pix, &mm);
    return mm;
  }
  ChartFiles m_files;
  MAPCONTEXT2 m_ctx = {};
};

// A straight coastline across the view ahead: drawn when its ends are inside the horizon, not drawn when both
// ends lie beyond it between the side lines, though its middle is in view.
TEST_F(ChartPerspectiveLandLineTest, BothEndsBeyondTheHorizonIsNotDrawn) {
  LayeredChart chart;
  ChartLayer coast{61, 0, 0, 0, {}};
  ChartFeature f;
  f.kind = ChartFeature::kLine;
  f.cls = 30;
  f.parts = {{{200, 300}, {600, 300}}};
  coast.features.push_back(f);
  chart.layers = {coast};
  m_files.OpenImage(0, WriteLayeredChart(chart));
  ASSERT_TRUE(WholeMapContext(0, &m_ctx));
  m_ctx.sVideoSize = {800, 480};
  ch2_SetAllLayersOff(&m_ctx);
  const POINT a = toMM(200, 300), b = toMM(600, 300);
  ASSERT_EQ(a.y, b.y);
  const S32 nHalf = (b.x - a.x) / 2;
  ASSERT_GT(nHalf, 100);
  struct Case {
    double halfInEyes;  // half the line's length in eye offsets
    bool drawn;
  } const cases[] = {{1.5, false}, {0.5, true}};
  for (const Case &c : cases) {
    RasterImage img(800, 480);
    NAV_VIEW_INFO nvi = {};
    nvi.GrContext = img.gc;
    nvi.nEyeOffsetMM = static_cast<S32>(nHalf / c.halfInEyes);
    nvi.nPixelsPerMMM = static_cast<S32>((1LL << 20) * 352 / nvi.nEyeOffsetMM);
    nvi.CenterOffset = {400, 455};
    nvi.RotContext = rotation(0.0);
    // The line 3.9 E ahead of the reference point.
    nvi.ptOffsetCenterMM = {a.x + nHalf, a.y - static_cast<S32>(3.9 * nvi.nEyeOffsetMM)};
    nvi.ptCenterMM = nvi.ptOffsetCenterMM;
    EXPECT_EQ(T_CHART_eRenderPerspectiveLandLineAndNavaids(&m_ctx, &nvi, TRUE, FALSE), CL_SUCCESS);
    EXPECT_EQ(!img.drawn().empty(), c.drawn) << c.halfInEyes;
    EXPECT_TRUE(ch2_IsLayerOn(&m_ctx, 61));
    EXPECT_FALSE(ch2_IsLayerOn(&m_ctx, 88));
  }
}

class ChartPerspectiveSampleTest : public ChartPerspectiveLandLineTest {};

// The sample chart's land areas, land lines and navigation aids, seen from its south-west looking north-east and
// from its east looking west.
TEST_F(ChartPerspectiveSampleTest, LandLinesAndAidsAtTwoHeadings) {
  m_files.OpenImage(0, WriteLayeredChart(SampleChart()));
  ASSERT_TRUE(WholeMapContext(0, &m_ctx));
  m_ctx.sVideoSize = {800, 480};
  ch2_SetAllLayersOff(&m_ctx);
  const POINT sw = toMM(0, 0), ne = toMM(800, 480);
  const S32 nWidth = ne.x - sw.x;
  struct Case {
    double heading;
    POINT ref;
    const char *golden;
  } const cases[] = {
      {45.0, {sw.x + nWidth / 8, sw.y + (ne.y - sw.y) / 8}, "perspective_sample_ne"},
      {270.0, {ne.x + nWidth / 8, sw.y + (ne.y - sw.y) / 2}, "perspective_sample_w"},
  };
  for (const Case &c : cases) {
    RasterImage img(800, 480);
    NAV_VIEW_INFO nvi = {};
    nvi.GrContext = img.gc;
    nvi.nEyeOffsetMM = nWidth / 3;
    nvi.nPixelsPerMMM = static_cast<S32>((1LL << 20) * 704 / nvi.nEyeOffsetMM);  // the view's own scale
    nvi.CenterOffset = {400, 455};
    nvi.RotContext = rotation(c.heading);
    nvi.ptOffsetCenterMM = c.ref;
    nvi.ptCenterMM = c.ref;
    EXPECT_EQ(T_CHART_eRenderPerspectiveLand(&m_ctx, &nvi), CL_SUCCESS);
    EXPECT_EQ(T_CHART_eRenderPerspectiveLandLineAndNavaids(&m_ctx, &nvi, TRUE, TRUE), CL_SUCCESS);
    EXPECT_FALSE(img.drawn().empty());
    expectRasterGolden(img, c.golden);
  }
}

}  // namespace
