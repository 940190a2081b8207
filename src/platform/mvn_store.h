// The internal chart store's block device. On the simulator it is a file of
// 512-byte blocks, dev/movinand under the device root, CORVAN_MOVINAND_MB
// megabytes long (64 unless set).
#pragma once
#include "corvan/types.h"

enum : U32 { MVN_BLOCK_BYTES = 512 };

// Reads or writes u32Count blocks from block u32Block on; FALSE when the range
// leaves the store or I/O fails.
BOOLEAN DD_MVN_bReadBlocks(U32 u32Block, U32 u32Count, void *pvData);
BOOLEAN DD_MVN_bWriteBlocks(U32 u32Block, U32 u32Count, const void *pvData);
// The store's size in blocks.
U32 DD_MVN_u32Blocks(void);
// Path of the block file (tests compare it).
const char *DD_MVN_pcPath(void);
