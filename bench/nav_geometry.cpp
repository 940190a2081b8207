// Navigation geometry per call: the flat-view conversion with a rotation (the chart overlay's every point) and
// the square-box clip (every segment of a route, track or path), over a ring of prepared inputs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nav/u_nav.h"

namespace {

std::vector<POINT> points(size_t n, S32 nSpan) {
  std::mt19937 rng(62);
  std::uniform_int_distribution<S32> d(-nSpan, nSpan);
  std::vector<POINT> v(n);
  for (POINT &p : v) p = {d(rng), d(rng)};
  return v;
}

void BM_ConvertMMToPixelRotated(benchmark::State &state) {
  const std::vector<POINT> v = points(4096, 400000);
  GP_ROTCONTEXT rc{};
  gr_SetRotationAngle(&rc, 37.0);
  const POINT offset{400, 240};
  size_t i = 0;
  for (auto _ : state) {
    POINT p = v[i++ & 4095];
    U_NAV_vConvertMMToPixel(&p, &rc, &offset, 1 << 11);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ConvertMMToPixelRotated);

void BM_ClipLineToBox(benchmark::State &state) {
  const std::vector<POINT> v = points(4096, 3000000);
  size_t i = 0;
  for (auto _ : state) {
    POINT a = v[i & 4095], b = v[(i + 1) & 4095];
    ++i;
    U_NAV_vClipLineToBox(&a, &b, -400000, 400000);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_ClipLineToBox);

}  // namespace
