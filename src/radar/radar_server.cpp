// The radar server task. One loop serialises scanner frames, client messages, settings notices and timers; the
// menu actions it calls only write settings, which come back here as notices.
#include "radar/radar_server.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "net/ethernet_address.h"
#include "net/gmsg_route.h"
#include "net/slp_client.h"
#include "platform/clock.h"
#include "platform/datadir.h"
#include "radar/radar_data.h"
#include "radar/radar_protocol.h"
#include "radar/radar_server_client.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "ui/startup/startup_state.h"
#include "view/view.h"

namespace {

const char *const kStateNames[] = {"Not Present", "WarmingUp", "Standby",      "Ready",  "Auto Tuning Start",
                                   "Auto Tune",   "Manual Tuning Start", "Manual Tune", "Tuning Done", "Active",
                                   "Tune Fail"};

const char *stateName(RADAR_STATE eState) {
  return static_cast<U32>(eState) <= RADAR_STATE_TUNE_FAIL ? kStateNames[eState] : "?";
}

const U32 kDefaultStc[RADAR_RANGE_COUNT] = {170, 170, 160, 155, 155, 170, 170, 170, 175,
                                            175, 175, 175, 175, 175, 175, 175, 175};

// The timers by semaphore, with the delay of their last start (tests).
struct Timer {
  SEMA sema;
  const char *pcOutOfTimers;
  TIMER_INFO *p;
  U32 u32DelayMs;
};

struct State {
  RADAR_STATE eState = RADAR_STATE_NOT_PRESENT;
  BOOLEAN bTransmit = FALSE;
  BOOLEAN bTimed = FALSE;
  U32 u32RangeIdx = 0;
  float fRange = 0.125f;
  U32 u32Gain = 0, u32Stc = 0, u32Ftc = 0, u32Ir = 0, u32TriggerDelay = 0, u32MainBang = 0, u32Heading = 0;
  U32 u32SectorStart = 0, u32SectorEnd = 0;
  BOOLEAN bStartSet = FALSE, bEndSet = FALSE;
  float fParkAngle = 0;
  U32 u32ParkPosition = 0;
  U32 u32CoarseTune = 0, u32FineTune = 0;
  U32 u32TimedOn = 30, u32TimedPause = 30;
  U32 u32Model = 0;
  U32 u32MaxRange = 13;
  U32 au32Gain[RADAR_RANGE_COUNT] = {};
  U32 au32Stc[RADAR_RANGE_COUNT] = {};
  U8 u8SystemErrors = 0, u8ImageErrors = 0;
  U32 au32ScannerIp[4] = {}, au32ScannerMask[4] = {};
  U64 u64LastSignOfLife = 0;  // seconds, 0 none
  U64 u64AutoTuneStart = 0;
  U32 u32Multicast = 0;
  U32 u32View = 0;
  U32 u32SystemState = 0;
  BOOLEAN bMaster = TRUE, bNetworkSetUp = FALSE, bFirstTime = TRUE, bRunSystem = FALSE, bRunning = FALSE;
  BOOLEAN bSimulate = FALSE;
  U32 u32MasterAddress = 0;
  FILE *pPlayback = nullptr;
  S32 s32LastSweep = -1;
  Timer timers[5] = {
      {SEMA_TIMER_RADAR_WARMUP, "T_RADAR_SERVER_vStart Timer Warmup Timer- Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_HEARTBEAT, "T_RADAR_SERVER_vStartTimer Heartbeat TImer - Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_PLAYBACK, "T_RADAR_SERVER_vStart Timer Playback Timer- Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_SERVER_HB, "T_RADAR_SERVER_vStart Server network Timer- Out of timers", nullptr, 0},
      {SEMA_TIMER_RADAR_XMIT, "T_RADAR_SERVER TImed Transmission - Out of timers", nullptr, 0},
  };
};
State s;

U64 nowSeconds() {
  struct timespec t;
  PLATFORM_CLOCK_vNow(&t);
  return static_cast<U64>(t.tv_sec);
}

Timer *timer(SEMA sema) {
  for (Timer &t : s.timers) {
    if (t.sema == sema) return &t;
  }
  return nullptr;
}

}  // namespace

static void T_RADAR_SERVER_vStartTimer(U32 u32DelayMs, U32 u32PeriodMs, SEMA sema) {
  Timer *pTimer = timer(sema);
  // Only the timed-transmission timer is restarted in place; the others are left running.
  if (pTimer->p != nullptr && sema != SEMA_TIMER_RADAR_XMIT) return;
  pTimer->p = L_TIMER_Start(pTimer->p, u32DelayMs, u32PeriodMs, sema);
  if (pTimer->p == nullptr) {
    ERROR_error(__FILE__, __LINE__, pTimer->pcOutOfTimers);
    U_RESET_vReset();
    return;
  }
  pTimer->u32DelayMs = u32DelayMs;
}

static void T_RADAR_SERVER_vCancelTimer(SEMA sema) {
  Timer *pTimer = timer(sema);
  if (pTimer->p == nullptr) return;
  L_TIMER_Stop(pTimer->p);
  L_TIMER_Release(pTimer->p);
  pTimer->p = nullptr;
  pTimer->u32DelayMs = 0;
}

namespace {

void writeU32(FOURCHARID key, U32 u32) { H_DATABASE_bUpdateValueU32(key, u32, P_NORMAL); }

void writeGainAndStcAtRange() {
  writeU32(FCID("CRGN"), s.au32Gain[s.u32RangeIdx]);
  writeU32(FCID("CRSC"), s.au32Stc[s.u32RangeIdx]);
}

U32 fetchU32(FOURCHARID key, U32 u32Default) {
  U32 u32 = u32Default;
  H_DATABASE_bFetchU32(key, &u32, nullptr, nullptr);
  return u32;
}

void setDefaults(BOOLEAN bReset);

void resetLocalItems() {
  s.u32RangeIdx = fetchU32(FCID("SRRI"), 0);
  if (s.u32RangeIdx >= RADAR_RANGE_COUNT) s.u32RangeIdx = RADAR_RANGE_COUNT - 1;
  s.u32Model = fetchU32(FCID("SRMC"), 0);
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    s.au32Gain[i] = fetchU32(U_RADAR_TableKey('G', i), s.au32Gain[i]);
    s.au32Stc[i] = fetchU32(U_RADAR_TableKey('S', i), s.au32Stc[i]);
  }
  s.u32TimedOn = fetchU32(FCID("SRTR"), 30);
  s.u32TimedPause = fetchU32(FCID("SRTP"), 30);
  s.u32TriggerDelay = fetchU32(FCID("SRTD"), 166);
  s.u32MainBang = fetchU32(FCID("SRMB"), 221);
  s.u32Heading = fetchU32(FCID("SRHA"), 0);
  s.u32CoarseTune = fetchU32(FCID("SRCT"), 0);
  s.u32FineTune = fetchU32(FCID("SRFT"), 0);
  s.u32SectorStart = fetchU32(FCID("SRSB"), 0);
  s.u32SectorEnd = fetchU32(FCID("SRSE"), 0);
  H_DATABASE_bFetchFloat(FCID("SRPP"), &s.fParkAngle, nullptr, nullptr);
  s.u32Ir = fetchU32(FCID("SRIR"), 0);
  s.u32Ftc = fetchU32(FCID("SRFC"), 0);
  s.fRange = U_RADAR_fConvertIdxToRange(s.u32RangeIdx);
  H_DATABASE_bUpdateValueFloat(FCID("CRRG"), s.fRange, P_NORMAL);
  s.u32Gain = s.au32Gain[s.u32RangeIdx];
  s.u32Stc = s.au32Stc[s.u32RangeIdx];
  writeGainAndStcAtRange();
  s.u32ParkPosition = static_cast<U32>(s.fParkAngle * 2.8444445f);
  s.u32MaxRange = U_RADAR_u32MaxOperationalRange(s.u32Model);
  s.eState = static_cast<RADAR_STATE>(fetchU32(FCID("CRSE"), RADAR_STATE_NOT_PRESENT));
}

void setDefaults(BOOLEAN bReset) {
  U_RADAR_vWriteDefaults(bReset, s.au32Gain, s.au32Stc);
  resetLocalItems();
}

void sectorFrame() { U_RADAR_SERVER_vOnSectorTransmissionOff(s.u32SectorStart, s.u32SectorEnd, 1024 - s.u32Heading); }

// Standby, then the scanner is configured and made ready.
void scannerFound() {
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_STANDBY);
  T_RADAR_SERVER_vSetDefaultValues();
  U_RADAR_SERVER_vPresetValuesRequest();
  T_RADAR_SERVER_vSetupForTransmission();
}

