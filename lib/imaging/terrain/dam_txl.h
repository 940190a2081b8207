// The texture-link index ("D2T"): for each tile and each of up to five resolution levels, the photo and its
// rectangle that drape the tile. Little-endian: a 28-byte header (level count, entries per level, the file
// offsets of levels 1 .. 5), then the levels' tables of 32-byte entries back to back.
#pragma once
#include <cstdio>

#include "corvan/types.h"

constexpr S32 TXL_MAX_LEVELS = 5;
constexpr U32 TXL_HEADER_BYTES = 28;
constexpr U32 TXL_ENTRY_BYTES = 32;

typedef struct {
  S32 levelCount;
  S32 entriesPerLevel;
  S32 offset[TXL_MAX_LEVELS];  // level L at offset[L - 1]; unused slots 0
} TxlHeader;

typedef struct {
  char name[16];  // not necessarily terminated; empty: no photo
  S32 left, top, width, height;
} TxlEntry;

typedef struct {
  TxlHeader header;
  FILE *file;  // null when none is open
} TxlMgr;

extern TxlMgr gTxtLinkMgr;

// A new index of zeroed entries: 1, or 0 when the file cannot be written or the level count is outside 0 .. 5.
S32 DamTxl_CreateIndexFile(const char *path, S32 levelCount, S32 entriesPerLevel);
// mode 0 read-only, 1 read-write. Closes any open file first. 0 for another mode, a file that does not open, a
// header cut short or one with more than five levels.
S32 DamTxl_OpenTxlMgr(TxlMgr *mgr, const char *path, S32 mode);
void DamTxl_CloseTxlMgr(TxlMgr *mgr);
// 1 when the whole entry was read (written); 0 for a level outside 1 .. level count or no open file.
S32 DamTxl_GetEntry(TxlMgr *mgr, S32 level, S32 index, TxlEntry *entry);
S32 DamTxl_UpdateEntry(TxlMgr *mgr, S32 level, S32 index, const TxlEntry *entry);
// Raises the level count (never lowers it: 1 without change); 0 when the file does not open or the new count is
// above five.
S32 DamTxl_ResizeResolutionCount(const char *path, S32 levelCount);
