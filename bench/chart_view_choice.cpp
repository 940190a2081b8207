// The view choice over a full chart set (372 charts on a card and 100 built in, 20 maps each) and the fast
// outline map in vectors per second. Peers in the same run: the view choice against a Boost.Geometry R-tree
// asked for the map rectangles holding the centre (the spatial part of the choice alone), the outline map
// against the presentation's full line-layer drawing of the same coastline.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data_dir.h"
#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/view/chart_fast_map.h"
#include "chart/view/chart_view_choice.h"
#include "chart_files.h"
#include "chart_writer.h"
#include "layered_chart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"
#include "kernel/memory.h"
#include "util/filename.h"

using namespace chart_fixture;

namespace {

BENCH_DATA_DIR g_data;

constexpr int kMapsPerChart = 20;
constexpr int32_t kLeft = -9830000, kBottom = 5390000;

// A chart of 20 maps nested around one point, from 1 km to 500 km across, each chart shifted a little.
ChartSpec Chart(int nChart) {
  ChartSpec spec;
  for (int i = 0; i < kMapsPerChart; ++i) {
    MapSpec m;
    const int32_t half = 500 + i * 25000;
    const int32_t cx = kLeft + (nChart % 23) * 400, cy = kBottom + (nChart % 17) * 400;
    m.left = cx - half;
    m.right = cx + half;
    m.bottom = cy - half;
    m.top = cy + half;
    spec.maps.push_back(m);
  }
  return spec;
}

std::string Folder(const char *pcDevice) {
  char *pc = U_FILE_psCreateDeviceName(pcDevice, 0);
  std::string s = pc;
  H_MEMORY_vFree(pc);
  return s + "DARAVAZO/CHARTS/";
}

bool LoadAll(void) {
  static const bool bLoaded = [] {
    U_CHART_CACHE_vInit();
    const std::string sCard = Folder("mmc"), sBuiltIn = Folder("mvn");
    std::filesystem::create_directories(sCard);
    std::filesystem::create_directories(sBuiltIn);
    for (U32 n = 0; n < CHART_FILES_PER_CARD; ++n) {
      WriteFile(sCard + "C" + std::to_string(n) + ".NV2", BuildChart(Chart(static_cast<int>(n))));
    }
    const NAND_CHART_CONFIG *psRows = T_CHART_READB_psNandChartConfig();
    for (U32 n = 0; n < CHART_BUILT_IN_MAX && psRows[n].sNANDChartName != nullptr; ++n) {
      WriteFile(sBuiltIn + psRows[n].sNANDChartName, BuildChart(Chart(static_cast<int>(n + 400))));
    }
    H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE);
    return T_CHART_nNumCharts() == CHART_LIST_ENTRIES;
  }();
  return bLoaded;
}

const POINT kCentre = {kLeft + 5000, kBottom + 5000};

void BM_ChooseView(benchmark::State &state) {
  if (!LoadAll()) {
    state.SkipWithError("the 472 charts did not load");
    return;
  }
  T_CHART_vSetBorderPixels({100, 100, 100, 100});
  MAPCONTEXT2 ctx;
  T_CHART_vInitializeMapContext(&ctx, 1024, 768);
  const S32 nScale = static_cast<S32>(state.range(0));
  ERRORCODE e = 0;
  for (auto _ : state) {
    POINT rel;
    S32 nSuitability = 0;
    BOOLEAN bCovered = FALSE;
    e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nScale, &kCentre, &ctx, &rel, 6, &nSuitability,
                                            &bCovered, TRUE);
    benchmark::DoNotOptimize(e);
  }
  state.counters["chosen"] = e == CHART_VIEW_CHOSEN ? 1 : 0;
  state.counters["maps"] = static_cast<double>(CHART_LIST_ENTRIES * kMapsPerChart);
  state.counters["maps/s"] = benchmark::Counter(static_cast<double>(CHART_LIST_ENTRIES * kMapsPerChart),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ChooseView)->Arg(10)->Arg(14)->Arg(18);

namespace bg = boost::geometry;
using BgPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BgBox = bg::model::box<BgPoint>;

