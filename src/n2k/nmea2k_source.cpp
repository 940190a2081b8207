#include "n2k/nmea2k_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <vector>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "n2k/data_offset.h"
#include "n2k/n2k_alarm.h"
#include "net/ethbcast.h"
#include "net/ethernet_address.h"
#include "net/netsource_lists.h"

namespace {

constexpr U32 kTypes = 13;
constexpr U32 kStaleMs = 10000;
constexpr U32 kLivenessMs = 5000;
constexpr U32 kLostMs = 60000;
constexpr U32 kNever = 0xFFFFFFFFu;

const U32 kEngineID[] = {42, 71, 75, 83, 87, 91, 95, 111, 60, 67, 68, 178, 179, 180, 181, 182, 183, 184,
                         185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201};
const U32 kTankID[] = {47, 46, 51, 79};
const U32 kSpeedID[] = {1};
const U32 kDepthID[] = {8, 12};
const U32 kAttitudeID[] = {132, 133};
const U32 kHeadingID[] = {125, 126, 131};
const U32 kTempAirID[] = {155, 159};
const U32 kTempWaterID[] = {154};
const U32 kHumidityID[] = {160};
const U32 kPressureID[] = {158};
const U32 kGpsID[] = {2, 123, 124, 129, 130, 134, 136, 138, 146, 147, 149};
// Read from the source selected for instance 2 of their type (72 and 76 stand twice).
const U32 kForInstance2[] = {72,  76,  43,  68,  72,  76, 84, 88, 92, 96, 100,
                             104, 108, 112, 116, 120, 48, 53, 57, 61, 80, 179};

struct IdList {
  const U32 *pu32;
  U32 u32Count;
};
template <size_t N>
constexpr IdList ids(const U32 (&a)[N]) {
  return {a, static_cast<U32>(N)};
}
// Tested in this order after the GPS set.
const struct {
  E_SOURCE_TYPE eType;
  IdList list;
} kMembership[] = {
    {e_NMEA2kSourceEngine, ids(kEngineID)},     {e_NMEA2kSourceTank, ids(kTankID)},
    {e_NMEA2kSourceSpeed, ids(kSpeedID)},       {e_NMEA2kSourceDepth, ids(kDepthID)},
    {e_NMEA2kSourceAttitude, ids(kAttitudeID)}, {e_NMEA2kSourceHeading, ids(kHeadingID)},
    {e_NMEA2kSourceTempAir, ids(kTempAirID)},   {e_NMEA2kSourceTempWater, ids(kTempWaterID)},
    {e_NMEA2kSourceHumidity, ids(kHumidityID)}, {e_NMEA2kSourcePressure, ids(kPressureID)},
};
// The item the lost-source check reads for instance 1 of each type (0: the type has no list).
const U32 kFirstId[kTypes] = {42, 47, 1, 8, 132, 125, 155, 154, 160, 158, 161, 0, 0};
constexpr U32 kEngine2FirstId = 43;
constexpr U32 kTank2FirstId = 48;

struct Source {
  char info[N2K_SOURCE_INFO];
  U8 u8Selected;       // bit 0 instance 1, bit 1 instance 2
  U32 au32Stamp[2];    // last data per instance; kNever for "None"
};

struct SourceList {
  std::list<Source> sources;  // position 0 at the front
  U32 u32Count = 0;
  U8 u8Requested = 0;
};

struct Item {
  DATA_TYPE dataType;
  DB_DATA_TYPE value;
  U32 u32Stamp;
};

SourceList s_lists[kTypes];
std::map<U32, Item> s_items;
std::atomic<bool> s_bInited{false};
std::atomic<bool> s_bSourceValid{false};
std::atomic<bool> s_bGatewayConnected{false};
std::atomic<U32> s_u32DataTick{0};
std::atomic<U32> s_u32HeartBeatTick{0};
char s_acSelectedGPS[N2K_SOURCE_INFO] = {};  // under RES_NMEASRC_MGR
bool s_abPresent[15] = {};                   // the lost-source check's marks, view task only

U32 now() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

class Lock {
 public:
  explicit Lock(MUTEX m) : m_(m) { L_MUTEX_LockWait(m_); }
  ~Lock() { L_MUTEX_Unlock(m_); }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;

