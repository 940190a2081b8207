// Path geometry: closest points, nearby searches and the back-track.
#include "navdata/paths/nav_wendrix_geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_uid.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/tracks/nav_tracks.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

constexpr double kFarNM = 3141592.653589793;
constexpr double kStatuteToNautical = 0.86897624;

bool bShown(const WENDRIX_HEADER &h) {
  return h.nCount != 0 && h.u32DateTime != 0 && h.u32Visible != 0 && h.u32DisplayedOnChart != 0;
}

U32 nPoints(const WENDRIX_HEADER &h) { return std::min<U32>(h.nCount, NAV_WENDRIX_POINTS); }

U32 u32Closest(POINT ptRef, const WENDRIX &w, S32 *pnBearing, S32 *pnDistance) {
  POSITION posRef{};
  nv_MeterToDegr(&ptRef, &posRef);
  double dBest = kFarNM, dBestCourse = 0;
  U32 nBest = 0;
  for (U32 i = 0; i < nPoints(w.tHeader); ++i) {
    double dCourse = 0, dDist = 0;
    if (!NAV_bCourseDistance(ptRef, posRef, w.aTrackPoints[i], &dCourse, &dDist)) continue;
    if (dDist < dBest) {
      dBest = dDist;
      dBestCourse = dCourse;
      nBest = i;
    }
  }
  *pnBearing = static_cast<S32>(static_cast<U32>(dBestCourse));
  // A path half a world away passes the field's range: held at its top instead of wrapping.
  const double dInternal = std::clamp(dConvertToInternal(dBest, D_DISTANCE, U_NAUT_MILES), 0.0, 4294967295.0);
  *pnDistance = static_cast<S32>(static_cast<U32>(dInternal));
  return nBest;
}

void vStoreClosest(WENDRIX &w, POINT ptRef) {
  S32 nBearing = 0, nDistance = 0;
  w.tHeader.u32ClosestTP = u32Closest(ptRef, w, &nBearing, &nDistance);
  w.tHeader.u32ClosestDTG = static_cast<U32>(nDistance);
  w.tHeader.u32ClosestBRG = static_cast<U32>(nBearing);
}

S32 nAbs(S32 v) { return v < 0 ? -v : v; }

// Offsets turned into the search direction: distance ahead and to the side.
void vTurn(S32 dx, S32 dy, U16 nDirection, S64 *pnAhead, S64 *pnSide) {
  const S64 nSin = U_NAV_nIntSin(nDirection), nCos = U_NAV_nIntCos(nDirection);
  if (nAbs(dx) <= 16383 && nAbs(dy) <= 16383) {
    *pnAhead = (nCos * dy + nSin * dx) >> 16;
    *pnSide = (nCos * dx - nSin * dy) >> 16;
    return;
  }
  const S32 s = std::max<S32>(0, std::min(29 - U_NAV_nIntLog2(dx), 29 - U_NAV_nIntLog2(dy)));
  const S64 sx = (static_cast<S64>(dx) + (1LL << (15 - s))) >> (16 - s);
  const S64 sy = (static_cast<S64>(dy) + (1LL << (15 - s))) >> (16 - s);
  *pnAhead = (nCos * sy + nSin * sx) >> s;
  *pnSide = (nCos * sx - nSin * sy) >> s;
}

// The walk of the back-track over the kept points (oldest first in the ring); the points taken go into w.
double dWalkBackTrack(const POINT *aRing, U32 nKept, U32 nNewest, double dSpacingNM, double dLimitNM, WENDRIX &w) {
  auto at = [&](U32 nBack) { return aRing[(nNewest + NAV_BACKTRACK_RING - nBack) % NAV_BACKTRACK_RING]; };
  POINT ptRef = at(0);
  w.aTrackPoints[0] = ptRef;
  U32 nTaken = 1;
  double dLength = 0;
  for (U32 nBack = 1; nBack < nKept && nTaken < NAV_WENDRIX_POINTS; ++nBack) {
    POSITION posRef{};
    nv_MeterToDegr(&ptRef, &posRef);
    double dCourse = 0, dDist = 0;
    if (!NAV_bCourseDistance(ptRef, posRef, at(nBack), &dCourse, &dDist)) break;
    if (dDist <= dSpacingNM && nBack != nKept - 1) continue;
    if (dDist >= NAV_BACKTRACK_GAP_NM || dLength + dDist >= dLimitNM) break;
    ptRef = at(nBack);
    w.aTrackPoints[nTaken++] = ptRef;
    dLength += dDist;
  }
  w.tHeader.nCount = nTaken;
  return dLength;
}

}  // namespace