void startAutoTune() {
  if (U_RADAR_SERVER_bAutoTuneStart()) {
    s.u64AutoTuneStart = nowSeconds();
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_AUTO_TUNE);
  } else {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
  }
}

void checkAutoTuneTimeout() {
  if (s.eState == RADAR_STATE_AUTO_TUNE && s.u64AutoTuneStart != 0 && nowSeconds() - s.u64AutoTuneStart >= 21) {
    s.u64AutoTuneStart = 0;
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNE_FAIL);
  }
}

void heartbeatAnswer() {
  switch (s.eState) {
    case RADAR_STATE_NOT_PRESENT:
      scannerFound();
      break;
    case RADAR_STATE_ACTIVE: {
      BOOLEAN bTimed = FALSE, bValid = FALSE;
      if (!(H_DATABASE_bFetchBoolean(FCID("CRXT"), &bTimed, &bValid, nullptr) && bValid && bTimed)) {
        T_RADAR_vToggleStopTransmission();
        T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
      }
      break;
    }
    case RADAR_STATE_AUTO_TUNING_START:
      if (s.u64AutoTuneStart == 0) startAutoTune();
      break;
    case RADAR_STATE_MANUAL_TUNING_START:
      if (s.u64AutoTuneStart == 0) T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
      break;
    default:
      checkAutoTuneTimeout();
      break;
  }
}

void modelCode(U32 m) {
  log_me("Radar model code %u (was %u)", static_cast<unsigned>(m), static_cast<unsigned>(s.u32Model));
  const BOOLEAN bSame = m == s.u32Model;
  s.u32Model = m;
  writeU32(FCID("SRMC"), m);
  s.u32MaxRange = U_RADAR_u32MaxOperationalRange(m);
  if (bSame) {
    log_me("Radar model code unchanged");
    return;
  }
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    s.au32Gain[i] = m == 10 ? 200 : 128;
    s.au32Stc[i] = kDefaultStc[i];
    writeU32(U_RADAR_TableKey('G', i), s.au32Gain[i]);
    writeU32(U_RADAR_TableKey('S', i), s.au32Stc[i]);
  }
  writeGainAndStcAtRange();
}

void statusReply(const U8 *p, U32 n) {
  auto at = [p, n](U32 i) -> unsigned { return i < n ? p[i] : 0; };
  log_me("Radar status: state 0x%02x system errors 0x%02x image errors 0x%02x tune %s trigger delay %u heading line "
         "%u range %u/%u gain %u/%u FTC %u/%u STC %u/%u IR %u EXP %u mode %u head line %u tuning %u park %u",
         at(2), at(3), at(4), (at(5) & 1) ? "manual" : "auto", at(6), (at(7) << 8 | at(8)) & 0x3FF, at(14), at(15),
         at(19), at(20), at(22), at(23), at(25), at(26), at(27), at(28), at(29), at(30) << 8 | at(31),
         at(32) << 8 | at(33), (at(65) << 8 | at(66)) & 0x3FF);
  s.u8SystemErrors = static_cast<U8>(at(3));
  s.u8ImageErrors = static_cast<U8>(at(4));
  if ((at(2) & 1) != 0 && s.eState == RADAR_STATE_NOT_PRESENT) {
    log_me("Radar scanner in standby");
    scannerFound();
  }
}

