// Rectangles, image allocation, rectangle clipping and the copy kernels.
#include <algorithm>
#include <cstring>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_pixels.h"

using namespace itl;

U8 gBiLin[8][8][4];

void itlInit(void) {
  for (U32 fy = 0; fy < 8; ++fy) {
    for (U32 fx = 0; fx < 8; ++fx) {
      const U32 tl = (8 - fx) * (8 - fy), tr = fx * (8 - fy), bl = (8 - fx) * fy, br = fx * fy;
      // Both odd: all four products are odd; the diagonal rounds up, the other two down, so the sum stays 32.
      const U32 up = (fx & fy & 1) ? 1 : 0;
      gBiLin[fy][fx][0] = static_cast<U8>((tl + up) >> 1);
      gBiLin[fy][fx][1] = static_cast<U8>(tr >> 1);
      gBiLin[fy][fx][2] = static_cast<U8>(bl >> 1);
      gBiLin[fy][fx][3] = static_cast<U8>((br + up) >> 1);
    }
  }
}

ItlRect *itlSetRect(ItlRect *r, S32 left, S32 top, S32 width, S32 height) {
  *r = {left, top, width, height};
  return r;
}

S32 itlRectIntersect(const ItlRect *a, const ItlRect *b, ItlRect *out) {
  const S32 left = std::max(a->left, b->left), top = std::max(a->top, b->top);
  const S32 right = std::min(a->left + a->width, b->left + b->width);
  const S32 bottom = std::min(a->top + a->height, b->top + b->height);
  *out = {left, top, right - left, bottom - top};
  return out->width >= 1 && out->height >= 1 ? 1 : 0;
}

S32 itlAllocateImage(ItlImage *img, S32 width, S32 height, S32 depth, S32 clear) {
  img->width = width;
  img->height = height;
  img->depth = depth;
  const unsigned long long ullSize = width > 0 && height > 0 && depth > 0
                                         ? static_cast<unsigned long long>(width) * height * depth
                                         : 0;
  img->imageSize = ullSize <= 0xFFFFFFFFull ? static_cast<U32>(ullSize) : 0;
  img->data = img->imageSize ? iit_pvMalloc(img->imageSize) : nullptr;
  if (!img->data) img->imageSize = 0;
  if (img->data && clear) std::memset(img->data, 0, img->imageSize);
  return img->data ? 1 : 0;
}

void itlDeallocateImage(ItlImage *img) {
  if (!img->data) return;
  iit_vFree(img->data);
  img->data = nullptr;
  img->imageSize = 0;
}

namespace {

constexpr S32 kOne = 1 << 18;
// Rectangle positions far outside any image would overflow the edge sums.
constexpr S32 kFarOut = 1 << 28;

// n scaled by the 18-bit factor s, rounding half up, in unsigned 32-bit arithmetic.
S32 scaleBy(S32 n, S32 s) {
  if (s == kOne) return n;
  const U32 p = static_cast<U32>(n) * static_cast<U32>(s);
  return static_cast<S32>(((p >> 17) + 1) >> 1);
}

S32 step(S32 to, S32 from) { return static_cast<S32>(static_cast<U32>(to) << 18) / from; }

// One direction of the clipping: the first rectangle's span (pos, len) kept inside 0..limit, the second's
// (pos2, len2) moved and shortened by the same part at the scale between them.
bool clipSpan(S32 &pos, S32 &len, S32 limit, S32 &pos2, S32 &len2) {
  const S32 s = step(len2, len);
  if (pos < 0) {
    len += pos;
    if (len <= 0) return false;
    const S32 d = scaleBy(-pos, s);
    pos2 += d;
    len2 -= d;
    if (len2 <= 0) return false;
    pos = 0;
  }
  if (pos + len > limit) {
    len = limit - pos;
    if (len <= 0) return false;
    len2 = scaleBy(len, s);
  }
  return true;
}

bool sane(const ItlRect *r) {
  return r->width > 0 && r->height > 0 && r->width < ITL_MAX_SIDE && r->height < ITL_MAX_SIDE &&
         r->left > -kFarOut && r->left < kFarOut && r->top > -kFarOut && r->top < kFarOut;
}

}  // namespace

S32 itlCheckRects(const ItlImage *src, const ItlImage *dst, ItlRect *srcRect, ItlRect *dstRect) {
  if (!sane(srcRect) || !sane(dstRect)) return 0;
  if (!clipSpan(srcRect->left, srcRect->width, src->width, dstRect->left, dstRect->width)) return 0;
  if (!clipSpan(srcRect->top, srcRect->height, src->height, dstRect->top, dstRect->height)) return 0;
  if (!clipSpan(dstRect->left, dstRect->width, dst->width, srcRect->left, srcRect->width)) return 0;
  if (!clipSpan(dstRect->top, dstRect->height, dst->height, srcRect->top, srcRect->height)) return 0;
  return 1;
}

