#include "navmgr/nav_wpt_picker.h"

#include <cstdio>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "navmgr/dialogs/nav_lake_picker.h"
#include "navmgr/nav_edit_draw.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/menu/menu_draw_arrows.h"
#include "ui/menu/menu_draw_controls.h"
#include "util/datum.h"

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kTime = SAME22("Time"), kDistance = SAME22("Distance"),
                           kWaypoints = SAME22("Waypoints"), kStrelloqs = SAME22("Strelloqs"),
                           kRoutes = SAME22("Routes"), kWendrixs = SAME22("Wendrixs");
const ARRAY_OF_STRING_PTRS kSortBy = SAME22("Sort By"), kCreated = SAME22("Created");

constexpr PIXEL kFirstRowY = 372, kRowStep = 32;
constexpr U32 kRows = 9;

COLOR entry(U32 i) { return gCOLOR_pcolColorTable[i]; }

}  // namespace

void NAV_PICKER_vDrawSortRow(BITMAP *pBitmap, const NAV_SORT_ROW &row, PIXEL y, BOOLEAN bHighlighted) {
  POINT at{row.xLabel, y};
  G_STRING_vPut(pBitmap, entry(131), &at, std_16x17_font_def_ptr, kSortBy[row.nLang]);
  const U32 u32Current = row.u32Current < row.u32Choices ? row.u32Current : 0;
  if (bHighlighted) {
    M_SELECTION_BOX_PARAMETERS params{};
    params.pSelectionList = row.pChoices;
    params.pSelectionValueArray = row.pValues;
    params.CurSelection = static_cast<U8>(u32Current);
    params.numberSelections = static_cast<U8>(row.u32Choices);
    U_MENU_vDrawControlSelectionBox(pBitmap, POINT{row.xBox, y - 2}, static_cast<U8>(u32Current), &params, 120, 26,
                                    entry(64));
    return;
  }
  const POINT box{row.xBox, y - 3};
  G_BOX_vDrawRounded(pBitmap, entry(130), &box, 122, 27, 2);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const char *pcChoice = (*row.pChoices[u32Current])[row.nLang];
  const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcChoice));
  POINT text{row.xBox + (120 - nWidth) / 2,
             y - 3 + static_cast<PIXEL>(pFont->u32Descender) - static_cast<PIXEL>(pFont->u32Height) / 2 + 14};
  G_STRING_vPut(pBitmap, entry(131), &text, pFont, pcChoice);
}

void NAV_PICKER_vDrawDetailsFrame(BITMAP *pBitmap) {
  const POINT a{289, 7}, b{290, 8}, c{291, 9};
  G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &a, 382, 78, 6);
  G_BOX_vDrawRounded(pBitmap, entry(131), &b, 380, 76, 5);
  G_BOX_vDrawRounded(pBitmap, entry(131), &c, 378, 74, 3);
}

void NAV_PICKER_vDrawPosition(BITMAP *pBitmap, double dLatDeg, double dLonDeg, NAV_FORMAT_ENUM eFormat, U32 nLang) {
  double dLat = dLatDeg, dLon = dLonDeg;
  U32 u32Datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    WGS84_2_Datum(dLatDeg, dLonDeg, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  }
  char acLat[32], acLon[32];
  U_NAV_vFormatPosition(D_POSITION_LAT, dLat, acLat, eFormat, nLang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, dLon, acLon, eFormat, nLang, IPS_SPACE);
  POINT lat{306, 52}, lon{480, 52};
  G_STRING_vPut(pBitmap, entry(131), &lat, std_16x17_font_def_ptr, acLat);
  G_STRING_vPut(pBitmap, entry(131), &lon, std_16x17_font_def_ptr, acLon);
}

