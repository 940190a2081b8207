// The weather picture. The draw function runs in the view task: it reads the task's tiles and settings without a
// lock and leaves the map area and the tile requests to the weather task (message CMD_ID_SATWEATHER_VIEW_MOVED).
#include "weather/satweather_view.h"

#include <cstring>
#include <ctime>

#include "card/mmc.h"
#include "chart/views/chart_view.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/bmp.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/u_nav.h"
#include "platform/keyboard.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "ui/info/info.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_status.h"
#include "weather/satweather_tiles.h"
#include "weather/u_satweather.h"

namespace {

POINT s_ptOldCenterMM{0x7FFFFFFF, 0x7FFFFFFF};
BITMAP s_SavedBitmap;
U32 s_SavedBuffer[SCREEN_PIXELS_WIDE * SCREEN_PIXELS_HIGH / 2];

BOOLEAN fetchS32(const char (&acKey)[5], S32 *ps32, bool bNeedValid = false) {
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID(acKey), ps32, &bValid, nullptr)) return FALSE;
  return !bNeedValid || bValid ? TRUE : FALSE;
}

BOOLEAN cursorActive() {
  U32 u32 = 0;
  return H_DATABASE_bFetchU32(FCID("ICAC"), &u32, nullptr, nullptr) && u32 != 0 ? TRUE : FALSE;
}

// Floor division.
S32 floorDiv(S64 a, S64 b) {
  S64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<S32>(q);
}

struct Area {
  S32 left, right, top, bottom;
};

bool outside(const SATWEATHER_DATA_HEADER &h, const Area &a) {
  return h.ptULMM.x > a.right || h.ptLRMM.x < a.left || h.ptULMM.y < a.bottom || h.ptLRMM.y > a.top;
}

Area visibleArea(POINT c, S32 w, S32 h, S32 m) {
  return {T_SATWEATHER_s32WrapX(c.x - (w * m) / 2), T_SATWEATHER_s32WrapX(c.x + (w * m) / 2),
          T_SATWEATHER_s32ClampY(c.y + (h * m) / 2), T_SATWEATHER_s32ClampY(c.y - (h * m) / 2)};
}

struct Clip {
  S32 left, right, top;
};
Clip clipOf(WINDOW_SPECIFICATION_POINTER ps) {
  return {ps->drawWindow.s32ClipLeft, ps->drawWindow.s32ClipRight, ps->drawWindow.s32ClipTop};
}

void putWithHalf(BITMAP *pBitmap, SATWEATHER_ICON_ID e, POINT p, S32 halfW, S32 halfH) {
  T_SATWEATHER_vPutIcon(pBitmap, e, {p.x - halfW, p.y - halfH});
}

void drawIconRow(BITMAP *pBitmap, U8 u8Bits, POINT p) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  const struct {
    U8 bit;
    SATWEATHER_ICON_ID icon;
    U8 halfW, halfH;
  } row[] = {
      {0x01, SATOV_LIGHTNING, s.u8LightningIconHalfWidth, s.u8LightningIconHalfHeight},
      {0x08, SATOV_HAIL5, s.u8HailNowIconHalfWidth, s.u8HailNowIconHalfHeight},
      {0x10, SATOV_STORM5, s.u8ShearNowIconHalfWidth, s.u8ShearNowIconHalfHeight},
      {0x02, SATOV_HAIL15, s.u8HailIconHalfWidth, s.u8HailIconHalfHeight},
      {0x04, SATOV_STORM15, s.u8StormIconHalfWidth, s.u8StormIconHalfHeight},
  };
  for (const auto &r : row) {
    if ((u8Bits & r.bit) == 0) continue;
    putWithHalf(pBitmap, r.icon, p, r.halfW, r.halfH);
    p.x += r.halfW;
  }
  const U8 u8Wind = static_cast<U8>((u8Bits >> 5) & 3);
  if (u8Wind == 1 || u8Wind == 2) {
    const SATWEATHER_ICON_ID e = u8Wind == 1 ? SATOV_WIND_M : SATOV_WIND_D;
    putWithHalf(pBitmap, e, p, T_SATWEATHER_nIconWidth(e) / 2, T_SATWEATHER_nIconHeight(e) / 2);
  }
}

