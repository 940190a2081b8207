// The chart view's frames over the sample chart rendered by the chart task: the cached image copied into the
// window, the saved frame reused until a newer image is ready, the fast map with the chart task paused, the
// grid without a chart, and the view's rules for scales, offsets and the vessel offset's direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/lake/chart_generic.h"
#include "chart/views/chart_view.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/sema.h"
#include "call_journal.h"
#include "run_apart.h"
#include "sample_chart_fixture.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartViewTest);
TEST_RUN_APART(PopupChartTest);
TEST_RUN_APART(WeatherViewTest);
TEST_RUN_APART(ChartViewGoldenTest);

namespace {

using namespace chart_fixture;

TEST(ChartViewRules, AutoZoomAutoRangeAndOffsetWrap) {
  const struct {
    double dMph;
    S32 nScale;
  } kZoom[] = {{5.9, 0}, {6.0, 13}, {20.0, 13}, {20.1, 14}, {49.0, 14}, {49.5, 15}};
  for (const auto &z : kZoom) EXPECT_EQ(T_CHART_s32AutoZoomScaleForMph(z.dMph), z.nScale) << z.dMph;
  // Room 640 pixels: a distance of 40,960 m gives q = 2^14 (raw 18), 81,920 m q = 2^13 (raw 19), 20 m raw 7.
  const struct {
    S64 llDist;
    S32 nScale;
  } kRange[] = {{40960, 19}, {81920, 19}, {20, 10}, {0, 10}, {1LL << 40, 25}};
  for (const auto &r : kRange) EXPECT_EQ(T_CHART_s32AutoRangeScale(640, 480, r.llDist, 0), r.nScale) << r.llDist;
  const POINT ptEast = T_CHART_ptApplyChartOffset({20038000, 0}, 1000, 0);
  EXPECT_EQ(ptEast.x, 20039000 - 40076594);  // round the world by 2 pi R
  const POINT ptWest = T_CHART_ptApplyChartOffset({-20038000, 0}, -1000, 0);
  EXPECT_EQ(ptWest.x, -20039000 + 40076594);
  EXPECT_EQ(T_CHART_ptApplyChartOffset({0, 15433000}, 0, 1000).y, 15433198);
  EXPECT_EQ(T_CHART_ptApplyChartOffset({0, -15433000}, 0, -1000).y, -15433198);
}

class ChartViewTest : public SampleChartTest {
 protected:
  void SetUp() override {
    SampleChartTest::SetUp();
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    T_CHART_vResetChartViews();
    T_CHART_bTakeUpdateAutoZoomScale();
    for (CHART_PANE e : {CHART_PANE_MAIN, CHART_PANE_LEFT}) {
      T_CHART_bTakeBitmapUpdateAvailable(e);
      T_CHART_bTakeInvalidateSavedBitmap(e);
    }
    gCOLOR_pcolColorTable[100] = 0x18E3;
    set("IPFI", 1);
    m_Spec.currentLayer = CHART_VIEW_PRIORITY;
    m_Spec.activeWindow = SPLIT_FULL_WINDOW;
    m_Spec.drawWindowType = SPLIT_FULL_WINDOW;
    m_Spec.drawWindow = {0, 479, 799, 0};
  }
  void TearDown() override {
    T_CHART_vResetChartViews();
    while (void *pv = L_MBOX_Receive(M_CHART)) H_MEMORY_vDumpMail(pv);
    SampleChartTest::TearDown();
  }
  void draw() { T_CHART_vDrawChartView(m_Screen.p(), &m_Spec); }
  // Window pixels (logical) against the newest image's pixels at the same distance from the centre.
  int differingFromImage(int nStep = 40) {
    const CHART_IMAGE *p = T_CHART_pNewestChartImage();
    const NAV_VIEW_INFO *v = T_CHART_pLastViewInfo(CHART_PANE_MAIN);
    int n = 0;
    for (int dy = -200; dy <= 200; dy += nStep) {
      for (int dx = -300; dx <= 300; dx += nStep) {
        if (std::abs(dx) < 60 && std::abs(dy) < 60) continue;  // the boat symbol
        const COLOR want = G_BITMAP_pcolPixels(p->pBitmap)[G_BITMAP_szIndex(p->pBitmap, v->ptCenterRel.x + dx,
                                                                                v->ptCenterRel.y + dy)];
        if (m_Screen.at(v->CenterOffset.x + dx, v->CenterOffset.y + dy) != want) ++n;
      }
    }
    return n;
  }
  TestBitmap m_Screen{800, 480, 0};
  WINDOW_SPECIFICATION m_Spec{};
};

TEST_F(ChartViewTest, CoveringImageIsCopiedAndTheUnchangedViewOnlyFromTheSavedFrame) {
  loadSampleChart();
  ASSERT_TRUE(render());
  draw();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_PARTIAL_PLUS_FAST_COMPLETE);
  const NAV_VIEW_INFO *v = T_CHART_pLastViewInfo(CHART_PANE_MAIN);
  EXPECT_EQ(v->CenterOffset.x, 480);
  EXPECT_EQ(v->CenterOffset.y, 240);
  const CHART_BORDER_PIXELS b = T_CHART_sBorderPixels();
  EXPECT_EQ(b.s_nBorderPixelsLeft, 320);
  EXPECT_EQ(b.s_nBorderPixelsRight, 320);
  EXPECT_EQ(b.s_nBorderPixelsTop, 240);
  EXPECT_EQ(b.s_nBorderPixelsBottom, 240);
  // The image stops short of the window's edge: the outline map is drawn over it.
  EXPECT_LT(differingFromImage(), 40);
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, T_CHART_pNewestChartImage()->nPixelsPerMMM);
  EXPECT_FALSE(T_CHART_bChartTaskPausedByView(CHART_PANE_MAIN));

  // The image changes behind the view's back: an unchanged view keeps its saved frame until told.
  CHART_IMAGE *p = T_CHART_pNewestChartImage();
  std::fill_n(G_BITMAP_pcolPixels(p->pBitmap), p->pBitmap->__u32PixelWidthOfBuffer * p->pBitmap->pixels_high,
              COLOR{0x07E0});
  m_Screen = TestBitmap(800, 480, 0);
  draw();
  EXPECT_NE(m_Screen.at(700, 400), 0x07E0) << "copied from the saved frame";
  EXPECT_NE(m_Screen.at(700, 400), 0) << "the saved frame is drawn";
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
  draw();
  EXPECT_EQ(m_Screen.at(700, 400), 0x07E0) << "the newer image";
}

