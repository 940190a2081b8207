// The barometer view: which history elements the bars take, the bar lengths, how a bar is drawn, and the whole
// view in the three bar palettes against golden pictures.
#include <gtest/gtest.h>

#include "accessory/barometer_view.h"
#include "draw/color.h"
#include "golden.h"
#include "settings/database.h"

namespace {

BARO_SNAPSHOT snapshotOf(const std::vector<S32> &history, U32 u32Offset) {
  BARO_SNAPSHOT snapshot{};
  std::copy(history.begin(), history.end(), snapshot.aTrendHistory);
  snapshot.u32DataOffset = u32Offset;
  return snapshot;
}

TEST(BarometerGraph, BarsTakeEverySecondElementFromTheOffsetAndBar12TheNewest) {
  std::vector<S32> history(BARO_HISTORY);
  for (int i = 0; i < BARO_HISTORY; ++i) history[i] = 10100 + i;  // distinct, all valid
  S32 as32Bars[BARO_BARS];
  const S32 s32Middle = BAROMETER_VIEW_s32ComputeBars(snapshotOf(history, 1), as32Bars);
  // Elements 1, 3, ..., 25: smallest 10100 (element 0 starts it), largest 10125.
  EXPECT_EQ(s32Middle, 10125 - (10125 - 10100) / 2);
  for (int i = 0; i < BARO_BARS - 1; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(as32Bars[i], history[1 + 2 * (BARO_BARS - 1 - i)] - s32Middle + 50);
  }
  EXPECT_EQ(as32Bars[12], history[0] - s32Middle + 50);

  // Offset 0 takes elements 0, 2, ..., 24.
  const S32 s32EvenMiddle = BAROMETER_VIEW_s32ComputeBars(snapshotOf(history, 0), as32Bars);
  EXPECT_EQ(s32EvenMiddle, 10124 - (10124 - 10100) / 2);
  EXPECT_EQ(as32Bars[0], history[24] - s32EvenMiddle + 50);

  // A cleared history: every bar empty but bar 12.
  std::vector<S32> cleared(BARO_HISTORY, 0);
  cleared[0] = 10130;
  const S32 s32ClearedMiddle = BAROMETER_VIEW_s32ComputeBars(snapshotOf(cleared, 0), as32Bars);
  for (int i = 0; i < BARO_BARS - 1; ++i) EXPECT_EQ(as32Bars[i], 0);
  EXPECT_EQ(as32Bars[12], 10130 - s32ClearedMiddle + 50);
  EXPECT_GT(as32Bars[12], 0);
}

TEST(BarometerGraph, ABarFillsItsPlacesFromTheBottom) {
  BAROMETER_VIEW_vLoadPalette(0);
  const COLOR bar = gCOLOR_pcolColorTable[BARO_COLOR_BAR], top = gCOLOR_pcolColorTable[BARO_COLOR_BAR_TOP];
  ASSERT_NE(bar, top);
  constexpr size_t kBlock = 32 * 11;
  struct Row {
    S32 s32Length;
    bool bDotted;
    size_t szBar, szTop;
  } const kRows[] = {
      {100, true, 19 * kBlock, 0}, {150, false, 19 * kBlock, 0}, {99, false, 18 * kBlock, kBlock},
      {95, true, 18 * kBlock, kBlock}, {50, false, 9 * kBlock, kBlock}, {50, true, 9 * kBlock + 9, kBlock},
      {4, false, 0, 0}, {4, true, 19, 0}, {-20, false, 0, 0},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.s32Length);
    TestBitmap bmp(40, 240, 0x1234);
    BAROMETER_VIEW_vDrawBar(bmp.p(), 4, 0, row.s32Length, row.bDotted);
    EXPECT_EQ(bmp.points(bar).size(), row.szBar);
    EXPECT_EQ(bmp.points(top).size(), row.szTop);
  }
}

class BarometerViewGolden : public ::testing::TestWithParam<U32> {};

TEST_P(BarometerViewGolden, TheViewInEachBarPalette) {
  H_DATABASE_vInit();
  BAROMETER_VIEW_vLoadPalette(GetParam());
  T_BAROMETER_vResetForTest();
  std::vector<S32> history(BARO_HISTORY);
  for (int i = 0; i < BARO_HISTORY; ++i) history[i] = 10130 - 2 * i + (i % 3) * 3;
  T_BAROMETER_vSetHistoryForTest(history.data(), 0);
  H_DATABASE_bUpdateEverythingFloat(FCID("IBAR"), 1013.0f, P_NORMAL, D_PRESSURE, nullptr, DB_NO_TIMEOUT);
  TestBitmap bmp(800, 480);
  WINDOW_SPECIFICATION window{};
  window.currentLayer = ACCESSORY_01_VIEW_PRIORITY;
  window.drawWindow = {0, 479, 799, 0};
  T_BAROMETER_vDrawBarometerView(bmp.p(), &window);
  vExpectGolden(bmp.p(), ("barometer_view_palette_" + std::to_string(GetParam())).c_str());
}

INSTANTIATE_TEST_SUITE_P(Palettes, BarometerViewGolden, ::testing::Values(1u, 2u, 3u));

}  // namespace
