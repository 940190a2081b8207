#include "navmgr/dialogs/nav_lake_picker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/lake/chart_generic.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navmgr/dialogs/nav_dialog_parts.h"
#include "navmgr/nav_wpt_picker.h"
#include "settings/database.h"

namespace {

const ARRAY_OF_STRING_PTRS kAtoF = SAME22("A - F"), kGtoL = SAME22("G - L"), kMtoR = SAME22("M - R"),
                           kStoZ = SAME22("S - Z"), kHiDef = SAME22("Hi-Def");

const NAV_LAKE_SOURCE kChart = {
    U_CHART_GENERIC_nLakeListGetNumberOfRecords, U_CHART_GENERIC_bLakeListIsRecordValid,
    U_CHART_GENERIC_bLakeListIsHiDef,           U_CHART_GENERIC_pcLakeListGetName,
    U_CHART_GENERIC_pcLakeListGetInfo1,         U_CHART_GENERIC_pcLakeListGetInfo2,
    U_CHART_GENERIC_pcLakeListGetHiDefCode,     U_CHART_GENERIC_fLakeListGetLatitude,
    U_CHART_GENERIC_fLakeListGetLongitude,      U_CHART_GENERIC_fLakeListGetChartScale,
};
const NAV_LAKE_SOURCE *s_pSource = &kChart;

const char *name(S32 nLake) {
  const char *pc = s_pSource->pcName(nLake);
  return pc != nullptr ? pc : "";
}

unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

BOOLEAN inOrder(S32 nLake, NAV_LAKELIST_SORT_ORDER eSortBy) {
  const unsigned char c = folded(static_cast<unsigned char>(name(nLake)[0]));
  switch (eSortBy) {
    case NAV_LAKELIST_SORT_BY_A_F:
      return c >= 'a' && c <= 'f';
    case NAV_LAKELIST_SORT_BY_G_L:
      return c >= 'g' && c <= 'l';
    case NAV_LAKELIST_SORT_BY_M_R:
      return c >= 'm' && c <= 'r';
    case NAV_LAKELIST_SORT_BY_S_Z:
      return c >= 's' && c <= 'z';
    case NAV_LAKELIST_SORT_BY_HI_DEF:
      return s_pSource->bHiDef(nLake);
    default:
      return FALSE;
  }
}

}  // namespace

const ARRAY_OF_STRING_PTRS *const aSortByChoicesLakeList[5] = {&kAtoF, &kGtoL, &kMtoR, &kStoZ, &kHiDef};
const U32 aSortByValuesLakeList[5] = {0, 1, 2, 3, 4};

void NAV_LAKE_vSetSourceForTest(const NAV_LAKE_SOURCE *pSource) { s_pSource = pSource != nullptr ? pSource : &kChart; }

int T_NAV_EDIT_nCompareLakeListItemsByName(const void *p1, const void *p2) {
  const auto *a = reinterpret_cast<const unsigned char *>(name(*static_cast<const U16 *>(p1)));
  const auto *b = reinterpret_cast<const unsigned char *>(name(*static_cast<const U16 *>(p2)));
  for (;; a++, b++) {
    const unsigned char ca = folded(*a), cb = folded(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == '\0') return 0;
  }
}

void T_NAV_EDIT_vGetSortedLakeLists(NAV_LAKELIST_SORT_ORDER eSortBy, U32 *pnCount, U16 *pu16Lakes) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const S32 nRecords = s_pSource->nCount();
  U32 n = 0;
  for (S32 i = 0; i < nRecords; i++) {
    if (name(i)[0] == '\0' || !inOrder(i, eSortBy)) continue;
    // The list and the lake numbers it holds are bounded; a larger chart shows its first lakes.
    if (n == NAV_EDIT_SORTED_LINKS || i > 0xFFFF) {
      log_me("navmgr: the lake list holds %u lakes; the chart's later lakes are left out", n);
      break;
    }
    pu16Lakes[n++] = static_cast<U16>(i);
  }
  std::qsort(pu16Lakes, n, sizeof pu16Lakes[0], T_NAV_EDIT_nCompareLakeListItemsByName);
  *pnCount = n;
  L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(NAV_SELECT_CALLBACK *pSelect, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const ARRAY_OF_STRING_PTRS *pTitle) {
  L_MUTEX_LockWait(RES_NAV_EDIT);
  NAV_EDIT_SHARED &shared = NAV_EDIT_rShared();
  NAV_WPT_SEL &sel = shared.WptSel;
  shared.bLakeListMode = TRUE;
  sel.eSortByLakeList = NAV_LAKELIST_SORT_BY_A_F;
  sel.au16SortedIndexes = NAV_EDIT_pu16SortedIndexes();
  T_NAV_EDIT_vGetSortedLakeLists(sel.eSortByLakeList, &sel.nCount, sel.au16SortedIndexes);
  if (sel.nCount != 0) {
    NAV_PICKER_vOpenListState(pSelect, pConfirmation, pTitle);
    log_me("navmgr: lake list open, %u lakes in its first order\n", sel.nCount);
  }
  L_MUTEX_Unlock(RES_NAV_EDIT);
  return sel.nCount != 0 ? TRUE : FALSE;
}

void T_NAV_vCopyLakeListPoint(U32 nLake, POINT *pPoint, S32 *pnScale) {
  const S32 nIndex = static_cast<S32>(nLake);
  if (nLake > 0x7FFFFFFF || !s_pSource->bValid(nIndex)) return;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const POSITION pos{s_pSource->dLatitude(nIndex), s_pSource->dLongitude(nIndex)};
  nv_DegrToMeter(&pos, pPoint);
  *pnScale = s_pSource->nChartScale(nIndex);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void NAV_LAKE_vRowText(U16 u16Lake, NAV_LAKELIST_SORT_ORDER eSortBy, char (&acRow)[NAV_LAKE_ROW_BYTES]) {
  const char *pcName = name(u16Lake);
  std::snprintf(acRow, 41, "%s", pcName);
  if (eSortBy == NAV_LAKELIST_SORT_BY_HI_DEF || !s_pSource->bHiDef(u16Lake)) return;
  const char *pcCode = s_pSource->pcHiDefCode();
  if (pcCode == nullptr || pcCode[0] == '\0') return;
  if (std::strlen(pcName) + std::strlen(pcCode) + 1 <= 39) {
    const std::string sRow = std::string(pcName) + " (" + pcCode + ")";
    std::snprintf(acRow, sizeof acRow, "%s", sRow.c_str());
  }
}

void NAV_LAKE_vDrawDetails(BITMAP *pBitmap, U16 u16Lake, const NAV_WPT_SEL &sel) {
  NAV_PICKER_vDrawDetailsFrame(pBitmap);
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  char acLine[80];
  std::snprintf(acLine, sizeof acLine, "%s", s_pSource->pcInfo2(u16Lake));
  // What the details show, in the run's log.
  log_me("navmgr: lake %u details \"%s\" \"%s\"\n", u16Lake, acLine, s_pSource->pcInfo1(u16Lake));
  POINT at{306, 22};
  G_STRING_vPut(pBitmap, navdlg::entry(131), &at, pFont, acLine);
  std::snprintf(acLine, sizeof acLine, "%s", s_pSource->pcInfo1(u16Lake));
  if (acLine[0] != '\0') {
    POINT line1{306, 52};
    G_STRING_vPut(pBitmap, navdlg::entry(131), &line1, pFont, acLine);
    return;
  }
  NAV_PICKER_vDrawPosition(pBitmap, s_pSource->dLatitude(u16Lake), s_pSource->dLongitude(u16Lake), sel.ePosFormat,
                           sel.nLang);
}
