// Offsetting walks the traced polyline once, putting one point per vertex on the inside of a bend and up to three
// round its outside; the loops an inside offset leaves at tight bends are then cut out by walking the polyline and
// jumping at the nearest crossing of the current segment.
#include "lakechart/contour/ftc_offset.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_heap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Candidates closer than this in both x and y to the point before are not added.
constexpr double kMinStep = 0.2;
constexpr double kParallel = 1e-7;

DPOINT *NewPoints(S32 nCount) {
  return static_cast<DPOINT *>(cl_malloc(static_cast<U32>(nCount) * sizeof(DPOINT)));
}

// The heap treats freeing null as a fault.
void FreeIfAny(void *pv) {
  if (pv != nullptr) cl_free(pv);
}

void ReplacePoints(DPOINT **ppPoints, DPOINT *pNew) {
  FreeIfAny(*ppPoints);
  *ppPoints = pNew;
}

// y of the line through p with slope m at x.
double LineY(DPOINT p, double m, double x) { return p.y + m * (x - p.x); }

BOOLEAN WithinSegment(DPOINT s, DPOINT e, DPOINT x) {
  const double dLength = distpd(s, e);
  // Written so that a crossing that is not a number is never within.
  return distpd(s, x) <= dLength && distpd(e, x) <= dLength;
}

}  // namespace

S32 ININT(double x) { return LakeRound(x); }

S32 iSign(double x) { return x < 0 ? -1 : 1; }

double DeltaAZ(double a, double b) {
  double d = b - a;
  if (d > kPi) {
    d -= kTwoPi;
  } else if (d < -kPi) {
    d += kTwoPi;
  }
  return d;
}

void AddNewTrackPoint(double x, double y, DPOINT *pPoints, S32 *pnCount) {
  if (*pnCount > 0) {
    const DPOINT &last = pPoints[*pnCount - 1];
    if (std::fabs(x - last.x) <= kMinStep && std::fabs(y - last.y) <= kMinStep) return;
  }
  pPoints[(*pnCount)++] = {x, y};
}

void dnewpt(DPOINT *pOut, DPOINT p, double angle, double d) {
  *pOut = {p.x + d * std::cos(angle), p.y + d * std::sin(angle)};
}

void inewpt(CL_POINT *pOut, CL_POINT p, double angle, double d) {
  DPOINT q;
  dnewpt(&q, CL_POINTtoDPOINT(p), angle, d);
  *pOut = {ININT(q.x), ININT(q.y)};
}

