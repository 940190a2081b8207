#include "nav/persp/nav_highway.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "autopilot/vantrel_task.h"
#include "chart/chart3d/chart3d_core.h"
#include "chart/chart3d/chart3d.h"
#include "chart/persp/chart_perspective.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "nav/persp/nav_persp.h"
#include "nav/persp/nav_persp_view.h"
#include "nav/render/nav_draw.h"
#include "nav/route/nav_route.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/manager/nav_group_visible.h"
#include "navmgr/nav_edit_draw.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "settings/language.h"

namespace {

constexpr U32 kHeadingMagnetic = 31;  // U_DEG_MAGNETIC
constexpr S32 kPosts = 17;
constexpr U32 kLabelEntry = 32, kWaypointEntry = 98, kTemporaryEntry = 99;
constexpr U32 kNameChars = 11;
constexpr size_t kMostNames = 256;  // waypoint names on one picture: more would not be legible anyway

NAV_HIGHWAY_LOCK_OBSERVER s_pfnLockObserver = nullptr;
NAV_HIGHWAY_POST_OBSERVER s_pfnPostObserver = nullptr;

void lock(MUTEX mutex) {
  L_MUTEX_LockWait(mutex);
  if (s_pfnLockObserver != nullptr) s_pfnLockObserver(static_cast<U32>(mutex), TRUE);
}

void unlock(MUTEX mutex) {
  if (s_pfnLockObserver != nullptr) s_pfnLockObserver(static_cast<U32>(mutex), FALSE);
  L_MUTEX_Unlock(mutex);
}

U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) ? u : u32Default;
}

bool fetchFloat(FOURCHARID fcid, float *pf) { return H_DATABASE_bFetchFloat(fcid, pf, nullptr, nullptr) != FALSE; }

// Metres on the ground to Mercator metres at the centre's latitude.
S64 mercatorMM(const NAV_VIEW_INFO *pNVI, float fMetres) {
  return static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * static_cast<S32>(fMetres) / 1024;
}

void restorePen(NAV_VIEW_INFO *pNVI) {
  gr_SetDrawingTool(&pNVI->GrContext, STD_PEN);
  gr_SetPixelSize(&pNVI->GrContext, 1);
}

// The circles' frame: the view with the scale pre-shifted by k so that the 16.16 products and the projection
// stay in range; points and radii are shifted by the same k. The 3-D view gets the shifted eye offset.
class Prescaled {
 public:
  Prescaled(NAV_VIEW_INFO *pNVI, S32 k)
      : m_pNVI(pNVI),
        m_k(k),
        m_nEye(NAV_PERSP_nClamp(static_cast<S64>(pNVI->nEyeOffsetMM) * (S64{1} << k))),
        m_pPushed(push(pNVI, m_nEye)),
        m_View(m_pPushed != nullptr ? m_pPushed : pNVI, m_nEye, pNVI->nPixelsPerMMM >> k, &pNVI->GrContext) {}
  ~Prescaled() {
    if (m_pPushed != nullptr) T_CHART_3D_pPop3DView();
  }
  Prescaled(const Prescaled &) = delete;
  Prescaled &operator=(const Prescaled &) = delete;
  S64 shift(S64 n) const { return n * (S64{1} << m_k); }
  NAV_PERSP_VIEW &view() { return m_View; }