TEST_F(ChartViewTest, SmallMovesSnapOntoTheSavedFrameAndChangesStartAfresh) {
  loadSampleChart();
  ASSERT_TRUE(render());
  draw();
  const POINT ptSaved = T_CHART_pLastViewInfo(CHART_PANE_MAIN)->ptCenterMM;
  S32 nLon = 0;
  H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr);
  setS32("ILON", nLon + 1);  // far under half a pixel
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
  draw();
  EXPECT_EQ(T_CHART_pLastViewInfo(CHART_PANE_MAIN)->ptCenterMM.x, ptSaved.x);
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_PARTIAL_PLUS_FAST_COMPLETE);

  // A narrower window starts from nothing: the image no longer covers it (left edge past 160) or does; either
  // way the frame is not the saved one.
  m_Spec.drawWindow = {400, 479, 799, 0};
  T_CHART_vInvalidateChartImages();
  draw();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_FAST_COMPLETE);
}

TEST_F(ChartViewTest, FastMapPausesTheChartTaskAndWakesItWhenDone) {
  loadSampleChart();
  while (void *pv = L_MBOX_Receive(M_CHART)) H_MEMORY_vDumpMail(pv);
  draw();  // no image yet
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_FAST_COMPLETE);
  EXPECT_FALSE(T_CHART_bChartTaskPausedByView(CHART_PANE_MAIN));
  // Paused (123 signalled), then resumed in the same call (124 signalled).
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP), -5);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE), -5);
  void *pv = L_MBOX_Receive(M_CHART);
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(static_cast<GENERIC_MESSAGE *>(pv)->Cmd, CMD_ID_CHART_WAKE_UP);
  H_MEMORY_vDumpMail(pv);
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr);
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_GT(nPpm, 0);

  // The chart task's image then covers the window.
  ASSERT_TRUE(render());
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
  draw();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_PARTIAL_PLUS_FAST_COMPLETE);
  // The image stops short of the window's edge: the outline map is drawn over it.
  EXPECT_LT(differingFromImage(), 40);
}

