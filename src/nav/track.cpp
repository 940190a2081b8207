// The breadcrumb-track record operations.
#include "nav/track.h"

#include <cmath>
#include <iterator>

namespace {

S32 s32ShortWayX(S32 a, S32 b) {
  S64 d = static_cast<S64>(b) - a;
  if (d > NAV_X_LIMIT) d -= NAV_X_SPAN;
  if (d < -NAV_X_LIMIT) d += NAV_X_SPAN;
  return static_cast<S32>(d);
}

POINT ptStep(POINT pt, const TRACK_DELTA_DEPTH_TRIPLE &d) {
  return POINT{NAV_s32WrapX(static_cast<S64>(pt.x) + d.x), NAV_s32ClampY(static_cast<S64>(pt.y) + d.y)};
}

void vDropOldest(TRACK *pTrack) {
  TRACK_HEADER &h = pTrack->sHeader;
  U32 nSkip = U_NAV_bTrackDeltaIsGapPoint(pTrack, h.u16FirstDelta) ? 2 : 0;
  const TRACK_DELTA_DEPTH_TRIPLE &d = pTrack->aDelta[(h.u16FirstDelta + nSkip) % NAV_TRACK_DELTAS];
  h.ptFirst = ptStep(h.ptFirst, d);
  h.u16Count = static_cast<U16>(h.u16Count - 1 - nSkip);
  h.u16FirstDelta = static_cast<U16>((h.u16FirstDelta + 1 + nSkip) % NAV_TRACK_DELTAS);
}

}  // namespace

void U_NAV_vClearTrack(TRACK_HEADER *pTrackHeader) {
  pTrackHeader->u16Count = 0;
  pTrackHeader->u16FirstDelta = 0;
}

BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK *pTrack, U16 nDeltaIndex) {
  U16 u16Last = static_cast<U16>(pTrack->sHeader.u16Count + pTrack->sHeader.u16FirstDelta - 2);
  if (u16Last == 0xFFFF || nDeltaIndex >= NAV_TRACK_DELTAS) return FALSE;
  const TRACK_DELTA_DEPTH_TRIPLE &d = pTrack->aDelta[nDeltaIndex];
  if (d.x != 0x7FFF || d.y != 0x7FFF || nDeltaIndex + 1 >= u16Last) return FALSE;
  const TRACK_DELTA_DEPTH_TRIPLE &n = pTrack->aDelta[(nDeltaIndex + 1) % NAV_TRACK_DELTAS];
  return n.x == -32768 && n.y == -32768;
}

void U_NAV_vAddTrackPoint(TRACK *pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint) {
  TRACK_HEADER &h = pTrack->sHeader;
  if (h.u16Count == 0) {
    h.ptFirst = h.ptLast = h.ptLowerLeft = h.ptUpperRight = ptNew;
    h.u16Count = 1;
    return;
  }
  S32 dx = s32ShortWayX(h.ptLast.x, ptNew.x);
  S32 dy = ptNew.y - h.ptLast.y;
  while (dx >= 32768 || dx <= -32768 || dy >= 32768 || dy <= -32768) {
    POINT m{NAV_s32WrapX((static_cast<S64>(h.ptLast.x) + (static_cast<S64>(h.ptLast.x) + dx)) / 2),
            NAV_s32ClampY((static_cast<S64>(h.ptLast.y) + ptNew.y) / 2)};
    U_NAV_vAddTrackPoint(pTrack, m, u16Depth, bGapPoint);
    dx = s32ShortWayX(h.ptLast.x, ptNew.x);
    dy = ptNew.y - h.ptLast.y;
  }
  if (bGapPoint) {
    while (h.u16Count > NAV_TRACK_DELTAS - 2) vDropOldest(pTrack);
    U32 i = (h.u16FirstDelta + h.u16Count - 1) % NAV_TRACK_DELTAS;
    pTrack->aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{0x7FFF, 0x7FFF, 0};
    pTrack->aDelta[(i + 1) % NAV_TRACK_DELTAS] = TRACK_DELTA_DEPTH_TRIPLE{-32768, -32768, 0};
    h.u16Count = static_cast<U16>(h.u16Count + 2);
  } else if (h.u16Count == NAV_TRACK_DELTAS + 1) {
    vDropOldest(pTrack);
  }
  pTrack->aDelta[(h.u16FirstDelta + h.u16Count - 1) % NAV_TRACK_DELTAS] =
      TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(dx), static_cast<S16>(dy), u16Depth};
  h.ptLast = POINT{NAV_s32WrapX(ptNew.x), NAV_s32ClampY(ptNew.y)};
  if (h.ptLast.x < h.ptLowerLeft.x) h.ptLowerLeft.x = h.ptLast.x;
  if (h.ptLast.y < h.ptLowerLeft.y) h.ptLowerLeft.y = h.ptLast.y;
  if (h.ptLast.x > h.ptUpperRight.x) h.ptUpperRight.x = h.ptLast.x;
  if (h.ptLast.y > h.ptUpperRight.y) h.ptUpperRight.y = h.ptLast.y;
  ++h.u16Count;
}

