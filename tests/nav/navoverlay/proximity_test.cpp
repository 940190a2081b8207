// Proximity flags: the ten nearest waypoints by the boat or, with the cursor, by the view centre, drawn from the
// farthest to the nearest, wrapped across the date line, with rhumb-line distances that agree with RhumbSolve.
#include <cmath>
#include <random>

#include "chartlib/nav/nv_navig.h"
#include "nav/u_nav.h"
#include "overlay_fixture.h"

namespace {

struct Flag {
  S32 x, y;
  double dMetres;
};

std::vector<Flag> flags(const std::vector<std::string> &v) {
  std::vector<Flag> out;
  for (const std::string &s : v) {
    Flag f{};
    if (sscanf(s.c_str(), "T_NAV_vDrawProximityFlag %d %d %lf", &f.x, &f.y, &f.dMetres) == 3) out.push_back(f);
  }
  return out;
}

class ProximityFlags : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    putU32("SNWP", 1);  // drawn waypoints go into the proximity table
  }
  // The pixel column of a point this many metres east of the boat.
  S32 column(S32 nEast) const {
    POINT pt{kBoat.x + nEast - m_nvi.ptCenterMM.x, 0};
    U_NAV_vConvertMMToPixelNoRotation(&pt, &m_nvi.CenterOffset, m_nvi.nPixelsPerMMM);
    return pt.x;
  }
};

TEST_F(ProximityFlags, TenNearestDrawnFarthestFirstByBoatOrCentre) {
  m_nvi.nPixelsPerMMM = 1 << 10;
  m_nvi.ptCenterMM = {kBoat.x + 200000, kBoat.y};
  for (U32 i = 1; i <= 11; ++i) waypoint(0, i - 1, "W", {kBoat.x + static_cast<S32>(i) * 10000, kBoat.y});
  for (bool bCursor : {false, true}) {
    putBool("ICAC", bCursor);
    draw();
    const std::vector<Flag> v = flags(calls());
    ASSERT_EQ(v.size(), 10u) << bCursor;
    // Without the cursor waypoints 10 ... 1 east of the boat; with it 2 ... 11, the one nearest the centre last.
    for (U32 k = 0; k < 10; ++k) {
      const S32 nWaypoint = bCursor ? static_cast<S32>(k) + 2 : 10 - static_cast<S32>(k);
      EXPECT_EQ(v[k].x, column(nWaypoint * 10000)) << bCursor << " " << k;
      EXPECT_EQ(v[k].y, 240);
      if (k > 0) {
        EXPECT_LT(v[k].dMetres, v[k - 1].dMetres) << bCursor << " " << k;
      }
    }
  }
}

TEST_F(ProximityFlags, WaypointAcrossTheDateLineLiesBesideTheCentre) {
  m_nvi.nPixelsPerMMM = 1 << 14;
  m_nvi.ptBoatMM = m_nvi.ptCenterMM = {-NAV_X_LIMIT + 300, kBoat.y};  // just east of the 180th meridian
  waypoint(0, 0, "WEST", {NAV_X_LIMIT - 300, kBoat.y});              // just west of it
  draw();
  const std::vector<Flag> v = flags(calls());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_LT(v[0].x, 400);
  EXPECT_GT(v[0].x, 390);
  EXPECT_EQ(v[0].y, 240);
  EXPECT_LT(v[0].dMetres, 1000.0);
}

// Waypoints 2 to 10 km from the boat at latitudes 30 to 60 degrees, on courses at least 10 degrees from east and
// west: the flag's distance is RhumbSolve's on the unit's sphere within 0.7 %.
TEST_F(ProximityFlags, DistancesAgreeWithRhumbSolve) {
  std::mt19937_64 rng(62);
  std::uniform_real_distribution<double> lat(30.0, 60.0), lon(-170.0, 170.0), course(0.0, 360.0),
      dist(2000.0, 10000.0);
  std::vector<POINT> vBoats, vWaypoints;
  std::vector<std::string> vQueries;
  m_nvi.nPixelsPerMMM = 1 << 14;  // every waypoint on the screen, which only the drawn ones are flagged
  while (vBoats.size() < 60) {
    const double c = course(rng);
    if (std::fabs(std::remainder(c - 90.0, 180.0)) < 10.0) continue;
    const double d = dist(rng);
    POSITION a{lat(rng), lon(rng)};
    POSITION b{a.lat + d * std::cos(c * M_PI / 180) / 111195.0,
               a.lon + d * std::sin(c * M_PI / 180) / (111195.0 * std::cos(a.lat * M_PI / 180))};
    POINT pa{}, pb{};
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&a, &pa)));
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&b, &pb)));
    // The positions the unit holds, as degrees.
    ASSERT_FALSE(CL_IsError(nv_MeterToDegr(&pa, &a)));
    ASSERT_FALSE(CL_IsError(nv_MeterToDegr(&pb, &b)));
    char ac[128];
    snprintf(ac, sizeof ac, "%.10f %.10f %.10f %.10f", a.lat, a.lon, b.lat, b.lon);
    vQueries.push_back(ac);
    vBoats.push_back(pa);
    vWaypoints.push_back(pb);
  }
  std::string sIn;
  for (const std::string &q : vQueries) sIn += q + "\n";
  const std::string sFile = "/tmp/corvan_rhumb_" + std::to_string(getpid());
  FILE *pIn = fopen(sFile.c_str(), "w");
  ASSERT_NE(pIn, nullptr);
  fputs(sIn.c_str(), pIn);
  fclose(pIn);
  FILE *p = popen(("RhumbSolve -i -e 6366707.0195 0 < " + sFile).c_str(), "r");
  ASSERT_NE(p, nullptr);
  for (size_t i = 0; i < vBoats.size(); ++i) {
    double dAzimuth = 0, dMetres = 0;
    ASSERT_EQ(fscanf(p, "%lf %lf %*s", &dAzimuth, &dMetres), 2) << vQueries[i];
    m_nvi.ptBoatMM = m_nvi.ptCenterMM = vBoats[i];
    waypoint(0, 0, "W", vWaypoints[i]);
    draw();
    const std::vector<Flag> v = flags(calls());
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0].dMetres, dMetres, dMetres * 0.007) << vQueries[i] << " course " << dAzimuth;
  }
  EXPECT_EQ(pclose(p), 0);
  unlink(sFile.c_str());
}

}  // namespace
