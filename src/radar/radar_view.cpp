// Drawing of the radar views: range geometry, the pre-drawn background (rings and bearing scale), the picture,
// the blanked-sector marks, the cursor line, AIS targets, the markers, the message box and the blinking boxes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "draw/box.h"
#include "draw/circle.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/line.h"
#include "draw/string.h"
#include "nav/ais/nav_ais.h"
#include "radar/radar_internal.h"
#include "ui/info/readout.h"
#include "ui/menu/dialog.h"
#include "view/buffers.h"

const U8 s_au8NumberOfRangeRings[RADAR_RANGES] = {2, 2, 2, 3, 4, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8};
const COLOR s_aRadarColorPalette[4][9] = {
    {0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0xC618},
    {0, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0x4F2B, 0xC618},
    {0, 0x23E5, 0x23E5, 0x23E5, 0x6705, 0x6705, 0x6705, 0xFFE5, 0xC618},
    {0, 0x43A2, 0x45E2, 0x4765, 0xFF05, 0xFFE5, 0xC005, 0xF800, 0xC618},
};
const COLOR s_u32EblVrmColor[2] = {0x6E7E, 0x6418};
const VIEW_AND_SPLIT s_aRadarViews[2] = {{RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                         {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};

COLOR RADAR_colTable(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

POINT RADAR_ptAlong(POINT ptCentre, double dAngle, double dLength) {
  return {ptCentre.x + static_cast<S32>(dLength * std::sin(dAngle)),
          ptCentre.y + static_cast<S32>(dLength * std::cos(dAngle))};
}

namespace {

constexpr COLOR kRingColour = 0x8618;
constexpr COLOR kScaleColour = 0x0700;
constexpr double kTwoPi = 6.283185307179586;

std::vector<U32> s_PreDrawnBuffer;
BITMAP s_PreDrawnBitmap{};
std::atomic<bool> s_bRedrawBackground{false};

const FONT_DEF *font11() { return std_11x14_font_def_ptr.load(); }
const FONT_DEF *font16() { return std_16x17_font_def_ptr.load(); }

void line(BITMAP *pBitmap, COLOR c, POINT a, POINT b) { G_LINE_vDraw(pBitmap, c, &a, &b); }

void drawBackground(const WINDOW_LOCATION &w) {
  std::fill(s_PreDrawnBuffer.begin(), s_PreDrawnBuffer.end(), 0u);
  const POINT c = RADAR_ptCentre(w);
  if (g_radar.bRangeRingOverlayOn && g_radar.u8NumberOfRangeRings != 0) {
    const U32 n = g_radar.u8NumberOfRangeRings;
    for (U32 k = 1; k <= n; ++k) {
      const U32 d = 480 / n * k;
      G_CIRCLE_vDraw(&s_PreDrawnBitmap, kRingColour, &c, d - 1);
      G_CIRCLE_vDraw(&s_PreDrawnBitmap, kRingColour, &c, d);
    }
  }
  if (g_radar.bBearingScaleOn) {
    line(&s_PreDrawnBitmap, kScaleColour, {c.x - 1, c.y}, {c.x - 1, w.s32ClipTop});
    line(&s_PreDrawnBitmap, kScaleColour, {c.x, c.y}, {c.x, w.s32ClipTop});
    const POINT ll{c.x - static_cast<S32>(G_ICON_u32GetWidth(&RadarBearingScale_icon)) / 2,
                   c.y - static_cast<S32>(G_ICON_u32GetHeight(&RadarBearingScale_icon)) / 2};
    G_ICON_vPut(&s_PreDrawnBitmap, &RadarBearingScale_icon, &ll);
  }
  g_radar.bPreDrawViewReady = TRUE;
}

void copyBackground(BITMAP *pBitmap, const WINDOW_LOCATION &w) {
  COLOR *pDst = G_BITMAP_pcolPixels(pBitmap);
  const COLOR *pSrc = G_BITMAP_pcolPixels(&s_PreDrawnBitmap);
  const S32 s32Left = std::max(w.s32ClipLeft, 0);
  const S32 s32Right = std::min(w.s32ClipRight, SCREEN_PIXELS_WIDE - 1);
  if (s32Right < s32Left) return;
  for (S32 y = std::max(w.s32ClipBottom, 0); y <= std::min(w.s32ClipTop, SCREEN_PIXELS_HIGH - 1); ++y) {
    if (y >= pBitmap->pixels_high) break;
    std::copy_n(pSrc + G_BITMAP_szIndex(&s_PreDrawnBitmap, s32Left, y), s32Right - s32Left + 1,
                pDst + G_BITMAP_szIndex(pBitmap, s32Left, y));
  }
}

void drawPicture(BITMAP *pBitmap, const WINDOW_LOCATION &w, POINT c) {
  if (g_pRadarImage == nullptr) return;
  const S32 s32W = w.s32ClipRight - w.s32ClipLeft + 1;
  const S32 s32H = w.s32ClipTop - w.s32ClipBottom + 1;
  const S32 u = w.s32ClipLeft <= 159 ? 160 : 0;
  const U32 u32Palette = g_radar.eRadarColorPalette <= 3 ? g_radar.eRadarColorPalette : 1;
  const COLOR *pPalette = s_aRadarColorPalette[u32Palette];
  COLOR *pDst = G_BITMAP_pcolPixels(pBitmap);
  const S32 s32FirstA = 511 - (s32W - u) / 2 - u;
  const S32 s32FirstB = 511 - s32H / 2;
  const S32 s32FirstX = c.x - (s32W - u) / 2 - u;
  for (S32 x = 0; x < s32W; ++x) {
    const S32 a = s32FirstA + x;
    const S32 sx = s32FirstX + x;
    if (a < 0 || a >= static_cast<S32>(RADAR_PICTURE) || sx < pBitmap->s32ClipLeft || sx > pBitmap->s32ClipRight) {
      continue;
    }
    const U8 *pColumn = g_pRadarImage->u8ImageLayout[a];
    for (S32 y = 0; y < s32H; ++y) {
      const S32 b = s32FirstB + y;
      if (b < 0 || b >= static_cast<S32>(RADAR_PICTURE)) continue;
      const U8 v = pColumn[b];
      if (v == 0) continue;
      const S32 sy = w.s32ClipBottom + y;
      if (sy < pBitmap->s32ClipBottom || sy > pBitmap->s32ClipTop) continue;
      // The scanner's samples reach 15: the strongest echoes above the palette's eight share its last echo colour.
      pDst[G_BITMAP_szIndex(pBitmap, sx, sy)] = pPalette[v > 8 ? 7 : v];
    }
  }
}

void setupNVI(BITMAP *pBitmap, POINT c) {
  NAV_VIEW_INFO &nvi = g_radar.NVI;
  nvi.pBitmap = pBitmap;
  gr_InitGC(&nvi.GrContext, static_cast<SINT>(pBitmap->__u32PixelWidthOfBuffer), pBitmap->pixels_high,
            reinterpret_cast<VSCREENPTR>(pBitmap->pBuffer));
  gr_SetPatternStatus(&nvi.GrContext, 0);
  gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
  gr_SetBitmapDirection(&nvi.GrContext, 0);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  gr_ResetRotationContext(&nvi.RotContext);
  nvi.CenterOffset = c;
  nvi.fPixelsPerMM = g_radar.fPixelsPerMM;
  nvi.nWindowWidth = pBitmap->s32ClipRight - pBitmap->s32ClipLeft + 1;
  nvi.nWindowHeight = pBitmap->s32ClipTop - pBitmap->s32ClipBottom + 1;
}

BOOLEAN setupPosition(void) {
  NAV_VIEW_INFO &nvi = g_radar.NVI;
  S32 s32Lat = 0, s32Lon = 0;
  float fHeading = 0.0f;
  if (RADAR_bFetchValidS32("ILAT", &s32Lat) && RADAR_bFetchValidS32("ILON", &s32Lon) &&
      RADAR_bFetchValidFloat("IHDG", &fHeading)) {
    float fCorrected = 0.0f;
    if (RADAR_bFetchFloat("IHDC", &fCorrected)) fHeading = fCorrected;
    nvi.ptCenterMM = nvi.ptBoatMM = {s32Lon, s32Lat};
    nvi.fBoatHeading = nvi.fHeading = fHeading;
    nvi.nChartRotation = static_cast<S32>(fHeading);
    gr_SetRotationAngle(&nvi.RotContext, fHeading);
    return TRUE;
  }
  nvi.ptCenterMM = nvi.ptBoatMM = {0, 0};
  nvi.fBoatHeading = nvi.fHeading = 0.0f;
  nvi.nChartRotation = 0;
  return FALSE;
}

}  // namespace

// ---- Geometry ----

POINT RADAR_ptCentre(const WINDOW_LOCATION &w) {
  const S32 s32W = w.s32ClipRight - w.s32ClipLeft + 1;
  const S32 s32H = w.s32ClipTop - w.s32ClipBottom + 1;
  return {w.s32ClipLeft + s32W / 2 + (w.s32ClipLeft <= 159 ? 80 : 0), w.s32ClipBottom + s32H / 2};
}

float T_RADAR_fCalcPixelsPerMM(void) {
  float fLat = 0.0f, fLon = 0.0f;
  if (!RADAR_bFetchValidFloat("ILTD", &fLat) || !RADAR_bFetchValidFloat("ILND", &fLon)) fLat = fLon = 0.0f;
  float fRange = 0.0f;
  if (RADAR_bFetchFloat("CRRG", &fRange)) g_radar.fRadarRangeInNM = fRange;
  POSITION a{}, b{};
  a.lat = fLat;
  a.lon = fLon;
  b.lat = fLat + g_radar.fRadarRangeInNM / 60.0f;
  b.lon = fLon;
  POINT pa{}, pb{};
  nv_DegrToMeter(&a, &pa);
  nv_DegrToMeter(&b, &pb);
  const S32 d = pb.y - pa.y;
  return d == 0 ? 0.0f : std::fabs(240.0f / static_cast<float>(d));
}

void RADAR_vSetRangeGeometry(void) {
  g_radar.u8NumberOfRangeRings =
      s_au8NumberOfRangeRings[g_radar.u32RangeIdx < RADAR_RANGES ? g_radar.u32RangeIdx : RADAR_RANGES - 1];
  g_radar.fPixelsPerMM = T_RADAR_fCalcPixelsPerMM();
  if (g_radar.u8NumberOfRangeRings != 0) {
    g_radar.fRadarRangeInterval = g_radar.fRadarRangeInNM / static_cast<float>(g_radar.u8NumberOfRangeRings);
  }
}

// The background belongs to the view task: other tasks only ask for it to be drawn again at the next frame.
void T_RADAR_vPreDrawView(void) {
  s_bRedrawBackground = true;
  RADAR_vRedraw();
}

BOOLEAN RADAR_bEditRunning(void) {
  return g_radar.bHeadingLineAdjustmentInProgress || g_radar.bEblVrmInProgress || g_radar.bSectorBlankingInProgress;
}

// ---- The view ----

void RADAR_vDrawEblVrmMarkers(BITMAP *pBitmap, POINT c) {
  for (U32 i = 0; i < 2; ++i) {
    if (g_radar.bEblVrmInProgress && g_radar.u8EblVrm == i + 1) continue;
    const COLOR col = s_u32EblVrmColor[i];
    const float fEbl = g_radar.fEbl[i];
    if (fEbl != RADAR_NONE) {
      const double a = fEbl * kTwoPi / 360.0;
      const POINT e = RADAR_ptAlong(c, a, 500.0);
      line(pBitmap, col, c, e);
      const bool bHorizontal = e.y == c.y;
      const POINT d{bHorizontal ? 0 : 1, bHorizontal ? 1 : 0};
      line(pBitmap, col, {c.x + d.x, c.y + d.y}, {e.x + d.x, e.y + d.y});
    }
    const float fVrm = g_radar.fVrm[i];
    if (fVrm != 0.0f && fVrm != RADAR_NONE && g_radar.fRadarRangeInNM > 0.0f) {
      const U32 u32D = static_cast<U32>(fVrm * 480.0f / g_radar.fRadarRangeInNM);
      G_CIRCLE_vDraw(pBitmap, col, &c, u32D);
      G_CIRCLE_vDraw(pBitmap, col, &c, u32D + 2);
    }
  }
}

void T_RADAR_vDrawView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  const WINDOW_LOCATION w = pWindow->drawWindow;
  g_radar.CursorWindow = w;
  BOOLEAN bTimed = FALSE;
  H_DATABASE_bFetchBoolean(FCID("CRXT"), &bTimed, nullptr, nullptr);
  const POINT c = RADAR_ptCentre(w);
  setupNVI(pBitmap, c);
  const BOOLEAN bPosition = setupPosition();

  if (!g_radar.bBitmapInit) {
    s_PreDrawnBuffer.assign(SCREEN_PIXELS_WIDE * SCREEN_PIXELS_HIGH / 2 + 1, 0u);
    G_BUFFERS_pCreateBitmap(SCREEN_PIXELS_WIDE, SCREEN_PIXELS_HIGH, &s_PreDrawnBitmap, s_PreDrawnBuffer.data());
    g_radar.bBitmapInit = TRUE;
  }
  const bool bRedraw = s_bRedrawBackground.exchange(false);
  if (g_radar.eCurrentView != pWindow->currentLayer || g_radar.s32LastLeft != w.s32ClipLeft || bRedraw) {
    g_radar.eCurrentView = pWindow->currentLayer;
    g_radar.s32LastLeft = w.s32ClipLeft;
    drawBackground(w);
  } else if (!g_radar.bPreDrawViewReady) {
    return;
  }
  copyBackground(pBitmap, w);

  if (g_radar.eRadarState > RADAR_STATE_READY || bTimed) drawPicture(pBitmap, w, c);

  S32 s32Start = 0, s32End = 0;
  RADAR_bFetchS32("SRSB", &s32Start);
  RADAR_bFetchS32("SRSE", &s32End);
  if (s32Start != s32End && g_radar.eRadarState > RADAR_STATE_READY && !g_radar.bSectorBlankingInProgress) {
    for (S32 s : {s32Start, s32End}) line(pBitmap, RADAR_colTable(36), c, RADAR_ptAlong(c, s * kTwoPi / 1024.0, 500.0));
  }

  BOOLEAN bCursor = FALSE;
  S32 s32Px = 0, s32Py = 0;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT) && RADAR_bFetchS32("ICPX", &s32Px) &&
      RADAR_bFetchS32("ICPY", &s32Py)) {
    line(pBitmap, gl_PaletteColour(21), c, {s32Px, s32Py});
  }
  if (g_radar.bAisOverlayOn && bPosition) T_NAV_vDrawRadarAisOverlay(&g_radar.NVI);

  RADAR_vDrawEblVrmMarkers(pBitmap, c);

  if (g_radar.ReadoutBoxDraw == READOUTBOX_DRAW_IN_WAYPOINTBOX) {
    g_radar.ReadoutBoxDraw = READOUTBOX_NOT_DRAWING;
  } else if (!RADAR_bEditRunning()) {
    T_RADAR_vDrawReadoutInfoBox(pBitmap, w.s32ClipLeft, -1);
  }
}

