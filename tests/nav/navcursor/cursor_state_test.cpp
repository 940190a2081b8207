// The cursor's state: activation and the EXIT key, moving onto a point, the bearing and distance against an
// outside rhumb-line solver, and the depth in centimetres.
//
// data/cursor_legs.txt holds, per leg, the boat's and the cursor's Mercator points and RhumbSolve's azimuth and
// distance on the sphere the chart library uses, for those points converted back to degrees. It is made by
//   CORVAN_CURSOR_LEGS=/tmp/legs.txt test_navcursor --gtest_filter='*RhumbSolver*'
//   awk '{print $5, $6, $7, $8}' /tmp/legs.txt | RhumbSolve -i -e 6366707.0195 0 -p 6 | paste -d' ' /tmp/legs.txt -
//     | awk '{print $1, $2, $3, $4, $9, $10}' > tests/nav/navcursor/data/cursor_legs.txt
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "chartlib/nav/nv_navig.h"
#include "../rhumb_legs.h"
#include "cursor_fixture.h"
#include "nav/nav_update.h"
#include "nav/track.h"
#include "util/datum.h"
#include "test_paths.h"

namespace {

class CursorStateTest : public CursorTest {};

// Legs of 2 to 10 km at latitudes 30 to 60 on courses at least 10 degrees from east and west.
std::vector<RHUMB_LEG> legs() {
  return TEST_rhumbLegs({30.0, 45.0, 60.0}, -20.0, {2000.0, 5000.0, 10000.0},
                        {0.0, 40.0, 80.0, 100.0, 150.0, 180.0, 200.0, 260.0, 280.0, 330.0});
}

TEST_F(CursorStateTest, BearingAndDistanceAgreeWithTheRhumbSolver) {
  if (const char *pcOut = std::getenv("CORVAN_CURSOR_LEGS")) {
    TEST_vWriteRhumbLegs(pcOut, legs());
    GTEST_SKIP() << "legs written to " << pcOut;
  }
  std::ifstream in(std::string(CORVAN_TEST_DATA) + "/cursor_legs.txt");
  ASSERT_TRUE(in.good());
  size_t nLegs = 0;
  S32 x1, y1, x2, y2;
  double dAzi, dDist, dWorstAngle = 0, dWorstRatio = 0;
  while (in >> x1 >> y1 >> x2 >> y2 >> dAzi >> dDist) {
    ++nLegs;
    POINT a{x1, y1}, b{x2, y2};
    T_NAV_vUpdateCursorDistAndBearing(&a, &b);
    const double dAngle = std::fabs(std::remainder(f("ICBH") - dAzi, 360.0));
    const double dRatio = std::fabs(f("ICBD") / dDist - 1.0);
    dWorstAngle = std::max(dWorstAngle, dAngle);
    dWorstRatio = std::max(dWorstRatio, dRatio);
    EXPECT_LT(dAngle, 0.25) << x1 << " " << y1 << " " << x2 << " " << y2;
    EXPECT_LT(dRatio, 0.007) << x1 << " " << y1 << " " << x2 << " " << y2 << " " << f("ICBD") << " " << dDist;
    EXPECT_GE(f("ICBH"), 0.0f);
    EXPECT_LT(f("ICBH"), 360.0f);
    EXPECT_FLOAT_EQ(T_NAV_fDistanceBetweenPoints(&a, &b), f("ICBD"));
  }
  EXPECT_EQ(nLegs, legs().size());
  std::printf("worst course %.4f deg, worst distance %.3f %%\n", dWorstAngle, 100.0 * dWorstRatio);
}

TEST_F(CursorStateTest, MovingTheCursorNeedsTheBoatsPositionAndHeading) {
  const POINT ptCursor{kBoat.x + 3000, kBoat.y + 4000};
  for (const char *pcMissing : {"ILAT", "ILON", "IHDG"}) {
    SCOPED_TRACE(pcMissing);
    boat(kBoat);
    putFloat("IHDG", 10.0f);
    H_DATABASE_vDeleteEntry(NAV_fcid(pcMissing));
    POINT pt = ptCursor;
    T_NAV_vMoveCursorToWaypoint(&pt);
    EXPECT_EQ(clicks(), "bad");
    for (const char *k : {"ICAC", "ICLT", "ICLN", "ICHD", "ICTD", "ICND", "ICBH", "ICBD"}) EXPECT_FALSE(has(k)) << k;
    EXPECT_TRUE(keys().empty());
  }
}

TEST_F(CursorStateTest, MovingTheCursorPublishesItsPlace) {
  const POINT ptCursor{kBoat.x + 3000, kBoat.y + 4000};
  POSITION pos{};
  nv_MeterToDegr(&ptCursor, &pos);
  struct {
    int nCompass;  // -1: no compass
    int nDatum;    // -1: no datum set
    float fHeading;
  } cases[] = {{-1, -1, 10.0f}, {200, -1, 200.0f}, {-1, 0, 10.0f}, {-1, 60, 10.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.nCompass << " " << c.nDatum);
    H_DATABASE_vDeleteEntry(FCID("IHDC"));
    H_DATABASE_vDeleteEntry(FCID("SDTM"));
    putBool("ICAC", false);
    keys();
    if (c.nCompass >= 0) putFloat("IHDC", static_cast<float>(c.nCompass));
    if (c.nDatum >= 0) putU32("SDTM", static_cast<U32>(c.nDatum));
    POINT pt = ptCursor;
    T_NAV_vMoveCursorToWaypoint(&pt);
    EXPECT_EQ(clicks(), "good");
    EXPECT_TRUE(b("ICAC"));
    EXPECT_EQ(keys(), (std::vector<std::string>{"register 8"}));
    EXPECT_EQ(s("ICLT"), ptCursor.y);
    EXPECT_EQ(s("ICLN"), ptCursor.x);
    EXPECT_FLOAT_EQ(f("ICHD"), c.fHeading);
    double dLat = pos.lat, dLon = pos.lon;
    if (c.nDatum >= 0) WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(c.nDatum));
    EXPECT_FLOAT_EQ(f("ICTD"), static_cast<float>(dLat));
    EXPECT_FLOAT_EQ(f("ICND"), static_cast<float>(dLon));
    EXPECT_NEAR(f("ICBH"), std::atan2(3000.0, 4000.0) * 180.0 / M_PI, 0.5);
    POINT boatPt = kBoat, cursorPt = ptCursor;
    EXPECT_FLOAT_EQ(f("ICBD"), T_NAV_fDistanceBetweenPoints(&boatPt, &cursorPt));
    // An active cursor asks for the EXIT key only once.
    T_NAV_vMoveCursorToWaypoint(&pt);
    EXPECT_TRUE(keys().empty());
    clicks();
  }
}

TEST_F(CursorStateTest, CursorToAWaypointMakesItTheCursorWaypoint) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 1500, kBoat.y - 800});
  T_NAV_vCursorToWaypoint(w);
  EXPECT_EQ(s("ICLN"), kBoat.x + 1500);
  EXPECT_EQ(s("ICLT"), kBoat.y - 800);
  EXPECT_EQ(u("ICWP"), w);
  EXPECT_EQ(clicks(), "good");
  bool bWaypointMenu = false;
  for (const MenuMsg &m : menus()) bWaypointMenu |= m.bAdd && m.sTitle == "Waypoint";
  EXPECT_TRUE(bWaypointMenu);
}

TEST_F(CursorStateTest, DepthInCentimetres) {
  struct {
    float fMetres;  // negative: no depth
    U16 u16;
  } cases[] = {{1000.0f, 65535}, {655.35f, 65535}, {12.345f, 1235}, {0.004f, 0}, {-1.0f, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fMetres);
    H_DATABASE_vDeleteEntry(FCID("IDEP"));
    if (c.fMetres >= 0) putFloat("IDEP", c.fMetres);
    EXPECT_EQ(T_NAV_u16GetDepth(), c.u16);
  }
}

}  // namespace
