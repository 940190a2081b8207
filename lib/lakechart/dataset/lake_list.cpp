// The lake list: a heading line, then per lake eight tab-separated columns (name, county, latitude, longitude,
// width and height in metres, acres, type).
#include "lakechart/dataset/lake_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_services.h"

namespace {

constexpr S32 kColumns = 8;

// The next token of the text; runs of tabs and newlines separate, so no column is ever empty. Null at the end.
char *NextToken(char **ppc) {
  char *pc = *ppc;
  while (*pc == '\t' || *pc == '\n') ++pc;
  if (*pc == '\0') {
    *ppc = pc;
    return nullptr;
  }
  char *pcStart = pc;
  while (*pc != '\0' && *pc != '\t' && *pc != '\n') ++pc;
  if (*pc != '\0') *pc++ = '\0';
  *ppc = pc;
  return pcStart;
}

const CL_LAKE *Lake(ClInstance h, S32 n) {
  const auto *p = static_cast<const CL_INSTANCE *>(h);
  if (p == nullptr || p->nLakeListLoaded == 0 || n < 0 || n >= p->nLakes) return nullptr;
  return static_cast<const CL_LAKE *>(p->pLakes) + n;
}

}  // namespace

void ClCapitaliseName(char *pcName) {
  bool bWordStart = true;
  for (char *pc = pcName; *pc != '\0'; ++pc) {
    const auto c = static_cast<unsigned char>(*pc);
    if (std::isspace(c) != 0) {
      bWordStart = true;
    } else if (std::isalpha(c) != 0) {
      *pc = static_cast<char>(bWordStart ? std::toupper(c) : std::tolower(c));
      bWordStart = false;
    }
  }
}

void ClLakeListRelease(CL_INSTANCE *pInstance) {
  pInstance->nLakeListLoaded = 0;
  pInstance->nLakes = 0;
  if (pInstance->pcLakeText != nullptr) cl_free(pInstance->pcLakeText);
  if (pInstance->pLakes != nullptr) cl_free(pInstance->pLakes);
  pInstance->pcLakeText = nullptr;
  pInstance->pLakes = nullptr;
}

S32 ClLakeListLoad(CL_INSTANCE *pInstance) {
  ClLakeListRelease(pInstance);
  char *pcText = nullptr;
  U32 u32Bytes = 0;
  const S32 nRead = ClReadTextFile(pInstance->acFolder, "lakelist.txt", &pcText, &u32Bytes);
  if (nRead == CL_TEXT_FILE_MISSING) return 0;
  if (nRead != CL_TEXT_FILE_OK) {
    LAKE_vLog("Lake chart: lake list not read, no lakes listed");
    return 0;
  }
  // An empty file is a list without lakes.
  if (pcText == nullptr) {
    pInstance->nLakeListLoaded = 1;
    return 1;
  }
  S32 nLines = 0;
  for (U32 i = 0; i < u32Bytes; ++i) nLines += pcText[i] == '\n';
  if (pcText[u32Bytes - 1] != '\n') ++nLines;
  const S32 nCounted = nLines - 1;
  CL_LAKE *pLakes = nullptr;
  if (nCounted > 0) {
    pLakes = static_cast<CL_LAKE *>(cl_malloc(static_cast<U32>(nCounted) * sizeof(CL_LAKE)));
    if (pLakes == nullptr) {
      LAKE_vLog("Lake chart: no memory for %d lakes, no lakes listed", nCounted);
      cl_free(pcText);
      return 0;
    }
  }
  char *pc = std::strchr(pcText, '\n');
  pc = pc != nullptr ? pc + 1 : pcText + u32Bytes;
  S32 nLakes = 0;
  while (nLakes < nCounted) {
    char *apcToken[kColumns];
    S32 nTokens = 0;
    while (nTokens < kColumns && (apcToken[nTokens] = NextToken(&pc)) != nullptr) ++nTokens;
    // A truncated file lists the lakes it gives whole.
    if (nTokens < kColumns) {
      LAKE_vLog("Lake chart: lake list ends after %d of its %d lakes", nLakes, nCounted);
      break;
    }
    CL_LAKE &l = pLakes[nLakes++];
    std::memset(&l, 0, sizeof l);
    ClCapitaliseName(apcToken[0]);
    l.pcName = apcToken[0];
    l.pcCounty = apcToken[1];
    std::sscanf(apcToken[2], "%lf", &l.dLatitude);
    std::sscanf(apcToken[3], "%lf", &l.dLongitude);
    std::sscanf(apcToken[4], "%d", &l.nWidth);
    std::sscanf(apcToken[5], "%d", &l.nHeight);
    std::sscanf(apcToken[6], "%d", &l.nAcres);
    l.bHiDef = std::strncmp(apcToken[7], "QD", 2) == 0 ? 1 : 0;
  }
  pInstance->pcLakeText = pcText;
  pInstance->pLakes = pLakes;
  pInstance->nLakes = nLakes;
  pInstance->nLakeListLoaded = 1;
  return 1;
}

S32 ClLakeListGetNumberOfRecords(ClInstance h) {
  const auto *p = static_cast<const CL_INSTANCE *>(h);
  return p != nullptr && p->nLakeListLoaded != 0 ? p->nLakes : 0;
}
BOOLEAN ClLakeListIsRecordValid(ClInstance h, S32 n) { return Lake(h, n) != nullptr; }
BOOLEAN ClLakeListIsHiDef(ClInstance h, S32 n) { return Lake(h, n) != nullptr && Lake(h, n)->bHiDef != 0; }
const char *ClLakeListGetLakeName(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->pcName : nullptr; }
const char *ClLakeListGetCountyName(ClInstance h, S32 n) {
  return Lake(h, n) != nullptr ? Lake(h, n)->pcCounty : nullptr;
}
// Callers ask only for high-definition lakes; any other lake has no type text.
const char *ClLakeListGetType(ClInstance h, S32 n) { return ClLakeListIsHiDef(h, n) ? "Hi-Def Detrivo" : nullptr; }
double ClLakeListGetAcres(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->nAcres : 0; }
double ClLakeListGetWidthInMeters(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->nWidth : 0; }
double ClLakeListGetHeightInMeters(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->nHeight : 0; }
double ClLakeListGetLatitude(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dLatitude : 0; }
double ClLakeListGetLongitude(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dLongitude : 0; }
const char *ClLakeListGetHiDefCode(void) { return "HD"; }
