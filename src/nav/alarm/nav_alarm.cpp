// Navigation alarms: raised on a condition's rising edge, withdrawn on its falling edge unless the user has
// cancelled them meanwhile. The flags are shared with the alarm task, which runs the cancel callbacks.
#include "nav/alarm/nav_alarm.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/alarm/nav_alarm_post.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"

const TONE_BURST g_tNavOffCourseTone = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 150, 50}, {{3600.0f, 2600.0f, 1600.0f}, 400, 150}}, 0};
const TONE_BURST g_tNavOffCourseReminderTone = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 400, 150}, {{3600.0f, 2600.0f, 1600.0f}, 400, 1500}}, 0};

namespace {
// Every language uses this text; the stored AIS alarm text is sized for it with the longest MMSI.
constexpr char kAisAlarmFor[] = "AIS Alarm for";
constexpr char kMmsiLongest[] = " <1073741823>";
static_assert(sizeof kAisAlarmFor - 1 + sizeof kMmsiLongest <= AIS_ALARM_STRING_LEN,
              "sAlarmString too short for the AIS alarm text");
}  // namespace
const ARRAY_OF_STRING_PTRS AIS_Alarm_For = SAME22(kAisAlarmFor);

namespace {

const ARRAY_OF_STRING_PTRS Off_Course_Alarm_Text = SAME22("Off Course Alarm");
const ARRAY_OF_STRING_PTRS Vantrel_Off_Course_Alarm_Text = SAME22("Vantrel Off Course Alarm");
const ARRAY_OF_STRING_PTRS Past_Waypoint_Text = SAME22("Past Waypoint");
const ARRAY_OF_STRING_PTRS Arrival_Alarm_Text = SAME22("Arrival Alarm");
const ARRAY_OF_STRING_PTRS Nearing_Vantrel_End_Text = SAME22("Nearing Vantrel End");
const ARRAY_OF_STRING_PTRS Drift_Alarm_Text = SAME22("Drift Alarm");

constexpr U32 kShownTicks = 5;

struct EdgeFlags {
  std::atomic<BOOLEAN> bActive{FALSE};
  std::atomic<BOOLEAN> bCleared{FALSE};
};

struct TimedFlags {
  EdgeFlags f;
  std::atomic<U32> u32Expires{0};
};

EdgeFlags s_offCourse, s_drift;
TimedFlags s_vnOffCourse, s_vnArrival;
std::atomic<BOOLEAN> s_bPastWaypointAlarmActive{FALSE};
std::atomic<BOOLEAN> s_bArrivalAlarmActive{FALSE};
std::atomic<NAV_ARRIVAL_FN> s_pArrivalFunction{nullptr};
std::atomic<BOOLEAN> s_bArrivalFunctionCalled{FALSE};
std::atomic<U32> s_nArrivalExpires{0};
std::atomic<U32> s_nTick{0};

struct AlarmKind {
  ALARM_PRIORITY ePriority;
  const ARRAY_OF_STRING_PTRS *pText;  // nullptr: the caller's text
  bool bCustomTone;
  void (*pfnCancel)(void);
};

const AlarmKind kKinds[] = {
    {NAV_OFF_COURSE_ALARM, &Off_Course_Alarm_Text, true, T_NAV_vOffCourseAlarmCancelled},
    {NAV_VN_OFFCOURSE_ALARM, &Vantrel_Off_Course_Alarm_Text, true, T_NAV_vVnOffCourseAlarmCancelled},
    {NAV_PAST_WAYPOINT_ALARM, &Past_Waypoint_Text, false, T_NAV_vPastWaypointAlarmCancelled},
    {NAV_ARRIVAL_ALARM, &Arrival_Alarm_Text, false, T_NAV_vArrivalAlarmCancelled},
    {NAV_VN_ARRIVAL_ALARM, &Nearing_Vantrel_End_Text, false, T_NAV_vVnArrivalAlarmCancelled},
    {NAV_DRIFT_ALARM, &Drift_Alarm_Text, true, T_NAV_vDriftAlarmCancelled},
    {AIS_CPA_ALARM, nullptr, false, T_NAV_vAisAlarmCancelled},
};

// Off course and drift: raised once per rising edge; the falling edge withdraws it unless the user did.
void followEdge(BOOLEAN bCondition, EdgeFlags &f, ALARM_PRIORITY ePriority) {
  if (bCondition && !f.bActive) {
    f.bActive = TRUE;
    T_NAV_vSetAlarm(ePriority, nullptr);
  } else if (!bCondition && f.bActive) {
    f.bActive = FALSE;
    if (f.bCleared.exchange(FALSE)) return;
    T_NAV_vClearAlarm(ePriority);
  }
}

// The autopilot's alarms: shown for at most five ticks per rising edge.
void followTimed(BOOLEAN bCondition, TimedFlags &t, ALARM_PRIORITY ePriority) {
  if (bCondition && !t.f.bActive) {
    t.f.bCleared = FALSE;
    t.f.bActive = TRUE;
    T_NAV_vSetAlarm(ePriority, nullptr);
    t.u32Expires = s_nTick + kShownTicks;
  }
  if (bCondition && t.f.bActive) {
    if (!t.f.bCleared && s_nTick >= t.u32Expires) T_NAV_vClearAlarm(ePriority);
  } else if (!bCondition && t.u32Expires != 0 && t.f.bActive) {
    t.f.bActive = FALSE;
    t.u32Expires = 0;
    if (!t.f.bCleared) T_NAV_vClearAlarm(ePriority);
  }
}

// Runs the held arrival function for the past-waypoint (TRUE) or arrival alarm; without one the alarm's flag
// is released here, as its completion would, so later arrivals are raised again.
void runArrival(bool bPastWaypoint) {
  const NAV_ARRIVAL_FN pfn = s_pArrivalFunction;
  if (pfn != nullptr) {
    pfn(bPastWaypoint ? T_NAV_vPastWaypointAlarmCancelledComplete : T_NAV_vArrivalAlarmCancelledComplete);
  } else if (bPastWaypoint) {
    T_NAV_vPastWaypointAlarmCancelledComplete();
  } else {
    T_NAV_vArrivalAlarmCancelledComplete();
  }
}

}  // namespace

