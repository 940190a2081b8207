#include "nav/persp/nav_persp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/chart3d/chart3d_core.h"
#include "chart/chart3d/chart3d.h"
#include "chart/persp/chart_perspective.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/ais/nav_ais.h"
#include "nav/nav_task.h"
#include "nav/persp/nav_persp_view.h"
#include "nav/render/nav_draw.h"
#include "nav/rings/nav_scale_bar.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/tracks/nav_tracks.h"
#include "settings/database.h"

namespace {

constexpr U32 kDepthColour = 28;  // chart colour 28 shows entry 176
constexpr S32 kCrumbSpacing = 3;
constexpr U32 kMmsiEntry = 101;

const ICON *const s_pSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2, &Wpt_Save3, &Wpt_Save4,
                                                  &Wpt_Save5, &Wpt_Save6, &Wpt_Save7, &Wpt_Save8,
                                                  &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};
const ICON *const s_pCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2, &Wpt_Temp3, &Wpt_Temp4,
                                                    &Wpt_Temp5, &Wpt_Temp6, &Wpt_Temp7, &Wpt_Temp8,
                                                    &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
// By family (NAV_AIS_FAMILY order), then plain, grey, red (NAV_AIS_FORM order).
const ICON *const s_apAisIcons[NAV_AIS_FAMILIES][3] = {
    {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red},
    {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red},
    {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red},
    {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red},
    {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red},
    {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red},
    {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red},
    {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red},
};

U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) ? u : u32Default;
}

// The target or grid waypoint named by a link setting; nullptr when unset, none or free.
const WAYPOINT *linkedWaypoint(FOURCHARID fcid) {
  U32 u32Link = NAV_LINK_NONE;
  if (!H_DATABASE_bFetchU32(fcid, &u32Link, nullptr, nullptr) || u32Link == NAV_LINK_NONE) return nullptr;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Link);
  return pWaypoint != nullptr && pWaypoint->u8Status != WP_STATUS_FREE ? pWaypoint : nullptr;
}

// One scale-bar length of a scale in Mercator metres at the centre's latitude.
S64 scaleBarMM(const NAV_VIEW_INFO *pNVI, S32 nScale) {
  const SCALE_BAR_LENGTHS *pBar = T_NAV_pGetScaleBarLengths(nScale);
  return (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * pBar->nMeters) >> 10;
}

// The pin of the path's start or end by palette.
const ICON *pathPin(bool bStart) {
  const bool bBlackPins = u32Or(FCID("SPAL"), 0) == 1;
  if (bStart) return bBlackPins ? &Wpt_pin_start_icon : &Wpt_pin_start_wht_icon;
  return bBlackPins ? &Wpt_pin_end_icon : &Wpt_pin_end_wht_icon;
}

// The points of a circle around a centre, every 5 degrees (and the whole degrees of the stitching).
struct Circle {
  S64 cx, cy, R;
  S32 nShift;
  // A ground point that does not fit 32 bits lies far beyond any horizon.
  bool at(S32 a, POINT *p) const {
    if (nShift < -30) return false;
    const S64 sx = R * U_NAV_nIntSin(a), sy = R * U_NAV_nIntCos(a);
    const S64 x = cx + (nShift >= 0 ? sx >> nShift : sx << -nShift);
    const S64 y = cy + (nShift >= 0 ? sy >> nShift : sy << -nShift);
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    *p = {static_cast<S32>(x), static_cast<S32>(y)};
    return true;
  }
};

