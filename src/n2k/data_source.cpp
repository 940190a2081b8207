#include "n2k/data_source.h"

#include "n2k/data_offset.h"
#include "n2k/nmea2k_source.h"
#include "settings/language.h"

CDataSource *CDataSource::m_pInstance = nullptr;
DB_DATA_TYPE CDataSource::s_Value = {};
float CDataSource::s_Offset[DI_MAX] = {};

const DATA_ID CDataSource::s_Offset_Depth1DataIdList[] = {DI_DEPTH, DI_DEPTH1_MIN, DI_DEPTH1_MAX,
                                                         DI_DEPTH_BELOW_TRANSDUCER, DI_NULL};
const DATA_ID CDataSource::s_Offset_Depth2DataIdList[] = {DI_DEPTH2, DI_NULL};
const DATA_ID CDataSource::s_Offset_HeadingDataIdList[] = {DI_HEADING_TRUE, DI_HEADING_MAGNETIC, DI_NULL};
const DATA_ID CDataSource::s_Offset_TempWaterDataIdList[] = {DI_SEA_TEMPERATURE, DI_NULL};
const DATA_ID CDataSource::s_Offset_PitchRollDataIdList[] = {DI_PITCH, DI_ROLL, DI_NULL};
const DATA_ID CDataSource::s_Offset_STWDataIdList[] = {DI_SPEED_THROUGH_WATER, DI_SPEED_THROUGH_WATER_AVERAGE,
                                                      DI_SPEED_THROUGH_WATER_MAX, DI_NULL};
const DATA_ID CDataSource::s_Offset_WindAngleDataIdList[] = {DI_APPARENT_WIND_ANGLE, DI_TRUE_WIND_ANGLE,
                                                            DI_MINIMUM_APPARENT_WIND_ANGLE,
                                                            DI_MAXIMUM_APPARENT_WIND_ANGLE, DI_NULL};
const DATA_ID CDataSource::s_Offset_WindSpeedDataIdList[] = {
    DI_APPARENT_WIND_SPEED,         DI_TRUE_WIND_SPEED,         DI_MINIMUM_APPARENT_WIND_SPEED,
    DI_MAXIMUM_APPARENT_WIND_SPEED, DI_MINIMUM_TRUE_WIND_SPEED, DI_MAXIMUM_TRUE_WIND_SPEED,
    DI_NULL};

namespace {

struct OffsetKey {
  FOURCHARID key;
  const DATA_ID *pList;
};
const OffsetKey kOffsetKeys[] = {
    {FCID("SOD1"), CDataSource::s_Offset_Depth1DataIdList},
    {FCID("SOD2"), CDataSource::s_Offset_Depth2DataIdList},
    {FCID("SOHD"), CDataSource::s_Offset_HeadingDataIdList},
    {FCID("SOT0"), CDataSource::s_Offset_TempWaterDataIdList},
    {FCID("SOPR"), CDataSource::s_Offset_PitchRollDataIdList},
    {FCID("SOSW"), CDataSource::s_Offset_STWDataIdList},
    {FCID("SOWA"), CDataSource::s_Offset_WindAngleDataIdList},
    {FCID("SOWS"), CDataSource::s_Offset_WindSpeedDataIdList},
};

struct RegisteredKey {
  FOURCHARID key;
  DATA_TYPE type;
};
const RegisteredKey kRegistered[] = {
    {FCID("SOD1"), D_DEPTH},
    {FCID("SOD2"), D_DEPTH},
    {FCID("SOT0"), D_TEMPERATURE_OFFSET},
    {FCID("SOT1"), D_TEMPERATURE_OFFSET},
    {FCID("SOT2"), D_TEMPERATURE_OFFSET},
    {FCID("SOT3"), D_TEMPERATURE_OFFSET},
    {FCID("SOTP"), D_TEMPERATURE_OFFSET},
    {FCID("SOAX"), D_TEMPERATURE_OFFSET},
    {FCID("SOHD"), D_FLOAT},
    {FCID("SOSW"), D_SPEED},
};

const ARRAY_OF_STRING_PTRS kNone = SAME22("None");

bool inList(const DATA_ID *pList, U32 u32Id) {
  for (; *pList != DI_NULL; ++pList) {
    if (*pList == u32Id) return true;
  }
  return false;
}

}  // namespace

