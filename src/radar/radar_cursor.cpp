// The radar cursor: moved in screen pixels over the radar picture, turned into a chart position from the boat's
// position and heading, published in the shared cursor settings and refreshed every second.
#include <algorithm>
#include <cmath>

#include "chartlib/nav/nv_navig.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "radar/radar_internal.h"
#include "util/datum.h"

namespace {

constexpr S32 kWorldX = 20038300;
constexpr S32 kWorldY = 15433198;
constexpr double kDegToRad = 3.141592653589793 / 180.0;
constexpr U32 kNoWaypoint = 0xFFFF;

// (x, y) turned clockwise by the heading: screen up becomes the boat's heading.
POINT rotate(S32 x, S32 y, float fHeading) {
  const double h = fHeading * kDegToRad;
  return {static_cast<S32>(std::lround(x * std::cos(h) + y * std::sin(h))),
          static_cast<S32>(std::lround(-x * std::sin(h) + y * std::cos(h)))};
}

S32 wrapX(S64 x) {
  if (x > kWorldX) x -= 2 * static_cast<S64>(kWorldX);
  if (x < -kWorldX) x += 2 * static_cast<S64>(kWorldX);
  return static_cast<S32>(x);
}

S32 directionDegrees(CURSOR_POSITION e) {
  return e >= CURSOR_NORTH && e <= CURSOR_NORTH_WEST ? (static_cast<S32>(e) - 1) * 45 : 0;
}

}  // namespace

void T_RADAR_vMakeCursorInactive(void) {
  // 'ICAC' is shared with the chart's cursor: a view change ends only the radar's own.
  BOOLEAN bActive = FALSE;
  if (g_radar.bCursorOwned && H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive) {
    U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_EXIT | KEY_BIT_INFO);
    RADAR_vWriteU32("ICAC", FALSE);
  }
  g_radar.bCursorOwned = FALSE;
}