TRACKPOINT_TYPE U_NAV_eScanTrack(TRACK *pTrack, U16 *pu16Iterator, POINT *ppt, U16 *pu16Depth) {
  const TRACK_HEADER &h = pTrack->sHeader;
  U16 n = *pu16Iterator;
  if (n >= h.u16Count) {
    ++*pu16Iterator;
    return TRACKPOINT_INVALID;
  }
  if (n == 0) {
    *ppt = h.ptFirst;
    *pu16Depth = 0;
    *pu16Iterator = 1;
    return TRACKPOINT_NORMAL;
  }
  U32 i = (h.u16FirstDelta - 1u + n) % NAV_TRACK_DELTAS;
  TRACKPOINT_TYPE eType = TRACKPOINT_NORMAL;
  if (U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U16>(i))) {
    i = (i + 2) % NAV_TRACK_DELTAS;
    *pu16Iterator = static_cast<U16>(*pu16Iterator + 2);
    eType = TRACKPOINT_GAP;
  }
  *ppt = ptStep(*ppt, pTrack->aDelta[i]);
  *pu16Depth = pTrack->aDelta[i].u16Depth;
  ++*pu16Iterator;
  return eType;
}

BOOLEAN U_NAV_bRemoveTrackPoint(TRACK *pTrack, POINT ptRemove) {
  TRACK_HEADER &h = pTrack->sHeader;
  if (h.u16Count == 0) return FALSE;
  if (h.u16Count == 1) {
    if (ptRemove.x != h.ptLast.x || ptRemove.y != h.ptLast.y) return FALSE;
    h.u16Count = 0;
    return TRUE;
  }
  // Walk from the newest entry back. A gap marker pair is no step: the position stays and neither half is
  // tested (its (0x8000, 0x8000) half would pass the sign test anywhere), and a cut never leaves a pair as the
  // newest entries: it goes with the step after it.
  const S32 nEntries = h.u16Count - 1;
  auto entry = [&](S32 j) -> const TRACK_DELTA_DEPTH_TRIPLE & {
    return pTrack->aDelta[(h.u16FirstDelta + static_cast<U32>(j)) % NAV_TRACK_DELTAS];
  };
  auto pairEndsAt = [&](S32 j) {
    return j >= 1 && entry(j).x == -32768 && entry(j).y == -32768 && entry(j - 1).x == 0x7FFF &&
           entry(j - 1).y == 0x7FFF;
  };
  POINT w = h.ptLast;
  for (S32 j = nEntries - 1; j >= 0; --j) {
    if (pairEndsAt(j)) {
      --j;
      continue;
    }
    const TRACK_DELTA_DEPTH_TRIPLE &d = entry(j);
    const S16 rx = static_cast<S16>(static_cast<U16>(s32ShortWayX(w.x, ptRemove.x)));
    const S16 ry = static_cast<S16>(static_cast<U16>(static_cast<U32>(ptRemove.y) - static_cast<U32>(w.y)));
    const S16 rxd = static_cast<S16>(static_cast<U16>(rx + d.x));
    const S16 ryd = static_cast<S16>(static_cast<U16>(ry + d.y));
    const POINT ptBefore{NAV_s32WrapX(static_cast<S64>(w.x) - d.x), NAV_s32ClampY(static_cast<S64>(w.y) - d.y)};
    if ((rx == 0 || (rx < 0) != (rxd < 0)) && (ry == 0 || (ry < 0) != (ryd < 0))) {
      S32 nKeep = pairEndsAt(j - 1) ? j - 2 : j;
      h.u16Count = static_cast<U16>(nKeep + 1);
      h.ptLast = ptBefore;
      // The box over what remains (marker pairs are no points).
      h.ptLowerLeft = h.ptUpperRight = h.ptFirst;
      U16 nIt = 0, u16Depth = 0;
      POINT pt{};
      while (U_NAV_eScanTrack(pTrack, &nIt, &pt, &u16Depth) != TRACKPOINT_INVALID) {
        if (pt.x < h.ptLowerLeft.x) h.ptLowerLeft.x = pt.x;
        if (pt.y < h.ptLowerLeft.y) h.ptLowerLeft.y = pt.y;
        if (pt.x > h.ptUpperRight.x) h.ptUpperRight.x = pt.x;
        if (pt.y > h.ptUpperRight.y) h.ptUpperRight.y = pt.y;
      }
      return TRUE;
    }
    w = ptBefore;
  }
  if (ptRemove.x != h.ptFirst.x || ptRemove.y != h.ptFirst.y) return FALSE;
  h.u16Count = 0;
  return TRUE;
}