CDataSource *CDataSource::pGetInstance() {
  if (m_pInstance == nullptr) m_pInstance = new CDataSource();
  return m_pInstance;
}

void CDataSource::Init() {
  for (float &f : s_Offset) f = 0;
  for (const OffsetKey &o : kOffsetKeys) {
    float f = 0;
    if (H_DATABASE_bFetchValidFloat(o.key, &f) && f != 0.0f) SetOffset(o.pList, f);
  }
  // Registering keeps the stored value and its owner: the settings store learns the type and keeps the key.
  for (const RegisteredKey &r : kRegistered) {
    DB_DATA_TYPE v = {};
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetch(r.key, &v, &bValid, nullptr);
    H_DATABASE_bUpdateEverything(r.key, v, P_NORMAL, r.type, nullptr, 0);
  }
}

BOOLEAN CDataSource::SetSource(DATA_ID dataid, U32 u32Slot) {
  if (u32Slot >= MAX_SOURCE_SLOT_CNT || dataid == DI_NULL || dataid >= DI_MAX) return FALSE;
  m_DataId[u32Slot] = dataid;
  if (m_u32SourceCnt < u32Slot + 1) m_u32SourceCnt = u32Slot + 1;
  return TRUE;
}

BOOLEAN CDataSource::SetSource(DATA_ID dataid, U32 u32Slot, FOURCHARID key) {
  H_DATABASE_bUpdateValueU32(key, dataid, P_NORMAL);
  return SetSource(dataid, u32Slot);
}

BOOLEAN CDataSource::SetSource(const char *, const char *, int, U32 u32Slot, DATA_ID) {
  return u32Slot < MAX_SOURCE_SLOT_CNT ? TRUE : FALSE;
}

DB_DATA_TYPE *CDataSource::GetData(U32 u32Slot) {
  if (u32Slot >= MAX_SOURCE_SLOT_CNT) {
    s_Value.RawData = 0;
    s_Value.u32Val = N2K_INVALID_VALUE;
    return &s_Value;
  }
  return GetData1(m_DataId[u32Slot]);
}

DB_DATA_TYPE *CDataSource::GetData1(DATA_ID dataid) {
  s_Value.RawData = 0;
  s_Value.u32Val = N2K_INVALID_VALUE;
  if (!DataMgr_bGetData(dataid, &s_Value, nullptr)) {
    s_Value.RawData = 0;
    s_Value.u32Val = N2K_INVALID_VALUE;
  }
  return &s_Value;
}

void CDataSource::SetOffset(const DATA_ID *pList, float fOffset) {
  for (; *pList != DI_NULL; ++pList) {
    if (*pList < DI_MAX) s_Offset[*pList] = fOffset;
  }
}

void CDataSource::SetOffset(const DATA_ID *pList) { SetOffset(pList, 0.0f); }
const char *CDataSource::GetUnit(DATA_ID) { return kNone[nCurrentLanguage()]; }
const char *CDataSource::GetName(DATA_ID) { return kNone[nCurrentLanguage()]; }
U32 CDataSource::GetDataID(U32) { return 0; }

// The offset-taking ids are exactly those of the offset lists.
BOOLEAN GUI_bDataAdjustOffset(U32 u32DataId) {
  for (const OffsetKey &o : kOffsetKeys) {
    if (inList(o.pList, u32DataId)) return TRUE;
  }
  return FALSE;
}

const float *GUI_pGetDataOffsetArray(void) { return CDataSource::s_Offset; }
