// The shallow-water depth alarms: one for the unit's own depth, one for the depth a linked unit reports, raised
// and cleared through the alarm task; a user's cancel is passed to the linked unit through the gateway task.
#pragma once
#include "accessory/gateway_data.h"
#include "corvan/types.h"
#include "settings/language.h"
#include "ui/keys/tone.h"

typedef enum : U32 {
  DEPTH_SOURCE_LOCAL_DEPTH = 0,
  DEPTH_SOURCE_REMOTE_DEPTH = 1,
} DEPTH_SOURCE;

typedef enum : U32 {
  DEPTH_ALARM_ACTIVE = 0,
  DEPTH_ALARM_MANUALLY_CANCELLED = 1,
  DEPTH_ALARM_CLEARED = 2,
} DEPTH_ALARM_STATE;

extern const TONE_BURST g_tDepthAlarmTone;
extern const TONE_BURST g_tDepthAlarmReminderTone;
extern const ARRAY_OF_STRING_PTRS Depth_Alarm;
extern const ARRAY_OF_STRING_PTRS Remote_Depth_Alarm;
extern const ARRAY_OF_STRING_PTRS ShallowWater2;
extern const ARRAY_OF_STRING_PTRS Deep_Water;

// The states start cleared; nothing to do.
void S_DEPTHALARM_vInitDepthAlarms(void);
// Depth and set point in metres; a set point of 0 means off.
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                       float fAlarmSetPoint);
// Shallow and deep set points for one source (0 = off).
void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, float fCurrentDepth,
                                                        float fShallowAlarmSetPoint, float fDeepAlarmSetPoint);
// The linked unit cancelled the local or the remote alarm.
void S_DEPTHALARM_vRemotelyCancelledDepthAlarm(void);
void S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm(void);
// The alarm task calls these when the user cancels the alarm.
void vAlarmCancelledCallback(void);
void vRemoteAlarmCancelledCallback(void);
void vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, DEPTH_ALARM_STATE AlarmState, const char *const *pAlarmMsg);

DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource);
// Tests: both alarms cleared and the timers forgotten.
void S_DEPTHALARM_vResetForTest(void);
