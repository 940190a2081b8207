#include "navmgr/dialogs/nav_cpa_limits.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw/box.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"

using navdlg::click;
using navdlg::entry;

namespace {

const ARRAY_OF_STRING_PTRS kCpaLimits = SAME22("CPA Limits"), kCPA = SAME22("CPA"), kTCPA = SAME22("TCPA");

AIS_EDIT s_AisEdit{};

// The texts hold two digits before the point or colon; a limit beyond them shows as the largest they hold
// (the stored setting stays what it is until the user saves).
void formatLimits(void) {
  AIS_EDIT &e = s_AisEdit;
  long nHundredths = std::isfinite(e.fCPA) ? std::lround(static_cast<double>(e.fCPA) * 100.0) : 0;
  if (nHundredths < 0) nHundredths = 0;
  if (nHundredths > 9999) nHundredths = 9999;
  const int nCpa = static_cast<int>(nHundredths);
  std::snprintf(e.sCPA, sizeof e.sCPA, "%02d.%02dNM", nCpa / 100 % 100, nCpa % 100);
  const int nTcpa = e.nTCPA >= 100 * 60 ? 99 * 60 + 59 : static_cast<int>(e.nTCPA);
  std::snprintf(e.sTCPA, sizeof e.sTCPA, "%02d:%02d", nTcpa / 60 % 100, nTcpa % 60);
}

char *editedText(void) { return s_AisEdit.eState == AIS_EDIT_CPA_VALUE ? s_AisEdit.sCPA : s_AisEdit.sTCPA; }

void select(AIS_EDIT_STATE eState) {
  s_AisEdit.eState = eState;
  s_AisEdit.nPosition = 0;
  click(TRUE);
}

void stepDigit(const MSG_KEY_CHANGE *pMsg, BOOLEAN bUp) {
  char &c = editedText()[s_AisEdit.nPosition];
  if (bUp) {
    c = c >= '9' ? '0' : static_cast<char>(c + 1);
  } else {
    c = c <= '0' ? '9' : static_cast<char>(c - 1);
  }
  if (s_AisEdit.eState == AIS_EDIT_CPA_VALUE) {
    s_AisEdit.bCPADirty = TRUE;
  } else {
    s_AisEdit.bTCPADirty = TRUE;
  }
  if (pMsg->count == 1) click(TRUE);
}

void previousDigit(AIS_EDIT_STATE eField) {
  AIS_EDIT &e = s_AisEdit;
  if (e.nPosition == 0) {
    select(eField);
    return;
  }
  const char *pcText = editedText();
  S32 nFound = 0;
  for (S32 i = e.nPosition - 1; i >= 0; i--) {
    if (std::isdigit(static_cast<unsigned char>(pcText[i]))) {
      nFound = i;
      break;
    }
  }
  e.nPosition = nFound;
  click(TRUE);
}

void askToSave(void) {
  T_NAV_CONF_vSetup(navdlg::Save_Changes[s_AisEdit.nLang], T_NAV_vAisLimitsSave, T_NAV_vAisLimitsCancel);
  click(TRUE);
}

void cursorKey(const MSG_KEY_CHANGE *pMsg) {
  AIS_EDIT &e = s_AisEdit;
  const CURSOR_POSITION eDir = pMsg->cursor;
  switch (e.eState) {
    case AIS_EDIT_CPA:
      if (eDir == CURSOR_EAST) select(AIS_EDIT_CPA_VALUE);
      if (eDir == CURSOR_SOUTH) select(AIS_EDIT_TCPA);
      break;
    case AIS_EDIT_TCPA:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) select(AIS_EDIT_CPA);
      if (eDir == CURSOR_EAST) select(AIS_EDIT_TCPA_VALUE);
      if (eDir == CURSOR_SOUTH) select(AIS_EDIT_SAVE);
      break;
    case AIS_EDIT_CPA_VALUE:
    case AIS_EDIT_TCPA_VALUE:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_SOUTH) stepDigit(pMsg, eDir == CURSOR_NORTH ? TRUE : FALSE);
      if (eDir == CURSOR_EAST) {
        T_NAV_vAisLimitsRight(e.eState);
        click(TRUE);
      }
      if (eDir == CURSOR_WEST) previousDigit(e.eState == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA);
      break;
    case AIS_EDIT_SAVE:
      if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) select(AIS_EDIT_TCPA);
      if (eDir == CURSOR_EAST) askToSave();
      if (eDir == CURSOR_SOUTH) click(FALSE);
      break;
    default:
      break;
  }
}

void exitKey(void) {
  AIS_EDIT &e = s_AisEdit;
  switch (e.eState) {
    case AIS_EDIT_CPA_VALUE:
      select(AIS_EDIT_CPA);
      break;
    case AIS_EDIT_TCPA_VALUE:
      select(AIS_EDIT_TCPA);
      break;
    case AIS_EDIT_CPA:
    case AIS_EDIT_TCPA:
    case AIS_EDIT_SAVE:
      if (e.bCPADirty || e.bTCPADirty) {
        askToSave();
      } else {
        T_NAV_vAisLimitsCancel();
      }
      break;
    default:
      NAV_EDIT_vClose();
      break;
  }
}

