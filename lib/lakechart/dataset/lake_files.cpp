// Data-set open and the file layer. Every binary field is little-endian and read byte by byte, never as a struct.
#include "lakechart/dataset/lake_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/geo/lake_gridshift.h"
#include "lakechart/lake_lib.h"
#include "lakechart/lake_services.h"

char TRQPath[128];
char MapPrefix[3] = "mn";
U8 MaxSubFileID = 'D';
S32 MaxDepthLayer = 0;
BOOLEAN ByteSwapNeeded = FALSE;
S32 CurSubFileLev = -1;
BOOLEAN isFTCChip = FALSE;
BOOLEAN isMetricEncoded = FALSE;
S16 minsym = 0, maxsym = -1;
S16 SymDep[MAX_SYMBOLS][2];
S32 Dbug = 0;

S32 AllowDbug = 0, READ_BUFFER_SIZE = 1048576, MAXBUFFEREDIMAGETILES = 0, ChartTextSize = 14, CityTextSize = 16,
    LakeTextSize = 14;
U32 ChartTextColor = 0, CityTextColor = 112 + 256 * 112 + 65536 * 112, LakeTextColor = 255u * 65536,
    HazardDepthColor = 5 + 256 * 0 + 65536 * 236, DepthOffsetColor = 99 + 256 * 165 + 65536 * 178,
    StandardResColor = 229 + 256 * 196 + 65536 * 106, DetrivoColor = 255 + 256 * 128 + 65536 * 0;
S32 MAX_CHARTOBJECT_SCALE = 10, MAX_CHARTTEXT_SCALE = 20, MIN_LAKENAME_TEXT_SCALE = 10, MIN_CITY_TEXT_SCALE = 20,
    MAX_CONTOURLINE_SCALE = 10, MAX_CONTOURTEXT_SCALE = 5;

U8 *pImageTileBuffer = nullptr;
S32 nImageTileSlots = 0;
S32 InitialImageTileSize = 0;

namespace {

constexpr U32 kMarkerFTC = 0x8C1B3Cu;
constexpr U32 kMarkerMetric = 0x7F73E4C3u;
constexpr S32 kHeaderBytes = 24;
constexpr S32 kKeyChars = 9;
constexpr S32 kTagOpen = 0;

struct ReadEntry {
  S32 nFile, nOffset, nLength, nGot, nBufOffset;
};
static_assert(sizeof(ReadEntry) == 20);

ReadEntry *s_pIndex = nullptr;
U8 *s_pucBuffer = nullptr;
S32 s_nBufferBytes = 0;  // what s_pucBuffer holds room for
S32 nInBuffer = 0;
S32 ReadBufferLength = 0;
bool s_bArmed = true;
char OpenedFiles[MAX_CACHED_FILES][kKeyChars + 1];
S32 NumOpenedFiles = 0;
long FilePos[MAX_CACHED_FILES];
long FileLength[MAX_CACHED_FILES];
S32 CurrentOpenFile = -1;
LAKE_FILE_STATS s_stats;

bool CacheOn() { return s_pIndex != nullptr && s_pucBuffer != nullptr; }

bool Join(char *pcOut, size_t size, const char *pcA, const char *pcB, const char *pcC = "") {
  const int n = std::snprintf(pcOut, size, "%s%s%s", pcA, pcB, pcC);
  return n >= 0 && static_cast<size_t>(n) < size;
}

long FileSize(FILE *pf) {
  if (std::fseek(pf, 0, SEEK_END) != 0) return -1;
  const long l = std::ftell(pf);
  std::fseek(pf, 0, SEEK_SET);
  return l;
}

void Key(const char *pcPath, char *pcKey) {
  const char *pcName = pcPath;
  for (const char *pc = pcPath; *pc != '\0'; ++pc) {
    if (*pc == '/' || *pc == '\\') pcName = pc + 1;
  }
  size_t n = std::strlen(pcName);
  if (const char *pcDot = std::strrchr(pcName, '.')) n = static_cast<size_t>(pcDot - pcName);
  n = std::min<size_t>(n, kKeyChars);
  for (size_t i = 0; i < n; ++i) pcKey[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(pcName[i])));
  pcKey[n] = '\0';
}

