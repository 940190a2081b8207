// Stand-in declarations of the chart display's services the navigation keys and go-to call, until the chart
// display's contour set-up and information pages are written; the real headers replace this one.
#pragma once
#include "ui/keys/keyboard.h"

// Opens the lake-chart folder for contour following; recorded only.
void T_CHART_vSetVantrelPath(const char *pcPath);
// The information pages take the key when they are open: never, unless a test says so.
BOOLEAN T_NAV_INFO_bHandleKeys(const MSG_KEY_CHANGE *pMsg);

// Tests: the answer of the information pages.
void CHART_NAV_KEYS_STANDIN_vSetInfoTakesKeys(BOOLEAN bTakes);
