#include "imaging/picture/iit_cache.h"

#include <cstdint>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"

TileCache *gTileCacheArr = nullptr;
S32 gTileCacheArrCount = 0;

namespace {

constexpr S32 kMaxTiles = 1000;

void unlink(Tile *t) {
  t->prev->next = t->next;
  t->next->prev = t->prev;
}

void insertAfter(Tile *at, Tile *t) {
  t->prev = at;
  t->next = at->next;
  at->next->prev = t;
  at->next = t;
}

void linkSentinels(TileCache *c) {
  c->firstTile.prev = nullptr;
  c->firstTile.next = &c->lastTile;
  c->lastTile.prev = &c->firstTile;
  c->lastTile.next = nullptr;
}

}  // namespace

S32 InitTileCache(TileCache *cache, S32 tileSize, S32 count, void *memory) {
  if (count < 1 || count > kMaxTiles) return eIitError_param;
  if (!cache) return 0;
  if (!memory) {
    cache->tiles = nullptr;
    return 0;
  }
  // Pixel offsets are computed in size_t; sides beyond the kernels' limit cannot be drawn from anyway.
  if (tileSize < 1 || tileSize >= ITL_MAX_SIDE || reinterpret_cast<uintptr_t>(memory) % alignof(Tile) != 0) {
    return eIitError_param;
  }
  cache->tileSize = tileSize;
  cache->tiles = static_cast<Tile *>(memory);
  cache->tileCount = count;
  std::memset(static_cast<void *>(cache->tiles), 0, sizeof(Tile) * static_cast<size_t>(count));
  std::memset(static_cast<void *>(&cache->firstTile), 0, sizeof(Tile));
  std::memset(static_cast<void *>(&cache->lastTile), 0, sizeof(Tile));
  linkSentinels(cache);
  const size_t szPixels = static_cast<size_t>(tileSize) * static_cast<size_t>(tileSize) * 2;
  U8 *pPixels = static_cast<U8 *>(memory) + sizeof(Tile) * static_cast<size_t>(count);
  for (S32 i = 0; i < count; ++i) {
    Tile *t = &cache->tiles[i];
    t->image = {pPixels + szPixels * static_cast<size_t>(i), tileSize, tileSize, 2, static_cast<U32>(szPixels)};
    insertAfter(&cache->firstTile, t);
  }
  return 0;
}

void ReleaseTileCache(TileCache *cache) {
  if (!cache || !cache->tiles) return;
  for (S32 i = 0; i < cache->tileCount; ++i) cache->tiles[i].image.data = nullptr;
  cache->tileCount = 0;
  cache->tiles = nullptr;
  cache->tileSize = 0;
  linkSentinels(cache);
}

void ReleaseAllTileCaches(void) {
  for (S32 i = 0; i < gTileCacheArrCount; ++i) ReleaseTileCache(&gTileCacheArr[i]);
  if (gTileCacheArr) iit_vFree(gTileCacheArr);
  gTileCacheArr = nullptr;
  gTileCacheArrCount = 0;
}

S32 InitTileCaches(const S32 *tileSizes, const S32 *tileCounts, void *const *memory, S32 count) {
  gTileCacheArrCount = 0;
  // One cache per tile size: a count beyond what the record array can be sized for is a caller's fault.
  if (count < 0 || static_cast<unsigned long long>(count) * sizeof(TileCache) > 0xFFFFFFFFull) return eIitError_param;
  const U32 u32Bytes = static_cast<U32>(sizeof(TileCache) * static_cast<size_t>(count));
  gTileCacheArr = count > 0 ? static_cast<TileCache *>(iit_pvMalloc(u32Bytes)) : nullptr;
  if (count > 0 && !gTileCacheArr) return eIitError_noMemory;
  if (gTileCacheArr) std::memset(static_cast<void *>(gTileCacheArr), 0, u32Bytes);
  for (S32 i = 0; i < count; ++i) {
    const S32 r = InitTileCache(&gTileCacheArr[i], tileSizes[i], tileCounts[i], memory[i]);
    if (r != 0) {
      ReleaseAllTileCaches();
      return r;
    }
    ++gTileCacheArrCount;
  }
  return 0;
}

