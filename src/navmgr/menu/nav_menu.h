// The group manager's cascading menus: static item trees shown in a popup menu window, their drawing, their
// keys, and the item actions that act on the chart and the navigation.
#pragma once
#include "navmgr/manager/nav_group.h"
#include <string>
#include <vector>

#include "settings/language.h"

enum GROUP_MGR_MENU_ITEM_STATE : U32 {
  GROUP_MGR_MENU_ITEM_STATE_IDLE = 0,
  GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED = 1,
  GROUP_MGR_MENU_ITEM_STATE_EXPANDED = 2,
};

struct GROUP_MGR_MENU_ITEM {
  GROUP_MGR_MENU_ITEM_STATE status;
  const ARRAY_OF_STRING_PTRS *strName;
  GROUP_MGR_MENU_ITEM *parent;
  GROUP_MGR_MENU_ITEM *first_child;
  NAV_GROUP_ACTION *p2Function;
  GROUP_MGR_MENU_ITEM *last;
  GROUP_MGR_MENU_ITEM *next;
};

struct POPUP_MENU_WINDOW {
  POPUP_WINDOW parent;
  GROUP_MGR_MENU_ITEM *pMenu;
  BOOLEAN bVeticalCentered;
  void *pData;
};

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBitmap, GROUP_MGR_MENU_ITEM *pMenu, POINT *pptAnchor, BOOLEAN bCenter);
BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg);
// Opens a menu window: its head, the first item highlighted, made the open popup; good click.
void NAV_MENU_vOpen(POPUP_MENU_WINDOW *pWin, GROUP_MGR_MENU_ITEM *pMenu, POINT ptAnchor, BOOLEAN bCentred);

// Item actions on the highlighted row (the argument is not used).
void T_NAV_GROUP_vWaypointGoTo(U32 u32Ignored);
void T_NAV_GROUP_vWaypointCursorTo(U32 u32Ignored);
void T_NAV_GROUP_vWaypointTarget(U32 u32Ignored);
void T_NAV_GROUP_vWaypointGrid(U32 u32Ignored);
void T_NAV_GROUP_vNavToWendrixStart(U32 u32Ignored);
void T_NAV_GROUP_vNavToWendrixEnd(U32 u32Ignored);
void T_NAV_GROUP_vTravelRouteForward(U32 u32Ignored);
void T_NAV_GROUP_vTravelRouteReverse(U32 u32Ignored);
void T_NAV_GROUP_vBackTrack(U32 u32Ignored);

// Tests: the texts of the shown items of the open menu's top level, or of the submenu of its item n.
std::vector<std::string> NAV_MENU_vShownTexts(const GROUP_MGR_MENU_ITEM *pFirst);
// The open menu window, nullptr when the popup is none or not a menu.
POPUP_MENU_WINDOW *NAV_MENU_pOpen(void);
