// The older navigation dialogs: which one is open, their one draw layer and one key dispatcher, and the
// resets the navigation task calls. At most one dialog is open at a time.
#pragma once
#include "ui/keys/keyboard.h"
#include "view/view.h"

typedef enum : U32 {
  NAV_EDIT_NONE = 0,
  NAV_EDIT_CURRENT_TRACK_APPEARANCE = 2,
  NAV_EDIT_TRACK_DEFAULT = 4,
  NAV_EDIT_SELECT_WAYPOINT = 5,
  NAV_EDIT_AIS_CPA_LIMIT = 12,
  NAV_AIS_LIST = 13,
  NAV_EDIT_SELECT_TWR_POINT = 14,
} NAV_EDIT_STATE;

// Draw function of NAV_EDIT_LAYER (view task).
void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
// TRUE when the open dialog consumed the key (navigation task).
BOOLEAN T_NAV_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Closes the open dialog without its callbacks and without taking RES_NAV_EDIT.
void T_NAV_EDIT_vResetState(void);
// No dialog depends on these; they have no visible effect.
void T_NAV_EDIT_vResetWyptStateTable(void);
void T_NAV_EDIT_vUpdateWyptStateTable(void);
// Reset to defaults: closes the dialog and writes 'SNWS' NAV_WPT_SORT_BY_NAME at the owner priority.
void T_NAV_EDIT_vReset(U32 u32Priority);
// The open dialog.
NAV_EDIT_STATE T_NAV_EDIT_eState(void);
