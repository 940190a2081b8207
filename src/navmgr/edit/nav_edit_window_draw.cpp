// Drawing of the popup edit window: title band, footer, body and one row per shown field.
#include <algorithm>
#include <cstring>

#include "chartlib/raster/gp_gl.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/icon.h"
#include "draw/line.h"
#include "draw/string.h"
#include "nav/nav_waypoint_icons.h"
#include "navmgr/edit/nav_edit_window.h"

namespace {

enum : U32 { kInk = 32, kGrey = 33, kWhite = 35, kBody = 129, kSlate = 130, kBlack = 131 };

const ARRAY_OF_STRING_PTRS kYes = SAME22("Yes");
const ARRAY_OF_STRING_PTRS kNo = SAME22("No");
const ARRAY_OF_STRING_PTRS Color_By_Depth = SAME22("Color By Depth");

COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }
const FONT_DEF *small() { return std_11x14_font_def_ptr; }
S32 width(const char *pc, const FONT_DEF *pFont = nullptr) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont != nullptr ? pFont : small(), pc));
}
const char *text(const ARRAY_OF_STRING_PTRS *p) { return p != nullptr ? (*p)[nCurrentLanguage()] : ""; }

void put(BITMAP *b, U32 u32Color, S32 x, S32 y, const char *pc, const FONT_DEF *pFont = nullptr) {
  POINT at{x, y};
  G_STRING_vPut(b, color(u32Color), &at, pFont != nullptr ? pFont : small(), pc);
}

// Two rounded outlines, one inside the other, and the fill inside them.
void framedBox(BITMAP *b, S32 x, S32 y, S32 w, S32 h, U32 u32Border, U32 u32Fill) {
  const POINT a{x, y}, c{x + 1, y + 1}, d{x + 2, y + 2};
  G_BOX_vDrawRounded(b, color(u32Border), &a, static_cast<U32>(w), static_cast<U32>(h), 3);
  G_BOX_vDrawRounded(b, color(u32Border), &c, static_cast<U32>(w - 2), static_cast<U32>(h - 2), 3);
  G_BOX_vDrawRoundedFilled(b, color(u32Fill), &d, static_cast<U32>(w - 4), static_cast<U32>(h - 4), 3);
}

// One outline and the fill a pixel inside it.
void valueBox(BITMAP *b, S32 x, S32 y, S32 w, S32 h, U32 u32Border, U32 u32Fill) {
  const POINT a{x, y}, c{x + 1, y + 1};
  G_BOX_vDrawRounded(b, color(u32Border), &a, static_cast<U32>(w), static_cast<U32>(h), 3);
  G_BOX_vDrawRoundedFilled(b, color(u32Fill), &c, static_cast<U32>(std::max(w - 2, 0)),
                           static_cast<U32>(std::max(h - 2, 0)), 3);
}

void iconCentred(BITMAP *b, const ICON *pIcon, S32 x, S32 y, S32 side) {
  if (pIcon == nullptr) return;
  const POINT at{x + (side - pIcon->nWidth) / 2, y + (side - pIcon->nHeight) / 2};
  G_ICON_vPut(b, pIcon, &at);
}

// The style sample along y from x0 to x1 through the chart library, in its colour 0.
void styleSample(BITMAP *b, S32 x0, S32 x1, S32 y, S32 nStyle, S32 yText) {
  if (nStyle == 4) {
    put(b, kBlack, x0, yText, text(&Color_By_Depth));
    return;
  }
  GR_CONTEXT gc{};
  gr_InitGC(&gc, static_cast<SINT>(b->__u32PixelWidthOfBuffer), b->pixels_high, reinterpret_cast<VSCREENPTR>(b->pBuffer));
  gr_SetClipArea(&gc, 0, 0, b->pixels_wide, b->pixels_high);
  gr_SetColor(&gc, 0);
  switch (nStyle) {
    case 0:
      gr_SetBitmapZoom(&gc, 1, 1);  // a fresh context has zoom 0, with which no icon pixel is drawn
      for (S32 k = 0; k <= (x1 - x0) / 13; ++k) {
        gr_SetAbsPenPos(&gc, x0 + 13 * k, y);
        gr_PrintBitmapWithType(&gc, 4, 0);
      }
      return;
    case 1:
      gr_SetPatternType(&gc, 49);
      gr_SetPatternIndex(&gc, 0);
      gr_SetPatternStatus(&gc, TRUE);
      gr_SetPixelSize(&gc, 1);
      break;
    case 2: gr_SetPixelSize(&gc, 1); break;
    case 3:
      gr_SetDrawingTool(&gc, static_cast<DRAWING_TOOL>(1));
      gr_SetPixelSize(&gc, 2);
      break;
    default: return;
  }
  gr_SetAbsPenPos(&gc, x0, y);
  gr_DrawAbsLine(&gc, x1, y);
}

