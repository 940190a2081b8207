#include "imaging/terrain/dam_blockcache.h"

#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/terrain/dam_lib.h"
#include "imaging/terrain/dam_tile.h"

BlockCache gBlockCache = {};
BlockDesc gNullBlock = {-1, nullptr, nullptr, nullptr, nullptr, -1, 0};

U8 *gLoadBuffer = nullptr;
S32 gLoadBufferSize = 0;
S32 gOwnsLoadBuffer = 0;

namespace {

void linkAfterHead(BlockDesc *b) {
  BlockDesc *h = &gBlockCache.head;
  b->prev = h;
  b->next = h->next;
  h->next->prev = b;
  h->next = b;
}

void unlink(BlockDesc *b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->prev = b->next = nullptr;
}

bool listed(const BlockDesc *b) { return b->prev != nullptr; }

void resetLists() {
  std::memset(&gBlockCache.head, 0, sizeof gBlockCache.head);
  std::memset(&gBlockCache.tail, 0, sizeof gBlockCache.tail);
  std::memset(&gBlockCache.passMarker, 0, sizeof gBlockCache.passMarker);
  gBlockCache.head.next = &gBlockCache.tail;
  gBlockCache.tail.prev = &gBlockCache.head;
}

}  // namespace

S32 InitBlockCache(S32 blockCount, S32 blockSize, U8 *blockMemory) {
  BlockCache &c = gBlockCache;
  if (blockCount <= 0 || blockCount > DAM_MAX_CACHE_BLOCKS || blockSize <= 0) {
    iit_vLog("Terrain block cache: %d blocks of %d bytes refused", blockCount, blockSize);
    return 0;
  }
  const U64 total = static_cast<U64>(blockCount) * static_cast<U64>(blockSize);
  U8 *memory = blockMemory;
  if (!memory) {
    memory = total <= 0xFFFFFFFFu ? static_cast<U8 *>(iit_pvMalloc(static_cast<U32>(total))) : nullptr;
    if (!memory) {
      iit_vLog("Terrain block cache: no memory for %d blocks of %d bytes", blockCount, blockSize);
      return 0;
    }
  }
  auto *blocks = static_cast<BlockDesc *>(iit_pvMalloc(static_cast<U32>(sizeof(BlockDesc) * blockCount)));
  auto *freeIds = static_cast<S32 *>(iit_pvMalloc(static_cast<U32>(sizeof(S32) * blockCount)));
  if (!blocks || !freeIds) {
    iit_vFree(blocks);
    iit_vFree(freeIds);
    if (!blockMemory) iit_vFree(memory);
    iit_vLog("Terrain block cache: no memory for the descriptors of %d blocks", blockCount);
    return 0;
  }
  std::memset(blocks, 0, sizeof(BlockDesc) * blockCount);
  for (S32 i = 0; i < blockCount; ++i) {
    freeIds[i] = i;
    blocks[i].id = i;
    blocks[i].data = memory + static_cast<size_t>(i) * static_cast<size_t>(blockSize);
    blocks[i].slot = -1;
    blocks[i].state = 1;
  }
  c.blockMemory = memory;
  c.ownsMemory = blockMemory ? 0 : 1;
  c.blocks = blocks;
  c.freeIds = freeIds;
  c.usedCount = 0;
  c.listCount = 0;
  c.blockCount = blockCount;
  c.blockSize = blockSize;
  resetLists();
  return static_cast<S32>(total);
}

void ReleaseBlockCache(void) {
  BlockCache &c = gBlockCache;
  if (c.ownsMemory) iit_vFree(c.blockMemory);
  iit_vFree(c.blocks);
  iit_vFree(c.freeIds);
  c = BlockCache{};
}

S32 InitLoadBuffer(S32 size, U8 *buffer) {
  if (buffer) {
    gLoadBuffer = buffer;
    gLoadBufferSize = size;
    gOwnsLoadBuffer = 0;
    return 1;
  }
  gLoadBuffer = size > 0 ? static_cast<U8 *>(iit_pvMalloc(static_cast<U32>(size))) : nullptr;
  gOwnsLoadBuffer = gLoadBuffer ? 1 : 0;
  gLoadBufferSize = gLoadBuffer ? size : 0;
  if (!gLoadBuffer) iit_vLog("Terrain load buffer: no memory for %d bytes", size);
  return gLoadBuffer ? 1 : 0;
}

void ReleaseLoadBuffer(void) {
  if (gOwnsLoadBuffer) iit_vFree(gLoadBuffer);
  gLoadBuffer = nullptr;
  gLoadBufferSize = 0;
  gOwnsLoadBuffer = 0;
}

void BeginNewRefinement(void) {
  BlockCache &c = gBlockCache;
  if (!c.blocks) return;  // not set up: there is no list to mark
  BlockDesc *m = &c.passMarker;
  if (c.head.next == m) return;
  if (listed(m)) {
    unlink(m);
  } else {
    ++c.listCount;
  }
  linkAfterHead(m);
}

S32 DiscardUnusedBlocks(S32 n) {
  const S32 before = gBlockCache.listCount;
  BlockCache_ReleaseUnused(n);
  return before - gBlockCache.listCount;
}

S32 GetLoadedBlocks(void) { return gBlockCache.listCount; }

BlockDesc *BlockCache_Acquire(DamTile *tile, S32 slot) {
  BlockCache &c = gBlockCache;
  const S16 id = tile->blockSlot[slot];
  if (id >= 0 && id < c.blockCount) return &c.blocks[id];
  if (!c.blocks || c.usedCount >= c.blockCount) return &gNullBlock;
  BlockDesc *b = &c.blocks[c.freeIds[c.usedCount]];
  linkAfterHead(b);
  b->state = 1;
  b->owner = tile;
  b->slot = static_cast<S16>(slot);
  tile->blockSlot[slot] = static_cast<S16>(b->id);
  ++c.usedCount;
  ++c.listCount;
  return b;
}

void BlockCache_Touch(BlockDesc *b) {
  if (b->id < 0) return;
  if (listed(b)) {
    unlink(b);
  } else {
    ++gBlockCache.listCount;
  }
  linkAfterHead(b);
}

void BlockCache_ReleaseOne(BlockDesc *b) {
  BlockCache &c = gBlockCache;
  if (b->id < 0) return;  // the null block belongs to no tile
  DamTile *owner = b->owner;
  // Only a loaded block was counted: a failed one (still loading) must not lower the count.
  const bool wasLoaded = b->state == 3;
  if (owner && b->slot >= 0) owner->blockSlot[b->slot] = -1;
  if (c.usedCount >= 1 && listed(b)) {
    unlink(b);
    --c.listCount;
    --c.usedCount;
    c.freeIds[c.usedCount] = b->id;
    b->owner = nullptr;
    b->slot = -1;
    b->state = 1;
  }
  if (owner && wasLoaded) --owner->loadedBlocks;
}

void BlockCache_ReleaseUnused(S32 n) {
  BlockCache &c = gBlockCache;
  if (!listed(&c.passMarker) || n == 0) return;
  while (c.tail.prev != &c.passMarker && n != 0) {
    BlockCache_ReleaseOne(c.tail.prev);
    --n;
  }
}
