// Chart layer drawing into an 800 x 480 image: a depth-area layer of 2,000 areas with holes through the polygon
// fill, and a contour layer of 20,000 segments.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "chart_files.h"
#include "chart_writer.h"
#include "chartlib/present/plt_present.h"

using namespace chart_fixture;

namespace {

constexpr int32_t kLeft = -9830000, kBottom = 5390000, kRight = -9770000, kTop = 5450000;
constexpr SINT kWidth = 800, kHeight = 480;

using Ring = std::vector<std::pair<int32_t, int32_t>>;

uint32_t ringBlock(FeatureWriter &f, Ring pts)
{
  pts.push_back(pts.front());
  return CH2_POINTER_NEW_PART | f.Block((uint16_t)pts[0].first, (uint16_t)pts[0].second, EncodeMoves(pts));
}

struct LayerPass {
  ChartFiles files;
  MAPCONTEXT2 ctx{};
  std::vector<SINT> image = std::vector<SINT>((size_t)kWidth / 2 * kHeight);
  std::vector<SINT> plane = std::vector<SINT>((size_t)(kWidth + 31) / 32 * kHeight);
  std::unique_ptr<GL_POLYFILL> fill = std::make_unique<GL_POLYFILL>();
  GR_CONTEXT gc{};
  GP_ROTCONTEXT rot{};
  POINT centre{kWidth / 2, kHeight / 2};
  PLTK_WINDOWINFO wi{};
  PLT_CONSTDBASE db{};

  // One layer of the code whose features the function writes (blocks in front, the first feature returned).
  LayerPass(uint8_t code, const std::function<uint32_t(FeatureWriter &)> &write)
  {
    MapSpec m;
    m.left = kLeft, m.bottom = kBottom, m.right = kRight, m.top = kTop;
    files.OpenImage(0, OneLayerChart(m, Layer(code, 0, 50, 0), [&](FeatureWriter &f, uint32_t) { return write(f); }));
    MapContextFor(0, 0, &ctx);
    ctx.sMapView.sLeftBottomInMM = {kLeft, kBottom};
    ctx.sMapView.sRightTopInMM = {kRight, kTop};
    ctx.sMapZoom.iScaling = 14;
    ctx.sChartView.iScaling = 0;
    ctx.sChartView.iZoomLevel = 5;
    ctx.sVideoSize = {kWidth, kHeight};
    static UINT16 palette[256];
    for (int i = 0; i < 256; i++) palette[i] = (UINT16)(i * 0x0841);
    gr_SetColorPalette(palette);
    plt_InstallPatternsAndBitmaps();
    gr_InitGC(&gc, kWidth, kHeight, image.data());
    gr_PolyFillInit(fill.get(), kWidth, kHeight, plane.data());
    gr_ResetRotationContext(&rot);
    pltr_InitWL(&wi, &gc, &rot, &centre, &centre);
    db.pPolyFillDescr = fill.get();
    db.DepthUnit = PL_METERS;
    db.ChartDetail = PL_DETAILED;
    db.ucSafetyContour = 10;
    db.ucDepthContour = 255;
    db.DispMode = PL_DISPMODE_DAY;
  }
  ERRORCODE Draw(SINT type)
  {
    LAYERCONTEXT2 lc{};
    ch2_GetLayer(&ctx, &lc, 1);
    BOOL drg = 0;
    return type == CH2_LAYER_AREA ? pltr_DrawAreaLayer(&wi, &db, &ctx, nullptr, &lc, &drg)
                                  : pltr_DrawLineLayer(&wi, &db, &ctx, &lc);
  }
};

void BM_DepthAreaLayer(benchmark::State &state)
{
  std::mt19937 rng(11);
  LayerPass pass(38, [&](FeatureWriter &f) {
    uint32_t first = 0;
    for (int i = 0; i < 2000; i++) {
      const int x = std::uniform_int_distribution<int>(0, kWidth - 60)(rng);
      const int y = std::uniform_int_distribution<int>(0, kHeight - 60)(rng);
      const int s = std::uniform_int_distribution<int>(20, 60)(rng);
      const uint32_t outer = ringBlock(f, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
      const uint32_t hole = ringBlock(f, {{x + s / 3, y + s / 3}, {x + 2 * s / 3, y + s / 3}, {x + s / 2, y + 2 * s / 3}});
      const uint32_t a = f.Line(true, {(uint16_t)x, (uint16_t)y, (uint16_t)(x + s), (uint16_t)(y + s)}, 41,
                                ZoomByte(0, 15), {}, {outer, hole});
      if (i == 0) first = a;
    }
    f.End();
    return first;
  });
  for (auto _ : state) benchmark::DoNotOptimize(pass.Draw(CH2_LAYER_AREA));
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_DepthAreaLayer)->Unit(benchmark::kMillisecond);

void BM_ContourLineLayer(benchmark::State &state)
{
  std::mt19937 rng(12);
  // 200 contours of 101 points: 20,000 segments.
  LayerPass pass(37, [&](FeatureWriter &f) {
    uint32_t first = 0;
    for (int i = 0; i < 200; i++) {
      Ring pts{{std::uniform_int_distribution<int>(0, kWidth - 1)(rng), std::uniform_int_distribution<int>(0, kHeight - 1)(rng)}};
      for (int k = 0; k < 100; k++) {
        pts.push_back({std::clamp(pts.back().first + std::uniform_int_distribution<int>(-7, 7)(rng), 0, kWidth - 1),
                       std::clamp(pts.back().second + std::uniform_int_distribution<int>(-7, 7)(rng), 0, kHeight - 1)});
      }
      const uint32_t block = CH2_POINTER_NEW_PART | f.Block((uint16_t)pts[0].first, (uint16_t)pts[0].second, EncodeMoves(pts));
      const uint32_t a = f.Line(false, {0, 0, (uint16_t)kWidth, (uint16_t)kHeight}, 128, ZoomByte(0, 15), {}, {block});
      if (i == 0) first = a;
    }
    f.End();
    return first;
  });
  for (auto _ : state) benchmark::DoNotOptimize(pass.Draw(CH2_LAYER_LINE));
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ContourLineLayer)->Unit(benchmark::kMillisecond);

}  // namespace
