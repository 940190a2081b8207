// The "Network" tab of the main menu and the Ethernet task's full-screen network source menu: a row of source
// tabs, the shown tab's candidates with the chosen one marked, and a status page of every kind's chosen source.
// The Ethernet task takes the keys while a menu of its own or a source question is on screen and passes them on
// to the question, the unit-name editor or the source menu. Everything is guarded by RES_NET_DIALOG.
#pragma once
#include "corvan/types.h"
#include "net/netsource_lists.h"
#include "ui/keys/keyboard.h"

// eEthMenuState of the set-up control.
enum ETH_MENU_STATE : U32 {
  UNIT_EDIT_NONE = 1,
  UNIT_EDIT_NAME = 2,
  UNIT_EDIT_SAVE = 3,
  TAB_SELECT = 4,
  NET_SOURCE_SELECT = 5,
  NET_SOURCE_SAVE = 6,
};

// TRUE registers the "Network" tab with "Unit Name", "Network Source Setup" and "Share Waypoints"; FALSE removes
// the items, then the tab.
void T_ETHERNET_vRegisterNetworkMenus(BOOLEAN bNetworkEnable);
// Opens the source menu on the status tab; does nothing while a menu of the task is open.
void T_ETHERNET_vNetworkSourceSetup(void);
// Closes the source menu or the unit-name editor, whichever is open.
void T_ETHERNET_vRemoveEthMenus(void);
// The defaults: the menu closed, the status tab shown, the status page at its top.
void T_ETHERNET_vResetNetworkMenu(void);
// Takes the keys when a menu of the task is open or a question shown and they are not held; releases them
// when neither is the case and they are held.
void T_ETHERNET_vUpdateKeyRegistration(void);
// The question box came (TRUE: keys taken, its layer registered) or went (keys updated, layer removed).
void T_ETHERNET_vShowQuestionBox(BOOLEAN bShow);
// One key-change message of mailbox 45.
void T_ETHERNET_vHandleKeys(const MSG_KEY_CHANGE *pKey);
// The accepted and refused key clicks.
void T_ETHERNET_vKeyClick(BOOLEAN bGood);

// For the drawing and the tests, under the lock: the highlighted entry of the shown tab (null when none),
// the status page's first row and whether the task holds its keys.
NETSOURCE_ITEM *T_ETHERNET_psActiveItem(void);
U8 T_ETHERNET_u8StatusTopItem(void);
BOOLEAN T_ETHERNET_bKeysRegistered(void);
