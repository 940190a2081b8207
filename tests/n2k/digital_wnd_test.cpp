// The readout and gauge windows: value formatting (dates, times, engine hours, speeds, pressure), the font size
// searches, the gauge angles and the range table.
#include "n2k/digital_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "draw/truetype.h"
#include "n2k/gauge_range.h"
#include "settings/database.h"

namespace {

void setU32(const char (&key)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(key), u, P_NORMAL, D_UNSIGNED32, nullptr, DB_NO_TIMEOUT);
}

std::string format(U32 u32, DATA_TYPE eType, DATA_ID id) {
  DB_DATA_TYPE v = {};
  v.u32Val = u32;
  char ac[64];
  CDigitalWnd::vFormatValue(&v, eType, id, ac, sizeof ac);
  return ac;
}
std::string formatFloat(float f, DATA_ID id) {
  DB_DATA_TYPE v = {};
  v.fVal = f;
  char ac[64];
  CDigitalWnd::vFormatValue(&v, D_SPEED, id, ac, sizeof ac);
  return ac;
}

// Days since 1970 to a civil date, by era arithmetic (independent of the C library).
void civil(S64 z, int *y, int *m, int *d) {
  z += 719468;
  const S64 era = (z >= 0 ? z : z - 146096) / 146097;
  const S64 doe = z - era * 146097;
  const S64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const S64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const S64 mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

class DigitalFormat : public ::testing::Test {
 protected:
  void SetUp() override { H_DATABASE_vEmptyForTest(); }
};

TEST_F(DigitalFormat, EveryDayFrom1970To2099InTheThreeOrders) {
  for (U32 u32Order : {F_MMDDYY, F_DDMMYY, F_YYMMDD}) {
    setU32("SIDF", u32Order);
    int y = 0, m = 0, d = 0;
    for (S64 day = 0;; ++day) {
      civil(day, &y, &m, &d);
      if (y > 2099) break;
      char ac[32];
      const int yy = y % 100;
      if (u32Order == F_MMDDYY) std::snprintf(ac, sizeof ac, "%02d/%02d/%2d", m, d, yy);
      if (u32Order == F_DDMMYY) std::snprintf(ac, sizeof ac, "%02d/%02d/%2d", d, m, yy);
      if (u32Order == F_YYMMDD) std::snprintf(ac, sizeof ac, "%02d/%02d/%2d", yy, m, d);
      // The last second of the day reads the same day.
      const U32 u32 = static_cast<U32>(day * 86400 + 86399);
      ASSERT_EQ(format(u32, D_DATETIME, DI_CURRENT_LOCAL_DATE), ac) << "order " << u32Order << ", day " << day;
    }
  }
}

TEST_F(DigitalFormat, LeapYearDaysAndTheTwoDigitYear) {
  setU32("SIDF", F_DDMMYY);
  const struct {
    U32 u32Seconds;
    const char *text;
  } kDays[] = {
      {63072000, "01/01/72"},    // 1 January of a leap year
      {1706745600, "01/02/24"},  // 1 February 2024
      {1709164800, "29/02/24"},  {1709251200, "01/03/24"},
      {1104537600, "01/01/ 5"},  // 2005: "%2d"
      {946684799, "31/12/99"},
  };
  for (const auto &k : kDays) EXPECT_EQ(format(k.u32Seconds, D_DATETIME, DI_CURRENT_LOCAL_DATE), k.text);
}

TEST_F(DigitalFormat, TimesEngineHoursAndNumbers) {
  setU32("SITF", F_12HOUR);
  EXPECT_EQ(format(0, D_TIME, DI_UTC_TIME), "0:00");
  EXPECT_EQ(format(12 * 3600, D_TIME, DI_UTC_TIME), "12:00");
  EXPECT_EQ(format(13 * 3600 + 5 * 60, D_TIME, DI_UTC_TIME), "1:05");
  setU32("SITF", F_24HOUR);
  EXPECT_EQ(format(13 * 3600 + 5 * 60, D_TIME, DI_UTC_TIME), "13:05");
  setU32("SITF", 7);  // no format of its own: the time of 0 h 0 min
  EXPECT_EQ(format(13 * 3600 + 5 * 60, D_TIME, DI_UTC_TIME), "0:00");
  EXPECT_EQ(format(3720, D_TIME, DI_ENGINE_HOURS), "1:02");
  EXPECT_EQ(format(3 * 86400 + 3720, D_TIME, DI_ENGINE_HOURS1), "73:02");
  EXPECT_EQ(format(300 * 86400 + 3 * 3600 + 4 * 60, D_LONG_TIME, DI_CURRENT_LOCAL_TIME_AND_DATE), "44:03:04");
  EXPECT_EQ(formatFloat(3500.7f, DI_ENGINE0_RPM), "3500");
  EXPECT_EQ(formatFloat(12.54f, DI_DEPTH), "12.5");
  EXPECT_EQ(format(static_cast<U32>(-5), D_SIGNED32, DI_DEPTH), "-5");
  setU32("SUPN", U_PSI);
  EXPECT_EQ(formatFloat(29.921f, DI_BAROMETRIC_PRESSURE), "29.92");
  setU32("SUPN", U_KPA);
  EXPECT_EQ(formatFloat(1013.7f, DI_BAROMETRIC_PRESSURE), "1013");
}

TEST_F(DigitalFormat, TheLocalOffsetNeedsZoneAndSummerTime) {
  setU32("SITF", F_24HOUR);
  const U32 u32 = 10 * 3600;
  H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), -90, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(format(u32, D_TIME, DI_CURRENT_LOCAL_TIME), "10:00");  // no 'SDST' yet
  H_DATABASE_bUpdateEverythingBoolean(FCID("SDST"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(format(u32, D_TIME, DI_CURRENT_LOCAL_TIME), "9:30");
  EXPECT_EQ(format(u32, D_TIME, DI_UTC_TIME), "10:00");
  EXPECT_EQ(format(0, D_TIME, DI_CURRENT_LOCAL_TIME), "23:30");  // before 1970 in local time: the day before
}

// ---- sizes

class DigitalSizes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(G_TRUETYPE_bInit()); }
  void SetUp() override {
    G_TRUETYPE_vSelectFontSet(3);
    for (tGAUGE_TEXT &t : table) t = tGAUGE_TEXT{};
    // 0: a left title with a 183-pixel box; 1: a centred title; 2: a title anchored at 792.
    table[0] = {20, 3, 25, LEFT_JUSTFIED, 0, 20, 186, 29, RIGHT_JUSTFIED, 0, 63, 186, 108, RIGHT_JUSTFIED, 0, 0, 0, 0, 0, 0};
    table[1] = {14, 344, 96, CENTER_JUSTFIED, 0, 14, 344, 151, CENTER_JUSTFIED, 0, 32, 344, 133, CENTER_JUSTFIED, 0,
                0, 0, 0, 0, 0};
    table[2] = {20, 792, 25, RIGHT_JUSTFIED, 0, 20, 1, 29, RIGHT_JUSTFIED, 0, 63, 700, 108, RIGHT_JUSTFIED, 0, 0, 0, 0, 0, 0};
    wnd.Initiaze(table, 3, nullptr, 0);
  }
  tGAUGE_TEXT table[3];
  CDigitalWnd wnd;
};