namespace {

// Mercator metres per 1,024 ground metres: the listed entries are fixed; between them the secant of the
// spherical latitude at northing 65,536 x i, scaled by a factor interpolated between the listed entries, so the
// curve meets every listed value and never falls.
struct ScaleTable {
  U16 au16[256];
  ScaleTable() {
    static const int kIndex[] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 235, 240, 255};
    static const int kValue[] = {1019, 1041, 1109, 1224, 1392, 1619, 1915, 2293,
                                 2767, 3359, 4094, 5002, 5820, 6122, 7129};
    constexpr double kPi = 3.14159265358979323846;
    auto secant = [&](int i) {
      const double dLat = 2.0 * std::atan(std::exp(65536.0 * i / 6378137.0)) - kPi / 2.0;
      return 1019.0 / std::cos(dLat);
    };
    for (size_t n = 0; n + 1 < std::size(kIndex); ++n) {
      const int i0 = kIndex[n], i1 = kIndex[n + 1];
      const double f0 = kValue[n] / secant(i0), f1 = kValue[n + 1] / secant(i1);
      for (int i = i0; i < i1; ++i) {
        const double f = f0 + (f1 - f0) * (i - i0) / (i1 - i0);
        au16[i] = static_cast<U16>(std::lround(secant(i) * f));
      }
    }
    au16[255] = 7129;
    for (size_t n = 0; n < std::size(kIndex); ++n) au16[kIndex[n]] = static_cast<U16>(kValue[n]);
    for (int i = 1; i < 256; ++i)
      if (au16[i] < au16[i - 1]) au16[i] = au16[i - 1];
  }
};

}  // namespace

U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM) {
  static const ScaleTable s_table;
  const long long nAbs = nLatMM < 0 ? -static_cast<long long>(nLatMM) : nLatMM;
  long long i = (nAbs + 32768) >> 16;
  if (i > 255) i = 255;
  return s_table.au16[i];
}
