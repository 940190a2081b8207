// The scale-bar tables: for each chart scale 8 (closest) to 25 the three mark texts, the unit text and the first
// mark's length, one table per distance unit. The chart's scale bar, the target rings, the trolling grid, the
// casting rings and the perspective rings all take their spacing from here.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

typedef struct tag_SCALE_BAR_LENGTHS {
  const char *sNumber;   // the first mark's text
  const char *sNumber2;  // the second's
  const char *sNumber3;  // the third's
  const ARRAY_OF_STRING_PTRS *sUnits;
  U32 nMeters;  // the first mark's length
} SCALE_BAR_LENGTHS;

constexpr S32 NAV_SCALE_BAR_FIRST_SCALE = 8;
constexpr S32 NAV_SCALE_BAR_LAST_SCALE = 25;
constexpr S32 NAV_SCALE_BAR_ROWS = NAV_SCALE_BAR_LAST_SCALE - NAV_SCALE_BAR_FIRST_SCALE + 1;

extern const SCALE_BAR_LENGTHS ScaleBarSM[NAV_SCALE_BAR_ROWS];
extern const SCALE_BAR_LENGTHS ScaleBarNM_FT[NAV_SCALE_BAR_ROWS];
extern const SCALE_BAR_LENGTHS ScaleBarNM_M[NAV_SCALE_BAR_ROWS];
extern const SCALE_BAR_LENGTHS ScaleBarKM[NAV_SCALE_BAR_ROWS];

// The row for the chart scale in the table of the current distance unit. Scales outside 8..25 (the radar has
// none, the perspective rings ask for two below the chart's) get the nearest row.
const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nChartScale);