void EmptyCache(TileCache *cache) {
  for (Tile *t = cache->firstTile.next; t && t != &cache->lastTile && t->filename[0]; t = t->next) t->filename[0] = 0;
}

S32 ResizeCache(TileCache *cache, S32 count, void *memory) {
  if (count == cache->tileCount) return 0;
  if (count < 1 || count > kMaxTiles) return eIitError_param;
  const S32 tileSize = cache->tileSize;
  ReleaseTileCache(cache);
  return InitTileCache(cache, tileSize, count, memory);
}

TileCache *iitFindCache(S32 tileSize) {
  for (S32 i = 0; i < gTileCacheArrCount; ++i) {
    if (gTileCacheArr[i].tileSize == tileSize) return &gTileCacheArr[i];
  }
  return nullptr;
}

S32 iitEmptyCache(S32 tileSize) {
  TileCache *c = iitFindCache(tileSize);
  if (!c) return eIitError_param;
  EmptyCache(c);
  return 0;
}

S32 iitResizeCache(S32 tileSize, S32 count, void *memory) {
  TileCache *c = iitFindCache(tileSize);
  return c ? ResizeCache(c, count, memory) : eIitError_param;
}

void BubbleSort(S32 *keys, S32 *values, S32 count) {
  for (S32 i = 0; i + 1 < count; ++i) {
    S32 best = i;
    for (S32 j = i + 1; j < count; ++j) {
      if (keys[j] > keys[best]) best = j;
    }
    if (best == i) continue;
    const S32 k = keys[i], v = values[i];
    keys[i] = keys[best];
    values[i] = values[best];
    keys[best] = k;
    values[best] = v;
  }
}

S32 iitFetchTile(TileCache *cache, const char *path, S32 tilePosX, S32 tilePosY, S32 width, S32 height, S32 depth,
                 IitTileDecoder pfDecode, void *pvContext, const ItlImage **ppImage) {
  *ppImage = nullptr;
  const size_t szPath = strnlen(path, IIT_PATH_BYTES);
  if (szPath >= IIT_PATH_BYTES) {
    iit_vLog("picture path of %zu bytes or more refused for the tile cache", szPath);
    return eIitError_param;
  }
  if (!cache->tiles || width < 1 || height < 1 || width > cache->tileSize || height > cache->tileSize) {
    return eIitError_param;
  }
  for (Tile *t = cache->firstTile.next; t != &cache->lastTile && t->filename[0]; t = t->next) {
    if (t->tilePosX != tilePosX || t->tilePosY != tilePosY || std::strcmp(t->filename, path) != 0) continue;
    if (t->prev != &cache->firstTile) {
      unlink(t);
      insertAfter(&cache->firstTile, t);
    }
    *ppImage = &t->image;
    return 0;
  }
  Tile *t = cache->lastTile.prev;
  unlink(t);
  S32 r = eIitError_buffer;
  S32 bPixels = 0;
  const unsigned long long ullBytes = static_cast<unsigned long long>(width) * height * static_cast<unsigned>(depth);
  if (gIITLoadBuffer && depth > 0 && ullBytes <= static_cast<unsigned long long>(gIITLoadBufferSize)) {
    ItlImage load = {gIITLoadBuffer, width, height, depth, static_cast<U32>(ullBytes)};
    r = pfDecode(pvContext, &load, &bPixels);
    if (r == 0 && bPixels) {
      std::memset(t->image.data, 0, t->image.imageSize);
      std::memcpy(t->filename, path, szPath + 1);
      t->tilePosX = tilePosX;
      t->tilePosY = tilePosY;
      const ItlRect part = {0, 0, width, height};
      itlCopyImage(&load, &t->image, &part, &part, ITL_PLAIN);
      insertAfter(&cache->firstTile, t);
      *ppImage = &t->image;
      return 0;
    }
  }
  // Nothing decoded: the tile goes back where it was taken from, unchanged.
  insertAfter(cache->lastTile.prev, t);
  return r;
}
