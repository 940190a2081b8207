// The allocator: eight partitions of fixed-size blocks; a block is freed by its address alone.
#pragma once
#include "corvan/types.h"

// A block of at least u32Size bytes from the smallest partition that fits, falling back to larger partitions;
// while all fitting partitions are exhausted, waits until a block is freed in any of them.
// A request above the largest block (819,896 bytes) is fatal.
void *H_MEMORY_pvMalloc(U32 u32Size);
// As H_MEMORY_pvMalloc, but NULL instead of waiting.
void *H_MEMORY_pvMallocNoWait(U32 u32Size);
// H_MEMORY_pvMalloc of the product, cleared.
void *H_MEMORY_pvCalloc(U32 u32Count, U32 u32Size);
// The block that holds the data now: the same block when it already lies in the smallest partition that fits,
// else a new block with min(old, new) bytes copied, the old one freed. NULL: a plain allocation.
void *H_MEMORY_pvRealloc(void *pvBlock, U32 u32Size);
// A copy of the text in a block of its own (NULL for NULL).
char *U_UTILS_strdup(const char *pcText);
// Gives the block back; NULL and addresses that are no block are ignored.
void H_MEMORY_vFree(void *pvBlock);
// Releases a received message: acknowledges it when its sender named a semaphore, frees it otherwise.
void H_MEMORY_vDumpMail(void *pvMessage);

// Allocation requests so far (all forms), for tests and benchmarks that check what a path allocates.
U64 H_MEMORY_u64AllocationCount(void);

// Blocks of all partitions handed out and not given back, for tests that check a path releases what it took.
U32 H_MEMORY_u32BlocksInUse(void);

// Usable bytes of the block at this address (0 when it is no block).
U32 H_MEMORY_u32BlockSize(const void *pvBlock);

// Usable bytes of the largest block.
constexpr U32 H_MEMORY_MAX_BLOCK = 819896;

// Usable bytes of each partition's blocks, smallest first.
constexpr U32 H_MEMORY_BLOCK_SIZES[] = {44, 168, 1024, 4096, 8796, 16384, 65536, H_MEMORY_MAX_BLOCK};
// The partition that the records and messages of the busiest tasks are sized for: a record above it takes a
// block of a partition with far fewer blocks.
constexpr U32 H_MEMORY_SMALL_BLOCK = H_MEMORY_BLOCK_SIZES[1];

// Blocks handed out and not given back in the partition whose blocks hold u32Usable bytes (0: no such partition).
U32 H_MEMORY_u32BlocksInUseOfSize(U32 u32Usable);

// From now on each allocation records where it was made (also at the start when CORVAN_MEMORY_SITES is set and not
// "0"); the use dump then names the call chain behind every group of blocks.
void H_MEMORY_vRecordSites(void);
// Logs each partition's blocks in use counted by owner task (and by site when recorded), largest groups first:
// "  %u bytes: %u of %u in use", then "    %u task #%d (%s)[ at FRAME < FRAME ...]", frames as "file+0xOFFSET".
void H_MEMORY_vDumpUse(void);
