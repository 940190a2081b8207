// Finding a cached chart image for a view, judging whether a new render is needed, and copying images and
// saved screens into a pane.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "chart/chart_convert.h"
#include "chart/view/chart_view_choice.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/chart_images.h"
#include "chart/chart_lock.h"
#include "chart_fixture.h"
#include "run_apart.h"
#include "draw/bmp.h"
#include "draw/color.h"
#include "draw/pixel.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "settings/database.h"

TEST_RUN_APART(ChartImageLookupTest);
TEST_RUN_APART(ChartPaneCopyTest);

namespace {

constexpr S32 kScale = 12;
constexpr COLOR kImageColour = 0x1234;

// A map context whose relative pixels equal Mercator metres.
MAPCONTEXT2 identityContext() {
  MAPCONTEXT2 c = {};
  c.sMapHeader.slRightInMercatorMeters = c.sMapHeader.slResolutionX = 100000;
  c.sMapHeader.slTopInMercatorMeters = c.sMapHeader.slResolutionY = 100000;
  return c;
}

GP_ROTCONTEXT rotation(S32 nDegrees) {
  GP_ROTCONTEXT r = {};
  const double a = nDegrees * 3.14159265358979323846 / 180.0;
  r.IntSinAngle = std::lround(std::sin(a) * 1024);
  r.IntCosAngle = std::lround(std::cos(a) * 1024);
  return r;
}

COLOR pixel(const BITMAP *b, S32 x, S32 y) { return G_BITMAP_pcolPixels(b)[G_BITMAP_szIndex(b, x, y)]; }

class ChartImageLookupTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
    T_CHART_vSetBorderPixels({100, 100, 100, 100});
  }
  void TearDown() override {
    T_CHART_vResetChartMemory();
    ChartTest::TearDown();
  }
  // A rendered image centred on (512, 384) Mercator metres.
  static CHART_IMAGE *image(S32 nRotation = 0, S32 nSuitability = 0, const char *pcPath = "") {
    CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
    p->nChartScale = kScale;
    p->nChartRotation = nRotation;
    p->RotContext = rotation(nRotation);
    p->MapContext = identityContext();
    p->ptCenterRel = {CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};
    p->nSuitability = nSuitability;
    p->bRenderComplete = TRUE;
    p->bChartView = TRUE;
    std::memset(p->PathID, 0, sizeof p->PathID);
    std::strncpy(p->PathID, pcPath, sizeof p->PathID - 1);
    p->MappelinTransparency = 0;
    p->Chart_Type = 0;
    p->nPixelsPerMMM = 4096;
    G_BMP_vSet(p->pBitmap, kImageColour);
    return p;
  }
  struct Found {
    CHART_IMAGE *p;
    POINT at;
    BOOLEAN bCovered;
  };
  static Found find(POINT centre, S32 nRotation = 0, BOOLEAN bHasOffset = FALSE, const char *pcPath = "") {
    Found f = {nullptr, {-1, -1}, 2};
    f.p = T_CHART_pGetChartImage(&centre, nRotation, kScale, &f.at, &f.bCovered, TRUE, bHasOffset, pcPath, 0, 0);
    return f;
  }
};

TEST_F(ChartImageLookupTest, ImagesAreFoundInsideTheirEdgesAndOnlyByTheirWholeKey) {
  CHART_IMAGE *p = image();
  Found f = find({512, 384});
  EXPECT_EQ(f.p, p);
  EXPECT_EQ(f.at.x, 512);
  EXPECT_EQ(f.at.y, 384);
  EXPECT_TRUE(f.bCovered);
  // On or past an edge of the image: nothing; just inside: a fallback, not covering.
  for (POINT c : {POINT{0, 384}, POINT{1024, 384}, POINT{512, 0}, POINT{512, 768}, POINT{-5, 384}}) {
    f = find(c);
    EXPECT_EQ(f.p, nullptr) << c.x << "," << c.y;
    EXPECT_TRUE(f.bCovered) << c.x << "," << c.y;
  }
  f = find({1, 384});
  EXPECT_EQ(f.p, p);
  EXPECT_FALSE(f.bCovered);
  // Any part of the key that differs hides the image; a null path matches nothing.
  POINT c = {512, 384};
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale + 1, nullptr, nullptr, TRUE, FALSE, "", 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale, nullptr, nullptr, FALSE, FALSE, "", 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale, nullptr, nullptr, TRUE, FALSE, "0A", 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale, nullptr, nullptr, TRUE, FALSE, nullptr, 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale, nullptr, nullptr, TRUE, FALSE, "", 10, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, kScale, nullptr, nullptr, TRUE, FALSE, "", 0, 1), nullptr);
  // Taken again for a render, it is found no more.
  T_CHART_vInvalidateChartImages();
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), p);
  EXPECT_EQ(find({512, 384}).p, nullptr);
}

