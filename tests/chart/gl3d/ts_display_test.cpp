// The renderer's display state: projection and its inverse on the ground, the matrix stacks, the vertex
// transform and its texture coordinates, lines, the colour key and the buffer swap.
#include "chart/gl3d/ts_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <random>

#include "gl3d_fixture.h"

namespace {

class TsDisplayTest : public ::testing::Test, public Gl3dDisplay {};

// 1 m in the renderer's point units.
constexpr i32 kM = 256;

tsMatrix arbitraryMatrix() {
  tsMatrix t;
  for (int i = 0; i < 16; i++) t.m[i / 4][i % 4] = (i * 7919) % 1000 - 500;
  return t;
}

TEST_F(TsDisplayTest, ProjectionClampsToTheBorderAndRefusesWZero) {
  camera(0, 0, 0, 300 * kM);
  i32 sx = -1, sy = -1;
  ASSERT_EQ(tsDisplay_ProjectPoint(m, 0, 1000 * kM, 0, &sx, &sy), 1);
  EXPECT_TRUE(sx > 0 && sx < 800 && sy > 0 && sy < 480) << sx << "," << sy;
  struct Case {
    i32 x, y, z;
  } const outside[] = {
      {0, -300 * kM, 0},            // behind the eye
      {-50 * kM, -10 * kM, 20 * kM},  // behind, to the left
      {100000 * kM, 1000 * kM, 0},   // far off to the right
      {-100000 * kM, 1000 * kM, 0},  // far off to the left
      {0, 1000 * kM, 100000 * kM},   // far above
  };
  for (const Case &c : outside) {
    ASSERT_EQ(tsDisplay_ProjectPoint(m, c.x, c.y, c.z, &sx, &sy), 1);
    EXPECT_TRUE(sx >= 0 && sx <= 800 && sy >= 0 && sy <= 480) << sx << "," << sy;
    EXPECT_TRUE(sx == 0 || sx == 800 || sy == 0 || sy == 480) << c.x << "," << c.y << "," << c.z << ": " << sx << ","
                                                              << sy;
  }
  // The eye's own depth with the near offset removed: w = 0.
  flat(0);
  sx = sy = 77;
  EXPECT_EQ(tsDisplay_ProjectPoint(m, 5, 6, 7, &sx, &sy), 0);
  EXPECT_EQ(sx, 77);
  EXPECT_EQ(tsDisplay_ClipCheck(m, 5, 6, 7, 0), 0);
}

TEST_F(TsDisplayTest, ClipCheckMasks) {
  camera(0, 0, 0, 300 * kM);
  std::mt19937 rng(7);
  std::uniform_int_distribution<i32> d(-3000 * kM, 3000 * kM);
  for (int i = 0; i < 200; i++) {
    const i32 x = d(rng), y = d(rng), z = d(rng) / 10;
    EXPECT_EQ(tsDisplay_ClipCheck(m, x, y, z, 0), 1);
  }
  EXPECT_EQ(tsDisplay_ClipCheck(m, 0, -300 * kM, 0, TS_CLIP_NEAR), 0);   // behind the eye
  EXPECT_EQ(tsDisplay_ClipCheck(m, 0, 1000 * kM, 0, TS_CLIP_ALL), 1);  // ahead on the ground
  EXPECT_EQ(tsDisplay_ClipCheck(m, 0, 20 * kM, 300 * kM, TS_CLIP_NEAR), 0);  // inside the near distance
  EXPECT_EQ(tsDisplay_ClipCheck(m, 9000 * kM, 1000 * kM, 0, TS_CLIP_XMAX), 0);
  EXPECT_EQ(tsDisplay_ClipCheck(m, 9000 * kM, 1000 * kM, 0, TS_CLIP_XMIN | TS_CLIP_NEAR), 1);
  EXPECT_EQ(tsDisplay_ClipCheck(m, 0, 100 * kM, 0, TS_CLIP_YMAX), 0);  // below the picture
}

// Ground points ahead of the 3-D chart's camera: the row and column they project to lead back, through the
// inverse projection, to a ground point inside that pixel's footprint.
TEST_F(TsDisplayTest, InverseProjectionOfTheGroundFindsThePixelsFootprint) {
  std::mt19937 rng(11);
  // Near a quarter turn the rows run almost along the x axis and the steps no longer lead back.
  for (const i32 yaw : {0, 0x3000, 0x8000, 0x20000, 0x3A000, 0x3F000}) {
    camera(yaw, 1000 * kM, -2000 * kM, 400 * kM);
    const double heading = yaw * 2.0 * 3.14159265358979 / 262144.0;
    std::uniform_real_distribution<double> ahead(600.0, 4000.0), side(-0.25, 0.25);
    int checked = 0;
    for (int i = 0; i < 300; i++) {
      // Forward along the heading (yaw turns the view clockwise from north).
      const double dist = ahead(rng), off = side(rng) * dist;
      const double fx = std::sin(heading), fy = std::cos(heading);
      const i32 px = 1000 * kM + static_cast<i32>((fx * dist + fy * off) * kM);
      const i32 py = -2000 * kM + static_cast<i32>((fy * dist - fx * off) * kM);
      i32 sx, sy;
      if (tsDisplay_ClipCheck(m, px, py, 0, TS_CLIP_ALL) == 0) continue;
      ASSERT_EQ(tsDisplay_ProjectPoint(m, px, py, 0, &sx, &sy), 1);
      // Back from the pixel: the renderer's z axis is forward in the camera's turned frame, so both are asked
      // of the world point's own x and forward coordinate.
      i32 z = 0, x = 0;
      tsDisplay_CalcZ(m, sy, px, 0, &z);
      tsDisplay_CalcX(m, sx, &x, 0, z);
      double rx, ry, qx, qy;
      ASSERT_TRUE(reference(x, z, 0, &qx, &qy)) << yaw << ": " << px << "," << py << " -> " << sx << "," << sy << " -> " << x << "," << z;
      ASSERT_TRUE(reference(px, py, 0, &rx, &ry));
      EXPECT_NEAR(qx, sx, 1.0) << yaw << ": " << px << "," << py << " -> " << x << "," << z;
      EXPECT_NEAR(qy, sy, 1.0) << yaw << ": " << px << "," << py << " -> " << x << "," << z;
      checked++;
    }
    EXPECT_GT(checked, 100) << yaw;
  }
}

// A level camera's centre row and, looking east, its centre column run parallel to the ground: their
// denominators are 0, which gives 0 instead of a division fault. Their neighbours still lead back.
TEST_F(TsDisplayTest, InverseProjectionOfARowParallelToTheGroundGivesZero) {
  tsMatrix proj, cam;
  tsMatrix_SetFOV(&proj, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
  const i32 center[3] = {0, 100 * kM, 0};
  struct Case {
    i32 yaw;
    bool bRow;  // CalcZ of row 240, else CalcX of column 400
  } const cases[] = {{0, true}, {0x10000, true}, {0x10000, false}, {0x30000, false}};
  for (const Case &c : cases) {
    tsMatrix_Set(&cam, c.yaw, 0, 0, center);
    load(proj, cam);
    i32 out = 12345;
    if (c.bRow) {
      tsDisplay_CalcZ(m, 240, 7 * kM, 0, &out);
    } else {
      tsDisplay_CalcX(m, 400, &out, 0, 50 * kM);
    }
    EXPECT_EQ(out, 0) << c.yaw << (c.bRow ? " row" : " column");
  }
  // One row lower the ground is found again, ahead of the eye.
  tsMatrix_Set(&cam, 0, 0, 0, center);
  load(proj, cam);
  i32 z = 0;
  tsDisplay_CalcZ(m, 300, 0, 0, &z);
  i32 sx = 0, sy = 0;
  ASSERT_EQ(tsDisplay_ProjectPoint(m, 0, z, 0, &sx, &sy), 1);
  EXPECT_GT(z, 0);
  EXPECT_NEAR(sy, 300, 1);
}

TEST_F(TsDisplayTest, ProjectionAgreesWithDoublePrecision) {
  const i32 yaw = 0x2345;
  camera(yaw, 500 * kM, 700 * kM, 300 * kM);
  const double heading = yaw * 2.0 * 3.14159265358979 / 262144.0;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> d(-4000.0, 4000.0), h(-50.0, 300.0), ahead(300.0, 3500.0), side(-0.6, 0.6);
  int inside = 0;
  for (int i = 0; i < 10000; i++) {
    // Half of them in the view's wedge, half anywhere around.
    double ex = d(rng), ey = d(rng);
    if (i % 2 == 0) {
      const double dist = ahead(rng), off = side(rng) * dist;
      ex = std::sin(heading) * dist + std::cos(heading) * off;
      ey = std::cos(heading) * dist - std::sin(heading) * off;
    }
    const i32 x = static_cast<i32>((500 + ex) * kM), y = static_cast<i32>((700 + ey) * kM);
    const i32 z = static_cast<i32>(h(rng) * kM);
    double rx, ry;
    if (!reference(x, y, z, &rx, &ry)) continue;
    i32 sx, sy;
    ASSERT_EQ(tsDisplay_ProjectPoint(m, x, y, z, &sx, &sy), 1);
    EXPECT_NEAR(sx, std::clamp(rx, 0.0, 800.0), 1.0) << x << "," << y << "," << z;
    EXPECT_NEAR(sy, std::clamp(ry, 0.0, 480.0), 1.0) << x << "," << y << "," << z;
    inside += rx > 0 && rx < 800 && ry > 0 && ry < 480;
  }
  EXPECT_GT(inside, 2000);
}

TEST_F(TsDisplayTest, StacksHoldFifteenEntries) {
  for (const i32 mode : {TS_MODELVIEW, TS_PROJECTION}) {
    const bool bMV = mode == TS_MODELVIEW;
    tsDisplay_MatrixMode(m, mode);
    tsDisplay_LoadIdentity(m);
    for (int i = 0; i < 14; i++) {
      tsDisplay_PushMatrix(m);
      tsDisplay_Translatex(m, 0x10000, 0, 0);
    }
    EXPECT_EQ(bMV ? m->MVStackPtr : m->ProjStackPtr, 14);
    EXPECT_EQ(m->Error, TS_OK);
    const tsMatrix *stack = bMV ? m->ModelView : m->Projection;
    EXPECT_EQ(stack[14].m[3][0], 14 << 16);
    const tsMatrix last = stack[15];
    tsDisplay_PushMatrix(m);
    EXPECT_EQ(m->Error, bMV ? TS_ERR_MVStackOverflow : TS_ERR_ProjStackOverflow);
    EXPECT_EQ(bMV ? m->MVStackPtr : m->ProjStackPtr, 14);
    EXPECT_EQ(0, std::memcmp(&stack[15], &last, sizeof(last)));
    for (int i = 0; i < 14; i++) tsDisplay_PopMatrix(m);
    EXPECT_EQ(stack[0].m[3][0], 0);
    m->Error = TS_OK;
    tsDisplay_PopMatrix(m);
    EXPECT_EQ(m->Error, bMV ? TS_ERR_MVStackUnderflow : TS_ERR_ProjStackUnderflow);
    EXPECT_EQ(bMV ? m->MVStackPtr : m->ProjStackPtr, 0);
    m->Error = TS_OK;
  }
  // Texture mode and unknown modes change nothing.
  tsDisplay_MatrixMode(m, TS_MODELVIEW);
  tsDisplay_Translatex(m, 3, 4, 5);
  tsDisplay_PushMatrix(m);
  const tsDisplay before = *m;
  for (const i32 mode : {static_cast<i32>(TS_TEXTURE), 7, -1}) {
    tsDisplay_MatrixMode(m, mode);
    tsDisplay_LoadIdentity(m);
    tsDisplay_Translatex(m, 1 << 16, 2, 3);
    tsDisplay_Perspective(m, 35, 1.5f, 0.1f, 100);
    tsDisplay_PushMatrix(m);
    tsDisplay_PopMatrix(m);
    tsDisplay_PopMatrix(m);
    const tsMatrix other = arbitraryMatrix();
    tsDisplay_LoadMatrixx(m, &other);
  }
  EXPECT_EQ(0, std::memcmp(before.ModelView, m->ModelView, sizeof(before.ModelView)));
  EXPECT_EQ(0, std::memcmp(before.Projection, m->Projection, sizeof(before.Projection)));
  EXPECT_EQ(before.MVStackPtr, m->MVStackPtr);
  EXPECT_EQ(m->Error, TS_OK);
}

TEST_F(TsDisplayTest, VerticesTexturesAndBuffers) {
  flat(1 << 20);
  i32 verts[] = {0, 0, 0, 100, 200, 0, -5, 7, 0, 1 << 20, 0, 0};
  i32 tex[] = {0, 0, 65536, 0x1234, 5, 0xFFFF, 9, 10};
  tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, verts);
  // Without texture coordinates u and v read as 0.
  EXPECT_EQ(tsDisplay_ProcessVertices(m, 0, 3), 1);
  EXPECT_EQ(m->TVerts[1].u, 0);
  EXPECT_EQ(m->TVerts[1].v, 0xFFFF);
  tsDisplay_TexCoordPointer(m, 2, TS_FIXED, 0, tex);
  ASSERT_EQ(tsDisplay_ProcessVertices(m, 0, 3), 1);
  EXPECT_EQ(m->TVerts[0].v, 0xFFFF);
  EXPECT_EQ(m->SVerts[0].v, 0xFFFF);
  EXPECT_EQ(m->TVerts[1].u, 65536);
  EXPECT_EQ(m->SVerts[1].v, 0xFFFF - 0x1234);
  EXPECT_EQ(m->TVerts[2].v, 0);
  // Vertex k = start + k, metres x 8 shifted left 5; screen x in 16.16.
  EXPECT_EQ(m->TVerts[1].x, 100 * 32);
  EXPECT_EQ(m->TVerts[1].y, 200 * 32);
  EXPECT_EQ(m->TVerts[1].z, 1 << 19);
  EXPECT_EQ(m->TVerts[0].w, 1 << 20);
  EXPECT_EQ(m->SVerts[0].x, 400 << 16);
  ASSERT_EQ(tsDisplay_ProcessVertices(m, 1, 4), 1);
  EXPECT_EQ(m->TVerts[0].x, 100 * 32);
  EXPECT_EQ(m->TVerts[0].u, 65536);
  EXPECT_EQ(m->TVerts[2].clip, static_cast<i32>(TS_CLIP_XMAX));
  EXPECT_EQ(m->SVerts[2].x, 0);
  // All beyond one plane: 0.
  i32 right[] = {1 << 20, 0, 0, 1 << 21, 0, 0};
  tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, right);
  tsDisplay_TexCoordPointer(m, 2, TS_FIXED, 0, nullptr);
  EXPECT_EQ(tsDisplay_ProcessVertices(m, 0, 2), 0);
  // Caller's storage stays in use while it is big enough; more vertices come from the allocator.
  tsTVertex t[2];
  tsVertex s[2];
  tsDisplay_SetVertexBuffers(m, t, s, 2);
  EXPECT_EQ(tsDisplay_ProcessVertices(m, 0, 2), 0);
  EXPECT_EQ(m->TVerts, t);
  tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, verts);
  EXPECT_EQ(tsDisplay_ProcessVertices(m, 0, 4), 1);
  EXPECT_NE(m->TVerts, t);
  EXPECT_EQ(m->TVertCount, 4);
  // Nothing to do: refused.
  EXPECT_EQ(tsDisplay_ProcessVertices(m, 2, 2), 0);
  EXPECT_EQ(tsDisplay_ProcessVertices(m, -1, 2), 0);
}