  // Points every 5 degrees from a0 to a1 around a relative centre (shifted already): visible points are
  // joined, an invisible one lifts the pen.
  void arc(S64 cx, S64 cy, S64 r, S32 a0, S32 a1) {
    GR_CONTEXT *gc = &m_pNVI->GrContext;
    bool bPrev = false;
    for (S32 a = a0; a <= a1; a += 5) {
      const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> 16), y = cy + ((r * U_NAV_nIntCos(a)) >> 16);
      const POINT p{NAV_PERSP_nClamp(x), NAV_PERSP_nClamp(y)};
      const bool bVis = x == p.x && y == p.y && view().whole(p);
      if (bVis) {
        const POINT q = view().project(p, 0);
        if (bPrev) {
          gr_DrawAbsLine(gc, q.x, q.y);
        } else {
          gr_SetAbsPenPos(gc, q.x, q.y);
        }
      }
      bPrev = bVis;
    }
  }
  // A straight line clipped to the visible ground.
  void side(S64 x0, S64 y0, S64 x1, S64 y1) {
    POINT a{NAV_PERSP_nClamp(x0), NAV_PERSP_nClamp(y0)}, b{NAV_PERSP_nClamp(x1), NAV_PERSP_nClamp(y1)};
    if (!view().clip(&a, &b)) return;
    const POINT pa = view().project(a, 0), pb = view().project(b, 0);
    gr_SetAbsPenPos(&m_pNVI->GrContext, pa.x, pa.y);
    gr_DrawAbsLine(&m_pNVI->GrContext, pb.x, pb.y);
  }

 private:
  // The 3-D view gets its own level with the shifted eye offset.
  static NAV_VIEW_INFO *push(NAV_VIEW_INFO *pNVI, S32 nEye) {
    if (!pNVI->bSummitRender) return nullptr;
    NAV_VIEW_INFO *pView = T_CHART_3D_pPush3DView();
    pView->nEyeOffsetMM = nEye;
    T_CHART_3D_vUpdate3DView(pView);
    return pView;
  }
  NAV_VIEW_INFO *m_pNVI;
  S32 m_k;
  S32 m_nEye;
  NAV_VIEW_INFO *m_pPushed;
  NAV_PERSP_VIEW m_View;
};

// The pre-shift of the circles: log2 of the scale less 15 above 65,535 pixels per 2^20 m, held so that no
// radius passes 2^15; never below 0 (a larger radius keeps shift 0 and 64-bit products).
S32 circleShift(const NAV_VIEW_INFO *pNVI, std::initializer_list<S64> radii) {
  if (pNVI->nPixelsPerMMM <= 65535) return 0;
  S32 k = U_NAV_nIntLog2(pNVI->nPixelsPerMMM) - 15;
  for (S64 r : radii) {
    if (r > 0) k = std::min(k, 14 - NAV_PERSP_nLog2(r));
  }
  return std::max(k, 0);
}

const WAYPOINT *routeWaypoint(U32 nIndex) {
  const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
  if (nIndex >= std::min<U32>(pRoute->nCount, NAV_ROUTE_POINTS)) return nullptr;
  return T_NAV_pGetWaypoint(pRoute->anWaypoint[nIndex]);
}

bool mobRunning() { return T_NAV_u16GetMOBWaypoint() != NAV_LINK_NONE; }