 private:
  MUTEX m_;
};

// Descriptions are NUL-terminated text within 64 bytes; a full 64 without NUL counts as 64 characters.
size_t infoLen(const char *pc) { return strnlen(pc, N2K_SOURCE_INFO); }

bool sameText(const char *pcA, const char *pcB) {
  const size_t sz = infoLen(pcA);
  return sz == infoLen(pcB) && std::memcmp(pcA, pcB, sz) == 0;
}

// For a single-instance kind the instance field (from the second comma to the end of its line) is dropped, so a
// device reporting several instances counts once.
void keyDescription(E_SOURCE_TYPE eType, const char *pcIn, char (&acOut)[N2K_SOURCE_INFO]) {
  std::memset(acOut, 0, sizeof acOut);
  const size_t sz = infoLen(pcIn);
  if (eType == e_NMEA2kSourceEngine || eType == e_NMEA2kSourceTank || eType == e_NMEA2kSourceGPS) {
    std::memcpy(acOut, pcIn, sz);
    return;
  }
  size_t szOut = 0;
  U32 u32Commas = 0;
  bool bSkipping = false;
  bool bDone = false;  // after the dropped field's line ends, the rest is copied as is
  for (size_t i = 0; i < sz; ++i) {
    const char c = pcIn[i];
    if (!bDone && !bSkipping && c == ',' && ++u32Commas == 2) {
      bSkipping = true;
      continue;
    }
    if (bSkipping) {
      if (c != '\n') continue;
      bSkipping = false;
      bDone = true;
    }
    acOut[szOut++] = c;
  }
}

void noteDataPresent() {
  if (!s_bSourceValid.exchange(true)) H_DATABASE_bUpdateValueU32(FCID("SNID"), 1, P_NORMAL);
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SNID"), &u32, &bValid, nullptr) || !bValid || u32 == 0) {
    H_DATABASE_bUpdateValueU32(FCID("SNID"), 1, P_NORMAL);
  }
}

Source noneEntry() {
  Source s = {};
  std::memcpy(s.info, "PVK\nNone", 8);
  s.au32Stamp[0] = s.au32Stamp[1] = kNever;
  return s;
}

void clearList(U32 u32Type) {
  Lock lock(RES_NMEASRC_MGR);
  s_lists[u32Type].sources.clear();
}

// Moves the instance's selection to the position (one past the last only clears it); under RES_NMEASRC_MGR.
void selectLocked(SourceList &l, U8 u8Bit, U32 u32Index) {
  const U32 u32Slot = u8Bit == 2 ? 1 : 0;
  U32 u32Pos = 0;
  bool bCleared = false, bSet = u32Index >= l.sources.size();
  for (Source &s : l.sources) {
    if (u32Pos == u32Index) {
      if (s.u8Selected & u8Bit) return;
      s.u8Selected |= u8Bit;
      if (s.au32Stamp[u32Slot] != kNever) s.au32Stamp[u32Slot] = now();
      bSet = true;
    } else if (s.u8Selected & u8Bit) {
      s.u8Selected &= static_cast<U8>(~u8Bit);
      bCleared = true;
    }
    if (bCleared && bSet) return;
    ++u32Pos;
  }
}

// The position of the first source selected for the instance bit; false when none.
bool firstSelectedLocked(const SourceList &l, U8 u8Bit, U32 *pu32Pos, U32 *pu32Stamp) {
  U32 u32Pos = 0;
  for (const Source &s : l.sources) {
    if (s.u8Selected & u8Bit) {
      *pu32Pos = u32Pos;
      if (pu32Stamp != nullptr) *pu32Stamp = s.au32Stamp[u8Bit == 2 ? 1 : 0];
      return true;
    }
    ++u32Pos;
  }
  return false;
}

}  // namespace