void drawAlertSquares(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps, POINT c, POINT ptPixel, S32 s32Ppm) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  const Clip clip = clipOf(ps);
  S32 s32Index = -1;
  WEATHER_ALERT_DATA *pAlert = nullptr;
  while (T_SATWEATHER_DATA_bScanAlertDisplayList(&s32Index, &pAlert)) {
    if (pAlert == nullptr) continue;
    const POINT ptNW = pAlert->ptMM;
    POSITION pos{};
    nv_MeterToDegr(&ptNW, &pos);
    pos.lat -= 0.125;
    pos.lon += 0.125;
    POINT ptSE{};
    nv_DegrToMeter(&pos, &ptSE);
    if (ptNW.x > s.s32WeatherMapRightBorder || ptNW.y < s.s32WeatherMapLowerBorder ||
        ptSE.x < s.s32WeatherMapLeftBorder || ptSE.y > s.s32WeatherMapUpperBorder) {
      continue;
    }
    POINT a{T_SATWEATHER_s32WrapX(ptNW.x - c.x), ptNW.y - c.y};
    POINT b{T_SATWEATHER_s32WrapX(ptSE.x - c.x), ptSE.y - c.y};
    U_NAV_vConvertMMToPixel(&a, nullptr, &ptPixel, s32Ppm);
    U_NAV_vConvertMMToPixel(&b, nullptr, &ptPixel, s32Ppm);
    const S32 x0 = std::max(a.x, clip.left), x1 = std::min(b.x, clip.right);
    const S32 y0 = std::max(b.y, 0), y1 = std::min(a.y, clip.top);
    if (x1 - x0 > 0 && y1 - y0 > 0) {
      const POINT anchor{x0, y0};
      G_BOX_vDraw(pBitmap, SATWEATHER_ALERT_SQUARE_COLOR, &anchor, static_cast<U32>(x1 - x0),
                  static_cast<U32>(y1 - y0));
    }
  }
}

void postViewMoved(POINT c, S32 w, S32 m, S32 s32Ppm, const Area &area) {
  auto *pMsg = static_cast<MSG_SATWEATHER_VIEW_MOVED *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_VIEW_MOVED, sizeof(MSG_SATWEATHER_VIEW_MOVED)));
  if (pMsg == nullptr) return;
  pMsg->ptCenterMM = c;
  pMsg->s32Width = w;
  pMsg->s32MMPerPixel = m;
  pMsg->s32PixelsPerMM = s32Ppm;
  pMsg->s32Left = area.left;
  pMsg->s32Right = area.right;
  pMsg->s32Top = area.top;
  pMsg->s32Bottom = area.bottom;
  T_SATWEATHER_vPost(M_SATWEATHER, pMsg);
}

void savePicture(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps) {
  s_SavedBitmap = *pBitmap;
  s_SavedBitmap.pBuffer = s_SavedBuffer;
  s_SavedBitmap.pixels_wide = SCREEN_PIXELS_WIDE;
  s_SavedBitmap.pixels_high = SCREEN_PIXELS_HIGH;
  s_SavedBitmap.__u32PixelWidthOfBuffer = SCREEN_PIXELS_WIDE;
  s_SavedBitmap.__u32PixelHeightOfBuffer = SCREEN_PIXELS_HIGH;
  T_SATWEATHER_vCopyBitmap(&s_SavedBitmap, pBitmap, ps);
  g_SatWeather.bSavedBitmapValid = TRUE;
}

bool fullSized(const BITMAP *pBitmap) {
  return pBitmap->__u32PixelWidthOfBuffer == SCREEN_PIXELS_WIDE && pBitmap->__u32PixelHeightOfBuffer >= SCREEN_PIXELS_HIGH;
}

}  // namespace

POINT T_SATWEATHER_ptCenterPixel(WINDOW_SPECIFICATION_POINTER ps) {
  const S32 w = ps->drawWindow.s32ClipRight - ps->drawWindow.s32ClipLeft + 1;
  const S32 h = ps->drawWindow.s32ClipTop - ps->drawWindow.s32ClipBottom + 1;
  POINT p{ps->drawWindow.s32ClipLeft + w / 2, ps->drawWindow.s32ClipBottom + h / 2};
  if (ps->currentLayer == SATWEATHER_VIEW_PRIORITY && ps->drawWindowType != SPLIT_RIGHT_WINDOW) p.x += 80;
  return p;
}