void NAV_PICKER_vDrawDetails(BITMAP *pBitmap, U32 nLang, NAV_FORMAT_ENUM eFormat, U32 u32DateTime, const POINT *pPt) {
  NAV_PICKER_vDrawDetailsFrame(pBitmap);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  char acTime[40] = "", acDate[40] = "", acLine[96];
  T_INFO_vFormatTime(u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(acLine, sizeof acLine, "%s: %s ", kCreated[nLang], acTime);
  if (G_STRING_u32GetWidth(pFont, acLine) + G_STRING_u32GetWidth(pFont, acDate) > 348) {
    T_INFO_vFormatTime(u32DateTime, FALSE, TRUE, acTime, acDate, nullptr);
    std::snprintf(acLine, sizeof acLine, "%s: %s", kCreated[nLang], acTime);
  }
  POINT at{306, 22};
  G_STRING_vPut(pBitmap, entry(131), &at, pFont, acLine);
  POINT date{654 - static_cast<PIXEL>(G_STRING_u32GetWidth(pFont, acDate)), 22};
  G_STRING_vPut(pBitmap, entry(131), &date, pFont, acDate);
  POSITION pos{};
  nv_MeterToDegr(pPt, &pos);
  NAV_PICKER_vDrawPosition(pBitmap, pos.lat, pos.lon, eFormat, nLang);
}


const ARRAY_OF_STRING_PTRS *const aSortByChoices[7] = {&kName,      &kTime,   &kDistance, &kWaypoints,
                                                       &kStrelloqs, &kRoutes, &kWendrixs};
const U32 aSortByValues[7] = {0, 1, 2, 3, 4, 5, 6};

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle, BOOLEAN bDisplayNetworkedWaypoints) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  NAV_EDIT_SHARED &shared = NAV_EDIT_rShared();
  NAV_WPT_SEL &sel = shared.WptSel;
  shared.bLakeListMode = FALSE;
  U32 u32Sort = NAV_WPT_SORT_BY_NAME;
  H_DATABASE_bFetchU32(FCID("SNWS"), &u32Sort, nullptr, nullptr);
  sel.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(u32Sort > 3u ? 3u : u32Sort);
  sel.au16SortedIndexes = NAV_EDIT_pu16SortedIndexes();
  S32 nCount = 0;
  T_NAV_vGetSortedWaypoints(sel.eSortBy, &nCount, sel.au16SortedIndexes, TRUE, bDisplayNetworkedWaypoints);
  sel.nCount = nCount > 0 ? static_cast<U32>(nCount) : 0;
  if (sel.nCount != 0) NAV_PICKER_vOpenListState(pSelect, pConfirmation, pTitle);
  L_MUTEX_Unlock(RES_NAV_EDIT);
  return sel.nCount != 0;
}

NAV_FORMAT_ENUM NAV_PICKER_ePositionFormat(void) {
  U32 u32Format = F_DD_MM_MMM;
  H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
  return static_cast<NAV_FORMAT_ENUM>(u32Format);
}

void NAV_PICKER_vOpenListState(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                               const ARRAY_OF_STRING_PTRS *pTitle) {
  NAV_WPT_SEL &sel = NAV_EDIT_rShared().WptSel;
  sel.nPosition = sel.nTop = -1;
  sel.ePosFormat = NAV_PICKER_ePositionFormat();
  sel.pSelect = pSelect;
  sel.pConfirmation = pConfirmation;
  sel.nLang = nCurrentLanguage();
  NAV_EDIT_vOpen(NAV_EDIT_SELECT_WAYPOINT, pTitle, T_NAV_EDIT_vRender);
}

void NAV_PICKER_vDrawFrame(BITMAP *pBitmap, PIXEL x, U32 u32Width) {
  const POINT a{x, 109}, b{x + 1, 110}, c{x + 2, 111}, d{x + 3, 112};
  G_BOX_vDrawRounded(pBitmap, entry(128), &a, u32Width, 296, 4);
  G_BOX_vDrawRounded(pBitmap, entry(131), &b, u32Width - 2, 294, 4);
  G_BOX_vDrawRounded(pBitmap, entry(131), &c, u32Width - 4, 292, 2);
  G_BOX_vDrawRoundedFilled(pBitmap, entry(129), &d, u32Width - 6, 290, 2);
}

