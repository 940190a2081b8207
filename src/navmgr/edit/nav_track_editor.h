// The editors of the unit's own tracks (edit, save as) and of recorded paths (from the manager and from the
// chart), and the two requests to start and stop recording a path.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

struct TRACK_INFO {
  TRACK_HEADER trackHeader;
  U8 u8TrackVisible, u8TrackStyle, u8TrackColor;
};
struct WENDRIX_INFO {
  WENDRIX_HEADER WendrixHeader;
  U8 u8WendrixVisible, u8WendrixStyle, u8WendrixColor;
};

void T_NAV_GROUP_vEditTrack(U32 u32Ignored);
void T_NAV_GROUP_vSaveAsTrack(U32 u32Ignored);
void T_NAV_GROUP_vEditTrackStyleChange(void *pEditWin);
void T_NAV_GROUP_vEditWendrixStyleChange(void *pEditWin);
BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateEditDataWendrix(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveTrack(void *pData, U16 nIndex);
void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U16 nIndex);
void T_NAV_GROUP_vSaveWendrix(void *pData, U16 nIndex);
void T_NAV_GROUP_vEditWendrix(U32 u32Ignored);
void T_NAV_GROUP_vEditSelectedWendrix_Setup(U32 nWendrixIndex, BOOLEAN bFromManager);
// The manager's layer while the path editor runs over the chart: the note, then the popup.
void T_NAV_GROUP_vWendrixSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_NAV_GROUP_vNewWendrix(U32 u32Ignored);
void T_NAV_GROUP_vStopWendrixRecording(U32 u32Ignored);

// Tests: the windows.
POPUP_EDIT_WINDOW &NAV_TRACKED_rEditWindow(void);
POPUP_EDIT_WINDOW &NAV_TRACKED_rSaveAsWindow(void);
POPUP_EDIT_WINDOW &NAV_TRACKED_rWendrixWindow(void);