COLOR T_SATWEATHER_colBlend(COLOR c, COLOR o, U8 a) {
  if (a == 0) return c;
  const U32 k = 256u - a;
  const U32 r = (((c >> 11) & 0x1F) * k + ((o >> 11) & 0x1F) * a) >> 8;
  const U32 g = (((c >> 5) & 0x3F) * k + ((o >> 5) & 0x3F) * a) >> 8;
  const U32 b = ((c & 0x1F) * k + (o & 0x1F) * a) >> 8;
  return static_cast<COLOR>((r << 11) | (g << 5) | b);
}

U32 T_SATWEATHER_u32ShownSet(void) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  return s.bWeatherLoopPlayback && s.nPlaybackLoopCount <= 2 && s.nPlaybackLoopIdx < SATWEATHER_LIVE_SET
             ? U32{s.nPlaybackLoopIdx}
             : U32{SATWEATHER_LIVE_SET};
}

void T_SATWEATHER_vDrawColorGrid(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps, U32 u32Set, POINT c,
                                 POINT ptPixel, S32 s32Ppm, U8 u8Alpha) {
  const S32 m = (1 << 20) / s32Ppm;
  const Clip clip = clipOf(ps);
  const S32 w = clip.right - clip.left + 1, h = ps->drawWindow.s32ClipTop - ps->drawWindow.s32ClipBottom + 1;
  const Area area = visibleArea(c, w, h, m);
  const SATWEATHER_DATA_SELECTION eSel = T_SATWEATHER_eSelection();
  const U16 *pPalette = U_SATWEATHER_pGetWeatherPalette(eSel);
  const int nColours = eSel == SATWEATHER_CURRENT_DATA ? SATWEATHER_CURRENT_TYPES : SATWEATHER_FORECAST_TYPES;
  COLOR *pPixels = G_BITMAP_pcolPixels(pBitmap);
  for (const SATWEATHER_OVERLAY_TILE &tile : g_aSatWeatherTileSets[u32Set]) {
    if (tile.Header.s32PixelsPerMM != s32Ppm || !tile.Header.bValid || outside(tile.Header, area)) continue;
    const S32 x0 = ptPixel.x + floorDiv(T_SATWEATHER_s32WrapX(tile.Header.ptULMM.x - c.x), m);
    const S32 y0 = ptPixel.y + floorDiv(static_cast<S64>(tile.Header.ptLRMM.y) - c.y, m);
    const S32 xa = std::max(x0, clip.left), xb = std::min(x0 + SATWEATHER_TILE_PIXELS, clip.right + 1);
    const S32 ya = std::max(y0, 0), yb = std::min(y0 + SATWEATHER_TILE_PIXELS, clip.top + 1);
    for (S32 x = xa; x < xb; ++x) {
      for (S32 y = ya; y < yb; ++y) {
        const U8 k = tile.aWeather[x - x0][y - y0];
        if (k == 0 || k >= nColours) continue;
        COLOR &px = pPixels[G_BITMAP_szIndex(pBitmap, x, y)];
        px = T_SATWEATHER_colBlend(pPalette[k], px, u8Alpha);
      }
    }
  }
}

