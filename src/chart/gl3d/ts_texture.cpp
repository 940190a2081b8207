// Tile texture kernels of the 3-D chart.
#include "chart/gl3d/ts_texture.h"

#include "kernel/log.h"

namespace {

constexpr i32 kSize = 512;
constexpr u32 kMask = 0x07E0F81Fu;

u16 light(u16 p, u32 level) { return tsFold(((tsSpread(p) * level) >> 5) & kMask); }

bool sizeOk(i32 width, i32 height, const char *pcFunction) {
  if (width > 0 && height > 0) return true;
  log_me("[%d]%s: image size %d x %d", __LINE__, pcFunction, width, height);
  return false;
}

void downScale24(u16 *dst, i32 width, i32 height, const u8 *pixels, bool bFlip) {
  const i32 stepX = width / kSize, stepY = height / kSize;
  for (i32 y = 0; y < kSize; y++) {
    u16 *out = dst + static_cast<size_t>(bFlip ? kSize - 1 - y : y) * kSize;
    const u8 *row = pixels + static_cast<size_t>(y) * stepY * width * 3;
    for (i32 x = 0; x < kSize; x++) {
      const u8 *p = row + static_cast<size_t>(x) * stepX * 3;
      out[x] = static_cast<u16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
  }
}

}  // namespace

void tsDisplay_FuseShadeHeight(u16 *dst, const u8 *shadeMap, const u8 *heightMap, const u16 *colorMap) {
  for (i32 y = 0; y < kSize; y++) {
    const size_t src = static_cast<size_t>(kSize - 1 - y) * kSize;
    u16 *out = dst + static_cast<size_t>(y) * kSize;
    for (i32 x = 0; x < kSize; x++) out[x] = colorMap[heightMap[src + x] * 256 + shadeMap[src + x]];
  }
}

void tsDisplay_FusePhotoShadeHeight(u16 *dst, const u16 *photoMap, const u8 *shadeMap, const u8 *heightMap,
                                    const u16 *colorMap, i32 enlarge) {
  for (i32 y = 0; y < kSize; y++) {
    const size_t src = static_cast<size_t>(kSize - 1 - y) * kSize;
    const u16 *photo = enlarge ? photoMap + static_cast<size_t>(y >> 1) * 256 : photoMap + static_cast<size_t>(y) * kSize;
    u16 *out = dst + static_cast<size_t>(y) * kSize;
    for (i32 x = 0; x < kSize; x++) {
      const u32 h = heightMap[src + x], s = shadeMap[src + x];
      if (h < 129) {
        out[x] = colorMap[h * 256 + s];
      } else {
        out[x] = light(photo[enlarge ? x >> 1 : x], (s < 239 ? s + 16 : 255) >> 3);
      }
    }
  }
}

void tsDisplay_Shade(u16 *land, const u8 *shade) {
  for (i32 y = 0; y < 256; y++) {
    for (i32 x = 0; x < 256; x++) {
      const u32 s = shade[static_cast<size_t>(2 * y) * kSize + 2 * x];
      u16 &p = land[y * 256 + x];
      p = light(p, (s + 33 < 256 ? s + 33 : 256) >> 3);
    }
  }
}

void tsDisplay_DownScale(u16 *dst, i32 width, i32 height, const u16 *pixels) {
  if (!sizeOk(width, height, __func__)) return;
  const i32 ow = width / 2, oh = height / 2;
  for (i32 oy = 0; oy < oh; oy++) {
    const u16 *top = pixels + static_cast<size_t>(2 * oy) * width;
    const u16 *below = top + width;
    u16 *out = dst + static_cast<size_t>(oy) * ow;
    const bool bLastRow = oy == oh - 1;
    for (i32 ox = 0; ox + 1 < ow; ox++) {
      const u32 pair = tsSpread(top[2 * ox]) + tsSpread(top[2 * ox + 1]);
      out[ox] = bLastRow ? tsFold((pair >> 1) & kMask)
                         : tsFold(((pair + tsSpread(below[2 * ox]) + tsSpread(below[2 * ox + 1])) >> 2) & kMask);
    }
    if (ow > 0) out[ow - 1] = top[2 * (ow - 1)];
  }
}

void tsDisplay_CreateMipMap(u16 *dst, i32 width, i32 height, const u16 *pixels, i32 levels) {
  (void)pixels;
  if (!sizeOk(width, height, __func__)) return;
  u16 *level = dst;
  for (i32 l = 0; l < levels && width >= 2 && height >= 2; l++) {
    u16 *next = level + static_cast<size_t>(width) * height;
    tsDisplay_DownScale(next, width, height, level);
    level = next;
    width /= 2;
    height /= 2;
  }
}

void tsDisplay_DownScale24(u16 *dst, i32 width, i32 height, const u8 *pixels) {
  if (sizeOk(width, height, __func__)) downScale24(dst, width, height, pixels, false);
}

void tsDisplay_FlipDownScale24(u16 *final, i32 width, i32 height, const u8 *pixels) {
  if (sizeOk(width, height, __func__)) downScale24(final, width, height, pixels, true);
}

void tsDisplay_UpScale24(u8 *dst, i32 width, i32 height, const u16 *pixels) {
  if (!sizeOk(width, height, __func__)) return;
  const size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; i++) {
    const u32 p = pixels[i];
    dst[3 * i] = static_cast<u8>((p >> 8) & 0xF8);
    dst[3 * i + 1] = static_cast<u8>((p >> 3) & 0xFC);
    dst[3 * i + 2] = static_cast<u8>((p << 3) & 0xF8);
  }
}
