// The pixel kernels: weights, clipping, the copy, rotation and map kernels and their dispatch.
#include <gtest/gtest.h>

#include "imaging_test_util.h"

using namespace imgtest;

namespace {

class Kernels : public ::testing::Test {
 protected:
  void SetUp() override { useUnitServices(); }
};

TEST_F(Kernels, BilinearWeightsFollowTheRule) {
  struct Case {
    int fy, fx;
    U8 w[4];
  };
  const Case kCases[] = {{0, 0, {32, 0, 0, 0}}, {0, 3, {20, 12, 0, 0}}, {1, 1, {25, 3, 3, 1}},
                         {3, 3, {13, 7, 7, 5}}, {4, 4, {8, 8, 8, 8}},   {7, 1, {4, 0, 24, 4}}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "fy " << c.fy << " fx " << c.fx);
    EXPECT_EQ(0, std::memcmp(gBiLin[c.fy][c.fx], c.w, 4));
  }
  for (int fy = 0; fy < 8; ++fy) {
    for (int fx = 0; fx < 8; ++fx) {
      const U8 *w = gBiLin[fy][fx];
      EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 32) << fy << " " << fx;
    }
  }
}

TEST_F(Kernels, CheckRectsClipsBothRectanglesAtTheirScale) {
  struct Case {
    const char *name;
    S32 srcW, srcH, dstW, dstH;
    ItlRect src, dst;
    S32 result;
    ItlRect srcOut, dstOut;
  };
  const Case kCases[] = {
      {"source left -10 halved", 200, 200, 200, 200, {-10, 0, 100, 100}, {0, 0, 50, 50}, 1,
       {0, 0, 90, 100}, {5, 0, 45, 50}},
      {"destination 20 past the right edge", 100, 100, 100, 100, {0, 0, 50, 10}, {70, 0, 50, 10}, 1,
       {0, 0, 30, 10}, {70, 0, 30, 10}},
      {"source past the bottom doubled", 100, 100, 400, 400, {0, 90, 20, 20}, {0, 0, 40, 40}, 1,
       {0, 90, 20, 10}, {0, 0, 40, 20}},
      {"destination above the top", 100, 100, 100, 100, {0, 0, 10, 10}, {0, -4, 10, 10}, 1,
       {0, 4, 10, 6}, {0, 0, 10, 6}},
      {"inside, untouched", 100, 100, 100, 100, {5, 6, 7, 8}, {9, 10, 11, 12}, 1, {5, 6, 7, 8}, {9, 10, 11, 12}},
      {"empty width", 100, 100, 100, 100, {0, 0, 0, 10}, {0, 0, 10, 10}, 0, {}, {}},
      {"source wholly left", 100, 100, 100, 100, {-20, 0, 10, 10}, {0, 0, 10, 10}, 0, {}, {}},
      {"destination wholly right", 100, 100, 100, 100, {0, 0, 10, 10}, {100, 0, 10, 10}, 0, {}, {}},
      {"8,192 wide overflows the steps", 100, 100, 100, 100, {0, 0, 8192, 10}, {0, 0, 10, 10}, 0, {}, {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const ItlImage src = {nullptr, c.srcW, c.srcH, 3, 0}, dst = {nullptr, c.dstW, c.dstH, 2, 0};
    ItlRect s = c.src, d = c.dst;
    ASSERT_EQ(itlCheckRects(&src, &dst, &s, &d), c.result);
    if (!c.result) continue;
    EXPECT_EQ(std::memcmp(&s, &c.srcOut, sizeof s), 0) << s.left << " " << s.top << " " << s.width << " " << s.height;
    EXPECT_EQ(std::memcmp(&d, &c.dstOut, sizeof d), 0) << d.left << " " << d.top << " " << d.width << " " << d.height;
  }
}

TEST_F(Kernels, RectHelpers) {
  ItlRect a, b, out;
  EXPECT_EQ(itlSetRect(&a, 0, 0, 10, 10), &a);
  itlSetRect(&b, 5, 8, 10, 10);
  EXPECT_EQ(itlRectIntersect(&a, &b, &out), 1);
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.top, 8);
  EXPECT_EQ(out.width, 5);
  EXPECT_EQ(out.height, 2);
  itlSetRect(&b, 10, 0, 5, 5);
  EXPECT_EQ(itlRectIntersect(&a, &b, &out), 0);
  EXPECT_EQ(out.width, 0);
}

TEST_F(Kernels, AllocateThroughTheToolkitAllocator) {
  ItlImage img{};
  const U64 before = H_MEMORY_u64AllocationCount();
  ASSERT_EQ(itlAllocateImage(&img, 10, 4, 3, 1), 1);
  EXPECT_EQ(H_MEMORY_u64AllocationCount() - before, 1u);
  EXPECT_EQ(img.imageSize, 120u);
  const U8 *p = static_cast<const U8 *>(img.data);
  EXPECT_TRUE(std::all_of(p, p + 120, [](U8 b) { return b == 0; }));
  itlDeallocateImage(&img);
  EXPECT_EQ(img.data, nullptr);
  EXPECT_EQ(img.imageSize, 0u);
  iitSetHooks(nullptr);  // no allocator lent: nothing is allocated
  EXPECT_EQ(itlAllocateImage(&img, 10, 4, 3, 0), 0);
  EXPECT_EQ(img.data, nullptr);
}

// 2 x 2 to 4 x 4 bilinear, 24-bit: steps of a half; the second column blends at fx 4, the last column and row
// are copied unblended.
TEST_F(Kernels, BilinearUpscaleBlendsOnlyInsideTheImage) {
  Picture src(2, 2, 3), dst(4, 4, 3);
  const U8 px[4][3] = {{0, 100, 200}, {64, 36, 8}, {200, 10, 90}, {32, 250, 6}};
  for (int i = 0; i < 4; ++i) std::memcpy(src.at(i % 2, i / 2), px[i], 3);
  itlCopyImage(&src.image, &dst.image, nullptr, nullptr, ITL_BILINEAR);
  auto blend = [](const U8 *a, const U8 *b, int k) { return static_cast<U8>((16 * a[k] + 16 * b[k]) >> 5); };
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(dst.at(0, 0)[k], px[0][k]);
    EXPECT_EQ(dst.at(1, 0)[k], blend(px[0], px[1], k));  // weights 16, 16, 0, 0
    EXPECT_EQ(dst.at(2, 0)[k], px[1][k]);
    EXPECT_EQ(dst.at(3, 0)[k], px[1][k]);
    EXPECT_EQ(dst.at(0, 1)[k], blend(px[0], px[2], k));  // fy 4 on the first column
    EXPECT_EQ(dst.at(3, 3)[k], px[3][k]);
  }
}