E_SOURCE_TYPE NMEA2kSource_eSourceType(U32 u32DataId) {
  if ((u32DataId >= 202 && u32DataId <= 332) || std::count(std::begin(kGpsID), std::end(kGpsID), u32DataId)) {
    return e_NMEA2kSourceGPS;
  }
  for (const auto &m : kMembership) {
    if (std::count(m.list.pu32, m.list.pu32 + m.list.u32Count, u32DataId)) return m.eType;
  }
  if (u32DataId >= 161 && u32DataId <= 177) return e_NMEA2kSourceWind;
  return e_NMEA2kSourceMAX;
}

BOOLEAN NMEA2kSource_bForInstance2(U32 u32DataId) {
  return std::count(std::begin(kForInstance2), std::end(kForInstance2), u32DataId) ? TRUE : FALSE;
}

BOOLEAN NMEA2kSource_bInit(void) {
  {
    Lock lock(RES_NMEASRC_MGR);
    for (U32 t = 0; t < kTypes; ++t) {
      SourceList &l = s_lists[t];
      l.sources.clear();
      l.u32Count = 0;
      l.u8Requested = (t == e_NMEA2kSourceEngine || t == e_NMEA2kSourceTank) ? 2 : 0;
    }
    std::memset(s_acSelectedGPS, 0, sizeof s_acSelectedGPS);
    s_bInited = true;
  }
  bSaveSourceNull();
  return DataMgr_bInit();
}

BOOLEAN bSaveSourceNull(void) {
  if (!s_bInited) {
    log_me("Fatal error not init ");
    return FALSE;
  }
  Lock lock(RES_NMEASRC_MGR);
  for (U32 t = 0; t <= e_NMEA2kSourceWind; ++t) {
    s_lists[t].sources.push_front(noneEntry());
    ++s_lists[t].u32Count;
  }
  return TRUE;
}

BOOLEAN NMEA2kSource_bSaveSource(U32 u32DataId, const char *pcSourceInfo, U32 *pu32Index, U8 *pu8Instance) {
  *pu8Instance = 0;  // nothing is stored for a sender that is not kept
  if (!s_bInited) {
    log_me("Fatal error not init ");
    return FALSE;
  }
  if (pcSourceInfo == nullptr) {
    log_me("Fatal error pSourceInfo is NULL ");
    return FALSE;
  }
  noteDataPresent();
  const E_SOURCE_TYPE eType = NMEA2kSource_eSourceType(u32DataId);
  if (eType == e_NMEA2kSourceMAX) return FALSE;
  char acKey[N2K_SOURCE_INFO];
  keyDescription(eType, pcSourceInfo, acKey);
  U32 u32GpsBefore = 0;
  {
    Lock lock(RES_NMEASRC_MGR);
    SourceList &l = s_lists[eType];
    U32 u32Pos = 0;
    for (Source &s : l.sources) {
      if (sameText(s.info, acKey)) {
        *pu8Instance = s.u8Selected;
        *pu32Index = u32Pos;
        if (s.u8Selected & 1) s.au32Stamp[0] = now();
        if (s.u8Selected & 2) s.au32Stamp[1] = now();
        return FALSE;
      }
      ++u32Pos;
    }
    if (l.sources.size() >= N2K_MAX_SOURCES) {
      log_me("NMEA2k: more than %u sources of type %u, one dropped", N2K_MAX_SOURCES, static_cast<U32>(eType));
      return FALSE;
    }
    Source s = {};
    std::memcpy(s.info, acKey, sizeof s.info);
    try {
      l.sources.push_front(s);
    } catch (const std::bad_alloc &) {
      return FALSE;
    }
    u32GpsBefore = l.u32Count;
    ++l.u32Count;
    Source &added = l.sources.front();
    if (l.u32Count == 2) added.u8Selected = 1;
    if (l.u8Requested == 2 && l.u32Count == 3) added.u8Selected = 2;
    if (added.u8Selected & 1) added.au32Stamp[0] = now();
    if (added.u8Selected & 2) added.au32Stamp[1] = now();
    *pu32Index = 0;
    *pu8Instance = added.u8Selected;
    if (eType == e_NMEA2kSourceGPS && s_acSelectedGPS[0] == '\0') {
      std::memcpy(s_acSelectedGPS, acKey, sizeof s_acSelectedGPS);
    }
  }
  // Offered to the network source list outside our lock: that list calls back into the GPS selection under its
  // own lock.
  if (eType == e_NMEA2kSourceGPS) {
    BOOLEAN bSimulated = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("CSIM"), &bSimulated, nullptr, nullptr) || !bSimulated) {
      T_ETHERNET_vAddNetSource(acKey, NET_MODEL_NMEA2K, u32DataId, u32GpsBefore, u32GpsBefore, GPS_SOURCE, TRUE);
      T_ETHBCAST_vSwtichGPS();
    }
  }
  return TRUE;
}

