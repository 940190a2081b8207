// The dataset manager: a terrain dataset's header file and its tile, reference and super-tile tables, which tile
// holds a point or meets a rectangle, the loaded tile objects, stages and heights across tiles. One instance,
// gDatasetMgr; every table is a static array.
#pragma once
#include "corvan/types.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tile.h"

constexpr S32 DATASET_MAX_TILES = 16384;
constexpr S32 DATASET_MAX_SUPERTILES = 4096;
constexpr S32 DATASET_PATH_BYTES = 260;
constexpr U32 DATASET_HEADER_BYTES = 112;
constexpr S32 DATASET_PROFILE_TILES = 64;  // tiles a height profile keeps loaded
constexpr S32 DATASET_CONTOUR_TILES = 16;

typedef struct {
  U8 unused[8];
  DamRect rect;
} DamBounds;

typedef struct {
  char name[16];  // zero-terminated within the 16 bytes
  DamBounds bounds;
  float minHeight, maxHeight;
  double gridStep;
  U16 gridSize;
  U16 stageCount;
  U32 dataSize;
} TileInfo;

typedef struct {
  U16 unused;
  U16 superTile;  // index of the super-tile whose file holds the tile
  U32 offset;     // the tile's base offset in that file
} TileFileRef;

typedef struct {
  DamBounds bounds;
  char name[8];  // not necessarily terminated
  float minHeight, maxHeight;
  U16 firstTileOffset;
  U16 tileCount;
  U32 firstTileBase;
} SuperTileInfo;

typedef struct {
  damFixed west, south, east, north, minHeight, maxHeight;
  U8 ready;
} TileFixInfo;

typedef struct DatasetMgr {
  S32 isOpen;
  char dataPath[DATASET_PATH_BYTES];  // folder of the tile files, ending in "/"
  S32 tileCount;
  TileInfo tileInfo[DATASET_MAX_TILES];
  TileFixInfo tileFix[DATASET_MAX_TILES];
  DamTile *tiles[DATASET_MAX_TILES];  // null: not loaded
  S32 loadedTileCount;
  DamBounds bounds;
  char version[8];
  double originX, originY;
  float minHeight, maxHeight;
  U32 words[2];
  double resolution;
  S32 headerTileCount;
  U16 formatWord, contentWord;
  U16 superTileColumns, superTileRows;
  U32 tileTableOffset, tileRefTableOffset, superTileTableOffset;
  damFixed fixedOriginX, fixedOriginY;
  TileFileRef tileRefs[DATASET_MAX_TILES];
  SuperTileInfo superTiles[DATASET_MAX_SUPERTILES];
  TileFixInfo superTileFix[DATASET_MAX_SUPERTILES];
  S32 superTileCount;  // 0: every tile has a file of its own
} DatasetMgr;

extern DatasetMgr gDatasetMgr;
extern char gDatasetFileName[DATASET_PATH_BYTES];

void DatasetMgr_DatasetMgr(DatasetMgr *mgr);
void DatasetMgr_Destructor(DatasetMgr *mgr);
void DatasetMgr_InitDatasetInfo(DatasetMgr *mgr);
// 1 when the dataset is open; 0 (none open, tileCount 0) when the file does not open, is cut short, has a version
// below "DNV200a0", 16,384 tiles or more, more than 4,096 super-tiles, or super-tiles or references that name
// tiles or super-tiles outside the tables.
S32 DatasetMgr_OpenDataset(DatasetMgr *mgr, const char *path);
void DatasetMgr_CloseDataset(DatasetMgr *mgr);
void DatasetMgr_ReleaseAllTileInfo(DatasetMgr *mgr);
S32 DatasetMgr_ReadDatasetBounds(DatasetMgr *mgr, const char *path, DamBounds *bounds);
S32 DatasetMgr_FindTileByPos(DatasetMgr *mgr, const double point[2]);
// kind 0 world, 1 dataset coordinates; -1 for another kind.
S32 DatasetMgr_GetTilesInRect(DatasetMgr *mgr, const DamBounds *rect, S32 kind, S32 *list, S32 capacity);
S32 DatasetMgr_GetTileSuperTileId(DatasetMgr *mgr, S32 n);
void DatasetMgr_InitTileInfoFix(DatasetMgr *mgr, S32 n);
void DatasetMgr_InitSupertileInfoFix(DatasetMgr *mgr, S32 n);
// The loaded tile n, null when none.
DamTile *DatasetMgr_GetLoadedTile(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_LoadTile(DatasetMgr *mgr, S32 n);
// 1 when tile n is not loaded afterwards; 0 when it is kept (a stage is loading).
S32 DatasetMgr_ReleaseTile(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_LoadTileStage(DatasetMgr *mgr, S32 n, S32 stage);
S32 DatasetMgr_ReleaseTileStage(DatasetMgr *mgr, S32 n, S32 stage);
S32 DatasetMgr_GetTileLoadedStages(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_GetTileLastUsedStage(DatasetMgr *mgr, S32 n);
U32 DatasetMgr_GetTileLoadedSize(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_GetTileBlocks(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_GetTileLoadedBlocks(DatasetMgr *mgr, S32 n);
void DatasetMgr_DiscardAllTileBlocks(DatasetMgr *mgr, S32 n);
S32 DatasetMgr_GetHMapMinMax(DatasetMgr *mgr, S32 n, float *min, float *max);
// Heights (damFixed) along the points; 0 where no tile holds a point. The walk stops at a tile that does not load.
void DatasetMgr_GetZProfile(DatasetMgr *mgr, const float *xs, const float *ys, S32 n, S32 *heights);
// Loads and releases the tiles of the area (dataset coordinates): 0, or -11 when one does not load.
S32 DatasetMgr_GetContourLines(DatasetMgr *mgr, const DamRect *area);
