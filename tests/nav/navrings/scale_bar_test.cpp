// The scale-bar tables: every row's texts and first-mark length, the lengths against GNU units, the table by
// distance unit and the nearest row for scales outside the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nav/rings/nav_scale_bar.h"
#include "settings/database.h"

namespace {

struct Row {
  const char *a, *b, *c, *unit;
  U32 nMeters;
};

// The tables as written down for the unit, scales 8 to 25.
const Row kSM[] = {{"10", "20", "30", "ft", 3},         {"20", "40", "60", "ft", 6},
                   {"50", "100", "150", "ft", 15},      {"100", "200", "300", "ft", 30},
                   {"200", "400", "600", "ft", 61},     {"500", "1000", "1500", "ft", 152},
                   {"1000", "2000", "3000", "ft", 305}, {"0.25", "0.5", "0.75", "sm", 402},
                   {"0.5", "1", "1.5", "sm", 805},      {"1", "2", "3", "sm", 1609},
                   {"2", "4", "6", "sm", 3219},         {"5", "10", "15", "sm", 8047},
                   {"10", "20", "30", "sm", 16093},     {"20", "40", "60", "sm", 32187},
                   {"50", "100", "150", "sm", 80467},   {"100", "200", "300", "sm", 160934},
                   {"150", "300", "450", "sm", 241402}, {"250", "500", "750", "sm", 402336}};
const Row kNM_FT[] = {{"10", "20", "30", "ft", 3},         {"20", "40", "60", "ft", 6},
                      {"50", "100", "150", "ft", 15},      {"100", "200", "300", "ft", 30},
                      {"200", "400", "600", "ft", 61},     {"500", "1000", "1500", "ft", 152},
                      {"1000", "2000", "3000", "ft", 305}, {"0.25", "0.5", "0.75", "nm", 463},
                      {"0.5", "1", "1.5", "nm", 926},      {"1", "2", "3", "nm", 1852},
                      {"2", "4", "6", "nm", 3704},         {"5", "10", "15", "nm", 9260},
                      {"10", "20", "30", "nm", 18520},     {"15", "30", "45", "nm", 27780},
                      {"25", "50", "75", "nm", 46300},     {"50", "100", "150", "nm", 92600},
                      {"100", "200", "300", "nm", 185200}, {"250", "500", "750", "nm", 463000}};
const Row kNM_M[] = {{"5", "10", "15", "m", 5},           {"10", "20", "30", "m", 10},
                     {"15", "30", "45", "m", 15},         {"25", "50", "75", "m", 25},
                     {"50", "100", "150", "m", 50},       {"100", "200", "300", "m", 100},
                     {"250", "500", "750", "m", 250},     {"0.25", "0.5", "0.75", "nm", 463},
                     {"0.5", "1", "1.5", "nm", 926},      {"1", "2", "3", "nm", 1852},
                     {"2", "4", "6", "nm", 3704},         {"5", "10", "15", "nm", 9260},
                     {"10", "20", "30", "nm", 18520},     {"15", "30", "45", "nm", 27780},
                     {"25", "50", "75", "nm", 46300},     {"50", "100", "150", "nm", 92600},
                     {"100", "200", "300", "nm", 185200}, {"250", "500", "750", "nm", 463000}};
const Row kKM[] = {{"5", "10", "15", "m", 5},            {"10", "20", "30", "m", 10},
                   {"15", "30", "45", "m", 15},          {"25", "50", "75", "m", 25},
                   {"50", "100", "150", "m", 50},        {"100", "200", "300", "m", 100},
                   {"250", "500", "750", "m", 250},      {"500", "1000", "1500", "m", 500},
                   {"1", "2", "3", "km", 1000},          {"2", "4", "6", "km", 2000},
                   {"5", "10", "15", "km", 5000},        {"10", "20", "30", "km", 10000},
                   {"15", "30", "45", "km", 15000},      {"25", "50", "75", "km", 25000},
                   {"50", "100", "150", "km", 50000},    {"100", "200", "300", "km", 100000},
                   {"250", "500", "750", "km", 250000},  {"500", "1000", "1500", "km", 500000}};

struct Table {
  const char *name;
  const SCALE_BAR_LENGTHS *pTable;
  const Row *pExpected;
  UNIT_TYPE eUnit;  // a 'SUDS' that selects it
};
const Table kTables[] = {{"ScaleBarSM", ScaleBarSM, kSM, U_STAT_MILES},
                         {"ScaleBarNM_FT", ScaleBarNM_FT, kNM_FT, U_NAUT_MILES_FT},
                         {"ScaleBarNM_M", ScaleBarNM_M, kNM_M, U_NAUT_MILES_M},
                         {"ScaleBarKM", ScaleBarKM, kKM, U_KM}};

void setUnit(UNIT_TYPE eUnit) {
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), eUnit, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
}

