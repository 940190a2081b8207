// The layer-code callback chain, the grid (its colours, spacing, the date line, and its rows against PROJ's
// Mercator), the photo blend and the overlay blend, and aerial photos drawn into renders of the sample chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chart_writer.h"
#include "chartlib/info/ap_photo.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "kernel_test_util.h"
#include "layered_chart.h"
#include "reference_tool.h"
#include "run_apart.h"
#include "sample_chart_fixture.h"
#include "settings/database.h"
#include "toolkit_pictures.h"
#include "view/buffers.h"

TEST_RUN_APART(ChartPhotoTest);

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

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

// Aerial photos over renders of the sample chart: the photo directory SEA.AP beside the chart, the photo files
// in the card's photo folder: a photo given a colour is a JPEG of that colour, any other a text file whose read
// fails and is logged.
class ChartPhotoTest : public chart_fixture::SampleChartTest {
 protected:
  static constexpr S32 kCol0 = 640, kRow0 = 440, kCol1 = 760, kRow1 = 560;  // a photo over deep water
  void SetUp() override {
    SampleChartTest::SetUp();
    setBool("SCLG", FALSE);  // no grid lines across the photos
    loadSampleChart();
    ASSERT_TRUE(render());  // the view the photos are placed in
    m_nvi = *T_CHART_pRenderNVI();
    BOOL bValid = 0;
    m_nLevel = ap_ScaleLevel(T_CHART_pRenderImage()->MapContext.sMapView.fRange, &bValid);
    ASSERT_TRUE(bValid);
    T_CHART_vInvalidateChartImages();
  }
  // The photo reads of a render that failed (photos without a colour), from its log.
  static size_t failedReads(const std::string &sLog) {
    size_t n = 0;
    for (size_t at = sLog.find(" not read ("); at != std::string::npos; at = sLog.find(" not read (", at + 1)) ++n;
    return n;
  }
  bool renderCountingFailedReads(size_t *pnFailed) {
    CaptureStdout();
    const bool bOk = render();
    *pnFailed = failedReads(GetCapturedStdout());
    return bOk;
  }
  // Mercator metres of an image pixel of that view (rows run down).
  AP_LATLONG at(S32 col, S32 row) const {
    const long long llPpm = m_nvi.nPixelsPerMMM;
    const long long x = m_nvi.ptOffsetCenterMM.x + (static_cast<long long>(col) - 512) * (1 << 20) / llPpm;
    const long long y = m_nvi.ptOffsetCenterMM.y + (384 - static_cast<long long>(row)) * (1 << 20) / llPpm;
    return {static_cast<SINT>(x), static_cast<SINT>(y)};
  }
  // A photo over the image rectangle, for the zoom level of the view's range shifted by nLevels.
  chart_fixture::PhotoEntry photo(const char *pcName, S32 nLevels = 0, S32 col0 = kCol0, S32 row0 = kRow0,
                                  S32 col1 = kCol1, S32 row1 = kRow1) const {
    chart_fixture::PhotoEntry p;
    const AP_LATLONG ll = at(col0, row1), ur = at(col1, row0);
    p.x1 = ll.ilongitude;
    p.y1 = ll.ilatitude;
    p.x2 = ur.ilongitude;
    p.y2 = ur.ilatitude;
    p.xResolution = p.yResolution = 1000;
    p.lower = p.upper = m_nLevel + nLevels;
    p.path = pcName;
    return p;
  }
  // The directory and the photo files on the card, the chart loaded again with them; no cached image.
  void loadPhotos(const std::vector<chart_fixture::PhotoEntry> &photos) {
    const std::string sDir = mountCard(0) + "DARAVAZO/CHARTS/";
    std::filesystem::create_directories(sDir + "TOPDOWN");
    chart_fixture::PhotoDirectoryWriter w;
    for (const chart_fixture::PhotoEntry &p : photos) {
      w.Photo(p);
      const auto it = m_colours.find(p.path);
      if (it == m_colours.end()) {
        std::ofstream(sDir + "TOPDOWN/" + p.path) << "picture";
      } else {
        test_pictures::writeSolidJpeg(sDir + "TOPDOWN/" + p.path, static_cast<S32>(p.xResolution),
                                      static_cast<S32>(p.yResolution), it->second[0], it->second[1], it->second[2]);
      }
    }
    w.End();
    ASSERT_TRUE(chart_fixture::WriteFile(sDir + "SEA.AP", w.Data()));
    loadSampleChart();
    T_CHART_vInvalidateChartImages();
  }
  // Photo files of one colour: full-scale channels, whose RGB565 words are kRed, kGreen and kBlue.
  static constexpr COLOR kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;
  void colour(const std::string &sName, COLOR c) {
    m_colours[sName] = {static_cast<U8>(c & 0xF800 ? 255 : 0), static_cast<U8>(c & 0x07E0 ? 255 : 0),
                        static_cast<U8>(c & 0x001F ? 255 : 0)};
  }
  static void photoSettings(SUMMIT_OVERLAY_STYLE eStyle, U32 u32Opacity, BOOLEAN bPhotos = TRUE) {
    T_CHART_vSetOverlayStyleForTest(eStyle);
    set("SPOT", u32Opacity);
    setBool("IPEN", bPhotos);
  }
  // The share of the rectangle's pixels in the newest image that have the colour.
  static double share(COLOR c, S32 col0 = kCol0 + 10, S32 row0 = kRow0 + 10, S32 col1 = kCol1 - 10,
                      S32 row1 = kRow1 - 10) {
    const COLOR *px = G_BITMAP_pcolPixels(T_CHART_pNewestChartImage()->pBitmap);
    int n = 0, nSame = 0;
    for (S32 r = row0; r < row1; ++r) {
      for (S32 col = col0; col < col1; ++col, ++n) nSame += px[r * CHART_IMAGE_WIDTH + col] == c;
    }
    return static_cast<double>(nSame) / n;
  }
  NAV_VIEW_INFO m_nvi{};
  S32 m_nLevel = 0;
  std::map<std::string, std::array<U8, 3>> m_colours;
  test_pictures::Toolkit m_toolkit;
};

