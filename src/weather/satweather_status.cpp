// The weather receiver's requests, its status record and the record's readers.
#include "weather/satweather_status.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "accessory/u_accessory.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "weather/satweather_blocks.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_lock.h"

namespace {

SAT_STATUS s_sSatStatus;
std::atomic<MBOX> s_mboxAccTsk{0};
std::atomic<int> s_nCurrentFetchCityIndex{0};

struct StatusLock {
  StatusLock() { L_MUTEX_LockWait(RES_SATWEATHER_STATUS); }
  ~StatusLock() { L_MUTEX_Unlock(RES_SATWEATHER_STATUS); }
};

bool haveBus(SATWEATHER_RESPONSE eCode) {
  if (s_mboxAccTsk != 0) return true;
  log_me("weather receiver: request %d before run-system dropped", static_cast<int>(eCode));
  return false;
}

void read(SATWEATHER_RESPONSE eCode, U16 u16Start, int nCount, U32 u32Private2) {
  if (!haveBus(eCode)) return;
  U_ACCESSORY_vSendReceiveMessage(eCode, u32Private2, s_mboxAccTsk, M_SATWEATHER_DATA, u16Start, nCount,
                                  WEATHERLINK_ADDRESS);
}

void write(SATWEATHER_RESPONSE eCode, U16 u16Start, const U16 *pu16Values, int nCount, U32 u32Private2) {
  if (!haveBus(eCode)) return;
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(nCount, WEATHERLINK_ADDRESS);
  pu8Buffer[2] = static_cast<U8>(u16Start >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Start);
  for (int i = 0; i < nCount; ++i) U_ACCESSORY_vInsertRegister(pu8Buffer, i, pu16Values[i]);
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, eCode, u32Private2, s_mboxAccTsk, M_SATWEATHER_DATA);
}

void write1(SATWEATHER_RESPONSE eCode, U16 u16Register, U16 u16Value, U32 u32Private2) {
  write(eCode, u16Register, &u16Value, 1, u32Private2);
}

// A good reply that carries fewer registers than were asked for is refused rather than read past its data.
const U8 *registersOf(const MSG_SEND_2_ACCESSORY *pMsg, int nCount) {
  if (pMsg->pu8Receive[2] != 2 * nCount) {
    log_me("weather receiver: reply %u holds %u bytes, %d expected; ignored", static_cast<unsigned>(pMsg->private1),
           static_cast<unsigned>(pMsg->pu8Receive[2]), 2 * nCount);
    return nullptr;
  }
  return pMsg->pu8Receive + 3;
}

void copyRecord(const MSG_SEND_2_ACCESSORY *pMsg, int nRegisters, void *pvRecord, size_t szRecord) {
  const U8 *pu8Bytes = registersOf(pMsg, nRegisters);
  if (pu8Bytes == nullptr) return;
  StatusLock lock;
  std::memcpy(pvRecord, pu8Bytes, szRecord);
}

U16 word(U8 u8Msb, U8 u8Lsb) { return static_cast<U16>(u8Msb << 8 | u8Lsb); }

}  // namespace

void T_SATWEATHER_DATA_vSetAccessoryMailbox(MBOX mbox) { s_mboxAccTsk = mbox; }

// ---- Requests ----

