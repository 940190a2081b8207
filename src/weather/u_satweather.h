// The weather grid's utilities: the weather types' severities and colours, the pixel weather rule, snapping to the
// block grid, the city-record location and the receiver's column and row of a position.
#pragma once
#include "chartlib/chartlib_types.h"
#include "corvan/types.h"
#include "weather/satweather_messages.h"

enum {
  SATWEATHER_CURRENT_TYPES = 15,
  SATWEATHER_FORECAST_TYPES = 4,
  SATWEATHER_TYPE_NO_DATA = 7,
};

// The pixel's weather type from its per-type counts: the counted type of the highest severity.
U8 U_SATWEATHER_u8ProcessWeatherBlock(const U8 *pu8Counters, SATWEATHER_DATA_SELECTION eSelection);
U32 U_SATWEATHER_u32GetWeatherColor(U8 u8Type, SATWEATHER_DATA_SELECTION eSelection);
const U16 *U_SATWEATHER_pGetWeatherPalette(SATWEATHER_DATA_SELECTION eSelection);
U8 U_SATWEATHER_u8GetWeatherSeverity(U8 u8Type, SATWEATHER_DATA_SELECTION eSelection);
// Both corners snapped to the grid of blocks 32 / u8Resolution degrees wide.
void U_SATWEATHER_vSetWeatherDataBoundary(U8 u8Resolution, POSITION *pUpperLeft, POSITION *pLowerRight);
// The location in bytes 0 to 2 of a city record.
void U_SATWEATHER_vConvertLocation(const U8 *pu8Record, POSITION *pPos);
// The receiver's whole-degree column (from 180 W) and row (from 73 N) and the parts inside them in 1/s16Resolution.
void U_SATWEATHER_vConvertPositionToColumnRow(POSITION pos, S16 *ps16Column, S16 *ps16ColumnPart, S16 *ps16Row,
                                              S16 *ps16RowPart, S16 s16Resolution);