BOOLEAN NMEA2kSource_bUpdateData(U32 u32SourceIndex, U8 u8SelectedInstance, U32 u32DataId, U32 u32DataType,
                                 U32 u32Value) {
  if ((u8SelectedInstance & 3) == 0) return FALSE;
  if (u32SourceIndex >= N2K_MAX_SOURCES || u32DataId == DI_NULL || u32DataId >= DI_MAX) return FALSE;
  const bool bOffset = GUI_bDataAdjustOffset(u32DataId) && GUI_pGetDataOffsetArray() != nullptr;
  const bool bHeading = u32DataId == DI_HEADING_TRUE || u32DataId == DI_HEADING_MAGNETIC;
  DB_DATA_TYPE value = {};
  value.u32Val = u32Value;
  if (bOffset || bHeading) {
    float f = value.fVal;
    if (!std::isfinite(f)) {
      log_me("NMEA2k: item %u with a value that is not a number, not stored", u32DataId);
      return FALSE;
    }
    if (bOffset) f += GUI_pGetDataOffsetArray()[u32DataId];
    if (bHeading) {
      f = std::fmod(f, 360.0f);  // the same as stepping by 360, without looping on huge values
      if (f < 0) f += 360.0f;
      if (f > 359.9f) f = 0;
    }
    value = {};
    value.fVal = f;
  }
  BOOLEAN bOk = TRUE;
  if (u8SelectedInstance & 1) {
    bOk = DataMgr_bSaveData(0x10100u + 256u * u32DataId + u32SourceIndex, static_cast<DATA_TYPE>(u32DataType),
                            &value) && bOk;
  }
  if (u8SelectedInstance & 2) {
    bOk = DataMgr_bSaveData(0x10200u + 256u * u32DataId + u32SourceIndex, static_cast<DATA_TYPE>(u32DataType),
                            &value) && bOk;
  }
  return bOk;
}

BOOLEAN NMEA2kSource_bCheckNMEA2KGateway(U32 u32DataId, U32 u32Value, const char *) {
  if (u32DataId != DI_MAX || u32Value != N2K_HEARTBEAT_VALUE) return FALSE;
  s_u32HeartBeatTick = now();
  s_bGatewayConnected = true;
  return TRUE;
}

BOOLEAN NMEA2kSource_bDataRefresh(U32 u32Tick) {
  if (u32Tick != 0) {
    s_u32DataTick = u32Tick;
    s_bSourceValid = true;
    return TRUE;
  }
  const U32 u32Now = now();
  if (u32Now - s_u32DataTick > kLivenessMs) {
    s_bSourceValid = false;
    if (u32Now - s_u32HeartBeatTick > kLivenessMs) s_bGatewayConnected = false;
  }
  return TRUE;
}

