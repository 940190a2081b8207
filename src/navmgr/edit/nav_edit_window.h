// The group manager's popup edit window: a titled column of fields with one action row, its value stepping,
// its keys and its two exits for "Save Changes?". Editors are static field tables with their own callbacks.
#pragma once
#include "draw/icon.h"
#include "navmgr/manager/nav_group.h"
#include "settings/language.h"

// A field type, a mask letter, or both.
enum GROUP_MGR_EDIT_TYPE : U8 {
  EDIT_TYPE_INVALID = 0,
  EDIT_TYPE_SAVE = 10,
  EDIT_TYPE_STATIC = 32,
  EDIT_TYPE_00 = '0',
  EDIT_TYPE_01 = '1',
  EDIT_TYPE_03 = '3',
  EDIT_TYPE_05 = '5',
  EDIT_TYPE_07 = '7',
  EDIT_TYPE_09 = '9',
  EDIT_TYPE_ICON_ARRAY = 'A',
  EDIT_TYPE_YESNO = 'B',
  EDIT_TYPE_CHAR = 'C',
  EDIT_TYPE_ICON = 'I',
  EDIT_TYPE_STRING_LIST = 'L',
  EDIT_TYPE_MIXED_CHAR = 'M',
  EDIT_TYPE_COLOR = 'O',
  EDIT_TYPE_WENDRIXSTYLE = 'P',
  EDIT_TYPE_WENDRIXCOLOR = 'R',
  EDIT_TYPE_NS = 'S',
  EDIT_TYPE_TRACKSTYLE = 'T',
  EDIT_TYPE_ICON_VAR = 'V',
  EDIT_TYPE_EW = 'W',
};

typedef void EDIT_HOOK_FUNCTION(void *pWindow);

struct EDIT_FIELD {
  const ARRAY_OF_STRING_PTRS *name;  // nullptr ends the table
  S16 highlight;                     // -1 not current, 0 selected, n >= 1 editing at position n
  GROUP_MGR_EDIT_TYPE type;
  U16 string_len;
  char *value_string;
  const char *candidate_mask;
  S16 left_part_percent;  // 0: 40 %, -1: right-aligned
  BOOLEAN bInactive;
  EDIT_HOOK_FUNCTION *pHookDataFunc;
  // String lists: const ARRAY_OF_STRING_PTRS *const *; icon lists: const U16 *; icon pointers: const ICON *const *.
  const void *pDisplayList;
  U16 nDisplayList;
  BOOLEAN bDisabled;
};

struct POPUP_EDIT_WINDOW;
typedef BOOLEAN EDIT_UPDATE_FUNCTION(POPUP_EDIT_WINDOW *pWindow);
typedef void EDIT_SAVE_FUNCTION(void *pData, U16 u32Index);
typedef void EDIT_CANCEL_FUNCTION(U16 u32Index);

struct POPUP_EDIT_WINDOW {
  POPUP_WINDOW parent;
  EDIT_FIELD *pEditFields;
  BOOLEAN bDirty;
  EDIT_UPDATE_FUNCTION *pUpdateDataFunc;
  EDIT_SAVE_FUNCTION *pSaveFunc;
  EDIT_CANCEL_FUNCTION *pCancelFunc;
  void *pData;
  U16 u32Index;
  BOOLEAN bOutside;
};

// Footer lines are plain texts: the head's ppStrFooter points at a nullptr-terminated array of them.
inline const char *const *NAV_EDITWIN_ppFooter(const POPUP_WINDOW *p) {
  return reinterpret_cast<const char *const *>(p->ppStrFooter);
}
inline void NAV_EDITWIN_vSetFooter(POPUP_WINDOW *p, const char *const *ppLines) {
  p->ppStrFooter = reinterpret_cast<const ARRAY_OF_STRING_PTRS *>(ppLines);
}

// Item numbers that an opener drew for a new item, given back by EXIT.
struct NAV_EDITWIN_ROLLBACK {
  BOOLEAN s_bNewGroupCreated = FALSE;
  S32 s_s32OldGroupCount2Name = 0;
  BOOLEAN s_bNewWaypointCreated = FALSE;
  S32 s_s32OldWaypointCount2Name = 0;
  BOOLEAN s_bNewRouteCreated = FALSE;
};
NAV_EDITWIN_ROLLBACK &NAV_EDITWIN_rRollback(void);

// TRUE while the icon picker opened by MARK is open.
extern BOOLEAN s_bMarkFlag;

extern const ICON *const s_IconListShowHide[2];
extern const ICON *const s_IconListShareLock[2];

void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg);
char T_NAV_GROUP_cEditWindowStepValue(EDIT_FIELD *pEditField, char oldValue, GROUP_MGR_EDIT_TYPE type, BOOLEAN bForward);
void T_NAV_GROUP_vEditWindowSaveAndExit(void);
void T_NAV_GROUP_vEditWindowCancelAndExit(void);

// The destroy function of windows opened outside the manager: closes the manager with them.
void NAV_EDITWIN_vExitDialogDestroy(POPUP_WINDOW *pWin);
// The open edit window, nullptr when the popup is none or not an edit window.
POPUP_EDIT_WINDOW *NAV_EDITWIN_pOpen(void);
// Highlights: the first selectable field 0, every other -1.
void NAV_EDITWIN_vResetHighlights(EDIT_FIELD *pFields);
// Fills the head, makes the window the open popup (x 288, width 384, centred vertically).
void NAV_EDITWIN_vOpen(POPUP_EDIT_WINDOW *pWin, const ARRAY_OF_STRING_PTRS *pTitle, S32 nHeight);
// What an editor's window is made of; none of the editors here has a cancel function.
struct NAV_EDITWIN_SETUP {
  const ARRAY_OF_STRING_PTRS *pTitle;
  S32 nHeight;
  EDIT_FIELD *pFields;
  const char *const *ppFooter;
  POPUP_KEY_FUNCTION *pKeys;
  POPUP_DESTROY_FUNCTION *pDestroy;
  EDIT_UPDATE_FUNCTION *pUpdate;
  EDIT_SAVE_FUNCTION *pSave;
  void *pData;
  U16 u16Index;
  BOOLEAN bOutside;
};
// Fills the window from the set-up, highlights its first selectable field and opens it.
void NAV_EDITWIN_vOpenEditor(POPUP_EDIT_WINDOW *pWin, const NAV_EDITWIN_SETUP &setup);
// The good (TRUE) or bad key click; TRUE, as a key function returns.
BOOLEAN NAV_EDITWIN_bClick(BOOLEAN bGood);
