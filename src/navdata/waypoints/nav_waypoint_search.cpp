// Duplicate and declutter tables, waypoint lookups, the nearest AIS target, boat distances and bulk changes.
#include "navdata/waypoints/nav_waypoint_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "draw/icon.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_waypoint_icons.h"
#include "nav/u_nav.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/peers/nav_peers.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

S32 s_bTemporarilyDisableScanForDuplicates = 0;
S32 s_bTemporarilyDisableDeclutterScan = 0;

bool bIsWaypoint(const WAYPOINT &w) { return w.u8Status >= WP_STATUS_NORMAL && w.u8Status <= WP_STATUS_MOB; }

U32 nLink(U32 nBank, U32 nSlot) { return nBank << 12 | nSlot; }
U32 nTableIndex(U32 nLinkValue) { return nLinkValue & 0x3FFF; }

U32 nTop(U32 nBank) {
  return static_cast<U32>(std::clamp<S32>(NAV_pnMaxUsedWaypointIndex()[nBank], 0, NAV_WAYPOINT_SLOTS));
}

const WAYPOINT &slotOf(U32 nLinkValue) { return NAV_pWaypointTable()[(nLinkValue >> 12) & 3][nLinkValue & 0xFFF]; }

// Calls f(link, slot) for every waypoint from link nFrom on: the rest of its bank below the top index, then the
// later banks from slot 0.
template <typename F>
void vForEachFrom(U32 nFrom, F f) {
  U32 nBank = (nFrom >> 12) & 3;
  U32 nSlot = nFrom & 0xFFF;
  for (; nBank < NAV_WAYPOINT_BANKS; ++nBank, nSlot = 0) {
    const U32 nEnd = nTop(nBank);
    for (U32 i = nSlot; i < nEnd; ++i) {
      const WAYPOINT &w = NAV_pWaypointTable()[nBank][i];
      if (bIsWaypoint(w)) f(nLink(nBank, i), w);
    }
  }
}

bool bIsDuplicate(U32 nLinkValue) { return NAV_pDerivedTables()->abWaypointDuplicate[nTableIndex(nLinkValue)]; }

S32 nScaleOf(FOURCHARID fcid) {
  S32 nScale = 0;
  H_DATABASE_bFetchS32(fcid, &nScale, nullptr, nullptr);
  return nScale;
}

// Pixels per 2^20 Mercator metres at a chart scale exponent: 2^(32 - s); 0 when 32 - s is 32 or more.
S32 nPixelFactor(S32 nScale) {
  const S32 nShift = 32 - nScale;
  if (nShift >= 32) return 0;
  if (nShift < 0) return 0;
  return nShift == 31 ? std::numeric_limits<S32>::max() : S32{1} << nShift;
}

// The reference symbol: one and a half times the first large waypoint icon.
void vSymbolSize(S32 *pnW, S32 *pnH) {
  *pnW = static_cast<S32>(G_ICON_u32GetWidth(g_NAV_Icons_Large[0]) * 3 / 2);
  *pnH = static_cast<S32>(G_ICON_u32GetHeight(g_NAV_Icons_Large[0]) * 3 / 2);
}

S32 nWrappedDx(S64 dx) { return static_cast<S32>(nv_WrapX(dx)); }

void vSetDeclutter(U32 nSrc, U32 nFrom, S32 nFactor, S32 nW, S32 nH, S32 *pTable) {
  if (bIsDuplicate(nSrc)) return;
  const WAYPOINT &s = slotOf(nSrc);
  if (!bIsWaypoint(s) || s.u32DateTime == 0) return;
  S32 &nSrcEntry = pTable[nTableIndex(nSrc)];
  vForEachFrom(nFrom, [&](U32 nX, const WAYPOINT &x) {
    if (nX == nSrc || x.u32DateTime == 0 || bIsDuplicate(nX)) return;
    const S32 dx = nWrappedDx(static_cast<S64>(x.pt.x) - s.pt.x);
    const S32 dy = NAV_s32ClampY(static_cast<S64>(x.pt.y) - s.pt.y);
    POINT px{dx, dy};
    const POINT origin{0, 0};
    U_NAV_vConvertMMToPixelNoRotation(&px, &origin, nFactor);
    S32 &nXEntry = pTable[nTableIndex(nX)];
    if (std::abs(px.y) >= nH) return;
    if (std::abs(px.x) < nW) {
      nXEntry = -1;
      nSrcEntry = -1;
    }
    if (dx > 0) {
      nSrcEntry = std::min(nSrcEntry, dx);
    } else if (dx < 0) {
      nXEntry = std::min(nXEntry, -dx);
    } else {
      nSrcEntry = std::min(nSrcEntry, 0);
      nXEntry = std::min(nXEntry, 0);
    }
  });
}

