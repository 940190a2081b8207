// Chart views read through the chart-file block cache: a panning and zooming sequence over the large generated
// chart of the presentation (cold: files just opened; warm: the same views again), and the same chart in enough
// files to pass 64 MiB in all, so that blocks are evicted. Each view is drawn whole through the layer dispatch
// (pltr_InitWL, plt_SetLayerOnOff, pltr_DrawLayer) into a 1024 x 768 context.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_read_spans.h"
#include "chart/chart_cache.h"
#include "chart_files.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"
#include "layered_chart.h"

using namespace chart_fixture;

namespace {

constexpr SINT kWidth = 1024, kHeight = 768;
constexpr double kEvictingMiB = 68;  // past the cache's 64 MiB

struct View {
  int32_t x, y;  // lower-left corner, map pixels
  SINT scaling;  // 14: one image pixel per map pixel; 13 and 12: two and four
};

// Pans across the map at three zooms; wide: the map whole, once per file, so every block of every file is read.
std::vector<View> ViewSequence(bool wide, int files) {
  std::vector<View> views;
  if (wide) {
    for (int f = 0; f < files; ++f) views.push_back({0, 0, 14});
    return views;
  }
  for (SINT scaling : {12, 13, 14}) {
    const int32_t spanX = kWidth >> (14 - scaling), spanY = kHeight >> (14 - scaling);
    for (int32_t y = 0; y == 0 || y + spanY / 2 < kLayeredHeight; y += spanY / 2) {
      for (int32_t x = 0; x == 0 || x + spanX / 2 < kLayeredWidth; x += spanX / 2) views.push_back({x, y, scaling});
    }
  }
  return views;
}

struct ChartSet {
  std::string dir;
  std::vector<std::string> paths;
  std::vector<S32> ids;
  ChartSet(int files, const std::vector<uint8_t> &image) {
    char tmpl[] = "/tmp/corvan-bench-render-XXXXXX";
    dir = mkdtemp(tmpl);
    for (int i = 0; i < files; ++i) {
      paths.push_back(dir + "/C" + std::to_string(i) + ".NV2");
      WriteFile(paths.back(), image);
    }
    static bool ready = (U_CHART_CACHE_vInit(), true);
    (void)ready;
  }
  // Opens the files and loads each one's texts, as the chart display does once per chart.
  void Open() {
    for (const std::string &p : paths) {
      ids.push_back(static_cast<S32>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, p.c_str(), CHART_FILETYPE_NV2)));
      resources.push_back(std::make_unique<RESOURCECONTEXT2>());
      UINT32 languages = 0;
      ch2_LoadLanguageDirectory(ids.back(), resources.back().get(), &languages);
      ch2_LoadTextResourceTable(resources.back().get());
    }
  }
  void Close() {
    for (S32 id : ids) U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
    ids.clear();
    resources.clear();
  }
  std::vector<std::unique_ptr<RESOURCECONTEXT2>> resources;
  ~ChartSet() {
    Close();
    // The folder whole: the unit may have written beside the charts.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Draws the view; false when it did not draw whole.
bool RenderView(ChartCanvas &canvas, S32 chartId, RESOURCECONTEXT2 *resources, const View &v) {
  MAPCONTEXT2 ctx{};
  if (!ViewContext(chartId, &ctx, v.x, v.y, v.scaling, kWidth, kHeight)) return false;
  return canvas.Draw(&ctx, resources) == CL_SUCCESS;
}

// The cache figures are of the views since the statistics were last reset; the time per view is of them all.
void Report(benchmark::State &state, const CHART_CACHE_STATS &s, int64_t views, int64_t allViews, int64_t failed) {
  const double lookups = static_cast<double>(s.u64ShortcutHits + s.u64HashHits + s.u64Fetches);
  state.counters["views"] = static_cast<double>(views);
  state.counters["callbacks/view"] = static_cast<double>(s.u64Calls) / static_cast<double>(views);
  state.counters["shortcut %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64ShortcutHits) / lookups : 0;
  state.counters["hash %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64HashHits) / lookups : 0;
  state.counters["fetch %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64Fetches) / lookups : 0;
  state.counters["evictions"] = static_cast<double>(s.u64Evictions);
  state.counters["failed views"] = static_cast<double>(failed);
  state.counters["time/view"] =
      benchmark::Counter(static_cast<double>(allViews), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::vector<uint8_t> &Image() {
  static const std::vector<uint8_t> image = WriteLayeredChart(LargeChart());
  return image;
}

// Arg: 0 the large chart in one file along the panning and zooming sequence; 1 the same chart in enough files to
// pass 64 MiB, each file's map viewed whole.
// Arg 2: 0 cold (files opened before every pass), 1 warm (the pass repeated with the files open).
// Arg 3: 0 the reader's spans each holding the cache's lock once, 1 a lock per read as before spans.
void BM_RenderViews(benchmark::State &state) {
  const bool wide = state.range(0) != 0;
  const bool warm = state.range(1) != 0;
  const int files = wide ? static_cast<int>(kEvictingMiB * (1 << 20) / static_cast<double>(Image().size())) + 1 : 1;
  ChartSet set(files, Image());
  const BENCH_LOCK_PER_READ perRead(state.range(2) != 0);
  ChartCanvas canvas(kWidth, kHeight);
  const std::vector<View> views = ViewSequence(wide, files);
  set.Open();
  int64_t rendered = 0, counted = 0, failed = 0;  // all views, and those since the statistics' reset
  auto pass = [&] {
    for (size_t i = 0; i < views.size(); ++i) {
      const size_t file = wide ? i : 0;
      failed += !RenderView(canvas, set.ids[file], set.resources[file].get(), views[i]);
    }
  };
  if (warm) pass();
  U_CHART_CACHE_vResetStats();
  failed = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      set.Close();
      set.Open();
      U_CHART_CACHE_vResetStats();
      counted = failed = 0;
      state.ResumeTiming();
    }
    pass();
    rendered += static_cast<int64_t>(views.size());
    counted += static_cast<int64_t>(views.size());
  }
  CHART_CACHE_STATS stats;
  U_CHART_CACHE_vGetStats(&stats);
  state.SetLabel(state.range(2) != 0 ? "lock per read" : "lock per span");
  state.counters["files"] = files;
  state.counters["MiB in all"] = static_cast<double>(Image().size()) * files / (1 << 20);
  Report(state, stats, counted, rendered, failed);
  set.Close();
}
BENCHMARK(BM_RenderViews)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
