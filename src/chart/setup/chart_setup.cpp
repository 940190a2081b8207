// Loading the charts: the scan, then per chart its texts, port-services tables and best scales, all in chart
// working memory that the next reload takes back wholesale.
#include "chart/setup/chart_setup.h"

#include <cstddef>

#include <atomic>
#include <cmath>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/chart_number.h"
#include "chart/chart_select.h"
#include "chart/setup/chart_sources.h"
#include "chartlib/reader/ch2_layer.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"

namespace {

struct ChartEntry {
  RESOURCECONTEXT2 *pResource;
  BPTABLE *pPortPages;
  BPTABLE *pPortPages2;
  S32 *pnBestScale;
};

CHARTCONFIG2 s_aChartList[CHART_LIST_ENTRIES];
MAPDIRECTORY2 *s_apMapDirectory[CHART_LIST_ENTRIES];
ChartEntry s_aEntry[CHART_LIST_ENTRIES];
S32 s_nNumCharts = 0;
std::atomic<bool> s_bChartsAvailable{false};

// Port-services tables and resource contexts take at least the board's sizes of working memory.
constexpr U32 kResourceContextBytes = sizeof(RESOURCECONTEXT2) > 40100 ? sizeof(RESOURCECONTEXT2) : 40100;
constexpr U32 kPortTableBytes = sizeof(BPTABLE) > 9416 ? sizeof(BPTABLE) : 9416;
constexpr U32 kPortStatusInChart = 2, kPortStatusOwnFile = 3;

void ClearTables(void) {
  for (S32 n = 0; n < CHART_LIST_ENTRIES; ++n) {
    s_aChartList[n] = {-1, FALSE, 0};
    s_apMapDirectory[n] = nullptr;
    s_aEntry[n] = {};
  }
  s_nNumCharts = 0;
}

// Everything loaded goes; the lake chart's memory is part of what the pool gets back.
void Unload(void) {
  U_CHART_CACHE_vCloseAllChartFiles();
  ClearTables();
  U_CHART_GENERIC_vChartCardClose();
  T_CHART_vResetChartMemory();
}

S32 Position(SINT nChartId) {
  if (nChartId < 0) return -1;
  for (S32 n = 0; n < s_nNumCharts; ++n) {
    if (s_aChartList[n].iChartId == nChartId) return n;
  }
  return -1;
}

// Working memory is carved downwards: every size is rounded so the blocks after an odd-sized one stay aligned
// for the records put in them.
void *pvCarve(U32 u32Bytes) {
  constexpr U32 kAlign = alignof(std::max_align_t);
  return T_CHART_pvMalloc((u32Bytes + kAlign - 1) & ~(kAlign - 1));
}

void Scan(void) {
  s_nNumCharts = T_CHART_READB_nInitCharts(s_aChartList, s_apMapDirectory);
  T_CHART_vRegisterChartSelectMenuItem();
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPEN"), U_CHART_CACHE_bSetupSummitCharts(), P_NORMAL, D_UNKNOWN,
                                      nullptr, DB_NO_TIMEOUT);
}

void SetPortLanguage(BPTABLE *pTable, U32 u32Language) {
  if (bp_SetLanguage(pTable, u32Language) != CL_SUCCESS) bp_SetLanguage(pTable, 1);
}

void SetupPortPages(S32 n, SINT nChartId, U32 u32PortLanguage) {
  ChartEntry &e = s_aEntry[n];
  const S32 nSeparate = U_CHART_CACHE_s32GetBP2ChartId(nChartId);
  if (nSeparate >= 0) {
    e.pPortPages2 = static_cast<BPTABLE *>(pvCarve(kPortTableBytes));
    bp_ResetBPTable(e.pPortPages2);
    bp_SetPortPagesStatus(e.pPortPages2, kPortStatusOwnFile, 0);
    bp_ReadBPTableAddr(e.pPortPages2, nSeparate);
    SetPortLanguage(e.pPortPages2, u32PortLanguage);
  }
  PORTPAGESCONTEXT2 sDirectory{};
  UINT32 u32Address = 0xFFFFFFFFu;
  if (ch2_LoadPortPagesDirectory(nChartId, &sDirectory) != CL_SUCCESS ||
      ch2_GetPortPagesAddress(&sDirectory, &u32Address, TRUE) != CL_SUCCESS) {
    return;
  }
  e.pPortPages = static_cast<BPTABLE *>(pvCarve(kPortTableBytes));
  bp_ResetBPTable(e.pPortPages);
  e.pPortPages->BPDirTab.BeginOfTabAddr = e.pPortPages->BPDirTab.EndOfTabAddr = 0xFFFFFFFFu;
  bp_SetPortPagesStatus(e.pPortPages, kPortStatusInChart, u32Address);
  bp_ReadBPTableAddr(e.pPortPages, nChartId);
  SetPortLanguage(e.pPortPages, u32PortLanguage);
}