// The character field: each character in turn, the one at the cursor in its own small box.
void drawChars(BITMAP *b, const EDIT_FIELD &f, S32 x0, S32 yBase, S32 h) {
  if (f.value_string == nullptr) return;
  S32 x = x0 + 6;
  for (S32 i = 0; i < f.string_len && f.value_string[i] != '\0'; ++i) {
    const char ac[2] = {f.value_string[i], '\0'};
    const S32 w = width(ac);
    if (f.highlight == i + 1) {
      const POINT a{x, yBase - 6}, c{x + 1, yBase - 5};
      G_BOX_vDrawRounded(b, color(kSlate), &a, static_cast<U32>(w + 3), static_cast<U32>(h), 2);
      G_BOX_vDrawRoundedFilled(b, color(kWhite), &c, static_cast<U32>(w + 1), static_cast<U32>(h - 2), 2);
      put(b, kBlack, x + 1, yBase, ac);
      x += w + 3;
    } else {
      put(b, kBlack, x, yBase, ac);
      x += w;
    }
  }
}

// The right-pointing arrow: h/4 lines growing by one pixel up and down per step to the left.
void arrow(BITMAP *b, S32 xTip, S32 cy, S32 h) {
  for (S32 k = 0; k < h / 4; ++k) {
    const POINT a{xTip - k, cy - k}, c{xTip - k, cy + k};
    G_LINE_vDraw(b, color(kInk), &a, &c);
  }
}

void drawValue(BITMAP *b, const POPUP_EDIT_WINDOW &w, const EDIT_FIELD &f, S32 yBox, S32 h) {
  const S32 X = w.parent.ptAnchor.x, W = w.parent.nWidth;
  const S32 p = f.left_part_percent == 0 ? 40 : f.left_part_percent;
  const S32 x0 = X + W * p / 100;
  const S32 wide = W * (100 - p) / 100 - 12;
  const BOOLEAN bEditing = f.highlight >= 1;
  const U32 u32Border = bEditing ? kSlate : (f.bDisabled ? kGrey : kSlate);
  const U32 u32Fill = bEditing ? kWhite : kBody;
  const S32 yText = yBox + 9, side = h + 6;
  const U8 u8Value = f.value_string != nullptr ? static_cast<U8>(f.value_string[0]) : 0;
  switch (f.type) {
    case EDIT_TYPE_CHAR:
      valueBox(b, x0, yBox, wide, h + 6, u32Border, u32Fill);
      drawChars(b, f, x0, yText, h);
      return;
    case EDIT_TYPE_YESNO:
    case EDIT_TYPE_STATIC: {
      const S32 wBox = std::max(width(text(&kYes)), width(text(&kNo))) + 12;
      const BOOLEAN bStatic = f.type == EDIT_TYPE_STATIC;
      valueBox(b, x0, yBox, wBox, h + 6, bStatic ? (f.bDisabled ? kGrey : kSlate) : u32Border,
               bStatic ? kBody : u32Fill);
      const char *pc = text(u8Value != 0 ? &kYes : &kNo);
      put(b, bStatic || f.bDisabled ? kGrey : kInk, x0 + (wBox - width(pc)) / 2, yText, pc);
      return;
    }
    case EDIT_TYPE_STRING_LIST: {
      const auto *ppList = static_cast<const ARRAY_OF_STRING_PTRS *const *>(f.pDisplayList);
      const char *pc = ppList != nullptr && u8Value < f.nDisplayList ? text(ppList[u8Value]) : "";
      const S32 wBox = width(pc) + 12;
      const S32 x = p == -1 ? X + W - 24 - width(pc) : x0;
      valueBox(b, x, yBox, wBox, h + 6, u32Border, u32Fill);
      put(b, kInk, x + 6, yText, pc);
      return;
    }
    case EDIT_TYPE_ICON:
      valueBox(b, x0, yBox, side, side, u32Border, u32Fill);
      if (u8Value < NAV_ICON_COUNT) iconCentred(b, g_NAV_Icons_Large[u8Value], x0, yBox, side);
      return;
    case EDIT_TYPE_ICON_ARRAY:
    case EDIT_TYPE_ICON_VAR: {
      const S32 x = p == -1 ? X + W - 18 - h : x0;
      valueBox(b, x, yBox, side, side, u32Border, u32Fill);
      if (f.pDisplayList == nullptr || u8Value >= f.nDisplayList) return;
      const ICON *pIcon = nullptr;
      if (f.type == EDIT_TYPE_ICON_VAR) {
        pIcon = static_cast<const ICON *const *>(f.pDisplayList)[u8Value];
      } else {
        const U16 u16Icon = static_cast<const U16 *>(f.pDisplayList)[u8Value];
        if (u16Icon < NAV_ICON_COUNT) pIcon = g_NAV_Icons_Large[u16Icon];
      }
      iconCentred(b, pIcon, x, yBox, side);
      return;
    }
    case EDIT_TYPE_TRACKSTYLE:
    case EDIT_TYPE_WENDRIXSTYLE: {
      valueBox(b, x0, yBox, wide, h + 6, u32Border, u32Fill);
      const S32 nStyle = f.type == EDIT_TYPE_TRACKSTYLE ? u8Value : (u8Value == 0 ? 2 : 3);
      styleSample(b, x0 + 5, x0 + wide - 5, yBox + (h + 6) / 2, nStyle, yText);
      return;
    }
    case EDIT_TYPE_COLOR:
    case EDIT_TYPE_WENDRIXCOLOR: {
      valueBox(b, x0, yBox, wide, h + 6, u32Border, u32Fill);
      const POINT frame{x0 + 4, yBox + 4}, swatch{x0 + 5, yBox + 5};
      G_BOX_vDraw(b, color(kSlate), &frame, static_cast<U32>(wide - 8), static_cast<U32>(h - 2));
      const COLOR c = f.type == EDIT_TYPE_COLOR ? color(148 + (u8Value & 15)) : COLOR_vGetVantrelColorDef(u8Value);
      G_BOX_vDrawFilled(b, c, &swatch, static_cast<U32>(wide - 10), static_cast<U32>(std::max(h - 4, 0)));
      return;
    }
    default: return;  // mask-only letters show their label alone
  }
}

}  // namespace