void FreeCache() {
  if (s_pIndex != nullptr) cl_free(s_pIndex);
  if (s_pucBuffer != nullptr) cl_free(s_pucBuffer);
  s_pIndex = nullptr;
  s_pucBuffer = nullptr;
  s_nBufferBytes = 0;
  nInBuffer = 0;
  ReadBufferLength = 0;
  NumOpenedFiles = 0;
  CurrentOpenFile = -1;
}

// The first cached open after arming: the cache, or reads go to the files directly.
void AllocateCache() {
  s_bArmed = false;
  FreeCache();
  if (READ_BUFFER_SIZE <= 0) {
    READ_BUFFER_SIZE = 0;
    return;
  }
  s_pIndex = static_cast<ReadEntry *>(cl_malloc(READ_INDEX_ENTRIES * sizeof(ReadEntry)));
  s_pucBuffer = s_pIndex != nullptr ? static_cast<U8 *>(cl_malloc(static_cast<U32>(READ_BUFFER_SIZE))) : nullptr;
  if (s_pucBuffer == nullptr) {
    LAKE_vLog("Lake chart: no memory for a read cache of %d bytes, files are read directly",
              static_cast<int>(READ_BUFFER_SIZE));
    FreeCache();
    READ_BUFFER_SIZE = 0;
    return;
  }
  s_nBufferBytes = READ_BUFFER_SIZE;
}

// Reads "setup.bin"; false (logged) when it cannot give a data set.
bool ReadSetup(const char *pcFolder, S32 *pZone, S32 *pDepth, char *pcPrefix, U8 *pMaxSub, char *pcName,
               S32 *pHemisphere) {
  char acPath[160];
  if (!Join(acPath, sizeof acPath, pcFolder, "setup.bin")) return false;
  FILE *pf = db_fopen(acPath, "rb");
  if (pf == nullptr) return false;
  const long lSize = FileSize(pf);
  U8 aucHead[kHeaderBytes + 5] = {};
  const size_t got = std::fread(aucHead, 1, sizeof aucHead, pf);
  std::fclose(pf);
  if (lSize < kHeaderBytes || got < static_cast<size_t>(kHeaderBytes)) {
    LAKE_vLog("Lake chart: %s holds %ld bytes, fewer than its %d-byte header", acPath, lSize, kHeaderBytes);
    return false;
  }
  *pZone = LittleS32(aucHead);
  *pDepth = LittleS32(aucHead + 4);
  pcPrefix[0] = static_cast<char>(aucHead[8]);
  pcPrefix[1] = static_cast<char>(aucHead[9]);
  pcPrefix[2] = '\0';
  *pMaxSub = aucHead[10];
  std::memcpy(pcName, aucHead + 12, 12);
  pcName[12] = '\0';
  const long lTail = lSize - kHeaderBytes;
  *pHemisphere = lTail == 4 ? LittleS32(aucHead + 24) : lTail >= 5 ? LittleS32(aucHead + 25) : 1;
  return true;
}

void ApplyColour(const char *pcText, const char *pcKey, U32 *pu32, bool bRedLow) {
  const char *pc = std::strstr(pcText, pcKey);
  if (pc == nullptr) return;
  int a = 0, b = 0, c = 0;
  if (std::sscanf(pc + std::strlen(pcKey), "%i %i %i", &a, &b, &c) != 3) {
    LAKE_vLog("Lake chart: tuning value %s needs three numbers", pcKey);
    return;
  }
  const U32 u32A = static_cast<U32>(a) & 0xFF, u32B = static_cast<U32>(b) & 0xFF, u32C = static_cast<U32>(c) & 0xFF;
  *pu32 = bRedLow ? u32A + 256 * u32B + 65536 * u32C : u32C + 256 * u32B + 65536 * u32A;
}

void ApplyNumber(const char *pcText, const char *pcKey, S32 *pn) {
  const char *pc = std::strstr(pcText, pcKey);
  if (pc == nullptr) return;
  const long l = std::strtol(pc + std::strlen(pcKey), nullptr, 10);
  if (l < 0 || l > 0x7FFFFFFF) {
    LAKE_vLog("Lake chart: tuning value %s%ld out of range, kept %d", pcKey, l, static_cast<int>(*pn));
    return;
  }
  *pn = static_cast<S32>(l);
}

