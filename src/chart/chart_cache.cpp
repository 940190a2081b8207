#include "chart/chart_cache.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "chart/chart_age_list.h"
#include "chart/chart_lock.h"
#include "kernel/reset.h"
#include "kernel/task.h"
#include "util/filename.h"

namespace {

constexpr U32 kBlockMask = CHART_CACHE_BLOCK_SIZE - 1;
constexpr const char *kAerialFolder = "DARAVAZO/CHARTS/TOPDOWN/";

CACHE_BLOCK s_sBlocks[CHART_CACHE_BLOCKS];
FILE_CONTROL s_sFileControl[CHART_CACHE_FILES];

struct LOADED_BLOCK {
  U32 chartIndex;
  U32 nearestBlock;
  CACHE_BLOCK *pCacheBlock;
};
LOADED_BLOCK s_sLoadedBlock = {CHART_CACHE_NO_FILE, 0, nullptr};

// The free pool is the list s_psBlockPool followed by the blocks below s_u32Untouched, highest first: the order
// in which a pool linked through every block would hand them out, without touching their pages before use.
CACHE_BLOCK *s_psBlockPool = nullptr;
U32 s_u32Untouched = 0;
CACHE_BLOCK *s_psOldest = nullptr;
CACHE_BLOCK *s_psMostRecentlyUsed = nullptr;

CHART_CACHE_STATS s_sStats = {};

const CHART_JUMP_BUFFER s_aJumpBuffers[] = {
    {CHARTTASK, "s_ChartTaskJumpBuffer"}, {CHARTINFOTASK, "s_ChartInfoTaskJumpBuffer"},
    {NAVTASK, "s_NavTaskJumpBuffer"},     {VIEWTASK, "s_ViewTaskJumpBuffer"},
    {HTMLTASK, "s_HtmlTaskJumpBuffer"},   {CHART3DTASK, "s_Chart3DTaskJumpBuffer"},
    {MENUTASK, "s_MenuTaskJumpBuffer"},
};

U32 Bucket(U32 u32BlockStart) { return (u32BlockStart / CHART_CACHE_BLOCK_SIZE) % CHART_CACHE_HASH_HEADS; }

void PutBlockPool(CACHE_BLOCK *psBlock) {
  psBlock->pNewer = s_psBlockPool;
  psBlock->pOlder = nullptr;
  psBlock->pNext = nullptr;
  s_psBlockPool = psBlock;
}

CACHE_BLOCK *TakeBlockPool() {
  CACHE_BLOCK *psBlock = s_psBlockPool;
  if (psBlock != nullptr) {
    s_psBlockPool = psBlock->pNewer;
  } else if (s_u32Untouched > 0) {
    psBlock = &s_sBlocks[--s_u32Untouched];
    psBlock->pOlder = nullptr;
    psBlock->pNext = nullptr;
  }
  if (psBlock != nullptr) psBlock->pNewer = nullptr;
  return psBlock;
}

void RemoveBlockFromAgeQueue(CACHE_BLOCK *psBlock) {
  CHART_AGE_vUnlink(psBlock, s_psMostRecentlyUsed, s_psOldest);
  psBlock->pOlder = nullptr;
  psBlock->pNewer = nullptr;
}

void Add2FrontOfAgeQueue(CACHE_BLOCK *psBlock) { CHART_AGE_vAppendNewest(psBlock, s_psMostRecentlyUsed, s_psOldest); }

// Unlinks the block from its owner's hash chain.
void FreeCacheBlock(CACHE_BLOCK *psBlock) {
  CACHE_BLOCK **ppsLink = &s_sFileControl[psBlock->ownerIndex].pHashEntry[Bucket(psBlock->nearestBlock)];
  while (*ppsLink != nullptr && *ppsLink != psBlock) ppsLink = &(*ppsLink)->pNext;
  if (*ppsLink == psBlock) *ppsLink = psBlock->pNext;
  psBlock->pNext = nullptr;
}

// The least recently used block of any file goes back through the pool.
void FreeOldestCacheBlock() {
  CACHE_BLOCK *psBlock = s_psOldest;
  if (psBlock == nullptr) return;
  if (s_sLoadedBlock.pCacheBlock == psBlock) s_sLoadedBlock = {CHART_CACHE_NO_FILE, 0, nullptr};
  RemoveBlockFromAgeQueue(psBlock);
  FreeCacheBlock(psBlock);
  PutBlockPool(psBlock);
  ++s_sStats.u64Evictions;
}

CACHE_BLOCK *FindCached(const FILE_CONTROL &sFile, U32 u32BlockStart) {
  for (CACHE_BLOCK *psBlock = sFile.pHashEntry[Bucket(u32BlockStart)]; psBlock != nullptr; psBlock = psBlock->pNext) {
    if (psBlock->nearestBlock == u32BlockStart) return psBlock;
  }
  return nullptr;
}

// The block holding the address made the loaded and newest one; nullptr when it cannot be read.
CACHE_BLOCK *LookUp(SINT nChartId, U32 u32Address) {
  const U32 u32BlockStart = u32Address & ~kBlockMask;
  if (s_sLoadedBlock.chartIndex == static_cast<U32>(nChartId) && s_sLoadedBlock.nearestBlock == u32BlockStart &&
      s_sLoadedBlock.pCacheBlock != nullptr) {
    ++s_sStats.u64ShortcutHits;
    return s_sLoadedBlock.pCacheBlock;
  }
  if (nChartId < 0 || static_cast<U32>(nChartId) >= CHART_CACHE_FILES) return nullptr;
  const FILE_CONTROL &sFile = s_sFileControl[nChartId];
  if (sFile.device == DEVICE_NONE) return nullptr;
  CACHE_BLOCK *psBlock = FindCached(sFile, u32BlockStart);
  if (psBlock != nullptr) {
    ++s_sStats.u64HashHits;
    RemoveBlockFromAgeQueue(psBlock);
  } else {
    CHARTCONTEXT2 sContext = {nChartId, u32Address, 0};
    psBlock = U_CHART_CACHE_psFetchBlock(&sContext);
    if (psBlock == nullptr) {
      s_sLoadedBlock = {CHART_CACHE_NO_FILE, 0, nullptr};
      return nullptr;
    }
  }
  s_sLoadedBlock = {static_cast<U32>(nChartId), u32BlockStart, psBlock};
  Add2FrontOfAgeQueue(psBlock);
  return psBlock;
}

// A failed read: the task's recovery point takes over, or the unit stops when the task has none.
// Caller holds RES_CHART_CACHE.
bool bOpenFile(SINT nChartId) {
  return nChartId >= 0 && static_cast<U32>(nChartId) < CHART_CACHE_FILES && s_sFileControl[nChartId].device != DEVICE_NONE;
}

[[noreturn]] void FailRead(SINT nChartId, U32 u32Address) {
  if (bOpenFile(nChartId) && !s_sFileControl[nChartId].bUnreadable) {
    // Said once; the choice of a view leaves the file out from now on.
    s_sFileControl[nChartId].bUnreadable = TRUE;
    log_me("U_CHART_CACHE: chart file %s could not be read at address %u; left out until the card changes",
           s_sFileControl[nChartId].cFileName, static_cast<unsigned>(u32Address));
  }
  const CHART_JUMP_BUFFER *psBuffer = U_CHART_CACHE_pJumpBuffer();
  if (!CH2_RecoveryPoint::Armed()) {
    log_me("U_CHART_CACHE: chart %d read failed at %u on task %d (%s) outside its recovery point", nChartId,
           static_cast<unsigned>(u32Address), static_cast<int>(psBuffer->task), psBuffer->pcName);
    ERROR_error(__FILE__, __LINE__, "Chart read failed outside a recovery point.");
    U_RESET_vReset();
  }
  throw CH2_ReadFailure(nChartId, u32Address);
}

// True while this thread reads inside a span of the chart reader, which holds RES_CHART_CACHE for all its reads.
thread_local bool t_bInReadSpan = false;

void BeginReads(void *) {
  L_MUTEX_LockWait(RES_CHART_CACHE);
  t_bInReadSpan = true;
}

void EndReads(void *) {
  t_bInReadSpan = false;
  L_MUTEX_Unlock(RES_CHART_CACHE);
}

// Count bytes from *pu32Address on, the address advancing by every byte delivered; the caller holds the lock.
void ReadLocked(SINT nChartId, UINT32 *pu32Address, UCHAR *pDst, UINT32 u32Count) {
  ++s_sStats.u64Calls;
  while (u32Count > 0) {
    CACHE_BLOCK *psBlock = LookUp(nChartId, *pu32Address);
    if (psBlock == nullptr) FailRead(nChartId, *pu32Address);
    const U32 u32Offset = *pu32Address & kBlockMask;
    const U32 u32Take = std::min(u32Count, CHART_CACHE_BLOCK_SIZE - u32Offset);
    if (u32Take == 1) {
      *pDst = psBlock->data[u32Offset];
    } else {
      std::memcpy(pDst, psBlock->data + u32Offset, u32Take);
    }
    pDst += u32Take;
    *pu32Address += u32Take;
    u32Count -= u32Take;
  }
}

// The read seam: inside a span the lock is already held, else it is taken for this read alone.
BOOL ReadCallback(void *, SINT nChartId, UINT32 *pu32Address, UCHAR *pDst, UINT32 u32Count) {
  if (t_bInReadSpan) {
    ReadLocked(nChartId, pu32Address, pDst, u32Count);
  } else {
    CHART_LOCK sLock(RES_CHART_CACHE);
    ReadLocked(nChartId, pu32Address, pDst, u32Count);
  }
  return TRUE;
}

// The chart's card folder, "DARAVAZO/CHARTS/TOPDOWN/" and the name, sized from its parts.
std::string AerialPath(S32 s32ChartId, const char *pFileName) {
  const int nUnit = s32ChartId >= 0 && static_cast<U32>(s32ChartId) < CHART_CACHE_FILES
                        ? s_sFileControl[s32ChartId].unit
                        : 0;
  char *pcFolder = U_FILE_psCreateDeviceName("mmc", nUnit);
  std::string sPath = pcFolder != nullptr ? pcFolder : "";
  if (pcFolder != nullptr) H_MEMORY_vFree(pcFolder);
  return sPath + kAerialFolder + (pFileName != nullptr ? pFileName : "");
}

BOOL CheckFileCallback(void *, SINT nChartId, const char *pcPath) {
  // The seam gives the path below the card's root, beginning with the aerial folder.
  const size_t uFolder = std::strlen(kAerialFolder);
  if (pcPath == nullptr || std::strncmp(pcPath, kAerialFolder, uFolder) != 0) return FALSE;
  const std::string sPath = AerialPath(nChartId, pcPath + uFolder);
  struct stat sStat;
  if (stat(sPath.c_str(), &sStat) != 0 || !S_ISREG(sStat.st_mode)) return FALSE;
  FILE *pFile = std::fopen(sPath.c_str(), "rb");
  if (pFile == nullptr) return FALSE;
  std::fclose(pFile);
  return TRUE;
}

const CH2_READ_CALLBACKS s_sReadCallbacks = {ReadCallback, CheckFileCallback, BeginReads, EndReads};

// The card slot whose mount folder begins the path; 0 when none does.
int UnitOfPath(const char *pcPath) {
  for (int nUnit = 0; nUnit < 10; ++nUnit) {
    char *pcFolder = U_FILE_psCreateDeviceName("mmc", nUnit);
    if (pcFolder == nullptr) continue;
    const size_t uLength = std::strlen(pcFolder);
    const bool bMatch = uLength > 0 && std::strncmp(pcPath, pcFolder, uLength) == 0;
    H_MEMORY_vFree(pcFolder);
    if (bMatch) return nUnit;
  }
  return 0;
}

bool ValidId(S32 s32ChartId) { return s32ChartId >= 0 && static_cast<U32>(s32ChartId) < CHART_CACHE_FILES; }

}  // namespace

