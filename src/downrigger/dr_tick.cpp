// The poll tick: the water depth for the downrigger link, parking bottom-trackers when the depth is lost, the
// demonstration's motion and sensor module, the zone alarm, then the next sequence.
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/alarm.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"

namespace {

constexpr FOURCHARID kIDEP = FCID("IDEP"), kTALR = FCID("TALR"), kITMP = FCID("ITMP"), kISPD = FCID("ISPD"),
                     kIVLT = FCID("IVLT"), kSDDA = FCID("SDDA");
constexpr U64 kAlarmHoldMs = 5000;
constexpr int kNearBottom = 20;  // 5 ft

const ARRAY_OF_STRING_PTRS Downrigger_Zone_Alarm_Menu = SAME22("Downrigger Zone Alarm");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const MENU_LIMITS DownriggerAlarmLimits[] = {
    {U_FEET, 0.0f, 100.0f, 1.0f},
    {U_METRES, 0.0f, 35.0f, 0.5f},
    {U_FATHOMS, 0.0f, 20.0f, 0.1f},
    {U_NONE, 0.0f, 0.0f, 0.0f},
};

int count() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

float feetOf(float fInternal) { return static_cast<float>(dConvertFromInternal(fInternal, D_DEPTH, U_FEET)); }

void waterDepth() {
  if (s_dr.s_bDepthValid && s_dr.s_nDepthCounter != 0) {
    const float fAverage = s_dr.s_fDepth / static_cast<float>(s_dr.s_nDepthCounter);
    s_dr.s_fDepth = fAverage;
    s_dr.s_nDepthCounter = 1;
    s_dr.u8NoDepthTicks = 0;
    const float fQuarterFeet = feetOf(fAverage) * 4.0f;
    s_dr.s_u16DrAvgDepth = fQuarterFeet <= 0.0f ? 0 : fQuarterFeet >= 65535.0f ? 0xFFFF : static_cast<U16>(fQuarterFeet);
    if (s_dr.s_bAccessoryUnit) DOWNRIGGER_vWriteRegister(DR_REG_WATER_DEPTH, s_dr.s_u16DrAvgDepth, RESPONSE_ACKNOWLEDGE);
    return;
  }
  if (s_dr.s_bSimulationStarted || s_dr.s_bGatewayUnit) return;
  if (++s_dr.u8NoDepthTicks < 3) return;
  s_dr.u8NoDepthTicks = 0;
  for (int n = 0; n < count(); ++n) {
    if (s_dr.s_aDownrigger[n].u32Mode != DL_MODE_BOTTOM_TRACK) continue;
    s_dr.s_nPendingSequence |= DR_SEQ_PARK;
    DOWNRIGGER_vFlagWithLink(n, DR_SEQ_PARK);
  }
}

U32 stepOf(U32 u32Speed) {
  switch (u32Speed) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 5;
    case 4: return 8;
    case 5: return 10;
    default: return 6;
  }
}

// One step towards the target, never past it.
void moveTowards(DOWNRIGGER_CONTROL &rDr, S32 s32Target) {
  const S32 s32Step = static_cast<S32>(stepOf(rDr.u32SpeedDown));
  S32 s32Depth = static_cast<S16>(rDr.u32CurrentDepthFtX4);
  if (s32Depth < s32Target) {
    s32Depth = std::min(s32Depth + s32Step, s32Target);
  } else if (s32Depth > s32Target) {
    s32Depth = std::max(s32Depth - s32Step, s32Target);
  }
  rDr.u32CurrentDepthFtX4 = static_cast<U32>(s32Depth < 0 ? 0 : s32Depth);
}

float fetchConverted(FOURCHARID key, DATA_TYPE type, UNIT_TYPE units) {
  float fValue = 0;
  H_DATABASE_bFetchFloat(key, &fValue, nullptr, nullptr);
  return static_cast<float>(dConvertFromInternal(fValue, type, units));
}

U16 clampU16(float fValue) { return fValue <= 0.0f ? 0 : fValue >= 65535.0f ? 0xFFFF : static_cast<U16>(fValue); }

