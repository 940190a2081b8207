// The navigation geometry: sine table, logarithm, distance test, intersection, box and perspective clipping, the
// flat, perspective and radar conversions and the heading arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "nav/u_nav.h"

namespace {

GP_ROTCONTEXT rotation(S32 nSin, S32 nCos) {
  GP_ROTCONTEXT rc{};
  rc.IntSinAngle = nSin;
  rc.IntCosAngle = nCos;
  return rc;
}

// The table's 91 entries are round(65536 sin i) as python3 computes them, reached through every branch of the
// reduction (negative angles, whole turns, the second half-turn, the second quadrant).
TEST(UNavGeometry, SineTableAgreesWithPython) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(
      popen("python3 -c 'import math\nfor i in range(91): print(round(65536*math.sin(math.radians(i))))'", "r"),
      pclose);
  ASSERT_NE(pipe, nullptr);
  for (S32 i = 0; i <= 90; ++i) {
    long nExpected = 0;
    ASSERT_EQ(fscanf(pipe.get(), "%ld", &nExpected), 1) << i;
    EXPECT_EQ(U_NAV_nIntSin(i), nExpected) << i;
    EXPECT_EQ(U_NAV_nIntSin(180 - i), nExpected) << i;
    EXPECT_EQ(U_NAV_nIntSin(180 + i), -nExpected) << i;
    EXPECT_EQ(U_NAV_nIntSin(-i), -nExpected) << i;
    EXPECT_EQ(U_NAV_nIntSin(i + 720), nExpected) << i;
    EXPECT_EQ(U_NAV_nIntCos(90 - i), nExpected) << i;
  }
  struct {
    S32 a, sin, cos;
  } const cases[] = {{30, 32768, 56756},     {-30, -32768, 56756},          {390, 32768, 56756},
                     {180, 0, -65536},       {0, 0, 65536},                 {-390, -32768, 56756},
                     {270, -65536, 0},       {1000000, -64540, 11380},      // 280 degrees
                     {-2147483647 - 1, -51643, -40348}};                   // -128 degrees, no overflow
  for (const auto &c : cases) {
    EXPECT_EQ(U_NAV_nIntSin(c.a), c.sin) << c.a;
    EXPECT_EQ(U_NAV_nIntCos(c.a), c.cos) << c.a;
  }
  EXPECT_EQ(U_NAV_nIntSin(1), 1144);
  EXPECT_EQ(U_NAV_nIntSin(2), 2287);
  EXPECT_EQ(U_NAV_nIntSin(89), 65526);
}

TEST(UNavGeometry, Log2AndDistanceTest) {
  struct {
    S32 v, log2;
  } const logs[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {-8, 3}, {65536, 16}, {-2147483647 - 1, 31}, {2147483647, 30}};
  for (const auto &c : logs) EXPECT_EQ(U_NAV_nIntLog2(c.v), c.log2) << c.v;
  struct {
    POINT pt;
    S32 t;
    bool bIn;
  } const dists[] = {
      {{3, 4}, 5, true},     {{4, 4}, 5, false},         {{5, 0}, 5, true},          {{-3, -4}, 5, true},
      {{0, 6}, 5, false},    {{30000, 40000}, 50000, true}, {{30000, 40001}, 50000, true},  // within the shifted precision
      {{36000, 36000}, 50000, false}, {{2000000000, 0}, 2000000000, true}, {{-2000000000, 1}, 1999999999, false},
  };
  for (const auto &c : dists) {
    EXPECT_EQ(U_NAV_bDistanceLessThanOrEqual(c.pt, c.t) != FALSE, c.bIn) << c.pt.x << "," << c.pt.y << " " << c.t;
  }
}

