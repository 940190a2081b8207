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
  // Window 0 of a view over samples 0-480, its ring's first ten columns marked untouched.
  static SONAR_WINDOW &window(LAYER_ID eView, BEAM beamSelect) {
    HISTORY_vSetBeamSelect(beamSelect);
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    vVerifyAndUpdateWindowSettings(eView);
    SONAR_WINDOW &w = SonarViewInfo.Window[0];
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

}  // namespace