// The copy kernels against the fixed-point formula written out plainly: positions j x step, the top three
// fraction bits as weights, no blend past the last column or row, 24-bit pixels reduced to 5/6/5 before blending.
TEST_F(Kernels, ScaledCopiesFollowTheFixedPointFormula) {
  auto fields = [](const Picture &p, S32 x, S32 y, S32 dd, U32 f[3]) {
    const U8 *q = p.pixels.data() + (static_cast<size_t>(y) * p.image.width + x) * p.image.depth;
    if (p.image.depth == 2) {
      const U16 w = static_cast<U16>(q[0] | q[1] << 8);
      f[0] = w >> 11, f[1] = (w >> 5) & 63, f[2] = w & 31;
    } else if (dd == 2) {
      f[0] = q[0] >> 3, f[1] = q[1] >> 2, f[2] = q[2] >> 3;
    } else {
      f[0] = q[0], f[1] = q[1], f[2] = q[2];
    }
  };
  struct Case {
    S32 sd, dd, sw, sh, dw, dh;
  };
  const Case kCases[] = {{3, 3, 13, 9, 29, 17}, {3, 2, 13, 9, 29, 17}, {2, 2, 13, 9, 29, 17},
                         {3, 3, 13, 9, 5, 4},   {3, 2, 13, 9, 5, 4},   {2, 2, 13, 9, 5, 4}};
  for (const Case &c : kCases) {
    for (S32 method : {ITL_NEAREST, ITL_BILINEAR}) {
      SCOPED_TRACE(testing::Message() << c.sd << " -> " << c.dd << " " << c.dw << "x" << c.dh << " method " << method);
      Picture src(c.sw, c.sh, c.sd), dst(c.dw, c.dh, c.dd);
      scribble(src, static_cast<U32>(c.dw + method));
      itlCopyImage(&src.image, &dst.image, nullptr, nullptr, method);
      const S32 stepX = (c.sw << 18) / c.dw, stepY = (c.sh << 18) / c.dh;
      for (S32 i = 0; i < c.dh; ++i) {
        for (S32 j = 0; j < c.dw; ++j) {
          const S32 ax = j * stepX, ay = i * stepY, sx = ax >> 18, sy = ay >> 18;
          const S32 fx = method && sx < c.sw - 1 ? (ax >> 15) & 7 : 0, fy = method && sy < c.sh - 1 ? (ay >> 15) & 7 : 0;
          const U8 *w = gBiLin[fy][fx];
          U32 tl[3], tr[3], bl[3], br[3], out[3];
          fields(src, sx, sy, c.dd, tl);
          fields(src, std::min(sx + 1, c.sw - 1), sy, c.dd, tr);
          fields(src, sx, std::min(sy + 1, c.sh - 1), c.dd, bl);
          fields(src, std::min(sx + 1, c.sw - 1), std::min(sy + 1, c.sh - 1), c.dd, br);
          for (int k = 0; k < 3; ++k) out[k] = (w[0] * tl[k] + w[1] * tr[k] + w[2] * bl[k] + w[3] * br[k]) >> 5;
          if (c.dd == 2) {
            ASSERT_EQ(dst.word(j, i), static_cast<U16>(out[0] << 11 | out[1] << 5 | out[2])) << j << "," << i;
          } else {
            const U8 *d = dst.at(j, i);
            ASSERT_TRUE(d[0] == out[0] && d[1] == out[1] && d[2] == out[2]) << j << "," << i;
          }
        }
      }
    }
  }
}

