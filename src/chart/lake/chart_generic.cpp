// The lake-chart glue: every call into the lake-chart library goes through here, under the chart-generic
// lock (the dual-card re-pointing under the contour data lock instead).
#include "chart/lake/chart_generic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "card/mmc.h"
#include "chart/chart_images.h"
#include "chart/chart_lock.h"
#include "chart/chart_number.h"
#include "settings/database.h"
#include "chart/task/chart_render.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/pixel.h"
#include "kernel/error.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "lakechart/lake_lib.h"
#include "lakechart/lake_services.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "settings/model.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"
#include "util/filename.h"

const MAPPELIN_PATH_ENTRY Mappelin_Folders[MAX_MAPPELIN_DIR] = {
    {"", "", 0},           {"T0", "AER/", 1},       {"A0", "QY/", 2},        {"A1", "QY1/", 3},
    {"A2", "QY2/", 4},     {"A3", "QY3/", 5},       {"S0", "ZF/", 6},        {"S1", "ZF1/", 7},
    {"S2", "ZF2/", 8},     {"S3", "ZF3/", 9},       {"I0", "IMG/", 10},      {"I1", "IMG1/", 11},
    {"I2", "IMG2/", 12},   {"I3", "IMG3/", 13},     {"B0", "BT/", 14},       {"B1", "BT1/", 15},
    {"B2", "BT2/", 16},    {"B3", "BT3/", 17},      {"U0", "AUX/", 18},      {"U1", "AUX1/", 19},
    {"U2", "AUX2/", 20},   {"U3", "AUX3/", 21},     {"C0", "Custom/", 22},   {"C1", "Custom1/", 23},
    {"C2", "Custom2/", 24}, {"C3", "Custom3/", 25}, {"T3", "TOPO/", 26},     {"N0", "NOAA/", 27},
    {"S4", "SHADED/", 28}, {"H0", "HIST/", 29},     {"W0", "WTHR/", 30},     {"T4", "TIDE/", 31},
    {"S5", "SMSL/", 32},   {"U4", "UPDT/", 33},     {"N1", "NOTMAR/", 34},   {"F0", "FRPT/", 35},
    {"R0", "REGS/", 36},   {"T1", "AER/", 37},      {"T2", "AER/", 38},      {"91", "AER1991/", 39},
    {"92", "AER1992/", 40}, {"99", "AER1999/", 41}, {"00", "AER2000/", 42},  {"01", "AER2001/", 43},
    {"02", "AER2002/", 44}, {"03", "AER2003/", 45}, {"04", "AER2004/", 46},  {"05", "AER2005/", 47},
    {"06", "AER2006/", 48}, {"07", "AER2007/", 49}, {"08", "AER2008/", 50},  {"09", "AER2009/", 51},
    {"10", "AER2010/", 52}, {"11", "AER2011/", 53}, {"12", "AER2012/", 54},  {"13", "AER2013/", 55},
    {"14", "AER2014/", 56}, {"15", "AER2015/", 57}, {"16", "AER2016/", 58},  {"17", "AER2017/", 59},
    {"18", "AER2018/", 60}, {"19", "AER2019/", 61}, {"20", "AER2020/", 62},
};

