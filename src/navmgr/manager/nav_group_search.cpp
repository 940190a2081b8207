// The group manager's search dialogs, the collection of the results and the way out of search mode.
#include "navmgr/manager/nav_group_search.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/manager/nav_group_later.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/format.h"

namespace {

constexpr U32 kMaxChain = NAV_WAYPOINT_SLOTS;

const ARRAY_OF_STRING_PTRS kTitleName = SAME22("Search By Name");
const ARRAY_OF_STRING_PTRS kTitleDate = SAME22("Search By Date");
const ARRAY_OF_STRING_PTRS kTitleDistance = SAME22("Search By Distance");
const ARRAY_OF_STRING_PTRS kTitleIcon = SAME22("Search By Icon");
const ARRAY_OF_STRING_PTRS kTitleCategory = SAME22("Search By Icon Category");
const ARRAY_OF_STRING_PTRS kName = SAME22("Name");
const ARRAY_OF_STRING_PTRS kDate = SAME22("Date");
const ARRAY_OF_STRING_PTRS kDateMDY = SAME22("mm/dd/yy");
const ARRAY_OF_STRING_PTRS kDateDMY = SAME22("dd.mm.yy");
const ARRAY_OF_STRING_PTRS kDateYMD = SAME22("yy.mm.dd");
const ARRAY_OF_STRING_PTRS kDistMin = SAME22("Distance Min");
const ARRAY_OF_STRING_PTRS kDistMax = SAME22("Distance Max");
const ARRAY_OF_STRING_PTRS kDistMinSm = SAME22("Dist. Min (sm)");
const ARRAY_OF_STRING_PTRS kDistMaxSm = SAME22("Dist. Max (sm)");
const ARRAY_OF_STRING_PTRS kDistMinKm = SAME22("Dist. Min (km)");
const ARRAY_OF_STRING_PTRS kDistMaxKm = SAME22("Dist. Max (km)");
const ARRAY_OF_STRING_PTRS kDistMinNm = SAME22("Dist. Min (nm)");
const ARRAY_OF_STRING_PTRS kDistMaxNm = SAME22("Dist. Max (nm)");
const ARRAY_OF_STRING_PTRS kIcon = SAME22("Icon");
const ARRAY_OF_STRING_PTRS kCategory = SAME22("Category");
const ARRAY_OF_STRING_PTRS kEnter = SAME22("Enter");
const ARRAY_OF_STRING_PTRS kDone = SAME22("Done");
const ARRAY_OF_STRING_PTRS kSearchResults = SAME22("Search Results");

SEARCHBY_MENU_MODE s_SearchbyFlag = SEARCHBY_NAME;
SEARCHBYMODE s_pSearchByMode{};
U8 s_SearchbyIconCategoryFlag = ICONCATEGORY_DEFAULT;

// The dialogs' values and records.
char s_acName[12];
char s_acDate[12];
char s_acDistMin[32], s_acDistMax[32];
char s_acIcon[1];
char s_acCategory[1];
SEARCHBYMODE s_NameData, s_DateData, s_DistanceData, s_IconData, s_CategoryData;
EDIT_FIELD s_NameFields[3], s_DateFields[3], s_DistanceFields[4], s_IconFields[3], s_CategoryFields[3];
POPUP_EDIT_WINDOW s_NameWin, s_DateWin, s_DistanceWin, s_IconWin, s_CategoryWin;
const ARRAY_OF_STRING_PTRS *s_pDateLabel = &kDate;
const char *const s_apNoFooter[1] = {nullptr};

// The running walk: the groups entered so far and whether the list is full.
std::bitset<NAV_WAYPOINT_SLOTS> s_Entered;
BOOLEAN s_bFull = FALSE;

NAV_GROUP_STATE &st() { return NAV_GROUP_rState(); }
const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }

EDIT_FIELD field(const ARRAY_OF_STRING_PTRS *pName, GROUP_MGR_EDIT_TYPE type, U16 len, char *pValue, const char *pMask,
                 S16 percent = 0, const void *pList = nullptr, U16 nList = 0) {
  return EDIT_FIELD{pName, -1, type, len, pValue, pMask, percent, FALSE, nullptr, pList, nList, FALSE};
}
EDIT_FIELD enterRow(void) { return field(&kEnter, EDIT_TYPE_SAVE, 0, nullptr, nullptr); }

