// Pixel access shared by the copy, rotation and map kernels: a source pixel read as the channels its destination
// takes (8-bit bytes for 24-bit output, 5/6/5 fields for 16-bit output), blended with a gBiLin entry and stored.
#pragma once
#include <cstring>

#include "imaging/picture/itl_kernels.h"

namespace itl {

struct Fields {
  U32 c[3];
};

template <int SD, int DD>
inline Fields fetch(const U8 *p) {
  if constexpr (SD == 3 && DD == 3) {
    return {{p[0], p[1], p[2]}};
  } else if constexpr (SD == 3 && DD == 2) {
    return {{static_cast<U32>(p[0] >> 3), static_cast<U32>(p[1] >> 2), static_cast<U32>(p[2] >> 3)}};
  } else {
    static_assert(SD == 2 && DD == 2);
    U16 w;
    std::memcpy(&w, p, 2);
    return {{static_cast<U32>(w >> 11), static_cast<U32>((w >> 5) & 63), static_cast<U32>(w & 31)}};
  }
}

template <int DD>
inline void store(U8 *p, const Fields &f) {
  if constexpr (DD == 3) {
    p[0] = static_cast<U8>(f.c[0]);
    p[1] = static_cast<U8>(f.c[1]);
    p[2] = static_cast<U8>(f.c[2]);
  } else {
    const U16 w = static_cast<U16>((f.c[0] << 11) | (f.c[1] << 5) | f.c[2]);
    std::memcpy(p, &w, 2);
  }
}

// The nearest pixel: 16-bit words and 24-bit triples are moved unchanged, 24 to 16 is truncated.
template <int SD, int DD>
inline void copyPixel(U8 *d, const U8 *s) {
  if constexpr (SD == DD) {
    std::memcpy(d, s, SD);
  } else {
    store<DD>(d, fetch<SD, DD>(s));
  }
}

// The 2 x 2 block at s (right neighbour s + SD, lower neighbour s + stride) with weights w; a pixel whose weight
// is zero by the edge rule is not read (fx 0: no right column, fy 0: no lower row).
template <int SD, int DD>
inline void blendPixel(U8 *d, const U8 *s, size_t stride, const U8 *w, bool bRight, bool bBelow) {
  const Fields tl = fetch<SD, DD>(s);
  const Fields tr = bRight ? fetch<SD, DD>(s + SD) : tl;
  const Fields bl = bBelow ? fetch<SD, DD>(s + stride) : tl;
  const Fields br = bRight && bBelow ? fetch<SD, DD>(s + stride + SD) : tl;
  Fields out;
  for (int k = 0; k < 3; ++k) out.c[k] = (w[0] * tl.c[k] + w[1] * tr.c[k] + w[2] * bl.c[k] + w[3] * br.c[k]) >> 5;
  store<DD>(d, out);
}

inline size_t stride(const ItlImage *p) { return static_cast<size_t>(p->width) * static_cast<size_t>(p->depth); }

// Pixels present, sides below the fixed-point limit and the buffer as large as the image says.
inline bool usable(const ItlImage *p) {
  if (!p || !p->data || p->width <= 0 || p->height <= 0 || p->width >= ITL_MAX_SIDE || p->height >= ITL_MAX_SIDE) {
    return false;
  }
  return static_cast<unsigned long long>(p->width) * p->height * static_cast<unsigned>(p->depth) <= p->imageSize;
}

inline S32 key(S32 srcDepth, S32 dstDepth, S32 method) { return (srcDepth << 16) | (dstDepth << 8) | method; }

}  // namespace itl