// Every pair compared: the answer the faster rebuild below must give, and its stand-in where it cannot.
void vRebuildDeclutterAllPairs(S32 *pTable, S32 nFactor, S32 nW, S32 nH) {
  vForEachFrom(0, [&](U32 nS, const WAYPOINT &) { vSetDeclutter(nS, nS + 1, nFactor, nW, nH, pTable); });
}

S32 nPixels(S32 nMetres, S32 nFactor) {
  POINT px{nMetres, 0};
  const POINT origin{0, 0};
  U_NAV_vConvertMMToPixelNoRotation(&px, &origin, nFactor);
  return px.x;
}

// The pixel conversion grows with the distance (no 32-bit wrap) for every distance up to nRange metres.
bool bMonotonicUpTo(S64 nRange, S32 nFactor) {
  if (nFactor > 65536 && nRange * 16 > std::numeric_limits<S32>::max()) return false;
  return nRange * nFactor < (S64{1} << 50);
}

// The largest distance in metres, up to nRange, that can still convert to fewer than nLimit pixels either way;
// -1 when none can.
S64 nWithinPixels(S32 nLimit, S64 nRange, S32 nFactor) {
  if (nLimit <= 0) return -1;
  S64 nBound = 0;
  for (const S32 nSign : {1, -1}) {
    S64 lo = 0, hi = nRange;  // |pixels| < nLimit at lo
    while (lo < hi) {
      const S64 mid = lo + (hi - lo + 1) / 2;
      if (std::abs(static_cast<S64>(nPixels(static_cast<S32>(nSign * mid), nFactor))) < nLimit) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    nBound = std::max(nBound, lo);
  }
  return nBound;
}

struct DECLUTTER_ITEM {
  S64 nRow;
  S32 x, y;
  U32 nLink;
};

// One pair as the all-pairs comparison sees it (the lower link first): false when the symbols' rows do not
// overlap; otherwise *pbOverlap, and in *pnEast the distance east from a to b (negative when b lies west).
bool bSameRows(const DECLUTTER_ITEM &a, const DECLUTTER_ITEM &b, S32 nFactor, S32 nW, S32 nH, bool *pbOverlap,
               S32 *pnEast) {
  const bool bAFirst = a.nLink < b.nLink;
  const DECLUTTER_ITEM &s = bAFirst ? a : b, &x = bAFirst ? b : a;
  const S32 dx = nWrappedDx(static_cast<S64>(x.x) - s.x);
  POINT px{dx, NAV_s32ClampY(static_cast<S64>(x.y) - s.y)};
  const POINT origin{0, 0};
  U_NAV_vConvertMMToPixelNoRotation(&px, &origin, nFactor);
  if (std::abs(px.y) >= nH) return false;
  *pbOverlap = std::abs(px.x) < nW;
  *pnEast = bAFirst ? dx : -dx;
  return true;
}

// The same table as every pair compared: an entry is -1 when any symbol in its rows overlaps, else the distance
// to the nearest waypoint in its rows east of it (0 on the same meridian). Waypoints are sorted into bands as
// high as the symbol rows reach and by x within a band, so only neighbours are compared.
void vRebuildDeclutter(S32 *pTable, FOURCHARID fcid) {
  std::fill(pTable, pTable + NAV_LINK_TABLE, NAV_DECLUTTER_FAR);
  const S32 nFactor = nPixelFactor(nScaleOf(fcid));
  S32 nW = 0, nH = 0;
  vSymbolSize(&nW, &nH);
  std::vector<DECLUTTER_ITEM> items;
  S32 nMinY = std::numeric_limits<S32>::max(), nMaxY = std::numeric_limits<S32>::min();
  bool bInRange = true;
  vForEachFrom(0, [&](U32 nLinkValue, const WAYPOINT &w) {
    if (w.u32DateTime == 0 || bIsDuplicate(nLinkValue)) return;
    items.push_back({0, w.pt.x, w.pt.y, nLinkValue});
    nMinY = std::min(nMinY, w.pt.y);
    nMaxY = std::max(nMaxY, w.pt.y);
    bInRange = bInRange && w.pt.x >= -NAV_X_LIMIT && w.pt.x <= NAV_X_LIMIT;
  });
  if (items.size() < 2 || nH <= 0) return;
  const S64 nRangeX = NAV_X_LIMIT + 1;
  const S64 nRangeY = std::min<S64>(S64{nMaxY} - nMinY, NAV_Y_LIMIT);
  if (!bInRange || !bMonotonicUpTo(nRangeX, nFactor) || !bMonotonicUpTo(nRangeY, nFactor)) {
    vRebuildDeclutterAllPairs(pTable, nFactor, nW, nH);
    return;
  }
  const S64 nReachX = std::max<S64>(nWithinPixels(nW, nRangeX, nFactor), 0);
  const S64 nReachY = nWithinPixels(nH, nRangeY, nFactor);
  const S64 nBand = nReachY >= NAV_Y_LIMIT ? S64{1} << 40 : nReachY + 1;
  for (DECLUTTER_ITEM &item : items) item.nRow = (S64{item.y} - nMinY) / nBand;
  std::sort(items.begin(), items.end(), [](const DECLUTTER_ITEM &a, const DECLUTTER_ITEM &b) {
    return a.nRow != b.nRow ? a.nRow < b.nRow : a.x < b.x;
  });
  // The items of one band, sorted by x.
  auto band = [&](S64 nRow) {
    auto first = std::lower_bound(items.begin(), items.end(), nRow,
                                  [](const DECLUTTER_ITEM &a, S64 n) { return a.nRow < n; });
    auto last = std::lower_bound(first, items.end(), nRow + 1,
                                 [](const DECLUTTER_ITEM &a, S64 n) { return a.nRow < n; });
    return std::make_pair(first, last);
  };
  auto byX = [](const DECLUTTER_ITEM &a, S64 x) { return a.x < x; };
  for (const DECLUTTER_ITEM &item : items) {
    S32 nBest = NAV_DECLUTTER_FAR;
    // Overlaps and waypoints on the same meridian lie within the symbol's reach in x, across the date line too.
    for (S64 nRow = item.nRow - 1; nRow <= item.nRow + 1 && nBest >= 0; ++nRow) {
      // Plain names: clang before 16 cannot capture structured bindings in a lambda.
      const auto range = band(nRow);
      const auto first = range.first, last = range.second;
      auto scan = [&](S64 nFrom, S64 nTo) {
        for (auto it = std::lower_bound(first, last, nFrom, byX); it != last && it->x <= nTo; ++it) {
          bool bOverlap = false;
          S32 nEast = 0;
          if (it->nLink == item.nLink || !bSameRows(item, *it, nFactor, nW, nH, &bOverlap, &nEast)) continue;
          if (bOverlap) {
            nBest = -1;
            return;
          }
          if (nEast == 0) nBest = 0;
        }
      };
      if (nReachX >= NAV_X_LIMIT) {
        scan(-NAV_X_LIMIT, NAV_X_LIMIT);
        continue;
      }
      scan(item.x - nReachX, item.x + nReachX);
      if (nBest >= 0 && item.x - nReachX < -NAV_X_LIMIT) scan(item.x - nReachX + NAV_X_SPAN, NAV_X_LIMIT);
      if (nBest >= 0 && item.x + nReachX > NAV_X_LIMIT) scan(-NAV_X_LIMIT, item.x + nReachX - NAV_X_SPAN);
    }
    // Otherwise the nearest waypoint in the rows going east, over the date line, up to half the world.
    for (S64 nRow = item.nRow - 1; nRow <= item.nRow + 1 && nBest > 0; ++nRow) {
      const auto [first, last] = band(nRow);
      const auto start = std::upper_bound(first, last, S64{item.x}, [](S64 x, const DECLUTTER_ITEM &a) {
        return x < a.x;
      });
      const auto n = static_cast<size_t>(last - first);
      for (size_t k = 0; k < n; ++k) {
        auto it = first + static_cast<std::ptrdiff_t>((static_cast<size_t>(start - first) + k) % n);
        if (it->x == item.x) break;  // round the world
        const S64 nAhead = it->x > item.x ? S64{it->x} - item.x : S64{it->x} - item.x + NAV_X_SPAN;
        if (nAhead >= nBest || nAhead > NAV_X_LIMIT + 1) break;
        bool bOverlap = false;
        S32 nEast = 0;
        if (bSameRows(item, *it, nFactor, nW, nH, &bOverlap, &nEast) && nEast > 0) {
          nBest = std::min(nBest, nEast);
          break;
        }
      }
    }
    pTable[nTableIndex(item.nLink)] = nBest;
  }
}

void vRebuildBothDeclutterTables(void) {
  if (s_bTemporarilyDisableDeclutterScan) return;
  vRebuildDeclutter(NAV_pDerivedTables()->abDeclutterWaypoints, FCID("SNCS"));
  vRebuildDeclutter(NAV_pDerivedTables()->abDeclutterWaypointsLeft, FCID("SNCL"));
}

// Boat position from 'ILAT' and 'ILON' (0 when missing) and a waypoint, both in degrees, with the rhumb-line
// distance in nautical miles between them.
bool bBoatToWaypoint(U32 nIndex, POSITION *pWaypoint, double *pdDistNM) {
  S32 nLat = 0, nLon = 0;
  H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr);
  H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr);
  POINT ptWaypoint{0, 0};
  L_MUTEX_LockWait(RES_NAV_DATA);
  const WAYPOINT *p = T_NAV_pGetWaypoint(nIndex);
  if (p != nullptr) ptWaypoint = p->pt;
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (p == nullptr) return false;
  const POINT ptBoat{nLon, nLat};
  POSITION posBoat{};
  DOUBLE dCourse = 0, dDist = 0;
  if (CL_IsError(nv_MeterToDegr(&ptBoat, &posBoat)) || CL_IsError(nv_MeterToDegr(&ptWaypoint, pWaypoint)) ||
      CL_IsError(nv_RouteAngle(&ptBoat, &ptWaypoint, &dCourse)) ||
      CL_IsError(nv_CalcDistance(&posBoat, pWaypoint, dCourse, &dDist))) {
    return false;
  }
  *pdDistNM = dDist;
  return true;
}

}  // namespace

BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *a, const WAYPOINT *b) {
  return a->u8Icon == b->u8Icon && a->u16Depth == b->u16Depth && a->u32DateTime == b->u32DateTime &&
         a->pt.x == b->pt.x && a->pt.y == b->pt.y && std::memcmp(a->sName, b->sName, sizeof a->sName) == 0;
}

U16 T_NAV_nFindWaypointAtPosition(S32 ptMM_x, S32 ptMM_y, BOOLEAN bIncludeNonLocalWaypoints) {
  U16 nFound = NAV_LINK_NONE;
  L_MUTEX_LockWait(RES_NAV_DATA);
  const U32 nBanks = bIncludeNonLocalWaypoints ? U32{NAV_WAYPOINT_BANKS} : 1u;
  for (U32 nBank = 0; nBank < nBanks && nFound == NAV_LINK_NONE; ++nBank) {
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT &w = NAV_pWaypointTable()[nBank][i];
      if (bIsWaypoint(w) && w.pt.x == ptMM_x && w.pt.y == ptMM_y) {
        nFound = static_cast<U16>(nLink(nBank, i));
        break;
      }
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return nFound;
}

U16 T_NAV_nFindNearbyWaypoint(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM, S32 nDirection) {
  const S64 m = std::max(nWidthMM, nLengthMM);
  S64 nBest = 2 * m + 1;
  U16 nFound = NAV_LINK_NONE;
  const S64 nSin = U_NAV_nIntSin(nDirection), nCos = U_NAV_nIntCos(nDirection);
  L_MUTEX_LockWait(RES_NAV_DATA);
  vForEachFrom(0, [&](U32 nX, const WAYPOINT &w) {
    S64 dx = nv_WrapX(static_cast<S64>(w.pt.x) - ptMM_x);
    S64 dy = static_cast<S64>(w.pt.y) - ptMM_y;
    if (dx < -m || dx > m || dy < -m || dy > m || (dx == 0 && dy == 0)) return;
    const S64 nDist = std::llabs(dx) + std::llabs(dy);
    S32 k = 16;
    if (std::llabs(dx) > 0x3FFF || std::llabs(dy) > 0x3FFF) {
      const S32 h = std::max(0, std::min(29 - U_NAV_nIntLog2(static_cast<S32>(dy)),
                                         29 - U_NAV_nIntLog2(static_cast<S32>(dx))));
      dx = (dx + (S64{1} << (15 - h))) >> (16 - h);
      dy = (dy + (S64{1} << (15 - h))) >> (16 - h);
      k = h;
    }
    const S64 nAlong = (dx * nSin + dy * nCos) >> k;
    const S64 nAcross = (dx * nCos - dy * nSin) >> k;
    if (nAlong < 1 || nAlong > nLengthMM || nAcross < -nWidthMM || nAcross > nWidthMM) return;
    if (nDist < nBest) {
      nBest = nDist;
      nFound = static_cast<U16>(nX);
    }
  });
  L_MUTEX_Unlock(RES_NAV_DATA);
  return nFound;
}

BOOLEAN T_NAV_bFindNearbyAisTarget(POINT ptMM, double fMaxDistNM, ais_DeviceInfo **ppAisInfo) {
  *ppAisInfo = nullptr;
  BOOLEAN bShow = FALSE;
  H_DATABASE_bFetchBoolean(FCID("SAIS"), &bShow, nullptr, nullptr);
  POSITION posPoint{};
  if (!bShow || CL_IsError(nv_MeterToDegr(&ptMM, &posPoint))) return FALSE;
  // "No limit" is the caller's choice alone: a target at distance 0 must not lift the limit for the rest.
  double dBest = fMaxDistNM <= 0 ? std::numeric_limits<double>::infinity() : fMaxDistNM;
  ais_DeviceInfo *pTarget = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pTarget); ++i) {
    const aisTargetINFO &info = pTarget->aisInfo;
    if (!info.validTarget || !info.validityFlag[SHIPPOS_FLAG_INDEX]) continue;
    const POSITION posTarget{info.Latitude, info.Longitude};
    POINT ptTarget{};
    DOUBLE dCourse = 0, dDist = 0;
    if (CL_IsError(nv_DegrToMeter(&posTarget, &ptTarget)) || CL_IsError(nv_RouteAngle(&ptMM, &ptTarget, &dCourse)) ||
        CL_IsError(nv_CalcDistance(&posPoint, &posTarget, dCourse, &dDist))) {
      continue;
    }
    if (dDist <= dBest) {
      dBest = dDist;
      *ppAisInfo = pTarget;
    }
  }
  return *ppAisInfo != nullptr;
}

