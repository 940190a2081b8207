// The per-ping column step over scripted accumulator contents: rings and stores in both directions, the
// blended window, playback's cleared columns and end fill, the side-beam boost and the bottom-black row.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "../analysis_ping.h"
#include "card/mmc.h"
#include "draw/color.h"
#include "golden.h"
#include "history_test_util.h"
#include "kernel/mutex.h"
#include "platform/clock.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/scroll.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process_internal.h"
#include "ui/startup/startup_state.h"

namespace {

// Sample value v as a visible colour; 0 is the background.
COLOR colourOf(U32 v) { return v == 0 ? 0xFFFF : static_cast<COLOR>(((v & 31) << 11) | ((v >> 2) << 5) | (31 - (v & 31))); }

class AddColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock()) PLATFORM_CLOCK_bUseTestClock(9ull * 86400 * 1000000000ull);
    HISTORY_TEST_vFreshSettings();
    PROCESS_vInitializeAccumulators();
    PROCESS_rSettings() = PROCESS_SETTINGS();
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    HISTORY_vResetForTest();
    GRAYSCALE_TABLE *pTable = HISTORY_pStandardGrayScaleTable();
    for (U32 i = 0; i < 256; ++i) pTable->acColor[i] = colourOf(i);
    pTable->ePostProcessMode = POST_PROCESS_NONE;
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  }
  void TearDown() override {
    HISTORY_vSetCursorActive(FALSE);
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
  }
  // The view's windows over samples 0-480 (one sample a row), manual range, every beam pinging.
  static void view(LAYER_ID eView, BEAM select, U32 u32Upper = 0, U32 u32Lower = 480) {
    HISTORY_vSetBeamSelect(select);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    vVerifyAndUpdateWindowSettings(eView);
    for (SONAR_WINDOW &w : SonarViewInfo.Window) {
      w.bManualDepthRange = TRUE;
      w.u32UpperSample = u32Upper;
      w.u32LowerSample = u32Lower;
      w.fUpperDisplayedMetres = 0.0f;
      w.fLowerDisplayedMetres = 48.0f;
    }
    for (BEAM b = 0; b < 4; ++b) HISTORY_pBeamWindows(b)->bPinging = TRUE;
  }
  // A ping of the beam: value v over samples [from, from + n), nothing elsewhere.
  static void ping(BEAM b, U8 v, U32 n, U32 from = 0, float fDepth = 0.0f) {
    AnalysisPing p(b, b == 1 ? 200000 : 83000, from + n);
    p.d.fDepthMetres = fDepth;
    std::fill(p.tvg.begin() + from, p.tvg.begin() + from + n, v);
    PROCESS_vPlaceInAccumulator(&p.d, p.tvg.data(), nullptr);
  }
  static const SONAR_WINDOW &w(U32 n) { return SonarViewInfo.Window[n]; }
  static COLOR at(const SONAR_WINDOW &win, U32 c, U32 r) { return HISTORY_rPixel(win.ScreenHistory.pBmp, c, r); }
  static void expectRing(const SONAR_WINDOW &win, const char *pcGolden) {
    const BITMAP *b = win.ScreenHistory.pBmp;
    vExpectGoldenPixels(G_BITMAP_pcolPixels(b), static_cast<U32>(b->pixels_wide), static_cast<U32>(b->pixels_high),
                        b->__u32PixelWidthOfBuffer, pcGolden);
  }
  static void playback() { H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PLAYBACK, P_NORMAL); }
  static U32 u32(const char (&key)[5]) {
    U32 u = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(key), &u, nullptr, nullptr);
    return u;
  }
};

