// The NMEA 2000 data dictionary: conversions into the user's units with their unit texts, the view slots an
// item may take, the data source slots and the user offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gnu_units.h"
#include "n2k/data_offset.h"
#include "n2k/data_source.h"
#include "n2k/n2k_data.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

CNMEA2kData *dict() {
  CNMEA2kData *p = CNMEA2kData::pGetInstance();
  p->vInitiaze();
  return p;
}

class N2kData : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    // Back to the table's display units.
    for (const DATA_SOURCE_PROPERTY &row : sNema2KDataProperty) dict()->pInfo(row.DataId)->m_UnitType = row.UnitType;
  }
};

void setUnit(const char *pcKey, U32 u32Unit) {
  const FOURCHARID key = static_cast<U32>(static_cast<U8>(pcKey[0])) | static_cast<U32>(static_cast<U8>(pcKey[1])) << 8 |
                         static_cast<U32>(static_cast<U8>(pcKey[2])) << 16 |
                         static_cast<U32>(static_cast<U8>(pcKey[3])) << 24;
  H_DATABASE_bUpdateEverythingU32(key, u32Unit, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
}

struct Case {
  const char *what;
  U32 u32Id;
  U32 u32DataType;  // 0: keep the table's unit
  U32 u32Unit;
  const char *setting;  // a unit setting written first, or nullptr
  U32 u32Setting;
  float fIn;
  float fOut;
  const char *unit;  // expected unit text; nullptr: none
};

TEST_F(N2kData, ConvertsIntoTheUsersUnitsWithTheMatchingText) {
  const Case kCases[] = {
      {"water 20 C in F", DI_SEA_TEMPERATURE, D_TEMPERATURE, U_FAHRENHEIT, nullptr, 0, 20, 68, "\xBA" "F"},
      {"water in no unit", DI_SEA_TEMPERATURE, D_TEMPERATURE, U_NONE, nullptr, 0, 20, 0, nullptr},
      {"fuel half", DI_TANK_FUEL0_LEVEL, 0, 0, nullptr, 0, 0.5f, 50, "%"},
      {"fuel over full", DI_TANK_FUEL0_LEVEL, 0, 0, nullptr, 0, 1.2f, 100, "%"},
      {"baro on PSI", DI_BAROMETRIC_PRESSURE, 0, 0, "SUPN", U_PSI, 1013, 29.91f, "In.Hg"},
      {"baro on kPa", DI_BAROMETRIC_PRESSURE, 0, 0, "SUPN", U_KPA, 1013, 1013, "hPa"},
      {"oil on PSI", DI_ENGINE0_OIL_PRESSURE, 0, 0, "SUPN", U_PSI, 300, 43.5f, "PSI"},
      {"magnetic heading", DI_HEADING_TRUE, 0, 0, "SUHD", U_DEG_MAGNETIC, 5, 355, "\xBA" "M"},
      {"true heading", DI_HEADING_TRUE, 0, 0, "SUHD", U_DEG_TRUE, 5, 5, "\xBA" "T"},
      {"depth in feet", DI_DEPTH, D_DEPTH, U_FEET, nullptr, 0, 10, 32.808332f, "ft"},
      {"depth in fathoms", DI_DEPTH, D_DEPTH, U_FATHOMS, nullptr, 0, 10, 5.4680663f, "Fathoms"},
      {"stw in knots", DI_SPEED_THROUGH_WATER, D_SPEED, U_KNOTS, nullptr, 0, 10, 5.399568f, "kts"},
      {"stw in mps", DI_SPEED_THROUGH_WATER, D_SPEED, U_MPS, nullptr, 0, 10, 0, nullptr},
      {"rate in gallons", DI_FUEL_RATE_GAL_PER_HR, 0, 0, "SUFR", U_USGALLONS, 100, 26.4f, "Gal/hr"},
      {"rate in litres", DI_FUEL_RATE_GAL_PER_HR, 0, 0, "SUFR", U_LITRES, 100, 100, "L/hr"},
      {"rpm as it came", DI_ENGINE0_RPM, 0, 0, nullptr, 0, 1500, 1500, "RPM "},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    H_DATABASE_vEmptyForTest();
    if (c.u32DataType != 0) dict()->vHandleUnitChanged(c.u32DataType, c.u32Unit);
    if (c.setting != nullptr) {
      setUnit(c.setting, c.u32Setting);
    }
    H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 10.0f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
    DB_DATA_TYPE v = {};
    v.fVal = c.fIn;
    ASSERT_TRUE(dict()->bGetValue(c.u32Id, &v));
    EXPECT_NEAR(v.fVal, c.fOut, 0.005f);
    char ac[CNMEA2kData::UNIT_TEXT_SIZE] = "x";
    EXPECT_EQ(dict()->bGetUnit(c.u32Id, ac), c.unit != nullptr);
    EXPECT_EQ(std::string(ac), c.unit != nullptr ? c.unit : "");
    SetUp();
  }
}

TEST_F(N2kData, DistancesSwitchToFeetOrMetresWhenShort) {
  // No table row is a distance; a temporary one shows the handler.
  CNMEA2kData *p = dict();
  CNMEA2kDataInfo *pInfo = p->pInfo(DI_DEPTH);
  const struct {
    U32 u32Unit;
    float fIn, fOut;
    const char *unit;
  } kCases[] = {
      {U_STAT_MILES, 0.2f, 656.17f, "ft"}, {U_STAT_MILES, 2.0f, 1.242f, "mi"}, {U_KM, 0.5f, 500, "m"},
      {U_KM, 2.0f, 2.0f, "km"},            {U_NAUT_MILES_M, 2.0f, 1.078f, "nm"}, {U_NONE, 2.0f, 0, "m"},
  };
  pInfo->m_DataType = D_DISTANCE;
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.u32Unit);
    pInfo->m_UnitType = c.u32Unit;
    float f = c.fIn;
    ASSERT_TRUE(p->bGetValue(DI_DEPTH, &f));
    EXPECT_NEAR(f, c.fOut, 0.01f);
    char ac[CNMEA2kData::UNIT_TEXT_SIZE];
    p->bGetUnit(DI_DEPTH, ac);
    EXPECT_STREQ(ac, c.unit);
  }
  pInfo->m_DataType = D_DEPTH;
}

