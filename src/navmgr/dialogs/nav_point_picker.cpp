#include "navmgr/dialogs/nav_point_picker.h"

#include <cstring>
#include <vector>

#include "draw/box.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_edit_draw.h"
#include "navmgr/nav_wpt_picker.h"
#include "settings/database.h"
#include "ui/menu/menu_draw_arrows.h"

using navdlg::click;
using navdlg::entry;

namespace {

constexpr U32 kListEntries = (NAV_EDIT_RESERVED_WORDS - 1) / 2;  // two words an entry
constexpr U32 kMostPoints = NAV_WAYPOINT_BANKS * NAV_WAYPOINT_SLOTS + 2 * (NAV_ROUTES + NAV_WENDRIXS);
constexpr PIXEL kFirstRowY = 372, kRowStep = 32;
constexpr S32 kRows = 9;

NAV_TWR_POINT_SEL s_TwrPointSel{};

// The list is built in a scratch of the largest size the store can give, then the first entries that fit the
// shared buffer are kept, so a full store cannot write past it.
void buildList(BOOLEAN bNetworked) {
  static std::vector<ST_POINT_TYPE_INDEX> s_aScratch(kMostPoints);
  NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  S32 nCount = 0;
  T_NAV_vGetSortedPointsList(sel.eSortBy, &nCount, s_aScratch.data(), TRUE, bNetworked, sel.bVantrelConnected,
                             sel.bInclWndxStartEnd);
  U32 n = nCount > 0 ? static_cast<U32>(nCount) : 0;
  if (n > kListEntries) {
    log_me("navmgr: %u navigation points, the list shows the first %u", n, kListEntries);
    n = kListEntries;
  }
  std::memcpy(static_cast<void *>(sel.atSortedList), s_aScratch.data(), n * sizeof(ST_POINT_TYPE_INDEX));
  sel.nCount = n;
}

NAV_WPT_SORT_ORDER lastOrder(void) {
  return s_TwrPointSel.bVantrelConnected ? NAV_WPT_SORT_BY_WENDRIXS : NAV_WPT_SORT_BY_ROUTES;
}

void changeOrder(BOOLEAN bNext) {
  NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  const S32 nOrder = static_cast<S32>(sel.eSortBy) + (bNext ? 1 : -1);
  if (nOrder < 0 || nOrder > static_cast<S32>(lastOrder())) {
    click(FALSE);
    return;
  }
  sel.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(nOrder);
  H_DATABASE_bUpdateValueU32(FCID("SNWS"), sel.eSortBy, P_NORMAL);
  // After a change of order the list always holds the other units' points.
  buildList(TRUE);
  click(TRUE);
}

}  // namespace

const NAV_TWR_POINT_SEL &NAV_POINT_rSel(void) { return s_TwrPointSel; }

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(NAV_POINT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeWndxStartEnd) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  NAV_EDIT_rShared().bLakeListMode = FALSE;
  sel.atSortedList = reinterpret_cast<ST_POINT_TYPE_INDEX *>(NAV_EDIT_pu32ReservedBuffer());
  sel.bInclWndxStartEnd = bIncludeWndxStartEnd;
  U32 u32Vantrel = FALSE;
  sel.bVantrelConnected =
      H_DATABASE_bFetchU32(FCID("IPNE"), &u32Vantrel, nullptr, nullptr) && u32Vantrel != 0 ? TRUE : FALSE;
  U32 u32Sort = NAV_WPT_SORT_BY_NAME;
  H_DATABASE_bFetchU32(FCID("SNWS"), &u32Sort, nullptr, nullptr);
  if (u32Sort > NAV_WPT_SORT_BY_WENDRIXS) u32Sort = NAV_WPT_SORT_BY_NAME;
  sel.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(u32Sort);
  if (!sel.bVantrelConnected && sel.eSortBy == NAV_WPT_SORT_BY_WENDRIXS) sel.eSortBy = NAV_WPT_SORT_BY_ROUTES;
  if (sel.bVantrelConnected) T_NAV_vSetAllWendrixClosest();
  buildList(bDisplayNetworkedpoints);
  sel.nPosition = sel.nTop = -1;
  sel.ePosFormat = NAV_PICKER_ePositionFormat();
  sel.pSelect = pSelect;
  sel.pConfirmation = pConfirmation;
  sel.nLang = nCurrentLanguage();
  NAV_EDIT_vOpen(NAV_EDIT_SELECT_TWR_POINT, pTitle, T_NAV_EDIT_vRender);
  L_MUTEX_Unlock(RES_NAV_EDIT);
  return sel.nCount != 0 ? TRUE : FALSE;
}

