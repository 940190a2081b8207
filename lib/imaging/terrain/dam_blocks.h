// Loading a tile's blocks of node records into the shared block cache, lazily, one file open per block.
#pragma once
#include "corvan/types.h"

struct DamTile;
struct BlockDesc;

// Codes of the block loaders.
constexpr S32 DAM_ERR_NOT_LOADED = -6;
constexpr S32 DAM_ERR_RANGE = -14;
constexpr S32 DAM_ERR_NO_BLOCK = -19;
constexpr S32 DAM_ERR_OPEN = -21;
constexpr S32 DAM_ERR_READ = -22;

typedef S32 (*DamLoadBlockFn)(S32 tileIndex, S32 block);
extern DamLoadBlockFn DamTile_sLoadBlockCallback;

// Installs the function that fills one block; returns the previous one (initially DoLoadBlock).
DamLoadBlockFn SetLoadBlockCallback(DamLoadBlockFn fn);
// Makes sure the block is loaded or being loaded: 0, -14 block outside the tile, -19 no free descriptor, or the
// load callback's result (the block then stays in state "loading" until released).
S32 DamTile_LoadBlock(DamTile *tile, S32 block);
// Reads one block of the loaded tile from its file: 0, -6, -21, -19, -22 (short read, or a length the block table
// gives that does not fit), or zlib's non-zero status.
S32 DoLoadBlock(S32 tileIndex, S32 block);
// Loads every absent block of the stage through DoLoadBlock: 0, -14 stage outside the tile (or its range outside
// the blocks), -6 tile not loaded, or the first block's error.
S32 DoLoadStage(S32 tileIndex, S32 stage);
void DamTile_DiscardBlock(BlockDesc *block);
void DamTile_DiscardAllBlocks(DamTile *tile);
void DamTile_ReleaseUnusedBlocks(S32 n);