// The render installs the photo link first only with photos shown below full opacity; otherwise the grid link
// comes first and no photo is read.
TEST_F(ChartPhotoTest, PhotoLinkOnlyBelowFullOpacity) {
  loadPhotos({photo("a.jpg")});
  struct Case {
    SUMMIT_OVERLAY_STYLE eStyle;
    U32 u32Opacity;
    int nPhotos;  // 'IPEN': -1 missing
    bool bRead;
  } const cases[] = {
      {SUMMIT_OVERLAY_LAND_AND_WATER, 60, 1, true},   {SUMMIT_OVERLAY_LAND_AND_WATER, 99, 1, true},
      {SUMMIT_OVERLAY_LAND, 60, 1, true},             {SUMMIT_OVERLAY_LAND_AND_WATER, 100, 1, false},
      {SUMMIT_OVERLAY_LAND_AND_WATER, 150, 1, false}, {SUMMIT_OVERLAY_LAND_AND_WATER, 60, 0, false},
      {SUMMIT_OVERLAY_LAND_AND_WATER, 60, -1, false}, {SUMMIT_OVERLAY_HIDDEN, 60, 1, false},
  };
  for (const Case &c : cases) {
    photoSettings(c.eStyle, c.u32Opacity, static_cast<BOOLEAN>(c.nPhotos > 0));
    if (c.nPhotos < 0) H_DATABASE_vDeleteEntry(FCID("IPEN"));
    T_CHART_vInvalidateChartImages();
    size_t nReads = 0;
    ASSERT_TRUE(renderCountingFailedReads(&nReads));
    EXPECT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
    EXPECT_EQ(nReads, c.bRead ? 1u : 0u)
        << "style " << c.eStyle << ", opacity " << c.u32Opacity << ", photos " << c.nPhotos;
  }
}

// The opacity the render decides by: 'SPOT' (60 missing), 100 without photos or with a lake-chart card open.
TEST_F(ChartPhotoTest, PhotoOpacity) {
  struct Case {
    int nSpot, nPhotos;  // -1 missing
    U32 u32Want;
  } const cases[] = {{40, 1, 40}, {-1, 1, 60}, {150, 1, 150}, {40, 0, 100}, {40, -1, 100}};
  for (const Case &c : cases) {
    if (c.nSpot < 0) {
      H_DATABASE_vDeleteEntry(FCID("SPOT"));
    } else {
      set("SPOT", static_cast<U32>(c.nSpot));
    }
    if (c.nPhotos < 0) {
      H_DATABASE_vDeleteEntry(FCID("IPEN"));
    } else {
      setBool("IPEN", static_cast<BOOLEAN>(c.nPhotos));
    }
    EXPECT_EQ(T_CHART_u32PhotoOpacity(), c.u32Want) << c.nSpot << ", " << c.nPhotos;
  }
  set("SPOT", 40);
  setBool("IPEN", TRUE);
  openLakeChart(1, lakeCard(1));
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(T_CHART_u32PhotoOpacity(), 100u) << "lake-chart card";
}

// At opacity 0 the photo's pixels replace the chart's. North up the rest of the image keeps the chart; with the
// chart turned, the photos are read into a square around the view that is first filled with entry 151.
TEST_F(ChartPhotoTest, PhotoDrawnIntoTheRender) {
  const COLOR colPhoto = kGreen, colSquare = 0x8811;
  colour("a.jpg", colPhoto);
  loadPhotos({photo("a.jpg")});
  gCOLOR_pcolColorTable[151] = colSquare;
  photoSettings(SUMMIT_OVERLAY_LAND_AND_WATER, 0);
  for (S32 s32Orientation : {0, 1}) {
    set("SCOR", static_cast<U32>(s32Orientation));
    T_CHART_vInvalidateChartImages();
    size_t nFailed = 0;
    ASSERT_TRUE(renderCountingFailedReads(&nFailed));
    ASSERT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
    EXPECT_EQ(T_CHART_pNewestChartImage()->nChartRotation, 0);
    EXPECT_EQ(nFailed, 0u);
    EXPECT_GT(share(colPhoto), 0.95) << "orientation " << s32Orientation;
    // Deep water right of the photo.
    EXPECT_EQ(share(colSquare, 850, 450, 1000, 560) > 0.95, s32Orientation != 0) << "orientation " << s32Orientation;
  }
}