// Step 2.
void drawDriftCircle(NAV_VIEW_INFO *pNVI) {
  float fDrift = 0.0f;
  S32 nLat = 0, nLon = 0;
  if (!fetchFloat(FCID("CNDA"), &fDrift) || !(fDrift > 0.0f) ||
      !H_DATABASE_bFetchS32(FCID("IDLT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("IDLN"), &nLon, nullptr, nullptr)) {
    return;
  }
  const S64 r = mercatorMM(pNVI, fDrift);
  const POINT anchor = NAV_PERSP_ptRelative({nLon, nLat}, pNVI);
  gr_SetColor(&pNVI->GrContext, 20);
  NAV_DRAW_vWidePen(pNVI);
  {
    Prescaled f(pNVI, circleShift(pNVI, {r}));
    f.arc(f.shift(anchor.x), f.shift(anchor.y), f.shift(r), 0, 360);
  }
  restorePen(pNVI);
}

// Steps 3 and 4.
void drawLimits(NAV_VIEW_INFO *pNVI) {
  const U32 u32Leg = u32Or(FCID("INIP"), 0);
  const bool bPilot = u32Or(FCID("IPNO"), 0) != 0;
  const U32 u32Mode = bPilot ? u32Or(FCID("IPMD"), 0) : 0;
  const bool bPath = u32Mode == 1 || u32Mode == 2;
  float fOffCourse = 0.0f, fArrival = 0.0f;
  if (mobRunning() || !fetchFloat(bPilot ? FCID("SIOC") : FCID("SNAO"), &fOffCourse) ||
      !fetchFloat(bPilot ? FCID("SIAA") : FCID("SNAA"), &fArrival) || (u32Leg == 0 && !bPath)) {
    return;
  }
  if (u32Or(FCID("CCNC"), 0) != 0) return;
  const S64 ro = mercatorMM(pNVI, fOffCourse), ra = mercatorMM(pNVI, fArrival);
  if (bPilot) {
    NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(16));
  } else {
    gr_SetColor(&pNVI->GrContext, 20);
  }
  NAV_DRAW_vWidePen(pNVI);
  {
    Prescaled f(pNVI, circleShift(pNVI, {ra, ro}));
    // The arrival point: the path's end, or waypoint L (while the autopilot follows a route only the last).
    POINT ptArrival{};
    bool bArrival = false;
    if (bPath) {
      T_VANTREL_vGetWendrixEndPt(&ptArrival);
      bArrival = true;
    } else if (const WAYPOINT *p = routeWaypoint(u32Leg);
               p != nullptr && (!bPilot || T_NAV_pGetCurrentRoute()->nCount == u32Leg + 1)) {
      ptArrival = p->pt;
      bArrival = true;
    }
    if (fArrival != 0.0f && bArrival) {
      const POINT c = NAV_PERSP_ptRelative(ptArrival, pNVI);
      f.arc(f.shift(c.x), f.shift(c.y), f.shift(ra), 0, 360);
    }
    const WAYPOINT *pDest = routeWaypoint(u32Leg);
    const WAYPOINT *pFrom = u32Leg >= 1 ? routeWaypoint(u32Leg - 1) : nullptr;
    if (fOffCourse != 0.0f && pDest != nullptr && pFrom != nullptr) {
      const NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
      const POINT o = NAV_PERSP_ptRelative(pDrawn->bRecalc ? pDrawn->ptRecalcOrigin : pFrom->pt, pNVI);
      const POINT d = NAV_PERSP_ptRelative(pDest->pt, pNVI);
      float fTrack = 0.0f;
      fetchFloat(FCID("ITRK"), &fTrack);
      const S32 t = static_cast<S32>(fTrack);
      const S64 ox = f.shift(o.x), oy = f.shift(o.y), dx = f.shift(d.x), dy = f.shift(d.y), r = f.shift(ro);
      f.arc(dx, dy, r, t - 90, t + 90);
      f.arc(ox, oy, r, t + 90, t + 270);
      for (S32 b : {t - 90, t + 90}) {
        const S64 sx = (r * U_NAV_nIntSin(b)) >> 16, sy = (r * U_NAV_nIntCos(b)) >> 16;
        f.side(ox + sx, oy + sy, dx + sx, dy + sy);
      }
    }
  }
  restorePen(pNVI);
}

// Step 5.
void drawRoute(NAV_VIEW_INFO *pNVI) {
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  const U32 nCount = std::min<U32>(pCurrent->nCount, NAV_ROUTE_POINTS);
  if (nCount < 2) return;
  const bool bPilotNav = u32Or(FCID("IPNE"), 0) != 0;
  GR_CONTEXT *gc = &pNVI->GrContext;
  if (!mobRunning() && u32Or(FCID("CCNC"), 0) != 0) {
    const WAYPOINT *pLast = routeWaypoint(nCount - 1);
    if (pLast != nullptr) {
      NAV_PERSP_VIEW v(pNVI);
      POINT a = NAV_PERSP_ptRelative(pNVI->ptBoatMM, pNVI), b = NAV_PERSP_ptRelative(pLast->pt, pNVI);
      if (v.clip(&a, &b)) {
        gr_SetColor(gc, 20);
        gr_SetDrawingTool(gc, BRUSH);
        gr_SetPixelSize(gc, 1);
        const POINT pa = v.project(a, 0), pb = v.project(b, 0);
        gr_SetAbsPenPos(gc, pa.x, pa.y);
        gr_DrawAbsLine(gc, pb.x, pb.y);
      }
    }
    restorePen(pNVI);
    return;
  }
  ROUTE *pStored = NAV_routeState().pCurrentRoute;
  if (pStored != nullptr) T_NAV_vRenderPerspectiveSkipedLeg(pStored, pNVI, FALSE);
  const NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
  const S32 n = static_cast<S32>(std::min<U32>(pDrawn->nCount, NAV_DRAWN_ROUTE_POINTS));
  if (n > 0) {
    POINT apt[NAV_DRAWN_ROUTE_POINTS];
    for (S32 i = 0; i < n; ++i) apt[i] = NAV_PERSP_ptRelative(pDrawn->aPoints[i], pNVI);
    const S32 nTarget = std::min(static_cast<S32>(std::min<U32>(pDrawn->nTarget, NAV_DRAWN_ROUTE_POINTS)), n - 1);
    gr_SetColor(gc, 7);
    T_NAV_vRenderPerspectivePolyLineMM(apt, nTarget, pNVI);
    if (nTarget > 0) {
      if (bPilotNav) {
        NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(19));
      } else {
        gr_SetColor(gc, 10);
      }
      T_NAV_vRenderPerspectivePolyLineMM(apt + nTarget - 1, 2, pNVI);
    }
    gr_SetColor(gc, 21);
    T_NAV_vRenderPerspectivePolyLineMM(apt + nTarget, n - nTarget, pNVI);
  }
  restorePen(pNVI);
}