namespace {

// Rows of the source rectangle to the destination rectangle's top-left pixel, unscaled. A forced plain copy of
// rectangles of different sizes is cut to the smaller one, so that no row runs past the destination.
template <int SD, int DD>
void copyPlain(const ItlImage *src, ItlImage *dst, ItlRect sr, ItlRect dr) {
  if (!itlCheckRects(src, dst, &sr, &dr)) return;
  const S32 w = std::min(sr.width, dr.width), h = std::min(sr.height, dr.height);
  const size_t ss = stride(src), ds = stride(dst);
  const U8 *s = static_cast<const U8 *>(src->data) + sr.top * ss + static_cast<size_t>(sr.left) * SD;
  U8 *d = static_cast<U8 *>(dst->data) + dr.top * ds + static_cast<size_t>(dr.left) * DD;
  for (S32 y = 0; y < h; ++y, s += ss, d += ds) {
    if constexpr (SD == DD) {
      std::memcpy(d, s, static_cast<size_t>(w) * SD);
    } else {
      for (S32 x = 0; x < w; ++x) copyPixel<SD, DD>(d + x * DD, s + x * SD);
    }
  }
}

// Scaled copy: the first destination pixel samples the source rectangle's top-left pixel exactly.
template <int SD, int DD, bool LINEAR>
void copyScaled(const ItlImage *src, ItlImage *dst, ItlRect sr, ItlRect dr) {
  if (!itlCheckRects(src, dst, &sr, &dr)) return;
  const S32 stepX = step(sr.width, dr.width), stepY = step(sr.height, dr.height);
  const size_t ss = stride(src), ds = stride(dst);
  const U8 *base = static_cast<const U8 *>(src->data);
  S32 ay = 0;
  for (S32 i = 0; i < dr.height; ++i, ay += stepY) {
    const S32 sy = sr.top + (ay >> 18);
    const U8 *row = base + sy * ss;
    U8 *d = static_cast<U8 *>(dst->data) + (dr.top + i) * ds + static_cast<size_t>(dr.left) * DD;
    const S32 fy = sy >= src->height - 1 ? 0 : (ay >> 15) & 7;
    S32 ax = 0;
    for (S32 j = 0; j < dr.width; ++j, ax += stepX, d += DD) {
      const S32 sx = sr.left + (ax >> 18);
      const U8 *s = row + static_cast<size_t>(sx) * SD;
      if constexpr (LINEAR) {
        const S32 fx = sx >= src->width - 1 ? 0 : (ax >> 15) & 7;
        blendPixel<SD, DD>(d, s, ss, gBiLin[fy][fx], fx != 0, fy != 0);
      } else {
        copyPixel<SD, DD>(d, s);
      }
    }
  }
}

using CopyKernel = void (*)(const ItlImage *, ItlImage *, ItlRect, ItlRect);

void itlCopyImage_24to24Near(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<3, 3, false>(s, d, sr, dr); }
void itlCopyImage_24to24Linear(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<3, 3, true>(s, d, sr, dr); }
void itlCopyImage_24to24(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyPlain<3, 3>(s, d, sr, dr); }
void itlCopyImage_24to16Near(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<3, 2, false>(s, d, sr, dr); }
void itlCopyImage_24to16Linear(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<3, 2, true>(s, d, sr, dr); }
void itlCopyImage_24to16(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyPlain<3, 2>(s, d, sr, dr); }
void itlCopyImage_16to16Near(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<2, 2, false>(s, d, sr, dr); }
void itlCopyImage_16to16Linear(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyScaled<2, 2, true>(s, d, sr, dr); }
void itlCopyImage_16to16(const ItlImage *s, ItlImage *d, ItlRect sr, ItlRect dr) { copyPlain<2, 2>(s, d, sr, dr); }

CopyKernel copyKernel(S32 k) {
  switch (k) {
    case (3 << 16) | (3 << 8) | 0: return itlCopyImage_24to24Near;
    case (3 << 16) | (3 << 8) | 1: return itlCopyImage_24to24Linear;
    case (3 << 16) | (3 << 8) | 2: return itlCopyImage_24to24;
    case (3 << 16) | (2 << 8) | 0: return itlCopyImage_24to16Near;
    case (3 << 16) | (2 << 8) | 1: return itlCopyImage_24to16Linear;
    case (3 << 16) | (2 << 8) | 2: return itlCopyImage_24to16;
    case (2 << 16) | (2 << 8) | 0: return itlCopyImage_16to16Near;
    case (2 << 16) | (2 << 8) | 1: return itlCopyImage_16to16Linear;
    case (2 << 16) | (2 << 8) | 2: return itlCopyImage_16to16;
    default: return nullptr;
  }
}

}  // namespace

void itlCopyImage(const ItlImage *src, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect, S32 method) {
  if (!usable(src) || !usable(dst) || method < 0 || method > 2) return;
  const ItlRect sr = srcRect ? *srcRect : ItlRect{0, 0, src->width, src->height};
  const ItlRect dr = dstRect ? *dstRect : ItlRect{0, 0, dst->width, dst->height};
  if (sr.width == dr.width && sr.height == dr.height) method = ITL_PLAIN;
  if (const CopyKernel k = copyKernel(key(src->depth, dst->depth, method))) k(src, dst, sr, dr);
}
