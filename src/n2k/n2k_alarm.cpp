#include "n2k/n2k_alarm.h"

#include <cmath>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "n2k/data_source.h"
#include "n2k/datadict.h"
#include "n2k/nmea2k_source.h"
#include "ui/info/alarm_texts.h"
#include "util/convert.h"

CAlarm *CAlarm::s_pInstance = nullptr;

namespace {

const U32 u32AlarmDataIdArray[] = {8, 154, 155, 46, 178, 179, 180, 181, 182, 183, 184, 185, 187};

// A setting as a float, whatever format its data type has; false when missing or not valid.
bool fetchNumber(FOURCHARID key, float *pf, DATA_TYPE *pType) {
  DB_DATA_TYPE v = {};
  BOOLEAN bValid = FALSE;
  DB_ATTRIBUTES attr = {};
  if (!H_DATABASE_bFetch(key, &v, &bValid, &attr) || !bValid) return false;
  // The settings store's format table has no entry for D_UNSIGNED32 (the engine enables' type).
  const DATA_FORMAT format = attr.DataType == D_UNSIGNED32 ? DF_UNSIGNED32 : H_DATABASE_DataType(attr.DataType);
  switch (format) {
    case DF_FLOAT: *pf = v.fVal; break;
    case DF_SIGNED32: *pf = static_cast<float>(v.s32Val); break;
    default: *pf = static_cast<float>(v.u32Val); break;
  }
  if (pType != nullptr) *pType = attr.DataType;
  return true;
}

}  // namespace

CAlarm::CAlarm() {
  auto add = [&](ALARM_PRIORITY e, U32 id, COMPARER c, const char (&key)[5], FOURCHARID unit, float fMin,
                 const ARRAY_OF_STRING_PTRS &text) {
    m_Alarms.push_back({e, {id, c, FALSE, &text, FCID(key), unit, fMin}});
  };
  const FOURCHARID SUDP = FCID("SUDP"), SUTE = FCID("SUTE");
  add(SHALLOW_WATER_DEPTH2_ALARM, DI_DEPTH, LOWER, "SDA1", SUDP, 0, NMEA2K_Shallow_Water_Alarm);
  add(DEEP_WATER_DEPTH2_ALARM, DI_DEPTH, GREATER, "SDA2", SUDP, 0, NMEA2K_Deep_Water_Alarm);
  add(SEA_TEMPERATURE_HIGH_ALARM, DI_SEA_TEMPERATURE, GREATER, "SWTP", SUTE, 0, NMEA2K_Temperature_Alarm_Water);
  add(AIR_TEMPERATURE_HIGH_ALARM, DI_AIR_TEMPERATURE_OUTSIDE, GREATER, "SATP", SUTE, -41.0f,
      NMEA2K_Temperature_Alarm_Air);
  add(SEA_TEMPERATURE_LOW_ALARM, DI_SEA_TEMPERATURE, LOWER, "SWTP", SUTE, 0, NMEA2K_Temperature_Alarm_Water);
  add(AIR_TEMPERATURE_LOW_ALARM, DI_AIR_TEMPERATURE_OUTSIDE, LOWER, "SATP", SUTE, -41.0f,
      NMEA2K_Temperature_Alarm_Air);
  add(TOTAL_FUEL_ALARM, DI_TOTAL_FUEL_LEVEL, LOWER, "SAI1", 0, 0.1f, Total_Fuel_Alarm);
  add(CHECK_ENGINE_ALARM, DI_CHECK_ENGINE, EQUALER, "SAI2", 0, 0.1f, Check_Engine_Alarm);
  add(ENGINE_OVER_TEMP_ALARM, DI_ENGINE_OVER_TEMPERATORE, EQUALER, "SAI4", 0, 0, Engine_Over_Temperature_Alarm);
  add(ENGINE_LOW_OIL_PRESSURE_ALARM, DI_ENGINE_LOW_OIL_PRESSURE, EQUALER, "SAI5", 0, 0,
      Engine_Low_Oil_Pressure_Alarm);
  add(ENGINE_LOW_OIL_VALUE_ALARM, DI_ENGINE_LOW_OIL_LEVEL, EQUALER, "SAI6", 0, 0, Engine_Low_Oil_Level_Alarm);
  add(ENGINE_LOW_FUEL_PRESSURE_ALARM, DI_ENGINE_LOW_FUEL_PRESSURE, EQUALER, "SAI7", 0, 0,
      Engine_Low_Fuel_Pressure_Alarm);
  add(ENGINE_LOW_SYSTEM_VOLTAGE_ALARM, DI_ENGIEN_LOW_SYSTEM_VOLTAGE, EQUALER, "SAI8", 0, 0,
      Engine_Low_System_Voltage_Alarm);
  add(ENGINE_LOW_COOLANT_LEVEL_ALARM, DI_ENGIEN_LOW_COOLANT_LEVEL, EQUALER, "SAI9", 0, 0,
      Engine_Low_Coolant_Level_Alarm);
  add(ENGINE_WATER_FLOW_ALARM, DI_ENGINE_WATER_FLOW, EQUALER, "SAIA", 0, 0, Engine_Water_Flow_Alarm);
  add(ENGINE_CHARGE_INDICATOR_ALARM, DI_ENGINE_CHARGE_INDICATOR, EQUALER, "SAIC", 0, 0, Engine_Charge_Indicator_Alarm);
}

