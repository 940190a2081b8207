#include "nav/rings/nav_rings.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "draw/box.h"
#include "draw/circle.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/render/nav_draw.h"
#include "nav/rings/nav_scale_bar.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"

namespace {

NAV_RINGS_OBSERVER s_pfnObserver = nullptr;

void observe(const char *pcFormat, ...) {
  if (s_pfnObserver == nullptr) return;
  char ac[96];
  va_list ap;
  va_start(ap, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, ap);
  va_end(ap);
  s_pfnObserver(ac);
}

constexpr U32 kRingColour = 23;       // chart colour
constexpr U32 kLabelBox = 100;        // colour-table entries
constexpr U32 kLabelText = 33;
constexpr U32 kCastingColour = 39;
constexpr U32 kFlagText = 32;
constexpr U32 kFlagTextPalette2 = 40;
constexpr S32 kLabelMargin = 32;      // labels whose point lies this far off the bitmap are still written
constexpr S32 kCursorFlagTop = 431;   // the cursor's bar covers the screen above

// The waypoint a link setting names, or null when none or its slot is free.
const WAYPOINT *markedWaypoint(FOURCHARID fcid) {
  const U32 u32Link = H_DATABASE_u32ValidOr(fcid, 0xFFFF);
  if (u32Link == 0xFFFF) return nullptr;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Link);
  return pWaypoint != nullptr && pWaypoint->u8Status != 0 ? pWaypoint : nullptr;
}

// Mark spacing in Mercator metres at the view centre's latitude.
S64 markSpacing(const NAV_VIEW_INFO *pNVI, const SCALE_BAR_LENGTHS *pRow) {
  return (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * pRow->nMeters) >> 10;
}

// "<mark><unit>" boxed in entry 100, its box's lower-left corner at (x - width/2 + 1, y - 3).
void putMarkLabel(NAV_VIEW_INFO *pNVI, POINT pt, const char *pcMark, const SCALE_BAR_LENGTHS *pRow) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pFont == nullptr) return;
  const U32 nLang = nCurrentLanguage() < NUMBER_OF_LANGUAGES ? nCurrentLanguage() : 0;
  char acText[48];
  std::snprintf(acText, sizeof acText, "%s%s", pcMark, (*pRow->sUnits)[nLang]);
  const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, acText));
  const POINT box{pt.x - nWidth / 2 + 1, pt.y - 3};
  G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[kLabelBox], &box, static_cast<U32>(nWidth + 1), 16);
  POINT text{box.x + 1, box.y + 1};
  G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[kLabelText], &text, pFont, acText);
}

// Circles in the precision the scale allows: on the chart above 0xFFFF pixels per 2^20 metres the scale is
// shifted down and the metres up by s.
struct RingFrame {
  NAV_VIEW_INFO *pNVI;
  bool bRadar;
  S32 s = 0;
  S64 L = 0;  // the clip limit, shifted
  S32 nPixelsPerMMM = 0;

  RingFrame(NAV_VIEW_INFO *p, bool b) : pNVI(p), bRadar(b) {
    L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar ? TRUE : FALSE);
    nPixelsPerMMM = pNVI->nPixelsPerMMM;
    if (!bRadar && nPixelsPerMMM > 0xFFFF) {
      s = U_NAV_nIntLog2(nPixelsPerMMM) - 15;
      nPixelsPerMMM >>= s;
      L <<= s;
    }
  }
  POINT toPixel(POINT p) const {
    if (bRadar) {
      NAV_DRAW_vToPixel(&p, pNVI, TRUE);
    } else {
      U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, nPixelsPerMMM);
    }
    return p;
  }
  // The 73-point ring about a relative centre; a point outside the box (limits included) breaks it. True when
  // at least one point was drawn.
  bool ring(POINT ptCentre, S64 R) const {
    const S64 unshiftedLimit = L >> s;
    if (std::llabs(ptCentre.x) > unshiftedLimit + R || std::llabs(ptCentre.y) > unshiftedLimit + R) return false;
    const S64 cx = static_cast<S64>(ptCentre.x) << s, cy = static_cast<S64>(ptCentre.y) << s;
    S64 r = R << s;
    S32 k = 16;
    if (r >= 0x8000) {
      const S32 nLog = 63 - __builtin_clzll(static_cast<unsigned long long>(r));
      r >>= nLog - 14;
      k = 30 - nLog;
    }
    bool bAny = false, bPrevious = false;
    for (S32 a = 0; a <= 360; a += 5) {
      const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> k), y = cy + ((r * U_NAV_nIntCos(a)) >> k);
      if (x < -L || x > L || y < -L || y > L) {
        bPrevious = false;
        continue;
      }
      const POINT px = toPixel({static_cast<S32>(x), static_cast<S32>(y)});
      if (bPrevious) {
        gr_DrawAbsLine(&pNVI->GrContext, px.x, px.y);
      } else {
        gr_SetAbsPenPos(&pNVI->GrContext, px.x, px.y);
      }
      bPrevious = bAny = true;
    }
    return bAny;
  }
};

