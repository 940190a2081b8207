// The sonar recording's three file layouts, written and read field by field, big-endian: the 64-byte header
// file, the tagged record (67-byte head and its samples) and the 8-byte index entry.
#pragma once
#include <cstddef>
#include <cstdio>

#include "corvan/types.h"
#include "sonar/ping_descriptor.h"
#include "view/capture.h"

constexpr U32 SONAR_HEADER_BYTES = 64;
constexpr U32 SONAR_RECORD_HEAD_BYTES = 67;
constexpr U32 SONAR_INDEX_ENTRY_BYTES = 8;
constexpr U32 SONAR_RECORD_BUFFER_BYTES = 55070;
constexpr U8 SONAR_HEADER_VERSION = 193;
constexpr U32 SONAR_NAME_BYTES = 12;

void SONAR_FORMAT_vPutU32(U8 *pau8, U32 u32);
U32 SONAR_FORMAT_u32Get(const U8 *pau8);

// The header file's 64 bytes; the unpack fails (FALSE, nothing filled) for fewer bytes.
void SONAR_FORMAT_vPackHeader(const SONAR_RECORD_THUMB_HEADER *pHeader, U8 *pau8);
BOOLEAN SONAR_FORMAT_bUnpackHeader(const U8 *pau8, size_t szBytes, SONAR_RECORD_THUMB_HEADER *pHeader);
// Reads a recording's header file; FALSE when it cannot be opened or holds under 64 bytes.
BOOLEAN SONAR_FORMAT_bReadHeaderFile(const char *pcPath, SONAR_RECORD_THUMB_HEADER *pHeader);

// The recorder's own items of a record besides the descriptor's.
typedef struct {
  U32 u32RecordIndex;
  U32 u32TimeStampMs;
  U32 u32Heading;  // tenths of a degree | 0x10000, or 0
  U32 u32Speed;    // tenths of m/s | 0x10000, or 0
  U32 u32Depth;    // tenths of a metre, or 0
} SONAR_RECORD_ITEMS;

// Writes the 67-byte head and the samples (at most PING_MAX_SAMPLES, whatever the descriptor says) into pau8,
// which holds SONAR_RECORD_BUFFER_BYTES; returns the record's size.
U32 SONAR_FORMAT_u32PackRecord(const PING_DESCRIPTOR *pPing, const SONAR_RECORD_ITEMS *pItems, U8 *pau8);

void SONAR_FORMAT_vPackIndex(U32 u32TimeMs, U32 u32Offset, U8 *pau8);
void SONAR_FORMAT_vUnpackIndex(const U8 *pau8, U32 *pu32TimeMs, U32 *pu32Offset);

typedef enum {
  SONAR_RECORD_ACCEPTED = 0,
  SONAR_RECORD_BAD_MAGIC = 1,     // counts 2 towards the reader's error limit
  SONAR_RECORD_STREAM_ERROR = 2,  // counts 1: the stream failed, or ended before the first item
} SONAR_RECORD_RESULT;

// What a record carried besides the descriptor's fields.
typedef struct {
  BOOLEAN bIndex, bTime, bX, bY, bHeading, bSpeed;
  U32 u32Heading;
  U32 u32Speed;
  U32 u32Bytes;  // magic, tags, known values and samples read
} SONAR_RECORD_EXTRAS;

// Parses one record from the stream's position into the descriptor (known items by their low six bits,
// others skipped by their length). The sample count becomes the number of samples actually read.
SONAR_RECORD_RESULT SONAR_FORMAT_eParseRecord(FILE *pFile, PING_DESCRIPTOR *pPing, SONAR_RECORD_EXTRAS *pExtras);
