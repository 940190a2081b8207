// The chart reader with one drawing pass: the input is the card image of a chart; its map directory is read and
// each of its first maps is drawn whole into a small image, every layer on, as the tests' drawing fixture does.
// A read past the image throws the reader's failure, caught where the chart display catches it.
#include "chart_files.h"
#include "chart_writer.h"
#include "chartlib/reader/ch2_read.h"
#include "fuzz_seeds.h"
#include "layered_chart.h"

using namespace chart_fixture;

namespace {

constexpr int kSlot = 3;
constexpr SINT kWidth = 160, kHeight = 120;

// The reader's own sample chart and the layered sample chart the drawing tests use.
std::vector<FuzzSeed> seeds() { return {BuildChart(SampleChartSpec()), WriteLayeredChart(SampleChart())}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ChartFiles s_files;
  static ChartCanvas s_canvas(kWidth, kHeight);
  s_files.OpenImage(kSlot, std::vector<uint8_t>(data, data + size));
  try {
    CH2_RecoveryPoint point;
    // The first map at two zooms from its corner, as the drawing tests view the sample chart.
    for (SINT nScaling : {14, 12}) {
      MAPCONTEXT2 ctx{};
      if (ViewContext(kSlot, &ctx, 0, 0, nScaling, kWidth, kHeight)) s_canvas.Draw(&ctx, nullptr);
    }
    for (int nMap = 0; nMap < 3; ++nMap) {
      MAPCONTEXT2 ctx{};
      if (!MapContextFor(kSlot, nMap, &ctx)) break;
      if (CL_IsError(ch2_CountLayers(&ctx))) continue;
      if (CL_IsError(ch2_CalcMapZoom(&ctx, ctx.sMapHeader.iMaxScale, kWidth, kHeight))) continue;
      BOOL bCentred = FALSE;
      if (CL_IsError(ch2_CalcMapView(&ctx, POINT{0, 0}, 0, &bCentred))) continue;
      s_canvas.Draw(&ctx, nullptr);
    }
  } catch (const CH2_ReadFailure &) {
  }
  s_files.Close(kSlot);
  return 0;
}