TEST_F(TsDisplayTest, ColourKeyAndSwap) {
  tsDisplay_Resize(m, 640, 400);
  std::fill(back.begin(), back.end(), 0u);
  tsDisplay_DrawColorKey(m);
  const u16 *p = pixels(back.data());
  EXPECT_TRUE(std::all_of(p, p + 400 * 800, [](u16 c) { return c == TS_COLOR_KEY; }));
  EXPECT_EQ(p[400 * 800], 0);
  tsDisplay_SwapBuffers(m);
  EXPECT_EQ(m->FrontBuffer, back.data());
  EXPECT_EQ(m->BackBuffer, front.data());
  EXPECT_EQ(m->RenderSurface, front.data());
  tsDisplay_SwapBuffers(m);
  EXPECT_EQ(m->RenderSurface, back.data());
  // Sizes beyond the surfaces are refused.
  tsDisplay_Resize(m, 801, 480);
  tsDisplay_Resize(m, 800, 481);
  tsDisplay_Resize(m, 0, 10);
  EXPECT_EQ(m->Width, 640);
  EXPECT_EQ(m->Height, 400);
  EXPECT_EQ(m->ViewTransX, 320 << 16);
}

std::vector<std::pair<int, int>> drawn(const Gl3dDisplay &d, const std::vector<u32> &surface, u16 color) {
  std::vector<std::pair<int, int>> v;
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 800; x++) {
      if (d.at(surface.data(), x, y) == color) v.emplace_back(x, y);
    }
  }
  return v;
}

