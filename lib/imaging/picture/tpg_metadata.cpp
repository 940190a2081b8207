#include "imaging/picture/tpg_metadata.h"

#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/tpg_decomp.h"

namespace {

const char kVersion[4] = {'0', '1', '0', '0'};
constexpr long kWord10 = 48;  // header offset of the section's position
constexpr U32 kDirEntry = 16;

U64 totalOf(const TpgKey *k) { return static_cast<U64>(k->elementSize) * k->elementCount; }
bool inlineValue(const TpgKey *k) { return totalOf(k) <= 4; }
const U8 *bytesOf(const TpgKey *k) {
  return inlineValue(k) ? k->value.bytes : static_cast<const U8 *>(k->value.pointer);
}

TpgKey *start(S32 id, U32 elementSize, U32 elementCount, TpgKey *key, bool *pbOwned) {
  *pbOwned = key == nullptr;
  if (!key) key = static_cast<TpgKey *>(iit_pvMalloc(sizeof(TpgKey)));
  if (!key) return nullptr;
  key->id = id;
  key->elementSize = elementSize;
  key->elementCount = elementCount;
  std::memset(&key->value, 0, sizeof key->value);
  return key;
}

// Room for a value above 4 bytes; false (the record freed when made here) when there is none.
bool allocValue(TpgKey *key, bool bOwned) {
  if (inlineValue(key)) return true;
  const U64 total = totalOf(key);
  key->value.pointer = total <= IIT_MAX_BLOCK ? iit_pvMalloc(static_cast<U32>(total)) : nullptr;
  if (key->value.pointer) return true;
  if (bOwned) iit_vFree(key);
  return false;
}

void putLong(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
  p[2] = static_cast<U8>(v >> 16);
  p[3] = static_cast<U8>(v >> 24);
}

S32 firstOf(const TpgMetadataSection *s, S32 id) {
  for (U32 i = 0; i < s->count; ++i) {
    if (s->keys[i]->id == id) return static_cast<S32>(i);
  }
  return -1;
}

bool readHeader(FILE *f, U8 *header) {
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fread(header, 1, TPG_HEADER_SIZE, f) == TPG_HEADER_SIZE;
}

U32 word10(const U8 *header) {
  const U8 *p = header + kWord10;
  return static_cast<U32>(iitReadLong(&p));
}

// The bytes a written section takes.
U64 sectionBytes(const TpgMetadataSection *s) {
  U64 n = 8 + static_cast<U64>(s->count) * kDirEntry;
  for (U32 i = 0; i < s->count; ++i) n += totalOf(s->keys[i]);
  return n;
}

// The bytes the section at offset takes in the file (0 when it cannot be read).
U64 storedBytes(FILE *f, U32 offset) {
  U8 head[8];
  if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) return 0;
  const U8 *p = head + 4;
  const U32 count = static_cast<U32>(iitReadLong(&p));
  if (count > TPG_MAX_KEYS) return 0;
  U64 end = 8 + static_cast<U64>(count) * kDirEntry;
  for (U32 i = 0; i < count; ++i) {
    U8 e[kDirEntry];
    if (std::fread(e, 1, kDirEntry, f) != kDirEntry) return 0;
    const U8 *q = e + 4;
    const U64 size = static_cast<U32>(iitReadLong(&q));
    const U64 at = static_cast<U32>(iitReadLong(&q));
    const U64 n = static_cast<U32>(iitReadLong(&q));
    if (at + size * n > end) end = at + size * n;
  }
  return end;
}

}  // namespace

TpgKey *TpgKey_New(S32 id, U32 elementSize, U32 elementCount, const void *source, TpgKey *key) {
  bool bOwned;
  key = start(id, elementSize, elementCount, key, &bOwned);
  if (!key || !source) return key;
  if (!allocValue(key, bOwned)) return nullptr;
  std::memcpy(const_cast<U8 *>(bytesOf(key)), source, static_cast<size_t>(totalOf(key)));
  return key;
}

TpgKey *TpgKey_Load(S32 id, U32 elementSize, U32 elementCount, FILE *file, TpgKey *key) {
  bool bOwned;
  key = start(id, elementSize, elementCount, key, &bOwned);
  if (!key || !allocValue(key, bOwned)) return nullptr;
  const size_t n = static_cast<size_t>(totalOf(key));
  if (std::fread(const_cast<U8 *>(bytesOf(key)), 1, n, file) != n) {
    iit_vLog("TPG metadata: key %d value short (%zu bytes wanted)", id, n);
    TpgKey_Release(key, bOwned ? 3 : 1);
    return nullptr;
  }
  return key;
}

void TpgKey_Release(TpgKey *key, S32 flags) {
  if (!key) return;
  if ((flags & 1) && !inlineValue(key)) iit_vFree(key->value.pointer);
  std::memset(&key->value, 0, sizeof key->value);
  if (flags & 2) iit_vFree(key);
}

void TpgMetadata_InitMetadataSection(TpgMetadataSection *section) { std::memset(section, 0, sizeof *section); }

void TpgMetadata_RemoveAllValues(TpgMetadataSection *section) {
  for (U32 i = 0; i < section->count; ++i) TpgKey_Release(section->keys[i], 3);
  TpgMetadata_InitMetadataSection(section);
}

void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection *section) { TpgMetadata_RemoveAllValues(section); }

U32 TpgMetadata_GetKeyCount(const TpgMetadataSection *section) { return section->count; }

S32 TpgMetadata_AddValue(TpgMetadataSection *section, S32 id, U32 elementSize, U32 elementCount,
                         const void *source) {
  if (section->count >= TPG_MAX_KEYS) return -14;
  TpgKey *key = TpgKey_New(id, elementSize, elementCount, source, nullptr);
  if (!key) return -1;
  section->keys[section->count++] = key;
  return 0;
}

