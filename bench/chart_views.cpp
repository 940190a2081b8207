// The chart view's frames against the view task's 100 ms redraw interval: a frame drawn from a cached image that
// covers the window (the right half of the screen: the copy, the scale bar, the corner texts and the navigation overlay), and an unchanged
// frame, which is only the saved picture copied back. Each frame is timed alone; the median and the 99th
// percentile are reported as counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/task/chart_render.h"
#include "chart/views/chart_view.h"
#include "bench_builtin_chart.h"
#include "chart_writer.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "layered_chart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "util/convert.h"
#include "view/buffers.h"

using namespace chart_fixture;

namespace {

// The large chart as the built-in chart of a data directory of its own, its image at the boat rendered once.
struct ChartOnScreen : BENCH_BUILTIN_CHART {
  std::vector<U32> words = std::vector<U32>(800 * 480 / 2);
  BITMAP screen{};
  WINDOW_SPECIFICATION spec{};
  ChartOnScreen() : BENCH_BUILTIN_CHART("chartview", LargeChart(), 0.0f) {
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    BENCH_vSetU32("CVEW", CHART_VIEW_PRIORITY);
    BENCH_vSetU32("SCOR", 0);
    BENCH_vSetU32("SCDL", 3);
    BENCH_vSetU32("IPFI", 1);
    BENCH_vSetS32("SNCS", nScale);
    T_CHART_bBackgroundRender(nScale, CHART_TYPE_MAIN, TRUE);
    G_BUFFERS_pCreateBitmap(800, 480, &screen, words.data());
    spec.currentLayer = CHART_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    // The right half of the screen, which the image at the boat covers whole.
    spec.drawWindow = {400, 479, 799, 0};
  }
};

ChartOnScreen &chart() {
  static ChartOnScreen c;
  return c;
}

const char *stateName(RENDERING_STATE e) {
  switch (e) {
    case SBS_COMPLETE:
      return "covering image";
    case SBS_PARTIAL_PLUS_FAST_COMPLETE:
      return "partial image with the outline map";
    default:
      return "no image";
  }
}

// Frames timed one by one; bNewImage: the chart task has told the view of a newer image before each frame.
void timeFrames(benchmark::State &state, bool bNewImage) {
  ChartOnScreen &c = chart();
  T_CHART_vResetChartViews();
  T_CHART_vDrawChartView(&c.screen, &c.spec);
  std::vector<double> us;
  for (auto _ : state) {
    if (bNewImage) T_CHART_vSetBitmapUpdateAvailable(CHART_PANE_MAIN);
    const auto t0 = std::chrono::steady_clock::now();
    T_CHART_vDrawChartView(&c.screen, &c.spec);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::ClobberMemory();
    // A view that had to start the outline map wakes the chart task; nobody reads its mailbox here.
    while (void *pv = L_MBOX_Receive(M_CHART)) H_MEMORY_vDumpMail(pv);
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["redraw_interval_us"] = 100000;
  }
  state.SetLabel(stateName(T_CHART_eSavedBitmapState(CHART_PANE_MAIN)));
}

void BM_FrameFromCachedImage(benchmark::State &state) { timeFrames(state, true); }
BENCHMARK(BM_FrameFromCachedImage)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State &state) { timeFrames(state, false); }
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