void open(POPUP_EDIT_WINDOW *pWin, const ARRAY_OF_STRING_PTRS *pTitle, S32 nRows, EDIT_FIELD *pFields,
          SEARCHBYMODE *pData, SEARCHBY_MENU_MODE eKind) {
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  NAV_EDITWIN_vOpenEditor(pWin, {pTitle, nRows * (h + 15), pFields, s_apNoFooter, T_NAV_GROUP_bEditWindowHandleKeys,
                                 nullptr, T_NAV_GROUP_bUpdateSearchDate, T_NAV_GROUP_vSearchData, pData,
                                 static_cast<U16>(eKind), FALSE});
  pWin->parent.pDrawFunc = T_NAV_GROUP_vEditWindowDraw;
  pWin->bDirty = FALSE;
  s_SearchbyFlag = eKind;
}

BOOLEAN validDefaultIcon(U32 *pu32Icon) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID("SWDI"), pu32Icon, &bValid, nullptr) && bValid;
}

// The date part of a stored time as the search compares it.
void dateText(U32 u32DateTime, char *pcOut) {
  char acTime[32] = "", acDate[32] = "";
  T_INFO_vFormatTime(u32DateTime, TRUE, TRUE, acTime, acDate, nullptr);
  std::snprintf(pcOut, 12, "%s", acDate);
}

void nameText(const char *pcField, size_t szField, char *pcOut) { NAV_GROUP_vCopyName(pcOut, 20, pcField, szField); }

BOOLEAN leapYear(int y) { return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? TRUE : FALSE; }

double distanceValue(const char *pcText) {
  char ac[9] = {};
  std::memcpy(ac, pcText, std::min<size_t>(std::strlen(pcText), 8));
  U32 k = 0;
  while (k < 8 && ac[k] == '0') ++k;
  if (k == 8) return 0.0;
  char acNumber[9] = {};
  for (U32 i = k, n = 0; i < 8 && ac[i] != 0 && ac[i] != ' '; ++i) acNumber[n++] = ac[i];
  return std::atoi(acNumber);
}

// The first page of what has been collected.
void layOutFirstPage(void) {
  NAV_GROUP_STATE &s = st();
  s.s_u16ShowItemsCount = std::min<U16>(s.s_u16ListCount, s.s_u16MaxShowItems);
  s.s_u16HighlightIndex = 0;
  s.s_u16FirstShowItemIndexInList = 0;
  for (U32 i = 0; i < s.s_u16ShowItemsCount; ++i) {
    s.s_u16ShowItemIDs[i] = s.s_u16ListIDs[i];
    s.s_u16ShowCurrentParentID[i] = s.s_u16CurrentParentID[i];
  }
}

void append(U16 v, U16 folder, U16 upper) {
  NAV_GROUP_STATE &s = st();
  if (s.s_u16ListCount >= NAV_GROUP_LIST_MAX) {
    s_bFull = TRUE;
    return;
  }
  const U16 n = s.s_u16ListCount;
  s.s_u16ListIDs[n] = v;
  s.s_u16CurrentParentID[n] = folder;
  s.s_u16CurrentGrandParentID[n] = upper;
  ++s.s_u16ListCount;
  ++s.s_u16SearchResultListCount;
  if (s.s_u16ListCount >= NAV_GROUP_LIST_MAX) s_bFull = TRUE;
}

void waypointCandidate(U16 v, SEARCHBY_MENU_MODE k, SEARCHBYMODE &c) {
  const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
  if (k == SEARCHBY_DISTANCE) {
    POINT pt{0, 0};
    if (w != nullptr) pt = w->pt;
    float f = 0.0f;
    T_NAV_GROUP_vCalDistance(pt, &f);
    c.uDsitance = f;
    return;
  }
  if (w == nullptr) return;
  nameText(w->sName, sizeof w->sName, c.sName);
  c.u8Icon = w->u8Icon;
  dateText(w->u32DateTime, c.sDateTime);
}

void candidate(const char *pcName, size_t szName, U8 u8Icon, U32 u32DateTime, SEARCHBYMODE &c) {
  nameText(pcName, szName, c.sName);
  c.u8Icon = u8Icon;
  dateText(u32DateTime, c.sDateTime);
}

void walk(U16 g, U16 p, SEARCHBY_MENU_MODE k);

