// The downrigger task's keys: selecting and quickly adjusting a downrigger in the views, and the tabbed setup
// menu with its link grid and "Save Changes?" question. The whole handler runs under mutex 41.
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "settings/database.h"
#include "ui/keys/keyboard.h"

namespace {

constexpr FOURCHARID kSNCS = FCID("SNCS");
constexpr U32 kAdjustMs = 1000;
TIMER_INFO *s_pTimeoutTimer = nullptr;

void good() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void bad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

int found() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

U32 stepOf(U32 u32Count) { return u32Count <= 9 ? 1 : u32Count <= 49 ? 5 : 10; }

void releaseTimer() {
  if (s_pTimeoutTimer == nullptr) return;
  L_TIMER_Stop(s_pTimeoutTimer);
  L_TIMER_Release(s_pTimeoutTimer);
  s_pTimeoutTimer = nullptr;
}

void startTimer() {
  if (s_pTimeoutTimer == nullptr) s_pTimeoutTimer = L_TIMER_Allocate();
  if (s_pTimeoutTimer != nullptr) L_TIMER_Start(s_pTimeoutTimer, kAdjustMs, 0, SEMA_TIMEOUT_DR);
}

U8 activeTab() { return s_DLMenuCtrl.u8activeMenuTab; }
bool linksTab() { return activeTab() == 0; }
bool allTab() { return activeTab() + 1 >= s_DLMenuCtrl.u8NumTabs; }

void askWhenUnsaved() { s_DLMenuCtrl.bConfirmActive = s_DLMenuCtrl.bSaveSettings; }

void reloadActiveTab() {
  T_DOWNRIGGER_vRefreshTempSettings(activeTab());
  T_DOWNRIGGER_vUpdateTabSettings();
}

const DL_TAB_SETTINGS *rowOf(DL_EDIT_STATE e) {
  for (const DL_TAB_SETTINGS &r : s_aTabSettings) {
    if (r.eCurState == e) return &r;
  }
  return nullptr;
}

// A downrigger that can be selected in the views: unlinked, or the lowest-numbered member of its link.
bool selectable(int n) {
  const U8 u8Link = s_dr.s_aDownrigger[n].u8LinkNo;
  if (u8Link == 0 || u8Link > 3) return true;
  const U8 u8Mask = s_dr.au8LinkMask[u8Link];
  for (int bit = 5; bit >= 0; --bit) {
    if (u8Mask & (1 << bit)) return 5 - bit == n;
  }
  return true;
}

// The first column at or after nFrom (1 to 6) whose cell in the row is usable; 0 when none.
int nextColumn(int nRow, int nFrom, int nStep) {
  for (int c = nFrom; c >= 1 && c <= DR_MAX_DOWNRIGGERS; c += nStep) {
    if (s_eLinks[nRow].eLinkStatus[c - 1] != DISABLED) return c;
  }
  return 0;
}

void changeSetting(bool bUp, DL_EDIT_STATE e, U32 u32Count) {
  const U32 u32Step = stepOf(u32Count);
  const BOOLEAN bChanged = bUp ? T_DOWNRIGGER_bIncrementCtrlSetting(u32Step, activeTab(), e)
                               : T_DOWNRIGGER_bDecrementCtrlSetting(u32Step, activeTab(), e);
  if (!bChanged) {
    bad();
  } else if (u32Count == 1) {
    s_DLMenuCtrl.bSaveSettings = TRUE;
    good();
  }
}

// ---- The views (menu closed) ----

void commitAdjustment() {
  const int n = s_u8ActiveDownrigger;
  T_DOWNRIGGER_vSaveSettings(s_dr.s_aDownrigger[n].u8TabNo);
  s_DLMenuCtrl.eState = NO_STATE;
  log_me("downrigger: adjustment of downrigger %d committed, manual depth %u", n + 1,
         static_cast<unsigned>(s_dr.s_aDownrigger[n].u32ManualDepth));
}

void selectDownrigger(int nStep) {
  const int nCount = found();
  if (nCount == 0) {
    bad();
    return;
  }
  releaseTimer();
  bool bChanged = false;
  if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER) {
    commitAdjustment();
    bChanged = true;
  }
  const int nStart = s_u8ActiveDownrigger < nCount ? s_u8ActiveDownrigger : 0;
  int n = nStart;
  do {
    n = (n + nStep + nCount) % nCount;
  } while (n != nStart && !selectable(n));
  if (n != s_u8ActiveDownrigger) bChanged = true;
  s_u8ActiveDownrigger = static_cast<U8>(n);
  log_me("downrigger: downrigger %d selected", n + 1);
  if (bChanged) {
    good();
  } else {
    bad();
  }
}

