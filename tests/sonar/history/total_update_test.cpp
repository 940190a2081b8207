// Redrawing a ring from the sample stores: one beam's window and the blended window.
#include <gtest/gtest.h>

#include <vector>

#include "history_test_util.h"
#include "kernel/mutex.h"
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process.h"
#include "util/convert.h"
#include "draw/color.h"
#include "sonar/history/ring.h"
#include "view/view_task.h"

namespace {

constexpr COLOR kBack = 0xFFFF;
constexpr COLOR kUntouched = 0x1234;

class TotalUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    // Sample values as colours; 0 is the background.
    GRAYSCALE_TABLE *pTable = HISTORY_pStandardGrayScaleTable();
    for (U32 i = 0; i < 256; ++i) pTable->acColor[i] = static_cast<COLOR>(i);
    pTable->acColor[0] = kBack;
    pTable->ePostProcessMode = POST_PROCESS_NONE;
    for (BEAM b = 0; b < 4; ++b) {
      FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
      p->u32NextFreeColumn = 10;
      for (TSU_STORE_COLUMN &c : p->aTsuStore) {
        c.u32SamplesInStore = 0;
        c.bNoiseTooHighForBlend = FALSE;
      }
    }
  }
  // Window n of a view over samples 0-480, its ring's first ten columns marked untouched.
  static SONAR_WINDOW &window(LAYER_ID eView, BEAM beamSelect, U32 n = 0) {
    HISTORY_vSetBeamSelect(beamSelect);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    vVerifyAndUpdateWindowSettings(eView);
    SONAR_WINDOW &w = SonarViewInfo.Window[n];
    w.u32UpperSample = 0;
    w.u32LowerSample = 480;
    w.ScreenHistory.u16NextFreeColumn = 10;
    for (U32 c = 0; c < 10; ++c) pixelAt(w, c, 0) = pixelAt(w, c, 479) = kUntouched;
    return w;
  }
  static void column(BEAM b, U32 s, U8 u8Value, U32 u32Samples, BOOLEAN bNoisy = FALSE) {
    TSU_STORE_COLUMN &c = HISTORY_pTsuStore(b)->aTsuStore[s];
    c.u8SampleFactor = 1;
    c.u32SamplesInStore = u32Samples;
    c.bNoiseTooHighForBlend = bNoisy;
    std::fill(c.au8Data, c.au8Data + c.u32TSUDataLength, 0);
    std::fill(c.au8Data, c.au8Data + u32Samples, u8Value);
  }
  static COLOR &pixelAt(const SONAR_WINDOW &w, U32 c, U32 r) {
    const BITMAP *b = w.ScreenHistory.pBmp;
    return G_BITMAP_pcolPixels(b)[r * b->__u32PixelWidthOfBuffer + c];
  }
};

TEST_F(TotalUpdate, StoredColumnsAreRedrawnAndEmptyOnesLeftAlone) {
  SONAR_WINDOW &w = window(SONAR_VIEW_PRIORITY, 1);
  for (U32 s = 0; s < 10; ++s) {
    if (s != 5) column(1, s, static_cast<U8>(10 + s), 240);  // the upper half of the window holds echoes
  }
  vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_NONE, FALSE);
  for (U32 c = 0; c < 10; ++c) {
    EXPECT_EQ(pixelAt(w, c, 0), c == 5 ? kUntouched : 10 + c) << c;
    EXPECT_EQ(pixelAt(w, c, 479), c == 5 ? kUntouched : kBack) << c;
  }
  EXPECT_EQ(pixelAt(w, 10, 0), kBack) << "outside the width";
}

TEST_F(TotalUpdate, BlendedWindowDrawsTheShallowBeamOverTheDeepOneAndSkipsNoisyLowFrequency) {
  SONAR_WINDOW &w = window(SONAR_VIEW_PRIORITY, BLENDED_BEAM);
  for (U32 s = 0; s < 10; ++s) {
    column(1, s, 100, 100);              // 200 kHz: the first 100 rows
    column(0, s, 50, 480, s % 2 == 1);  // low frequency over the whole window, noisy in odd columns
  }
  vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_NONE, FALSE);
  for (U32 c = 0; c < 10; ++c) {
    EXPECT_EQ(pixelAt(w, c, 0), 100) << c;
    EXPECT_EQ(pixelAt(w, c, 300), c % 2 == 1 ? kBack : 50) << c;
  }
}