namespace {

constexpr U32 kInfoBufLen = 512;
constexpr U32 kInfoLineLen = 80;
constexpr U32 kCardNameLen = 11;

struct ChartInstanceTorvalin {
  ClInstance pLMInstance;
  ClBitmap clBitmap;
  ClPalette *pLMPalette;
  U8 *pucLMHeap;
  U32 nLMHeapSize;
  ClEnumHandle hChartInfoEnum;
  char *pcChartInfoBuf;
  char *pcChartInfoBufPtr;
  U32 nChartInfoBufLen;
};

U_CHART_GENERIC_CHART_SOURCE_MODE s_ChartInstanceType = CSM_NORMAL;
ChartInstanceTorvalin s_ChartInstance_Torvalin = {};
U8 *s_pucHeap = nullptr;
U8 *s_pucBitmap = nullptr;
U32 s_u32BitmapBytes = 0;  // what the carved image holds: a larger open carves anew
U32 s_u32HeapBytes = 0;
char *s_pcChartInfoBuf = nullptr;
char s_ChartPath[8] = {};
MAPPELIN_FOLDER_INFO s_MappelinFolders[2] = {};
double s_dScaleAdjustment = 1.0;
char s_aacCardName[2][kCardNameLen] = {};
char s_acInfo1[kInfoLineLen] = {};
char s_acInfo2[kInfoLineLen] = {};
char s_acHiDefCode[3] = {};

bool ValidSlot(S32 nDevice) { return nDevice == 0 || nDevice == 1; }
bool ValidRow(S32 nIndex) { return nIndex >= 0 && nIndex < MAX_MAPPELIN_DIR; }

// The slot's mount folder followed by the row's folder.
std::string FolderPath(S32 nDevice, S32 nRow) {
  char *pcMount = U_FILE_psCreateDeviceName("mmc", nDevice);
  std::string s = pcMount != nullptr ? pcMount : "";
  H_MEMORY_vFree(pcMount);
  return s + Mappelin_Folders[nRow].Mappelin_Dir;
}

void SetChartPath(S32 nDevice, S32 nRow) {
  std::memset(s_ChartPath, 0, sizeof s_ChartPath);
  std::snprintf(s_ChartPath, sizeof s_ChartPath, "%d%s", nDevice, Mappelin_Folders[nRow].Path_ID);
}

void WriteMode(U_CHART_GENERIC_CHART_SOURCE_MODE eMode) {
  s_ChartInstanceType = eMode;
  H_DATABASE_bUpdateEverythingU32(FCID("IPCS"), eMode, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

bool PointOfSale() {
  U32 u32State = 0;
  return H_DATABASE_bFetchValidU32(FCID("CCST"), &u32State) && u32State == static_cast<U32>(STATE_POINT_OF_SALE);
}

// Metres per 2^20 Mercator metres at a northing; 0 where the scaling is unknown.
double MetresPerMMM(S32 nNorthing) {
  const U16 u16Scaling = U_NAV_u16ScalingMMPerKm(nNorthing);
  return u16Scaling == 0 ? 0.0 : 1024.0 / u16Scaling * 1048576.0;
}

// The search range of object texts and contour picks: 25 pixels of the cursor view, else 20 m.
double SearchRange(double fLatitude, double fLongitude) {
  S32 nPixelsPerMMM = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("ICPM"), &nPixelsPerMMM, &bValid, nullptr) || !bValid || nPixelsPerMMM <= 0) {
    return 20.0;
  }
  POSITION pos = {fLatitude, fLongitude};
  POINT pt = {0, 0};
  nv_DegrToMeter(&pos, &pt);
  const U16 u16Scaling = U_NAV_u16ScalingMMPerKm(pt.y);
  if (u16Scaling == 0) return 20.0;
  return 1024.0 / u16Scaling * 26214400.0 / nPixelsPerMMM;
}

// Metric data sets take quarter metres, truncated; otherwise whole feet, rounded half away from zero.
S32 DepthInteger(float fMetres, bool bMetric) {
  if (bMetric) return CHART_s32FromDouble(static_cast<double>(fMetres) * 4.0);
  return CHART_s32FromDouble(std::round(dGenericConvert(fMetres, U_METRES, U_FEET)));
}

S32 DepthSetting(FOURCHARID fcid, bool bMetric) {
  float f = 0;
  return H_DATABASE_bFetchValidFloat(fcid, &f) ? DepthInteger(f, bMetric) : 0;
}

ClInstance Instance() {
  return s_ChartInstanceType == CSM_TORVALIN ? s_ChartInstance_Torvalin.pLMInstance : nullptr;
}

// An open closes first but keeps the carved blocks: opening again costs no more working memory.
void CloseLocked(bool bKeepMemory) {
  if (s_ChartInstanceType == CSM_NORMAL) return;
  if (s_ChartInstanceType == CSM_TORVALIN) {
    ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
    if (r.hChartInfoEnum != nullptr) ClEndEnumObjectsText(r.hChartInfoEnum);
    if (r.pLMInstance != nullptr) ClDestroyInstance(r.pLMInstance);
    U8 *pucBlock = nullptr;
    ClReleaseHeap(&pucBlock);
    r = {};
    if (!bKeepMemory) {
      // No data set open: no path (an open writes its own).
      std::memset(s_ChartPath, 0, sizeof s_ChartPath);
      H_MEMORY_vFree(s_pcChartInfoBuf);
      s_pcChartInfoBuf = nullptr;
      // The carved blocks are not given back: the next set-up renews the chart working memory.
      s_pucBitmap = nullptr;
      s_pucHeap = nullptr;
      s_u32BitmapBytes = s_u32HeapBytes = 0;
    }
  }
  WriteMode(CSM_NORMAL);
}

U8 *Carve(U8 *pucOld, U32 *pu32Have, U32 u32Need) {
  if (pucOld != nullptr && *pu32Have >= u32Need) return pucOld;
  *pu32Have = u32Need;
  return static_cast<U8 *>(T_CHART_pvMalloc(u32Need));
}

// The lake-chart library's fatal errors reset the unit; its lines go to the log.
void LakeFatal(const char *pcFile, U32 u32Line, const char *pcText) {
  ERROR_error(pcFile, u32Line, pcText);
  U_RESET_vReset();
}
void LakeLog(const char *pcText) { log_me("%s", pcText); }
const LAKE_SERVICES s_lakeServices = {LakeFatal, LakeLog, nullptr, nullptr};

}  // namespace