TEST(UNavGeometry, SegmentIntersection) {
  struct {
    POINT p1, p2, p3, p4;
    S32 u, cross;
  } const cases[] = {
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, 0x7FFFFFFF, 0},           // parallel
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, 32768, 100},             // halfway, crossing from the right
      {{0, 0}, {10, 0}, {5, 5}, {5, -5}, 32768, -100},            // the other way round
      {{0, 0}, {4, 0}, {-1, -1}, {-1, 1}, -16384, 8},             // behind the start
      {{0, 0}, {1, 0}, {100000, -1}, {100000, 1}, 0x7FFFFFFF, 2},  // far beyond: saturated
      {{0, 0}, {-1, 0}, {100000, -1}, {100000, 1}, static_cast<S32>(0x80000000u), -2},
  };
  for (const auto &c : cases) {
    S32 nCross = 12345;
    EXPECT_EQ(U_NAV_s32LineSegmentIntersection(c.p1, c.p2, c.p3, c.p4, &nCross), c.u) << c.p3.x << "," << c.p3.y;
    EXPECT_EQ(nCross, c.cross) << c.p3.x << "," << c.p3.y;
  }
  // Numerators beyond 48 bits are scaled down with the denominator: the parameter keeps its precision.
  const POINT a{-1000000000, 0}, b{1000000000, 0}, c{0, -1000000000}, d{0, 1000000000};
  EXPECT_EQ(U_NAV_s32LineSegmentIntersection(a, b, c, d, nullptr), 32768);
  // Beyond 48 bits over a tiny denominator: saturated by the quotient's sign, also where the scaled
  // denominator rounds to nothing.
  EXPECT_EQ(U_NAV_s32LineSegmentIntersection({0, 131073}, {1, 131073}, {0, 0}, {2147483647, -1}, nullptr),
            static_cast<S32>(0x80000000u));
  EXPECT_EQ(U_NAV_s32LineSegmentIntersection({0, 131073}, {1, 131073}, {0, 0}, {2147483647, -2}, nullptr),
            static_cast<S32>(0x80000000u));
  EXPECT_EQ(U_NAV_s32LineSegmentIntersection({0, 131073}, {-1, 131073}, {0, 0}, {2147483647, -2}, nullptr),
            0x7FFFFFFF);
  // The cross product of long directions saturates.
  S32 nCross = 0;
  U_NAV_s32LineSegmentIntersection(a, b, d, c, &nCross);
  EXPECT_EQ(nCross, static_cast<S32>(0x80000000u));
}