void T_SATWEATHER_vDrawIcons(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps, POINT c, POINT ptPixel,
                             S32 s32Ppm) {
  const S32 m = (1 << 20) / s32Ppm;
  const Clip clip = clipOf(ps);
  const S32 w = clip.right - clip.left + 1, h = ps->drawWindow.s32ClipTop - ps->drawWindow.s32ClipBottom + 1;
  const Area area = visibleArea(c, w, h, m);
  const BOOLEAN bCurrent = g_SatWeather.bDisplayCurrentData;
  for (const SATWEATHER_OVERLAY_TILE &tile : g_aSatWeatherTileSets[SATWEATHER_LIVE_SET]) {
    if (tile.Header.s32PixelsPerMM != s32Ppm || !tile.Header.bValid || outside(tile.Header, area)) continue;
    const S32 x0 = ptPixel.x + floorDiv(T_SATWEATHER_s32WrapX(tile.Header.ptULMM.x - c.x), m);
    const S32 y0 = ptPixel.y + floorDiv(static_cast<S64>(tile.Header.ptLRMM.y) - c.y, m);
    const S32 xa = std::max(x0, clip.left), xb = std::min(x0 + SATWEATHER_TILE_PIXELS, clip.right + 1);
    const S32 ya = std::max(y0, 0), yb = std::min(y0 + SATWEATHER_TILE_PIXELS, clip.top + 1);
    for (S32 x = xa; x < xb; ++x) {
      for (S32 y = ya; y < yb; ++y) {
        const U8 u8Bits = tile.aIcons[x - x0][y - y0];
        if (u8Bits == 0) continue;
        const POINT p{x, y};
        if (!bCurrent) {
          if ((u8Bits & 0x01) != 0) {
            putWithHalf(pBitmap, SATOV_STORM20, p, g_SatWeather.u8StormIconHalfWidth,
                        g_SatWeather.u8StormIconHalfHeight);
          }
        } else if ((u8Bits & 0x7F) != 0) {
          drawIconRow(pBitmap, u8Bits, p);
        }
      }
    }
  }
}

void T_SATWEATHER_vPlaybackStep(void) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (s.nLoopPlaybackRepeatCount != 0) {
    --s.nLoopPlaybackRepeatCount;
    return;
  }
  if (s.nPlaybackLoopCount == 3) {
    s.nPlaybackLoopCount = 0;
    s.nPlaybackLoopIdx = s.nNextLoopPlaybackImageCaptureIdx;
  } else {
    ++s.nPlaybackLoopCount;
    s.nPlaybackLoopIdx = static_cast<U8>((s.nPlaybackLoopIdx + 1) % SATWEATHER_LOOP_COPIES);
  }
  while (s.nPlaybackLoopCount <= 2) {
    if (s.au32LoopPlaybackImageTimestamp[s.nPlaybackLoopIdx % SATWEATHER_LOOP_COPIES] != 0) {
      s.nLoopPlaybackRepeatCount = 1;
      s.bSavedBitmapValid = FALSE;
      return;
    }
    ++s.nPlaybackLoopCount;
    s.nPlaybackLoopIdx = static_cast<U8>((s.nPlaybackLoopIdx + 1) % SATWEATHER_LOOP_COPIES);
  }
  s.nPlaybackLoopCount = 3;
  s.nPlaybackLoopIdx = SATWEATHER_LIVE_SET;
  s.nLoopPlaybackRepeatCount = 2;
  s.bSavedBitmapValid = FALSE;
}

