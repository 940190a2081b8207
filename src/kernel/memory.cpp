#include "kernel/memory.h"

#include <dlfcn.h>
#include <pthread.h>
#include <execinfo.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/mem_partition.h"
#include "kernel/reset.h"
#include "kernel/task_table.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "platform/clock.h"

namespace {

// Every block starts with a header holding its partition number; the header keeps the address handed out
// aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);
constexpr size_t kPartitions = 8;

constexpr size_t blockSize(size_t usable) { return (usable + kHeader + kHeader - 1) / kHeader * kHeader; }

typedef struct {
  size_t partition_body;  // offset inside the static area
  size_t partition_size;  // block size including the header
  size_t partition_count;
  size_t usable;
} MAP_CONFIG;

constexpr const U32 (&kUsable)[kPartitions] = H_MEMORY_BLOCK_SIZES;
constexpr size_t kCount[kPartitions] = {2700, 1000, 80, 500, 250, 15, 10, 8};
// The sites and the dump index the rows in the configured order, which is the sorted one.
static_assert(std::is_sorted(std::begin(kUsable), std::end(kUsable)));

constexpr size_t areaSize() {
  size_t total = 0;
  for (size_t i = 0; i < kPartitions; ++i) total += blockSize(kUsable[i]) * kCount[i];
  return total;
}

alignas(std::max_align_t) BYTE s_partitionData[areaSize()];

typedef struct {
  U32 partition_size;  // usable bytes
  MAP map;
} MAP_LIST;

MAP_LIST s_partitions[kPartitions];
std::once_flag s_bInitialized;

// A waiting allocation wakes on a block freed in any partition it could use, not only the smallest that fits:
// blocks freed in larger partitions would otherwise stay free while every waiter sleeps.
pthread_mutex_t s_freedMutex;
pthread_cond_t s_freedCond;
std::atomic<U32> s_u32Waiters{0};


// Where each block in use was taken, recorded only on request (CORVAN_MEMORY_SITES): the caller of the allocator
// and the calls above it. Written by the block's owner, read by the dump while tasks run, hence atomics.
constexpr size_t kSiteFrames = 6;
typedef std::array<std::atomic<void *>, kSiteFrames> SITE;
std::atomic<SITE *> s_apSites[kPartitions];  // per partition list row, one per block
std::atomic<bool> s_bRecordSites{false};
std::once_flag s_sitesCreated;
size_t s_aBlockBytes[kPartitions];  // per list row, with the header
BYTE *s_apBody[kPartitions];

void recordSitesFromNow() {
  std::call_once(s_sitesCreated, [] {
    for (size_t i = 0; i < kPartitions; ++i) {
      s_apSites[i].store(new SITE[kCount[i]](), std::memory_order_release);
    }
  });
  s_bRecordSites = true;
}

void initialise() {
  size_t body = 0;
  size_t nRows = 0;
  for (size_t i = 0; i < kPartitions; ++i) {
    const MAP_CONFIG row = {body, blockSize(kUsable[i]), kCount[i], kUsable[i]};
    body += row.partition_size * row.partition_count;
    const MAP map = L_MEM_Create(s_partitionData + row.partition_body, static_cast<U32>(row.partition_size),
                                 static_cast<U32>(row.partition_count));
    s_partitions[nRows++] = {static_cast<U32>(row.usable), map};
  }
  std::sort(s_partitions, s_partitions + nRows,
            [](const MAP_LIST &a, const MAP_LIST &b) { return a.partition_size < b.partition_size; });
  // The bodies follow one another in the area in the order of the configuration, smallest first.
  size_t start = 0;
  for (size_t i = 0; i < kPartitions; ++i) {
    s_apBody[i] = s_partitionData + start;
    s_aBlockBytes[i] = blockSize(s_partitions[i].partition_size);
    start += s_aBlockBytes[i] * kCount[i];
  }
  TASK_vInitWaitPoint(&s_freedMutex, &s_freedCond);
  const char *pcSites = std::getenv("CORVAN_MEMORY_SITES");
  if (pcSites != nullptr && std::strcmp(pcSites, "0") != 0) recordSitesFromNow();
}

// The row of the partition list for a partition number.
size_t rowOf(MAP map) {
  for (size_t i = 0; i < kPartitions; ++i) {
    if (s_partitions[i].map == map) return i;
  }
  return kPartitions;
}

SITE *siteOf(size_t row, const void *pvHeader) {
  SITE *pSites = row < kPartitions ? s_apSites[row].load(std::memory_order_acquire) : nullptr;
  if (pSites == nullptr) return nullptr;
  return &pSites[static_cast<size_t>(static_cast<const BYTE *>(pvHeader) - s_apBody[row]) / s_aBlockBytes[row]];
}

// The caller's frame and those above it; the allocator's own frames are skipped.
void recordSite(size_t row, const void *pvHeader, void *pvCaller) {
  SITE *pSite = siteOf(row, pvHeader);
  if (pSite == nullptr) return;
  void *apvFrames[16];
  const int nFrames = backtrace(apvFrames, 16);
  int nFirst = 0;
  while (nFirst < nFrames && apvFrames[nFirst] != pvCaller) ++nFirst;
  if (nFirst == nFrames) {
    (*pSite)[0].store(pvCaller, std::memory_order_relaxed);
    for (size_t i = 1; i < kSiteFrames; ++i) (*pSite)[i].store(nullptr, std::memory_order_relaxed);
    return;
  }
  for (size_t i = 0; i < kSiteFrames; ++i) {
    const int n = nFirst + static_cast<int>(i);
    (*pSite)[i].store(n < nFrames ? apvFrames[n] : nullptr, std::memory_order_relaxed);
  }
}

void forgetSite(size_t row, const void *pvHeader) {
  if (SITE *pSite = siteOf(row, pvHeader)) (*pSite)[0].store(nullptr, std::memory_order_relaxed);
}

// "file+0xOFFSET" of a return address, the offset that addr2line takes (the call, not the return).
std::string frameText(void *pvFrame) {
  Dl_info info = {};
  char acText[160];
  const uintptr_t address = reinterpret_cast<uintptr_t>(pvFrame) - 1;
  if (dladdr(reinterpret_cast<void *>(address), &info) == 0 || info.dli_fname == nullptr) {
    std::snprintf(acText, sizeof(acText), "0x%lx", static_cast<unsigned long>(address));
  } else if (info.dli_sname != nullptr) {
    std::snprintf(acText, sizeof(acText), "%s(%s+0x%lx)", LOG_pcBaseName(info.dli_fname), info.dli_sname,
                  static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(info.dli_saddr)));
  } else {
    std::snprintf(acText, sizeof(acText), "%s+0x%lx", LOG_pcBaseName(info.dli_fname),
                  static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(info.dli_fbase)));
  }
  return acText;
}