TEST_F(Kernels, EqualRectanglesRunThePlainKernel) {
  Picture src(37, 11, 3), dst(37, 11, 2);
  scribble(src, 7);
  itlCopyImage(&src.image, &dst.image, nullptr, nullptr, ITL_BILINEAR);
  for (S32 y = 0; y < 11; ++y) {
    for (S32 x = 0; x < 37; ++x) {
      const U8 *p = src.at(x, y);
      ASSERT_EQ(dst.word(x, y), rgb565(p[0], p[1], p[2])) << x << "," << y;
    }
  }
  Picture same(37, 11, 3);
  itlCopyImage(&src.image, &same.image, nullptr, nullptr, ITL_NEAREST);
  EXPECT_EQ(same.pixels, src.pixels);
}

TEST_F(Kernels, NearestDownscaleSamplesTheTopLeftOfEachStep) {
  Picture src(8, 8, 2), dst(4, 4, 2);
  scribble(src, 3);
  itlCopyImage(&src.image, &dst.image, nullptr, nullptr, ITL_NEAREST);
  for (S32 y = 0; y < 4; ++y) {
    for (S32 x = 0; x < 4; ++x) EXPECT_EQ(dst.word(x, y), src.word(2 * x, 2 * y));
  }
}

TEST_F(Kernels, CombinationsWithoutAKernelWriteNothing) {
  struct Case {
    S32 srcDepth, dstDepth, method;
  };
  const Case kCases[] = {{2, 3, 0}, {2, 3, 2}, {1, 1, 2}, {3, 1, 0}, {1, 2, 1}, {3, 3, 3}, {4, 4, 2}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.srcDepth << " -> " << c.dstDepth << " method " << c.method);
    Picture src(6, 6, c.srcDepth, 0x55), dst(6, 6, c.dstDepth, 0xA7), small(3, 3, c.dstDepth, 0xA7);
    itlCopyImage(&src.image, &dst.image, nullptr, nullptr, c.method);
    itlCopyImage(&src.image, &small.image, nullptr, nullptr, c.method);
    itlRotateImage(&src.image, &dst.image, 3, 3, 3, 3, 0.0f, c.method);
    EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b == 0xA7; }));
    EXPECT_TRUE(std::all_of(small.pixels.begin(), small.pixels.end(), [](U8 b) { return b == 0xA7; }));
  }
}

// A forced plain copy between rectangles of different sizes near the destination's edge: rows are cut to the
// destination rectangle instead of running on (ASan sees any overrun).
TEST_F(Kernels, ForcedPlainCopyStaysInsideTheDestination) {
  Picture src(100, 100, 2, 0x11), dst(50, 50, 2, 0x22);
  const ItlRect s = {0, 0, 100, 100}, d = {40, 40, 50, 50};
  itlCopyImage(&src.image, &dst.image, &s, &d, ITL_PLAIN);
  EXPECT_EQ(dst.word(39, 39), 0x2222);
  EXPECT_EQ(dst.word(40, 40), 0x1111);
  EXPECT_EQ(dst.word(49, 49), 0x1111);
}

