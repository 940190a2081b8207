// The weather receiver's registers at bus address 5: the request builders of the weather data task, the receiver
// status record its replies fill, and the readers through which the weather screens see that record.
#pragma once
#include "accessory/acc_comm.h"
#include "corvan/types.h"
#include "kernel/kernel_defs.h"

// What a request was (private1 of the bus mail).
typedef enum {
  RESPONSE_ACKNOWLEDGE = 1,
  RESPONSE_PROGRAMMING = 2,
  RESPONSE_RESETING = 3,
  RESPONSE_CLEAR_ATTENTION = 4,
  RESPONSE_REPITITION_TEST = 5,
  RESPONSE_SET_DIAGNOSTIC_MODE = 6,
  RESPONSE_CLEAR_NVM = 7,
  REQUEST_MISC_REGISTERS = 8,
  REQUEST_POWER_UP_CFM = 9,
  REQUEST_ENHANCED_SIGNAL_QUALITY = 10,
  REQUEST_SOFTWARE_VERSION = 11,
  REQUEST_HARDWARE_VERSION = 12,
  REQUEST_SOFTWARE_MODULE_VERSION = 13,
  REQUEST_SELECTED_PLACES_DATA = 14,
  REQUEST_LOAD_WEATHER_DATA_BLOCK = 15,
  REQUEST_READ_WEATHER_DATA_SEGMENT = 16,
  REQUEST_LOAD_POINT_DATA = 17,
  REQUEST_READ_POINT_DATA = 18,
  LAST_RESPONSE_TYPE = 19,
} SATWEATHER_RESPONSE;

// Register map.
enum {
  SATREG_CLEAR_ATTENTION = 4,
  SATREG_RESET = 7,
  SATREG_MISC = 32,  // attention, connection, signal, debug enable, alert, data age
  SATREG_MISC_COUNT = 6,
  SATREG_DEBUG_MODE = 35,
  SATREG_CLEAR_NVM = 40,
  SATREG_POWER_UP = 48,
  SATREG_POWER_UP_COUNT = 13,
  SATREG_ENH_SIGNAL = 80,
  SATREG_ENH_SIGNAL_COUNT = 29,
  SATREG_SW_VERSION = 112,
  SATREG_SW_VERSION_COUNT = 9,
  SATREG_HW_VERSION = 128,
  SATREG_HW_VERSION_COUNT = 2,
  SATREG_SW_MODULE = 144,
  SATREG_SW_MODULE_COUNT = 4,
  SATREG_BLOCK_SELECT = 160,
  SATREG_POINT = 176,
  SATREG_POINT_READ_COUNT = 4,
  SATREG_CITY = 256,
  SATREG_CITY_COUNT = 28,  // two records of 28 bytes
  SATREG_SEGMENT = 8192,
  SATREG_SEGMENT_COUNT = 32,
  SAT_LAST_CITY_PAIR = 154,
  SAT_RESET_VALUE = 0xA5,
  SAT_CLEAR_NVM_VALUE = 0x8998,
};

// Attention word bits.
enum {
  SAT_ATTENTION_PENDING = 0x01,
  SAT_ATTENTION_POWER_UP = 0x04,
  SAT_ATTENTION_ENH_SIGNAL = 0x08,
  SAT_ATTENTION_SW_VERSION = 0x10,
  SAT_ATTENTION_HW_VERSION = 0x20,
  SAT_ATTENTION_SW_MODULE = 0x40,
};

// Both hold a register's value, which may be any 16-bit word.
typedef enum : U16 {
  CONNECTION_STATUS_UNKNOWN = 0,
  CONNECTION_STATUS_LOADING = 1,
  CONNECTION_STATUS_EXTRACTION_IN_PROGRESS = 2,
  CONNECTION_STATUS_CONNECTED = 3,
  CONNECTION_STATUS_NO_SIGNAL = 4,
  CONNECTION_STATUS_HARDWARE_ERROR = 5,
  CONNECTION_STATUS_SERVICE_OFF_AIR = 6,
  CONNECTION_STATUS_SERVICE_UNAVAILABLE = 7,
  CONNECTION_STATUS_TYPE_UNAVAILABLE = 8,
  CONNECTION_STATUS_MID_UNDETECTED = 9,
  CONNECTION_STATUS_ACTIVATION_REQUIRED = 10,
  CONNECTION_STATUS_AUTHORIZATION_REQUIRED = 11,
  CONNECTION_STATUS_BAD_LOCATION = 12,
} CONNECTION_STATUS;

