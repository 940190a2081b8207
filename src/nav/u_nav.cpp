#include "nav/u_nav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "nav/nav_titles.h"
#include "settings/language.h"

namespace {

// 65536 x sin(i degrees) to the nearest integer, i = 0..90.
const S32 anSinTable[91] = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626, 14742, 15855, 16962,
    18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697, 28729, 29753, 30767, 31772, 32768, 33754,
    34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930,
    48703, 49461, 50203, 50931, 51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393,
    58903, 59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856, 64104, 64332,
    64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, 65536};

}  // namespace

S32 U_NAV_nIntSin(S32 nAngle) {
  bool bNegate = false;
  // Taken as 64 bits so that the most negative angle negates too.
  long long a = nAngle;
  if (a < 0) {
    a = -a;
    bNegate = true;
  }
  if (a < 720) {
    if (a >= 360) a -= 360;
  } else {
    a %= 360;
  }
  if (a > 180) {
    a -= 180;
    bNegate = !bNegate;
  }
  if (a > 90) a = 180 - a;
  return bNegate ? -anSinTable[a] : anSinTable[a];
}

S32 U_NAV_nIntCos(S32 nAngle) {
  return U_NAV_nIntSin(static_cast<S32>((static_cast<long long>(nAngle) + 90) % 360));
}

S32 U_NAV_nIntLog2(S32 nVal) {
  U32 u = nVal < 0 ? 0u - static_cast<U32>(nVal) : static_cast<U32>(nVal);
  S32 nBit = 0;
  for (S32 nStep : {16, 8, 4, 2, 1}) {
    if (u >> nStep) {
      u >>= nStep;
      nBit += nStep;
    }
  }
  return nBit;
}

namespace {

// floor(log2 |v|) of a 64-bit value; 0 for 0 and 1.
S32 log2Of64(S64 v) {
  U64 u = v < 0 ? 0u - static_cast<U64>(v) : static_cast<U64>(v);
  S32 nBit = 0;
  for (S32 nStep : {32, 16, 8, 4, 2, 1}) {
    if (u >> nStep) {
      u >>= nStep;
      nBit += nStep;
    }
  }
  return nBit;
}

S32 saturate32(S64 v) {
  if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFFLL - 1) return static_cast<S32>(0x80000000u);
  return static_cast<S32>(v);
}

// Products of coordinates wrap like the board's 64-bit ones instead of being undefined.
S64 mul64(S64 a, S64 b) { return static_cast<S64>(static_cast<U64>(a) * static_cast<U64>(b)); }

// (v x scale + 2^19) >> 20 with an arithmetic shift.
S32 scaleToPixels(S64 v, S32 nPixelsPerMMM) { return static_cast<S32>((mul64(v, nPixelsPerMMM) + 0x80000) >> 20); }

// n / d to the nearest, half of d added with the sign of the numerator (d > 0).
S64 divideRounded(S64 n, S64 d) { return (n + (n < 0 ? -(d / 2) : d / 2)) / d; }

}  // namespace

BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM) {
  const S64 t = nThresholdMM;
  const S64 x = ptMM.x < 0 ? -static_cast<S64>(ptMM.x) : ptMM.x;
  const S64 y = ptMM.y < 0 ? -static_cast<S64>(ptMM.y) : ptMM.y;
  if (x > t || y > t) return FALSE;
  if (x + y <= t) return TRUE;
  if (t < 32768) return t * t >= x * x + y * y ? TRUE : FALSE;
  S32 s = U_NAV_nIntLog2(nThresholdMM) - 14;
  if (s > 31) s = 31;
  const S64 ts = t >> s, xs = x >> s, ys = y >> s;
  return ts * ts >= xs * xs + ys * ys ? TRUE : FALSE;
}

