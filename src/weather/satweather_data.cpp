// The weather data task: receiver link, firmware download, the one-second poll and the reply dispatch.
#include "weather/satweather_data.h"
#include "weather/satweather_task.h"

#include <array>
#include <atomic>
#include <cstring>

#include "accessory/acc_task.h"
#include "draw/fonts.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/alarm.h"
#include "ui/keys/tone.h"
#include "ui/menu/dialog.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"
#include "weather/satweather_blocks.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_lock.h"
#include "weather/satweather_status.h"

namespace {

constexpr FOURCHARID kTWDA = FCID("TWDA"), kSWLA = FCID("SWLA"), kIWPM = FCID("IWPM"), kCVEW = FCID("CVEW"),
                     kCCST = FCID("CCST"), kILAT = FCID("ILAT"), kILON = FCID("ILON"), kSWXA = FCID("SWXA");
constexpr U32 kPollPeriodMs = 1000;
constexpr int kDataAgeTicks = 5;
constexpr U16 kDataAgeStepMinutes = 15;
constexpr U32 kMessageUnits = 15000;  // 3 s of 200-µs units
constexpr U32 kDownloadBytes = SATWEATHER_CODE_BYTES - SATWEATHER_CODE_SKIPPED;
constexpr U16 kDialogMargin = 190;
constexpr U16 kDataAgeBoxWidth = 750;

const ARRAY_OF_STRING_PTRS Reprogramming_Skyvane = SAME22("Reprogramming Skyvane");
const ARRAY_OF_STRING_PTRS Reprogramming_Skyvane_Failed = SAME22("Reprogramming Skyvane Failed");
const ARRAY_OF_STRING_PTRS Skyvane_Reprogramming_Successful = SAME22("Skyvane Reprogramming Successful");
const ARRAY_OF_STRING_PTRS Check_Weather_Antenna = SAME22("Check Weather Antenna");
const ARRAY_OF_STRING_PTRS CHECK_WEATHER_ANTENNA = SAME22("CHECK WEATHER ANTENNA");
const ARRAY_OF_STRING_PTRS Skyvane_NVM_Clear_Successful = SAME22("Skyvane NVM Clear Successful");
const ARRAY_OF_STRING_PTRS Skyvane_NVM_Clear_Failed = SAME22("Skyvane NVM Clear Failed");
const ARRAY_OF_STRING_PTRS Weather_data_is_old = SAME22("Weather data is more than %d minutes old");

// Our own opaque placeholder of the receiver's firmware, the size the receiver expects.
constexpr std::array<U8, SATWEATHER_CODE_BYTES> makeCode() {
  std::array<U8, SATWEATHER_CODE_BYTES> code{};
  U32 u32State = 0x2545F491u;
  for (U8 &u8 : code) {
    u32State ^= u32State << 13;
    u32State ^= u32State >> 17;
    u32State ^= u32State << 5;
    u8 = static_cast<U8>(u32State >> 24);
  }
  return code;
}
constexpr std::array<U8, SATWEATHER_CODE_BYTES> s_u8SatWeather_code = makeCode();

struct STATE {
  bool bRunSystemFlag = false;
  bool bPOS_mode = false;
  U16 u16SoftwareVersion = 0;
  void *vpDownloadControl = nullptr;
  U32 nSatWeatherRetry = 0;
  TIMER_INFO *pPollTimer = nullptr;
  float fAlertRadiusMeters = 0.0f;
  float fMinSearchRadiusMeters = 0.0f;
  int nDataAgeTimeRemaining = 0;
  bool bDataAgeLayers = false;
  CONNECTION_STATUS eLastConnection = CONNECTION_STATUS_UNKNOWN;
  ALERT_MESSAGES eLastAlert = ALERT_NO_ALERT;
  U16 u16LastDataAge = 0;
  const MSG_SEND_2_ACCESSORY *pReply = nullptr;  // the reply being dispatched, for the follow-ons
};
STATE s;

// Written by this task and by the reprogramming message's draw function; read by any task.
std::atomic<int> s_eAccesoryStatus{ACCESSORY_NOT_FOUND};
std::atomic<bool> s_bUnitFound{false};
std::atomic<U16> s_u16SatCodeVersionx1000{0};
std::atomic<S32> s_s32PixelsPerMM{0};
std::atomic<bool> s_bSetUp{false};
std::atomic<bool> s_bPollTimerRunning{false};
std::atomic<float> s_fAlertRadius{0.0f};
std::atomic<int> s_nDataAgeTicks{0};
std::atomic<bool> s_bDataAgeLayersSeen{false};

ACCESSORY_STATUS linkState() { return static_cast<ACCESSORY_STATUS>(s_eAccesoryStatus.load()); }
void setLinkState(ACCESSORY_STATUS eState) { s_eAccesoryStatus = eState; }

// ---- Timer ----

void startPollTimer() {
  if (s.pPollTimer == nullptr) s.pPollTimer = L_TIMER_Allocate();
  if (s.pPollTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "SATWEATHER_DATA no timers");
    U_RESET_vReset();
    return;
  }
  L_TIMER_Start(s.pPollTimer, kPollPeriodMs, kPollPeriodMs, SEMA_TIMER_SATWEATHER_DATA);
  s_bPollTimerRunning = true;
}

