#include "nav/render/nav_boat.h"

#include <cmath>
#include <cstdio>

#include "autopilot/vantrel_task.h"
#include "chart/view/chart_orientation.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "nav/render/nav_draw.h"
#include "nav/route/nav_route.h"
#include "nav/track.h"
#include "nav/u_nav.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "nmea/nmea_task.h"
#include "settings/database.h"
#include "view/view.h"

namespace {

constexpr float kMovingSpeed = 0.25f;  // metres per second
constexpr U32 kProjectionStandard = 1, kProjectionSingleVector = 2, kProjectionCogSog = 3;
constexpr COLOR kCompassLine = 0x9192;

bool fetchFloat(FOURCHARID fcid, float *pf) { return H_DATABASE_bFetchFloat(fcid, pf, nullptr, nullptr) != FALSE; }
bool fetchU32(FOURCHARID fcid, U32 *pu) { return H_DATABASE_bFetchU32(fcid, pu, nullptr, nullptr) != FALSE; }
bool fetchS32(FOURCHARID fcid, S32 *ps) { return H_DATABASE_bFetchS32(fcid, ps, nullptr, nullptr) != FALSE; }
U32 u32Or(FOURCHARID fcid, U32 u32Default) {
  U32 u = u32Default;
  return fetchU32(fcid, &u) ? u : u32Default;
}
float floatOr(FOURCHARID fcid, float fDefault) {
  float f = fDefault;
  return fetchFloat(fcid, &f) ? f : fDefault;
}

S32 mod360(S32 n) { return ((n % 360) + 360) % 360; }
double mod360(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// p + len x (sin a, cos a), the 16.16 sine and cosine of whole degrees.
POINT along(POINT p, S32 nAngle, S32 nLength) {
  const S64 s = U_NAV_nIntSin(nAngle), c = U_NAV_nIntCos(nAngle);
  return {p.x + static_cast<S32>((nLength * s) >> 16), p.y + static_cast<S32>((nLength * c) >> 16)};
}

// The projection's length: the window's width (less the 160-pixel side bar when the clip starts at x 0), at
// most 9/10 of its height.
S32 projectionLength(const NAV_VIEW_INFO *pNVI) {
  S32 M = pNVI->nWindowWidth;
  if (pNVI->pBitmap != nullptr && pNVI->pBitmap->s32ClipLeft == 0) M -= 160;
  const S32 nLimit = pNVI->nWindowHeight * 9 / 10;
  return M < nLimit ? M : nLimit;
}

S32 boatRelativeHeading(const NAV_VIEW_INFO *pNVI, double dHeading) {
  return mod360(static_cast<S32>(std::lround(dHeading - pNVI->nChartRotation)));
}

const ICON *const s_apBoatIcons[3][9] = {
    {&boat_icon_0_small, &boat_icon_10_small, &boat_icon_20_small, &boat_icon_30_small, &boat_icon_40_small,
     &boat_icon_50_small, &boat_icon_60_small, &boat_icon_70_small, &boat_icon_80_small},
    {&boat_icon_0_medium, &boat_icon_10_medium, &boat_icon_20_medium, &boat_icon_30_medium, &boat_icon_40_medium,
     &boat_icon_50_medium, &boat_icon_60_medium, &boat_icon_70_medium, &boat_icon_80_medium},
    {&boat_icon_0, &boat_icon_10, &boat_icon_20, &boat_icon_30, &boat_icon_40, &boat_icon_50, &boat_icon_60,
     &boat_icon_70, &boat_icon_80},
};

void putTurnedBoat(NAV_VIEW_INFO *pNVI, POINT P, double dHeading) {
  const S32 n = static_cast<S32>(std::floor(mod360(dHeading + 5.0) / 10.0)) % 36;
  const S32 q = n / 9;
  const S32 nSize = pNVI->nChartScale > 21 ? 0 : pNVI->nChartScale < 14 ? 2 : 1;
  const ICON *pIcon = s_apBoatIcons[nSize][n - 9 * q];
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
  const POINT aOffset[4] = {{1 - w / 2, -h / 2}, {-h / 2, w / 2 - 1}, {w / 2 - 1, h / 2}, {h / 2 - 1, -w / 2}};
  const POINT anchor{P.x + aOffset[q].x, P.y + aOffset[q].y};
  G_ICON_vPutRotated(pNVI->pBitmap, pIcon, &anchor, static_cast<G_ICON_ROTATION>(q));
}

void drawStandard(NAV_VIEW_INFO *pNVI, POINT P, POINT B, S32 a, S32 M) {
  const POINT T = along(P, a, M / 4);
  const POINT apex = along(P, a, M / 3);
  const POINT right = along(T, a + 45, M / 48), left = along(T, a - 45, M / 48);
  const POINT outline[] = {B, T, right, apex, left, T};
  for (int nPass = 0; nPass < 2; ++nPass) {
    if (nPass == 0) {
      NAV_DRAW_vWidePen(pNVI);
      NAV_DRAW_vChartColour(pNVI, 7);
    } else {
      NAV_DRAW_vRestorePen(pNVI);
      NAV_DRAW_vChartColour(pNVI, 0);
    }
    gr_SetAbsPenPos(&pNVI->GrContext, outline[0].x, outline[0].y);
    for (const POINT &p : outline) gr_DrawAbsLine(&pNVI->GrContext, p.x, p.y);
  }
}

const double s_adMarkStep[26] = {0,         0,         0,         0,        0,      0,         0,         0,
                                 0.0028409, 0.0056818, 0.0113636, 0.030303, 0.0625, 0.1371212, 0.2935606, 0.5,
                                 1,         2,         4,         8,        15,     30,        60,        130,
                                 215,       500};

struct DistanceUnit {
  const char *pcName;
  double dFactor;
};

// The unit of the marks: the large unit, or its small one below half a statute mile.
DistanceUnit markUnit(double D) {
  const bool bSmall = D < 0.5;
  switch (u32Or(FCID("SUDS"), U_STAT_MILES)) {
    case 2:
      return bSmall ? DistanceUnit{"ft", 5280.0} : DistanceUnit{"sm", 1.0};
    case 3:
    case 32:
      return bSmall ? DistanceUnit{"ft", 5280.0} : DistanceUnit{"nm", 0.8689763};
    case 4:
      return bSmall ? DistanceUnit{"m", 1609.347} : DistanceUnit{"km", 1.6093472};
    case 33:
      return bSmall ? DistanceUnit{"m", 1609.347} : DistanceUnit{"nm", 0.8689763};
    default:
      return {"Unknown", 1.0};
  }
}

void putLabel(NAV_VIEW_INFO *pNVI, POINT anchor, const char *pcText, bool bRightAligned) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  if (pFont == nullptr) return;
  if (bRightAligned) anchor.x -= static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText));
  G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[37], &anchor, pFont, pcText);
}

