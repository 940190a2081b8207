// Everything the chart shows of navigation, together and in the overlay's order over one 800 x 480 picture at
// chart scale 16: stored tracks, the alarm limits, the routes, the current track, the waypoints, the cursor
// waypoint and the boat; the radar draws the same waypoints with its own labels.
#include <memory>

#include "draw_fixture.h"
#include "nav/render/nav_boat.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_track_draw.h"
#include "nav/render/nav_waypoints.h"
#include "nav/route/nav_route.h"
#include "nav/track.h"

namespace {

class SceneTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    NAV_ROUTE_vResetForTest();
    NAV_u32InstallChartIcons();
    gr_SetBitmapZoom(&m_nvi.GrContext, 1, 1);
    gr_SetBitmapDirection(&m_nvi.GrContext, 0);
    gr_SetTranspAttr(&m_nvi.GrContext, 0, 15);
  }
  void TearDown() override {
    NAV_ROUTE_vResetForTest();
    COLOR_vSetStandardPalette();
    NavDrawTest::TearDown();
  }
  static std::unique_ptr<TRACK> track(S32 nPoints, POINT ptStart, POINT ptStep, S32 nWave, S32 nGapAt = -1) {
    auto p = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&p->sHeader);
    for (S32 i = 0; i < nPoints; ++i) {
      const POINT pt{kCentre.x + ptStart.x + ptStep.x * i, kCentre.y + ptStart.y + ptStep.y * i + (i % 8) * nWave};
      U_NAV_vAddTrackPoint(p.get(), pt, static_cast<U16>(i * 150), i == nGapAt ? TRUE : FALSE);
    }
    return p;
  }
  // Twenty waypoints in two rows above the centre; 3 with a long name cut to its room, 7 decluttered,
  // 11 temporary, 15 a man overboard.
  void waypoints(BOOLEAN bRadar, S32 k = 1) {
    for (U32 i = 0; i < 20; ++i) {
      char acName[12];
      std::snprintf(acName, sizeof acName, i == 3 ? "LONG NAME%02u" : "WP%03u", i + 1);
      const U8 u8Status = i == 11 ? WP_STATUS_TEMPORARY : i == 15 ? WP_STATUS_MOB : WP_STATUS_NORMAL;
      const POINT pt{(-360 + static_cast<S32>(i % 10) * 75) * k, (120 + static_cast<S32>(i / 10) * 70) * k};
      const U16 u = putWaypointNear(0, 10 + i, pt, acName, u8Status, i == 15 ? 30 : 5);
      const S32 s32Room = i == 7 ? -1 : i == 3 ? 60 * k : 0;
      T_NAV_vRenderWaypoint(u, T_NAV_pGetWaypoint(u), &m_nvi, s32Room, bRadar, FALSE);
    }
  }
  // The whole scene, every offset k times as far (the picture the same at 1/k pixel per metre).
  void drawScene(S32 k) {
    putU32("SNWD", 1);
    putFloat("SNTN", 20.0f);
    // Stored tracks, drawn into the chart image first: breadcrumbs and colour by depth.
    T_NAV_vRenderTrack(track(40, {-380 * k, -220 * k}, {9 * k, 0 * k}, 4 * k).get(), &m_nvi, FALSE, 0, 7, FALSE);
    T_NAV_vRenderTrack(track(30, {60 * k, -230 * k}, {11 * k, 2 * k}, 6 * k).get(), &m_nvi, FALSE, 4, 7, FALSE);
    // The current route: four points travelled to leg 2, past the boat and on to the right.
    ROUTE *pRoute = T_NAV_pGetCurrentRoute();
    pRoute->nCount = 4;
    pRoute->anWaypoint[0] = putWaypointNear(0, 0, {-300 * k, -160 * k}, "BEGIN");
    pRoute->anWaypoint[1] = putWaypointNear(0, 1, {-180 * k, -40 * k}, "LEG ONE");
    pRoute->anWaypoint[2] = putWaypointNear(0, 2, {160 * k, -60 * k}, "LEG TWO");
    pRoute->anWaypoint[3] = putWaypointNear(0, 3, {330 * k, 30 * k}, "END");
    travelCurrentRoute(2);
    // Limits: drift circle about the boat, arrival about the target, the corridor along the active leg.
    putS32("IDLT", kCentre.y);
    putS32("IDLN", kCentre.x);
    putFloat("CNDA", 30.0f * static_cast<float>(k));
    putFloat("SNAA", 25.0f * static_cast<float>(k));
    putFloat("SNAO", 20.0f * static_cast<float>(k));
    putFloat("ITRK", 93.0f);
    // Two saved routes: one plain, one highlighted whose first waypoint is the cursor waypoint.
    ROUTE &plain = NAV_pRouteTable()[0];
    plain = ROUTE{};
    std::strcpy(plain.sName, "BAY LOOP");
    plain.u32DateTime = 1;
    plain.nCount = 3;
    plain.anWaypoint[0] = putWaypointNear(0, 4, {-380 * k, 40 * k}, "B1");
    plain.anWaypoint[1] = putWaypointNear(0, 5, {-300 * k, 90 * k}, "B2");
    plain.anWaypoint[2] = putWaypointNear(0, 6, {-220 * k, 40 * k}, "B3");
    ROUTE &lit = NAV_pRouteTable()[1];
    lit = ROUTE{};
    std::strcpy(lit.sName, "REEF RUN");
    lit.u32DateTime = 2;
    lit.nCount = 2;
    lit.anWaypoint[0] = putWaypointNear(0, 7, {240 * k, -150 * k}, "REEF");
    lit.anWaypoint[1] = putWaypointNear(0, 8, {360 * k, -100 * k}, "R2");
    putU32("ICWP", lit.anWaypoint[0]);
    // The boat on the active leg.
    m_nvi.ptBoatMM = {kCentre.x - 20 * k, kCentre.y - 50 * k};
    putFloat("ISOG", 5.0f);

    T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
    T_NAV_vRenderRoute(pRoute, &m_nvi, FALSE);
    T_NAV_vRenderTrack(track(25, {-250 * k, -10 * k}, {8 * k, -2 * k}, 3 * k, 12).get(), &m_nvi, TRUE, 3, 5, FALSE);
    T_NAV_vRenderSavedRoute(&plain, &m_nvi, FALSE, FALSE);
    T_NAV_vRenderSavedRoute(&lit, &m_nvi, FALSE, TRUE);
    for (U32 i = 0; i < 9; ++i) {
      const U16 u = static_cast<U16>(i);
      T_NAV_vRenderWaypoint(u, T_NAV_pGetWaypoint(u), &m_nvi, 0, FALSE, FALSE);
    }
    waypoints(FALSE, k);
    T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
    T_NAV_vRenderBoat(&m_nvi);
  }
};

