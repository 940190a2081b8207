// Chart views read through the chart-file block cache: a panning and zooming sequence over one large generated
// chart (cold: files just opened; warm: the same views again), and the same over charts of more than 64 MiB in
// all, so that blocks are evicted. Each view runs the layer dispatch (pltr_InitWL, plt_SetLayerOnOff,
// pltr_DrawLayer) into a 1024 x 768 context and decodes the features in view, which is what the layer drawers
// read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "chart/chart_cache.h"
#include "chart_files.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/reader/ch2_feature.h"
#include "chartlib/reader/ch2_layer.h"
#include "chartlib/reader/ch2_vector.h"

using namespace chart_fixture;

namespace {

constexpr int32_t kLeft = -9830000, kBottom = 5390000, kRight = -9770000, kTop = 5450000;
constexpr int kMaps = 4;
constexpr int kGrid = 12;            // features per side of a map
constexpr int kPointsPerFeature = 6000;
constexpr int kWidth = 1024, kHeight = 768;

// One chart image: kMaps maps over the same area, each a kGrid x kGrid field of line features.
std::vector<uint8_t> BuildLargeChart() {
  ChartSpec spec;
  for (int m = 0; m < kMaps; ++m) {
    MapSpec map;
    map.left = kLeft, map.bottom = kBottom, map.right = kRight, map.top = kTop;
    map.resolutionX = map.resolutionY = 65535;
    map.layers = {Layer(140)};
    spec.maps.push_back(map);
  }
  ChartLayout layout;
  ChartWriter w(BuildChart(spec, &layout));
  FeatureWriter f(w);
  std::mt19937 rng(11);
  std::vector<uint32_t> first(kMaps);
  const int cell = 65535 / kGrid;
  for (int m = 0; m < kMaps; ++m) {
    std::vector<uint32_t> blocks;
    for (int i = 0; i < kGrid * kGrid; ++i) {
      const int x0 = (i % kGrid) * cell + cell / 2, y0 = (i / kGrid) * cell + cell / 2;
      std::vector<std::pair<int32_t, int32_t>> pts{{x0, y0}};
      for (int k = 1; k < kPointsPerFeature; ++k) {
        const int range = k % 8 == 0 ? 60 : 5;
        int32_t x = pts.back().first + std::uniform_int_distribution<int>(-range, range)(rng);
        int32_t y = pts.back().second + std::uniform_int_distribution<int>(-range, range)(rng);
        x = std::clamp(x, x0 - cell / 2 + 1, x0 + cell / 2 - 1);
        y = std::clamp(y, y0 - cell / 2 + 1, y0 + cell / 2 - 1);
        pts.push_back({x, y});
      }
      blocks.push_back(f.Block(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), EncodeMoves(pts)));
    }
    for (int i = 0; i < kGrid * kGrid; ++i) {
      const uint16_t x1 = static_cast<uint16_t>((i % kGrid) * cell), y1 = static_cast<uint16_t>((i / kGrid) * cell);
      const uint32_t at = f.Line(false, {x1, y1, static_cast<uint16_t>(x1 + cell - 1), static_cast<uint16_t>(y1 + cell - 1)},
                                 129, ZoomByte(0, 15), {}, {CH2_POINTER_NEW_PART | blocks[static_cast<size_t>(i)]});
      if (i == 0) first[static_cast<size_t>(m)] = at;
    }
    f.End();
  }
  std::vector<uint8_t> image = w.Data();
  for (int m = 0; m < kMaps; ++m) SetFirstFeature(image, layout.firstLayer[static_cast<size_t>(m)], first[static_cast<size_t>(m)]);
  return image;
}

struct View {
  int map;
  int32_t x, y;  // lower-left corner, Mercator metres
  int32_t span;  // metres across
  SINT scaling;
};

// Pans across the area at three zooms on each map; wide: each map whole, once per file, so every block of
// every file is read.
std::vector<View> ViewSequence(bool wide, int files) {
  std::vector<View> views;
  const int32_t area = kRight - kLeft;
  if (wide) {
    for (int f = 0; f < files; ++f) {
      for (int m = 0; m < kMaps; ++m) views.push_back({m, kLeft, kBottom, area, 5});
    }
    return views;
  }
  for (int m = 0; m < kMaps; ++m) {
    for (const auto &[span, scaling] : {std::pair<int32_t, SINT>{area / 8, 2}, {area / 4, 3}, {area / 2, 4}}) {
      for (int32_t step = 0; step + span <= area; step += span / 2) views.push_back({m, kLeft + step, kBottom + step, span, scaling});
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
  void Open() {
    for (const std::string &p : paths)
      ids.push_back(static_cast<S32>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, p.c_str(), CHART_FILETYPE_NV2)));
  }
  void Close() {
    for (S32 id : ids) U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
    ids.clear();
  }
  ~ChartSet() {
    Close();
    for (const std::string &p : paths) unlink(p.c_str());
    rmdir(dir.c_str());
  }
};

