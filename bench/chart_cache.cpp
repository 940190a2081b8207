// The chart-file block cache's read callbacks: a byte from the block read last against a plain read from
// memory, and longs at random addresses of a file larger than one block's worth of shortcuts.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_cache.h"

namespace {

struct CacheFile {
  std::string folder;
  std::string path;
  S32 id = -1;
  explicit CacheFile(size_t size) {
    char dir[] = "/tmp/corvan-bench-cache-XXXXXX";
    folder = mkdtemp(dir);
    path = folder + "/B.NV2";
    std::vector<char> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 13);
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
    static bool ready = (U_CHART_CACHE_vInit(), true);
    (void)ready;
    id = static_cast<S32>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, path.c_str(), CHART_FILETYPE_NV2));
  }
  ~CacheFile() {
    U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

void BM_ReadByteShortcut(benchmark::State &state) {
  CacheFile file(4096);
  CHARTCONTEXT2 ctx = {file.id, 0, 0};
  for (auto _ : state) {
    ctx.Address = 100;
    benchmark::DoNotOptimize(ch2_ReadByte(&ctx));
  }
}
BENCHMARK(BM_ReadByteShortcut);

// The peer: the same byte from a buffer in memory.
void BM_PlainMemoryRead(benchmark::State &state) {
  std::vector<UCHAR> data(4096, 7);
  volatile size_t at = 100;
  for (auto _ : state) benchmark::DoNotOptimize(data[at]);
}
BENCHMARK(BM_PlainMemoryRead);

void BM_ReadLongRandom(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0));
  CacheFile file(size);
  std::mt19937 random(1);
  std::vector<UINT32> addresses(4096);
  for (UINT32 &a : addresses) a = static_cast<UINT32>(random() % (size - 4));
  CHARTCONTEXT2 ctx = {file.id, 0, 0};
  size_t i = 0;
  for (auto _ : state) {
    ctx.Address = addresses[i++ & 4095];
    benchmark::DoNotOptimize(ch2_ReadLong(&ctx));
  }
  CHART_CACHE_STATS stats;
  U_CHART_CACHE_vGetStats(&stats);
  state.counters["fetches"] = static_cast<double>(stats.u64Fetches);
}
BENCHMARK(BM_ReadLongRandom)->Arg(64 << 10)->Arg(8 << 20);

}  // namespace
