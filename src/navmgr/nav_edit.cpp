#include "navmgr/nav_edit.h"

#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "navmgr/dialogs/nav_ais_list.h"
#include "navmgr/dialogs/nav_cpa_limits.h"
#include "navmgr/dialogs/nav_point_picker.h"
#include "navmgr/dialogs/nav_track_dialogs.h"
#include "navmgr/nav_edit_internal.h"
#include "navmgr/nav_wpt_picker.h"
#include "settings/database.h"

namespace {

NAV_EDIT_SHARED s_Shared;
// Only one dialog is open at a time, so the pickers share these.
U16 s_au16SortedIndexes[NAV_EDIT_SORTED_LINKS];
U32 s_aRerservedBuffer2[NAV_EDIT_RESERVED_WORDS];

constexpr U32 kKeysButCursor = 0xFFEF, kCursorKey = 0x10, kEveryKeyButPower = 0xFFFE;
constexpr U32 kSwallowedKeys = KEY_BIT_GOTO | KEY_BIT_INFO | KEY_BIT_MARK | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;

void click(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
// Highlight moves click on the first event of a press only, so auto-repeat scrolls silently.
void clickFirst(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->count == 1) click(TRUE);
}

// The waypoint picker's sort order after right (bNext) or left on the sort row; FALSE when refused.
BOOLEAN nextWaypointOrder(NAV_WPT_SORT_ORDER *peSort, BOOLEAN bNext) {
  switch (*peSort) {
    case NAV_WPT_SORT_BY_NAME:
      if (!bNext) return FALSE;
      *peSort = NAV_WPT_SORT_BY_TIME;
      return TRUE;
    case NAV_WPT_SORT_BY_TIME:
      *peSort = bNext ? NAV_WPT_SORT_BY_DISTANCE : NAV_WPT_SORT_BY_NAME;
      return TRUE;
    case NAV_WPT_SORT_BY_DISTANCE:
      if (bNext) return FALSE;
      *peSort = NAV_WPT_SORT_BY_TIME;
      return TRUE;
    default:
      *peSort = NAV_WPT_SORT_BY_TIME;
      return TRUE;
  }
}

void changeSortOrder(NAV_WPT_SEL &sel, BOOLEAN bNext) {
  if (s_Shared.bLakeListMode) {
    const S32 nOrder = static_cast<S32>(sel.eSortByLakeList) + (bNext ? 1 : -1);
    if (nOrder < 0 || nOrder > static_cast<S32>(NAV_LAKELIST_SORT_BY_HI_DEF)) {
      click(FALSE);
      return;
    }
    sel.eSortByLakeList = static_cast<NAV_LAKELIST_SORT_ORDER>(nOrder);
    T_NAV_EDIT_vGetSortedLakeLists(sel.eSortByLakeList, &sel.nCount, sel.au16SortedIndexes);
    click(TRUE);
    return;
  }
  if (!nextWaypointOrder(&sel.eSortBy, bNext)) {
    click(FALSE);
    return;
  }
  H_DATABASE_bUpdateValueU32(FCID("SNWS"), sel.eSortBy, P_NORMAL);
  S32 nCount = 0;
  // After a change of order the list always holds the peers' waypoints too.
  T_NAV_vGetSortedWaypoints(sel.eSortBy, &nCount, sel.au16SortedIndexes, TRUE, TRUE);
  sel.nCount = nCount > 0 ? static_cast<U32>(nCount) : 0;
  click(TRUE);
}

void stepSortOrder(BOOLEAN bNext) { changeSortOrder(s_Shared.WptSel, bNext); }

// State 5: only EXIT and the cursor key are the picker's; FALSE lets the dispatcher go on.
BOOLEAN pickerKeys(const MSG_KEY_CHANGE *pMsg) {
  NAV_WPT_SEL &sel = s_Shared.WptSel;
  const S32 nLast = static_cast<S32>(sel.nCount) - 1;
  if (pMsg->key == KEY_BIT_EXIT) {
    NAV_EDIT_vClose();
    click(TRUE);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
      if (NAV_PICKER_bStep(&sel.nPosition, &sel.nTop, nLast, FALSE)) {
        clickFirst(pMsg);
      } else if (s_Shared.bLakeListMode && nLast >= 0) {
        sel.nPosition = nLast;
        sel.nTop = nLast - 8 < -1 ? -1 : nLast - 8;
        clickFirst(pMsg);
      } else {
        click(FALSE);
      }
      break;
    case CURSOR_SOUTH:
      if (NAV_PICKER_bStep(&sel.nPosition, &sel.nTop, nLast, TRUE)) {
        clickFirst(pMsg);
      } else if (s_Shared.bLakeListMode) {
        sel.nPosition = sel.nTop = -1;
        clickFirst(pMsg);
      } else {
        click(FALSE);
      }
      break;
    case CURSOR_EAST:
    case CURSOR_WEST:
      NAV_PICKER_vSideKey(pMsg->cursor == CURSOR_EAST ? TRUE : FALSE, sel.nPosition < 0 ? TRUE : FALSE,
                          sel.pConfirmation, sel.nLang, stepSortOrder, T_NAV_vSWSelect, T_NAV_vSWCancel);
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace

BOOLEAN NAV_PICKER_bStep(S32 *pnPosition, S32 *pnTop, S32 nLast, BOOLEAN bDown) {
  if (bDown) {
    if (*pnPosition >= nLast) return FALSE;
    if (++*pnPosition > *pnTop + 8) ++*pnTop;
    return TRUE;
  }
  if (*pnPosition < 0) return FALSE;
  if (--*pnPosition < *pnTop) --*pnTop;
  return TRUE;
}

void NAV_PICKER_vSideKey(BOOLEAN bRight, BOOLEAN bOnSortRow, const ARRAY_OF_STRING_PTRS *pQuestion, U32 nLang,
                         void (*pfnStepOrder)(BOOLEAN bNext), void (*pfnChoose)(void), void (*pfnNo)(void)) {
  if (bOnSortRow) {
    pfnStepOrder(bRight);
  } else if (!bRight) {
    click(FALSE);
  } else if (pQuestion != nullptr) {
    T_NAV_CONF_vSetup((*pQuestion)[nLang], pfnChoose, pfnNo);
    click(TRUE);
  } else {
    pfnChoose();
  }
}

NAV_EDIT_SHARED &NAV_EDIT_rShared(void) { return s_Shared; }
U16 *NAV_EDIT_pu16SortedIndexes(void) { return s_au16SortedIndexes; }
U32 *NAV_EDIT_pu32ReservedBuffer(void) { return s_aRerservedBuffer2; }
NAV_EDIT_STATE T_NAV_EDIT_eState(void) { return s_Shared.eState; }

void NAV_EDIT_vOpen(NAV_EDIT_STATE eState, const ARRAY_OF_STRING_PTRS *pTitle, DRAW_FUNCTION *pfnDraw) {
  s_Shared.pTitle = pTitle;
  s_Shared.eState = eState;
  U_KEYBOARD_bRegisterKeys(NAV_EDIT_KEY_OWNER, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(NAV_EDIT_KEY_OWNER, kCursorKey, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(pfnDraw, NAV_EDIT_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  log_me("nav dialog %d opened", static_cast<int>(eState));
}

void NAV_EDIT_vClose(void) {
  if (s_Shared.eState == NAV_EDIT_NONE) return;
  s_Shared.eState = NAV_EDIT_NONE;
  U_KEYBOARD_bUnregisterKeys(NAV_EDIT_KEY_OWNER, kEveryKeyButPower);
  U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
  log_me("nav dialog closed");
}

void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  switch (s_Shared.eState) {
    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
      T_NAV_vCurrentTrackAppearanceRender(pBitmap);
      break;
    case NAV_EDIT_TRACK_DEFAULT:
      T_NAV_vTrackDefaultsRender(pBitmap);
      break;
    case NAV_EDIT_SELECT_WAYPOINT:
      T_NAV_vSelectWaypointRender(pBitmap);
      break;
    case NAV_EDIT_AIS_CPA_LIMIT:
      NAV_CPA_vRender(pBitmap);
      break;
    case NAV_EDIT_SELECT_TWR_POINT:
      T_NAV_vSelectTWRPointRender(pBitmap);
      break;
    default:
      // The AIS target list draws through its own layer function.
      break;
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
}

BOOLEAN T_NAV_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  BOOLEAN bConsumed = FALSE;
  switch (s_Shared.eState) {
    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
      bConsumed = NAV_TRACK_bHandleKeys(pMsg, FALSE);
      break;
    case NAV_EDIT_TRACK_DEFAULT:
      bConsumed = NAV_TRACK_bHandleKeys(pMsg, TRUE);
      break;
    case NAV_EDIT_SELECT_WAYPOINT:
      bConsumed = pickerKeys(pMsg);
      break;
    case NAV_EDIT_AIS_CPA_LIMIT:
      bConsumed = T_NAV_EDIT_bEditAisCPALimitsHandleKeys(pMsg);
      break;
    case NAV_AIS_LIST:
      bConsumed = T_NAV_EDIT_bEditAisListHandleKeys(pMsg);
      break;
    case NAV_EDIT_SELECT_TWR_POINT:
      bConsumed = T_NAV_vSelectTwrPointHandleKeys(pMsg);
      break;
    default:
      break;
  }
  if (!bConsumed && s_Shared.eState != NAV_EDIT_NONE && (pMsg->key & kSwallowedKeys) != 0) {
    click(FALSE);
    bConsumed = TRUE;
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
  if (bConsumed) L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return bConsumed;
}

void T_NAV_EDIT_vResetState(void) { NAV_EDIT_vClose(); }

void T_NAV_EDIT_vResetWyptStateTable(void) {}
void T_NAV_EDIT_vUpdateWyptStateTable(void) {}

void T_NAV_EDIT_vReset(U32 u32Priority) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  NAV_EDIT_vClose();
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), NAV_WPT_SORT_BY_NAME, u32Priority, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  L_MUTEX_Unlock(RES_NAV_EDIT);
}