BOOLEAN NMEA2kSource_bSetSelectedSource(E_SOURCE_TYPE eType, U8 u8Instance, U32 u32Index) {
  if (eType >= e_NMEA2kSourceMAX || (u8Instance != 1 && u8Instance != 2)) return FALSE;
  Lock lock(RES_NMEASRC_MGR);
  SourceList &l = s_lists[eType];
  if (u32Index > l.u32Count) return FALSE;
  selectLocked(l, u8Instance, u32Index);
  return TRUE;
}

BOOLEAN NMEA2kSource_bGetCurSelectedSource(U32 u32DataId, U32 *pu32Index, U8 *) {
  const bool bSecond = NMEA2kSource_bForInstance2(u32DataId);
  const E_SOURCE_TYPE eType = NMEA2kSource_eSourceType(bSecond ? u32DataId - 1 : u32DataId);
  if (eType == e_NMEA2kSourceMAX) return FALSE;
  Lock lock(RES_NMEASRC_MGR);
  const SourceList &l = s_lists[eType];
  if (l.u32Count <= (eType == e_NMEA2kSourceGPS ? 0u : 1u)) return FALSE;
  return firstSelectedLocked(l, bSecond ? 2 : 1, pu32Index, nullptr) ? TRUE : FALSE;
}

U32 NMEA2kSource_u32GetSourceCount(E_SOURCE_TYPE eType) {
  if (eType >= e_NMEA2kSourceMAX) return 0;
  Lock lock(RES_NMEASRC_MGR);
  return s_lists[eType].u32Count;
}

U32 NMEA2kSource_u32GetEngineCount(void) { return NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceEngine) - 1; }
U32 NMEA2kSource_u32GetTankCount(void) { return NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceTank) - 1; }

U32 NMEA2kSource_u32GetSourceInfo(E_SOURCE_TYPE eType, U8 u8LookforInstance, char (*pacInfo)[N2K_SOURCE_INFO]) {
  if (eType >= e_NMEA2kSourceMAX) return 255;
  Lock lock(RES_NMEASRC_MGR);
  U32 u32Pos = 0, u32Last = 255;
  for (const Source &s : s_lists[eType].sources) {
    std::memcpy(pacInfo[u32Pos], s.info, N2K_SOURCE_INFO);
    if (s.u8Selected & u8LookforInstance) u32Last = u32Pos;
    ++u32Pos;
  }
  return u32Last;
}

U32 NMEA2kSource_u32GetSourceIndex(E_SOURCE_TYPE eType, U8 u8LookforInstance) {
  if (eType >= e_NMEA2kSourceMAX) return 0;
  Lock lock(RES_NMEASRC_MGR);
  const SourceList &l = s_lists[eType];
  U32 u32Pos = 0;
  if (firstSelectedLocked(l, u8LookforInstance, &u32Pos, nullptr)) return u32Pos;
  return static_cast<U32>(l.sources.size());
}