TEST_F(ChartViewTest, BelowScaleEightOnlyTheGridShows) {
  loadSampleChart();
  setS32("SNCS", 7);
  draw();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_COMPLETE);
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr) << "the chart task was not paused";
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, 1 << 25);
}

TEST_F(ChartViewTest, PopupChartShownKeepsTheMainViewBlankUnderTheGroupMenu) {
  loadSampleChart();
  ASSERT_TRUE(render());
  T_CHART_vEnableChartInPopupWindow(TRUE);
  set("CMNU", 13);
  draw();
  EXPECT_EQ(m_Screen.at(700, 400), 0x18E3);
  EXPECT_TRUE(T_CHART_bHasChartInPopupWindow());
  set("CMNU", 4);
  draw();
  EXPECT_FALSE(T_CHART_bHasChartInPopupWindow());
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_PARTIAL_PLUS_FAST_COMPLETE);
}

TEST_F(ChartViewTest, OverlayDrawsTheDividerLeftOfTheWindow) {
  loadSampleChart();
  ASSERT_TRUE(render());
  gCOLOR_pcolColorTable[35] = 0xF800;
  gCOLOR_pcolColorTable[32] = 0x001F;
  m_Spec.drawWindow = {400, 479, 799, 0};
  T_CHART_vDrawChartOverlay(m_Screen.p(), &m_Spec, 799, 0);
  EXPECT_EQ(m_Screen.at(396, 100), 0xF800);
  EXPECT_EQ(m_Screen.at(397, 100), 0x001F);
  EXPECT_EQ(m_Screen.at(399, 100), 0x001F);
  EXPECT_EQ(m_Screen.at(400, 100), 0xF800);
}

TEST_F(ChartViewTest, VesselOffsetDirectionHoldsWhileTheHeadingWandersLittle) {
  float f = 0.0f;
  EXPECT_FALSE(T_CHART_bGetVesselOffsetAngle(TRUE, 40.0f, FALSE, &f)) << "course up";
  setFloat("OMLC", -380.0f);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 40.0f, FALSE, &f));
  EXPECT_EQ(f, 40.0f);
  setFloat("OMLC", 40.0f);
  setFloat("OMPC", 40.0f);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 52.0f, FALSE, &f));
  EXPECT_EQ(f, 40.0f) << "12 degrees off: held";
  ASSERT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 56.0f, FALSE, &f));
  EXPECT_EQ(f, 56.0f) << "16 degrees off: follows";
  setFloat("OLLC", 300.0f);
  setFloat("OLPC", 355.0f);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 350.0f, TRUE, &f));
  EXPECT_EQ(f, 350.0f) << "the left pane's own history";
}

// The two-chart view's left pane: its own scale key and saved state; only the active pane writes 'ICPM'.
TEST_F(ChartViewTest, LeftPaneOfTheTwoChartView) {
  loadSampleChart();
  setS32("SNCL", m_nScale + 1);
  setS32("ICPM", -1);
  m_Spec.currentLayer = CHART_PLUS_CHART_VIEW_PRIORITY;
  m_Spec.drawWindowType = SPLIT_LEFT_WINDOW;
  m_Spec.activeWindow = SPLIT_RIGHT_WINDOW;
  m_Spec.drawWindow = {0, 479, 399, 0};
  draw();
  EXPECT_EQ(T_CHART_pLastViewInfo(CHART_PANE_LEFT)->nChartScale, m_nScale + 1);
  EXPECT_NE(T_CHART_eSavedBitmapState(CHART_PANE_LEFT), SBS_NONE);
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_NONE);
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, -1) << "the inactive pane";
  m_Spec.activeWindow = SPLIT_LEFT_WINDOW;
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_LEFT);
  draw();
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, T_CHART_pLastViewInfo(CHART_PANE_LEFT)->nPixelsPerMMM);
}

