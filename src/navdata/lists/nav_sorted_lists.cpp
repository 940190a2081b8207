// Sorted item lists. Sorting uses qsort: the distance comparisons answer 1 both ways for equal distances,
// which std::sort may not be given.
#include "navdata/lists/nav_sorted_lists.h"

#include <cstdlib>
#include <cstring>

#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "settings/database.h"
#include "settings/language.h"
#include "util/convert.h"

namespace {

const ARRAY_OF_STRING_PTRS to_start = SAME22("to start");
const ARRAY_OF_STRING_PTRS to_end = SAME22("to end");

double s_adDistance[NAV_LINK_TABLE];
POINT s_ptBoatMM{0, 0};
POSITION s_posBoat{};

// A stored name may fill its field without a terminator: compare and copy within the field only.
template <size_t N>
int nCompareNames(const char (&a)[N], const char (&b)[N]) {
  return std::strncmp(a, b, N);
}

template <size_t N>
void vCopyName(const char (&sName)[N], char *pBuf, U32 nBufLen) {
  if (nBufLen == 0) return;
  const size_t nLen = strnlen(sName, N) < nBufLen - 1 ? strnlen(sName, N) : nBufLen - 1;
  std::memcpy(pBuf, sName, nLen);
  pBuf[nLen] = 0;
}

void vAppend(char *pBuf, U32 nBufLen, const char *pcPiece) {
  const size_t nUsed = strnlen(pBuf, nBufLen);
  if (nUsed + 1 >= nBufLen) return;
  std::strncat(pBuf, pcPiece, nBufLen - 1 - nUsed);
}

U16 u16Link(const void *p) { return *static_cast<const U16 *>(p); }
const ST_POINT_TYPE_INDEX &entry(const void *p) { return *static_cast<const ST_POINT_TYPE_INDEX *>(p); }

const WAYPOINT &waypoint(U32 nLink) { return *T_NAV_pGetWaypoint(nLink); }
const WENDRIX_HEADER &wendrix(U32 nSlot) { return NAV_pWendrixTable()[nSlot].tHeader; }

double dDistanceTo(const POINT &pt) {
  double dCourse = 0, dDist = -1.0;
  if (!NAV_bCourseDistance(s_ptBoatMM, s_posBoat, pt, &dCourse, &dDist)) return -1.0;
  return dDist;
}

double dWaypointDistance(U32 nLink) {
  double &d = s_adDistance[nLink & 0x3FFF];
  if (d < 0) d = dDistanceTo(waypoint(nLink).pt);
  return d;
}

U32 nRoutePointLink(const ROUTE &r, bool bEnd) {
  const U32 nCount = r.nCount <= NAV_ROUTE_POINTS ? r.nCount : NAV_ROUTE_POINTS;
  return r.anWaypoint[bEnd && nCount > 0 ? nCount - 1 : 0];
}

int nSign(bool bFirstNearer) { return bFirstNearer ? -1 : 1; }

U32 u32EntryDate(const ST_POINT_TYPE_INDEX &e) {
  switch (e.nType) {
    case TWR_POINT_TYPE_WPT:
      return waypoint(e.nIndex).u32DateTime;
    case TWR_POINT_TYPE_WENDRIX:
      return e.nIndex < NAV_WENDRIXS ? wendrix(e.nIndex).u32DateTime : 0;
    case TWR_POINT_TYPE_ROUTE:
      return e.nIndex < NAV_ROUTES ? NAV_pRouteTable()[e.nIndex].u32DateTime : 0;
    default:
      return 0;
  }
}

// Two entries of one path or route: its start first.
bool bSameItem(const ST_POINT_TYPE_INDEX &a, const ST_POINT_TYPE_INDEX &b, int *pnResult) {
  if (a.nIndex != b.nIndex || a.nType != b.nType ||
      (a.nType != TWR_POINT_TYPE_WENDRIX && a.nType != TWR_POINT_TYPE_ROUTE)) {
    return false;
  }
  const U32 nStartEnd = a.nType == TWR_POINT_TYPE_WENDRIX ? a.nWendrixStartEnd : a.nRouteStartEnd;
  *pnResult = nStartEnd == TWR_START ? -1 : 1;
  return true;
}

bool bStatusListed(U8 u8Status, bool bTemp) {
  return u8Status == WP_STATUS_NORMAL || (bTemp && u8Status == WP_STATUS_TEMPORARY);
}

using Compare = int (*)(const void *, const void *);

template <typename T>
void vSortBlocks(T *pList, S32 nMob, S32 nCount, Compare pfCompare) {
  if (nMob > 1) std::qsort(pList, static_cast<size_t>(nMob), sizeof(T), pfCompare);
  if (nCount - nMob > 1) std::qsort(pList + nMob, static_cast<size_t>(nCount - nMob), sizeof(T), pfCompare);
}

// Waypoint links of the chosen banks in slot order: man-overboard first (their count in *pnMob), then status 1
// (and 2). bSkipStrelloq leaves icon 71 out.
template <typename F>
S32 nGatherWaypoints(bool bTemp, bool bNonLocal, bool bSkipStrelloq, S32 *pnMob, F put) {
  const U32 nBanks = bNonLocal ? static_cast<U32>(NAV_WAYPOINT_BANKS) : 1u;
  S32 nMob = 0, nOther = 0;
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (U32 nBank = 0; nBank < nBanks; ++nBank) {
      for (U32 nSlot = 0; nSlot < NAV_WAYPOINT_SLOTS; ++nSlot) {
        const WAYPOINT &w = NAV_pWaypointTable()[nBank][nSlot];
        if (bSkipStrelloq && w.u8Icon == VANTREL_STRELLOQ_ICON) continue;
        const U32 nLink = nBank << 12 | nSlot;
        if (w.u8Status == WP_STATUS_MOB) {
          if (nPass == 0) ++nMob;
          else put(nMob++, nLink);
        } else if (bStatusListed(w.u8Status, bTemp)) {
          if (nPass == 0) ++nOther;
          else put(nOther++, nLink);
        }
      }
    }
    if (nPass == 0) {
      *pnMob = nMob;
      nOther = nMob;
      nMob = 0;
    }
  }
  return nOther;
}

