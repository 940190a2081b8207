#include "navmgr/nav_wpt_picker.h"

#include <cstdio>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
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

void drawFrame(BITMAP *pBitmap) {
  const POINT a{350, 109}, b{351, 110}, c{352, 111}, d{353, 112};
  G_BOX_vDrawRounded(pBitmap, entry(128), &a, 260, 296, 4);
  G_BOX_vDrawRounded(pBitmap, entry(131), &b, 258, 294, 4);
  G_BOX_vDrawRounded(pBitmap, entry(131), &c, 256, 292, 2);
  G_BOX_vDrawRoundedFilled(pBitmap, entry(129), &d, 254, 290, 2);
}

// The sort row: the selection box while highlighted, else the current choice in an outline.
void drawSortRow(BITMAP *pBitmap, const NAV_WPT_SEL &sel, PIXEL y, BOOLEAN bHighlighted) {
  POINT at{363, y};
  G_STRING_vPut(pBitmap, entry(131), &at, std_16x17_font_def_ptr, kSortBy[sel.nLang]);
  const U32 u32Current = static_cast<U32>(sel.eSortBy) <= NAV_WPT_SORT_BY_DISTANCE ? sel.eSortBy : 0;
  if (bHighlighted) {
    M_SELECTION_BOX_PARAMETERS params{};
    params.pSelectionList = aSortByChoices;
    params.pSelectionValueArray = aSortByValues;
    params.CurSelection = static_cast<U8>(u32Current);
    params.numberSelections = 3;
    U_MENU_vDrawControlSelectionBox(pBitmap, POINT{461, y - 2}, static_cast<U8>(u32Current), &params, 120, 26,
                                    entry(64));
    return;
  }
  const POINT box{461, y - 3};
  G_BOX_vDrawRounded(pBitmap, entry(130), &box, 122, 27, 2);
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const char *pcChoice = (*aSortByChoices[u32Current])[sel.nLang];
  const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcChoice));
  POINT text{461 + (120 - nWidth) / 2,
             y - 3 + static_cast<PIXEL>(pFont->u32Descender) - static_cast<PIXEL>(pFont->u32Height) / 2 + 14};
  G_STRING_vPut(pBitmap, entry(131), &text, pFont, pcChoice);
}

void drawDetails(BITMAP *pBitmap, const NAV_WPT_SEL &sel, const WAYPOINT *pWaypoint) {
  const POINT a{289, 7}, b{290, 8}, c{291, 9};
  G_BOX_vDrawRoundedFilled(pBitmap, entry(128), &a, 382, 78, 6);
  G_BOX_vDrawRounded(pBitmap, entry(131), &b, 380, 76, 5);
  G_BOX_vDrawRounded(pBitmap, entry(131), &c, 378, 74, 3);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  char acTime[40] = "", acDate[40] = "", acLine[96];
  T_INFO_vFormatTime(pWaypoint->u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(acLine, sizeof acLine, "%s: %s ", kCreated[sel.nLang], acTime);
  if (G_STRING_u32GetWidth(pFont, acLine) + G_STRING_u32GetWidth(pFont, acDate) > 348) {
    T_INFO_vFormatTime(pWaypoint->u32DateTime, FALSE, TRUE, acTime, acDate, nullptr);
    std::snprintf(acLine, sizeof acLine, "%s: %s", kCreated[sel.nLang], acTime);
  }
  POINT at{306, 22};
  G_STRING_vPut(pBitmap, entry(131), &at, pFont, acLine);
  POINT date{654 - static_cast<PIXEL>(G_STRING_u32GetWidth(pFont, acDate)), 22};
  G_STRING_vPut(pBitmap, entry(131), &date, pFont, acDate);

  POSITION pos{};
  nv_MeterToDegr(&pWaypoint->pt, &pos);
  double dLat = pos.lat, dLon = pos.lon;
  U32 u32Datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  }
  char acLat[32], acLon[32];
  U_NAV_vFormatPosition(D_POSITION_LAT, dLat, acLat, sel.ePosFormat, sel.nLang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, dLon, acLon, sel.ePosFormat, sel.nLang, IPS_SPACE);
  POINT lat{306, 52}, lon{480, 52};
  G_STRING_vPut(pBitmap, entry(131), &lat, pFont, acLat);
  G_STRING_vPut(pBitmap, entry(131), &lon, pFont, acLon);
}

}  // namespace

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
  if (sel.nCount != 0) {
    sel.nPosition = sel.nTop = -1;
    U32 u32Format = F_DD_MM_MMM;
    H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
    sel.ePosFormat = static_cast<NAV_FORMAT_ENUM>(u32Format);
    sel.pSelect = pSelect;
    sel.pConfirmation = pConfirmation;
    sel.nLang = nCurrentLanguage();
    NAV_EDIT_vOpen(NAV_EDIT_SELECT_WAYPOINT, pTitle, T_NAV_EDIT_vRender);
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
  return sel.nCount != 0;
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
  if (shared.pTitle != nullptr) T_NAV_vDrawTitleBox(pBitmap, shared.pTitle, sel.nLang);
  drawFrame(pBitmap);
  T_NAV_vDrawScrollTab(pBitmap, POINT{608, 110}, sel.nTop != -1 ? TRUE : FALSE,
                       sel.nTop + static_cast<S32>(kRows) < static_cast<S32>(sel.nCount) ? TRUE : FALSE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *pHighlighted = nullptr;
  for (U32 i = 0; i < kRows; i++) {
    const S32 nIndex = sel.nTop + static_cast<S32>(i);
    if (nIndex >= static_cast<S32>(sel.nCount)) break;
    const PIXEL y = kFirstRowY - kRowStep * static_cast<PIXEL>(i);
    const BOOLEAN bHighlighted = nIndex == sel.nPosition ? TRUE : FALSE;
    if (nIndex < 0) {
      drawSortRow(pBitmap, sel, y, bHighlighted);
      continue;
    }
    if (bHighlighted) {
      const POINT frame{357, y - 3}, fill{358, y - 2};
      G_BOX_vDrawRounded(pBitmap, entry(130), &frame, 246, 23, 2);
      G_BOX_vDrawFilled(pBitmap, entry(128), &fill, 244, 21);
      U_MENU_vDrawArrowRight(pBitmap, POINT{585, y}, 17, entry(131));
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(sel.au16SortedIndexes[nIndex]);
    if (pWaypoint == nullptr) continue;
    char acName[sizeof pWaypoint->sName + 1];
    std::memcpy(acName, pWaypoint->sName, sizeof pWaypoint->sName);
    acName[sizeof pWaypoint->sName] = '\0';
    POINT at{363, y};
    T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, entry(131), &at, std_16x17_font_def_ptr, acName);
    if (bHighlighted) pHighlighted = pWaypoint;
  }
  if (pHighlighted != nullptr) drawDetails(pBitmap, sel, pHighlighted);
  L_MUTEX_Unlock(RES_NAV_DATA);
}
