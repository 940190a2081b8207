// The weather map's symbols and the signal-strength bars: our own artwork, drawn from shapes at the sizes the
// weather view places them by.
#pragma once
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "draw/icon.h"

typedef enum {
  SATOV_STORM20 = 0,
  SATOV_STORM15,
  SATOV_STORM5,
  SATOV_HAIL15,
  SATOV_HAIL5,
  SATOV_LIGHTNING,
  SATOV_WIND_C,
  SATOV_WIND_M,
  SATOV_WIND_D,
  SAT_SIG0,
  SAT_SIG1,
  SAT_SIG2,
  SAT_SIG3,
  SAT_SIG4,
  SAT_SIG5,
  // The readout boxes': current weather (60 x 60), visibility (90 x 17), wind (60 x 60), lightning (34 x 33),
  // 30-minute forecast (90 x 40) and forecast storm (50 x 35).
  SATRO_CLEAR,
  SATRO_CLOUDY_P,
  SATRO_CLEAR_MOSTLY,
  SATRO_FOG,
  SATRO_RAIN_M,
  SATRO_ICE_RAIN,
  SATRO_SNOW,
  SATRO_NODATA,
  SATRO_CLOUDY_M,
  SATRO_RAIN_L,
  SATRO_FOG_H,
  SATRO_RAIN_H,
  SATRO_ICE_RAIN_H,
  SATRO_SNOW_H,
  SATRO_VIS_CLEAR,
  SATRO_VIS_PATCHY,
  SATRO_VIS_MARGINAL,
  SATRO_VIS_POOR,
  SATRO_WIND_C,
  SATRO_WIND_M,
  SATRO_WIND_D,
  SATRO_LIGHTNING,
  SATROF_DRY,
  SATROF_RAIN,
  SATROF_MIX,
  SATROF_SNOW,
  SATROF_STORM15,
  SAT_CONFIRM,  // the confirmation box's question mark (20 x 22)
  SAT_CITY,     // a weather city's mark over the chart (8 x 7)
  SATWEATHER_ICON_COUNT,
} SATWEATHER_ICON_ID;

// The info page's forecast precipitation icons (24 x 24): 0 rain, 1 mix, 2 ice, 3 snow; NULL beyond.
const ICON *T_SATWEATHER_pForecastPrecipitationIcon(U32 u32Type);

S32 T_SATWEATHER_nIconWidth(SATWEATHER_ICON_ID eIcon);
S32 T_SATWEATHER_nIconHeight(SATWEATHER_ICON_ID eIcon);
// The symbol with its lower-left corner at ptLowerLeft, clipped to the bitmap's clip.
void T_SATWEATHER_vPutIcon(BITMAP *pBitmap, SATWEATHER_ICON_ID eIcon, POINT ptLowerLeft);
