// The layer-code callback chain, the grid (its colours, spacing, the date line, and its rows against PROJ's
// Mercator), the photo blend and the overlay blend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "chart/task/chart_layer_callbacks.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "layered_chart.h"
#include "reference_tool.h"
#include "settings/database.h"
#include "view/buffers.h"

namespace {

constexpr UCHAR kArea = 42, kPoint = 60, kLine = 61;

struct ChainCase {
  const char *what;
  SUMMIT_OVERLAY_STYLE eStyle;
  PL_LAYERCODE_CALLBACK first;
  std::vector<std::pair<UCHAR, PL_LAYERCODE_CALLBACK>> steps;  // layer code, the link installed after it
};

class ChartCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    chart_fixture::InstallChartDrawing();
    CHART_TASK_vResetForTest();
  }
};

TEST_F(ChartCallbackTest, ChainOrder) {
  const ChainCase cases[] = {
      {"land: photos, fill, grid, hidden",
       SUMMIT_OVERLAY_LAND,
       T_CHART_vLayerCodeCallbackDrawAerialPhotos,
       {{62, T_CHART_vLayerCodeCallbackDrawAerialPhotos},
        {38, T_CHART_vLayerCodeCallbackFillUnfilledAreas},
        {62, T_CHART_vLayerCodeCallbackFillUnfilledAreas},
        {kArea, T_CHART_vLayerCodeCallbackLatLonLines},
        {kLine, T_CHART_vLayerCodeCallbackHidden},
        {kPoint, nullptr}}},
      {"land and water: photos, grid, hidden",
       SUMMIT_OVERLAY_LAND_AND_WATER,
       T_CHART_vLayerCodeCallbackDrawAerialPhotos,
       {{kArea, T_CHART_vLayerCodeCallbackDrawAerialPhotos}, {kLine, T_CHART_vLayerCodeCallbackHidden}, {kPoint, nullptr}}},
      {"no photos: grid first",
       SUMMIT_OVERLAY_HIDDEN,
       T_CHART_vLayerCodeCallbackLatLonLines,
       {{kArea, T_CHART_vLayerCodeCallbackLatLonLines}, {kPoint, nullptr}}},
      {"hidden style never leaves the photo link",
       SUMMIT_OVERLAY_HIDDEN,
       T_CHART_vLayerCodeCallbackDrawAerialPhotos,
       {{kPoint, T_CHART_vLayerCodeCallbackDrawAerialPhotos}}},
  };
  for (const ChainCase &c : cases) {
    H_DATABASE_bUpdateEverythingU32(FCID("SPCO"), c.eStyle, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    // The task takes the style from the run-system start-up or from its notice; here straight from the row.
    CHART_TASK_vResetForTest();
    T_CHART_vSetOverlayStyleForTest(c.eStyle);
    PLTK_WINDOWINFO wi{};
    wi.LayerCodeCallback = c.first;
    for (const auto &[code, next] : c.steps) {
      wi.LayerCodeCallback(&wi, code);
      EXPECT_EQ(wi.LayerCodeCallback, next) << c.what << " at layer " << int(code);
    }
  }
}

TEST_F(ChartCallbackTest, GridColourAndSpacing) {
  EXPECT_EQ(T_CHART_u32LatLonLineColour(45.0), 16u);
  EXPECT_EQ(T_CHART_u32LatLonLineColour(-45.0), 16u);
  EXPECT_EQ(T_CHART_u32LatLonLineColour(45.5), 17u);
  EXPECT_EQ(T_CHART_u32LatLonLineColour(45.0 + 30.0 / 60 + 15.0 / 3600), 18u);
  EXPECT_EQ(T_CHART_u32LatLonLineColour(180.0), 16u);
  EXPECT_EQ(T_CHART_u32LatLonLineColour(-(179.0 + 59.0 / 60)), 17u);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonLineSpacing(8, FALSE), 1.0 / 7200);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonLineSpacing(16, TRUE), 3.0 / 60);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonLineSpacing(25, TRUE), 30.0);
  // Outside the table: its nearest end.
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonLineSpacing(31, TRUE), 30.0);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonLineSpacing(3, FALSE), 1.0 / 7200);
}

TEST_F(ChartCallbackTest, PhotoAndOverlayBlends) {
  struct Case {
    COLOR chart, photo;
    U8 a;
    COLOR want;
  } const cases[] = {
      {0xFFFF, 0x0000, 0, 0x0000},  // 'SPOT' 0: the photo
      {0xF800, 0x001F, 255, 0xF000},  // 'SPOT' 100: 255/256 of the chart, a trace of the photo lost to rounding
      {0xFFFF, 0x0000, 128, 0x7BEF},
  };
  for (const Case &c : cases) EXPECT_EQ(T_CHART_colBlendPhoto(c.chart, c.photo, c.a), c.want) << int(c.a);
  // The overlay blend turns rows over; magenta shows the base.
  std::vector<COLOR> base(1024 * 768, 0x001F), overlay(1024 * 768, 0xF800), out(1024 * 768, 0);
  overlay[5] = 0xF81F;
  T_CHART_vBlendImages(base.data(), overlay.data(), out.data(), 102);
  EXPECT_EQ(out[767 * 1024 + 5], 0x001F);
  const COLOR want = static_cast<COLOR>(((102 * 31) >> 8) << 11 | (((256 - 102) * 31) >> 8));
  EXPECT_EQ(out[767 * 1024 + 6], want);
  EXPECT_EQ(out[0], want);
}