// The bearing in [0, 360) from a to b on the flat grid.
double gridBearing(POINT a, POINT b) {
  return mod360(std::atan2(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y) * 180.0 / M_PI);
}

// A boat off the screen: whether its heading passes between the two opposite corners of the screen the
// heading's quadrant faces.
bool headingCrossesScreen(const NAV_VIEW_INFO *pNVI, double dHeading) {
  if (pNVI->nPixelsPerMMM <= 0) return false;
  const S64 hx = (400LL << 20) / pNVI->nPixelsPerMMM, hy = (240LL << 20) / pNVI->nPixelsPerMMM;
  const POINT c = pNVI->ptCenterMM;
  const POINT topLeft{static_cast<S32>(c.x - hx), static_cast<S32>(c.y + hy)};
  const POINT bottomRight{static_cast<S32>(c.x + hx), static_cast<S32>(c.y - hy)};
  const POINT topRight{static_cast<S32>(c.x + hx), static_cast<S32>(c.y + hy)};
  const POINT bottomLeft{static_cast<S32>(c.x - hx), static_cast<S32>(c.y - hy)};
  const S32 nQuadrant = static_cast<S32>(mod360(dHeading) / 90.0);
  const bool bDiagonal = nQuadrant == 0 || nQuadrant == 2;
  const double b1 = gridBearing(pNVI->ptBoatMM, bDiagonal ? topLeft : topRight);
  const double b2 = gridBearing(pNVI->ptBoatMM, bDiagonal ? bottomRight : bottomLeft);
  // Between the two along the shorter arc that joins them.
  const double dSpan = mod360(b2 - b1);
  const double dFrom = dSpan <= 180.0 ? b1 : b2;
  const double dWidth = dSpan <= 180.0 ? dSpan : 360.0 - dSpan;
  return mod360(dHeading - dFrom) <= dWidth;
}