int64_t RenderView(S32 chartId, const View &v, SINT featureFlags) {
  MAPCONTEXT2 ctx{};
  if (!MapContextFor(chartId, v.map, &ctx)) return 0;
  ctx.sMapView.sLeftBottomInMM = {v.x, v.y};
  ctx.sMapView.sRightTopInMM = {v.x + v.span, v.y + v.span * kHeight / kWidth};
  ctx.sMapZoom.iScaling = v.scaling;
  ctx.sChartView.iScaling = v.scaling;
  ctx.sVideoSize = {kWidth, kHeight};
  PLTK_WINDOWINFO wi{};
  pltr_InitWL(&wi, nullptr, nullptr, nullptr, nullptr);
  plt_SetLayerOnOff(&wi, &ctx, 2, nullptr, nullptr);
  PLT_CONSTDBASE db{};
  PL_DRAW_FLAGS flags{};
  for (SINT selector = 1; pltr_DrawLayer(&wi, &ctx, nullptr, &db, selector, &flags) != CH2_WARN_END_OF_LAYERS &&
                          selector < 64;
       ++selector) {
  }
  int64_t points = 0;
  LAYERCONTEXT2 lc{};
  if (ch2_GetLayer(&ctx, &lc, 1) != CL_SUCCESS) return 0;
  FEATURECONTEXT2 fc{};
  VECTORCONTEXT2 vc{};
  MAPDATA2 md{};
  while (ch2_GetFeature(&ctx, &lc, &fc, featureFlags) == CL_SUCCESS) {
    vc = VECTORCONTEXT2{};
    while (ch2_GetVector(&ctx, &lc, &fc, &vc, &md) == CH2_WARN_BUFFER_FULL) points += md.iCount / 2;
    points += md.iCount / 2;
  }
  return points;
}

void Report(benchmark::State &state, const CHART_CACHE_STATS &s, int64_t views, int64_t points) {
  const double lookups = static_cast<double>(s.u64ShortcutHits + s.u64HashHits + s.u64Fetches);
  state.counters["views"] = static_cast<double>(views);
  state.counters["callbacks/view"] = static_cast<double>(s.u64Calls) / static_cast<double>(views);
  state.counters["shortcut %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64ShortcutHits) / lookups : 0;
  state.counters["hash %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64HashHits) / lookups : 0;
  state.counters["fetch %"] = lookups > 0 ? 100.0 * static_cast<double>(s.u64Fetches) / lookups : 0;
  state.counters["evictions"] = static_cast<double>(s.u64Evictions);
  state.counters["points/view"] = static_cast<double>(points) / static_cast<double>(views);
  state.counters["time/view"] =
      benchmark::Counter(static_cast<double>(views), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::vector<uint8_t> &Image() {
  static const std::vector<uint8_t> image = BuildLargeChart();
  return image;
}

// Arg: number of chart files (1: the large chart along the panning and zooming sequence; more: the same chart
// in several files, over 64 MiB in all, each map of each file viewed whole).
// Arg 2: 0 cold (files opened before every pass), 1 warm (the pass repeated with the files open).
void BM_RenderViews(benchmark::State &state) {
  const int files = static_cast<int>(state.range(0));
  const bool warm = state.range(1) != 0;
  ChartSet set(files, Image());
  const bool wide = files > 1;
  const std::vector<View> views = ViewSequence(wide, files);
  const SINT flags = wide ? 0 : CH2_FEATURE_VIEW_TEST;  // wide views read every feature
  auto chartFor = [&](size_t i) { return set.ids[(wide ? i / kMaps : i) % set.ids.size()]; };
  set.Open();
  if (warm) {
    for (size_t i = 0; i < views.size(); ++i) RenderView(chartFor(i), views[i], flags);
  }
  U_CHART_CACHE_vResetStats();
  int64_t rendered = 0, points = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      set.Close();
      set.Open();
      U_CHART_CACHE_vResetStats();
      rendered = points = 0;
      state.ResumeTiming();
    }
    for (size_t i = 0; i < views.size(); ++i) points += RenderView(chartFor(i), views[i], flags);
    rendered += static_cast<int64_t>(views.size());
  }
  CHART_CACHE_STATS stats;
  U_CHART_CACHE_vGetStats(&stats);
  state.counters["MiB in all"] = static_cast<double>(Image().size()) * files / (1 << 20);
  Report(state, stats, rendered, points);
  set.Close();
}
BENCHMARK(BM_RenderViews)->Args({1, 0})->Args({1, 1})->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond);

}  // namespace