void T_SATWEATHER_vDrawWeatherLinkView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER ps) {
  if (pBitmap == nullptr || ps == nullptr) return;
  T_CHART_vDrawWeatherView(pBitmap, ps);
  if (T_CHART_bChartTaskPausedByView(CHART_PANE_SAT_WEATHER)) return;
  POINT c{};
  S32 s32Ppm = 0;
  if (!fetchS32("ILAT", &c.y) || !fetchS32("ILON", &c.x)) return;
  if (!fetchS32("IWPM", &s32Ppm, true) || s32Ppm <= 0) return;
  const BOOLEAN bCursor = cursorActive();
  POINT ptCursor{};
  if (bCursor && fetchS32("ICLT", &ptCursor.y) && fetchS32("ICLN", &ptCursor.x)) c = ptCursor;
  const Clip clip = clipOf(ps);
  const S32 w = clip.right - clip.left + 1, h = ps->drawWindow.s32ClipTop - ps->drawWindow.s32ClipBottom + 1;
  const POINT ptPixel = T_SATWEATHER_ptCenterPixel(ps);
  const bool bMoved = c.x != s_ptOldCenterMM.x || c.y != s_ptOldCenterMM.y;
  if (bCursor && H_KEYBOARD_bIsDown(HKEY_CURSOR) && bMoved) return;  // not drawn while the cursor is dragged
  s_ptOldCenterMM = c;
  if (g_SatWeather.bSavedBitmapValid && !bMoved && fullSized(pBitmap)) {
    T_SATWEATHER_vCopyBitmap(pBitmap, &s_SavedBitmap, ps);
    T_SATWEATHER_vDrawSignalStrengthandLabel(pBitmap, ps);
    return;
  }
  g_SatWeather.bSavedBitmapValid = FALSE;
  S32 s32OffY = 0, s32OffX = 0;
  if (fetchS32("SCOT", &s32OffY) && fetchS32("SCON", &s32OffX) && (s32OffY != 0 || s32OffX != 0)) {
    c = {T_SATWEATHER_s32WrapX(c.x + s32OffX), T_SATWEATHER_s32ClampY(c.y + s32OffY)};
  }
  const S32 m = (1 << 20) / s32Ppm;
  const Area area = visibleArea(c, w, h, m);
  if (bMoved) postViewMoved(c, w, m, s32Ppm, area);
  const U32 u32Detail = g_SatWeather.nDetailLevel;
  if (u32Detail == 0 || u32Detail == 1) {
    const U8 u8Alpha = T_INFO_u8ConvertAlphaVector(SATWEATHER_ALPHA_VECTOR);
    T_SATWEATHER_vDrawColorGrid(pBitmap, ps, T_SATWEATHER_u32ShownSet(), c, ptPixel, s32Ppm, u8Alpha);
  }
  if (!g_SatWeather.bWeatherLoopPlayback || g_SatWeather.nPlaybackLoopCount == 3) {
    if (u32Detail == 0 || u32Detail == 2) T_SATWEATHER_vDrawIcons(pBitmap, ps, c, ptPixel, s32Ppm);
    drawAlertSquares(pBitmap, ps, c, ptPixel, s32Ppm);
    if (fullSized(pBitmap)) savePicture(pBitmap, ps);
  }
  T_SATWEATHER_vDrawSignalStrengthandLabel(pBitmap, ps);
  if (g_SatWeather.bWeatherLoopPlayback) T_SATWEATHER_vPlaybackStep();
}

void T_SATWEATHER_vHandleViewMoved(const MSG_SATWEATHER_VIEW_MOVED *pMsg) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (T_SATWEATHER_bSetMapBorders(pMsg->ptCenterMM, pMsg->s32Width, pMsg->s32MMPerPixel, FALSE)) {
    const POINT ptUL{T_SATWEATHER_s32WrapX(s.s32WeatherMapLeftBorder),
                     T_SATWEATHER_s32ClampY(s.s32WeatherMapUpperBorder)};
    const POINT ptLR{T_SATWEATHER_s32WrapX(s.s32WeatherMapRightBorder),
                     T_SATWEATHER_s32ClampY(s.s32WeatherMapLowerBorder)};
    T_SATWEATHER_DATA_u8CheckResolution(&ptUL, &ptLR);
  }
  const Area area{pMsg->s32Left, pMsg->s32Right, pMsg->s32Top, pMsg->s32Bottom};
  for (U8 i = 0; i < SATWEATHER_MAX_TILES; ++i) {
    const SATWEATHER_OVERLAY_TILE &tile = g_aSatWeatherTileSets[SATWEATHER_LIVE_SET][i];
    if (tile.Header.s32PixelsPerMM != pMsg->s32PixelsPerMM || !tile.Header.bValid) continue;
    if (outside(tile.Header, area)) T_SATWEATHER_vUpdateTileData(i, pMsg->s32MMPerPixel, pMsg->s32PixelsPerMM);
  }
}

