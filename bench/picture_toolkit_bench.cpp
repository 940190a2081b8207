// The picture toolkit reading a 4096 x 4096 TPG (16 x 16 tiles of 256) into an 800 x 480 16-bit image, with the
// tile caches emptied before each read (cold) and kept (warm). Peer in the same run: djpeg -scale 1/4 of the same
// 256 tiles, one process each, as the sum of their times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/iit_toolkit.h"
#include "imaging/picture/tpg_jpeg.h"

namespace {

constexpr S32 kSide = 4096, kTile = 256, kTiles = kSide / kTile;

struct Fixture {
  std::string folder, tpg;
  std::vector<U8> load;
  std::vector<std::max_align_t> caches[3];
  Fixture() {
    char name[] = "/tmp/picture_bench_XXXXXX";
    folder = mkdtemp(name);
    tpg = folder + "/big.tpg";
    static const IitHooks hooks = {[](U32 n) { return std::malloc(n); }, [](void *p) { std::free(p); }, nullptr};
    iitSetHooks(&hooks);
    std::vector<U8> rgb(kTile * kTile * 3), jpg(kTile * kTile * 3 + 4096), index, data;
    for (S32 ty = 0; ty < kTiles; ++ty) {
      for (S32 tx = 0; tx < kTiles; ++tx) {
        U32 seed = static_cast<U32>(ty * kTiles + tx + 1);
        for (S32 y = 0; y < kTile; ++y) {
          for (S32 x = 0; x < kTile; ++x) {
            seed = seed * 1103515245u + 12345u;
            U8 *p = &rgb[(static_cast<size_t>(y) * kTile + x) * 3];
            p[0] = static_cast<U8>(tx * kTile + x);
            p[1] = static_cast<U8>(ty * kTile + y);
            p[2] = static_cast<U8>((x + y + (seed >> 28)) & 0xFF);
          }
        }
        JpegDesc d = {kTile, kTile, 3, 85, rgb.data(), 0, jpg.data(), static_cast<U32>(jpg.size()), 0};
        if (!TJpegCompress(&d)) std::abort();
        FILE *f = std::fopen((folder + "/t" + std::to_string(ty * kTiles + tx) + ".jpg").c_str(), "wb");
        std::fwrite(jpg.data(), 1, d.outputLength, f);
        std::fclose(f);
        const S32 entry[6] = {tx * kTile, ty * kTile, kTile, kTile, 0, static_cast<S32>(d.outputLength - 10)};
        const size_t at = index.size();
        index.resize(at + sizeof entry);
        std::memcpy(&index[at], entry, sizeof entry);
        reinterpret_cast<S32 *>(&index[at])[4] = static_cast<S32>(data.size());  // relative until laid out
        data.insert(data.end(), jpg.begin() + 10, jpg.begin() + d.outputLength);  // the built-in prefix stripped
      }
    }
    const S32 dataAt = 52 + static_cast<S32>(index.size());
    for (size_t at = 0; at < index.size(); at += 24) reinterpret_cast<S32 *>(&index[at])[4] += dataAt;
    const S32 words[11] = {kTile, 0, 0, kSide, kSide, kTiles, kTiles, 52, 0, 10, 0};
    FILE *f = std::fopen(tpg.c_str(), "wb");
    std::fwrite("TPG100a0", 1, 8, f);
    std::fwrite(words, 4, 11, f);
    std::fwrite(index.data(), 1, index.size(), f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    // As the 3-D chart task starts the toolkit.
    const S32 sizes[3] = {256, 128, 64}, counts[3] = {64, 128, 256};
    void *mem[3];
    for (S32 i = 0; i < 3; ++i) {
      caches[i].resize(IIT_CACHE_BLOCK_BYTES(sizes[i], counts[i]) / sizeof(std::max_align_t) + 1);
      mem[i] = caches[i].data();
    }
    load.resize(3145728);
    if (iitInitToolkit(load.data(), static_cast<S32>(load.size()), 3, sizes, counts, mem) != 0) std::abort();
  }
  ~Fixture() { std::system(("rm -rf '" + folder + "'").c_str()); }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void read(benchmark::State &state, bool bCold) {
  Fixture &f = fixture();
  std::vector<U8> pixels(800 * 480 * 2);
  ItlImage dst = {pixels.data(), 800, 480, 2, static_cast<U32>(pixels.size())};
  const ItlRect src = {0, 0, kSide, kSide}, to = {0, 0, 800, 480};
  for (auto _ : state) {
    if (bCold) {
      for (S32 ts : {256, 128, 64}) iitEmptyCache(ts);
    }
    if (iitReadImage(f.tpg.c_str(), &dst, &src, &to) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_TpgReadCold(benchmark::State &state) { read(state, true); }
void BM_TpgReadWarm(benchmark::State &state) { read(state, false); }
BENCHMARK(BM_TpgReadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TpgReadWarm)->Unit(benchmark::kMillisecond);

// The peer: djpeg at the scale the toolkit decodes at (1/4), each tile in a process of its own.
void BM_DjpegTilesPeer(benchmark::State &state) {
  Fixture &f = fixture();
  const std::string cmd = "for n in $(seq 0 " + std::to_string(kTiles * kTiles - 1) + "); do djpeg -scale 1/4 '" +
                          f.folder + "/t'$n.jpg > /dev/null || exit 1; done";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("djpeg failed");
  }
}
BENCHMARK(BM_DjpegTilesPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
