// The update's bearing and distance against an outside rhumb-line solver (GeographicLib's RhumbSolve, WGS 84).
// data/rhumb_legs.txt holds, per leg, the whole-metre Mercator points the unit uses and the solver's azimuth
// and distance for those points converted back to degrees. It is made by
//   CORVAN_RHUMB_LEGS=/tmp/legs.txt test_navupdate --gtest_filter='*Rhumb*'
//   awk '{print $5, $6, $7, $8}' /tmp/legs.txt | RhumbSolve -i -p 6 | paste -d' ' /tmp/legs.txt -
//     | awk '{print $1, $2, $3, $4, $9, $10}' > tests/nav/navupdate/data/rhumb_legs.txt
// (one pipeline).
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "chartlib/nav/nv_navig.h"
#include "../rhumb_legs.h"
#include "update_fixture.h"
#include "test_paths.h"

namespace {

// Legs from latitudes 0-75, 50 m to 100 km, every octant and the bands within 5 degrees of east and west.
std::vector<RHUMB_LEG> legs() {
  return TEST_rhumbLegs({0.5, 15.0, 30.0, 45.0, 60.0, 75.0}, 10.0, {50.0, 1000.0, 20000.0, 100000.0},
                        {0.0, 45.0, 85.0, 90.0, 95.0, 135.0, 180.0, 225.0, 265.0, 270.0, 275.0, 315.0});
}

class RhumbTest : public UpdateTest {};

TEST_F(RhumbTest, BearingAndDistanceMatchTheRhumbSolver) {
  if (const char *pcOut = std::getenv("CORVAN_RHUMB_LEGS")) {
    TEST_vWriteRhumbLegs(pcOut, legs());
    GTEST_SKIP() << "legs written to " << pcOut;
  }
  std::ifstream in(std::string(CORVAN_TEST_DATA) + "/rhumb_legs.txt");
  ASSERT_TRUE(in.good());
  putU32("INIP", 1);
  putU32("IDWP", 1);
  putFloat("SNAA", 1.0f);
  putFloat("SNAO", 0.0f);
  putFloat("ISOG", 2.0f);
  putFloat("IHDG", 0.0f);
  putBool("SNCM", false);
  putBool("CCNC", false);
  int nLegs = 0;
  S32 x1, y1, x2, y2;
  double dAzi, dDist;
  double dWorstAngle = 0, dWorstRatio = 0;
  while (in >> x1 >> y1 >> x2 >> y2 >> dAzi >> dDist) {
    ++nLegs;
    boat(POINT{x1, y1});
    waypoint(1, POINT{x2, y2});
    putFloat("ITRK", static_cast<float>(dAzi) + 30.0f);
    T_NAV_vHandleUpdateTimer();
    const double dAngle = std::fabs(std::remainder(f("IBRG") - dAzi, 360.0));
    const double dRatio = std::fabs(f("IDTG") / dDist - 1.0);
    dWorstAngle = std::max(dWorstAngle, dAngle);
    dWorstRatio = std::max(dWorstRatio, dRatio);
    EXPECT_LT(dAngle, 0.01) << x1 << " " << y1 << " " << x2 << " " << y2;
    EXPECT_LT(dRatio, 0.006) << x1 << " " << y1 << " " << x2 << " " << y2 << " " << f("IDTG") << " " << dDist;
    // The cross-track error is sin(TRK - BRG) x D, positive with the boat right of the track.
    EXPECT_NEAR(f("IXTE"), std::sin((f("ITRK") - f("IBRG")) * M_PI / 180.0) * f("IDTG"), 0.01 + 1e-5 * dDist);
    POINT a{x1, y1}, b{x2, y2};
    EXPECT_FLOAT_EQ(T_NAV_fRadarDistanceBetweenPoints(&a, &b), f("IDTG"));
  }
  EXPECT_EQ(nLegs, 6 * 4 * 12);
  std::printf("worst course %.4f deg, worst distance %.3f %%\n", dWorstAngle, 100.0 * dWorstRatio);
}

}  // namespace