U32 T_NAV_u32BoatPosToWayptinFt(U32 nIndex) {
  POSITION pos{};
  double dDist = 0;
  if (!bBoatToWaypoint(nIndex, &pos, &dDist)) return 0;
  const double dFeet = dGenericConvert(dDist, U_NAUT_MILES, U_FEET);
  return dFeet <= 0 ? 0 : dFeet >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<U32>(dFeet);
}

void T_NAV_TWR_vEvalWP(U32 nIndex, double *dLat, double *dLon, float *fDist) {
  POSITION pos{};
  double dDist = 0;
  if (!bBoatToWaypoint(nIndex, &pos, &dDist)) return;
  *dLat = pos.lat;
  *dLon = pos.lon;
  *fDist = static_cast<float>(dConvertToInternal(dDist, D_DISTANCE, U_NAUT_MILES));
}

void T_NAV_TWR_vTemporarilyDisableScanForDuplicates(S32 bDisable) { s_bTemporarilyDisableScanForDuplicates = bDisable; }

BOOLEAN T_NAV_TWR_bIsDuplicateWaypoint(U32 u32Index) { return bIsDuplicate(u32Index); }

S32 T_NAV_TWR_nGetDuplicateWaypointIndex(U32 u32Index) {
  return static_cast<S32>(NAV_pDerivedTables()->anWaypointDuplicate[nTableIndex(u32Index)]);
}

