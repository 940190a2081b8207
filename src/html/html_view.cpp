#include "html/html_view.h"

#include <algorithm>

#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "settings/language.h"

U32 HtmlBitmapBuffer0[HTML_BITMAP_WORDS];
U32 HtmlBitmapBuffer1[HTML_BITMAP_WORDS];

namespace {

HTML_BROWSER_INFO s_HtmlBrowserInfo[HTML_BROWSERS];

const ARRAY_OF_STRING_PTRS Pilot_Book = SAME22("Pilot Book");

constexpr U32 kBackground = 163, kLines = 129, kTitle = 172;

void shapeBitmap(BITMAP *b, U32 *pBuffer, S32 s32Wide) {
  *b = BITMAP{};
  b->pBuffer = pBuffer;
  b->pixels_wide = b->pixels_wide_full_screen = s32Wide;
  b->pixels_high = b->pixels_high_full_screen = SCREEN_PIXELS_HIGH;
  b->s32ClipRight = b->s32ClipRight_full_screen = s32Wide - 1;
  b->s32ClipTop = b->s32ClipTop_full_screen = SCREEN_PIXELS_HIGH - 1;
  b->__u32PixelWidthOfBuffer = static_cast<U32>(s32Wide);
  b->__u32PixelHeightOfBuffer = SCREEN_PIXELS_HIGH;
}

// The page area: 52 rows below the top of a bitmap s32Wide pixels (an even number) wide.
VSCREENPTR pageArea(U32 *pBuffer, S32 s32Wide) {
  return reinterpret_cast<VSCREENPTR>(pBuffer + HTML_PAGE_AREA_TOP * s32Wide / 2);
}

void box(BITMAP *b, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  const POINT at = {x, y};
  G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[u32Entry], &at, static_cast<U32>(w), static_cast<U32>(h));
}

void icon(BITMAP *b, const ICON &i, S32 x, S32 y) {
  const POINT at = {x, y};
  G_ICON_vPut(b, &i, &at);
}

void scrollBar(HTML_BROWSER_INFO &br, BITMAP *b) {
  const S32 W = br.s32DrawBitmapWidth, R = br.s32RightBitmapMargin, x = W - R - 21;
  const PAGE_DETAILS &d = br.PageInfo.displayinfo.page_details;
  const S32 winH = d.winDim.ph, maxH = d.max_height, py = br.StartPos.py;
  box(b, kBackground, x, 42, 21, 389);
  if (py < 1) {
    icon(b, scroll_up_arrow_unavailable_icon, x + 1, 414);
  } else {
    icon(b, br.eScrollState == SCROLL_STATE_UP ? scroll_up_arrow_sel_icon : scroll_up_arrow_icon, x, 414);
  }
  if (py + winH < maxH) {
    icon(b, br.eScrollState == SCROLL_STATE_DOWN ? scroll_down_arrow_sel_icon : scroll_down_arrow_icon, x, 42);
  } else {
    icon(b, scroll_down_arrow_unavailable_icon, x + 1, 43);
  }
  box(b, kLines, x + 1, 59, 19, 355);
  if (winH >= maxH || maxH <= 0) return;
  const S32 p = py * 100 / (maxH - winH), s = winH * 100 / maxH;
  S32 len = 10, y = 0;
  if (s * 355 < 1100) {
    y = (100 - p) * 345 / 100 + 59;
  } else {
    len = s * 355 / 100;
    y = (100 - p) * (355 - len) / 100 + 59;
  }
  const bool sel = br.eScrollState != SCROLL_STATE_NONE;
  icon(b, sel ? scroll_indicator_bottom_sel_icon : scroll_indicator_bottom_icon, x, y);
  for (S32 row = y + 5; row <= y + len - 6; ++row) {
    icon(b, sel ? scroll_indicator_middle_sel_icon : scroll_indicator_middle_icon, x, row);
  }
  icon(b, sel ? scroll_indicator_top_sel_icon : scroll_indicator_top_icon, x, y + len - 5);
}

