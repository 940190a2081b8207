// The group manager's search: the five dialogs, the walk that collects every matching occurrence with its
// folders, Jump To and the way out of search mode.
#pragma once
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group.h"

enum SEARCHBY_MENU_MODE : U32 {
  SEARCHBY_NAME = 0,
  SEARCHBY_DATE = 1,
  SEARCHBY_DISTANCE = 2,
  SEARCHBY_ICON = 3,
  SEARCHBY_ICON_CATEGORY = 4,
};

// A dialog's data, the criteria of the running search and the record filled for each candidate.
struct SEARCHBYMODE {
  U8 u8Status;
  double uDsitance;
  double uDsitanceMin;
  double uDsitanceMax;
  U8 u8Icon;
  U16 u16Depth;
  char sDateTime[12];
  POINT pt;
  char sName[20];
  U8 u8IconCategory;
};

BOOLEAN T_NAV_GROUP_bUpdateSearchDate(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSearchData(void *pData, U16 nIndex);
void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode);
BOOLEAN T_NAV_GROUP_vComparionData(void *pData, SEARCHBY_MENU_MODE ByMode);
char *stristr(const char *pstrSource, const char *pStrTofind);
// The category (1 to 7) whose table lists the icon, 0 when none does.
U8 T_NAV_GROUP_vFindIconInCategory(U32 u32Icon);

// The month/day/year check of a typed date: it only sounds, one refused click per failed test (an impossible
// month fails the day test too); the number of clicks.
U32 NAV_GROUP_u32CheckSearchDate(const char *pcText);

// Tests: the kind of the dialog last opened, the criteria, and the dialog now open's data record.
SEARCHBY_MENU_MODE NAV_GROUP_eSearchKind(void);
const SEARCHBYMODE &NAV_GROUP_rSearchCriteria(void);