TEST_F(N2kData, InvalidValuesAndUnknownIdsAreRefused) {
  DB_DATA_TYPE v = {};
  v.u32Val = 0xFFFFFFFFu;
  EXPECT_FALSE(dict()->bGetValue(DI_SEA_TEMPERATURE, &v));
  EXPECT_EQ(v.u32Val, 0xFFFFFFFFu);
  float f = 0;
  EXPECT_FALSE(dict()->bGetValue(DI_SEA_TEMPERATURE, v, &f));
  v.fVal = 3;
  EXPECT_FALSE(dict()->bGetValue(DI_DEPTH2, &v));
  char ac[CNMEA2kData::UNIT_TEXT_SIZE];
  EXPECT_FALSE(dict()->bGetName(DI_DEPTH2, ac));
  EXPECT_FALSE(dict()->bGetName(DI_DEPTH, nullptr));
  EXPECT_TRUE(dict()->bGetName(DI_DEPTH, ac));
  EXPECT_STREQ(ac, "NMEA2K Depth");
  EXPECT_FALSE(dict()->bGetUnit(DI_DEPTH2, ac));
}

TEST_F(N2kData, ItemsAreOfferedOnlyInTheirViewSlots) {
  auto slots = [](U32 u32Id, U32 u32View) {
    std::string s;
    for (U32 k = 0; k < 12; ++k) s += dict()->bAllowedInSlot(u32Id, u32View, k) ? '1' : '.';
    return s;
  };
  EXPECT_EQ(slots(DI_DEPTH, N2K_GAUGE_VIEW), "1111........");
  EXPECT_EQ(slots(DI_APPARENT_WIND_ANGLE, N2K_GAUGE_VIEW), "1111....11..");
  EXPECT_EQ(slots(DI_ENGINE0_RPM, N2K_GAUGE_VIEW), "11111111....");
  EXPECT_EQ(slots(DI_ENGINE0_RPM, N2K_ENGINE_VIEW), "111111......");
  EXPECT_EQ(slots(DI_DEPTH, N2K_ONE_ENGINE_VIEW), "...11.......");
  EXPECT_EQ(slots(DI_DEPTH, N2K_DATA_VIEW), "111111111...");
  U32 u32 = 7;
  EXPECT_FALSE(CNMEA2kData::bGetViewShift(71, &u32));
  EXPECT_EQ(u32, 7u);
}

TEST_F(N2kData, SourceSlotsTakeOnlyValidIdsAndSlots) {
  CDataSource *p = CDataSource::pGetInstance();
  EXPECT_FALSE(p->SetSource(DI_DEPTH, 16));
  EXPECT_FALSE(p->SetSource(DI_NULL, 0));
  EXPECT_FALSE(p->SetSource(DI_MAX, 0));
  EXPECT_TRUE(p->SetSource(DI_DEPTH, 3));
  EXPECT_EQ(p->m_u32SourceCnt, 4u);
  EXPECT_TRUE(p->SetSource(DI_SEA_TEMPERATURE, 1, FCID("SR02")));
  EXPECT_EQ(p->m_u32SourceCnt, 4u);
  EXPECT_EQ(p->m_DataId[1], DI_SEA_TEMPERATURE);
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR02"), 0), U32{DI_SEA_TEMPERATURE});
}

