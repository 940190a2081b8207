// The data set's files: the folder's set-up and level table, the tuning values and depth symbols, and the file
// access with its read cache keyed on (file, position, length) and read statistics.
#pragma once
#include <cstdio>

#include "corvan/types.h"

constexpr S32 MAX_SYMBOLS = 4096;
constexpr S32 IMAGE_TILE_SLOT_BYTES = 67756;
constexpr S32 READ_INDEX_ENTRIES = 1024;
constexpr S32 MAX_CACHED_FILES = 32;

extern char TRQPath[128];
extern char MapPrefix[3];
extern U8 MaxSubFileID;
extern S32 MaxDepthLayer;
extern BOOLEAN ByteSwapNeeded;
extern S32 CurSubFileLev;
extern BOOLEAN isFTCChip;
extern BOOLEAN isMetricEncoded;
extern S16 minsym, maxsym;
extern S16 SymDep[MAX_SYMBOLS][2];
extern S32 Dbug;

// Tuning values ("QVParm.txt"); they outlive one data set.
extern S32 AllowDbug, READ_BUFFER_SIZE, MAXBUFFEREDIMAGETILES, ChartTextSize, CityTextSize, LakeTextSize;
extern U32 ChartTextColor, CityTextColor, LakeTextColor, HazardDepthColor, DepthOffsetColor, StandardResColor,
    DetrivoColor;
extern S32 MAX_CHARTOBJECT_SCALE, MAX_CHARTTEXT_SCALE, MIN_LAKENAME_TEXT_SCALE, MIN_CITY_TEXT_SCALE,
    MAX_CONTOURLINE_SCALE, MAX_CONTOURTEXT_SCALE;

// The image-tile buffer and its slot count.
extern U8 *pImageTileBuffer;
extern S32 nImageTileSlots;
// The slot count in force when the data set was opened.
extern S32 InitialImageTileSize;

// The UTM zone of the opened data set, 0 when it cannot be opened. pcName takes the chart name (13 bytes).
S32 TRQToQVInit(const char *pcFolder, char *pcName);
void TRQToQVClose(void);
S32 TRQGetCardName(const char *pcFolder, char *pcBuffer, S32 nLength);
void TRQSelectMap(const char *pcPrefix);
BOOLEAN LoadQVParms(const char *pcFolder);
BOOLEAN LoadQVSymList(const char *pcFolder);

// A text file of the folder read whole into a zero-terminated buffer from the library heap (null for an empty file,
// which is then read); the caller frees it.
enum { CL_TEXT_FILE_OK, CL_TEXT_FILE_MISSING, CL_TEXT_FILE_IO, CL_TEXT_FILE_NO_MEMORY };
S32 ClReadTextFile(const char *pcFolder, const char *pcName, char **ppcText, U32 *pu32Bytes);

FILE *db_fopen2(const char *pcPath, const char *pcMode);
size_t db_fread(void *pvBuffer, S32 nTag, size_t length, FILE *pf);
BOOLEAN db_fread2(void *pvBuffer, S32 nTag, size_t length, FILE *pf, BOOLEAN bThroughCache);
S32 db_fseek(FILE *pf, long lOffset, S32 whence);
long db_ftell(FILE *pf);
S32 db_fclose(FILE *pf);
// A little-endian 32-bit field of a card file.
S16 LittleS16(const U8 *puc);
S32 LittleS32(const U8 *puc);
S16 cl_freadS16(FILE *pf);
S32 cl_freadS32(FILE *pf);
double cl_freadF64(FILE *pf);
S32 BufferedRead(FILE *pf, S32 nFile, size_t length, void *pvBuffer);
void InitReadBuffer(BOOLEAN bRelease);
void ClearReadBuffer(BOOLEAN bRelease, S32 nKeepFile);
U32 GetClockTicks(void);
void TRQTrace(const char *pcText);
void TRQErrorTrace(const char *pcText);

constexpr S32 READ_TAGS = 36;
struct LAKE_FILE_STATS {
  U32 u32Opens, u32OpenFiles, u32LongestOpenMs, u32LongestSeekMs, u32Seeks;
  U32 u32BytesRequested, u32BytesFromCache, u32CacheHits, u32Reads, u32BytesRead, u32ReadMs;
  U32 au32TagReads[READ_TAGS], au32TagBytes[READ_TAGS];
  U32 au32FileBytes[MAX_CACHED_FILES], au32FileMs[MAX_CACHED_FILES], au32FileReads[MAX_CACHED_FILES];
  char acLastOpened[128];
};
const LAKE_FILE_STATS &LAKE_rFileStats(void);
// Tests: the cached file number of the file reads go through (-1 none) and how many names the table holds.
S32 LAKE_s32CurrentOpenFile(void);
S32 LAKE_s32NumOpenedFiles(void);
// The name the read cache keeps for a file number ("" for none).
const char *LAKE_pcOpenedFile(S32 nFile);