bool ReadSymbols(const char *pcFolder, const char *pcFile, bool bWide) {
  char acPath[160];
  if (!Join(acPath, sizeof acPath, pcFolder, MapPrefix, pcFile)) return false;
  FILE *pf = db_fopen2(acPath, "rb");
  if (pf == nullptr) return false;
  const S16 nMin = cl_freadS16(pf);
  const S16 nMax = cl_freadS16(pf);
  const S32 nCount = nMax - nMin + 1;
  if (nCount < 1 || nCount > MAX_SYMBOLS) {
    LAKE_vLog("Lake chart: %s holds symbols %d to %d, not 1 to %d of them: ignored", acPath, nMin, nMax,
              static_cast<int>(MAX_SYMBOLS));
    db_fclose(pf);
    return false;
  }
  for (S32 i = 0; i < nCount; ++i) {
    if (bWide) {
      SymDep[i][0] = cl_freadS16(pf);
      SymDep[i][1] = cl_freadS16(pf);
    } else {
      U8 auc[2] = {};
      db_fread(auc, kTagOpen, 2, pf);
      SymDep[i][0] = auc[0];
      SymDep[i][1] = auc[1];
    }
  }
  minsym = nMin;
  maxsym = nMax;
  db_fclose(pf);
  return true;
}

}  // namespace

S16 LittleS16(const U8 *puc) { return static_cast<S16>(puc[0] | puc[1] << 8); }

S32 LittleS32(const U8 *puc) {
  return static_cast<S32>(static_cast<U32>(puc[0]) | static_cast<U32>(puc[1]) << 8 | static_cast<U32>(puc[2]) << 16 |
                          static_cast<U32>(puc[3]) << 24);
}

U32 GetClockTicks(void) { return Dbug != 0 ? LAKE_u32ClockMs() : 0; }
void TRQTrace(const char *) {}
void TRQErrorTrace(const char *) {}

FILE *db_fopen(const char *pcPath, const char *pcMode) {
  const U32 u32Start = GetClockTicks();
  FILE *pf = std::fopen(pcPath, pcMode);
  const U32 u32Ms = GetClockTicks() - u32Start;
  ++s_stats.u32Opens;
  if (pf != nullptr) ++s_stats.u32OpenFiles;
  std::snprintf(s_stats.acLastOpened, sizeof s_stats.acLastOpened, "%s", pcPath);
  s_stats.u32LongestOpenMs = std::max(s_stats.u32LongestOpenMs, u32Ms);
  return pf;
}

void ClearReadBuffer(BOOLEAN bRelease, S32 nKeepFile) {
  if (bRelease) {
    FreeCache();
    return;
  }
  nInBuffer = 0;
  ReadBufferLength = 0;
  if (nKeepFile >= 0 && nKeepFile < NumOpenedFiles) {
    // The current file stays, as number 0.
    std::memmove(OpenedFiles[0], OpenedFiles[nKeepFile], sizeof OpenedFiles[0]);
    FilePos[0] = FilePos[nKeepFile];
    FileLength[0] = FileLength[nKeepFile];
    NumOpenedFiles = 1;
    if (CurrentOpenFile == nKeepFile) CurrentOpenFile = 0;
  } else {
    NumOpenedFiles = 0;
    CurrentOpenFile = -1;
  }
}

void InitReadBuffer(BOOLEAN bRelease) {
  if (bRelease) FreeCache();
  s_bArmed = true;
}

FILE *db_fopen2(const char *pcPath, const char *pcMode) {
  if (s_bArmed) AllocateCache();
  if (!CacheOn()) return db_fopen(pcPath, pcMode);
  char acKey[kKeyChars + 1];
  Key(pcPath, acKey);
  S32 n = -1;
  for (S32 i = 0; i < NumOpenedFiles; ++i) {
    if (std::strcmp(OpenedFiles[i], acKey) == 0) n = i;
  }
  if (n < 0) {
    if (NumOpenedFiles == MAX_CACHED_FILES) ClearReadBuffer(FALSE, -1);
    n = NumOpenedFiles++;
    // Entries of the number's previous file are dropped.
    S32 nKept = 0;
    for (S32 i = 0; i < nInBuffer; ++i) {
      if (s_pIndex[i].nFile != n) s_pIndex[nKept++] = s_pIndex[i];
    }
    nInBuffer = nKept;
    std::memcpy(OpenedFiles[n], acKey, sizeof acKey);
  }
  CurrentOpenFile = n;
  FILE *pf = db_fopen(pcPath, pcMode);
  if (pf == nullptr) {
    FilePos[n] = -1;
    CurrentOpenFile = -1;
    return nullptr;
  }
  FilePos[n] = 0;
  FileLength[n] = FileSize(pf);
  return pf;
}

