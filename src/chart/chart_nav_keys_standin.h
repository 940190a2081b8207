// Stand-in declarations of the chart display's information pages the navigation keys call, until they are
// written; the real header replaces this one.
#pragma once
#include "ui/keys/keyboard.h"

// The information pages take the key when they are open: never, unless a test says so.
BOOLEAN T_NAV_INFO_bHandleKeys(const MSG_KEY_CHANGE *pMsg);

// Tests: the answer of the information pages.
void CHART_NAV_KEYS_STANDIN_vSetInfoTakesKeys(BOOLEAN bTakes);
