// The weather grid's rules without a task: the pixel weather rule, snapping to the block grid, the receiver's
// column and row, the packed city location, the constant city positions and the symbol decluttering.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "satweather_fixture.h"
#include "weather/u_satweather.h"

namespace {

U8 pixelType(const std::vector<std::pair<U8, U8>> &counts, SATWEATHER_DATA_SELECTION eSelection) {
  U8 au8Counters[SATWEATHER_CURRENT_TYPES] = {};
  for (const auto &[u8Type, u8Count] : counts) au8Counters[u8Type] = u8Count;
  return U_SATWEATHER_u8ProcessWeatherBlock(au8Counters, eSelection);
}

TEST(SatWeatherGrid, ThePixelTakesTheMostSevereCountedType) {
  const struct {
    std::vector<std::pair<U8, U8>> counts;
    SATWEATHER_DATA_SELECTION eSelection;
    U8 u8Expected;
  } kCases[] = {
      {{{4, 1}, {6, 1}}, SATWEATHER_CURRENT_DATA, 6},   // snow over moderate rain
      {{{0, 3}, {8, 1}}, SATWEATHER_CURRENT_DATA, 0},   // clear over the second no-data type
      {{{7, 1}}, SATWEATHER_CURRENT_DATA, 7},           // a pixel no cell reached
      {{{7, 1}}, SATWEATHER_FORECAST_DATA, 0},          // the same pixel of forecast data
      {{{7, 1}, {0, 1}}, SATWEATHER_CURRENT_DATA, 0},   // clear outranks no data
      {{{14, 1}, {13, 9}}, SATWEATHER_CURRENT_DATA, 14},
      {{{1, 1}, {3, 1}, {2, 5}}, SATWEATHER_FORECAST_DATA, 3},
      {{}, SATWEATHER_CURRENT_DATA, 0},
  };
  for (const auto &c : kCases) EXPECT_EQ(pixelType(c.counts, c.eSelection), c.u8Expected);
  EXPECT_EQ(U_SATWEATHER_u32GetWeatherColor(12, SATWEATHER_CURRENT_DATA), 0xF800u);
  EXPECT_EQ(U_SATWEATHER_u32GetWeatherColor(3, SATWEATHER_FORECAST_DATA), 0x8C11u);
  EXPECT_EQ(U_SATWEATHER_u8GetWeatherSeverity(15, SATWEATHER_CURRENT_DATA), 0);  // a type no table holds
}

TEST(SatWeatherGrid, BoundariesColumnsAndRowsTruncateTowardZero) {
  POSITION ul{27.5, -80.5}, lr{25.25, -78.75};
  U_SATWEATHER_vSetWeatherDataBoundary(16, &ul, &lr);
  // D = 2: lon 2 x int(-82.5 / 2) = -82, lat 2 x int(29.5 / 2) = 28.
  EXPECT_EQ(ul.lon, -82);
  EXPECT_EQ(ul.lat, 28);
  EXPECT_EQ(lr.lon, -80);
  EXPECT_EQ(lr.lat, 26);
  const struct {
    POSITION pos;
    S16 s16Column, s16ColumnPart, s16Row, s16RowPart;
  } kCases[] = {
      {{27.5, -80.5}, 99, 8, 45, 8},
      {{0.0, -180.0}, 0, 0, 73, 0},
      {{72.9375, -60.0625}, 119, 15, 0, 1},
      {{10.0, 20.25}, -159, -12, 63, 0},  // east of Greenwich counts from 180 E
  };
  for (const auto &c : kCases) {
    S16 s16Column = 0, s16ColumnPart = 0, s16Row = 0, s16RowPart = 0;
    U_SATWEATHER_vConvertPositionToColumnRow(c.pos, &s16Column, &s16ColumnPart, &s16Row, &s16RowPart, 16);
    EXPECT_EQ(s16Column, c.s16Column) << c.pos.lat << " " << c.pos.lon;
    EXPECT_EQ(s16ColumnPart, c.s16ColumnPart) << c.pos.lat << " " << c.pos.lon;
    EXPECT_EQ(s16Row, c.s16Row) << c.pos.lat << " " << c.pos.lon;
    EXPECT_EQ(s16RowPart, c.s16RowPart) << c.pos.lat << " " << c.pos.lon;
  }
}

TEST(SatWeatherGrid, TheCityPositionsRoundTripThroughThePackedLocation) {
  POSITION pos{0.0, 0.0};
  EXPECT_TRUE(T_SATWEATHER_DATA_bGetCityLocation(155, &pos));
  EXPECT_DOUBLE_EQ(pos.lat, 32.66);
  EXPECT_DOUBLE_EQ(pos.lon, -114.63);
  EXPECT_FALSE(T_SATWEATHER_DATA_bGetCityLocation(156, &pos));
  for (U32 k = 0; k < SATWEATHER_KNOWN_CITIES; ++k) {
    ASSERT_TRUE(T_SATWEATHER_DATA_bGetCityLocation(k, &pos));
    U8 au8Record[SATWEATHER_CITY_BYTES] = {};
    TEST_vPackCityLocation(pos, au8Record);
    POSITION decoded{0.0, 0.0};
    U_SATWEATHER_vConvertLocation(au8Record, &decoded);
    // The row counts 73 - lat: truncation leaves the latitude at or above the true one.
    EXPECT_LE(decoded.lon, pos.lon + 1e-9) << k;
    EXPECT_GT(decoded.lon, pos.lon - 1.0 / 32) << k;
    EXPECT_GE(decoded.lat, pos.lat - 1e-9) << k;
    EXPECT_LT(decoded.lat, pos.lat + 1.0 / 32) << k;
  }
}

TEST(SatWeatherGrid, AKeptSymbolClearsItsKindEastOfItAndAboveAndBelow) {
  DATA_DETAIL lightning{};
  lightning.bLightning = TRUE;
  lightning.u8Wind = 2;
  for (S32 x = 0; x < SATWEATHER_TILE_PIXELS; ++x) {
    for (S32 y = 0; y < SATWEATHER_TILE_PIXELS; ++y) T_SATWEATHER_DATA_vSetPixelForTest(x, y, lightning);
  }
  T_SATWEATHER_DATA_vPostProcessIcons(10, 20, 5, 7, SAT_ICON_TYPE_LIGHTNING);
  for (S32 x = 0; x < SATWEATHER_TILE_PIXELS; ++x) {
    for (S32 y = 0; y < SATWEATHER_TILE_PIXELS; ++y) {
      const bool bCleared = x >= 10 && x <= 17 && y >= 15 && y <= 25 && !(x == 10 && y == 20);
      ASSERT_EQ(T_SATWEATHER_DATA_bGetPixelLightning(x, y) == FALSE, bCleared) << x << "," << y;
      ASSERT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(x, y), 2) << x << "," << y;  // another kind stays
    }
  }
  // At the east and north edges the symbol clears what lies on the tile.
  T_SATWEATHER_DATA_vPostProcessIcons(125, 126, 5, 7, SAT_ICON_TYPE_WIND);
  EXPECT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(125, 126), 2);
  EXPECT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(127, 127), 0);
  EXPECT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(127, 121), 0);
  EXPECT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(124, 126), 2);
}

}  // namespace
