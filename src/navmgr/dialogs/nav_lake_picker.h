// The lake-list picker: the waypoint picker's state listing the lakes of the open lake chart, by the first
// letter of their names or by high-definition data; the chosen lake's number goes to the caller.
#pragma once
#include "navmgr/nav_edit_internal.h"

// The lake-list services of the open lake chart, replaceable by tests.
struct NAV_LAKE_SOURCE {
  S32 (*nCount)(void);
  BOOLEAN (*bValid)(S32 nLake);
  BOOLEAN (*bHiDef)(S32 nLake);
  const char *(*pcName)(S32 nLake);
  const char *(*pcInfo1)(S32 nLake);
  const char *(*pcInfo2)(S32 nLake);
  const char *(*pcHiDefCode)(void);
  double (*dLatitude)(S32 nLake);
  double (*dLongitude)(S32 nLake);
  S32 (*nChartScale)(S32 nLake);
};
// nullptr restores the chart's own.
void NAV_LAKE_vSetSourceForTest(const NAV_LAKE_SOURCE *pSource);

extern const ARRAY_OF_STRING_PTRS *const aSortByChoicesLakeList[5];
extern const U32 aSortByValuesLakeList[5];

// Opens the picker on the lakes "A - F"; FALSE, and nothing opened, when none is listed.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle);
// qsort comparison of two lake numbers by name: letters A to Z fold to lower case, bytes compare unsigned.
int T_NAV_EDIT_nCompareLakeListItemsByName(const void *p1, const void *p2);
// The lake's position (Mercator metres) and the chart scale that shows it whole; an invalid record leaves both.
void T_NAV_vCopyLakeListPoint(U32 nLake, POINT *pPoint, S32 *pnScale);

// A row of the list: the name, with the high-definition code outside the "Hi-Def" order.
constexpr U32 NAV_LAKE_ROW_BYTES = 44;
void NAV_LAKE_vRowText(U16 u16Lake, NAV_LAKELIST_SORT_ORDER eSortBy, char (&acRow)[NAV_LAKE_ROW_BYTES]);
// The details box of the highlighted lake.
void NAV_LAKE_vDrawDetails(BITMAP *pBitmap, U16 u16Lake, const NAV_WPT_SEL &sel);