// The grid drawn into a north-up picture around a centre: the rows of its lines.
class GridTest : public ChartCallbackTest {
 protected:
  void draw(double dLat, double dLon, S32 nScale, BOOLEAN bCartography) {
    // The three grid colours told apart (the initial table has one colour for all three).
    const COLOR acGrid[3] = {0xF800, 0x07E0, 0x001F};
    COLOR_vSetColorTableSection(148 + 16, 3, acGrid);
    m_pixels.assign(1024 * 768, 0x1234);
    G_BUFFERS_pCreateBitmap(1024, 768, &m_bitmap, reinterpret_cast<U32 *>(m_pixels.data()));
    m_nvi = {};
    m_nvi.pBitmap = &m_bitmap;
    gr_InitGC(&m_nvi.GrContext, 1024, 768, reinterpret_cast<VSCREENPTR>(m_pixels.data()));
    gr_ResetRotationContext(&m_nvi.RotContext);
    m_nvi.CenterOffset = {512, 384};
    POSITION pos = {dLat, dLon};
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &m_nvi.ptCenterMM)));
    m_nvi.ptOffsetCenterMM = m_nvi.ptCenterMM;
    m_nvi.nChartScale = nScale;
    m_nvi.nPixelsPerMMM = 1 << (32 - nScale);
    T_CHART_vRenderLatLonLines(&m_nvi, bCartography);
  }
  COLOR chartColour(U32 n) const { return gCOLOR_pcolColorTable[148 + n]; }
  // Memory rows where column x has the colour.
  std::vector<S32> rowsOf(S32 x, COLOR c) const {
    std::vector<S32> rows;
    for (S32 r = 0; r < 768; ++r) {
      if (m_pixels[static_cast<size_t>(r) * 1024 + x] == c) rows.push_back(r);
    }
    return rows;
  }
  std::vector<S32> columnsOf(S32 r, COLOR c) const {
    std::vector<S32> cols;
    for (S32 x = 0; x < 1024; ++x) {
      if (m_pixels[static_cast<size_t>(r) * 1024 + x] == c) cols.push_back(x);
    }
    return cols;
  }
  std::vector<COLOR> m_pixels;
  BITMAP m_bitmap{};
  NAV_VIEW_INFO m_nvi{};
};

TEST_F(GridTest, BothSidesOfTheDateLine) {
  // One minute of longitude is 464 pixels at scale 14: 180 degrees 28 pixels right of the centre, the next
  // minute line west of Greenwich's opposite beyond it.
  draw(10.0, 179.999, 14, TRUE);
  ASSERT_NE(chartColour(16), chartColour(17));
  auto near = [](const std::vector<S32> &cols, S32 lo, S32 hi) {
    for (S32 x : cols) {
      if (x >= lo && x <= hi) return true;
    }
    return false;
  };
  EXPECT_TRUE(near(columnsOf(100, chartColour(16)), 535, 545)) << "180 degrees";
  EXPECT_TRUE(near(columnsOf(100, chartColour(17)), 998, 1010)) << "-179 degrees 59 minutes";
}

// Each whole-minute latitude line sits on the row PROJ's Mercator puts it at, within one pixel.
TEST_F(GridTest, LatitudeRowsMatchProj) {
  const double dLat = 45.0 + 7.3 / 60, dLon = 10.0;
  const S32 nScale = 16;  // one minute apart
  draw(dLat, dLon, nScale, FALSE);
  std::ostringstream in;
  std::vector<double> lats;
  for (int m = -12; m <= 12; ++m) {
    const double v = std::floor(dLat * 60 + m) / 60.0;
    lats.push_back(v);
    in << dLon << " " << v << "\n";
  }
  in << dLon << " " << dLat << "\n";
  const std::vector<std::string> out = RunReference(
      "cct -z 0 -t 0 -d 6 +proj=pipeline +step +proj=geoc +a=6378388 +es=0.0067188444694032 +step +proj=merc "
      "+R=6378388",
      in.str());
  ASSERT_EQ(out.size(), lats.size() + 1);
  auto yOf = [&](size_t i) {
    double x = 0, y = 0;
    std::istringstream(out[i]) >> x >> y;
    return y;
  };
  const double yCentre = yOf(lats.size());
  int nChecked = 0;
  for (size_t i = 0; i < lats.size(); ++i) {
    const double dRow = 384.0 - 1.0 - (yOf(i) - yCentre) * m_nvi.nPixelsPerMMM / 1048576.0;
    if (dRow < 2 || dRow > 765) continue;
    const COLOR c = chartColour(T_CHART_u32LatLonLineColour(lats[i]));
    const std::vector<S32> rows = rowsOf(700, c);
    bool bNear = false;
    for (S32 r : rows) bNear = bNear || std::fabs(r - dRow) <= 1.0;
    EXPECT_TRUE(bNear) << lats[i] << " expected near row " << dRow;
    ++nChecked;
  }
  EXPECT_GE(nChecked, 3);
}

}  // namespace
