// The rotation and general-map kernels: every destination pixel is mapped back into the source by integer
// accumulators; pixels that land outside the source keep their value.
#include <cmath>
#include <initializer_list>

#include "imaging/picture/itl_pixels.h"

using namespace itl;

namespace {

// The fixed-point layout of one family: FRAC fractional bits in the accumulators; the nearest kernels of the
// map family never sample the last column and row, those of the rotation do.
template <int FRAC, bool NEAR_TO_EDGE>
struct Family {
  static constexpr int kFrac = FRAC;
  static constexpr bool kNearToEdge = NEAR_TO_EDGE;
};
using Rotation = Family<12, true>;
using Map = Family<14, false>;

// m: the 2 x 2 map in the family's fixed point (u = m0 x + m1 y, v = m2 x + m3 y).
template <class F, int SD, int DD, bool LINEAR>
void mapKernel(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy, const S32 m[4]) {
  const size_t ss = stride(src), ds = stride(dst);
  const U8 *base = static_cast<const U8 *>(src->data);
  const S32 wLimit = LINEAR || !F::kNearToEdge ? src->width - 1 : src->width;
  const S32 hLimit = LINEAR || !F::kNearToEdge ? src->height - 1 : src->height;
  // Row starts at destination column 0.
  S32 uRow = m[0] * -dstCx + m[1] * -dstCy, vRow = m[2] * -dstCx + m[3] * -dstCy;
  for (S32 Y = 0; Y < dst->height; ++Y, uRow += m[1], vRow += m[3]) {
    U8 *d = static_cast<U8 *>(dst->data) + Y * ds;
    S32 u = uRow, v = vRow;
    for (S32 X = 0; X < dst->width; ++X, u += m[0], v += m[2], d += DD) {
      S32 sx, sy;
      if constexpr (LINEAR) {
        sx = srcCx + (u >> F::kFrac);
        sy = srcCy + (v >> F::kFrac);
      } else {
        sx = srcCx + (((u >> (F::kFrac - 1)) + 1) >> 1);
        sy = srcCy + (((v >> (F::kFrac - 1)) + 1) >> 1);
      }
      if (sx < 0 || sy < 0 || sx >= wLimit || sy >= hLimit) continue;
      const U8 *s = base + sy * ss + static_cast<size_t>(sx) * SD;
      if constexpr (LINEAR) {
        const S32 fx = (u >> (F::kFrac - 3)) & 7, fy = (v >> (F::kFrac - 3)) & 7;
        blendPixel<SD, DD>(d, s, ss, gBiLin[fy][fx], true, true);
      } else {
        copyPixel<SD, DD>(d, s);
      }
    }
  }
}

using MapKernel = void (*)(const ItlImage *, ItlImage *, S32, S32, S32, S32, const S32 *);

void itlRotateImage_24to24Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 3, 3, false>(s, d, a, b, c, e, m); }
void itlRotateImage_24to24Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 3, 3, true>(s, d, a, b, c, e, m); }
void itlRotateImage_24to16Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 3, 2, false>(s, d, a, b, c, e, m); }
void itlRotateImage_24to16Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 3, 2, true>(s, d, a, b, c, e, m); }
void itlRotateImage_16to16Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 2, 2, false>(s, d, a, b, c, e, m); }
void itlRotateImage_16to16Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Rotation, 2, 2, true>(s, d, a, b, c, e, m); }
void itlTransformImage_24to24Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 3, 3, false>(s, d, a, b, c, e, m); }
void itlTransformImage_24to24Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 3, 3, true>(s, d, a, b, c, e, m); }
void itlTransformImage_24to16Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 3, 2, false>(s, d, a, b, c, e, m); }
void itlTransformImage_24to16Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 3, 2, true>(s, d, a, b, c, e, m); }
void itlTransformImage_16to16Near(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 2, 2, false>(s, d, a, b, c, e, m); }
void itlTransformImage_16to16Linear(const ItlImage *s, ItlImage *d, S32 a, S32 b, S32 c, S32 e, const S32 *m) { mapKernel<Map, 2, 2, true>(s, d, a, b, c, e, m); }

