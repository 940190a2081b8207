// The weather grid's utilities.
#include "weather/u_satweather.h"

#include <initializer_list>

namespace {

const U8 s_aWeatherCurrentSeverity[SATWEATHER_CURRENT_TYPES] = {2, 3, 5, 6, 9, 11, 12, 1, 0, 4, 7, 8, 10, 13, 14};
const U16 s_aWeatherCurrentColor[SATWEATHER_CURRENT_TYPES] = {0xFBFF, 0xA7FF, 0x1B94, 0x6467, 0xEF21,
                                                              0xF559, 0x5A8C, 0x781F, 0x781F, 0x459B,
                                                              0x1F48, 0x32A3, 0xF800, 0xE81C, 0x8C11};
const U8 s_aWeatherForecastSeverity[SATWEATHER_FORECAST_TYPES] = {0, 1, 2, 3};
const U16 s_aWeatherForecastColor[SATWEATHER_FORECAST_TYPES] = {0xFBFF, 0x1F48, 0xF559, 0x8C11};

bool forecast(SATWEATHER_DATA_SELECTION eSelection) { return eSelection == SATWEATHER_FORECAST_DATA; }
U8 typeCount(SATWEATHER_DATA_SELECTION eSelection) {
  return forecast(eSelection) ? SATWEATHER_FORECAST_TYPES : SATWEATHER_CURRENT_TYPES;
}
const U8 *severities(SATWEATHER_DATA_SELECTION eSelection) {
  return forecast(eSelection) ? s_aWeatherForecastSeverity : s_aWeatherCurrentSeverity;
}

}  // namespace

U8 U_SATWEATHER_u8ProcessWeatherBlock(const U8 *pu8Counters, SATWEATHER_DATA_SELECTION eSelection) {
  const U8 *pu8Severity = severities(eSelection);
  U8 u8Best = pu8Counters[0] != 0 ? pu8Severity[0] : 0;
  U8 u8Result = 0;
  for (U8 t = 1; t < typeCount(eSelection); ++t) {
    if (pu8Counters[t] != 0 && pu8Severity[t] > u8Best) {
      u8Best = pu8Severity[t];
      u8Result = t;
    }
  }
  return u8Result;
}

// Types beyond the table (a current type of 15) have no colour and no severity: 0.
U32 U_SATWEATHER_u32GetWeatherColor(U8 u8Type, SATWEATHER_DATA_SELECTION eSelection) {
  return u8Type < typeCount(eSelection) ? U_SATWEATHER_pGetWeatherPalette(eSelection)[u8Type] : 0;
}

const U16 *U_SATWEATHER_pGetWeatherPalette(SATWEATHER_DATA_SELECTION eSelection) {
  return forecast(eSelection) ? s_aWeatherForecastColor : s_aWeatherCurrentColor;
}

U8 U_SATWEATHER_u8GetWeatherSeverity(U8 u8Type, SATWEATHER_DATA_SELECTION eSelection) {
  return u8Type < typeCount(eSelection) ? severities(eSelection)[u8Type] : 0;
}

void U_SATWEATHER_vSetWeatherDataBoundary(U8 u8Resolution, POSITION *pUpperLeft, POSITION *pLowerRight) {
  if (u8Resolution == 0) return;
  const U8 u8D = static_cast<U8>(32 / u8Resolution);
  if (u8D == 0) return;
  const double dD = u8D;
  for (POSITION *pPos : {pUpperLeft, pLowerRight}) {
    // Truncation toward zero, as the receiver's grid is addressed.
    pPos->lon = dD * static_cast<int>((pPos->lon - dD) / dD);
    pPos->lat = dD * static_cast<int>((pPos->lat + dD) / dD);
  }
}

void U_SATWEATHER_vConvertLocation(const U8 *pu8Record, POSITION *pPos) {
  const U8 b0 = pu8Record[0], b1 = pu8Record[1], b2 = pu8Record[2];
  pPos->lat = 73.0 - (b2 & 0x3F) - ((b2 >> 6) + ((b1 & 0xE0) >> 3)) / 32.0;
  pPos->lon = (b0 & 0x7F) - 180.0 + (b1 & 0x1F) / 32.0;
}

void U_SATWEATHER_vConvertPositionToColumnRow(POSITION pos, S16 *ps16Column, S16 *ps16ColumnPart, S16 *ps16Row,
                                              S16 *ps16RowPart, S16 s16Resolution) {
  if (pos.lon > 0) {
    *ps16Column = static_cast<S16>(pos.lon - 180.0);
    *ps16ColumnPart = static_cast<S16>(s16Resolution * (pos.lon - *ps16Column - 180.0));
  } else {
    *ps16Column = static_cast<S16>(pos.lon + 180.0);
    *ps16ColumnPart = static_cast<S16>(s16Resolution * (pos.lon + 180.0 - *ps16Column));
  }
  *ps16Row = static_cast<S16>(73.0 - pos.lat);
  *ps16RowPart = static_cast<S16>(s16Resolution * (73.0 - pos.lat - *ps16Row));
}