typedef enum : U16 {
  ALERT_NO_ALERT = 1,
  ALERT_CHECK_ANTENNA = 2,
  ALERT_HARDWARE_FAILURE = 3,
  ALERT_NVN_CLEAR_SUCCESS = 4,
  ALERT_NVN_CLEAR_FAILURE = 5,
  ALERT_NO_SIGNAL = 6,
} ALERT_MESSAGES;

// The module's confirmation records, byte for byte.
typedef struct {
  U8 status_code, status_detail, sdars_type, dsp_sw_version;
  U8 dsp_sw_date[4];
  U8 sat_sacs, sat_rats, last_sid0, last_extract_type, satstack_sw_version;
  U8 satstack_sw_date[4];
  U8 hwid_length;
  U8 hwid[8];
} CBM_POWERUP_CONFIRM;

typedef struct {
  U8 status_code, status_detail, signal_status, sat_terr_ant_status, tuner_lock_status;
  U8 sat1_qpsk_status_1, sat2_qpsk_status_1, terr_mcm_status_1, sat1_tdm_status_1, sat2_tdm_status_1;
  U8 terr_tdm_status_1;
  U8 sat1_ber_msb, sat1_ber_lsb, sat2_ber_msb, sat2_ber_lsb, terr_ber_msb, terr_ber_lsb;
  U8 rs_error_byte_msb, rs_error_byte_lsb, rs_error_block_msb, rs_error_block_lsb;
  U8 agc_1, agc_2, sat1_cn_1, sat2_cn_1;
  U8 sat1_qpsk_status_2, sat2_qpsk_status_2, terr_mcm_status_2, sat1_tdm_status_2, sat2_tdm_status_2;
  U8 terr_tdm_status_2, sat1_cn_2, sat2_cn_2, tuner_status, sync_status, audio_dec_bitrate, audio_dec_status;
  U8 mcm_nco_status_1_msb, mcm_nco_status_1_lsb, mcm_nco_status_2_msb, mcm_nco_status_2_lsb;
  U8 sat1_nco_status_1_msb, sat1_nco_status_1_lsb, sat1_nco_status_2_msb, sat1_nco_status_2_lsb;
  U8 sat2_nco_status_1_msb, sat2_nco_status_1_lsb, sat2_nco_status_2_msb, sat2_nco_status_2_lsb;
  U8 rs_word_avg_msb, rs_word_avg_lsb, rs_sat_symbol_avg_msb, rs_sat_symbol_avg_lsb;
  U8 rs_ter_symbol_avg_msb, rs_ter_symbol_avg_lsb;
} CBM_ENHANCED_SIGNAL_QUALITY;

typedef struct {
  U8 status_code, status_detail, cfm_msg_type;
  U8 cbmstack_version, cbmstack_month, cbmstack_day, cbmstack_century, cbmstack_year;
  U8 satstack_version, satstack_month, satstack_day, satstack_century, satstack_year;
  U8 DSP_version, DSP_month, DSP_day, DSP_century, DSP_year;
} CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA;

typedef struct {
  U8 status_code, status_detail, cfm_msg_type, hardware_specific;
} CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA;

typedef struct {
  U8 status_code, status_detail, cfm_msg_type;
  U8 swmodule_version, swmodule_month, swmodule_day, swmodule_century, swmodule_year;
} CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA;

static_assert(sizeof(CBM_POWERUP_CONFIRM) == 26);
static_assert(sizeof(CBM_ENHANCED_SIGNAL_QUALITY) == 55);
static_assert(sizeof(CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA) == 18);
static_assert(sizeof(CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA) == 4);
static_assert(sizeof(CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA) == 8);

typedef struct {
  CONNECTION_STATUS eConnectionStatus;
  U16 u16SignalStrength;
  U32 u32ConnectionStatusTimestamp;  // 200-µs free-running time of the last poll
  CBM_POWERUP_CONFIRM sPwrUpCfm;
  CBM_ENHANCED_SIGNAL_QUALITY sEnhSigQual;
  U16 u16EnhSigQualAge;
  U32 u32EnhSigQualTimestamp;
  CBM_DIAGNOSTIC_CONFIRM_SWVERSION_DATA sDiaSWVersionCfm;
  CBM_DIAGNOSTIC_CONFIRM_HWVERSION_DATA sDiaHWVersionCfm;
  CBM_DIAGNOSTIC_CONFIRM_SWMODULEVERSION_DATA sDiaSWModuleCfm;
  U8 u8DiaDebugEnableCfm;
  ALERT_MESSAGES eAlertStatus;
  U16 u16DataAgeInMinutes;
} SAT_STATUS;

// The accessory-comm mailbox the builders send to (set by the data task at run-system and after a reset).
void T_SATWEATHER_DATA_vSetAccessoryMailbox(MBOX mbox);