void T_SATWEATHER_DATA_vSendPoll(U32 u32Retries) {
  read(REQUEST_MISC_REGISTERS, SATREG_MISC, SATREG_MISC_COUNT, u32Retries);
}
void T_SATWEATHER_DATA_vRequestPowerUpConfirm(U32 u32Retries) {
  read(REQUEST_POWER_UP_CFM, SATREG_POWER_UP, SATREG_POWER_UP_COUNT, u32Retries);
}
void T_SATWEATHER_DATA_vRequestEnhancedSignalQuality(U32 u32Retries) {
  read(REQUEST_ENHANCED_SIGNAL_QUALITY, SATREG_ENH_SIGNAL, SATREG_ENH_SIGNAL_COUNT, u32Retries);
}
void T_SATWEATHER_DATA_vRequestSoftwareVersionInfo(U32 u32Retries) {
  read(REQUEST_SOFTWARE_VERSION, SATREG_SW_VERSION, SATREG_SW_VERSION_COUNT, u32Retries);
}
void T_SATWEATHER_DATA_vRequestHardwareVersionInfo(U32 u32Retries) {
  read(REQUEST_HARDWARE_VERSION, SATREG_HW_VERSION, SATREG_HW_VERSION_COUNT, u32Retries);
}
void T_SATWEATHER_DATA_vRequestSoftwareModuleVersionInfo(U32 u32Retries) {
  read(REQUEST_SOFTWARE_MODULE_VERSION, SATREG_SW_MODULE, SATREG_SW_MODULE_COUNT, u32Retries);
}

void T_SATWEATHER_DATA_vFetchNextCityData(U32 u32Retries) {
  const int nIndex = s_nCurrentFetchCityIndex;
  read(REQUEST_SELECTED_PLACES_DATA, static_cast<U16>(SATREG_CITY + 14 * nIndex), SATREG_CITY_COUNT, u32Retries);
}

int T_SATWEATHER_DATA_nCityIndex(void) { return s_nCurrentFetchCityIndex; }

void T_SATWEATHER_DATA_vSetCityIndex(int nIndex) {
  s_nCurrentFetchCityIndex = nIndex >= 0 && nIndex <= SAT_LAST_CITY_PAIR ? nIndex : 0;
}

void T_SATWEATHER_DATA_vRequestLoadWeatherDataBlock(U32) {
  U16 au16Values[3];
  {
    SatWeatherDataLock lock;
    const READ_BLOCK_CONTROL *pRead = T_SATWEATHER_DATA_pReadBlockControl();
    au16Values[0] = static_cast<U16>(pRead->s16Long);
    au16Values[1] = static_cast<U16>(pRead->s16Lat);
    au16Values[2] = pRead->u16ResolutionCode;
  }
  write(REQUEST_LOAD_WEATHER_DATA_BLOCK, SATREG_BLOCK_SELECT, au16Values, 3, 0);
}

void T_SATWEATHER_DATA_vRequestTileData(U32 u32Restart) {
  U16 u16Register = 0;
  {
    SatWeatherDataLock lock;
    READ_BLOCK_CONTROL *pRead = T_SATWEATHER_DATA_pReadBlockControl();
    if (u32Restart != 0) pRead->u32Retries = 0;
    u16Register = static_cast<U16>(SATREG_SEGMENT + SATREG_SEGMENT_COUNT * (pRead->u16ReadSequence % 64));
  }
  read(REQUEST_READ_WEATHER_DATA_SEGMENT, u16Register, SATREG_SEGMENT_COUNT, 0);
}

void T_SATWEATHER_DATA_vRequestLoadPointData(U32) {
  U16 au16Values[2];
  {
    SatWeatherDataLock lock;
    const READ_POINT_CONTROL *pRead = T_SATWEATHER_DATA_pReadPointControl();
    au16Values[0] = static_cast<U16>(pRead->s16Longx16);
    au16Values[1] = static_cast<U16>(pRead->s16Latx16);
  }
  write(REQUEST_LOAD_POINT_DATA, SATREG_POINT, au16Values, 2, 0);
}

void T_SATWEATHER_DATA_vRequestPointData(U32 u32Restart) {
  if (u32Restart != 0) {
    SatWeatherDataLock lock;
    T_SATWEATHER_DATA_pReadPointControl()->u32Retries = 2;
  }
  read(REQUEST_READ_POINT_DATA, SATREG_POINT, SATREG_POINT_READ_COUNT, 0);
}