TEST_F(ChartImageLookupTest, AmongCoveringImagesTheBetterOrCloserOneWins) {
  struct Case {
    const char *what;
    S32 olderRotation, olderSuitability, newerRotation, newerSuitability;
    bool olderComplete;
    S32 wanted;  // rotation asked for
    int winner;  // 0 older, 1 newer
  };
  const Case cases[] = {
      {"closer rotation", 10, 5, 30, 5, true, 12, 0},
      {"equal difference: the newer stays", 10, 5, 30, 5, true, 20, 1},
      {"higher suitability", 30, 6, 10, 5, true, 10, 0},
      {"an incomplete older image never replaces", 10, 9, 30, 5, false, 10, 1},
      {"difference folded across 360", 355, 5, 20, 5, true, 0, 0},
  };
  for (const Case &c : cases) {
    T_CHART_vInvalidateChartImages();
    CHART_IMAGE *older = image(c.olderRotation, c.olderSuitability);
    older->bRenderComplete = c.olderComplete ? TRUE : FALSE;
    CHART_IMAGE *newer = image(c.newerRotation, c.newerSuitability);
    Found f = find({512, 384}, c.wanted);
    EXPECT_EQ(f.p, c.winner == 0 ? older : newer) << c.what;
    EXPECT_TRUE(f.bCovered) << c.what;
    EXPECT_EQ(T_CHART_pNewestChartImage(), f.p) << c.what;  // a found image becomes the newest
  }
}

TEST_F(ChartImageLookupTest, OffsetViewsSkipTurnedImagesAndFallbacksNeedASmallShortfall) {
  CHART_IMAGE *p = image(21);
  EXPECT_EQ(find({512, 384}, 0, TRUE).p, nullptr);
  EXPECT_EQ(find({512, 384}, 0, FALSE).p, p);
  p->nChartRotation = 20;
  EXPECT_EQ(find({512, 384}, 0, TRUE).p, p);
  p->nChartRotation = 0;
  p->RotContext = rotation(0);

  struct Case {
    S32 left;
    bool found;
    bool covered;
  };
  // The centre pixel is x = 512; the shortfall is the left margin minus 512.
  for (const Case c : {Case{511, true, true}, Case{512, true, false}, Case{512 + 3583, true, false},
                       Case{512 + 3584, false, true}}) {
    T_CHART_vSetBorderPixels({c.left, 100, 100, 100});
    Found f = find({512, 384});
    EXPECT_EQ(f.p != nullptr, c.found) << c.left;
    EXPECT_EQ(f.bCovered != FALSE, c.covered) << c.left;
  }
  // Of two fallbacks the smaller shortfall wins; on a tie the first met, the newest.
  T_CHART_vSetBorderPixels({600, 100, 100, 100});
  CHART_IMAGE *q = image();            // x = 512: shortfall 88
  p->ptCenterRel = {492, 384};         // x = 532: shortfall 68
  EXPECT_EQ(find({512, 384}).p, p);
  p->ptCenterRel = {512, 384};
  EXPECT_EQ(find({512, 384}).p, p);    // found last, p is the newest now
  EXPECT_EQ(T_CHART_pOldestChartImage(), q);
}

TEST_F(ChartImageLookupTest, AnOpenLakeChartStretchesTheOffsetFromTheImageCentre) {
  openLakeChart(0, lakeCard(0));
  // A view of 40 m per pixel at the equator: the sample's closest level draws 32 m per pixel.
  NAV_VIEW_INFO nvi = {};
  nvi.nPixelsPerMMM = static_cast<S32>(std::lround(1024.0 / U_NAV_u16ScalingMMPerKm(0) * 1048576.0 / 40.0));
  ASSERT_NEAR(U_CHART_GENERIC_fScaleAdjustment(&nvi), 1.25, 1e-4);
  CHART_IMAGE *p = image();
  Found f = find({612, 384});
  EXPECT_EQ(f.p, p);
  EXPECT_NEAR(f.at.x, 637, 1);
  EXPECT_EQ(f.at.y, 384);
  // A turned image turns the offset too.
  p->RotContext = rotation(90);
  f = find({612, 384});
  EXPECT_EQ(f.at.x, 512);
  EXPECT_NEAR(f.at.y, 509, 1);
}

