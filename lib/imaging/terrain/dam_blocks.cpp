#include "imaging/terrain/dam_blocks.h"

#include <cstdio>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_tile.h"
#include "imaging/terrain/dam_tilefile.h"
#include "imaging/terrain/dataset_mgr.h"

DamLoadBlockFn DamTile_sLoadBlockCallback = DoLoadBlock;

namespace {

// One compressed block at a time: block loads never overlap.
U8 s_staging[DAM_STAGING_BYTES];

bool readAt(FILE *f, long position, U8 *to, size_t n) {
  return position >= 0 && std::fseek(f, position, SEEK_SET) == 0 && std::fread(to, 1, n, f) == n;
}

// Reads block b of the tile into the descriptor's data: 0 or the loader's code.
S32 readBlock(FILE *f, const char *path, U32 base, const DamTile *tile, S32 b, BlockDesc *d) {
  const S32 capacity = tile->blockSize <= gBlockCache.blockSize ? tile->blockSize : gBlockCache.blockSize;
  if (tile->blockFlags & DAM_BLOCKS_FIXED) {
    const long long at = static_cast<long long>(base) + tile->blockOrigin + static_cast<long long>(b) * tile->blockSize;
    if (tile->blockSize > gBlockCache.blockSize) {
      iit_vLog("Terrain tile file %s: block size %u exceeds the cache's %d", path, tile->blockSize,
               gBlockCache.blockSize);
      return DAM_ERR_READ;
    }
    if (!readAt(f, static_cast<long>(at), d->data, tile->blockSize)) {
      iit_vLog("Terrain tile file %s: block %d cut short", path, b);
      return DAM_ERR_READ;
    }
    return 0;
  }
  if (!tile->blockOffsets || b + 1 >= DAM_MAX_BLOCKS) return DAM_ERR_RANGE;
  const long long start = tile->blockOffsets[b], end = tile->blockOffsets[b + 1];
  const long long length = end - start;
  const bool zlib = (tile->blockFlags & DAM_BLOCKS_ZLIB) != 0;
  // The block table is the file's word: a length the buffer cannot hold is refused, not read.
  if (start < 0 || length < 0 || length > (zlib ? DAM_STAGING_BYTES : capacity)) {
    iit_vLog("Terrain tile file %s: block %d length %lld refused", path, b, length);
    return DAM_ERR_READ;
  }
  U8 *to = zlib ? s_staging : d->data;
  if (!readAt(f, static_cast<long>(base + start), to, static_cast<size_t>(length))) {
    iit_vLog("Terrain tile file %s: block %d cut short", path, b);
    return DAM_ERR_READ;
  }
  if (!zlib) return 0;
  // The block size is a capacity: node records make blocks of any length up to it.
  U32 produced = static_cast<U32>(capacity);
  const S32 status = Zipper_DecodeData(s_staging, static_cast<U32>(length), d->data, &produced);
  if (status != 0) {
    iit_vLog("Terrain tile file %s: block %d does not inflate (%d)", path, b, status);
    return status;
  }
  return 0;
}

}  // namespace

DamLoadBlockFn SetLoadBlockCallback(DamLoadBlockFn fn) {
  const DamLoadBlockFn previous = DamTile_sLoadBlockCallback;
  DamTile_sLoadBlockCallback = fn;
  return previous;
}

S32 DamTile_LoadBlock(DamTile *tile, S32 block) {
  if (block < 0 || block >= tile->blockCount || block >= DAM_MAX_BLOCKS) return DAM_ERR_RANGE;
  BlockDesc *d = BlockCache_Acquire(tile, block);
  switch (d->state) {
  case 0: return DAM_ERR_NO_BLOCK;
  case 1:
    d->state = 2;
    return DamTile_sLoadBlockCallback ? DamTile_sLoadBlockCallback(tile->tileIndex, block) : DAM_ERR_NO_BLOCK;
  default: return 0;
  }
}

S32 DoLoadBlock(S32 tileIndex, S32 block) {
  DamTile *tile = DatasetMgr_GetLoadedTile(&gDatasetMgr, tileIndex);
  if (!tile) return DAM_ERR_NOT_LOADED;
  if (block < 0 || block >= tile->blockCount || block >= DAM_MAX_BLOCKS) return DAM_ERR_RANGE;
  char path[DAM_PATH_BYTES];
  U32 base = 0;
  FILE *f = DatasetMgr_GetTileFileInfo(&gDatasetMgr, tileIndex, path, &base) ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    iit_vLog("Terrain tile %d: file %s does not open", tileIndex, path);
    return DAM_ERR_OPEN;
  }
  BlockDesc *d = BlockCache_Acquire(tile, block);
  if (d->state == 0) {
    std::fclose(f);
    return DAM_ERR_NO_BLOCK;
  }
  d->state = 2;
  const S32 result = readBlock(f, path, base, tile, block, d);
  std::fclose(f);
  if (result != 0) return result;  // the block stays "loading" until released
  ++tile->loadedBlocks;
  d->state = 3;
  return 0;
}

S32 DoLoadStage(S32 tileIndex, S32 stage) {
  DamTile *tile = DatasetMgr_GetLoadedTile(&gDatasetMgr, tileIndex);
  if (!tile) return DAM_ERR_NOT_LOADED;
  if (stage < 0 || stage >= tile->stageCount || !tile->stageRecords) return DAM_ERR_RANGE;
  const DamLoadBlockFn previous = SetLoadBlockCallback(DoLoadBlock);
  const DamStageRecord &r = tile->stageRecords[stage];
  const U32 ranges[2][2] = {{r.tree0First, r.tree0Count}, {r.tree1First, r.tree1Count}};
  S32 result = 0;
  for (int t = 0; t < 2 && result == 0; ++t) {
    const U64 first = ranges[t][0], end = first + ranges[t][1];
    if (end > tile->blockCount) {
      iit_vLog("Terrain tile %d: stage %d names blocks outside the tile", tileIndex, stage);
      result = DAM_ERR_RANGE;
      break;
    }
    for (U64 b = first; b < end && result == 0; ++b) {
      if (tile->blockSlot[b] == -1) result = DamTile_LoadBlock(tile, static_cast<S32>(b));
    }
  }
  SetLoadBlockCallback(previous);
  return result;
}

void DamTile_DiscardBlock(BlockDesc *block) { BlockCache_ReleaseOne(block); }

void DamTile_DiscardAllBlocks(DamTile *tile) {
  if (tile->blockCount == 0) return;
  // Every descriptor goes, also of blocks whose load failed: none may keep pointing at the tile.
  for (S32 b = 0; b < tile->blockCount && b < DAM_MAX_BLOCKS; ++b) {
    const S16 id = tile->blockSlot[b];
    if (id >= 0 && id < gBlockCache.blockCount) BlockCache_ReleaseOne(&gBlockCache.blocks[id]);
  }
}

void DamTile_ReleaseUnusedBlocks(S32 n) { BlockCache_ReleaseUnused(n); }