POINT NAV_tBoatPoint(void) {
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr)) {
    return POINT{0, 0};
  }
  return POINT{nLon, nLat};
}

bool NAV_bCourseDistance(const POINT &ptFrom, const POSITION &posFrom, const POINT &ptTo, double *pdCourse,
                         double *pdDistNM) {
  POSITION posTo{};
  DOUBLE dCourse = 0, dDist = 0;
  if (CL_IsError(nv_MeterToDegr(&ptTo, &posTo)) || CL_IsError(nv_RouteAngle(&ptFrom, &ptTo, &dCourse)) ||
      CL_IsError(nv_CalcDistance(&posFrom, &posTo, dCourse, &dDist))) {
    return false;
  }
  *pdCourse = dCourse;
  *pdDistNM = dDist;
  return true;
}

void T_NAV_VANTREL_vCalculateLLURPoints(WENDRIX *pWendrix) {
  WENDRIX_HEADER &h = pWendrix->tHeader;
  h.ptLowerLeft = h.ptUpperRight = POINT{0, 0};
  for (U32 i = 0; i < nPoints(h); ++i) {
    const POINT &p = pWendrix->aTrackPoints[i];
    if (i == 0) {
      h.ptLowerLeft = h.ptUpperRight = p;
      continue;
    }
    h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, p.x);
    h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, p.y);
    h.ptUpperRight.x = std::max(h.ptUpperRight.x, p.x);
    h.ptUpperRight.y = std::max(h.ptUpperRight.y, p.y);
  }
}

U32 T_NAV_u32FindClosestWendrixPoint2Pos(POINT ptComparePt, const WENDRIX *pWendrix, S32 *pnBearing,
                                         S32 *pnDistance) {
  return u32Closest(ptComparePt, *pWendrix, pnBearing, pnDistance);
}

U32 T_NAV_u32FindClosestWendrixPoint(const WENDRIX *pWendrix, S32 *pnBearing, S32 *pnDistance) {
  return u32Closest(NAV_tBoatPoint(), *pWendrix, pnBearing, pnDistance);
}

void T_NAV_vSetWendrixClosest(U32 nIndex) {
  if (nIndex < NAV_WENDRIXS) vStoreClosest(NAV_pWendrixTable()[nIndex], NAV_tBoatPoint());
}

void T_NAV_vSetAllWendrixClosest2Pos(POINT ptComparePt) {
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    if (NAV_pWendrixTable()[i].tHeader.nCount != 0) vStoreClosest(NAV_pWendrixTable()[i], ptComparePt);
  }
}

void T_NAV_vSetAllWendrixClosest(void) { T_NAV_vSetAllWendrixClosest2Pos(NAV_tBoatPoint()); }

U16 T_NAV_nFindNearbyWendrix(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM) {
  NAV_LOCK lock;
  const S32 R = std::max(nWidthMM, nLengthMM);
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    WENDRIX &w = NAV_pWendrixTable()[i];
    if (!bShown(w.tHeader)) continue;
    S32 nBearing = 0, nDistance = 0;
    const U32 nPoint = u32Closest(POINT{ptMM_x, ptMM_y}, w, &nBearing, &nDistance);
    const S32 dx = NAV_s32WrapDx(w.aTrackPoints[nPoint].x - ptMM_x);
    const S32 dy = w.aTrackPoints[nPoint].y - ptMM_y;
    if (dx >= -R && dx <= R && dy >= -R && dy <= R) {
      w.tHeader.u32ClosestTP = nPoint;
      return static_cast<U16>(i);
    }
  }
  return NAV_LINK_NONE;
}

