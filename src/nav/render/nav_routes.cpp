#include "nav/render/nav_routes.h"

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "nav/nav_task.h"
#include "nav/nav_update.h"
#include "nav/render/nav_draw.h"
#include "nav/route/nav_route.h"
#include "nav/u_nav.h"
#include "navdata/routes/nav_route_queries.h"
#include "settings/database.h"

namespace {

U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) ? u : u32Default;
}

// The position of point n of a route; false for a point without a waypoint.
bool pointOf(const ROUTE *pRoute, U32 n, POINT *ppt) {
  if (n >= pRoute->nCount || n >= NAV_ROUTE_POINTS) return false;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(pRoute->anWaypoint[n]);
  if (pWaypoint == nullptr) return false;
  *ppt = pWaypoint->pt;
  return true;
}

U32 pointCount(const ROUTE *pRoute) { return pRoute->nCount < NAV_ROUTE_POINTS ? pRoute->nCount : NAV_ROUTE_POINTS; }

// The route's points relative to the centre into the buffer; the count of those with a waypoint.
S32 relativePoints(const ROUTE *pRoute, const NAV_VIEW_INFO *pNVI, POINT *pptBuffer) {
  S32 n = 0;
  for (U32 i = 0; i < pointCount(pRoute); ++i) {
    POINT pt{};
    if (pointOf(pRoute, i, &pt)) pptBuffer[n++] = NAV_DRAW_ptRelative(pt, pNVI);
  }
  return n;
}

bool routeHolds(const ROUTE *pRoute, U16 u16Link) {
  for (U32 i = 0; i < pointCount(pRoute); ++i) {
    if (pRoute->anWaypoint[i] == u16Link) return true;
  }
  return false;
}

// The line a to b (relative metres) clipped to the screen box, with the pen as it is.
void clippedLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b, BOOLEAN bRadar) {
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
  if ((a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L)) return;
  U_NAV_vClipLineToBox(&a, &b, -L, L);
  NAV_DRAW_vToPixel(&a, pNVI, bRadar);
  NAV_DRAW_vToPixel(&b, pNVI, bRadar);
  NAV_DRAW_vLine(pNVI, a, b);
}

// The legs of the saved route being travelled that the current route has already left behind.
void drawTravelledLegs(const ROUTE *pCurrent, const ROUTE *pSaved, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  bool abTravelled[NAV_ROUTE_POINTS] = {};
  POINT aptSaved[NAV_ROUTE_POINTS] = {};
  bool abHas[NAV_ROUTE_POINTS] = {};
  const U32 n = pointCount(pSaved);
  for (U32 i = 0; i < n; ++i) {
    abTravelled[i] = pCurrent->nCount == 0 || !routeHolds(pCurrent, pSaved->anWaypoint[i]);
    abHas[i] = pointOf(pSaved, i, &aptSaved[i]);
    if (abHas[i]) aptSaved[i] = NAV_DRAW_ptRelative(aptSaved[i], pNVI);
  }
  NAV_DRAW_vWidePen(pNVI);
  NAV_DRAW_vChartColour(pNVI, 7);
  POINT ptOrigin{};
  if (n > 0 && abTravelled[0] && abHas[0] && pointOf(pCurrent, 0, &ptOrigin)) {
    POINT leg[2] = {NAV_DRAW_ptRelative(ptOrigin, pNVI), aptSaved[0]};
    T_NAV_vRenderPolyLineMM(leg, 2, pNVI, bRadar);
  }
  for (U32 i = 1; i < n; ++i) {
    if (!(abTravelled[i - 1] || abTravelled[i]) || !abHas[i - 1] || !abHas[i]) continue;
    POINT leg[2] = {aptSaved[i - 1], aptSaved[i]};
    T_NAV_vRenderPolyLineMM(leg, 2, pNVI, bRadar);
  }
}

// Passed legs, the active leg and the legs still ahead, along the current route's polyline (its points where the
// legs were last restarted included).
void drawLegs(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
  const S32 n = static_cast<S32>(pDrawn->nCount < NAV_DRAWN_ROUTE_POINTS ? pDrawn->nCount : NAV_DRAWN_ROUTE_POINTS);
  if (n == 0) return;
  POINT aptPoints[NAV_DRAWN_ROUTE_POINTS];
  for (S32 i = 0; i < n; ++i) aptPoints[i] = NAV_DRAW_ptRelative(pDrawn->aPoints[i], pNVI);
  const S32 nTarget = static_cast<S32>(pDrawn->nTarget) < n ? static_cast<S32>(pDrawn->nTarget) : n - 1;
  NAV_DRAW_vWidePen(pNVI);
  if (nTarget > 1) {
    NAV_DRAW_vChartColour(pNVI, 7);
    T_NAV_vRenderPolyLineMM(aptPoints, nTarget, pNVI, bRadar);
  }
  if (nTarget > 0) {
    if (u32Or(FCID("IPNE"), 0) != 0) {
      NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(19));
    } else {
      NAV_DRAW_vChartColour(pNVI, 10);
    }
    const S32 nLeg = static_cast<S32>(u32Or(FCID("INIP"), 0));
    POINT active[2] = {aptPoints[nTarget - 1], aptPoints[nTarget]};
    if (NAV_routeState().bStartedRouteInMiddle) {
      active[0] = aptPoints[0];
      active[1] = aptPoints[nLeg < n ? nLeg : n - 1];
    }
    T_NAV_vRenderPolyLineMM(active, 2, pNVI, bRadar);
  }
  if (n - nTarget > 1) {
    NAV_DRAW_vChartColour(pNVI, 21);
    T_NAV_vRenderPolyLineMM(aptPoints + nTarget, n - nTarget, pNVI, bRadar);
  }
}

}  // namespace