TEST_F(N2kData, OffsetsLoadIntoTheirIdsAndOnlyThoseTakeOne) {
  H_DATABASE_bUpdateEverythingFloat(FCID("SOD1"), 0.5f, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("SOWS"), -2.0f, P_NORMAL, D_SPEED, nullptr, DB_NO_TIMEOUT);
  CDataSource::Init();
  const float *pf = GUI_pGetDataOffsetArray();
  for (U32 id : {8u, 10u, 11u, 12u}) EXPECT_EQ(pf[id], 0.5f) << id;
  EXPECT_EQ(pf[DI_DEPTH2], 0.0f);
  EXPECT_EQ(pf[DI_MAXIMUM_TRUE_WIND_SPEED], -2.0f);
  // The keys are registered with their types; an unset one reads 0.
  DB_ATTRIBUTES attr = {};
  DB_DATA_TYPE v = {};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("SOAX"), &v, nullptr, &attr));
  EXPECT_EQ(attr.DataType, D_TEMPERATURE_OFFSET);
  CDataSource::SetOffset(CDataSource::s_Offset_Depth1DataIdList);
  EXPECT_EQ(pf[DI_DEPTH], 0.0f);
  std::string taking;
  for (U32 id = 0; id < DI_MAX; ++id) {
    if (GUI_bDataAdjustOffset(id)) taking += std::to_string(id) + " ";
  }
  EXPECT_EQ(taking, "1 5 6 8 9 10 11 12 125 126 132 133 154 161 162 163 164 170 171 172 173 174 175 ");
}

// The display factors against GNU units. They differ from the exact factors by: kPa -> psi 0.145 (-0.026 %),
// kph -> mph 0.62150407 (+0.021 %), L -> US gal 0.264 for rates (-0.065 %), km/L -> mpg 2.352 (-0.006 %),
// L -> US gal 0.26420078 for capacities (+0.011 %), hPa -> inHg 0.02953 (+0.0001 %), m -> ft 3.2808332
// (-0.0002 %); kph -> kn agrees to 1e-6.
double gnuUnits(const char *from, const char *to) { return TEST_gnuUnits(from, to); }

TEST_F(N2kData, FactorsMatchGnuUnits) {
  const struct {
    const char *from, *to;
    U32 u32Id, u32DataType, u32Unit;
    const char *setting;
    U32 u32Setting;
    double dTolerance;  // relative
  } kCases[] = {
      {"km/hr", "knot", DI_SPEED_THROUGH_WATER, D_SPEED, U_KNOTS, nullptr, 0, 1e-6},
      {"km/hr", "mph", DI_SPEED_THROUGH_WATER, D_SPEED, U_MPH, nullptr, 0, 3e-4},
      {"m", "ft", DI_DEPTH, D_DEPTH, U_FEET, nullptr, 0, 3e-6},
      {"kPa", "psi", DI_ENGINE0_OIL_PRESSURE, 0, 0, "SUPN", U_PSI, 3e-4},
      {"hPa", "inHg", DI_BAROMETRIC_PRESSURE, 0, 0, "SUPN", U_PSI, 1e-5},
      {"L/hr", "usgallon/hr", DI_FUEL_RATE_GAL_PER_HR, 0, 0, "SUFR", U_USGALLONS, 7e-4},
  };
  CNMEA2kData *p = dict();
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const double dExact = gnuUnits(c.from, c.to);
    ASSERT_FALSE(std::isnan(dExact));
    if (c.u32DataType != 0) p->vHandleUnitChanged(c.u32DataType, c.u32Unit);
    if (c.setting != nullptr) {
      setUnit(c.setting, c.u32Setting);
    }
    float f = 1.0f;
    ASSERT_TRUE(p->bGetValue(c.u32Id, &f));
    EXPECT_NEAR(f / dExact, 1.0, c.dTolerance);
    SetUp();
  }
  // No table row holds an economy or a capacity: their factors directly.
  EXPECT_NEAR(N2K_KML_TO_MPG / gnuUnits("km/L", "mi/usgallon"), 1.0, 1e-4);
  EXPECT_NEAR(N2K_L_TO_USGAL / gnuUnits("L", "usgallon"), 1.0, 2e-4);
}

}  // namespace
