// Stand-in of the weather chart's view predicate: the weather view is never current.
#include "chart/task/nav_weather_standin.h"

BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID) { return FALSE; }
