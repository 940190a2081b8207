// The record of one terrain tile and the layout of a tile in its tile file (little-endian throughout; offsets
// relative to the tile's base offset in the file).
#pragma once
#include <cstdio>

#include "corvan/types.h"

// Signed 32-bit with 3 fractional bits (8 = 1.0).
typedef S32 damFixed;

// Through single precision: the nearest eighth, halves upward for positive values (-0.0625 gives 0).
inline damFixed DamFixed_FromFloat(float v) {
  if (v == 0.0f) return 0;
  const float t = v * 16.0f;
  // Out of range values saturate instead of overflowing the conversion.
  if (t != t) return 0;
  const S32 s = t >= 2147483520.0f ? 0x7FFFFF80 : t <= -2147483520.0f ? -0x7FFFFF80 : static_cast<S32>(t);
  return (s + 1) >> 1;
}
inline float DamFixed_ToFloat(damFixed v) { return static_cast<float>(v) / 8.0f; }

typedef struct {
  damFixed x, y, z;
} DF_Point3d;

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

// Codes of the tile loader.
constexpr int DAM_ERR_FILE = -2;     // the tile file does not open (or its header is cut short)
constexpr int DAM_ERR_HEADER = -11;  // the header or its tables are outside what the format allows

// Reads the 192 header bytes at offset from an open file: true when they were all there.
bool DamTile_ReadHeaderFrom(FILE *f, U32 offset, DamTileHeader *header);

// Constructs in place: no blocks, spacing 8, levels 0, both trees. The trees are null when the allocator refuses
// them; such a tile does not load.
void DamTile_DamTile(DamTile *tile, S32 tileIndex);
void DamTile_Destructor(DamTile *tile);
// Loads the header and its tables: 0; -2 the file does not open or the header is cut short; -11 levels above 23,
// a grid below 2 samples, levels with extraLevels above 23, more than 1023 blocks or tables outside the file.
// extent: the tile's west, south, east, north.
S32 DamTile_LoadDamData(DamTile *tile, const char *path, U32 baseOffset, S32 extraLevels, const damFixed extent[4]);
// Reads the auxiliary data at offset (relative to base): the water levels of entries of type 1 go to the roots.
// False when the table runs past the file.
bool DamTile_LoadAuxiliaryData(DamTile *tile, FILE *f, U32 base, U32 offset);
// The four corner water levels (4 fractional bits) from 16 bytes at an absolute file offset.
bool DamTile_LoadCornerWaterLevel(DamTile *tile, FILE *f, U32 offset);
void DamTile_SetRadii(DamTile *tile, S32 extraLevels);
S32 DamTile_ReleaseStage(DamTile *tile, S32 stage);
void DamTile_InitStageInfo(DamTile *tile, U16 count);
void DamTile_ReleaseStageInfo(DamTile *tile);
void DamTile_ReleaseTreeData(DamTile *tile);
// mode 1: dataset coordinates, 2: relative to the tile, 3: grid units x 8. Non-zero when the point is in the tile.
S32 DamTile_GetMeshValue(DamTile *tile, S32 x, S32 y, S32 mode, damFixed *z, damFixed *waterDepth, float *normal);
// Heights from point *index on while the points lie in the tile; *index then names the first point outside.
void DamTile_GetZProfile(DamTile *tile, const float *xs, const float *ys, S32 count, damFixed *zs, S32 *index);
// 16 floats: corners, edge vectors and bounding box of the finest triangle at a point (grid units x 8).
S32 DamTile_GetFace2D(DamTile *tile, S32 x, S32 y, float face[16]);
S32 DamTile_GetHMapMinMax(const DamTile *tile, float *min, float *max);

// Refinement for the current camera (gDamCamera): vertex counts. Texture coordinates, depths and normals may be
// null. Fixed variants emit dataset coordinates x 8 with the vertical exaggeration applied.
S32 DamTile_RefineTileMesh_Fix(DamTile *tile, DF_Point3d *vertices, S32 *depths, S32 *texCoords, S32 maxVertices);
S32 DamTile_RefineTileMesh(DamTile *tile, float *vertices, float *normals, float *depths, float *texCoords,
                           S32 maxVertices);
S32 DamTile_RefineTileStrip_Fix(DamTile *tile, DF_Point3d *vertices, S32 *depths, S32 *texCoords, S32 maxVertices,
                                S32 *indices, S32 maxIndices, S32 *indexCount);
S32 DamTile_RefineTileStrip(DamTile *tile, float *vertices, float *normals, float *depths, float *texCoords,
                            S32 maxVertices, S32 *indices, S32 maxIndices, S32 *indexCount);
// The mesh inside a rectangle (west, south, east, north in dataset coordinates x 8): always 0 vertices.
S32 DamTile_GetTileMesh_Fix(DamTile *tile, const S32 rect[4], DF_Point3d *vertices, S32 *depths, S32 *texCoords,
                            S32 maxVertices);
