// The current track's appearance and the defaults new tracks get: two small editors over one record, drawn
// at fixed places in the middle of the screen.
#pragma once
#include "navmgr/nav_edit_internal.h"

typedef enum : U32 {
  TRK_EDIT_NONE = 0,
  TRK_EDIT_VISIBILITY = 3,
  TRK_EDIT_VISIBILITY_VALUE = 4,
  TRK_EDIT_STYLE = 5,
  TRK_EDIT_STYLE_VALUE = 6,
  TRK_EDIT_COLOR = 7,
  TRK_EDIT_COLOR_VALUE = 8,
  TRK_EDIT_SAVE = 9,
} TRK_EDIT_STATE;

typedef struct {
  TRK_EDIT_STATE eState;
  U32 nLang;
  BOOLEAN bDirty;
  BOOLEAN bVisible;
  U32 u32Style;
  U32 u32ActualColor;   // 0 to 15
  U32 u32ColorSetting;  // defaults only: 0 to 16, 16 a random colour per track
  BOOLEAN bVisibleDirty;
  BOOLEAN bColorDirty;
  BOOLEAN bStyleDirty;
  BOOLEAN bUseRandomColor;
} TRK_EDIT;

constexpr U32 NAV_TRACK_RANDOM_COLOR = 16;

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
// Saves of the two editors and their common cancel (also the "Save Changes?" box's answers).
void T_NAV_vECTSave(void);
void T_NAV_vEDTSave(void);
void T_NAV_vETCancel(void);
// Steppers of the current-track editor; a step past a list's end is refused.
void T_NAV_vETVisibilityUp(void);
void T_NAV_vETVisibilityDown(void);
void T_NAV_vETStyleUp(void);
void T_NAV_vETStyleDown(void);
void T_NAV_vETColorUp(void);
void T_NAV_vETColorDown(void);
// States 2 and 4 inside the dispatcher (RES_NAV_EDIT held): FALSE for keys other than EXIT and the cursor.
BOOLEAN NAV_TRACK_bHandleKeys(const MSG_KEY_CHANGE *pMsg, BOOLEAN bDefaults);
void T_NAV_vCurrentTrackAppearanceRender(BITMAP *pBitmap);
void T_NAV_vTrackDefaultsRender(BITMAP *pBitmap);
// The record, for the dispatcher's tests.
const TRK_EDIT &NAV_TRACK_rEdit(void);