S32 BufferedRead(FILE *pf, S32 nFile, size_t length, void *pvBuffer) {
  if (!CacheOn() || nFile < 0 || nFile >= NumOpenedFiles) {
    return static_cast<S32>(std::fread(pvBuffer, 1, length, pf));
  }
  s_stats.u32BytesRequested += static_cast<U32>(length);
  for (S32 i = 0; i < nInBuffer; ++i) {
    const ReadEntry &e = s_pIndex[i];
    if (e.nFile == nFile && e.nOffset == FilePos[nFile] && static_cast<size_t>(e.nLength) == length) {
      std::memcpy(pvBuffer, s_pucBuffer + e.nBufOffset, static_cast<size_t>(e.nGot));
      FilePos[nFile] += e.nGot;
      s_stats.u32BytesFromCache += static_cast<U32>(e.nGot);
      ++s_stats.u32CacheHits;
      return e.nGot;
    }
  }
  if (length > static_cast<size_t>(s_nBufferBytes)) {
    // Longer than the whole cache: read directly and record nothing.
    if (std::fseek(pf, FilePos[nFile], SEEK_SET) != 0) return 0;
    const size_t got = std::fread(pvBuffer, 1, length, pf);
    FilePos[nFile] += static_cast<long>(got);
    return static_cast<S32>(got);
  }
  if (nInBuffer >= READ_INDEX_ENTRIES || static_cast<size_t>(ReadBufferLength) + length >= static_cast<size_t>(s_nBufferBytes)) {
    ClearReadBuffer(FALSE, nFile);
    nFile = 0;
  }
  if (std::fseek(pf, FilePos[nFile], SEEK_SET) != 0) return 0;
  const size_t got = std::fread(pvBuffer, 1, length, pf);
  if (got == 0) return 0;
  s_pIndex[nInBuffer++] = {nFile, static_cast<S32>(FilePos[nFile]), static_cast<S32>(length), static_cast<S32>(got),
                           ReadBufferLength};
  std::memcpy(s_pucBuffer + ReadBufferLength, pvBuffer, got);
  ReadBufferLength += static_cast<S32>(got);
  FilePos[nFile] += static_cast<long>(got);
  return static_cast<S32>(got);
}

size_t db_fread(void *pvBuffer, S32 nTag, size_t length, FILE *pf) {
  const U32 u32Start = GetClockTicks();
  const S32 nFile = CurrentOpenFile;
  const size_t got = nFile >= 0 ? static_cast<size_t>(std::max(0, BufferedRead(pf, nFile, length, pvBuffer)))
                                : std::fread(pvBuffer, 1, length, pf);
  const U32 u32Ms = GetClockTicks() - u32Start;
  ++s_stats.u32Reads;
  s_stats.u32BytesRead += static_cast<U32>(got);
  s_stats.u32ReadMs += u32Ms;
  if (nTag >= 0 && nTag < READ_TAGS) {
    ++s_stats.au32TagReads[nTag];
    s_stats.au32TagBytes[nTag] += static_cast<U32>(got);
  }
  if (nFile >= 0 && nFile < MAX_CACHED_FILES) {
    s_stats.au32FileBytes[nFile] += static_cast<U32>(got);
    s_stats.au32FileMs[nFile] += u32Ms;
    ++s_stats.au32FileReads[nFile];
  }
  return got;
}

BOOLEAN db_fread2(void *pvBuffer, S32 nTag, size_t length, FILE *pf, BOOLEAN bThroughCache) {
  const size_t got = bThroughCache ? db_fread(pvBuffer, nTag, length, pf) : std::fread(pvBuffer, 1, length, pf);
  return got > 0 ? TRUE : FALSE;
}