TEST_F(TotalUpdate, BottomBlackRowOutlivesItsDepthByFiveColumns) {
  SONAR_WINDOW &w = window(SONAR_VIEW_PRIORITY, 1);
  w.fUpperDisplayedMetres = 0.0f;
  w.fLowerDisplayedMetres = 48.0f;
  HISTORY_pStandardGrayScaleTable()->ePostProcessMode = POST_PROCESS_BOTTOM_BLACK;
  for (U32 s = 0; s < 10; ++s) {
    column(1, s, 60, 480);
    HISTORY_pTsuStore(1)->aTsuStore[s].fDepthMetres = s == 0 ? 12.0f : 0.0f;  // row 120
  }
  vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_BOTTOM_BLACK, FALSE);
  const COLOR black = gCOLOR_pcolColorTable[GRAYSCALE_BELOW_BOTTOM_ENTRY];
  for (U32 c = 0; c < 10; ++c) {
    EXPECT_EQ(pixelAt(w, c, 119), 60) << c;
    EXPECT_EQ(pixelAt(w, c, 120), c <= 5 ? black : 60) << c;
  }
}

TEST_F(TotalUpdate, ReverseScrollRedrawsTheWholeRing) {
  SONAR_WINDOW &w = window(SONAR_VIEW_PRIORITY, 1);
  for (U32 s = 0; s < TSU_STORE_COLUMNS; ++s) column(1, s, static_cast<U8>(1 + s % 200), 480);
  pixelAt(w, 500, 0) = kUntouched;
  vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(pixelAt(w, 500, 0), kUntouched) << "forward: only the window's width";
  HISTORY_vSetRingsReversed(TRUE);
  vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_NONE, FALSE);
  HISTORY_vSetRingsReversed(FALSE);
  // Ring column 10 + k shows store column 30 + k (both a whole ring width behind their next free column).
  EXPECT_EQ(pixelAt(w, 500, 0), 1 + 520 % 200);
  EXPECT_EQ(pixelAt(w, 9, 0), 1 + 9);
}

TEST_F(TotalUpdate, BottomLockedZoomStartsAtTheSurfaceWhenTheBottomIsShallow) {
  struct Case {
    U32 u32Depth;
    U32 u32FirstEchoRow;
  };
  for (const Case c : {Case{40, 240}, Case{500, 0}}) {
    SetUp();
    HISTORY_vSetCurrentDepth(30.0f);
    SONAR_WINDOW &w1 = window(SONAR_ZOOM_VIEW_PRIORITY, 1, 1);
    w1.u32UpperSample = 100;  // samples above the bottom
    w1.u32LowerSample = 20;   // and below it
    for (U32 s = 0; s < 10; ++s) {
      column(1, s, 77, 2000);
      HISTORY_pTsuStore(1)->aTsuStore[s].u32SmoothedDepthInSamples = c.u32Depth;
    }
    vTotalScreenUpdate(&w1, 480, 10, POST_PROCESS_NONE, TRUE);
    EXPECT_EQ(pixelAt(w1, 3, 0), c.u32FirstEchoRow == 0 ? 77 : kBack) << c.u32Depth;
    if (c.u32FirstEchoRow > 0) {
      EXPECT_EQ(pixelAt(w1, 3, c.u32FirstEchoRow - 1), kBack) << "above the surface";
    }
    EXPECT_EQ(pixelAt(w1, 3, c.u32FirstEchoRow), 77) << c.u32Depth;
  }
}

TEST_F(TotalUpdate, QuadBeamSideColumnsAreBoosted) {
  H_DATABASE_bUpdateValueU32(FCID("YST3"), 2, P_NORMAL);
  SonarViewInfo.eQuadLayout = QUAD_LAYOUT_THREE_FLAT;
  SONAR_WINDOW &side = window(SONAR_SIDEVIEW_AND_DOWN, 1, 1);
  for (U32 s = 0; s < 10; ++s) column(2, s, s < 5 ? 40 : 200, 480);
  vTotalScreenUpdate(&side, 480, 10, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(pixelAt(side, 0, 100), 100);
  EXPECT_EQ(pixelAt(side, 9, 100), 255);
}

TEST_F(TotalUpdate, AViewChangeStopsTheRedrawAfterSixteenColumns) {
  SONAR_WINDOW &w = window(SONAR_VIEW_PRIORITY, 1);
  w.ScreenHistory.u16NextFreeColumn = 40;
  for (U32 c = 0; c < 40; ++c) pixelAt(w, c, 0) = kUntouched;
  for (U32 s = 0; s < 40; ++s) column(1, s, 9, 480);
  HISTORY_pTsuStore(1)->u32NextFreeColumn = 40;
  T_VIEW_vSetViewChangedFlags();
  vTotalScreenUpdate(&w, 480, 40, POST_PROCESS_NONE, FALSE);
  T_VIEW_vResetForTest();
  for (U32 c = 0; c < 40; ++c) EXPECT_EQ(pixelAt(w, c, 0), c < 16 ? 9 : kUntouched) << c;
}

}  // namespace