CAlarm *CAlarm::pGetInstance() {
  if (s_pInstance == nullptr) s_pInstance = new CAlarm();
  return s_pInstance;
}

void CAlarm::vReleaseAlarmInstance() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void CAlarm::OnTick() {
  for (U32 u32Id : u32AlarmDataIdArray) {
    const DB_DATA_TYPE v = *CDataSource::GetData1(static_cast<DATA_ID>(u32Id));
    if (v.u32Val != N2K_INVALID_VALUE) vCheckNMEA2KAlarms(u32Id, &v);
  }
}

void CAlarm::vCheckNMEA2KAlarms(U32 u32DataId, const DB_DATA_TYPE *pRaw) {
  for (auto &[ePriority, rule] : m_Alarms) {
    if (rule.m_DataID != u32DataId) continue;
    float fT = 0;
    DATA_TYPE thresholdType = D_UNKNOWN;
    UNIT_TYPE eUnit = U_NONE;
    if (rule.m_ufcid != 0) {
      if (!fetchNumber(rule.m_fcid, &fT, &thresholdType)) continue;
      if (std::fabs(fT - rule.m_fMinValue) < 0.00001f) continue;
      U32 u32Unit = 0;
      eUnit = H_DATABASE_bFetchU32(rule.m_ufcid, &u32Unit, nullptr, nullptr) ? static_cast<UNIT_TYPE>(u32Unit)
                                                                               : H_DATABASE_CurrentUnits(thresholdType);
      fT = static_cast<float>(dConvertFromInternal(fT, thresholdType, eUnit));
      if (u32DataId == DI_AIR_TEMPERATURE_OUTSIDE && eUnit == U_CELSIUS && fT > -40.55557f && fT < -40.555546f) {
        continue;
      }
    } else {
      if (!fetchNumber(rule.m_fcid, &fT, nullptr)) continue;
      if (rule.m_Comparer == EQUALER && fT > 1) H_DATABASE_bUpdateValueBoolean(rule.m_fcid, FALSE, P_NORMAL);
    }
    if (fT < rule.m_fMinValue) {
      if (rule.m_bActivated) {
        rule.m_bActivated = FALSE;
        vClearAlarm(ePriority);
      }
      continue;
    }
    float fV;
    if (rule.m_ufcid != 0) {
      fV = static_cast<float>(dConvertFromInternal(pRaw->fVal, thresholdType, eUnit));
    } else {
      fV = static_cast<float>(pRaw->u32Val);
      // A level sent as a fraction compares as the percentage it stands for.
      DATA_TYPE itemType = D_UNKNOWN;
      if (u32DataId == DI_TOTAL_FUEL_LEVEL && DataMgr_bGetDataType(u32DataId, &itemType) && itemType == D_FLOAT) {
        fV = pRaw->fVal * 100.0f;
      }
    }
    bool bSet = false, bClear = false;
    switch (rule.m_Comparer) {
      case GREATER:
        bSet = !rule.m_bActivated && fV > fT;
        bClear = rule.m_bActivated && fV < fT;
        break;
      case LOWER:
        bSet = !rule.m_bActivated && fV < fT;
        bClear = rule.m_bActivated && fV > fT;
        break;
      case EQUALER: {
        const U32 u32Enable = static_cast<U32>(fT);
        if (u32Enable == 0) break;
        bSet = !rule.m_bActivated && pRaw->u32Val == u32Enable;
        bClear = rule.m_bActivated && pRaw->u32Val != u32Enable;
        break;
      }
    }
    if (bSet) {
      rule.m_bActivated = TRUE;
      vAddAlarm(ePriority, *rule.m_pMessage);
    } else if (bClear) {
      rule.m_bActivated = FALSE;
      vClearAlarm(ePriority);
    }
  }
}

void N2K_vPostAlarmSet(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text, TONE_SEQUENCE eTone) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return;
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = ePriority;
  pMsg->pMessageString = text[nCurrentLanguage()];
  pMsg->InitialToneID = eTone;
  log_me("NMEA2K alarm %d raised: %s", static_cast<int>(ePriority), pMsg->pMessageString);
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

void CAlarm::vAddAlarm(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text) {
  N2K_vPostAlarmSet(ePriority, text, TONE_GENERAL_ALERT);
}

void N2K_vPostAlarmClear(ALARM_PRIORITY eAlarm, PRIORITY messagePriority) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return;
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = eAlarm;
  log_me("NMEA2K alarm %d cleared", static_cast<int>(eAlarm));
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, messagePriority, 0) != 0) H_MEMORY_vFree(pMsg);
}

void CAlarm::vClearAlarm(ALARM_PRIORITY ePriority) { N2K_vPostAlarmClear(ePriority, NORMAL_PRIORITY); }

bool CAlarm::bActivated(ALARM_PRIORITY ePriority) const {
  for (const auto &[e, rule] : m_Alarms) {
    if (e == ePriority) return rule.m_bActivated;
  }
  return false;
}
