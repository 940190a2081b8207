// The weather views as the chart display and the navigation task see them: which view is a weather view, the
// cities and the boat over the weather pane's chart, and the INFO key of a weather view.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "settings/language.h"
#include "view/view.h"

// The weather info menu and its four searches.
extern const ARRAY_OF_STRING_PTRS SatWeather_Weather_Info, SatWeather_Nearest_City, SatWeather_Nearest_Lightning, SatWeather_Nearest_Storm, SatWeather_Nearest_Weather;

// View 105, or 106 while its right split is current; -3 for the current view.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView);
// View 105, or 106 with split 3; -3 for either is the current one.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// After the weather pane's chart: the boat, and the weather cities within 800 pixels of the centre.
void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *pNVI);
// The INFO key in a weather view: the weather info menu without a cursor, else the weather at the cursor.
void T_NAV_WEATHER_vHandleSatWeatherInfo(void);
// Where a city's mark is drawn, relative to the centre in metres, or FALSE when it is 800 pixels away or more.
BOOLEAN T_NAV_WEATHER_bCityOffset(const POINT &ptCityMM, const POINT &ptCenterMM, S32 s32PixelsPerMM, POINT *pptOffset);
