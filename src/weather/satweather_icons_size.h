// The sizes of the overlay symbols, which the weather data task spaces its symbols by.
#pragma once
#include "corvan/types.h"

typedef struct {
  U8 u8Height;
  U8 u8Width;
} SATWEATHER_ICON_SIZE;

// The wind, lightning, hail-now, hail and storm symbols' sizes.
void T_SATWEATHER_DATA_vMeasureOverlayIcons(SATWEATHER_ICON_SIZE *pWind, SATWEATHER_ICON_SIZE *pLightning,
                                            SATWEATHER_ICON_SIZE *pHailNow, SATWEATHER_ICON_SIZE *pHail,
                                            SATWEATHER_ICON_SIZE *pStorm);
