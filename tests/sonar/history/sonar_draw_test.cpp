// The sonar views composed by the view task over scripted rings, compared with golden frames
// (CORVAN_UPDATE_GOLDEN=1 rewrites them), and the depth-line labels, expedited redraws and the downrigger
// overlay's depths.
#include <ostream>
#include <string>
#include <vector>

#include "../analysis_ping.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel/mutex.h"
#include "sonar/display/grayscale.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/color_table.h"
#include "sonar/history/scroll.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/history/sonar_draw_internal.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process.h"
#include "sonar/process/process_internal.h"
#include "util/convert.h"
#include "view_fixture.h"

namespace {

class SonarDraw : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    U_CONVERT_vInitialiseConversionUtility();
    g_u32SpeedOfSoundInWater = 1463;
    T_N_HISTORY_vSet2DColorTable(PALETTE1);
    PROCESS_vInitializeAccumulators();
    PROCESS_rSettings() = PROCESS_SETTINGS();
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    HISTORY_vResetForTest();
    HISTORY_vResetTemperatureLimitsForTest();
    HISTORY_vSetTemperatureOverlay(FALSE);
    S_GRAYSCALE_vRecalulateGrayScaleTableDirect(HISTORY_pStandardGrayScaleTable(), POST_PROCESS_NONE, 20, 200, 0);
    HISTORY_vSetCurrentDepth(30.0f);
    HISTORY_vSetUnzoomedWidth(320);
    HISTORY_vSetBeamSelect(1);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    SonarViewInfo = SONAR_VIEW_INFO{};
    HISTORY_vResetRangeTrackingForTest();
    SonarViewInfo.unitsDepth = U_METRES;
    SonarViewInfo.u32DepthLines = 3;
    SonarViewInfo.Window[0].fLowerDisplayedMetres = 50.0f;
  }
  void TearDown() override {
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    ViewFixture::TearDown();
  }
  // The view's windows with window 0 over 0 .. lower metres, every ring painted with a made-up bottom.
  static void windows(LAYER_ID eView, float fLower) {
    HistoryLock lock(RES_S_INFO);
    vVerifyAndUpdateWindowSettings(eView);
    SonarViewInfo.Window[0].fLowerDisplayedMetres = fLower;
    vCalculateDisplayedDepthRanges(TRUE);
    if (eView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(TRUE);
    if (eView == SONAR_SIDEVIEW_AND_DOWN) vSetSideBeamRange(TRUE);
    if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY) HISTORY_vCopyRange(&SonarViewInfo.Window[0], &SonarViewInfo.Window[1]);
    for (U32 n = 0; n < SONAR_WINDOWS; ++n) paint(SonarViewInfo.Window[n], n);
  }
  static void paint(SONAR_WINDOW &w, U32 u32Seed) {
    const BITMAP *b = w.ScreenHistory.pBmp;
    const U32 W = static_cast<U32>(b->pixels_wide), rows = std::min<U32>(w.u32HistoryHeight, b->pixels_high);
    for (U32 c = 0; c < W; ++c) {
      const U32 bottom = rows * 6 / 10 + (c * 7 + u32Seed * 13) % 40;
      for (U32 r = 0; r < rows; ++r) {
        U32 e = 0;
        if (r < rows / 40) e = 26;
        else if (r >= bottom && r < bottom + rows / 48) e = 31;
        else if (r > bottom) e = std::max<U32>(4, 24 - (r - bottom) / 8);
        else if ((c * 31 + r * 17 + u32Seed) % 97 == 0) e = 20;
        HISTORY_rPixel(b, c, r) = gCOLOR_pcolColorTable[e];
      }
    }
    w.ScreenHistory.u16NextFreeColumn = static_cast<U16>(123 % W);
  }
  // Registers the draw function as the view's layer (once), shows the view and composes a frame.
  void show(LAYER_ID eView, DRAW_FUNCTION *pfn) {
    if (!m_bRegistered) {
      reg(eView, USED_BY_NONE, 0, 0, TRUE, pfn);
      set(FCID("CVEW"), eView);
      m_bRegistered = true;
    }
    compose();
  }
  bool m_bRegistered = false;
  void compose() {
    const int before = shown();
    advance(200);
    request();
    ASSERT_GT(shown(), before);
  }
  void expectFrame(const char *pcGolden) { vExpectGoldenPixels(frame().data(), 800, 480, 800, pcGolden); }
  static void ping(BEAM b, U8 v, U32 n) {
    AnalysisPing p(b, 200000, n);
    for (U32 i = 0; i < n; ++i) p.tvg[i] = static_cast<U8>(v * (i % 60) / 60);
    PROCESS_vPlaceInAccumulator(&p.d, p.tvg.data(), nullptr);
  }
};