// The group manager's chart column: drawn only while enabled, inside its window only, at 'INCN' around the
// given centre, with its own geometry; the grid alone while the charts are being set up.
class PopupChartTest : public ChartViewTest {
 protected:
  void SetUp() override {
    ChartViewTest::SetUp();
    m_Spec.currentLayer = NAV_GROUP_MAIN_LAYER;
    m_Spec.drawWindow = {484, 443, 793, 245};
    m_Centre = {kLayeredLeft + 400 * kLayeredMetresPerPixel, kLayeredBottom + 240 * kLayeredMetresPerPixel};
    T_CHART_vEnableChartInPopupWindow(TRUE);
  }
  void TearDown() override {
    T_CHART_vEnableChartInPopupWindow(FALSE);
    ChartViewTest::TearDown();
  }
  void drawPopup() {
    U16 au16Items[] = {0xFFFF};
    T_CHART_vDrawChartInPopupWindow(m_Screen.p(), &m_Spec, &m_Centre, au16Items);
  }
  // No pixel outside the window was touched.
  void expectOutsideUntouched() {
    for (PIXEL y : {0, 244, 444, 479}) {
      for (PIXEL x = 0; x < 800; x += 7) ASSERT_EQ(m_Screen.at(x, y), 0) << x << ", " << y;
    }
    for (PIXEL y = 245; y <= 443; y += 9) {
      ASSERT_EQ(m_Screen.at(483, y), 0) << y;
      ASSERT_EQ(m_Screen.at(794, y), 0) << y;
    }
  }
  POINT m_Centre{};
};

TEST_F(PopupChartTest, DrawsOnlyWhileEnabledAndOnlyInsideItsWindow) {
  loadSampleChart();
  setS32("INCN", m_nScale);
  T_CHART_vEnableChartInPopupWindow(FALSE);
  drawPopup();
  EXPECT_EQ(m_Screen.at(640, 344), 0) << "nothing while not enabled";
  CHART_POPUP_FRAME frame;
  EXPECT_FALSE(T_CHART_bTakeLastPopupFrame(&frame));

  T_CHART_vEnableChartInPopupWindow(TRUE);
  drawPopup();
  ASSERT_TRUE(T_CHART_bTakeLastPopupFrame(&frame));
  EXPECT_EQ(T_CHART_ptPopupCentre().x, m_Centre.x);
  EXPECT_EQ(T_CHART_ptPopupCentre().y, m_Centre.y);
  const NAV_VIEW_INFO *v = T_CHART_pLastPopupViewInfo();
  // Its own centre and borders: 310 x 199 pixels from (484, 245).
  EXPECT_EQ(v->CenterOffset.x, 484 + 155);
  EXPECT_EQ(v->CenterOffset.y, 245 + 99);
  EXPECT_EQ(v->nWindowHeight, 199);
  const CHART_BORDER_PIXELS b = T_CHART_sBorderPixels();
  EXPECT_EQ(b.s_nBorderPixelsRight, 484 + 310 - 639);
  EXPECT_EQ(b.s_nBorderPixelsTop, 480 - 344);
  EXPECT_EQ(b.s_nBorderPixelsLeft, 639);
  EXPECT_EQ(b.s_nBorderPixelsBottom, 344);
  EXPECT_EQ(v->ptCenterMM.x, m_Centre.x);
  EXPECT_EQ(v->nChartScale, m_nScale);
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, v->nPixelsPerMMM);
  EXPECT_NE(m_Screen.at(500, 300), 0) << "the chart drawn";
  expectOutsideUntouched();
  EXPECT_FALSE(T_CHART_bChartTaskPausedByPopup());

  // An unchanged frame is copied back from the saved frame, and 'ICPM' written again.
  H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  m_Screen = TestBitmap(800, 480, 0);
  drawPopup();
  EXPECT_NE(m_Screen.at(500, 300), 0);
  expectOutsideUntouched();
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, v->nPixelsPerMMM);

  // Without its scale the window only gets the background.
  H_DATABASE_vDeleteEntry(FCID("INCN"));
  m_Screen = TestBitmap(800, 480, 0);
  drawPopup();
  EXPECT_EQ(m_Screen.at(500, 300), 0x18E3);
  EXPECT_EQ(m_Screen.at(793, 443), 0x18E3);
  expectOutsideUntouched();
}