void drawCogSog(NAV_VIEW_INFO *pNVI, POINT P, POINT B, S32 a, float fSpeed) {
  const S32 nScale = pNVI->nChartScale;
  const double D = nScale >= 0 && nScale < 26 ? s_adMarkStep[nScale] : 0.0;
  if (D <= 0.0) return;
  const double dHeading = pNVI->fBoatHeading;
  if ((P.x < 0 || P.x > 800 || P.y < 0 || P.y > 480) && !headingCrossesScreen(pNVI, dHeading)) return;
  const DistanceUnit unit = markUnit(D);
  // With north up and the boat heading south the labels change ends, so they stay readable.
  const bool bSwap = u32Or(FCID("SCOR"), 0) == 0 && dHeading > 90.0 && dHeading < 270.0;
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, FALSE);
  for (S32 i = 0; i <= 4; ++i) {
    POINT mark = B;
    if (i > 0) {
      POLAR polar{static_cast<FLOAT>(i * D * 0.86897624190065), static_cast<FLOAT>(dHeading)};
      POINT ptMM{};
      if (nv_PolarToGeographic(pNVI->ptBoatMM, polar, &ptMM) != CL_SUCCESS) return;
      mark = NAV_DRAW_ptRelative(ptMM, pNVI);
      if (!NAV_DRAW_bInside(mark, L)) return;
      NAV_DRAW_vToPixel(&mark, pNVI, FALSE);
    }
    const POINT start = along(mark, a - 90, 18), end = along(mark, a + 90, 18);
    if (i > 0) {
      if (i == 1) {
        NAV_DRAW_vWidePen(pNVI);
        NAV_DRAW_vChartColour(pNVI, 0);
        NAV_DRAW_vLine(pNVI, B, {P.x + 4 * (mark.x - P.x), P.y + 4 * (mark.y - P.y)});
        NAV_DRAW_vRestorePen(pNVI);
      }
      NAV_DRAW_vColourValue(pNVI, gCOLOR_pcolColorTable[32]);
      NAV_DRAW_vLine(pNVI, start, end);
      NAV_DRAW_vLine(pNVI, {start.x, start.y - 1}, {end.x, end.y + 1});
    }
    char acTime[16], acDistance[16];
    if (i == 0) {
      std::snprintf(acTime, sizeof acTime, "min");
      std::snprintf(acDistance, sizeof acDistance, "%s", unit.pcName);
    } else {
      const double dMinutes = i * D * 5280.0 * 0.3048 / fSpeed / 60.0;
      if (dMinutes >= 1400.0) {
        std::snprintf(acTime, sizeof acTime, ">1 Day");
      } else {
        std::snprintf(acTime, sizeof acTime, "%.1f", dMinutes);
      }
      const double dValue = i * D * unit.dFactor;
      std::snprintf(acDistance, sizeof acDistance, dValue < 10.0 ? "%.1f" : "%.0f", dValue);
    }
    const POINT timeEnd = bSwap ? end : start, distanceEnd = bSwap ? start : end;
    putLabel(pNVI, {timeEnd.x + 2, timeEnd.y - 7}, acTime, false);
    putLabel(pNVI, {distanceEnd.x - 2, distanceEnd.y - 7}, acDistance, true);
  }
}

}  // namespace

double NAV_BOAT_dCourseMarkStep(S32 nChartScale) {
  return nChartScale >= 0 && nChartScale < 26 ? s_adMarkStep[nChartScale] : 0.0;
}