TEST(DepthLines, LabelsInTenthsWithoutATrailingZero) {
  struct Case {
    U32 upper, lower, height;
    std::vector<std::string> texts;  // deepest first
  };
  for (const Case &c : {Case{0, 50, 480, {"37.5", "25", "12.5"}}, Case{0, 2, 480, {"1.5", "1", "0.5"}},
                        Case{10, 20, 480, {"17.5", "15", "12.5"}}, Case{0, 600, 480, {"450", "300", "150"}},
                        Case{0, 5, 8, {"4", "3", "1"}}}) {
    std::vector<std::string> texts;
    for (U32 i = 0; i < 3; ++i) {
      char ac[16];
      HISTORY_vFormatTenths(HISTORY_u32DepthLineTenths(i, 3, c.upper, c.lower, c.height), ac, sizeof ac);
      texts.push_back(ac);
    }
    EXPECT_EQ(texts, c.texts) << c.upper << "-" << c.lower << " over " << c.height;
  }
}

TEST_F(SonarDraw, FullScreenWithColourBarStripAndTemperature) {
  SonarViewInfo.bColorIntensityBar = TRUE;
  SonarViewInfo.u32RTSWidth = 66;
  windows(SONAR_VIEW_PRIORITY, 50.0f);
  ping(1, 200, 480);
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), U_CELSIUS, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
  for (U32 k = 0; k < 300; ++k) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 14.0f + static_cast<float>(k % 50) / 10.0f, P_NORMAL,
                                      D_TEMPERATURE, nullptr, DB_NO_TIMEOUT);
    T_N_HISTORY_vAddColumns(0, 1, 0);
  }
  HISTORY_vSetTemperatureOverlay(TRUE);
  show(SONAR_VIEW_PRIORITY, T_N_HISTORY_vDrawFullScreenSonar);
  expectFrame("view49_bar_strip_temperature");
  // Entry n of the bar at y 465 - 15 (31 - n), 30 pixels from x 769.
  for (U32 n : {0u, 17u, 31u}) {
    const S32 y = 465 - 15 * static_cast<S32>(31 - n) + 7;
    EXPECT_EQ(pixel(769, y), gCOLOR_pcolColorTable[n]) << n;
    EXPECT_EQ(pixel(798, y), gCOLOR_pcolColorTable[n]) << n;
  }
  EXPECT_EQ(pixel(767, 240), gCOLOR_pcolColorTable[SONAR_COLOR_TEXT]);
}

// A width of 100 makes the strip an A-scope; the big-digits view over 0-2 m labels its lines in tenths.
struct SingleWindowView {
  LAYER_ID eView;
  DRAW_FUNCTION *pfn;
  U32 u32Strip;
  float fLower;
  const char *pcGolden;
};
void PrintTo(const SingleWindowView &c, std::ostream *os) { *os << c.pcGolden; }
class SingleWindowViews : public SonarDraw, public ::testing::WithParamInterface<SingleWindowView> {};

TEST_P(SingleWindowViews, Frame) {
  const SingleWindowView &c = GetParam();
  SonarViewInfo.u32RTSWidth = c.u32Strip;
  windows(c.eView, c.fLower);
  ping(1, 200, 480);
  show(c.eView, c.pfn);
  expectFrame(c.pcGolden);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SingleWindowViews,
    ::testing::Values(
        SingleWindowView{SONAR_VIEW_PRIORITY, T_N_HISTORY_vDrawFullScreenSonar, 100, 50.0f, "view49_ascope"},
        SingleWindowView{MEGA_DIGIT_VIEW_PRIORITY, T_N_HISTORY_vDrawMegaDigitsScreenSonar, 66, 2.0f,
                         "view53_small_range"}),
    [](const ::testing::TestParamInfo<SingleWindowView> &info) { return std::string(info.param.pcGolden); });

// Any stored zoom level above 3 is the 8x zoom.
TEST_F(SonarDraw, ZoomViewFramesTheBandAndAStoredLevelAbove3Is8x) {
  for (U32 u32Level : {3u, 4u, 0xFFFFFFFFu}) {
    SonarViewInfo.u32ZoomLevel = u32Level;
    windows(SONAR_ZOOM_VIEW_PRIORITY, 50.0f);
    const SONAR_WINDOW &z = SonarViewInfo.Window[1];
    EXPECT_EQ(z.u32LowerDigits - z.u32UpperDigits, 6u) << "50 m / 8, in whole metres";
    show(SONAR_ZOOM_VIEW_PRIORITY, T_N_HISTORY_vDrawZoomSonar);
    expectFrame("view50_zoom_8x");
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
  }
}

