// The navigation task's yes/no boxes: a first-in first-out queue of which only the head is shown and answered.
#include "nav/conf/nav_conf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon_data.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "settings/language.h"
#include "ui/menu/menu_draw_arrows.h"

namespace {

const ARRAY_OF_STRING_PTRS Confirm = SAME22("Confirm:");
const ARRAY_OF_STRING_PTRS No = SAME22("No");
const ARRAY_OF_STRING_PTRS Yes = SAME22("Yes");

constexpr U32 kKeysButCursor = 0xFFEF;
// Every key but power: the power key stays registered, as with the other dialog windows.
constexpr U32 kReleaseMask = 0xFFFE;
constexpr TICKS kRenderLockWait = 100;
constexpr U32 kTitleHeight = 36;
constexpr size_t kMaxLineChars = 100;

CONF_INFO_TAG *s_pConf = nullptr;
U32 s_u32Serial = 0;

struct Lock {
  Lock() { L_MUTEX_LockWait(RES_NAV_CONF); }
  ~Lock() { L_MUTEX_Unlock(RES_NAV_CONF); }
  Lock(const Lock &) = delete;
  Lock &operator=(const Lock &) = delete;
};

void takeKeysAndLayer() {
  U_KEYBOARD_bRegisterKeys(M_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

void giveKeysAndLayerBack() {
  U_KEYBOARD_bUnregisterKeys(M_NAV, kReleaseMask);
  U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
}

// Unlinks and frees the box; the last one gives the keys and the layer back. Lock held.
void unlink(CONF_INFO_TAG *pBox) {
  for (CONF_INFO_TAG **pp = &s_pConf; *pp != nullptr; pp = &(*pp)->pNext) {
    if (*pp != pBox) continue;
    *pp = pBox->pNext;
    H_MEMORY_vFree(pBox);
    if (s_pConf == nullptr) giveKeysAndLayerBack();
    return;
  }
}

// The box with that serial if it is still queued (a callback may have withdrawn it). Lock held.
CONF_INFO_TAG *stillQueued(U32 u32Serial) {
  for (CONF_INFO_TAG *p = s_pConf; p != nullptr; p = p->pNext) {
    if (p->u32Serial == u32Serial) return p;
  }
  return nullptr;
}

void runOrClick(NAV_CONF_CALLBACK pfn) {
  if (pfn != nullptr) {
    pfn();
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
}

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

U32 textWidth(const FONT_DEF *pFont, const char *pcText) {
  return pcText != nullptr ? G_STRING_u32GetWidth(pFont, pcText) : 0;
}

void put(BITMAP *pBitmap, PIXEL x, PIXEL y, const FONT_DEF *pFont, const char *pcText) {
  if (pcText == nullptr) return;
  POINT anchor = {x, y};
  G_STRING_vPut(pBitmap, colour(68), &anchor, pFont, pcText);
}

void draw(BITMAP *pBitmap, const CONF_INFO_TAG &box) {
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const S32 nLines = std::clamp<S32>(box.nLines, 0, NAV_CONF_MAX_LINES);
  U32 u32Widest = 0;
  for (S32 i = 0; i < nLines; ++i) u32Widest = std::max<U32>(u32Widest, box.lines[i].u16WidthOfLine);
  const bool bTitleBlock = box.pTitle != nullptr || box.pTitleIcon != nullptr;
  const U32 u32TitleH = bTitleBlock ? kTitleHeight : 0;
  const U32 u32Title = textWidth(pFont, box.pTitle);
  const U32 u32Icon = box.pTitleIcon != nullptr ? G_ICON_u32GetWidth(box.pTitleIcon) : 0;
  const U32 u32H = static_cast<U32>(nLines) * 24 + 42 + u32TitleH;
  U32 u32W = u32Widest + 4 < u32Title + 2 * u32Icon ? u32Title + 2 * u32Icon + 16 : u32Widest + 20;
  const U32 u32Left = textWidth(pFont, box.pLeftChoice), u32Right = textWidth(pFont, box.pRightChoice);
  u32W = std::max(u32W, u32Left + u32Right);

  const PIXEL x = (pBitmap->pixels_wide - static_cast<PIXEL>(u32W) - 160) / 2 + 160;
  const PIXEL y = (pBitmap->pixels_high - static_cast<PIXEL>(u32H)) / 2;
  const PIXEL yTop = y + static_cast<PIXEL>(u32H);
  const PIXEL xRight = x + static_cast<PIXEL>(u32W);

  POINT at = {x, y};
  G_BOX_vDrawRounded(pBitmap, colour(67), &at, u32W, u32H, 5);
  at = {x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, colour(67), &at, u32W - 2, u32H - 2, 3);
  at = {x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, colour(71), &at, u32W - 4, u32H - 4, 3);

  if (bTitleBlock) {
    const POINT lineFrom = {x, yTop - 36}, lineTo = {xRight - 1, yTop - 36};
    G_LINE_vDraw(pBitmap, colour(67), &lineFrom, &lineTo);
    const PIXEL xTitle = x + (static_cast<PIXEL>(u32W) - static_cast<PIXEL>(u32Title)) / 2;
    put(pBitmap, xTitle, yTop - 28, pFont, box.pTitle);
    if (box.pTitleIcon != nullptr) {
      at = {xTitle - 6 - static_cast<PIXEL>(u32Icon), yTop - 29};
      G_ICON_vPut(pBitmap, box.pTitleIcon, &at);
    }
  }

  for (S32 i = 0; i < nLines; ++i) {
    char acLine[kMaxLineChars + 1];
    const LINEOFTEXT &line = box.lines[i];
    const size_t szCount = std::min<size_t>(line.u8NumberOfCharsInLine, kMaxLineChars);
    std::snprintf(acLine, sizeof acLine, "%.*s", static_cast<int>(szCount), line.pcStartOfText);
    put(pBitmap, x + 10, yTop - static_cast<PIXEL>(u32TitleH) - 24 - 24 * i, pFont, acLine);
  }

  U_MENU_vDrawArrowLeft(pBitmap, {x + 23, y + 5}, 26, colour(68));
  put(pBitmap, x + 31, y + 9, pFont, box.pLeftChoice);
  U_MENU_vDrawArrowRight(pBitmap, {xRight - 24, y + 5}, 26, colour(68));
  put(pBitmap, xRight - 24 - 4 - static_cast<PIXEL>(u32Right), y + 9, pFont, box.pRightChoice);
}

}  // namespace

void T_NAV_CONF_vSetup(const char *pStatement, NAV_CONF_CALLBACK pYes, NAV_CONF_CALLBACK pNo) {
  const U32 nLang = nCurrentLanguage();
  T_NAV_CONF_vShowOptions(Confirm[nLang], &confirm_icon, pStatement, No[nLang], Yes[nLang], pNo, pYes);
}

namespace {
void fillBox(CONF_INFO_TAG *pBox, const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
             const char *pLeftChoice, const char *pRightChoice) {
  pBox->pStatement = pStatement;
  pBox->nLang = nCurrentLanguage();
  // The wrap may give up to U_DIALOG_MAX_LINES; a box shows the first ten.
  const U16 u16Lines = U_DIALOG_u16ExtractTextIntoLines(pStatement != nullptr ? pStatement : "", pBox->lines,
                                                        std_16x17_font_def_ptr, NAV_CONF_WRAP_WIDTH);
  pBox->nLines = std::min<S32>(u16Lines, NAV_CONF_MAX_LINES);
  pBox->pTitle = pTitle;
  pBox->pTitleIcon = pTitleIcon;
  pBox->pLeftChoice = pLeftChoice;
  pBox->pRightChoice = pRightChoice;
}
}  // namespace

void T_NAV_CONF_vDrawConfirmBox(BITMAP *pBitmap, const char *pStatement) {
  const U32 nLang = nCurrentLanguage();
  CONF_INFO_TAG box{};
  fillBox(&box, Confirm[nLang], &confirm_icon, pStatement, No[nLang], Yes[nLang]);
  draw(pBitmap, box);
}

void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_CALLBACK pfLeftAction,
                             NAV_CONF_CALLBACK pfRightAction) {
  void *pv = H_MEMORY_pvMalloc(sizeof(CONF_INFO_TAG));
  if (pv == nullptr) {
    log_me("NAV CONF: no memory for \"%s\"", pStatement != nullptr ? pStatement : "");
    return;
  }
  auto *pBox = new (pv) CONF_INFO_TAG{};
  Lock lock;
  fillBox(pBox, pTitle, pTitleIcon, pStatement, pLeftChoice, pRightChoice);
  pBox->pYes = pfRightAction;
  pBox->pNo = pfLeftAction;
  pBox->u32Serial = ++s_u32Serial;
  CONF_INFO_TAG **pp = &s_pConf;
  while (*pp != nullptr) pp = &(*pp)->pNext;
  *pp = pBox;
  log_me("nav conf: box queued \"%s\"", pStatement != nullptr ? pStatement : "");
  if (s_pConf == pBox) takeKeysAndLayer();
}

void T_NAV_CONF_vRemoveAllMatching(const char *pStatement) {
  Lock lock;
  const bool bHadBoxes = s_pConf != nullptr;
  for (CONF_INFO_TAG **pp = &s_pConf; *pp != nullptr;) {
    CONF_INFO_TAG *p = *pp;
    if (p->pStatement == pStatement) {
      *pp = p->pNext;
      H_MEMORY_vFree(p);
    } else {
      pp = &p->pNext;
    }
  }
  if (bHadBoxes && s_pConf == nullptr) giveKeysAndLayerBack();
}

void T_NAV_CONF_vReset(void) {
  Lock lock;
  const bool bHadBoxes = s_pConf != nullptr;
  while (s_pConf != nullptr) {
    CONF_INFO_TAG *p = s_pConf;
    s_pConf = p->pNext;
    H_MEMORY_vFree(p);
  }
  if (bHadBoxes) giveKeysAndLayerBack();
}

void T_NAV_CONF_vResetState(void) {
  Lock lock;
  if (s_pConf != nullptr) unlink(s_pConf);
}

BOOLEAN T_NAV_CONF_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  Lock lock;
  if (s_pConf == nullptr) return FALSE;
  switch (pMsg->key) {
    case KEY_BIT_EXIT: {
      // The no-callback runs while the box is still the front one; it is removed afterwards only if the
      // callback left it queued.
      const U32 u32Serial = s_pConf->u32Serial;
      log_me("nav conf: EXIT on \"%s\"", s_pConf->pStatement != nullptr ? s_pConf->pStatement : "");
      runOrClick(s_pConf->pNo);
      if (CONF_INFO_TAG *p = stillQueued(u32Serial)) unlink(p);
      break;
    }
    case KEY_BIT_CURSOR:
      if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
        const CONF_INFO_TAG copy = *s_pConf;
        log_me("nav conf: %s on \"%s\"", pMsg->cursor == CURSOR_EAST ? "yes" : "no",
               copy.pStatement != nullptr ? copy.pStatement : "");
        unlink(s_pConf);
        runOrClick(pMsg->cursor == CURSOR_EAST ? copy.pYes : copy.pNo);
      } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      }
      break;
    case KEY_BIT_MARK:
    case KEY_BIT_GOTO:
    case KEY_BIT_INFO:
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      break;
    default:
      return FALSE;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  return TRUE;
}

void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const ERC erc = L_MUTEX_LockTime(RES_NAV_CONF, kRenderLockWait);
  if (erc != lsSUCCESS && erc != -lsMUTEX_NESTED) return;
  if (s_pConf != nullptr) draw(pBitmap, *s_pConf);
  L_MUTEX_Unlock(RES_NAV_CONF);
}

std::vector<NAV_CONF_QUEUED> NAV_CONF_vQueued(void) {
  Lock lock;
  std::vector<NAV_CONF_QUEUED> queued;
  for (const CONF_INFO_TAG *p = s_pConf; p != nullptr; p = p->pNext) {
    queued.push_back({p->pStatement, p->pYes, p->pNo, p->nLines});
  }
  return queued;
}