void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI) {
  if (NAV_DRAW_bPOSMode()) return;
  const S32 L = NAV_DRAW_s32ScreenLimit(pNVI, FALSE);
  const POINT d = NAV_DRAW_ptRelative(pNVI->ptBoatMM, pNVI);
  if (!NAV_DRAW_bInside(d, L)) {
    if (pNVI->bCursorActive) {
      POINT boat = d, centre{0, 0};
      U_NAV_vClipLineToBox(&boat, &centre, -L, L);
      NAV_DRAW_vToPixel(&boat, pNVI, FALSE);
      NAV_DRAW_vToPixel(&centre, pNVI, FALSE);
      NAV_DRAW_vRestorePen(pNVI);
      NAV_DRAW_vChartColour(pNVI, 21);
      NAV_DRAW_vLine(pNVI, centre, boat);
    }
    return;
  }
  POINT P = d;
  NAV_DRAW_vToPixel(&P, pNVI, FALSE);
  NAV_DRAW_vRestorePen(pNVI);
  if (pNVI->bCursorActive) {
    NAV_DRAW_vChartColour(pNVI, 21);
    NAV_DRAW_vLine(pNVI, P, pNVI->CenterOffset);
  }
  const float fSpeed = floatOr(FCID("ISOG"), 0.0f);
  const bool bCompass = u32Or(FCID("GPSC"), 0) == GPS_TYPE_COMPASS;
  float fCompass = 0.0f;
  const bool bCompassHeading = bCompass && fetchFloat(FCID("IHDC"), &fCompass);
  const S32 H = static_cast<S32>(G_ICON_u32GetHeight(&boat_icon_stationary));
  const POINT B = along(P, boatRelativeHeading(pNVI, pNVI->fBoatHeading), H);
  if (fSpeed < kMovingSpeed && !bCompass) {
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&boat_icon_stationary));
    const POINT corner{P.x - w / 2 - 1, P.y - H / 2};
    G_ICON_vPut(pNVI->pBitmap, &boat_icon_stationary, &corner);
  } else {
    double dIcon = bCompassHeading ? fCompass : pNVI->fBoatHeading;
    if (pNVI->nChartRotation != 0) dIcon -= pNVI->nChartRotation;
    putTurnedBoat(pNVI, P, dIcon);
    if (fSpeed >= kMovingSpeed) {
      const S32 a = boatRelativeHeading(pNVI, pNVI->fBoatHeading);
      const S32 M = projectionLength(pNVI);
      switch (u32Or(FCID("SCCP"), kProjectionStandard)) {
        case kProjectionStandard:
          drawStandard(pNVI, P, B, a, M);
          break;
        case kProjectionSingleVector:
          NAV_DRAW_vWidePen(pNVI);
          NAV_DRAW_vChartColour(pNVI, 0);
          NAV_DRAW_vLine(pNVI, B, along(P, a, M * 5 / 2));
          break;
        case kProjectionCogSog:
          drawCogSog(pNVI, P, B, a, fSpeed);
          break;
        default:
          break;
      }
      NAV_DRAW_vRestorePen(pNVI);
    }
    if (u32Or(FCID("SNHL"), 0) != 0 && bCompassHeading) {
      const S32 c = boatRelativeHeading(pNVI, fCompass);
      const S32 nLength = static_cast<S32>(std::hypot(800.0 - P.x, 480.0 - P.y));
      const POINT from = along(P, c, H / 2), to = along(P, c, nLength);
      NAV_DRAW_vColourValue(pNVI, kCompassLine);
      NAV_DRAW_vLine(pNVI, from, to);
      NAV_DRAW_vLine(pNVI, {from.x, from.y - 1}, {to.x, to.y - 1});
    }
  }
  // The autopilot's lines: the held heading and, while the user turns it, the new one beside the bearing.
  if (u32Or(FCID("IPAH"), 0) != 0 && (u32Or(FCID("SIHL"), 0) != 0 || NAV_state().bDisplayAPNewHeadingLine)) {
    const U32 u32Bearing = static_cast<U32>(floatOr(FCID("IBRG"), 0.0f));
    if (NAV_state().bDisplayAPNewHeadingLine) {
      T_NAV_vRenderHeadingLine(pNVI, u32Bearing, P, H, 8);
      T_NAV_vRenderHeadingLine(pNVI, u32Or(FCID("IPAO"), 0), P, H, 20);
    } else {
      T_NAV_vRenderHeadingLine(pNVI, u32Bearing, P, H, 20);
    }
  }
  NAV_DRAW_vRestorePen(pNVI);
}

void T_NAV_vRenderHeadingLine(NAV_VIEW_INFO *pNVI, U32 nAPHeading, POINT ptBoat, S32 nBowSpaceLength,
                              U32 u32IPColorIndex) {
  const S32 a = mod360(static_cast<S32>(nAPHeading % 360) - pNVI->nChartRotation);
  const S32 M = projectionLength(pNVI);
  NAV_DRAW_vWidePen(pNVI);
  NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(u32IPColorIndex));
  NAV_DRAW_vLine(pNVI, along(ptBoat, a, nBowSpaceLength), along(ptBoat, a, M * 5 / 2));
}

