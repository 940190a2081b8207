// One fuzz input as a tile file: its header read, its blocks and stages loaded into a small cache and given back.
// True when every call kept to its codes and the cache is whole again afterwards.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

#include "terrain_tile_setup.h"

namespace terrainfuzz {

inline bool LoadOne(const U8 *data, size_t size, const std::string &folder) {
  static U8 memory[8 * 4096];
  if (!gBlockCache.blocks && InitBlockCache(8, 4096, memory) == 0) return false;
  const std::string path = folder + "/F.dam";
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  DamTileHeader h;
  const int r = DamTile_ReadTileHeader(path.c_str(), 0, &h);
  if (r != 0) return r == -2 && size < DAM_TILE_HEADER_BYTES;
  static terraintest::TestTile t;
  if (!t.fill(std::vector<U8>(data, data + size), 0, 0, h)) return true;
  terraintest::registerTile(folder, 0, "F", &t.tile);
  for (S32 b = 0; b <= t.tile.blockCount && b < 16; ++b) {
    const S32 c = DamTile_LoadBlock(&t.tile, b);
    if (c > 0 || (b == t.tile.blockCount && c != DAM_ERR_RANGE)) return false;
  }
  for (S32 s = 0; s <= t.tile.stageCount && s < 4; ++s) {
    if (DoLoadStage(0, s) > 0) return false;
    DamTile_DiscardAllBlocks(&t.tile);
  }
  DamTile_DiscardAllBlocks(&t.tile);
  gDatasetMgr.tiles[0] = nullptr;
  return gBlockCache.usedCount == 0 && gBlockCache.listCount == 0 && t.tile.loadedBlocks == 0;
}

}  // namespace terrainfuzz