void imagePacket(const U8 *p, U32 n) {
  if (s.eState <= RADAR_STATE_READY) {
    log_me("Radar image data received");
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
  }
  if (s.eState == RADAR_STATE_AUTO_TUNE) s.u64AutoTuneStart = 0;
  T_RADAR_SERVER_vSendRadarMessageMulticast(p, n);
  if (s.u32View != RADAR_VIEW_PRIORITY && s.u32View != RADAR_PLUS_CHART_VIEW_PRIORITY) return;
  RADAR_IMAGE_HEADER h;
  if (!U_RADAR_bReadImageHeader(p, n, &h)) {
    log_me("T_RADAR_SERVER_bHandleDataRecieve: image packet of %u bytes too short", static_cast<unsigned>(n));
    return;
  }
  s.u8ImageErrors = h.u8ImageErrorMask;
  // A packet dropped for its length does not count as the last one passed on.
  if (h.u32SweepNumber < h.u32SweepsPerRotation && static_cast<S32>(h.u32SweepNumber) != s.s32LastSweep &&
      U_RADAR_bSendImageToRadarData(p, n, h, s.u32RangeIdx, s.u32Gain)) {
    s.s32LastSweep = static_cast<S32>(h.u32SweepNumber);
  }
}

void hashFrame(const U8 *p, U32 n) {
  if (n < 2) return;
  const U8 b2 = n > 2 ? p[2] : 0;
  switch (p[1]) {
    case 'A':
      if (b2 == 0x22 && s.eState == RADAR_STATE_TUNING_DONE) T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
      break;
    case 'r':
      if (n > 2) modelCode(b2);
      break;
    case 't':
      if (n < 3) break;
      if (b2 == 0x11) {
        T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
      } else if (b2 == 0x00) {
        if (s.eState == RADAR_STATE_AUTO_TUNING_START) {
          startAutoTune();
        } else if (s.eState == RADAR_STATE_MANUAL_TUNING_START) {
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
        } else {
          T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
        }
      }
      break;
    case 0x9A:
      statusReply(p, n);
      break;
    case 0x9C: {
      if (n < 6) break;
      const U32 limits[2] = {U_RADAR_u32SectorLimit(p + 2, s.u32Heading), U_RADAR_u32SectorLimit(p + 4, s.u32Heading)};
      log_me("Radar sector without transmission %u to %u", static_cast<unsigned>(limits[0]),
             static_cast<unsigned>(limits[1]));
      U_RADAR_vSendSectorBlankToRadarData(limits[0], limits[1]);
      T_RADAR_SERVER_vSendRadarMessageMulticast(p, n);
      break;
    }
    case 0xA9:
    case 0xFD: {
      if (n < 6) break;
      U32 *pu32 = p[1] == 0xA9 ? s.au32ScannerIp : s.au32ScannerMask;
      for (U32 i = 0; i < 4; ++i) pu32[i] = p[2 + i];
      log_me("Radar %s %u.%u.%u.%u", p[1] == 0xA9 ? "IP address" : "subnet mask", p[2], p[3], p[4], p[5]);
      break;
    }
    case 0xAB:
      heartbeatAnswer();
      break;
    default:
      break;
  }
}

void notificationFrame(const U8 *p, U32 n) {
  if (n < 3) return;
  switch (p[1]) {
    case 'a':
      if (p[2] == 0x11) {
        log_me("Radar warm-up complete");
        U_RADAR_SERVER_vWarmupACK();
        scannerFound();
      } else if (p[2] != 0xA5) {
        log_me("Radar warming up, %u seconds left", static_cast<unsigned>(p[2]));
        T_RADAR_SERVER_vSetRadarState(RADAR_STATE_WARMING_UP);
      }
      break;
    case 'e': {
      BOOLEAN bSystem = FALSE;
      U8 u8Bit = 0;
      if (U_RADAR_bErrorLetter(p[2], &bSystem, &u8Bit)) {
        (bSystem ? s.u8SystemErrors : s.u8ImageErrors) |= u8Bit;
        log_me("Radar error '%c'", p[2]);
      }
      break;
    }
    case 'A':
      if (p[2] == '3') {
        s.u64AutoTuneStart = 0;
        T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNING_DONE);
        U_RADAR_SERVER_vAutoTuneDone('3');
        T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
      }
      break;
    default:
      break;
  }
}

const GMSG_MAP_INFO s_RADAR_SERVER_MsgMapInfo[] = {
    {GMSG_ID_RADAR_RECEIVE_DATA, T_RADAR_SERVER_bHandleDataRecieve, nullptr, nullptr, nullptr},
    {GMSG_ID_RADAR_REQUEST_DATA, T_RADAR_SERVER_bHandleNewRegisterRequest, &DT_RADAR_REQUEST_DATA, nullptr, nullptr},
    {GMSG_ID_RADAR_SETTING_CHANGE, T_RADAR_SERVER_bHandleSettingChange, &DT_RADAR_SETTING_CHANGE, nullptr, nullptr},
    {static_cast<GMSG_ID_TYPE>(0), nullptr, nullptr, nullptr, nullptr},
};

void clickAndSend(FOURCHARID key) {
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_RADAR_SERVER_vSendSettingsAll(key);
}

void sectorLimit(BOOLEAN bStart, U32 u32Value) {
  (bStart ? s.u32SectorStart : s.u32SectorEnd) = u32Value;
  (bStart ? s.bStartSet : s.bEndSet) = TRUE;
  if (s.bStartSet && s.bEndSet) {
    sectorFrame();
    s.bStartSet = s.bEndSet = FALSE;
    U_RADAR_vSendSectorBlankToRadarData(s.u32SectorStart, s.u32SectorEnd);
  }
  T_RADAR_SERVER_vSendSettingsAll(FCID(bStart ? "SRSB" : "SRSE"));
}

