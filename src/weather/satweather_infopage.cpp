// The weather info page's lines. Every code read from a weather word or a city record picks its text from a
// table; a code beyond the table shows an empty text.
#include "weather/satweather_infopage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "nav/u_nav.h"
#include "settings/database.h"
#include "settings/language.h"
#include "weather/satweather_boxes.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_icons.h"
#include "weather/u_satweather.h"

namespace {

const ARRAY_OF_STRING_PTRS City_Weather_Data = SAME22("City Weather Data"), Grid_Data = SAME22("Grid Data");

const char *const kCityWeather[] = {"Clear", "Haze", "Fog", "Drizzle/Mist", "Rain", "Hail", "Heavy Rain",
                                    "Freezing Rain", "Snow", "Heavy Snow", "Dust/Sand", "Smoke/Ash",
                                    "Thunderstorm", "Tornado Funnel Cloud", "Not Used", "No Data"};
const char *const kCitySky[] = {"No Data", "Clear", "Mostly Clear", "Partly Cloudy", "Mostly Cloudy", "Cloudy"};
const char *const kWindDirection[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const char *const kCityVisibility[] = {"No Data", "more than 2 miles", "2 miles or less", "1 mile or less"};
const char *const kProbability[] = {"0-5%", "10%", "20%", "30%", "40-50%", "60-70%", "80-100%", "No Data"};
const char *const kCurrentWeather[] = {"Clear",      "Partly Cloudy", "Cloudy",    "Fog",
                                       "Moderate Rain", "Freezing Rain", "Snow",  "No Data",
                                       "No Data",    "Mostly Cloudy", "Light Rain", "Heavy Fog",
                                       "Heavy Rain", "Heavy Frz Rain/Ice", "Heavy Snow"};
const char *const kCurrentWinds[] = {"None/Low", "Moderate", "Heavy/Dangerous"};
const char *const kCurrentVisibility[] = {"Good", "Patchy", "Marginal", "Very Poor"};
const char *const kRoads[] = {"Clear", "Flooded", "Slippery", "No Data", "Patchy Ice", "Ice", "Snow", "Heavy Snow"};
const char *const k30Minute[] = {"No Precipitation", "Rain", "Mixed", "Snow"};

template <size_t N>
const char *of(const char *const (&table)[N], U32 u32Code) {
  return u32Code < N ? table[u32Code] : "";
}

class Page {
 public:
  explicit Page(SAT_WEATHER_FORMAT_STRUCT *p) : m_p(p) { std::memset(p, 0, sizeof *p); }
  void line(const char *pcFormat, ...) __attribute__((format(printf, 2, 3))) {
    if (m_p->u32LineCount >= SAT_WEATHER_MAX_LINES) return;
    char *pc = m_p->sWeatherInfo[m_p->u32LineCount++];
    va_list args;
    va_start(args, pcFormat);
    std::vsnprintf(pc, sizeof m_p->sWeatherInfo[0], pcFormat, args);  // 43 characters and the NUL
    va_end(args);
  }
  // "Wind: <direction> " then the speed in mph, or "No Data" for code 15.
  void wind(U32 u32Direction, U32 u32Speed) {
    if (u32Speed == 15) {
      line("    %s: %s %s", "Wind", of(kWindDirection, u32Direction), "No Data");
    } else {
      line("    %s: %s  %u%s", "Wind", of(kWindDirection, u32Direction), 5 * u32Speed, "mph");
    }
  }
  void position(const POSITION &pos) {
    U32 u32Format = 0;
    H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
    char acLat[32] = "", acLon[32] = "";
    U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, static_cast<NAV_FORMAT_ENUM>(u32Format),
                          nCurrentLanguage(), IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, static_cast<NAV_FORMAT_ENUM>(u32Format),
                          nCurrentLanguage(), IPS_SPACE);
    line("%s: %s", "Latitude", acLat);
    line("%s: %s", "Longitude", acLon);
  }
  SAT_WEATHER_FORMAT_STRUCT *operator->() { return m_p; }

 private:
  SAT_WEATHER_FORMAT_STRUCT *m_p;
};

void cityPage(const MSG_SATWEATHER_INFO_RESPONSE *pMsg, Page &page) {
  POSITION pos = pMsg->pos;  // a city not named: the position the answer is for
  if (pMsg->u16CityPlaceID == SATWEATHER_NO_CITY) {
    page.line("City Not Specified");
  } else {
    U8 r[SATWEATHER_CITY_BYTES] = {0};
    T_SATWEATHER_DATA_vCopyCity(pMsg->u16CityPlaceID, r);
    U_SATWEATHER_vConvertLocation(r, &pos);
    // No city names are held: the place number stands for the name.
    page.line("City:%u", static_cast<unsigned>(pMsg->u16CityPlaceID));
    if ((r[4] & 0x1F) == 0) {
      page.line("No Weather Data Found");
    } else {
      page.line("Alerts: %s", T_SATWEATHER_pGetAdvisoryText(pMsg->u16AdvisoryData >> 8));
      page.line("Current Conditions:");
      page.line("    %s", of(kCityWeather, r[9] >> 4));
      page.line("    %s: %d%s", "Temp", r[5], "\xBA" "F");
      page.line("    %s: %d%s", "Dew Point", r[6], "\xBA" "F");
      page.wind(r[8] & 7, r[7] & 0x0F);
      page.line("    %s: %s", "Visibility", of(kCityVisibility, (r[8] >> 3) & 3));
      page.line("    %s %s", of(kCitySky, r[9] & 7), "Skies");
      for (U32 p = 0; p < 6; ++p) {
        const U8 *pu8 = &r[10 + 3 * p];
        const U32 u32Day = p / 2 + 1;
        page.line(" ");
        page.line("%s %u", p % 2 == 0 ? "Forecast-Day" : "Forecast-Night", u32Day);
        page.line("    %s: %d%s", "Temp", pu8[0], "\xBA" "F");
        page.line("    %s%s", of(kCitySky, pu8[1] >> 5), (pu8[2] & 0x80) != 0 ? ", T'Storm" : " ");
        page.line("    %s: %s", "Precipitation", of(kProbability, pu8[1] & 7));
        if ((pu8[1] & 7) != 0) {
          const ICON *pIcon = T_SATWEATHER_pForecastPrecipitationIcon((pu8[1] >> 3) & 3);
          (p % 2 == 0 ? page->pForecastIconDay : page->pForecastIconNight)[u32Day - 1] = pIcon;
        }
        page.wind((pu8[2] >> 4) & 7, pu8[2] & 0x0F);
      }
    }
  }
  page.line(" ");
  page.position(pos);
}

void gridPage(const MSG_SATWEATHER_INFO_RESPONSE *pMsg, Page &page) {
  const U16 c = pMsg->u16CurrentData, a = pMsg->u16AdvisoryData;
  if (!pMsg->bValidData) {
    page.line("No Weather Data Found");
  } else {
    page.line("Alerts: ");
    page.line("    %s", T_SATWEATHER_pGetAdvisoryText(a >> 8));
    if ((a & 0x40) != 0) page.line("    %s", "Storm in Cell within 30 min");
    page.line("Current Conditions: ");
    const U32 u32Condition = (c >> 8) & 0x0F;
    if (u32Condition == 7) {
      page.line("No Weather Data Found");
    } else {
      page.line("    %s", of(kCurrentWeather, u32Condition));
      if ((c & 0x2000) != 0) page.line("    %s", "Lightning reported");
      page.line("    %s: %s", "Wind", of(kCurrentWinds, a & 3));
      page.line("    %s: %s", "Visibility", of(kCurrentVisibility, (a >> 4) & 3));
      page.line("    %s: %s", "Hail/Shear", (c & 0x05) != 0 ? "Possible" : "None");
      // Bits 5-6 are the index's low bits, bit 14 its high bit.
      page.line("    %s: %s", "Roads", of(kRoads, ((c >> 5) & 3) | ((c >> 12) & 4)));
      if ((c & 0x10) != 0) page.line("           %s", "Major Roads Closed");
      page.line("%s:", "30 Minute Forecast");
      page.line("    %s", of(k30Minute, (a >> 2) & 3));
    }
  }
  page.position(pMsg->pos);
}

}  // namespace