void entry(U16 v, U16 g, U16 p, SEARCHBY_MENU_MODE k) {
  SEARCHBYMODE c{};
  if (NAV_GROUP_bIsGroupLink(v)) {
    const GROUP_HEADER *h = NAV_GROUP_pGroup(v);
    if (k != SEARCHBY_DISTANCE && h != nullptr) {
      candidate(h->sName, sizeof h->sName, 200, h->u32DateTime, c);
      if (T_NAV_GROUP_vComparionData(&c, k)) append(v, g, p);
      if (s_bFull) return;
    }
    walk(v, g, k);
  } else if (NAV_GROUP_bIsWaypointLink(v)) {
    if (k != SEARCHBY_DISTANCE && NAV_GROUP_pWaypoint(v) == nullptr) return;
    waypointCandidate(v, k, c);
    if (T_NAV_GROUP_vComparionData(&c, k)) append(v, g, p);
  } else if (NAV_GROUP_bIsRouteLink(v)) {
    const ROUTE *r = NAV_GROUP_pRoute(v);
    if (r == nullptr) return;
    if (k == SEARCHBY_NAME || k == SEARCHBY_DATE || k == SEARCHBY_ICON_CATEGORY) {
      candidate(r->sName, sizeof r->sName, 201, r->u32DateTime, c);
      if (T_NAV_GROUP_vComparionData(&c, k)) append(v, g, p);
    }
    for (U32 i = 0; i < r->nCount && i < NAV_ROUTE_POINTS && !s_bFull; ++i) {
      const U16 w = r->anWaypoint[i];
      if (!NAV_GROUP_bIsWaypointLink(w)) continue;
      SEARCHBYMODE pc{};
      if (k != SEARCHBY_DISTANCE && NAV_GROUP_pWaypoint(w) == nullptr) continue;
      waypointCandidate(w, k, pc);
      if (T_NAV_GROUP_vComparionData(&pc, k)) append(w, v, g);
    }
  } else if (NAV_GROUP_bIsOwnTrackLink(v)) {
    // A track has no single distance: it takes no part in a distance search.
    const TRACK_HEADER *t = NAV_GROUP_pOwnTrack(v);
    if (t == nullptr || !(k == SEARCHBY_NAME || k == SEARCHBY_DATE || k == SEARCHBY_ICON_CATEGORY)) return;
    candidate(t->sName, sizeof t->sName, 202, t->u32DateTime, c);
    if (T_NAV_GROUP_vComparionData(&c, k)) append(v, g, p);
  } else if (NAV_GROUP_bIsWendrixLink(v)) {
    const WENDRIX_HEADER *w = NAV_GROUP_pWendrix(v);
    if (w == nullptr) return;
    if (k == SEARCHBY_DISTANCE) {
      // Measured like the distance order: the closest recorded point, in the user's unit.
      const U32 nIndex = v & 0x3F;
      T_NAV_vSetWendrixClosest(nIndex);
      const WENDRIX *pPath = T_NAV_pGetWendrix(nIndex);
      const U32 nPoint = pPath->tHeader.u32ClosestTP;
      if (nPoint >= NAV_WENDRIX_POINTS || nPoint >= pPath->tHeader.nCount) return;
      float f = 0.0f;
      T_NAV_GROUP_vCalDistance(pPath->aTrackPoints[nPoint], &f);
      c.uDsitance = f;
    } else if (k == SEARCHBY_ICON) {
      return;
    } else {
      candidate(w->sName, sizeof w->sName, 203, w->u32DateTime, c);
    }
    if (T_NAV_GROUP_vComparionData(&c, k)) append(v, g, p);
  }
}

