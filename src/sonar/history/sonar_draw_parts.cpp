// The parts the sonar views are built from: depth lines and scales, the live echo strip (colour strip or
// A-scope), the colour bar and the temperature graph.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/line.h"
#include "draw/string.h"
#include "draw/icon_data.h"
#include "kernel/log.h"
#include "settings/database.h"
#include "sonar/display/grayscale.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/color_table.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/history/sonar_draw_internal.h"
#include "sonar/history/total_update.h"
#include "ui/info/info.h"
#include "ui/info/readout.h"
#include "util/convert.h"

namespace {

// Set by the history task, read while drawing.
std::atomic<BOOLEAN> s_bTvgView{TRUE};
std::atomic<BOOLEAN> s_bTemperatureOverlay{FALSE};
S32 s32LowerRange = 0, s32UpperRange = 0;  // the temperature graph's limits

void vVertical(BITMAP *pBitmap, S32 x, S32 y0, S32 y1, COLOR c) {
  const POINT a{x, y0}, b{x, y1};
  G_LINE_vDraw(pBitmap, c, &a, &b);
}

}  // namespace

COLOR HISTORY_colour(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

void HISTORY_vTextBox(BITMAP *pBitmap, const FONT_DEF *pFont, const char *pcText, S32 s32BoxX, S32 s32BoxY,
                      U32 u32BoxHeight) {
  if (pFont == nullptr) return;
  const U32 w = G_STRING_u32GetWidth(pFont, pcText);
  const POINT box{s32BoxX, s32BoxY};
  G_BOX_vDrawFilledAlpha(pBitmap, HISTORY_colour(SONAR_COLOR_LABEL), &box, w + 1, u32BoxHeight,
                         T_INFO_u8ConvertAlphaVector(SONAR_LABEL_ALPHA_VECTOR));
  POINT text{s32BoxX + 1, s32BoxY + 1};
  G_STRING_vPut(pBitmap, HISTORY_colour(SONAR_COLOR_TEXT), &text, pFont, pcText);
}

void HISTORY_vFillLeftColumn(BITMAP *pBitmap) {
  const POINT at{0, 0};
  G_BOX_vDrawFilled(pBitmap, T_N_HISTORY_colorBackground(), &at, 160, 480);
}

void HISTORY_vFormatTenths(U32 u32Tenths, char *pcText, size_t szSize) {
  if (u32Tenths % 10 == 0) {
    std::snprintf(pcText, szSize, "%u", u32Tenths / 10);
  } else {
    std::snprintf(pcText, szSize, "%u.%u", u32Tenths / 10, u32Tenths % 10);
  }
}

U32 HISTORY_u32DepthLineTenths(U32 i, U32 N, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height) {
  const U32 u32Range = u32LowerDigits - u32UpperDigits;
  const U32 u32Label = u32UpperDigits * 10 + ((N - i) * u32Range * 10 + (N + 1) / 2) / (N + 1);
  // Too few pixels for tenths: whole units.
  return u32Height / 2 < u32Range ? (u32Label + 5) / 10 * 10 : u32Label;
}

void vDrawDepthLines(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                     U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits) {
  if (u32DepthLines == 0 || u32UpperDigits >= u32LowerDigits) return;
  if (u32DepthLines > HISTORY_MAX_DEPTH_LINES) {
    log_me("%u depth lines asked for, at most %u: none drawn", u32DepthLines, HISTORY_MAX_DEPTH_LINES);
    return;
  }
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const U32 N = u32DepthLines, u32Range = u32LowerDigits - u32UpperDigits;
  const LAYER_ID eView = HISTORY_eDrawingView();
  const bool bChartWidths = eView == DOWNRIGGER_VIEW_PRIORITY || eView == CHART_PLUS_2D_VIEW_PRIORITY ||
                            eView == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY;
  for (U32 i = 0; i < N; ++i) {
    const U32 u32Label = HISTORY_u32DepthLineTenths(i, N, u32UpperDigits, u32LowerDigits, u32Height);
    char ac[16];
    HISTORY_vFormatTenths(u32Label, ac, sizeof ac);
    const S32 y = static_cast<S32>((u32Range * 5 + u32Height * (u32LowerDigits * 10 - u32Label)) / (u32Range * 10) +
                                   (480 - u32Height - u32TopOffset));
    const S32 s32LabelWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, ac));
    const S32 s32Right = static_cast<S32>(u32RightPixel);
    S32 x0 = static_cast<S32>(u32LeftPixel);
    if (u32LeftPixel < 160) {
      x0 = std::max(x0, bChartWidths ? T_INFO_nBoxWidth_TrackChartView(y, y) : T_INFO_nBoxWidth_SonarView(y, y));
    }
    const POINT a{x0, y}, b{s32Right - s32LabelWidth - 1, y};
    if (b.x >= a.x) G_LINE_vDraw(pBitmap, HISTORY_colour(SONAR_COLOR_DEPTH_LINE), &a, &b);
    HISTORY_vTextBox(pBitmap, pFont, ac, s32Right - s32LabelWidth, y - 8, 16);
  }
}