TEST(UNavGeometry, ClipLineToBox) {
  struct Case {
    POINT a, b;
    POINT ea, eb;
  } const cases[] = {
      {{10, 10}, {20, 20}, {10, 10}, {20, 20}},          // inside: unchanged
      {{-100, 50}, {50, 50}, {-16, 50}, {50, 50}},       // enters from the left
      {{50, 50}, {500, 50}, {50, 50}, {99, 50}},         // leaves on the right, one step inside
      {{50, 50}, {50, -500}, {50, 50}, {50, -16}},       // leaves at the bottom: the floor lands on the limit
      {{-100, -100}, {300, 300}, {-16, -16}, {99, 99}},
      {{500, 500}, {600, 700}, {100, 100}, {100, 100}},  // wholly outside: collapses onto the edge
      {{500, 0}, {600, 50}, {100, 0}, {100, -1}},        // wholly beyond one side: collapses onto that side
      {{-20000000, 3}, {20000000, 3}, {-16, 3}, {99, 3}},  // whole-world span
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

TEST(UNavGeometry, FlatAndRadarConversions) {
  const POINT offset = {400, 240};
  struct {
    POINT in;
    bool bRotate;
    GP_ROTCONTEXT rc;
    S32 scale;
    POINT out;
  } const cases[] = {
      {{100, -50}, false, {}, 1 << 20, {500, 190}},
      {{1000, 0}, true, rotation(0, 1024), 1 << 20, {1400, 240}},
      {{100, 0}, true, rotation(1024, 0), 1 << 20, {400, 340}},  // a quarter turn
      {{3, 0}, false, {}, 1 << 21, {406, 240}},                  // above 65,536 pre-scaled by 16
      {{-3, -1}, false, {}, 1 << 19, {399, 240}},                // -1.5 and -0.5 round up
      {{-1000, 0}, true, rotation(512, 887), 1 << 20, {-466, -260}},
  };
  for (const auto &c : cases) {
    POINT p = c.in;
    U_NAV_vConvertMMToPixel(&p, c.bRotate ? &c.rc : nullptr, &offset, c.scale);
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
    if (!c.bRotate) {
      POINT q = c.in;
      U_NAV_vConvertMMToPixelNoRotation(&q, &offset, c.scale);
      EXPECT_EQ(q.x, c.out.x);
      EXPECT_EQ(q.y, c.out.y);
    }
  }
  // Rounding is +512 and an arithmetic shift, also for negative products.
  const GP_ROTCONTEXT half = rotation(0, 512);
  POINT r{};
  const POINT in{-3, 3};
  U_NAV_vRotatePoint(&half, &in, &r);
  EXPECT_EQ(r.x, -1);
  EXPECT_EQ(r.y, 2);
  // Radar: float scale, truncated toward zero.
  POINT p{-7, 7};
  U_NAV_vConvertMMToRadarPixelNoRotation(&p, &offset, 0.5f);
  EXPECT_EQ(p.x, 397);
  EXPECT_EQ(p.y, 243);
  p = {10, 0};
  const GP_ROTCONTEXT quarter = rotation(1024, 0);
  U_NAV_vConvertMMToRadarPixel(&p, &quarter, &offset, 1.5f);
  EXPECT_EQ(p.x, 400);
  EXPECT_EQ(p.y, 255);
}

TEST(UNavGeometry, HighwayProjection) {
  const POINT offset = {400, 300};
  const S32 E = 1000;
  struct {
    POINT in;
    S32 alt, scale;
    POINT out;
  } const cases[] = {
      {{0, -1000}, 0, 1 << 20, {0, 0}},     // at the eye
      {{50, -5000}, 0, 1 << 20, {0, 0}},    // behind it
      {{0, 0}, 0, 1 << 20, {400, -200}},    // the centre: E/2 below the eye's line of sight
      {{100, 1000}, 0, 1 << 20, {450, 50}},  // twice as far: half the offsets
      {{-100, 1000}, 0, 1 << 20, {350, 50}},
      {{0, 0}, 500, 1 << 20, {400, 300}},    // at eye height: on the horizon
      {{1, 2000}, 0, 1 << 20, {400, 133}},   // -166.7 rounds away from zero
      {{0, 0}, 0, 1 << 19, {400, 50}},
      {{0, 0}, 0, 1 << 21, {400, -700}},     // above 262,144 everything is pre-scaled by 16
  };
  for (const auto &c : cases) {
    POINT p = c.in;
    U_NAV_vConvertMMToHighwayViewPixel(&p, c.alt, nullptr, &offset, c.scale, E);
    EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
  }
  // Turned a quarter, a point 1000 along -x is at the eye.
  const GP_ROTCONTEXT quarter = rotation(1024, 0);
  POINT p{-1000, 0};
  U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &quarter, &offset, 1 << 20, E);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST(UNavGeometry, HighwayClip) {
  const S32 E = 1024;
  struct {
    POINT a, b;
    bool bVisible;
    POINT ea, eb;
  } const cases[] = {
      {{0, 0}, {0, 100}, true, {0, 0}, {0, 100}},               // inside: untouched
      {{0, -2000}, {0, 100}, true, {0, -512}, {0, 100}},        // from behind the eye: starts on the near line
      {{0, 0}, {0, 10000}, true, {0, 0}, {0, 4095}},            // beyond the far boundary's tip
      {{-5000, 0}, {5000, 0}, true, {-512, 0}, {511, 0}},       // across both side lines (slope 2 through the eye)
      {{-5000, -2000}, {5000, -2000}, false, {-5000, -2000}, {5000, -2000}},  // behind the eye: untouched
      {{3000, 0}, {3000, 100}, false, {3000, 0}, {3000, 100}},  // right of the view
  };
  for (const auto &c : cases) {
    POINT a = c.a, b = c.b;
    EXPECT_EQ(U_NAV_bClipLineToHighwayView(&a, &b, nullptr, E) != FALSE, c.bVisible) << c.a.x << "," << c.a.y;
    EXPECT_EQ(a.x, c.ea.x) << c.a.x << "," << c.a.y;
    EXPECT_EQ(a.y, c.ea.y) << c.a.x << "," << c.a.y;
    EXPECT_EQ(b.x, c.eb.x) << c.b.x << "," << c.b.y;
    EXPECT_EQ(b.y, c.eb.y) << c.b.x << "," << c.b.y;
  }
  // The clip works in the turned frame and answers in the caller's: a view turned a quarter sees along -x.
  const GP_ROTCONTEXT quarter = rotation(1024, 0);
  POINT a{0, 0}, b{10000, 0};
  EXPECT_TRUE(U_NAV_bClipLineToHighwayView(&a, &b, &quarter, E));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 4095);
  EXPECT_EQ(b.y, 0);
}

TEST(UNavGeometry, HeadingArithmetic) {
  struct {
    U16 h1, h2;
    S16 diff;
  } const diffs[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, 180}, {180, 0, 180}, {90, 90, 0}, {719, 0, -1}};
  for (const auto &c : diffs) EXPECT_EQ(U_NAV_nHeadingDiff(c.h1, c.h2), c.diff) << c.h1 << " " << c.h2;
  struct {
    U16 h;
    S16 off;
    U16 sum;
  } const sums[] = {{350, 20, 10}, {5, -10, 355}, {0, -720, 0}, {359, 1, 0}, {10, -370, 0}};
  for (const auto &c : sums) EXPECT_EQ(U_NAV_nHeadingSum(c.h, c.off), c.sum) << c.h << " " << c.off;
}

}  // namespace