void walk(U16 g, U16 p, SEARCHBY_MENU_MODE k) {
  if (!NAV_GROUP_bIsGroupLink(g) || s_bFull) return;
  const U32 nSlot = NAV_nGroupLinkSlot(g);
  if (s_Entered.test(nSlot)) {
    log_me("group manager: search skips group %04x, met again below %04x", g, p);
    return;
  }
  s_Entered.set(nSlot);
  const GROUP_HEADER *pHeader = NAV_GROUP_pGroup(g);
  if (pHeader != nullptr && pHeader->u16FirstBodyIndex != 0xFFFF) {
    U16 body = pHeader->u16FirstBodyIndex;
    for (U32 n = 0; body != 0xFFFF && !s_bFull; ++n) {
      if (n >= kMaxChain) {
        log_me("group manager: search leaves the body chain of group %04x, it loops", g);
        break;
      }
      const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(body);
      if (pBody == nullptr || pBody->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
      U16 au16Items[12];
      std::copy(std::begin(pBody->tBody.u16Item), std::end(pBody->tBody.u16Item), au16Items);
      const U16 next = pBody->tBody.u16NextIndex;
      for (U16 v : au16Items) {
        if (s_bFull) break;
        if (v != 0xFFFF) entry(v, g, p, k);
      }
      body = next;
    }
  }
  layOutFirstPage();
}

void enterRoot(void) {
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  if (NAV_GROUP_bIsGroupLink(u16Root)) {
    T_NAV_GROUP_bEnterGroup(u16Root, 0xFFFF);
  } else if (NAV_GROUP_bIsRouteLink(u16Root)) {
    T_NAV_GROUP_bEnterRoute(u16Root, 0xFFFF);
  }
}

// Shared end of Jump To and the leaving of search mode.
void endSearchMode(U32 nCount) {
  NAV_GROUP_STATE &s = st();
  T_NAV_GROUP_vSwitchToBrowseMode();
  s.s_InputState = STATE_ITEM_LIST;
  for (U32 i = 0; i < nCount && i < NAV_GROUP_LIST_MAX; ++i) s.s_u16CurrentParentID[i] = s.s_u16ShowCurrentParentID[i] = 0xFFFF;
  s.s_u16SearchResultListCount = 0;
  s.s_u16HighLightSearchResultListIndex = 0;
}

}  // namespace

char *stristr(const char *pstrSource, const char *pStrTofind) {
  const unsigned char c0 = static_cast<unsigned char>(pStrTofind[0]);
  // The two forms of the first character under the same bit-0x20 fold as the comparison, so no locale takes
  // part and '[' also finds '{'; an empty pattern looks for the terminating NUL.
  const char U = static_cast<char>(c0 == 0 ? 0 : (c0 & 0xDF));
  const char L = static_cast<char>(c0 == 0 ? 0 : (c0 | 0x20));
  const size_t n = std::strlen(pStrTofind);
  const char *pStart = pstrSource;
  for (;;) {
    const char *pU = std::strchr(pStart, U);
    const char *pL = std::strchr(pStart, L);
    const char *pAt = pU == nullptr ? pL : (pL == nullptr ? pU : std::min(pU, pL));
    if (pAt == nullptr) return nullptr;
    if (n == 0) return const_cast<char *>(pAt);
    BOOLEAN bEqual = TRUE;
    for (size_t i = 0; i < n && bEqual; ++i) {
      const unsigned char a = static_cast<unsigned char>(pAt[i]), b = static_cast<unsigned char>(pStrTofind[i]);
      if (a == 0) {
        bEqual = FALSE;  // the source ended
      } else if (((a ^ b) & 0xDF) != 0) {
        bEqual = FALSE;
      }
    }
    if (bEqual) return const_cast<char *>(pAt);
    pStart = pAt + 1;
  }
}

U32 NAV_GROUP_u32CheckSearchDate(const char *pcText) {
  int m = 0, d = 0, y = 0;
  if (std::sscanf(pcText, "%d/%d/%d", &m, &d, &y) < 1) m = 0;
  U32 nRefusals = 0;
  if (m < 1 || m > 12) ++nRefusals;
  int nDays = 0;
  switch (m) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: nDays = 31; break;
    case 4: case 6: case 9: case 11: nDays = 30; break;
    case 2: nDays = leapYear(2000 + y) ? 29 : 28; break;
    default: nDays = 0; break;
  }
  if (d < 1 || d > nDays) ++nRefusals;
  for (U32 i = 0; i < nRefusals; ++i) L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  return nRefusals;
}

U8 T_NAV_GROUP_vFindIconInCategory(U32 u32Icon) {
  for (U32 c = ICONCATEGORY_ENVIRONMENT; c <= ICONCATEGORY_GEOMETRY; ++c) {
    U16 n = 0;
    const U16 *pList = NAV_ICONCAT_pList(c, &n);
    if (pList != nullptr && std::find(pList, pList + n, u32Icon) != pList + n) return static_cast<U8>(c);
  }
  return ICONCATEGORY_DEFAULT;
}