TEST_F(AddColumns, ForwardThenReverseRingsAndStoresRunBothWays) {
  view(SONAR_VIEW_PRIORITY, 1);
  for (U32 k = 0; k < 6; ++k) {
    ping(1, static_cast<U8>(4 + 4 * k), 60 + 70 * k);
    T_N_HISTORY_vAddColumns(1, 1, 0);
  }
  EXPECT_EQ(w(0).ScreenHistory.u16NextFreeColumn, 6);
  EXPECT_EQ(HISTORY_pTsuStore(1)->u32NextFreeColumn, 6u);
  EXPECT_EQ(HISTORY_pTsuStore(1)->u32ColumnsInUse, 6u);
  EXPECT_EQ(at(w(0), 2, 199), colourOf(12));
  EXPECT_EQ(at(w(0), 2, 200), colourOf(0)) << "background below the echo";
  expectRing(w(0), "ring_forward");

  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  for (U32 k = 0; k < 3; ++k) {
    ping(1, static_cast<U8>(40 + 8 * k), 400 - 100 * k);
    T_N_HISTORY_vAddColumns(1, 1, 0);
  }
  EXPECT_EQ(w(0).ScreenHistory.u16NextFreeColumn, 3) << "drawn at 6, 5 and 4";
  EXPECT_EQ(HISTORY_pTsuStore(1)->u32NextFreeColumn, 3u);
  EXPECT_EQ(at(w(0), 4, 0), colourOf(56));
  expectRing(w(0), "ring_reverse");
  // The copy still puts the column before the next free one at the right edge.
  TestBitmap frame(800, 480);
  vCopyHistoryToBitmap(frame.p(), &w(0).ScreenHistory, 800, 799);
  EXPECT_EQ(frame.at(799, 479), at(w(0), 2, 0));
  EXPECT_EQ(frame.at(799, 479), colourOf(12));
}

TEST_F(AddColumns, BlendedWindowKeeps200kHzAbove220MetresAndDropsANoisyLowFrequencyColumn) {
  // 2 samples a row around 220 m (sample 11,567): row 83 is the deepest with 200 kHz echoes.
  view(SONAR_VIEW_PRIORITY, BLENDED_BEAM, 11400, 12360);
  ping(0, 30, 960, 11400);
  T_N_HISTORY_vAddColumns(1, 0, 0);
  ping(1, 90, 960, 11400);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  PROCESS_rSettings().bNoiseTooHighFlag[0] = TRUE;
  ping(0, 30, 960, 11400);
  T_N_HISTORY_vAddColumns(1, 0, 0);
  ping(1, 90, 960, 11400);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(w(0).ScreenHistory.u16NextFreeColumn, 2) << "the blended ring advances with beam 1 only";
  EXPECT_EQ(at(w(0), 0, 83), colourOf(90));
  EXPECT_EQ(at(w(0), 0, 84), colourOf(30));
  EXPECT_EQ(at(w(0), 1, 83), colourOf(90));
  EXPECT_EQ(at(w(0), 1, 84), colourOf(0)) << "the noisy low-frequency column is left out";
  expectRing(w(0), "ring_blended");
}

TEST_F(AddColumns, WithTheCursorActiveNothingIsAddedAndTheAccumulatorsEmptied) {
  view(SONAR_VIEW_PRIORITY, 1);
  ping(1, 50, 100);
  HISTORY_vSetCursorActive(TRUE);
  T_N_HISTORY_vAddColumns(3, 1, 0);
  EXPECT_EQ(w(0).ScreenHistory.u16NextFreeColumn, 0);
  EXPECT_EQ(HISTORY_pTsuStore(1)->u32NextFreeColumn, 0u);
  BOOLEAN bNoise = FALSE;
  EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, nullptr, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, FALSE, &bNoise),
            ACCUMULATOR_HAD_NO_DATA);
}

TEST_F(AddColumns, ABeamWithoutNewDataRepeatsItsColumnUnlessItStoppedPingingInPlayback) {
  struct Case {
    bool bPlayback;
    bool bPinging;
    bool bRepeat;
  };
  for (const Case c : {Case{false, true, true}, Case{true, true, true}, Case{true, false, false}}) {
    SetUp();
    view(SONAR_VIEW_PRIORITY, 1);
    if (c.bPlayback) playback();
    ping(1, 70, 300);
    T_N_HISTORY_vAddColumns(1, 1, 0);
    HISTORY_pBeamWindows(1)->bPinging = c.bPinging ? TRUE : FALSE;
    T_N_HISTORY_vAddColumns(1, 1, 0);  // the accumulator holds nothing new
    EXPECT_EQ(at(w(0), 1, 0), c.bRepeat ? colourOf(70) : colourOf(0)) << c.bPlayback << c.bPinging;
    EXPECT_EQ(w(0).ScreenHistory.u16NextFreeColumn, 2);
    EXPECT_EQ(HISTORY_pTsuStore(1)->aTsuStore[1].u32SamplesInStore, c.bRepeat ? 300u : 0u);
  }
}

