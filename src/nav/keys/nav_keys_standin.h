// Stand-in declarations of the navigation services the keys and the go-to call that later parts of the
// navigation task build (cursor activation, point chooser) and of the weather view's cursor
// services. Each records its call in the store's stand-in journal; the real headers replace this one.
#pragma once
#include "corvan/types.h"
#include "ui/keys/keyboard.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "view/view.h"

// The weather view (105), or the chart-plus-weather view (106) in its right split; -3 for the current one.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The Info key in a weather view: recorded only.
void T_NAV_WEATHER_vHandleSatWeatherInfo(void);
// The navigation overlay over the weather view's chart: recorded only, nothing drawn.
void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *pNVI);