void T_NAV_GROUP_vSearchByName(U32) {
  std::memset(s_acName, 0, sizeof s_acName);
  s_NameFields[0] = field(&kName, EDIT_TYPE_CHAR, 11, s_acName, "CCCCCCCCCCC");
  s_NameFields[1] = enterRow();
  s_NameFields[2] = EDIT_FIELD{};
  open(&s_NameWin, &kTitleName, 3, s_NameFields, &s_NameData, SEARCHBY_NAME);
}

void T_NAV_GROUP_vSearchByDate(U32) {
  U32 u32Order = 0, u32Now = 0;
  H_DATABASE_bFetchU32(FCID("SIDF"), &u32Order, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr);
  char acTime[32] = "", acDate[32] = "";
  T_INFO_vFormatTimeAscii(u32Now, FALSE, TRUE, acTime, acDate, nullptr, FALSE);
  std::snprintf(s_acDate, sizeof s_acDate, "%s", acDate);
  if (u32Order == 0) s_pDateLabel = &kDateMDY;
  if (u32Order == 1) s_pDateLabel = &kDateDMY;
  if (u32Order == 2) s_pDateLabel = &kDateYMD;
  s_DateFields[0] = field(s_pDateLabel, EDIT_TYPE_CHAR, static_cast<U16>(std::strlen(s_acDate)), s_acDate, "99 99 99");
  s_DateFields[1] = enterRow();
  s_DateFields[2] = EDIT_FIELD{};
  open(&s_DateWin, &kTitleDate, 3, s_DateFields, &s_DateData, SEARCHBY_DATE);
}

void T_NAV_GROUP_vSearchByDistance(U32) {
  U32 u32Unit = U_NAUT_MILES;
  H_DATABASE_bFetchU32(FCID("SUDS"), &u32Unit, nullptr, nullptr);
  const ARRAY_OF_STRING_PTRS *pMin = &kDistMinNm, *pMax = &kDistMaxNm;
  if (u32Unit == U_STAT_MILES) pMin = &kDistMinSm, pMax = &kDistMaxSm;
  if (u32Unit == U_KM) pMin = &kDistMinKm, pMax = &kDistMaxKm;
  std::snprintf(s_acDistMin, sizeof s_acDistMin, "0       ");
  std::snprintf(s_acDistMax, sizeof s_acDistMax, "0       ");
  s_DistanceFields[0] = field(pMin, EDIT_TYPE_CHAR, 8, s_acDistMin, "00000000", 55);
  s_DistanceFields[1] = field(pMax, EDIT_TYPE_CHAR, 8, s_acDistMax, "00000000", 55);
  s_DistanceFields[2] = enterRow();
  s_DistanceFields[3] = EDIT_FIELD{};
  open(&s_DistanceWin, &kTitleDistance, 4, s_DistanceFields, &s_DistanceData, SEARCHBY_DISTANCE);
}

void T_NAV_GROUP_vSearchByIcon(U32) {
  U32 u32Icon = 0;
  s_acIcon[0] = validDefaultIcon(&u32Icon) ? static_cast<char>(u32Icon) : 0;
  s_IconFields[0] = field(&kIcon, EDIT_TYPE_ICON, 1, s_acIcon, "I");
  s_IconFields[1] = enterRow();
  s_IconFields[2] = EDIT_FIELD{};
  open(&s_IconWin, &kTitleIcon, 3, s_IconFields, &s_IconData, SEARCHBY_ICON);
}

void T_NAV_GROUP_vSearchByIconCategory(U32) {
  U32 u32Icon = 0;
  if (validDefaultIcon(&u32Icon)) s_acCategory[0] = static_cast<char>(T_NAV_GROUP_vFindIconInCategory(u32Icon));
  s_CategoryFields[0] = field(&kCategory, EDIT_TYPE_STRING_LIST, 1, s_acCategory, "L", 0, s_StringListIconCategory,
                              ICONCATEGORY_COUNT);
  s_CategoryFields[1] = enterRow();
  s_CategoryFields[2] = EDIT_FIELD{};
  open(&s_CategoryWin, &kTitleCategory, 3, s_CategoryFields, &s_CategoryData, SEARCHBY_ICON_CATEGORY);
}