U16 T_NAV_nFindNearbyWendrixStartEnd(S32 ptMM_x, S32 ptMM_y, S32 nWidthMM, S32 nLengthMM, U16 nDirection,
                                     POINT *ptNear) {
  NAV_LOCK lock;
  const S32 R = std::max(nWidthMM, nLengthMM);
  S64 nBest = 2LL * R + 1;
  U16 u16Result = NAV_LINK_NONE;
  auto qualifies = [&](const POINT &p) {
    const S32 dx = NAV_s32WrapDx(p.x - ptMM_x);
    const S32 dy = p.y - ptMM_y;
    if (dx < -R || dx > R || dy < -R || dy > R || (dx == 0 && dy == 0)) return false;
    S64 nAhead = 0, nSide = 0;
    vTurn(dx, dy, nDirection, &nAhead, &nSide);
    const S64 nDist = static_cast<S64>(nAbs(dx)) + nAbs(dy);
    if (nAhead < 1 || nAhead > nLengthMM || nSide < -nWidthMM || nSide > nWidthMM || nDist >= nBest) return false;
    nBest = nDist;
    *ptNear = p;
    return true;
  };
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    const WENDRIX &w = NAV_pWendrixTable()[i];
    if (!bShown(w.tHeader)) continue;
    if (qualifies(w.aTrackPoints[0]) || qualifies(w.aTrackPoints[nPoints(w.tHeader) - 1])) {
      u16Result = static_cast<U16>(i);
    }
  }
  return u16Result;
}

void T_NAV_TWR_vCreateBackTrackWndx(double fSpacingInMeters) {
  NAV_LOCK lock;
  TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
  if (pTrack == nullptr || pTrack->sHeader.u16Count <= 4) return;
  auto *pWendrix = static_cast<WENDRIX *>(H_MEMORY_pvMallocNoWait(sizeof(WENDRIX)));
  auto *aRing = static_cast<POINT *>(H_MEMORY_pvMallocNoWait(NAV_BACKTRACK_RING * sizeof(POINT)));
  if (pWendrix == nullptr || aRing == nullptr) {
    log_me("nav: no memory for a back-track");
    H_MEMORY_vFree(pWendrix);
    H_MEMORY_vFree(aRing);
    return;
  }
  std::memset(static_cast<void *>(pWendrix), 0, sizeof(WENDRIX));
  U32 nPointsRead = 0;
  U16 u16Iterator = 0, u16Depth = 0;
  POINT pt{0, 0};
  while (U_NAV_eScanTrack(pTrack, &u16Iterator, &pt, &u16Depth) != TRACKPOINT_INVALID) {
    aRing[nPointsRead++ % NAV_BACKTRACK_RING] = pt;
  }
  if (nPointsRead != 0) {
    float fLimit = 528.0f;
    H_DATABASE_bFetchFloat(FCID("SIBT"), &fLimit, nullptr, nullptr);
    const double dLimitMiles = std::clamp(dConvertFromInternal(fLimit, D_DISTANCE, U_STAT_MILES), 0.1, 2.0);
    const double dSpacingNM = dGenericConvert(fSpacingInMeters, U_METRES, U_NAUT_MILES);
    const U32 nKept = std::min(nPointsRead, NAV_BACKTRACK_RING);
    const double dLength = dWalkBackTrack(aRing, nKept, (nPointsRead - 1) % NAV_BACKTRACK_RING, dSpacingNM,
                                          dLimitMiles * kStatuteToNautical, *pWendrix);
    WENDRIX_HEADER &h = pWendrix->tHeader;
    NAV_vStampDate(&h.u32DateTime);
    U32 u32Id = 1;
    H_DATABASE_bFetchU32(FCID("SIID"), &u32Id, nullptr, nullptr);
    std::snprintf(h.sName, sizeof h.sName, "QW%04u", u32Id % 100000000u);
    H_DATABASE_bUpdateEverythingU32(FCID("SIID"), u32Id + 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    h.u32Visible = 1;
    h.u32TotalLengthFt = static_cast<U32>(dGenericConvert(dLength, U_NAUT_MILES, U_FEET));
    T_NAV_VANTREL_vCalculateLLURPoints(pWendrix);
    U_VANTREL_COMMON_vGenerateWendrixUID(pWendrix);
    const U16 u16Slot = T_NAV_u16SaveWendrixFromVantrel(pWendrix);
    if (u16Slot != NAV_LINK_NONE) U_VANTREL_vFollowBackTrack(u16Slot);
  }
  H_MEMORY_vFree(pWendrix);
  H_MEMORY_vFree(aRing);
}