void T_SATWEATHER_DATA_vTransmitReset(U32) { write1(RESPONSE_RESETING, SATREG_RESET, SAT_RESET_VALUE, 0); }
void T_SATWEATHER_DATA_vClearAttentionFlag(U32 u32Bits) {
  write1(RESPONSE_CLEAR_ATTENTION, SATREG_CLEAR_ATTENTION, static_cast<U16>(u32Bits), u32Bits);
}
void T_SATWEATHER_DATA_vSendDiagnosticModeChange(U32 u32Mode) {
  write1(RESPONSE_SET_DIAGNOSTIC_MODE, SATREG_DEBUG_MODE, static_cast<U16>(u32Mode), u32Mode);
}
void T_SATWEATHER_DATA_vSendClearNVM(U32) { write1(RESPONSE_CLEAR_NVM, SATREG_CLEAR_NVM, SAT_CLEAR_NVM_VALUE, 0); }

// ---- Replies ----

void T_SATWEATHER_DATA_vProcessPowerUpConfirm(const MSG_SEND_2_ACCESSORY *pMsg) {
  copyRecord(pMsg, SATREG_POWER_UP_COUNT, &s_sSatStatus.sPwrUpCfm, sizeof(CBM_POWERUP_CONFIRM));
}

void T_SATWEATHER_DATA_vProcessEnhancedSignalQuality(const MSG_SEND_2_ACCESSORY *pMsg) {
  const U8 *pu8Bytes = registersOf(pMsg, SATREG_ENH_SIGNAL_COUNT);
  if (pu8Bytes == nullptr) return;
  auto *pu8Record = reinterpret_cast<U8 *>(&s_sSatStatus.sEnhSigQual);
  StatusLock lock;
  s_sSatStatus.u32EnhSigQualTimestamp = H_TICK_u32ReadFreeRunningTimer();
  s_sSatStatus.u16EnhSigQualAge = word(pu8Bytes[0], pu8Bytes[1]);
  // Registers 81-85 hold bytes 0-9, 86 byte 10 in its high half only, 87-108 bytes 11-54.
  std::memcpy(pu8Record, pu8Bytes + 2, 10);
  pu8Record[10] = pu8Bytes[12];
  std::memcpy(pu8Record + 11, pu8Bytes + 14, 44);
}

void T_SATWEATHER_DATA_vProcessSoftwareVersion(const MSG_SEND_2_ACCESSORY *pMsg) {
  copyRecord(pMsg, SATREG_SW_VERSION_COUNT, &s_sSatStatus.sDiaSWVersionCfm,
             sizeof(CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA));
}
void T_SATWEATHER_DATA_vProcessHardwareVersion(const MSG_SEND_2_ACCESSORY *pMsg) {
  copyRecord(pMsg, SATREG_HW_VERSION_COUNT, &s_sSatStatus.sDiaHWVersionCfm,
             sizeof(CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA));
}
void T_SATWEATHER_DATA_vProcessSoftwareModuleVersion(const MSG_SEND_2_ACCESSORY *pMsg) {
  copyRecord(pMsg, SATREG_SW_MODULE_COUNT, &s_sSatStatus.sDiaSWModuleCfm,
             sizeof(CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA));
}

void T_SATWEATHER_DATA_vStorePoll(const U8 *pu8Reply) {
  StatusLock lock;
  s_sSatStatus.u32ConnectionStatusTimestamp = H_TICK_u32ReadFreeRunningTimer();
  s_sSatStatus.eConnectionStatus = static_cast<CONNECTION_STATUS>(U_ACCESSORY_vExtractRegister(pu8Reply, 1));
  s_sSatStatus.u16SignalStrength = U_ACCESSORY_vExtractRegister(pu8Reply, 2);
  s_sSatStatus.u8DiaDebugEnableCfm = static_cast<U8>(U_ACCESSORY_vExtractRegister(pu8Reply, 3));
  s_sSatStatus.eAlertStatus = static_cast<ALERT_MESSAGES>(U_ACCESSORY_vExtractRegister(pu8Reply, 4));
  s_sSatStatus.u16DataAgeInMinutes = U_ACCESSORY_vExtractRegister(pu8Reply, 5);
}

