// The flat-view geometry: segments clipped to a square box and metres turned into pixels.
#include <gtest/gtest.h>

#include "nav/u_nav.h"

namespace {

TEST(UNavGeometry, ClipLineToBox) {
  struct Case {
    POINT a, b;
    POINT ea, eb;
  } const cases[] = {
      {{10, 10}, {20, 20}, {10, 10}, {20, 20}},        // inside: unchanged
      {{-100, 50}, {50, 50}, {-16, 50}, {50, 50}},     // enters from the left
      {{50, 50}, {500, 50}, {50, 50}, {99, 50}},       // leaves on the right, one step inside
      {{-100, -100}, {300, 300}, {-16, -16}, {99, 99}},
      {{500, 500}, {600, 700}, {100, 100}, {100, 100}},  // wholly outside: collapses onto the edge
  };
  for (const Case &c : cases) {
    POINT a = c.a, b = c.b;
    U_NAV_vClipLineToBox(&a, &b, -16, 100);
    EXPECT_EQ(a.x, c.ea.x) << c.a.x << "," << c.a.y;
    EXPECT_EQ(a.y, c.ea.y) << c.a.x << "," << c.a.y;
    EXPECT_EQ(b.x, c.eb.x) << c.b.x << "," << c.b.y;
    EXPECT_EQ(b.y, c.eb.y) << c.b.x << "," << c.b.y;
  }
}

TEST(UNavGeometry, ConvertMMToPixelRotatesAndPreScales) {
  const POINT offset = {400, 240};
  POINT p = {1000, 0};
  U_NAV_vConvertMMToPixel(&p, nullptr, &offset, 1 << 20);
  EXPECT_EQ(p.x, 1400);
  EXPECT_EQ(p.y, 240);
  GP_ROTCONTEXT quarter = {};
  quarter.IntSinAngle = 1024;  // 90 degrees
  p = {100, 0};
  U_NAV_vConvertMMToPixel(&p, &quarter, &offset, 1 << 20);
  EXPECT_EQ(p.x, 400);
  EXPECT_EQ(p.y, 340);
  // Above 65,536 pixels per 2^20 m the point is taken times 16 at a sixteenth of the scale.
  p = {3, 0};
  U_NAV_vConvertMMToPixel(&p, nullptr, &offset, 1 << 21);
  EXPECT_EQ(p.x, 406);
}

}  // namespace
