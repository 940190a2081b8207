// Alarms on NMEA 2000 data: depth, temperatures, total fuel and the engine status flags, checked once per view
// tick against thresholds and enables the alarm menus write, raised and cleared through the alarm task.
#pragma once
#include <utility>
#include <vector>

#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/alarm.h"

// Asks the alarm task ('TALR') to raise an alarm with that text and first tone; nothing without the task.
void N2K_vPostAlarmSet(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text, TONE_SEQUENCE eTone);
// Asks the alarm task ('TALR') to withdraw an alarm, with that message priority.
void N2K_vPostAlarmClear(ALARM_PRIORITY eAlarm, PRIORITY messagePriority);

enum COMPARER : U32 {
  LOWER = 0,    // alarm below the threshold
  GREATER = 1,  // alarm above it
  EQUALER = 2,  // alarm when the value equals the enable value
};

class CAlarm {
 public:
  static CAlarm *pGetInstance();
  static void vReleaseAlarmInstance();
  // Checks every rule against the current values; an id without a valid value changes nothing.
  void OnTick();
  void vCheckNMEA2KAlarms(U32 u32DataId, const DB_DATA_TYPE *pRaw);
  void vAddAlarm(ALARM_PRIORITY ePriority, const ARRAY_OF_STRING_PTRS &text);
  void vClearAlarm(ALARM_PRIORITY ePriority);
  // Tests: whether the rule of that alarm is set.
  bool bActivated(ALARM_PRIORITY ePriority) const;

  struct CAlarmProperty {
    U32 m_DataID;
    COMPARER m_Comparer;
    BOOLEAN m_bActivated;
    const ARRAY_OF_STRING_PTRS *m_pMessage;
    FOURCHARID m_fcid;   // threshold or enable
    FOURCHARID m_ufcid;  // the user's unit of the threshold; 0 for a plain number
    float m_fMinValue;   // the off boundary
  };

 private:
  CAlarm();
  // Insertion order is the order of checking.
  std::vector<std::pair<ALARM_PRIORITY, CAlarmProperty>> m_Alarms;
  static CAlarm *s_pInstance;
};