// The blocks in use of one partition, counted by owner and, when recorded, by site; the largest groups first,
// at most nGroups of them.
void logUse(size_t row, size_t nGroups) {
  const MAP map = s_partitions[row].map;
  const U32 u32Count = static_cast<U32>(kCount[row]);
  std::vector<TASK> owners(u32Count);
  if (L_MEM_u32Owners(map, owners.data(), u32Count) == 0) {
    log_me("  %u bytes: busy", static_cast<unsigned>(s_partitions[row].partition_size));
    return;
  }
  typedef std::pair<TASK, std::array<void *, kSiteFrames>> KEY;
  std::map<KEY, U32> groups;
  U32 u32InUse = 0;
  const SITE *pSites = s_apSites[row].load(std::memory_order_acquire);
  for (U32 i = 0; i < u32Count; ++i) {
    if (owners[i] == 0) continue;
    ++u32InUse;
    KEY key{owners[i], {}};
    if (pSites != nullptr) {
      for (size_t f = 0; f < kSiteFrames; ++f) key.second[f] = pSites[i][f].load(std::memory_order_relaxed);
    }
    ++groups[key];
  }
  log_me("  %u bytes: %u of %u in use", static_cast<unsigned>(s_partitions[row].partition_size),
         static_cast<unsigned>(u32InUse), static_cast<unsigned>(u32Count));
  std::vector<std::pair<U32, KEY>> sorted;
  for (const auto &group : groups) sorted.emplace_back(group.second, group.first);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  if (sorted.size() > nGroups) sorted.resize(nGroups);
  for (const auto &group : sorted) {
    std::string sSite;
    for (void *pvFrame : group.second.second) {
      if (pvFrame == nullptr) break;
      sSite += (sSite.empty() ? " at " : " < ") + frameText(pvFrame);
    }
    if (pSites != nullptr && sSite.empty()) sSite = " at (not recorded)";
    log_me("    %u task #%d (%s)%s", static_cast<unsigned>(group.first), group.second.first,
           get_task_name(group.second.first), sSite.c_str());
  }
}

