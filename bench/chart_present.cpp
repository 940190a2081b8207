// The whole presentation of a large generated chart (2,000 depth areas with holes, 20,000 line segments, 5,000
// soundings, 300 navaid groups, 500 annotations) into an 800 x 480 image: one full pass, and how long a pass goes
// on once the checkpoint answers TRUE until it returns the cancel code.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "chart_files.h"
#include "layered_chart.h"

using namespace chart_fixture;

namespace {

struct LargePass {
  ChartFiles files;
  MAPCONTEXT2 ctx{};
  std::unique_ptr<RESOURCECONTEXT2> resources = std::make_unique<RESOURCECONTEXT2>();
  ChartCanvas canvas{kLayeredWidth, kLayeredHeight};
  LargePass()
  {
    files.OpenImage(0, WriteLayeredChart(LargeChart()));
    WholeMapContext(0, &ctx);
    UINT32 languages = 0;
    ch2_LoadLanguageDirectory(0, resources.get(), &languages);
    ch2_LoadTextResourceTable(resources.get());
  }
  ERRORCODE Draw() { return canvas.Draw(&ctx, resources.get()); }
};

void BM_FullPass(benchmark::State &state)
{
  LargePass pass;
  for (auto _ : state) {
    if (pass.Draw() != CL_SUCCESS) state.SkipWithError("the pass failed");
  }
}
BENCHMARK(BM_FullPass)->Unit(benchmark::kMillisecond);

std::atomic<bool> s_cancel{false};
BOOL CancelAsked(void) { return s_cancel.load(std::memory_order_relaxed) ? 1 : 0; }

// Another thread turns the checkpoint TRUE at a random point of the pass; the time is from then to the return of
// the cancel code. A pass that ended before the turn is run again.
void BM_CancelToReturn(benchmark::State &state)
{
  LargePass pass;
  pass.Draw();
  const auto start = std::chrono::steady_clock::now();
  pass.Draw();
  const auto full = std::chrono::steady_clock::now() - start;
  pass.canvas.wi.pCheckpointFunction = CancelAsked;
  std::mt19937 rng(69);
  double worst = 0;
  int64_t passes = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (ERRORCODE res = CL_SUCCESS; res != PL_ERR_CANCELLED;) {
      s_cancel = false;
      const auto delay = full * std::uniform_real_distribution<double>(0.0, 0.8)(rng);
      std::chrono::steady_clock::time_point asked;
      std::thread asker([&] {
        std::this_thread::sleep_for(delay);
        asked = std::chrono::steady_clock::now();
        s_cancel = true;
      });
      res = pass.Draw();
      const auto returned = std::chrono::steady_clock::now();
      asker.join();
      seconds = std::chrono::duration<double>(returned - asked).count();
      passes++;
    }
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["worst ms"] = worst * 1e3;
}
BENCHMARK(BM_CancelToReturn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