TEST_F(SceneTest, NorthUpAtScale16Golden) {
  m_nvi.fBoatHeading = 95.0f;
  putU32("SCCP", 1);
  drawScene(1);
  golden("scene_north_up");
  // The pen is left as every drawer must leave it.
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
  EXPECT_FALSE(m_nvi.GrContext.ptrnattrib.status);
}

// Head-up at 30 degrees at a sixteenth of a pixel a metre, the boat heading 30 at 5 m/s with "COG/SOG": marks a
// statute mile apart, then 1.6 km apart.
TEST_F(SceneTest, HeadUpCogSogGolden) {
  m_nvi.nPixelsPerMMM = 1 << 16;
  m_nvi.nChartRotation = 30;
  gr_SetRotationAngle(&m_nvi.RotContext, 30);
  m_nvi.fBoatHeading = 30.0f;
  putU32("SCCP", 3);
  for (U32 u32Units : {2u, 4u}) {
    SCOPED_TRACE(u32Units);
    putU32("SUDS", u32Units);
    clear();
    drawScene(16);
    golden(u32Units == 2 ? "scene_head_up_sm" : "scene_head_up_km");
  }
}

TEST_F(SceneTest, RadarWaypointsGolden) {
  putU32("SNWD", 1);
  m_nvi.fPixelsPerMM = 1.25f;
  putU32("ICWP", 10 + 4);  // its label is the cursor drawing's, in the large font
  waypoints(TRUE);
  T_NAV_vRenderCursorWaypoint(&m_nvi, TRUE);
  golden("scene_radar_waypoints");
}

}  // namespace
