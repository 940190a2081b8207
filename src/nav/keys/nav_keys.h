// The navigation task's keys: the dialogs that may be open take a key first, then EXIT, CURSOR, the zoom keys,
// MARK, GOTO and INFO act.
#pragma once
#include "ui/keys/keyboard.h"

void T_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