S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct) {
  const S64 d1x = static_cast<S64>(pt2.x) - pt1.x, d1y = static_cast<S64>(pt2.y) - pt1.y;
  const S64 d2x = static_cast<S64>(pt4.x) - pt3.x, d2y = static_cast<S64>(pt4.y) - pt3.y;
  S64 den = mul64(d1x, d2y) - mul64(d1y, d2x);
  if (ps32CrossProduct != nullptr) *ps32CrossProduct = saturate32(den);
  if (den == 0) return 0x7FFFFFFF;
  S64 num = mul64(d2x, static_cast<S64>(pt1.y) - pt3.y) - mul64(d2y, static_cast<S64>(pt1.x) - pt3.x);
  // Saturated by the sign of the quotient (a positive numerator over a negative denominator is negative).
  const auto outOfRange = [&]() -> S32 {
    return (num > 0) == (den > 0) ? 0x7FFFFFFF : static_cast<S32>(0x80000000u);
  };
  if (num >= (1LL << 47) || num < -(1LL << 47)) {
    const S32 s = log2Of64(num) - 46;
    if (s > log2Of64(den) + 1) return outOfRange();
    const S64 half = 1LL << (s - 1);
    num = (num + half) >> s;
    den = (den + half) >> s;
    // A small negative denominator can round to nothing: the quotient is then beyond any range.
    if (den == 0) return outOfRange();
  }
  return saturate32(mul64(num, 65536) / den);
}

void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit) {
  constexpr S64 kOne = 1LL << 30;
  S64 tIn = 0, tOut = kOne;
  const S64 a[2] = {ppt0->x, ppt0->y}, b[2] = {ppt1->x, ppt1->y};
  auto param = [&](S64 limit, S64 start, S64 d) {
    // 128-bit so that a whole-world span cannot overflow; the board's 64 bits give the same for clipped input.
    const __int128 t = static_cast<__int128>(limit - start) * kOne / d;
    if (t < 0) return S64{-1};
    return t > kOne ? kOne + 1 : static_cast<S64>(t);
  };
  for (int i = 0; i < 2; ++i) {
    const S64 d = b[i] - a[i];
    if (d == 0) continue;
    const S64 tL = param(nLowerLimit, a[i], d), tU = param(nUpperLimit, a[i], d);
    const S64 tEnter = d > 0 ? tL : tU, tLeave = d > 0 ? tU : tL;
    if (tEnter > tIn) tIn = tEnter;
    if (tLeave < tOut) tOut = tLeave;
  }
  S64 r0[2] = {a[0], a[1]}, r1[2] = {b[0], b[1]};
  for (int i = 0; i < 2; ++i) {
    const S64 d = b[i] - a[i];
    if (tOut != kOne) r1[i] = a[i] + (mul64(d, tOut - 1) >> 30);
    if (tIn > 0) r0[i] = a[i] + (mul64(d, tIn + 1) >> 30);
  }
  auto clamp = [&](S64 v) {
    return static_cast<S32>(v < nLowerLimit ? nLowerLimit : (v > nUpperLimit ? nUpperLimit : v));
  };
  *ppt0 = {clamp(r0[0]), clamp(r0[1])};
  *ppt1 = {clamp(r1[0]), clamp(r1[1])};
}

void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, const POINT *pptBefore, POINT *pptAfter) {
  const S64 x = pptBefore->x, y = pptBefore->y;
  const S64 s = pRotInfo->IntSinAngle, c = pRotInfo->IntCosAngle;
  const POINT after = {static_cast<S32>((x * c - y * s + 512) >> 10), static_cast<S32>((x * s + y * c + 512) >> 10)};
  *pptAfter = after;
}

namespace {

// Step 1 of the flat conversion: above 65,536 pixels per 2^20 m the point is kept times 16 at a sixteenth of
// the scale, for precision through the rotation.
void preScale(POINT *pPoint, S32 *pnPixelsPerMMM) {
  if (*pnPixelsPerMMM <= 65536) return;
  pPoint->x = static_cast<S32>(static_cast<U32>(pPoint->x) * 16u);
  pPoint->y = static_cast<S32>(static_cast<U32>(pPoint->y) * 16u);
  *pnPixelsPerMMM >>= 4;
}

}  // namespace

void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM) {
  U_NAV_vConvertMMToPixel(pPoint, nullptr, pCenterOffset, nPixelsPerMMM);
}

void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM) {
  preScale(pPoint, &nPixelsPerMMM);
  POINT p = *pPoint;
  if (pRotContext != nullptr) U_NAV_vRotatePoint(pRotContext, pPoint, &p);
  // 64-bit products: for the clipped points the callers pass they equal the board's 32-bit ones.
  pPoint->x = scaleToPixels(p.x, nPixelsPerMMM) + pCenterOffset->x;
  pPoint->y = scaleToPixels(p.y, nPixelsPerMMM) + pCenterOffset->y;
}