TEST_F(PopupChartTest, ALayerChangeStartsTheSharedPictureAfresh) {
  loadSampleChart();
  ASSERT_TRUE(render());
  T_CHART_vEnableChartInPopupWindow(FALSE);
  m_Spec.currentLayer = CHART_VIEW_PRIORITY;
  m_Spec.drawWindow = {0, 479, 799, 0};
  draw();
  ASSERT_NE(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_NONE);
  // The main view's saved frame would show the chart at the boat; the pop-up's centre lies 100 km east.
  m_Centre = {kLayeredLeft + 400 * kLayeredMetresPerPixel + 100000, kLayeredBottom + 240 * kLayeredMetresPerPixel};
  setS32("INCN", m_nScale);
  T_CHART_vEnableChartInPopupWindow(TRUE);
  m_Spec.currentLayer = NAV_GROUP_MAIN_LAYER;
  m_Spec.drawWindow = {484, 443, 793, 245};
  m_Screen = TestBitmap(800, 480, 0);
  drawPopup();
  EXPECT_EQ(T_CHART_pLastPopupViewInfo()->ptCenterMM.x, m_Centre.x);
  // Far off the chart: the grid with "No Chart" and the chart task left running.
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_COMPLETE);
  EXPECT_FALSE(T_CHART_bChartTaskPausedByPopup());
  expectOutsideUntouched();
}

TEST_F(PopupChartTest, WhileChartsAreSetUpOnlyTheGridWithoutTracks) {
  setS32("INCN", 14);
  setS32("ILAT", 5000000);
  setS32("ILON", 0);
  setFloat("IHDG", 0.0f);
  NAV_TRACK_DRAW_u32TakeSavedTrackPasses();
  drawPopup();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_COMPLETE);
  EXPECT_EQ(NAV_TRACK_DRAW_u32TakeSavedTrackPasses(), 0u);
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr) << "the chart task was not paused";
  expectOutsideUntouched();
}

// The chart under the weather picture: north up at 'SNCW', 'IWPM' written, the cursor of the weather views,
// the chart task paused only while its fast map runs.
class WeatherViewTest : public ChartViewTest {
 protected:
  void SetUp() override {
    ChartViewTest::SetUp();
    m_Spec.currentLayer = SATWEATHER_VIEW_PRIORITY;
    set("CVEW", SATWEATHER_VIEW_PRIORITY);
    TEST_takeCalls();
  }
  void drawWeather() { T_CHART_vDrawWeatherView(m_Screen.p(), &m_Spec); }
  // An image for the weather view at the boat: the weather views are not built yet, so the chart task draws
  // none of its own; the chart view's image is handed over instead.
  BOOLEAN renderWeather() {
    set("CVEW", CHART_VIEW_PRIORITY);
    const BOOLEAN b = render();
    set("CVEW", SATWEATHER_VIEW_PRIORITY);
    if (b) T_CHART_pNewestChartImage()->bChartView = FALSE;
    return b;
  }
};

