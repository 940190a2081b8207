#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "chartlib/tide/tide_astro.h"
#include "chartlib/tide/tide_tables.h"
#include "chartlib/tide/tide_util.h"
#include "test_paths.h"

TEST(TideAstro, SiderealTimeAndAngles) {
  DOUBLE h;
  tc_lst(2451545.0, 0, &h);
  EXPECT_NEAR(h, 18.6973746, 1e-6);
  tc_lst(2451545.0, 5.0, &h);  // five hours west
  EXPECT_NEAR(h, 13.6973746, 1e-6);
  EXPECT_EQ(tc_atan_circ(0, 1), 1.5707963267945);
  EXPECT_EQ(tc_atan_circ(-1, 0), 3.141592653589);
  EXPECT_EQ(tc_atan_circ(0, -1), 4.7123889803834995);
  EXPECT_EQ(tc_atan_circ(0, 0), 0);
  EXPECT_NEAR(tc_atan_circ(1, -1), 7 * M_PI / 4, 1e-9);
  DOUBLE jd;
  tc_time_t2julian(946728000, &jd);
  EXPECT_DOUBLE_EQ(jd, 2451545.0);
  int64_t t;
  tc_julian2time_t(2451545.0, &t);
  EXPECT_EQ(t, 946728000);
}

namespace {

struct Found {
  int64_t rise = -1, set = -1;
  bool no_crossing = false;
};

// The first rise and first set after start, as the library's forward search steps from event to event.
Found search(bool sun, int64_t start, double lat, double lon) {
  Found f;
  int64_t t = start;
  for (int k = 0; k < 4 && (f.rise < 0 || f.set < 0); ++k) {
    int rising;
    const ERRORCODE e = sun ? tc_next_sun_event(&t, lat, lon, 1, &rising) : tc_next_moon_event(&t, lat, lon, 1, &rising);
    if (e != CL_SUCCESS) {
      f.no_crossing = true;
      break;
    }
    int64_t &slot = rising ? f.rise : f.set;
    if (slot < 0) slot = t;
  }
  return f;
}

}  // namespace

// Rise and set against PyEphem (horizon -0:50 at the centre, no refraction): sun within a minute, moon
// within a few minutes; no event where ephem finds none within 40 hours.
TEST(TideAstro, RiseAndSetAgreeWithEphem) {
  std::ifstream in(CORVAN_TEST_DATA + "/rise_set.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  double worst[2] = {0, 0};
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string body;
    int64_t start, rise, set;
    double lat, lon;
    ls >> body >> start >> lat >> lon >> rise >> set;
    const bool sun = body == "sun";
    const Found f = search(sun, start, lat, lon);
    // A moon that grazes the horizon (rise and set within two hours) moves its times most.
    const double tolerance = sun ? 60 : (rise >= 0 && set >= 0 && std::llabs(rise - set) < 7200 ? 600 : 300);
    const int64_t limit = start + 40 * 3600 - 1800;
    for (auto [want, got] : {std::pair{rise, f.rise}, std::pair{set, f.set}}) {
      if (want >= 0) {
        ASSERT_GE(got, 0) << line;
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), tolerance) << line;
        worst[sun ? 0 : 1] = std::max(worst[sun ? 0 : 1], std::fabs(static_cast<double>(got - want)));
      } else if (got >= 0) {
        EXPECT_GT(got, limit) << line;
      }
    }
    ++cases;
  }
  EXPECT_GT(cases, 100);
  std::printf("ephem: sun %.0f s, moon %.0f s at worst\n", worst[0], worst[1]);
}

TEST(TideAstro, PolarDayAndNightEndWithoutEvent) {
  struct Case {
    int64_t t;
    double lat;
  } cases[] = {{1087776000, 78.2}, {1292889600, 78.2}, {1087776000, -77.8}};
  for (const Case &c : cases) {
    int64_t t = c.t;
    int rising;
    EXPECT_EQ(tc_next_sun_event(&t, c.lat, 15.6, 1, &rising), TC_WARN_NO_CROSSING);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(tc_next_sun_event(&t, c.lat, 15.6, -1, &rising), TC_WARN_NO_CROSSING);
  }
  int64_t t = 1087776000;
  int rising;
  EXPECT_EQ(tc_next_moon_event(&t, 0, 0, 2, &rising), TC_WARN_BAD_ARGUMENT);
  EXPECT_EQ(tc_next_sun_event(&t, 0, 0, 0, &rising), CL_SUCCESS);
  EXPECT_EQ(t, 1087776000);
}

TEST(TideAstro, BackwardSearchFindsThePreviousEvent) {
  int64_t t = 951868800;  // 2000-03-01 00:00 UTC at Greenwich: the last event was the sunset of 29 Feb
  int rising;
  ASSERT_EQ(tc_next_sun_event(&t, 51.5, -0.1, -1, &rising), CL_SUCCESS);
  EXPECT_EQ(rising, 0);
  EXPECT_NEAR(static_cast<double>(t), 951868800 - 6.5 * 3600, 1800);
}

TEST(TideMoon, CorrectionTableAgreesWithPublishedEntries) {
  const int first[8] = {-2430, 11090, 10792, -2047, 3049, 13566, 20868, 7790};
  for (int n = 0; n < 8; ++n) EXPECT_NEAR(moon_phase_correction[n], first[n], 60) << n;
  EXPECT_NEAR(moon_phase_correction[2522], 7439, 60);
  EXPECT_NEAR(moon_phase_correction[2523], 1470, 60);
  // New moon of 2000-01-06 18:14 UT.
  EXPECT_NEAR(moon_corrected_phase(0), 5 * 86400 + 18 * 3600 + 14 * 60, 60);
}