void T_NAV_vSelectTWRPoint(void) {
  NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  if (sel.nPosition >= 0 && static_cast<U32>(sel.nPosition) < sel.nCount && sel.pSelect != nullptr) {
    // The callback reads the entry while the list is still intact.
    sel.pSelect(&sel.atSortedList[sel.nPosition]);
  } else {
    click(TRUE);
  }
  if (NAV_EDIT_rShared().eState != NAV_EDIT_NONE) NAV_EDIT_vClose();
}

BOOLEAN T_NAV_vSelectTwrPointHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  if (pMsg->key == KEY_BIT_EXIT) {
    NAV_EDIT_vClose();
    click(TRUE);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) return FALSE;
  const S32 nLast = static_cast<S32>(sel.nCount) - 1;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
      if (!NAV_PICKER_bStep(&sel.nPosition, &sel.nTop, nLast, pMsg->cursor == CURSOR_SOUTH ? TRUE : FALSE)) {
        click(FALSE);
      } else if (pMsg->count == 1) {
        click(TRUE);
      }
      break;
    case CURSOR_EAST:
    case CURSOR_WEST:
      NAV_PICKER_vSideKey(pMsg->cursor == CURSOR_EAST ? TRUE : FALSE, sel.nPosition < 0 ? TRUE : FALSE,
                          sel.pConfirmation, sel.nLang, changeOrder, T_NAV_vSelectTWRPoint, T_NAV_vSWCancel);
      break;
    default:
      break;
  }
  return TRUE;
}

void T_NAV_vSelectTWRPointRender(BITMAP *pBitmap) {
  const NAV_EDIT_SHARED &shared = NAV_EDIT_rShared();
  const NAV_TWR_POINT_SEL &sel = s_TwrPointSel;
  if (shared.pTitle != nullptr) T_NAV_vDrawTitleBox(pBitmap, shared.pTitle, sel.nLang);
  NAV_PICKER_vDrawFrame(pBitmap, 289, 382);
  T_NAV_vDrawScrollTab(pBitmap, POINT{669, 110}, sel.nTop != -1 ? TRUE : FALSE,
                       sel.nTop + kRows < static_cast<S32>(sel.nCount) ? TRUE : FALSE);
  const NAV_SORT_ROW row{341, 471, sel.nLang, aSortByChoices, aSortByValues,
                         sel.bVantrelConnected ? 7u : 6u, sel.eSortBy};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ST_POINT_TYPE_INDEX *pHighlighted = nullptr;
  for (S32 i = 0; i < kRows; i++) {
    const S32 nIndex = sel.nTop + i;
    if (nIndex >= static_cast<S32>(sel.nCount)) break;
    const PIXEL y = kFirstRowY - kRowStep * i;
    const BOOLEAN bHighlighted = nIndex == sel.nPosition ? TRUE : FALSE;
    if (nIndex < 0) {
      NAV_PICKER_vDrawSortRow(pBitmap, row, y, bHighlighted);
      continue;
    }
    if (bHighlighted) {
      NAV_PICKER_vDrawHighlight(pBitmap, 296, y, 368, 646);
      pHighlighted = &sel.atSortedList[nIndex];
    }
    char acName[NAV_TWR_NAME_BYTES];
    T_NAV_vGetTwrPointName(&sel.atSortedList[nIndex], acName, sizeof acName, TRUE);
    POINT at{302, y};
    G_STRING_vPut(pBitmap, entry(131), &at, std_16x17_font_def_ptr, acName);
  }
  if (pHighlighted != nullptr) {
    U32 u32DateTime = 0;
    POINT pt{};
    T_NAV_vGetTwrPointDateTime(pHighlighted, &u32DateTime, &pt);
    NAV_PICKER_vDrawDetails(pBitmap, sel.nLang, sel.ePosFormat, u32DateTime, &pt);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
}