TEST_F(WeatherViewTest, NorthUpAtItsOwnScaleWithItsOwnOverlay) {
  loadSampleChart();
  setS32("SNCW", m_nScale);
  setS32("SNCS", m_nScale - 3);
  set("SCOR", 2);  // course up: not for the weather chart
  setFloat("IHDG", 30.0f);
  H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  drawWeather();
  const NAV_VIEW_INFO *v = T_CHART_pLastViewInfo(CHART_PANE_SAT_WEATHER);
  EXPECT_EQ(v->nChartRotation, 0);
  EXPECT_EQ(v->nChartScale, m_nScale);
  EXPECT_EQ(v->nWindowHeight, 480);
  S32 nPpm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IWPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, v->nPixelsPerMMM);
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &nPpm, nullptr, nullptr));
  EXPECT_EQ(nPpm, -1) << "the chart views' key untouched";
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), SBS_NONE) << "its own saved state";
  EXPECT_NE(T_CHART_eSavedBitmapState(CHART_PANE_SAT_WEATHER), SBS_NONE);
  // The left border counts from the window's own left edge.
  m_Spec.drawWindow = {400, 479, 799, 0};
  drawWeather();
  EXPECT_EQ(T_CHART_sBorderPixels().s_nBorderPixelsLeft, T_CHART_pLastViewInfo(CHART_PANE_SAT_WEATHER)->CenterOffset.x - 400);

  // The weather cursor ('ICHD') centres it; the chart view's cursor predicate does not matter.
  setBool("ICAC", TRUE);
  setS32("ICLT", v->ptBoatMM.y + 5000);
  setS32("ICLN", v->ptBoatMM.x + 7000);
  setFloat("ICHD", 0.0f);
  drawWeather();
  EXPECT_EQ(T_CHART_pLastViewInfo(CHART_PANE_SAT_WEATHER)->ptCenterMM.x, v->ptBoatMM.x + 7000);
  m_Spec.currentLayer = CHART_PLUS_SATWEATHER_VIEW_PRIORITY;
  m_Spec.drawWindowType = SPLIT_RIGHT_WINDOW;
  m_Spec.activeWindow = SPLIT_LEFT_WINDOW;
  drawWeather();
  EXPECT_EQ(T_CHART_pLastViewInfo(CHART_PANE_SAT_WEATHER)->ptCenterMM.x, v->ptBoatMM.x) << "the inactive pane";
}

TEST_F(WeatherViewTest, PausesTheChartTaskOnlyWhileItsFastMapRuns) {
  loadSampleChart();
  setS32("SNCW", m_nScale);
  m_Spec.drawWindow = {400, 479, 799, 0};
  ASSERT_TRUE(renderWeather());
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_SAT_WEATHER);
  L_SEMA_SetPending(SEMA_CHART_SLEEP);
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  drawWeather();
  ASSERT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_SAT_WEATHER), SBS_COMPLETE) << "the image covers the window";
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP), -4);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE), -4);
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr);

  // No image at the next scale: the fast map pauses the task and, finishing at once, lets it go and wakes it.
  setS32("SNCW", m_nScale + 1);
  drawWeather();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_SAT_WEATHER), SBS_FAST_COMPLETE);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP), -5);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE), -5);
  EXPECT_FALSE(T_CHART_bChartTaskPausedByView(CHART_PANE_SAT_WEATHER));
  void *pv = L_MBOX_Receive(M_CHART);
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(static_cast<GENERIC_MESSAGE *>(pv)->Cmd, CMD_ID_CHART_WAKE_UP);
  H_MEMORY_vDumpMail(pv);
}

TEST_F(WeatherViewTest, BlankWithALakeCardEndsAndStartsAfreshNextFrame) {
  loadSampleChart();
  setS32("SNCW", m_nScale);
  openLakeChart(0, lakeCard(0));
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  drawWeather();
  EXPECT_EQ(m_Screen.at(500, 240), 0x18E3);
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_SAT_WEATHER), SBS_NONE);
  EXPECT_FALSE(T_CHART_bChartTaskPausedByView(CHART_PANE_SAT_WEATHER));
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr);
}