void T_NAV_TWR_vSetDuplicateFlag(U32 nSrcIdx, U32 nCompareIdx) {
  const WAYPOINT &s = slotOf(nSrcIdx);
  if (!bIsWaypoint(s) || (nSrcIdx & 0xFFF) >= NAV_WAYPOINT_SLOTS) return;
  NAV_DERIVED_TABLES *pDerived = NAV_pDerivedTables();
  vForEachFrom(nCompareIdx, [&](U32 nX, const WAYPOINT &x) {
    if (nX == nSrcIdx || !T_NAV_bWaypointCompare(&s, &x)) return;
    const U32 nLater = std::max(nX, nSrcIdx), nEarlier = std::min(nX, nSrcIdx);
    pDerived->abWaypointDuplicate[nTableIndex(nLater)] = TRUE;
    pDerived->anWaypointDuplicate[nTableIndex(nLater)] = nEarlier;
  });
}

void T_NAV_TWR_vScanForDuplicates(void) {
  if (s_bTemporarilyDisableScanForDuplicates == 1) return;
  NAV_DERIVED_TABLES *pDerived = NAV_pDerivedTables();
  std::memset(pDerived->abWaypointDuplicate, 0, sizeof pDerived->abWaypointDuplicate);
  std::memset(pDerived->anWaypointDuplicate, 0, sizeof pDerived->anWaypointDuplicate);
  // Identity is equality of the compared fields, so sorting by them puts each class together, its first link
  // first; every later member is a copy of that one.
  std::vector<U32> links;
  vForEachFrom(0, [&](U32 nLinkValue, const WAYPOINT &) { links.push_back(nLinkValue); });
  auto key = [](U32 nLinkValue) {
    const WAYPOINT &w = slotOf(nLinkValue);
    return std::make_tuple(w.pt.x, w.pt.y, w.u32DateTime, w.u16Depth, w.u8Icon);
  };
  std::sort(links.begin(), links.end(), [&](U32 a, U32 b) {
    const auto ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    const int nName = std::memcmp(slotOf(a).sName, slotOf(b).sName, sizeof slotOf(a).sName);
    return nName != 0 ? nName < 0 : a < b;
  });
  for (size_t i = 1, nFirst = 0; i < links.size(); ++i) {
    if (!T_NAV_bWaypointCompare(&slotOf(links[nFirst]), &slotOf(links[i]))) {
      nFirst = i;
      continue;
    }
    pDerived->abWaypointDuplicate[nTableIndex(links[i])] = TRUE;
    pDerived->anWaypointDuplicate[nTableIndex(links[i])] = links[nFirst];
  }
}

