// Map borders and upper-right notes over the chart views.
#include "chart/view/chart_overlays.h"

#include <algorithm>
#include <cstdio>

#include "chart/chart_readb.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_setup.h"
#include "chart/view/chart_view_choice.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "nav/rings/nav_scale_bar.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "sonar/history/sonar_cursor.h"
#include "ui/info/info.h"
#include "ui/info/readout.h"

namespace {

constexpr GL_COLOUR kBorderColour = 24;
constexpr PTTRNTYPE kBorderPattern = 49;
constexpr S32 kCursorDrop = 49;

long long WrapX(long long x) { return nv_WrapX(x); }

// One edge, relative to the offset centre, when it lies within the square of half-size H.
void Edge(NAV_VIEW_INFO *pNVI, long long x0, long long y0, long long x1, long long y1, long long llH) {
  const bool bVertical = x0 == x1;
  const long long llAt = bVertical ? x0 : y0;
  if (llAt < -llH || llAt > llH) return;
  const long long lo = bVertical ? std::min(y0, y1) : std::min(x0, x1);
  const long long hi = bVertical ? std::max(y0, y1) : std::max(x0, x1);
  if (hi < -llH || lo > llH) return;
  auto clamp = [llH](long long v) { return static_cast<S32>(std::clamp(v, -llH, llH)); };
  POINT a = {clamp(x0), clamp(y0)}, b = {clamp(x1), clamp(y1)};
  U_NAV_vConvertMMToPixel(&a, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  U_NAV_vConvertMMToPixel(&b, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_DrawAbsLine(&pNVI->GrContext, b.x, b.y);
}

}  // namespace

void T_CHART_vRenderMapBorders(MAPDIRECTORY2 **, NAV_VIEW_INFO *pNVI) {
  if (U_CHART_GENERIC_bIsChartCardOpen()) return;
  const U32 u32Borders = H_DATABASE_u32ValidOr(FCID("SCMB"), 0);
  if (u32Borders == 0 || pNVI->nPixelsPerMMM <= 0 || pNVI->pBitmap == nullptr) return;
  const U32 u32Source = H_DATABASE_u32ValidOr(FCID("SCSL"), CHART_SELECT_AUTO);
  const long long llH = static_cast<long long>(std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high)) *
                        (1LL << 20) / pNVI->nPixelsPerMMM;
  GR_CONTEXT *gc = &pNVI->GrContext;
  gr_SetColor(gc, kBorderColour);
  gr_SetPatternType(gc, kBorderPattern);
  // Until the dash pattern's table is installed, solid borders rather than none.
  const bool bPattern = PatternInfo[kBorderPattern].data != nullptr;
  if (!bPattern) {
    static bool s_bLogged = false;
    if (!s_bLogged) log_me("T_CHART: no pattern table %d; map borders drawn solid", kBorderPattern);
    s_bLogged = true;
  }
  gr_SetPatternStatus(gc, bPattern ? 1 : 0);
  for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
    const SINT nId = T_CHART_nChartIdAt(n);
    MAPDIRECTORY2 *pDirectory = nullptr;
    if (!T_CHART_bGetMapDirectory(&pDirectory, nId) || U_CHART_CACHE_eGetChartFileType(nId) != CHART_FILETYPE_NV2) {
      continue;
    }
    if (!T_CHART_bChartFitsSource(nId, u32Source) || (u32Borders == 1 && !T_CHART_bChartDeviceIsRemovable(nId))) continue;
    for (SINT j = 0; j < pDirectory->iNumOfMaps; ++j) {
      const MAPHEADER2 &h = pDirectory->sMapHeader[j];
      const long long l = WrapX(static_cast<long long>(h.slLeftInMercatorMeters) - pNVI->ptOffsetCenterMM.x);
      const long long r = WrapX(static_cast<long long>(h.slRightInMercatorMeters) - pNVI->ptOffsetCenterMM.x);
      const long long b = static_cast<long long>(h.slBottomInMercatorMeters) - pNVI->ptOffsetCenterMM.y;
      const long long t = static_cast<long long>(h.slTopInMercatorMeters) - pNVI->ptOffsetCenterMM.y;
      Edge(pNVI, l, b, l, t, llH);
      Edge(pNVI, r, b, r, t, llH);
      Edge(pNVI, l, b, r, b, llH);
      Edge(pNVI, l, t, r, t, llH);
    }
  }
  gr_SetPatternStatus(gc, 0);
}