TEST_F(DigitalSizes, AValueShrinksOnlyWhenItsLengthChanges) {
  wnd.CalcFontSize(0, "8");
  EXPECT_EQ(table[0].u32dfontreal, 63u);
  wnd.CalcFontSize(0, "1234567.8");
  const U32 u32Shrunk = table[0].u32dfontreal;
  EXPECT_LT(u32Shrunk, 63u);
  EXPECT_EQ((63 - u32Shrunk) % 2, 0u);
  EXPECT_LE(G_TRUETYPE_u32GetWidthNumWidthFixed("1234567.8", u32Shrunk, N2K_TEXT_STYLE), 183u);
  EXPECT_GT(G_TRUETYPE_u32GetWidthNumWidthFixed("1234567.8", u32Shrunk + 2, N2K_TEXT_STYLE), 183u);
  wnd.CalcFontSize(0, "1111111.1");  // same length, other digits: kept
  EXPECT_EQ(table[0].u32dfontreal, u32Shrunk);
  wnd.RecalcTUVFontSizeEnable();
  EXPECT_EQ(table[0].u32dfontreal, 0u);
  // A centred title never shrinks its value; a title at 792 uses the 110-pixel box.
  wnd.CalcFontSize(1, "1234567890123");
  EXPECT_EQ(table[1].u32dfontreal, 32u);
  wnd.CalcFontSize(2, "12345");
  EXPECT_LE(G_TRUETYPE_u32GetWidthNumWidthFixed("12345", table[2].u32dfontreal, N2K_TEXT_STYLE), 110u);
  EXPECT_LT(table[2].u32dfontreal, 63u);
}

