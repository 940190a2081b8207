// Stand-ins of the later navigation services and the weather cursor services the keys and the go-to call:
// recorded in the store's stand-in journal.
#include "nav/keys/nav_keys_standin.h"

#include <atomic>

#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

namespace {
void currentIfUnknown(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit) {
  if (*peView == UNKNOWN_VIEW) *peView = U_VIEW_eCurrentView();
  if (*peSplit == UNKNOWN_VIEW) *peSplit = U_VIEW_eCurrentSplit();
}
}  // namespace


BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  currentIfUnknown(&eView, &eSplit);
  return eView == SATWEATHER_VIEW_PRIORITY ||
         (eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW);
}

void T_NAV_WEATHER_vHandleSatWeatherInfo(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_WEATHER_vHandleSatWeatherInfo"); }

void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_WEATHER_vRenderWeatherNavOverlay");
}