void T_SATWEATHER_vDrawSignalStrengthandLabel(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  const char *pcText = s.bDisplayCurrentData ? "Current Weather" : "Forecast Weather";
  U16 u16Signal = 0;
  T_SATWEATHER_DATA_vReadSatStatus_SignalStrength(&u16Signal);
  const SATWEATHER_ICON_ID eIcon = static_cast<SATWEATHER_ICON_ID>(SAT_SIG0 + (u16Signal > 5 ? 5 : u16Signal));
  const S32 nTextW = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText));
  const S32 nBoxW = nTextW + T_SATWEATHER_nIconWidth(eIcon) + 4, nBoxH = T_SATWEATHER_nIconHeight(eIcon) + 3;
  const S32 x = SCREEN_PIXELS_WIDE - nBoxW, y = s.bDisplayLegend ? 26 : 0;
  T_INFO_vSetAlpha(SATWEATHER_ALPHA_VECTOR);
  T_INFO_vDrawInfoBar(pBitmap, nBoxW, nBoxH, x, y, IBS_SEMITRANSPARENT_WHITE_BAR);
  T_SATWEATHER_vPutIcon(pBitmap, eIcon, {x + 1, y + 1});
  POINT anchor{x + 1 + T_SATWEATHER_nIconWidth(eIcon) + 1, y + 1};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &anchor, pFont, pcText);
  if (s.bWeatherLoopPlayback && s.nPlaybackLoopCount <= 2 && s.nPlaybackLoopIdx < SATWEATHER_LOOP_COPIES &&
      s.au32LoopPlaybackImageTimestamp[s.nPlaybackLoopIdx] != 0) {
    char acTime[32] = {0}, acDate[32] = {0};
    BOOLEAN bBlink = FALSE;
    T_INFO_vFormatTimeAscii(static_cast<time_t>(s.au32LoopPlaybackImageTimestamp[s.nPlaybackLoopIdx]), FALSE,
                            FALSE, acTime, acDate, &bBlink, FALSE);
    const S32 nTimeW = static_cast<S32>(G_STRING_u32GetWidth(pFont, acTime));
    const S32 xt = SCREEN_PIXELS_WIDE - 10 - nBoxW - nTimeW;
    T_INFO_vDrawInfoBar(pBitmap, nTimeW, 14, xt, y, IBS_SEMITRANSPARENT_WHITE_BAR);
    POINT ptTime{xt, y};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &ptTime, pFont, acTime);
  }
}

void T_SATWEATHER_vCopyBitmap(BITMAP *pDst, BITMAP *pSrc, WINDOW_SPECIFICATION_POINTER ps) {
  const S32 left = ps->drawWindow.s32ClipLeft, right = ps->drawWindow.s32ClipRight;
  if (left == 0 && right == pDst->pixels_wide - 1) {
    const size_t szBytes = static_cast<size_t>((pDst->pixels_high + 1) / 2) * ((pDst->pixels_wide + 1) / 2) * 8;
    std::memcpy(pDst->pBuffer, pSrc->pBuffer, szBytes);
  } else {
    G_BMP_vCopyRegion(pSrc, pDst, left, left, static_cast<U32>(right - left + 1));
  }
}

void T_SATWEATHER_vRequestSatWeatherImage(void) {
  U32 u32Mbox = 0;
  if (!H_DATABASE_bFetchU32(FCID("TMMC"), &u32Mbox, nullptr, nullptr)) return;
  if (g_SatWeather.pSatWeatherImage == nullptr) g_SatWeather.pSatWeatherImage = T_VIEW_pCreateSatWeatherImageBitmap();
  if (g_SatWeather.pSatWeatherImage == nullptr) return;  // no page free now: asked again at the next draw
  auto *pMsg = static_cast<MSG_LOAD_SATWEATHER_IMAGE *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_LOAD_SATWEATHER_IMAGE, sizeof(MSG_LOAD_SATWEATHER_IMAGE)));
  if (pMsg == nullptr) return;
  pMsg->ppBitmap = &g_SatWeather.pSatWeatherImage;
  T_SATWEATHER_vPost(static_cast<MBOX>(u32Mbox), pMsg);
}

void T_SATWEATHER_vDrawWeatherSimView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  if (pBitmap == nullptr) return;
  L_MUTEX_LockWait(RES_SATWEATHER_POS_IMAGE);
  if (g_SatWeather.pSatWeatherImage != nullptr) {
    G_BMP_vCopyRegion(g_SatWeather.pSatWeatherImage, pBitmap, 0, 0, SCREEN_PIXELS_WIDE);
  } else {
    T_SATWEATHER_vRequestSatWeatherImage();
  }
  L_MUTEX_Unlock(RES_SATWEATHER_POS_IMAGE);
}

void T_SATWEATHER_vResetViewForTest(void) { s_ptOldCenterMM = {0x7FFFFFFF, 0x7FFFFFFF}; }