BOOLEAN NMEA2kSource_bIsSourceLost(E_SOURCE_TYPE eType, U8 u8LookForInstance, U32 u32CurTime) {
  if (u8LookForInstance == 0 || eType >= e_NMEA2kSourceMAX) return FALSE;
  const bool bSecond = u8LookForInstance == 2;
  if (bSecond && eType != e_NMEA2kSourceEngine && eType != e_NMEA2kSourceTank) return FALSE;
  U32 u32Stamp = 0;
  {
    Lock lock(RES_NMEASRC_MGR);
    U32 u32Pos = 0;
    if (!firstSelectedLocked(s_lists[eType], bSecond ? 2 : 1, &u32Pos, &u32Stamp)) u32Stamp = 0;
  }
  if (u32Stamp == 0 || u32Stamp == kNever || u32Stamp >= u32CurTime) return FALSE;
  const U32 m = bSecond ? (eType == e_NMEA2kSourceEngine ? 11u : 12u) : static_cast<U32>(eType);
  const U32 u32Silent = u32CurTime - u32Stamp;
  if (u32Silent <= kLostMs) {
    if (!s_abPresent[m]) {
      if (u32Silent <= kStaleMs) {
        ALARM_PRIORITY e = static_cast<ALARM_PRIORITY>(static_cast<U32>(DATASOURCE_ALARM_ENGINE) + eType);
        if (bSecond) e = eType == e_NMEA2kSourceEngine ? DATASOURCE_ALARM_ENGINE2 : DATASOURCE_ALARM_TANK2;
        N2K_vPostAlarmClear(e, HIGH_PRIORITY);
      }
      s_abPresent[m] = true;
    }
    return FALSE;
  }
  if (!s_abPresent[m]) return FALSE;
  const U32 u32Id = bSecond ? (eType == e_NMEA2kSourceEngine ? kEngine2FirstId : kTank2FirstId) : kFirstId[eType];
  if (u32Id == 0) {
    log_me("pDataIDArray is NULL !!!");
    s_abPresent[m] = false;
    return TRUE;
  }
  DB_DATA_TYPE value = {};
  U32 u32ItemStamp = 0;
  const BOOLEAN bRead = DataMgr_bGetData(u32Id, &value, &u32ItemStamp);
  if (!bRead) log_me("Invalid DataId !!!! ");
  if (!bRead || value.u32Val == N2K_INVALID_VALUE) {
    s_abPresent[m] = false;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN NMEA2kSource_bIsSourceValid(void) { return s_bSourceValid ? TRUE : FALSE; }
BOOLEAN NMEA2kSource_bIsNMEA2kGatewayConnected(void) { return s_bGatewayConnected ? TRUE : FALSE; }

BOOLEAN NMEA2kSource_bGPSAvailable(void) {
  Lock lock(RES_NMEASRC_MGR);
  return s_acSelectedGPS[0] != '\0' ? TRUE : FALSE;
}

BOOLEAN NMEA2kSource_bIsSelectedNMEA2kGPS(U32 u32DataId, const char *pcSourceInfo) {
  if (NMEA2kSource_eSourceType(u32DataId) != e_NMEA2kSourceGPS || pcSourceInfo == nullptr) return FALSE;
  Lock lock(RES_NMEASRC_MGR);
  return std::memcmp(s_acSelectedGPS, pcSourceInfo, N2K_SOURCE_INFO) == 0 ? TRUE : FALSE;
}

void NMEA2kSource_vSelectNMEA2kGPS(const char *pcSourceInfo, BOOLEAN bSave) {
  if (pcSourceInfo == nullptr) return;
  Lock lock(RES_NMEASRC_MGR);
  SourceList &l = s_lists[e_NMEA2kSourceGPS];
  U32 u32Pos = 0;
  for (const Source &s : l.sources) {
    if (std::memcmp(s.info, pcSourceInfo, N2K_SOURCE_INFO) == 0) break;
    ++u32Pos;
  }
  if (u32Pos >= l.u32Count || u32Pos >= l.sources.size()) {
    log_me("Didn't find NMEA2k GPS!");
    return;
  }
  selectLocked(l, 1, u32Pos);
  if (bSave) std::memcpy(s_acSelectedGPS, pcSourceInfo, N2K_SOURCE_INFO);
}

void NMEA2kSource_vRefreshNMEA2kGPS(void) {
  std::vector<Source> aGps;
  {
    Lock lock(RES_NMEASRC_MGR);
    aGps.assign(s_lists[e_NMEA2kSourceGPS].sources.begin(), s_lists[e_NMEA2kSourceGPS].sources.end());
  }
  for (U32 p = 0; p < aGps.size(); ++p) {
    T_ETHERNET_vAddNetSource(aGps[p].info, NET_MODEL_NMEA2K, DI_POSITION_1, 0, p, GPS_SOURCE, TRUE);
  }
}

void NMEA2kSource_vRemoveAllSouceList(void) {
  for (U32 t = 0; t < kTypes; ++t) clearList(t);
}
void NMEA2kSource_vRemoveEngineSourceList(void) { clearList(e_NMEA2kSourceEngine); }
void NMEA2kSource_vRemoveTankSourceList(void) { clearList(e_NMEA2kSourceTank); }
void NMEA2kSource_vDumpTankList(void) { log_me("===Dumy Tank ==="); }
void NMEA2kSource_vDumpEngineList(void) { log_me("===Dumy Engin ==="); }

// ---- Data manager ----

BOOLEAN DataMgr_bInit(void) {
  Lock lock(RES_NMEADATA_MGR);
  s_items.clear();
  return TRUE;
}

BOOLEAN DataMgr_bSaveData(U32 u32Fcid, DATA_TYPE dataType, const DB_DATA_TYPE *pDBData) {
  Lock lock(RES_NMEADATA_MGR);
  try {
    auto [it, bNew] = s_items.try_emplace(u32Fcid, Item{dataType, {}, 0});
    it->second.value = *pDBData;
    it->second.u32Stamp = now();
  } catch (const std::bad_alloc &) {
    return FALSE;
  }
  return TRUE;
}

BOOLEAN DataMgr_bFetchData(U32 u32Fcid, DATA_TYPE *pDataType, DB_DATA_TYPE *pDBData, U32 *pu32TimeStamp) {
  Lock lock(RES_NMEADATA_MGR);
  const auto it = s_items.find(u32Fcid);
  if (it == s_items.end()) return FALSE;
  if (pDataType != nullptr) *pDataType = it->second.dataType;
  if (pDBData != nullptr) *pDBData = it->second.value;
  if (pu32TimeStamp != nullptr) *pu32TimeStamp = it->second.u32Stamp;
  return TRUE;
}

BOOLEAN DataMgr_bGetData(U32 u32DataId, DB_DATA_TYPE *pDataDB, U32 *pu32TimeStamp) {
  if (u32DataId == DI_NULL || u32DataId >= DI_MAX) return FALSE;
  U32 u32Pos = 0;
  U8 u8Instance = 0;
  if (!NMEA2kSource_bGetCurSelectedSource(u32DataId, &u32Pos, &u8Instance)) {
    *pDataDB = {};
    pDataDB->u32Val = N2K_INVALID_VALUE;
    return FALSE;
  }
  U32 u32Stamp = 0;
  const BOOLEAN bFound = DataMgr_bFetchData(0x10100u + 256u * u32DataId + u32Pos, nullptr, pDataDB, &u32Stamp);
  if (bFound && pu32TimeStamp != nullptr) *pu32TimeStamp = u32Stamp;
  if (!bFound || bIsDataTimeOut(u32Stamp)) {
    *pDataDB = {};
    pDataDB->u32Val = N2K_INVALID_VALUE;
  }
  return bFound;
}

BOOLEAN DataMgr_bGetDataType(U32 u32DataId, DATA_TYPE *pDataType) {
  if (u32DataId == DI_NULL || u32DataId >= DI_MAX) return FALSE;
  U32 u32Pos = 0;
  U8 u8Instance = 0;
  if (!NMEA2kSource_bGetCurSelectedSource(u32DataId, &u32Pos, &u8Instance)) return FALSE;
  return DataMgr_bFetchData(0x10100u + 256u * u32DataId + u32Pos, pDataType, nullptr, nullptr);
}

void DataMgr_vRemoveAllData(void) {
  Lock lock(RES_NMEADATA_MGR);
  s_items.clear();
}

BOOLEAN bIsDataTimeOut(U32 u32TimeStamp) { return now() - u32TimeStamp > kStaleMs ? TRUE : FALSE; }
