// The electronic anchor (Strelloq) and the user's navigation commands to the motor: the rule that allows
// navigation with the motor at all, the actions behind the quick entries and keys, the motor's anchor messages and
// the anchor waypoint's icon and status given back when the anchor ends.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// Allowed := motor connected, navigation enabled, no lockout; "IPNE", "SNNE" and the motor follow, and the menus
// are rebuilt. TRUE when it changed.
BOOLEAN T_VANTREL_bCheckNavAllowed(void);
// The anchor or a navigation ended: the anchor's entries and the anchor waypoint's icon and status back.
void T_VANTREL_vCancelNavigationPause(void);

// Actions of the quick entries and keys (run in the menu's or the key's task); each signals the key click.
void T_VANTREL_vStartStrelloq(void);
void T_VANTREL_vSaveStrelloq(void);
void T_VANTREL_vCancelAutoPilot(void);
void T_VANTREL_vResumeNavigation(void);
void T_VANTREL_vReverseNavigation(void);
void T_VANTREL_vCancelNavigation(void);
// The Bluetooth remote's held MARK: the anchor on, or off while it holds.
void T_VANTREL_vBluetoothRemoteStrelloq(void);
// The heading autopilot: toward the cursor's bearing while the cursor is active, else on the present heading.
void T_VANTREL_vStartAutoPilot(void);
// The motor goes to the cursor waypoint (made at the cursor when there is none) and anchors there.
void T_VANTREL_vStrelloqHere(void);
// An anchor waypoint: marked here while the cursor is active or without a motor, else by the motor.
void T_VANTREL_vMarkStrelloq(void);

BOOLEAN T_VANTREL_bGmsgStartStrelloq(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgGoToStrelloq(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