// A target ring: joined 5-degree points, stitched over the four whole degrees before every change of visibility.
void drawRing(NAV_PERSP_VIEW &v, S64 cx, S64 cy, S64 R) {
  S64 nR = R;
  S32 nShift = 16;
  NAV_PERSP_vRingShift64(&nR, &nShift);
  const Circle c{cx, cy, nR, nShift};
  auto visibleAt = [&](S32 a, POINT *p) { return c.at(a, p) && v.whole(*p); };
  bool bPrev = false;
  for (S32 a = 0; a <= 360; a += 5) {
    POINT p{};
    const bool bVis = visibleAt(a, &p);
    if (bVis && bPrev) {
      v.lineTo(p, 0);
    } else if (bVis) {
      bool bPlaced = false;
      for (S32 d = a - 4; d < a; ++d) {
        POINT q{};
        if (!visibleAt(d < 0 ? d + 360 : d, &q)) continue;
        if (bPlaced) {
          v.lineTo(q, 0);
        } else {
          v.moveTo(q, 0);
          bPlaced = true;
        }
      }
      if (bPlaced) {
        v.lineTo(p, 0);
      } else {
        v.moveTo(p, 0);
      }
    } else if (bPrev) {
      for (S32 d = a - 4; d < a; ++d) {
        POINT q{};
        if (visibleAt(d, &q)) v.lineTo(q, 0);
      }
    }
    bPrev = bVis;
  }
}

}  // namespace

// The model, as nine polylines: hull sheer and chine, the transom, the cabin, the motor and a mark at the origin.
#define MOVE(x, y, z) {x, y, z, FALSE}
#define LINE(x, y, z) {x, y, z, TRUE}
const COORDINATES_3D Boat3D[NAV_PERSP_BOAT_RECORDS] = {
    MOVE(0, 48, 4), LINE(8, 40, 4), LINE(12, 32, 4), LINE(14, 24, 4), LINE(16, 8, 4), LINE(14, -48, 4),
    LINE(14, -46, 0),
    MOVE(14, -48, 4), LINE(8, -48, 4), LINE(4, -44, 4), LINE(-4, -44, 4), LINE(-8, -48, 4), LINE(-14, -48, 4),
    LINE(-14, -46, 0),
    MOVE(-14, -48, 4), LINE(-16, 8, 4), LINE(-14, 24, 4), LINE(-12, 32, 4), LINE(-8, 40, 4), LINE(0, 48, 4),
    LINE(0, 44, 0), LINE(8, 38, 0), LINE(12, 30, 0), LINE(14, 24, 0), LINE(16, 8, 0), LINE(14, -46, 0),
    LINE(8, -46, 0), LINE(4, -44, 0), LINE(-4, -44, 0), LINE(-8, -46, 0), LINE(-14, -46, 0), LINE(-16, 8, 0),
    LINE(-14, 24, 0), LINE(-12, 30, 0), LINE(-8, 38, 0), LINE(0, 44, 0),
    MOVE(14, 6, 4), LINE(12, -36, 4), LINE(-12, -36, 4), LINE(-14, 6, 4), LINE(-13, 9, 4), LINE(-12, 11, 4),
    LINE(-11, 12, 4), LINE(-10, 13, 4), LINE(-6, 14, 4), LINE(6, 14, 4), LINE(10, 13, 4), LINE(11, 12, 4),
    LINE(12, 11, 4), LINE(13, 9, 4), LINE(14, 6, 4), LINE(12, 7, 7), LINE(8, 8, 8), LINE(-8, 8, 8),
    LINE(-12, 7, 7), LINE(-14, 6, 4),
    MOVE(-2, -49, 0), LINE(-2, -50, 6), LINE(2, -50, 6), LINE(3, -46, 6), LINE(-3, -46, 6), LINE(-2, -50, 6),
    MOVE(2, -50, 6), LINE(2, -49, 0), LINE(-2, -49, 0), LINE(-3, -46, 0), LINE(3, -46, 0), LINE(2, -49, 0),
    MOVE(3, -46, 6), LINE(3, -46, 0),
    MOVE(-3, -46, 6), LINE(-3, -46, 0),
    MOVE(0, 0, 0), LINE(0, 0, 0),
};
#undef MOVE
#undef LINE

const ICON *NAV_PERSP_pTrackpointIcon(S32 nY, S32 nCenterY, BOOLEAN bCurrentTrack) {
  // A view without a centre row has no rows to size by: everything above its bottom counts as far.
  S64 nIndex = nCenterY > 0 ? (static_cast<S64>(nY) * 11) / nCenterY : (nY > 0 ? 10 : 0);
  nIndex = std::clamp<S64>(nIndex, 0, 10);
  return bCurrentTrack ? s_pCurrentTrackpointIcons[nIndex] : s_pSavedTrackpointIcons[nIndex];
}

