// Water temperature in degrees Celsius by the thermistor divider's 10-bit reading (the raw 'AD02'/'AD00'
// word shifted right by 6). Readings 0-66 saturate at 99.9; 1023 stands for an open line.
#pragma once
#include "corvan/types.h"

constexpr U32 WATER_TEMP_TABLE_SIZE = 1024;
extern const float s_fWaterTempLookup[WATER_TEMP_TABLE_SIZE];
