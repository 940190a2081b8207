// The screen rings: drawing, duplicating, clearing and blending columns, both directions, and the copy into
// the frame.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/ring.h"
#include "sonar/process/process.h"
#include "test_environment.h"
#include "view/buffers.h"

namespace {

constexpr COLOR kBack = 0xFFFF;  // the background of the first system palette

class Ring : public ::testing::Test {
 protected:
  static constexpr U32 kWide = 6, kHigh = 4;
  void SetUp() override {
    H_DATABASE_vInit();
    T_N_HISTORY_vSet2DColorTable(PALETTE1);
    HISTORY_vSetRingsReversed(FALSE);
    G_BUFFERS_pCreateBitmap(kWide, kHigh, &bmp, pixels.data());
    ring = SONAR_HISTORY{&bmp, 0, RES_HISTORY};
    g_u32SpeedOfSoundInWater = 1463;
  }
  void TearDown() override { HISTORY_vSetRingsReversed(FALSE); }
  COLOR at(U32 c, U32 r) const { return reinterpret_cast<const COLOR *>(pixels.data())[r * kWide + c]; }
  std::vector<COLOR> column(U32 c) const {
    std::vector<COLOR> v;
    for (U32 r = 0; r < kHigh; ++r) v.push_back(at(c, r));
    return v;
  }
  // Column n: entries n * 16 + row.
  void draw(U32 n, U32 u32Rows = kHigh) {
    std::vector<COLOR> c;
    for (U32 r = 0; r < u32Rows; ++r) c.push_back(static_cast<COLOR>(n * 16 + r));
    vDrawColumnInHistory(c.data(), &ring, kHigh - 1, kHigh - u32Rows);
  }
  std::vector<U32> pixels = std::vector<U32>(kWide * kHigh / 2, 0);
  BITMAP bmp{};
  SONAR_HISTORY ring{};
};

TEST_F(Ring, ColumnsFromTheTopWithBackgroundBelowAndTheRingWraps) {
  draw(1, 3);  // a window three rows high in a ring of four
  EXPECT_EQ(column(0), (std::vector<COLOR>{16, 17, 18, kBack}));
  for (U32 n = 2; n <= 7; ++n) draw(n);
  EXPECT_EQ(ring.u16NextFreeColumn, 1);
  EXPECT_EQ(column(0), (std::vector<COLOR>{112, 113, 114, 115})) << "the seventh column wrapped";
  vDuplicateColumnInHistory(&ring, kHigh - 1, 0);
  EXPECT_EQ(column(1), column(0));
  EXPECT_EQ(ring.u16NextFreeColumn, 2);
  vClearColumnInHistory(&ring, 2, 1);  // rows 1 and 2 of the current column; stays on it
  EXPECT_EQ(column(2), (std::vector<COLOR>{48, kBack, kBack, 51}));
  EXPECT_EQ(ring.u16NextFreeColumn, 2);
  vAdvanceHistory(&ring);
  EXPECT_EQ(u16GetFreeColumn(&ring, FALSE), 3);
  EXPECT_EQ(u16GetFreeColumn(&ring, TRUE), 4);
}

TEST_F(Ring, InReverseTheRingRunsBackwardsAndDuplicatesTheNextColumn) {
  HISTORY_vSetRingsReversed(TRUE);
  draw(1);
  EXPECT_EQ(ring.u16NextFreeColumn, 5) << "wraps from 0 to the end";
  EXPECT_EQ(u16GetFreeColumn(&ring, TRUE), 4);
  vDuplicateColumnInHistory(&ring, kHigh - 1, 0);
  EXPECT_EQ(column(5), column(0));
  EXPECT_EQ(ring.u16NextFreeColumn, 4);
}

TEST_F(Ring, CopyPutsTheColumnBeforeTheNextFreeOneAtTheOffset) {
  for (U32 n = 1; n <= kWide; ++n) draw(n);  // ring column c holds column c + 1
  struct Case {
    U16 u16NextFree;
    U32 u32Width, u32XOffset;
    std::vector<COLOR> row0;  // of an 8-pixel frame, n for column n, 0 untouched
  };
  const Case cases[] = {
      {4, 6, 5, {80, 96, 16, 32, 48, 64, 0, 0}},   // older columns from the ring's end at the left
      {0, 4, 3, {48, 64, 80, 96, 0, 0, 0, 0}},     // next free 0: the newest from the ring's end
      {2, 3, 7, {0, 0, 0, 0, 0, 96, 16, 32}},
      {3, 8, 7, {0, 0, 64, 80, 96, 16, 32, 48}},   // a frame wider than the ring
      {4, 6, 9, {0, 0, 0, 0, 80, 96, 16, 32}},     // the newest columns past the frame's right edge
  };
  for (bool bReverse : {false, true}) {
    HISTORY_vSetRingsReversed(bReverse ? TRUE : FALSE);
    for (const Case &c : cases) {
      std::vector<U32> frame(8 * 2 / 2, 0);
      BITMAP dst{};
      G_BUFFERS_pCreateBitmap(8, 2, &dst, frame.data());
      ring.u16NextFreeColumn = c.u16NextFree;
      vCopyHistoryToBitmap(&dst, &ring, c.u32Width, c.u32XOffset);
      const COLOR *p = reinterpret_cast<const COLOR *>(frame.data());
      EXPECT_EQ(std::vector<COLOR>(p, p + 8), c.row0) << c.u16NextFree << " reverse " << bReverse;
      if (c.u32XOffset < 8) {
        EXPECT_EQ(p[8 + c.u32XOffset], static_cast<COLOR>(c.row0[c.u32XOffset] + 1)) << "second row";
      }
    }
  }
}

TEST_F(Ring, CopyOfNoColumnsOrLeftOfTheFrameIsFatal) {
  std::vector<U32> frame(8, 0);
  BITMAP dst{};
  G_BUFFERS_pCreateBitmap(8, 2, &dst, frame.data());
  for (const std::pair<U32, U32> &bad : {std::pair<U32, U32>{0, 5}, {6, 4}}) {
    EXPECT_EXIT(vCopyHistoryToBitmap(&dst, &ring, bad.first, bad.second), testing::ExitedWithCode(10), "");
    std::ifstream in(TEST_dataDirectory() + "/FATAL.LOG");
    const std::string sLog{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(sLog.find("Invalid Columns/Offset"), std::string::npos) << sLog;
  }
}

TEST_F(Ring, BlendingKeepsShallow200kHzEchoesAndQuietLowFrequencyPings) {
  // 220 m at 1,463 m/s is sample 11,567.
  EXPECT_EQ(colorBlend200(5, 11566, FALSE), 5);
  EXPECT_EQ(colorBlend200(5, 11567, FALSE), kBack);
  EXPECT_EQ(colorBlend83(5, 0, FALSE), 5);
  EXPECT_EQ(colorBlend83(5, 0, TRUE), kBack);
  EXPECT_EQ(colorBlendZPLeft(5, 99999, TRUE), 5);
  EXPECT_EQ(colorBlendZPRight(5, 99999, TRUE), 5);
  // Rows over samples 11,565 .. 11,568: the two deeper rows keep what the ring held.
  draw(1);
  ring.u16NextFreeColumn = 0;
  const COLOR col[kHigh] = {2, 3, 4, 5};
  vBlendColumnInHistory(col, &ring, kHigh - 1, 0, 11565, 11568, colorBlend200, FALSE);
  EXPECT_EQ(column(0), (std::vector<COLOR>{2, 3, 18, 19}));
  vBlendColumnInHistory(col, &ring, kHigh - 1, 0, 0, 10, colorBlend83, TRUE);
  EXPECT_EQ(column(0), (std::vector<COLOR>{2, 3, 18, 19})) << "a noisy ping blends nothing";
  EXPECT_EQ(ring.u16NextFreeColumn, 0) << "blending does not advance";
}

TEST(HistoryModes, ReverseScrollForModeAndVerticalWindows) {
  for (U32 m = 0; m <= 15; ++m) {
    const bool bReverse = m == 12 || (m >= 2 && m <= 5);
    const bool bForward = m == 13 || (m >= 7 && m <= 10);
    for (BOOLEAN b : {FALSE, TRUE}) {
      EXPECT_EQ(T_N_HISTORY_bReverseScrollForMode(m, b), bReverse ? TRUE : bForward ? FALSE : b) << m;
    }
  }
  struct Case {
    LAYER_ID eLayer;
    SPLIT_WINDOW_TYPE eSplit;
    BOOLEAN bVertical;
  };
  for (const Case c : {Case{SONAR_SIDEVIEW, SPLIT_LEFT_WINDOW, TRUE}, Case{SONAR_SIDEVIEW, SPLIT_RIGHT_WINDOW, TRUE},
                       Case{SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_RIGHT_WINDOW, TRUE},
                       Case{SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_LEFT_WINDOW, FALSE},
                       Case{CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, TRUE},
                       Case{CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FALSE},
                       Case{SONAR_2D_PLUS_ZF_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, FALSE}}) {
    EXPECT_EQ(bVerticalScrollingWindow(c.eLayer, c.eSplit), c.bVertical) << c.eLayer << " " << c.eSplit;
  }
}

}  // namespace
