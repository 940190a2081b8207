// The metadata section of a TPG file: numbered keys, each an array of equally sized elements, read from a file
// into a section object and written back (appended the first time, the header pointing at it).
#pragma once
#include <cstdio>

#include "corvan/types.h"

constexpr U32 TPG_MAX_KEYS = 256;

typedef struct {
  S32 id;
  U32 elementSize;
  U32 elementCount;
  // Values of 4 bytes or fewer sit in the field itself; larger ones in an allocated copy.
  union {
    void *pointer;
    U8 bytes[sizeof(void *)];
  } value;
} TpgKey;

typedef struct {
  U32 count;
  TpgKey *keys[TPG_MAX_KEYS];  // in the order added or read; look-ups find the first of an id
} TpgMetadataSection;

TpgKey *TpgKey_New(S32 id, U32 elementSize, U32 elementCount, const void *source, TpgKey *key);
// As TpgKey_New, the value read from the file's position; null also when the value cannot be read whole.
TpgKey *TpgKey_Load(S32 id, U32 elementSize, U32 elementCount, FILE *file, TpgKey *key);
// Bit 0 frees an allocated value, bit 1 the record.
void TpgKey_Release(TpgKey *key, S32 flags);

void TpgMetadata_InitMetadataSection(TpgMetadataSection *section);
void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection *section);
void TpgMetadata_RemoveAllValues(TpgMetadataSection *section);
U32 TpgMetadata_GetKeyCount(const TpgMetadataSection *section);
// 0, -14 section full, -1 out of memory.
S32 TpgMetadata_AddValue(TpgMetadataSection *section, S32 id, U32 elementSize, U32 elementCount,
                         const void *source);
// 0 or -14 (no such key).
S32 TpgMetadata_GetKeyInfo(const TpgMetadataSection *section, S32 id, U32 *elementSize, U32 *elementCount);
S32 TpgMetadata_GetValue(const TpgMetadataSection *section, S32 id, U32 first, U32 n, void *destination);
S32 TpgMetadata_RemoveValue(TpgMetadataSection *section, S32 id);
// 0 (an empty section when the file has none), -11 section past the end or more than TPG_MAX_KEYS keys,
// -9 version below "0100", -26 short read, -1 out of memory. On failure the section is empty.
S32 TpgMetadata_Read(FILE *file, TpgMetadataSection *section);
// Writes the section over the previous one when it fits there, else at the end of the file with header word 10
// pointing at it: 0, -26 short header or failed write, -1 out of memory.
S32 TpgMetadata_Write(FILE *file, const TpgMetadataSection *section);
