// Stand-in of the scale-bar table until the navigation overlays' item lands: no row unless a test scripts one.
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

// The row of the current distance unit's table for the chart scale; null without a table.
const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nChartScale);

// Tests: the row answered for every scale (null: none).
void NAV_SCALE_BAR_STANDIN_vSetRow(const SCALE_BAR_LENGTHS *pRow);