// Index of the smallest partition that fits; fatal when none does.
size_t smallestFitting(U64 u64Size) {
  std::call_once(s_bInitialized, initialise);
  for (size_t i = 0; i < kPartitions; ++i) {
    if (s_partitions[i].partition_size >= u64Size) return i;
  }
  ERROR_error(__FILE__, __LINE__, "Requesting a partition that is too large");
  U_RESET_vReset();
}

void *handOut(void *pvHeader, MAP map) {
  std::memset(pvHeader, 0, kHeader);
  *static_cast<U32 *>(pvHeader) = static_cast<U32>(map);
  return static_cast<BYTE *>(pvHeader) + kHeader;
}

std::atomic<U64> s_u64Allocations{0};

// A task that waits longer than this for a block has its wait logged once, with who holds the partition.
constexpr U32 kLongWaitSeconds = 5;

void *handOutRecorded(size_t row, void *pvHeader, void *pvCaller) {
  if (s_bRecordSites.load(std::memory_order_relaxed)) recordSite(row, pvHeader, pvCaller);
  return handOut(pvHeader, s_partitions[row].map);
}

// The first free block from the partition at row `first` up; its row in *pRow.
void *takeFitting(size_t first, size_t *pRow) {
  for (size_t i = first; i < kPartitions; ++i) {
    if (void *pvHeader = L_MEM_Allocate(s_partitions[i].map)) {
      *pRow = i;
      return pvHeader;
    }
  }
  return nullptr;
}

// Waits for as long as it takes; a long wait is logged with the holders, and its end.
void *waitFor(size_t first, U64 u64Request, size_t *pRow) {
  struct timespec tDeadline;
  L_CLOCK_PrepTimeoutSeconds(&tDeadline, kLongWaitSeconds);
  U64 u64Logged = 0;  // when the long wait was logged
  pthread_mutex_lock(&s_freedMutex);
  s_u32Waiters.fetch_add(1);
  void *pvHeader;
  while ((pvHeader = takeFitting(first, pRow)) == nullptr) {
    L_TASK_Deactivate();
    const int rc = PLATFORM_CLOCK_nCondWait(&s_freedCond, &s_freedMutex, u64Logged == 0 ? &tDeadline : nullptr);
    L_TASK_Activate();
    if (rc != ETIMEDOUT || u64Logged != 0) continue;
    pthread_mutex_unlock(&s_freedMutex);
    u64Logged = L_CLOCK_qwGetTimeInMillis();
    log_me("memory: waiting %u s for a block of %u bytes (a request of %llu): every partition that fits is exhausted",
           static_cast<unsigned>(kLongWaitSeconds), static_cast<unsigned>(s_partitions[first].partition_size),
           static_cast<unsigned long long>(u64Request));
    // Every partition that could serve it is full: their holders tell who floods or leaks.
    for (size_t i = first; i < kPartitions; ++i) logUse(i, 8);
    pthread_mutex_lock(&s_freedMutex);
  }
  s_u32Waiters.fetch_sub(1);
  pthread_mutex_unlock(&s_freedMutex);
  if (u64Logged != 0) {
    log_me("memory: a block of %u bytes came after %llu ms more", static_cast<unsigned>(s_partitions[*pRow].partition_size),
           static_cast<unsigned long long>(L_CLOCK_qwGetTimeInMillis() - u64Logged));
  }
  return pvHeader;
}

void *allocate(size_t first, bool bWait, U64 u64Request, void *pvCaller) {
  s_u64Allocations.fetch_add(1, std::memory_order_relaxed);
  size_t row = first;
  void *pvHeader = takeFitting(first, &row);
  if (pvHeader == nullptr && bWait) pvHeader = waitFor(first, u64Request, &row);
  return pvHeader != nullptr ? handOutRecorded(row, pvHeader, pvCaller) : nullptr;
}

// The partition of a block handed out by this allocator, 0 when the address is none.
MAP partitionOf(const void *pvBlock) {
  const BYTE *pu8Block = static_cast<const BYTE *>(pvBlock);
  if (pu8Block < s_partitionData + kHeader || pu8Block >= s_partitionData + sizeof(s_partitionData)) return 0;
  U32 u32Map;
  std::memcpy(&u32Map, pu8Block - kHeader, sizeof(u32Map));
  return static_cast<MAP>(u32Map);
}

