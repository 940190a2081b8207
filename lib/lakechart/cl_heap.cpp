// The lent heap. A header is one 8-byte unit: the link to the next free block and the block's size in units. The
// link is a unit number so that the header keeps its 8 bytes with 64-bit pointers.
#include "lakechart/cl_heap.h"

#include <cstddef>
#include <cstdint>

#include "lakechart/lake_services.h"

namespace {

struct Header {
  U32 u32Next;  // kNull, kBase or 1 + the unit number of the next free block
  U32 u32Size;  // units, header included
};
static_assert(sizeof(Header) == 8);

constexpr U32 kNull = 0;
constexpr U32 kBase = 0xFFFFFFFFu;
constexpr U32 kUnit = sizeof(Header);
constexpr const char *kFile = "ClMalloc.c";

Header *heapStart = nullptr;
U8 *heapEnd = nullptr;
U32 heapSize = 0;
Header base = {kNull, 0};
Header *freep = nullptr;
U32 unNumAllocUnits = 0;
U32 ulMaxUnitsAllocated = 0;
U32 s_u32FailCountdown = 0;

U32 LinkOf(const Header *p) {
  return p == &base ? kBase : static_cast<U32>(p - heapStart) + 1;
}

bool Inside(const void *pv) {
  const U8 *puc = static_cast<const U8 *>(pv);
  return heapStart != nullptr && puc >= reinterpret_cast<U8 *>(heapStart) && puc < heapEnd;
}

// The node a link names; nullptr for a null link or one outside the heap (the caller reports which).
Header *Node(U32 u32Link) {
  if (u32Link == kBase) return &base;
  if (u32Link == kNull || u32Link > heapSize) return nullptr;
  return heapStart + (u32Link - 1);
}

// Address order with the anchor below every block.
S64 Key(const Header *p) { return p == &base ? -1 : static_cast<S64>(p - heapStart); }

void Fatal(U32 u32Line, const char *pcText) { LAKE_vFatal(kFile, u32Line, pcText); }

void SetUpList() {
  if (freep == nullptr) {
    base.u32Next = kBase;
    base.u32Size = 0;
    freep = &base;
  }
}

}  // namespace

void ClDumpFreeList(void) {
  if (heapStart == nullptr) LAKE_vLog("Heap does not exist.");
  LAKE_vLog("Header Size: %ld", static_cast<long>(kUnit));
  LAKE_vLog("Heap Size: %ld units\t%ld bytes", static_cast<long>(heapSize), static_cast<long>(heapSize) * kUnit);
  const U8 *pucStart = reinterpret_cast<U8 *>(heapStart);
  LAKE_vLog("Heap Start: %p", static_cast<const void *>(pucStart));
  LAKE_vLog("Heap End: %p", static_cast<const void *>(heapSize == 0 ? pucStart : pucStart + heapSize * kUnit - 1));
  const Header *pFrom = freep != nullptr ? freep : &base;
  LAKE_vLog("cl_malloc Search Start:\t%p", static_cast<const void *>(Node(pFrom->u32Next)));
  LAKE_vLog("cl_malloc Search End:\t%p", static_cast<const void *>(pFrom));
  LAKE_vLog("Free List\n----------\n");
  U32 u32Link = base.u32Next;
  for (long lIndex = 1; u32Link != kBase; ++lIndex) {
    if (u32Link == kNull) {
      LAKE_vLog("Free list pointer is NULL");
      break;
    }
    const Header *p = Node(u32Link);
    if (p == nullptr || !Inside(p)) {
      LAKE_vLog("Free list pointer is INVALID - %p", reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(heapStart) + (u32Link - 1) * kUnit));
      break;
    }
    const U8 *puc = reinterpret_cast<const U8 *>(p);
    LAKE_vLog("Index:%ld \tStart:%p \tLast:%ld \tsize:%ld \tbytes:%ld \tNext:%p", lIndex,
              static_cast<const void *>(puc), static_cast<long>(reinterpret_cast<intptr_t>(puc + p->u32Size * kUnit - 1)),
              static_cast<long>(p->u32Size), static_cast<long>(p->u32Size) * kUnit,
              static_cast<const void *>(Node(p->u32Next)));
    u32Link = p->u32Next;
    if (lIndex > static_cast<long>(heapSize) + 1) break;  // a loop that never returns to the anchor
  }
  LAKE_vSleepMs(2000);
}

S32 ClSetHeap(U8 *pucBlock, U32 u32Size) {
  if (pucBlock == nullptr || u32Size <= 15 || heapStart != nullptr) return 0;
  heapStart = reinterpret_cast<Header *>(pucBlock);
  heapSize = u32Size / kUnit;
  heapEnd = pucBlock + heapSize * kUnit;
  base.u32Next = kBase;
  base.u32Size = 0;
  freep = &base;
  heapStart->u32Size = heapSize;
  heapStart->u32Next = kNull;
  unNumAllocUnits = heapSize;  // the free below takes them back
  cl_free(heapStart + 1);
  unNumAllocUnits = 0;
  return 1;
}