void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, const GP_ROTCONTEXT *pRotContext,
                                        const POINT *pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM) {
  S64 nAlt = nAltitude, E = nEyeOffsetMM;
  POINT p = *pPoint;
  if (nPixelsPerMMM > 0x40000) {
    p.x = static_cast<S32>(static_cast<U32>(p.x) * 16u);
    p.y = static_cast<S32>(static_cast<U32>(p.y) * 16u);
    nAlt *= 16;
    E *= 16;
    nPixelsPerMMM >>= 4;
  }
  POINT r = p;
  if (pRotContext != nullptr) U_NAV_vRotatePoint(pRotContext, &p, &r);
  if (r.y <= -E) {
    *pPoint = {0, 0};
    return;
  }
  const S64 D = r.y + E;
  const S64 X = divideRounded(mul64(r.x, E), D);
  const S64 Y = divideRounded(mul64(E, nAlt - E / 2), D);
  pPoint->x = pCenterOffset->x + static_cast<S32>((mul64(X, nPixelsPerMMM) + 0x80000) >> 20);
  pPoint->y = pCenterOffset->y + static_cast<S32>((mul64(Y, nPixelsPerMMM) + 0x80000) >> 20);
}

BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, const GP_ROTCONTEXT *pRotContext,
                                     S32 nEyeOffsetMM) {
  POINT r0 = *ppt0, r1 = *ppt1;
  if (pRotContext != nullptr) {
    U_NAV_vRotatePoint(pRotContext, ppt0, &r0);
    U_NAV_vRotatePoint(pRotContext, ppt1, &r1);
  }
  const S32 E = nEyeOffsetMM;
  const S32 nFarX = static_cast<S32>(2220LL * E / 1024), nFarY = static_cast<S32>(3415LL * E / 1024);
  const S32 n4E = static_cast<S32>(4LL * E);
  struct Edge {
    POINT a, b;
    bool bEntersWhenNegative;
  } const aEdges[5] = {
      {{0, -E}, {E / 4, -E / 2}, true},         // right side through the eye
      {{0, -E}, {-E / 4, -E / 2}, false},       // left side
      {{-E / 4, -E / 2}, {E / 4, -E / 2}, true},  // near line
      {{-nFarX, nFarY}, {0, n4E}, false},       // far boundary, left half
      {{0, n4E}, {nFarX, nFarY}, false},        // far boundary, right half
  };
  S32 uIn = 0, uOut = 65536;
  for (const Edge &e : aEdges) {
    S32 nCross = 0;
    const S32 u = U_NAV_s32LineSegmentIntersection(r0, r1, e.a, e.b, &nCross);
    if (nCross == 0) continue;
    if ((nCross < 0) == e.bEntersWhenNegative) {
      if (u > uIn) uIn = u;
    } else if (u < uOut) {
      uOut = u;
    }
    if (uIn >= uOut) return FALSE;
  }
  const POINT a = *ppt0, b = *ppt1;
  const S64 dx = static_cast<S64>(b.x) - a.x, dy = static_cast<S64>(b.y) - a.y;
  if (uIn != 0) {
    ppt0->x = static_cast<S32>(a.x + (mul64(dx, uIn + 1) >> 16));
    ppt0->y = static_cast<S32>(a.y + (mul64(dy, uIn + 1) >> 16));
  }
  if (uOut != 65536) {
    ppt1->x = static_cast<S32>(a.x + (mul64(dx, uOut - 1) >> 16));
    ppt1->y = static_cast<S32>(a.y + (mul64(dy, uOut - 1) >> 16));
  }
  return TRUE;
}

void U_NAV_vConvertMMToRadarPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                                  float fPixelsPerMMM) {
  POINT p = *pPoint;
  if (pRotContext != nullptr) U_NAV_vRotatePoint(pRotContext, pPoint, &p);
  U_NAV_vConvertMMToRadarPixelNoRotation(&p, pCenterOffset, fPixelsPerMMM);
  *pPoint = p;
}