// The photo link called directly (the render never installs it at opacity 100): 'SPOT' 0 puts the photo's
// pixels, 100 keeps 255/256 of the chart; outside the photo the chart stays.
TEST_F(ChartPhotoTest, PhotoLinkBlendsBySpot) {
  colour("a.jpg", kBlue);
  loadPhotos({photo("a.jpg")});
  photoSettings(SUMMIT_OVERLAY_LAND_AND_WATER, 100);
  ASSERT_TRUE(render());
  ASSERT_LT(share(kBlue), 0.05) << "no photo at opacity 100";
  struct Case {
    U32 u32Spot;
    COLOR colInside;
  } const cases[] = {{0, 0x001F}, {100, 0xF000}, {50, static_cast<COLOR>(((127 * 31) >> 8) << 11 | ((129 * 31) >> 8))}};
  for (const Case &c : cases) {
    set("SPOT", c.u32Spot);
    BITMAP *pBitmap = T_CHART_pRenderNVI()->pBitmap;  // the bitmap the chain draws on
    std::fill_n(G_BITMAP_pcolPixels(pBitmap), CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT, static_cast<COLOR>(0xF800));
    PLTK_WINDOWINFO wi{};
    wi.LayerCodeCallback = T_CHART_vLayerCodeCallbackDrawAerialPhotos;
    TEST_vRunAsTask<CHARTTASK>([&] { wi.LayerCodeCallback(&wi, kPoint); });
    EXPECT_GT(share(c.colInside), 0.99) << "'SPOT' " << c.u32Spot;
    EXPECT_EQ(share(0xF800, 0, 0, 300, 200), 1.0) << "'SPOT' " << c.u32Spot;
    EXPECT_EQ(wi.LayerCodeCallback, nullptr) << "photos, grid and publishing done";
  }
}

// The first query takes the view's range; while it finds nothing, the range is tried at 1/2, 2, 1/4, 4, 1/8 and 8
// times. A photo only for twice the range is found at the second try, after the half range, which when it finds a
// photo ends the tries.
TEST_F(ChartPhotoTest, RetriesOfTheRange) {
  const COLOR acColours[] = {kBlue, kRed};  // of "p0.jpg", "p1.jpg"
  struct Case {
    std::vector<S32> levels;  // of "p0.jpg", "p1.jpg": levels above the view's range's
    int nDrawn;               // the photo drawn, -1 none
  } const cases[] = {
      {{0}, 0}, {{1}, 0}, {{-1}, 0}, {{3}, 0}, {{-3}, 0}, {{4}, -1}, {{-4}, -1}, {{-1, 1}, 0}, {{-5, 1}, 1},
  };
  colour("p0.jpg", acColours[0]);
  colour("p1.jpg", acColours[1]);
  for (const Case &c : cases) {
    std::vector<chart_fixture::PhotoEntry> photos;
    std::string sLevels;
    for (size_t i = 0; i < c.levels.size(); ++i) {
      photos.push_back(photo(("p" + std::to_string(i) + ".jpg").c_str(), c.levels[i]));
      sLevels += std::to_string(c.levels[i]) + " ";
    }
    loadPhotos(photos);
    photoSettings(SUMMIT_OVERLAY_LAND_AND_WATER, 0);
    ASSERT_TRUE(render());
    ASSERT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
    for (S32 n = 0; n < 2; ++n) {
      EXPECT_EQ(share(acColours[n]) > 0.95, c.nDrawn == n) << "photo " << n << ", levels " << sLevels;
    }
  }
}

// A photo that covers no width or no height would divide by zero; it is skipped and logged, as is one that only
// touches the image, and the photos after it are still drawn.
TEST_F(ChartPhotoTest, EmptyPhotosSkipped) {
  const AP_LATLONG middle = at(512, 384);
  chart_fixture::PhotoEntry thin = photo("thin.jpg"), flat = photo("flat.jpg"), edge = photo("edge.jpg");
  thin.x2 = thin.x1;
  flat.y2 = flat.y1;
  edge.x2 = at(0, 384).ilongitude;  // the image's left edge
  edge.x1 = edge.x2 - 5000;
  edge.y1 = middle.ilatitude - 5000;
  edge.y2 = middle.ilatitude + 5000;
  colour("a.jpg", kGreen);
  loadPhotos({thin, flat, edge, photo("a.jpg")});
  photoSettings(SUMMIT_OVERLAY_LAND_AND_WATER, 0);
  CaptureStdout();
  ASSERT_TRUE(render());
  const std::string sLog = GetCapturedStdout();
  EXPECT_NE(sLog.find("thin.jpg covers no area, skipped"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("flat.jpg covers no area, skipped"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("edge.jpg not visible, skipped"), std::string::npos) << sLog;
  EXPECT_EQ(failedReads(sLog), 0u) << "the skipped photos' text files are never read";
  EXPECT_GT(share(kGreen), 0.95);
  EXPECT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
}

}  // namespace
