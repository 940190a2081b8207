// Tile caches: decoded square tiles of tiled pictures as 16-bit images in memory blocks the caller supplies,
// reused in least-recently-used order. One cache per tile size.
#pragma once
#include <cstddef>

#include "imaging/picture/iit_types.h"

enum ELoadStatus : S32 { eLoadStatus_unloaded = 0, eLoadStatus_loading = 1, eLoadStatus_inMem = 2 };

constexpr size_t IIT_PATH_BYTES = 260;

typedef struct Tile {
  struct Tile *prev;
  struct Tile *next;
  ItlImage image;
  char filename[IIT_PATH_BYTES];  // empty: a free tile
  S32 tilePosX;                   // at the decoding scale
  S32 tilePosY;
  ELoadStatus status;
} Tile;

typedef struct {
  S32 tileSize;
  Tile *tiles;
  S32 tileCount;
  Tile firstTile;  // head and tail of the list: most recently used first, free tiles last
  Tile lastTile;
} TileCache;

// The bytes of a cache's memory block: the tile records, then the pixels of each tile. The block must be aligned
// for a pointer.
constexpr size_t IIT_CACHE_BLOCK_BYTES(size_t tileSize, size_t tileCount) {
  return tileCount * (sizeof(Tile) + tileSize * tileSize * 2);
}

extern TileCache *gTileCacheArr;
extern S32 gTileCacheArrCount;

S32 InitTileCaches(const S32 *tileSizes, const S32 *tileCounts, void *const *memory, S32 count);
S32 InitTileCache(TileCache *cache, S32 tileSize, S32 count, void *memory);
void ReleaseTileCache(TileCache *cache);
void ReleaseAllTileCaches(void);
void EmptyCache(TileCache *cache);
S32 ResizeCache(TileCache *cache, S32 count, void *memory);
S32 iitEmptyCache(S32 tileSize);
S32 iitResizeCache(S32 tileSize, S32 count, void *memory);
// Orders the pairs by descending key.
void BubbleSort(S32 *keys, S32 *values, S32 count);

// The first cache of that tile size, or NULL.
TileCache *iitFindCache(S32 tileSize);

// Decodes the tile's area into the load image (width x height at the picture's depth, in the load buffer): 0 with
// *pbPixels set when pixels were delivered, 0 without them for a tile that holds no data, else the reader's code.
typedef S32 (*IitTileDecoder)(void *pvContext, ItlImage *pLoad, S32 *pbPixels);

// The tile fetch: the tile of that picture and position (at the decoding scale) from the cache, decoded on a miss
// into the least recently used tile. 0 with *ppImage the tile's image, 0 with NULL for a tile without data, or a
// code: -8 for a path that does not fit the record, -17 when the tile does not fit the load buffer, the decoder's.
S32 iitFetchTile(TileCache *cache, const char *path, S32 tilePosX, S32 tilePosY, S32 width, S32 height, S32 depth,
                 IitTileDecoder pfDecode, void *pvContext, const ItlImage **ppImage);
