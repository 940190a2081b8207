// Stand-in declarations of the navigation data manager's key handler and its mark with an icon choice, until
// the group manager is written; the real header replaces this one.
#pragma once
#include "ui/keys/keyboard.h"

// The group manager takes the key while it is open: never, unless a test says so.
BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
// MARK with an icon choice: recorded only, no picker opens and nothing is marked.
void T_NAV_GROUP_vSelectWaypointIconForMark(void);

// Tests: the group manager's answer.
void NAVMGR_KEYS_STANDIN_vSetTakesKeys(BOOLEAN bTakes);