const ICON *NAV_PERSP_pAisIcon(const ais_DeviceInfo *pAisInfo) {
  return s_apAisIcons[NAV_AIS_eFamily(pAisInfo->aisInfo.ShipType)][NAV_AIS_eForm(pAisInfo)];
}

void NAV_PERSP_vRingShift64(S64 *pnRadius, S32 *pnShift) {
  if (*pnRadius < 32768) {
    *pnShift = 16;
    return;
  }
  const S32 L = NAV_PERSP_nLog2(*pnRadius);
  *pnRadius >>= L - 14;
  *pnShift = 30 - L;  // negative beyond 2^30: the products are shifted left instead
}

void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI) {
  if (pptBuffer == nullptr || nPointCount < 2) return;
  NAV_PERSP_VIEW v(pNVI);
  v.moveTo(pptBuffer[0], 0);
  gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
  gr_SetPixelSize(&pNVI->GrContext, 2);
  for (S32 i = 1; i < nPointCount; ++i) v.lineTo(pptBuffer[i], 0);
}

void T_NAV_vRenderPerspectiveBoat(NAV_VIEW_INFO *pNVI) {
  const bool bSummit = pNVI->bSummitRender != FALSE;
  POINT r = NAV_PERSP_ptRelative(pNVI->ptBoatMM, pNVI);
  if (bSummit) {
    if (!T_CHART_3D_bIn3DView(r, 0, pNVI)) return;
  } else if (!U_NAV_bDistanceLessThanOrEqual(r, NAV_PERSP_nClamp(4 * static_cast<S64>(pNVI->nEyeOffsetMM)))) {
    return;
  }
  // The model keeps the size it has at scale 18 whatever the view's scale.
  const S32 E18 = T_CHART_nCalculateHighwayEyeOffsetMM(18), P18 = T_CHART_nCalculateHighwayPixelsPerMMM(18);
  const S32 nDiff = pNVI->nChartScale - 18;
  if (nDiff < 0) {
    const S32 n = std::min(-nDiff, 31);
    r = {NAV_PERSP_nClamp(static_cast<S64>(r.x) << n), NAV_PERSP_nClamp(static_cast<S64>(r.y) << n)};
  } else if (nDiff > 0) {
    const S32 n = std::min(nDiff, 31);
    r = {r.x >> n, r.y >> n};
  }
  const S32 h = static_cast<S32>(lrintf(pNVI->fBoatHeading));
  const S64 S = static_cast<S64>(U_NAV_nIntSin(h)) * 8, C = static_cast<S64>(U_NAV_nIntCos(h)) * 8;

  GR_CONTEXT *gc = &pNVI->GrContext;
  NAV_VIEW_INFO *pView = pNVI;
  if (bSummit) {
    pView = T_CHART_3D_pPush3DView();
    pView->nEyeOffsetMM = E18;
    T_CHART_3D_vUpdate3DView(pView);
    T_CHART_vSetSummitHighwayViewCustomColor(3);
    gr_SetDrawingTool(gc, BRUSH);
    gr_SetPixelSize(gc, 1);
    gr_SetColor(gc, 31);
  } else {
    gr_SetColor(gc, 22);
  }
  NAV_PERSP_VIEW v(pView, E18, P18, gc);
  for (U32 i = 0; i < NAV_PERSP_BOAT_RECORDS; ++i) {
    const COORDINATES_3D &m = Boat3D[i];
    const POINT p = {static_cast<S32>(r.x + ((m.y * S + m.x * C + 0x8000) >> 16)),
                     static_cast<S32>(r.y + ((m.y * C + 0x8000 - m.x * S) >> 16))};
    if (i == 0 || !m.bDrawLine) {
      v.moveTo(p, m.z * 8);
    } else {
      v.lineTo(p, m.z * 8);
    }
  }
  if (bSummit) {
    T_CHART_3D_pPop3DView();
    gr_SetDrawingTool(gc, STD_PEN);
  }
}