TEST_F(AddColumns, ReversePlaybackDrawsTheStoredColumnARingWidthBehind) {
  view(SONAR_VIEW_PRIORITY, 1);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  for (U32 s = 0; s < TSU_STORE_COLUMNS; ++s) {
    TSU_STORE_COLUMN &c = p->aTsuStore[s];
    c.u8SampleFactor = 1;
    c.u32SamplesInStore = 480;
    std::fill(c.au8Data, c.au8Data + 480, static_cast<U8>(1 + s % 200));
  }
  p->u32NextFreeColumn = 810;
  p->u32ColumnsInUse = TSU_STORE_COLUMNS;
  playback();
  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  ping(1, 7, 480);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(p->u32NextFreeColumn, 809u);
  // Stored column 809 - 800 = 9 went into the ring's current column 0.
  EXPECT_EQ(at(w(0), 0, 100), colourOf(10));
}

TEST_F(AddColumns, EndFillCountsDownToTheStartOfTheStoresThenWaits) {
  view(SONAR_VIEW_PRIORITY, 1);
  T_MMC_vSetStatus(BUSY_ENDFILL);
  playback();
  T_N_HISTORY_vSetReverseScroll(TRUE, TRUE);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  p->u32NextFreeColumn = 500;
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(u32("CTCU"), 319u);
  EXPECT_EQ(p->u32NextFreeColumn, 500u) << "end fill leaves the store to the player";
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL);
  p->u32NextFreeColumn = 1;
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(u32("CTCU"), 818u);
  EXPECT_EQ(u32("CPSP"), 16u);
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL_DONE) << "the player told the fill is done";
  EXPECT_TRUE(*HISTORY_pbWaitEndFillDone());
  T_MMC_vSetStatus(BUSY_ENDFILL);
  p->u32NextFreeColumn = 0;
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(u32("CTCU"), 818u) << "columns are skipped while waiting";
  EXPECT_EQ(T_MMC_eGetStatus(), BUSY_ENDFILL) << "told once";
}

TEST_F(AddColumns, ReversePlaybackThatEmptiedTheStoreIsAtTheBeginning) {
  view(SONAR_VIEW_PRIORITY, 1);
  playback();
  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  FULL_SCREEN_TSU *p = HISTORY_pTsuStore(1);
  p->u32NextFreeColumn = 5;
  p->u32ColumnsInUse = 1;
  HISTORY_pBeamWindows(1)->bPinging = FALSE;
  *HISTORY_pbForceResample() = FALSE;  // nothing to redraw: the accumulator read finds no data
  H_DATABASE_bUpdateValueU32(FCID("CPSP"), 7, P_NORMAL);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_EQ(p->u32ColumnsInUse, 0u);
  EXPECT_EQ(u32("CPSP"), 1u);
}

TEST_F(AddColumns, QuadBeamSideColumnsAreBoosted) {
  struct Case {
    U32 u32Imaging;
    COLOR weak, strong;
  };
  for (const Case c : {Case{2, colourOf(100), colourOf(255)}, Case{1, colourOf(40), colourOf(200)}}) {
    SetUp();
    H_DATABASE_bUpdateValueU32(FCID("YST3"), c.u32Imaging, P_NORMAL);
    SonarViewInfo.eQuadLayout = QUAD_LAYOUT_THREE_FLAT;
    view(SONAR_SIDEVIEW_AND_DOWN, 1);
    AnalysisPing p(2, 455000, 200);
    std::fill(p.tvg.begin(), p.tvg.begin() + 100, 40);
    std::fill(p.tvg.begin() + 100, p.tvg.begin() + 200, 200);
    PROCESS_vPlaceInAccumulator(&p.d, p.tvg.data(), nullptr);
    T_N_HISTORY_vAddColumns(1, 2, 0);
    EXPECT_EQ(at(w(1), 0, 50), c.weak) << c.u32Imaging;
    EXPECT_EQ(at(w(1), 0, 150), c.strong) << c.u32Imaging;
  }
}