// Gain or STC at the current range: the frame, the table entry and its key.
void tableSetting(char cTable, U32 u32Value) {
  U32 *pu32 = cTable == 'G' ? &s.u32Gain : &s.u32Stc;
  *pu32 = u32Value;
  if (cTable == 'G') {
    U_RADAR_SERVER_vOnSetGain(u32Value);
  } else {
    U_RADAR_SERVER_vOnSetSTC(u32Value);
  }
  T_RADAR_SERVER_vSendSettingsAll(FCID(cTable == 'G' ? "CRGN" : "CRSC"));
  if (s.u32RangeIdx < RADAR_RANGE_COUNT) {
    (cTable == 'G' ? s.au32Gain : s.au32Stc)[s.u32RangeIdx] = u32Value;
    writeU32(U_RADAR_TableKey(cTable, s.u32RangeIdx), u32Value);
    T_RADAR_SERVER_vSendSettingsAll(U_RADAR_TableKey(cTable, s.u32RangeIdx));
  }
}

void tuningRequest(BOOLEAN bAuto, U32 u32Value) {
  if (u32Value == 1) {
    if (s.eState == RADAR_STATE_ACTIVE) {
      T_RADAR_vToggleStopTransmission();
      T_RADAR_SERVER_vSetRadarState(bAuto ? RADAR_STATE_AUTO_TUNING_START : RADAR_STATE_MANUAL_TUNING_START);
    } else if (!bAuto) {
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_MANUAL_TUNE);
    } else if (s.eState <= RADAR_STATE_READY) {
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_AUTO_TUNING_START);
      startAutoTune();
    }
  }
  T_RADAR_SERVER_vSendSettingsAll(FCID(bAuto ? "CRAT" : "CRMT"));
}

void manualTune(BOOLEAN bCoarse, U32 u32Value) {
  (bCoarse ? s.u32CoarseTune : s.u32FineTune) = u32Value;
  U_RADAR_SERVER_vManualTuneStart();
  if (bCoarse) {
    U_RADAR_SERVER_vOnCoarseTuneSet(u32Value);
  } else {
    U_RADAR_SERVER_vOnFineTuneSet(u32Value);
  }
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_TUNING_DONE);
  U_RADAR_SERVER_vOnManualTuneEnd();
  T_RADAR_SERVER_vSendSettingsAll(FCID(bCoarse ? "SRCT" : "SRFT"));
}

void transmission(U32 u32Value) {
  if (u32Value == 1) {
    log_me("Radar transmission on");
    T_RADAR_SERVER_vSetupForTransmission();
    s.bTransmit = TRUE;
    if (s.u32SystemState == STATE_NORMAL_RUN) {
      U_RADAR_SERVER_vOnStartTransmission();
    } else {
      T_RADAR_SERVER_vStartTimer(20, 20, SEMA_TIMER_RADAR_PLAYBACK);
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_ACTIVE);
    }
  } else {
    log_me("Radar transmission off");
    if (s.u32SystemState == STATE_NORMAL_RUN) {
      U_RADAR_SERVER_bStopTransmission();
    } else {
      T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_PLAYBACK);
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
    }
    s.bTimed = FALSE;
    s.bTransmit = FALSE;
    T_RADAR_vLoadStandbyMessageLayer(FALSE);
  }
  clickAndSend(FCID("CRXM"));
}

void timedTransmission(U32 u32Value) {
  log_me("Radar timed transmission %s", u32Value == 1 ? "on" : "off");
  if (u32Value == 1) {
    T_RADAR_SERVER_vSetupForTransmission();
    if (s.u32TimedPause != 0) {
      T_RADAR_SERVER_vStartTimer(s.u32TimedOn * 1000, 0, SEMA_TIMER_RADAR_XMIT);
      s.bTimed = TRUE;
    }
    T_RADAR_vToggleStartTransmission();
  } else {
    s.bTimed = FALSE;
    T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_XMIT);
  }
  clickAndSend(FCID("CRXT"));
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 v = pMsg->dbValue.u32Val;
  const FOURCHARID key = pMsg->FourCharId;
  switch (key) {
    case FCID("SRHA"):
      s.u32Heading = v;
      U_RADAR_SERVER_vOnHeadingLineAdjustment(v);
      sectorFrame();
      break;
    case FCID("SRMB"):
      s.u32MainBang = v;
      U_RADAR_SERVER_vOnMainBangSuppression(v);
      break;
    case FCID("SRSB"):
    case FCID("SRSE"):
      sectorLimit(key == FCID("SRSB"), v);
      return;
    case FCID("SRFC"):
      s.u32Ftc = v;
      U_RADAR_SERVER_vOnSetFTC(v);
      break;
    case FCID("CRSC"):
      tableSetting('S', v);
      return;
    case FCID("CRGN"):
      tableSetting('G', v);
      return;
    case FCID("SRTD"):
      s.u32TriggerDelay = v;
      U_RADAR_SERVER_vOnTriggerDelay(v);
      break;
    case FCID("CRRG"): {
      s.fRange = pMsg->dbValue.fVal;
      T_RADAR_SERVER_vSendSettingsAll(key);
      U32 u32Index = U_RADAR_SERVER_u32ConvertRangeToIdx(s.fRange);
      if (u32Index > s.u32MaxRange) u32Index = s.u32MaxRange;
      s.u32RangeIdx = u32Index;
      log_me("Radar range index %u", static_cast<unsigned>(u32Index));
      U_RADAR_SERVER_vOnSetOpRange(u32Index);
      writeU32(FCID("SRRI"), u32Index);
      T_RADAR_SERVER_vSendSettingsAll(FCID("SRRI"));
      s.u32Gain = s.au32Gain[u32Index];
      s.u32Stc = s.au32Stc[u32Index];
      log_me("Radar gain %u STC %u", static_cast<unsigned>(s.u32Gain), static_cast<unsigned>(s.u32Stc));
      writeGainAndStcAtRange();
      return;
    }
    case FCID("CRXM"):
      transmission(v);
      return;
    case FCID("SRPP"): {
      s.fParkAngle = pMsg->dbValue.fVal;
      if (s.fParkAngle == 360.0f) s.fParkAngle = 0;
      s.u32ParkPosition = s.fParkAngle >= 0 ? static_cast<U32>(s.fParkAngle * 2.8444445f) : 0;
      U_RADAR_SERVER_vOnParkPosition(s.u32ParkPosition);
      break;
    }
    case FCID("SRTP"):
      s.u32TimedPause = v;
      break;
    case FCID("SRIR"):
      s.u32Ir = v;
      U_RADAR_SERVER_vOnSetIR(v);
      break;
    case FCID("SRTR"):
      s.u32TimedOn = v;
      break;
    case FCID("CRAT"):
    case FCID("CRMT"):
      tuningRequest(key == FCID("CRAT"), v);
      return;
    case FCID("SRCT"):
    case FCID("SRFT"):
      manualTune(key == FCID("SRCT"), v);
      return;
    case FCID("CRXT"):
      timedTransmission(v);
      return;
    case FCID("CVEW"):
      s.u32View = v;
      return;
    default:
      return;
  }
  T_RADAR_SERVER_vSendSettingsAll(key);
}