void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(S32 bDisable) { s_bTemporarilyDisableDeclutterScan = bDisable; }

S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane) {
  return bLeftPane ? NAV_pDerivedTables()->abDeclutterWaypointsLeft : NAV_pDerivedTables()->abDeclutterWaypoints;
}

void T_NAV_TWR_vSetDeclutterFlag(U32 nSrcIdx, U32 nCompareIdx, S32 nChartScale, S32 *s32DeclutterTable) {
  S32 nW = 0, nH = 0;
  vSymbolSize(&nW, &nH);
  vSetDeclutter(nSrcIdx, nCompareIdx, nPixelFactor(nChartScale), nW, nH, s32DeclutterTable);
}

void T_NAV_TWR_vDeclutterTable(S32 *s32DeclutterTable, FOURCHARID fcid) { vRebuildDeclutter(s32DeclutterTable, fcid); }

void T_NAV_TWR_vDeclutterWaypointsAdd(U32 nAddIndex) {
  T_NAV_TWR_vSetDeclutterFlag(nAddIndex, 0, nScaleOf(FCID("SNCS")), NAV_pDerivedTables()->abDeclutterWaypoints);
  T_NAV_TWR_vSetDeclutterFlag(nAddIndex, 0, nScaleOf(FCID("SNCL")), NAV_pDerivedTables()->abDeclutterWaypointsLeft);
}

void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable) {
  if (s_bTemporarilyDisableDeclutterScan) return;
  if (eTable == DCLTR_TABLE_RIGHT || eTable == DCLTR_TABLE_BOTH) {
    vRebuildDeclutter(NAV_pDerivedTables()->abDeclutterWaypoints, FCID("SNCS"));
  }
  if (eTable == DCLTR_TABLE_LEFT || eTable == DCLTR_TABLE_BOTH) {
    vRebuildDeclutter(NAV_pDerivedTables()->abDeclutterWaypointsLeft, FCID("SNCL"));
  }
}

void T_NAV_TWR_vInitialScan(void) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_TWR_vScanForDuplicates();
  vRebuildBothDeclutterTables();
  L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bFlag) {
  if (bFlag) {
    NAV_pOwnBankState()->bMultiWaypointAddDelete = TRUE;
    return;
  }
  NAV_pOwnBankState()->bMultiWaypointAddDelete = FALSE;
  T_NAV_NETWORK_vMultiWaypointTransfer();
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_TWR_vScanForDuplicates();
  vRebuildBothDeclutterTables();
  L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void) { return NAV_pOwnBankState()->bMultiWaypointAddDelete; }

void NAV_vRefreshAfterDeletion(void) {
  if (NAV_pOwnBankState()->bMultiWaypointAddDelete) return;
  T_NAV_TWR_vScanForDuplicates();
  vRebuildBothDeclutterTables();
}

void NAV_vResetSearchState(void) {
  s_bTemporarilyDisableScanForDuplicates = 0;
  s_bTemporarilyDisableDeclutterScan = 0;
}
