// The software filler and the line clipper against golden pictures, and the texel addressing of the filler.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/gl3d/ts_display.h"
#include "gl3d_fixture.h"
#include "golden.h"

namespace {

constexpr i32 kM8 = 8;  // metres in vertex-array units

// A block-stored checker with a colour ramp, so orientation and wrap show in the picture.
std::vector<u16> checker() {
  std::vector<u16> t(TS_TEXTURE_SIZE * TS_TEXTURE_SIZE);
  for (u32 v = 0; v < 512; v++) {
    for (u32 u = 0; u < 512; u++) {
      const bool bDark = ((u >> 6) ^ (v >> 6)) & 1;
      const u16 c = static_cast<u16>(((u >> 4) << 11) | ((v >> 3) << 5) | (bDark ? 4 : 28));
      t[tsTexelIndex(u, v)] = bDark ? static_cast<u16>(c & 0x7BEF) : c;
    }
  }
  return t;
}

class TsRasterTest : public ::testing::Test, public Gl3dDisplay {
 protected:
  std::vector<u16> tex = checker();
  std::vector<i32> verts, coords;

  TsRasterTest() {
    std::fill(back.begin(), back.end(), 0u);
    tsDisplay_SetTexture(m, tex.data());
  }
  // A ground quad (metres, x east, y north), corners counter-clockwise from (x0, y0), texture 0..reps.
  void quad(double x0, double y0, double x1, double y1, i32 reps = 1) {
    const double c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const i32 t[4][2] = {{0, 0}, {reps << 16, 0}, {reps << 16, reps << 16}, {0, reps << 16}};
    for (int k = 0; k < 4; k++) {
      verts.insert(verts.end(), {static_cast<i32>(c[k][0] * kM8), static_cast<i32>(c[k][1] * kM8), 0});
      coords.insert(coords.end(), {t[k][0], t[k][1]});
    }
  }
  void drawQuads() {
    tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, verts.data());
    tsDisplay_TexCoordPointer(m, 2, TS_FIXED, 0, coords.data());
    const i32 n = static_cast<i32>(verts.size() / 3);
    ASSERT_EQ(tsDisplay_ProcessVertices(m, 0, n), 1);
    std::vector<i32> idx(n);
    for (i32 i = 0; i < n; i++) idx[i] = i;
    tsDisplay_DrawTextureQuad(m, n, idx.data());
  }
  void expectGolden(const char *name) {
    vExpectGoldenPixels(reinterpret_cast<const COLOR *>(back.data()), 800, 480, 800, name);
  }
};

TEST_F(TsRasterTest, QuadsWholeAndCutBySidePlanes) {
  camera(0, 0, 0, 300 * 256);
  quad(-150, 900, 150, 1200);       // whole
  quad(-2000, 1000, -500, 1600);    // cut by x = -w
  quad(500, 1000, 2000, 1600, 3);   // cut by x = w (texture repeated: wrap)
  quad(-200, 2500, 200, 6000);      // cut by y = -w (beyond the top)
  quad(-100, 200, 100, 450);        // cut by y = w (below the bottom)
  drawQuads();
  expectGolden("quads_sides");
}

TEST_F(TsRasterTest, QuadCrossingTheNearPlane) {
  camera(0x3000, 0, 0, 300 * 256);
  quad(-400, -300, 400, 1500, 2);
  drawQuads();
  expectGolden("quad_near");
  // Rows below the horizon are all filled from the quad that runs under the eye.
  EXPECT_NE(at(back.data(), 400, 479), 0);
}

TEST_F(TsRasterTest, NoTextureDrawsNothing) {
  camera(0, 0, 0, 300 * 256);
  quad(-150, 900, 150, 1200);
  tsDisplay_SetTexture(m, nullptr);
  drawQuads();
  const u16 *p = pixels(back.data());
  EXPECT_TRUE(std::all_of(p, p + 800 * 480, [](u16 c) { return c == 0; }));
}