void timedStep() {
  if (timer(SEMA_TIMER_RADAR_XMIT)->p == nullptr) return;
  if (s.u32SystemState == STATE_NORMAL_RUN) {
    if (s.bTimed) {
      U_RADAR_SERVER_bStopTransmission();
      T_RADAR_vLoadStandbyMessageLayer(TRUE);
    } else {
      U_RADAR_SERVER_vOnStartTransmission();
      T_RADAR_vLoadStandbyMessageLayer(FALSE);
    }
  }
  T_RADAR_SERVER_vStartTimer((s.bTimed ? s.u32TimedPause : s.u32TimedOn) * 1000, 0, SEMA_TIMER_RADAR_XMIT);
  s.bTimed = !s.bTimed;
  s.bTransmit = s.bTimed;
}

void playback() {
  if (!s.bSimulate || !s.bTransmit || s.pPlayback == nullptr) return;
  char acTag[4];
  size_t n = std::fread(acTag, 1, 4, s.pPlayback);
  if (n == 4 && std::memcmp(acTag, "CRDR", 4) == 0) {
    static U8 au8Record[RADAR_MSG_BYTES];
    n = std::fread(au8Record, 1, sizeof au8Record, s.pPlayback);
    if (n == sizeof au8Record) {
      MSG_RADAR_DATA record;
      if (!RADAR_DATA_bReadRecord(au8Record, &record)) return;
      const U32 u32Index = record.u32RangeIdx < RADAR_RANGE_COUNT ? record.u32RangeIdx : RADAR_RANGE_COUNT - 1;
      H_DATABASE_bUpdateValueFloat(FCID("CRRG"), U_RADAR_fConvertIdxToRange(u32Index), P_NORMAL);
      writeU32(FCID("CRGN"), record.u32Gain);
      T_RADAR_SERVER_vSendRadarMessageMulticast(reinterpret_cast<const U8 *>(record.u32Data), record.u32DataLen);
      record.u32RangeIdx = u32Index;
      U_RADAR_vPostRadarData(record, reinterpret_cast<const U8 *>(record.u32Data));
      return;
    }
  } else if (n == 4) {
    return;  // not a record tag: the next tick reads on
  }
  if (std::feof(s.pPlayback)) {
    std::clearerr(s.pPlayback);
    std::rewind(s.pPlayback);
    return;
  }
  log_me("Radar playback: read error, playback stops");
  T_RADAR_vToggleStopTransmission();
  std::fclose(s.pPlayback);
  s.pPlayback = nullptr;
}

void heartbeatTick() {
  U_RADAR_SERVER_vSendHeartBeat();
  if (s.u64LastSignOfLife != 0 && nowSeconds() - s.u64LastSignOfLife >= 31) {
    log_me("Radar scanner lost");
    if (s.bTransmit) {
      T_RADAR_vToggleStopTransmission();
      T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
    }
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_NOT_PRESENT);
    s.u64LastSignOfLife = 0;
  }
  checkAutoTuneTimeout();
}

void dispatch(MSG_GMSG_RECEIVE *pReceive, BOOLEAN bHandle) {
  if (bHandle) {
    U_GMSG_bHandleReceive(pReceive);
  } else {
    U_GMSG_bSkipReceive(pReceive);
  }
}

}  // namespace

void U_RADAR_vSendSectorBlankToRadarData(U32 u32Start, U32 u32End) {
  auto *pMsg = static_cast<MSG_SECTOR_BLANK_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SECTOR_BLANK_DATA)));
  pMsg->header.Cmd = CMD_ID_SECTOR_BLANK_DATA;
  pMsg->u32SectorBlankStart = u32Start;
  pMsg->u32SectorBlankEnd = u32End;
  L_MBOX_Send(M_RADAR_DATA, pMsg, NORMAL_PRIORITY, 0);
}

void U_RADAR_vPostRadarData(const MSG_RADAR_DATA &head, const U8 *pu8Data) {
  auto *pMsg = static_cast<MSG_RADAR_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_RADAR_DATA)));
  pMsg->header.Cmd = CMD_ID_RADAR_DATA;
  pMsg->u32Step = head.u32Step;
  pMsg->u32SweepPosition = head.u32SweepPosition;
  pMsg->u32DataLen = head.u32DataLen;
  pMsg->u32SweepsPerRevolution = head.u32SweepsPerRevolution;
  pMsg->u32SweepsPerPacket = head.u32SweepsPerPacket;
  pMsg->u32RangeIdx = head.u32RangeIdx;
  pMsg->u32Gain = head.u32Gain;
  std::memcpy(pMsg->u32Data, pu8Data, head.u32DataLen);
  L_MBOX_Send(M_RADAR_DATA, pMsg, NORMAL_PRIORITY, 0);
}

