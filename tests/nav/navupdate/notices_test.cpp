// The formatting notice and the tracking-memory warning: boxes of the given widths, wholly on the bitmap.
#include <gtest/gtest.h>

#include "golden.h"
#include "nav/nav_notices.h"
#include "update_fixture.h"

namespace {

constexpr COLOR kBackground = 0x1234;

// The columns of the leftmost and rightmost drawn pixels of the bitmap's middle row.
std::pair<PIXEL, PIXEL> drawnColumns(TestBitmap &b) {
  PIXEL nLeft = -1, nRight = -1;
  for (PIXEL x = 0; x < b.p()->pixels_wide; ++x) {
    if (b.at(x, b.p()->pixels_high / 2) == kBackground) continue;
    if (nLeft < 0) nLeft = x;
    nRight = x;
  }
  return {nLeft, nRight};
}

// On the update tests' fixture, whose test clock must come before any clock reading of the program.
TEST_F(UpdateTest, NoticeBoxesHaveTheirWidthsAndStayOnTheBitmap) {
  struct Case {
    const char *pcName;
    DRAW_FUNCTION *pfnDraw;
    PIXEL nLeft, nRight;
  } const aCases[] = {
      // 533 pixels, right of the 160-pixel readout column.
      {"format notice", T_NAV_vBusyFormatNoticeDisplay, 213, 745},
      // Wider than the text allows: the bitmap's width less 2, centred on the whole bitmap.
      {"track warning", T_NAV_vTrackMemoryWarning, 1, 798},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    TestBitmap b(800, 480, kBackground);
    c.pfnDraw(b.p(), nullptr);
    EXPECT_EQ(drawnColumns(b), std::make_pair(c.nLeft, c.nRight));
  }
}

}  // namespace