void U_CHART_CACHE_vInit(void) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  s_psBlockPool = nullptr;
  s_u32Untouched = CHART_CACHE_BLOCKS;
  s_psOldest = nullptr;
  s_psMostRecentlyUsed = nullptr;
  for (FILE_CONTROL &sFile : s_sFileControl) {
    if (sFile.device == DEVICE_NONE && sFile.u.pFile == nullptr) continue;  // leaves a page never used untouched
    if (sFile.device != DEVICE_NONE && sFile.u.pFile != nullptr) std::fclose(sFile.u.pFile);
    sFile.device = DEVICE_NONE;
    sFile.u.pFile = nullptr;
  }
  s_sLoadedBlock = {CHART_CACHE_NO_FILE, 0, nullptr};
  ch2_SetReadCallbacks(&s_sReadCallbacks, nullptr);
  log_me("U_CHART_CACHE: %u blocks in the free pool, %u of %u file slots free", U_CHART_CACHE_u32FreeBlocks(),
         U_CHART_CACHE_u32FreeSlots(), static_cast<unsigned>(CHART_CACHE_FILES));
}

U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char *pbyteFileName, CHART_FILETYPE eChartFileType) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  U32 u32Slot = 0;
  while (u32Slot < CHART_CACHE_FILES && s_sFileControl[u32Slot].device != DEVICE_NONE) ++u32Slot;
  if (u32Slot == CHART_CACHE_FILES) {
    log_me("U_CHART_CACHE: no free slot for %s", pbyteFileName != nullptr ? pbyteFileName : "(null)");
    return CHART_CACHE_NO_FILE;
  }
  if ((device != DEVICE_MMC && device != DEVICE_MOVINAND) || pbyteFileName == nullptr) return CHART_CACHE_NO_FILE;
  FILE *pFile = std::fopen(pbyteFileName, "rb");
  if (pFile == nullptr) return CHART_CACHE_NO_FILE;
  // The cache reads whole blocks; a stream buffer would only copy them twice.
  std::setvbuf(pFile, nullptr, _IONBF, 0);
  FILE_CONTROL &sFile = s_sFileControl[u32Slot];
  sFile.u.pFile = pFile;
  sFile.unit = device == DEVICE_MMC ? UnitOfPath(pbyteFileName) : 0;
  sFile.device = device;
  for (CACHE_BLOCK *&psHead : sFile.pHashEntry) psHead = nullptr;
  sFile.eChartFileType = eChartFileType;
  sFile.s32EchartIndex = -1;
  sFile.s32PortPages2Index = -1;
  sFile.s32PanphoIndex = -1;
  sFile.s32PsgIndex = -1;
  sFile.s32ApIndex = -1;
  sFile.bUnreadable = FALSE;
  U_FILE_vIsolateFileName(pbyteFileName, sFile.cFileName);
  return u32Slot;
}