const ARRAY_OF_STRING_PTRS *T_SATWEATHER_pFormatInfoPage(const MSG_SATWEATHER_INFO_RESPONSE *pMsg,
                                                         SAT_WEATHER_FORMAT_STRUCT *pPage) {
  Page page(pPage);
  if (pMsg->eAction == ACTION_INFO_CITY_INFO) {
    cityPage(pMsg, page);
    return &City_Weather_Data;
  }
  if (pMsg->eAction == ACTION_INFO_GRID_INFO) {
    gridPage(pMsg, page);
    return &Grid_Data;
  }
  return nullptr;
}

void T_SATWEATHER_vHandleInfoResponse(const MSG_SATWEATHER_INFO_RESPONSE *pMsg) {
  auto *pPage = static_cast<SAT_WEATHER_FORMAT_STRUCT *>(H_MEMORY_pvCalloc(1, sizeof(SAT_WEATHER_FORMAT_STRUCT)));
  if (pPage == nullptr) return;
  const ARRAY_OF_STRING_PTRS *pTitle = T_SATWEATHER_pFormatInfoPage(pMsg, pPage);
  if (pTitle != nullptr) {
    log_me("weather info page: %s, %u lines", (*pTitle)[0], static_cast<unsigned>(pPage->u32LineCount));
    T_NAV_INFO_vFillWeather(pPage, pTitle);
  }
  H_MEMORY_vFree(pPage);
}