// Metres to pixels by the view's scale.
S64 pixels(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, S64 nMM) {
  if (bRadar) return static_cast<S64>(static_cast<float>(nMM) * pNVI->fPixelsPerMM);
  return (nMM * pNVI->nPixelsPerMMM) >> 20;
}

bool nearBitmap(const BITMAP *pBitmap, POINT pt) {
  return pt.x >= -kLabelMargin && pt.x <= pBitmap->pixels_wide + kLabelMargin && pt.y >= -kLabelMargin &&
         pt.y <= pBitmap->pixels_high + kLabelMargin;
}

}  // namespace

void NAV_RINGS_vSetObserverForTest(NAV_RINGS_OBSERVER pfnObserver) { s_pfnObserver = pfnObserver; }

void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  observe("T_NAV_vRenderWaypointTarget %d", bRadar);
  const WAYPOINT *pWaypoint = markedWaypoint(FCID("ITWP"));
  if (pWaypoint == nullptr || pNVI->pBitmap == nullptr) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const S64 U = markSpacing(pNVI, pRow);
  if (U <= 0) return;
  const POINT ptCentre = NAV_DRAW_ptRelative(pWaypoint->pt, pNVI);
  const RingFrame frame(pNVI, bRadar != FALSE);
  NAV_DRAW_vChartColour(pNVI, kRingColour);
  NAV_DRAW_vWidePen(pNVI);
  const char *const apcMarks[3] = {pRow->sNumber, pRow->sNumber2, pRow->sNumber3};
  for (S32 i = 0; i < 3; ++i) {
    const S64 R = U * (i + 1);
    if (!frame.ring(ptCentre, R)) continue;
    // The waypoint's own pixel, found only for a ring that showed, so its centre lies within reach of the box.
    POINT pt = ptCentre;
    NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
    const S64 y = pt.y - pixels(pNVI, bRadar, R);
    if (y < -kLabelMargin) continue;
    const POINT label{pt.x, static_cast<S32>(y)};
    if (nearBitmap(pNVI->pBitmap, label)) putMarkLabel(pNVI, label, apcMarks[i], pRow);
  }
  NAV_DRAW_vRestorePen(pNVI);
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  observe("T_NAV_vRenderWaypointGrid %d", bRadar);
  const WAYPOINT *pWaypoint = markedWaypoint(FCID("IGWP"));
  float fAngle = 0.0f;
  if (pWaypoint == nullptr || pNVI->pBitmap == nullptr ||
      !H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, nullptr, nullptr)) {
    return;
  }
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const S64 U = markSpacing(pNVI, pRow);
  const S64 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
  const POINT c = NAV_DRAW_ptRelative(pWaypoint->pt, pNVI);
  // The turned grid reaches 3U * sqrt 2 from its centre: beyond that nothing of it shows.
  if (U <= 0 || std::llabs(c.x) > L + 5 * U || std::llabs(c.y) > L + 5 * U || 3 * U > 0x3FFFFFFF) return;
  GP_ROTCONTEXT rc{};
  gr_SetRotationAngle(&rc, fAngle);
  const auto turned = [&](S64 x, S64 y) {
    const POINT before{static_cast<S32>(x), static_cast<S32>(y)};
    POINT after{};
    U_NAV_vRotatePoint(&rc, &before, &after);
    return POINT{static_cast<S32>(after.x + static_cast<S64>(c.x)), static_cast<S32>(after.y + static_cast<S64>(c.y))};
  };
  const auto side = [&](POINT a, POINT b) {
    const S32 l = static_cast<S32>(L);
    if ((a.x < -l && b.x < -l) || (a.x > l && b.x > l) || (a.y < -l && b.y < -l) || (a.y > l && b.y > l)) return;
    U_NAV_vClipLineToBox(&a, &b, -l, l);
    NAV_DRAW_vToPixel(&a, pNVI, bRadar);
    NAV_DRAW_vToPixel(&b, pNVI, bRadar);
    NAV_DRAW_vLine(pNVI, a, b);
  };
  NAV_DRAW_vChartColour(pNVI, kRingColour);
  NAV_DRAW_vWidePen(pNVI);
  const char *const apcMarks[3] = {pRow->sNumber, pRow->sNumber2, pRow->sNumber3};
  for (S64 n = 3; n >= -3; --n) {
    const S64 f = n * U;
    side(turned(-3 * U, f), turned(3 * U, f));
    side(turned(f, -3 * U), turned(f, 3 * U));
    if (n >= 0) continue;
    POINT pt = turned(0, f);
    if (!NAV_DRAW_bInside(pt, static_cast<S32>(L))) continue;
    NAV_DRAW_vToPixel(&pt, pNVI, bRadar);
    putMarkLabel(pNVI, pt, apcMarks[-n - 1], pRow);
  }
  NAV_DRAW_vRestorePen(pNVI);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt) {
  observe("T_NAV_vDrawCastingRings %d %d", pt->x, pt->y);
  if (pNVI->nChartScale > 12 || pNVI->pBitmap == nullptr) return;
  float fRadius = 0.0f;
  if (!H_DATABASE_bFetchFloat(FCID("SNCR"), &fRadius, nullptr, nullptr)) fRadius = 0.0f;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const double dMark = std::floor(static_cast<double>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) *
                                  pRow->nMeters / 1024.0);
  const double dDiameter = std::floor(2.0 * fRadius * (pNVI->nPixelsPerMMM / 1048576.0) * dMark / pRow->nMeters + 0.5);
  // A radius beyond any screen draws nothing rather than a wrapped size.
  if (!(dDiameter >= 1.0) || dDiameter > 0x10000) return;
  const U32 u32Diameter = static_cast<U32>(dDiameter);
  G_CIRCLE_vDraw(pNVI->pBitmap, gCOLOR_pcolColorTable[kCastingColour], pt, u32Diameter);
  G_CIRCLE_vDraw(pNVI->pBitmap, gCOLOR_pcolColorTable[kCastingColour], pt, u32Diameter + 1);
}