void U_CHART_GENERIC_vChartCardOpen(S32 nDevice, S32 MappelinIndex, S32 nMapX, S32 nMapY) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  CloseLocked(true);
  if (!ValidSlot(nDevice) || !ValidRow(MappelinIndex) || nMapX <= 0 || nMapY <= 0 || nMapX > 4096 ||
      nMapY > 4096) {
    log_me("Lake chart: open of card %d folder %d at %d x %d refused", nDevice, MappelinIndex, nMapX, nMapY);
    WriteMode(CSM_NORMAL);
    return;
  }
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  const U32 u32Pixels = static_cast<U32>(nMapX) * static_cast<U32>(nMapY);
  const U32 u32Heap = 4 * u32Pixels + static_cast<U32>(3.0 * u32Pixels + 0.5);
  s_pucHeap = Carve(s_pucHeap, &s_u32HeapBytes, u32Heap);
  s_pucBitmap = Carve(s_pucBitmap, &s_u32BitmapBytes, u32Pixels);
  LAKE_vSetServices(&s_lakeServices);
  ClSetHeap(s_pucHeap, u32Heap);
  r.pucLMHeap = s_pucHeap;
  r.nLMHeapSize = u32Heap;
  SetChartPath(nDevice, MappelinIndex);
  r.pLMInstance = ClCreateInstance(FolderPath(nDevice, MappelinIndex).c_str());
  if (r.pLMInstance == nullptr) {
    U8 *pucBlock = nullptr;
    ClReleaseHeap(&pucBlock);
    r.nLMHeapSize = 0;
    r.pLMPalette = nullptr;
    r.pucLMHeap = nullptr;
    WriteMode(s_ChartInstanceType);
    return;
  }
  ClGetChartPalette(r.pLMInstance, &r.pLMPalette);
  r.clBitmap = {nMapX, nMapY, s_pucBitmap};
  r.hChartInfoEnum = nullptr;
  if (s_pcChartInfoBuf == nullptr) s_pcChartInfoBuf = static_cast<char *>(H_MEMORY_pvMalloc(kInfoBufLen + 1));
  s_pcChartInfoBuf[0] = '\0';
  r.pcChartInfoBuf = r.pcChartInfoBufPtr = s_pcChartInfoBuf;
  r.nChartInfoBufLen = kInfoBufLen;
  s_ChartInstanceType = CSM_TORVALIN;
  const FOURCHARID fcidScale = T_NAV_bIsMyChartPlusChartLeftView(-3, -3) ? FCID("SNCL") : FCID("SNCS");
  S32 nScale = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchS32(fcidScale, &nScale, &bValid, nullptr) && bValid && nScale <= 8) {
    H_DATABASE_bUpdateEverythingS32(fcidScale, nScale + 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  WriteMode(s_ChartInstanceType);
}

void U_CHART_GENERIC_vChartCardClose(void) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  CloseLocked(false);
}

BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return s_ChartInstanceType != CSM_NORMAL; }

