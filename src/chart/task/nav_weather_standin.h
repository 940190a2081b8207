// Stand-in of the weather chart's view predicate until satellite weather is written; the real header replaces
// this one.
#pragma once
#include "corvan/types.h"
#include "view/view.h"

// The weather chart view: never shown until satellite weather is written.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView);
