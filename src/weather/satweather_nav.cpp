// The weather views' share of the chart display and the navigation task's keys.
#include "weather/satweather_nav.h"

#include "chart/info/nav_info.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "nav/render/nav_boat.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_task.h"

const ARRAY_OF_STRING_PTRS SatWeather_Weather_Info = SAME22("Weather Info");
const ARRAY_OF_STRING_PTRS SatWeather_Nearest_City = SAME22("Nearest City");
const ARRAY_OF_STRING_PTRS SatWeather_Nearest_Lightning = SAME22("Nearest Lightning");
const ARRAY_OF_STRING_PTRS SatWeather_Nearest_Storm = SAME22("Nearest Hail/Storm Potential");
const ARRAY_OF_STRING_PTRS SatWeather_Nearest_Weather = SAME22("Nearest Strong Weather");

namespace {

constexpr S32 kWrap = 40076600, kHalfWrap = 20038300;

void current(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit) {
  if (*peView == UNKNOWN_VIEW) *peView = U_VIEW_eCurrentView();
  if (*peSplit == UNKNOWN_VIEW) *peSplit = U_VIEW_eCurrentSplit();
}

BOOLEAN fetchValid(const char (&acKey)[5], S32 *ps32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID(acKey), ps32, &bValid, nullptr) && bValid ? TRUE : FALSE;
}
BOOLEAN fetchValidFloat(const char (&acKey)[5], float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID(acKey), pf, &bValid, nullptr) && bValid ? TRUE : FALSE;
}

}  // namespace

BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView) { return T_NAV_WEATHER_bIsMyWeatherCursorView(eView, UNKNOWN_VIEW); }

BOOLEAN T_NAV_WEATHER_bIsMyWeatherCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  current(&eView, &eSplit);
  return eView == SATWEATHER_VIEW_PRIORITY ||
                 (eView == CHART_PLUS_SATWEATHER_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW)
             ? TRUE
             : FALSE;
}

BOOLEAN T_NAV_WEATHER_bCityOffset(const POINT &ptCityMM, const POINT &ptCenterMM, S32 s32PixelsPerMM,
                                  POINT *pptOffset) {
  if (s32PixelsPerMM <= 0) return FALSE;
  const S32 s32Limit = static_cast<S32>(838860800u / static_cast<U32>(s32PixelsPerMM));
  S32 dx = ptCityMM.x - ptCenterMM.x;
  if (dx > kHalfWrap) dx -= kWrap;
  if (dx < -kHalfWrap) dx += kWrap;
  const S32 dy = ptCityMM.y - ptCenterMM.y;
  if (dx <= -s32Limit || dx >= s32Limit || dy <= -s32Limit || dy >= s32Limit) return FALSE;
  *pptOffset = {dx, dy};
  return TRUE;
}

void T_NAV_WEATHER_vRenderWeatherNavOverlay(NAV_VIEW_INFO *pNVI) {
  T_NAV_vRenderBoat(pNVI);
  S32 s32Ppm = 0;
  if (!H_DATABASE_bFetchS32(FCID("IWPM"), &s32Ppm, nullptr, nullptr) || s32Ppm <= 0) return;
  const S32 halfW = T_SATWEATHER_nIconWidth(SAT_CITY) / 2, halfH = T_SATWEATHER_nIconHeight(SAT_CITY) / 2;
  POSITION pos{};
  for (U32 u32City = 0; T_SATWEATHER_DATA_bGetCityLocation(u32City, &pos); ++u32City) {
    POINT ptCity{};
    nv_DegrToMeter(&pos, &ptCity);
    POINT pt{};
    if (!T_NAV_WEATHER_bCityOffset(ptCity, pNVI->ptCenterMM, s32Ppm, &pt)) continue;
    U_NAV_vConvertMMToPixel(&pt, &pNVI->RotContext, &pNVI->CenterOffset, s32Ppm);
    T_SATWEATHER_vPutIcon(pNVI->pBitmap, SAT_CITY, {pt.x - halfW, pt.y - halfH});
  }
}

void T_NAV_WEATHER_vHandleSatWeatherInfo(void) {
  U32 u32Active = 0;
  if (!H_DATABASE_bFetchU32(FCID("ICAC"), &u32Active, nullptr, nullptr) || u32Active == 0) {
    static const ARRAY_OF_STRING_PTRS *const pWeatherInfo[4] = {&SatWeather_Nearest_Lightning, &SatWeather_Nearest_Storm, &SatWeather_Nearest_Weather,
                                                                &SatWeather_Nearest_City};
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    U_MENU_ActivateInfoMenu(&SatWeather_Weather_Info, pWeatherInfo, 4);
    return;
  }
  POINT pt{};
  float fLat = 0.0f, fLon = 0.0f;
  S32 s32Ppm = 0;
  if (!fetchValid("ICLT", &pt.y) || !fetchValid("ICLN", &pt.x) || !fetchValidFloat("ICTD", &fLat) ||
      !fetchValidFloat("ICND", &fLon) || !H_DATABASE_bFetchS32(FCID("IWPM"), &s32Ppm, nullptr, nullptr) ||
      s32Ppm <= 0) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  const POSITION pos{fLat, fLon};
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_NAV_INFO_vSetup(FALSE, FALSE);
  T_SATWEATHER_vRequestInfo(&pt, &pos, 10485760 / s32Ppm);
}