void U_CHART_GENERIC_vChartCardOpen_TorvalinDualMMCPath(S32 nDevice, S32 PathIdx, S32 nMapX, S32 nMapY) {
  if (!ValidSlot(nDevice) || !ValidRow(PathIdx)) {
    log_me("Lake chart: path of card %d folder %d refused", nDevice, PathIdx);
    return;
  }
  // The image mutex before the lake-chart mutex, as the chart render and the contour pick take them.
  CHART_LOCK imageLock(RES_TRQ_QVIMAGE);
  CHART_LOCK lock(RES_CHART_GENERIC);
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  if (Instance() != nullptr && ClCreatePath(r.pLMInstance, FolderPath(nDevice, PathIdx).c_str(), nMapX, nMapY) == 0) {
    // The instance is left with nothing open: it goes at once, with the heap.
    log_me("Lake chart: card %d folder %s cannot be opened; lake chart closed", nDevice,
           Mappelin_Folders[PathIdx].Mappelin_Dir);
    CloseLocked(true);
  }
  SetChartPath(nDevice, PathIdx);
}

char *U_CHART_GENERIC_pcChartCardName(U32 nDevice) {
  if (nDevice > 1) return nullptr;
  CHART_LOCK lock(RES_CHART_GENERIC);
  char *pc = s_aacCardName[nDevice];
  if (ClChartCardName(FolderPath(static_cast<S32>(nDevice), MAPPELIN_BASE).c_str(), pc, kCardNameLen) != 1) {
    pc[0] = '\0';
  }
  pc[kCardNameLen - 1] = '\0';
  return pc;
}

BOOLEAN T_CHART_bIsLakeChartCardPresent(U32 u32Slot) { return U_CHART_GENERIC_bIsLakeChartCard(u32Slot); }

BOOLEAN U_CHART_GENERIC_bIsLakeChartCard(U32 u32Slot) {
  if (u32Slot > 1) return FALSE;
  CHART_LOCK lock(RES_CHART_GENERIC);
  char acName[kCardNameLen];
  return ClChartCardName(FolderPath(static_cast<S32>(u32Slot), MAPPELIN_BASE).c_str(), acName, kCardNameLen) == 1;
}

ERRORCODE U_CHART_GENERIC_vRenderChart(NAV_VIEW_INFO *pNVI) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  if (U_CHART_GENERIC_bIsPOSMode()) {
    MBOX mbox = 0;
    if (!H_DATABASE_bFetchMailbox(FCID("TMMC"), &mbox)) return CHART_GENERIC_NOT_DRAWN;
    auto *pMsg = static_cast<MSG_LOAD_TORVALIN_IMAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_LOAD_TORVALIN_IMAGE)));
    pMsg->header.Cmd = CMD_ID_LOAD_TORVALIN_IMAGE;
    pMsg->pBitmap = pNVI->pBitmap;
    if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
      H_MEMORY_vFree(pMsg);
      return CHART_GENERIC_NOT_DRAWN;
    }
    return CHART_GENERIC_DONE;
  }
  ClInstance hInstance = Instance();
  if (hInstance == nullptr || pNVI == nullptr || pNVI->pBitmap == nullptr) return CHART_GENERIC_NOT_DRAWN;
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  ClRenderChartParams params = {};
  // The image carved at the open bounds what can be drawn.
  params.clBitmap.iWidth = std::min(pNVI->pBitmap->pixels_wide, r.clBitmap.iWidth);
  params.clBitmap.iHeight = std::min(pNVI->pBitmap->pixels_high, r.clBitmap.iHeight);
  POSITION pos = {};
  nv_MeterToDegr(&pNVI->ptOffsetCenterMM, &pos);
  params.dblLatitude = pos.lat;
  params.dblLongitude = pos.lon;
  params.dblScale = pNVI->nPixelsPerMMM > 0 ? MetresPerMMM(pNVI->ptCenterMM.y) / pNVI->nPixelsPerMMM : 0.0;
  const bool bMetric = !MODEL_bDomesticModel() && IsMappelinMetric();
  params.bIsMetric = bMetric;
  U32 u32Orientation = 0;
  const bool bHaveOrientation = H_DATABASE_bFetchValidU32(FCID("SCOR"), &u32Orientation);
  if (pNVI->nChartRotation != 0 || (bHaveOrientation && u32Orientation == 2)) {
    params.bIsNorthUp = FALSE;
    params.iHeadingRotation = pNVI->nChartRotation;
  } else {
    params.bIsNorthUp = TRUE;
    params.iHeadingRotation = 0;
  }
  U32 u32 = 0;
  params.iWantDepthColors = H_DATABASE_bFetchValidU32(FCID("SCDC"), &u32) ? static_cast<S32>(u32) : 4;
  params.iWantContourLines = H_DATABASE_bFetchValidU32(FCID("SCCL"), &u32) ? static_cast<S32>(u32) : TRUE;
  params.iLakeLevelOffset = DepthSetting(FCID("SCLO"), bMetric);
  params.iHighlightDepth = DepthSetting(FCID("SCHD"), bMetric);
  params.iHighlightDepthRange = DepthSetting(FCID("SCHR"), bMetric);
  params.iSafetyDepth = DepthSetting(FCID("SCHZ"), bMetric);
  params.bShowSafetyDepths = params.iSafetyDepth != 0;
  const S32 nResult = ClRenderChart(hInstance, &params, &r.clBitmap, U_CHART_GENERIC_bAbortCallBack_Torvalin);
  if (nResult != 0) {
    if (nResult == CL_RENDER_ABORTED) T_CHART_bCheckpointDetailed();
    return CHART_GENERIC_NOT_DRAWN;
  }
  const ClPalette *pPal = r.pLMPalette;
  if (pPal == nullptr) return CHART_GENERIC_NOT_DRAWN;
  const S32 nWidth = params.clBitmap.iWidth;
  for (S32 y = 0; y < params.clBitmap.iHeight; y++) {
    for (S32 x = 0; x < nWidth; x++) {
      const U8 *rgb = pPal->rgb[r.clBitmap.pData[y * nWidth + x]];
      const COLOR c = static_cast<COLOR>(((rgb[0] & 0xF8) << 8) | ((rgb[1] & 0xFC) << 3) | (rgb[2] >> 3));
      G_PIXEL_vPut(pNVI->pBitmap, x, y, c);
    }
  }
  return CHART_GENERIC_DONE;
}

