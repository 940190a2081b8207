// The OpenGL ES tile cache under Mesa: the matrix hand-over, a tile's footprint read back from GL, and the
// cache's ages, eviction, kicks and reloads on the test clock; the tiles it lets go are released in the terrain
// library, over a generated dataset (data/make_chart3d_dataset.py of the imaging tests).
#include "chart/gl3d/ts_tile_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "gl3d_fixture.h"
#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_lib.h"
#include "platform/clock.h"
#include "platform/lcd_gles.h"
#include "run_apart.h"
#include "test_paths.h"

TEST_RUN_APART(TsTileCacheTest);

namespace {

constexpr i32 kM = 256;
constexpr int kDatasetTiles = 64;

unsigned char s_u8LoadBuffer[1 << 20];
unsigned char s_u8Blocks[1024 * 4096];

class TsTileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One process per test: the clock is chosen before its first reading.
    ASSERT_TRUE(PLATFORM_CLOCK_bIsTestClock() || PLATFORM_CLOCK_bUseTestClock(86400ull * 1000000000ull));
    d = std::make_unique<Gl3dDisplay>();
    if (gEglContext == EGL_NO_CONTEXT) GTEST_SKIP() << "no EGL with OpenGL ES 2 on this machine";
    m = d->m;
  }
  void TearDown() override {
    ShutDownDamLib();
    if (!sFolder.empty()) std::filesystem::remove_all(sFolder);
  }
  // The library started over a generated dataset of 8 x 8 tiles, each of them loaded.
  void loadDataset() {
    sFolder = ::testing::TempDir() + "tile-cache-dataset-" + std::to_string(getpid());
    std::filesystem::remove_all(sFolder);
    const std::string sMake = "/usr/bin/python3 '" + TEST_sourcePath("tests/imaging/data/make_chart3d_dataset.py") +
                              "' '" + sFolder + "' 1000000 5000000 A --tiles 8";
    ASSERT_EQ(std::system(sMake.c_str()), 0) << sMake;
    // The library allocates through the image toolkit's services.
    static const IitHooks hooks = {[](U32 n) { return std::malloc(n); }, std::free,
                                   [](const char *pc) { std::fprintf(stderr, "%s\n", pc); }};
    iitSetHooks(&hooks);
    ASSERT_EQ(InitDamLib(sizeof(s_u8LoadBuffer), s_u8LoadBuffer, 1024, 4096, s_u8Blocks), 1);
    ASSERT_EQ(OpenDataset((sFolder + "/A.DDS").c_str()), 1);
    SetDataPath((sFolder + "/3D/").c_str());
    for (int t = 0; t < kDatasetTiles; ++t) ASSERT_EQ(LoadTile(t), 1) << t;
  }
  // The dataset's tiles released since loadDataset.
  static std::set<int> released() {
    std::vector<int> list(kDatasetTiles);
    const int n = std::clamp(GetLoadedTiles(list.data(), kDatasetTiles), 0, kDatasetTiles);
    std::set<int> gone;
    for (int t = 0; t < kDatasetTiles; ++t) gone.insert(t);
    for (int k = 0; k < n; ++k) gone.erase(list[static_cast<size_t>(k)]);
    return gone;
  }
  // A flat square on the ground, two triangles, corners in metres (x east, y north).
  struct Mesh {
    std::vector<i32> verts, tex;
  };
  static Mesh square(double x0, double y0, double x1, double y1) {
    const double c[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    Mesh mesh;
    for (const auto &p : c) {
      mesh.verts.insert(mesh.verts.end(), {static_cast<i32>(p[0] * 8), static_cast<i32>(p[1] * 8), 0});
      mesh.tex.insert(mesh.tex.end(), {p[0] == x0 ? 0 : 65536, p[1] == y0 ? 0 : 65536});
    }
    return mesh;
  }
  static std::vector<u16> texture(u16 color) { return std::vector<u16>(TS_TEXTURE_SIZE * TS_TEXTURE_SIZE, color); }
  void draw(i32 tile, Mesh mesh, const std::vector<u16> &tex, i32 reload = 0) {
    tsDisplay_DrawTile(m, tile, mesh.verts.data(), static_cast<i32>(mesh.verts.size() / 3), tex.data(),
                       mesh.tex.data(), reload);
  }
  // RGBA of the frame, rows top first.
  std::vector<u8> readBack() {
    std::vector<u8> rgba(800 * 480 * 4);
    glFinish();
    glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<u8> top(rgba.size());
    for (int y = 0; y < 480; y++) std::memcpy(&top[y * 3200], &rgba[(479 - y) * 3200], 3200);
    return top;
  }
  void useCombined() {
    m->OpenGlMatrix = m->Combine;
    tsDisplay_BeginScene(m);
  }
  // Checks that the pixels inside the screen quadrilateral of the corners are `inside` and the rest `outside`,
  // leaving a band of one pixel along the edges.
  void expectFootprint(const std::vector<u8> &rgba, const double corners[4][2], const u8 inside[3],
                       const u8 outside[3]) {
    double q[4][2];
    for (int k = 0; k < 4; k++) {
      i32 sx, sy;
      ASSERT_EQ(tsDisplay_ProjectPoint(m, static_cast<i32>(corners[k][0] * kM), static_cast<i32>(corners[k][1] * kM),
                                       0, &sx, &sy),
                1);
      q[k][0] = sx;
      q[k][1] = sy;
    }
    int nIn = 0, nOut = 0;
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 800; x++) {
        const double px = x + 0.5, py = y + 0.5;
        double minDist = 1e9;
        int sign = 0;
        for (int k = 0; k < 4; k++) {
          const double *a = q[k], *b = q[(k + 1) % 4];
          const double ex = b[0] - a[0], ey = b[1] - a[1];
          const double cross = ex * (py - a[1]) - ey * (px - a[0]);
          const double len = std::hypot(ex, ey);
          minDist = std::min(minDist, std::fabs(cross) / len);
          sign += cross > 0 ? 1 : -1;
        }
        if (minDist < 1.5) continue;
        const bool bIn = sign == 4 || sign == -4;
        const u8 *want = bIn ? inside : outside;
        const u8 *got = &rgba[(y * 800 + x) * 4];
        ASSERT_TRUE(std::abs(got[0] - want[0]) <= 2 && std::abs(got[1] - want[1]) <= 2 && std::abs(got[2] - want[2]) <= 2)
            << "pixel " << x << "," << y << (bIn ? " inside" : " outside") << ": " << int(got[0]) << ","
            << int(got[1]) << "," << int(got[2]);
        (bIn ? nIn : nOut)++;
      }
    }
    EXPECT_GT(nIn, 500);
    EXPECT_GT(nOut, 500);
  }
  void advance(U64 ms) { PLATFORM_CLOCK_vAdvanceTestClockMs(ms); }

  std::unique_ptr<Gl3dDisplay> d;
  tsDisplay *m = nullptr;
  std::string sFolder;
};

