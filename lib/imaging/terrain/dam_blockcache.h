// The shared pool of equal-sized terrain blocks and the scratch buffer for compressed textures. The pool never
// evicts by itself: when every block is in use acquisition yields gNullBlock, and the caller frees the blocks not
// used since the last refinement pass began (DiscardUnusedBlocks). Nothing is allocated after set-up.
#pragma once
#include "corvan/types.h"

struct DamTile;

typedef struct BlockDesc {
  S32 id;  // -1 for the null block
  BlockDesc *prev, *next;  // neighbours in the use list; null when not listed
  U8 *data;
  DamTile *owner;  // null when free
  S16 slot;        // owner's block slot, -1 when free
  S32 state;       // 0 unusable, 1 empty, 2 loading, 3 loaded
} BlockDesc;

constexpr S32 DAM_MAX_CACHE_BLOCKS = 32766;

typedef struct {
  U8 *blockMemory;
  S32 ownsMemory;
  BlockDesc *blocks;
  S32 *freeIds;  // entries usedCount .. blockCount - 1 are free
  S32 blockCount;
  S32 usedCount;
  S32 blockSize;
  S32 listCount;  // the pass marker included once linked
  BlockDesc head, tail;  // most recently used after head, least before tail
  BlockDesc passMarker;
} BlockCache;

extern BlockCache gBlockCache;
extern BlockDesc gNullBlock;

extern U8 *gLoadBuffer;
extern S32 gLoadBufferSize;
extern S32 gOwnsLoadBuffer;

// block count x block size, or 0 (the counts are refused or the allocator cannot give the arrays).
S32 InitBlockCache(S32 blockCount, S32 blockSize, U8 *blockMemory);
void ReleaseBlockCache(void);
S32 InitLoadBuffer(S32 size, U8 *buffer);
void ReleaseLoadBuffer(void);
// Releases up to n blocks from the tail, stopping at the pass marker (n < 0: all behind it); returns the drop in
// the list count.
S32 DiscardUnusedBlocks(S32 n);
S32 GetLoadedBlocks(void);
// BeginNewRefinement is declared with the library's interface (dam_lib.h).

// The block in the tile's slot, or a free one linked as most recently used, or gNullBlock when none is free.
BlockDesc *BlockCache_Acquire(DamTile *tile, S32 slot);
// A loaded block used by the refinement moves to the front (linked there if it was not listed).
void BlockCache_Touch(BlockDesc *block);
// Detaches the block from its tile and, when listed, gives it back to the free stack.
void BlockCache_ReleaseOne(BlockDesc *block);
// Releases from the tail up to n blocks behind the pass marker (n < 0: all of them); nothing before a first pass.
void BlockCache_ReleaseUnused(S32 n);