void SetupBestScales(S32 n) {
  const MAPDIRECTORY2 *pDirectory = s_apMapDirectory[n];
  if (pDirectory == nullptr || pDirectory->iNumOfMaps <= 0) return;
  S32 *pn = static_cast<S32 *>(pvCarve(4 * static_cast<U32>(pDirectory->iNumOfMaps)));
  for (SINT j = 0; j < pDirectory->iNumOfMaps; ++j) {
    if (!T_CHART_bBestChartScale(&pDirectory->sMapHeader[j], &pn[j])) {
      pn[j] = CHART_NO_BEST_SCALE;
      log_me("T_CHART: map %d of chart %d has no field; it is never shown", j, s_aChartList[n].iChartId);
    }
  }
  s_aEntry[n].pnBestScale = pn;
}

// One chart's set-up; reads that fail throw to the caller's recovery point.
void SetupChart(S32 n, const char *pcLanguage, U32 u32PortLanguage) {
  const SINT nChartId = s_aChartList[n].iChartId;
  s_aEntry[n] = {};
  if (nChartId < 0) return;
  auto *pResource = static_cast<RESOURCECONTEXT2 *>(pvCarve(kResourceContextBytes));
  std::memset(static_cast<void *>(pResource), 0, sizeof(RESOURCECONTEXT2));
  pResource->iChartDeviceId = nChartId;
  s_aEntry[n].pResource = pResource;
  UINT32 u32Languages = 0;
  const ERRORCODE eDirectory = ch2_LoadLanguageDirectory(nChartId, pResource, &u32Languages);
  if (eDirectory == CL_SUCCESS || eDirectory == CH2_WARN_NO_SIGNATURE) {
    if (ch2_SetLanguage("LL", pResource) != CL_SUCCESS && ch2_SetLanguage(pcLanguage, pResource) != CL_SUCCESS) {
      ch2_SetLanguage("EN", pResource);
    }
    ch2_LoadTextResourceTable(pResource);
  }
  if (U_CHART_CACHE_eGetChartFileType(nChartId) == CHART_FILETYPE_NV2) SetupPortPages(n, nChartId, u32PortLanguage);
  SetupBestScales(n);
}

// The charts' set-up after a scan; FALSE when a read failed and bRetry asked to start again.
bool SetupAll(const char *pcLanguage, U32 u32PortLanguage, bool bRetry) {
  for (S32 n = 0; n < s_nNumCharts; ++n) {
    if (U_CHART_CACHE_bWithRecovery([&] { SetupChart(n, pcLanguage, u32PortLanguage); })) continue;
    if (bRetry) return false;
    // A chart that cannot be read twice is left out rather than holding the charts back for ever.
    log_me("T_CHART: chart %d unreadable; left out", s_aChartList[n].iChartId);
    s_aEntry[n] = {};
    s_apMapDirectory[n] = nullptr;
    s_aChartList[n].iChartId = -1;
  }
  return true;
}

}  // namespace

const char *T_CHART_pcChartLanguageCode(U32 nLanguage) {
  switch (nLanguage) {
    case LANGUAGE_DANISH: return "DA";
    case LANGUAGE_DUTCH: return "NL";
    case LANGUAGE_FINNISH: return "FI";
    case LANGUAGE_FRENCH: return "FR";
    case LANGUAGE_GERMAN: return "DE";
    case LANGUAGE_GREEK: return "EL";
    case LANGUAGE_HUNGARIAN: return "HU";
    case LANGUAGE_ITALIAN: return "IT";
    case LANGUAGE_NORWEGIAN: return "NO";
    case LANGUAGE_POLISH: return "PL";
    case LANGUAGE_PORTUGUESE: return "PT";
    case LANGUAGE_SPANISH: return "ES";
    case LANGUAGE_SWEDISH: return "SV";
    case LANGUAGE_CZECH: return "CS";
    default: return "EN";
  }
}

U32 T_CHART_u32PortLanguage(U32 nLanguage) {
  switch (nLanguage) {
    case LANGUAGE_FRENCH: return 3;
    case LANGUAGE_GERMAN: return 4;
    case LANGUAGE_ITALIAN: return 2;
    case LANGUAGE_SPANISH: return 5;
    default: return 1;
  }
}