void T_SATWEATHER_DATA_vClearStatus(void) {
  StatusLock lock;
  s_sSatStatus.u16DataAgeInMinutes = 0;
  s_sSatStatus.eConnectionStatus = CONNECTION_STATUS_UNKNOWN;
  s_sSatStatus.u16SignalStrength = 0;
  s_sSatStatus.u32ConnectionStatusTimestamp = 0;
  s_sSatStatus.u32EnhSigQualTimestamp = 0;
}

// ---- Readers ----

CONNECTION_STATUS T_SATWEATHER_DATA_eFetchConnectionStatus(void) {
  return __atomic_load_n(&s_sSatStatus.eConnectionStatus, __ATOMIC_RELAXED);
}
U16 T_SATWEATHER_DATA_u16FetchDataAge(void) {
  return __atomic_load_n(&s_sSatStatus.u16DataAgeInMinutes, __ATOMIC_RELAXED);
}

// Copies what pick takes of the record, as one reply left it.
template <typename T, size_t N, typename Pick>
void copyOut(T *pOut, Pick pick) {
  std::array<T, N> values;
  {
    StatusLock lock;
    values = pick(s_sSatStatus);
  }
  std::copy(values.begin(), values.end(), pOut);
}

// A date record's version, month, day and year; the century is left out.
std::array<U8, 4> date(U8 u8Version, U8 u8Month, U8 u8Day, U8 u8Year) { return {u8Version, u8Month, u8Day, u8Year}; }

