// The terrain tests' stand-in for the tile loader: fills a tile's block fields from its file's header, block table
// and stage table as the loader will (bounded as it will be: at most 1024 block offsets, tables inside the file).
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_tile.h"
#include "imaging/terrain/dataset_mgr_standin.h"

namespace terraintest {

struct TestTile {
  DamTile tile{};
  std::vector<S32> offsets = std::vector<S32>(DAM_MAX_BLOCKS, 0);
  std::vector<DamStageRecord> stages;

  // Fills the tile from the bytes of its file (the tile at base); false when the tables lie outside the file.
  bool fill(const std::vector<U8> &file, U32 base, S32 index, const DamTileHeader &h) {
    std::memset(&tile, 0, sizeof tile);
    for (S16 &s : tile.blockSlot) s = -1;
    tile.tileIndex = index;
    tile.blockSize = h.blockSize;
    tile.blockFlags = h.blockFlags;
    tile.blockCount = static_cast<U16>(h.tree0Blocks + h.tree1Blocks);
    if (tile.blockCount + 1 > DAM_MAX_BLOCKS) return false;
    auto word = [&](U64 at, U32 *v) {
      if (at + 4 > file.size()) return false;
      std::memcpy(v, file.data() + at, 4);
      return true;
    };
    U32 v = 0;
    if (h.blockFlags & DAM_BLOCKS_FIXED) {
      if (!word(static_cast<U64>(base) + h.blockTable, &v)) return false;
      tile.blockOrigin = static_cast<S32>(v);
    } else {
      tile.blockOrigin = static_cast<S32>(h.blockTable);
      for (S32 i = 0; i <= tile.blockCount; ++i) {
        if (!word(static_cast<U64>(base) + h.blockTable + 4u * i, &v)) return false;
        offsets[static_cast<size_t>(i)] = static_cast<S32>(v);
      }
      tile.blockOffsets = offsets.data();
    }
    stages.assign(h.stageCount, DamStageRecord{});
    for (size_t s = 0; s < stages.size(); ++s) {
      const U64 at = static_cast<U64>(base) + h.stageTable + 28 * s;
      if (h.stageTable == 0 || at + 28 > file.size()) return false;
      std::memcpy(&stages[s], file.data() + at, 28);
    }
    tile.stageCount = h.stageCount;
    tile.stageRecords = stages.empty() ? nullptr : stages.data();
    return true;
  }
};

// Names tile n's file (dataPath + name + ".dam") and enters the tile as loaded.
inline void registerTile(const std::string &folder, S32 n, const char *name, DamTile *tile) {
  std::snprintf(gDatasetMgr.dataPath, sizeof gDatasetMgr.dataPath, "%s/", folder.c_str());
  gDatasetMgr.tileCount = DATASET_STANDIN_TILES;
  std::memset(gDatasetMgr.tileNames[n], 0, sizeof gDatasetMgr.tileNames[n]);
  std::strncpy(gDatasetMgr.tileNames[n], name, sizeof gDatasetMgr.tileNames[n]);
  gDatasetMgr.tiles[n] = tile;
}

}  // namespace terraintest
