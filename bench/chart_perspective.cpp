// One perspective frame of a generated chart into an 800 x 480 picture: land areas, the grid, then land lines and
// navigation aids, as the highway view draws its ground; the sample chart and the large chart, looking north-east
// from the south-west corner.
#include <benchmark/benchmark.h>

#include <vector>

#include "chart/persp/chart_perspective.h"
#include "chart_files.h"
#include "layered_chart.h"

using namespace chart_fixture;

namespace {

struct Frame {
  ChartFiles files;
  MAPCONTEXT2 ctx{};
  std::vector<SINT> image = std::vector<SINT>(400 * 480);
  std::vector<UINT16> palette = std::vector<UINT16>(256, 0x1234);
  NAV_VIEW_INFO nvi{};
  explicit Frame(const LayeredChart &chart)
  {
    files.OpenImage(0, WriteLayeredChart(chart));
    WholeMapContext(0, &ctx);
    ctx.sVideoSize = {800, 480};
    ch2_SetAllLayersOff(&ctx);
    for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = static_cast<UINT16>(i * 0x0101);
    gr_SetColorPalette(palette.data());
    gr_InitGC(&nvi.GrContext, 800, 480, image.data());
    gr_SetPatternStatus(&nvi.GrContext, 0);
    gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
    gr_SetBitmapDirection(&nvi.GrContext, 0);
    gr_SetTranspAttr(&nvi.GrContext, 0, 15);
    POINT sw = {0, 0}, ne = {0, 0};
    const POINT a = {0, 0}, b = {kLayeredWidth, kLayeredHeight};
    POINT pa = a, pb = b;
    ch2_AbsolutePixels(&ctx, &a, &pa);
    ch2_AbsolutePixels(&ctx, &b, &pb);
    ch2_PixelToMeter(&ctx, &pa, &sw);
    ch2_PixelToMeter(&ctx, &pb, &ne);
    nvi.nEyeOffsetMM = (ne.x - sw.x) / 3;
    nvi.nPixelsPerMMM = static_cast<S32>((1LL << 20) * 704 / nvi.nEyeOffsetMM);
    nvi.CenterOffset = {513, 455};
    gr_SUB_CheckAndSetRotAng(&nvi.RotContext, 45.0);
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = {sw.x + (ne.x - sw.x) / 8, sw.y + (ne.y - sw.y) / 8};
    nvi.nChartScale = 18;
  }
  void Draw()
  {
    T_CHART_eRenderPerspectiveLand(&ctx, &nvi);
    T_CHART_vRenderPerspectiveLatLonLines(&nvi);
    T_CHART_eRenderPerspectiveLandLineAndNavaids(&ctx, &nvi, TRUE, TRUE);
  }
};

void BM_SampleChartFrame(benchmark::State &state)
{
  Frame frame(SampleChart());
  for (auto _ : state) frame.Draw();
}
BENCHMARK(BM_SampleChartFrame)->Unit(benchmark::kMillisecond);

void BM_LargeChartFrame(benchmark::State &state)
{
  Frame frame(LargeChart());
  for (auto _ : state) frame.Draw();
}
BENCHMARK(BM_LargeChartFrame)->Unit(benchmark::kMillisecond);

}  // namespace