void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color) {
  if (pTrack == nullptr) return;
  U32 u32Visible = 1;
  if (bCurrentTrack && H_DATABASE_bFetchU32(FCID("SCTV"), &u32Visible, nullptr, nullptr) && u32Visible == 0) return;
  const U32 u32Palette = u32Or(FCID("SPAL"), 0);
  if (u32Color == 15 && u32Palette == 1) u32Color = 0;
  else if (u32Color == 12 && u32Palette == 2) u32Color = 15;
  else if (u32Color == 0 && u32Palette == 3) u32Color = 15;

  GR_CONTEXT *gc = &pNVI->GrContext;
  NAV_PERSP_VIEW v(pNVI);
  U16 u16It = 0, u16Depth = 0;
  POINT ptMM{};
  if (u32Style == TRACK_STYLE_BREADCRUMBS) {
    POINT last{-1000, -1000};
    for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &u16It, &ptMM, &u16Depth)) != TRACKPOINT_INVALID;) {
      POINT p = NAV_PERSP_ptRelative(ptMM, pNVI);
      if (!v.whole(p)) continue;
      p = v.project(p, 0);
      if (std::abs(p.x - last.x) <= kCrumbSpacing && std::abs(p.y - last.y) <= kCrumbSpacing) continue;
      last = p;
      if (e != TRACKPOINT_NORMAL) continue;
      const POINT corner{p.x - 1, p.y - 1};
      G_ICON_vPut(pNVI->pBitmap, NAV_PERSP_pTrackpointIcon(p.y, pNVI->CenterOffset.y, bCurrentTrack), &corner);
    }
    return;
  }
  if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) return;
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
  gr_SetColor(gc, u32Color);
  if (u32Style == TRACK_STYLE_SHORT_DASHED_LINE) NAV_DRAW_vStartDashes(pNVI);
  const bool bByDepth = u32Style == TRACK_STYLE_COLOR_BY_DEPTH;
  if (u32Style == TRACK_STYLE_WIDE_LINE || bByDepth) NAV_DRAW_vWidePen(pNVI);
  float fRange = 0.0f;
  if (bByDepth) H_DATABASE_bFetchFloat(FCID("SNTN"), &fRange, nullptr, nullptr);
  bool bPrevNormal = false;
  for (TRACKPOINT_TYPE e; (e = U_NAV_eScanTrack(pTrack, &u16It, &ptMM, &u16Depth)) != TRACKPOINT_INVALID;) {
    const POINT p = NAV_PERSP_ptRelative(ptMM, pNVI);
    if (bByDepth) {
      gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + kDepthColour] =
          NAV_PERSP_colDepth(u16Depth, static_cast<S64>(fRange * 100.0f), u32Palette);
      gr_SetColor(gc, kDepthColour);
    }
    if (bPrevNormal && e == TRACKPOINT_NORMAL) {
      v.lineTo(p, 0);
    } else {
      v.moveTo(p, 0);
    }
    bPrevNormal = e == TRACKPOINT_NORMAL;
  }
  NAV_DRAW_vRestorePen(pNVI);
}

COLOR NAV_PERSP_colDepth(U32 u32Depth, S64 nLimit, U32 u32Palette) {
  if (nLimit <= 0 || static_cast<S64>(u32Depth) > nLimit) return u32Palette == 1 ? 0x0000 : 0xFFE0;
  const U32 c = 255 - static_cast<U32>((static_cast<S64>(u32Depth) * 255) / nLimit);
  return static_cast<COLOR>((c & 0xF800) + ((c * 8) & 0x07E0));
}

void T_NAV_vRenderPerspectiveWendrix(NAV_VIEW_INFO *pNVI, WENDRIX *pWendrix, int nStart, int nEnd, U32 u32Color,
                                     U32 u32Style, BOOLEAN bShowStart, BOOLEAN bShowEnd) {
  if (pWendrix == nullptr || pWendrix->tHeader.nCount == 0 || pWendrix->tHeader.u32DateTime == 0) return;
  // A count from a card or a peer is not trusted beyond the record's points.
  const S32 n = static_cast<S32>(std::min<U32>(pWendrix->tHeader.nCount, NAV_WENDRIX_POINTS));
  NAV_DRAW_vRestorePen(pNVI);
  NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(u32Color > 22 ? 0 : u32Color));
  if (u32Style == WENDRIX_STYLE_WIDE_LINE) NAV_DRAW_vWidePen(pNVI);
  const S32 nFirst = std::max(nStart, 0), nLast = std::min(nEnd, n - 1);
  NAV_PERSP_VIEW v(pNVI);
  for (S32 i = nFirst; i <= nLast; ++i) {
    const POINT p = NAV_PERSP_ptRelative(pWendrix->aTrackPoints[i], pNVI);
    if (i == nFirst) {
      v.moveTo(p, 0);
    } else {
      v.lineTo(p, 0);
    }
  }
  if (bShowStart) T_NAV_vRenderPerspectiveWendrixIcon(pNVI, pWendrix->aTrackPoints[0], pathPin(true));
  if (bShowEnd) T_NAV_vRenderPerspectiveWendrixIcon(pNVI, pWendrix->aTrackPoints[n - 1], pathPin(false));
  NAV_DRAW_vRestorePen(pNVI);
}

