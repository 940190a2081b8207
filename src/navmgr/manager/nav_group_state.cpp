// The group manager's state, opening, drawing entry, closings, timed note and the small queries.
#include <cstdio>
#include <new>

#include "chart/views/chart_view.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu.h"

namespace {

NAV_GROUP_STATE s_State;
POPUP_ALARMWINDOW s_NoteCentred, s_NoteLeft;
// The notes keep their own copy: callers (the store among them) pass texts that do not outlive the call.
char s_acNoteCentred[256], s_acNoteLeft[256];

constexpr U32 kKeysButCursor = 0xFFEF, kEveryKeyButPower = 0xFFFE;

void setNote(POPUP_ALARMWINDOW &note, char (&acCopy)[256], const char *pcText, U32 u32Countdown,
             POPUP_DRAW_FUNCTION *pDraw) {
  // The view task draws the note under the data lock; the record may be the one on screen.
  NAV_LOCK lock;
  note = POPUP_ALARMWINDOW{};
  std::snprintf(acCopy, sizeof acCopy, "%s", pcText != nullptr ? pcText : "");
  note.pStrMessage = acCopy;
  note.nUINoteCountdown = u32Countdown;
  note.parent.pDrawFunc = pDraw;
  note.pExitHandleFunc = T_NAV_GROUP_vExitAlarmMessage;
  note.parent.bActive = TRUE;
  s_State.s_bNoteFirstTick = TRUE;
  s_State.s_pPopupAlarmWindow = &note;
}

void drawNote(POPUP_WINDOW *pPopup, BITMAP *pBitmap, JUSTIFICATION eText) {
  const auto *pNote = reinterpret_cast<POPUP_ALARMWINDOW *>(pPopup);
  if (pNote == nullptr || pNote->pStrMessage == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, pNote->pStrMessage, std_11x14_font_def_ptr, 2, 426, nullptr, nullptr, eText,
                       JUSTIFICATION_CENTER);
}

void unregisterKeysAndLayer(void) {
  U_KEYBOARD_bUnregisterKeys(M_NAV, kEveryKeyButPower);
  U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
}

// Exit and reset: collection first, then the chart, keys, layer and the active menu.
void closeWithCollection(void) {
  if (s_State.s_InputState == STATE_SLEEP) return;
  {
    // The view task reads the state under the data lock before it draws the manager.
    NAV_LOCK lock;
    s_State.s_InputState = STATE_SLEEP;
  }
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  T_CHART_vEnableChartInPopupWindow(FALSE);
  unregisterKeysAndLayer();
  T_MENU_vUpdateActivateMenu(NO_MENU);
  log_me("group manager closed");
}


}  // namespace

NAV_GROUP_STATE &NAV_GROUP_rState(void) { return s_State; }

void NAV_GROUP_vResetState(void) {
  s_State.~NAV_GROUP_STATE();
  new (&s_State) NAV_GROUP_STATE();
  s_NoteCentred = POPUP_ALARMWINDOW{};
  s_NoteLeft = POPUP_ALARMWINDOW{};
}

std::pair<std::string, U32> NAV_GROUP_TakeNote(void) {
  std::pair<std::string, U32> note;
  NAV_LOCK lock;
  POPUP_ALARMWINDOW *pNote = s_State.s_pPopupAlarmWindow;
  if (pNote != nullptr && pNote->pStrMessage != nullptr) note = {pNote->pStrMessage, pNote->nUINoteCountdown};
  s_State.s_pPopupAlarmWindow = nullptr;
  return note;
}

U32 NAV_GROUP_u32FontHeight(void) { return G_STRING_u32GetHeight(std_11x14_font_def_ptr); }

