// The lake-chart library on the generated sample lake: an 800 x 480 render at three scales over 100 random centres
// and headings (time per frame), the tile decode (LZO, then run-length) in MB/s of decoded bitmap beside lzop -d on
// the same payloads, and the rotate copy alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_lake.h"
#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_bitmap.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/lake_instance.h"
#include "lakechart/tiles/lake_tiles.h"
#include "lakegen_writer.h"

namespace {

constexpr S32 kLakeX = 500000, kLakeY = 4982950;

void BM_Render(benchmark::State &state) {
  BenchLake lake;
  if (lake.h == nullptr) {
    state.SkipWithError("the sample lake does not open");
    return;
  }
  std::vector<U8> pixels(800 * 480);
  ClBitmap bitmap = {800, 480, pixels.data()};
  std::mt19937 rng(131);
  std::uniform_int_distribution<int> offset(-400, 400), heading(0, 359);
  struct Frame {
    double lat, lon;
    S32 heading;
  };
  std::vector<Frame> frames;
  for (int k = 0; k < 100; ++k) {
    Frame f;
    UTMtoLL(WGS84_ELLIPSOID, kLakeY + offset(rng), kLakeX + offset(rng), 15, 1, &f.lat, &f.lon);
    f.heading = heading(rng);
    frames.push_back(f);
  }
  size_t k = 0;
  for (auto _ : state) {
    const Frame &f = frames[k++ % frames.size()];
    ClRenderChartParams p = {};
    p.clBitmap = bitmap;
    p.dblLatitude = f.lat, p.dblLongitude = f.lon, p.dblScale = static_cast<double>(state.range(0)) / 4;
    p.iHeadingRotation = f.heading, p.iWantDepthColors = 4, p.iWantContourLines = 1;
    if (ClRenderChart(lake.h, &p, &bitmap, nullptr) != clError_Success) state.SkipWithError("render failed");
  }
}
// Metres per pixel x 4: 1, 4 and 8 m; the time is per frame.
BENCHMARK(BM_Render)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// The sample's level-6 tiles as the card stores them, and their run-length streams.
struct Payloads {
  std::vector<std::string> packed, rle;
  size_t decoded = 0;
  Payloads() {
    std::ifstream in(std::string(CORVAN_LAKE_SAMPLE) + "../sample.scn");
    std::stringstream text;
    text << in.rdbuf();
    LAKEGEN_SCENARIO s;
    std::string error;
    if (!LAKEGEN_bParse(text.str(), &s, &error)) return;
    for (S32 cell : {16 + 32 * 16, 15 + 32 * 16, 16 + 32 * 15, 14 + 32 * 17, 17 + 32 * 18}) {
      const std::string image = LAKEGEN_sTileImage(s, s.levels[6], cell);
      rle.push_back(LAKEGEN_sRunLength(image));
      packed.push_back(LAKEGEN_sLzo(rle.back()));
      decoded += image.size();
    }
  }
};

void BM_DecodeTile(benchmark::State &state) {
  BenchLake lake;
  Payloads p;
  const S32 size = static_cast<S32>(ImageTileBytes(256, 256)) - IMAGE_TILE_HEAD;
  std::vector<U8> dest(static_cast<size_t>(size));
  for (auto _ : state) {
    for (const std::string &s : p.packed) {
      benchmark::DoNotOptimize(
          DecompressTile(dest.data(), size, reinterpret_cast<const U8 *>(s.data()), static_cast<S32>(s.size())));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.decoded));
}
BENCHMARK(BM_DecodeTile)->UseRealTime();

// lzop -d on the same run-length streams (lzop's own container, LZO1X-1 inside), as a process per pass.
void BM_LzopDecode(benchmark::State &state) {
  Payloads p;
  const std::string dir = "/tmp/corvan-lzop-" + std::to_string(getpid());
  std::string all;
  for (const std::string &s : p.rle) all += s;
  std::system(("mkdir -p " + dir).c_str());
  std::ofstream(dir + "/tiles", std::ios::binary) << all;
  if (std::system(("lzop -f -1 -q -o " + dir + "/tiles.lzo " + dir + "/tiles").c_str()) != 0) {
    state.SkipWithError("lzop is missing");
    return;
  }
  const std::string command = "lzop -d -c -q " + dir + "/tiles.lzo > /dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * all.size()));
  std::system(("rm -rf " + dir).c_str());
}
// Wall time: the work happens in the child process.
BENCHMARK(BM_LzopDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotateCopy(benchmark::State &state) {
  BenchLake lake;
  ClIndexedBitmap image;
  BmCreate(&image, 932, 932, nullptr);
  for (S32 k = 0; k < 932 * 932; ++k) image.pPixels[k] = static_cast<U8>(k * 7);
  std::vector<U8> out(800 * 480);
  S32 angle = 0;
  for (auto _ : state) {
    BmRotateCopy(&image, 466, 466, angle, out.data(), 800, 480);
    angle = (angle + 37) % 360;
  }
  BmDestroy(&image);
  state.SetItemsProcessed(state.iterations() * 800 * 480);
}
BENCHMARK(BM_RotateCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