void button(BITMAP *b, S32 xCentre, const ICON &plain, const ICON &sel, const ICON &unavail, bool bFocus,
            bool bEnabled) {
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&plain)), h = static_cast<S32>(G_ICON_u32GetHeight(&plain));
  icon(b, bFocus ? sel : bEnabled ? plain : unavail, xCentre - w / 2, 19 - h / 2);
}

void navigationBar(HTML_BROWSER_INFO &br, BITMAP *b) {
  const S32 W = br.s32DrawBitmapWidth, L = br.s32LeftBitmapMargin;
  box(b, kLines, L + 3, 37, W - L - 6, 2);
  box(b, kLines, L + (W - L) / 3, 1, 2, 36);
  box(b, kLines, L + 2 * (W - L) / 3, 1, 2, 36);
  const LINK_STATE f = br.eLinkState;
  button(b, L + (W - L + 3) / 6, previous_arrow_icon, previous_arrow_sel_icon, previous_arrow_unavail_icon,
         f == LINK_STATE_PREVIOUS, br.bPrevEnable);
  button(b, L + (W - L + 1) / 2, Home_icon, Home_sel_icon, Home_unavail_icon, f == LINK_STATE_HOME, br.bHomeEnable);
  button(b, L + (5 * (W - L) + 3) / 6, next_arrow_icon, next_arrow_sel_icon, next_arrow_unavail_icon,
         f == LINK_STATE_NEXT, br.bNextEnable);
}

}  // namespace

HTML_BROWSER_INFO *T_HTML_psBrowser(U32 u32BrowserId) {
  return u32BrowserId < HTML_BROWSERS ? &s_HtmlBrowserInfo[u32BrowserId] : nullptr;
}

void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         RESOURCE DrawResource, U32 *pBuffer0, U32 *pBuffer1) {
  HTML_BROWSER_INFO *br = T_HTML_psBrowser(u32BrowserId);
  if (br == nullptr) return;
  br->eScrollState = SCROLL_STATE_NONE;
  br->eView = eView;
  br->eSplit = eSplit;
  br->fcidSplitPos = fcidSplitPos;
  br->DrawResource = DrawResource;
  shapeBitmap(&br->HtmlInactiveBitmap, pBuffer0, SCREEN_PIXELS_WIDE);
  // Everything the layer reads changes under the mutex.
  L_MUTEX_LockWait(DrawResource);
  br->bActiveBitmapValid = FALSE;
  shapeBitmap(&br->HtmlActiveBitmap, pBuffer1, SCREEN_PIXELS_WIDE);
  br->bInit = TRUE;
  L_MUTEX_Unlock(DrawResource);
}

void T_HTML_vUpdateBrowserGraphicsContext(U32 u32BrowserId) {
  HTML_BROWSER_INFO *br = T_HTML_psBrowser(u32BrowserId);
  if (br == nullptr || !br->bInit) return;
  S32 w = SCREEN_PIXELS_WIDE;
  if (br->eSplit == SPLIT_RIGHT_WINDOW || br->eSplit == SPLIT_LEFT_WINDOW) {
    S32 s32Percent = 50;
    H_DATABASE_bFetchS32(br->fcidSplitPos, &s32Percent, nullptr, nullptr);
    s32Percent = std::clamp<S32>(s32Percent, 0, 100);
    w = br->eSplit == SPLIT_RIGHT_WINDOW ? T_VIEW_s32SplitViewRightWidth(SCREEN_PIXELS_WIDE, s32Percent)
                                         : s32Percent * 640 / 100 + 158;
    w = std::clamp<S32>(w, 2, SCREEN_PIXELS_WIDE);
  }
  const S32 W = std::min<S32>((w + 1) & ~1, SCREEN_PIXELS_WIDE);
  shapeBitmap(&br->HtmlInactiveBitmap, br->HtmlInactiveBitmap.pBuffer, W);
  L_MUTEX_LockWait(br->DrawResource);
  br->s32ScreenBitmapWidth = w;
  br->s32DrawBitmapWidth = W;
  if (br->eSplit == SPLIT_RIGHT_WINDOW) {
    br->s32LeftBitmapMargin = w & 1;
    br->s32RightBitmapMargin = 0;
  } else if (br->eSplit == SPLIT_LEFT_WINDOW) {
    br->s32LeftBitmapMargin = 160;
    br->s32RightBitmapMargin = w & 1;
  } else {
    br->s32LeftBitmapMargin = 160;
    br->s32RightBitmapMargin = 0;
  }
  br->bActiveBitmapValid = FALSE;
  shapeBitmap(&br->HtmlActiveBitmap, br->HtmlActiveBitmap.pBuffer, W);
  br->pActiveHtmlBuffer = pageArea(br->HtmlActiveBitmap.pBuffer, W);
  L_MUTEX_Unlock(br->DrawResource);
  gr_InitGC(&br->GrContext, W, HTML_PAGE_AREA_HIGH, pageArea(br->HtmlInactiveBitmap.pBuffer, W));
}

