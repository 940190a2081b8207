// The navigation task's queue of yes/no boxes: only the front box is shown and answered; other tasks queue and
// withdraw boxes too, always under RES_NAV_CONF (recursive, so an answer's callback may queue or withdraw).
#pragma once
#include <vector>

#include "draw/icon.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "view/view.h"

typedef void (*NAV_CONF_CALLBACK)(void);

// Lines a statement keeps; the wrap itself may produce up to U_DIALOG_MAX_LINES.
constexpr S32 NAV_CONF_MAX_LINES = 10;
// Width the statement is wrapped to, in the 16 x 17 font.
constexpr U16 NAV_CONF_WRAP_WIDTH = 533;

typedef struct CONF_INFO_TAG {
  struct CONF_INFO_TAG *pNext;
  const char *pStatement;  // not copied; boxes are matched by this pointer
  U32 nLang;
  S32 nLines;  // at most NAV_CONF_MAX_LINES
  LINEOFTEXT lines[U_DIALOG_MAX_LINES];
  NAV_CONF_CALLBACK pYes;
  NAV_CONF_CALLBACK pNo;
  const char *pTitle;
  const ICON *pTitleIcon;
  const char *pLeftChoice;
  const char *pRightChoice;
  U32 u32Serial;  // tells a box from a later one that reuses its memory
} CONF_INFO_TAG;

// "Confirm:" with the confirmation icon, "No" runs pNo, "Yes" runs pYes; either may be none.
void T_NAV_CONF_vSetup(const char *pStatement, NAV_CONF_CALLBACK pYes, NAV_CONF_CALLBACK pNo);
void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_CALLBACK pfLeftAction,
                             NAV_CONF_CALLBACK pfRightAction);
// Draws a box of the same look ("Confirm:", the statement, "No" and "Yes") without queueing it: for tasks that
// show their own confirmations in their own layer.
void T_NAV_CONF_vDrawConfirmBox(BITMAP *pBitmap, const char *pStatement);
// Withdraws, without callbacks, every box whose statement pointer is pStatement.
void T_NAV_CONF_vRemoveAllMatching(const char *pStatement);
// Withdraws every box without callbacks.
void T_NAV_CONF_vReset(void);
// Removes the front box without callbacks.
void T_NAV_CONF_vResetState(void);
// First stage of the navigation task's keys: TRUE when the key was consumed.
BOOLEAN T_NAV_CONF_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Draw function of NAV_CONF_LAYER.
void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// The queue, front first (tests and diagnostics).
typedef struct {
  const char *pcStatement;
  NAV_CONF_CALLBACK pfnYes;
  NAV_CONF_CALLBACK pfnNo;
  S32 nLines;
} NAV_CONF_QUEUED;
std::vector<NAV_CONF_QUEUED> NAV_CONF_vQueued(void);