void adjustDownrigger(bool bNorth, U32 u32Count) {
  if (found() == 0) {
    bad();
    return;
  }
  const int n = s_u8ActiveDownrigger < found() ? s_u8ActiveDownrigger : 0;
  DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
  if (s_DLMenuCtrl.eState == NO_STATE) {
    if (!rDr.bDownriggerActive) {
      bad();
      return;
    }
    s_DLMenuCtrl.eState = CTRL_DOWNRIGGER;
    T_DOWNRIGGER_vRefreshTempSettings(rDr.u8TabNo);
    if (s_pTimeoutTimer == nullptr) startTimer();
    if (rDr.u32Mode == DL_MODE_CYCLE) {
      for (int i = 0; i < found(); ++i) {
        DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[i];
        if (i == n || (rDr.u8LinkNo != 0 && r.u8LinkNo == rDr.u8LinkNo)) {
          r.s16CycleOffset = static_cast<U32>(static_cast<S32>(static_cast<S16>(r.u32CurrentDepthFtX4 - r.u32UpperLimit)));
        }
      }
    }
  } else {
    startTimer();
  }
  if (!rDr.bDownriggerActive) return;
  const U8 u8Tab = rDr.u8TabNo;
  const U32 u32Step = stepOf(u32Count);
  BOOLEAN bChanged = FALSE;
  switch (rDr.u32Mode) {
    case DL_MODE_MANUAL:
      bChanged = bNorth ? T_DOWNRIGGER_bDecrementCtrlSetting(u32Step, u8Tab, EDIT_MANUAL_DEPTH)
                        : T_DOWNRIGGER_bIncrementCtrlSetting(u32Step, u8Tab, EDIT_MANUAL_DEPTH);
      break;
    case DL_MODE_CYCLE:
      if (bNorth) {
        bChanged = T_DOWNRIGGER_bDecrementCtrlSetting(u32Step, u8Tab, EDIT_UPPER_LIMIT);
        if (bChanged) T_DOWNRIGGER_bDecrementCtrlSetting(u32Step, u8Tab, EDIT_LOWER_LIMIT);
      } else {
        bChanged = T_DOWNRIGGER_bIncrementCtrlSetting(u32Step, u8Tab, EDIT_LOWER_LIMIT);
        if (bChanged) T_DOWNRIGGER_bIncrementCtrlSetting(u32Step, u8Tab, EDIT_UPPER_LIMIT);
      }
      break;
    case DL_MODE_BOTTOM_TRACK:
      bChanged = bNorth ? T_DOWNRIGGER_bIncrementCtrlSetting(u32Step, u8Tab, EDIT_OFFSET)
                        : T_DOWNRIGGER_bDecrementCtrlSetting(u32Step, u8Tab, EDIT_OFFSET);
      break;
    default: bad(); return;
  }
  if (!bChanged) {
    bad();
  } else if (u32Count == 1) {
    good();
  }
}

// ---- The setup menu ----

void confirmAnswer(bool bYes) {
  s_DLMenuCtrl.bConfirmActive = s_DLMenuCtrl.bSaveSettings = FALSE;
  if (linksTab()) {
    if (bYes) {
      T_DOWNRIGGER_vSaveLinks();
    } else {
      T_DOWNRIGGER_vInitLinks();
    }
  } else if (bYes) {
    T_DOWNRIGGER_vSaveSettings(activeTab());
  } else {
    reloadActiveTab();
  }
  good();
}

void moveTab(int nStep) {
  const int nTabs = s_DLMenuCtrl.u8NumTabs > 0 ? s_DLMenuCtrl.u8NumTabs : 1;
  s_DLMenuCtrl.u8activeMenuTab = static_cast<U8>((activeTab() + nStep + nTabs) % nTabs);
  if (!linksTab() && !allTab()) reloadActiveTab();
  good();
}