TEST_F(TsDisplayTest, LinePixelsStopBeforeTheSecondEnd) {
  struct Case {
    i32 x0, y0, x1, y1;
    size_t count;
  } const cases[] = {{10, 20, 15, 20, 5}, {15, 20, 10, 20, 5}, {30, 30, 33, 40, 10}, {50, 50, 60, 45, 10},
                     {70, 70, 70, 70, 0}, {799, 479, 900, 600, 0}};
  for (const Case &c : cases) {
    std::fill(back.begin(), back.end(), 0u);
    const tsVertex a = {c.x0 << 16, c.y0 << 16, 1, 1, 0, 0, 0}, b = {c.x1 << 16, c.y1 << 16, 1, 1, 0, 0, 0};
    tsDisplay_DrawLine(m, &a, &b, 0xF800);
    const auto px = drawn(*this, back, 0xF800);
    EXPECT_EQ(px.size(), c.count) << c.x0 << "," << c.y0;
    if (c.count == 0) continue;
    EXPECT_EQ(at(back.data(), c.x0, c.y0), 0xF800);
    EXPECT_EQ(at(back.data(), std::min(c.x1, 799), std::min(c.y1, 479)), 0);
  }
}

class TsLineTest : public TsDisplayTest {
 protected:
  // Vertices in metres x 8: (x east, y forward, z up).
  size_t strip(std::vector<i32> verts) {
    std::fill(back.begin(), back.end(), 0u);
    tsDisplay_VertexPointer(m, 3, TS_FIXED, 0, verts.data());
    const i32 n = static_cast<i32>(verts.size() / 3);
    tsDisplay_ProcessVertices(m, 0, n);
    std::vector<i32> idx(n);
    for (i32 i = 0; i < n; i++) idx[i] = i;
    tsDisplay_SetColor(m, 0x07E0);
    tsDisplay_DrawLineStrip(m, n - 1, idx.data());
    return drawn(*this, back, 0x07E0).size();
  }
};

