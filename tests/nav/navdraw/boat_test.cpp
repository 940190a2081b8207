// The own boat, its course projection and heading lines, and the alarm limits: icons by speed, heading and
// scale, the "Standard" arrow's geometry, the circles' sizes and clipping, and golden pictures of both.
#include <cmath>

#include "autopilot/vantrel_task.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw_fixture.h"
#include "nav/render/nav_boat.h"
#include "nav/track.h"
#include "nmea/nmea_task.h"
#include "navdata/records/nav_records.h"

namespace {

class BoatTest : public NavDrawTest {
 protected:
  // A picture of only the icon, put the way the boat drawing puts it.
  static std::vector<COLOR> iconPicture(const ICON *pIcon, G_ICON_ROTATION q, POINT anchor) {
    TestBitmap b(800, 480, kSea);
    G_ICON_vPutRotated(b.p(), pIcon, &anchor, q);
    std::vector<COLOR> v;
    for (S32 y = 200; y < 280; ++y) {
      for (S32 x = 360; x < 440; ++x) v.push_back(b.at(x, y));
    }
    return v;
  }
  std::vector<COLOR> drawnPicture() const {
    std::vector<COLOR> v;
    for (S32 y = 200; y < 280; ++y) {
      for (S32 x = 360; x < 440; ++x) v.push_back(m_bitmap.at(x, y));
    }
    return v;
  }
};

TEST_F(BoatTest, SlowBoatWithoutCompassShowsTheStationaryIconAndNoProjection) {
  putFloat("ISOG", 0.2f);
  for (U32 u32Projection : {1u, 2u, 3u}) {
    putU32("SCCP", u32Projection);
    clear();
    T_NAV_vRenderBoat(&m_nvi);
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&boat_icon_stationary));
    const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&boat_icon_stationary));
    TestBitmap expected(800, 480, kSea);
    const POINT corner{400 - w / 2 - 1, 240 - h / 2};
    G_ICON_vPut(expected.p(), &boat_icon_stationary, &corner);
    EXPECT_EQ(m_bitmap.vWords, expected.vWords) << u32Projection;
  }
}

TEST_F(BoatTest, HeadingAndScalePickTheTurnedIcon) {
  putFloat("ISOG", 0.1f);
  putU32("GPSC", GPS_TYPE_COMPASS);  // a compass turns the icon even at rest
  struct Case {
    float fHeading;
    S32 nScale;
    const ICON *pIcon;
    G_ICON_ROTATION q;
  } cases[] = {
      {355.0f, 16, &boat_icon_0_medium, G_ICON_ROTATE_0},  {95.0f, 16, &boat_icon_10_medium, G_ICON_ROTATE_90},
      {0.0f, 22, &boat_icon_0_small, G_ICON_ROTATE_0},     {0.0f, 17, &boat_icon_0_medium, G_ICON_ROTATE_0},
      {0.0f, 13, &boat_icon_0, G_ICON_ROTATE_0},           {200.0f, 16, &boat_icon_20_medium, G_ICON_ROTATE_180},
      {284.0f, 16, &boat_icon_10_medium, G_ICON_ROTATE_270},
  };
  for (const Case &c : cases) {
    putFloat("IHDC", c.fHeading);
    m_nvi.nChartScale = c.nScale;
    clear();
    T_NAV_vRenderBoat(&m_nvi);
    const S32 w = c.pIcon->nWidth, h = c.pIcon->nHeight;
    const POINT aOffset[4] = {{1 - w / 2, -h / 2}, {-h / 2, w / 2 - 1}, {w / 2 - 1, h / 2}, {h / 2 - 1, -w / 2}};
    const POINT anchor{400 + aOffset[c.q].x, 240 + aOffset[c.q].y};
    EXPECT_EQ(drawnPicture(), iconPicture(c.pIcon, c.q, anchor)) << c.fHeading << " " << c.nScale;
  }
}

TEST_F(BoatTest, BoatOffTheScreenDrawsOnlyTheCursorLine) {
  m_nvi.ptBoatMM = {kCentre.x + 5000, kCentre.y};
  putFloat("ISOG", 5.0f);
  T_NAV_vRenderBoat(&m_nvi);
  EXPECT_EQ(painted(), 0u);
  m_nvi.bCursorActive = TRUE;
  T_NAV_vRenderBoat(&m_nvi);
  const COLOR c21 = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 21];
  EXPECT_EQ(m_bitmap.at(500, 240), c21);
  EXPECT_EQ(m_bitmap.at(799, 240), c21);
  EXPECT_EQ(m_bitmap.at(500, 250), kSea);
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
}

TEST_F(BoatTest, StandardAndSingleVectorGolden) {
  putFloat("ISOG", 5.0f);
  m_nvi.fBoatHeading = 0.0f;
  putU32("SCCP", 1);
  T_NAV_vRenderBoat(&m_nvi);
  // M = 432: the apex 144 pixels ahead, the shaft's end at 108.
  const COLOR c7 = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 7];
  const COLOR c0 = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 0];
  EXPECT_EQ(m_bitmap.at(400, 240 + 100), c0);  // the thin trace over the shaft
  EXPECT_TRUE(m_bitmap.at(401, 240 + 100) == c7 || m_bitmap.at(399, 240 + 100) == c7);
  EXPECT_EQ(m_bitmap.at(400, 240 + 150), kSea);
  m_nvi.fBoatHeading = 90.0f;
  putU32("SCCP", 2);
  T_NAV_vRenderBoat(&m_nvi);
  EXPECT_EQ(m_bitmap.at(790, 240), c0);
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  golden("boat_projections");
}