void T_NAV_ALARM_vInit(void) {}

BOOLEAN NAV_ALARM_bPostSet(const NAV_ALARM_REQUEST &t) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return FALSE;
  auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  if (pMsg == nullptr) {
    log_me("navigation alarm %d: no message memory", static_cast<int>(t.ePriority));
    return FALSE;
  }
  pMsg->header.Cmd = CMD_ID_SET_ALARM;
  pMsg->Priority = t.ePriority;
  pMsg->bExtended = FALSE;
  pMsg->pMessageString = t.pcText;
  pMsg->InitialToneID = t.eInitial;
  pMsg->pInitialCustomTone = t.pInitial;
  pMsg->ReminderToneID = t.eReminder;
  pMsg->pReminderCustomTone = t.pReminder;
  pMsg->pFunctionAlarmCancel = t.pfnCancel;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) {
    log_me("navigation alarm %d: not sent", static_cast<int>(t.ePriority));
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN NAV_ALARM_bPostClear(ALARM_PRIORITY ePriority) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32Mbox, nullptr, nullptr)) return FALSE;
  auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  if (pMsg == nullptr) {
    log_me("navigation alarm %d: no message memory for the withdrawal", static_cast<int>(ePriority));
    return FALSE;
  }
  pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
  pMsg->Priority = ePriority;
  if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) {
    H_MEMORY_vFree(pMsg);
    return FALSE;
  }
  return TRUE;
}

void T_NAV_vSetAlarm(ALARM_PRIORITY ePriority, const char *pcText) {
  for (const AlarmKind &k : kKinds) {
    if (k.ePriority != ePriority) continue;
    NAV_ALARM_REQUEST t{};
    t.ePriority = ePriority;
    t.pcText = k.pText != nullptr ? (*k.pText)[nCurrentLanguage()] : pcText;
    t.eInitial = k.bCustomTone ? TONE_USE_CUSTOM : TONE_GENERAL_ALERT;
    t.pInitial = k.bCustomTone ? &g_tNavOffCourseTone : nullptr;
    t.eReminder = TONE_USE_CUSTOM;
    t.pReminder = k.bCustomTone ? &g_tNavOffCourseReminderTone : nullptr;
    t.pfnCancel = k.pfnCancel;
    if (NAV_ALARM_bPostSet(t)) log_me("navigation alarm %d raised: %s", static_cast<int>(ePriority), t.pcText);
    return;
  }
}

void T_NAV_vClearAlarm(ALARM_PRIORITY ePriority) {
  if (NAV_ALARM_bPostClear(ePriority)) log_me("navigation alarm %d withdrawn", static_cast<int>(ePriority));
}