TEST_F(Kernels, RotationByZeroReproducesTheOverlap) {
  for (S32 method : {ITL_NEAREST, ITL_BILINEAR}) {
    SCOPED_TRACE(method);
    Picture src(20, 10, 2), dst(30, 30, 2, 0xEE);
    scribble(src, 11);
    itlRotateImage(&src.image, &dst.image, 10, 5, 10, 5, 0.0f, method);
    // Bilinear never samples the last column or row.
    const S32 w = method == ITL_NEAREST ? 20 : 19, h = method == ITL_NEAREST ? 10 : 9;
    for (S32 y = 0; y < 30; ++y) {
      for (S32 x = 0; x < 30; ++x) {
        if (x < w && y < h) {
          ASSERT_EQ(dst.word(x, y), src.word(x, y)) << x << "," << y;
        } else {
          ASSERT_EQ(dst.word(x, y), 0xEEEE) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Kernels, RotationBy90SamplesMinusYX) {
  Picture src(21, 21, 3), dst(21, 21, 3);
  scribble(src, 5);
  itlRotateImage(&src.image, &dst.image, 10, 10, 10, 10, 90.0f, ITL_NEAREST);
  for (S32 y = -10; y <= 10; ++y) {
    for (S32 x = -10; x <= 10; ++x) {
      ASSERT_EQ(std::memcmp(dst.at(10 + x, 10 + y), src.at(10 - y, 10 + x), 3), 0) << x << "," << y;
    }
  }
}

// The map's nearest kernels never sample the last column and row; a scale of 2 doubles pixels.
TEST_F(Kernels, TransformIdentityAndScale) {
  Picture src(8, 6, 2), dst(8, 6, 2, 0xEE);
  scribble(src, 9);
  const float identity[4] = {1, 0, 0, 1};
  itlTransformImage(&src.image, &dst.image, 0, 0, 0, 0, identity, ITL_NEAREST);
  for (S32 y = 0; y < 6; ++y) {
    for (S32 x = 0; x < 8; ++x) {
      EXPECT_EQ(dst.word(x, y), x < 7 && y < 5 ? src.word(x, y) : 0xEEEE) << x << "," << y;
    }
  }
  Picture big(8, 6, 2, 0xEE);
  itlScaleRotateImage(&src.image, &big.image, 0, 0, 0, 0, 2.0f, 2.0f, 0.0f, ITL_NEAREST);
  for (S32 x = 0; x < 8; ++x) EXPECT_EQ(big.word(x, 2), src.word((x + 1) >> 1, 1)) << x;  // round half up
  Picture none(8, 6, 2, 0xEE);
  itlScaleRotateImage(&src.image, &none.image, 0, 0, 0, 0, 0.0f, 1.0f, 0.0f, ITL_NEAREST);  // a zero scale
  EXPECT_TRUE(std::all_of(none.pixels.begin(), none.pixels.end(), [](U8 b) { return b == 0xEE; }));
}

// Bilinear maps: at a whole position the pixel is taken as is (24 to 16 reduced); half way, the 5/6/5 fields of
// the two pixels are blended with weights 16, 16.
TEST_F(Kernels, BilinearMapsBlendFields) {
  Picture src(2, 2, 3), dst(1, 1, 2, 0xEE);
  const U8 px[4][3] = {{255, 0, 8}, {0, 255, 16}, {0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) std::memcpy(src.at(i % 2, i / 2), px[i], 3);
  const float identity[4] = {1, 0, 0, 1};
  itlTransformImage(&src.image, &dst.image, 0, 0, 0, 0, identity, ITL_BILINEAR);
  EXPECT_EQ(dst.word(0, 0), rgb565(255, 0, 8));
  Picture src16(2, 2, 2);
  const U16 w0 = rgb565(248, 0, 8), w1 = rgb565(0, 252, 24);
  std::memcpy(src16.at(0, 0), &w0, 2);
  std::memcpy(src16.at(1, 0), &w1, 2);
  const float halfStep[4] = {0.5f, 0, 0, 0.5f};
  Picture dst16(2, 1, 2, 0xEE);
  itlTransformImage(&src16.image, &dst16.image, 0, 0, 0, 0, halfStep, ITL_BILINEAR);
  // Column 1 samples u = 8192: pixel 0 with fx 4.
  EXPECT_EQ(dst16.word(1, 0), static_cast<U16>(((31 * 16) >> 5) << 11 | ((63 * 16) >> 5) << 5 | ((1 * 16 + 3 * 16) >> 5)));
}

TEST_F(Kernels, OversizedImagesAreRefused) {
  Picture wide(ITL_MAX_SIDE, 1, 2, 0x33), dst(4, 1, 2, 0xEE);
  itlCopyImage(&wide.image, &dst.image, nullptr, nullptr, ITL_NEAREST);
  itlRotateImage(&wide.image, &dst.image, 0, 0, 0, 0, 0.0f, ITL_NEAREST);
  EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b == 0xEE; }));
  // An image whose buffer is smaller than its size says.
  Picture src(4, 4, 2, 0x33);
  src.image.imageSize = 31;
  itlCopyImage(&src.image, &dst.image, nullptr, nullptr, ITL_NEAREST);
  EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b == 0xEE; }));
}

}  // namespace