void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const S32 bw = static_cast<S32>(G_ICON_u32GetWidth(&NupBox)), bh = static_cast<S32>(G_ICON_u32GetHeight(&NupBox));
  const S32 aw = static_cast<S32>(G_ICON_u32GetWidth(&NupArrow));
  const S32 ah = static_cast<S32>(G_ICON_u32GetHeight(&NupArrow));
  const bool bNarrow = eView == RADAR_PLUS_CHART_VIEW_PRIORITY || eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY;
  POINT box;
  box.x = bNarrow ? pNVI->nWindowWidth - bw - 10 : 790 - bw;
  box.y = pNVI->pBitmap->s32ClipBottom + (eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY ? 51 : 25);
  G_ICON_vPut(pNVI->pBitmap, &NupBox, &box);
  const S32 nGap = bh > ah ? bh - ah : ah - bh;
  const POINT arrow{box.x + bw - aw / 2 - 4, box.y + bh + nGap / 2 - ah / 2 + 1};
  const POINT centre{arrow.x + aw / 2, arrow.y - ah / 2};
  const double dAngle = T_CHART_s32GetChartOrientationAngle(pNVI->bCursorActive);
  G_ICON_vPutRotatedAngle(pNVI->pBitmap, &NupArrow, &arrow, &centre, dAngle);
}

namespace {

// Limit circles and the corridor in the precision the scale allows: above 0xFFFF pixels per 2^20 metres the
// scale is shifted down and the metres up by the same amount.
struct LimitFrame {
  NAV_VIEW_INFO *pNVI;
  bool bRadar;
  S32 s;  // the shift
  S32 L;  // the clip limit, shifted
  S32 nPixelsPerMMM;
  bool bInside(POINT p) const { return -L <= p.x && p.x <= L && -L <= p.y && p.y <= L; }
  POINT toPixel(POINT p) const {
    if (bRadar) {
      NAV_DRAW_vToPixel(&p, pNVI, TRUE);
    } else {
      U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, nPixelsPerMMM);
    }
    return p;
  }
  POINT shifted(POINT p) const { return {p.x * (1 << s), p.y * (1 << s)}; }
};

LimitFrame limitFrame(NAV_VIEW_INFO *pNVI, bool bRadar) {
  LimitFrame f{pNVI, bRadar, 0, NAV_DRAW_s32ScreenLimit(pNVI, bRadar ? TRUE : FALSE), pNVI->nPixelsPerMMM};
  if (!bRadar && pNVI->nPixelsPerMMM > 0xFFFF) {
    f.s = U_NAV_nIntLog2(pNVI->nPixelsPerMMM) - 15;
    f.nPixelsPerMMM = pNVI->nPixelsPerMMM >> f.s;
    f.L = f.L << f.s;
  }
  return f;
}

// Points every 5 degrees from nFrom to nTo; a point outside the box (limits included) breaks the line.
void drawArc(const LimitFrame &f, POINT ptCentreRel, S32 nRadius, S32 nFrom, S32 nTo) {
  const POINT c = f.shifted(ptCentreRel);
  const S64 R = static_cast<S64>(nRadius) << f.s;
  bool bPrevious = false;
  for (S32 a = nFrom; a <= nTo; a += 5) {
    const POINT p{c.x + static_cast<S32>((R * U_NAV_nIntSin(a)) >> 16), c.y + static_cast<S32>((R * U_NAV_nIntCos(a)) >> 16)};
    if (!f.bInside(p)) {
      bPrevious = false;
      continue;
    }
    const POINT px = f.toPixel(p);
    if (bPrevious) {
      gr_DrawAbsLine(&f.pNVI->GrContext, px.x, px.y);
    } else {
      gr_SetAbsPenPos(&f.pNVI->GrContext, px.x, px.y);
    }
    bPrevious = true;
  }
}

// The 73-point circle; a point outside the box breaks it.
void drawCircle(const LimitFrame &f, POINT ptCentreRel, S32 nRadius) { drawArc(f, ptCentreRel, nRadius, 0, 360); }

void drawClippedSide(const LimitFrame &f, POINT a, POINT b) {
  a = f.shifted(a);
  b = f.shifted(b);
  const S32 L = f.L;
  if ((a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L)) return;
  U_NAV_vClipLineToBox(&a, &b, -L, L);
  NAV_DRAW_vLine(f.pNVI, f.toPixel(a), f.toPixel(b));
}

S32 mercatorMetres(float fMetres, U16 u16Scale) {
  return static_cast<S32>(static_cast<S64>(std::floor(fMetres)) * u16Scale / 1024);
}

