#include "n2k/nmea2k_source_standin.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex s_lock;
std::vector<std::string> s_asRecords;
std::vector<std::string> s_asSources;  // 64 raw bytes each
char s_acSavedGPS[N2K_SOURCE_INFO] = {};

std::string text(const char *pcInfo) {
  std::string s(pcInfo, strnlen(pcInfo, N2K_SOURCE_INFO));
  for (char &c : s) {
    if (c == '\n') c = '|';
  }
  return s;
}

// A running unit's simulation hands over about a thousand items a second: only the latest are kept.
constexpr size_t kKept = 4096;

void record(const std::string &s) {
  std::lock_guard<std::mutex> guard(s_lock);
  if (s_asRecords.size() >= kKept) s_asRecords.erase(s_asRecords.begin(), s_asRecords.begin() + kKept / 2);
  s_asRecords.push_back(s);
}

}  // namespace

BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(U32 u32DataId, U32 u32Value, const char *) {
  record("check " + std::to_string(u32DataId) + " " + std::to_string(u32Value));
  return u32DataId == DI_MAX && u32Value == 0xAA55A55Au ? TRUE : FALSE;
}

BOOLEAN NMEA2kSource_bSaveSource(U32 u32DataId, const char *pcSourceInfo, U32 *pu32Index, U8 *pu8Instance) {
  record("save " + std::to_string(u32DataId) + " " + text(pcSourceInfo));
  std::lock_guard<std::mutex> guard(s_lock);
  const std::string sRaw(pcSourceInfo, N2K_SOURCE_INFO);
  *pu8Instance = 1;
  for (size_t i = 0; i < s_asSources.size(); ++i) {
    if (s_asSources[i] == sRaw) {
      *pu32Index = static_cast<U32>(i);
      return FALSE;
    }
  }
  *pu32Index = static_cast<U32>(s_asSources.size());
  s_asSources.push_back(sRaw);
  return TRUE;
}

BOOLEAN NMEA2kSource_bUpdateData(U32 u32SourceIndex, U8 u8SelectedInstance, U32 u32DataId, U32 u32DataType,
                                 U32 u32Value) {
  char ac[96];
  std::snprintf(ac, sizeof ac, "update %u %u %u %u %u", u32SourceIndex, u8SelectedInstance, u32DataId, u32DataType,
                u32Value);
  record(ac);
  return u8SelectedInstance != 0 ? TRUE : FALSE;
}

BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick) {
  record("refresh " + std::to_string(u32Tick));
  return TRUE;
}

BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(U32, const char *pcSourceInfo) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_acSavedGPS[0] != '\0' && std::memcmp(s_acSavedGPS, pcSourceInfo, N2K_SOURCE_INFO) == 0 ? TRUE : FALSE;
}

void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave) {
  record("select " + text(pcSourceInfo) + " " + std::to_string(bSave ? 1 : 0));
  if (!bSave) return;
  std::lock_guard<std::mutex> guard(s_lock);
  std::memcpy(s_acSavedGPS, pcSourceInfo, N2K_SOURCE_INFO);
}

BOOLEAN NMEA2kSource_bGPSAvailable(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  return s_acSavedGPS[0] != '\0' ? TRUE : FALSE;
}

std::vector<std::string> N2K_SOURCE_STANDIN_asTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> asOut;
  asOut.swap(s_asRecords);
  return asOut;
}

void N2K_SOURCE_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_asRecords.clear();
  s_asSources.clear();
  std::memset(s_acSavedGPS, 0, sizeof s_acSavedGPS);
}
