// Writes a sample chart to the file named on the command line. Alone, the file gets the reader's small world of
// three maps (one across the 180-degree meridian). With a centre and a best chart scale, it gets the chart of the
// sample card (every kind of feature the presentation draws), its one map centred on the point and its map pixels
// sized so that the chart set-up gives the map that best scale; the folders of the path are made, so a card's
// "DARAVAZO/CHARTS/" can be written in one go.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chart/setup/chart_setup.h"
#include "chart_files.h"
#include "chart_writer.h"
#include "layered_chart.h"

using namespace chart_fixture;

namespace {

bool ParseS32(const char *pc, long lMin, long lMax, int32_t *pn) {
  char *pcEnd = nullptr;
  errno = 0;
  const long l = std::strtol(pc, &pcEnd, 10);
  if (errno != 0 || pcEnd == pc || *pcEnd != '\0' || l < lMin || l > lMax) return false;
  *pn = static_cast<int32_t>(l);
  return true;
}

// A map's zoom is capped at its largest scale power, log2(32 x rows): a map of fewer than 512 rows would be
// over-zoomed at every scale, and one of fewer than 1,024 rows drawn at its best scale only in a 512-pixel square.
// The chart's pixels are written as 4 x 4 map pixels (1,920 rows).
constexpr int32_t kFine = 4;

// The sample card's chart with its map's middle at (x, y) and map pixels of nMetres.
std::vector<uint8_t> SampleAround(int32_t x, int32_t y, int32_t nMetres) {
  return WriteLayeredChartAt(SampleChart(), x - kLayeredWidth * kFine / 2 * nMetres,
                             y - kLayeredHeight * kFine / 2 * nMetres, nMetres, kFine);
}

// The best chart scale the chart set-up gives the image's map; false when it gives none.
bool BestScaleOf(const std::vector<uint8_t> &image, int32_t *pnBest) {
  ChartFiles files;
  files.OpenImage(0, image);
  MAPCONTEXT2 ctx{};
  S32 nBest = 0;
  if (!MapContextFor(0, 0, &ctx) || !T_CHART_bBestChartScale(&ctx.sMapHeader, &nBest)) return false;
  *pnBest = nBest;
  return true;
}

// Map pixels of 12 m, doubled or halved until the map has the best scale asked for (each doubling raises it by
// one). At its best scale the chart task draws a map pixel as an image pixel, so the picture there is the same
// whatever size the map pixels got.
bool MetresForBestScale(int32_t x, int32_t y, int32_t nBest, int32_t *pnMetres) {
  double dMetres = kLayeredMetresPerPixel / kFine;
  for (int nTry = 0; nTry < 40; ++nTry) {
    const int32_t nMetres = static_cast<int32_t>(std::lround(dMetres));
    if (nMetres < 1 || nMetres > 20000) return false;
    const int64_t llHalfHeight = static_cast<int64_t>(kLayeredHeight) * kFine / 2 * nMetres;
    if (std::llabs(static_cast<int64_t>(y)) + llHalfHeight > 15433198) return false;  // beyond the grid
    int32_t nGot = 0;
    if (!BestScaleOf(SampleAround(x, y, nMetres), &nGot)) return false;
    if (nGot == nBest) {
      *pnMetres = nMetres;
      return true;
    }
    dMetres = nGot < nBest ? dMetres * 2.0 : dMetres / 2.0;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr,
                 "usage: %s FILE.nv2                        the reader's three-map sample\n"
                 "       %s FILE.nv2 X Y BEST_SCALE         the sample card's chart centred on X, Y (Mercator\n"
                 "                                          metres) with the best chart scale BEST_SCALE\n",
                 argv[0], argv[0]);
    return 2;
  }
  std::vector<uint8_t> image;
  if (argc == 2) {
    image = BuildChart(SampleChartSpec());
  } else {
    int32_t x = 0, y = 0, nBest = 0, nMetres = 0;
    if (!ParseS32(argv[2], -20037508, 20037508, &x) || !ParseS32(argv[3], -15433198, 15433198, &y) ||
        !ParseS32(argv[4], 0, 31, &nBest)) {
      std::fprintf(stderr, "%s: X, Y or BEST_SCALE out of range\n", argv[0]);
      return 2;
    }
    if (!MetresForBestScale(x, y, nBest, &nMetres)) {
      std::fprintf(stderr, "%s: no map around %d, %d has best scale %d\n", argv[0], x, y, nBest);
      return 1;
    }
    image = SampleAround(x, y, nMetres);
    const std::filesystem::path parent = std::filesystem::path(argv[1]).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::printf("%s: map pixels of %d m, %d x %d to a pixel of the sample chart, best scale %d\n", argv[1], nMetres,
                kFine, kFine, nBest);
  }
  if (!WriteFile(argv[1], image)) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], image.size());
  return 0;
}
