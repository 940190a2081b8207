#include "accessory/barometer.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "accessory/barometer_view.h"
#include "accessory/u_accessory.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "settings/model.h"
#include "ui/info/alarm.h"
#include "ui/info/info_request.h"
#include "ui/keys/tone.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

namespace {

constexpr FOURCHARID kTX01 = FCID("TX01"), kXX01 = FCID("XX01"), kTALR = FCID("TALR"), kSPAL = FCID("SPAL"),
                     kNLUF = FCID("NLUF"), kCCST = FCID("CCST"), kSUPR = FCID("SUPR"), kSUAT = FCID("SUAT"),
                     kSBVA = FCID("SBVA"), kSBTS = FCID("SBTS"), kSBAO = FCID("SBAO"), kSBPA = FCID("SBPA"),
                     kSBPO = FCID("SBPO"), kSF01 = FCID("SF01"), kSVWS = FCID("SVWS"), kIBAR = FCID("IBAR"),
                     kBBAR = FCID("BBAR");
constexpr U16 kTrendRegister = 15;
constexpr U16 kFirstSampleRegister = 16;
constexpr U16 kTrendingOn = 130, kTrendingOff = 2;
constexpr U32 kReadPeriodMs = 300000;
constexpr U32 kDelayUnitMs = 16000, kDelayBaseMs = 20000;
constexpr U32 kRetryLimit = 3;
constexpr U32 kBadReadsAccepted = 5;
constexpr TICKS kBadReadWait = 1000;
constexpr float kValidMillibar = 800.0f;
constexpr U32 kGatewayMailbox = M_GATEWAY;

const ARRAY_OF_STRING_PTRS Climtor = SAME22("Climtor");
const ARRAY_OF_STRING_PTRS Pressure_Increasing = SAME22("Pressure Increasing");
const ARRAY_OF_STRING_PTRS Pressure_Decreasing = SAME22("Pressure Decreasing");
const ARRAY_OF_STRING_PTRS Barometer_Battery_Low = SAME22("Barometer Battery Low");

// The point-of-sale history, newest first.
const S32 kDemoSamples[BARO_REGISTERS] = {10251, 10250, 10253, 10251, 10242, 10235, 10228, 10217,
                                          10206, 10195, 10185, 10186, 10189, 10192, 10194, 10201,
                                          10210, 10222, 10231, 10242, 10254, 10263, 10252, 10250};

struct STATE {
  // Under RES_BAROMETER: the view reads them.
  S32 aTrendHistory[BARO_HISTORY] = {};
  float aCurrentTrend[BARO_TREND] = {};
  U32 u32DataOffset = 0;
  S32 s32GraphMidpoint = 0;
  BARO_ARROW eArrow = BARO_ARROW_UP;
  BARO_WEATHER eWeather = BARO_SUN;

