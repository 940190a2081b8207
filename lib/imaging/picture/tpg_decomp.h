// The TPG library: tiled pictures of square JPEG tiles behind a header and a tile index, decoded tile by tile or
// region by region, at full size or reduced. One decompressor (gTpgDecomp) serves the toolkit.
#pragma once
#include <cstdio>

#include "imaging/picture/iit_types.h"

constexpr S32 TPG_HEADER_SIZE = 52;
constexpr S32 TPG_ENTRY_SIZE = 24;
// The JPEG library scales a tile down by at most this; larger reductions are left to the kernels.
constexpr S32 TPG_MAX_TILE_REDUCTION = 8;

// An index entry's words.
enum : S32 { TPG_X = 0, TPG_Y, TPG_W, TPG_H, TPG_OFFSET, TPG_SIZE, TPG_ENTRY_WORDS };

typedef struct {
  FILE *file;
  S32 width;
  S32 height;
  S32 tilesX;
  S32 tilesY;
  S32 tileSize;
  S32 *index;      // tilesX x tilesY entries of TPG_ENTRY_WORDS words, row after row
  U8 *tileBuffer;  // tileSize x tileSize x 3 bytes: the prefix and one tile's data
  S32 prefixSize;
  U8 *prefix;
} TpgDecomp;

typedef struct {
  S32 width;
  S32 height;
  S32 depth;
  S32 tileSize;
  S32 tilesX;
  S32 tilesY;
} TpgInfo;

extern TpgDecomp gTpgDecomp;

// The little-endian word at the cursor; the cursor moves on by 4.
S32 iitReadLong(const U8 **ppCursor);

// Reads header, prefix and index of the open file: 0, -26 unreadable or inconsistent header (sizes that would
// overrun a buffer), -9 not a TPG file of version TPG100a0 or later, -1 blocks the allocator cannot give.
// Failures free everything.
S32 Tpg_Decompress_Start(TpgDecomp *d);
// Frees index, tile buffer and prefix; the file stays open.
void Tpg_Decompress_End(TpgDecomp *d);
// -8 outside the grid, else 0 with the entry's rectangle.
S32 Tpg_GetTileRect(const TpgDecomp *d, S32 column, S32 row, ItlRect *rect);
S32 Tpg_TileContainsData(const TpgDecomp *d, S32 column, S32 row);
// Decodes a tile at 1/reduction (capped at TPG_MAX_TILE_REDUCTION) into RGB rows of the decoder's output width
// (*pOutWidth when given), never writing past outputCapacity: 0 (hasData 0 for an empty tile), -8 outside the grid,
// -26 unreadable data, -20 data the JPEG library refuses, larger than the tile buffer or outside the picture.
S32 Tpg_DecodeTile(TpgDecomp *d, S32 column, S32 row, void *output, U32 outputCapacity, S32 reduction,
                   S32 *hasData, S32 *pOutWidth = nullptr);
// Decodes the full-resolution region into dst (3 bytes a pixel, the region's size / reduction); tiles without
// data leave dst unchanged. 0, -6 not started, -8 sizes that do not match, -1 out of memory, or a tile's code.
S32 Tpg_DecodeRegion(TpgDecomp *d, const ItlRect *region, ItlImage *dst, S32 reduction, S32 *anyData);
// The header's width, height and tile size: 0, -2 cannot open, -26 short header.
S32 Tpg_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize);

// On gTpgDecomp: 1 or 0.
S32 TpgOpen(const char *path);
S32 TpgClose(void);
S32 TpgGetInfo(TpgInfo *info);
S32 TpgDecompress(ItlImage *dst, const ItlRect *region, S32 reduction, S32 *anyData);