// Step 6: one stored track at a time in the loader's buffer, only those whose box comes near the view.
void drawSavedTracks(NAV_VIEW_INFO *pNVI) {
  const S32 nRadius =
      pNVI->bSummitRender ? pNVI->nHorizonMM : NAV_PERSP_nClamp(4 * static_cast<S64>(pNVI->nEyeOffsetMM));
  S32 nIndex = -1;
  TRACK_HEADER *pHeader = nullptr;
  while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, nRadius, &nIndex, &pHeader)) {
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<U32>(nIndex));
    T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(static_cast<U32>(nIndex))),
                                  static_cast<U32>(T_NAV_nGetTrackColor(static_cast<U32>(nIndex))));
    T_NAV_NVRAM_vReleaseTrack();
  }
}

// A waypoint name for the perspective: where it goes, and how far from the reference point its waypoint lies.
struct PERSP_LABEL {
  POINT anchor;
  S32 nWidth;
  COLOR colour;
  S64 s64Distance2;
  char acName[kNameChars + 1];
};

// Step 8. Names come after every pin, nearest first; with waypoint decluttering on (as on the chart) a name
// that would cover one already written is left out, so the farther of two never prints over the nearer.
void drawWaypoints(NAV_VIEW_INFO *pNVI) {
  const bool bDeclutter = u32Or(FCID("SNWD"), 1) != 0;
  const ICON *pPin = u32Or(FCID("SPAL"), 0) == 1 ? &Wpt_pin_blk_icon : &Wpt_pin_icon;
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pPin)), h = static_cast<S32>(G_ICON_u32GetHeight(pPin));
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  NAV_PERSP_VIEW v(pNVI);
  std::vector<PERSP_LABEL> aLabels;
  S32 nIndex = -1;
  WAYPOINT *pWaypoint = nullptr;
  while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
    const U32 u32Status = pWaypoint->u8Status;
    const bool bTemporary = u32Status == WP_STATUS_TEMPORARY;
    if (pWaypoint->bHide && !bTemporary) continue;
    if (T_NAV_TWR_bIsLocalWaypoint(static_cast<U32>(nIndex)) && !bTemporary &&
        !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex))) {
      continue;
    }
    COLOR colour;
    if (u32Status == WP_STATUS_NORMAL || u32Status == WP_STATUS_MOB) {
      colour = gCOLOR_pcolColorTable[kWaypointEntry];
    } else if (bTemporary) {
      colour = gCOLOR_pcolColorTable[kTemporaryEntry];
    } else {
      continue;
    }
    const POINT rel = NAV_PERSP_ptRelative(pWaypoint->pt, pNVI);
    if (!v.whole(rel)) continue;
    POINT p = v.project(rel, 0);
    p.x -= (w - 1) / 2;
    G_ICON_vPut(pNVI->pBitmap, pPin, &p);
    if (pFont == nullptr) continue;
    PERSP_LABEL &label = aLabels.emplace_back();
    const size_t szName = strnlen(pWaypoint->sName, kNameChars);
    std::memcpy(label.acName, pWaypoint->sName, szName);
    label.acName[szName] = '\0';
    label.nWidth = static_cast<S32>(T_NAV_EDIT_u32GetWidthWaypointName(pFont, label.acName));
    label.anchor = {p.x + (w - 1) / 2 - label.nWidth / 2 + 1, p.y + h + 1};
    label.colour = colour;
    label.s64Distance2 = static_cast<S64>(rel.x) * rel.x + static_cast<S64>(rel.y) * rel.y;
  }
  std::stable_sort(aLabels.begin(), aLabels.end(),
                   [](const PERSP_LABEL &a, const PERSP_LABEL &b) { return a.s64Distance2 < b.s64Distance2; });
  // The rows the font's glyphs take from an anchor; a name's box is those rows over its width.
  const S32 nBelow = pFont != nullptr ? static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont)) : 0;
  const S32 nRows = pFont != nullptr ? static_cast<S32>(G_FONTS_u32GetHeight(pFont)) : 0;
  std::vector<std::array<S32, 4>> aWritten;  // left, bottom, right, top
  for (PERSP_LABEL &label : aLabels) {
    if (bDeclutter) {
      if (aWritten.size() >= kMostNames) break;
      const std::array<S32, 4> box{label.anchor.x, label.anchor.y - nBelow, label.anchor.x + label.nWidth - 1,
                                   label.anchor.y - nBelow + nRows - 1};
      if (std::any_of(aWritten.begin(), aWritten.end(), [&](const std::array<S32, 4> &o) {
            return box[0] <= o[2] && o[0] <= box[2] && box[1] <= o[3] && o[1] <= box[3];
          })) {
        continue;
      }
      if (label.nWidth > 0) aWritten.push_back(box);
    }
    T_NAV_EDIT_vRenderWyptRteTrkName(pNVI->pBitmap, label.colour, &label.anchor, pFont, label.acName);
  }
}