void stopPollTimer() {
  if (s.pPollTimer != nullptr) L_TIMER_Stop(s.pPollTimer);
  s_bPollTimerRunning = false;
}

// ---- Data-age message ----

void setDataAgeTicks(int nTicks) {
  s.nDataAgeTimeRemaining = nTicks;
  s_nDataAgeTicks = nTicks;
}

void registerDataAgeLayers() {
  if (s.bDataAgeLayers) return;
  s.bDataAgeLayers = true;
  s_bDataAgeLayersSeen = true;
  U_VIEW_bRegisterLayer(T_SATWEATHER_DATA_vDrawDataAge, SATWEATHER_DATA_MESSAGE_LAYER, SATWEATHER_VIEW_PRIORITY, 0, 0,
                        TRUE, nullptr, nullptr, nullptr);
  U_VIEW_bRegisterLayer(T_SATWEATHER_DATA_vDrawDataAge, SATWEATHER_DATA_SPLIT_MESSAGE_LAYER,
                        CHART_PLUS_SATWEATHER_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

void unregisterDataAgeLayers() {
  if (!s.bDataAgeLayers) return;
  s.bDataAgeLayers = false;
  s_bDataAgeLayersSeen = false;
  U_VIEW_bUnRegisterLayer(SATWEATHER_DATA_MESSAGE_LAYER);
  U_VIEW_bUnRegisterLayer(SATWEATHER_DATA_SPLIT_MESSAGE_LAYER);
}

void showDataAge() {
  if (s.bPOS_mode) {
    setDataAgeTicks(0);
    return;
  }
  setDataAgeTicks(kDataAgeTicks);
  registerDataAgeLayers();
}

// ---- Link ----

void registerPositionNotices() {
  H_DATABASE_bRegisterForDataWithConditions(kILAT, M_SATWEATHER_DATA, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(kILON, M_SATWEATHER_DATA, TRUE, FALSE, FALSE);
}

// The download's control record, when a download was cut off; its replies are dropped.
void dropDownload() {
  if (s.vpDownloadControl == nullptr) return;
  H_MEMORY_vFree(s.vpDownloadControl);
  s.vpDownloadControl = nullptr;
}

void startDownload() {
  dropDownload();
  setLinkState(ACCESSORY_PROGRAMMING);
  U_VIEW_bRegisterLayer(T_SATWEATHER_DATA_vDrawMessage, SATWEATHER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  const U8 *pu8Download = s_u8SatWeather_code.data() + SATWEATHER_CODE_SKIPPED;
  const U32 u32FirstWord = U_ACCESSORY_u32CalculateLRC(pu8Download, kDownloadBytes);
  log_me("weather receiver version %u: firmware download started", static_cast<unsigned>(s.u16SoftwareVersion));
  s.vpDownloadControl =
      U_ACCESSORY_pvStartCodeDownload(WEATHERLINK_ADDRESS, pu8Download, kDownloadBytes, M_SATWEATHER_DATA, u32FirstWord,
                                      RESPONSE_PROGRAMMING, DESTINATION_LITTLE_ENDIAN);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

bool acceptedVersion(U16 u16Version) { return u16Version <= 3 || u16Version == 1020; }

void handleUnitFound(MSG_UNIT_FOUND *pMsg) {
  T_SATWEATHER_DATA_vResetBlocks(TRUE);
  if (pMsg->state) {
    setLinkState(ACCESSORY_FOUND);
    s.u16SoftwareVersion = pMsg->versionSoftware;
    if (s.bRunSystemFlag) {
      s_u16SatCodeVersionx1000 = pMsg->versionSoftware;
      if (acceptedVersion(pMsg->versionSoftware)) {
        s_bUnitFound = true;
        startPollTimer();
        log_me("weather receiver version %u found, polling", static_cast<unsigned>(pMsg->versionSoftware));
      } else {
        startDownload();
      }
    } else {
      log_me("weather receiver version %u found before run-system", static_cast<unsigned>(pMsg->versionSoftware));
    }
    registerPositionNotices();
    // The notices come with changes only: a boat lying still with its fix already known would never get its
    // blocks read. The set around the position known now (none without one).
    if (s_bUnitFound) T_SATWEATHER_DATA_vInitInfoBoxData();
  } else {
    setLinkState(ACCESSORY_NOT_FOUND);
    s_bUnitFound = false;
    stopPollTimer();
    dropDownload();
    H_DATABASE_vUnregisterMailbox(kILAT, M_SATWEATHER_DATA);
    H_DATABASE_vUnregisterMailbox(kILON, M_SATWEATHER_DATA);
    log_me("weather receiver lost");
  }
  if (L_MBOX_Send(M_SATWEATHER, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vDumpMail(pMsg);
}

void runSystem() {
  s.bRunSystemFlag = true;
  s.bPOS_mode = H_DATABASE_u32ValidOr(kCCST, 0) == STATE_POINT_OF_SALE;
  // The requests need the bus task's mailbox; fetched before a replayed notice can send any.
  T_SATWEATHER_DATA_vSetAccessoryMailbox(U_ACCESSORY_mboxFetchAccessoryTaskMailbox());
  if (linkState() == ACCESSORY_FOUND) {
    auto *pMsg = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pMsg->header.Cmd = CMD_ID_UNIT_FOUND;
    pMsg->state = TRUE;
    pMsg->versionSoftware = s.u16SoftwareVersion;
    handleUnitFound(pMsg);
  }
}

// ---- Poll reply ----

SATWEATHER_SATALERT_MSG_TYPE satAlert(CONNECTION_STATUS eStatus) {
  switch (eStatus) {
    case CONNECTION_STATUS_LOADING:
    case CONNECTION_STATUS_EXTRACTION_IN_PROGRESS:
    case CONNECTION_STATUS_MID_UNDETECTED:
    case CONNECTION_STATUS_BAD_LOCATION: return SATALERT_LOADING;
    case CONNECTION_STATUS_NO_SIGNAL: return SATALERT_SIGNAL;
    case CONNECTION_STATUS_HARDWARE_ERROR: return SATALERT_CHECK_ANTENNA;
    case CONNECTION_STATUS_SERVICE_OFF_AIR:
    case CONNECTION_STATUS_SERVICE_UNAVAILABLE:
    case CONNECTION_STATUS_TYPE_UNAVAILABLE: return SATALERT_CH_UNAVAILABLE;
    case CONNECTION_STATUS_ACTIVATION_REQUIRED:
    case CONNECTION_STATUS_AUTHORIZATION_REQUIRED: return SATALERT_CH_UNAUTHORIZED;
    default: return SATALERT_NONE;
  }
}

void raiseAlarm(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text) {
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = ePriority;
  pMsg->pMessageString = text[nCurrentLanguage()];
  pMsg->InitialToneID = TONE_GENERAL_ALERT;
  pMsg->ReminderToneID = static_cast<TONE_SEQUENCE>(0);
  log_me("weather receiver alarm %d: %s", static_cast<int>(ePriority), text[0]);
  if (L_MBOX_Send(M_ALARM, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
}

void receiverAlarm(ALERT_MESSAGES eAlert) {
  switch (eAlert) {
    case ALERT_CHECK_ANTENNA: raiseAlarm(WEATHER_LINK_ALARM_CHECK_ANTENNA, Check_Weather_Antenna); break;
    case ALERT_HARDWARE_FAILURE: raiseAlarm(WEATHER_LINK_ALARM_HARDWARE_FAILURE, CHECK_WEATHER_ANTENNA); break;
    case ALERT_NVN_CLEAR_SUCCESS: raiseAlarm(WEATHER_LINK_ALARM_NVN_CLEAR_SUCCESS, Skyvane_NVM_Clear_Successful); break;
    case ALERT_NVN_CLEAR_FAILURE: raiseAlarm(WEATHER_LINK_ALARM_NVN_CLEAR_FAILURE, Skyvane_NVM_Clear_Failed); break;
    default: break;
  }
}

void processPoll(const MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->pu8Receive[2] != 2 * SATREG_MISC_COUNT) {
    log_me("weather receiver: poll reply of %u bytes ignored", static_cast<unsigned>(pMsg->pu8Receive[2]));
    return;
  }
  const U8 *pu8Reply = pMsg->pu8Receive;
  T_SATWEATHER_DATA_vStorePoll(pu8Reply);
  const U16 u16Attention = U_ACCESSORY_vExtractRegister(pu8Reply, 0);
  if ((u16Attention & SAT_ATTENTION_PENDING) != 0) {
    static const struct {
      U16 u16Bit;
      TX_FUNCTION pfnRequest;
    } kReads[] = {
        {SAT_ATTENTION_POWER_UP, T_SATWEATHER_DATA_vRequestPowerUpConfirm},
        {SAT_ATTENTION_ENH_SIGNAL, T_SATWEATHER_DATA_vRequestEnhancedSignalQuality},
        {SAT_ATTENTION_SW_VERSION, T_SATWEATHER_DATA_vRequestSoftwareVersionInfo},
        {SAT_ATTENTION_HW_VERSION, T_SATWEATHER_DATA_vRequestHardwareVersionInfo},
        {SAT_ATTENTION_SW_MODULE, T_SATWEATHER_DATA_vRequestSoftwareModuleVersionInfo},
    };
    for (const auto &read : kReads) {
      if ((u16Attention & read.u16Bit) != 0) read.pfnRequest(0);
    }
    s.nSatWeatherRetry = 0;
    T_SATWEATHER_DATA_vClearAttentionFlag(u16Attention);
  }
  const auto eConnection = static_cast<CONNECTION_STATUS>(U_ACCESSORY_vExtractRegister(pu8Reply, 1));
  if (eConnection != s.eLastConnection) {
    s.eLastConnection = eConnection;
    H_DATABASE_bUpdateEverythingU32(kSWXA, satAlert(eConnection), P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  const auto eAlert = static_cast<ALERT_MESSAGES>(U_ACCESSORY_vExtractRegister(pu8Reply, 4));
  if (eAlert != s.eLastAlert) {
    s.eLastAlert = eAlert;
    receiverAlarm(eAlert);
  }
  const U16 u16Age = U_ACCESSORY_vExtractRegister(pu8Reply, 5);
  if (u16Age != s.u16LastDataAge) {
    s.u16LastDataAge = u16Age;
    if (u16Age != 0 && u16Age % kDataAgeStepMinutes == 0) showDataAge();
  }
}

// ---- Reply dispatch ----

// The follow-ons that read the reply.
void followPoll(U32) { processPoll(s.pReply); }
void followPowerUp(U32) { T_SATWEATHER_DATA_vProcessPowerUpConfirm(s.pReply); }
void followEnhSignal(U32) { T_SATWEATHER_DATA_vProcessEnhancedSignalQuality(s.pReply); }
void followSwVersion(U32) { T_SATWEATHER_DATA_vProcessSoftwareVersion(s.pReply); }
void followHwVersion(U32) { T_SATWEATHER_DATA_vProcessHardwareVersion(s.pReply); }
void followSwModule(U32) { T_SATWEATHER_DATA_vProcessSoftwareModuleVersion(s.pReply); }
void followCities(U32) { T_SATWEATHER_DATA_vProcessSelectedPlacesData(s.pReply); }
void followSegment(U32) { T_SATWEATHER_DATA_vProcessBlockData(s.pReply); }
void followPoint(U32) { T_SATWEATHER_DATA_vProcessPointData(s.pReply); }

// A good reply that holds fewer registers than were read is a failed transaction: retried, then given up.
void refuseShortReply(MSG_SEND_2_ACCESSORY *pMsg, int nRegisters) {
  if (!U_ACCESSORY_bTransmitGood(pMsg) || pMsg->pu8Receive[2] == 2 * nRegisters) return;
  log_me("weather receiver: reply %u holds %u bytes, %d expected; failed", static_cast<unsigned>(pMsg->private1),
         static_cast<unsigned>(pMsg->pu8Receive[2]), 2 * nRegisters);
  pMsg->error = ERROR_INTERNAL_ERROR;
}

// Codes 8 to 14: the request and the reply's processor.
const struct {
  TX_FUNCTION pfnRequest;
  TX_FUNCTION pfnProcess;
} kStatusReads[] = {
    {T_SATWEATHER_DATA_vSendPoll, followPoll},
    {T_SATWEATHER_DATA_vRequestPowerUpConfirm, followPowerUp},
    {T_SATWEATHER_DATA_vRequestEnhancedSignalQuality, followEnhSignal},
    {T_SATWEATHER_DATA_vRequestSoftwareVersionInfo, followSwVersion},
    {T_SATWEATHER_DATA_vRequestHardwareVersionInfo, followHwVersion},
    {T_SATWEATHER_DATA_vRequestSoftwareModuleVersionInfo, followSwModule},
    {T_SATWEATHER_DATA_vFetchNextCityData, followCities},
};

void programmingReply(MSG_SEND_2_ACCESSORY *pMsg) {
  // A step of a download given up when the receiver went away would otherwise end a download that is not running.
  if (linkState() != ACCESSORY_PROGRAMMING || s.vpDownloadControl == nullptr) {
    log_me("weather receiver: download reply outside a download dropped");
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  const E_STATUS eStatus = U_ACCESSORY_eProcessProgramming(s.vpDownloadControl, pMsg);
  if (eStatus == DOWNLOAD_RUNNING) return;
  s.vpDownloadControl = nullptr;
  s.nSatWeatherRetry = 0;
  T_SATWEATHER_DATA_vTransmitReset(0);
  if (eStatus == DOWNLOAD_FAIL) {
    setLinkState(ACCESSORY_FATAL_ERROR_REPROGRAMMING);
    log_me("weather receiver: firmware download failed");
  } else {
    setLinkState(ACCESSORY_PROGRAMMING_SUCCESSFUL);
    startPollTimer();
    log_me("weather receiver: firmware download complete");
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void dispatchReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (linkState() == ACCESSORY_NOT_FOUND) {
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  s.pReply = pMsg;
  const U32 u32Code = pMsg->private1;
  const U32 u32Private2 = pMsg->private2;
  switch (u32Code) {
    case RESPONSE_PROGRAMMING: programmingReply(pMsg); break;
    case RESPONSE_RESETING:
      if (!T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vTransmitReset, 0, &s.nSatWeatherRetry,
                                             T_SATWEATHER_DATA_vRestartAfterReset, 0, nullptr, 0) &&
          linkState() == ACCESSORY_PROGRAMMING_SUCCESSFUL) {
        setLinkState(ACCESSORY_FATAL_ERROR_RESETING);
        log_me("weather receiver: reset not acknowledged");
      }
      break;
    case RESPONSE_CLEAR_ATTENTION:
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vClearAttentionFlag, u32Private2, &s.nSatWeatherRetry,
                                        nullptr, 0, nullptr, 0);
      break;
    case RESPONSE_SET_DIAGNOSTIC_MODE:
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vSendDiagnosticModeChange, u32Private2,
                                        &s.nSatWeatherRetry, nullptr, 0, nullptr, 0);
      break;
    case RESPONSE_CLEAR_NVM:
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vSendClearNVM, 0, &s.nSatWeatherRetry, nullptr, 0,
                                        nullptr, 0);
      break;
    case REQUEST_MISC_REGISTERS:
    case REQUEST_POWER_UP_CFM:
    case REQUEST_ENHANCED_SIGNAL_QUALITY:
    case REQUEST_SOFTWARE_VERSION:
    case REQUEST_HARDWARE_VERSION:
    case REQUEST_SOFTWARE_MODULE_VERSION:
    case REQUEST_SELECTED_PLACES_DATA: {
      // The count travels with the request: a retry goes out with one more.
      U32 u32Count = u32Private2;
      const auto &read = kStatusReads[u32Code - REQUEST_MISC_REGISTERS];
      T_SATWEATHER_DATA_bHandleResponse(pMsg, read.pfnRequest, u32Private2 + 1, &u32Count, read.pfnProcess, 0, nullptr,
                                        0);
      break;
    }
    case REQUEST_LOAD_WEATHER_DATA_BLOCK:
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vRequestLoadWeatherDataBlock, 0,
                                        &T_SATWEATHER_DATA_pReadBlockControl()->u32Retries,
                                        T_SATWEATHER_DATA_vRequestTileData, 1, T_SATWEATHER_DATA_vRequestTileFailure, 0);
      break;
    case REQUEST_READ_WEATHER_DATA_SEGMENT:
      refuseShortReply(pMsg, SATREG_SEGMENT_COUNT);
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vRequestTileData, 0,
                                        &T_SATWEATHER_DATA_pReadBlockControl()->u32Retries, followSegment, 0,
                                        T_SATWEATHER_DATA_vRequestTileFailure, 0);
      break;
    case REQUEST_LOAD_POINT_DATA: {
      // The weather task starts point requests: the count is shared with it.
      SatWeatherDataLock lock;
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vRequestLoadPointData, 0,
                                        &T_SATWEATHER_DATA_pReadPointControl()->u32Retries,
                                        T_SATWEATHER_DATA_vRequestPointData, 1, T_SATWEATHER_DATA_vRequestPointFailure,
                                        0);
      break;
    }
    case REQUEST_READ_POINT_DATA: {
      refuseShortReply(pMsg, SATREG_POINT_READ_COUNT);
      SatWeatherDataLock lock;
      T_SATWEATHER_DATA_bHandleResponse(pMsg, T_SATWEATHER_DATA_vRequestPointData, 0,
                                        &T_SATWEATHER_DATA_pReadPointControl()->u32Retries, followPoint, 0,
                                        T_SATWEATHER_DATA_vRequestPointFailure, 0);
      break;
    }
    default: U_ACCESSORY_vReleaseReply(pMsg); break;
  }
  s.pReply = nullptr;
}

// ---- Messages ----

void newData(const MESSAGE_NEW_DATA *pMsg) {
  switch (pMsg->FourCharId) {
    case kSWLA: {
      const float fRadius = pMsg->dbValue.fVal;
      if (fRadius == s.fAlertRadiusMeters) break;
      s.fAlertRadiusMeters = fRadius > s.fMinSearchRadiusMeters ? fRadius : s.fMinSearchRadiusMeters;
      s_fAlertRadius = s.fAlertRadiusMeters;
      break;
    }
    case kIWPM: s_s32PixelsPerMM = pMsg->dbValue.s32Val; break;
    case kILAT:
    case kILON: T_SATWEATHER_DATA_vInitInfoBoxData(); break;
    case kCVEW: {
      const auto eView = static_cast<LAYER_ID>(pMsg->dbValue.s32Val);
      if (s.bPOS_mode) {
        setDataAgeTicks(0);
      } else if (eView == SATWEATHER_VIEW_PRIORITY || eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY) {
        showDataAge();
      } else {
        setDataAgeTicks(0);
        unregisterDataAgeLayers();
      }
      break;
    }
    default: break;
  }
}

void handleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY: dispatchReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg)); return;
    case CMD_ID_UNIT_FOUND: handleUnitFound(static_cast<MSG_UNIT_FOUND *>(pvMsg)); return;
    case CMD_ID_SATWEATHER_INFO_RESPONSE:
      if (L_MBOX_Send(M_SATWEATHER, pvMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vDumpMail(pvMsg);
      return;
    case CMD_ID_SHUTDOWN: stopPollTimer(); break;
    case CMD_ID_NEW_DATA: newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_RUN_SYSTEM: runSystem(); break;
    case CMD_ID_SATWEATHER_PLACE_DATA:
      T_SATWEATHER_DATA_vReplaceCities(static_cast<MSG_SATWEATHER_PLACE_DATA *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_OVERLAY_NEW_DATA_REQUEST:
      T_SATWEATHER_DATA_vBuildRequestedTiles(static_cast<MSG_SATWEATHER_OVERLAY_NEW_DATA_REQUEST *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_OVERLAY_DATA_REQUEST:
      T_SATWEATHER_DATA_vRequestWeatherDataOverlay(static_cast<MSG_SATWEATHER_OVERLAY_DATA_REQUEST *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_DIAGNOSTIC_DEBUG: {
      const BOOLEAN bMode = static_cast<MSG_SATWEATHER_DEBUG *>(pvMsg)->bDebugMode;
      s.nSatWeatherRetry = 0;
      T_SATWEATHER_DATA_vSendDiagnosticModeChange(bMode);
      break;
    }
    case CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM:
      s.nSatWeatherRetry = 0;
      T_SATWEATHER_DATA_vSendClearNVM(0);
      break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void tick() {
  if (s.nDataAgeTimeRemaining > 0) {
    setDataAgeTicks(s.nDataAgeTimeRemaining - 1);
    if (s.nDataAgeTimeRemaining == 0 && !s.bPOS_mode) unregisterDataAgeLayers();
  }
  if (linkState() != ACCESSORY_FOUND) {
    stopPollTimer();
    return;
  }
  T_SATWEATHER_DATA_vSendPoll(2);
  T_SATWEATHER_DATA_vFetchNextCityData(2);
  const int nStale = T_SATWEATHER_DATA_nScanStaleBlocks();
  if (nStale >= 0) T_SATWEATHER_DATA_bStartReadDataBlock(T_SATWEATHER_DATA_pCurrentBlock(static_cast<U32>(nStale)));
}

void startUp() {
  s = STATE{};
  setLinkState(ACCESSORY_NOT_FOUND);
  s_bUnitFound = false;
  s_bPollTimerRunning = false;
  s_nDataAgeTicks = 0;
  s_bDataAgeLayersSeen = false;
  if (H_DATABASE_bUpdateEverythingU32(kTWDA, M_SATWEATHER_DATA, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the SatWeather Data Task Maibox");
    U_RESET_vReset();
  }
  s.fMinSearchRadiusMeters = static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES));
  H_DATABASE_bFetchFloat(kSWLA, &s.fAlertRadiusMeters, nullptr, nullptr);
  s_fAlertRadius = s.fAlertRadiusMeters;
  for (FOURCHARID key : {kSWLA, kIWPM, kCVEW}) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_SATWEATHER_DATA, TRUE, FALSE, FALSE);
  }
  T_SATWEATHER_DATA_vClearStatus();
  T_SATWEATHER_DATA_vInitOverlayState();
  T_SATWEATHER_DATA_vResetBlocks(FALSE);
}

}  // namespace

BOOLEAN T_SATWEATHER_DATA_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfnRetry, U32 u32RetryParameter,
                                          U32 *pu32RetryCount, TX_FUNCTION pfnFollowOn, U32 u32FollowOnParameter,
                                          TX_FUNCTION pfnError, U32 u32ErrorParameter) {
  return U_ACCESSORY_bHandleResponse(&ACC_RULES_SATWEATHER, pMsg, pfnRetry, u32RetryParameter, pu32RetryCount,
                                     pfnFollowOn, u32FollowOnParameter, pfnError, u32ErrorParameter);
}

void T_SATWEATHER_DATA_vRestartAfterReset(U32) {
  setLinkState(ACCESSORY_NOT_FOUND);
  s_bUnitFound = false;
  T_SATWEATHER_DATA_vSetAccessoryMailbox(U_ACCESSORY_mboxFetchAccessoryTaskMailbox());
  auto *pMsg = static_cast<MSG_UNIT_RESET *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_RESET)));
  pMsg->header.Cmd = CMD_ID_UNIT_RESET;
  pMsg->unitID = WEATHERLINK_ADDRESS;
  if (L_MBOX_Send(M_ACCESSORY, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
  log_me("weather receiver: restarted after reset");
}

void T_SATWEATHER_DATA_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  // View task only.
  static ACCESSORY_STATUS s_eLastSeen = ACCESSORY_NOT_FOUND;
  static U32 s_u32ChangedAt = 0;
  ACCESSORY_STATUS eState = linkState();
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimer();
  if (eState != s_eLastSeen) {
    s_eLastSeen = eState;
    s_u32ChangedAt = u32Now;
  }
  const bool bShownLongEnough = H_TICK_u32ElapsedTime(s_u32ChangedAt, u32Now) > kMessageUnits;
  const char *pcText = nullptr;
  switch (eState) {
    case ACCESSORY_PROGRAMMING: pcText = Reprogramming_Skyvane[nCurrentLanguage()]; break;
    case ACCESSORY_FATAL_ERROR_REPROGRAMMING:
      pcText = Reprogramming_Skyvane_Failed[nCurrentLanguage()];
      if (bShownLongEnough) {
        setLinkState(ACCESSORY_FOUND);
        s_eLastSeen = ACCESSORY_FOUND;
      }
      break;
    case ACCESSORY_PROGRAMMING_SUCCESSFUL:
    case ACCESSORY_FATAL_ERROR_RESETING:
      pcText = Skyvane_Reprogramming_Successful[nCurrentLanguage()];
      if (bShownLongEnough) {
        setLinkState(ACCESSORY_READY);
        s_eLastSeen = ACCESSORY_READY;
        T_SATWEATHER_DATA_vRestartAfterReset(0);
      }
      break;
    default: U_VIEW_bUnRegisterLayer(SATWEATHER_MESSAGE_LAYER); return;
  }
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_16x17_font_def_ptr, 0,
                       static_cast<U16>(pBitmap->pixels_wide - kDialogMargin), nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}

void T_SATWEATHER_DATA_vDrawDataAge(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const U16 u16Age = T_SATWEATHER_DATA_u16FetchDataAge();
  if (u16Age < kDataAgeStepMinutes) return;
  char acText[96];
  std::snprintf(acText, sizeof(acText), Weather_data_is_old[nCurrentLanguage()], static_cast<int>(u16Age));
  U_DIALOG_vDrawDialog(pBitmap, acText, std_16x17_font_def_ptr, 0, kDataAgeBoxWidth, nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

U16 T_SATWEATHER_u16FetchSoftwareVersionx1000(void) { return s_u16SatCodeVersionx1000; }
ACCESSORY_STATUS T_SATWEATHER_DATA_eLinkState(void) { return linkState(); }
const U8 *T_SATWEATHER_DATA_pu8Code(void) { return s_u8SatWeather_code.data(); }
S32 T_SATWEATHER_DATA_s32ChartScale(void) { return s_s32PixelsPerMM; }
float T_SATWEATHER_DATA_fAlertRadius(void) { return s_fAlertRadius; }

void T_SATWEATHER_DATA_vMain(void) {
  s_bSetUp = false;
  startUp();
  s_bSetUp = true;
  static const SEMA kWaitList[] = {SEMA_MBOX_SATWEATHER_DATA, SEMA_TIMER_SATWEATHER_DATA, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_SATWEATHER_DATA) {
      tick();
    } else {
      while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER_DATA)) handleMessage(pvMsg);
    }
  }
}

BOOLEAN T_SATWEATHER_DATA_bRunningForTest(void) { return s_bSetUp ? TRUE : FALSE; }
BOOLEAN T_SATWEATHER_DATA_bPollTimerRunningForTest(void) { return s_bPollTimerRunning ? TRUE : FALSE; }
BOOLEAN T_SATWEATHER_DATA_bDataAgeLayersForTest(void) { return s_bDataAgeLayersSeen ? TRUE : FALSE; }
int T_SATWEATHER_DATA_nDataAgeTicksForTest(void) { return s_nDataAgeTicks; }
float T_SATWEATHER_DATA_fAlertRadiusForTest(void) { return s_fAlertRadius; }
S32 T_SATWEATHER_DATA_s32PixelsPerMMForTest(void) { return s_s32PixelsPerMM; }