BOOLEAN U_CHART_GENERIC_bAbortCallBack_Torvalin(void *, void *) { return T_CHART_bAbortDetailedRender(); }

double U_CHART_GENERIC_fScaleAdjustment(const NAV_VIEW_INFO *pNVI) {
  if (Instance() == nullptr) {
    s_dScaleAdjustment = 1.0;
    return s_dScaleAdjustment;
  }
  if (pNVI == nullptr) return s_dScaleAdjustment;
  const double dMetres = MetresPerMMM(pNVI->ptCenterMM.y);
  if (pNVI->nPixelsPerMMM <= 0 || dMetres <= 0) return s_dScaleAdjustment;
  const double dScale = dMetres / pNVI->nPixelsPerMMM;
  const double dClosest = ClAdjustToClosestScale(dScale);
  if (!(dClosest > 0)) return s_dScaleAdjustment;
  s_dScaleAdjustment = dScale / dClosest;
  return s_dScaleAdjustment;
}

U32 U_CHART_GENERIC_vScanMappelinFolders(S32 nDevice) {
  if (!ValidSlot(nDevice)) return 0;
  MAPPELIN_FOLDER_INFO &info = s_MappelinFolders[nDevice];
  U32 u32Found = 0;
  for (S32 nRow = 0; nRow < MAX_MAPPELIN_DIR; nRow++) {
    if (nRow == MAPPELIN_SAT_LAND || nRow == MAPPELIN_SAT_CONTOUR) continue;
    char acPath[512];
    std::snprintf(acPath, sizeof acPath, "%s%ssetup.bin", FolderPath(nDevice, nRow).c_str(), "Torvalin/");
    if (FILE *f = db_fopen(acPath, "rb")) {
      std::fclose(f);
      info.u32FolderArray[u32Found++] = static_cast<U32>(nRow);
    }
  }
  info.u32TotalFolders = u32Found == 1 ? 0 : u32Found;
  return info.u32TotalFolders;
}

const MAPPELIN_FOLDER_INFO *U_CHART_GENERIC_pFolderInfo(U32 nDevice) {
  return nDevice < 2 ? &s_MappelinFolders[nDevice] : nullptr;
}

BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32NumFolders, U32 u32DeviceNumber, S32 Index) {
  if (Index == MAPPELIN_SAT_LAND || Index == MAPPELIN_SAT_CONTOUR || u32NumFolders == 0 || u32DeviceNumber > 1) {
    return FALSE;
  }
  const MAPPELIN_FOLDER_INFO &info = s_MappelinFolders[u32DeviceNumber];
  for (U32 i = 0; i < u32NumFolders && i < MAX_MAPPELIN_DIR; i++) {
    if (info.u32FolderArray[i] == static_cast<U32>(Index)) return TRUE;
  }
  return FALSE;
}

void U_CHART_GENERIC_vGetFolderPathID(S32 idx, char *MappelinFolderName) {
  std::strcpy(MappelinFolderName, ValidRow(idx) ? Mappelin_Folders[idx].Path_ID : "");
}

void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *PathString, S32 *Device, S32 *index) {
  if (PathString == nullptr || PathString[0] == '\0') {
    *Device = s_ChartPath[0] == '1' ? 1 : 0;
    *index = 0;
    return;
  }
  *Device = PathString[0] - '0';
  if (PathString[1] == '\0') {
    *index = 0;
    return;
  }
  for (S32 nRow = 0; nRow < MAX_MAPPELIN_DIR; nRow++) {
    if (std::strcmp(PathString + 1, Mappelin_Folders[nRow].Path_ID) == 0) {
      *index = nRow;
      return;
    }
  }
}

void U_CHART_GENERIC_vGetCurrentPathName(char *ChartPathString) {
  std::memcpy(ChartPathString, s_ChartPath, sizeof s_ChartPath);
}

S32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  return Instance() != nullptr ? ClLakeListGetNumberOfRecords(Instance()) : 0;
}

BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  return Instance() != nullptr && ClLakeListIsRecordValid(Instance(), nIndex);
}

BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  return Instance() != nullptr && ClLakeListIsHiDef(Instance(), nIndex);
}

const char *U_CHART_GENERIC_pcLakeListGetName(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  const char *pc = Instance() != nullptr ? ClLakeListGetLakeName(Instance(), nIndex) : nullptr;
  return pc != nullptr ? pc : "";
}

// The lines are cut at the buffer's 79 characters: card texts can be of any length.
const char *U_CHART_GENERIC_pcLakeListGetInfo1(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  s_acInfo1[0] = '\0';
  if (Instance() == nullptr) return s_acInfo1;
  const char *pcCounty = ClLakeListGetCountyName(Instance(), nIndex);
  if (pcCounty == nullptr || pcCounty[0] == '\0') return s_acInfo1;
  if (ClLakeListGetAcres(Instance(), nIndex) > 0) {
    std::snprintf(s_acInfo1, sizeof s_acInfo1, "%s County", pcCounty);
  } else {
    std::snprintf(s_acInfo1, sizeof s_acInfo1, "%s", pcCounty);
  }
  return s_acInfo1;
}

const char *U_CHART_GENERIC_pcLakeListGetInfo2(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  s_acInfo2[0] = '\0';
  if (Instance() == nullptr) return s_acInfo2;
  const double dAcres = ClLakeListGetAcres(Instance(), nIndex);
  if (!(dAcres > 0)) return s_acInfo2;
  const char *pcType = ClLakeListGetType(Instance(), nIndex);
  if (ClLakeListIsHiDef(Instance(), nIndex) && pcType != nullptr) {
    std::snprintf(s_acInfo2, sizeof s_acInfo2, "%s, %.0f Acres", pcType, dAcres);
  } else {
    std::snprintf(s_acInfo2, sizeof s_acInfo2, "%.0f Acres", dAcres);
  }
  return s_acInfo2;
}

const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  s_acHiDefCode[0] = '\0';
  const char *pc = Instance() != nullptr ? ClLakeListGetHiDefCode() : nullptr;
  if (pc != nullptr) std::snprintf(s_acHiDefCode, sizeof s_acHiDefCode, "%s", pc);
  return s_acHiDefCode;
}

double U_CHART_GENERIC_fLakeListGetLatitude(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  return Instance() != nullptr ? ClLakeListGetLatitude(Instance(), nIndex) : 0.0;
}

