// The weather symbols, each a shape test per pixel: x right and y up from the lower-left corner.
#include "weather/satweather_icons.h"

#include <cstdlib>

#include "draw/color.h"
#include "weather/satweather_icons_size.h"

namespace {

constexpr COLOR kNone = 0x0001;  // not drawn
constexpr COLOR kBlack = 0x0000, kWhite = 0xFFFF, kYellow = 0xFFE0, kRed = 0xF800, kOrange = 0xFC00,
                kMagenta = 0xF81F, kCyan = 0x07FF, kGrey = 0x8410, kGreen = 0x07E0;

struct Shape {
  S32 w, h;
};
constexpr Shape kShapes[SATWEATHER_ICON_COUNT] = {
    {16, 15}, {16, 15}, {16, 15}, {16, 15}, {16, 15}, {16, 18}, {34, 34}, {16, 20}, {34, 34},
    {40, 25}, {40, 25}, {40, 25}, {40, 25}, {40, 25}, {40, 25},
    {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60},
    {60, 60}, {60, 60}, {60, 60}, {60, 60}, {90, 17}, {90, 17}, {90, 17}, {90, 17}, {60, 60}, {60, 60},
    {60, 60}, {34, 33}, {90, 40}, {90, 40}, {90, 40}, {90, 40}, {50, 35}, {20, 22}, {8, 7},
};

// A warning triangle with an exclamation mark.
COLOR storm(S32 x, S32 y, COLOR fill) {
  const S32 half = 8 * (14 - y) / 14;  // half width of the triangle at row y
  const S32 dx = std::abs(2 * x - 15) / 2;
  if (dx > half) return kNone;
  if (dx == half || y == 0) return kBlack;
  if (x >= 7 && x <= 8 && ((y >= 5 && y <= 10) || y == 2)) return kBlack;
  return fill;
}

// Three hailstones.
COLOR hail(S32 x, S32 y, COLOR ring) {
  static const S32 centres[3][2] = {{4, 4}, {11, 4}, {8, 10}};
  for (const auto &c : centres) {
    const S32 d2 = (x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]);
    if (d2 <= 4) return kWhite;
    if (d2 <= 11) return ring;
  }
  return kNone;
}

// A zigzag bolt.
COLOR lightning(S32 x, S32 y) {
  const S32 centre = y >= 9 ? 6 + (y - 9) / 2 : 10 - (9 - y) / 2;
  const S32 d = std::abs(x - centre);
  if (y >= 8 && y <= 10 && x >= 5 && x <= 11) return kYellow;
  if (d <= 1) return kYellow;
  if (d == 2) return kBlack;
  return kNone;
}

// A wind arrow pointing down with barbs, or a calm circle.
COLOR wind(S32 x, S32 y, S32 w, S32 h, int nBarbs) {
  const S32 cx = w / 2;
  if (nBarbs == 0) {
    const S32 d2 = (x - cx) * (x - cx) + (y - h / 2) * (y - h / 2);
    return d2 <= 100 && d2 >= 64 ? kWhite : kNone;
  }
  if (std::abs(x - cx) <= 1 && y >= 4) return kWhite;
  if (y < 6 && std::abs(x - cx) <= 6 - y) return kWhite;
  for (int b = 0; b < nBarbs; ++b) {
    const S32 top = h - 1 - 5 * b;
    const S32 dy = top - y;
    if (dy >= 0 && dy <= 4 && x > cx && x - cx == 2 * (4 - dy) + 1) return kWhite;
  }
  return kNone;
}

// Five bars rising left to right, the first n filled.
COLOR bars(S32 x, S32 y, int n) {
  const S32 bar = x / 8, inBar = x % 8;
  if (inBar >= 6) return kNone;
  const S32 top = 4 + 4 * bar;
  if (y > top) return kNone;
  if (bar < n) return kGreen;
  return (inBar == 0 || inBar == 5 || y == 0 || y == top) ? kGrey : kNone;
}

// A weather pictogram on a 60 x 60 grid: sun, cloud, fog lines, and rain, ice or snow below the cloud.
struct Pictogram {
  U8 sun, cloud, fog, rain, ice, snow;
  bool noData;
};
constexpr COLOR kNavy = 0x0010, kBlue = 0x041F, kSun = 0xFEA0, kCloud = 0xC618, kDark = 0x4208;

