// The menu window: drawing of a list and its open submenu, and the menu keys.
#include <algorithm>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/menu/nav_menu.h"

namespace {

enum : U32 { kInk = 32, kIdle = 65, kLit = 35 };

COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }
const char *text(const ARRAY_OF_STRING_PTRS *p) { return p != nullptr ? (*p)[nCurrentLanguage()] : ""; }
S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, pc)); }

BOOLEAN good(void) { return NAV_EDITWIN_bClick(TRUE); }
BOOLEAN bad(void) { return NAV_EDITWIN_bClick(FALSE); }

// The highlighted item, looked for along the shown lists and into expanded submenus.
GROUP_MGR_MENU_ITEM *highlighted(GROUP_MGR_MENU_ITEM *pList) {
  for (GROUP_MGR_MENU_ITEM *p = pList; p != nullptr; p = p->next) {
    if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) return p;
    if (p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED) {
      if (GROUP_MGR_MENU_ITEM *q = highlighted(p->first_child)) return q;
    }
  }
  return nullptr;
}

// The first shown item of an item's list.
GROUP_MGR_MENU_ITEM *firstOf(GROUP_MGR_MENU_ITEM *pItem, GROUP_MGR_MENU_ITEM *pTop) {
  return pItem->parent != nullptr ? pItem->parent->first_child : pTop;
}

void idleTopLevel(GROUP_MGR_MENU_ITEM *pTop) {
  for (GROUP_MGR_MENU_ITEM *p = pTop; p != nullptr; p = p->next) p->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
}

void closeMenu(POPUP_MENU_WINDOW *w) {
  // The view task draws the menu while it is active, under the data lock.
  NAV_LOCK lock;
  idleTopLevel(w->pMenu);
  if (w->parent.pDestoryFunc != nullptr) w->parent.pDestoryFunc(&w->parent);
  w->parent.bActive = FALSE;
}

// The actions after which the group tree is collected.
BOOLEAN collectsAfter(NAV_GROUP_ACTION *pfn) {
  NAV_GROUP_ACTION *const aCollecting[] = {
      T_NAV_GROUP_vShareSelectedItems, T_NAV_GROUP_vNoShareSelectedItems, T_NAV_GROUP_vHideSelectedItems,
      T_NAV_GROUP_vShowSelectedItems,  T_NAV_GROUP_vSelectAllAndShare,    T_NAV_GROUP_vSelectAllAndLock,
      T_NAV_GROUP_vSelectAllAndShow,   T_NAV_GROUP_vSelectAllAndHide,     T_NAV_GROUP_vRouteEditDelete,
      T_NAV_GROUP_vDeleteAllInstancesTrack};
  return std::find(std::begin(aCollecting), std::end(aCollecting), pfn) != std::end(aCollecting);
}

BOOLEAN runLeaf(POPUP_MENU_WINDOW *w, GROUP_MGR_MENU_ITEM *pItem) {
  NAV_GROUP_ACTION *pfn = pItem->p2Function;
  log_me("menu: \"%s\" chosen", text(pItem->strName));
  closeMenu(w);
  good();
  if (pfn == nullptr) return TRUE;
  NAV_LOCK lock;
  pfn(0);
  if (collectsAfter(pfn)) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  return TRUE;
}

BOOLEAN step(POPUP_MENU_WINDOW *w, GROUP_MGR_MENU_ITEM *pItem, BOOLEAN bUp) {
  GROUP_MGR_MENU_ITEM *pFirst = firstOf(pItem, w->pMenu);
  if (pFirst == pItem && pItem->next == nullptr) return bad();
  GROUP_MGR_MENU_ITEM *pTarget = nullptr;
  if (bUp) {
    // The shown item before this one; hidden items keep their own links, so the list is walked.
    GROUP_MGR_MENU_ITEM *pPrev = nullptr, *pLast = pFirst;
    for (GROUP_MGR_MENU_ITEM *p = pFirst; p != nullptr; p = p->next) {
      if (p->next == pItem) pPrev = p;
      pLast = p;
    }
    pTarget = pItem == pFirst ? pLast : pPrev;
  } else {
    pTarget = pItem->next != nullptr ? pItem->next : pFirst;
  }
  if (pTarget == nullptr) return bad();
  {
    // The view task draws the items' states under the data lock.
    NAV_LOCK lock;
    pItem->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
    pTarget->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
  }
  return good();
}

void arrow(BITMAP *b, S32 xTip, S32 cy, S32 h) {
  for (S32 k = 0; k < h / 4; ++k) {
    const POINT a{xTip - k, cy - k}, c{xTip - k, cy + k};
    G_LINE_vDraw(b, color(kInk), &a, &c);
  }
}

}  // namespace

BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBitmap, GROUP_MGR_MENU_ITEM *pMenu, POINT *pptAnchor, BOOLEAN bCenter) {
  if (pMenu == nullptr) return FALSE;
  const S32 h = static_cast<S32>(G_STRING_u32GetHeight(std_11x14_font_def_ptr));
  const S32 R = h + 4;
  S32 n = 0, T = 0;
  for (GROUP_MGR_MENU_ITEM *p = pMenu; p != nullptr; p = p->next, ++n) T = std::max(T, width(text(p->strName)));
  const S32 w = T + width(" ") + h / 4 + 12;
  const S32 ay = pptAnchor->y;
  S32 k = bCenter ? (n - 1) / 2 : 0;
  if ((k + 1) * R + ay > 480) k = (480 - ay) / R - 1;
  if (ay < (n - 1 - k) * R) k = n - 1 - ay / R;
  S32 x = pptAnchor->x;
  if (x + w >= 800) x -= x + w - 799;
  GROUP_MGR_MENU_ITEM *pExpanded = nullptr;
  POINT ptSub{0, 0};
  S32 i = 0;
  for (GROUP_MGR_MENU_ITEM *p = pMenu; p != nullptr; p = p->next, ++i) {
    const S32 y = ay - (i - k) * R;
    const POINT outer{x, y}, inner{x + 1, y + 1};
    G_BOX_vDrawRounded(pBitmap, color(kInk), &outer, static_cast<U32>(w), static_cast<U32>(h + 6), 3);
    const BOOLEAN bLit = p->status != GROUP_MGR_MENU_ITEM_STATE_IDLE;
    G_BOX_vDrawRoundedFilled(pBitmap, color(bLit ? kLit : kIdle), &inner, static_cast<U32>(w - 2),
                             static_cast<U32>(h + 4), 3);
    POINT at{x + 6, y + 6};
    G_STRING_vPut(pBitmap, color(kInk), &at, std_11x14_font_def_ptr, text(p->strName));
    if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) arrow(pBitmap, x + w - 6, y + (h + 6) / 2, h);
    if (p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED) {
      pExpanded = p;
      ptSub = POINT{x + w, y};
    }
  }
  if (pExpanded != nullptr) T_NAV_GROUP_bMenuDraw(pBitmap, pExpanded->first_child, &ptSub, TRUE);
  return TRUE;
}

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  auto *w = reinterpret_cast<POPUP_MENU_WINDOW *>(pWin);
  T_NAV_GROUP_bMenuDraw(pBitmap, w->pMenu, &pWin->ptAnchor, w->bVeticalCentered);
}

BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg) {
  auto *w = reinterpret_cast<POPUP_MENU_WINDOW *>(pWin);
  GROUP_MGR_MENU_ITEM *pItem = highlighted(w->pMenu);
  if (pItem == nullptr) return FALSE;
  if (pMsg->key == KEY_BIT_EXIT) {
    closeMenu(w);
    return good();
  }
  if (pMsg->key != KEY_BIT_CURSOR) return bad();
  switch (pMsg->cursor) {
    case CURSOR_NORTH: return step(w, pItem, TRUE);
    case CURSOR_SOUTH: return step(w, pItem, FALSE);
    case CURSOR_EAST:
      if (pItem->first_child == nullptr) return runLeaf(w, pItem);
      {
        NAV_LOCK lock;
        pItem->status = GROUP_MGR_MENU_ITEM_STATE_EXPANDED;
        for (GROUP_MGR_MENU_ITEM *p = pItem->first_child; p != nullptr; p = p->next) p->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
        pItem->first_child->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
      }
      log_me("menu: \"%s\" open at \"%s\"", text(pItem->strName), text(pItem->first_child->strName));
      return good();
    case CURSOR_WEST:
      if (pItem->parent == nullptr) {
        closeMenu(w);
        return good();
      }
      {
        NAV_LOCK lock;
        pItem->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
        pItem->parent->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
      }
      return good();
    default: return bad();
  }
}

void NAV_MENU_vOpen(POPUP_MENU_WINDOW *pWin, GROUP_MGR_MENU_ITEM *pMenu, POINT ptAnchor, BOOLEAN bCentred) {
  // The view task draws the popup it finds active, under the data lock; the record may be the one on screen.
  NAV_LOCK lock;
  POPUP_WINDOW &h = pWin->parent;
  h.strTitle = nullptr;
  h.ptAnchor = ptAnchor;
  h.nWidth = h.nHeight = 0;
  h.ppStrFooter = nullptr;
  h.pDrawFunc = T_NAV_GROUP_vMenuWindowDraw;
  h.pKeyHandleFunc = T_NAV_GROUP_bMenuWindowHandleKeys;
  h.pDestoryFunc = nullptr;
  h.pData = nullptr;
  pWin->pMenu = pMenu;
  pWin->bVeticalCentered = bCentred;
  pWin->pData = nullptr;
  pMenu->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
  h.bActive = TRUE;
  NAV_GROUP_rState().s_pPopupWindow = &h;
  log_me("menu open at \"%s\"", text(pMenu->strName));
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

POPUP_MENU_WINDOW *NAV_MENU_pOpen(void) {
  POPUP_WINDOW *p = NAV_GROUP_rState().s_pPopupWindow;
  if (p == nullptr || !p->bActive || p->pDrawFunc != T_NAV_GROUP_vMenuWindowDraw) return nullptr;
  return reinterpret_cast<POPUP_MENU_WINDOW *>(p);
}

std::vector<std::string> NAV_MENU_vShownTexts(const GROUP_MGR_MENU_ITEM *pFirst) {
  std::vector<std::string> v;
  for (const GROUP_MGR_MENU_ITEM *p = pFirst; p != nullptr; p = p->next) v.emplace_back(text(p->strName));
  return v;
}
