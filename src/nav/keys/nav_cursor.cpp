// The CURSOR key. Positions are Mercator metres: x wraps at the antimeridian, y stops at the projection's
// limit. Scales are pixels per metre x 2^20.
#include "nav/keys/nav_cursor.h"

#include <algorithm>
#include <cmath>

#include "chartlib/nav/nv_navig.h"
#include "chartlib/raster/gp_gl.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "nav/keys/nav_key_settings.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "weather/satweather_nav.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "corvan/point.h"
#include "nmea/ais/ais_nmea.h"
#include "nav/u_nav.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "settings/database.h"
#include "util/datum.h"

namespace {

constexpr S64 kYLimit = NV_Y_LIMIT;
constexpr S64 kOnePixelPerMetre = 1 << 20;
constexpr U16 kNoLink = 0xFFFF;
constexpr double kSnapPixels = 6.0;

// One hold of the key: reset by its first report.
S32 s_nSnapCount = 0;
POINT s_ptLastSnap{};

S32 wrapX(S64 x) { return static_cast<S32>(nv_WrapX(x)); }
// TRUE when y had to be brought back to the limit.
bool clampY(S64 *py) {
  if (*py > kYLimit) {
    *py = kYLimit;
    return true;
  }
  if (*py < -kYLimit) {
    *py = -kYLimit;
    return true;
  }
  return false;
}

// Views in which the cursor moves.
bool isCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  switch (eView) {
    case BIRDS_EYE_VIEW_PRIORITY:
    case CHART_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY:
    case CHART_PLUS_CHART_VIEW_PRIORITY:
    case SATWEATHER_VIEW_PRIORITY:
    case CHART_PLUS_SATWEATHER_VIEW_PRIORITY:
      return true;
    case CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY:
    case RADAR_PLUS_CHART_VIEW_PRIORITY:
      return eSplit == SPLIT_LEFT_WINDOW;
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY:
      return eSplit == SPLIT_RIGHT_WINDOW;
    default:
      return false;
  }
}

// A scale key that is missing, zero or negative moves nothing: the divisions below never see it.
bool scale(FOURCHARID fcid, S32 *pnScale) {
  S32 n = 0;
  if (!H_DATABASE_bFetchS32(fcid, &n, nullptr, nullptr) || n <= 0) {
    log_me("cursor: no usable display scale (%d), the cursor stays", n);
    return false;
  }
  *pnScale = n;
  return true;
}

struct Boat {
  POINT pt;
  double dHeading;
};

bool boat(Boat *pBoat) {
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr)) {
    return false;
  }
  H_DATABASE_bFetchFloat(FCID("IHDC"), &fHeading, nullptr, nullptr);
  pBoat->pt = POINT{nLon, nLat};
  pBoat->dHeading = fHeading;
  return true;
}

// The active cursor with its position and heading.
bool activeCursor(POINT *ppt, double *pdHeading) {
  if (!NAV_bIsTrue(FCID("ICAC"))) return false;
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  if (!H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("ICHD"), &fHeading, nullptr, nullptr)) {
    return false;
  }
  *ppt = POINT{nLon, nLat};
  *pdHeading = fHeading;
  return true;
}

void putCursor(const POINT &pt) {
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
}
void putHeading(double dHeading) {
  H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), static_cast<float>(dHeading), P_NORMAL, D_HEADING, nullptr,
                                    DB_NO_TIMEOUT);
}