void NAV_PICKER_vDrawHighlight(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 u32Width, PIXEL xArrow) {
  const POINT frame{x, y - 3}, fill{x + 1, y - 2};
  G_BOX_vDrawRounded(pBitmap, entry(130), &frame, u32Width, 23, 2);
  G_BOX_vDrawFilled(pBitmap, entry(128), &fill, u32Width - 2, 21);
  U_MENU_vDrawArrowRight(pBitmap, POINT{xArrow, y}, 17, entry(131));
}

void T_NAV_vSWSelect(void) {
  const NAV_WPT_SEL &sel = NAV_EDIT_rShared().WptSel;
  if (sel.nPosition < 0 || static_cast<U32>(sel.nPosition) >= sel.nCount) {
    NAV_EDIT_vClose();
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const U16 u16Link = sel.au16SortedIndexes[sel.nPosition];
  NAV_EDIT_vClose();
  if (sel.pSelect != nullptr) {
    sel.pSelect(u16Link);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  }
}

void T_NAV_vSWCancel(void) {
  NAV_EDIT_vClose();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vSelectWaypointRender(BITMAP *pBitmap) {
  const NAV_EDIT_SHARED &shared = NAV_EDIT_rShared();
  const NAV_WPT_SEL &sel = shared.WptSel;
  const BOOLEAN bLakes = shared.bLakeListMode;
  if (shared.pTitle != nullptr) T_NAV_vDrawTitleBox(pBitmap, shared.pTitle, sel.nLang);
  NAV_PICKER_vDrawFrame(pBitmap, 350, 260);
  T_NAV_vDrawScrollTab(pBitmap, POINT{608, 110}, sel.nTop != -1 ? TRUE : FALSE,
                       sel.nTop + static_cast<S32>(kRows) < static_cast<S32>(sel.nCount) ? TRUE : FALSE);
  NAV_SORT_ROW row{363, 461, sel.nLang, aSortByChoices, aSortByValues, 3, sel.eSortBy};
  if (bLakes) row = {363, 461, sel.nLang, aSortByChoicesLakeList, aSortByValuesLakeList, 5, sel.eSortByLakeList};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pHighlighted = nullptr;
  S32 nHighlightedLake = -1;
  for (U32 i = 0; i < kRows; i++) {
    const S32 nIndex = sel.nTop + static_cast<S32>(i);
    if (nIndex >= static_cast<S32>(sel.nCount)) break;
    const PIXEL y = kFirstRowY - kRowStep * static_cast<PIXEL>(i);
    const BOOLEAN bHighlighted = nIndex == sel.nPosition ? TRUE : FALSE;
    if (nIndex < 0) {
      NAV_PICKER_vDrawSortRow(pBitmap, row, y, bHighlighted);
      continue;
    }
    if (bHighlighted) NAV_PICKER_vDrawHighlight(pBitmap, 357, y, 246, 585);
    POINT at{363, y};
    if (bLakes) {
      char acRow[NAV_LAKE_ROW_BYTES];
      NAV_LAKE_vRowText(sel.au16SortedIndexes[nIndex], sel.eSortByLakeList, acRow);
      G_STRING_vPut(pBitmap, entry(131), &at, std_16x17_font_def_ptr, acRow);
      if (bHighlighted) nHighlightedLake = sel.au16SortedIndexes[nIndex];
      continue;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(sel.au16SortedIndexes[nIndex]);
    if (pWaypoint == nullptr) continue;
    char acName[sizeof pWaypoint->sName + 1];
    std::memcpy(acName, pWaypoint->sName, sizeof pWaypoint->sName);
    acName[sizeof pWaypoint->sName] = '\0';
    T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, entry(131), &at, std_16x17_font_def_ptr, acName);
    if (bHighlighted) pHighlighted = pWaypoint;
  }
  if (pHighlighted != nullptr) {
    NAV_PICKER_vDrawDetails(pBitmap, sel.nLang, sel.ePosFormat, pHighlighted->u32DateTime, &pHighlighted->pt);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (nHighlightedLake >= 0) NAV_LAKE_vDrawDetails(pBitmap, static_cast<U16>(nHighlightedLake), sel);
}
