#include "nav/u_nav.h"

#include <initializer_list>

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

void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM) {
  // 64-bit products: the store converts whole-world distances, which a 32-bit product would wrap.
  const long long llX = (static_cast<long long>(pPoint->x) * nPixelsPerMMM + 0x80000) >> 20;
  const long long llY = (static_cast<long long>(pPoint->y) * nPixelsPerMMM + 0x80000) >> 20;
  pPoint->x = static_cast<S32>(llX) + pCenterOffset->x;
  pPoint->y = static_cast<S32>(llY) + pCenterOffset->y;
}

void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, const POINT *pptBefore, POINT *pptAfter) {
  const long long x = pptBefore->x, y = pptBefore->y;
  const long long s = pRotInfo->IntSinAngle, c = pRotInfo->IntCosAngle;
  const POINT after = {static_cast<S32>((x * c - y * s + 512) >> 10), static_cast<S32>((x * s + y * c + 512) >> 10)};
  *pptAfter = after;
}

void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM) {
  if (nPixelsPerMMM > 65536) {
    // Keeps precision through the rotation at large scales.
    pPoint->x = static_cast<S32>(static_cast<U32>(pPoint->x) * 16u);
    pPoint->y = static_cast<S32>(static_cast<U32>(pPoint->y) * 16u);
    nPixelsPerMMM >>= 4;
  }
  POINT p = *pPoint;
  if (pRotContext != nullptr) U_NAV_vRotatePoint(pRotContext, pPoint, &p);
  // The board's 32-bit product, wrapped rather than undefined.
  const S32 x = static_cast<S32>(static_cast<U32>(p.x) * static_cast<U32>(nPixelsPerMMM) + 0x80000u) >> 20;
  const S32 y = static_cast<S32>(static_cast<U32>(p.y) * static_cast<U32>(nPixelsPerMMM) + 0x80000u) >> 20;
  pPoint->x = x + pCenterOffset->x;
  pPoint->y = y + pCenterOffset->y;
}

void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit) {
  constexpr S64 kOne = 1LL << 30;
  S64 tIn = 0, tOut = kOne;
  const S64 a[2] = {ppt0->x, ppt0->y}, b[2] = {ppt1->x, ppt1->y};
  auto param = [&](S64 limit, S64 start, S64 d) {
    const S64 t = (limit - start) * kOne / d;
    if (t < 0) return S64{-1};
    return t > kOne ? kOne + 1 : t;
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
    if (tOut != kOne) r1[i] = a[i] + ((d * (tOut - 1)) >> 30);
    if (tIn > 0) r0[i] = a[i] + ((d * (tIn + 1)) >> 30);
  }
  auto clamp = [&](S64 v) { return static_cast<S32>(v < nLowerLimit ? nLowerLimit : (v > nUpperLimit ? nUpperLimit : v)); };
  *ppt0 = {clamp(r0[0]), clamp(r0[1])};
  *ppt1 = {clamp(r1[0]), clamp(r1[1])};
}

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