BOOLEAN U_CHART_CACHE_bIsUnreadable(S32 s32ChartId) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  return bOpenFile(s32ChartId) && s_sFileControl[s32ChartId].bUnreadable ? TRUE : FALSE;
}

void U_CHART_CACHE_vCloseChartFile(U32 u32ChartIndex) {
  if (u32ChartIndex >= CHART_CACHE_FILES) return;
  CHART_LOCK sLock(RES_CHART_CACHE);
  FILE_CONTROL &sFile = s_sFileControl[u32ChartIndex];
  if (sFile.device == DEVICE_NONE) return;
  s_sLoadedBlock = {CHART_CACHE_NO_FILE, 0, nullptr};
  CACHE_BLOCK *psBlock = s_psOldest;
  while (psBlock != nullptr) {
    CACHE_BLOCK *psNewer = psBlock->pNewer;
    if (psBlock->ownerIndex == u32ChartIndex) {
      RemoveBlockFromAgeQueue(psBlock);
      PutBlockPool(psBlock);
    }
    psBlock = psNewer;
  }
  if (sFile.u.pFile != nullptr) std::fclose(sFile.u.pFile);
  sFile.u.pFile = nullptr;
  sFile.device = DEVICE_NONE;
}

void U_CHART_CACHE_vCloseAllChartFiles(void) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  for (U32 i = 0; i < CHART_CACHE_FILES; ++i) {
    if (s_sFileControl[i].device != DEVICE_NONE) U_CHART_CACHE_vCloseChartFile(i);
  }
}

