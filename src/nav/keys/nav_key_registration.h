// The navigation task's keys while one of its views shows: the zoom keys, INFO and CURSOR.
#pragma once
#include "corvan/types.h"

// Takes the keys on entering a navigation view (or pane) and gives them back on leaving it; -3 for the
// current view or split.
void T_NAV_vCheckKeyRegistration(S32 s32View, S32 s32Split);

// Tests: forget the registration without telling the keyboard task.
void NAV_KEYREG_vResetForTest(void);
BOOLEAN NAV_KEYREG_bRegistered(void);