// The first mark in metres by GNU units ("nm" would be the nanometre there); NaN without the tool.
double unitsMetres(const char *pcMark, const char *pcUnit) {
  const std::string sUnit = std::string(pcUnit) == "sm" ? "mi" : std::string(pcUnit) == "nm" ? "nmi" : pcUnit;
  const std::string sCommand = std::string("units -t '") + pcMark + " " + sUnit + "' m 2>/dev/null";
  FILE *p = popen(sCommand.c_str(), "r");
  if (p == nullptr) return NAN;
  double d = NAN;
  if (std::fscanf(p, "%lf", &d) != 1) d = NAN;
  pclose(p);
  return d;
}

}  // namespace

TEST(ScaleBarTables, EveryRowAsWrittenDown) {
  for (const Table &t : kTables) {
    for (S32 i = 0; i < NAV_SCALE_BAR_ROWS; ++i) {
      const SCALE_BAR_LENGTHS &r = t.pTable[i];
      const Row &e = t.pExpected[i];
      SCOPED_TRACE(std::string(t.name) + " scale " + std::to_string(i + 8));
      EXPECT_STREQ(r.sNumber, e.a);
      EXPECT_STREQ(r.sNumber2, e.b);
      EXPECT_STREQ(r.sNumber3, e.c);
      EXPECT_EQ(r.nMeters, e.nMeters);
      for (U32 nLang = 0; nLang < NUMBER_OF_LANGUAGES; ++nLang) EXPECT_STREQ((*r.sUnits)[nLang], e.unit);
      // The marks go up by the first one.
      EXPECT_DOUBLE_EQ(std::atof(r.sNumber2), 2 * std::atof(r.sNumber));
      EXPECT_DOUBLE_EQ(std::atof(r.sNumber3), 3 * std::atof(r.sNumber));
    }
  }
}

TEST(ScaleBarTables, LengthsAreTheFirstMarkInMetresByGnuUnits) {
  if (std::isnan(unitsMetres("1", "m"))) GTEST_SKIP() << "GNU units is not installed (scripts/install-deps.sh)";
  for (const Table &t : kTables) {
    for (S32 i = 0; i < NAV_SCALE_BAR_ROWS; ++i) {
      const SCALE_BAR_LENGTHS &r = t.pTable[i];
      const double d = unitsMetres(r.sNumber, (*r.sUnits)[0]);
      EXPECT_EQ(r.nMeters, static_cast<U32>(std::lround(d))) << t.name << " scale " << i + 8 << ": " << d;
    }
  }
}

TEST(ScaleBarTables, TableByDistanceUnitAndNearestRow) {
  H_DATABASE_vEmptyForTest();
  for (const Table &t : kTables) {
    setUnit(t.eUnit);
    for (S32 nScale = 8; nScale <= 25; ++nScale) {
      EXPECT_EQ(T_NAV_pGetScaleBarLengths(nScale), &t.pTable[nScale - 8]) << t.name << " " << nScale;
    }
    // The radar passes 0, the perspective rings two below the chart's scale: the nearest row answers.
    for (S32 nScale : {-100, 0, 6, 7}) EXPECT_EQ(T_NAV_pGetScaleBarLengths(nScale), &t.pTable[0]) << nScale;
    for (S32 nScale : {26, 31, 1000}) EXPECT_EQ(T_NAV_pGetScaleBarLengths(nScale), &t.pTable[17]) << nScale;
  }
  // Any other unit reads the statute table.
  for (UNIT_TYPE e : {U_NAUT_MILES, U_METRES, U_FEET, U_NONE}) {
    setUnit(e);
    EXPECT_EQ(T_NAV_pGetScaleBarLengths(17), &ScaleBarSM[9]) << e;
  }
  H_DATABASE_vEmptyForTest();
}