void T_NAV_vRenderPerspectiveWendrixIcon(NAV_VIEW_INFO *pNVI, POINT pt, const ICON *pIcon) {
  if (pIcon == nullptr) return;
  NAV_PERSP_VIEW v(pNVI);
  POINT p = NAV_PERSP_ptRelative(pt, pNVI);
  if (!v.whole(p)) return;
  p = v.project(p, 0);
  p.x -= (static_cast<S32>(G_ICON_u32GetWidth(pIcon)) - 1) / 2;
  G_ICON_vPut(pNVI->pBitmap, pIcon, &p);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN) {
  if (pRoute == nullptr) return;
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  const U32 nCurrent = std::min<U32>(pCurrent->nCount, NAV_ROUTE_POINTS);
  const U32 n = std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS);
  POINT apt[NAV_ROUTE_POINTS];
  bool abKnown[NAV_ROUTE_POINTS], abSkipped[NAV_ROUTE_POINTS];
  for (U32 i = 0; i < n; ++i) {
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(pRoute->anWaypoint[i]);
    abKnown[i] = pWaypoint != nullptr;
    apt[i] = abKnown[i] ? NAV_PERSP_ptRelative(pWaypoint->pt, pNVI) : POINT{0, 0};
    abSkipped[i] = std::find(pCurrent->anWaypoint, pCurrent->anWaypoint + nCurrent, pRoute->anWaypoint[i]) ==
                   pCurrent->anWaypoint + nCurrent;
  }
  GR_CONTEXT *gc = &pNVI->GrContext;
  NAV_DRAW_vWidePen(pNVI);
  gr_SetColor(gc, 7);
  auto leg = [&](POINT a, POINT b) {
    POINT ab[2] = {a, b};
    T_NAV_vRenderPerspectivePolyLineMM(ab, 2, pNVI);
  };
  if (n > 0 && abSkipped[0] && abKnown[0] && nCurrent > 0) {
    const WAYPOINT *pStart = T_NAV_pGetWaypoint(pCurrent->anWaypoint[0]);
    if (pStart != nullptr) leg(NAV_PERSP_ptRelative(pStart->pt, pNVI), apt[0]);
  }
  for (U32 i = 1; i < n; ++i) {
    if ((abSkipped[i - 1] || abSkipped[i]) && abKnown[i - 1] && abKnown[i]) leg(apt[i - 1], apt[i]);
  }
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
}

void T_NAV_vRenderPerspectiveAis(ais_DeviceInfo *pAisInfo, NAV_VIEW_INFO *pNVI) {
  if (pAisInfo == nullptr) return;
  const POSITION pos{pAisInfo->aisInfo.Latitude, pAisInfo->aisInfo.Longitude};
  POINT ptMM{};
  if (CL_IsError(nv_DegrToMeter(&pos, &ptMM))) return;
  NAV_PERSP_VIEW v(pNVI);
  POINT p = NAV_PERSP_ptRelative(ptMM, pNVI);
  if (!v.whole(p)) return;
  p = v.project(p, 0);
  const ICON *pIcon = NAV_PERSP_pAisIcon(pAisInfo);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
  p.x -= (w - 1) / 2;
  G_ICON_vPut(pNVI->pBitmap, pIcon, &p);
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pFont == nullptr) return;
  char acMmsi[24];
  std::snprintf(acMmsi, sizeof acMmsi, "%ld", static_cast<long>(pAisInfo->aisInfo.MMSI));
  POINT anchor{p.x + (w - 1) / 2 - static_cast<S32>(G_STRING_u32GetWidth(pFont, acMmsi)) / 2 + 1,
               p.y + static_cast<S32>(G_ICON_u32GetHeight(pIcon)) + 1};
  G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[kMmsiEntry], &anchor, pFont, acMmsi);
}

