// Boxes, texts and icons in colour-table entries (the screens' palette indexes) rather than colours, at logical
// coordinates (y up); an empty box draws nothing.
#pragma once
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/string.h"

inline COLOR G_INDEXED_col(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

inline S32 G_INDEXED_s32TextWidth(const FONT_DEF *pFont, const char *pc) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, pc));
}
inline S32 G_INDEXED_s32IconWidth(const ICON *p) { return static_cast<S32>(G_ICON_u32GetWidth(p)); }
inline S32 G_INDEXED_s32IconHeight(const ICON *p) { return static_cast<S32>(G_ICON_u32GetHeight(p)); }

inline void G_INDEXED_vPutIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y) {
  const POINT at = {x, y};
  G_ICON_vPut(pBitmap, pIcon, &at);
}
inline void G_INDEXED_vFill(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  const POINT at = {x, y};
  G_BOX_vDrawFilled(pBitmap, G_INDEXED_col(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
}
inline void G_INDEXED_vOutline(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  const POINT at = {x, y};
  G_BOX_vDraw(pBitmap, G_INDEXED_col(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
}
inline void G_INDEXED_vRounded(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFilled) {
  if (w <= 0 || h <= 0) return;
  const POINT at = {x, y};
  if (bFilled) {
    G_BOX_vDrawRoundedFilled(pBitmap, G_INDEXED_col(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h), r);
  } else {
    G_BOX_vDrawRounded(pBitmap, G_INDEXED_col(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h), r);
  }
}
inline void G_INDEXED_vString(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, const char *pc) {
  POINT at = {x, y};
  G_STRING_vPut(pBitmap, G_INDEXED_col(u32Colour), &at, pFont, pc);
}
// Centred on xMid (the halving rounded toward zero).
inline void G_INDEXED_vStringCentred(BITMAP *pBitmap, U32 u32Colour, S32 xMid, S32 y, const FONT_DEF *pFont,
                                     const char *pc) {
  G_INDEXED_vString(pBitmap, u32Colour, xMid - static_cast<S32>(G_STRING_u32GetWidth(pFont, pc)) / 2, y, pFont, pc);
}
