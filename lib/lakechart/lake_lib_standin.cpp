// Stand-in of the lake-chart library's lake list and object texts until they are written: they answer from a data
// set a test scripted at the instance's root folder. Instances, data-set opens and renders are real.
#include "lakechart/lake_lib_standin.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>
#include <mutex>

#include "lakechart/lake_dataset.h"
#include "lakechart/lake_files.h"
#include "lakechart/lake_instance.h"

namespace {

struct Enum {
  const LAKE_STANDIN_DATASET *pDataSet;
  size_t next;
};

std::mutex s_lock;
std::vector<std::unique_ptr<LAKE_STANDIN_DATASET>> s_dataSets;
LAKE_STANDIN_RECORD s_record;
const LAKE_STANDIN_DATASET s_empty;

// The data set scripted at the root of a "<root>Torvalin/" folder; an unscripted one answers nothing.
const LAKE_STANDIN_DATASET *FindFolder(const char *pcFolder) {
  static constexpr size_t kTail = sizeof "Torvalin/" - 1;
  const std::string folder = pcFolder != nullptr ? pcFolder : "";
  if (folder.size() < kTail) return &s_empty;
  const std::string root = folder.substr(0, folder.size() - kTail);
  std::lock_guard<std::mutex> g(s_lock);
  for (const auto &p : s_dataSets) {
    if (p->root == root) return p.get();
  }
  return &s_empty;
}

const LAKE_STANDIN_DATASET *DataSet(ClInstance h) {
  const auto *p = static_cast<const CL_INSTANCE *>(h);
  return p != nullptr && p->nZone != 0 ? FindFolder(p->acFolder) : &s_empty;
}

const LAKE_STANDIN_DATASET *Open() { return UTMZone != 0 ? FindFolder(TRQPath) : &s_empty; }

const LAKE_STANDIN_LAKE *Lake(ClInstance h, S32 n) {
  const auto *pDs = DataSet(h);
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
}
const LAKE_STANDIN_RECORD &LAKE_STANDIN_rRecord(void) { return s_record; }

S32 ClLakeListLoad(CL_INSTANCE *pInstance) {
  // No lake list is read yet: the list stays empty.
  pInstance->nLakeListLoaded = 0;
  pInstance->nLakes = 0;
  return 0;
}

BOOLEAN IsMappelinMetric(void) { return UTMZone != 0 && Open()->bMetric; }

S32 ClLakeListGetNumberOfRecords(ClInstance h) { return static_cast<S32>(DataSet(h)->lakes.size()); }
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
  const auto *pDs = Open();
  return !pDs->hiDefCode.empty() ? pDs->hiDefCode.c_str() : nullptr;
}

ClEnumHandle ClBeginEnumObjectsText(ClInstance h, double, double, double dRadius) {
  s_record.dLastRadius = dRadius;
  if (h == nullptr) return nullptr;
  return new Enum{DataSet(h), 0};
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