void simulate() {
  DOWNRIGGER_vLock();
  for (int n = 0; n < count(); ++n) {
    DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
    const DL_MENU_TAB &rTab = s_aMenuTabs[rDr.u8TabNo < DR_MENU_TABS ? rDr.u8TabNo : 0];
    if (!rDr.bDownriggerActive) {
      if (rDr.u32ReportedMode == DL_MODE_OFF && rDr.u32CurrentDepthFtX4 != 0) moveTowards(rDr, 0);
      continue;
    }
    switch (rDr.u32Mode) {
      case DL_MODE_MANUAL:
        if (s_DLMenuCtrl.eState != CTRL_DOWNRIGGER) moveTowards(rDr, static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fManualDepth)));
        break;
      case DL_MODE_CYCLE: {
        ++rDr.u16CycleTimerCount;
        const S32 s32Upper = static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fUpperLimit));
        moveTowards(rDr, rDr.bCycleToLower ? static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fLowerLimit)) : s32Upper);
        if (rDr.u16CycleTimerCount >= 4 * rDr.u32CycleTimeSeconds &&
            static_cast<S32>(rDr.u32CurrentDepthFtX4) >= s32Upper) {
          rDr.bCycleToLower = !rDr.bCycleToLower;
          rDr.u16CycleTimerCount = 0;
        }
        break;
      }
      case DL_MODE_BOTTOM_TRACK: {
        S32 s32Target = static_cast<S32>(s_dr.s_u16DrAvgDepth) - static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fOffset));
        if (s32Target < 0) s32Target = 0;
        if (s32Target > static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fMaxBottom))) s32Target = static_cast<S32>(DOWNRIGGER_u32ToStored(rTab.fMaxBottom));
        moveTowards(rDr, s32Target);
        break;
      }
      default: break;
    }
  }
  const DOWNRIGGER_CONTROL &rFirst = s_dr.s_aDownrigger[0];
  KVX_CONTROL &rKvx = s_dr.s_aKvxModules[0];
  rKvx.u16Depth = static_cast<U16>(rFirst.u32CurrentDepthFtX4 * 10 / 4);
  rKvx.u16Temp = clampU16((fetchConverted(kITMP, D_TEMPERATURE, U_CELSIUS) - 0.05f * rFirst.u32CurrentDepthFtX4) * 100.0f);
  rKvx.u16Speed = clampU16(fetchConverted(kISPD, D_SPEED, U_KPH) * 10.0f);
  float fVolts = fetchConverted(kIVLT, D_VOLTAGE, U_VOLTS) - 3.5f;
  while (fVolts >= 10.0f) fVolts -= 0.5f;
  rKvx.u16BatteryVoltage = clampU16(fVolts * 10.0f + 1e-3f);
  // A reel of 0 (a saved setting or the linked unit's) would divide by zero: the line is taken as all in.
  rKvx.u16Light = rFirst.u32Reel == 0 ? 100 : static_cast<U16>(100 - rFirst.u32CurrentDepthFtX4 * 100 / rFirst.u32Reel);
  DOWNRIGGER_vUnlock();
}

void sendClear() {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(kTALR, &mbox)) return;
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = DOWNRIGGER_DEPTH_ALARM;
  if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vDumpMail(pMsg);
}

}  // namespace

void DOWNRIGGER_vAccumulateDepth(const MESSAGE_NEW_DATA *pMsg) {
  if (!pMsg->bValid) {
    s_dr.s_bDepthValid = false;
    return;
  }
  s_dr.s_fDepth += pMsg->dbValue.fVal;
  ++s_dr.s_nDepthCounter;
  s_dr.s_bDepthValid = true;
}

void DOWNRIGGER_vTakeWaterDepth(void) {
  float fDepth = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchFloat(kIDEP, &fDepth, &bValid, nullptr) && bValid) {
    s_dr.s_fDepth = fDepth;
    s_dr.s_nDepthCounter = 1;
    s_dr.s_bDepthValid = true;
  } else {
    s_dr.s_fDepth = 0;
    s_dr.s_nDepthCounter = 0;
    s_dr.s_bDepthValid = false;
  }
  H_DATABASE_bRegisterForDataWithConditions(kIDEP, M_DOWNRIGGER, FALSE, TRUE, TRUE);
}

void DOWNRIGGER_vRegisterZoneAlarmMenu(void) {
  if (!s_dr.s_bDepthValid) return;
  U_MENU_bRegisterMainSliderMenu(&Downrigger_Zone_Alarm_Menu, &Alarms, MENU_DOWNRIGGER_ZONE_ALARM, kSDDA,
                                 DownriggerAlarmLimits, &Off_Text, nullptr, nullptr, M_BASIC);
}

void T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint(void) {
  if (s_dr.db_fDownriggerAlarm == 0.0f || s_dr.s_u8NumDownRiggers == 0) {
    // Withdrawn once; a flag left set would keep the next real alarm from being posted.
    if (s_dr.s_bAlarmActive) {
      sendClear();
      s_dr.s_bAlarmActive = false;
      s_dr.s_bAlarmCleared = false;
    }
    return;
  }
  const float fSetPoint = feetOf(s_dr.db_fDownriggerAlarm) * 4.0f;
  const S32 s32Water = s_dr.s_u16DrAvgDepth;
  bool bInAlarm = false, bNearBottom = false;
  for (int n = 0; n < count(); ++n) {
    const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
    if (!rDr.bDownriggerActive) continue;
    // Signed: a weight below the measured bottom is the worst case, not a huge clearance.
    const S32 s32Clearance = s32Water - static_cast<S32>(rDr.u32CurrentDepthFtX4);
    if (static_cast<float>(s32Clearance) <= fSetPoint) bInAlarm = true;
    if (s32Clearance < kNearBottom) bNearBottom = true;
  }
  const U64 u64Now = L_CLOCK_qwGetTimeInMillis();
  if (bInAlarm) {
    s_dr.s_tTimeAlarmTriggered = u64Now;
    if (!s_dr.s_bAlarmActive) {
      s_dr.s_bAlarmActive = true;
      T_DOWNRIGGER_vPostDownRiggerAlarm(TRUE);
    }
    return;
  }
  if (!s_dr.s_bAlarmActive) return;
  if (u64Now - s_dr.s_tTimeAlarmTriggered > kAlarmHoldMs || !bNearBottom) {
    s_dr.s_bAlarmActive = false;
    if (s_dr.s_bAlarmCleared) {
      s_dr.s_bAlarmCleared = false;
    } else {
      T_DOWNRIGGER_vPostDownRiggerAlarm(FALSE);
    }
  }
}

void T_DOWNRIGGER_vHandleTimer(void) {
  waterDepth();
  ++s_dr.u8TimerCtr;
  if (s_dr.s_bSimulationStarted) simulate();
  if (s_dr.s_bDepthValid) T_DOWNRIGGER_vCompareDepthAgainstAlarmSetPoint();
  T_DOWNRIGGER_vInitiateSequence(s_dr.u8TimerCtr);
  ++s_dr.u32TicksForTest;
}