BOOLEAN U_RADAR_bSendImageToRadarData(const U8 *pu8Packet, U32 u32Received, const RADAR_IMAGE_HEADER &h,
                                      U32 u32RangeIdx, U32 u32Gain) {
  const U32 u32DataLen = h.u32Sweeps * (h.u32Samples / 2) + RADAR_IMAGE_HEADER_BYTES;
  // The packet's own header is not trusted: a length past the datagram or the data area is never copied.
  if (u32DataLen > u32Received || u32DataLen > RADAR_DATA_AREA) {
    log_me("T_RADAR_SERVER_vSendToRadarData: data length %u beyond the packet (%u) or the data area, dropped",
           static_cast<unsigned>(u32DataLen), static_cast<unsigned>(u32Received));
    return FALSE;
  }
  MSG_RADAR_DATA head{};
  head.u32Step = 4096 / h.u32SweepsPerRotation;
  head.u32SweepPosition = h.u32SweepNumber;
  head.u32DataLen = u32DataLen;
  head.u32SweepsPerRevolution = h.u32SweepsPerRotation;
  head.u32SweepsPerPacket = h.u32Sweeps;
  head.u32RangeIdx = u32RangeIdx;
  head.u32Gain = u32Gain;
  U_RADAR_vPostRadarData(head, pu8Packet);
  return TRUE;
}

U32 U_RADAR_u32SectorLimit(const U8 *pu8BigEndian, U32 u32Heading) {
  const S32 l = static_cast<S32>(pu8BigEndian[0] << 8 | pu8BigEndian[1]) + 2 * static_cast<S32>(u32Heading) - 2048;
  return static_cast<U32>(l) & 0x3FF;
}

void T_RADAR_SERVER_vSetRadarState(RADAR_STATE eState) {
  s.eState = eState;
  writeU32(FCID("CRSE"), eState);
  log_me("Radar state: %s", stateName(eState));
  T_RADAR_SERVER_vSendSettingsAll(FCID("CRSE"));
  writeU32(FCID("IRDR"), eState);
}

void T_RADAR_SERVER_vSetDefaultValues(void) {
  U_RADAR_SERVER_vOnRadarData();
  U_RADAR_SERVER_vOnSetTransferMode();
  U_RADAR_SERVER_vOnSetImageSize();
  U_RADAR_SERVER_vOnDefaultUnknown_62();
  U_RADAR_SERVER_vOnAntennaRotationSpeed(0);
  U_RADAR_SERVER_vOnDemoMode();
  U_RADAR_SERVER_vOnBroadcastSetting();
  U_RADAR_SERVER_vOnDefaultUnknown_9b();
  U_RADAR_SERVER_vOnDefaultUnknown_fb();
  U_RADAR_SERVER_vOnDefaultUnknown_fc();
}

void T_RADAR_SERVER_vSetupForTransmission(void) {
  U_RADAR_SERVER_vOnAutoGainPreset();
  U_RADAR_SERVER_vOnManualGainPreset();
  U_RADAR_SERVER_vOnAutoSTCPreset();
  U_RADAR_SERVER_vOnManualSTCPreset();
  U_RADAR_SERVER_vOnHarborSTCPreset();
  U_RADAR_SERVER_vOnSTCCurvePreset();
  U_RADAR_SERVER_vOnMainBangSuppression(s.u32MainBang);
  U_RADAR_SERVER_vOnUnknown1();
  U_RADAR_SERVER_vOnRadarData();
  U_RADAR_SERVER_vOnSetTransferMode();
  U_RADAR_SERVER_vOnSetImageSize();
  U_RADAR_SERVER_vOnSetPulseWidth(0);
  U_RADAR_SERVER_vOnSetOpRange(s.u32RangeIdx);
  U_RADAR_SERVER_vOnManualTuneEnd();
  U_RADAR_SERVER_vOnSetIR(s.u32Ir);
  U_RADAR_SERVER_vOnEXPOnOff();
  U_RADAR_SERVER_vOnDirectionMode();
  U_RADAR_SERVER_vOnBearing();
  U_RADAR_SERVER_vOnTrailSetting();
  U_RADAR_SERVER_vOnBroadcastSetting();
  U_RADAR_SERVER_vOnAutoGain();
  U_RADAR_SERVER_vOnAutoSTC_FTC();
  U_RADAR_SERVER_vOnSetGain(s.u32Gain);
  U_RADAR_SERVER_vOnSetSTC(s.u32Stc);
  U_RADAR_SERVER_vOnSetFTC(s.u32Ftc);
  U_RADAR_SERVER_vOnTriggerDelay(s.u32TriggerDelay);
  U_RADAR_SERVER_vOnHeadingLineAdjustment(s.u32Heading);
  T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
  sectorFrame();
}

BOOLEAN T_RADAR_SERVER_bHandleDataRecieve(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const U8 *p = static_cast<const U8 *>(pMsgInfo->pRawMsg != nullptr ? pMsgInfo->pRawMsg : pMsgInfo->pStructMsg);
  const U32 n = pMsgInfo->pMsgHeader != nullptr ? pMsgInfo->pMsgHeader->u32MsgSize : 0;
  if (p == nullptr || n == 0) return TRUE;
  // Our own broadcast frames come back on a shared network; they are no sign of the scanner.
  const GSOCKET_ADDRESS &src = pMsgInfo->pMsgHeader->SrcAddress.uAddr.SocketAddress;
  U32 u32Unit = 0;
  const BOOLEAN bOwnAddress = (s.u32MasterAddress != 0 && src.u32Address == s.u32MasterAddress) ||
                              (GSOCKET_bGetUnitAddress(&u32Unit) && src.u32Address == htonl(u32Unit));
  if (bOwnAddress && src.u32Port == U_RADAR_u32ServerPort()) return TRUE;
  if (p[0] == '{' || p[0] == '#') s.u64LastSignOfLife = nowSeconds();
  if (p[0] == '{') {
    imagePacket(p, n);
  } else if (p[0] == '#') {
    hashFrame(p, n);
  } else if (p[0] == '$' || p[0] == '&') {
    notificationFrame(p, n);
  }
  return TRUE;
}