// The comparison of a sort order; a distance sort starts with a fresh cache and boat position.
Compare pfOrder(NAV_WPT_SORT_ORDER eSortBy, Compare pfByName, Compare pfByTime, Compare pfByDistance) {
  if (eSortBy == NAV_WPT_SORT_BY_DISTANCE) {
    NAV_vResetDistanceCache();
    return pfByDistance;
  }
  return eSortBy == NAV_WPT_SORT_BY_TIME ? pfByTime : pfByName;
}

S32 nAppendStartEnd(ST_POINT_TYPE_INDEX *pList, S32 n, U32 nType, U32 nIndex, bool bStartEnd) {
  auto put = [&](U32 nWhich) {
    ST_POINT_TYPE_INDEX e{};
    e.nIndex = nIndex;
    e.nType = nType;
    if (nType == TWR_POINT_TYPE_WENDRIX) e.nWendrixStartEnd = nWhich;
    else e.nRouteStartEnd = nWhich;
    pList[n++] = e;
  };
  if (bStartEnd) {
    put(TWR_START);
    put(TWR_END);
  } else {
    put(TWR_WHOLE);
  }
  return n;
}

}  // namespace

void NAV_vResetDistanceCache(void) {
  for (double &d : s_adDistance) d = -1.0;
  s_ptBoatMM = NAV_tBoatPoint();
  s_posBoat = POSITION{};
  if (s_ptBoatMM.x != 0 || s_ptBoatMM.y != 0) nv_MeterToDegr(&s_ptBoatMM, &s_posBoat);
}

int T_NAV_nCompareWaypointsByName(const void *p1, const void *p2) {
  return nCompareNames(waypoint(u16Link(p1)).sName, waypoint(u16Link(p2)).sName);
}

int T_NAV_nCompareWaypointsByTime(const void *p1, const void *p2) {
  return static_cast<S32>(waypoint(u16Link(p2)).u32DateTime - waypoint(u16Link(p1)).u32DateTime);
}