void T_SATWEATHER_DATA_vReadSatStatus_SignalStrength(U16 *pu16Signal) {
  copyOut<U16, 1>(pu16Signal, [](const SAT_STATUS &r) { return std::array<U16, 1>{r.u16SignalStrength}; });
}
void T_SATWEATHER_DATA_vReadSatStatus_DebugMode(U8 *pu8Mode) {
  copyOut<U8, 1>(pu8Mode, [](const SAT_STATUS &r) { return std::array<U8, 1>{r.u8DiaDebugEnableCfm}; });
}
void T_SATWEATHER_DATA_vReadSatStatus_HWid(char *pcId) {
  StatusLock lock;
  // At most 8 characters and no terminator of its own: the caller's ninth byte ends the text.
  std::strncpy(pcId, reinterpret_cast<const char *>(s_sSatStatus.sPwrUpCfm.hwid), sizeof(s_sSatStatus.sPwrUpCfm.hwid));
}
void T_SATWEATHER_DATA_vReadSatStatus_HWVersion(U8 *pu8Version) {
  copyOut<U8, 1>(pu8Version,
                 [](const SAT_STATUS &r) { return std::array<U8, 1>{r.sDiaHWVersionCfm.hardware_specific}; });
}
void T_SATWEATHER_DATA_vReadSatStatus_SWModVersion(U8 au8Version[4]) {
  copyOut<U8, 4>(au8Version, [](const SAT_STATUS &r) {
    const auto &v = r.sDiaSWModuleCfm;
    return date(v.swmodule_version, v.swmodule_month, v.swmodule_day, v.swmodule_year);
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_CBMStk(U8 au8Version[4]) {
  copyOut<U8, 4>(au8Version, [](const SAT_STATUS &r) {
    const auto &v = r.sDiaSWVersionCfm;
    return date(v.cbmstack_version, v.cbmstack_month, v.cbmstack_day, v.cbmstack_year);
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_SatStk(U8 au8Version[4]) {
  copyOut<U8, 4>(au8Version, [](const SAT_STATUS &r) {
    const auto &v = r.sDiaSWVersionCfm;
    return date(v.satstack_version, v.satstack_month, v.satstack_day, v.satstack_year);
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_SDEC(U8 au8Version[4]) {
  copyOut<U8, 4>(au8Version, [](const SAT_STATUS &r) {
    const auto &v = r.sDiaSWVersionCfm;
    return date(v.DSP_version, v.DSP_month, v.DSP_day, v.DSP_year);
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_AUD(U8 *pu8Status) {
  copyOut<U8, 1>(pu8Status, [](const SAT_STATUS &r) { return std::array<U8, 1>{r.sEnhSigQual.audio_dec_status}; });
}
void T_SATWEATHER_DATA_vReadSatStatus_Sync(U8 *pu8Status) {
  copyOut<U8, 1>(pu8Status, [](const SAT_STATUS &r) { return std::array<U8, 1>{r.sEnhSigQual.sync_status}; });
}
void T_SATWEATHER_DATA_vReadSatStatus_AGC(U8 au8Agc[2]) {
  copyOut<U8, 2>(au8Agc, [](const SAT_STATUS &r) {
    return std::array<U8, 2>{r.sEnhSigQual.agc_1, r.sEnhSigQual.agc_2};
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_NCO(U8 u8Selector, U16 au16Nco[2]) {
  if (u8Selector < 1 || u8Selector > 3) return;
  copyOut<U16, 2>(au16Nco, [u8Selector](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    switch (u8Selector) {
      case 1:
        return std::array<U16, 2>{word(q.sat1_nco_status_1_msb, q.sat1_nco_status_1_lsb),
                                  word(q.sat1_nco_status_2_msb, q.sat1_nco_status_2_lsb)};
      case 2:
        return std::array<U16, 2>{word(q.sat2_nco_status_1_msb, q.sat2_nco_status_1_lsb),
                                  word(q.sat2_nco_status_2_msb, q.sat2_nco_status_2_lsb)};
      default:
        return std::array<U16, 2>{word(q.mcm_nco_status_1_msb, q.mcm_nco_status_1_lsb),
                                  word(q.mcm_nco_status_2_msb, q.mcm_nco_status_2_lsb)};
    }
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_RSErrors(U16 au16Errors[3]) {
  copyOut<U16, 3>(au16Errors, [](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    return std::array<U16, 3>{word(q.rs_word_avg_msb, q.rs_word_avg_lsb),
                              word(q.rs_sat_symbol_avg_msb, q.rs_sat_symbol_avg_lsb),
                              word(q.rs_ter_symbol_avg_msb, q.rs_ter_symbol_avg_lsb)};
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_BER(U16 au16Ber[3]) {
  copyOut<U16, 3>(au16Ber, [](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    return std::array<U16, 3>{word(q.sat1_ber_msb, q.sat1_ber_lsb), word(q.sat2_ber_msb, q.sat2_ber_lsb),
                              word(q.terr_ber_msb, q.terr_ber_lsb)};
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_CNValues(U8 u8Set, U8 au8Cn[2]) {
  if (u8Set != 1 && u8Set != 2) return;
  copyOut<U8, 2>(au8Cn, [u8Set](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    return u8Set == 1 ? std::array<U8, 2>{q.sat1_cn_1, q.sat2_cn_1} : std::array<U8, 2>{q.sat1_cn_2, q.sat2_cn_2};
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_LockStatus(U8 au8Lock[6]) {
  copyOut<U8, 6>(au8Lock, [](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    return std::array<U8, 6>{q.sat1_qpsk_status_1, q.sat1_tdm_status_1, q.sat2_qpsk_status_1,
                             q.sat2_tdm_status_1,  q.terr_mcm_status_1, q.terr_tdm_status_1};
  });
}
void T_SATWEATHER_DATA_vReadSatStatus_TunerStatus(U8 au8Tuner[3]) {
  copyOut<U8, 3>(au8Tuner, [](const SAT_STATUS &r) {
    const auto &q = r.sEnhSigQual;
    return std::array<U8, 3>{q.tuner_lock_status, q.sat_terr_ant_status, q.tuner_status};
  });
}

SAT_STATUS T_SATWEATHER_DATA_GetStatusForTest(void) {
  StatusLock lock;
  return s_sSatStatus;
}