BOOLEAN T_NAV_GROUP_bUpdateSearchDate(POPUP_EDIT_WINDOW *pEditWin) {
  EDIT_FIELD *f = pEditWin->pEditFields;
  SEARCHBYMODE *pData = static_cast<SEARCHBYMODE *>(pEditWin->pData);
  const U32 nLen0 = f[0].string_len + 1u, nLen1 = (f[1].name != nullptr ? f[1].string_len : 0) + 1u;
  char *pc0 = static_cast<char *>(H_MEMORY_pvMalloc(nLen0));
  char *pc1 = static_cast<char *>(H_MEMORY_pvMalloc(nLen1));
  switch (s_SearchbyFlag) {
    case SEARCHBY_NAME: {
      char *pc = f[0].value_string;
      for (size_t n = std::strlen(pc); n > 0 && pc[n - 1] == ' '; --n) pc[n - 1] = 0;
      std::snprintf(pData->sName, sizeof pData->sName, "%s", pc);
      break;
    }
    case SEARCHBY_DATE: {
      U32 u32Order = 0;
      H_DATABASE_bFetchU32(FCID("SIDF"), &u32Order, nullptr, nullptr);
      if (u32Order == 0) NAV_GROUP_u32CheckSearchDate(f[0].value_string);
      std::snprintf(pData->sDateTime, sizeof pData->sDateTime, "%s", f[0].value_string);
      break;
    }
    case SEARCHBY_DISTANCE:
      if (pc0 != nullptr && pc1 != nullptr) {
        std::snprintf(pc0, nLen0, "%s", f[0].value_string);
        std::snprintf(pc1, nLen1, "%s", f[1].value_string);
        pData->uDsitanceMin = distanceValue(pc0);
        pData->uDsitanceMax = distanceValue(pc1);
      }
      break;
    case SEARCHBY_ICON: pData->u8Icon = static_cast<U8>(f[0].value_string[0]); break;
    case SEARCHBY_ICON_CATEGORY:
      pData->u8IconCategory = static_cast<U8>(f[0].value_string[0]);
      s_SearchbyIconCategoryFlag = pData->u8IconCategory;
      break;
  }
  if (pc0 != nullptr) H_MEMORY_vFree(pc0);
  if (pc1 != nullptr) H_MEMORY_vFree(pc1);
  return TRUE;
}

void T_NAV_GROUP_vSearchData(void *pData, U16 nIndex) {
  NAV_GROUP_STATE &s = st();
  const SEARCHBYMODE *d = static_cast<const SEARCHBYMODE *>(pData);
  switch (s_SearchbyFlag) {
    case SEARCHBY_NAME: std::memcpy(s_pSearchByMode.sName, d->sName, sizeof d->sName); break;
    case SEARCHBY_DATE: std::memcpy(s_pSearchByMode.sDateTime, d->sDateTime, sizeof d->sDateTime); break;
    case SEARCHBY_DISTANCE:
      s_pSearchByMode.uDsitanceMin = d->uDsitanceMin;
      s_pSearchByMode.uDsitanceMax = d->uDsitanceMax;
      break;
    case SEARCHBY_ICON: s_pSearchByMode.u8Icon = static_cast<U8>(ICONCATEGORY_DEFAULT_ARRAY[d->u8Icon % 72]); break;
    case SEARCHBY_ICON_CATEGORY: s_pSearchByMode.u8IconCategory = d->u8IconCategory; break;
  }
  s.s_u16ListCount = 0;
  std::fill(std::begin(s.s_u16ListIDs), std::end(s.s_u16ListIDs), 0xFFFF);
  std::fill(std::begin(s.s_u16ShowItemIDs), std::end(s.s_u16ShowItemIDs), 0xFFFF);
  if (nIndex <= SEARCHBY_ICON_CATEGORY) {
    T_NAV_GROUP_vRecursionGetData(T_NAV_GROUP_DATA_nGetRootGroup(), 0xFFFF, static_cast<SEARCHBY_MENU_MODE>(nIndex));
  }
  log_me("group manager: search %u found %u", static_cast<unsigned>(nIndex), static_cast<unsigned>(s.s_u16SearchResultListCount));
  std::snprintf(s.s_strLowSelectionBarText, sizeof s.s_strLowSelectionBarText, "%s", text(kDone));
  std::snprintf(s.s_strInstructionText, sizeof s.s_strInstructionText, "%s", text(kSearchResults));
  s.s_GroupMgrMode = MODE_SEARCH;
  s.s_u16HighlightIndex = 0;
  s.s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_vGetRootPath();
}

void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode) {
  s_Entered.reset();
  s_bFull = st().s_u16ListCount >= NAV_GROUP_LIST_MAX;
  walk(indexGroup, u16Parentindex, ByMode);
}