double LDIST(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double distp(S32 x1, S32 y1, S32 x2, S32 y2) { return LDIST(x1, y1, x2, y2); }

double distpd(DPOINT p, DPOINT q) { return LDIST(p.x, p.y, q.x, q.y); }

double BTWNTWOPI(double x) {
  const double r = std::fmod(x, kTwoPi);
  return r < 0 ? r + kTwoPi : r;
}

double LTWOPI(double x) { return BTWNTWOPI(x); }

double LGETAZ(double x1, double y1, double x2, double y2) { return BTWNTWOPI(std::atan2(y2 - y1, x2 - x1)); }

double getazmd(DPOINT p, DPOINT q) { return LGETAZ(p.x, p.y, q.x, q.y); }

double getazm(S32 x1, S32 y1, S32 x2, S32 y2) { return LGETAZ(x1, y1, x2, y2); }

S32 GetAZMInDegrees(DPOINT p, DPOINT q) { return ININT(getazmd(p, q) * 57.29577951308232); }

S32 IntersectLines(DPOINT s1, DPOINT e1, double h1, DPOINT s2, DPOINT e2, double h2, DPOINT *pCrossing) {
  const double dDiff = std::fabs(h1 - h2);
  // Headings just either side of east differ by nearly 2π and are as parallel as those differing by nearly 0.
  if (dDiff < kParallel || std::fabs(dDiff - kPi) < kParallel || std::fabs(dDiff - kTwoPi) < kParallel) return 0;
  const BOOLEAN bVertical1 = std::fabs(std::cos(h1)) < kParallel;
  const BOOLEAN bVertical2 = std::fabs(std::cos(h2)) < kParallel;
  if (bVertical1 && bVertical2) return 0;
  DPOINT x;
  if (bVertical1) {
    x = {s1.x, LineY(s2, std::tan(h2), s1.x)};
  } else if (bVertical2) {
    x = {s2.x, LineY(s1, std::tan(h1), s2.x)};
  } else {
    const double m1 = std::tan(h1);
    const double m2 = std::tan(h2);
    x.x = (s2.y - s1.y + m1 * s1.x - m2 * s2.x) / (m1 - m2);
    x.y = LineY(s1, m1, x.x);
  }
  if (!WithinSegment(s1, e1, x) || !WithinSegment(s2, e2, x)) return 0;
  *pCrossing = x;
  return 1;
}

S32 RemoveKnots(S32 nCount, DPOINT **ppPoints, double dOffset, S32 nWindow) {
  if (nWindow <= 2 || nCount < 4) return nCount;
  const DPOINT *p = *ppPoints;
  // Segment k runs from point k - 1 to point k (k = 1 .. n - 1); a negative index walks it backwards.
  auto *pdHeading = static_cast<double *>(cl_malloc(static_cast<U32>(nCount) * sizeof(double)));
  DPOINT *pOut = pdHeading != nullptr ? NewPoints(2 * nCount) : nullptr;
  if (pOut == nullptr) {
    FreeIfAny(pdHeading);
    return -1;
  }
  for (S32 k = 1; k < nCount; ++k) pdHeading[k] = getazmd(p[k - 1], p[k]);
  pOut[0] = p[0];
  pOut[1] = p[1];
  S32 nOut = 2;
  S32 nCurrent = 1;
  double dHeading = pdHeading[1];
  double dBest = distpd(p[0], p[1]);
  for (;;) {
    S32 nNext = nCurrent + 1;
    const S32 nAt = std::abs(nCurrent);
    const S32 nFirst = nAt - nWindow < 1 ? 1 : nAt - nWindow;
    const S32 nLast = nAt + nWindow > nCount - 1 ? nCount - 1 : nAt + nWindow;
    for (S32 k = nFirst; k <= nLast; ++k) {
      if (std::abs(k - nAt) <= 1) continue;
      DPOINT x;
      if (IntersectLines(pOut[nOut - 2], pOut[nOut - 1], dHeading, p[k - 1], p[k], pdHeading[k], &x) == 0) continue;
      const double d = distpd(pOut[nOut - 2], x);
      if (d <= 1e-6 || d >= dBest) continue;
      pOut[nOut - 1] = x;
      dBest = d;
      nNext = iSign(DeltaAZ(dHeading, pdHeading[k])) != iSign(dOffset) ? k : -k;
    }
    if (nNext == 0 || nNext > nCount - 1 || nOut >= 2 * nCount) break;
    const DPOINT start = pOut[nOut - 1];
    const DPOINT far = nNext > 0 ? p[nNext] : p[-nNext - 1];
    pOut[nOut++] = far;
    nCurrent = nNext;
    dHeading = nNext > 0 ? pdHeading[nNext] : BTWNTWOPI(pdHeading[-nNext] + kPi);
    dBest = distpd(start, far);
  }
  cl_free(pdHeading);
  ReplacePoints(ppPoints, pOut);
  return nOut;
}

S32 SmoothTrackLine(S32 nCount, DPOINT **ppPoints, S32 nLevel) {
  if (nLevel <= 0 || nCount < 3) return nCount;
  const DPOINT *p = *ppPoints;
  DPOINT *pOut = NewPoints(nCount);
  if (pOut == nullptr) return -1;
  pOut[0] = p[0];
  pOut[nCount - 1] = p[nCount - 1];
  for (S32 i = 1; i < nCount - 1; ++i) {
    if (nLevel == 1 || i == 1 || i == nCount - 2) {
      pOut[i] = {(p[i - 1].x + p[i].x + p[i + 1].x) / 3, (p[i - 1].y + p[i].y + p[i + 1].y) / 3};
    } else {
      pOut[i] = {(p[i - 2].x + p[i - 1].x + p[i].x + p[i + 1].x + p[i + 2].x) * 0.2,
                 (p[i - 2].y + p[i - 1].y + p[i].y + p[i + 1].y + p[i + 2].y) * 0.2};
    }
  }
  ReplacePoints(ppPoints, pOut);
  return nCount;
}

S32 ReSampleToOriginalSpacing(S32 nCount, DPOINT **ppPoints, S32 n) {
  if (nCount <= 0 || n <= 0) return 0;
  DPOINT *p = *ppPoints;
  double dLength = 0;
  for (S32 i = 1; i < nCount; ++i) dLength += distpd(p[i - 1], p[i]);
  DPOINT *pOut = NewPoints(n);
  if (pOut == nullptr) return -1;
  pOut[0] = p[0];
  S32 nOut = 1;
  if (dLength > 0) {
    const double dStep = dLength / n;
    // p[nFrom] is the last point put out; the points after it are measured from it.
    S32 nFrom = 0;
    S32 j = 1;
    double dBefore = 0;
    while (j < nCount && nOut < n) {
      const double d = distpd(p[nFrom], p[j]);
      if (d < dStep) {
        dBefore = d;
        ++j;
        continue;
      }
      const double t = d > dBefore ? (dStep - dBefore) / (d - dBefore) : 1;
      const DPOINT a = p[j - 1];
      const DPOINT q = {a.x + t * (p[j].x - a.x), a.y + t * (p[j].y - a.y)};
      pOut[nOut++] = q;
      p[j - 1] = q;
      nFrom = j - 1;
      dBefore = 0;
    }
    if (nOut == n) pOut[nOut - 1] = p[nCount - 1];
  }
  ReplacePoints(ppPoints, pOut);
  return nOut;
}

S32 OffsetTrackPoints(FtcTrack *pTrack) {
  FreeIfAny(pTrack->pOffset);
  pTrack->pOffset = nullptr;
  pTrack->nOffset = 0;
  const S32 n = pTrack->nTraced;
  const DPOINT *p = pTrack->pTraced;
  if (n <= 0 || p == nullptr) return 1;
  const double r = pTrack->dOffset;
  // A single point has no direction to offset it in.
  if (r == 0 || n == 1) {
    DPOINT *pCopy = NewPoints(n);
    if (pCopy == nullptr) return 0;
    std::memcpy(pCopy, p, static_cast<size_t>(n) * sizeof(DPOINT));
    pTrack->pOffset = pCopy;
    pTrack->nOffset = n;
    return 1;
  }
  DPOINT *pOut = NewPoints(3 * n);
  if (pOut == nullptr) return 0;
  S32 nOut = 0;
  DPOINT q;
  double e = getazmd(p[0], p[1]);
  dnewpt(&q, p[0], e - kPi / 2, r);
  AddNewTrackPoint(q.x, q.y, pOut, &nOut);
  for (S32 j = 1; j < n - 1 && nOut < 3 * n - 3; ++j) {
    const double u = getazmd(p[j], p[j + 1]);
    const double dTurn = DeltaAZ(e, u);
    const double b = BTWNTWOPI(e + (dTurn + kPi) / 2);
    if (iSign(dTurn) != iSign(r)) {
      dnewpt(&q, p[j], b, -r);
      AddNewTrackPoint(q.x, q.y, pOut, &nOut);
    } else {
      dnewpt(&q, p[j], e - kPi / 2, r);
      AddNewTrackPoint(q.x, q.y, pOut, &nOut);
      dnewpt(&q, p[j], b, -r);
      AddNewTrackPoint(q.x, q.y, pOut, &nOut);
      dnewpt(&q, p[j], u - kPi / 2, r);
      AddNewTrackPoint(q.x, q.y, pOut, &nOut);
    }
    e = u;
  }
  dnewpt(&q, p[n - 1], getazmd(p[n - 2], p[n - 1]) - kPi / 2, r);
  AddNewTrackPoint(q.x, q.y, pOut, &nOut);
  nOut = RemoveKnots(nOut, &pOut, r, pTrack->nLoopWindow);
  if (nOut >= 0) nOut = SmoothTrackLine(nOut, &pOut, pTrack->nSmoothing);
  if (nOut < 0) {
    cl_free(pOut);
    return 0;
  }
  pTrack->pOffset = pOut;
  pTrack->nOffset = nOut;
  return 1;
}