S32 ClReleaseHeap(U8 **ppucBlock) {
  if (ppucBlock != nullptr) *ppucBlock = reinterpret_cast<U8 *>(heapStart);
  heapStart = nullptr;
  heapEnd = nullptr;
  heapSize = 0;
  unNumAllocUnits = 0;
  base.u32Next = kBase;
  base.u32Size = 0;
  freep = &base;
  return 1;
}

void *cl_malloc(U32 u32Bytes) {
  if (heapStart == nullptr) Fatal(__LINE__, "Heap ptr is NULL");
  if (u32Bytes == 0) {
    // An empty card file asks for nothing: refused, not fatal.
    LAKE_vLog("cl_malloc: request 0 bytes");
    return nullptr;
  }
  const U64 u64Units = (static_cast<U64>(u32Bytes) + kUnit - 1) / kUnit + 1;
  if (u64Units > heapSize) return nullptr;
  if (s_u32FailCountdown != 0 && --s_u32FailCountdown == 0) return nullptr;
  const U32 units = static_cast<U32>(u64Units);
  SetUpList();
  Header *prevp = freep;
  for (Header *p = Node(prevp->u32Next);; prevp = p, p = Node(p->u32Next)) {
    if (p == nullptr) {
      ClDumpFreeList();
      Fatal(__LINE__, prevp->u32Next == kNull ? "null ptr in free list" : "invalid ptr free list");
    }
    if (p->u32Size == units) {
      prevp->u32Next = p->u32Next;
    } else if (p->u32Size > units) {
      Header *pNew = p + (p->u32Size - units);
      if (!Inside(pNew)) {
        ClDumpFreeList();
        Fatal(__LINE__, "invalid ptr free list");
      }
      p->u32Size -= units;
      p = pNew;
      p->u32Size = units;
    } else if (p == freep) {
      // The whole list searched: a card's sizes can reach this, so it is exhausted memory, not a reset.
      LAKE_vLog("cl_malloc: wrapped around free list, %u bytes not available", static_cast<unsigned>(u32Bytes));
      ClDumpFreeList();
      return nullptr;
    } else {
      continue;
    }
    freep = prevp;
    unNumAllocUnits += units;
    if (unNumAllocUnits > ulMaxUnitsAllocated) ulMaxUnitsAllocated = unNumAllocUnits;
    return p + 1;
  }
}

void *lm_malloc(U32 u32Bytes) { return cl_malloc(u32Bytes); }

void cl_free(void *pvPayload) {
  if (heapStart == nullptr) Fatal(__LINE__, "Heap ptr is NULL");
  if (pvPayload == nullptr) Fatal(__LINE__, "ptr is NULL");
  Header *bp = static_cast<Header *>(pvPayload) - 1;
  if (!Inside(bp)) Fatal(__LINE__, "invalid ptr free list");
  SetUpList();
  Header *p = freep;
  for (U64 u64Steps = 0;; ++u64Steps) {
    if (p == bp) return;  // already free
    Header *pNext = Node(p->u32Next);
    if (pNext == nullptr || u64Steps > heapSize + 1) {
      ClDumpFreeList();
      Fatal(__LINE__, p->u32Next == kNull ? "null ptr in free list" : "invalid ptr free list");
    }
    if (Key(bp) > Key(p) && Key(bp) < Key(pNext)) break;
    if (Key(p) >= Key(pNext) && (Key(bp) > Key(p) || Key(bp) < Key(pNext))) break;
    p = pNext;
  }
  unNumAllocUnits -= bp->u32Size;
  Header *pNext = Node(p->u32Next);
  if (pNext != &base && bp + bp->u32Size == pNext) {
    bp->u32Size += pNext->u32Size;
    bp->u32Next = pNext->u32Next;
  } else {
    bp->u32Next = p->u32Next;
  }
  if (p != &base && p + p->u32Size == bp) {
    p->u32Size += bp->u32Size;
    p->u32Next = bp->u32Next;
  } else {
    p->u32Next = LinkOf(bp);
  }
  freep = p;
}

BOOLEAN cl_chkmalloc(U32 u32Bytes) {
  return (static_cast<U64>(u32Bytes) + kUnit - 1) / kUnit + 1 <= heapSize ? TRUE : FALSE;
}

U32 ClFreeMemorySize(void) { return kUnit * (heapSize - unNumAllocUnits - 1); }

U8 *cl_heap_pucBlock(void) { return reinterpret_cast<U8 *>(heapStart); }
U32 cl_heap_u32Bytes(void) { return heapSize * kUnit; }
U32 cl_heap_u32MaxUnitsAllocated(void) { return ulMaxUnitsAllocated; }
void cl_heap_vFailAllocation(U32 u32K) { s_u32FailCountdown = u32K; }
BOOLEAN cl_heap_bFailurePending(void) { return s_u32FailCountdown != 0 ? TRUE : FALSE; }
