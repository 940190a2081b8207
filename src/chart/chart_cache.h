// The chart-file block cache: every open chart file (card or internal memory), a static pool of 512-byte blocks
// shared by all of them in one least-recently-used order, and the read callbacks the chart libraries use.
// A read that cannot be served throws CH2_ReadFailure to the recovery point of the calling task.
#pragma once
#include <cstdio>

#include "chartlib/reader/ch2_read.h"
#include "corvan/types.h"
#include "kernel/kernel_defs.h"

constexpr U32 CHART_CACHE_BLOCK_SIZE = 512;
constexpr U32 CHART_CACHE_BLOCKS = 131072;  // 64 MiB of file data
constexpr U32 CHART_CACHE_FILES = 472;
constexpr U32 CHART_CACHE_HASH_HEADS = 2048;
constexpr U32 CHART_CACHE_NO_FILE = 0xFFFFFFFFu;
constexpr size_t CHART_CACHE_NAME_SIZE = 256;  // 255 characters and the terminator

typedef enum { DEVICE_NONE = 0, DEVICE_NAND0 = 1, DEVICE_MMC = 2, DEVICE_MOVINAND = 3 } CHART_DEVICE;

typedef enum {
  CHART_FILETYPE_UNKNOWN = 0,
  CHART_FILETYPE_NV2 = 1,
  CHART_FILETYPE_BP2 = 2,
  CHART_FILETYPE_PSG = 3,
  CHART_FILETYPE_PP = 4,
  CHART_FILETYPE_AP = 5,
} CHART_FILETYPE;

typedef struct cache_block_tag {
  U32 nearestBlock;  // file offset of data[0]
  cache_block_tag *pOlder;
  cache_block_tag *pNewer;  // also the free pool's link
  cache_block_tag *pNext;   // same file, same hash bucket
  U32 ownerIndex;
  UCHAR data[CHART_CACHE_BLOCK_SIZE];
} CACHE_BLOCK;

typedef struct {
  CHART_DEVICE device;
  int unit;
  union {
    FILE *pFile;
    U32 u32FileID;
  } u;
  CACHE_BLOCK *pHashEntry[CHART_CACHE_HASH_HEADS];
  char cFileName[CHART_CACHE_NAME_SIZE];
  CHART_FILETYPE eChartFileType;
  S32 s32EchartIndex;
  S32 s32PortPages2Index;
  S32 s32PanphoIndex;
  S32 s32PsgIndex;
  S32 s32ApIndex;
  BOOLEAN bUnreadable;  // a read failed: views leave the file out until it is opened again (the card changes)
} FILE_CONTROL;

// Links every block into the free pool, frees every slot and clears the loaded block. Once, before any task.
void U_CHART_CACHE_vInit(void);
// Opens a card (DEVICE_MMC) or internal (DEVICE_MOVINAND) file into the lowest free slot; its chart id, or
// CHART_CACHE_NO_FILE (nothing changed) for another device, no free slot or a file that does not open.
U32 U_CHART_CACHE_u32OpenChartFile(CHART_DEVICE device, const char *pbyteFileName, CHART_FILETYPE eChartFileType);
void U_CHART_CACHE_vCloseChartFile(U32 u32ChartIndex);
void U_CHART_CACHE_vCloseAllChartFiles(void);
// Caller holds RES_CHART_CACHE. The block holding pChart->Address read into a block of the file's hash, or
// nullptr when it cannot be read.
CACHE_BLOCK *U_CHART_CACHE_psFetchBlock(CHARTCONTEXT2 *pChart);
// Caller holds RES_CHART_CACHE. Makes the block holding pChart->Address the loaded and newest block; throws to
// the task's recovery point (releasing nothing: the caller's guard does) when it cannot be read.
void U_CHART_CACHE_vLoadBlock(CHARTCONTEXT2 *pChart);

// The tasks that may read chart data, each with its recovery point; any other task is a fatal error
// "Unknown task requested jump buffer." and the reset. Looked at only when a read fails.
typedef struct {
  TASK task;
  const char *pcName;
} CHART_JUMP_BUFFER;
const CHART_JUMP_BUFFER *U_CHART_CACHE_pJumpBuffer(void);

// Runs the sequence of chart reads under the calling task's recovery point: FALSE when a read in it failed
// (the rest of the sequence is abandoned), TRUE when it ran to its end.
template <typename F>
BOOLEAN U_CHART_CACHE_bWithRecovery(F &&fnSequence) {
  CH2_RecoveryPoint point;
  try {
    fnSequence();
    return TRUE;
  } catch (const CH2_ReadFailure &) {
    return FALSE;
  }
}

// Whether a read of the open file failed since it was opened; views leave such a file out.
BOOLEAN U_CHART_CACHE_bIsUnreadable(S32 s32ChartId);

// Pairs the files of each chart (vector chart, port services, guide, photos); TRUE when a file of a kind
// above the vector charts is open.
BOOLEAN U_CHART_CACHE_bSetupSummitCharts(void);
CHART_FILETYPE U_CHART_CACHE_eGetChartFileType(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetNV2ChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetBP2ChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetPPChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetPSGChartId(S32 s32ChartId);
S32 U_CHART_CACHE_s32GetAPChartId(S32 s32ChartId);
// The card slot number of the file (0 for internal files), not its CHART_DEVICE.
S32 U_CHART_CACHE_s32GetChartDevice(S32 s32ChartId);
// Copies the file's name (without folders) into pFileName, which holds CHART_CACHE_NAME_SIZE bytes.
BOOLEAN U_CHART_CACHE_bGetChartFilename(S32 s32ChartId, char *pFileName);
// A new block (H_MEMORY_vFree) holding the chart's card folder, "DARAVAZO/CHARTS/TOPDOWN/" and pFileName;
// nullptr when no memory is left.
char *U_CHART_CACHE_pComposeAerialPhotoName(S32 s32ChartId, const char *pFileName);

// What the cache has done since the last reset of the counts (benchmarks and tests).
typedef struct {
  U64 u64Calls;         // read callbacks served
  U64 u64ShortcutHits;  // block lookups served by the loaded block
  U64 u64HashHits;      // found in the file's hash
  U64 u64Fetches;       // read from the file
  U64 u64Evictions;
} CHART_CACHE_STATS;
void U_CHART_CACHE_vGetStats(CHART_CACHE_STATS *psStats);
void U_CHART_CACHE_vResetStats(void);
// Blocks in the free pool and slots that are DEVICE_NONE (walks the lists).
U32 U_CHART_CACHE_u32FreeBlocks(void);
U32 U_CHART_CACHE_u32FreeSlots(void);
CHART_DEVICE U_CHART_CACHE_eGetDevice(S32 s32ChartId);