void T_NAV_GROUP_vSetup(void) {
  NAV_GROUP_STATE &s = s_State;
  T_MENU_vUpdateActivateMenu(MAIN_GRP_MENU);
  T_NAV_GROUP_vSwitchToBrowseMode();
  {
    // The view task may still be drawing a manager that closes with the next frame: it reads this under the lock.
    NAV_LOCK lock;
    s.s_FuncPtr_MultiSelectDone = nullptr;
    s.s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    s.s_u16HighlightIndex = 0;
    s.s_u16CurrentGroupPathDepth = 1;
    s.s_InputState = STATE_ITEM_LIST;
    const U32 h = NAV_GROUP_u32FontHeight();
    s.s_u16MaxShowItems = static_cast<U16>((429 - 5 * h) / (h + 9));
    if (s.s_u16MaxShowItems > NAV_GROUP_PAGE_MAX) s.s_u16MaxShowItems = NAV_GROUP_PAGE_MAX;
  }
  const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
  {
    NAV_LOCK lock;
    if (NAV_GROUP_bIsGroupLink(u16Default)) {
      T_NAV_GROUP_bEnterGroup(u16Default, 0xFFFF);
    } else if (NAV_GROUP_bIsRouteLink(u16Default)) {
      T_NAV_GROUP_bEnterRoute(u16Default, 0xFFFF);
    }
    T_NAV_GROUP_vComputeChartScale();
    if (!NAV_GROUP_bIsRouteLink(u16Default)) T_NAV_GROUP_vGenerateGroupPath(u16Default);
  }
  U_KEYBOARD_bRegisterKeys(M_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE,
                        nullptr, nullptr, nullptr);
  T_CHART_vEnableChartInPopupWindow(TRUE);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  log_me("group manager open");
}

void T_NAV_GROUP_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  NAV_GROUP_STATE &s = s_State;
  NAV_LOCK lock;
  if (s.s_InputState == STATE_SLEEP) return;
  const U16 u16Dir = s.s_u16CurrentGroupID;
  BOOLEAN bStale = FALSE;
  if (NAV_GROUP_bIsGroupLink(u16Dir)) {
    bStale = T_NAV_pGetGroupSlot(u16Dir) == nullptr || !T_NAV_GROUP_bIsValidAllParentGroup(u16Dir);
  } else if (NAV_GROUP_bIsRouteLink(u16Dir)) {
    bStale = T_NAV_pGetRoute(u16Dir & 0x7FF) == nullptr;
  }
  if (bStale) {
    const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
    if (T_NAV_pGetGroupSlot(u16Default) != nullptr && T_NAV_GROUP_bIsValidAllParentGroup(u16Default)) {
      T_NAV_GROUP_bEnterDirectory(u16Default, 0xFFFF);
      T_NAV_GROUP_vGenerateGroupPath(u16Default);
    } else {
      const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
      T_NAV_GROUP_bEnterDirectory(u16Root, 0xFFFF);
      T_NAV_GROUP_vGenerateGroupPath(u16Root);
      T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
    }
    if (s.s_InputState != STATE_ITEM_LIST) s.s_u16HighlightIndex = 0xFFFF;
  }
  T_NAV_GROUP_vDrawMainFrame(pBitmap, pWindow);
  T_NAV_GROUP_vDrawPopups(pBitmap);
}

void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap) {
  NAV_GROUP_STATE &s = s_State;
  POPUP_ALARMWINDOW *pNote = s.s_pPopupAlarmWindow;
  if (pNote != nullptr && pNote->parent.bActive && pNote->parent.pDrawFunc != nullptr) {
    pNote->parent.pDrawFunc(&pNote->parent, pBitmap);
  }
  POPUP_WINDOW *pPopup = s.s_pPopupWindow;
  if (pPopup != nullptr && pPopup->bActive && pPopup->pDrawFunc != nullptr) pPopup->pDrawFunc(pPopup, pBitmap);
}

void T_NAV_GROUP_vExitMainWindow(void) { closeWithCollection(); }
void T_NAV_GROUP_vReset(U32) { closeWithCollection(); }

void T_NAV_GROUP_vShutdown(void) {
  if (s_State.s_InputState == STATE_SLEEP) return;
  {
    // The view task reads the state under the data lock before it draws the manager.
    NAV_LOCK lock;
    s_State.s_InputState = STATE_SLEEP;
  }
  unregisterKeysAndLayer();
  T_CHART_vEnableChartInPopupWindow(FALSE);
}

