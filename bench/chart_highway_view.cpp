// One whole highway-view frame of the sample chart, as the view task draws it for the bird's-eye view: ground,
// the chart's land areas, grid, land lines and aids in perspective, the sky, the compass band and the navigation
// overlay. The saved frame is forgotten before each frame, so every frame is drawn in full; a frame that only
// copies the saved one back is timed beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/persp/chart_highway.h"
#include "chart/setup/chart_setup.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart/views/chart_view.h"
#include "bench_builtin_chart.h"
#include "chart_writer.h"
#include "draw/color.h"
#include "layered_chart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "util/convert.h"
#include "view/buffers.h"

using namespace chart_fixture;

namespace {

// The sample chart as the built-in chart of a data directory of its own, the boat at its middle heading west
// towards the land, navaids shown.
struct HighwayOnScreen : BENCH_BUILTIN_CHART {
  std::vector<U32> words = std::vector<U32>(800 * 480 / 2);
  BITMAP screen{};
  WINDOW_SPECIFICATION spec{};
  HighwayOnScreen() : BENCH_BUILTIN_CHART("highway", SampleChart(), 270.0f) {
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    BENCH_vSetU32("CVEW", BIRDS_EYE_VIEW_PRIORITY);
    BENCH_vSetU32("IPFI", 1);
    BENCH_vSetU32("SCSN", 1);
    BENCH_vSetS32("SNBS", nScale);
    BENCH_vSetS32("SNCS", nScale);
    G_BUFFERS_pCreateBitmap(800, 480, &screen, words.data());
    spec.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = {0, 479, 799, 0};
  }
  // How many pixels show the chart's land colours (entries 25 and 26 of the chart's palette) where they differ
  // from the ground's entry 96.
  size_t landPixels() {
    const COLOR *pc = G_BITMAP_pcolPixels(&screen);
    const COLOR colGround = gCOLOR_pcolColorTable[96];
    const COLOR land[2] = {gCOLOR_pcolColorTable[148 + 25], gCOLOR_pcolColorTable[148 + 26]};
    size_t n = 0;
    for (size_t i = 0; i < 800u * 480u; ++i) {
      n += pc[i] != colGround && (pc[i] == land[0] || pc[i] == land[1]) ? 1 : 0;
    }
    return n;
  }
};

HighwayOnScreen &highway() {
  static HighwayOnScreen h;
  return h;
}

// Frames timed one by one; bWhole: the saved frame is forgotten first, so the whole picture is drawn.
void timeFrames(benchmark::State &state, bool bWhole) {
  HighwayOnScreen &h = highway();
  T_CHART_vResetChartViews();
  T_CHART_vResetHighwayView();
  T_CHART_vDrawHighwayView(&h.screen, &h.spec);
  std::vector<double> us;
  for (auto _ : state) {
    if (bWhole) T_CHART_vInvalidateSavedBitmap(CHART_PANE_MAIN);
    const auto t0 = std::chrono::steady_clock::now();
    T_CHART_vDrawHighwayView(&h.screen, &h.spec);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::ClobberMemory();
    if (T_CHART_bHighwayFrameReused() == (bWhole ? TRUE : FALSE)) {
      state.SkipWithError(bWhole ? "the saved frame was reused" : "the frame was drawn again");
      break;
    }
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  // A frame without the chart's land would time the empty view.
  const size_t nLand = h.landPixels();
  state.counters["land_pixels"] = static_cast<double>(nLand);
  if (nLand == 0) state.SkipWithError("no land drawn");
}

void BM_WholeHighwayFrame(benchmark::State &state) { timeFrames(state, true); }
BENCHMARK(BM_WholeHighwayFrame)->Unit(benchmark::kMicrosecond);

void BM_ReusedHighwayFrame(benchmark::State &state) { timeFrames(state, false); }
BENCHMARK(BM_ReusedHighwayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