void vDrawDepthScale(BITMAP *pBitmap, U32 u32RightPixel, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height,
                     U32 u32TopOffset, BOOLEAN bManualFlag, BOOLEAN bSuppressDivider) {
  S32 x = static_cast<S32>(u32RightPixel);
  const S32 yBottom = 480 - static_cast<S32>(u32Height + u32TopOffset), yTop = 479 - static_cast<S32>(u32TopOffset);
  if (!bSuppressDivider && u32RightPixel != 799) {
    vVertical(pBitmap, x, yBottom, yTop, HISTORY_colour(SONAR_COLOR_LABEL));
    vVertical(pBitmap, x - 1, yBottom, yTop, HISTORY_colour(SONAR_COLOR_TEXT));
    vVertical(pBitmap, x - 2, yBottom, yTop, HISTORY_colour(SONAR_COLOR_LABEL));
    x -= 3;
  }
  const FONT_DEF *pFont = f15x21_font_def_ptr;
  char ac[16];
  std::snprintf(ac, sizeof ac, "%u", u32UpperDigits);
  HISTORY_vTextBox(pBitmap, pFont, ac, x - static_cast<S32>(G_STRING_u32GetWidth(pFont, ac)),
                   457 - static_cast<S32>(u32TopOffset), 23);
  std::snprintf(ac, sizeof ac, "%u", u32LowerDigits);
  const S32 s32LowerX = x - static_cast<S32>(G_STRING_u32GetWidth(pFont, ac));
  HISTORY_vTextBox(pBitmap, pFont, ac, s32LowerX, yBottom, 23);
  if (bManualFlag) {
    const POINT icon{s32LowerX - 1 - static_cast<S32>(G_ICON_u32GetWidth(&SonarManualRange_icon)), yBottom + 3};
    G_ICON_vPut(pBitmap, &SonarManualRange_icon, &icon);
  }
}

void vDrawAScopeRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width, U32 u32Height) {
  const POINT box{static_cast<S32>(u32XOffset), 480 - static_cast<S32>(u32Height)};
  G_BOX_vDrawFilled(pBitmap, HISTORY_colour(SONAR_COLOR_LABEL), &box, u32Width, u32Height);
  const U32 u32Scale = u32Width * 65536u / (s_bTvgView ? 180u : 256u);
  POINT last{};
  for (U32 r = 0; r < u32Height; ++r) {
    const POINT p{static_cast<S32>(u32XOffset + u32Scale * pu8DirectData[r] / 65536u), 479 - static_cast<S32>(r)};
    if (r > 0) G_LINE_vDraw(pBitmap, HISTORY_colour(SONAR_COLOR_TEXT), &last, &p);
    last = p;
  }
}

void vDrawFlasherRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width, U32 u32Height,
                     BEAM Beam) {
  COLOR ac[HISTORY_MAX_ROWS];
  const U32 n = std::min<U32>(u32Height, HISTORY_MAX_ROWS);
  GRAYSCALE_TABLE table;
  S8 s8Gain = 0;
  {
    HistoryLock info(RES_S_INFO);  // the history task rebuilds the grey scale and sets the gains under it
    table = *HISTORY_pStandardGrayScaleTable();
    if (const S8 *ps8Gain = HISTORY_ps8BeamGain(Beam)) s8Gain = *ps8Gain;
  }
  S_GRAYSCALE_vCategorize(pu8DirectData, ac, n, &table, 0, s8Gain);
  for (U32 r = 0; r < n; ++r) {
    const POINT a{static_cast<S32>(u32XOffset), 479 - static_cast<S32>(r)};
    const POINT b{static_cast<S32>(u32XOffset + u32Width - 1), a.y};
    G_LINE_vDraw(pBitmap, ac[r], &a, &b);
  }
}

void vDrawBottomZoomDepthScale(BITMAP *pBitmap, const SONAR_WINDOW *pZoom, U32 u32RightPixel) {
  // The bottom sits A / (A + B) of the height down, A samples above it and B below.
  const U32 A = pZoom->u32UpperSample, B = pZoom->u32LowerSample;
  if (A + B == 0) return;
  const S32 y = 479 - static_cast<S32>(480u * A / (A + B));
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  const S32 s32Width = static_cast<S32>(G_STRING_u32GetWidth(pFont, "0"));
  const POINT a{0, y}, b{static_cast<S32>(u32RightPixel) - s32Width - 1, y};
  G_LINE_vDraw(pBitmap, HISTORY_colour(SONAR_COLOR_DEPTH_LINE), &a, &b);
  HISTORY_vTextBox(pBitmap, pFont, "0", static_cast<S32>(u32RightPixel) - s32Width, y - 8, 16);
  char ac[16];
  std::snprintf(ac, sizeof ac, "%u", pZoom->u32UpperDigits);
  const FONT_DEF *pLarge = f15x21_font_def_ptr;
  HISTORY_vTextBox(pBitmap, pLarge, ac, static_cast<S32>(u32RightPixel - G_STRING_u32GetWidth(pLarge, ac)), 457,
                   23);
}

void T_N_HISTORY_vDrawColorIntensityBar(BITMAP *pBitmap) {
  for (U32 n = 0; n < SONAR_PALETTE_ENTRIES; ++n) {
    const POINT at{769, 465 - 15 * static_cast<S32>(31 - n)};
    G_BOX_vDrawFilled(pBitmap, HISTORY_colour(n), &at, 30, 15);
  }
  vVertical(pBitmap, 799, 0, 479, HISTORY_colour(SONAR_COLOR_LABEL));
  vVertical(pBitmap, 768, 0, 479, HISTORY_colour(SONAR_COLOR_LABEL));
  vVertical(pBitmap, 767, 0, 479, HISTORY_colour(SONAR_COLOR_TEXT));
  vVertical(pBitmap, 766, 0, 479, HISTORY_colour(SONAR_COLOR_LABEL));
}