void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FN pfnArrival) {
  s_pArrivalFunction = pfnArrival;
  followEdge(bOffCourse, s_offCourse, NAV_OFF_COURSE_ALARM);
  followEdge(bDrift, s_drift, NAV_DRIFT_ALARM);

  if ((bPastWaypoint || bArrival) && !s_bPastWaypointAlarmActive && !s_bArrivalAlarmActive) {
    // The deadline and the called flag come first: the user may cancel as soon as the request is sent.
    s_nArrivalExpires = s_nTick + kShownTicks;
    s_bArrivalFunctionCalled = FALSE;
    if (bPastWaypoint) {
      s_bPastWaypointAlarmActive = TRUE;
      T_NAV_vSetAlarm(NAV_PAST_WAYPOINT_ALARM, nullptr);
    } else {
      s_bArrivalAlarmActive = TRUE;
      T_NAV_vSetAlarm(NAV_ARRIVAL_ALARM, nullptr);
    }
  }
  if ((s_bPastWaypointAlarmActive || s_bArrivalAlarmActive) && s_nTick >= s_nArrivalExpires &&
      !s_bArrivalFunctionCalled.exchange(TRUE)) {
    const bool bPast = s_bPastWaypointAlarmActive;
    T_NAV_vClearAlarm(bPast ? NAV_PAST_WAYPOINT_ALARM : NAV_ARRIVAL_ALARM);
    runArrival(bPast);
  }
  ++s_nTick;
  NAV_NOTES_vTick();
}

void T_NAV_vUpdateVantrelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse) {
  followTimed(bArrival, s_vnArrival, NAV_VN_ARRIVAL_ALARM);
  followTimed(bOffCourse, s_vnOffCourse, NAV_VN_OFFCOURSE_ALARM);
}

void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo *pTarget) {
  if (pTarget == nullptr) return;
  if (bAisAlarm && !pTarget->bAisAlarmActive) {
    pTarget->bAisAlarmActive = TRUE;
    snprintf(pTarget->sAlarmString, sizeof pTarget->sAlarmString, "%s <%lu>", AIS_Alarm_For[nCurrentLanguage()],
             static_cast<unsigned long>(pTarget->aisInfo.MMSI));
    T_NAV_vSetAlarm(AIS_CPA_ALARM, pTarget->sAlarmString);
  } else if (!bAisAlarm && pTarget->bAisAlarmActive) {
    pTarget->bAisAlarmActive = FALSE;
    if (pTarget->bAisAlarmCleared) {
      pTarget->bAisAlarmCleared = FALSE;
      return;
    }
    T_NAV_vClearAlarm(AIS_CPA_ALARM);
  }
}

void T_NAV_vOffCourseAlarmCancelled(void) { s_offCourse.bCleared = TRUE; }
void T_NAV_vDriftAlarmCancelled(void) { s_drift.bCleared = TRUE; }
void T_NAV_vVnOffCourseAlarmCancelled(void) { s_vnOffCourse.f.bCleared = TRUE; }
void T_NAV_vVnArrivalAlarmCancelled(void) { s_vnArrival.f.bCleared = TRUE; }

void T_NAV_vPastWaypointAlarmCancelled(void) {
  if (!s_bArrivalFunctionCalled.exchange(TRUE)) runArrival(true);
}

void T_NAV_vArrivalAlarmCancelled(void) {
  if (!s_bArrivalFunctionCalled.exchange(TRUE)) runArrival(false);
}

void T_NAV_vPastWaypointAlarmCancelledComplete(void) { s_bPastWaypointAlarmActive = FALSE; }
void T_NAV_vArrivalAlarmCancelledComplete(void) { s_bArrivalAlarmActive = FALSE; }

void T_NAV_vAisAlarmCancelled(void) {
  L_MUTEX_LockWait(RES_AIS_DATA);
  ais_DeviceInfo *p = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) {
    if (p->bAisAlarmActive) p->bAisAlarmCleared = TRUE;
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
}

void NAV_ALARM_vResetForTest(void) {
  for (EdgeFlags *f : {&s_offCourse, &s_drift, &s_vnOffCourse.f, &s_vnArrival.f}) {
    f->bActive = FALSE;
    f->bCleared = FALSE;
  }
  s_vnOffCourse.u32Expires = 0;
  s_vnArrival.u32Expires = 0;
  s_bPastWaypointAlarmActive = FALSE;
  s_bArrivalAlarmActive = FALSE;
  s_pArrivalFunction = nullptr;
  s_bArrivalFunctionCalled = FALSE;
  s_nArrivalExpires = 0;
  s_nTick = 0;
  NAV_NOTES_vResetForTest();
}

U32 NAV_ALARM_u32TickForTest(void) { return s_nTick; }
