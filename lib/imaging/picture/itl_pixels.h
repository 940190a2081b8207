// Pixel access shared by the copy, rotation and map kernels: a source pixel moved or converted to its
// destination's depth, or a 2 x 2 block blended with a gBiLin entry (16-bit output blends 5/6/5 fields).
#pragma once
#include <cstring>

#include "imaging/picture/itl_kernels.h"

namespace itl {

// A source pixel as an RGB565 word (24-bit pixels truncated).
template <int SD>
inline U32 word565(const U8 *p) {
  if constexpr (SD == 3) {
    return static_cast<U32>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
  } else {
    U16 w;
    std::memcpy(&w, p, 2);
    return w;
  }
}

// The nearest pixel: 16-bit words and 24-bit triples are moved unchanged, 24 to 16 is truncated.
template <int SD, int DD>
inline void copyPixel(U8 *d, const U8 *s) {
  if constexpr (SD == DD) {
    std::memcpy(d, s, SD);
  } else {
    const U16 w = static_cast<U16>(word565<SD>(s));
    std::memcpy(d, &w, 2);
  }
}

// The 5/6/5 fields apart in one word (green in bits 21-26, red 11-15, blue 0-4): each weighted sum of four
// (at most 63 x 32) stays inside its lane, so one multiply-add blends all three and the shift truncates each.
inline U32 spread565(U32 w) { return (w | (w << 16)) & 0x07E0F81Fu; }
inline U16 pack565(U32 sum) {
  const U32 s = (sum >> 5) & 0x07E0F81Fu;
  return static_cast<U16>(s | (s >> 16));
}

// The 2 x 2 block at s (right neighbour s + SD, lower neighbour s + stride) with weights w; a pixel whose weight
// is zero by the edge rule is not read (fx 0: no right column, fy 0: no lower row).
template <int SD, int DD>
inline void blendPixel(U8 *d, const U8 *s, size_t stride, const U8 *w, bool bRight, bool bBelow) {
  const U8 *tr = bRight ? s + SD : s;
  const U8 *bl = bBelow ? s + stride : s;
  const U8 *br = bRight && bBelow ? s + stride + SD : s;
  if constexpr (DD == 2) {
    const U16 out = pack565(w[0] * spread565(word565<SD>(s)) + w[1] * spread565(word565<SD>(tr)) +
                            w[2] * spread565(word565<SD>(bl)) + w[3] * spread565(word565<SD>(br)));
    std::memcpy(d, &out, 2);
  } else {
    // Red and blue in two 16-bit lanes of one word (255 x 32 per lane at most), green on its own.
    auto rb = [](const U8 *p) { return static_cast<U32>(p[0]) | (static_cast<U32>(p[2]) << 16); };
    const U32 sumRB = w[0] * rb(s) + w[1] * rb(tr) + w[2] * rb(bl) + w[3] * rb(br);
    const U32 sumG = w[0] * s[1] + w[1] * tr[1] + w[2] * bl[1] + w[3] * br[1];
    d[0] = static_cast<U8>(sumRB >> 5);
    d[1] = static_cast<U8>(sumG >> 5);
    d[2] = static_cast<U8>(sumRB >> 21);
  }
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