BOOLEAN T_NAV_GROUP_vComparionData(void *pData, SEARCHBY_MENU_MODE ByMode) {
  const SEARCHBYMODE *c = static_cast<const SEARCHBYMODE *>(pData);
  switch (ByMode) {
    case SEARCHBY_NAME: {
      char acName[21] = {};
      std::memcpy(acName, c->sName, sizeof c->sName);
      return stristr(acName, s_pSearchByMode.sName) != nullptr ? TRUE : FALSE;
    }
    case SEARCHBY_DATE:
      return std::strncmp(c->sDateTime, s_pSearchByMode.sDateTime, sizeof c->sDateTime) == 0 ? TRUE : FALSE;
    case SEARCHBY_DISTANCE: {
      const double dMin = s_pSearchByMode.uDsitanceMin, dMax = s_pSearchByMode.uDsitanceMax, d = c->uDsitance;
      if (dMax > dMin) return d >= dMin && d <= dMax ? TRUE : FALSE;
      return d >= dMin ? TRUE : FALSE;
    }
    case SEARCHBY_ICON: return c->u8Icon == s_pSearchByMode.u8Icon ? TRUE : FALSE;
    case SEARCHBY_ICON_CATEGORY: {
      if (s_SearchbyIconCategoryFlag == ICONCATEGORY_DEFAULT) return TRUE;
      U16 n = 0;
      const U16 *pList = s_SearchbyIconCategoryFlag <= ICONCATEGORY_GEOMETRY ? NAV_ICONCAT_pList(s_SearchbyIconCategoryFlag, &n) : nullptr;
      return pList != nullptr && std::find(pList, pList + n, c->u8Icon) != pList + n ? TRUE : FALSE;
    }
  }
  return FALSE;
}

void T_NAV_GROUP_vSearchJumpTo(U32) {
  NAV_GROUP_STATE &s = st();
  const U32 i = s.s_u16HighLightSearchResultListIndex;
  if (i < NAV_GROUP_LIST_MAX) s.s_u16CurrentGroupID = s.s_u16CurrentGrandParentID[i];
  const U16 h = s.s_u16HighlightIndex;
  const U16 v = h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowItemIDs[h] : 0xFFFF;
  const U16 folder = h < NAV_GROUP_PAGE_MAX ? s.s_u16ShowCurrentParentID[h] : 0xFFFF;
  const BOOLEAN bExists = NAV_GROUP_pWaypoint(v) != nullptr || NAV_GROUP_pGroup(v) != nullptr ||
                          NAV_GROUP_pRoute(v) != nullptr || NAV_GROUP_pOwnTrack(v) != nullptr ||
                          NAV_GROUP_pWendrix(v) != nullptr;
  if (bExists) {
    if (NAV_GROUP_bIsGroupLink(folder)) {
      T_NAV_GROUP_bEnterGroup(folder, v);
    } else if (NAV_GROUP_bIsRouteLink(folder)) {
      T_NAV_GROUP_bEnterRoute(folder, v);
    }
  }
  endSearchMode(s.s_u16SearchResultListCount);
}

void T_NAV_GROUP_vExitSearch(U32) {
  NAV_GROUP_STATE &s = st();
  T_NAV_GROUP_vSwitchToBrowseMode();
  // The EXIT key calls this without the data lock, under which the view task draws the list.
  NAV_LOCK lock;
  for (U32 i = 1; i < NAV_GROUP_PATH_NAMES; ++i) s.s_strGroupPath[i][0] = 0;
  s.s_InputState = STATE_ITEM_LIST;
  for (U32 i = 0; i < s.s_u16ListCount && i < NAV_GROUP_LIST_MAX; ++i) s.s_u16CurrentParentID[i] = s.s_u16ShowCurrentParentID[i] = 0xFFFF;
  s.s_u16SearchResultListCount = 0;
  s.s_u16HighLightSearchResultListIndex = 0;
  s.s_u16CurrentGroupPathDepth = 1;
  enterRoot();
  s_SearchbyFlag = SEARCHBY_NAME;
}

void NAV_GROUP_vResetSearchKind(void) { s_SearchbyFlag = SEARCHBY_NAME; }

SEARCHBY_MENU_MODE NAV_GROUP_eSearchKind(void) { return s_SearchbyFlag; }
const SEARCHBYMODE &NAV_GROUP_rSearchCriteria(void) { return s_pSearchByMode; }