// In the side and down view the side windows follow window 0's automatic range as the columns come in, not only
// the range of the moment the view opened: one taken before the first depth lay above the bottom.
TEST_F(AddColumns, SideRangeFollowsTheAutomaticRangeOfWindowZero) {
  SonarViewInfo.unitsDepth = U_METRES;
  view(SONAR_SIDEVIEW_AND_DOWN, 1);
  SonarViewInfo.Window[0].bManualDepthRange = FALSE;
  SonarViewInfo.Window[1].bTriggerTotalScreenUpdate = FALSE;
  HISTORY_vResetRangeTrackingForTest();
  HISTORY_vSetCurrentDepth(6.0f);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  const float fLower = w(0).fLowerDisplayedMetres;
  EXPECT_GT(fLower, 6.0f);
  EXPECT_LT(fLower, 48.0f);
  EXPECT_FLOAT_EQ(w(1).fLowerDisplayedMetres, fLower);
  EXPECT_TRUE(w(1).bTriggerTotalScreenUpdate);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  EXPECT_FLOAT_EQ(w(2).fLowerDisplayedMetres, fLower);
  EXPECT_EQ(w(2).u32LowerSample, w(1).u32LowerSample);
}

TEST_F(AddColumns, BottomBlackFollowsTheNewestOfTheLastFiveDepths) {
  view(SONAR_VIEW_PRIORITY, 1);
  SonarViewInfo.BottomView = POST_PROCESS_BOTTOM_BLACK;
  HISTORY_pStandardGrayScaleTable()->ePostProcessMode = POST_PROCESS_BOTTOM_BLACK;
  const COLOR black = gCOLOR_pcolColorTable[GRAYSCALE_BELOW_BOTTOM_ENTRY];
  // 12 m in a 0-48 m window is row 120; the later pings have no depth.
  for (U32 k = 0; k < 6; ++k) {
    ping(1, 60, 480, 0, k == 0 ? 12.0f : 0.0f);
    T_N_HISTORY_vAddColumns(1, 1, 0);
  }
  for (U32 k = 0; k < 6; ++k) {
    EXPECT_EQ(at(w(0), k, 119), colourOf(60)) << k;
    EXPECT_EQ(at(w(0), k, 120), k < 5 ? black : colourOf(60)) << k;
  }
}

TEST_F(AddColumns, InReverseTheRightEdgeColumnPublishesItsPositionAndDepth) {
  view(SONAR_VIEW_PRIORITY, 1);
  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  AnalysisPing p(1, 200000, 480);
  p.d.fDepthMetres = 7.5f;
  p.d.Location = SONAR_PING_LOCATION{TRUE, 2000, 1000};
  PROCESS_vPlaceInAccumulator(&p.d, p.tvg.data(), nullptr);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  S32 s32Lat = 0, s32Lon = 0;
  float fDepth = 0.0f;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("IDE2"), &fDepth, nullptr, nullptr));
  EXPECT_EQ(s32Lat, 1000);
  EXPECT_EQ(s32Lon, 2000);
  EXPECT_FLOAT_EQ(fDepth, 7.5f);
}

