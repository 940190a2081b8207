// Navigation alarms and notes: the off-course, drift, past-waypoint, arrival, autopilot and AIS alarms raised
// and withdrawn on their conditions' edges, and the short notes and errors of the navigation task, all shown by
// the alarm task (the mailbox under 'TALR'). Nothing is sent when 'TALR' does not exist.
#pragma once
#include <string>

#include "corvan/types.h"
#include "nmea/ais/ais_types.h"
#include "settings/language.h"
#include "ui/info/alarm.h"

// The arrival handling the update hands over: called once per past-waypoint or arrival alarm with the
// completion callback it calls when it is done.
typedef void (*NAV_ARRIVAL_FN)(void (*pfnComplete)(void));

void T_NAV_ALARM_vInit(void);

// Once per update with a valid position: the alarm tick.
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FN pfnArrival);
// The autopilot's nearing-the-end and off-course alarms, after T_NAV_vUpdateAlarms in the same tick.
void T_NAV_vUpdateVantrelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse);
// One AIS target's alarm; the caller holds RES_AIS_DATA.
void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo *pTarget);

// Raises one of the navigation alarms; pcText is used for AIS_CPA_ALARM only and must stay valid while shown.
void T_NAV_vSetAlarm(ALARM_PRIORITY ePriority, const char *pcText);
void T_NAV_vClearAlarm(ALARM_PRIORITY ePriority);

// Notes: "{...}" in the text is replaced by pcParam (removed when there is none); shown for s32Ticks ticks.
void T_NAV_vSetNavUINoteWithTimeout(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, S32 s32Ticks,
                                    BOOLEAN bParamWyptName);
void T_NAV_vSetNavUINote(const ARRAY_OF_STRING_PTRS *pText, const char *pcParam, BOOLEAN bParamWyptName);
void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 s32Ticks);
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText);
// Errors stay until withdrawn, cancelled or replaced.
void T_NAV_vSetNavUIError(const ARRAY_OF_STRING_PTRS *pText);
void T_NAV_vClearNavUIError(void);

// Cancel callbacks, run by the alarm task.
void T_NAV_vOffCourseAlarmCancelled(void);
void T_NAV_vDriftAlarmCancelled(void);
void T_NAV_vVnOffCourseAlarmCancelled(void);
void T_NAV_vVnArrivalAlarmCancelled(void);
void T_NAV_vPastWaypointAlarmCancelled(void);
void T_NAV_vArrivalAlarmCancelled(void);
void T_NAV_vUINoteCancelled(void);
void T_NAV_vUIErrorCancelled(void);
void T_NAV_vAisAlarmCancelled(void);
// Completion callbacks handed to the arrival function.
void T_NAV_vPastWaypointAlarmCancelledComplete(void);
void T_NAV_vArrivalAlarmCancelledComplete(void);

// Custom tones of the off-course, autopilot off-course and drift alarms.
extern const TONE_BURST g_tNavOffCourseTone;
extern const TONE_BURST g_tNavOffCourseReminderTone;

extern const ARRAY_OF_STRING_PTRS AIS_Alarm_For;
extern const ARRAY_OF_STRING_PTRS GPS_Fix_Required;
extern const ARRAY_OF_STRING_PTRS Out_Of_Waypoint_Memory;

// Tests: every flag and counter back to start; the last note or error composed (sent or not).
void NAV_ALARM_vResetForTest(void);
std::string NAV_ALARM_sLastNoteForTest(void);
// Tests: the alarm tick and the note countdown.
U32 NAV_ALARM_u32TickForTest(void);
S32 NAV_ALARM_s32NoteCountdownForTest(void);
BOOLEAN NAV_ALARM_bUIErrorActiveForTest(void);