COLOR pictogram(const Pictogram &p, S32 u, S32 v) {
  const auto in = [&](S32 cx, S32 cy, S32 r) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; };
  if (p.noData) {
    if (in(30, 30, 20) && !in(30, 30, 17)) return kDark;
    return std::abs(u - v) <= 1 && in(30, 30, 20) ? kDark : kNone;
  }
  const S32 base = p.rain + p.ice + p.snow + p.fog > 0 ? 24 : 14;  // the cloud's bottom
  for (U8 i = 0; i < p.rain; ++i) {
    const S32 x0 = 14 + 12 * i;
    if (v >= 2 && v < base - 4 && std::abs(u - (x0 + (v - 2) / 3)) <= 1) return kBlue;
  }
  for (U8 i = 0; i < p.ice; ++i) {
    if (std::abs(u - (16 + 14 * i)) + std::abs(v - 10) <= 4) return kCyan;
  }
  for (U8 i = 0; i < p.snow; ++i) {
    const S32 du = u - (14 + 14 * i), dv = v - 10;
    if (std::abs(du) <= 4 && std::abs(dv) <= 4 && (du == 0 || dv == 0 || du == dv || du == -dv)) return kNavy;
  }
  for (U8 i = 0; i < p.fog; ++i) {
    const S32 y = 4 + 6 * i;
    if (v >= y && v <= y + 1 && u >= 8 && u <= 52) return kDark;
  }
  if (p.cloud > 0) {
    const bool bCloud = in(30, base + 14, 13) || in(18, base + 8, 9) || in(42, base + 8, 9) ||
                        (v >= base && v <= base + 8 && u >= 18 && u <= 42);
    if (bCloud) return p.cloud > 1 ? kDark : kCloud;
  }
  if (p.sun > 0) {
    if (in(20, 44, 9)) return kSun;
    if (p.sun > 1 && in(20, 44, 14) && ((u - 20) == 0 || (v - 44) == 0 || std::abs(u - 20) == std::abs(v - 44))) {
      return kSun;
    }
  }
  return kNone;
}

constexpr S32 kSide = 24;
constexpr U8 kClear = 1;  // the palette entry the forecast icons do not draw

COLOR readout(SATWEATHER_ICON_ID e, S32 x, S32 y, S32 w, S32 h) {
  static const Pictogram kWeather[] = {
      {2, 0, 0, 0, 0, 0, false}, {2, 1, 0, 0, 0, 0, false}, {2, 1, 0, 0, 0, 0, false}, {0, 1, 2, 0, 0, 0, false},
      {0, 1, 0, 2, 0, 0, false}, {0, 1, 0, 1, 1, 0, false}, {0, 1, 0, 0, 0, 2, false}, {0, 0, 0, 0, 0, 0, true},
      {1, 2, 0, 0, 0, 0, false}, {0, 1, 0, 1, 0, 0, false}, {0, 2, 3, 0, 0, 0, false}, {0, 2, 0, 3, 0, 0, false},
      {0, 2, 0, 0, 3, 0, false}, {0, 2, 0, 0, 0, 3, false},
  };
  static const Pictogram kForecast[] = {
      {2, 0, 0, 0, 0, 0, false}, {0, 1, 0, 2, 0, 0, false}, {0, 1, 0, 1, 0, 1, false}, {0, 1, 0, 0, 0, 2, false}};
  if (e >= SATRO_CLEAR && e <= SATRO_SNOW_H) return pictogram(kWeather[e - SATRO_CLEAR], x, y);
  if (e >= SATRO_VIS_CLEAR && e <= SATRO_VIS_POOR) {
    const S32 n = 4 - (e - SATRO_VIS_CLEAR), seg = x / 22;
    if (x % 22 >= 19 || y < 2 || y > 14) return kNone;
    static const COLOR kLevel[] = {kRed, kOrange, kYellow, kGreen};
    return seg < n ? kLevel[n - 1] : (y == 2 || y == 14 || x % 22 == 0 || x % 22 == 18 ? kGrey : kNone);
  }
  if (e >= SATRO_WIND_C && e <= SATRO_WIND_D) {
    const COLOR c = wind(x / 2, y / 2, w / 2, h / 2, static_cast<int>(e - SATRO_WIND_C));
    return c == kNone ? kNone : kNavy;
  }
  if (e == SATRO_LIGHTNING) return lightning(x * 16 / w, y * 18 / h);
  if (e == SATROF_STORM15) return storm(x * 16 / w, y * 15 / h, kOrange);
  if (e == SAT_CITY) return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? kBlack : kWhite;
  if (e == SAT_CONFIRM) {
    const S32 d2 = (2 * x - 19) * (2 * x - 19) + (2 * y - 21) * (2 * y - 21);
    if (d2 > 400) return kNone;
    const bool bMark = (y >= 14 && y <= 16 && x >= 7 && x <= 12) || (x >= 11 && x <= 12 && y >= 11 && y <= 15) ||
                       (x >= 9 && x <= 10 && y >= 8 && y <= 11) || (x >= 9 && x <= 10 && y >= 4 && y <= 5);
    return bMark ? kWhite : kBlue;
  }
  return pictogram(kForecast[e - SATROF_DRY], x * 60 / w, y * 60 / h);
}