void NAV_RINGS_vFormatDistance(float fMetres, char *pcText, U32 u32Size) {
  const double d = fMetres;
  // Feet per metre, for both units that count short distances in feet.
  const double dFeet = d * 3.2808333;
  switch (H_DATABASE_CurrentUnits(D_DISTANCE)) {
    case U_STAT_MILES:
      if (dFeet < 1000.0) {
        std::snprintf(pcText, u32Size, "%3.0fft", dFeet);
      } else {
        std::snprintf(pcText, u32Size, "%.2fsm", d / 1609.344);
      }
      break;
    case U_KM:
      if (d < 1000.0) {
        std::snprintf(pcText, u32Size, "%3.0fm", d);
      } else {
        std::snprintf(pcText, u32Size, "%.2fkm", d / 1000.0);
      }
      break;
    case U_NAUT_MILES_M:
      if (d < 1000.0) {
        std::snprintf(pcText, u32Size, "%3.0fm", d);
      } else {
        std::snprintf(pcText, u32Size, "%.2fnm", d / 1852.0);
      }
      break;
    case U_NAUT_MILES_FT:
      if (dFeet < 1000.0) {
        std::snprintf(pcText, u32Size, "%3.0fft", dFeet);
      } else {
        std::snprintf(pcText, u32Size, "%.2fnm", d / 1852.0);
      }
      break;
    default:
      std::snprintf(pcText, u32Size, "%.2fkm", d / 1000.0);
      break;
  }
}