CACHE_BLOCK *U_CHART_CACHE_psFetchBlock(CHARTCONTEXT2 *pChart) {
  if (!ValidId(pChart->ChartId)) return nullptr;
  FILE_CONTROL &sFile = s_sFileControl[pChart->ChartId];
  if (sFile.device != DEVICE_MMC && sFile.device != DEVICE_MOVINAND) return nullptr;
  CACHE_BLOCK *psBlock = TakeBlockPool();
  if (psBlock == nullptr) {
    FreeOldestCacheBlock();
    psBlock = TakeBlockPool();
    if (psBlock == nullptr) return nullptr;
  }
  psBlock->ownerIndex = static_cast<U32>(pChart->ChartId);
  const U32 u32BlockStart = pChart->Address & ~kBlockMask;
  struct stat sStat;
  // A block at or past the end of the file does not exist; the last block's bytes past the end read as 0.
  const bool bRead = fstat(fileno(sFile.u.pFile), &sStat) == 0 &&
                     static_cast<U64>(sStat.st_size) > u32BlockStart &&
                     std::fseek(sFile.u.pFile, static_cast<long>(u32BlockStart), SEEK_SET) == 0;
  size_t uCount = 0;
  if (bRead) {
    uCount = static_cast<size_t>(std::min<U64>(static_cast<U64>(sStat.st_size) - u32BlockStart,
                                               CHART_CACHE_BLOCK_SIZE));
  }
  if (!bRead || std::fread(psBlock->data, 1, uCount, sFile.u.pFile) != uCount) {
    std::clearerr(sFile.u.pFile);
    PutBlockPool(psBlock);
    return nullptr;
  }
  if (uCount < CHART_CACHE_BLOCK_SIZE) std::memset(psBlock->data + uCount, 0, CHART_CACHE_BLOCK_SIZE - uCount);
  ++s_sStats.u64Fetches;
  psBlock->nearestBlock = u32BlockStart;
  CACHE_BLOCK *&psHead = sFile.pHashEntry[Bucket(u32BlockStart)];
  psBlock->pNext = psHead;
  psHead = psBlock;
  return psBlock;
}