MapKernel pick(S32 k, bool bRotation) {
  switch (k) {
    case (3 << 16) | (3 << 8) | 0: return bRotation ? itlRotateImage_24to24Near : itlTransformImage_24to24Near;
    case (3 << 16) | (3 << 8) | 1: return bRotation ? itlRotateImage_24to24Linear : itlTransformImage_24to24Linear;
    case (3 << 16) | (2 << 8) | 0: return bRotation ? itlRotateImage_24to16Near : itlTransformImage_24to16Near;
    case (3 << 16) | (2 << 8) | 1: return bRotation ? itlRotateImage_24to16Linear : itlTransformImage_24to16Linear;
    case (2 << 16) | (2 << 8) | 0: return bRotation ? itlRotateImage_16to16Near : itlTransformImage_16to16Near;
    case (2 << 16) | (2 << 8) | 1: return bRotation ? itlRotateImage_16to16Linear : itlTransformImage_16to16Linear;
    default: return nullptr;
  }
}

// The accumulators are linear in the destination position, so their extremes lie at the image's corners; a map
// whose corners leave the 32-bit range (or a centre far outside) is refused rather than wrapped.
bool fitsAccumulators(const ItlImage *dst, S32 dstCx, S32 dstCy, const S32 m[4]) {
  constexpr long long kLimit = 1LL << 30;
  if (dstCx <= -kLimit || dstCx >= kLimit || dstCy <= -kLimit || dstCy >= kLimit) return false;
  const long long xs[2] = {-static_cast<long long>(dstCx), static_cast<long long>(dst->width) - dstCx};
  const long long ys[2] = {-static_cast<long long>(dstCy), static_cast<long long>(dst->height) - dstCy};
  for (long long x : xs) {
    for (long long y : ys) {
      // Each term on its own too: the row start adds two of them.
      const long long t[4] = {m[0] * x, m[1] * y, m[2] * x, m[3] * y};
      for (long long n : {t[0], t[1], t[2], t[3], t[0] + t[1], t[2] + t[3]}) {
        if (n <= -kLimit || n >= kLimit) return false;
      }
    }
  }
  return true;
}

void run(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy, const S32 m[4], S32 method,
         bool bRotation) {
  if (!usable(src) || !usable(dst) || method < 0 || method > 1) return;
  const MapKernel k = pick(key(src->depth, dst->depth, method), bRotation);
  if (!k || !fitsAccumulators(dst, dstCx, dstCy, m)) return;
  constexpr S32 kFar = 1 << 28;
  if (srcCx <= -kFar || srcCx >= kFar || srcCy <= -kFar || srcCy >= kFar) return;
  k(src, dst, srcCx, srcCy, dstCx, dstCy, m);
}

}  // namespace

void itlRotateImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy, float angleDeg,
                    S32 method) {
  if (!std::isfinite(angleDeg)) return;
  const double a = static_cast<double>(angleDeg * 0.017453292f);
  const S32 c = (static_cast<S32>(std::cos(a) * 8192.0) + 1) >> 1;
  const S32 s = (static_cast<S32>(std::sin(a) * 8192.0) + 1) >> 1;
  const S32 m[4] = {c, -s, s, c};
  run(src, dst, srcCx, srcCy, dstCx, dstCy, m, method, true);
}

void itlTransformImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy,
                       const float *m, S32 method) {
  S32 r[4];
  for (int i = 0; i < 4; ++i) {
    // Coefficients beyond what 14 fractional bits in 32 bits hold (a zero scale gives infinity) draw nothing.
    if (!(std::fabs(m[i]) < 65536.0f)) return;
    r[i] = (static_cast<S32>(m[i] * 32768.0f) + 1) >> 1;
  }
  run(src, dst, srcCx, srcCy, dstCx, dstCy, r, method, false);
}

void itlScaleRotateImage(const ItlImage *src, ItlImage *dst, S32 srcCx, S32 srcCy, S32 dstCx, S32 dstCy,
                         float scaleX, float scaleY, float angleDeg, S32 method) {
  const float a = angleDeg * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  const float m[4] = {c / scaleX, -s / scaleX, s / scaleY, c / scaleY};
  itlTransformImage(src, dst, srcCx, srcCy, dstCx, dstCy, m, method);
}
