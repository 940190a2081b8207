// The waypoint settings window (default icon 'SWDI', icon choice on MARK 'STOS') and the icon picker that MARK
// opens; both run on the manager's machinery without its list and close the manager with them.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

struct WAYPOINT_SETTINGS {
  U8 u8DefaultWaypointIcon;
  BOOLEAN s_bTurnOnSelection;
};
struct WAYPOINT_ICON {
  U8 u8WaypointIconUsed;
};

void T_NAV_GROUP_vWaypointSettings_Setup(void);
void T_NAV_GROUP_vEditWaypointSettingsDiag(void);
BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U16 u16Index);
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U16 u16Index);
// Draw function of the manager's layer while a window runs without the list: the note, then the popup.
void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// The manager's keys (dialog-box priority) and its layer with the render above.
void NAV_WPTSET_vRegisterDialog(void);

// Tests: the two windows and the position MARK captured.
POPUP_EDIT_WINDOW &NAV_WPTSET_rSettingsWindow(void);
POPUP_EDIT_WINDOW &NAV_WPTSET_rPickerWindow(void);
POINT NAV_WPTSET_ptSavedBeforeMark(void);
