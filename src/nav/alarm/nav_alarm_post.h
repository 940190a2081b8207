// Requests to the alarm task shared by the navigation alarms and the notes; nothing outside src/nav/alarm
// includes this.
#pragma once
#include "ui/info/alarm.h"

// One alarm request at message priority 3; nothing is sent when 'TALR' does not exist (FALSE).
typedef struct {
  ALARM_PRIORITY ePriority;
  const char *pcText;
  TONE_SEQUENCE eInitial;
  const TONE_BURST *pInitial;
  TONE_SEQUENCE eReminder;
  const TONE_BURST *pReminder;
  void (*pfnCancel)(void);
} NAV_ALARM_REQUEST;
BOOLEAN NAV_ALARM_bPostSet(const NAV_ALARM_REQUEST &tRequest);
BOOLEAN NAV_ALARM_bPostClear(ALARM_PRIORITY ePriority);

// The note countdown, one tick (the last step of the alarm tick).
void NAV_NOTES_vTick(void);
void NAV_NOTES_vResetForTest(void);