TEST_F(SonarDraw, ZoomViewInBottomLock) {
  SonarViewInfo.bBottomLockZoom = TRUE;
  SonarViewInfo.fBottomRange = 5.0f;
  windows(SONAR_ZOOM_VIEW_PRIORITY, 50.0f);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  p->u32NextFreeColumn = 1;
  p->aTsuStore[0].u32SmoothedDepthInSamples = u32CalculateSamples(30);
  show(SONAR_ZOOM_VIEW_PRIORITY, T_N_HISTORY_vDrawZoomSonar);
  expectFrame("view50_bottom_lock");
}

TEST_F(SonarDraw, DualBeamLabelsItsLowFrequency) {
  struct Case {
    U32 u32Transducer;
    const char *pcGolden;
  };
  for (const Case c : {Case{1, "view51_83kHz"}, Case{4, "view51_50kHz"}, Case{15, "view51_455kHz"}}) {
    H_DATABASE_bUpdateValueU32(FCID("YST1"), c.u32Transducer, P_NORMAL);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    windows(SONAR_DUAL_BEAM_VIEW_PRIORITY, 20.0f);
    EXPECT_EQ(SonarViewInfo.Window[1].Beam, c.u32Transducer == 15 ? 2 : 0);
    show(SONAR_DUAL_BEAM_VIEW_PRIORITY, T_N_HISTORY_vDrawDualBeamView);
    expectFrame(c.pcGolden);
  }
}

TEST_F(SonarDraw, SideAndDownInItsFourLayouts) {
  H_DATABASE_bUpdateValueU32(FCID("YST3"), 16, P_NORMAL);
  const char *apcGolden[4] = {"view46_vertical", "view46_horizontal", "view46_flat", "view46_slanted"};
  for (U32 q = 0; q < 4; ++q) {
    SonarViewInfo.eQuadLayout = static_cast<QUAD_LAYOUT>(q);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    windows(SONAR_SIDEVIEW_AND_DOWN, 30.0f);
    show(SONAR_SIDEVIEW_AND_DOWN, T_N_HISTORY_vDrawDownAndSidebeamView);
    expectFrame(apcGolden[q]);
  }
}

TEST_F(SonarDraw, SplitPaneBesideTheChart) {
  SonarViewInfo.u32RTSWidth = 66;
  windows(CHART_PLUS_2D_VIEW_PRIORITY, 20.0f);
  regSplit(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, FCID("SZCO"), 0, T_N_HISTORY_vDrawSonarSplit);
  regSplit(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FCID("SZCO"), 0x7BEF, VIEWTEST_vPaint);
  set(FCID("CVEW"), CHART_PLUS_2D_VIEW_PRIORITY);
  compose();
  expectFrame("view35_split");
}