class ChartPaneCopyTest : public ChartImageLookupTest {
 protected:
  void SetUp() override {
    ChartImageLookupTest::SetUp();
    m_pixels.assign(static_cast<size_t>(SCREEN_PIXELS_WIDE) * SCREEN_PIXELS_HIGH, 0);
    m_frame = {};
    m_frame.pBuffer = reinterpret_cast<U32 *>(m_pixels.data());
    m_frame.pixels_wide = m_frame.pixels_wide_full_screen = SCREEN_PIXELS_WIDE;
    m_frame.pixels_high = m_frame.pixels_high_full_screen = SCREEN_PIXELS_HIGH;
    m_frame.s32ClipRight = m_frame.s32ClipRight_full_screen = SCREEN_PIXELS_WIDE - 1;
    m_frame.s32ClipTop = m_frame.s32ClipTop_full_screen = SCREEN_PIXELS_HIGH - 1;
    m_frame.__u32PixelWidthOfBuffer = SCREEN_PIXELS_WIDE;
    m_frame.__u32PixelHeightOfBuffer = SCREEN_PIXELS_HIGH;
    m_nvi = {};
    m_nvi.pBitmap = &m_frame;
    m_nvi.CenterOffset = {400, 240};
    m_nvi.nWindowWidth = SCREEN_PIXELS_WIDE;
    m_nvi.nWindowHeight = SCREEN_PIXELS_HIGH;
    m_nvi.nChartScale = kScale;
    T_CHART_vSetBorderPixels({400, 400, 240, 240});
  }
  // Charts loaded (none found), as the chart task leaves them before any pane is drawn.
  static void loadCharts() { T_CHART_vReloadCharts(0, FALSE); }
  BOOLEAN copy(U32 nLeftPane = 0) {
    m_bOverzoom = m_bCovered = m_bComplete = 2;
    return T_CHART_bRenderingAvailable(&m_nvi, 0, 0, &m_bOverzoom, &m_bCovered, &m_bComplete, TRUE, FALSE,
                                       nLeftPane);
  }
  std::vector<COLOR> m_pixels;
  BITMAP m_frame;
  NAV_VIEW_INFO m_nvi;
  BOOLEAN m_bOverzoom, m_bCovered, m_bComplete;
};

TEST_F(ChartPaneCopyTest, ThePaneGetsTheImageAndTheBackgroundWhereTheImageEnds) {
  loadCharts();
  CHART_IMAGE *p = image(0, 0);
  p->nPixelsPerMMM = 777;
  p->MapContext.sChartView.iScaling = -1;
  p->bRenderComplete = FALSE;
  // A mark at the image's centre lands at the pane's centre offset.
  G_PIXEL_vPut(p->pBitmap, 512, 384, 0x0F0F);
  m_nvi.ptOffsetCenterMM = {512, 384};
  ASSERT_TRUE(copy());
  EXPECT_EQ(pixel(&m_frame, 400, 240), 0x0F0F);
  EXPECT_EQ(pixel(&m_frame, 0, 0), kImageColour);
  EXPECT_EQ(m_nvi.nPixelsPerMMM, 777);
  EXPECT_TRUE(m_bOverzoom);
  EXPECT_FALSE(m_bComplete);
  EXPECT_TRUE(m_bCovered);

  // Centred 200 pixels from the image's left edge: the 200 columns left of the image get entry 100; likewise
  // 100 rows above the top edge.
  const COLOR background = gCOLOR_pcolColorTable[CHART_IMAGE_UNCOVERED_COLOR];
  ASSERT_NE(background, kImageColour);
  m_nvi.ptOffsetCenterMM = {200, 768 - 140};
  ASSERT_TRUE(copy());
  EXPECT_FALSE(m_bCovered);
  EXPECT_EQ(pixel(&m_frame, 199, 10), background);
  EXPECT_EQ(pixel(&m_frame, 200, 10), kImageColour);
  EXPECT_EQ(pixel(&m_frame, 300, 379), kImageColour);
  EXPECT_EQ(pixel(&m_frame, 300, 380), background);
  EXPECT_EQ(pixel(&m_frame, 799, 479), background);
}

TEST_F(ChartPaneCopyTest, NothingIsCopiedWithoutChartsOrAMatchingImage) {
  image();
  m_nvi.ptOffsetCenterMM = {512, 384};
  EXPECT_FALSE(copy());
  loadCharts();
  image();
  m_nvi.nChartScale = kScale + 1;
  EXPECT_FALSE(copy());
  EXPECT_EQ(pixel(&m_frame, 400, 240), 0);
}