// Request builders: bus address 5, replies to mailbox 48.
void T_SATWEATHER_DATA_vSendPoll(U32 u32Retries);
void T_SATWEATHER_DATA_vRequestPowerUpConfirm(U32 u32Retries);
void T_SATWEATHER_DATA_vRequestEnhancedSignalQuality(U32 u32Retries);
void T_SATWEATHER_DATA_vRequestSoftwareVersionInfo(U32 u32Retries);
void T_SATWEATHER_DATA_vRequestHardwareVersionInfo(U32 u32Retries);
void T_SATWEATHER_DATA_vRequestSoftwareModuleVersionInfo(U32 u32Retries);
void T_SATWEATHER_DATA_vFetchNextCityData(U32 u32Retries);
// The first of the next pair of city records the walk reads (0..154; others start it over).
int T_SATWEATHER_DATA_nCityIndex(void);
void T_SATWEATHER_DATA_vSetCityIndex(int nIndex);
void T_SATWEATHER_DATA_vRequestLoadWeatherDataBlock(U32 u32Unused);
void T_SATWEATHER_DATA_vRequestTileData(U32 u32Restart);
void T_SATWEATHER_DATA_vRequestLoadPointData(U32 u32Unused);
void T_SATWEATHER_DATA_vRequestPointData(U32 u32Restart);
void T_SATWEATHER_DATA_vTransmitReset(U32 u32Unused);
void T_SATWEATHER_DATA_vClearAttentionFlag(U32 u32Bits);
void T_SATWEATHER_DATA_vSendDiagnosticModeChange(U32 u32Mode);
void T_SATWEATHER_DATA_vSendClearNVM(U32 u32Unused);

// Reply processors; each reads the reply before it is released and writes under RES_SATWEATHER_STATUS.
void T_SATWEATHER_DATA_vProcessPowerUpConfirm(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vProcessEnhancedSignalQuality(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vProcessSoftwareVersion(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vProcessHardwareVersion(const MSG_SEND_2_ACCESSORY *pMsg);
void T_SATWEATHER_DATA_vProcessSoftwareModuleVersion(const MSG_SEND_2_ACCESSORY *pMsg);
// The poll block into the record; the previous connection, alert and age are not kept here.
void T_SATWEATHER_DATA_vStorePoll(const U8 *pu8Reply);
// Start-up: data age, connection, signal and both time stamps cleared.
void T_SATWEATHER_DATA_vClearStatus(void);

// Readers (any task).
CONNECTION_STATUS T_SATWEATHER_DATA_eFetchConnectionStatus(void);
U16 T_SATWEATHER_DATA_u16FetchDataAge(void);
void T_SATWEATHER_DATA_vReadSatStatus_SignalStrength(U16 *pu16Signal);
void T_SATWEATHER_DATA_vReadSatStatus_DebugMode(U8 *pu8Mode);
void T_SATWEATHER_DATA_vReadSatStatus_HWid(char *pcId);
void T_SATWEATHER_DATA_vReadSatStatus_HWVersion(U8 *pu8Version);
void T_SATWEATHER_DATA_vReadSatStatus_SWModVersion(U8 au8Version[4]);
void T_SATWEATHER_DATA_vReadSatStatus_CBMStk(U8 au8Version[4]);
void T_SATWEATHER_DATA_vReadSatStatus_SatStk(U8 au8Version[4]);
void T_SATWEATHER_DATA_vReadSatStatus_SDEC(U8 au8Version[4]);
void T_SATWEATHER_DATA_vReadSatStatus_AUD(U8 *pu8Status);
void T_SATWEATHER_DATA_vReadSatStatus_Sync(U8 *pu8Status);
void T_SATWEATHER_DATA_vReadSatStatus_AGC(U8 au8Agc[2]);
void T_SATWEATHER_DATA_vReadSatStatus_NCO(U8 u8Selector, U16 au16Nco[2]);
void T_SATWEATHER_DATA_vReadSatStatus_RSErrors(U16 au16Errors[3]);
void T_SATWEATHER_DATA_vReadSatStatus_BER(U16 au16Ber[3]);
void T_SATWEATHER_DATA_vReadSatStatus_CNValues(U8 u8Set, U8 au8Cn[2]);
void T_SATWEATHER_DATA_vReadSatStatus_LockStatus(U8 au8Lock[6]);
void T_SATWEATHER_DATA_vReadSatStatus_TunerStatus(U8 au8Tuner[3]);

// Tests: a copy of the whole record.
SAT_STATUS T_SATWEATHER_DATA_GetStatusForTest(void);