void T_HTML_vDrawPage(U32 u32BrowserId) {
  HTML_BROWSER_INFO *br = T_HTML_psBrowser(u32BrowserId);
  if (br == nullptr || !br->bInit) return;
  BITMAP *b = &br->HtmlInactiveBitmap;
  const S32 W = br->s32DrawBitmapWidth, L = br->s32LeftBitmapMargin;
  G_BMP_vSet(b, gCOLOR_pcolColorTable[kBackground]);
  htk_drawPage(&br->PageInfo, &br->GrContext, &br->StartPos, nullptr,
               br->eLinkState == LINK_STATE_HYPERLINK ? TRUE : FALSE);
  box(b, kLines, L + 3, 434, W - L - 6, 2);
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  if (pFont != nullptr) {
    const char *pcTitle = Pilot_Book[nCurrentLanguage()];
    POINT at = {(L + W - static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle))) / 2,
                482 - (static_cast<S32>(G_STRING_u32GetHeight(pFont)) + 44) / 2};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[kTitle], &at, pFont, pcTitle);
  }
  scrollBar(*br, b);
  navigationBar(*br, b);
  L_MUTEX_LockWait(br->DrawResource);
  std::swap(br->HtmlActiveBitmap.pBuffer, br->HtmlInactiveBitmap.pBuffer);
  std::swap(br->GrContext.vsptr, br->pActiveHtmlBuffer);
  br->bActiveBitmapValid = TRUE;
  L_MUTEX_Unlock(br->DrawResource);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  HTML_BROWSER_INFO &br = s_HtmlBrowserInfo[0];
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  BITMAP target = *pBitmap;
  target.s32ClipLeft = target.s32ClipLeft_full_screen = w.s32ClipLeft;
  target.s32ClipRight = target.s32ClipRight_full_screen = w.s32ClipRight;
  target.s32ClipTop = target.s32ClipTop_full_screen = w.s32ClipTop;
  target.s32ClipBottom = target.s32ClipBottom_full_screen = w.s32ClipBottom;
  // The browser's mutex (43), also before the browser is set up.
  L_MUTEX_LockWait(RES_HTML);
  if (br.bInit && br.bActiveBitmapValid) {
    const S32 s32Room = w.s32ClipRight - w.s32ClipLeft + 1;
    const S32 s32Length = std::min(br.s32ScreenBitmapWidth, s32Room);
    if (s32Length > 0) {
      G_BMP_vCopyRegion(&br.HtmlActiveBitmap, &target, br.s32LeftBitmapMargin == 1 ? 1 : 0, w.s32ClipLeft,
                        static_cast<U32>(s32Length));
    }
    L_MUTEX_Unlock(RES_HTML);
    return;
  }
  L_MUTEX_Unlock(RES_HTML);
  box(&target, kBackground, w.s32ClipLeft, w.s32ClipBottom, w.s32ClipRight - w.s32ClipLeft + 1,
      w.s32ClipTop - w.s32ClipBottom + 1);
}

BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
  if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
  return eView == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
}

S32 T_HTML_s32MyBrowser(void) { return T_HTML_bIsMyView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? 0 : -1; }