// The position of route point n of the current route.
bool routePoint(U32 n, POINT *ppt) {
  const ROUTE &r = NAV_state().tCurrentRoute;
  if (n >= r.nCount || n >= NAV_ROUTE_POINTS) return false;
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(r.anWaypoint[n]);
  if (pWaypoint == nullptr) return false;
  *ppt = pWaypoint->pt;
  return true;
}

}  // namespace

void T_NAV_vRenderAlarmLimits(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const LimitFrame f = limitFrame(pNVI, bRadar != FALSE);
  const U16 S = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
  NAV_DRAW_vWidePen(pNVI);
  float fDrift = 0.0f;
  S32 nLat = 0, nLon = 0;
  if (fetchFloat(FCID("CNDA"), &fDrift) && fDrift > 0.0f && fetchS32(FCID("IDLT"), &nLat) &&
      fetchS32(FCID("IDLN"), &nLon)) {
    NAV_DRAW_vChartColour(pNVI, 20);
    drawCircle(f, NAV_DRAW_ptRelative({nLon, nLat}, pNVI), mercatorMetres(fDrift, S));
  }
  const bool bPilot = u32Or(FCID("IPNO"), 0) != 0;
  float fOffCourse = 0.0f, fArrival = 0.0f;
  const bool bLimits = fetchFloat(bPilot ? FCID("SIOC") : FCID("SNAO"), &fOffCourse) &&
                       fetchFloat(bPilot ? FCID("SIAA") : FCID("SNAA"), &fArrival);
  const U32 u32Leg = u32Or(FCID("INIP"), 0);
  const U32 u32Mode = bPilot ? u32Or(FCID("IPMD"), 0) : 0;
  const bool bWendrix = u32Mode == 1 || u32Mode == 2;
  const bool bContinued = u32Or(FCID("CCNC"), 0) != 0;
  if (bPilot) {
    NAV_DRAW_vColourValue(pNVI, COLOR_vGetVantrelColorDef(16));
  } else {
    NAV_DRAW_vChartColour(pNVI, 20);
  }
  if (!T_NAV_bIsMOBInProgress() && bLimits && (u32Leg != 0 || bWendrix)) {
    POINT ptDestination{};
    bool bDestination = false;
    if (bWendrix) {
      T_VANTREL_vGetWendrixEndPt(&ptDestination);
      bDestination = true;
    } else {
      bDestination = routePoint(u32Leg, &ptDestination);
    }
    // The autopilot following a route announces arrival only at the route's end.
    const bool bLastLeg = !bPilot || bWendrix || NAV_state().tCurrentRoute.nCount == u32Leg + 1;
    if (bDestination && !bContinued && fArrival != 0.0f && bLastLeg) {
      drawCircle(f, NAV_DRAW_ptRelative(ptDestination, pNVI), mercatorMetres(fArrival, S));
    }
    POINT ptOrigin{};
    const NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
    const bool bOrigin = !bWendrix && (pDrawn->bRecalc ? (ptOrigin = pDrawn->ptRecalcOrigin, true)
                                                        : u32Leg > 0 && routePoint(u32Leg - 1, &ptOrigin));
    if (bDestination && bOrigin && fOffCourse != 0.0f && !bContinued && !bPilot) {
      const S32 R = mercatorMetres(fOffCourse, S);
      const S32 T = static_cast<S32>(floatOr(FCID("ITRK"), 0.0f));
      const POINT dst = NAV_DRAW_ptRelative(ptDestination, pNVI), org = NAV_DRAW_ptRelative(ptOrigin, pNVI);
      drawArc(f, dst, R, T - 90, T + 90);
      drawArc(f, org, R, T + 90, T + 270);
      for (S32 b : {T - 90, T + 90}) drawClippedSide(f, along(org, b, R), along(dst, b, R));
    }
  }
  NAV_DRAW_vRestorePen(pNVI);
}

float T_NAV_vGetTargetBearing(U32 Navigation_target) {
  BOOLEAN bLat = FALSE, bLon = FALSE;
  S32 nLat = 0, nLon = 0;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, &bLon, nullptr) || !bLon) {
    return 0.0f;
  }
  POINT ptTarget{};
  if (!routePoint(Navigation_target, &ptTarget)) return 0.0f;
  const POINT ptBoat{nLon, nLat};
  DOUBLE dCourse = 0.0;
  if (nv_RouteAngle(&ptBoat, &ptTarget, &dCourse) != CL_SUCCESS) return 0.0f;
  return static_cast<float>(dCourse);
}
