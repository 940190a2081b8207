// The weather info page: the weather at a city or at a point, from the data task's answer (message 100), shown
// by the chart display's info page.
#pragma once
#include "chart/info/nav_info.h"
#include "weather/satweather_messages.h"

// The page's lines and icons for the answer; its title, or NULL for an answer of another action (then the page
// is left empty).
const ARRAY_OF_STRING_PTRS *T_SATWEATHER_pFormatInfoPage(const MSG_SATWEATHER_INFO_RESPONSE *pMsg,
                                                         SAT_WEATHER_FORMAT_STRUCT *pPage);
// Builds the page and hands it to the info page.
void T_SATWEATHER_vHandleInfoResponse(const MSG_SATWEATHER_INFO_RESPONSE *pMsg);