COLOR pixel(SATWEATHER_ICON_ID e, S32 x, S32 y) {
  const Shape &s = kShapes[e];
  switch (e) {
    case SATOV_STORM20: return storm(x, y, kMagenta);
    case SATOV_STORM15: return storm(x, y, kOrange);
    case SATOV_STORM5: return storm(x, y, kRed);
    case SATOV_HAIL15: return hail(x, y, kCyan);
    case SATOV_HAIL5: return hail(x, y, kRed);
    case SATOV_LIGHTNING: return lightning(x, y);
    case SATOV_WIND_C: return wind(x, y, s.w, s.h, 0);
    case SATOV_WIND_M: return wind(x, y, s.w, s.h, 1);
    case SATOV_WIND_D: return wind(x, y, s.w, s.h, 2);
    default:
      if (e >= SATRO_CLEAR) return readout(e, x, y, s.w, s.h);
      return bars(x, y, static_cast<int>(e - SAT_SIG0));
  }
}

}  // namespace

const ICON *T_SATWEATHER_pForecastPrecipitationIcon(U32 u32Type) {
  struct Built {
    U8 au8Pixels[4][kSide * kSide / 2];
    ICON aIcons[4];
    Built() : au8Pixels{}, aIcons{} {
      static const Pictogram kKinds[4] = {{0, 1, 0, 2, 0, 0, false},
                                          {0, 1, 0, 1, 0, 1, false},
                                          {0, 1, 0, 0, 2, 0, false},
                                          {0, 1, 0, 0, 0, 2, false}};
      for (int k = 0; k < 4; ++k) {
        size_t n = 0;
        for (S32 y = kSide - 1; y >= 0; --y) {
          for (S32 x = 0; x < kSide; ++x, ++n) {
            const COLOR c = pictogram(kKinds[k], x * 60 / kSide, y * 60 / kSide);
            const U8 v = c == kBlue ? 13 : c == kCyan ? 15 : c == kNavy ? 12 : c == kDark ? 2 : c == kCloud ? 3 : kClear;
            au8Pixels[k][n / 2] |= static_cast<U8>(n % 2 == 0 ? v << 4 : v);
          }
        }
        aIcons[k] = ICON{au8Pixels[k], &kClear, kSide, kSide, ICON_TRANSPARENT_COLOR};
      }
    }
  };
  static const Built s_built;
  return u32Type < 4 ? &s_built.aIcons[u32Type] : nullptr;
}

S32 T_SATWEATHER_nIconWidth(SATWEATHER_ICON_ID eIcon) { return kShapes[eIcon].w; }
S32 T_SATWEATHER_nIconHeight(SATWEATHER_ICON_ID eIcon) { return kShapes[eIcon].h; }

void T_SATWEATHER_vPutIcon(BITMAP *pBitmap, SATWEATHER_ICON_ID eIcon, POINT ptLowerLeft) {
  const Shape &s = kShapes[eIcon];
  COLOR *pPixels = G_BITMAP_pcolPixels(pBitmap);
  for (S32 y = 0; y < s.h; ++y) {
    const S32 sy = ptLowerLeft.y + y;
    if (sy < pBitmap->s32ClipBottom || sy > pBitmap->s32ClipTop) continue;
    for (S32 x = 0; x < s.w; ++x) {
      const S32 sx = ptLowerLeft.x + x;
      if (sx < pBitmap->s32ClipLeft || sx > pBitmap->s32ClipRight) continue;
      const COLOR c = pixel(eIcon, x, y);
      if (c != kNone) pPixels[G_BITMAP_szIndex(pBitmap, sx, sy)] = c;
    }
  }
}

void T_SATWEATHER_DATA_vMeasureOverlayIcons(SATWEATHER_ICON_SIZE *pWind, SATWEATHER_ICON_SIZE *pLightning,
                                            SATWEATHER_ICON_SIZE *pHailNow, SATWEATHER_ICON_SIZE *pHail,
                                            SATWEATHER_ICON_SIZE *pStorm) {
  const auto size = [](SATWEATHER_ICON_ID e) {
    return SATWEATHER_ICON_SIZE{static_cast<U8>(kShapes[e].h), static_cast<U8>(kShapes[e].w)};
  };
  *pWind = size(SATOV_WIND_D);
  *pLightning = size(SATOV_LIGHTNING);
  *pHailNow = size(SATOV_STORM5);
  *pHail = size(SATOV_STORM15);
  *pStorm = size(SATOV_STORM20);
}
