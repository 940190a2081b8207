// The record of one terrain tile and the layout of a tile in its tile file (little-endian throughout; offsets
// relative to the tile's base offset in the file).
#pragma once
#include "corvan/types.h"

// Signed 32-bit with 3 fractional bits (8 = 1.0).
typedef S32 damFixed;

struct DamTree;

constexpr int DAM_MAX_BLOCKS = 1024;       // block offsets of a tile, blockCount + 1 included
constexpr int DAM_STAGING_BYTES = 16384;   // largest compressed block
constexpr U32 DAM_TILE_HEADER_BYTES = 192;
constexpr U8 DAM_BLOCKS_FIXED = 0x01;  // fixed-size uncompressed blocks
constexpr U8 DAM_BLOCKS_ZLIB = 0x02;

// Seven little-endian words: the blocks of a stage in each tree.
typedef struct {
  U32 tree0First;
  U32 unused1;
  U32 tree0Count;
  U32 tree1First;
  U32 unused4;
  U32 tree1Count;
  U32 unused6;
} DamStageRecord;
static_assert(sizeof(DamStageRecord) == 28, "stage records are 28 bytes in the file");

typedef struct {
  U32 offset, length;
  U16 size, codec;  // codec 0 none, 1 JPEG 2000, 2 JPEG
} DamImageRef;

typedef struct DamTile {
  S32 tileIndex;
  U16 gridSize;
  U16 levels;
  S32 hasNormals;
  damFixed x0, y0, x1, y1;
  damFixed spacing;
  damFixed zMin, zMax;
  DamTree *trees[2];
  DamStageRecord *stageRecords;
  S32 *stageStatus;  // 1 not loaded, 2 loading, 3 loaded
  U16 stageCount;
  S32 loadedBlocks;
  S32 blockOrigin;   // fixed-size blocks: offset of block 0; else of the block offset table
  S32 *blockOffsets; // DAM_MAX_BLOCKS entries, variable-size blocks only
  U8 blockFlags;
  U16 blockSize;
  U16 blockCount;
  S16 blockSlot[DAM_MAX_BLOCKS];  // block descriptor id, -1 none
  U8 *validityMap;
  damFixed radii[24];
  S32 tileTexture;
  DamImageRef rgbTexture;
  U32 validityOffset, validityLength;
  DamImageRef heightMap;
  float hmapMin, hmapMax;
  DamImageRef shading;
} DamTile;

// The 192-byte header, field for field.
typedef struct {
  U32 words[10];
  double zMin, zMax;
  struct {
    S32 x, y;
    float z;
  } corners[4];
  U16 gridSize;
  U8 levels;
  U8 hasNormals;
  U16 cornerNormals[4];
  U16 tree0Blocks, tree1Blocks;
  U32 blockTable;  // block offset table, or where the offset of block 0 is stored (fixed-size blocks)
  U16 blockSize;
  U8 blockFlags;
  U8 stageCount;
  U32 stageTable;
  U32 auxData;
  DamImageRef rgbTexture;
  U32 validityOffset, validityLength;
  DamImageRef heightMap;
  float hmapMin, hmapMax;
  U32 unused176;
  DamImageRef shading;
} DamTileHeader;
static_assert(sizeof(DamTileHeader) == DAM_TILE_HEADER_BYTES, "the header is read as it lies in the file");

// Reads the header at offset: 0, or -2 when the file cannot be opened or ends inside the header (the structure is
// then left as it was).
int DamTile_ReadTileHeader(const char *path, U32 offset, DamTileHeader *header);