TEST_F(SonarDraw, AnExpeditedRedrawRunsNoTotalUpdateAndLeavesTheWindowFlagged) {
  windows(SONAR_VIEW_PRIORITY, 50.0f);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  p->u32NextFreeColumn = 5;
  for (U32 s = 0; s < 5; ++s) {
    p->aTsuStore[s].u8SampleFactor = 1;
    p->aTsuStore[s].u32SamplesInStore = 2000;
    std::fill(p->aTsuStore[s].au8Data, p->aTsuStore[s].au8Data + 2000, 180);
  }
  reg(SONAR_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, T_N_HISTORY_vDrawFullScreenSonar);
  set(FCID("CVEW"), SONAR_VIEW_PRIORITY);
  SONAR_WINDOW &w = SonarViewInfo.Window[0];
  paint(w, 0);
  const COLOR painted = HISTORY_rPixel(w.ScreenHistory.pBmp, 122, 240);
  w.bTriggerTotalScreenUpdate = TRUE;
  T_VIEW_vRequestExpeditedViewUpdate();
  pump();
  ASSERT_GT(shown(), 0);
  EXPECT_TRUE(SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
  EXPECT_EQ(HISTORY_rPixel(w.ScreenHistory.pBmp, 122, 240), painted);
  compose();
  EXPECT_FALSE(SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
  EXPECT_NE(HISTORY_rPixel(w.ScreenHistory.pBmp, 122, 240), painted) << "redrawn from the store";
}

TEST_F(SonarDraw, DownriggerOverlayGivesWindowZerosDepthsInWholeFeet) {
  struct Case {
    float fUpper, fLower;
    U32 u32Upper, u32Lower;
  };
  for (const Case c : {Case{0.0f, 30.48f, 0, 100}, Case{3.048f, 15.0f, 10, 49}, Case{1.0f, 15.3f, 3, 50}}) {
    H_DATABASE_bUpdateValueFloat(FCID("SSUD"), c.fUpper, P_NORMAL);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    SonarViewInfo.Window[0].fLowerDisplayedMetres = c.fLower;
    TestBitmap bmp(800, 480);
    U32 u32Lower = 0, u32Upper = 0;
    T_N_HISTORY_vDrawSonarOverlay(bmp.p(), 400, &u32Lower, &u32Upper, TRUE, 0);
    EXPECT_EQ(u32Lower, c.u32Lower) << c.fLower;
    EXPECT_EQ(u32Upper, c.u32Upper) << c.fUpper;
  }
}

// Drawing entries no layer registers: the combined overlay (a 133-wide box with a 66 strip draws its scale at
// the right edge with a line beside the strip) and the simple overlay's lines and scale.
TEST_F(SonarDraw, CombinedAndSimpleOverlays) {
  SonarViewInfo.u32RTSWidth = 66;
  H_DATABASE_bUpdateValueU32(FCID("CSCW"), 133, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CSCH"), 300, P_NORMAL);
  windows(CHART_PLUS_2D_VIEW_PRIORITY, 20.0f);
  ping(1, 200, 480);
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = CHART_PLUS_2D_VIEW_PRIORITY;
  spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = {0, 479, 799, 0};
  TestBitmap combined(800, 480, 0x7BEF);
  T_N_HISTORY_vDrawComboViewSonarOverlay(combined.p(), &spec);
  vExpectGolden(combined.p(), "overlay_combined");
  EXPECT_EQ(combined.at(798 - 66, 300), gCOLOR_pcolColorTable[SONAR_COLOR_TEXT]);
  TestBitmap simple(800, 480, 0x7BEF);
  T_N_HISTORY_vDrawSonarSimpleOverlay(simple.p(), 600, 30.0f, 10.0f, 80);
  vExpectGolden(simple.p(), "overlay_simple");
}

// 'SSRW' and 'SSDL' arrive from the PC link unchecked: a strip wider than the frame or billions of depth lines
// are refused (logged), and the picture is drawn as without them.
TEST_F(SonarDraw, OutlandishStripWidthAndDepthLineCountDrawNeither) {
  windows(SONAR_VIEW_PRIORITY, 50.0f);
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = SONAR_VIEW_PRIORITY;
  spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.bExpedited = TRUE;
  SonarViewInfo.u32RTSWidth = 0;
  SonarViewInfo.u32DepthLines = 0;
  TestBitmap plain(800, 480);
  T_N_HISTORY_vDrawFullScreenSonar(plain.p(), &spec);
  for (const std::pair<U32, U32> &bad : {std::pair<U32, U32>{5000, 0}, {0, 0xFFFFFFFFu}, {0xFFFFFFFFu, 1000}}) {
    SonarViewInfo.u32RTSWidth = bad.first;
    SonarViewInfo.u32DepthLines = bad.second;
    TestBitmap bmp(800, 480);
    T_N_HISTORY_vDrawFullScreenSonar(bmp.p(), &spec);
    EXPECT_EQ(bmp.vWords, plain.vWords) << bad.first << " " << bad.second;
  }
}

// The full-screen strip shows the latest ping, in reverse scroll the stored column at the store's next free
// position, and nothing in end fill.
TEST_F(SonarDraw, FullScreenStripFollowsThePlaybackDirection) {
  GRAYSCALE_TABLE *pTable = HISTORY_pStandardGrayScaleTable();
  for (U32 i = 0; i < 256; ++i) pTable->acColor[i] = static_cast<COLOR>(i + 1);
  SonarViewInfo.u32RTSWidth = 66;
  windows(SONAR_VIEW_PRIORITY, 50.0f);
  AnalysisPing live(1, 200000, 480);
  std::fill(live.tvg.begin(), live.tvg.begin() + 480, 50);
  PROCESS_vPlaceInAccumulator(&live.d, live.tvg.data(), nullptr);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  p->u32NextFreeColumn = 7;
  TSU_STORE_COLUMN &col = p->aTsuStore[7];
  col.u8SampleFactor = 1;
  col.u32SamplesInStore = 2000;
  std::fill(col.au8Data, col.au8Data + 2000, 200);
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = SONAR_VIEW_PRIORITY;
  spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.bExpedited = TRUE;
  struct Case {
    BOOLEAN bReverse, bEndFill;
    COLOR expected;
  };
  for (const Case c : {Case{FALSE, FALSE, 51}, Case{TRUE, FALSE, 201}, Case{TRUE, TRUE, 1}}) {
    T_N_HISTORY_vSetReverseScroll(c.bReverse, c.bEndFill);
    TestBitmap bmp(800, 480);
    T_N_HISTORY_vDrawFullScreenSonar(bmp.p(), &spec);
    EXPECT_EQ(bmp.at(790, 469), c.expected) << "reverse " << c.bReverse << " end fill " << c.bEndFill;
  }
}

}  // namespace