S32 db_fseek(FILE *pf, long lOffset, S32 whence) {
  if (CurrentOpenFile >= 0 && CacheOn()) {
    long &pos = FilePos[CurrentOpenFile];
    if (whence == SEEK_SET) pos = lOffset;
    else if (whence == SEEK_END) pos = FileLength[CurrentOpenFile] + lOffset;
    else pos += lOffset;
    return 0;
  }
  const U32 u32Start = GetClockTicks();
  const S32 n = std::fseek(pf, lOffset, whence);
  ++s_stats.u32Seeks;
  s_stats.u32LongestSeekMs = std::max(s_stats.u32LongestSeekMs, GetClockTicks() - u32Start);
  return n;
}

long db_ftell(FILE *pf) {
  if (CurrentOpenFile >= 0 && CacheOn()) return FilePos[CurrentOpenFile];
  return std::ftell(pf);
}

S32 db_fclose(FILE *pf) {
  CurrentOpenFile = -1;
  return pf != nullptr ? std::fclose(pf) : EOF;
}

S16 cl_freadS16(FILE *pf) {
  U8 auc[2] = {};
  db_fread(auc, kTagOpen, 2, pf);
  return static_cast<S16>(auc[0] | auc[1] << 8);
}

S32 cl_freadS32(FILE *pf) {
  U8 auc[4] = {};
  db_fread(auc, kTagOpen, 4, pf);
  return LittleS32(auc);
}

double cl_freadF64(FILE *pf) {
  U8 auc[8] = {};
  db_fread(auc, kTagOpen, 8, pf);
  U64 u64 = 0;
  for (int i = 7; i >= 0; --i) u64 = u64 << 8 | auc[i];
  double d;
  std::memcpy(&d, &u64, sizeof d);
  return d;
}

S32 ClReadTextFile(const char *pcFolder, const char *pcName, char **ppcText, U32 *pu32Bytes) {
  *ppcText = nullptr;
  *pu32Bytes = 0;
  char acPath[128];
  if (!Join(acPath, sizeof acPath, pcFolder, pcName)) {
    LAKE_vLog("Lake chart: path of %s%s is too long", pcFolder, pcName);
    return CL_TEXT_FILE_IO;
  }
  FILE *pf = db_fopen(acPath, "rb");
  if (pf == nullptr) return CL_TEXT_FILE_MISSING;
  const long lSize = FileSize(pf);
  if (lSize < 0 || lSize >= 0x7FFFFFFF) {
    LAKE_vLog("Lake chart: %s cannot be sized", acPath);
    std::fclose(pf);
    return CL_TEXT_FILE_IO;
  }
  if (lSize == 0) {
    std::fclose(pf);
    return CL_TEXT_FILE_OK;
  }
  char *pcText = static_cast<char *>(cl_malloc(static_cast<U32>(lSize) + 1));
  if (pcText == nullptr) {
    LAKE_vLog("Lake chart: no memory to read %s (%ld bytes)", acPath, lSize);
    std::fclose(pf);
    return CL_TEXT_FILE_NO_MEMORY;
  }
  const size_t got = std::fread(pcText, 1, static_cast<size_t>(lSize), pf);
  std::fclose(pf);
  if (got != static_cast<size_t>(lSize)) {
    LAKE_vLog("Lake chart: %s gave %zu of its %ld bytes", acPath, got, lSize);
    cl_free(pcText);
    return CL_TEXT_FILE_IO;
  }
  pcText[got] = '\0';
  *ppcText = pcText;
  *pu32Bytes = static_cast<U32>(got);
  return CL_TEXT_FILE_OK;
}