void T_N_HISTORY_vDrawTemperatureChart(BITMAP *pBitmap, U32 u32RightPixel) {
  if (!s_bTemperatureOverlay) return;
  const TEMPERATURE_GRAPH graph = HISTORY_TemperatureGraph();
  const TEMPERATURE_GRAPH *g = &graph;
  if (!g->bStarted || g->u32Range == 0) return;
  U32 u32Unit = U_CELSIUS;
  H_DATABASE_bFetchU32(FCID("SUTE"), &u32Unit, nullptr, nullptr);
  auto conv = [&](float f) { return dConvertFromInternal(f, D_TEMPERATURE, static_cast<UNIT_TYPE>(u32Unit)); };
  const S32 R = static_cast<S32>(g->u32Range);
  if (g->afReading[0] != NO_TEMPERATURE) {
    const double dNewest = conv(g->afReading[0]);
    if (dNewest <= s32LowerRange || dNewest >= s32UpperRange || s32UpperRange - s32LowerRange != R) {
      const double dMax = conv(g->fMax), dMin = conv(g->fMin);
      if (dMax - dMin > R) {
        s32LowerRange = static_cast<S32>(std::lround(dNewest - R / 2.0));
        s32UpperRange = static_cast<S32>(std::lround(dNewest + R / 2.0));
      } else if (dMax - dMin < R) {
        const S32 s32Missing = static_cast<S32>(std::lround((R - (dMax - dMin)) * 10.0));
        s32LowerRange = static_cast<S32>(std::floor((std::lround(dMin * 10.0) - s32Missing / 2) / 10.0));
        s32UpperRange = static_cast<S32>(std::ceil((std::lround(dMax * 10.0) + (s32Missing - s32Missing / 2)) / 10.0));
        if (s32UpperRange - s32LowerRange != R) s32LowerRange = s32UpperRange - R;
      } else {
        s32LowerRange = static_cast<S32>(std::lround(dMin));
        s32UpperRange = static_cast<S32>(std::lround(dMax));
      }
    }
  }
  const S32 s32Step = 40 / R;
  const S32 s32Right = static_cast<S32>(u32RightPixel);
  // The readouts' width at each of the graph's rows, asked once per row rather than once per reading.
  constexpr S32 kRows = 64;
  S32 as32BoxWidth[kRows];
  std::fill(std::begin(as32BoxWidth), std::end(as32BoxWidth), -1);
  auto boxWidth = [&](S32 y) {
    if (y < 392 || y >= 392 + kRows) return T_INFO_nBoxWidth_SonarView(y, y + 1);
    S32 &s32Width = as32BoxWidth[y - 392];
    if (s32Width < 0) s32Width = T_INFO_nBoxWidth_SonarView(y, y + 1);
    return s32Width;
  };
  for (S32 k = 0; k < TEMPERATURE_READINGS && s32Right - k >= 0; ++k) {
    if (g->afReading[k] == NO_TEMPERATURE) continue;
    const double t = conv(g->afReading[k]);
    if (!(t > s32LowerRange && t < s32UpperRange)) continue;
    const S32 x = s32Right - k;
    const S32 y = 392 + static_cast<S32>((std::lround(t * 10.0) - s32LowerRange * 10) * s32Step / 10);
    if (boxWidth(y) > x) continue;
    G_BITMAP_pcolPixels(pBitmap)[G_BITMAP_szIndex(pBitmap, x, y)] = HISTORY_colour(SONAR_COLOR_LABEL);
    G_BITMAP_pcolPixels(pBitmap)[G_BITMAP_szIndex(pBitmap, x, y + 1)] = HISTORY_colour(SONAR_COLOR_TEXT);
  }
  // The scale at the graph's left end: a tick at each limit and the limits written beside them.
  const S32 x0 = std::max<S32>(T_INFO_nBoxWidth_SonarView(392, 432), s32Right - TEMPERATURE_READINGS + 1);
  vVertical(pBitmap, x0, 392, 432, HISTORY_colour(SONAR_COLOR_TEXT));
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  for (S32 s32Limit : {s32LowerRange, s32UpperRange}) {
    const S32 y = 392 + (s32Limit - s32LowerRange) * 10 * s32Step / 10;
    const POINT a{x0, y}, b{x0 + 4, y};
    G_LINE_vDraw(pBitmap, HISTORY_colour(SONAR_COLOR_TEXT), &a, &b);
    char ac[16];
    std::snprintf(ac, sizeof ac, "%d", s32Limit);
    HISTORY_vTextBox(pBitmap, pFont, ac, x0 + 6, y - 8, 16);
  }
}

void HISTORY_vSetTemperatureOverlay(BOOLEAN bOn) { s_bTemperatureOverlay = bOn; }
void HISTORY_vSetTvgView(BOOLEAN bOn) { s_bTvgView = bOn; }
void HISTORY_vResetTemperatureLimitsForTest(void) { s32LowerRange = s32UpperRange = 0; }