int T_NAV_nCompareWaypointsByDistance(const void *p1, const void *p2) {
  return nSign(dWaypointDistance(u16Link(p1)) < dWaypointDistance(u16Link(p2)));
}

int T_NAV_nCompareRouteNames(const void *p1, const void *p2) {
  return nCompareNames(NAV_pRouteTable()[u16Link(p1)].sName, NAV_pRouteTable()[u16Link(p2)].sName);
}

int T_NAV_nCompareTracks(const void *p1, const void *p2) {
  return nCompareNames(NAV_pTrackHeaderTable()[u16Link(p1)].sName, NAV_pTrackHeaderTable()[u16Link(p2)].sName);
}

int T_NAV_nCompareWendrixsByName(const void *p1, const void *p2) {
  return nCompareNames(wendrix(u16Link(p1)).sName, wendrix(u16Link(p2)).sName);
}

int T_NAV_nCompareWendrixNames(const void *p1, const void *p2) { return T_NAV_nCompareWendrixsByName(p1, p2); }

int T_NAV_nCompareWendrixsByTime(const void *p1, const void *p2) {
  return static_cast<S32>(wendrix(u16Link(p2)).u32DateTime - wendrix(u16Link(p1)).u32DateTime);
}

int T_NAV_nCompareWendrixsByDistance(const void *p1, const void *p2) {
  return static_cast<S32>(wendrix(u16Link(p1)).u32ClosestDTG - wendrix(u16Link(p2)).u32ClosestDTG);
}

int T_NAV_nCompareTwrPointsByName(const void *p1, const void *p2) {
  int nResult = 0;
  if (bSameItem(entry(p1), entry(p2), &nResult)) return nResult;
  char acName1[NAV_TWR_NAME_BYTES], acName2[NAV_TWR_NAME_BYTES];
  T_NAV_vGetTwrPointName(&entry(p1), acName1, sizeof acName1, FALSE);
  T_NAV_vGetTwrPointName(&entry(p2), acName2, sizeof acName2, FALSE);
  return std::strcmp(acName1, acName2);
}

int T_NAV_nCompareTwrPointsByTime(const void *p1, const void *p2) {
  int nResult = 0;
  if (bSameItem(entry(p1), entry(p2), &nResult)) return nResult;
  return static_cast<S32>(u32EntryDate(entry(p2)) - u32EntryDate(entry(p1)));
}

int T_NAV_nCompareTwrPointsByDistance(const void *p1, const void *p2) {
  int nResult = 0;
  if (bSameItem(entry(p1), entry(p2), &nResult)) return nResult;
  return nSign(T_NAV_dGetTwrPointDistance(&entry(p1)) < T_NAV_dGetTwrPointDistance(&entry(p2)));
}

void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *ptTwr, char *pBuf, U32 nBufLen, BOOLEAN bIncludeStartEnd) {
  if (nBufLen == 0) return;
  pBuf[0] = 0;
  U32 nStartEnd = TWR_WHOLE;
  switch (ptTwr->nType) {
    case TWR_POINT_TYPE_WPT:
      vCopyName(waypoint(ptTwr->nIndex).sName, pBuf, nBufLen);
      return;
    case TWR_POINT_TYPE_WENDRIX:
      if (ptTwr->nIndex < NAV_WENDRIXS) vCopyName(wendrix(ptTwr->nIndex).sName, pBuf, nBufLen);
      nStartEnd = ptTwr->nWendrixStartEnd;
      break;
    case TWR_POINT_TYPE_ROUTE:
      if (ptTwr->nIndex < NAV_ROUTES) vCopyName(NAV_pRouteTable()[ptTwr->nIndex].sName, pBuf, nBufLen);
      nStartEnd = ptTwr->nRouteStartEnd;
      break;
    default:
      log_me("WRONG TWR nType: %d", static_cast<int>(ptTwr->nType));
      return;
  }
  if (!bIncludeStartEnd) return;
  vAppend(pBuf, nBufLen, " ");
  const U32 nLang = nCurrentLanguage();
  if (nStartEnd == TWR_START) vAppend(pBuf, nBufLen, to_start[nLang]);
  if (nStartEnd == TWR_END) vAppend(pBuf, nBufLen, to_end[nLang]);
}