TEST_F(ChartPaneCopyTest, UserDepthChartsKeyTheImageByPathsAndOpacity) {
  // The card layer takes its folders from the first card mounted.
  mountCard(0);
  const std::string sCard = mountCard(1);
  loadCharts();
  for (const char *pcFolder : {"QY/", "QY1/"}) {
    LAKE_SAMPLE_vWrite(sCard + pcFolder);
  }
  ASSERT_EQ(T_CHART_u32ScanMappelinFolders(1), 2u);
  // Right pane: the card's own base map under the second recorded folder; left pane: the first as base.
  H_DATABASE_bUpdateEverythingU32(FCID("CART"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_CHART_vBaseLayerSwitch(0, nullptr, TRUE);
  T_CHART_vOverlaySwitch(0, MAPPELIN_QY + 1, nullptr, nullptr, TRUE);
  T_CHART_vBaseLayerSwitch(MAPPELIN_QY + 1, nullptr, FALSE);
  CHART_IMAGE *pLeft = image(0, 0, "1A0");
  CHART_IMAGE *pRight = image(0, 0, "11A1O");
  pRight->MappelinTransparency = 127;
  m_nvi.ptOffsetCenterMM = {512, 384};
  H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_TRUE(copy(0));  // the main pane of the two-chart view: the right set
  EXPECT_EQ(T_CHART_pNewestChartImage(), pRight);
  pLeft->Chart_Type = 1;
  EXPECT_TRUE(copy(1));
  EXPECT_EQ(T_CHART_pNewestChartImage(), pLeft);
  H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), CHART_PLUS_CHART_VIEW_PRIORITY + 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_FALSE(copy(0));  // the left set keys "1A0" with pane type 0: no such image
  // Without folders the lake chart's path is the key.
  std::filesystem::remove_all(sCard + "QY");
  std::filesystem::remove_all(sCard + "QY1");
  ASSERT_EQ(T_CHART_u32ScanMappelinFolders(1), 0u);
  openLakeChart(0, lakeCard(0, "LAKES", 2), 2);  // path "0A0"
  EXPECT_FALSE(copy(0));
  image(0, 0, "0A0");
  EXPECT_TRUE(copy(0));
}

TEST_F(ChartPaneCopyTest, TheSavedScreenComesBackWholeOrByThePanesColumns) {
  loadCharts();
  BITMAP *pSaved = T_CHART_pSavedBuffer();
  ASSERT_EQ(pSaved->pixels_wide, SCREEN_PIXELS_WIDE);
  ASSERT_EQ(pSaved->pixels_high, SCREEN_PIXELS_HIGH);
  COLOR *pSavedPixels = G_BITMAP_pcolPixels(pSaved);
  for (size_t i = 0; i < m_pixels.size(); ++i) pSavedPixels[i] = static_cast<COLOR>(i * 7 + 1);
  WINDOW_SPECIFICATION spec = {};
  spec.drawWindow = {0, SCREEN_PIXELS_HIGH - 1, SCREEN_PIXELS_WIDE - 1, 0};
  T_CHART_vCopyBitmap(&m_frame, pSaved, &spec);
  EXPECT_EQ(std::memcmp(m_pixels.data(), pSavedPixels, m_pixels.size() * sizeof(COLOR)), 0);

  std::fill(m_pixels.begin(), m_pixels.end(), 0);
  spec.drawWindow = {400, SCREEN_PIXELS_HIGH - 1, 599, 0};
  T_CHART_vCopyBitmap(&m_frame, pSaved, &spec);
  for (S32 y : {0, 240, 479}) {
    EXPECT_EQ(pixel(&m_frame, 399, y), 0) << y;
    EXPECT_EQ(pixel(&m_frame, 400, y), pixel(pSaved, 400, y)) << y;
    EXPECT_EQ(pixel(&m_frame, 599, y), pixel(pSaved, 599, y)) << y;
    EXPECT_EQ(pixel(&m_frame, 600, y), 0) << y;
  }
}

// The chart task empties the cache, takes the image the view copies from and draws it anew while the view
// copies: every frame must be one whole image with the header of that image, never two images mixed.
TEST_F(ChartPaneCopyTest, AFrameNeverMixesAnImageWithTheRenderThatRetookIt) {
  loadCharts();
  constexpr S32 kRenders = 400;
  auto colourOf = [](S32 n) { return static_cast<COLOR>((static_cast<U32>(n) * 0x9E3779B1u) >> 16 | 1u); };
  auto render = [&](S32 n) {
    T_CHART_vInvalidateChartImages();
    CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
    G_BMP_vSet(p->pBitmap, colourOf(n));  // pixels without the lock, as the renderer draws them
    CHART_LOCK lock(RES_CHART_IMAGES);
    p->RotContext = rotation(0);
    p->nChartRotation = 0;
    p->MapContext = identityContext();
    p->ptCenterRel = {CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};
    p->bChartView = TRUE;
    std::memset(p->PathID, 0, sizeof p->PathID);
    p->MappelinTransparency = 0;
    p->Chart_Type = 0;
    p->bRenderComplete = TRUE;
    p->nPixelsPerMMM = n;
    p->nChartScale = kScale;  // findable from here on
  };
  render(0);
  // The copy holds the image lock: it must not wait for the chart task's other locks inside it.
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_CHART_IMAGES, RES_TRQ_QVIMAGE));
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_CHART_IMAGES, RES_CHART_GENERIC));
  std::atomic<bool> bDone{false};
  std::atomic<S32> nCopied{0};
  std::atomic<bool> bStop{false};
  // Renders go on until the view has copied a few frames: on a busy machine the whole run of renders can
  // otherwise pass before the view's first copy.
  constexpr S32 kMinFrames = 20;
  std::thread chartTask([&] {
    for (S32 n = 1; (n <= kRenders || nCopied < kMinFrames) && !bStop; ++n) render(n);
    bDone = true;
  });
  m_nvi.ptOffsetCenterMM = {512, 384};
  S32 nFrames = 0;
  std::string sTorn;
  while (!bDone && sTorn.empty()) {
    if (!copy()) continue;
    nCopied = ++nFrames;
    const COLOR wanted = colourOf(m_nvi.nPixelsPerMMM);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
      if (m_pixels[i] != wanted) {
        sTorn = "frame " + std::to_string(nFrames) + " of render " + std::to_string(m_nvi.nPixelsPerMMM) +
                ": pixel " + std::to_string(i) + " is " + std::to_string(m_pixels[i]);
        break;
      }
    }
  }
  bStop = true;
  chartTask.join();
  EXPECT_EQ(sTorn, "");
  EXPECT_GT(nFrames, 0);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_CHART_IMAGES, RES_TRQ_QVIMAGE), 0u);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_CHART_IMAGES, RES_CHART_GENERIC), 0u);
  L_MUTEX_vClearOrderChecks();
}