void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist) {
  observe("T_NAV_vDrawProximityFlag %d %d %.1f", pt->x, pt->y, static_cast<double>(WP_Dist));
  BITMAP *pBitmap = pNVI->pBitmap;
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pBitmap == nullptr || pFont == nullptr) return;
  char acText[40];
  NAV_RINGS_vFormatDistance(WP_Dist, acText, sizeof acText);
  const COLOR colText = gCOLOR_pcolColorTable[H_DATABASE_u32ValidOr(FCID("SPAL"), 0) == 2 ? kFlagTextPalette2
                                                                                          : kFlagText];
  const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(pFont, acText));
  const auto W = [](const ICON &i) { return static_cast<S32>(G_ICON_u32GetWidth(&i)); };
  const auto H = [](const ICON &i) { return static_cast<S32>(G_ICON_u32GetHeight(&i)); };
  const S32 wMid = W(PBox_Middle);
  S32 m = wMid > 0 ? (tw - 15 + wMid - 1) / wMid : 0;
  if (tw - 15 <= 0) m = 0;
  BOOLEAN bCursor = FALSE;
  const bool bCursorActive = H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor;
  const S32 nTop = bCursorActive ? kCursorFlagTop : pBitmap->s32ClipTop;
  const bool bLeft = pt->x + W(PBox_R) + W(PBox_End_R) + tw - 15 > pBitmap->s32ClipRight;
  const bool bDown = pt->y + H(PBox_R) - 1 > nTop;

  // The pieces in drawing order, each with its lower-left corner (a turned piece: its anchor), then the text.
  struct Piece {
    const ICON *pIcon;
    POINT at;
    bool bTurned;
  };
  Piece aPieces[64];
  S32 nPieces = 0;
  if (m > 60) return;  // no distance text is that long
  POINT text{};
  S32 nLeft = 0, nRight = 0, nBottom = 0, nTopEdge = 0;  // the flag's extent
  if (!bLeft && !bDown) {
    const S32 y = pt->y + H(PBox_R) - H(PBox_End_R);
    aPieces[nPieces++] = {&PBox_R, *pt, false};
    S32 x = pt->x + W(PBox_R) - 1;
    for (S32 i = 0; i < m; ++i, x += wMid) aPieces[nPieces++] = {&PBox_Middle, {x, y}, false};
    aPieces[nPieces++] = {&PBox_End_R, {x, y}, false};
    text = {pt->x + W(PBox_R) - 9, y + 13};
    nLeft = pt->x, nRight = x + W(PBox_End_R) - 1, nBottom = pt->y, nTopEdge = pt->y + H(PBox_R) - 1;
  } else if (bLeft && !bDown) {
    const POINT start{pt->x - W(PBox_L) + 2, pt->y};
    const S32 y = pt->y + H(PBox_L) - H(PBox_End_L);
    aPieces[nPieces++] = {&PBox_L, start, false};
    S32 x = start.x + 1;
    for (S32 i = 0; i < m; ++i) {
      x -= wMid;
      aPieces[nPieces++] = {&PBox_Middle, {x, y}, false};
    }
    x -= W(PBox_End_L);
    aPieces[nPieces++] = {&PBox_End_L, {x, y}, false};
    text = {x + W(PBox_End_L) - 5, y + 13};
    nLeft = x, nRight = start.x + W(PBox_L) - 1, nBottom = pt->y, nTopEdge = pt->y + H(PBox_L) - 1;
  } else if (!bLeft && bDown) {
    const POINT anchor{pt->x + W(PBox_L), pt->y};
    const S32 y = pt->y - H(PBox_L) + 1;
    aPieces[nPieces++] = {&PBox_L, anchor, true};
    S32 x = anchor.x + 1;
    for (S32 i = 0; i < m; ++i, x += wMid) aPieces[nPieces++] = {&PBox_Middle, {x, y}, false};
    aPieces[nPieces++] = {&PBox_End_R, {x, y}, false};
    text = {anchor.x - 6, anchor.y - H(PBox_L) + 15};
    nLeft = pt->x + 1, nRight = x + W(PBox_End_R) - 1, nBottom = y, nTopEdge = pt->y;
  } else {
    const S32 y = pt->y - H(PBox_R) + 1;
    aPieces[nPieces++] = {&PBox_R, *pt, true};
    S32 x = pt->x - W(PBox_R) + 1;
    for (S32 i = 0; i < m; ++i) {
      x -= wMid;
      aPieces[nPieces++] = {&PBox_Middle, {x, y}, false};
    }
    x -= W(PBox_End_L);
    aPieces[nPieces++] = {&PBox_End_L, {x, y}, false};
    text = {x + W(PBox_End_L) - 3, y + 11};
    nLeft = x, nRight = pt->x, nBottom = y, nTopEdge = pt->y;
  }
  if (nLeft < pBitmap->s32ClipLeft || nRight > pBitmap->s32ClipRight || nBottom < pBitmap->s32ClipBottom ||
      nTopEdge > pBitmap->s32ClipTop) {
    return;
  }
  for (S32 i = 0; i < nPieces; ++i) {
    if (aPieces[i].bTurned) {
      G_ICON_vPutRotated(pBitmap, aPieces[i].pIcon, &aPieces[i].at, G_ICON_ROTATE_180);
    } else {
      G_ICON_vPut(pBitmap, aPieces[i].pIcon, &aPieces[i].at);
    }
  }
  G_STRING_vPut(pBitmap, colText, &text, pFont, acText);
}
