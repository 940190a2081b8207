// Copy of a 64 MB card image into the internal chart store's block file, against the same file written with
// 1 MB reads and writes (what "dd bs=1M" does) and against memcpy of the image held in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/movinand.h"
#include "platform/mvn_store.h"

namespace {

constexpr size_t kImageBytes = 64u << 20;
constexpr size_t kChunk = 1u << 20;

// A device root, data folder and image in memory (tmpfs where there is one).
struct StoreSetup {
  std::string sDir;
  std::string sImage;
  StoreSetup() {
    char acTemplate[] = "/dev/shm/corvan-mvn-XXXXXX";
    char acFallback[] = "/tmp/corvan-mvn-XXXXXX";
    const char *pc = mkdtemp(acTemplate);
    if (pc == nullptr) pc = mkdtemp(acFallback);
    sDir = pc != nullptr ? pc : "/tmp";
    std::filesystem::create_directories(sDir + "/data");
    setenv("CORVAN_DEVROOT", (sDir + "/devroot").c_str(), 1);
    setenv("CORVAN_CWD", (sDir + "/data").c_str(), 1);
    setenv("CORVAN_MOVINAND_MB", "72", 1);
    sImage = sDir + "/chart.img";
    std::vector<unsigned char> vBlock(kChunk);
    for (size_t i = 0; i < vBlock.size(); ++i) vBlock[i] = static_cast<unsigned char>(i * 131 + i / 7);
    FILE *pFile = std::fopen(sImage.c_str(), "wb");
    for (size_t n = 0; pFile != nullptr && n < kImageBytes / kChunk; ++n) std::fwrite(vBlock.data(), 1, kChunk, pFile);
    if (pFile != nullptr) std::fclose(pFile);
  }
  ~StoreSetup() {
    std::error_code ignored;
    std::filesystem::remove_all(sDir, ignored);
  }
};

const StoreSetup &setup() {
  static const StoreSetup s_setup;
  return s_setup;
}

void BM_MovinandImageCopy(benchmark::State &state) {
  const std::string &sImage = setup().sImage;
  for (auto _ : state) {
    if (!U_MOVINAND_bRunMethod(MOVINAND_METHOD_COPY, sImage.c_str(), "MOVINAND_SIGNATURE_BICMAP bench")) {
      state.SkipWithError(U_MOVINAND_pcOutcome());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageBytes));
}
BENCHMARK(BM_MovinandImageCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the image read and written 1 MB at a time into the same block file.
void BM_PlainCopy1M(benchmark::State &state) {
  const std::string &sImage = setup().sImage;
  // The store's block file exists at its configured size once the store was used.
  std::vector<char> vBuffer(kChunk);
  if (!DD_MVN_bReadBlocks(0, 1, vBuffer.data())) {
    state.SkipWithError("store not available");
    return;
  }
  for (auto _ : state) {
    const int nIn = open(sImage.c_str(), O_RDONLY | O_CLOEXEC);
    const int nOut = open(DD_MVN_pcPath(), O_WRONLY | O_CLOEXEC);
    if (nIn < 0 || nOut < 0) {
      state.SkipWithError("open failed");
      return;
    }
    for (ssize_t n; (n = read(nIn, vBuffer.data(), kChunk)) > 0;) {
      if (write(nOut, vBuffer.data(), static_cast<size_t>(n)) != n) {
        state.SkipWithError("write failed");
        break;
      }
    }
    close(nIn);
    close(nOut);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageBytes));
}
BENCHMARK(BM_PlainCopy1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ceiling: 64 MB moved in memory.
void BM_Memcpy64MB(benchmark::State &state) {
  std::vector<char> vFrom(kImageBytes, 'a'), vTo(kImageBytes);
  for (auto _ : state) {
    std::memcpy(vTo.data(), vFrom.data(), kImageBytes);
    benchmark::DoNotOptimize(vTo.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kImageBytes));
}
BENCHMARK(BM_Memcpy64MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