// A window copied for drawing still shows its ring as it is when drawn: the newest column at the right edge,
// and a redraw from the stores lands on the ring columns the stores' columns were drawn into.
TEST_F(AddColumns, AWindowCopiedForDrawingShowsTheRingAsItIsWhenDrawn) {
  view(SONAR_VIEW_PRIORITY, 1);
  ping(1, 20, 480);
  T_N_HISTORY_vAddColumns(1, 1, 0);
  const SONAR_WINDOW copy = w(0);
  ping(1, 40, 480);
  T_N_HISTORY_vAddColumns(1, 1, 0);

  TestBitmap frame(800, 480);
  vCopyHistoryToBitmap(frame.p(), &copy.ScreenHistory, 800, 799);
  EXPECT_EQ(frame.at(799, 479), colourOf(40));
  EXPECT_EQ(frame.at(798, 479), colourOf(20));

  TestBitmap generic(800, 480);
  const POINT deep{0, 479}, young{799, 0};
  vCopyHistoryToBitmapGeneric(generic.p(), &copy, &deep, &young);
  EXPECT_EQ(generic.at(799, 0), colourOf(40));
  EXPECT_EQ(generic.at(798, 0), colourOf(20));

  vTotalScreenUpdate(&copy, 480, 800, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(at(w(0), 0, 0), colourOf(20));
  EXPECT_EQ(at(w(0), 1, 0), colourOf(40));
}

// The history task changes a window's range under the settings lock while columns are added: every column is
// drawn over one whole range, never the top of one and the bottom of the other.
TEST_F(AddColumns, EachColumnIsDrawnOverOneRangeWhileTheHistoryTaskChangesIt) {
  view(SONAR_VIEW_PRIORITY, 1);
  std::atomic<bool> bStop{false};
  std::thread history([&] {
    for (U32 k = 0; !bStop; ++k) {
      {
        HistoryLock info(RES_S_INFO);
        // 0-480 is all echo, 480-960 all water below it: 0-960 would be half of each.
        SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
        w0.u32UpperSample = (k & 1) ? 0 : 480;
        w0.u32LowerSample = (k & 1) ? 480 : 960;
      }
      std::this_thread::yield();
    }
  });
  // Meanwhile the view task copies the windows and the temperature graph and draws the rings.
  std::thread view([&] {
    TestBitmap frame(800, 480);
    while (!bStop) {
      SONAR_WINDOW copy;
      {
        HistoryLock info(RES_S_INFO);
        HistoryLock rings(RES_HISTORY);
        copy = SonarViewInfo.Window[0];
      }
      vCopyHistoryToBitmap(frame.p(), &copy.ScreenHistory, 800, 799);
      (void)HISTORY_TemperatureGraph();
      std::this_thread::yield();
    }
  });
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 12.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_NO_TIMEOUT);
  U32 u32Mixed = 0;
  for (U32 k = 0; k < 300; ++k) {
    ping(1, 60, 480);
    T_N_HISTORY_vAddColumns(1, 1, 0);
    const U32 c = k % 800;
    if (at(w(0), c, 0) != at(w(0), c, 479)) ++u32Mixed;
  }
  bStop = true;
  history.join();
  view.join();
  EXPECT_EQ(u32Mixed, 0u);
}

// The column step and the redraw take the settings lock only while holding neither the rings' nor the stores'
// lock, the order the history task takes them in.
TEST_F(AddColumns, TheSettingsLockIsNeverTakenUnderTheRingOrStoreLock) {
  L_MUTEX_vClearOrderChecks();
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_HISTORY, RES_S_INFO));
  ASSERT_TRUE(L_MUTEX_bForbidOrder(RES_TSU, RES_S_INFO));
  view(SONAR_ZOOM_VIEW_PRIORITY, 1);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 12.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_NO_TIMEOUT);
  for (U32 k = 0; k < 3; ++k) {
    ping(1, 60, 480);
    T_N_HISTORY_vAddColumns(1, 1, 0);
  }
  vTotalScreenUpdate(&w(0), 480, 800, POST_PROCESS_BOTTOM_BLACK, FALSE);
  (void)HISTORY_TemperatureGraph();
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_HISTORY, RES_S_INFO), 0u);
  EXPECT_EQ(L_MUTEX_u32OrderViolations(RES_TSU, RES_S_INFO), 0u);
  L_MUTEX_vClearOrderChecks();
}

}  // namespace
