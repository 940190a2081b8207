// The downrigger records, their thirteen saved settings per downrigger and the default sets.
#include <cstring>

#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "settings/database.h"
#include "settings/language.h"
#include "util/convert.h"
#include "view/view.h"

DR_STATE s_dr;

namespace {

// Column order of the saved settings: the letter of each key and the record field it holds.
constexpr char kColumnLetter[DR_SAVED_SETTINGS] = {'M', 'F', 'U', 'C', 'W', 'I', 'R', 'P', 'O', 'L', 'H', 'D', 'B'};
U32 DOWNRIGGER_CONTROL::*const kColumnField[DR_SAVED_SETTINGS] = {
    &DOWNRIGGER_CONTROL::u32Mode,        &DOWNRIGGER_CONTROL::u32SpeedDown,
    &DOWNRIGGER_CONTROL::u32SpeedUp,     &DOWNRIGGER_CONTROL::u32CycleTimeSeconds,
    &DOWNRIGGER_CONTROL::u32Wave,        &DOWNRIGGER_CONTROL::u32PosIonCtrlVoltsX10,
    &DOWNRIGGER_CONTROL::u32Reel,        &DOWNRIGGER_CONTROL::u32ParkDepth,
    &DOWNRIGGER_CONTROL::u32Offset,      &DOWNRIGGER_CONTROL::u32UpperLimit,
    &DOWNRIGGER_CONTROL::u32LowerLimit,  &DOWNRIGGER_CONTROL::u32ManualDepth,
    &DOWNRIGGER_CONTROL::u32MaxBottom};

// The point-of-sale set, then the start set.
constexpr U32 kDefaults[2][DR_SAVED_SETTINGS] = {
    {1, 3, 3, 10, 0, 7, 1600, 0, 40, 20, 80, 40, 200},
    {1, 3, 3, 20, 20, 7, 1600, 0, 10, 5, 6, 0, 300},
};

constexpr U8 kDemoMasks[4] = {0, 0x28, 0x11, 0x06};
constexpr U8 kDemoLinks[DR_MAX_DOWNRIGGERS] = {1, 2, 1, 3, 3, 2};
constexpr U32 kDemoModes[DR_MAX_DOWNRIGGERS] = {2, 3, 2, 1, 1, 3};

const ARRAY_OF_STRING_PTRS Downrigger_Zone_Alarm = SAME22("Downrigger Zone Alarm");

constexpr FOURCHARID kSDPS = FCID("SDPS"), kSZDR = FCID("SZDR"), kSDDA = FCID("SDDA"), kSDME = FCID("SDME"),
                     kCVEW = FCID("CVEW"), kCVAS = FCID("CVAS");

void writeSaved(int n, int nColumn, U32 u32Value, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingU32(DOWNRIGGER_SavedKey(n, nColumn), u32Value, u32Priority, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
}

}  // namespace

void DOWNRIGGER_vWriteSavedSettings(int n) {
  const DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  for (int c = 0; c < DR_SAVED_SETTINGS; ++c) writeSaved(rDr.u8DrNo < DR_MAX_DOWNRIGGERS ? rDr.u8DrNo : n, c, rDr.*kColumnField[c], P_NORMAL);
}

void DOWNRIGGER_vCopySavedFields(DOWNRIGGER_CONTROL *pTo, const DOWNRIGGER_CONTROL &rFrom) {
  for (U32 DOWNRIGGER_CONTROL::*pField : kColumnField) pTo->*pField = rFrom.*pField;
}

FOURCHARID DOWNRIGGER_SavedKey(int nDownrigger, int nColumn) {
  const char acKey[5] = {'S', 'D', static_cast<char>('1' + nDownrigger), kColumnLetter[nColumn], 0};
  return FCID(acKey);
}

void DOWNRIGGER_vResetState(void) {
  std::memset(s_dr.s_aDownrigger, 0, sizeof(s_dr.s_aDownrigger));
  std::memset(s_dr.s_aKvxModules, 0, sizeof(s_dr.s_aKvxModules));
  s_dr.s_u8NumDownRiggers = s_dr.s_u8ActiveKvxs = s_dr.s_u8LastNumDwnrggrs = s_dr.s_u8LastNumKVXs = 0;
  s_dr.s_tWhichKVX = KVX_UNKNOWN;
  s_dr.au8LinkMask[0] = 0x3F;
  s_dr.au8LinkMask[1] = s_dr.au8LinkMask[2] = s_dr.au8LinkMask[3] = 0;
  s_dr.s_bRunSystemFlag = s_dr.s_bPOS_mode = s_dr.s_bSimulationStarted = false;
  s_dr.s_bUnitFound = s_dr.s_bAccessoryUnit = s_dr.s_bGatewayUnit = s_dr.s_bGwReady = false;
  s_dr.s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
  s_dr.s_u16SoftwareVersion = 0;
  s_dr.s_mboxAccTsk = 0;
  s_dr.s_vpDownloadControl = nullptr;
  s_dr.bModeBoxEnable = true;
  s_dr.s_nPendingSequence = 0;
  s_dr.s_nActiveSequence = 0;
  s_dr.s_u8CurrentDownrigger = 0;
  s_dr.s_nResponseRetryCount = 0;
  s_dr.s_fDepth = 0;
  s_dr.s_nDepthCounter = 0;
  s_dr.s_bDepthValid = false;
  s_dr.s_u16DrAvgDepth = 0;
  s_dr.u8NoDepthTicks = s_dr.u8TimerCtr = 0;
  s_dr.db_fDownriggerAlarm = 0;
  s_dr.s_bAlarmActive = false;
  s_dr.s_bAlarmCleared = false;
  s_dr.s_tTimeAlarmTriggered = 0;
}

void DOWNRIGGER_vLock(void) { L_MUTEX_LockWait(RES_DOWNLINK); }
void DOWNRIGGER_vUnlock(void) { L_MUTEX_Unlock(RES_DOWNLINK); }

bool DOWNRIGGER_bDirect(void) { return s_dr.s_bAccessoryUnit && !s_dr.s_bSimulationStarted; }

U8 DOWNRIGGER_u8Flag(const DOWNRIGGER_CONTROL &rDr, int nBit) {
  switch (nBit) {
    case DR_SEQ_CONFIG: return rDr.bConfigChanged;
    case DR_SEQ_MODE_CHANGE: return rDr.bModeChanged;
    case DR_SEQ_PARK: return rDr.bParkPending;
    case DR_SEQ_STOP: return rDr.bStopPending;
    default: return 0;
  }
}

void DOWNRIGGER_vFlagWithLink(int n, int nBit) {
  auto set = [nBit](DOWNRIGGER_CONTROL &rDr) {
    if (nBit == DR_SEQ_PARK) rDr.bParkPending = TRUE;
    if (nBit == DR_SEQ_MODE_CHANGE) rDr.bModeChanged = TRUE;
  };
  DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  set(rDr);
  const U8 u8Link = rDr.u8LinkNo;
  if (u8Link < 1 || u8Link > 3) return;
  for (int i = 0; i < s_dr.s_u8NumDownRiggers && i < DR_MAX_DOWNRIGGERS; ++i) {
    if (s_dr.au8LinkMask[u8Link] & (0x20 >> i)) set(s_dr.s_aDownrigger[i]);
  }
}

void T_DOWNRIGGER_vSetDefaults(BOOLEAN bForceFactoryDefaults) {
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const U32 *pu32Set = kDefaults[s_dr.s_bPOS_mode ? 0 : 1];
  if (!s_dr.s_bPOS_mode) H_DATABASE_bUpdateEverythingBoolean(kSDPS, FALSE, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
    for (int c = 0; c < DR_SAVED_SETTINGS; ++c) writeSaved(n, c, pu32Set[c], u32Priority);
  }
  for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
    DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
    for (int c = 0; c < DR_SAVED_SETTINGS; ++c) {
      U32 u32Value = pu32Set[c];
      H_DATABASE_bFetchU32(DOWNRIGGER_SavedKey(n, c), &u32Value, nullptr, nullptr);
      rDr.*kColumnField[c] = u32Value;
    }
    rDr.u16CycleTimerCount = 0;
    rDr.bCycleToLower = TRUE;
    rDr.u32MaxDepth = rDr.u32Reel * 95 / 100;
    rDr.u32CurrentDepthFtX4 = 15;
    rDr.u8DrNo = static_cast<U8>(n);
    rDr.u8LinkNo = 0;
    if (s_dr.s_bSimulationStarted) {
      rDr.u32ReportedMode = rDr.u32Mode;
      rDr.bCommsPowerLoss = FALSE;
      rDr.bDownriggerActive = TRUE;
    } else {
      rDr.bDownriggerActive = FALSE;
      rDr.bCommsPowerLoss = TRUE;
    }
  }
  if (s_dr.s_bSimulationStarted) {
    std::memcpy(s_dr.au8LinkMask, kDemoMasks, sizeof(kDemoMasks));
    for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
      s_dr.s_aDownrigger[n].u8LinkNo = kDemoLinks[n];
      s_dr.s_aDownrigger[n].u32Mode = kDemoModes[n];
      if (s_dr.s_bSimulationStarted) s_dr.s_aDownrigger[n].u32ReportedMode = kDemoModes[n];
      writeSaved(n, 0, kDemoModes[n], u32Priority);
    }
  } else {
    s_dr.au8LinkMask[0] = 0x3F;
    s_dr.au8LinkMask[1] = s_dr.au8LinkMask[2] = s_dr.au8LinkMask[3] = 0;
  }
  H_DATABASE_bUpdateEverythingU32(kSZDR, 60, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(kSDDA, s_dr.s_bPOS_mode ? 0.0f : static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET)),
                                    u32Priority, D_DEPTH, Downrigger_Zone_Alarm, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(kSDME, TRUE, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  s_u8ActiveDownrigger = 0;
  s_DLMenuCtrl.u8activeMenuTab = 1;
  T_DOWNRIGGER_vUpdateTabs(TRUE);
  T_DOWNRIGGER_vRefreshTempSettings(1);
  s_DLMenuCtrl.eState = NO_STATE;
  U_VIEW_bUnRegisterLayer(DOWNRIGGER_EDIT_LAYER);
  U_VIEW_bUnRegisterLayer(CHART_PLUS_DOWNRIGGER_EDIT_LAYER);
  s_DLMenuCtrl.bMenuActive = FALSE;
  H_DATABASE_bRegisterForDataWithConditions(kCVEW, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(kCVAS, M_DOWNRIGGER, TRUE, FALSE, FALSE);
  s_dr.bModeBoxEnable = true;
  BOOLEAN bModeBox = TRUE;
  if (H_DATABASE_bFetchBoolean(kSDME, &bModeBox, nullptr, nullptr)) s_dr.bModeBoxEnable = bModeBox != FALSE;
  H_DATABASE_bRegisterForDataWithConditions(kSDME, M_DOWNRIGGER, TRUE, FALSE, FALSE);
}

void T_DOWNRIGGER_vSaveDownriggerControl(U8 DrNo, BOOLEAN bSyncRqd) {
  if (DrNo >= DR_MAX_DOWNRIGGERS) return;
  DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[DrNo];
  DOWNRIGGER_vWriteSavedSettings(DrNo);
  T_DOWNRIGGER_vInitLinks();
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  T_DOWNRIGGER_vRefreshTempSettings(s_DLMenuCtrl.u8activeMenuTab);
  rDr.bSyncPending = bSyncRqd;
}