// Step 9.
void drawAisTargets(NAV_VIEW_INFO *pNVI) {
  U32 u32Show = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SAIS"), &u32Show, &bValid, nullptr) || !bValid || u32Show == 0) return;
  lock(RES_AIS_DATA);
  ais_DeviceInfo *pTarget = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pTarget); ++i) T_NAV_vRenderPerspectiveAis(pTarget, pNVI);
  unlock(RES_AIS_DATA);
}

// Step 10.
void drawAutopilotPath(NAV_VIEW_INFO *pNVI) {
  lock(RES_NAV_DATA);
  const ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
  WENDRIX *pWendrix = nav.pWendrix;
  if (pWendrix != nullptr && pWendrix->tHeader.nCount > 0) {
    const U32 n = std::min<U32>(pWendrix->tHeader.nCount, NAV_WENDRIX_POINTS);
    const S32 nLast = static_cast<S32>(n) - 1;
    const U32 u32Color = pWendrix->tHeader.u32Color, u32Style = pWendrix->tHeader.u32Style;
    if (nav.eWndxType == WENDRIX_TYPE_FTC) {
      T_NAV_vRenderPerspectiveWendrix(pNVI, pWendrix, 0, nLast, u32Color, u32Style, FALSE, FALSE);
    } else if (nav.eWndxType == WENDRIX_TYPE_RECORDING) {
      T_NAV_vRenderPerspectiveWendrix(pNVI, pWendrix, 0, nLast, u32Color, u32Style, TRUE, FALSE);
    } else if (nav.eWndxType == WENDRIX_TYPE_REGULAR && nav.u16wpt != NAV_LINK_NONE &&
               // The motor's index is not bounded: one past the path's points counts as none.
               nav.u32ClosestTP < n && !NAV_DRAW_bPOSMode()) {
      const S32 nClosest = static_cast<S32>(nav.u32ClosestTP);
      T_NAV_vRenderPerspectiveWendrix(pNVI, pWendrix, 0, nLast, u32Color, u32Style, TRUE, TRUE);
      const WAYPOINT *pJoin = T_NAV_pGetWaypoint(nav.u16wpt);
      if (pJoin != nullptr) {
        POINT line[2] = {NAV_PERSP_ptRelative(pJoin->pt, pNVI),
                         NAV_PERSP_ptRelative(pWendrix->aTrackPoints[nClosest], pNVI)};
        NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(19));
        T_NAV_vRenderPerspectivePolyLineMM(line, 2, pNVI);
        restorePen(pNVI);
      }
      T_NAV_vRenderPerspectiveWendrix(pNVI, pWendrix, nav.bToStart ? 0 : nClosest, nav.bToStart ? nClosest : nLast,
                                      19, WENDRIX_STYLE_WIDE_LINE, TRUE, TRUE);
    }
  }
  unlock(RES_NAV_DATA);
}

// The offset of a compass post at R = 4 x eye offset (2^(scale - 4) m) along a 16.16 sine or cosine.
S64 postOffset(const NAV_VIEW_INFO *pNVI, S32 n16) {
  if (pNVI->bSummitRender) return (static_cast<S64>(pNVI->nHorizonMM) * n16) >> 16;
  const S32 nScale = pNVI->nChartScale;
  const S64 v = 4 * static_cast<S64>(n16);
  if (nScale < 22) return v >> std::min(22 - nScale, 63);
  return v * (S64{1} << std::min(nScale - 22, 31));
}

}  // namespace