// NORTH and SOUTH on a selected cell of the link grid.
void toggleCell() {
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  T_DOWNRIGGER_vUpdateLinks(static_cast<U8>(c.u8MenuVertPos - 1), static_cast<U8>(c.u8MenuHorizPos - 1));
  c.bSaveSettings = TRUE;
  good();
}

void menuNorth(U32) {
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  switch (c.eState) {
    case TAB_SELECT: bad(); return;
    case LINK_SELECT:
      if (c.u8MenuVertPos > 0) --c.u8MenuVertPos;
      if (c.u8MenuVertPos == 0) {
        c.eState = TAB_SELECT;
        askWhenUnsaved();
      }
      good();
      return;
    case LINK_EDIT: toggleCell(); return;
    case LINK_SAVE:
      --c.u8MenuVertPos;
      c.eState = LINK_SELECT;
      good();
      return;
    case EDIT_MODE:
      askWhenUnsaved();
      c.eState = TAB_SELECT;
      good();
      return;
    case SAVE_SETTINGS:
      c.eState = EDIT_REEL;
      good();
      return;
    default: break;
  }
  if (const DL_TAB_SETTINGS *pRow = rowOf(c.eState); pRow != nullptr && c.eState >= EDIT_MANUAL_DEPTH && c.eState <= EDIT_REEL) {
    c.eState = pRow->ePrevState;
    good();
    return;
  }
  bad();
}

void menuSouth(U32) {
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  switch (c.eState) {
    case TAB_SELECT:
      if (linksTab()) {
        T_DOWNRIGGER_vInitLinks();
        c.u8MenuVertPos = 1;
        c.eState = LINK_SELECT;
        good();
      } else if (allTab()) {
        bad();
      } else {
        c.eState = EDIT_MODE;
        good();
      }
      return;
    case LINK_SELECT:
      ++c.u8MenuVertPos;
      if (c.u8MenuVertPos >= c.u8MaxVerticalPos) c.eState = LINK_SAVE;
      good();
      return;
    case LINK_EDIT: toggleCell(); return;
    case LINK_SAVE:
    case SAVE_SETTINGS: bad(); return;
    default: break;
  }
  if (const DL_TAB_SETTINGS *pRow = rowOf(c.eState); pRow != nullptr && c.eState >= EDIT_MODE && c.eState <= EDIT_REEL) {
    c.eState = pRow->eNextState;
    good();
    return;
  }
  bad();
}

void menuEastWest(bool bEast, U32 u32Count) {
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  switch (c.eState) {
    case TAB_SELECT: moveTab(bEast ? 1 : -1); return;
    case LINK_SELECT: {
      if (!bEast) {
        bad();
        return;
      }
      const int nColumn = nextColumn(c.u8MenuVertPos - 1, c.u8MenuHorizPos < 1 ? 1 : c.u8MenuHorizPos, 1);
      if (nColumn == 0) {
        bad();
        return;
      }
      c.u8MenuHorizPos = static_cast<U8>(nColumn);
      c.eState = LINK_EDIT;
      good();
      return;
    }
    case LINK_EDIT: {
      const int nColumn = nextColumn(c.u8MenuVertPos - 1, c.u8MenuHorizPos + (bEast ? 1 : -1), bEast ? 1 : -1);
      if (nColumn != 0) {
        c.u8MenuHorizPos = static_cast<U8>(nColumn);
        good();
      } else if (bEast) {
        bad();
      } else {
        c.u8MenuHorizPos = 0;
        c.eState = LINK_SELECT;
        good();
      }
      return;
    }
    case LINK_SAVE:
      if (!bEast) {
        bad();
        return;
      }
      T_DOWNRIGGER_vSaveLinks();
      c.bSaveSettings = FALSE;
      c.eState = TAB_SELECT;
      good();
      return;
    case SAVE_SETTINGS:
      if (!bEast) {
        bad();
        return;
      }
      c.bSaveSettings = FALSE;
      T_DOWNRIGGER_vSaveSettings(activeTab());
      c.eState = TAB_SELECT;
      good();
      return;
    default: break;
  }
  if (c.eState >= EDIT_MODE && c.eState <= EDIT_REEL) changeSetting(bEast, c.eState, u32Count);
  // Other states: no meaning, no click.
}