TEST_F(TsTileCacheTest, BeginSceneReportsAChangedMatrix) {
  d->camera(0x1000, 0, 0, 50 * kM);
  m->OpenGlMatrix = m->Combine;
  EXPECT_FALSE(tsDisplay_BeginScene(m));
  EXPECT_TRUE(tsDisplay_BeginScene(m));
  d->camera(0x1001, 0, 0, 50 * kM);
  m->OpenGlMatrix = m->Combine;
  EXPECT_FALSE(tsDisplay_BeginScene(m));
  EXPECT_TRUE(tsDisplay_BeginScene(m));
  // The uniform holds the row-major matrix with columns 1 and 2 negated.
  GLfloat uniform[16];
  glGetUniformfv(g_texturedShader.program, glGetUniformLocation(g_texturedShader.program, "MVPMatrix"), uniform);
  float expect[16];
  tsMatrix_ToFloat(expect, &m->OpenGlMatrix);
  for (int i = 0; i < 16; i++) EXPECT_EQ(uniform[i], (i % 4 == 1 || i % 4 == 2) ? -expect[i] : expect[i]) << i;
}

TEST_F(TsTileCacheTest, TileShowsItsTextureInsideItsProjectedFootprint) {
  const u8 red[3] = {255, 0, 0}, blue[3] = {0, 0, 255}, green[3] = {0, 255, 0};
  for (const i32 yaw : {0, 0x6000, 0x2C000}) {
    d->camera(yaw, 0, 0, 60 * kM);
    const double heading = yaw * 2.0 * 3.14159265358979 / 262144.0;
    const double cx = std::sin(heading) * 400, cy = std::cos(heading) * 400;
    useCombined();
    tsDisplay_SetClearColor(m, 0x001F);
    tsDisplay_ClearScene(m);
    const double x0 = cx - 100, y0 = cy - 100, x1 = cx + 100, y1 = cy + 100;
    draw(yaw + 1, square(x0, y0, x1, y1), texture(0xF800));
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    expectFootprint(readBack(), corners, red, blue);
  }
  // Vertices sent again from another place, with the vertex offset; the texture stays the first one.
  d->camera(0, 0, 0, 60 * kM);
  useCombined();
  tsDisplay_SetClearColor(m, 0x07E0);
  tsDisplay_ClearScene(m);
  m->vertOffsetX = 50 * kM;
  m->vertOffsetY = -30 * kM;
  draw(1, square(-20, 330, 80, 480), texture(0x001F), 1);
  const double moved[4][2] = {{30, 300}, {130, 300}, {130, 450}, {30, 450}};
  expectFootprint(readBack(), moved, red, green);
  EXPECT_EQ(tsDisplay_CheckCache(1)->vertOffsetX, 50 * kM);
}