BOOLEAN LoadQVParms(const char *pcFolder) {
  char *pcText = nullptr;
  U32 u32Bytes = 0;
  const S32 nRead = ClReadTextFile(pcFolder, "QVParm.txt", &pcText, &u32Bytes);
  if (nRead == CL_TEXT_FILE_NO_MEMORY) LAKE_vLog("Lake chart: QVParm.txt not read, tuning values kept");
  if (nRead != CL_TEXT_FILE_OK) return FALSE;
  if (pcText == nullptr) return TRUE;
  // Numbers are in the table's order, then the colours.
  const struct {
    const char *pcKey;
    S32 *pn;
  } kNumbers[] = {{"DBUG=", &AllowDbug}, {"READBUF=", &READ_BUFFER_SIZE}, {"IMAGEBUF=", &MAXBUFFEREDIMAGETILES}, {"SDF=", &SameDepthFilterBase}, {"DDF=", &DiffDepthFilterBase}, {"CHARTTS=", &ChartTextSize}, {"CITYTS=", &CityTextSize}, {"LAKETS=", &LakeTextSize}, {"MXCOS=", &MAX_CHARTOBJECT_SCALE}, {"MXCTS=", &MAX_CHARTTEXT_SCALE}, {"MNLTS=", &MIN_LAKENAME_TEXT_SCALE}, {"MNCTYTS=", &MIN_CITY_TEXT_SCALE}, {"MXCTLS=", &MAX_CONTOURLINE_SCALE}, {"MXCTTS=", &MAX_CONTOURTEXT_SCALE}};
  const struct {
    const char *pcKey;
    U32 *pu32;
    bool bRedLow;  // a + 256 b + 65,536 c; else c + 256 b + 65,536 a
  } kColours[] = {{"CHARTTC=", &ChartTextColor, true}, {"CITYTC=", &CityTextColor, true}, {"LAKETC=", &LakeTextColor, true}, {"HDC=", &HazardDepthColor, false}, {"DOC=", &DepthOffsetColor, false}, {"SRC=", &StandardResColor, false}, {"QDC=", &DetrivoColor, false}};
  for (const auto &n : kNumbers) ApplyNumber(pcText, n.pcKey, n.pn);
  for (const auto &c : kColours) ApplyColour(pcText, c.pcKey, c.pu32, c.bRedLow);
  cl_free(pcText);
  return TRUE;
}

BOOLEAN LoadQVSymList(const char *pcFolder) {
  if (ReadSymbols(pcFolder, "symls2.bin", true)) return TRUE;
  return ReadSymbols(pcFolder, "symlst.bin", false) ? TRUE : FALSE;
}

S32 TRQGetCardName(const char *pcFolder, char *pcBuffer, S32 nLength) {
  if (pcBuffer == nullptr || nLength <= 0) return 0;
  pcBuffer[0] = '\0';
  S32 nZone = 0, nDepth = 0, nHemisphere = 0;
  char acPrefix[3], acName[13];
  U8 u8Sub = 0;
  if (pcFolder == nullptr || !ReadSetup(pcFolder, &nZone, &nDepth, acPrefix, &u8Sub, acName, &nHemisphere)) return 0;
  std::strncpy(pcBuffer, acName, static_cast<size_t>(nLength));
  pcBuffer[nLength - 1] = '\0';
  return 1;
}

void TRQSelectMap(const char *pcPrefix) {
  if (pcPrefix == nullptr) return;
  MapPrefix[0] = pcPrefix[0];
  MapPrefix[1] = pcPrefix[0] != '\0' ? pcPrefix[1] : '\0';
  MapPrefix[2] = '\0';
}

void TRQToQVClose(void) {
  FreeCache();
  s_bArmed = true;
  if (pImageTileBuffer != nullptr) cl_free(pImageTileBuffer);
  pImageTileBuffer = nullptr;
  nImageTileSlots = 0;
  // The kept grid-shift cell belongs to this data set's file.
  LAKE_vForgetGridShiftCell();
}