void closeMenu() {
  U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, 0xFFEF);
  U_KEYBOARD_bUnregisterKeys(M_DOWNRIGGER, KEY_BIT_CURSOR);
  U_VIEW_bUnRegisterLayer(DOWNRIGGER_EDIT_LAYER);
  U_VIEW_bUnRegisterLayer(CHART_PLUS_DOWNRIGGER_EDIT_LAYER);
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  c.u8activeMenuTab = 1;
  c.bSaveSettings = c.bMenuActive = c.bConfirmActive = FALSE;
  c.u8MenuVertPos = c.u8MenuHorizPos = 0;
  c.eState = NO_STATE;
  log_me("downrigger: setup menu closed");
}

void exitKey() {
  DL_MENU_CTRL &c = s_DLMenuCtrl;
  if (c.eState == TAB_SELECT) {
    closeMenu();
  } else if (linksTab() && c.eState == LINK_EDIT) {
    c.u8MenuHorizPos = 0;
    c.eState = LINK_SELECT;
  } else {
    if (linksTab()) c.u8MenuVertPos = c.u8MenuHorizPos = 0;
    c.eState = TAB_SELECT;
    askWhenUnsaved();
  }
  good();
}

void zoom(bool bIn) {
  S32 s32Scale = 0;
  if (U_VIEW_eCurrentView() != CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY || !H_DATABASE_bFetchS32(kSNCS, &s32Scale, nullptr, nullptr)) {
    bad();
    return;
  }
  if (bIn ? s32Scale <= 8 : s32Scale > 24) {
    bad();
    return;
  }
  H_DATABASE_bUpdateValueS32(kSNCS, bIn ? s32Scale - 1 : s32Scale + 1, P_NORMAL);
  good();
}

void cursorKey(const MSG_KEY_CHANGE &k) {
  const bool bMenu = s_DLMenuCtrl.bMenuActive;
  if (bMenu && s_DLMenuCtrl.bConfirmActive) {
    switch (k.cursor) {
      case CURSOR_EAST: confirmAnswer(true); return;
      case CURSOR_WEST: confirmAnswer(false); return;
      case CURSOR_NORTH:
      case CURSOR_SOUTH: bad(); return;
      default: return;
    }
  }
  switch (k.cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
      if (bMenu) {
        if (k.cursor == CURSOR_NORTH) {
          menuNorth(k.count);
        } else {
          menuSouth(k.count);
        }
      } else {
        adjustDownrigger(k.cursor == CURSOR_NORTH, k.count);
      }
      return;
    case CURSOR_EAST:
    case CURSOR_WEST:
      if (bMenu) {
        menuEastWest(k.cursor == CURSOR_EAST, k.count);
      } else {
        selectDownrigger(k.cursor == CURSOR_EAST ? 1 : -1);
      }
      return;
    default: return;  // diagonals
  }
}

}  // namespace

void DOWNRIGGER_vCommitAdjustment(void) {
  DOWNRIGGER_vLock();
  releaseTimer();
  if (s_DLMenuCtrl.eState == CTRL_DOWNRIGGER) commitAdjustment();
  DOWNRIGGER_vUnlock();
}

void T_DOWNRIGGER_vHandleKeys(void *pvMsg) {
  const MSG_KEY_CHANGE &k = *static_cast<const MSG_KEY_CHANGE *>(pvMsg);
  DOWNRIGGER_vLock();
  if (k.key == KEY_BIT_CURSOR) {
    cursorKey(k);
  } else if (k.key == KEY_BIT_EXIT && s_DLMenuCtrl.bMenuActive) {
    exitKey();
  } else if (k.key == KEY_BIT_ZOOM_IN || k.key == KEY_BIT_ZOOM_OUT) {
    zoom(k.key == KEY_BIT_ZOOM_IN);
  } else if (k.state == KEY_DOWN) {
    bad();
  }
  DOWNRIGGER_vUnlock();
}