TEST_F(BoatTest, CogSogMarksInStatuteMilesGolden) {
  putFloat("ISOG", 5.0f);
  putU32("SCCP", 3);
  putU32("SUDS", 2);
  m_nvi.fBoatHeading = 30.0f;
  m_nvi.nPixelsPerMMM = 1 << 16;  // 1/16 pixel per metre: a statute mile is about 100 pixels
  T_NAV_vRenderBoat(&m_nvi);
  golden("boat_cog_sog");
  EXPECT_DOUBLE_EQ(NAV_BOAT_dCourseMarkStep(16), 1.0);
  EXPECT_DOUBLE_EQ(NAV_BOAT_dCourseMarkStep(7), 0.0);
  EXPECT_DOUBLE_EQ(NAV_BOAT_dCourseMarkStep(26), 0.0);
}

class LimitsTest : public NavDrawTest {
 protected:
  static void waypoint(U32 nSlot, const char *pcName, POINT pt) { putWaypoint(0, nSlot, pt, pcName); }
};

TEST_F(LimitsTest, DriftCircleRadiusAndClipping) {
  const COLOR c20 = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 20];
  m_nvi.ptCenterMM = {0, 0};
  putS32("IDLT", 0);
  putS32("IDLN", 0);
  putFloat("CNDA", 0.0f);
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  putFloat("CNDA", 100.0f);
  ASSERT_EQ(U_NAV_u16ScalingMMPerKm(0), 1019);
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  // 100 x 1,019 / 1,024 = 99 Mercator metres, one pixel each; the brush is two wide.
  EXPECT_EQ(m_bitmap.at(400, 240 + 99), c20);
  EXPECT_EQ(m_bitmap.at(400, 240 + 102), kSea);
  EXPECT_EQ(m_bitmap.at(400, 240), kSea);
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  // At a finer scale the precision shift keeps the same picture at twice the size.
  clear();
  m_nvi.nPixelsPerMMM = 1 << 21;
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.at(400, 240 + 198), c20);
  // A circle partly off the screen box is drawn only where its points lie in the box.
  clear();
  m_nvi.nPixelsPerMMM = 1 << 20;
  putFloat("CNDA", 700.0f);
  putS32("IDLN", 400);
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_GT(painted(), 0u);
  golden("drift_circle_clipped");
}

TEST_F(LimitsTest, ArrivalAndCorridorOfTheCurrentLeg) {
  m_nvi.ptCenterMM = {0, 0};
  // A leg from (-200, 0) to (200, 0) along 90 degrees; arrival 50 m, off-course 40 m (49 and 39 grid metres).
  waypoint(0, "A", {-200, 0});
  waypoint(1, "B", {200, 0});
  ROUTE &r = NAV_state().tCurrentRoute;
  r.nCount = 2;
  r.anWaypoint[0] = 0;
  r.anWaypoint[1] = 1;
  putFloat("SNAA", 50.0f);
  putFloat("SNAO", 40.0f);
  putFloat("ITRK", 90.0f);
  // No leg: nothing.
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  putU32("INIP", 1);
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  golden("arrival_and_corridor");
  // The autopilot following the route: the arrival circle on the last leg only, no corridor.
  clear();
  putU32("IPNO", 1);
  putFloat("SIAA", 50.0f);
  putFloat("SIOC", 40.0f);
  r.nCount = 3;
  r.anWaypoint[2] = 1;
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  r.nCount = 2;
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  const COLOR cPilot = COLOR_vGetVantrelColorDef(16);
  EXPECT_EQ(m_bitmap.at(400 + 200, 240 + 49), cPilot);
  EXPECT_EQ(m_bitmap.at(400 + 200, 240 - 39), kSea);  // no corridor
  // A missing limit draws neither.
  clear();
  H_DATABASE_vDeleteEntry(NAV_fcid("SIOC"));
  T_NAV_vRenderAlarmLimits(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
}

TEST_F(LimitsTest, TargetBearingNeedsFixRouteAndPoint) {
  waypoint(0, "A", {0, 0});
  waypoint(1, "B", {1000, 0});
  ROUTE &r = NAV_state().tCurrentRoute;
  EXPECT_EQ(T_NAV_vGetTargetBearing(1), 0.0f);  // no fix
  putS32("ILAT", 0);
  putS32("ILON", 0);
  EXPECT_EQ(T_NAV_vGetTargetBearing(1), 0.0f);  // no route points
  r.nCount = 2;
  r.anWaypoint[0] = 0;
  r.anWaypoint[1] = 1;
  EXPECT_NEAR(T_NAV_vGetTargetBearing(1), 90.0f, 0.01f);
  EXPECT_EQ(T_NAV_vGetTargetBearing(2), 0.0f);  // no such point
}

}  // namespace