// The peer: the same 9,440 map rectangles in an R-tree, asked for those holding the centre.
void BM_PeerRtreeContains(benchmark::State &state) {
  if (!LoadAll()) {
    state.SkipWithError("the 472 charts did not load");
    return;
  }
  std::vector<std::pair<BgBox, int>> boxes;
  for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
    MAPDIRECTORY2 *pDirectory = nullptr;
    if (!T_CHART_bGetMapDirectory(&pDirectory, T_CHART_nChartIdAt(n))) continue;
    for (SINT j = 0; j < pDirectory->iNumOfMaps; ++j) {
      const MAPHEADER2 &h = pDirectory->sMapHeader[j];
      boxes.push_back({BgBox(BgPoint(h.slLeftInMercatorMeters, h.slBottomInMercatorMeters),
                             BgPoint(h.slRightInMercatorMeters, h.slTopInMercatorMeters)),
                       static_cast<int>(boxes.size())});
    }
  }
  bg::index::rtree<std::pair<BgBox, int>, bg::index::quadratic<16>> tree(boxes.begin(), boxes.end());
  const BgPoint centre(kCentre.x, kCentre.y);
  std::vector<std::pair<BgBox, int>> found;
  for (auto _ : state) {
    found.clear();
    tree.query(bg::index::covers(centre), std::back_inserter(found));
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["maps"] = static_cast<double>(boxes.size());
  state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_PeerRtreeContains);

// The large generated chart's line layers, drawn as outline and through the presentation. The fixture's files
// take the chart reader's callbacks from the chart cache, so these run after the view choice.
struct Outline {
  ChartFiles files;
  MAPCONTEXT2 ctx{};
  Outline() {
    LayeredChart chart = LargeChart();
    // The outline map draws coastline-type layers only: the large chart's line layers serve as coastline.
    for (ChartLayer &l : chart.layers) {
      if (l.code == 37) l.code = 61;
    }
    files.OpenImage(0, WriteLayeredChart(chart));
    WholeMapContext(0, &ctx);
    ctx.sVideoSize = {1024, 768};
  }
};

void BM_FastMapVectors(benchmark::State &state) {
  Outline outline;
  Outline *pOutline = &outline;
  std::vector<SINT> words(512 * 768);
  NAV_VIEW_INFO nvi = {};
  gr_InitGC(&nvi.GrContext, 1024, 768, words.data());
  nvi.ptCenterRel = {kLayeredWidth / 2, kLayeredHeight / 2};
  nvi.CenterOffset = {512, 384};
  nvi.RotContext.IntCosAngle = 1024;
  double dVectors = 0;
  for (auto _ : state) {
    ch2_SetAllLayersOff(&pOutline->ctx);
    const ERRORCODE e = T_CHART_eRenderFastMap(&pOutline->ctx, nullptr, &nvi, FALSE);
    benchmark::DoNotOptimize(e);
    dVectors += T_CHART_u32FastMapVectors();
  }
  state.counters["vectors/s"] = benchmark::Counter(dVectors, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FastMapVectors)->Unit(benchmark::kMillisecond);

// The peer: the same layer drawn whole through the presentation's layer dispatch.
void BM_PeerPresentationLines(benchmark::State &state) {
  Outline outline;
  Outline *pOutline = &outline;
  ChartCanvas canvas(1024, 768);
  // The vectors of the layer, as the outline map reads them.
  {
    std::vector<SINT> words(512 * 768);
    NAV_VIEW_INFO nvi = {};
    gr_InitGC(&nvi.GrContext, 1024, 768, words.data());
    nvi.RotContext.IntCosAngle = 1024;
    ch2_SetAllLayersOff(&pOutline->ctx);
    T_CHART_eRenderFastMap(&pOutline->ctx, nullptr, &nvi, FALSE);
  }
  const double dLayerVectors = T_CHART_u32FastMapVectors();
  double dVectors = 0;
  for (auto _ : state) {
    ch2_SetAllLayersOff(&pOutline->ctx);
    ch2_SetLayerOn(&pOutline->ctx, 61);
    const ERRORCODE e = DrawAllLayers(&canvas.wi, &pOutline->ctx, nullptr, &canvas.db);
    benchmark::DoNotOptimize(e);
    dVectors += dLayerVectors;
  }
  state.counters["vectors/s"] = benchmark::Counter(dVectors, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeerPresentationLines)->Unit(benchmark::kMillisecond);

}  // namespace