S32 TpgMetadata_GetKeyInfo(const TpgMetadataSection *section, S32 id, U32 *elementSize, U32 *elementCount) {
  const S32 i = firstOf(section, id);
  if (i < 0) return -14;
  *elementSize = section->keys[i]->elementSize;
  *elementCount = section->keys[i]->elementCount;
  return 0;
}

S32 TpgMetadata_GetValue(const TpgMetadataSection *section, S32 id, U32 first, U32 n, void *destination) {
  const S32 i = firstOf(section, id);
  if (i < 0) return -14;
  const TpgKey *k = section->keys[i];
  if (static_cast<U64>(first) + n > k->elementCount) return -8;  // outside the value
  std::memcpy(destination, bytesOf(k) + static_cast<size_t>(first) * k->elementSize,
              static_cast<size_t>(n) * k->elementSize);
  return 0;
}

S32 TpgMetadata_RemoveValue(TpgMetadataSection *section, S32 id) {
  const S32 i = firstOf(section, id);
  if (i < 0) return -14;
  TpgKey_Release(section->keys[i], 3);
  for (U32 j = static_cast<U32>(i); j + 1 < section->count; ++j) section->keys[j] = section->keys[j + 1];
  section->keys[--section->count] = nullptr;
  return 0;
}

S32 TpgMetadata_Read(FILE *file, TpgMetadataSection *section) {
  TpgMetadata_InitMetadataSection(section);
  U8 header[TPG_HEADER_SIZE];
  if (!readHeader(file, header)) return -26;
  const U32 at = word10(header);
  if (at == 0) return 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return -26;
  const long size = std::ftell(file);
  if (size < 0 || static_cast<U64>(size) < at) {
    iit_vLog("TPG metadata at %u past the end of the file (%ld bytes)", at, size);
    return -11;
  }
  U8 head[8];
  if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file) != sizeof head) return -26;
  if (std::memcmp(head, kVersion, 4) < 0) return -9;
  const U8 *p = head + 4;
  const U32 count = static_cast<U32>(iitReadLong(&p));
  if (count > TPG_MAX_KEYS) {
    iit_vLog("TPG metadata lists %u keys, more than %u", count, TPG_MAX_KEYS);
    return -11;
  }
  U8 dir[TPG_MAX_KEYS * kDirEntry];
  if (std::fread(dir, 1, count * kDirEntry, file) != count * kDirEntry) return -26;
  S32 status = 0;
  for (U32 i = 0; i < count && status == 0; ++i) {
    const U8 *q = dir + i * kDirEntry;
    const S32 id = iitReadLong(&q);
    const U32 elementSize = static_cast<U32>(iitReadLong(&q));
    const U32 offset = static_cast<U32>(iitReadLong(&q));
    const U32 elementCount = static_cast<U32>(iitReadLong(&q));
    if (std::fseek(file, static_cast<long>(static_cast<U64>(at) + offset), SEEK_SET) != 0) {
      status = -26;
      break;
    }
    TpgKey *key = TpgKey_Load(id, elementSize, elementCount, file, nullptr);
    if (!key) {
      // A value that is all there yet could not be held is out of memory; a short one is a bad file.
      status = std::feof(file) ? -26 : -1;
      break;
    }
    section->keys[section->count++] = key;
  }
  if (status != 0) TpgMetadata_RemoveAllValues(section);
  return status;
}

S32 TpgMetadata_Write(FILE *file, const TpgMetadataSection *section) {
  U8 header[TPG_HEADER_SIZE];
  if (!readHeader(file, header)) return -26;
  const U32 old = word10(header);
  const U64 need = sectionBytes(section);
  // A larger section over the old one would overwrite what follows it: it goes to the end instead.
  const bool bAppend = old == 0 || storedBytes(file, old) < need;
  long at = old;
  if (bAppend) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -26;
    at = std::ftell(file);
  }
  const U32 dirBytes = section->count * kDirEntry;
  U8 *dir = static_cast<U8 *>(dirBytes ? iit_pvMalloc(dirBytes) : nullptr);
  if (dirBytes && !dir) return -1;
  U8 head[8];
  std::memcpy(head, kVersion, 4);
  putLong(head + 4, section->count);
  bool bOk = std::fseek(file, at, SEEK_SET) == 0 && std::fwrite(head, 1, 8, file) == 8 &&
             std::fseek(file, static_cast<long>(dirBytes), SEEK_CUR) == 0;
  U32 offset = 8 + dirBytes;
  for (U32 i = 0; i < section->count && bOk; ++i) {
    const TpgKey *k = section->keys[i];
    U8 *e = dir + i * kDirEntry;
    putLong(e, static_cast<U32>(k->id));
    putLong(e + 4, k->elementSize);
    putLong(e + 8, offset);
    putLong(e + 12, k->elementCount);
    const size_t n = static_cast<size_t>(totalOf(k));
    bOk = std::fwrite(bytesOf(k), 1, n, file) == n;
    offset += static_cast<U32>(n);
  }
  if (bOk && dirBytes) {
    bOk = std::fseek(file, at + 8, SEEK_SET) == 0 && std::fwrite(dir, 1, dirBytes, file) == dirBytes;
  }
  iit_vFree(dir);
  if (bOk && bAppend) {
    putLong(header + kWord10, static_cast<U32>(at));
    bOk = std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, TPG_HEADER_SIZE, file) == TPG_HEADER_SIZE;
  }
  if (bOk) bOk = std::fflush(file) == 0;
  return bOk ? 0 : -26;
}
