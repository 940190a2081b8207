#include "imaging/terrain/dam_txl.h"

#include <cstring>
#include <limits>

TxlMgr gTxtLinkMgr = {};

namespace {

void put32(U8 *p, S32 v) {
  const auto u = static_cast<U32>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(u >> (8 * i));
}

S32 get32(const U8 *p) {
  return static_cast<S32>(p[0] | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
                          static_cast<U32>(p[3]) << 24);
}

void encodeHeader(const TxlHeader &h, U8 out[TXL_HEADER_BYTES]) {
  put32(out, h.levelCount);
  put32(out + 4, h.entriesPerLevel);
  for (int i = 0; i < TXL_MAX_LEVELS; ++i) put32(out + 8 + 4 * i, h.offset[i]);
}

bool readHeader(FILE *f, TxlHeader *h) {
  U8 raw[TXL_HEADER_BYTES];
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
  h->levelCount = get32(raw);
  h->entriesPerLevel = get32(raw + 4);
  for (int i = 0; i < TXL_MAX_LEVELS; ++i) h->offset[i] = get32(raw + 8 + 4 * i);
  return true;
}

bool writeHeader(FILE *f, const TxlHeader &h) {
  U8 raw[TXL_HEADER_BYTES];
  encodeHeader(h, raw);
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(raw, 1, sizeof raw, f) == sizeof raw;
}

// Where level L's table starts, -1 when it does not fit the header's 32-bit offsets.
S64 levelOffset(S32 level, S32 entries) {
  const S64 at = TXL_HEADER_BYTES + static_cast<S64>(level - 1) * entries * TXL_ENTRY_BYTES;
  return at > std::numeric_limits<S32>::max() ? -1 : at;
}

// The file position of an entry, -1 when there is none to read or write.
long entryPosition(const TxlMgr *mgr, S32 level, S32 index) {
  if (!mgr->file || level < 1 || level > mgr->header.levelCount) return -1;
  const S64 at = static_cast<S64>(mgr->header.offset[level - 1]) + static_cast<S64>(index) * TXL_ENTRY_BYTES;
  return at < 0 ? -1 : static_cast<long>(at);
}

}  // namespace

S32 DamTxl_CreateIndexFile(const char *path, S32 levelCount, S32 entriesPerLevel) {
  if (levelCount < 0 || levelCount > TXL_MAX_LEVELS || entriesPerLevel < 0) return 0;
  TxlHeader h = {levelCount, entriesPerLevel, {}};
  for (S32 level = 1; level <= levelCount; ++level) {
    const S64 at = levelOffset(level, entriesPerLevel);
    if (at < 0 || levelOffset(level + 1, entriesPerLevel) < 0) return 0;
    h.offset[level - 1] = static_cast<S32>(at);
  }
  FILE *f = std::fopen(path, "wb");
  if (!f) return 0;
  bool ok = writeHeader(f, h);
  static const U8 zero[TXL_ENTRY_BYTES] = {};
  const S64 entries = static_cast<S64>(levelCount) * entriesPerLevel;
  for (S64 i = 0; ok && i < entries; ++i) ok = std::fwrite(zero, 1, sizeof zero, f) == sizeof zero;
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

void DamTxl_CloseTxlMgr(TxlMgr *mgr) {
  if (mgr->file) std::fclose(mgr->file);
  mgr->file = nullptr;
  mgr->header.levelCount = 0;
}

S32 DamTxl_OpenTxlMgr(TxlMgr *mgr, const char *path, S32 mode) {
  DamTxl_CloseTxlMgr(mgr);
  if (mode != 0 && mode != 1) return 0;
  FILE *f = std::fopen(path, mode == 0 ? "rb" : "rb+");
  if (!f) return 0;
  TxlHeader h;
  // More than five levels would index past the header's offsets.
  if (!readHeader(f, &h) || h.levelCount > TXL_MAX_LEVELS) {
    std::fclose(f);
    return 0;
  }
  mgr->header = h;
  mgr->file = f;
  return 1;
}

S32 DamTxl_GetEntry(TxlMgr *mgr, S32 level, S32 index, TxlEntry *entry) {
  const long at = entryPosition(mgr, level, index);
  U8 raw[TXL_ENTRY_BYTES];
  if (at < 0 || std::fseek(mgr->file, at, SEEK_SET) != 0 || std::fread(raw, 1, sizeof raw, mgr->file) != sizeof raw) {
    return 0;
  }
  std::memcpy(entry->name, raw, sizeof entry->name);
  entry->left = get32(raw + 16);
  entry->top = get32(raw + 20);
  entry->width = get32(raw + 24);
  entry->height = get32(raw + 28);
  return 1;
}

S32 DamTxl_UpdateEntry(TxlMgr *mgr, S32 level, S32 index, const TxlEntry *entry) {
  const long at = entryPosition(mgr, level, index);
  if (at < 0 || std::fseek(mgr->file, at, SEEK_SET) != 0) return 0;
  U8 raw[TXL_ENTRY_BYTES];
  std::memcpy(raw, entry->name, sizeof entry->name);
  put32(raw + 16, entry->left);
  put32(raw + 20, entry->top);
  put32(raw + 24, entry->width);
  put32(raw + 28, entry->height);
  return std::fwrite(raw, 1, sizeof raw, mgr->file) == sizeof raw && std::fflush(mgr->file) == 0 ? 1 : 0;
}

S32 DamTxl_ResizeResolutionCount(const char *path, S32 levelCount) {
  if (levelCount > TXL_MAX_LEVELS) return 0;
  FILE *f = std::fopen(path, "rb+");
  if (!f) return 0;
  TxlHeader h;
  S32 result = 1;
  if (!readHeader(f, &h)) {
    result = 0;
  } else if (levelCount > h.levelCount) {
    const S64 end = levelOffset(levelCount + 1, h.entriesPerLevel);
    if (h.levelCount < 0 || h.entriesPerLevel < 0 || end < 0 || std::fseek(f, static_cast<long>(end), SEEK_SET) != 0) {
      result = 0;
    } else {
      for (S32 level = h.levelCount + 1; level <= levelCount; ++level) {
        h.offset[level - 1] = static_cast<S32>(levelOffset(level, h.entriesPerLevel));
      }
      h.levelCount = levelCount;
      result = writeHeader(f, h) ? 1 : 0;
    }
  }
  if (std::fclose(f) != 0) result = 0;
  return result;
}
