// Stand-in of the lake-chart library: only scripted data sets open; renders fill the image with a fixed
// pattern of palette indexes.
#include "lakechart/lake_lib_standin.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct Instance {
  const LAKE_STANDIN_DATASET *pDataSet;
};

struct Enum {
  const LAKE_STANDIN_DATASET *pDataSet;
  size_t next;
};

std::mutex s_lock;
std::vector<std::unique_ptr<LAKE_STANDIN_DATASET>> s_dataSets;
LAKE_STANDIN_RECORD s_record;
const LAKE_STANDIN_DATASET *s_pOpen = nullptr;

const LAKE_STANDIN_DATASET *Find(const char *pcRoot) {
  for (const auto &p : s_dataSets) {
    if (pcRoot != nullptr && p->root == pcRoot) return p.get();
  }
  return nullptr;
}

const LAKE_STANDIN_LAKE *Lake(ClInstance h, S32 n) {
  if (h == nullptr) return nullptr;
  const auto *pDs = static_cast<Instance *>(h)->pDataSet;
  return n >= 0 && static_cast<size_t>(n) < pDs->lakes.size() ? &pDs->lakes[n] : nullptr;
}

}  // namespace

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet) {
  std::lock_guard<std::mutex> g(s_lock);
  s_dataSets.push_back(std::make_unique<LAKE_STANDIN_DATASET>(dataSet));
}
void LAKE_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> g(s_lock);
  s_dataSets.clear();
  s_record = {};
  s_pOpen = nullptr;
}
const LAKE_STANDIN_RECORD &LAKE_STANDIN_rRecord(void) { return s_record; }
U8 LAKE_STANDIN_u8Pixel(S32 x, S32 y) { return static_cast<U8>(x * 7 + y * 3); }

ClInstance ClCreateInstance(const char *pcRootFolder) {
  std::lock_guard<std::mutex> g(s_lock);
  const LAKE_STANDIN_DATASET *pDs = Find(pcRootFolder);
  if (pDs == nullptr) return nullptr;
  s_pOpen = pDs;
  return new Instance{pDs};
}
S32 ClCreatePath(ClInstance hInstance, const char *pcRootFolder, S32, S32) {
  std::lock_guard<std::mutex> g(s_lock);
  s_record.lastPathRoot = pcRootFolder != nullptr ? pcRootFolder : "";
  const LAKE_STANDIN_DATASET *pDs = Find(pcRootFolder);
  if (hInstance == nullptr) return 0;
  if (pDs == nullptr) {
    delete static_cast<Instance *>(hInstance);
    s_pOpen = nullptr;
    return 0;
  }
  static_cast<Instance *>(hInstance)->pDataSet = pDs;
  s_pOpen = pDs;
  return 1;
}
void ClDestroyInstance(ClInstance hInstance) {
  std::lock_guard<std::mutex> g(s_lock);
  delete static_cast<Instance *>(hInstance);
  s_pOpen = nullptr;
}
S32 ClGetChartPalette(ClInstance hInstance, ClPalette **ppPalette) {
  *ppPalette = hInstance != nullptr
                   ? const_cast<ClPalette *>(&static_cast<Instance *>(hInstance)->pDataSet->palette)
                   : nullptr;
  return 0;
}
S32 ClChartCardName(const char *pcRootFolder, char *pcName, S32 nLength) {
  std::lock_guard<std::mutex> g(s_lock);
  const LAKE_STANDIN_DATASET *pDs = Find(pcRootFolder);
  if (pDs == nullptr || pDs->cardName.empty() || nLength <= 0) return 0;
  const size_t n = std::min(pDs->cardName.size(), static_cast<size_t>(nLength - 1));
  std::memcpy(pcName, pDs->cardName.data(), n);
  pcName[n] = '\0';
  return 1;
}
void ClSetLayerType(U32 u32Type) { s_record.u32LayerType = u32Type; }
void SetOverlayInProgressQT(BOOLEAN bOverlay) { s_record.bOverlayInProgress = bOverlay; }

