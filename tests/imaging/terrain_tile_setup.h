// The terrain tests' datasets: the fixture folder's A.DDS (tiles with their own files) and S.DDS (super-tiles),
// written by data/make_terrain_fixtures.py.
#pragma once
#include <cstring>
#include <string>

#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_blocks.h"
#include "imaging/terrain/dam_tile.h"
#include "imaging/terrain/dataset_mgr.h"

namespace terraintest {

// Tiles of A.DDS.
enum : S32 {
  kFlat = 0,
  kSlope = 1,
  kBump = 2,
  kT0001 = 3,
  kT0002 = 4,
  kT0003 = 5,
  kDShort = 6,
  kDFixedCut = 7,
  kDPast = 8,
  kDBack = 9,
  kDHuge = 10,
  kDPlainBig = 11,
  kDInflate = 12,
  kDeep = 13,
  kAbsent = 14,
  kBig = 15,
  kRoot = 16,
};

// Opens the dataset and loads tile n: the tile, or null when either is refused.
inline DamTile *openAndLoad(const std::string &header, S32 n) {
  if (!gDatasetMgr.isOpen || std::strcmp(gDatasetFileName, header.c_str()) != 0) {
    if (!DatasetMgr_OpenDataset(&gDatasetMgr, header.c_str())) return nullptr;
  }
  return DatasetMgr_LoadTile(&gDatasetMgr, n) ? gDatasetMgr.tiles[n] : nullptr;
}

}  // namespace terraintest
