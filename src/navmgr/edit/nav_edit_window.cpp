// The popup edit window's stepping, keys, exits and opening.
#include "navmgr/edit/nav_edit_window.h"

#include <cstring>

#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_waypoint_icons.h"
#include "navdata/records/nav_records.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_alphabet.h"
#include "settings/database.h"

BOOLEAN s_bMarkFlag = FALSE;

const ICON *const s_IconListShowHide[2] = {&wpt_mngmnt_not_visible_icon, &wpt_mngmnt_visible_icon};
const ICON *const s_IconListShareLock[2] = {&wpt_mngmnt_lock_icon, &wpt_mngmnt_check};

namespace {

NAV_EDITWIN_ROLLBACK s_Rollback;

BOOLEAN good(void) { return NAV_EDITWIN_bClick(TRUE); }
BOOLEAN bad(void) { return NAV_EDITWIN_bClick(FALSE); }

BOOLEAN selectable(const EDIT_FIELD &f) {
  return f.type != EDIT_TYPE_STATIC && !f.bDisabled && !f.bInactive;
}

// The mask letter of position n (1-based); a position past the mask's end is fixed.
char maskAt(const EDIT_FIELD &f, S32 n) {
  if (f.candidate_mask == nullptr || n < 1) return ' ';
  const size_t szMask = std::strlen(f.candidate_mask);
  return static_cast<size_t>(n) <= szMask ? f.candidate_mask[n - 1] : ' ';
}

BOOLEAN isNoStepLetter(char c) {
  return c == EDIT_TYPE_INVALID || c == EDIT_TYPE_SAVE || c == EDIT_TYPE_STATIC || c == EDIT_TYPE_MIXED_CHAR;
}

EDIT_FIELD *currentField(POPUP_EDIT_WINDOW *w) {
  for (EDIT_FIELD *f = w->pEditFields; f != nullptr && f->name != nullptr; ++f) {
    if (f->highlight >= 0) return f;
  }
  return nullptr;
}

// The view task reads the cursor under the data lock.
void setHighlight(EDIT_FIELD *f, S16 n) {
  NAV_LOCK lock;
  f->highlight = n;
}

BOOLEAN update(POPUP_EDIT_WINDOW *w) {
  if (w->pUpdateDataFunc == nullptr) return TRUE;
  NAV_LOCK lock;
  return w->pUpdateDataFunc(w);
}

void closeWindow(POPUP_EDIT_WINDOW *w) {
  s_bMarkFlag = FALSE;
  // The view task draws the window while it is active, under the data lock.
  NAV_LOCK lock;
  if (w->parent.pDestoryFunc != nullptr) w->parent.pDestoryFunc(&w->parent);
  w->parent.bActive = FALSE;
}

// The action row's save: update, store, close.
BOOLEAN saveAndClose(POPUP_EDIT_WINDOW *w) {
  if (w->pSaveFunc != nullptr) {
    if (!update(w)) return bad();
    NAV_LOCK lock;
    w->pSaveFunc(w->pData, w->u32Index);
  }
  closeWindow(w);
  return good();
}

// Up or down among the selectable fields.
BOOLEAN moveField(POPUP_EDIT_WINDOW *w, EDIT_FIELD *cur, BOOLEAN bUp) {
  EDIT_FIELD *target = nullptr;
  if (bUp) {
    for (EDIT_FIELD *f = w->pEditFields; f < cur; ++f) {
      if (selectable(*f)) target = f;
    }
  } else {
    for (EDIT_FIELD *f = cur + 1; f->name != nullptr; ++f) {
      if (selectable(*f)) {
        target = f;
        break;
      }
    }
  }
  if (target == nullptr) return bad();
  {
    // The view task draws the highlights under the data lock: never one field half-moved.
    NAV_LOCK lock;
    cur->highlight = -1;
    target->highlight = 0;
  }
  return good();
}

BOOLEAN stepValue(POPUP_EDIT_WINDOW *w, EDIT_FIELD *f, BOOLEAN bForward) {
  const S32 n = f->highlight;
  const char cLetter = maskAt(*f, n);
  if (f->value_string == nullptr || n > f->string_len || isNoStepLetter(cLetter)) return bad();
  {
    // The value and what the hook derives from it are drawn under the data lock.
    NAV_LOCK lock;
    f->value_string[n - 1] = T_NAV_GROUP_cEditWindowStepValue(f, f->value_string[n - 1],
                                                              static_cast<GROUP_MGR_EDIT_TYPE>(cLetter), bForward);
    w->bDirty = TRUE;
    if (f->pHookDataFunc != nullptr) f->pHookDataFunc(w);
  }
  return good();
}

BOOLEAN derived(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg, CURSOR_POSITION eDir) {
  MSG_KEY_CHANGE copy = *pMsg;
  copy.cursor = eDir;
  return T_NAV_GROUP_bEditWindowHandleKeys(pWin, &copy);
}

BOOLEAN cursorRight(POPUP_WINDOW *pWin, POPUP_EDIT_WINDOW *w, EDIT_FIELD *f, const MSG_KEY_CHANGE *pMsg) {
  if (f->type == EDIT_TYPE_SAVE) return saveAndClose(w);
  for (S32 p = f->highlight + 1; p <= f->string_len; ++p) {
    const char cLetter = maskAt(*f, p);
    if (cLetter == EDIT_TYPE_STATIC) continue;
    {
      NAV_LOCK lock;
      f->highlight = static_cast<S16>(p);
      if (cLetter == EDIT_TYPE_CHAR && f->value_string != nullptr && f->value_string[p - 1] == '\0') {
        f->value_string[p - 1] = ' ';
        f->value_string[p] = '\0';
      }
    }
    return good();
  }
  if (!update(w)) return bad();
  setHighlight(f, 0);
  return derived(pWin, pMsg, CURSOR_SOUTH);
}

BOOLEAN cursorLeft(POPUP_WINDOW *pWin, POPUP_EDIT_WINDOW *w, EDIT_FIELD *f, const MSG_KEY_CHANGE *pMsg) {
  if (f->highlight == 0) return derived(pWin, pMsg, CURSOR_NORTH);
  if (f->highlight >= 2) {
    for (S32 p = f->highlight - 1; p >= 1; --p) {
      if (maskAt(*f, p) != EDIT_TYPE_STATIC) {
        setHighlight(f, static_cast<S16>(p));
        return good();
      }
    }
    setHighlight(f, 1);
    return bad();
  }
  if (!update(w)) return bad();
  setHighlight(f, 0);
  return good();
}

// EXIT gives back an item number that the opener drew.
void rollBack(void) {
  NAV_EDITWIN_ROLLBACK &r = s_Rollback;
  if (r.s_bNewGroupCreated) {
    r.s_bNewGroupCreated = FALSE;
    H_DATABASE_bUpdateEverythingS32(FCID("SGID"), r.s_s32OldGroupCount2Name, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  } else if (r.s_bNewWaypointCreated) {
    r.s_bNewWaypointCreated = FALSE;
    H_DATABASE_bUpdateEverythingS32(FCID("SWID"), r.s_s32OldWaypointCount2Name, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  } else {
    r.s_bNewRouteCreated = FALSE;
  }
}

BOOLEAN exitKey(POPUP_EDIT_WINDOW *w) {
  if (!w->bDirty) {
    if (w->pCancelFunc != nullptr) w->pCancelFunc(w->u32Index);
    closeWindow(w);
  } else {
    NAV_GROUP_STATE &s = NAV_GROUP_rState();
    s.s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vEditWindowSaveAndExit;
    s.s_FuncPtr_NavConf_No = T_NAV_GROUP_vEditWindowCancelAndExit;
    T_NAV_CONF_vSetup(navdlg::Save_Changes[nCurrentLanguage()], T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
  }
  rollBack();
  return good();
}

// A table letter's values; nullptr for the alphabet.
const char *tableOf(char cLetter) {
  switch (cLetter) {
    case EDIT_TYPE_00: return " 0123456789";
    case EDIT_TYPE_01: return "01";
    case EDIT_TYPE_03: return "0123";
    case EDIT_TYPE_05: return "012345";
    case EDIT_TYPE_07: return "01234567";
    case EDIT_TYPE_09: return "0123456789";
    case EDIT_TYPE_NS: return "NS";
    case EDIT_TYPE_EW: return "EW";
    default: return nullptr;
  }
}

}  // namespace

NAV_EDITWIN_ROLLBACK &NAV_EDITWIN_rRollback(void) { return s_Rollback; }

BOOLEAN NAV_EDITWIN_bClick(BOOLEAN bGood) {
  L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  return TRUE;
}

char T_NAV_GROUP_cEditWindowStepValue(EDIT_FIELD *pEditField, char oldValue, GROUP_MGR_EDIT_TYPE type,
                                      BOOLEAN bForward) {
  const S32 v = static_cast<U8>(oldValue);
  const S32 d = bForward ? 1 : -1;
  auto modulo = [&](S32 n) { return static_cast<char>(static_cast<U8>(n <= 0 ? 0 : (v + n + d) % n)); };
  switch (type) {
    case EDIT_TYPE_ICON_ARRAY:
    case EDIT_TYPE_STRING_LIST:
    case EDIT_TYPE_ICON_VAR: return modulo(pEditField != nullptr ? pEditField->nDisplayList : 0);
    case EDIT_TYPE_ICON: return modulo(NAV_ICON_COUNT);
    case EDIT_TYPE_WENDRIXCOLOR: return modulo(17);
    case EDIT_TYPE_TRACKSTYLE: return modulo(5);
    case EDIT_TYPE_COLOR: return static_cast<char>((v + d) & 15);
    case EDIT_TYPE_WENDRIXSTYLE: return static_cast<char>((v + d) & 1);
    case EDIT_TYPE_YESNO: return static_cast<char>(v == 0 ? 1 : 0);
    default: break;
  }
  const char *pcAlphabet = Alphabet[nCurrentLanguage() < NUMBER_OF_LANGUAGES ? nCurrentLanguage() : 0];
  const char *pcTable = tableOf(type);
  if (type == EDIT_TYPE_CHAR) {
    pcTable = pcAlphabet;
    if (oldValue == '\0') oldValue = ' ';
    if (pcTable[0] == '\0') return pcTable[0];
  } else if (pcTable == nullptr) {
    return static_cast<char>(255);
  }
  const char *pcAt = oldValue == '\0' ? nullptr : std::strchr(pcTable, oldValue);
  if (pcAt == nullptr) return pcAlphabet[0];
  const S32 nLen = static_cast<S32>(std::strlen(pcTable));
  const S32 nPos = static_cast<S32>(pcAt - pcTable);
  return pcTable[(nPos + nLen + d) % nLen];
}

BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg) {
  auto *w = reinterpret_cast<POPUP_EDIT_WINDOW *>(pWin);
  switch (pMsg->key) {
    case KEY_BIT_EXIT: return exitKey(w);
    case KEY_BIT_MARK:
      if (!s_bMarkFlag) return TRUE;
      return saveAndClose(w);
    case KEY_BIT_CURSOR: break;
    default: return bad();
  }
  EDIT_FIELD *f = currentField(w);
  if (f == nullptr) return bad();
  switch (pMsg->cursor) {
    case CURSOR_NORTH: return f->highlight >= 1 ? stepValue(w, f, TRUE) : moveField(w, f, TRUE);
    case CURSOR_SOUTH: return f->highlight >= 1 ? stepValue(w, f, FALSE) : moveField(w, f, FALSE);
    case CURSOR_EAST: return cursorRight(pWin, w, f, pMsg);
    case CURSOR_WEST: return cursorLeft(pWin, w, f, pMsg);
    default: return TRUE;
  }
}

POPUP_EDIT_WINDOW *NAV_EDITWIN_pOpen(void) {
  POPUP_WINDOW *p = NAV_GROUP_rState().s_pPopupWindow;
  if (p == nullptr || !p->bActive || p->pDrawFunc != T_NAV_GROUP_vEditWindowDraw) return nullptr;
  return reinterpret_cast<POPUP_EDIT_WINDOW *>(p);
}

void T_NAV_GROUP_vEditWindowSaveAndExit(void) {
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  if (w == nullptr) return;
  if (w->pUpdateDataFunc != nullptr && !w->pUpdateDataFunc(w)) {
    bad();
    return;
  }
  if (w->pSaveFunc != nullptr) w->pSaveFunc(w->pData, w->u32Index);
  closeWindow(w);
  good();
}

void T_NAV_GROUP_vEditWindowCancelAndExit(void) {
  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  if (w == nullptr) return;
  if (w->pCancelFunc != nullptr) w->pCancelFunc(w->u32Index);
  closeWindow(w);
  good();
}

void NAV_EDITWIN_vExitDialogDestroy(POPUP_WINDOW *) { T_NAV_GROUP_vExitDialog(); }

void NAV_EDITWIN_vResetHighlights(EDIT_FIELD *pFields) {
  BOOLEAN bFound = FALSE;
  for (EDIT_FIELD *f = pFields; f->name != nullptr; ++f) {
    f->highlight = -1;
    if (!bFound && selectable(*f)) {
      f->highlight = 0;
      bFound = TRUE;
    }
  }
}

void NAV_EDITWIN_vOpen(POPUP_EDIT_WINDOW *pWin, const ARRAY_OF_STRING_PTRS *pTitle, S32 nHeight) {
  // The view task draws the popup it finds active, under the data lock; the record may be the one on screen.
  NAV_LOCK lock;
  POPUP_WINDOW &h = pWin->parent;
  h.strTitle = pTitle;
  h.nWidth = 384;
  h.nHeight = nHeight;
  h.ptAnchor = POINT{288, (480 - nHeight) / 2};
  h.pDrawFunc = T_NAV_GROUP_vEditWindowDraw;
  if (h.pKeyHandleFunc == nullptr) h.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
  h.pData = nullptr;
  pWin->bDirty = FALSE;
  h.bActive = TRUE;
  NAV_GROUP_rState().s_pPopupWindow = &h;
  log_me("edit window \"%s\" open", pTitle != nullptr ? (*pTitle)[0] : "");
}

void NAV_EDITWIN_vOpenEditor(POPUP_EDIT_WINDOW *pWin, const NAV_EDITWIN_SETUP &setup) {
  NAV_LOCK lock;
  NAV_EDITWIN_vResetHighlights(setup.pFields);
  pWin->pEditFields = setup.pFields;
  NAV_EDITWIN_vSetFooter(&pWin->parent, setup.ppFooter);
  pWin->parent.pKeyHandleFunc = setup.pKeys;
  pWin->parent.pDestoryFunc = setup.pDestroy;
  pWin->pUpdateDataFunc = setup.pUpdate;
  pWin->pSaveFunc = setup.pSave;
  pWin->pCancelFunc = nullptr;
  pWin->pData = setup.pData;
  pWin->u32Index = setup.u16Index;
  pWin->bOutside = setup.bOutside;
  NAV_EDITWIN_vOpen(pWin, setup.pTitle, setup.nHeight);
}