void T_NAV_vRenderRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  POINT ptLast{};
  const bool bLast = pointOf(pRoute, pointCount(pRoute) - 1, &ptLast);
  if (!T_NAV_bIsMOBInProgress() && u32Or(FCID("CCNC"), 0) != 0) {
    // Continued navigation: the boat heads straight for the route's end.
    if (bLast) {
      NAV_DRAW_vRestorePen(pNVI);
      NAV_DRAW_vChartColour(pNVI, 20);
      clippedLine(pNVI, NAV_DRAW_ptRelative(pNVI->ptBoatMM, pNVI), NAV_DRAW_ptRelative(ptLast, pNVI), bRadar);
    }
  } else {
    const ROUTE *pSaved = NAV_routeState().pCurrentRoute;
    if (pSaved != nullptr) drawTravelledLegs(pRoute, pSaved, pNVI, bRadar);
    drawLegs(pNVI, bRadar);
  }
  NAV_DRAW_vRestorePen(pNVI);
  if (pNVI->bCursorActive && bLast) {
    NAV_DRAW_vChartColour(pNVI, 21);
    NAV_DRAW_vStartDashes(pNVI);
    const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, bRadar);
    POINT end = NAV_DRAW_ptRelative(ptLast, pNVI);
    POINT centre{0, 0};
    U_NAV_vClipLineToBox(&end, &centre, -L, L);
    NAV_DRAW_vToPixel(&end, pNVI, bRadar);
    NAV_DRAW_vLine(pNVI, end, pNVI->CenterOffset);
    NAV_DRAW_vRestorePen(pNVI);
  }
}

void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bHighlightedRoute) {
  static POINT s_aptBuffer[NAV_ROUTE_POINTS];
  if (pRoute == nullptr || pRoute->nCount == 0) return;
  const S32 n = relativePoints(pRoute, pNVI, s_aptBuffer);
  if (n == 0) return;
  POINT lo = s_aptBuffer[0], hi = s_aptBuffer[0];
  for (S32 i = 1; i < n; ++i) {
    lo = {lo.x < s_aptBuffer[i].x ? lo.x : s_aptBuffer[i].x, lo.y < s_aptBuffer[i].y ? lo.y : s_aptBuffer[i].y};
    hi = {hi.x > s_aptBuffer[i].x ? hi.x : s_aptBuffer[i].x, hi.y > s_aptBuffer[i].y ? hi.y : s_aptBuffer[i].y};
  }
  const S32 W = NAV_DRAW_s32WindowLimit(pNVI, bRadar);
  if (lo.x > W || lo.y > W || hi.x < -W || hi.y < -W) return;
  if (NAV_DRAW_bPOSMode()) return;

  NAV_DRAW_vColourValue(pNVI, bHighlightedRoute ? gCOLOR_pcolColorTable[40] : 0x0008);
  NAV_DRAW_vWidePen(pNVI);
  T_NAV_vRenderPolyLineMM(s_aptBuffer, n, pNVI, bRadar);
  NAV_DRAW_vRestorePen(pNVI);

  const U16 u16First = pRoute->anWaypoint[0];
  POINT ptFirst{};
  char acName[sizeof pRoute->sName + 1] = {};
  if (!pointOf(pRoute, 0, &ptFirst) || !T_NAV_TWR_bGetNameOfLastRouteStartingAt(u16First, acName)) return;
  POINT anchor = NAV_DRAW_ptRelative(ptFirst, pNVI);
  if (!NAV_DRAW_bInside(anchor, NAV_DRAW_s32ScreenLimit(pNVI, bRadar))) return;
  NAV_DRAW_vToPixel(&anchor, pNVI, bRadar);
  anchor.x += 16;
  anchor.y -= 37;
  const bool bCursor = T_NAV_nCursorWaypoint() == u16First;
  if (bRadar) {
    if (T_NAV_nCursorWaypoint() == 0xFFFF) return;
    const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
    if (pFont != nullptr) G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[35], &anchor, pFont, acName);
    return;
  }
  const FONT_DEF *pFont = bCursor ? std_16x17_font_def_ptr.load() : std_11x14_font_def_ptr.load();
  if (pFont == nullptr) return;
  if (bCursor) {
    // The box reaches below the baseline by the font's descender.
    const POINT box{anchor.x, anchor.y - static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
    G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[100], &box, G_STRING_u32GetWidth(pFont, acName) + 1, 19);
  }
  G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[101], &anchor, pFont, acName);
}

void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  if (pRoute == nullptr) return;
  POINT aptPoints[NAV_ROUTE_POINTS];
  const S32 n = relativePoints(pRoute, pNVI, aptPoints);
  if (n == 0) return;
  NAV_DRAW_vChartColour(pNVI, 21);
  NAV_DRAW_vWidePen(pNVI);
  T_NAV_vRenderPolyLineMM(aptPoints, n, pNVI, bRadar);
  NAV_DRAW_vRestorePen(pNVI);
}