U32 usableOf(MAP map) {
  for (const MAP_LIST &row : s_partitions) {
    if (row.map == map) return row.partition_size;
  }
  return 0;
}

}  // namespace

U64 H_MEMORY_u64AllocationCount(void) { return s_u64Allocations.load(std::memory_order_relaxed); }

void *H_MEMORY_pvMalloc(U32 u32Size) {
  return allocate(smallestFitting(u32Size), true, u32Size, __builtin_return_address(0));
}

void *H_MEMORY_pvMallocNoWait(U32 u32Size) {
  return allocate(smallestFitting(u32Size), false, u32Size, __builtin_return_address(0));
}

void *H_MEMORY_pvCalloc(U32 u32Count, U32 u32Size) {
  // The product is taken in 64 bits, so an overflowing request is refused instead of served short.
  const U64 u64Size = static_cast<U64>(u32Count) * u32Size;
  void *pvBlock = allocate(smallestFitting(u64Size), true, u64Size, __builtin_return_address(0));
  std::memset(pvBlock, 0, static_cast<size_t>(u64Size));
  return pvBlock;
}

void *H_MEMORY_pvRealloc(void *pvBlock, U32 u32Size) {
  void *pvCaller = __builtin_return_address(0);
  const size_t fit = smallestFitting(u32Size);
  if (pvBlock == nullptr) return allocate(fit, true, u32Size, pvCaller);
  const MAP oldMap = partitionOf(pvBlock);
  if (oldMap == s_partitions[fit].map) return pvBlock;
  void *pvNew = allocate(fit, true, u32Size, pvCaller);
  std::memcpy(pvNew, pvBlock, std::min<U32>(usableOf(oldMap), u32Size));
  H_MEMORY_vFree(pvBlock);
  return pvNew;
}

void H_MEMORY_vFree(void *pvBlock) {
  const MAP map = partitionOf(pvBlock);
  if (map == 0) return;
  BYTE *pu8Header = static_cast<BYTE *>(pvBlock) - kHeader;
  if (s_bRecordSites.load(std::memory_order_relaxed)) forgetSite(rowOf(map), pu8Header);
  L_MEM_Free(map, pu8Header);
  if (s_u32Waiters.load() != 0) {
    pthread_mutex_lock(&s_freedMutex);
    pthread_cond_broadcast(&s_freedCond);
    pthread_mutex_unlock(&s_freedMutex);
  }
}

void H_MEMORY_vRecordSites(void) {
  std::call_once(s_bInitialized, initialise);
  recordSitesFromNow();
}

void H_MEMORY_vDumpUse(void) {
  std::call_once(s_bInitialized, initialise);
  log_me("memory use by owner%s", s_bRecordSites.load() ? " and site" : " (CORVAN_MEMORY_SITES=1 adds the sites)");
  for (size_t i = 0; i < kPartitions; ++i) logUse(i, kCount[i]);
}

U32 H_MEMORY_u32BlocksInUse(void) {
  std::call_once(s_bInitialized, initialise);
  U32 n = 0;
  for (const MAP_LIST &row : s_partitions) n += L_MEM_u32InUse(row.map);
  return n;
}

U32 H_MEMORY_u32BlocksInUseOfSize(U32 u32Usable) {
  std::call_once(s_bInitialized, initialise);
  for (const MAP_LIST &row : s_partitions) {
    if (row.partition_size == u32Usable) return L_MEM_u32InUse(row.map);
  }
  return 0;
}

U32 H_MEMORY_u32BlockSize(const void *pvBlock) { return usableOf(partitionOf(pvBlock)); }

void H_MEMORY_vDumpMail(void *pvMessage) {
  if (pvMessage == nullptr) return;
  if (static_cast<MSGHEADER *>(pvMessage)->sema != 0) {
    L_MBOX_AckMessage(pvMessage);
  } else {
    H_MEMORY_vFree(pvMessage);
  }
}

char *U_UTILS_strdup(const char *pcText)
{
    if (pcText == nullptr) {
        return nullptr;
    }
    const size_t n = std::strlen(pcText) + 1;
    char *pc = static_cast<char *>(allocate(smallestFitting(n), true, n, __builtin_return_address(0)));
    std::memcpy(pc, pcText, n);
    return pc;
}