S32 ClRenderChart(ClInstance hInstance, const ClRenderChartParams *pParams, ClBitmap *pBitmap,
                  ClAbortCallback pfnAbort) {
  s_record.lastParams = *pParams;
  s_record.nRenders++;
  const auto *pDs = static_cast<Instance *>(hInstance)->pDataSet;
  if (pDs->nRenderResult == CL_RENDER_ABORTED) {
    if (pfnAbort != nullptr && pfnAbort(hInstance, nullptr)) s_record.nAborts++;
    return CL_RENDER_ABORTED;
  }
  if (pDs->nRenderResult != 0) return pDs->nRenderResult;
  for (S32 y = 0; y < pParams->clBitmap.iHeight && y < pBitmap->iHeight; y++) {
    for (S32 x = 0; x < pParams->clBitmap.iWidth && x < pBitmap->iWidth; x++) {
      pBitmap->pData[y * pParams->clBitmap.iWidth + x] = LAKE_STANDIN_u8Pixel(x, y);
    }
  }
  return 0;
}
double ClAdjustToClosestScale(double dScale) {
  return s_pOpen != nullptr && s_pOpen->dScaleFactor > 0 ? dScale / s_pOpen->dScaleFactor : dScale;
}
BOOLEAN IsMappelinMetric(void) { return s_pOpen != nullptr && s_pOpen->bMetric; }

S32 ClLakeListGetNumberOfRecords(ClInstance h) {
  return h != nullptr ? static_cast<S32>(static_cast<Instance *>(h)->pDataSet->lakes.size()) : 0;
}
BOOLEAN ClLakeListIsRecordValid(ClInstance h, S32 n) { return Lake(h, n) != nullptr; }
BOOLEAN ClLakeListIsHiDef(ClInstance h, S32 n) { return Lake(h, n) != nullptr && Lake(h, n)->bHiDef; }
const char *ClLakeListGetLakeName(ClInstance h, S32 n) {
  return Lake(h, n) != nullptr ? Lake(h, n)->name.c_str() : nullptr;
}
const char *ClLakeListGetCountyName(ClInstance h, S32 n) {
  return Lake(h, n) != nullptr && !Lake(h, n)->county.empty() ? Lake(h, n)->county.c_str() : nullptr;
}
const char *ClLakeListGetType(ClInstance h, S32 n) {
  return Lake(h, n) != nullptr && !Lake(h, n)->type.empty() ? Lake(h, n)->type.c_str() : nullptr;
}
double ClLakeListGetAcres(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dAcres : 0; }
double ClLakeListGetWidthInMeters(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dWidth : 0; }
double ClLakeListGetHeightInMeters(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dHeight : 0; }
double ClLakeListGetLatitude(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dLatitude : 0; }
double ClLakeListGetLongitude(ClInstance h, S32 n) { return Lake(h, n) != nullptr ? Lake(h, n)->dLongitude : 0; }
const char *ClLakeListGetHiDefCode(void) {
  return s_pOpen != nullptr && !s_pOpen->hiDefCode.empty() ? s_pOpen->hiDefCode.c_str() : nullptr;
}

ClEnumHandle ClBeginEnumObjectsText(ClInstance h, double, double, double dRadius) {
  s_record.dLastRadius = dRadius;
  if (h == nullptr) return nullptr;
  return new Enum{static_cast<Instance *>(h)->pDataSet, 0};
}
S32 ClEnumNextObjectText(ClEnumHandle hEnum, char *pcText, S32 nSize) {
  auto *p = static_cast<Enum *>(hEnum);
  if (p == nullptr || p->next >= p->pDataSet->texts.size() || nSize <= 0) return 0;
  const std::string &t = p->pDataSet->texts[p->next++];
  const size_t n = std::min(t.size(), static_cast<size_t>(nSize));
  std::memcpy(pcText, t.data(), n);
  if (n < static_cast<size_t>(nSize)) pcText[n] = '\0';
  return 1;
}
void ClEndEnumObjectsText(ClEnumHandle hEnum) { delete static_cast<Enum *>(hEnum); }

void *ClTRQPilotInit(ClInstance hInstance, double, double, double dRange, S32, S32, char *, S32 *, S32 *, S32 *,
                     S32 *) {
  s_record.dLastRadius = dRange;
  return hInstance;
}

