// The downrigger task's state, shared by its modules (records, frames, sequences, tick, task frame) and read by
// the tests. Everything but the quick-menu commands and the linked unit's notice runs in the downrigger task.
#pragma once
#include <atomic>

#include "downrigger/downrigger.h"
#include "kernel/timer.h"

typedef struct {
  // Records (mutex 41 guards them and the menu data).
  DOWNRIGGER_CONTROL s_aDownrigger[DR_MAX_DOWNRIGGERS];
  KVX_CONTROL s_aKvxModules[DR_MAX_KVX];
  U8 s_u8NumDownRiggers;
  U8 s_u8ActiveKvxs;
  U8 s_u8LastNumDwnrggrs;
  U8 s_u8LastNumKVXs;
  KVX_TYPES s_tWhichKVX;
  U8 au8LinkMask[4];  // unlinked, links A to C; bit 5 is downrigger 1 ... bit 0 downrigger 6

  // Task frame.
  bool s_bRunSystemFlag;
  bool s_bPOS_mode;
  bool s_bSimulationStarted;
  std::atomic<bool> s_bUnitFound;
  std::atomic<bool> s_bAccessoryUnit;
  std::atomic<bool> s_bGatewayUnit;
  std::atomic<bool> s_bGwReady;
  std::atomic<int> s_eAccesoryStatus;
  U16 s_u16SoftwareVersion;
  MBOX s_mboxAccTsk;
  void *s_vpDownloadControl;
  TIMER_INFO *pPollTimer;
  bool bModeBoxEnable;

  // Sequences.
  std::atomic<int> s_nPendingSequence;
  int s_nActiveSequence;
  U8 s_u8CurrentDownrigger;
  U32 s_nResponseRetryCount;

  // Tick: water depth and zone alarm.
  float s_fDepth;
  int s_nDepthCounter;
  bool s_bDepthValid;
  U16 s_u16DrAvgDepth;
  U8 u8NoDepthTicks;
  U8 u8TimerCtr;
  float db_fDownriggerAlarm;
  bool s_bAlarmActive;
  std::atomic<bool> s_bAlarmCleared;
  U64 s_tTimeAlarmTriggered;  // ms of the kernel clock
  std::atomic<U32> u32TicksForTest;
} DR_STATE;

extern DR_STATE s_dr;

// Resets the whole state (task start, tests).
void DOWNRIGGER_vResetState(void);
// The per-downrigger flag selected by a pending bit (config, mode change, park, stop).
U8 DOWNRIGGER_u8Flag(const DOWNRIGGER_CONTROL &rDr, int nBit);
// Flags downrigger n and the members of its link below the count (park or activation).
void DOWNRIGGER_vFlagWithLink(int n, int nBit);
// Direct unit outside the simulation: bus traffic goes out.
bool DOWNRIGGER_bDirect(void);
// Starts (u32Ms > 0) or stops and releases the poll timer; the downrigger task alone calls it.
void T_DOWNRIGGER_vDownriggerTimer(BOOLEAN bOnOff, U32 u32Ms);
void DOWNRIGGER_vLock(void);
// Writes the thirteen saved settings of record n under the keys of its number, at P_NORMAL.
void DOWNRIGGER_vWriteSavedSettings(int n);
// The thirteen saved fields of one record into another.
void DOWNRIGGER_vCopySavedFields(DOWNRIGGER_CONTROL *pTo, const DOWNRIGGER_CONTROL &rFrom);
void DOWNRIGGER_vUnlock(void);