void U_CHART_CACHE_vLoadBlock(CHARTCONTEXT2 *pChart) {
  if (LookUp(pChart->ChartId, pChart->Address) == nullptr) FailRead(pChart->ChartId, pChart->Address);
}

const CHART_JUMP_BUFFER *U_CHART_CACHE_pJumpBuffer(void) {
  const TASK task = L_TASK_GetID(0);
  for (const CHART_JUMP_BUFFER &sBuffer : s_aJumpBuffers) {
    if (sBuffer.task == task) return &sBuffer;
  }
  ERROR_error(__FILE__, __LINE__, "Unknown task requested jump buffer.");
  U_RESET_vReset();
}

BOOLEAN U_CHART_CACHE_bSetupSummitCharts(void) {
  U32 n = 0;
  while (n < CHART_CACHE_FILES && s_sFileControl[n].device != DEVICE_NONE) ++n;
  BOOLEAN bResult = FALSE;
  for (U32 i = 0; i < n; ++i) {
    FILE_CONTROL &sFile = s_sFileControl[i];
    if (sFile.eChartFileType > CHART_FILETYPE_NV2) bResult = TRUE;
    const char *pcDot = std::strchr(sFile.cFileName, '.');
    if (sFile.device != DEVICE_MMC || pcDot == nullptr) {
      sFile.s32EchartIndex = static_cast<S32>(i);
      continue;
    }
    // A name that begins with this chart's name belongs to it (ABCD.BP2 goes with ABC.NV2 too).
    const size_t uLength = static_cast<size_t>(pcDot - sFile.cFileName);
    for (U32 j = 0; j < n; ++j) {
      const FILE_CONTROL &sOther = s_sFileControl[j];
      if (sOther.device != DEVICE_MMC || std::strncmp(sOther.cFileName, sFile.cFileName, uLength) != 0) continue;
      const S32 s32Id = static_cast<S32>(j);
      switch (sOther.eChartFileType) {
        case CHART_FILETYPE_NV2: sFile.s32EchartIndex = s32Id; break;
        case CHART_FILETYPE_BP2: sFile.s32PortPages2Index = s32Id; break;
        case CHART_FILETYPE_PSG: sFile.s32PsgIndex = s32Id; break;
        case CHART_FILETYPE_PP: sFile.s32PanphoIndex = s32Id; break;
        case CHART_FILETYPE_AP: sFile.s32ApIndex = s32Id; break;
        default: break;
      }
    }
  }
  return bResult;
}

CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].eChartFileType : CHART_FILETYPE_UNKNOWN;
}
S32 U_CHART_CACHE_s32GetNV2ChartId(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].s32EchartIndex : -1;
}
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].s32PortPages2Index : -1;
}
S32 U_CHART_CACHE_s32GetPPChartId(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].s32PanphoIndex : -1;
}
S32 U_CHART_CACHE_s32GetPSGChartId(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].s32PsgIndex : -1;
}
S32 U_CHART_CACHE_s32GetAPChartId(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].s32ApIndex : -1;
}
S32 U_CHART_CACHE_s32GetChartDevice(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].unit : 0;
}
CHART_DEVICE U_CHART_CACHE_eGetDevice(S32 s32ChartId) {
  return ValidId(s32ChartId) ? s_sFileControl[s32ChartId].device : DEVICE_NONE;
}

BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32ChartId, char *pFileName) {
  if (pFileName == nullptr) return TRUE;
  if (!ValidId(s32ChartId)) {
    pFileName[0] = '\0';
    return TRUE;
  }
  std::memcpy(pFileName, s_sFileControl[s32ChartId].cFileName, CHART_CACHE_NAME_SIZE);
  return TRUE;
}

char *U_CHART_CACHE_pComposeAerialPhotoName(S32 s32ChartId, const char *pFileName) {
  const std::string sPath = AerialPath(s32ChartId, pFileName);
  char *pcPath = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(sPath.size() + 1)));
  if (pcPath != nullptr) std::memcpy(pcPath, sPath.c_str(), sPath.size() + 1);
  return pcPath;
}

void U_CHART_CACHE_vGetStats(CHART_CACHE_STATS *psStats) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  *psStats = s_sStats;
}

void U_CHART_CACHE_vResetStats(void) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  s_sStats = {};
}

U32 U_CHART_CACHE_u32FreeBlocks(void) {
  CHART_LOCK sLock(RES_CHART_CACHE);
  U32 u32Count = s_u32Untouched;
  for (const CACHE_BLOCK *psBlock = s_psBlockPool; psBlock != nullptr; psBlock = psBlock->pNewer) ++u32Count;
  return u32Count;
}

U32 U_CHART_CACHE_u32FreeSlots(void) {
  U32 u32Count = 0;
  for (const FILE_CONTROL &sFile : s_sFileControl) u32Count += sFile.device == DEVICE_NONE ? 1 : 0;
  return u32Count;
}
