// The chart view's frames over the sample chart rendered by the chart task: the cached image copied into the
// window, the saved frame reused until a newer image is ready, the fast map with the chart task paused, the
// grid without a chart, and the view's rules for scales, offsets and the vessel offset's direction.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_images.h"
#include "chart/views/chart_view.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/sema.h"
#include "run_apart.h"
#include "sample_chart_fixture.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartViewTest);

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
  EXPECT_EQ(ptEast.x, 20039000 - 40076600);
  const POINT ptWest = T_CHART_ptApplyChartOffset({-20038000, 0}, -1000, 0);
  EXPECT_EQ(ptWest.x, -20039000 + 40076600);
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
  EXPECT_EQ(s_nBorderPixelsLeft, 320);
  EXPECT_EQ(s_nBorderPixelsRight, 320);
  EXPECT_EQ(s_nBorderPixelsTop, 240);
  EXPECT_EQ(s_nBorderPixelsBottom, 240);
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

}  // namespace
