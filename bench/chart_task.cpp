// The chart task's background render of the large generated chart into a 1024 x 768 image (cold: the chart
// file just opened; warm: its blocks in the cache), the blend of an overlay over a base image, the blend of one
// photo image over a chart image, and the time from an aborting notice arriving to the render's end.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "bench_builtin_chart.h"
#include "bench_read_spans.h"
#include "chart_writer.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "layered_chart.h"
#include "settings/database.h"
#include "util/convert.h"

using namespace chart_fixture;

namespace {

// The large chart as the built-in chart of a data directory of its own, loaded, the boat at its middle.
struct LoadedChart : BENCH_BUILTIN_CHART {
  LoadedChart() : BENCH_BUILTIN_CHART("charttask", LargeChart(), 0.0f) {
    T_CHART_vSetBorderPixels({100, 100, 100, 100});
    BENCH_vSetU32("CVEW", CHART_VIEW_PRIORITY);
    BENCH_vSetU32("SCOR", 0);
    BENCH_vSetU32("SCDL", 3);
    L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    H_DATABASE_bRegisterForDataWithConditions(FCID("SNCS"), M_CHART, TRUE, FALSE, FALSE);
  }
};

LoadedChart &chart() {
  static LoadedChart c;
  return c;
}

// Arg 2: 1 a lock of the block cache per read, as before the reader's spans.
void BM_DetailedRender(benchmark::State &state) {
  const bool bCold = state.range(0) != 0;
  LoadedChart &c = chart();
  const BENCH_LOCK_PER_READ perRead(state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    if (bCold) T_CHART_vReloadCharts(0, FALSE);
    T_CHART_vInvalidateChartImages();
    state.ResumeTiming();
    benchmark::DoNotOptimize(T_CHART_bBackgroundRender(c.nScale, CHART_TYPE_MAIN, TRUE));
  }
  state.SetLabel(std::string(bCold ? "cold block cache" : "warm block cache") +
                 (state.range(1) != 0 ? ", lock per read" : ", lock per span"));
}
BENCHMARK(BM_DetailedRender)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_OverlayBlend(benchmark::State &state) {
  std::vector<COLOR> base(CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT), overlay(base.size()), out(base.size());
  for (size_t i = 0; i < base.size(); ++i) {
    base[i] = static_cast<COLOR>(i * 31);
    overlay[i] = i % 7 == 0 ? 0xF81F : static_cast<COLOR>(i * 17);
  }
  for (auto _ : state) {
    T_CHART_vBlendImages(base.data(), overlay.data(), out.data(), 102);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OverlayBlend)->Unit(benchmark::kMicrosecond);

void BM_PhotoBlend(benchmark::State &state) {
  std::vector<COLOR> chartPixels(CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT), photo(chartPixels.size());
  for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<COLOR>(i * 13);
  for (auto _ : state) {
    for (size_t i = 0; i < chartPixels.size(); ++i) chartPixels[i] = T_CHART_colBlendPhoto(chartPixels[i], photo[i], 153);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PhotoBlend)->Unit(benchmark::kMicrosecond);

// A change of the main chart's scale arrives while the large chart renders: the time until the render ends.
void BM_MailToAbort(benchmark::State &state) {
  LoadedChart &c = chart();
  for (auto _ : state) {
    T_CHART_vInvalidateChartImages();
    std::atomic<bool> bStarted{false};
    std::chrono::steady_clock::time_point tSent;
    std::thread sender([&] {
      while (!T_CHART_bRendering()) std::this_thread::yield();
      usleep(2000);
      static S32 s32Scale = 10;
      s32Scale = s32Scale == 10 ? 11 : 10;
      tSent = std::chrono::steady_clock::now();
      BENCH_vSetS32("SNCS", s32Scale);
      bStarted = true;
    });
    T_CHART_bBackgroundRender(c.nScale, CHART_TYPE_MAIN, TRUE);
    const auto tEnd = std::chrono::steady_clock::now();
    sender.join();
    while (void *pv = L_MBOX_Receive(M_CHART)) H_MEMORY_vDumpMail(pv);
    L_SEMA_SetPending(SEMA_MBOX_CHART);
    state.SetIterationTime(bStarted && tEnd > tSent ? std::chrono::duration<double>(tEnd - tSent).count() : 0.0);
  }
}
BENCHMARK(BM_MailToAbort)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
