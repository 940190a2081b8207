#include "navmgr/nav_edit_draw.h"

#include "draw/box.h"
#include "draw/color.h"
#include "draw/line.h"
#include "draw/pixel.h"
#include "draw/string.h"

namespace {

// Colour entries read at drawing time, so a changed colour table shows at once.
constexpr U32 kFrameOuter = 128, kPanel = 129, kArrow = 130, kInk = 131;

COLOR color(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

void line(BITMAP *pDest, U32 u32Entry, PIXEL x0, PIXEL y0, PIXEL x1, PIXEL y1) {
  const POINT a{x0, y0}, b{x1, y1};
  G_LINE_vDraw(pDest, color(u32Entry), &a, &b);
}

}  // namespace

void T_NAV_vDrawTitleBoxString(BITMAP *pDest, const char *pcTitle) {
  const S32 nWb = pDest->pixels_wide;
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  S32 nW = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle));
  PIXEL yText = 426;
  if (nW >= nWb - 38) {
    pFont = std_11x14_font_def_ptr;
    nW = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle));
    yText = 428;
  }
  S32 nBox;
  if (nW + 38 < nWb) {
    nBox = nW <= 344 ? 384 : nW + 39;
  } else {
    nBox = nWb < 384 ? 384 : nWb;
  }
  const PIXEL xBox = 160 + (nWb - 160 - nBox) / 2;
  const POINT outer{xBox, 410}, frame1{xBox + 1, 411}, frame2{xBox + 2, 412};
  G_BOX_vDrawRoundedFilled(pDest, color(kFrameOuter), &outer, static_cast<U32>(nBox), 50, 6);
  G_BOX_vDrawRounded(pDest, color(kInk), &frame1, static_cast<U32>(nBox - 2), 48, 5);
  G_BOX_vDrawRounded(pDest, color(kInk), &frame2, static_cast<U32>(nBox - 4), 46, 3);
  POINT text{160 + (nWb - 160 - nW) / 2, yText};
  G_STRING_vPut(pDest, color(kInk), &text, pFont, pcTitle);
}

void T_NAV_vDrawTitleBox(BITMAP *pDest, const ARRAY_OF_STRING_PTRS *pTitle, U32 nLang) {
  T_NAV_vDrawTitleBoxString(pDest, (*pTitle)[nLang < NUMBER_OF_LANGUAGES ? nLang : 0]);
}

void T_NAV_vDrawScrollTab(BITMAP *pDest, POINT anchor, BOOLEAN bUp, BOOLEAN bDown) {
  if (!bUp && !bDown) {
    return;
  }
  const PIXEL X = anchor.x, Y = anchor.y;
  line(pDest, kFrameOuter, X - 70, Y - 11, X - 70, Y - 1);
  line(pDest, kFrameOuter, X - 69, Y - 13, X - 69, Y - 11);
  line(pDest, kFrameOuter, X - 69, Y - 13, X - 67, Y - 13);
  line(pDest, kFrameOuter, X - 67, Y - 14, X - 2, Y - 14);
  line(pDest, kFrameOuter, X, Y - 13, X - 2, Y - 13);
  line(pDest, kFrameOuter, X, Y - 13, X, Y - 11);
  line(pDest, kFrameOuter, X + 1, Y - 11, X + 1, Y + 1);
  line(pDest, kInk, X - 69, Y - 10, X - 69, Y);
  line(pDest, kInk, X - 68, Y - 12, X - 68, Y);
  line(pDest, kInk, X - 68, Y - 12, X - 1, Y - 12);
  line(pDest, kInk, X - 66, Y - 13, X - 3, Y - 13);
  line(pDest, kInk, X - 1, Y - 12, X - 1, Y);
  line(pDest, kInk, X, Y - 10, X, Y + 2);
  G_PIXEL_vPut(pDest, X - 67, Y - 11, color(kInk));
  G_PIXEL_vPut(pDest, X - 2, Y - 11, color(kInk));
  const POINT fill{X - 67, Y - 10};
  G_BOX_vDrawFilled(pDest, color(kPanel), &fill, 66, 11);
  line(pDest, kPanel, X - 66, Y - 11, X - 3, Y - 11);
  for (PIXEL k = 0; k < 8; k++) {
    if (bUp) {
      line(pDest, kArrow, X - 65 + 2 * k, Y - 9 + k, X - 36 - 2 * k, Y - 9 + k);
    }
    if (bDown) {
      line(pDest, kArrow, X - 33 + 2 * k, Y - 2 - k, X - 4 - 2 * k, Y - 2 - k);
    }
  }
}

void T_NAV_vDrawMoreDownTab(BITMAP *pDest, POINT anchor, BOOLEAN bUp, BOOLEAN bDown) {
  const PIXEL X = anchor.x, Y = anchor.y;
  const POINT outer{X - 1, Y - 1}, body{X, Y}, fill{X + 2, Y + 2};
  G_BOX_vDrawRoundedFilled(pDest, color(kFrameOuter), &outer, 61, 17, 3);
  G_PIXEL_vPut(pDest, X + 59, Y + 14, color(kFrameOuter));
  G_BOX_vDrawRoundedFilled(pDest, color(kInk), &body, 59, 19, 3);
  G_BOX_vDrawRoundedFilled(pDest, color(kPanel), &fill, 55, 15, 2);
  for (PIXEL k = 0; k < 6; k++) {
    if (bUp) {
      line(pDest, kArrow, X + 5 + 2 * k, Y + 5 + k, X + 27 - 2 * k, Y + 5 + k);
    }
    if (bDown) {
      line(pDest, kArrow, X + 31 + 2 * k, Y + 10 - k, X + 53 - 2 * k, Y + 10 - k);
    }
  }
}

U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, const char *pcName) {
  return G_STRING_u32GetWidth(pFont, pcName);
}

void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pDest, COLOR color, POINT *pAnchor, const FONT_DEF *pFont,
                                      const char *pcName) {
  G_STRING_vPut(pDest, color, pAnchor, pFont, pcName);
}