// Whole frames of the chart view, compared with their golden pictures.
struct GoldenFrame {
  const char *pcName;
  void (*pfnSetUp)(ChartViewTest &t, S32 nScale);
  bool bLoad;    // the sample chart loaded (else the charts are still being set up)
  bool bRender;  // the chart task's image drawn first
  RENDERING_STATE eState;
  bool bViewTask = false;  // drawn by the view task, whose recovery point takes a failed read
};

class ChartViewGoldenTest : public ChartViewTest, public ::testing::WithParamInterface<GoldenFrame> {
 public:
  using ChartViewTest::mountCard;
  using ChartViewTest::set;
  using ChartViewTest::setFloat;
  using ChartViewTest::setS32;
};

TEST_P(ChartViewGoldenTest, MatchesItsGoldenPicture) {
  const GoldenFrame &g = GetParam();
  if (g.bLoad) {
    loadSampleChart();
  } else {
    setS32("ILAT", kLayeredBottom + kLayeredHeight * kLayeredMetresPerPixel / 2);
    setS32("ILON", kLayeredLeft + kLayeredWidth * kLayeredMetresPerPixel / 2);
    setFloat("IHDG", 0.0f);
    m_nScale = 14;
    setS32("SNCS", m_nScale);
  }
  g.pfnSetUp(*this, m_nScale);
  if (g.bRender) {
    ASSERT_TRUE(render());
  }
  auto frame = [&] {
    if (g.bViewTask) {
      TEST_vRunAsTask<VIEWTASK>([&] { draw(); });
    } else {
      draw();
    }
  };
  frame();
  T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
  frame();
  EXPECT_EQ(T_CHART_eSavedBitmapState(CHART_PANE_MAIN), g.eState);
  vExpectGolden(m_Screen.p(), g.pcName);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChartViewGoldenTest,
    ::testing::Values(
        GoldenFrame{"view_north_up", [](ChartViewTest &, S32) {}, true, true, SBS_PARTIAL_PLUS_FAST_COMPLETE},
        GoldenFrame{"view_course_up_30",
                    [](ChartViewTest &t, S32) {
                      static_cast<ChartViewGoldenTest &>(t).set("SCOR", 2);
                      static_cast<ChartViewGoldenTest &>(t).setFloat("ISOG", 5.0f);
                      static_cast<ChartViewGoldenTest &>(t).setFloat("IHDG", 30.0f);
                    },
                    true, true, SBS_PARTIAL_PLUS_FAST_COMPLETE},
        GoldenFrame{"view_no_chart",
                    [](ChartViewTest &t, S32) {
                      static_cast<ChartViewGoldenTest &>(t).setS32("ILON", kLayeredLeft - 400000);
                    },
                    true, false, SBS_COMPLETE},
        GoldenFrame{"view_loading_charts", [](ChartViewTest &, S32) {}, false, false, SBS_COMPLETE},
        // The chart's file cut short after its map directory was read: the grid, saying the chart could not be
        // read.
        GoldenFrame{"view_chart_not_read",
                    [](ChartViewTest &t, S32) {
                      const std::string sFile =
                          static_cast<ChartViewGoldenTest &>(t).mountCard(0) + "DARAVAZO/CHARTS/SEA.NV2";
                      std::filesystem::resize_file(sFile, 1000);
                    },
                    true, false, SBS_COMPLETE, true},
        GoldenFrame{"view_map_offset",
                    [](ChartViewTest &t, S32) {
                      static_cast<ChartViewGoldenTest &>(t).setS32("SCOT", 2000);
                      static_cast<ChartViewGoldenTest &>(t).setS32("SCON", -3000);
                    },
                    true, true, SBS_PARTIAL_PLUS_FAST_COMPLETE},
        GoldenFrame{"view_overzoom",
                    [](ChartViewTest &t, S32 nScale) {
                      static_cast<ChartViewGoldenTest &>(t).setS32("SNCS", nScale + 1);
                    },
                    true, false, SBS_FAST_COMPLETE}),
    [](const auto &info) { return std::string(info.param.pcName); });

}  // namespace
