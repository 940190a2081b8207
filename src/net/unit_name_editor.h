// The unit-name editor: twelve characters stepped through the language's editing alphabet, a "Save" button and
// a save-changes question when the user leaves with a changed name. Saving renames this unit's own entries in
// every source list. Opened from the "Network" tab; its keys come through the Ethernet task.
#pragma once
#include "corvan/types.h"
#include "net/ethernet_names.h"
#include "ui/keys/keyboard.h"

typedef struct {
  S32 nPosition;  // the edited character, 0 to 11
  U32 nIndex;
  char sName[ETH_NAME_LENGTH + 1];
  char sSavedName[ETH_NAME_LENGTH + 1];
  U32 nLang;  // the language of the editing alphabet, taken at opening
  BOOLEAN bNameChanged;
  BOOLEAN bConfirm;  // the save-changes question is shown
} ETH_UNIT_NAME_MENU_CTRL;

// Action of "Unit Name": opens the editor on the "Name" button.
void T_ETHERNET_vUnitNameSetup(void);
// A key while the editor is open (states 1 to 3) and no question is shown; TRUE when accepted.
BOOLEAN T_ETHERNET_bUnitNameKey(const MSG_KEY_CHANGE &k);
// The editor's state, read under RES_NET_DIALOG.
const ETH_UNIT_NAME_MENU_CTRL *T_ETHERNET_psUnitNameCtrl(void);
