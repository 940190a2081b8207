// The drawing conventions every navigation drawer shares: the short way across the 180th meridian, the clip
// boxes of chart and radar, and the polyline's rejection and clipping.
#include "draw_fixture.h"

namespace {

// The rightmost pixel of the colour on a row, -1 for none.
S32 lastOnRowOf(const TestBitmap &b, S32 y, COLOR c) {
  S32 last = -1;
  for (S32 x = 0; x < 800; ++x) {
    if (b.at(x, y) == c) last = x;
  }
  return last;
}

TEST_F(NavDrawTest, RelativePositionTakesTheShortWayAcrossTheDateLine) {
  struct Case {
    POINT ptCentre, pt, expected;
  } cases[] = {
      // 297 m each side of the 180-degree meridian (x = 20,038,297): the world wraps at 2 pi R, not at 40,076,600.
      {{20038000, 0}, {-20038000, 10}, {594, 10}},
      {{-20038000, 0}, {20038000, -10}, {-594, -10}},
      {{0, 0}, {20038300, 0}, {20038300, 0}},
      {{0, 0}, {-20038300, 0}, {-20038300, 0}},
  };
  for (const Case &c : cases) {
    m_nvi.ptCenterMM = c.ptCentre;
    const POINT d = NAV_DRAW_ptRelative(c.pt, &m_nvi);
    EXPECT_EQ(d.x, c.expected.x);
    EXPECT_EQ(d.y, c.expected.y);
  }
}

TEST_F(NavDrawTest, ClipBoxesOfChartAndRadar) {
  m_nvi.nPixelsPerMMM = 1 << 19;  // half a pixel per metre
  EXPECT_EQ(NAV_DRAW_s32ScreenLimit(&m_nvi, FALSE), 1600);
  EXPECT_EQ(NAV_DRAW_s32WindowLimit(&m_nvi, FALSE), 1600);
  m_nvi.fPixelsPerMM = 0.3f;
  EXPECT_EQ(NAV_DRAW_s32ScreenLimit(&m_nvi, TRUE), 2666);
  // Strict on both sides.
  EXPECT_TRUE(NAV_DRAW_bInside({1599, -1599}, 1600));
  EXPECT_FALSE(NAV_DRAW_bInside({1600, 0}, 1600));
  EXPECT_FALSE(NAV_DRAW_bInside({0, -1600}, 1600));
  // A view without a scale has an empty box rather than a division by zero.
  m_nvi.nPixelsPerMMM = 0;
  EXPECT_EQ(NAV_DRAW_s32ScreenLimit(&m_nvi, FALSE), 0);
}

TEST_F(NavDrawTest, PolylineBeyondOneSideDrawsNothing) {
  gr_SetColor(&m_nvi.GrContext, 7);
  POINT right[] = {{900, -3000}, {5000, 0}, {801, 3000}};
  POINT below[] = {{-5000, -900}, {0, -801}, {5000, -2000}};
  for (bool bRadar : {false, true}) {
    T_NAV_vRenderPolyLineMM(right, 3, &m_nvi, bRadar);
    T_NAV_vRenderPolyLineMM(below, 3, &m_nvi, bRadar);
  }
  EXPECT_EQ(painted(), 0u);
}

TEST_F(NavDrawTest, SegmentCrossingTheBoxIsDrawnBetweenItsClippedEnds) {
  gr_SetColor(&m_nvi.GrContext, 7);
  const COLOR c = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 7];
  ASSERT_NE(c, 0);
  // The box's right edge (800 m) falls on pixel 400 with the centre drawn at -400; the line stops at the
  // clipped end, the line drawer leaving out its last pixels.
  m_nvi.CenterOffset = {-400, 240};
  POINT line[] = {{0, 0}, {3000, 0}, {3000, 100}, {0, 100}};
  T_NAV_vRenderPolyLineMM(line, 4, &m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.at(0, 240), c);
  EXPECT_NEAR(lastOnRowOf(m_bitmap, 240, c), 399, 1);
  // The way back starts outside: its clipped end starts the line again, the next visible point continues it.
  EXPECT_NEAR(lastOnRowOf(m_bitmap, 340, c), 399, 1);
  EXPECT_EQ(m_bitmap.at(0, 340), c);
  // Nothing joins the two outside points.
  EXPECT_NE(m_bitmap.at(400, 290), c);
}

}  // namespace