TEST(ChartConvertTest, MercatorMetresBecomeRelativePixels) {
  MAPCONTEXT2 c = {};
  c.sMapHeader.slLeftInMercatorMeters = 20000000;
  c.sMapHeader.slRightInMercatorMeters = -20000000;  // across the date line: 76,600 m wide
  c.sMapHeader.slResolutionX = 76600 * 4;
  c.sMapHeader.slBottomInMercatorMeters = 0;
  c.sMapHeader.slTopInMercatorMeters = 1000;
  c.sMapHeader.slResolutionY = 4000;
  c.sMapView.sLeftBottomInMM = {20000000, 0};
  c.sMapZoom.iScaling = 2;
  POINT rel;
  const POINT east = {-20000000 + 100, 10};
  T_CHART_vConvertMMtoRelPixel(&c, &east, &rel);
  EXPECT_EQ(rel.x, 76700 * 4 / 4);  // wrapped, then (v + 2) >> 2
  EXPECT_EQ(rel.y, 10);
  const POINT odd = {20000001, 0};  // 4 units: one pixel
  T_CHART_vConvertMMtoRelPixel(&c, &odd, &rel);
  EXPECT_EQ(rel.x, 1);
  c.sMapHeader.slRightInMercatorMeters = c.sMapHeader.slLeftInMercatorMeters;
  c.sMapHeader.slTopInMercatorMeters = 0;
  T_CHART_vConvertMMtoRelPixel(&c, &odd, &rel);
  EXPECT_EQ(rel.x, 0);
  EXPECT_EQ(rel.y, 0);
}

TEST(NavRotateTest, PointsTurnByTheIntegerSineAndCosine) {
  GP_ROTCONTEXT r = {};
  r.IntSinAngle = 1024;
  r.IntCosAngle = 0;
  POINT p = {1000, 0};
  U_NAV_vRotatePoint(&r, &p, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1000);
  r.IntSinAngle = 512;
  r.IntCosAngle = 887;
  const POINT q = {3, -3};
  U_NAV_vRotatePoint(&r, &q, &p);
  EXPECT_EQ(p.x, (3 * 887 + 3 * 512 + 512) >> 10);
  EXPECT_EQ(p.y, (3 * 512 - 3 * 887 + 512) >> 10);
}

}  // namespace