// A constant w of a power of two makes 1/w exact, so texture coordinates land on texels exactly: u = 1.0
// wraps to texel 0 and the block layout decides the address.
TEST_F(TsRasterTest, TexelAddressingWrapsAndUsesBlocks) {
  std::vector<u16> ids(TS_TEXTURE_SIZE * TS_TEXTURE_SIZE);
  for (size_t i = 0; i < ids.size(); i++) ids[i] = static_cast<u16>(i * 7 + 1);
  tsDisplay_SetTexture(m, ids.data());
  flat(1 << 20);
  struct Case {
    i32 u, v;  // as given; v is flipped (0xFFFF - v) by the transform
    u32 U, V;
  } const cases[] = {{65536, 0xFFFF, 0, 0},          {0, 0xFFFF, 0, 0},          {65536 + 32768, 0xFFFF, 256, 0},
                     {128 * 17 + 5, 0xFFFF - 128 * 300, 17, 300}, {-128, 0xFFFF, 511, 0}, {128 * 511, 0xFFFF - 128 * 33, 511, 33}};
  for (const Case &c : cases) {
    std::fill(back.begin(), back.end(), 0u);
    // A square around the screen centre with one texture coordinate at all corners.
    const i32 s = 1 << 14;  // a quarter of w, in vertex-array units (x 32)
    i32 v[] = {-s, -s, 0, s, -s, 0, s, s, 0, -s, s, 0};
    i32 t[] = {c.u, c.v, c.u, c.v, c.u, c.v, c.u, c.v};
    tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, v);
    tsDisplay_TexCoordPointer(m, 2, TS_FIXED, 0, t);
    ASSERT_EQ(tsDisplay_ProcessVertices(m, 0, 4), 1);
    const i32 idx[] = {0, 1, 2, 3};
    tsDisplay_DrawTextureQuad(m, 4, idx);
    EXPECT_EQ(at(back.data(), 400, 240, 800), ids[tsTexelIndex(c.U, c.V)]) << c.u << "," << c.v;
    EXPECT_EQ(at(back.data(), 100, 240, 800), 0);
  }
  EXPECT_EQ(tsTexelIndex(17, 300), (18u << 13) | (1u << 8) | (12u << 4) | 1u);
}

TEST_F(TsRasterTest, ClippedLineStrips) {
  camera(0x1800, 0, 0, 300 * 256);
  m->RenderMode = tsRM_FULL;
  // A fence around the boat (through the near plane and every side), a mast and a far line.
  std::vector<i32> v;
  const double pts[][3] = {{-800, -200, 0},  {800, -200, 0},  {800, 1500, 0}, {-800, 1500, 0}, {-800, -200, 0},
                           {-4000, 2000, 50}, {4000, 2000, 50}, {0, 1200, 0},   {0, 1200, 200},  {30, 20000, 0},
                           {-30, 500, 0}};
  for (const auto &p : pts) {
    v.insert(v.end(), {static_cast<i32>(p[0] * kM8), static_cast<i32>(p[1] * kM8), static_cast<i32>(p[2] * kM8)});
  }
  tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, v.data());
  ASSERT_EQ(tsDisplay_ProcessVertices(m, 0, 11), 1);
  const i32 colours[] = {0xFFE0, 0x07FF, 0xF81F};
  const i32 fence[] = {0, 1, 2, 3, 4}, rail[] = {5, 6}, mast[] = {7, 8, 9, 10};
  tsDisplay_SetColor(m, colours[0]);
  tsDisplay_DrawLineStrip(m, 4, fence);
  tsDisplay_SetColor(m, colours[1]);
  tsDisplay_DrawLineStrip(m, 1, rail);
  tsDisplay_SetColor(m, colours[2]);
  tsDisplay_DrawLineStrip(m, 3, mast);
  // Out-of-range indexes are refused, not read.
  const i32 bad[] = {0, 50};
  tsDisplay_DrawLineStrip(m, 1, bad);
  expectGolden("line_strips");
}

}  // namespace