BOOLEAN T_RADAR_SERVER_bHandleRunSystem(void) {
  U32 u32Address = 0;
  BOOLEAN bMaster = T_SLP_CLIENT_bIsRadarMaster(&u32Address);
  if (bMaster) s.u32MasterAddress = u32Address;
  if (!s.bNetworkSetUp && T_ETHERNET_bIsAddressReady() && bMaster) {
    if (U_GMSG_bRegisterMailboxAll(M_RADAR_SERVER, RES_RADAR_SERVER, SEMA_GMSG_RADAR_SERVER,
                                   s_RADAR_SERVER_MsgMapInfo, static_cast<U16>(U_RADAR_u32ServerPort()), TRUE)) {
      T_ETHERNET_vGetMulticastIpAddress(RADAR_SOURCE, &s.u32Multicast);
      T_RADAR_SERVER_vCreateClientList(s.u32Multicast);
      s.bNetworkSetUp = TRUE;
      log_me("Radar server: network interface set up");
      U_GMSG_bRegisterMailboxAll(M_RADAR_SERVER_TCP, RES_RADAR_SERVER_TCP, SEMA_GMSG_RADAR_SERVER_TCP,
                                 s_RADAR_SERVER_MsgMapInfo, RADAR_SERVER_TCP_PORT, FALSE);
      s.u32View = fetchU32(FCID("CVEW"), 0);
    } else {
      bMaster = FALSE;
      log_me("Radar server: network interface not set up");
    }
  }
  if (bMaster != s.bMaster) log_me("Radar server: %s the radar master", bMaster ? "now" : "no longer");
  s.bMaster = bMaster;
  if (!bMaster) {
    T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_HEARTBEAT);
    T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_WARMUP);
    T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_PLAYBACK);
    s.bFirstTime = TRUE;
    return FALSE;
  }
  if (!s.bFirstTime) return TRUE;
  resetLocalItems();
  if (s.u32SystemState == STATE_NORMAL_RUN) {
    T_RADAR_SERVER_vStartTimer(10000, 10000, SEMA_TIMER_RADAR_HEARTBEAT);
    T_RADAR_SERVER_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
  } else if (s.u32SystemState == STATE_SIMULATION || s.u32SystemState == STATE_POINT_OF_SALE) {
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_STANDBY);
    s.bSimulate = TRUE;
    if (s.pPlayback == nullptr) {
      const std::string name = std::string(L_UTILS_cpGetPathnamePtr()) + "/RadarRecording";
      s.pPlayback = std::fopen(name.c_str(), "rb");
    }
    T_RADAR_SERVER_vSetRadarState(RADAR_STATE_READY);
    writeU32(FCID("SRMC"), 6);
    T_RADAR_SERVER_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
  }
  s.bFirstTime = FALSE;
  return TRUE;
}