TEST_F(DigitalSizes, OnlyCentredTitlesLongerThanFiveAreNarrowed) {
  table[1].u32tfont = 40;
  EXPECT_GT(G_TRUETYPE_u32GetWidth("WWWWW", 40, N2K_TEXT_STYLE), 77u);
  EXPECT_EQ(wnd.u32TitleHeight(1, "WWWWW"), 40u);
  const U32 h = wnd.u32TitleHeight(1, "WWWWWW");
  EXPECT_LE(G_TRUETYPE_u32GetWidth("WWWWWW", h, N2K_TEXT_STYLE), 77u);
  EXPECT_GT(G_TRUETYPE_u32GetWidth("WWWWWW", h + 1, N2K_TEXT_STYLE), 77u);
  EXPECT_EQ(wnd.u32TitleHeight(0, "A very long left title"), 20u);
}

TEST_F(DigitalSizes, TitleAndUnitShrinkTogetherUntilTheyFit) {
  U32 t = 0, u = 0;
  wnd.CalcFontSize(0, "Speed Through Water Average", "knots", &t, &u);
  EXPECT_EQ(20 - t, 20 - u);
  EXPECT_LT(t, 20u);
  EXPECT_LE(G_TRUETYPE_u32GetWidth("Speed Through Water Average", t, 2) + G_TRUETYPE_u32GetWidth("knots", u, 2),
            178u);
  // Kept until the sizes are reset.
  wnd.CalcFontSize(0, "D", "m", &t, &u);
  EXPECT_LT(t, 20u);
  wnd.RecalcTUVFontSizeEnable();
  wnd.CalcFontSize(0, "D", "m", &t, &u);
  EXPECT_EQ(t, 20u);
}

// ---- gauges

GAUGEPROPERTY dial(S32 s32Min, S32 s32Max) {
  GAUGEPROPERTY g = {};
  g.mark = {340, 220, 16, 4, 16, 0, -1};
  g.range = {s32Max, s32Max, s32Min, s32Min};
  return g;
}

TEST(DigitalGauge, TheNeedleAndFillStayOnTheScale) {
  const GAUGEPROPERTY g = dial(0, 40);
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(g, -10), 340);
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(g, 20), 450);
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(g, 400), 560);
  EXPECT_FLOAT_EQ(CDigitalGauge::fValueAngle(dial(0, 0), 5), 340);  // no range: the scale start
}

TEST(DigitalGauge, ACompassCardTurnsItsScaleUnderTheMark) {
  GAUGEPROPERTY g = dial(0, 360);
  g.mark = {90, 360, 24, 3, 24, 0, -1};
  EXPECT_FLOAT_EQ(CDigitalGauge::fTurnedScaleStart(g, 0), 90);
  EXPECT_FLOAT_EQ(CDigitalGauge::fTurnedScaleStart(g, 359), 91);
  EXPECT_FLOAT_EQ(CDigitalGauge::fTurnedScaleStart(g, 90), 360);
}

TEST(GaugeRange, RowsByDataAndUnit) {
  const struct {
    DATA_ID id;
    int unit;
    S32 lo, hi;
  } kRows[] = {{DI_SPEED_THROUGH_WATER, U_KNOTS, 0, 100},     {DI_TRUE_WIND_SPEED, U_MPH, 0, 60},
               {DI_AIR_TEMPERATURE_OUTSIDE, U_CELSIUS, -30, 50}, {DI_SEA_TEMPERATURE, U_FAHRENHEIT, 30, 110},
               {DI_BAROMETRIC_PRESSURE, U_PSI, 28, 32},        {DI_ENGINE1_OIL_PRESSURE, U_KPA, 0, 500},
               {DI_FUEL_RATE_GAL_PER_HR2, U_USGALLONS, 0, 20}};
  for (const auto &r : kRows) {
    S32 lo = 99, hi = 99;
    EXPECT_TRUE(bGetRange(r.id, r.unit, &lo, &hi)) << r.id;
    EXPECT_EQ(lo, r.lo);
    EXPECT_EQ(hi, r.hi);
  }
  S32 lo = 7, hi = 8;
  EXPECT_FALSE(bGetRange(DI_FUEL_RATE_GAL_PER_HR1, U_USGALLONS, &lo, &hi));
  EXPECT_FALSE(bGetRange(DI_DEPTH, U_METRES, &lo, &hi));
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 8);
}

}  // namespace