double U_CHART_GENERIC_fLakeListGetLongitude(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  return Instance() != nullptr ? ClLakeListGetLongitude(Instance(), nIndex) : 0.0;
}

S32 U_CHART_GENERIC_fLakeListGetChartScale(S32 nIndex) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  if (Instance() == nullptr) return 0;
  const double w = ClLakeListGetWidthInMeters(Instance(), nIndex) * 0.00125;
  const double h = ClLakeListGetHeightInMeters(Instance(), nIndex) * 0.0020833333333333333;
  const S32 n = U_NAV_nIntLog2(CHART_s32FromDouble(std::max(w, h) * 565.6)) + 4;
  return std::clamp(n, 8, 31);
}

BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double fLatitude, double fLongitude) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  if (Instance() == nullptr) return FALSE;
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  if (r.hChartInfoEnum != nullptr) ClEndEnumObjectsText(r.hChartInfoEnum);
  r.hChartInfoEnum = nullptr;
  r.pcChartInfoBufPtr = nullptr;
  r.hChartInfoEnum = ClBeginEnumObjectsText(Instance(), fLatitude, fLongitude, SearchRange(fLatitude, fLongitude));
  return r.hChartInfoEnum != nullptr;
}

const char *U_CHART_GENERIC_pcEnumChartInfoNext(void) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  if (Instance() == nullptr || r.hChartInfoEnum == nullptr || r.pcChartInfoBuf == nullptr) return nullptr;
  for (;;) {
    if (r.pcChartInfoBufPtr == nullptr || *r.pcChartInfoBufPtr == '\0') {
      if (ClEnumNextObjectText(r.hChartInfoEnum, r.pcChartInfoBuf, static_cast<S32>(r.nChartInfoBufLen) - 1) != 1) {
        return nullptr;
      }
      r.pcChartInfoBuf[r.nChartInfoBufLen - 1] = '\0';
      r.pcChartInfoBuf[r.nChartInfoBufLen] = '\0';
      r.pcChartInfoBufPtr = r.pcChartInfoBuf;
    }
    // Step over separators left from the last line.
    while (*r.pcChartInfoBufPtr == '\t' || *r.pcChartInfoBufPtr == '\n') r.pcChartInfoBufPtr++;
    if (*r.pcChartInfoBufPtr == '\0') continue;
    char *pcLine = r.pcChartInfoBufPtr;
    char *pc = pcLine;
    while (*pc != '\0' && *pc != '\t' && *pc != '\n') pc++;
    r.pcChartInfoBufPtr = *pc != '\0' ? pc + 1 : pc;
    *pc = '\0';
    if (char *pcCr = std::strchr(pcLine, '\r')) *pcCr = '\0';
    return pcLine;
  }
}

void U_CHART_GENERIC_pcEnumChartInfoEnd(void) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  ChartInstanceTorvalin &r = s_ChartInstance_Torvalin;
  if (r.hChartInfoEnum != nullptr) ClEndEnumObjectsText(r.hChartInfoEnum);
  r.hChartInfoEnum = nullptr;
  r.pcChartInfoBufPtr = nullptr;
}

void *U_CHART_GENERIC_vTRQPilotInit(double fLatitude, double fLongitude, S32 maxTrackPoints, S32 trackPointSpacing,
                                    char *pickText, S32 *pnPickDepth, S32 *pnazimuthFromStart, S32 *pndeeperFlag,
                                    S32 *pnuserPicked) {
  CHART_LOCK lock(RES_CHART_GENERIC);
  if (Instance() == nullptr) return nullptr;
  return ClTRQPilotInit(Instance(), fLatitude, fLongitude, SearchRange(fLatitude, fLongitude), maxTrackPoints,
                        trackPointSpacing, pickText, pnPickDepth, pnazimuthFromStart, pndeeperFlag, pnuserPicked);
}

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPCG"), PointOfSale() ? bPOSMode : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
}

BOOLEAN U_CHART_GENERIC_bIsPOSMode(void) {
  BOOLEAN bPOS = FALSE, bValid = FALSE;
  return PointOfSale() && H_DATABASE_bFetchBoolean(FCID("IPCG"), &bPOS, &bValid, nullptr) && bValid && bPOS;
}
