// The radar picture: one build from the spoke store (an eighth of the disc, forward sector search) against the
// naive build with atan2 and sqrt for every element, and the unpacking of a full list of control lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "radar/radar_data.h"

namespace {

struct Raw {
  U8 a[RADAR_SPOKES][RADAR_CELLS];
};
struct Picture {
  U8 a[RADAR_PICTURE][RADAR_PICTURE];
};

std::unique_ptr<Raw> randomStore() {
  auto raw = std::make_unique<Raw>();
  std::mt19937 rng(1);
  for (auto &row : raw->a) {
    for (U8 &c : row) c = static_cast<U8>(rng() % 16);
  }
  return raw;
}

void BM_RadarPictureBuild(benchmark::State &state) {
  RADAR_DATA_vInitTangentTable();
  const auto raw = randomStore();
  auto pic = std::make_unique<Picture>();
  for (auto _ : state) {
    RADAR_DATA_vBuildPicture(raw->a, pic->a);
    benchmark::DoNotOptimize(pic->a[700][700]);
  }
}
BENCHMARK(BM_RadarPictureBuild)->Unit(benchmark::kMillisecond);

// Every element of the disc on its own: its distance and its angle.
void BM_RadarPictureNaiveAtan2(benchmark::State &state) {
  const auto raw = randomStore();
  auto pic = std::make_unique<Picture>();
  for (auto _ : state) {
    for (int a = 0; a < 1023; ++a) {
      for (int b = 0; b < 1023; ++b) {
        const double dx = a - 511, dy = b - 511;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < 2 || d > 512) continue;
        double turn = std::atan2(dx, dy) / (2 * M_PI);
        if (turn < 0) turn += 1;
        const int spoke = static_cast<int>(turn * 1024) & 1023;
        pic->a[a][b] = raw->a[spoke][std::min(511, static_cast<int>(d))];
      }
    }
    benchmark::DoNotOptimize(pic->a[700][700]);
  }
}
BENCHMARK(BM_RadarPictureNaiveAtan2)->Unit(benchmark::kMillisecond);

void BM_RadarUnpack1024Lines(benchmark::State &state) {
  auto store = std::make_unique<RADAR_RAW_DATA_STRUCT>();
  for (auto _ : state) {
    state.PauseTiming();
    store->s32Line = RADAR_SPOKES;
    for (U32 i = 0; i < RADAR_SPOKES; ++i) {
      store->BufLine[i].s32BytesInLine = RADAR_LINE_BYTES;
      store->BufLine[i].u32SweepPosition = i;
    }
    state.ResumeTiming();
    RADAR_DATA_vUnpackLines(store.get());
    benchmark::DoNotOptimize(store->u8Data[5][5]);
  }
}
BENCHMARK(BM_RadarUnpack1024Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