TEST_F(TsTileCacheTest, AgesEvictionKicksAndReuse) {
  ASSERT_NO_FATAL_FAILURE(loadDataset());
  d->camera(0, 0, 0, 60 * kM);
  useCombined();
  const auto tex = texture(0xF800);
  for (i32 t = 0; t < 64; t++) {
    draw(t, square(0, 100, 10, 110), tex);
    advance(5);
  }
  for (i32 t = 0; t < 64; t++) ASSERT_EQ(tsDisplay_CheckCache(t), &g_TileCache[t]);
  EXPECT_TRUE(released().empty());
  // Tile 0 drawn again is no longer the oldest: tile 1 is.
  draw(0, square(0, 100, 10, 110), tex);
  advance(5);
  const GLuint texture1 = g_TileCache[1].TexBuffTag, vbo1 = g_TileCache[1].vbos[0];
  draw(100, square(0, 100, 10, 110), tex);
  EXPECT_EQ(released(), std::set<int>{1});
  EXPECT_EQ(tsDisplay_CheckCache(1), nullptr);
  ASSERT_EQ(tsDisplay_CheckCache(100), &g_TileCache[1]);
  EXPECT_EQ(g_TileCache[1].TexBuffTag, texture1);
  EXPECT_EQ(g_TileCache[1].vbos[0], vbo1);
  EXPECT_NE(tsDisplay_CheckCache(0), nullptr);
  // Among equal ages the first entry goes.
  advance(5);
  for (i32 t = 0; t < 64; t++) g_TileCache[t].tix = 1000;
  draw(101, square(0, 100, 10, 110), tex);
  EXPECT_EQ(released(), (std::set<int>{0, 1}));
  EXPECT_EQ(tsDisplay_CheckCache(101), &g_TileCache[0]);

  // Kicks: a tile not cached is ignored; a cached one frees its entry, whose GL objects stay for the next tile.
  const i32 notCached[] = {999, 1};
  tsDisplay_KickTiles(m, notCached, 2);
  EXPECT_EQ(released(), (std::set<int>{0, 1}));
  const GLuint texture7 = g_TileCache[7].TexBuffTag, vbo7a = g_TileCache[7].vbos[0], vbo7b = g_TileCache[7].vbos[1];
  const i32 kick[] = {7};
  tsDisplay_KickTiles(m, kick, 1);
  EXPECT_EQ(released(), (std::set<int>{0, 1, 7}));
  EXPECT_EQ(tsDisplay_CheckCache(7), nullptr);
  EXPECT_TRUE(glIsTexture(texture7));
  EXPECT_TRUE(glIsBuffer(vbo7a));
  EXPECT_TRUE(glIsBuffer(vbo7b));
  draw(200, square(0, 100, 10, 110), tex);
  ASSERT_EQ(tsDisplay_CheckCache(200), &g_TileCache[7]);
  EXPECT_EQ(g_TileCache[7].TexBuffTag, texture7);
  EXPECT_EQ(g_TileCache[7].vbos[0], vbo7a);
  EXPECT_EQ(released(), (std::set<int>{0, 1, 7}));
}

TEST_F(TsTileCacheTest, VerticesAreConvertedInPlaceAndEmptyTilesDrawNothing) {
  d->camera(0, 0, 0, 60 * kM);
  useCombined();
  m->vertOffsetX = 64;  // 2 in the mesh's units
  m->vertOffsetY = -96;
  Mesh mesh = square(0, 100, 10, 110);
  const std::vector<i32> before = mesh.verts;
  tsDisplay_DrawTile(m, 3, mesh.verts.data(), 6, texture(0xF800).data(), mesh.tex.data(), 0);
  for (int k = 0; k < 6; k++) {
    float f[3];
    std::memcpy(f, &mesh.verts[3 * k], sizeof(f));
    EXPECT_EQ(f[0], static_cast<float>((before[3 * k] + 2) * 32) / 65536.0f);
    EXPECT_EQ(f[1], static_cast<float>(-before[3 * k + 2] * 32) / 65536.0f);
    EXPECT_EQ(f[2], static_cast<float>((before[3 * k + 1] - 3) * 32) / 65536.0f);
  }
  EXPECT_EQ(tsDisplay_CheckCache(3)->vcount, 6);
  tsDisplay_DrawTile(m, 4, nullptr, 0, nullptr, nullptr, 0);
  ASSERT_NE(tsDisplay_CheckCache(4), nullptr);
  EXPECT_EQ(tsDisplay_CheckCache(4)->vcount, 0);
  tsDisplay_EndScene(m);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