TEST(TideMoon, ClassicalSeriesFollowsTheTable) {
  // Lunation 1237 from 1900 is the new moon of 2000-01-06.
  for (int n = 0; n < 2524; n += 37) {
    DOUBLE jd;
    tc_flmoon(1237 + n / 4, n % 4, &jd);
    const double seconds = (jd - 2451544.5) * 86400;
    EXPECT_NEAR(seconds, moon_corrected_phase(n), 300) << n;
  }
}

TEST(TideMoon, NextPreviousAndFraction) {
  for (int n : {1, 2, 3, 100, 1000, 2520}) {
    const uint32_t at = moon_corrected_phase(n);
    uint32_t t;
    int type;
    ASSERT_EQ(next_moon_phase(at, &t, &type), CL_SUCCESS);
    EXPECT_EQ(t, moon_corrected_phase(n + 1));
    EXPECT_EQ(type, (n + 1) % 4);
    ASSERT_EQ(previous_moon_phase(at, &t, &type), CL_SUCCESS);
    EXPECT_EQ(t, moon_corrected_phase(n - 1));
    EXPECT_EQ(type, (n - 1) % 4);
    ASSERT_EQ(next_moon_phase(at - 1, &t, &type), CL_SUCCESS);
    EXPECT_EQ(t, at);
    fixed f;
    ASSERT_EQ(moon_phase_fraction(at, &f), CL_SUCCESS);
    EXPECT_EQ(f & 0xFFFF, (n % 4) * 0x4000) << n;
    ASSERT_EQ(moon_phase_fraction(at + 86400, &f), CL_SUCCESS);
    EXPECT_NEAR((f & 0xFFFF) / 65536.0, (n % 4) * 0.25 + 1 / 29.53, 0.01) << n;
  }
  // Beyond the table the phases are refused rather than read past it.
  uint32_t t;
  int type;
  fixed f;
  EXPECT_EQ(next_moon_phase(moon_corrected_phase(2523), &t, &type), TC_WARN_BAD_DATE);
  EXPECT_EQ(moon_phase_fraction(moon_corrected_phase(2523) + 10, &f), TC_WARN_BAD_DATE);
  EXPECT_EQ(previous_moon_phase(0xF0000000u, &t, &type), TC_WARN_BAD_DATE);
}

TEST(TideMoon, DateTimeWrappers) {
  UT_DATETIME dt{150300, 120000};  // 15 March 2000 12:00 local, UTC+1
  SINT type;
  ASSERT_EQ(tc_GetPrevMoonPhase(3600, &dt, &type), CL_SUCCESS);
  EXPECT_EQ(type, 1);  // first quarter of 13 March 2000, 06:59 UTC
  EXPECT_EQ(dt.Date, 130300u);
  EXPECT_NEAR(static_cast<double>(dt.Time), 75900, 100);
  UT_DATETIME early{310100, 0};
  EXPECT_EQ(tc_GetNextMoonPhase(0, &early, &type), TC_WARN_DATE_TOO_EARLY);
  UT_DATETIME late{10151, 0};
  EXPECT_EQ(tc_GetNextMoonPhase(0, &late, &type), TC_WARN_BAD_DATE);
  UT_DATETIME bad{310200, 0};
  EXPECT_EQ(tc_GetNextMoonPhase(0, &bad, &type), TC_WARN_BAD_DATE);
}

TEST(TideUtil, ConversionsAndDates) {
  EXPECT_EQ(tc_ToFixed(-1.5), -98304);
  EXPECT_EQ(tc_ToFixed(0), 0);
  EXPECT_EQ(tc_ToFixed(1.0 / 131072), 1);  // half a unit rounds away from zero
  EXPECT_EQ(tc_ToFixed(-1.0 / 131072), -1);
  EXPECT_EQ(tc_ToFixed(1e12), INT32_MAX);
  EXPECT_EQ(tc_sign(-0.1), -1);
  EXPECT_EQ(tc_sign(0), 1);
  struct Case {
    UT_DATE date;
    ERRORCODE result;
  } cases[] = {{310100, TC_WARN_DATE_TOO_EARLY}, {10200, CL_SUCCESS},      {290200, CL_SUCCESS},
               {300200, TC_WARN_BAD_DATE},       {190138, CL_SUCCESS},     {10151, TC_WARN_BAD_DATE},
               {10169, TC_WARN_BAD_DATE},        {10199, TC_WARN_DATE_TOO_EARLY},
               {200138, TC_WARN_BAD_DATE},       {311250, TC_WARN_BAD_DATE}};  // second counts end in January 2038
  for (const Case &c : cases) {
    UT_DATE d;
    UT_TIME t;
    SINT month = 0, day = 0;
    EXPECT_EQ(tc_SplitDateTime(UT_DATETIME{c.date, 123456}, &d, &t, &month, &day), c.result) << c.date;
    if (c.result == CL_SUCCESS) {
      EXPECT_EQ(month, static_cast<SINT>(c.date / 100 % 100));
      EXPECT_EQ(day, static_cast<SINT>(c.date / 10000));
      EXPECT_EQ(t, 123456u);
    }
  }
}

TEST(TideUtil, MagneticVariation) {
  BPTABLE table{};
  table.HarmonicInfoTable.MagneticVariation = 5;
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(&table, 358), 3);
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(&table, 0), 0);
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(&table, -3), -3);
  table.HarmonicInfoTable.MagneticVariation = -10;
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(&table, 5), 355);
  table.HarmonicInfoTable.MagneticVariation = 0;
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(&table, 400), 400);
}