void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *ptTwr, U32 *pu32DateTime, POINT *pptTWR) {
  if (ptTwr->nType == TWR_POINT_TYPE_WPT) {
    const WAYPOINT &w = waypoint(ptTwr->nIndex);
    *pu32DateTime = w.u32DateTime;
    *pptTWR = w.pt;
  } else if (ptTwr->nType == TWR_POINT_TYPE_WENDRIX && ptTwr->nIndex < NAV_WENDRIXS) {
    const WENDRIX &w = NAV_pWendrixTable()[ptTwr->nIndex];
    const U32 nCount = w.tHeader.nCount <= NAV_WENDRIX_POINTS ? w.tHeader.nCount : NAV_WENDRIX_POINTS;
    *pu32DateTime = w.tHeader.u32DateTime;
    *pptTWR = w.aTrackPoints[ptTwr->nWendrixStartEnd == TWR_END && nCount > 0 ? nCount - 1 : 0];
  } else if (ptTwr->nType == TWR_POINT_TYPE_ROUTE && ptTwr->nIndex < NAV_ROUTES) {
    const ROUTE &r = NAV_pRouteTable()[ptTwr->nIndex];
    *pu32DateTime = r.u32DateTime;
    *pptTWR = waypoint(nRoutePointLink(r, ptTwr->nRouteStartEnd == TWR_END)).pt;
  }
}

double T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pTwr) {
  switch (pTwr->nType) {
    case TWR_POINT_TYPE_WPT:
      return dWaypointDistance(pTwr->nIndex);
    case TWR_POINT_TYPE_WENDRIX:
      if (pTwr->nIndex >= NAV_WENDRIXS) return -1.0;
      return dConvertFromInternal(wendrix(pTwr->nIndex).u32ClosestDTG, D_DISTANCE, U_NAUT_MILES);
    case TWR_POINT_TYPE_ROUTE:
      if (pTwr->nIndex >= NAV_ROUTES) return -1.0;
      return dDistanceTo(
          waypoint(nRoutePointLink(NAV_pRouteTable()[pTwr->nIndex], pTwr->nRouteStartEnd == TWR_END)).pt);
    default:
      return -1.0;
  }
}

void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eSortBy, S32 *pnCount, ST_POINT_TYPE_INDEX *patSortedList,
                                BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints,
                                BOOLEAN bVantrelConnected, BOOLEAN bInclWndxStartEnd) {
  NAV_LOCK lock;
  S32 nMob = 0, n = 0;
  auto putWaypoint = [&](S32 i, U32 nLink) {
    patSortedList[i] = ST_POINT_TYPE_INDEX{};
    patSortedList[i].nIndex = nLink;
    patSortedList[i].nType = TWR_POINT_TYPE_WPT;
  };
  if (eSortBy <= NAV_WPT_SORT_BY_WAYPOINTS) {
    n = nGatherWaypoints(bIncludeTempWaypoints, bIncludeNonLocalWaypoints, eSortBy == NAV_WPT_SORT_BY_WAYPOINTS,
                         &nMob, putWaypoint);
  }
  const bool bKinds = eSortBy <= NAV_WPT_SORT_BY_DISTANCE;
  if (bVantrelConnected && (bKinds || eSortBy == NAV_WPT_SORT_BY_WENDRIXS)) {
    for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
      if (wendrix(i).nCount != 0) n = nAppendStartEnd(patSortedList, n, TWR_POINT_TYPE_WENDRIX, i, bInclWndxStartEnd);
    }
  }
  if (bKinds || eSortBy == NAV_WPT_SORT_BY_ROUTES) {
    for (U32 i = 0; i < NAV_ROUTES; ++i) {
      const ROUTE &r = NAV_pRouteTable()[i];
      if (r.nCount != 0 || r.u32DateTime != 0) {
        n = nAppendStartEnd(patSortedList, n, TWR_POINT_TYPE_ROUTE, i, bInclWndxStartEnd);
      }
    }
  }
  if (eSortBy == NAV_WPT_SORT_BY_STRELLOQS) {
    nMob = 0;
    const U32 nBanks = bIncludeNonLocalWaypoints ? static_cast<U32>(NAV_WAYPOINT_BANKS) : 1u;
    for (U32 nBank = 0; nBank < nBanks; ++nBank) {
      for (U32 nSlot = 0; nSlot < NAV_WAYPOINT_SLOTS; ++nSlot) {
        const WAYPOINT &w = NAV_pWaypointTable()[nBank][nSlot];
        if (w.u8Icon == VANTREL_STRELLOQ_ICON && bStatusListed(w.u8Status, bIncludeTempWaypoints)) {
          putWaypoint(n++, nBank << 12 | nSlot);
        }
      }
    }
  }
  if (n != 0) {
    vSortBlocks(patSortedList, nMob, n,
                pfOrder(eSortBy, T_NAV_nCompareTwrPointsByName, T_NAV_nCompareTwrPointsByTime,
                        T_NAV_nCompareTwrPointsByDistance));
  }
  *pnCount = n;
}

