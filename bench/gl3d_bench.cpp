// The 3-D chart renderer: tile texture kernels, the software filler, point projection and the vertex transform,
// each beside a plain peer in the same run (per-channel lighting, a frame copy, GLM in double precision), and
// a tile's first draw (upload) against a cached draw under Mesa.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "chart/gl3d/ts_display.h"
#include "chart/gl3d/ts_texture.h"
#include "chart/gl3d/ts_tile_cache.h"
#include "platform/lcd_gles.h"

namespace {

constexpr int N = 512;

struct Maps {
  std::vector<u8> shade = std::vector<u8>(N * N), height = std::vector<u8>(N * N);
  std::vector<u16> colors = std::vector<u16>(256 * 256), photo = std::vector<u16>(N * N), dst = std::vector<u16>(N * N);
  Maps() {
    std::mt19937 rng(3);
    for (int i = 0; i < N * N; i++) {
      shade[i] = static_cast<u8>(rng());
      height[i] = static_cast<u8>(100 + (i % 60));
      photo[i] = static_cast<u16>(rng());
    }
    for (int i = 0; i < 256 * 256; i++) colors[i] = static_cast<u16>(i * 40503u);
  }
};

void BM_FuseShadeHeight(benchmark::State &state) {
  Maps t;
  for (auto _ : state) {
    tsDisplay_FuseShadeHeight(t.dst.data(), t.shade.data(), t.height.data(), t.colors.data());
    benchmark::DoNotOptimize(t.dst.data());
  }
  state.SetItemsProcessed(state.iterations() * N * N);
}
BENCHMARK(BM_FuseShadeHeight)->Unit(benchmark::kMicrosecond);

void BM_FusePhotoShadeHeight(benchmark::State &state) {
  Maps t;
  for (auto _ : state) {
    tsDisplay_FusePhotoShadeHeight(t.dst.data(), t.photo.data(), t.shade.data(), t.height.data(), t.colors.data(), 0);
    benchmark::DoNotOptimize(t.dst.data());
  }
  state.SetItemsProcessed(state.iterations() * N * N);
}
BENCHMARK(BM_FusePhotoShadeHeight)->Unit(benchmark::kMicrosecond);

// Peer: the same lighting with the channels unpacked one by one.
void BM_FusePhotoPerChannelPeer(benchmark::State &state) {
  Maps t;
  for (auto _ : state) {
    for (int y = 0; y < N; y++) {
      const int src = (N - 1 - y) * N;
      for (int x = 0; x < N; x++) {
        const u32 h = t.height[src + x], s = t.shade[src + x];
        if (h < 129) {
          t.dst[y * N + x] = t.colors[h * 256 + s];
          continue;
        }
        const u32 p = t.photo[y * N + x], k = (s < 239 ? s + 16 : 255) >> 3;
        t.dst[y * N + x] = static_cast<u16>(((((p >> 11) * k) >> 5) << 11) | (((((p >> 5) & 63) * k) >> 5) << 5) |
                                            (((p & 31) * k) >> 5));
      }
    }
    benchmark::DoNotOptimize(t.dst.data());
  }
  state.SetItemsProcessed(state.iterations() * N * N);
}
BENCHMARK(BM_FusePhotoPerChannelPeer)->Unit(benchmark::kMicrosecond);

struct Scene {
  std::unique_ptr<tsDisplay> d = std::make_unique<tsDisplay>();
  std::vector<u32> front = std::vector<u32>(800 * 480 / 2), back = std::vector<u32>(800 * 480 / 2);
  std::vector<u16> tex = std::vector<u16>(N * N);
  Scene() {
    tsDisplay_Init(d.get(), 800, 480, front.data(), back.data(), nullptr);
    tsMatrix proj, cam;
    tsMatrix_SetFOV(&proj, 35.0f, 800.0f / 480.0f, 0.1f, 10000.0f);
    const i32 center[3] = {0, 300 * 256, 0};
    tsMatrix_Set(&cam, 0x2000, 245396, 0, center);
    tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
    tsDisplay_LoadMatrixx(d.get(), &proj);
    tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
    tsDisplay_LoadMatrixx(d.get(), &cam);
    tsDisplay_CombineMatrices(d.get());
    for (int i = 0; i < N * N; i++) tex[i] = static_cast<u16>(i * 7);
    tsDisplay_SetTexture(d.get(), tex.data());
  }
  // The vertex buffers grown from the unit's partitions go back, or later runs wait for blocks.
  ~Scene() { tsDisplay_SetVertexBuffers(d.get(), nullptr, nullptr, 0); }
};

// One frame of ground quads over the whole picture (a 12 x 12 grid of 300 m squares, some cut by the sides).
void BM_TexturedQuadFrame(benchmark::State &state) {
  Scene s;
  std::vector<i32> verts, coords, idx;
  for (int gy = 0; gy < 12; gy++) {
    for (int gx = -6; gx < 6; gx++) {
      const int x0 = gx * 300, y0 = 200 + gy * 300;
      const int c[4][2] = {{x0, y0}, {x0 + 300, y0}, {x0 + 300, y0 + 300}, {x0, y0 + 300}};
      for (int k = 0; k < 4; k++) {
        idx.push_back(static_cast<i32>(verts.size() / 3));
        verts.insert(verts.end(), {c[k][0] * 8, c[k][1] * 8, 0});
        coords.insert(coords.end(), {(k == 1 || k == 2) ? 65536 : 0, k >= 2 ? 65536 : 0});
      }
    }
  }
  tsDisplay_VertexPointer(s.d.get(), 3, TS_FIXED, 0, verts.data());
  tsDisplay_TexCoordPointer(s.d.get(), 2, TS_FIXED, 0, coords.data());
  const i32 n = static_cast<i32>(verts.size() / 3);
  for (auto _ : state) {
    tsDisplay_ProcessVertices(s.d.get(), 0, n);
    tsDisplay_DrawTextureQuad(s.d.get(), n, idx.data());
    benchmark::DoNotOptimize(s.back.data());
  }
}
BENCHMARK(BM_TexturedQuadFrame)->Unit(benchmark::kMicrosecond);

// Peer: copying one 800 x 480 frame.
void BM_FrameCopyPeer(benchmark::State &state) {
  std::vector<u16> a(800 * 480, 1), b(800 * 480);
  for (auto _ : state) {
    std::copy(a.begin(), a.end(), b.begin());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_FrameCopyPeer)->Unit(benchmark::kMicrosecond);

std::vector<glm::ivec3> points() {
  std::mt19937 rng(9);
  std::uniform_int_distribution<i32> d(-1000 * 256, 3000 * 256), h(0, 200 * 256);
  std::vector<glm::ivec3> p(4096);
  for (auto &v : p) v = {d(rng) / 2, d(rng), h(rng)};
  return p;
}

void BM_ProjectPoint(benchmark::State &state) {
  Scene s;
  const auto p = points();
  size_t i = 0;
  for (auto _ : state) {
    i32 sx, sy;
    const glm::ivec3 &v = p[i++ & 4095];
    benchmark::DoNotOptimize(tsDisplay_ProjectPoint(s.d.get(), v.x, v.y, v.z, &sx, &sy));
    benchmark::DoNotOptimize(sx + sy);
  }
}
BENCHMARK(BM_ProjectPoint);

// Peer: the same projection in double precision with GLM.
void BM_ProjectPointGlmPeer(benchmark::State &state) {
  Scene s;
  glm::dmat4 c(0.0);
  for (int r = 0; r < 4; r++) {
    for (int k = 0; k < 4; k++) c[r][k] = static_cast<double>(s.d->Combine.m[r][k]) / (r < 3 ? 65536.0 : 1.0);
  }
  const auto p = points();
  size_t i = 0;
  for (auto _ : state) {
    const glm::ivec3 &v = p[i++ & 4095];
    const glm::dvec4 q = c * glm::dvec4(v.x, -v.z, v.y, 1.0);
    const double sx = glm::clamp(q.x / q.w, -1.0, 1.0) * 400 + 400, sy = glm::clamp(q.y / q.w, -1.0, 1.0) * 240 + 240;
    benchmark::DoNotOptimize(static_cast<int>(sx) + static_cast<int>(sy));
  }
}
BENCHMARK(BM_ProjectPointGlmPeer);

void BM_ProcessVerticesPerVertex(benchmark::State &state) {
  Scene s;
  const auto p = points();
  std::vector<i32> verts;
  for (const auto &v : p) verts.insert(verts.end(), {v.x / 32, v.y / 32, v.z / 32});
  tsDisplay_VertexPointer(s.d.get(), 3, TS_FIXED, 0, verts.data());
  for (auto _ : state) benchmark::DoNotOptimize(tsDisplay_ProcessVertices(s.d.get(), 0, 4096));
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ProcessVerticesPerVertex)->Unit(benchmark::kMicrosecond);

// Under Mesa: a tile's first draw (texture and vertices uploaded) against a draw from the cache.
void tileDraw(benchmark::State &state, bool bUpload) {
  Scene s;
  if (gEglContext == EGL_NO_CONTEXT) {
    state.SkipWithError("no EGL with OpenGL ES 2");
    return;
  }
  s.d->OpenGlMatrix = s.d->Combine;
  tsDisplay_BeginScene(s.d.get());
  std::vector<i32> tc;
  std::vector<i32> mesh;
  for (int k = 0; k < 6 * 1000; k++) tc.insert(tc.end(), {(k * 37) & 0xFFFF, (k * 91) & 0xFFFF});
  auto fresh = [&] {
    mesh.clear();
    for (int k = 0; k < 6 * 1000; k++) mesh.insert(mesh.end(), {(k % 97) * 80, 8000 + (k % 89) * 80, 0});
  };
  i32 tile = 0;
  if (!bUpload) {
    fresh();
    tsDisplay_DrawTile(s.d.get(), tile, mesh.data(), 6000, s.tex.data(), tc.data(), 0);
  }
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    if (bUpload) tsDisplay_KickTiles(s.d.get(), &tile, 1);
    state.ResumeTiming();
    tsDisplay_DrawTile(s.d.get(), tile, bUpload ? mesh.data() : nullptr, bUpload ? 6000 : 0, s.tex.data(),
                       bUpload ? tc.data() : nullptr, 0);
    glFinish();
  }
}
void BM_TileFirstDraw(benchmark::State &state) { tileDraw(state, true); }
void BM_TileCachedDraw(benchmark::State &state) { tileDraw(state, false); }
BENCHMARK(BM_TileFirstDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileCachedDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