  bool bFoundBeforeRun = false;
  bool bAccessoryUnit = false;
  bool bGatewayUnit = false;
  bool bGatewayReported = false;  // the last state the gateway task reported
  bool bGwReady = false;
  bool bRunning = false;
  bool bPos = false;
  U8 u8SelfTestResult = 0;
  bool bFirstValue = true;
  bool bRisingAlarm = false;
  bool bFallingAlarm = false;
  U32 u32BadTrendCount = 0;
  U32 u32RetryCount = 0;
  TIMER_INFO *pTimer = nullptr;
  MBOX mboxAlarm = 0;
  MBOX mboxBus = 0;
  U32 u32DemoIndex = 0;
};
STATE s;
std::atomic<bool> s_bSetUp{false};  // read by tests from their own thread

struct HistoryLock {
  HistoryLock() { L_MUTEX_LockWait(RES_BAROMETER); }
  ~HistoryLock() { L_MUTEX_Unlock(RES_BAROMETER); }
};

// ---- Requests ----

MBOX bus() {
  if (s.mboxBus == 0) s.mboxBus = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  return s.mboxBus;
}

void sendRead(U32 u32Code, U16 u16Start, int nCount, U32 u32Private2) {
  U_ACCESSORY_vSendReceiveMessage(u32Code, u32Private2, bus(), M_BAROMETER, u16Start, nCount, BAROMETER_ADDRESS);
}
void sendSelfTest() { sendRead(BARO_RESPONSE_SELF_TEST, 14, 2, 2); }
void sendHistoryRead() { sendRead(BARO_RESPONSE_HISTORY, kFirstSampleRegister, BARO_REGISTERS, 25); }
void sendFullHistoryLoad() { sendRead(BARO_RESPONSE_FULL_HISTORY, kFirstSampleRegister, BARO_REGISTERS, 25); }

// private2 keeps the register and the value so that a failed write can be sent again.
void sendWrite(U16 u16Register, U16 u16Value) {
  U8 *pu8Buffer = U_ACCESSORY_pu8GetTxMessageBuffer(1, BAROMETER_ADDRESS);
  pu8Buffer[2] = static_cast<U8>(u16Register >> 8);
  pu8Buffer[3] = static_cast<U8>(u16Register);
  U_ACCESSORY_vInsertRegister(pu8Buffer, 0, u16Value);
  U_ACCESSORY_vSendTransmitMessage(pu8Buffer, BARO_RESPONSE_WRITE, static_cast<U32>(u16Register) << 16 | u16Value,
                                   bus(), M_BAROMETER);
}

void writeTrending() {
  BOOLEAN bTrending = TRUE;
  H_DATABASE_bFetchBoolean(kSBTS, &bTrending, nullptr, nullptr);
  sendWrite(kTrendRegister, bTrending ? kTrendingOn : kTrendingOff);
}

// The reply's bytes were written over the request: a retry builds the request again.
void resend(const MSG_SEND_2_ACCESSORY *pMsg) {
  switch (pMsg->private1) {
    case BARO_RESPONSE_WRITE: sendWrite(static_cast<U16>(pMsg->private2 >> 16), static_cast<U16>(pMsg->private2)); break;
    case BARO_RESPONSE_SELF_TEST: sendSelfTest(); break;
    case BARO_RESPONSE_HISTORY: sendHistoryRead(); break;
    case BARO_RESPONSE_FULL_HISTORY: sendFullHistoryLoad(); break;
    default: break;
  }
}

// ---- The gateway task ----

void sendGateway(U32 u32DataId, const void *pvPayload, U32 u32Bytes) {
  GATEWAY_DATA_bPost(kGatewayMailbox, u32DataId, 0, pvPayload, u32Bytes, "barometer");
}

void sendOnOffLine(bool bPresent) {
  const U8 u8Present = bPresent ? 1 : 0;
  sendGateway(GW_BP_Unit_OnOffLine, &u8Present, 1);
}

// ---- Alarms ----

void setAlarm(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text, bool bTones) {
  if (s.mboxAlarm == 0) return;
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = ePriority;
  pMsg->pMessageString = text[nCurrentLanguage()];
  pMsg->InitialToneID = bTones ? TONE_GENERAL_ALERT : static_cast<TONE_SEQUENCE>(0);
  pMsg->ReminderToneID = TONE_USE_CUSTOM;
  if (L_MBOX_Send(s.mboxAlarm, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
}

void clearAlarm(ALARM_PRIORITY ePriority) {
  if (s.mboxAlarm == 0) return;
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = ePriority;
  if (L_MBOX_Send(s.mboxAlarm, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
}

// ---- History ----

void fillCurrentTrendLocked() {
  const S32 *h = s.aTrendHistory;
  s.aCurrentTrend[0] = static_cast<float>(h[1]) * 0.1f;
  s.aCurrentTrend[1] = static_cast<float>(h[1] + h[2]) * 0.05f;
  s.aCurrentTrend[2] = static_cast<float>(h[2]) * 0.1f;
  s.aCurrentTrend[3] = static_cast<float>(h[2] + h[3]) * 0.05f;
  s.aCurrentTrend[4] = static_cast<float>(h[3] + h[4]) * 0.05f;
}

void moveTrendOnLocked(S32 s32Sample) {
  for (int i = BARO_TREND - 1; i > 0; --i) s.aCurrentTrend[i] = s.aCurrentTrend[i - 1];
  s.aCurrentTrend[0] = static_cast<float>(s32Sample) * 0.1f;
}

// ---- Settings ----

void writeDefaults(bool bOnlyMissing) {
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  struct Row {
    FOURCHARID key;
    DATA_TYPE type;
    bool bFloat;
    U32 u32Value;
    const char *const *ppcName;
  } const kRows[] = {
      {kSUPR, D_UNITS, false, static_cast<U32>(bDomestic ? U_INCHESHG : U_MMHG), nullptr},
      {kSUAT, D_UNITS, false, static_cast<U32>(bDomestic ? U_FEET : U_METRES), nullptr},
      {kSBVA, D_UNKNOWN, false, TRUE, nullptr},
      {kSBTS, D_UNKNOWN, false, TRUE, nullptr},
      {kSBAO, D_ALTITUDE, true, 0, nullptr},
      {kSBPA, D_PRESSURE, true, 0, nullptr},
      {kSBPO, D_PRESSURE, true, 0, nullptr},
      {kSF01, D_UNKNOWN, false, FALSE, nullptr},
      {kSVWS, D_UNKNOWN, false, TRUE, BAROMETER_VIEW_pViewName()},
  };
  for (const Row &row : kRows) {
    DB_DATA_TYPE value{};
    if (row.bFloat) {
      value.fVal = 0.0f;
    } else {
      value.u32Val = row.u32Value;
    }
    if (bOnlyMissing) {
      const DB_ATTRIBUTES attributes = {row.type, row.ppcName, DB_NO_TIMEOUT};
      H_DATABASE_vReadOrSetDefault(row.key, &value, P_NORMAL, &attributes);
    } else {
      H_DATABASE_bUpdateValue(row.key, value, P_NORMAL);
    }
  }
}

// ---- Steps ----

void registerUi() {
  writeDefaults(true);
  BAROMETER_VIEW_vRegister();
}

void unitFoundStep(BOOLEAN bOnline) {
  if (bOnline) {
    s.u32BadTrendCount = 0;
    if (!s.bPos) registerUi();
    return;
  }
  if (s.pTimer != nullptr) {
    L_TIMER_Stop(s.pTimer);
    L_TIMER_Release(s.pTimer);
    s.pTimer = nullptr;
  }
  L_SEMA_SetPending(SEMA_TIMER_BAROMETER);
  // Rewritten with a second's life: it turns invalid, and readers see a stale value blink.
  float fLast = 0.0f;
  if (H_DATABASE_bFetchFloat(kIBAR, &fLast, nullptr, nullptr)) {
    H_DATABASE_bUpdateEverythingFloat(kIBAR, fLast, P_NORMAL, D_PRESSURE, nullptr, 1);
  }
  log_me("barometer lost");
}

void unitFound() {
  s.bAccessoryUnit = true;
  if (!s.bRunning) {
    s.bFoundBeforeRun = true;
    return;
  }
  unitFoundStep(TRUE);
  sendSelfTest();
}

void unitLost() {
  s.bAccessoryUnit = false;
  unitFoundStep(FALSE);
  BOOLEAN bReady = FALSE;
  if (H_DATABASE_bFetchBoolean(kNLUF, &bReady, nullptr, nullptr) && bReady) {
    sendOnOffLine(false);
  } else {
    H_DATABASE_bRegisterForDataWithConditions(kNLUF, M_BAROMETER, TRUE, FALSE, FALSE);
  }
}

void startReadTimer(U32 u32FirstMs) {
  if (s.pTimer == nullptr) s.pTimer = L_TIMER_Allocate();
  if (s.pTimer == nullptr) {
    log_me("barometer: no timer left, the history is not read");
    return;
  }
  L_TIMER_Start(s.pTimer, u32FirstMs, kReadPeriodMs, SEMA_TIMER_BAROMETER);
}

void selfTestReply(const U8 *pu8Reply) {
  if (!s.bRunning) {
    sendSelfTest();
    return;
  }
  const U16 u16Delay = U_ACCESSORY_vExtractRegister(pu8Reply, 0);
  const U16 u16Status = U_ACCESSORY_vExtractRegister(pu8Reply, 1);
  s.u8SelfTestResult = static_cast<U8>(u16Status >> 8);
  T_BAROMETER_vCheckBarometerAlarms(s.u8SelfTestResult);
  if ((u16Status & 0x80) != 0) {
    sendFullHistoryLoad();
  } else {
    T_BAROMETER_vClearHistory();
  }
  writeTrending();
  startReadTimer(u16Delay * kDelayUnitMs + kDelayBaseMs);
  if (!s.bGatewayUnit) {
    sendGateway(GW_BP_SelfTest_Data, &s.u8SelfTestResult, 1);
    BOOLEAN bReady = FALSE;
    if (H_DATABASE_bFetchBoolean(kNLUF, &bReady, nullptr, nullptr) && bReady) {
      sendOnOffLine(true);
    } else {
      H_DATABASE_bRegisterForDataWithConditions(kNLUF, M_BAROMETER, TRUE, FALSE, FALSE);
    }
  }
}

void historyReply(const U8 *pu8Reply) {
  S32 as32Registers[BARO_REGISTERS];
  for (int i = 0; i < BARO_REGISTERS; ++i) as32Registers[i] = U_ACCESSORY_vExtractRegister(pu8Reply, i);
  {
    HistoryLock lock;
    if (std::memcmp(as32Registers, s.aTrendHistory + 1, sizeof(as32Registers)) == 0) return;
    s.aTrendHistory[0] = as32Registers[0];
    s.aTrendHistory[25] = s.aTrendHistory[24];
    s.u32DataOffset ^= 1;
    std::memcpy(s.aTrendHistory + 1, as32Registers, sizeof(as32Registers));
    moveTrendOnLocked(s.aTrendHistory[0]);
  }
  T_BAROMETER_vUpdateDatabase();
  if (!s.bGatewayUnit) {
    HistoryLock lock;
    sendGateway(GW_BP_Sample_Data, s.aTrendHistory, sizeof(s.aTrendHistory));
  }
}

void fullHistoryReply(const U8 *pu8Reply) {
  bool bReadAgain = false;
  {
    HistoryLock lock;
    for (int i = 0; i < BARO_REGISTERS; ++i) s.aTrendHistory[i + 1] = U_ACCESSORY_vExtractRegister(pu8Reply, i);
    s.aTrendHistory[0] = s.aTrendHistory[1];
    s.s32GraphMidpoint = s.aTrendHistory[1];
    s.u32DataOffset = 0;
    fillCurrentTrendLocked();
    if (s.aTrendHistory[1] >= BARO_VALID_SAMPLE) {
      s.u32BadTrendCount = 0;
    } else if (++s.u32BadTrendCount >= kBadReadsAccepted) {
      s.u32BadTrendCount = 0;
      s.aTrendHistory[0] = BARO_VALID_SAMPLE;
      log_me("barometer: history taken after %u invalid reads", static_cast<unsigned>(kBadReadsAccepted));
    } else {
      bReadAgain = true;
    }
  }
  if (bReadAgain) {
    // The accessory may still be filling its first sample.
    log_me("barometer: invalid first sample, read again");
    L_CLOCK_Sleep(kBadReadWait);
    sendFullHistoryLoad();
    return;
  }
  T_BAROMETER_vUpdateDatabase();
  if (!s.bGatewayUnit) T_BAROMETER_vSyncTrend2Ravendor();
}

void busReply(MSG_SEND_2_ACCESSORY *pMsg) {
  if (!U_ACCESSORY_bTransmitGood(pMsg)) {
    const bool bRetry = s.u32RetryCount < kRetryLimit;
    ++s.u32RetryCount;
    log_me("barometer: request %u failed (error %d)%s", static_cast<unsigned>(pMsg->private1),
           static_cast<int>(pMsg->error), bRetry ? ", sent again" : "");
    if (bRetry) resend(pMsg);
    U_ACCESSORY_vReleaseReply(pMsg);
    return;
  }
  s.u32RetryCount = 0;
  switch (pMsg->private1) {
    case BARO_RESPONSE_SELF_TEST: selfTestReply(pMsg->pu8Receive); break;
    case BARO_RESPONSE_HISTORY: historyReply(pMsg->pu8Receive); break;
    case BARO_RESPONSE_FULL_HISTORY: fullHistoryReply(pMsg->pu8Receive); break;
    default: break;
  }
  U_ACCESSORY_vReleaseReply(pMsg);
}

void startDemonstration() {
  s.bPos = true;
  if (s.pTimer != nullptr) L_TIMER_Stop(s.pTimer);
  registerUi();
  {
    HistoryLock lock;
    for (int i = 0; i < BARO_REGISTERS; ++i) s.aTrendHistory[i + 1] = kDemoSamples[i];
    s.aTrendHistory[0] = s.aTrendHistory[1];
    fillCurrentTrendLocked();
  }
  T_BAROMETER_vUpdateDatabase();
  s.u32DemoIndex = 0;
  startReadTimer(kReadPeriodMs);
}

void playDemoSample() {
  {
    HistoryLock lock;
    s.u32DemoIndex = (s.u32DemoIndex + BARO_REGISTERS - 1) % BARO_REGISTERS;
    for (int i = BARO_HISTORY - 1; i > 0; --i) s.aTrendHistory[i] = s.aTrendHistory[i - 1];
    s.aTrendHistory[0] = kDemoSamples[s.u32DemoIndex];
    moveTrendOnLocked(s.aTrendHistory[0]);
  }
  T_BAROMETER_vUpdateDatabase();
}

void run() {
  s.bRunning = true;
  if (H_DATABASE_u32ValidOr(kCCST, 0) == STATE_POINT_OF_SALE) {
    startDemonstration();
  } else if (s.bFoundBeforeRun) {
    s.bFoundBeforeRun = false;
    unitFound();
  }
}

void newData(const MESSAGE_NEW_DATA *pMsg) {
  switch (pMsg->FourCharId) {
    case kSBAO:
    case kSBPO: T_BAROMETER_vUpdateDatabase(); break;
    case kSBTS:
      if (s.bAccessoryUnit) writeTrending();
      break;
    case kSPAL: BAROMETER_VIEW_vLoadPalette(pMsg->bValid ? pMsg->dbValue.u32Val : 0); break;
    case kNLUF:
      if (!s.bGwReady) sendOnOffLine(s.bAccessoryUnit);
      s.bGwReady = pMsg->bValid && pMsg->dbValue.u32Val != 0;
      break;
    default: break;
  }
}

void handleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SEND_2_ACCESSORY: busReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg)); return;
    case CMD_ID_NEW_DATA: newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_RESET_POS: writeDefaults(false); break;
    case CMD_ID_RUN_SYSTEM: run(); break;
    case CMD_ID_UNIT_FOUND:
      if (static_cast<MSG_UNIT_FOUND *>(pvMsg)->state) {
        unitFound();
      } else {
        unitLost();
      }
      break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void timerExpired() {
  if (s.bPos) {
    playDemoSample();
  } else if (s.bAccessoryUnit) {
    sendHistoryRead();
  }
}

}  // namespace

// ---- Interfaces ----

void T_BAROMETER_vUpdateDatabase(void) {
  float afTrend[BARO_TREND];
  {
    HistoryLock lock;
    std::memcpy(afTrend, s.aCurrentTrend, sizeof(afTrend));
  }
  const float fAltitude = static_cast<float>(dConvertFromInternal(H_DATABASE_fValidOr(kSBAO, 0.0f), D_ALTITUDE, U_METRES));
  const float fOffset = H_DATABASE_fValidOr(kSBPO, 0.0f);
  const float fPressure = fOffset + afTrend[0] * std::exp(fAltitude / 8500.0f);
  H_DATABASE_bUpdateEverythingFloat(kIBAR, fPressure, P_NORMAL, D_PRESSURE, nullptr, DB_NO_TIMEOUT);

  const float fStep = H_DATABASE_fValidOr(kSBPA, 0.0f);
  float fSum = 0.0f;
  int nSteps = 0;
  bool bFlagged = false;
  for (int i = 1; i < BARO_TREND && afTrend[i] > kValidMillibar; ++i) {
    const float fChange = afTrend[i - 1] - afTrend[i];
    fSum += fChange;
    ++nSteps;
    if (fStep > 0.0f && std::fabs(fChange) > fStep * 0.25f) bFlagged = true;
  }
  const float fAverage = nSteps > 0 ? fSum / static_cast<float>(nSteps) : 0.0f;
  if (bFlagged) {
    if (fAverage > 0.0f) {
      if (!s.bRisingAlarm) setAlarm(ATMOSPHERIC_PRESSURE_RISING_ALARM, Pressure_Increasing, true);
      s.bRisingAlarm = true;
    } else {
      if (!s.bFallingAlarm) setAlarm(ATMOSPHERIC_PRESSURE_FALLING_ALARM, Pressure_Decreasing, true);
      s.bFallingAlarm = true;
    }
  } else {
    if (s.bRisingAlarm) clearAlarm(ATMOSPHERIC_PRESSURE_RISING_ALARM);
    if (s.bFallingAlarm) clearAlarm(ATMOSPHERIC_PRESSURE_FALLING_ALARM);
    s.bRisingAlarm = s.bFallingAlarm = false;
  }
  {
    HistoryLock lock;
    s.eArrow = fAverage > 0.125f ? BARO_ARROW_UP : fAverage < -0.125f ? BARO_ARROW_DOWN : BARO_ARROW_LEVEL;
    if (fSum < -0.5f || fPressure < 1002.0f) {
      s.eWeather = BARO_CLOUD_RAIN;
    } else {
      s.eWeather = fPressure < 1009.0f ? BARO_CLOUD : fPressure < 1016.0f ? BARO_SUN_CLOUD : BARO_SUN;
    }
  }
  if (s.bFirstValue) {
    s.bFirstValue = false;
    H_DATABASE_bUpdateEverythingVoidPointer(kBBAR, reinterpret_cast<void *>(IBRF_vRenderBarometerInfoBox), P_NORMAL,
                                            D_POINTER, Climtor, DB_NO_TIMEOUT);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    BOOLEAN bOffered = FALSE;
    H_DATABASE_bFetchBoolean(kSF01, &bOffered, nullptr, nullptr);
    if (s.bPos || !bOffered) {
      if (U_INFO_bDisplayInInfoBox(kBBAR, 1)) H_DATABASE_bUpdateEverythingBoolean(kSF01, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
  }
}

void T_BAROMETER_vCheckBarometerAlarms(BYTE SelfTestResult) {
  BOOLEAN bEnabled = TRUE;
  H_DATABASE_bFetchBoolean(kSBVA, &bEnabled, nullptr, nullptr);
  if ((SelfTestResult & 0x40) != 0 && bEnabled) setAlarm(BAROMETER_BATTERY_LOW_ALARM, Barometer_Battery_Low, false);
}

void T_BAROMETER_vGatewayUnitFound(BOOLEAN bOnOffLine) {
  if (s.bAccessoryUnit || (bOnOffLine != 0) == s.bGatewayReported) return;
  s.bGatewayReported = bOnOffLine != 0;
  s.bGatewayUnit = bOnOffLine != 0;
  unitFoundStep(bOnOffLine);
  T_ACC_vAddGatewayAccessory(bOnOffLine, "CLIMTOR", BAROMETER_ADDRESS);
}

void T_BAROMETER_vLoadTrendData(const ACCESSORY_REGISTER *pRegisters) {
  for (int i = 0; i < BARO_REGISTERS; ++i) s.aTrendHistory[i + 1] = pRegisters[i];
  s.aTrendHistory[0] = s.aTrendHistory[1];
}

void T_BAROMETER_vLoadSampleData(const ACCESSORY_REGISTER *pRegisters) {
  for (int i = 0; i < BARO_HISTORY; ++i) s.aTrendHistory[i] = pRegisters[i];
}

void T_BAROMETER_vLoadCurrentTrend(void) {
  s.aTrendHistory[0] = s.aTrendHistory[1];
  s.u32DataOffset = 0;
  s.s32GraphMidpoint = s.aTrendHistory[1];
  fillCurrentTrendLocked();
}

void T_BAROMETER_vTrendNextSample(void) {
  moveTrendOnLocked(s.aTrendHistory[0]);
  T_BAROMETER_vUpdateDatabase();
}

void T_BAROMETER_vSyncConfig2Ravendor(void) {
  if (!s.bAccessoryUnit) return;
  U8 au8Words[22] = {};
  int n = 0;
  auto put16 = [&](U32 u32Word) {
    au8Words[n++] = static_cast<U8>(u32Word >> 8);
    au8Words[n++] = static_cast<U8>(u32Word);
  };
  auto putFloat = [&](FOURCHARID key) {
    const float f = H_DATABASE_fValidOr(key, 0.0f);
    U32 u32Bits;
    std::memcpy(&u32Bits, &f, sizeof(u32Bits));
    put16(u32Bits >> 16);
    put16(u32Bits & 0xFFFF);
  };
  put16(H_DATABASE_u32ValidOr(kSUPR, 0));
  put16(H_DATABASE_u32ValidOr(kSUAT, 0));
  putFloat(kSBAO);
  putFloat(kSBPO);
  putFloat(kSBPA);
  put16(H_DATABASE_u32ValidOr(kSBVA, TRUE));
  put16(H_DATABASE_u32ValidOr(kSBTS, TRUE));
  put16(s.u8SelfTestResult);
  sendGateway(GW_BP_Configuration, au8Words, sizeof(au8Words));
}

void T_BAROMETER_vSyncTrend2Ravendor(void) {
  if (!s.bAccessoryUnit) return;
  S32 as32Trend[BARO_HISTORY - 1];
  {
    HistoryLock lock;
    std::memcpy(as32Trend, s.aTrendHistory + 1, sizeof(as32Trend));
  }
  sendGateway(GW_BP_Trend_Data, as32Trend, sizeof(as32Trend));
}

void T_BAROMETER_vClearHistory(void) {
  {
    HistoryLock lock;
    for (int i = 1; i < BARO_HISTORY; ++i) s.aTrendHistory[i] = 0;
  }
  if (!s.bAccessoryUnit) return;
  for (U16 u16Register = kFirstSampleRegister + 1; u16Register < kFirstSampleRegister + BARO_REGISTERS; ++u16Register) {
    sendWrite(u16Register, 0);
  }
  sendFullHistoryLoad();
}

void T_BAROMETER_vClearHistorySel(void) {
  if (s.bGatewayUnit && !s.bAccessoryUnit) {
    const U16 u16One = 1;
    sendGateway(GW_BP_Clear_History, &u16One, sizeof(u16One));
  }
  if (s.bAccessoryUnit) T_BAROMETER_vClearHistory();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BARO_SNAPSHOT T_BAROMETER_GetSnapshot(void) {
  BARO_SNAPSHOT snapshot;
  HistoryLock lock;
  std::memcpy(snapshot.aTrendHistory, s.aTrendHistory, sizeof(snapshot.aTrendHistory));
  snapshot.u32DataOffset = s.u32DataOffset;
  snapshot.s32GraphMidpoint = s.s32GraphMidpoint;
  snapshot.eArrow = s.eArrow;
  snapshot.eWeather = s.eWeather;
  return snapshot;
}

void T_BAROMETER_vSetGraphMidpoint(S32 s32Midpoint) {
  HistoryLock lock;
  s.s32GraphMidpoint = s32Midpoint;
}

void T_BAROMETER_vMain(void) {
  s_bSetUp = false;
  s = STATE{};
  if (H_DATABASE_bUpdateEverythingU32(kTX01, M_BAROMETER, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Barometer Task Maibox");
    U_RESET_vReset();
  }
  if (H_DATABASE_bUpdateEverythingU32(kXX01, M_BAROMETER, P_NORMAL, D_MAILBOX, Climtor, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Barometer Accessory");
    U_RESET_vReset();
  }
  U32 u32Alarm = 0;
  while (!H_DATABASE_bFetchU32(kTALR, &u32Alarm, nullptr, nullptr)) L_CLOCK_Sleep(1);
  s.mboxAlarm = static_cast<MBOX>(u32Alarm);
  H_DATABASE_bRegisterForDataWithConditions(kSPAL, M_BAROMETER, TRUE, FALSE, FALSE);
  s_bSetUp = true;
  static const SEMA kWaitList[] = {SEMA_MBOX_BAR, SEMA_TIMER_BAROMETER, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_BAROMETER) timerExpired();
    while (void *pvMsg = L_MBOX_Receive(M_BAROMETER)) handleMessage(pvMsg);
  }
}

BOOLEAN T_BAROMETER_bRunningForTest(void) { return s_bSetUp ? TRUE : FALSE; }

void T_BAROMETER_vResetForTest(void) {
  s = STATE{};
  U32 u32Alarm = 0;
  if (H_DATABASE_bFetchU32(kTALR, &u32Alarm, nullptr, nullptr)) s.mboxAlarm = static_cast<MBOX>(u32Alarm);
}

void T_BAROMETER_vSetHistoryForTest(const S32 *ps32History, U32 u32DataOffset) {
  HistoryLock lock;
  std::memcpy(s.aTrendHistory, ps32History, sizeof(s.aTrendHistory));
  s.u32DataOffset = u32DataOffset;
}
