// Depth colours and the palette helpers. The kinds of a colour-table entry are tested in a fixed order: overlay
// flag, the two water fills, ordinary colours, white, then depth codes.
#include "lakechart/draw/lake_colors.h"

#include <cstdio>
#include <cstring>

#include "lakechart/dataset/lake_files.h"

S32 ShowHazardAreas = 1, HazardDepth = 5, DepthOffset = 0, DepthFactor = 4;
U32 g_eLayerType = 0;
BOOLEAN g_bRenderingOverlay = FALSE;

const S32 xoff1[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
const S32 yoff1[8] = {0, 1, 0, -1, 1, 1, -1, -1};

// Rings 2 to 5 go once round from the left middle: up the west side, east along the north, down the east side,
// west along the south and up again to just below the start.
const S32 xoff2[16] = {-2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2};
const S32 yoff2[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
const S32 xoff3[24] = {-3, -3, -3, -3, -2, -1, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, -1, -2, -3, -3, -3};
const S32 yoff3[24] = {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, -1, -2, -3, -3, -3, -3, -3, -3, -3, -2, -1};
const S32 xoff4[32] = {-4, -4, -4, -4, -4, -3, -2, -1, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, -1, -2, -3, -4, -4, -4, -4};
const S32 yoff4[32] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, -1, -2, -3, -4, -4, -4, -4, -4, -4, -4, -4, -4, -3, -2, -1};
const S32 xoff5[40] = {-5, -5, -5, -5, -5, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -5, -5, -5, -5};
const S32 yoff5[40] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -4, -3, -2, -1};

namespace {

U32 Entry(const U8 *e) { return e[0] | e[1] << 8 | e[2] << 16 | static_cast<U32>(e[3]) << 24; }
void Put(U8 *e, U32 u32) {
  e[0] = static_cast<U8>(u32 & 0xFF);
  e[1] = static_cast<U8>(u32 >> 8 & 0xFF);
  e[2] = static_cast<U8>(u32 >> 16 & 0xFF);
  e[3] = 0;
}
U32 Shade(S32 depth) {
  S32 d = depth;
  if (DepthFactor >= 1 && DepthFactor <= 3) d = depth * (5 - DepthFactor);
  else if (DepthFactor >= 5) d = depth / (DepthFactor - 3);
  S32 v = d / 2 * 2;
  if (v >= 127) v = 127;
  if (v < 0) v = 0;
  const U32 u32Level = static_cast<U32>(255 - 2 * v);
  return 255u | u32Level << 8 | u32Level << 16;
}
bool OverlayOfType(U32 type) { return g_bRenderingOverlay && g_eLayerType == type; }
bool OverlayOfType12() { return g_bRenderingOverlay && (g_eLayerType == 1 || g_eLayerType == 2); }
// The two depths of a depth code's symbol (the table starts at minsym), or null outside the table.
const S16 *Depths(const U8 *e) {
  const S32 sym = e[1] * 256 + e[2] - 32768;
  if (sym < minsym || sym > maxsym || sym - minsym >= MAX_SYMBOLS) return nullptr;
  return SymDep[sym - minsym];
}
bool Multiple(S32 l) { return ShowContourLines <= 1 || l % (ShowContourLines - 1) == 0; }

}  // namespace

U32 ColorOfDepth(S32 depth) { return Shade(depth); }

U32 DepthColor(S32 a, S32 b, S32 h, S32 r, S32 on) {
  const bool bInBand = a < h + r && h - r < b;
  U32 u32;
  if (on != 0) {
    if (h == 0) {
      u32 = Shade((a + b) / 2);
    } else if (r == 0 && a == h && b == h) {
      return HighlightDepthColor;
    } else if (bInBand) {
      return HighlightDepthColor;
    } else {
      u32 = Shade((a + b) / 2);
    }
  } else {
    if (h != 0 && r != 0 && bInBand) return HighlightDepthColor;
    u32 = PlainWaterColor;
  }
  return OverlayOfType(2) ? OverlayTransparentColor : u32;
}

S32 ConvertQuorvalentColors(S32 count, U8 *pTable) {
  if (g_eLayerType == 3) return 1;
  const S32 n = count < 0 ? 0 : count > 256 ? 256 : count;
  for (S32 k = 0; k < n; ++k) {
    U8 *e = pTable + 4 * k;
    const U32 u32 = Entry(e) & 0xFFFFFF;
    if (g_bRenderingOverlay && e[3] == 1) {
      Put(e, OverlayTransparentColor);
    } else if (u32 == StandardResColorIn) {
      Put(e, OverlayOfType(2) ? OverlayTransparentColor : StandardResColor);
    } else if (u32 == DetrivoColorIn) {
      Put(e, OverlayOfType(2) ? OverlayTransparentColor : DetrivoColor);
    } else if (e[0] < 254) {
      if (OverlayOfType12() && u32 != NeverTransparentColor) Put(e, OverlayTransparentColor);
    } else if (e[1] == 255 && e[2] == 255) {
      if (OverlayOfType12()) Put(e, OverlayTransparentColor);
    } else {
      const S16 *pDepths = Depths(e);
      if (pDepths == nullptr) continue;
      const S32 l = pDepths[0] + DepthOffset;
      if (pDepths[1] != 0) {
        const S32 h = pDepths[1] + DepthOffset;
        if (l < 0 || h < 0) Put(e, OverlayOfType(2) ? OverlayTransparentColor : DepthOffsetColor);
        else if (ShowHazardAreas != 0 && (l < HazardDepth || h < HazardDepth)) Put(e, HazardDepthColor);
        else Put(e, DepthColor(l, h, HighlightDepth, HighlightDepthRange, ShowDepthColors));
      } else if (ShowContourLines != 0) {
        if (l == HighlightDepth && HighlightDepthRange == 0) Put(e, HighlightDepthColor);
        else if (l < 0) Put(e, DepthOffsetColor);
        else if (!Multiple(l)) Put(e, DepthColor(l, l, HighlightDepth, HighlightDepthRange, ShowDepthColors));
        else Put(e, ContourLineColor);
      } else {
        if (l < 0) Put(e, OverlayOfType(2) ? OverlayTransparentColor : DepthOffsetColor);
        else if (ShowHazardAreas != 0 && l < HazardDepth) Put(e, HazardDepthColor);
        else Put(e, DepthColor(l, l, HighlightDepth, HighlightDepthRange, ShowDepthColors));
      }
    }
  }
  return 1;
}