void T_RADAR_SERVER_vInit(void) {
  const struct {
    const char *pcKey;
    FOURCHARID key;
    MBOX mbox;
    const char *pcFatal;
  } kMailboxes[] = {{"TRDS", FCID("TRDS"), M_RADAR_SERVER, "Somebody else registered the RadarServer Task Maibox"},
                    {"TRDT", FCID("TRDT"), M_RADAR_SERVER_TCP,
                     "Somebody else registered the RadarServer TCP Task Maibox"}};
  for (const auto &m : kMailboxes) {
    if (H_DATABASE_bUpdateEverythingU32(m.key, m.mbox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
      ERROR_error(__FILE__, __LINE__, m.pcFatal);
      U_RESET_vReset();
    }
  }
  setDefaults(FALSE);
  s.bRunSystem = FALSE;
  U_RADAR_vRegisterForSettings(M_RADAR_SERVER);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  s.bRunning = TRUE;
}

void T_RADAR_SERVER_vHandleMessage(MBOX Mailbox, void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  if (Mailbox == M_RADAR_SERVER_TCP) {
    log_me("Radar server TCP: command %d", static_cast<int>(pHeader->Cmd));
    if (pHeader->Cmd == CMD_ID_GMSG_RECEIVE) dispatch(static_cast<MSG_GMSG_RECEIVE *>(pvMsg), s.bMaster);
    H_MEMORY_vDumpMail(pvMsg);
    return;
  }
  if (!s.bMaster) {
    if (pHeader->Cmd == CMD_ID_GMSG_RECEIVE) U_GMSG_bSkipReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
    H_MEMORY_vDumpMail(pvMsg);
    return;
  }
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      U_RADAR_SERVER_bStopTransmission();
      for (SEMA sema : {SEMA_TIMER_RADAR_HEARTBEAT, SEMA_TIMER_RADAR_WARMUP, SEMA_TIMER_RADAR_PLAYBACK,
                        SEMA_TIMER_RADAR_XMIT, SEMA_TIMER_RADAR_SERVER_HB}) {
        T_RADAR_SERVER_vCancelTimer(sema);
      }
      break;
    case CMD_ID_NEW_DATA:
      handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      setDefaults(TRUE);
      if (s.u32SystemState == STATE_SIMULATION || s.u32SystemState == STATE_POINT_OF_SALE) {
        T_RADAR_SERVER_vStartTimer(5000, 5000, SEMA_TIMER_RADAR_WARMUP);
      } else {
        U_RADAR_SERVER_vPresetValuesRequest();
      }
      break;
    case CMD_ID_RUN_SYSTEM:
      s.bRunSystem = TRUE;
      if (H_DATABASE_bFetchU32(FCID("CCST"), &s.u32SystemState, nullptr, nullptr)) {
        s.bMaster = T_RADAR_SERVER_bHandleRunSystem();
        T_RADAR_SERVER_vStartTimer(10000, 10000, SEMA_TIMER_RADAR_SERVER_HB);
      }
      break;
    case CMD_ID_GMSG_RECEIVE:
      dispatch(static_cast<MSG_GMSG_RECEIVE *>(pvMsg), s.bRunning && s.u32SystemState == STATE_NORMAL_RUN);
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_RADAR_SERVER_vHandleTimer(SEMA sema) {
  switch (sema) {
    case SEMA_TIMER_RADAR_WARMUP:
      if (s.u32SystemState == STATE_NORMAL_RUN) {
        log_me("Radar state at warm-up check: %s", stateName(s.eState));
        T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_WARMUP);
        if (s.eState == RADAR_STATE_NOT_PRESENT) {
          U_RADAR_SERVER_vOnStatusRequest();
          U_RADAR_SERVER_vPresetValuesRequest();
        }
      } else if (s.u32SystemState == STATE_SIMULATION || s.u32SystemState == STATE_POINT_OF_SALE) {
        T_RADAR_SERVER_vCancelTimer(SEMA_TIMER_RADAR_WARMUP);
        T_RADAR_vToggleStartTransmission();
      }
      break;
    case SEMA_TIMER_RADAR_HEARTBEAT:
      heartbeatTick();
      break;
    case SEMA_TIMER_RADAR_PLAYBACK:
      playback();
      break;
    case SEMA_TIMER_RADAR_XMIT:
      timedStep();
      break;
    case SEMA_TIMER_RADAR_SERVER_HB:
      s.bMaster = T_RADAR_SERVER_bHandleRunSystem();
      break;
    default:
      break;
  }
}

void T_RADAR_SERVER_vMain(void) {
  L_MBOX_DefineSema(M_RADAR_SERVER, SEMA_MBOX_RADAR_SERVER);
  L_MBOX_DefineSema(M_RADAR_SERVER_TCP, SEMA_MBOX_RADAR_SERVER_TCP);
  T_RADAR_SERVER_vInit();
  static const SEMA kWait[] = {SEMA_MBOX_RADAR_SERVER,     SEMA_MBOX_RADAR_SERVER_TCP, SEMA_TIMER_RADAR_WARMUP,
                               SEMA_TIMER_RADAR_HEARTBEAT, SEMA_TIMER_RADAR_PLAYBACK,  SEMA_TIMER_RADAR_XMIT,
                               SEMA_TIMER_RADAR_SERVER_HB, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWait);
    if (sema == SEMA_MBOX_RADAR_SERVER || sema == SEMA_MBOX_RADAR_SERVER_TCP) {
      const MBOX mbox = sema == SEMA_MBOX_RADAR_SERVER ? M_RADAR_SERVER : M_RADAR_SERVER_TCP;
      while (void *pvMsg = L_MBOX_Receive(mbox)) T_RADAR_SERVER_vHandleMessage(mbox, pvMsg);
    } else if (sema > 0) {
      T_RADAR_SERVER_vHandleTimer(sema);
    }
  }
}

RADAR_SETTING_VALUE T_RADAR_SERVER_HeldValue(FOURCHARID key) {
  RADAR_SETTING_VALUE v = {};
  if (const int i = U_RADAR_nTableIndex(key, 'G'); i >= 0) {
    v.u32Val = s.au32Gain[i];
    return v;
  }
  if (const int i = U_RADAR_nTableIndex(key, 'S'); i >= 0) {
    v.u32Val = s.au32Stc[i];
    return v;
  }
  switch (key) {
    case FCID("CRSE"): v.u32Val = s.eState; break;
    case FCID("SRMC"): v.u32Val = s.u32Model; break;
    case FCID("CRXM"): v.u32Val = s.bTransmit; break;
    case FCID("CRXT"): v.u32Val = s.bTimed; break;
    case FCID("SRIR"): v.u32Val = s.u32Ir; break;
    case FCID("SRHA"): v.u32Val = s.u32Heading; break;
    case FCID("SRPP"): v.fVal = s.fParkAngle; break;
    case FCID("CRSC"): v.u32Val = s.u32Stc; break;
    case FCID("SRFC"): v.u32Val = s.u32Ftc; break;
    case FCID("CRRG"): v.fVal = s.fRange; break;
    case FCID("SRRI"): v.u32Val = s.u32RangeIdx; break;
    case FCID("SRCT"): v.u32Val = s.u32CoarseTune; break;
    case FCID("SRFT"): v.u32Val = s.u32FineTune; break;
    case FCID("SRSB"): v.u32Val = s.u32SectorStart; break;
    case FCID("SRSE"): v.u32Val = s.u32SectorEnd; break;
    case FCID("SRTR"): v.u32Val = s.u32TimedOn; break;
    case FCID("SRTP"): v.u32Val = s.u32TimedPause; break;
    case FCID("SRTD"): v.u32Val = s.u32TriggerDelay; break;
    case FCID("SRMB"): v.u32Val = s.u32MainBang; break;
    case FCID("CRGN"): v.u32Val = s.u32Gain; break;
    default:
      // Keys the task only passes on ('CRAT', 'CRMT'): the stored value.
      v.u32Val = fetchU32(key, 0);
      break;
  }
  return v;
}

RADAR_STATE T_RADAR_SERVER_eStateForTest(void) { return s.eState; }
U32 T_RADAR_SERVER_u32TimerDelayForTest(SEMA sema) { return timer(sema)->p != nullptr ? timer(sema)->u32DelayMs : 0; }
void T_RADAR_SERVER_vResetForTest(void) {
  for (Timer &t : s.timers) T_RADAR_SERVER_vCancelTimer(t.sema);
  if (s.pPlayback != nullptr) std::fclose(s.pPlayback);
  T_RADAR_SERVER_vFreeClientList();
  s = State{};
}
