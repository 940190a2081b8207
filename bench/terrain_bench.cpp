// The terrain block cache's constant-time operations and the inflate of one block, as the mesh refinement uses
// them: a pass over a 4,096-block pool of 4,096-byte blocks, the unused ones discarded afterwards. And the mesh
// refinement itself over the tests' 129-sample, 14-level tile at several camera heights.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_camera.h"
#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tile.h"
#include "imaging/terrain/dam_tree.h"
#include "imaging/terrain/dataset_mgr.h"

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

// RefineTileMesh_Fix as the 3-D chart calls it (12,384 vertices, texture coordinates) over the tile BIG of the
// tests' dataset, eye above its centre at the height in metres, screen error 22 (2.75 pixels), no frustum planes.
// The blocks stay cached between passes, as they do while the camera hovers.
void BM_RefineTileMesh_Fix(benchmark::State &state) {
  static const IitHooks hooks = {[](U32 n) { return std::malloc(n); }, [](void *p) { std::free(p); }, nullptr};
  iitSetHooks(&hooks);
  static std::vector<U8> memory(512u * 4096u);
  InitBlockCache(512, 4096, memory.data());
  DatasetMgr_OpenDataset(&gDatasetMgr, CORVAN_TERRAIN_DATA "/A.DDS");
  const S32 big = 15;
  if (!DatasetMgr_LoadTile(&gDatasetMgr, big)) {
    state.SkipWithError("the fixture tile does not load");
    return;
  }
  DamTile *tile = gDatasetMgr.tiles[big];
  DamCamera_DamCamera(&gDamCamera);
  gDamCamera.screenError = 22;
  gDamCamera.posX = tile->x0 + (tile->x1 - tile->x0) / 2;
  gDamCamera.posY = tile->y0 + (tile->y1 - tile->y0) / 2;
  gDamCamera.posZ = static_cast<damFixed>(state.range(0) * 8);
  std::vector<DF_Point3d> vertices(12384);
  std::vector<S32> tex(2 * 12384);
  S32 n = 0;
  for (auto _ : state) {
    BeginNewRefinement();
    n = DamTile_RefineTileMesh_Fix(tile, vertices.data(), nullptr, tex.data(), 12384);
    benchmark::DoNotOptimize(vertices.data());
    DiscardUnusedBlocks(-1);
  }
  state.counters["vertices"] = n;
  state.SetItemsProcessed(state.iterations() * n);
  DatasetMgr_CloseDataset(&gDatasetMgr);
  ReleaseBlockCache();
}
BENCHMARK(BM_RefineTileMesh_Fix)->Arg(20)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// GetTilesInViewFrustum over 16,383 tiles of 1 km in a 128 x 128 grid (the last one missing), eye 500 m above
// the middle looking north and down, 60 degrees by 60 on 800 pixels. Argument 0: the tiles alone; 1: grouped into
// 8 x 8 super-tiles that prune first.
void BM_GetTilesInViewFrustum(benchmark::State &state) {
  DatasetMgr_DatasetMgr(&gDatasetMgr);
  const S32 side = 128, km = 8000, count = side * side - 1;
  gDatasetMgr.tileCount = count;
  for (S32 n = 0; n < count; ++n) {
    const damFixed w = (n % side - side / 2) * km, s = (n / side - side / 2) * km;
    gDatasetMgr.tileFix[n] = {w, s, w + km, s + km, 0, 400, 1};
  }
  if (state.range(0) == 1) {
    // Tiles are numbered row by row; super-tile g holds the 64 tiles of its 8 x 8 block renumbered in order.
    std::vector<TileFixInfo> fix(gDatasetMgr.tileFix, gDatasetMgr.tileFix + count);
    S32 next = 0;
    for (S32 g = 0; g < 256; ++g) {
      const S32 gx = g % 16, gy = g / 16;
      SuperTileInfo &info = gDatasetMgr.superTiles[g];
      info.firstTileBase = static_cast<U32>(next);
      info.firstTileOffset = 0;
      for (S32 k = 0; k < 64; ++k) {
        const S32 n = (gy * 8 + k / 8) * side + gx * 8 + k % 8;
        if (n < count) gDatasetMgr.tileFix[next++] = fix[static_cast<size_t>(n)];
      }
      info.tileCount = static_cast<U16>(next - static_cast<S32>(info.firstTileBase));
      const damFixed w = (gx * 8 - side / 2) * km, s = (gy * 8 - side / 2) * km;
      gDatasetMgr.superTileFix[g] = {w, s, w + 8 * km, s + 8 * km, 0, 400, 1};
    }
    gDatasetMgr.superTileCount = 256;
  }
  // Through the library's interface, as the 3-D chart calls it.
  DamCamera_DamCamera(&gDamCamera);
  SetCameraPos(0, 0, 500);
  SetFieldOfViewParams(60, 60, 800);
  SetCameraViewDirection(0, 1, -0.5f);
  std::vector<S32> list(static_cast<size_t>(count));
  S32 visible = 0;
  for (auto _ : state) {
    visible = GetTilesInViewFrustum(0, list.data(), count);
    benchmark::DoNotOptimize(visible);
  }
  state.counters["visible"] = visible;
  state.SetItemsProcessed(state.iterations() * count);
  DatasetMgr_DatasetMgr(&gDatasetMgr);
}
BENCHMARK(BM_GetTilesInViewFrustum)->Arg(0)->Arg(1);

}  // namespace