void NAV_HIGHWAY_vSetLockObserverForTest(NAV_HIGHWAY_LOCK_OBSERVER pfnObserver) { s_pfnLockObserver = pfnObserver; }
void NAV_HIGHWAY_vSetPostObserverForTest(NAV_HIGHWAY_POST_OBSERVER pfnObserver) { s_pfnPostObserver = pfnObserver; }

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI) {
  S32 m = 0;
  float fVariation = 0.0f;
  if (u32Or(FCID("SUHD"), 0) == kHeadingMagnetic && fetchFloat(FCID("IMGV"), &fVariation)) {
    m = static_cast<S32>(lrintf(fVariation));
  }
  const S32 h = static_cast<S32>(lrintf(pNVI->fHeading));
  const S32 a0 = static_cast<S32>((((static_cast<S64>(h) - m) / 5 * 5 + 320) % 360 + 360) % 360);
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  const U32 nLang = nCurrentLanguage();
  const COLOR colLabel = gCOLOR_pcolColorTable[kLabelEntry];
  NAV_PERSP_VIEW v(pNVI);
  for (S32 i = 0; i < kPosts; ++i) {
    const S32 a = (a0 + 5 * i) % 360;
    const S32 t = a + m;  // the post stands at the true bearing
    const S64 x = postOffset(pNVI, U_NAV_nIntSin(t)), y = postOffset(pNVI, U_NAV_nIntCos(t));
    const POINT ptRel{NAV_PERSP_nClamp(x), NAV_PERSP_nClamp(y)};
    const bool bIn = pNVI->bSummitRender
                         ? T_CHART_3D_bIn3DView(ptRel, 8, pNVI) && T_CHART_3D_bIn3DView(ptRel, 4, pNVI)
                         : (v.sides(ptRel) & (PERSP_FAIL_RIGHT | PERSP_FAIL_LEFT)) == 0;
    if (s_pfnPostObserver != nullptr) s_pfnPostObserver(a, t, bIn ? TRUE : FALSE);
    if (!bIn) continue;
    POINT p = v.project(ptRel, 0);
    p.x -= 1;
    const bool bLarge = a % 15 == 0;
    G_ICON_vPut(pNVI->pBitmap, bLarge ? &PostLrg_icon : &PostSm_icon, &p);
    if (!bLarge || pFont == nullptr) continue;
    char acLabel[8];
    const ARRAY_OF_STRING_PTRS *pLetter = a == 0 ? &Direction_N : a == 90 ? &Direction_E : a == 180 ? &Direction_S
                                        : a == 270 ? &Direction_W : nullptr;
    if (pLetter != nullptr) {
      std::snprintf(acLabel, sizeof acLabel, "%s", (*pLetter)[nLang < NUMBER_OF_LANGUAGES ? nLang : 0]);
    } else {
      std::snprintf(acLabel, sizeof acLabel, "%03d", static_cast<int>(a));
    }
    POINT anchor{p.x - static_cast<S32>(G_STRING_u32GetWidth(pFont, acLabel)) / 2 + 2,
                 p.y + static_cast<S32>(G_ICON_u32GetHeight(&PostLrg_icon)) + 1};
    G_STRING_vPut(pNVI->pBitmap, colLabel, &anchor, pFont, acLabel);
  }
}

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI) {
  lock(RES_NAV_DATA);
  T_NAV_vRenderPerspectiveWaypointTarget(pNVI);
  T_NAV_vRenderPerspectiveWaypointGrid(pNVI);
  drawDriftCircle(pNVI);
  drawLimits(pNVI);
  drawRoute(pNVI);
  drawSavedTracks(pNVI);
  U32 u32Style = 0, u32Colour = 0;
  if (!H_DATABASE_bFetchU32(FCID("SNCP"), &u32Style, nullptr, nullptr)) u32Style = 0;
  if (!H_DATABASE_bFetchU32(FCID("SNCC"), &u32Colour, nullptr, nullptr)) u32Colour = 0;
  T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32Style, u32Colour);
  drawWaypoints(pNVI);
  drawAisTargets(pNVI);
  drawAutopilotPath(pNVI);
  T_NAV_vRenderPerspectiveBoat(pNVI);
  unlock(RES_NAV_DATA);
}
