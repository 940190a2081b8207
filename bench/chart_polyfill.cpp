// Polygon fill on an 800 x 480 chart image: scan conversion and transfer of 2,000 random polygons with holes,
// against a plain per-pixel even-odd crossing test of the same polygons; and how long after the cancel test
// turns TRUE the scan and the transfer give up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "chartlib/raster/gp_gl.h"

namespace {

constexpr SINT kW = 800, kH = 480;

struct Polygon {
  std::vector<PIXELPOS> outer, hole;  // both closed
  GL_BOUNDINGBOX box;                 // device rows
};

std::vector<PIXELPOS> ring(std::mt19937 &rng, SINT cx, SINT cy, SINT radius, int points)
{
  std::uniform_int_distribution<SINT> jitter(radius / 2, radius);
  std::vector<PIXELPOS> v;
  for (int i = 0; i < points; i++) {
    const double a = 6.283185307 * i / points;
    const SINT r = jitter(rng);
    v.push_back({cx + (SINT)(r * std::cos(a)), cy + (SINT)(r * std::sin(a))});
  }
  v.push_back(v.front());
  return v;
}

const std::vector<Polygon> &polygons()
{
  static const std::vector<Polygon> all = [] {
    std::mt19937 rng(47);
    std::uniform_int_distribution<SINT> x(-20, kW + 20), y(-20, kH + 20), size(8, 60), n(5, 24);
    std::vector<Polygon> out;
    for (int i = 0; i < 2000; i++) {
      Polygon p;
      const SINT cx = x(rng), cy = y(rng), r = size(rng);
      p.outer = ring(rng, cx, cy, r, n(rng));
      p.hole = ring(rng, cx, cy, r / 3, 6);
      p.box = {cx - r, kH - 1 - (cy + r), cx + r, kH - 1 - (cy - r)};
      out.push_back(std::move(p));
    }
    return out;
  }();
  return all;
}

struct Target {
  std::vector<SINT> image = std::vector<SINT>((size_t)(kW / 2) * kH);
  std::vector<SINT> plane = std::vector<SINT>((size_t)((kW + 31) / 32) * kH);
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  GR_CONTEXT gc{};
  Target()
  {
    static UINT16 palette[256];
    for (int i = 0; i < 256; i++) palette[i] = (UINT16)(i * 0x0421);
    gr_SetColorPalette(palette);
    gr_InitGC(&gc, kW, kH, image.data());
    gr_SetPatternStatus(&gc, 0);
    gr_PolyFillInit(fill.get(), kW, kH, plane.data());
  }
};

BOOL never() { return 0; }

void BM_PolyFill2000(benchmark::State &state)
{
  Target t;
  const auto &all = polygons();
  for (auto _ : state) {
    for (const Polygon &p : all) {
      gr_PolyFillStart(t.fill.get(), &p.box, 1);
      gr_PolyFillAddVertices(t.fill.get(), p.outer.data(), (SINT)p.outer.size());
      gr_PolyFillAddVertices(t.fill.get(), p.hole.data(), (SINT)p.hole.size());
      if (gr_PolyFillProcess(t.fill.get(), never) == CL_SUCCESS) gr_PolyFillDraw(t.fill.get(), &t.gc, 5, never);
    }
    benchmark::DoNotOptimize(t.image.data());
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)all.size());
}
BENCHMARK(BM_PolyFill2000)->Unit(benchmark::kMillisecond);

// The peer: every pixel of each polygon's box asks the even-odd crossing test of both rings.
bool inside(const std::vector<PIXELPOS> &v, double x, double y)
{
  bool in = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].py > y) != (v[j].py > y) &&
        x < (double)(v[j].px - v[i].px) * (y - v[i].py) / (double)(v[j].py - v[i].py) + v[i].px)
      in = !in;
  }
  return in;
}

void BM_PointInPolygonPeer(benchmark::State &state)
{
  std::vector<uint16_t> pixels((size_t)kW * kH);
  const auto &all = polygons();
  for (auto _ : state) {
    for (const Polygon &p : all) {
      for (SINT r = std::max(p.box.ymin, (SINT)0); r <= std::min(p.box.ymax, kH - 1); r++) {
        const double y = kH - 1 - r + 0.5;
        for (SINT xx = std::max(p.box.xmin, (SINT)0); xx <= std::min(p.box.xmax, kW - 1); xx++) {
          if (inside(p.outer, xx + 0.5, y) != inside(p.hole, xx + 0.5, y)) pixels[(size_t)r * kW + xx] = 5;
        }
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)all.size());
}
BENCHMARK(BM_PointInPolygonPeer)->Unit(benchmark::kMillisecond);

// The cancel test turns TRUE at a moment while a whole-screen area is being scanned (arg 0) or transferred
// (arg 1); the time reported is from that moment to the 0x0400 return.
using Clock = std::chrono::steady_clock;
Clock::time_point g_turnsTrue;
BOOL afterDeadline() { return Clock::now() >= g_turnsTrue; }

void BM_CancelLatency(benchmark::State &state)
{
  Target t;
  const bool transfer = state.range(0) == 1;
  std::vector<PIXELPOS> big;
  for (int i = 0; i < 4000; i++) {  // a many-sided area over the whole image
    const double a = 6.283185307 * i / 4000;
    big.push_back({400 + (SINT)(600 * std::cos(a)), 240 + (SINT)(400 * std::sin(a))});
  }
  big.push_back(big.front());
  for (auto _ : state) {
    gr_PolyFillStart(t.fill.get(), nullptr, 1);
    gr_PolyFillAddVertices(t.fill.get(), big.data(), (SINT)big.size());
    if (transfer) gr_PolyFillProcess(t.fill.get(), never);
    g_turnsTrue = Clock::now() + std::chrono::microseconds(transfer ? 5 : 50);  // well inside either pass
    const ERRORCODE res = transfer ? gr_PolyFillDraw(t.fill.get(), &t.gc, 5, afterDeadline)
                                   : gr_PolyFillProcess(t.fill.get(), afterDeadline);
    const auto end = Clock::now();
    if (res != GR_ERR_CANCELLED) {
      state.SkipWithError("finished before the cancel test turned TRUE");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - g_turnsTrue).count());
  }
}
BENCHMARK(BM_CancelLatency)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
