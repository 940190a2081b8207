// Stand-in of the navigation alarm's ready-made notes until the navigation alarms are written.
#pragma once
#include "corvan/types.h"

// Shows a ready-made text as a navigation note; the stand-in logs it and keeps the last one.
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText);
// Tests: the last note (empty when none since the reset).
const char *NAV_ALARM_STANDIN_pcLastNote(void);
void NAV_ALARM_STANDIN_vReset(void);