void T_NAV_vRenderPerspectiveWaypointTarget(NAV_VIEW_INFO *pNVI) {
  const WAYPOINT *pWaypoint = linkedWaypoint(FCID("ITWP"));
  if (pWaypoint == nullptr) return;
  const bool bSummit = pNVI->bSummitRender != FALSE;
  S64 u = scaleBarMM(pNVI, pNVI->nChartScale - 2);
  if (bSummit) u /= 2;
  const POINT wp = NAV_PERSP_ptRelative(pWaypoint->pt, pNVI);
  S64 cx = wp.x, cy = wp.y, E = pNVI->nEyeOffsetMM;
  S32 P = pNVI->nPixelsPerMMM;
  if (P > 65535) {
    const S32 k = U_NAV_nIntLog2(P) - 15;
    P >>= k;
    E <<= k;
    cx <<= k;
    cy <<= k;
    u <<= k;
  }
  GR_CONTEXT *gc = &pNVI->GrContext;
  gr_SetColor(gc, 23);
  NAV_DRAW_vWidePen(pNVI);
  NAV_VIEW_INFO *pView = pNVI;
  if (bSummit) {
    pView = T_CHART_3D_pPush3DView();
    pView->nEyeOffsetMM = NAV_PERSP_nClamp(E);
    T_CHART_3D_vUpdate3DView(pView);
  }
  NAV_PERSP_VIEW v(pView, NAV_PERSP_nClamp(E), P, gc);
  for (S64 m = 1; m <= 3; ++m) drawRing(v, cx, cy, m * u);
  if (bSummit) T_CHART_3D_pPop3DView();
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
}

void T_NAV_vRenderPerspectiveWaypointGrid(NAV_VIEW_INFO *pNVI) {
  const WAYPOINT *pWaypoint = linkedWaypoint(FCID("IGWP"));
  float fAngle = 0.0f;
  if (pWaypoint == nullptr || !H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, nullptr, nullptr)) return;
  const S64 s = scaleBarMM(pNVI, pNVI->nChartScale);
  GP_ROTCONTEXT rc;
  gr_ResetRotationContext(&rc);
  gr_SetRotationAngle(&rc, fAngle);
  GR_CONTEXT *gc = &pNVI->GrContext;
  gr_SetColor(gc, 23);
  NAV_DRAW_vWidePen(pNVI);
  const POINT wp = NAV_PERSP_ptRelative(pWaypoint->pt, pNVI);
  NAV_PERSP_VIEW v(pNVI);
  auto line = [&](S64 x0, S64 y0, S64 x1, S64 y1) {
    const POINT a0{NAV_PERSP_nClamp(x0), NAV_PERSP_nClamp(y0)}, b0{NAV_PERSP_nClamp(x1), NAV_PERSP_nClamp(y1)};
    POINT a, b;
    U_NAV_vRotatePoint(&rc, &a0, &a);
    U_NAV_vRotatePoint(&rc, &b0, &b);
    a = {NAV_PERSP_nClamp(static_cast<S64>(a.x) + wp.x), NAV_PERSP_nClamp(static_cast<S64>(a.y) + wp.y)};
    b = {NAV_PERSP_nClamp(static_cast<S64>(b.x) + wp.x), NAV_PERSP_nClamp(static_cast<S64>(b.y) + wp.y)};
    if (!v.clip(&a, &b)) return;
    const POINT pa = v.project(a, 0), pb = v.project(b, 0);
    gr_SetAbsPenPos(gc, pa.x, pa.y);
    gr_DrawAbsLine(gc, pb.x, pb.y);
  };
  for (S64 k = 3; k >= -3; --k) {
    line(-3 * s, k * s, 3 * s, k * s);
    line(k * s, -3 * s, k * s, 3 * s);
  }
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
}
