// The terrain block cache's constant-time operations and the inflate of one block, as the mesh refinement uses
// them: a pass over a 4,096-block pool of 4,096-byte blocks, the unused ones discarded afterwards.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tile.h"

namespace {

S32 loaded(S32, S32) { return 0; }

void BM_BlockCachePass(benchmark::State &state) {
  static std::vector<U8> memory(4096u * 4096u);
  InitBlockCache(4096, 4096, memory.data());
  SetLoadBlockCallback(loaded);
  std::vector<DamTile> tiles(4);
  for (DamTile &t : tiles) {
    std::memset(&t, 0, sizeof t);
    for (S16 &s : t.blockSlot) s = -1;
    t.blockCount = 1000;
  }
  S32 round = 0;
  for (auto _ : state) {
    BeginNewRefinement();
    // Half of the blocks of the last pass again, half new ones; then the rest goes.
    for (S32 i = 0; i < 1000; ++i) {
      DamTile &t = tiles[static_cast<size_t>((i + round) % 4)];
      const S32 b = (i * 7 + round * 500) % 1000;
      benchmark::DoNotOptimize(DamTile_LoadBlock(&t, b));
      if (t.blockSlot[b] >= 0) BlockCache_Touch(&gBlockCache.blocks[t.blockSlot[b]]);
    }
    benchmark::DoNotOptimize(DiscardUnusedBlocks(-1));
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  for (DamTile &t : tiles) DamTile_DiscardAllBlocks(&t);
  SetLoadBlockCallback(DoLoadBlock);
  ReleaseBlockCache();
}
BENCHMARK(BM_BlockCachePass);

void BM_InflateBlock(benchmark::State &state) {
  std::vector<U8> block(4096), packed(8192), out(4096);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<U8>((i * 13) ^ (i >> 5));
  U32 n = static_cast<U32>(packed.size());
  Zipper_EncodeData(block.data(), static_cast<U32>(block.size()), packed.data(), &n, 9);
  for (auto _ : state) {
    U32 m = static_cast<U32>(out.size());
    benchmark::DoNotOptimize(Zipper_DecodeData(packed.data(), n, out.data(), &m));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_InflateBlock);

}  // namespace