S32 GetLeastUsedPaletteEntry(ImageTile *pTile) {
  U32 hist[256] = {};
  const size_t n = static_cast<size_t>(pTile->width) * static_cast<size_t>(pTile->height);
  for (size_t k = 0; k < n; ++k) ++hist[pTile->pPixels[k]];
  S32 highest = -1;
  for (S32 k = 0; k < 256; ++k) {
    if (hist[k] != 0) highest = k;
  }
  if (hist[255] == 0 && highest >= 0 && highest < 254) {
    pTile->leastUsed[0] = highest + 1;
    pTile->leastUsed[1] = highest + 2;
    return highest + 3;
  }
  S32 first = 0;
  for (S32 k = 1; k < 256; ++k) {
    if (hist[k] < hist[first]) first = k;
  }
  S32 second = first == 0 ? 1 : 0;
  for (S32 k = 0; k < 256; ++k) {
    if (k != first && hist[k] < hist[second]) second = k;
  }
  pTile->leastUsed[0] = first;
  pTile->leastUsed[1] = second;
  return 256;
}

S32 GetPaletteIndexForColor(U32 u32Colour, const ImageTile *pTile) {
  for (S32 k = 0; k < 256; ++k) {
    if ((Entry(pTile->palette + 4 * k) & 0xFFFFFF) == (u32Colour & 0xFFFFFF)) return k;
  }
  return -1;
}

void SetWidePoint(U8 *pPixels, S32 x, S32 y, U8 value, S32 width, const ImageTile *pTile) {
  const auto put = [&](S32 px, S32 py) {
    if (px >= 0 && px < pTile->width && py >= 0 && py < pTile->height) {
      pPixels[static_cast<size_t>(py) * pTile->width + px] = value;
    }
  };
  put(x, y);
  for (S32 k = 0; k < 8; ++k) put(x + xoff1[k], y + yoff1[k]);
  const S32 *const ax[] = {xoff2, xoff3, xoff4, xoff5};
  const S32 *const ay[] = {yoff2, yoff3, yoff4, yoff5};
  for (S32 ring = 2; ring <= 5 && width > ring - 1; ++ring) {
    for (S32 k = 0; k < 8 * ring; ++k) put(x + ax[ring - 2][k], y + ay[ring - 2][k]);
  }
}

BOOLEAN IsPixelValue(S32 x, S32 y, U8 value, const ImageTile *pTile) {
  if (x < 0 || x >= pTile->width || y < 0 || y >= pTile->height) return FALSE;
  return pTile->pPixels[static_cast<size_t>(y) * pTile->width + x] == value ? TRUE : FALSE;
}

S32 GetTileElevAtPoint(S32 x, S32 y, const ImageTile *pTile, U32 *pColour, char *pcText, S32 nText) {
  if (x < 0 || x >= pTile->width || y < 0 || y >= pTile->height || nText <= 0) return 0;
  const U8 *e = pTile->palette + 4 * pTile->pPixels[static_cast<size_t>(y) * pTile->width + x];
  *pColour = Entry(e);
  pcText[0] = '\0';
  const size_t size = static_cast<size_t>(nText);
  const U32 u32 = Entry(e) & 0xFFFFFF;
  if (e[0] < 254 || (e[1] == 255 && e[2] == 255)) {
    if (u32 == DetrivoColorIn || u32 == (StandardResColor & 0xFFFFFF)) return 0;
    std::snprintf(pcText, size, "%i", -999);
    return 1;
  }
  const S16 *pDepths = Depths(e);
  if (pDepths == nullptr) return 0;
  const char *pcKind = Dbug == 0 ? "" : e[0] == 254 ? "(SR)" : "(QD)";
  const auto atLeast0 = [](S32 v) { return v < 0 ? 0 : v; };
  if (pDepths[1] == 0) {
    std::snprintf(pcText, size, "%i feet %s", atLeast0(pDepths[0] + DepthOffset), pcKind);
    return 2;
  }
  const S32 lo = atLeast0(pDepths[0] + DepthOffset), hi = atLeast0(pDepths[1] + DepthOffset);
  if (lo == hi) std::snprintf(pcText, size, "%i feet %s", lo, pcKind);
  else std::snprintf(pcText, size, "%i to %i feet %s", lo, hi, pcKind);
  return 1;
}