void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eSortBy, S32 *pnCount, U16 *pu16Indexes,
                               BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints) {
  NAV_LOCK lock;
  S32 nMob = 0;
  const S32 n = nGatherWaypoints(bIncludeTempWaypoints, bIncludeNonLocalWaypoints, false, &nMob,
                                 [&](S32 i, U32 nLink) { pu16Indexes[i] = static_cast<U16>(nLink); });
  if (n != 0) {
    vSortBlocks(pu16Indexes, nMob, n,
                pfOrder(eSortBy, T_NAV_nCompareWaypointsByName, T_NAV_nCompareWaypointsByTime,
                        T_NAV_nCompareWaypointsByDistance));
  }
  *pnCount = n;
}

void T_NAV_vGetRoutes(S32 *pnCount, U16 *pu16Indexes) {
  NAV_LOCK lock;
  S32 n = 0;
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    if (NAV_pRouteTable()[i].nCount != 0 || NAV_pRouteTable()[i].u32DateTime != 0) pu16Indexes[n++] = static_cast<U16>(i);
  }
  vSortBlocks(pu16Indexes, 0, n, T_NAV_nCompareRouteNames);
  *pnCount = n;
}

void T_NAV_vGetTracks(S32 *pnCount, U16 *pu16Indexes) {
  NAV_LOCK lock;
  S32 n = 0;
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    if (NAV_pTrackHeaderTable()[i].u16Count != 0) pu16Indexes[n++] = static_cast<U16>(i);
  }
  vSortBlocks(pu16Indexes, 0, n, T_NAV_nCompareTracks);
  *pnCount = n;
}

void T_NAV_vGetWendrixs(U32 *pnCount, U16 *pu16Indexes) {
  NAV_LOCK lock;
  S32 n = 0;
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (wendrix(i).nCount != 0) pu16Indexes[n++] = static_cast<U16>(i);
  }
  vSortBlocks(pu16Indexes, 0, n, T_NAV_nCompareWendrixsByName);
  *pnCount = static_cast<U32>(n);
}

void T_NAV_vGetSortedWendrixs(NAV_WPT_SORT_ORDER eSortBy, S32 nCount, U16 *pu16Indexes) {
  if (nCount <= 0) return;
  NAV_LOCK lock;
  for (S32 i = 0; i < nCount; ++i) {
    if (pu16Indexes[i] >= NAV_WENDRIXS) {
      log_me("nav: path list holds slot %u; not sorted", pu16Indexes[i]);
      return;
    }
  }
  vSortBlocks(pu16Indexes, 0, nCount,
              pfOrder(eSortBy, T_NAV_nCompareWendrixsByName, T_NAV_nCompareWendrixsByTime,
                      T_NAV_nCompareWendrixsByDistance));
}