void T_NAV_GROUP_vExitDialog(void) {
  {
    NAV_LOCK lock;
    s_State.s_InputState = STATE_SLEEP;
  }
  unregisterKeysAndLayer();
}

BOOLEAN T_NAV_GROUP_vWindowExist(void) { return s_State.s_InputState != STATE_SLEEP ? TRUE : FALSE; }
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void) { return s_State.s_InputState == STATE_SLEEP ? TRUE : FALSE; }
void T_NAV_GROUP_vSetCurrentHighlight(U16 link) { s_State.s_u16NewMarkedWpUid = link; }

void T_NAV_GROUP_vHandleNewData(const MESSAGE_NEW_DATA *) {
  NAV_GROUP_STATE &s = s_State;
  POPUP_ALARMWINDOW *pNote = s.s_pPopupAlarmWindow;
  if (pNote != nullptr && pNote->parent.bActive && pNote->pExitHandleFunc != nullptr) pNote->pExitHandleFunc();
  if (s.s_InputState == STATE_SLEEP) return;
  POPUP_WINDOW *pPopup = s.s_pPopupWindow;
  if (pPopup != nullptr && pPopup->bActive && pPopup->pKeyHandleFunc != nullptr) return;
  U32 u32Last = 0xFFFF;
  H_DATABASE_bFetchU32(FCID("CLWC"), &u32Last, nullptr, nullptr);
  {
    NAV_LOCK lock;
    s.s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_bEnterDirectory(s.s_u16CurrentGroupID, static_cast<U16>(u32Last));
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_vHandleUpdateNAVUITimer(void) {
  NAV_GROUP_STATE &s = s_State;
  s.s_u32NavTimerCount = s.s_u32NavTimerCount >= 0xFFFF ? 0 : s.s_u32NavTimerCount + 1;
  POPUP_ALARMWINDOW *pNote = s.s_pPopupAlarmWindow;
  if (pNote == nullptr || pNote->nUINoteCountdown < 1 || pNote->nUINoteCountdown > 65534 || !pNote->parent.bActive) {
    return;
  }
  if (s.s_bNoteFirstTick) {
    s.s_bNoteFirstTick = FALSE;
    s.s_u32NavTimerCount = 0;
  }
  if (s.s_u32NavTimerCount == pNote->nUINoteCountdown) {
    NAV_LOCK lock;
    s.s_pPopupAlarmWindow = nullptr;
  }
}

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, U32 u32Countdown) {
  setNote(s_NoteCentred, s_acNoteCentred, pcText, u32Countdown, T_NAV_GROUP_vDrawAlarmMessage);
}

void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *pcText, U32 u32Countdown) {
  setNote(s_NoteLeft, s_acNoteLeft, pcText, u32Countdown, T_NAV_GROUP_vDrawAlarmMessageLeft);
}

BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void) {
  NAV_LOCK lock;
  POPUP_ALARMWINDOW *pNote = s_State.s_pPopupAlarmWindow;
  if (pNote != nullptr) pNote->parent.bActive = FALSE;
  s_State.s_pPopupAlarmWindow = nullptr;
  return TRUE;
}

void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pPopup, BITMAP *pBitmap) {
  drawNote(pPopup, pBitmap, JUSTIFICATION_CENTER);
}
void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pPopup, BITMAP *pBitmap) {
  drawNote(pPopup, pBitmap, JUSTIFICATION_LEFT);
}

void T_NAV_GROUP_vNavConfYes(void) {
  if (s_State.s_FuncPtr_NavConf_Yes == nullptr) return;
  NAV_LOCK lock;
  s_State.s_FuncPtr_NavConf_Yes();
  s_State.s_FuncPtr_NavConf_Yes = nullptr;
}

void T_NAV_GROUP_vNavConfNo(void) {
  if (s_State.s_FuncPtr_NavConf_No == nullptr) return;
  NAV_LOCK lock;
  s_State.s_FuncPtr_NavConf_No();
  s_State.s_FuncPtr_NavConf_No = nullptr;
}