void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  const auto &w = *reinterpret_cast<POPUP_EDIT_WINDOW *>(pWin);
  const S32 X = pWin->ptAnchor.x, Y = pWin->ptAnchor.y, W = pWin->nWidth, H = pWin->nHeight;
  const S32 h = static_cast<S32>(G_STRING_u32GetHeight(small()));
  const S32 A = w.bOutside ? 39 - h : 0;
  const char *const *ppFooter = NAV_EDITWIN_ppFooter(pWin);
  S32 F = 0;
  while (ppFooter != nullptr && ppFooter[F] != nullptr) ++F;

  const S32 yBand = Y + H - h - 7 - A;
  framedBox(pBitmap, X, yBand, W, h + 7 + A, kInk, kWhite);
  const char *pcTitle = text(pWin->strTitle);
  put(pBitmap, kInk, X + (W - width(pcTitle, std_16x17_font_def_ptr)) / 2, yBand + 7 + A / 2, pcTitle,
      std_16x17_font_def_ptr);

  if (F > 0) {
    framedBox(pBitmap, X, Y, W, F * (h + 6) + 1, kInk, kWhite);
    const S32 x = X + (W - width(ppFooter[0])) / 2;
    for (S32 i = 0; i < F; ++i) put(pBitmap, kInk, x, Y + 9 + i * (h + 6), ppFooter[i]);
  }
  framedBox(pBitmap, X, Y + F * (h + 6), W, H - (F + 1) * (h + 6) - A, kInk, kBody);

  S32 r = 0;
  for (const EDIT_FIELD *f = w.pEditFields; f != nullptr && f->name != nullptr; ++f) {
    if (f->bInactive) continue;
    ++r;
    const S32 yBox = Y + H - h - A - 6 - r * (h + 15);
    const char *pcLabel = text(f->name);
    const S32 wLabel = width(pcLabel);
    if (f->type == EDIT_TYPE_SAVE) {
      const S32 wBox = wLabel + (h + 6) / 2 + 6;
      valueBox(pBitmap, X + 6, yBox, wBox, h + 6, kSlate, f->highlight == 0 ? kWhite : kBody);
      put(pBitmap, kInk, X + 12, yBox + 9, pcLabel);
      if (f->highlight == 0) arrow(pBitmap, X + 6 + wLabel + (h + 6) / 2, yBox + (h + 6) / 2, h);
      continue;
    }
    if (f->highlight == 0) valueBox(pBitmap, X + 6, yBox, wLabel + 12, h + 6, kSlate, kWhite);
    put(pBitmap, f->bDisabled ? kGrey : kInk, X + 12, yBox + 9, pcLabel);
    drawValue(pBitmap, w, *f, yBox, h);
  }
}