TEST_F(TsLineTest, NearPlaneCutFarPlaneSkipAndCross) {
  // Level camera at the origin looking north, 10 m up; near plane 1 m, far plane 1,000 m (the planes are
  // given in units of 65,536 points).
  tsMatrix proj, cam;
  tsMatrix_SetFOV(&proj, 90.0f, 800.0f / 480.0f, 1.0f / 256, 1000.0f / 256);
  const i32 center[3] = {0, 10 * kM, 0};
  tsMatrix_Set(&cam, 0, 0, 0, center);
  load(proj, cam);
  m->RenderMode = tsRM_FULL;
  // Level line at eye height from 10 m right of the eye, 100 m ahead, to 100 m behind: cut at the near plane,
  // it runs along the horizon row to the right border (uncut, the end behind would mirror to the left).
  const size_t n = strip({10 * 8, 100 * 8, 10 * 8, 10 * 8, -100 * 8, 10 * 8});
  const int x0 = m->SVerts[0].x >> 16, row = m->SVerts[0].y >> 16;
  EXPECT_NEAR(x0, 424, 1);
  EXPECT_NEAR(row, 240, 1);
  EXPECT_EQ(n, static_cast<size_t>(799 - x0));
  for (int x = x0; x < 799; x++) EXPECT_EQ(at(back.data(), x, row), 0x07E0) << x;
  // Both ends beyond the far plane: nothing; from inside across it: the whole line.
  EXPECT_EQ(strip({0, 1500 * 8, 0, 0, 3000 * 8, 0}), 0u);
  // 110 m below the eye from 200 m to 2,000 m ahead: the far end's row decides the length.
  const size_t n2 = strip({0, 200 * 8, -100 * 8, 0, 2000 * 8, -100 * 8});
  double xa, ya, xb, yb;
  ASSERT_TRUE(reference(0, 200 * kM, -100 * kM, &xa, &ya));
  ASSERT_TRUE(reference(0, 2000 * kM, -100 * kM, &xb, &yb));
  EXPECT_NEAR(ya, 372, 1);
  EXPECT_NEAR(static_cast<double>(n2), ya - yb, 1.5);
  EXPECT_GT(m->TVerts[1].z, m->TVerts[1].w);
  // A segment of zero screen length.
  EXPECT_EQ(strip({0, 500 * 8, 0, 0, 500 * 8 + 1, 0}), 0u);
}

}  // namespace