void U_NAV_vConvertMMToRadarPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, float fPixelsPerMMM) {
  pPoint->x = static_cast<S32>(fPixelsPerMMM * static_cast<float>(pPoint->x)) + pCenterOffset->x;
  pPoint->y = static_cast<S32>(fPixelsPerMMM * static_cast<float>(pPoint->y)) + pCenterOffset->y;
}

S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2) {
  S32 n = (static_cast<S32>(nHeading1) - nHeading2) % 360;
  if (n > 180) n -= 360;
  if (n <= -180) n += 360;
  return static_cast<S16>(n);
}

U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset) {
  S32 n = (static_cast<S32>(nHeading) + nOffset) % 360;
  if (n < 0) n += 360;
  return static_cast<U16>(n);
}

namespace {

constexpr size_t kPositionTextMax = 30;

const char *letterText(const ARRAY_OF_STRING_PTRS &texts, U32 nLang) {
  return texts[nLang < NUMBER_OF_LANGUAGES ? nLang : 0];
}

}  // namespace

void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace) {
  const bool bLat = eType == D_POSITION_LAT;
  const ARRAY_OF_STRING_PTRS &letters =
      bLat ? (dValue < 0 ? Direction_S : Direction_N) : (dValue < 0 ? Direction_W : Direction_E);
  size_t n = 0;
  for (const char *p = letterText(letters, nLang); *p != '\0' && n < 2; ++p) sValue[n++] = *p;
  if (ePositionHasSpace == IPS_SPACE) sValue[n++] = ' ';
  const double v = std::fabs(dValue);
  char *pDigits = sValue + n;
  const size_t nRoom = kPositionTextMax + 1 - n;
  if (eFormat == F_DD_DDDDD) {
    snprintf(pDigits, nRoom, bLat ? "%08.5f\xBA" : "%09.5f\xBA", v);
  } else if (eFormat == F_DD_MM_SS) {
    double dDeg = std::floor(v);
    double dMin = std::floor((v - dDeg) * 60.0);
    double dSec = std::floor(((v - dDeg) * 60.0 - dMin) * 60.0 + 0.5);
    if (dSec >= 59.5) {
      dSec = 0.0;
      dMin += 1.0;
    }
    if (dMin >= 59.5) {
      dMin = 0.0;
      dDeg += 1.0;
    }
    snprintf(pDigits, nRoom, bLat ? "%02.0f\xBA%02.0f'%02.0f\"" : "%03.0f\xBA%02.0f'%02.0f\"", dDeg, dMin, dSec);
  } else {
    double dDeg = std::floor(v);
    double dMin = (v - dDeg) * 60.0;
    if (dMin >= 59.9995) {
      dMin = 0.0;
      dDeg += 1.0;
    }
    snprintf(pDigits, nRoom, bLat ? "%02.0f\xBA%06.3f'" : "%03.0f\xBA%06.3f'", dDeg, dMin);
  }
}

BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, const char *sValue, double *pdValue, NAV_FORMAT_ENUM, U32 nLang) {
  if (sValue == nullptr || sValue[0] == '\0' || sValue[1] != ' ') return FALSE;
  char acText[21];
  snprintf(acText, sizeof acText, "%s", sValue + 2);
  double dValue = 0.0;
  char *pDegree = strchr(acText, NAV_DEGREE_CHAR);
  if (pDegree != nullptr) {
    *pDegree = '\0';
    dValue = atof(acText);
    char *pMinute = strchr(pDegree + 1, '\'');
    if (pMinute != nullptr) {
      *pMinute = '\0';
      dValue += atof(pDegree + 1) / 60.0;
      char *pSecond = strchr(pMinute + 1, '"');
      if (pSecond != nullptr) {
        *pSecond = '\0';
        dValue += atof(pMinute + 1) / 3600.0;
      }
    }
  }
  *pdValue = dValue;
  const bool bLat = eType == D_POSITION_LAT;
  const char cNegative = letterText(bLat ? Direction_S : Direction_W, nLang)[0];
  const char cPositive = letterText(bLat ? Direction_N : Direction_E, nLang)[0];
  if (sValue[0] == cNegative) {
    *pdValue = -dValue;
    return TRUE;
  }
  return sValue[0] == cPositive ? TRUE : FALSE;
}
