// The lake-chart library's heap: every allocation of the library comes from one block its caller lends.
// 8-byte units, a circular address-ordered free list, next fit carving from the end of a block, merging on free.
#pragma once
#include "corvan/types.h"

S32 ClSetHeap(U8 *pucBlock, U32 u32Size);
S32 ClReleaseHeap(U8 **ppucBlock);
// Null when the request is 0 bytes, larger than the heap or finds no free block large enough (logged with a dump).
void *cl_malloc(U32 u32Bytes);
void *lm_malloc(U32 u32Bytes);
void cl_free(void *pvPayload);
// Whether a request of that size is not refused outright; it does not look at what is free.
BOOLEAN cl_chkmalloc(U32 u32Bytes);
U32 ClFreeMemorySize(void);
void ClDumpFreeList(void);

// The lent block and its size in bytes (nullptr and 0 without a heap), and the most units ever handed out.
U8 *cl_heap_pucBlock(void);
U32 cl_heap_u32Bytes(void);
U32 cl_heap_u32MaxUnitsAllocated(void);
// Tests: the k-th cl_malloc from now on (1 = the next) returns null as if the heap were exhausted; 0 turns it off.
void cl_heap_vFailAllocation(U32 u32K);
// Tests: whether the failure set above is still to come.
BOOLEAN cl_heap_bFailurePending(void);