void T_RADAR_vHandleCursor(CURSOR_POSITION eDirection, U32 u32Count, BOOLEAN bMove) {
  const WINDOW_LOCATION &w = g_radar.CursorWindow;
  const POINT c = RADAR_ptCentre(w);
  S32 s32Lat = 0, s32Lon = 0;
  float fHeading = 0.0f;
  if (!T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT) || !RADAR_bFetchS32("ILAT", &s32Lat) ||
      !RADAR_bFetchS32("ILON", &s32Lon) || !RADAR_bFetchFloat("IHDG", &fHeading)) {
    if (bMove) RADAR_vBadClick();
    return;
  }
  BOOLEAN bActive = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr)) {
    if (!bMove) return;
    bActive = FALSE;
  }
  if (eDirection == CURSOR_ILLEGAL) return;
  float f = 0.0f;
  if (RADAR_bFetchFloat("IHDC", &f)) fHeading = f;

  S32 s32CursorLat = 0, s32CursorLon = 0;
  float fRefHeading = 0.0f;
  if (!bActive || !g_radar.bCursorOwned || !RADAR_bFetchS32("ICLT", &s32CursorLat) || !RADAR_bFetchS32("ICLN", &s32CursorLon) ||
      !RADAR_bFetchFloat("ICHD", &fRefHeading)) {
    fRefHeading = fHeading;
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
    g_radar.ptCurrentCursorPosition = c;
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_EXIT | KEY_BIT_INFO, KEY_DOWN, TRUE, TRUE, NOT_CURSOR_KEY, REGISTER_VIEW);
    RADAR_vWriteU32("ICAC", TRUE);
    g_radar.bCursorOwned = TRUE;
    g_radar.u32CursorWaypoint = kNoWaypoint;
  }

  POINT &p = g_radar.ptCurrentCursorPosition;
  if (bMove) {
    const S32 s = u32Count <= 1 ? 1 : 6;
    static const S32 kDx[] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    static const S32 kDy[] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    if (eDirection >= CURSOR_NORTH && eDirection <= CURSOR_NORTH_WEST) {
      p.x += kDx[eDirection] * s;
      p.y += kDy[eDirection] * s;
    }
    const S32 hw = static_cast<S32>(G_ICON_u32GetWidth(&RadarCursor_icon)) / 2;
    const S32 hh = static_cast<S32>(G_ICON_u32GetHeight(&RadarCursor_icon)) / 2;
    p.x = std::clamp(p.x, w.s32ClipLeft + hw, w.s32ClipRight - hw);
    p.y = std::clamp(p.y, w.s32ClipBottom + hh, w.s32ClipTop - hh);
  } else {
    fRefHeading = fHeading;
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  }

  const float ppm = g_radar.fPixelsPerMM;
  S32 dx = ppm > 0.0f ? static_cast<S32>((p.x - c.x) / ppm) : 0;
  S32 dy = ppm > 0.0f ? static_cast<S32>((p.y - c.y) / ppm) : 0;
  const BOOLEAN bNorthUp = g_radar.eRadarOrientation == RADAR_NORTHUP;
  if (!bNorthUp) {
    const POINT r = rotate(dx, dy, fRefHeading);
    dx = r.x;
    dy = r.y;
  }
  POINT ptCursor{wrapX(static_cast<S64>(s32Lon) + dx),
                 static_cast<S32>(std::clamp<S64>(static_cast<S64>(s32Lat) + dy, -kWorldY, kWorldY))};

  BOOLEAN bSnap = FALSE;
  H_DATABASE_bFetchBoolean(FCID("SRWO"), &bSnap, nullptr, nullptr);
  if (bSnap && ppm > 0.0f) {
    const S32 s32Dir = (directionDegrees(bMove ? eDirection : CURSOR_ILLEGAL) +
                        (bNorthUp ? 0 : static_cast<S32>(fRefHeading))) % 360;
    if (g_radar.u32CursorWaypoint != kNoWaypoint) {
      const double d = std::hypot(static_cast<double>(ptCursor.x) - g_radar.ptLastSnap.x,
                                  static_cast<double>(ptCursor.y) - g_radar.ptLastSnap.y);
      if (d * ppm > 10.0) g_radar.u32CursorWaypoint = kNoWaypoint;
    }
    if (g_radar.u32CursorWaypoint == kNoWaypoint) {
      const S32 s32Box = static_cast<S32>(10.0f / ppm);
      const U16 u16 = T_NAV_nFindNearbyWaypoint(ptCursor.x, ptCursor.y, s32Box, s32Box, s32Dir);
      const WAYPOINT *pWpt = u16 != kNoWaypoint ? T_NAV_pGetWaypoint(u16) : nullptr;
      if (pWpt != nullptr) {
        g_radar.u32CursorWaypoint = u16;
        ptCursor = pWpt->pt;
        g_radar.ptLastSnap = ptCursor;
        POINT o{static_cast<S32>(wrapX(static_cast<S64>(ptCursor.x) - s32Lon)), ptCursor.y - s32Lat};
        if (!bNorthUp) o = rotate(o.x, o.y, -fRefHeading);
        p = {c.x + static_cast<S32>(o.x * ppm), c.y + static_cast<S32>(o.y * ppm)};
      }
    }
  }

  H_DATABASE_bUpdateValueS32(FCID("ICLN"), ptCursor.x, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLT"), ptCursor.y, P_NORMAL);
  POSITION pos{};
  nv_MeterToDegr(&ptCursor, &pos);
  double dLat = pos.lat, dLon = pos.lon;
  U32 u32Datum = 0;
  if (RADAR_bFetchU32("SDTM", &u32Datum)) {
    WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(dLat), P_NORMAL, D_POSITION_LAT, nullptr,
                                    DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(dLon), P_NORMAL, D_POSITION_LON, nullptr,
                                    DB_NO_TIMEOUT);
  RADAR_vWriteU32("ICLV", TRUE);
  const POINT ptBoat{s32Lon, s32Lat};
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &ptCursor);
  // The snapped waypoint (none without one) is what the cursor menus offer.
  T_NAV_vUpdateCursorWaypoint(g_radar.u32CursorWaypoint);
  H_DATABASE_bUpdateValueS32(FCID("ICPX"), p.x, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICPY"), p.y, P_NORMAL);
  RADAR_vRedraw();
  if (bMove && u32Count <= 1) RADAR_vGoodClick();
}

void T_RADAR_vUpdateCursorPosition(void) {
  BOOLEAN bActive = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) && bActive &&
      T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) {
    T_RADAR_vHandleCursor(CURSOR_UP, 0, FALSE);
  }
}