S32 TRQToQVInit(const char *pcFolder, char *pcName) {
  ByteSwapNeeded = FALSE;
  CurSubFileLev = -1;
  InitReadBuffer(TRUE);
  UTMZone = 0;
  if (pcFolder == nullptr || !Join(TRQPath, sizeof TRQPath, pcFolder, "")) return 0;
  S32 nZone = 0, nHemisphere = 1;
  char acName[13];
  if (!ReadSetup(TRQPath, &nZone, &MaxDepthLayer, MapPrefix, &MaxSubFileID, acName, &nHemisphere)) return 0;
  if (nZone < 1 || nZone > 60) {
    LAKE_vLog("Lake chart: %ssetup.bin gives UTM zone %d, not 1 to 60", TRQPath, static_cast<int>(nZone));
    return 0;
  }
  s_lUTMZoneHemisphere = nHemisphere;
  if (pcName != nullptr) std::memcpy(pcName, acName, sizeof acName);

  char acPath[160];
  if (!Join(acPath, sizeof acPath, TRQPath, MapPrefix, "grddef.bin")) return 0;
  FILE *pf = db_fopen(acPath, "rb");
  if (pf == nullptr) {
    LAKE_vLog("Lake chart: %s missing", acPath);
    return 0;
  }
  U8 aucCount[4] = {};
  const S32 nGrids = std::fread(aucCount, 1, 4, pf) == 4 ? LittleS32(aucCount) : 0;
  if (nGrids < 1 || nGrids > MAX_GRID_DEFS) {
    LAKE_vLog("Lake chart: %s gives %d levels, not 1 to %d", acPath, static_cast<int>(nGrids),
              static_cast<int>(MAX_GRID_DEFS));
    std::fclose(pf);
    return 0;
  }
  for (S32 i = 0; i < nGrids; ++i) {
    U8 auc[44] = {};
    if (std::fread(auc, 1, sizeof auc, pf) != sizeof auc) {
      LAKE_vLog("Lake chart: %s ends inside level %d", acPath, static_cast<int>(i));
      std::fclose(pf);
      return 0;
    }
    GridDef &g = GridDefs[i];
    S32 *apn[] = {&g.id, &g.minX, &g.minY, &g.maxX, &g.maxY, &g.width, &g.height, &g.nCol, &g.nRow};
    for (int k = 0; k < 9; ++k) *apn[k] = LittleS32(auc + 4 * k);
    U64 u64 = 0;
    for (int k = 7; k >= 0; --k) u64 = u64 << 8 | auc[36 + k];
    std::memcpy(&g.dMetersPerPixel, &u64, sizeof u64);
  }
  NumGrids = nGrids;
  bool bEarlierMissing = false;
  for (S32 i = 0; i < NumGrids; ++i) {
    char acLevel[200];
    std::snprintf(acLevel, sizeof acLevel, "%s%s%ldA.bin", TRQPath, MapPrefix, static_cast<long>(GridDefs[i].id));
    FILE *pfLevel = db_fopen(acLevel, "rb");
    if (pfLevel == nullptr) {
      GridDefsValid[i] = 0;
      bEarlierMissing = true;
    } else {
      if (bEarlierMissing) GridDefsValid[i] = 1;
      std::fclose(pfLevel);
    }
  }
  isFTCChip = FALSE;
  isMetricEncoded = FALSE;
  for (int k = 0; k < 2; ++k) {
    U8 auc[4] = {};
    if (std::fread(auc, 1, 4, pf) != 4) break;
    const U32 u32 = static_cast<U32>(LittleS32(auc));
    if (u32 == kMarkerFTC) isFTCChip = TRUE;
    if (u32 == kMarkerMetric) isMetricEncoded = TRUE;
  }
  std::fclose(pf);

  // The image-tile buffer, sized by the previous tuning file.
  const S32 nSlots = MAXBUFFEREDIMAGETILES;
  InitialImageTileSize = nSlots;
  if (pImageTileBuffer == nullptr) nImageTileSlots = nSlots;
  if (pImageTileBuffer == nullptr && nSlots > 0) {
    const U64 u64Bytes = static_cast<U64>(nSlots) * IMAGE_TILE_SLOT_BYTES;
    if (u64Bytes < 0xFFFFFFFFu && cl_chkmalloc(static_cast<U32>(u64Bytes))) {
      pImageTileBuffer = static_cast<U8 *>(cl_malloc(static_cast<U32>(u64Bytes)));
    }
    if (pImageTileBuffer == nullptr) nImageTileSlots = 0;
    else std::memset(pImageTileBuffer, 0, static_cast<size_t>(u64Bytes));
  } else if (pImageTileBuffer != nullptr) {
    std::memset(pImageTileBuffer, 0, static_cast<size_t>(nImageTileSlots) * IMAGE_TILE_SLOT_BYTES);
  }
  LoadQVParms(TRQPath);
  LoadQVSymList(TRQPath);
  UTMZone = nZone;
  return nZone;
}

const LAKE_FILE_STATS &LAKE_rFileStats(void) { return s_stats; }
S32 LAKE_s32CurrentOpenFile(void) { return CurrentOpenFile; }
S32 LAKE_s32NumOpenedFiles(void) { return NumOpenedFiles; }
const char *LAKE_pcOpenedFile(S32 nFile) { return nFile >= 0 && nFile < NumOpenedFiles ? OpenedFiles[nFile] : ""; }