BOOLEAN T_CHART_bBestChartScale(const MAPHEADER2 *pHeader, S32 *pnBestScale) {
  const S64 s64Base = static_cast<S64>(pHeader->sEnvLim.iMaxOvz) + 15;
  const double dField = pHeader->fMinField;
  if (std::isnan(dField) || dField == 0.0) return FALSE;
  // The reader's sentinel for a field it could not compute: the board's conversion makes log2 of it 0.
  if (dField < 0.0) {
    *pnBestScale = CHART_s32FromDouble(static_cast<double>(s64Base));
    return TRUE;
  }
  const double dLog = std::round(std::log2(CH2_RANGE_FACTOR * dField));
  *pnBestScale = CHART_s32FromDouble(dLog + static_cast<double>(s64Base));
  return TRUE;
}

void T_CHART_vSetupCharts(U32 nLanguage, BOOLEAN bZephrin) {
  const char *pcLanguage = T_CHART_pcChartLanguageCode(nLanguage);
  const U32 u32PortLanguage = T_CHART_u32PortLanguage(nLanguage);
  T_CHART_vSelectLakeChartSource(bZephrin);
  for (int nAttempt = 0;; ++nAttempt) {
    Scan();
    if (s_nNumCharts == 0) break;
    if (SetupAll(pcLanguage, u32PortLanguage, nAttempt == 0)) break;
    log_me("T_CHART: chart read failed during set-up; scanning again");
    Unload();
  }
  L_SEMA_Signal(SEMA_CHART3D_SETUP);
}

void T_CHART_vReloadCharts(U32 nLanguage, BOOLEAN bZephrin) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPEN"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  s_bChartsAvailable = false;
  U_CHART_CACHE_vCloseAllChartFiles();
  ClearTables();
  // Contour following works on the lake chart about to be closed: the navigation task stops it first.
  T_NAV_VANTREL_vOnTorvalinCardOpen();
  U_CHART_GENERIC_vChartCardClose();
  T_CHART_vResetChartMemory();
  T_CHART_vSetupCharts(nLanguage, bZephrin);
  s_bChartsAvailable = true;
}

BOOLEAN T_CHART_bChartsAreLoaded(void) { return s_bChartsAvailable ? TRUE : FALSE; }

S32 T_CHART_nNumCharts(void) { return s_nNumCharts; }

BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2 **pMapDirectory, SINT nChartId) {
  const S32 n = Position(nChartId);
  *pMapDirectory = n >= 0 ? s_apMapDirectory[n] : nullptr;
  return *pMapDirectory != nullptr ? TRUE : FALSE;
}

const S32 *T_CHART_pnBestChartScales(SINT nChartId) {
  const S32 n = Position(nChartId);
  return n >= 0 ? s_aEntry[n].pnBestScale : nullptr;
}

BOOLEAN T_CHART_bChartDeviceIsRemovable(SINT nChartId) {
  const S32 n = Position(nChartId);
  return n >= 0 && s_aChartList[n].bDeviceIsRemovable ? TRUE : FALSE;
}

CHART_SELECT_FILE_TYPE T_CHART_eChartSelectFileType(SINT nChartId) {
  const S32 n = Position(nChartId);
  return n >= 0 ? static_cast<CHART_SELECT_FILE_TYPE>(s_aChartList[n].ucChartSelectFileType) : CHART_SELECT_INVALID;
}

RESOURCECONTEXT2 *T_CHART_pResourceContext(SINT nChartId) {
  const S32 n = Position(nChartId);
  return n >= 0 ? s_aEntry[n].pResource : nullptr;
}

BPTABLE *T_CHART_pPortPagesTable(SINT nChartId, BOOLEAN bSeparateFile) {
  const S32 n = Position(nChartId);
  if (n < 0) return nullptr;
  return bSeparateFile ? s_aEntry[n].pPortPages2 : s_aEntry[n].pPortPages;
}

SINT T_CHART_nChartIdAt(S32 n) { return n >= 0 && n < s_nNumCharts ? s_aChartList[n].iChartId : -1; }

void T_CHART_vInitializeMapContext(MAPCONTEXT2 *pMapContext, S32 nSizeX, S32 nSizeY) {
  ch2_ClearMapHeader(pMapContext);
  ch2_ClearMapZoom(pMapContext);
  ch2_ClearMapView(pMapContext);
  ch2_ClearChartView(pMapContext);
  ch2_SetAllLayersOff(pMapContext);
  pMapContext->sVideoSize.iWidth = nSizeX;
  pMapContext->sVideoSize.iHeight = nSizeY;
}
