// The navigation-point picker: waypoints, route ends and, with the autopilot, recorded-path ends in one list;
// the chosen entry goes to the caller's callback.
#pragma once
#include "navmgr/nav_edit_internal.h"

typedef void NAV_POINT_CALLBACK(ST_POINT_TYPE_INDEX *pPoint);

typedef struct {
  S32 nPosition;  // -1: the sort row
  S32 nTop;
  ST_POINT_TYPE_INDEX *atSortedList;
  U32 nCount;
  NAV_WPT_SORT_ORDER eSortBy;
  NAV_LAKELIST_SORT_ORDER eSortByLakeList;
  NAV_FORMAT_ENUM ePosFormat;
  U32 nLang;
  NAV_POINT_CALLBACK *pSelect;
  const ARRAY_OF_STRING_PTRS *pConfirmation;
  BOOLEAN bVantrelConnected;
  BOOLEAN bInclWndxStartEnd;
} NAV_TWR_POINT_SEL;

// Opens the picker, also on an empty list (only the sort row then); TRUE when it lists an entry.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(NAV_POINT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeWndxStartEnd);
void T_NAV_vSelectTWRPointRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vSelectTwrPointHandleKeys(const MSG_KEY_CHANGE *pMsg);
// Hands the highlighted entry to the callback, then closes.
void T_NAV_vSelectTWRPoint(void);
const NAV_TWR_POINT_SEL &NAV_POINT_rSel(void);
