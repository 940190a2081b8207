// Contour following on the committed sample lake: a pick on the 10-foot contour south of the middle, and a
// 60-point trace at 8 m from it (offset 5 m, depths looked up), with the tiles each one decodes as a counter.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_lake.h"
#include "lakechart/cl_heap.h"
#include "lakechart/contour/ftc_contour.h"
#include "lakechart/lake_instance.h"
#include "lakechart/tiles/lake_tiles.h"

namespace {

constexpr double kPickX = 500000, kPickY = 4982950 - 400 * (1 - 10.0 / 26) + 8;

void BM_Pick(benchmark::State &state) {
  BenchLake lake;
  const U32 u32Start = TilesDecoded;
  for (auto _ : state) {
    void *p = TRQVantrelInit(kPickX, kPickY, 20, 60, 8, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (p == nullptr) state.SkipWithError("no contour picked");
    TRQVantrelClear(p);
  }
  state.counters["tiles"] = benchmark::Counter(TilesDecoded - u32Start, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);

void BM_Trace60(benchmark::State &state) {
  BenchLake lake;
  void *p = TRQVantrelInit(kPickX, kPickY, 20, 60, 8, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (p == nullptr) {
    state.SkipWithError("no contour picked");
    return;
  }
  FtcRequest r{};
  r.offset = 5;
  r.loopWindow = 20;
  r.wantDepths = 1;
  const U32 u32Start = TilesDecoded;
  for (auto _ : state) {
    void *t = TRQVantrelRequestTrack(p, 1, 0, &r);
    if (t == nullptr) state.SkipWithError("no track");
    TRQVantrelClear(t);
  }
  state.counters["tiles"] = benchmark::Counter(TilesDecoded - u32Start, benchmark::Counter::kAvgIterations);
  TRQVantrelClear(p);
}
BENCHMARK(BM_Trace60)->Unit(benchmark::kMillisecond);

}  // namespace
