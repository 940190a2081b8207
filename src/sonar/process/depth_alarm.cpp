#include "sonar/process/depth_alarm.h"

#include <atomic>

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "settings/database.h"
#include "sonar/water/gateway_flag.h"
#include "ui/info/alarm.h"
#include "util/convert.h"

const TONE_BURST g_tDepthAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST g_tDepthAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};
const ARRAY_OF_STRING_PTRS Depth_Alarm = SAME22("Depth Alarm");
const ARRAY_OF_STRING_PTRS Remote_Depth_Alarm = SAME22("Remote Depth Alarm");
const ARRAY_OF_STRING_PTRS ShallowWater2 = SAME22("Shallow Water2");
const ARRAY_OF_STRING_PTRS Deep_Water = SAME22("Deep Water");

namespace {

constexpr U32 kHoldMs = 5001;

// Written by the processing task, the alarm task and the gateway task; each write is a whole state.
std::atomic<DEPTH_ALARM_STATE> s_bAlarmActive[2] = {DEPTH_ALARM_CLEARED, DEPTH_ALARM_CLEARED};
std::atomic<U32> s_u32LastShallowMs{0};
std::atomic<U32> s_u32LastShallow2Ms{0};

float hysteresisMetres() { return static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET)); }
U32 nowMs() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }
U32 slot(DEPTH_SOURCE e) { return e == DEPTH_SOURCE_REMOTE_DEPTH ? 1 : 0; }

void setState(DEPTH_SOURCE eSource, DEPTH_ALARM_STATE eState, const char *const *pText, bool bPost) {
  s_bAlarmActive[slot(eSource)] = eState;
  if (bPost) vPostDepthAlarmMessage(eSource, eState, pText);
}

// The shallow set point: TRUE when it raised the alarm.
bool shallowCheck(DEPTH_SOURCE eSource, float fDepth, float fSetPoint, std::atomic<U32> &lastShallow,
                  const char *const *pText) {
  const DEPTH_ALARM_STATE eState = s_bAlarmActive[slot(eSource)];
  if (fSetPoint == 0.0f) {
    if (eState == DEPTH_ALARM_ACTIVE) setState(eSource, DEPTH_ALARM_CLEARED, nullptr, true);
    return false;
  }
  if (fDepth <= fSetPoint) {
    lastShallow = nowMs();
    if (eState == DEPTH_ALARM_CLEARED) {
      setState(eSource, DEPTH_ALARM_ACTIVE, pText, true);
      return true;
    }
    return false;
  }
  if (eState == DEPTH_ALARM_MANUALLY_CANCELLED) {
    setState(eSource, DEPTH_ALARM_CLEARED, nullptr, false);  // re-armed; the alarm task already removed it
    return false;
  }
  if (fDepth <= fSetPoint + hysteresisMetres() && nowMs() - lastShallow < kHoldMs) return false;
  if (eState == DEPTH_ALARM_ACTIVE) setState(eSource, DEPTH_ALARM_CLEARED, nullptr, true);
  return false;
}

void sendCancelToGateway(U32 u32DataType) { SONAR_vPostGatewayFlag(u32DataType, "depth alarm"); }

}  // namespace

void S_DEPTHALARM_vInitDepthAlarms(void) {}

DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource) { return s_bAlarmActive[slot(eDepthSource)]; }

void S_DEPTHALARM_vResetForTest(void) {
  s_bAlarmActive[0] = DEPTH_ALARM_CLEARED;
  s_bAlarmActive[1] = DEPTH_ALARM_CLEARED;
  s_u32LastShallowMs = 0;
  s_u32LastShallow2Ms = 0;
}

void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                       float fAlarmSetPoint) {
  shallowCheck(eDepthSource, fCurrentDepth, fAlarmSetPoint, s_u32LastShallowMs, nullptr);
}

void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                        float fShallowAlarmSetPoint, float fDeepAlarmSetPoint) {
  if (shallowCheck(eDepthSource, fCurrentDepth, fShallowAlarmSetPoint, s_u32LastShallow2Ms, ShallowWater2)) return;
  const DEPTH_ALARM_STATE eState = s_bAlarmActive[slot(eDepthSource)];
  if (fDeepAlarmSetPoint == 0.0f) {
    if (eState == DEPTH_ALARM_ACTIVE) setState(eDepthSource, DEPTH_ALARM_CLEARED, nullptr, true);
    return;
  }
  if (fCurrentDepth >= fDeepAlarmSetPoint) {
    s_u32LastShallow2Ms = nowMs();
    if (eState == DEPTH_ALARM_CLEARED) setState(eDepthSource, DEPTH_ALARM_ACTIVE, Deep_Water, true);
    return;
  }
  if (eState == DEPTH_ALARM_MANUALLY_CANCELLED) {
    setState(eDepthSource, DEPTH_ALARM_CLEARED, nullptr, false);
    return;
  }
  if (fCurrentDepth >= fDeepAlarmSetPoint - hysteresisMetres() && nowMs() - s_u32LastShallow2Ms < kHoldMs) return;
  if (eState == DEPTH_ALARM_ACTIVE) setState(eDepthSource, DEPTH_ALARM_CLEARED, nullptr, true);
}

void S_DEPTHALARM_vRemotelyCancelledDepthAlarm(void) {
  vPostDepthAlarmMessage(DEPTH_SOURCE_LOCAL_DEPTH, DEPTH_ALARM_CLEARED, nullptr);
  s_bAlarmActive[0] = DEPTH_ALARM_MANUALLY_CANCELLED;
}

void S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm(void) {
  vPostDepthAlarmMessage(DEPTH_SOURCE_REMOTE_DEPTH, DEPTH_ALARM_CLEARED, nullptr);
  s_bAlarmActive[1] = DEPTH_ALARM_MANUALLY_CANCELLED;
}

void vAlarmCancelledCallback(void) {
  s_bAlarmActive[0] = DEPTH_ALARM_MANUALLY_CANCELLED;
  log_me("depth alarm cancelled by the user");
  sendCancelToGateway(GW_DP_Cancel_Depth_Alarm);
}

void vRemoteAlarmCancelledCallback(void) {
  s_bAlarmActive[1] = DEPTH_ALARM_MANUALLY_CANCELLED;
  log_me("remote depth alarm cancelled by the user");
  sendCancelToGateway(GW_DP_Cancel_Remote_Depth_Alarm);
}

void vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_STATE AlarmState, const char *const *pAlarmMsg) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return;
  const bool bRemote = eDepthSource == DEPTH_SOURCE_REMOTE_DEPTH;
  const ALARM_PRIORITY ePriority = bRemote ? REMOTE_DEPTH_ALARM : DEPTH_ALARM;
  if (AlarmState != DEPTH_ALARM_ACTIVE) {
    auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
    if (pMsg == nullptr) return;
    pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
    pMsg->Priority = ePriority;
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
    return;
  }
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = ePriority;
  if (pAlarmMsg == nullptr) pAlarmMsg = bRemote ? Remote_Depth_Alarm : Depth_Alarm;
  pMsg->pMessageString = pAlarmMsg[nCurrentLanguage()];
  pMsg->InitialToneID = TONE_USE_CUSTOM;
  pMsg->pInitialCustomTone = &g_tDepthAlarmTone;
  pMsg->ReminderToneID = TONE_USE_CUSTOM;
  pMsg->pReminderCustomTone = &g_tDepthAlarmReminderTone;
  pMsg->pFunctionAlarmCancel = bRemote ? vRemoteAlarmCancelledCallback : vAlarmCancelledCallback;
  log_me("depth alarm raised: %s", pMsg->pMessageString);
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}