// One value, a character at a time; the edited character boxed and spaced apart.
void drawValue(BITMAP *pBitmap, const char *pcText, PIXEL y, BOOLEAN bEditing) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  PIXEL x = 433;
  for (S32 i = 0; pcText[i] != '\0'; i++) {
    const char acChar[2] = {pcText[i], '\0'};
    const PIXEL w = static_cast<PIXEL>(G_STRING_u32GetWidth(pFont, acChar));
    if (bEditing && i == s_AisEdit.nPosition) {
      const POINT frame{x, y - 3};
      G_BOX_vDraw(pBitmap, entry(130), &frame, static_cast<U32>(w + 5), 23);
      POINT at{x + 3, y};
      G_STRING_vPut(pBitmap, entry(131), &at, pFont, acChar);
      x += w + 6;
    } else {
      POINT at{x, y};
      G_STRING_vPut(pBitmap, entry(131), &at, pFont, acChar);
      x += w;
    }
  }
}

}  // namespace

const AIS_EDIT &NAV_CPA_rEdit(void) { return s_AisEdit; }

void T_NAV_EDIT_vAisLimitsSetUp(void) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  AIS_EDIT &e = s_AisEdit;
  e.eState = AIS_EDIT_CPA;
  e.nPosition = 0;
  e.nLang = nCurrentLanguage();
  e.bCPADirty = e.bTCPADirty = FALSE;
  H_DATABASE_bFetchFloat(FCID("SCPA"), &e.fCPA, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("STCP"), &e.nTCPA, nullptr, nullptr);
  formatLimits();
  NAV_EDIT_vOpen(NAV_EDIT_AIS_CPA_LIMIT, &kCpaLimits, T_NAV_EDIT_vRender);
  L_MUTEX_Unlock(RES_NAV_EDIT);
}

BOOLEAN T_NAV_EDIT_bEditAisCPALimitsHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->key == KEY_BIT_EXIT) {
    exitKey();
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  cursorKey(pMsg);
  return TRUE;
}

void T_NAV_vAisLimitsRight(AIS_EDIT_STATE eState) {
  AIS_EDIT &e = s_AisEdit;
  const char *pcText = eState == AIS_EDIT_CPA_VALUE ? e.sCPA : e.sTCPA;
  const S32 nLength = static_cast<S32>(std::strlen(pcText));
  for (S32 i = e.nPosition + 1; i < nLength; i++) {
    if (std::isdigit(static_cast<unsigned char>(pcText[i]))) {
      e.nPosition = i;
      return;
    }
  }
  e.nPosition = 0;
  e.eState = eState == AIS_EDIT_CPA_VALUE ? AIS_EDIT_TCPA : AIS_EDIT_SAVE;
}

void T_NAV_vAisLimitsSave(void) {
  AIS_EDIT &e = s_AisEdit;
  if (e.bCPADirty) {
    float fCPA = 0.0f;
    if (std::sscanf(e.sCPA, "%f", &fCPA) == 1) {
      e.fCPA = fCPA;
      H_DATABASE_bUpdateValueFloat(FCID("SCPA"), e.fCPA, P_NORMAL);
    }
  }
  if (e.bTCPADirty) {
    const char acMinutes[3] = {e.sTCPA[0], e.sTCPA[1], '\0'}, acSeconds[3] = {e.sTCPA[3], e.sTCPA[4], '\0'};
    int nMinutes = 0, nSeconds = 0;
    if (std::sscanf(acMinutes, "%d", &nMinutes) == 1 && std::sscanf(acSeconds, "%d", &nSeconds) == 1) {
      e.nTCPA = static_cast<U32>(nMinutes * 60 + nSeconds);
      H_DATABASE_bUpdateValueU32(FCID("STCP"), e.nTCPA, P_NORMAL);
    }
  }
  NAV_EDIT_vClose();
  click(TRUE);
}

void T_NAV_vAisLimitsCancel(void) {
  NAV_EDIT_vClose();
  click(TRUE);
}

void NAV_CPA_vRender(BITMAP *pBitmap) {
  const AIS_EDIT &e = s_AisEdit;
  navdlg::drawPanel(pBitmap, POINT{289, 216}, 382, 158);
  T_NAV_vDrawTitleBox(pBitmap, &kCpaLimits, e.nLang);
  navdlg::drawLabel(pBitmap, 332, kCPA[e.nLang], e.eState == AIS_EDIT_CPA);
  navdlg::drawLabel(pBitmap, 288, kTCPA[e.nLang], e.eState == AIS_EDIT_TCPA);
  const BOOLEAN bCpa = e.eState == AIS_EDIT_CPA_VALUE, bTcpa = e.eState == AIS_EDIT_TCPA_VALUE;
  navdlg::drawValueBox(pBitmap, 428, 332, 230, bCpa, 230, TRUE);
  navdlg::drawValueBox(pBitmap, 428, 288, 230, bTcpa, 230, TRUE);
  drawValue(pBitmap, e.sCPA, 332, bCpa);
  drawValue(pBitmap, e.sTCPA, 287, bTcpa);
  navdlg::drawSaveRow(pBitmap, 244, e.nLang, e.eState == AIS_EDIT_SAVE);
}
