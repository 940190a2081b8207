// Stand-in of the dataset manager's record until the dataset reader is built: only the table of loaded tiles and
// the fields that name a tile's file, filled by whoever sets up the tiles (the tests for now).
#pragma once
#include "corvan/types.h"

struct DamTile;

constexpr S32 DATASET_STANDIN_TILES = 64;
constexpr S32 DATASET_STANDIN_SUPERTILES = 16;

typedef struct {
  U16 unused;
  U16 superTile;  // index of the super-tile whose file holds the tile
  U32 offset;     // the tile's base offset in that file
} TileFileRef;

typedef struct DatasetMgr {
  char dataPath[260];  // folder of the tile files, ending in "/"
  S32 tileCount;
  char tileNames[DATASET_STANDIN_TILES][16];
  TileFileRef tileRefs[DATASET_STANDIN_TILES];
  S32 superTileCount;  // 0: every tile has a file of its own
  char superTileNames[DATASET_STANDIN_SUPERTILES][8];  // not terminated in the file
  DamTile *tiles[DATASET_STANDIN_TILES];  // loaded tiles, null when not loaded
} DatasetMgr;

extern DatasetMgr gDatasetMgr;

// The loaded tile n, null when none.
DamTile *DatasetMgr_GetLoadedTile(DatasetMgr *mgr, S32 n);