void T_CHART_vDrawUpperRightStrings(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 nWindowWidth,
                                    const ARRAY_OF_STRING_PTRS *pString1, const ARRAY_OF_STRING_PTRS *pString2,
                                    const ARRAY_OF_STRING_PTRS *pString3) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 nHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  const U32 nLang = nCurrentLanguage() < NUMBER_OF_LANGUAGES ? nCurrentLanguage() : 0;
  BOOLEAN bCursor = FALSE;
  S32 nTop = pBitmap->pixels_high - 1;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
      (T_NAV_bIsMyChartCursorView(psWindowSpec->currentLayer, psWindowSpec->drawWindowType) ||
       T_N_HISTORY_bIsMyCursorView(psWindowSpec->currentLayer, psWindowSpec->drawWindowType))) {
    nTop -= kCursorDrop;
  }
  const S32 nRight = psWindowSpec->drawWindow.s32ClipLeft + nWindowWidth;
  for (const ARRAY_OF_STRING_PTRS *p : {pString1, pString2, pString3}) {
    if (p == nullptr) continue;
    const char *pc = (*p)[nLang];
    const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pc));
    POINT at = {nRight - nWidth, nTop - nHeight + 1};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[100], &at, static_cast<U32>(nWidth), static_cast<U32>(nHeight));
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[103], &at, pFont, pc);
    nTop -= nHeight + 1;
  }
}

void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont) {
  if (U_CHART_GENERIC_bIsPOSMode()) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  if (pRow == nullptr || pNVI->pBitmap == nullptr || pFont == nullptr) return;
  const long long llMM = (static_cast<long long>(pNVI->nPixelsPerMMM) * pRow->nMeters + 512) >> 10;
  const long long llL = (llMM * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) + 0x80000) >> 20;
  if (llL < 4 || llL > 100000) return;
  const S32 L = static_cast<S32>(llL);
  const S32 e = nYPosition - (L >> 1);
  S32 x = nXPosition;
  if (nXPosition < 160) x += T_INFO_nBoxWidth_TrackChartView(e, e + L - 1);
  BITMAP *b = pNVI->pBitmap;
  const COLOR colBack = gCOLOR_pcolColorTable[128];
  const U8 u8Alpha = T_INFO_u8ConvertAlphaVector(0x8C8C56);
  auto back = [&](S32 px, S32 py, U32 w, U32 h) {
    const POINT at = {px, py};
    G_BOX_vDrawFilledAlpha(b, colBack, &at, w, h, u8Alpha);
  };
  auto fill = [&](U32 u32Colour, S32 px, S32 py, U32 w, U32 h) {
    const POINT at = {px, py};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[u32Colour], &at, w, h);
  };
  back(x - 1, e - 1, 4, static_cast<U32>(L + 2));
  back(x + 3, e - 1, 4, 4);
  back(x + 3, e + L - 3, 4, 4);
  fill(104, x, e + 1, 1, static_cast<U32>(L - 2));
  fill(105, x + 1, e + 1, 1, static_cast<U32>(L - 2));
  fill(104, x + 1, e, 5, 1);
  fill(105, x + 1, e + 1, 5, 1);
  fill(105, x + 1, e + L - 2, 5, 1);
  fill(104, x + 1, e + L - 1, 5, 1);
  const U32 nLang = nCurrentLanguage() < NUMBER_OF_LANGUAGES ? nCurrentLanguage() : 0;
  char acLabel[64];
  std::snprintf(acLabel, sizeof acLabel, "%s%s", pRow->sNumber != nullptr ? pRow->sNumber : "",
                pRow->sUnits != nullptr ? (*pRow->sUnits)[nLang] : "");
  const S32 nCore = static_cast<S32>(G_FONTS_u32GetCoreHeight(pFont));
  const S32 K = nYPosition - nCore / 2;
  back(x + 2, K - 1, G_STRING_u32GetWidth(pFont, acLabel), static_cast<U32>(nCore + 2));
  POINT at = {x + 3, K};
  G_STRING_vPut(b, gCOLOR_pcolColorTable[104], &at, pFont, acLabel);
}