void birdsEye(const MSG_KEY_CHANGE *pMsg, const Boat &b) {
  const bool bActive = NAV_bIsTrue(FCID("ICAC"));
  POINT pt = b.pt;
  double dHeading = b.dHeading;
  if (!activeCursor(&pt, &dHeading)) {
    pt = b.pt;
    dHeading = b.dHeading;
  }
  S32 nScale = 0;
  if (!scale(FCID("IBPM"), &nScale)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const S64 d = std::clamp<S64>(8388608 / nScale, 1, 32767);
  const S32 a = static_cast<S32>(std::lround(dHeading));
  // Arithmetic shifts of signed 64-bit products, as the fixed-point step is defined.
  const S64 dx = (d * U_NAV_nIntSin(a) + 32768) >> 16;
  const S64 dy = (d * U_NAV_nIntCos(a) + 32768) >> 16;
  S64 x = pt.x, y = pt.y;
  bool bMoved = false, bTurned = false;
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_NORTH_EAST:
    case CURSOR_NORTH_WEST:
      x = wrapX(x + dx);
      y += dy;
      bMoved = true;
      break;
    case CURSOR_SOUTH_EAST:
    case CURSOR_SOUTH:
    case CURSOR_SOUTH_WEST:
      x = wrapX(x - dx);
      y -= dy;
      bMoved = true;
      break;
    default:
      break;
  }
  clampY(&y);
  switch (pMsg->cursor) {
    case CURSOR_NORTH_EAST:
    case CURSOR_EAST:
    case CURSOR_SOUTH_EAST:
      dHeading = std::fmod(dHeading + 3.0, 360.0);
      bTurned = true;
      break;
    case CURSOR_SOUTH_WEST:
    case CURSOR_WEST:
    case CURSOR_NORTH_WEST:
      dHeading = std::fmod(dHeading + 357.0, 360.0);
      bTurned = true;
      break;
    default:
      break;
  }
  if (!bMoved && !bTurned && !bActive) return;
  T_NAV_vMakeCursorActive();
  putCursor(POINT{static_cast<S32>(x), static_cast<S32>(y)});
  putHeading(dHeading);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  if (pMsg->count == 1) L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

S32 direction(CURSOR_POSITION eCursor) {
  switch (eCursor) {
    case CURSOR_NORTH_EAST: return 45;
    case CURSOR_EAST: return 90;
    case CURSOR_SOUTH_EAST: return 135;
    case CURSOR_SOUTH: return 180;
    case CURSOR_SOUTH_WEST: return 225;
    case CURSOR_WEST: return 270;
    case CURSOR_NORTH_WEST: return 315;
    default: return 0;
  }
}

void offsets(CURSOR_POSITION eCursor, S32 s, S32 *pdx, S32 *pdy) {
  static const S32 kSigns[][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  const U32 u = eCursor >= CURSOR_NORTH && eCursor <= CURSOR_NORTH_WEST ? static_cast<U32>(eCursor) : 0u;
  *pdx = kSigns[u][0] * s;
  *pdy = kSigns[u][1] * s;
}

bool nearLastSnap(S32 nScale, POINT pt) {
  const double dPixels = nScale / static_cast<double>(kOnePixelPerMetre) *
                         T_NAV_fDistanceBetweenPoints(&s_ptLastSnap, &pt);
  return dPixels <= kSnapPixels;
}

void snapTo(POINT pt, S32 n, POINT *pptCursor) {
  *pptCursor = pt;
  s_ptLastSnap = pt;
  s_nSnapCount += n;
}

// Step 6: TRUE when the cursor snapped.
bool snap(S32 nScale, S32 n, U16 u16Path, POINT ptPath, U16 u16Waypoint, POINT *pptCursor) {
  POINT ptWaypoint{};
  if (u16Waypoint != kNoLink) T_NAV_vCopyWaypointPoint(u16Waypoint, &ptWaypoint);
  if (s_nSnapCount == 0) {
    T_NAV_vUpdateCursorWaypoint(u16Waypoint);
    T_NAV_vUpdateCursorWendrix(u16Path);
    if (u16Path != kNoLink) {
      snapTo(ptPath, n, pptCursor);
      return true;
    }
    if (u16Waypoint != kNoLink) {
      snapTo(ptWaypoint, n, pptCursor);
      return true;
    }
    return false;
  }
  if (u16Path != kNoLink) {
    if (!nearLastSnap(nScale, ptPath)) {
      T_NAV_vUpdateCursorWaypoint(kNoLink);
      T_NAV_vUpdateCursorWendrix(u16Path);
      snapTo(ptPath, n, pptCursor);
      return true;
    }
    T_NAV_vUpdateCursorWaypoint(kNoLink);
    T_NAV_vUpdateCursorWendrix(kNoLink);
    return false;
  }
  if (u16Waypoint != kNoLink && nearLastSnap(nScale, ptWaypoint)) u16Waypoint = kNoLink;
  T_NAV_vUpdateCursorWaypoint(u16Waypoint);
  T_NAV_vUpdateCursorWendrix(kNoLink);
  if (u16Waypoint == kNoLink) return false;
  snapTo(ptWaypoint, n, pptCursor);
  return true;
}

// Step 7: TRUE when y had to be clamped.
bool moveFreely(CURSOR_POSITION eCursor, S32 n, bool bWeather, bool bRotate, double dHeading, S32 nScale,
                POINT *pptCursor) {
  S32 dx = 0, dy = 0;
  offsets(eCursor, NAV_nCursorStepPixels(n, bWeather, nScale) * 1024, &dx, &dy);
  if (bRotate) {
    GP_ROTCONTEXT rc{};
    gr_ResetRotationContext(&rc);
    gr_SetRotationAngle(&rc, dHeading);
    SINT rx = 0, ry = 0;
    gr_PutStraightPoint(&rc, dx, dy, &rx, &ry);
    dx = rx;
    dy = ry;
  }
  // A long hold makes the step times 2^20 pass 2^31: 64 bits.
  const S64 mx = static_cast<S64>(dx) * 1024 / nScale;
  const S64 my = static_cast<S64>(dy) * 1024 / nScale;
  S64 y = pptCursor->y + my;
  const bool bClamped = clampY(&y);
  pptCursor->x = wrapX(pptCursor->x + mx);
  pptCursor->y = static_cast<S32>(y);
  return bClamped;
}

void publish(const Boat &b, const POINT &ptCursor) {
  putCursor(ptCursor);
  POSITION pos{};
  nv_MeterToDegr(&ptCursor, &pos);
  NAV_vPublishCursorDegrees(&pos);
  T_NAV_vUpdateCursorDistAndBearing(&b.pt, &ptCursor);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void chartOrWeather(const MSG_KEY_CHANGE *pMsg, const Boat &b, bool bWeather) {
  S32 nScale = 0;
  if (!scale(bWeather ? FCID("IWPM") : FCID("ICPM"), &nScale)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  if (pMsg->cursor == CURSOR_ILLEGAL) return;
  POINT ptCursor{};
  double dHeading = 0.0;
  if (!activeCursor(&ptCursor, &dHeading)) {
    float fChartHeading = 0.0f;
    H_DATABASE_bFetchFloat(FCID("ICHH"), &fChartHeading, nullptr, nullptr);
    dHeading = fChartHeading;
    T_NAV_vMakeCursorActive();
    ptCursor = b.pt;
    putHeading(dHeading);
  }
  U32 u32Orientation = 0;
  H_DATABASE_bFetchU32(FCID("SCOR"), &u32Orientation, nullptr, nullptr);
  const bool bRotate = u32Orientation != 0 && !bWeather;
  S32 n = 1;
  if (pMsg->count <= 1) {
    s_nSnapCount = 0;
  } else {
    n = static_cast<S32>(pMsg->count) - s_nSnapCount;
    if (s_nSnapCount != 0 && T_NAV_nCursorWaypoint() != kNoLink) {
      if (n <= 4) return;  // resting on the waypoint
      s_nSnapCount += n - 1;
      n = 1;
    }
  }
  S32 nDirection = direction(pMsg->cursor);
  if (bRotate) {
    nDirection = U_NAV_nHeadingSum(static_cast<U16>(nDirection), static_cast<S16>(std::lround(dHeading)));
  }
  const S32 nWidth = std::max<S32>(5, 10485760 / nScale);
  const S32 nLength = nWidth + n / nScale;
  POINT ptPath{};
  const U16 u16Path = T_NAV_nFindNearbyWendrixStartEnd(ptCursor.x, ptCursor.y, nWidth, nLength,
                                                       static_cast<U16>(nDirection), &ptPath);
  const U16 u16Waypoint =
      u16Path != kNoLink ? kNoLink : T_NAV_nFindNearbyWaypoint(ptCursor.x, ptCursor.y, nWidth, nLength, nDirection);
  bool bClamped = false;
  if (!snap(nScale, n, u16Path, ptPath, u16Waypoint, &ptCursor)) {
    bClamped = moveFreely(pMsg->cursor, n, bWeather, bRotate, dHeading, nScale, &ptCursor);
  }
  publish(b, ptCursor);
  if (n == 1 || bClamped) L_SEMA_Signal(bClamped ? SEMA_KEYCLICK_BAD : SEMA_KEYCLICK_GOOD);
}

}  // namespace

S32 NAV_nCursorStepPixels(S32 n, BOOLEAN bWeather, S32 nPixelsPerMetreScaled) {
  S32 s = n <= 1 ? 1 : (n <= 10 ? 6 * n - 5 : 2 * n + 35);
  if (bWeather && s > 1) s = 6;
  if (nPixelsPerMetreScaled > kOnePixelPerMetre) {
    const S32 nMin = static_cast<S32>((static_cast<S64>(nPixelsPerMetreScaled) + kOnePixelPerMetre - 1) /
                                      kOnePixelPerMetre);
    s = std::max(s, nMin);
  }
  return s;
}

void NAV_vHandleCursorKey(const MSG_KEY_CHANGE *pMsg) {
  LAYER_ID eView = U_VIEW_eCurrentView();
  SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  if (eView == UNKNOWN_VIEW || eSplit == UNKNOWN_VIEW) {
    eView = U_VIEW_eCurrentView();
    eSplit = U_VIEW_eCurrentSplit();
  }
  Boat b{};
  if (!isCursorView(eView, eSplit) || !boat(&b)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  if (T_NAV_bIsMyBirdsEyeCursorView(eView, eSplit)) {
    birdsEye(pMsg, b);
  } else {
    chartOrWeather(pMsg, b, T_NAV_WEATHER_bIsMyWeatherCursorView(eView, eSplit));
  }
}

S32 NAV_CURSOR_nSnapCountForTest(void) { return s_nSnapCount; }
void NAV_CURSOR_vResetForTest(void) {
  s_nSnapCount = 0;
  s_ptLastSnap = POINT{};
}

void NAV_vPublishCursorDegrees(const POSITION *pPos) {
  double dLat = pPos->lat, dLon = pPos->lon;
  U32 u32Datum = 0;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    WGS84_2_Datum(pPos->lat, pPos->lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(dLat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(dLon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_NO_TIMEOUT);
}