void T_RADAR_vDrawRadarInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, pWindow);
  BOOLEAN bCursor = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) {
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, pWindow, {0, 0});
  }
}

// ---- Boxes ----

void T_RADAR_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const char *pc = g_pcRadarMsgShowing;
  if (pc == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, pc, font11(), 2, 533, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

namespace {

void drawBlinkBox(BITMAP *pBitmap, const char *pcText, S32 s32Left, S32 s32Right, bool bCentred) {
  const FONT_DEF *pFont = font16();
  const S32 s32Text = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText));
  const U32 u32W = static_cast<U32>(s32Text + 10);
  const U32 u32H = G_FONTS_u32GetHeight(pFont) + 4;
  const S32 x = bCentred ? s32Left + (s32Right - s32Left + 1 - static_cast<S32>(u32W)) / 2
                         : pBitmap->pixels_wide - static_cast<S32>(u32W);
  const S32 y = pBitmap->pixels_high - static_cast<S32>(u32H);
  POINT p{x, y};
  G_BOX_vDrawRounded(pBitmap, RADAR_colTable(130), &p, u32W, u32H, 5);
  p = {x + 1, y + 1};
  G_BOX_vDrawRounded(pBitmap, RADAR_colTable(130), &p, u32W - 2, u32H - 2, 3);
  p = {x + 2, y + 2};
  G_BOX_vDrawRoundedFilled(pBitmap, RADAR_colTable(128), &p, u32W - 4, u32H - 4, 3);
  POINT t{std::max(x + static_cast<S32>(u32W) - 2 - s32Text, 0), y + 5};
  G_STRING_vPut(pBitmap, RADAR_colTable(131), &t, pFont, pcText);
}

}  // namespace

void T_RADAR_vDrawStandbyMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  if (!g_bDisplayStandbyMessage) return;
  drawBlinkBox(pBitmap, "Radar Standby", pWindow->drawWindow.s32ClipLeft, pWindow->drawWindow.s32ClipRight, false);
}

void T_RADAR_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  if (!g_bDisplaySimMessage) return;
  drawBlinkBox(pBitmap, "Simulation", std::max(pWindow->drawWindow.s32ClipLeft, 160),
               pWindow->drawWindow.s32ClipRight, true);
}
