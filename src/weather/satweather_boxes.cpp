// The legends, readout boxes, receiver alert box, weather-alert banner and title box around the weather picture.
#include "weather/satweather_boxes.h"

#include <cstdio>
#include <cstring>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/info.h"
#include "ui/info/readout.h"
#include "ui/menu/dialog.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_task.h"
#include "weather/satweather_view.h"
#include "weather/u_satweather.h"

namespace {

const ARRAY_OF_STRING_PTRS Rain = SAME22("Rain"), Mix = SAME22("Mix"), Snow = SAME22("Snow"), Fog = SAME22("Fog"),
                           Clouds = SAME22("Clouds"), Alert = SAME22("Alert"), No_Data = SAME22("No Data"),
                           Current = SAME22("Current"), Forecast = SAME22("Forecast");

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

void fill(BITMAP *pBitmap, COLOR c, S32 x, S32 y, U32 w, U32 h) {
  const POINT p{x, y};
  G_BOX_vDrawFilled(pBitmap, c, &p, w, h);
}
void outline(BITMAP *pBitmap, COLOR c, S32 x, S32 y, U32 w, U32 h) {
  const POINT p{x, y};
  G_BOX_vDraw(pBitmap, c, &p, w, h);
}
// The text at (x, y); returns its width.
S32 text(BITMAP *pBitmap, COLOR c, S32 x, S32 y, const FONT_DEF *pFont, const char *pc) {
  POINT p{x, y};
  G_STRING_vPut(pBitmap, c, &p, pFont, pc);
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, pc));
}

// The legend's frame: a bar of 26 rows from x to the right edge, filled with colour 128 inside.
void legendFrame(BITMAP *pBitmap, S32 x) {
  const U32 w = static_cast<U32>(SCREEN_PIXELS_WIDE - x);
  fill(pBitmap, colour(131), x, 0, w, 3);
  fill(pBitmap, colour(131), x, 23, w, 3);
  fill(pBitmap, colour(131), x, 0, 3, 26);
  fill(pBitmap, colour(131), SCREEN_PIXELS_WIDE - 3, 0, 3, 26);
  fill(pBitmap, colour(128), x + 3, 3, w - 6, 20);
}

// A group of current-data swatches side by side, 1-pixel dividers between, then its label; returns where the
// next group starts.
S32 swatches(BITMAP *pBitmap, S32 x, std::initializer_list<U8> conditions, const char *pcLabel, S32 yLabel) {
  const S32 n = static_cast<S32>(conditions.size());
  outline(pBitmap, colour(131), x, 6, static_cast<U32>(13 * n + 1), 14);
  S32 xSwatch = x + 1;
  for (U8 u8Condition : conditions) {
    fill(pBitmap, static_cast<COLOR>(U_SATWEATHER_u32GetWeatherColor(u8Condition, SATWEATHER_CURRENT_DATA)), xSwatch,
         7, 12, 12);
    if (xSwatch + 12 < x + 13 * n) fill(pBitmap, colour(131), xSwatch + 12, 7, 1, 12);
    xSwatch += 13;
  }
  const S32 xLabel = xSwatch - 13 + 17;
  return xLabel + text(pBitmap, colour(131), xLabel, yLabel, std_11x14_font_def_ptr.load(), pcLabel) + 8;
}

const char *say(const ARRAY_OF_STRING_PTRS &texts) { return texts[nCurrentLanguage()]; }

// The icon of a table entry, or none when the code lies beyond the table.
template <size_t N>
bool iconOf(const char (&acKey)[5], const SATWEATHER_ICON_ID (&table)[N], SATWEATHER_ICON_ID *pe) {
  U32 u32 = 0;
  if (!H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr) || u32 >= N) return false;
  *pe = table[u32];
  return true;
}

struct Advisory {
  U8 u8Type;
  const char *pcText;
};
constexpr Advisory kAdvisories[] = {
    {0x00, "Tornado Watch"},        {0x01, "Tornado"},
    {0x11, "Inland Hurricane Wind"}, {0x12, "Hurricane Force Wind"},
    {0x13, "Hurricane"},             {0x14, "Typhoon"},
    {0x20, "Severe T'Storm Watch"},  {0x21, "Severe Thunderstorm"},
    {0x22, "Storm"},                 {0x23, "Tropical Storm"},
    {0x24, "Inland Tropical Storm"}, {0x25, "Dust Storm"},
    {0x30, "Flood Watch"},           {0x31, "Flash Flood"},
    {0x32, "Coastal Flood"},         {0x33, "Lake Shore Flood"},
    {0x34, "High Surf"},             {0x35, "Flood"},
    {0x40, "Winter Watch"},          {0x41, "Heavy Snow"},
    {0x42, "Heavy Sleet"},           {0x43, "Lake Effect Snow"},
    {0x44, "Freeze"},                {0x45, "Heavy Freezing Spray"},
    {0x46, "Blizzard"},              {0x47, "Ice Storm"},
    {0x48, "Winter Storm"},          {0x50, "Wind Watch"},
    {0x51, "High Wind"},             {0x52, "Wind Chill"},
    {0x53, "Gale"},                  {0x61, "Excessive Heat"},
    {0x70, "Other Watch"},           {0x71, "Red Flag"},
    {0x72, "Tsunami"},               {0x73, "Avalanche"},
    {0x74, "Special Marine"},        {0x75, "Earthquake"},
    {0x76, "Law Enforcement"},       {0x77, "Hazardous Materials"},
    {0x78, "Nuclear Power Plant"},   {0x79, "Radiological Hazard"},
    {0x7A, "Civil Danger"},          {0x7B, "Fire"},
    {0x7C, "Shelter In Place"},      {0x7D, "Volcano"},
    {0x7E, "Other Alert"},           {0x80, "None"},
};

}  // namespace

const char *T_SATWEATHER_pGetAdvisoryText(U32 u32WarningType) {
  for (const Advisory &a : kAdvisories) {
    if (a.u8Type == u32WarningType) return a.pcText;
  }
  return "Unknown Advisory";
}

const char *T_SATWEATHER_pcSatAlertText(U32 u32Alert) {
  switch (u32Alert) {
    case SATALERT_CHECK_ANTENNA: return "CHECK ANTENNA";
    case SATALERT_SIGNAL: return "NO SIGNAL";
    case SATALERT_CH_UNAVAILABLE: return "CH UNAVAILABLE";
    case SATALERT_CH_UNAUTHORIZED: return "CH UNAUTHORIZED";
    default: return "";
  }
}

void T_SATWEATHER_vFormatWarningBanner(U32 u32WarningType, char acText[SATWEATHER_BANNER_CHARS + 1]) {
  std::snprintf(acText, SATWEATHER_BANNER_CHARS + 1, "Weather Alert: %s", T_SATWEATHER_pGetAdvisoryText(u32WarningType));
}

void T_SATWEATHER_vDrawForecastLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  legendFrame(pBitmap, SCREEN_PIXELS_WIDE - 256);
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  S32 x = 555;
  const struct {
    U8 u8Condition;
    const ARRAY_OF_STRING_PTRS *pLabel;
  } kItems[] = {{1, &Rain}, {2, &Mix}, {3, &Snow}};
  for (const auto &item : kItems) {
    outline(pBitmap, colour(131), x, 6, 14, 14);
    fill(pBitmap, static_cast<COLOR>(U_SATWEATHER_u32GetWeatherColor(item.u8Condition, SATWEATHER_FORECAST_DATA)),
         x + 1, 7, 12, 12);
    x += 18 + text(pBitmap, colour(131), x + 18, 7, pFont, say(*item.pLabel)) + 24;
  }
}

void T_SATWEATHER_vDrawCurrentLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  legendFrame(pBitmap, 160);
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  S32 x = swatches(pBitmap, 171, {10, 4, 12}, say(Rain), 7);
  x = swatches(pBitmap, x, {5, 13}, say(Mix), 7);
  swatches(pBitmap, x, {6, 14}, say(Snow), 7);
  fill(pBitmap, colour(130), 419, 3, 1, 23);
  x = swatches(pBitmap, 427, {3, 11}, say(Fog), 6);
  swatches(pBitmap, x, {1, 9, 2}, say(Clouds), 6);
  fill(pBitmap, colour(130), 609, 3, 1, 23);
  x = 617;
  outline(pBitmap, colour(131), x, 6, 14, 14);
  outline(pBitmap, SATWEATHER_ALERT_SQUARE_COLOR, x + 1, 7, 12, 12);
  x += 18 + text(pBitmap, colour(131), x + 18, 6, pFont, say(Alert)) + 8;
  outline(pBitmap, colour(131), x, 6, 14, 14);
  const COLOR hatch = static_cast<COLOR>(U_SATWEATHER_u32GetWeatherColor(7, SATWEATHER_CURRENT_DATA));
  for (S32 y = 7; y < 19; ++y) {
    for (S32 px = x + 1; px < x + 13; ++px) {
      if (((px ^ y) & 7) == 0) fill(pBitmap, hatch, px, y, 1, 1);
    }
  }
  text(pBitmap, colour(131), x + 18, 6, pFont, say(No_Data));
}

void T_SATWEATHER_vDrawWeatherInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
}

void T_SATWEATHER_vRenderSatWeatherCurrentInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32) {
  static const SATWEATHER_ICON_ID kWeather[] = {
      SATRO_CLEAR,   SATRO_CLOUDY_P, SATRO_CLEAR_MOSTLY, SATRO_FOG,   SATRO_RAIN_M,     SATRO_ICE_RAIN,
      SATRO_SNOW,    SATRO_NODATA,   SATRO_NODATA,       SATRO_CLOUDY_M, SATRO_RAIN_L, SATRO_FOG_H,
      SATRO_RAIN_H,  SATRO_ICE_RAIN_H, SATRO_SNOW_H};
  static const SATWEATHER_ICON_ID kVisibility[] = {SATRO_VIS_CLEAR, SATRO_VIS_PATCHY, SATRO_VIS_MARGINAL,
                                                   SATRO_VIS_POOR};
  static const SATWEATHER_ICON_ID kWind[] = {SATRO_WIND_C, SATRO_WIND_M, SATRO_WIND_D};
  const S32 x = ppt->x, y = ppt->y;
  T_INFO_vDrawInfoBar(pBitmap, SATWEATHER_READOUT_BOX_WIDTH, SATWEATHER_READOUT_BOX_HEIGHT, x, y,
                      IBS_SEMITRANSPARENT_WHITE_BAR);
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  text(pBitmap, colour(131), x + 5, y + 103 - static_cast<S32>(G_FONTS_u32GetHeight(pFont)), pFont, say(Current));
  const S32 cx = x + (SATWEATHER_READOUT_BOX_WIDTH - T_SATWEATHER_nIconWidth(SATRO_VIS_CLEAR)) / 2;
  const S32 visH = T_SATWEATHER_nIconHeight(SATRO_VIS_CLEAR);
  SATWEATHER_ICON_ID e = SATRO_NODATA;
  if (iconOf("IXCV", kVisibility, &e)) T_SATWEATHER_vPutIcon(pBitmap, e, {cx + 5, y});
  if (iconOf("IXCC", kWeather, &e)) T_SATWEATHER_vPutIcon(pBitmap, e, {cx + 5, y + visH});
  if (iconOf("IXCW", kWind, &e)) {
    T_SATWEATHER_vPutIcon(pBitmap, e, {cx + 5 + T_SATWEATHER_nIconWidth(SATRO_CLEAR) / 2, y + visH});
  }
  U32 u32Lightning = 0;
  if (H_DATABASE_bFetchU32(FCID("IXCL"), &u32Lightning, nullptr, nullptr) && u32Lightning == 1) {
    T_SATWEATHER_vPutIcon(pBitmap, SATRO_LIGHTNING, {cx + 10, y + visH + 6});
  }
}

void T_SATWEATHER_vRenderSatWeatherForecastInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32) {
  static const SATWEATHER_ICON_ID kPrecipitation[] = {SATROF_DRY, SATROF_RAIN, SATROF_MIX, SATROF_SNOW};
  const S32 x = ppt->x, y = ppt->y;
  const bool bRadar = T_RADAR_bIsMyRadarInfoView(U_VIEW_eCurrentView()) != FALSE;
  T_INFO_vDrawInfoBar(pBitmap, SATWEATHER_READOUT_BOX_WIDTH, SATWEATHER_READOUT_BOX_HEIGHT, x, y,
                      bRadar ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  const S32 fontH = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  text(pBitmap, colour(bRadar ? 35 : 131), x + 8, y + 103 - fontH, pFont, say(Forecast));
  const S32 precipW = T_SATWEATHER_nIconWidth(SATROF_DRY), precipH = T_SATWEATHER_nIconHeight(SATROF_DRY);
  const S32 cx = x + 2 * ((SATWEATHER_READOUT_BOX_WIDTH - precipW) / 2);
  SATWEATHER_ICON_ID ePrecipitation = SATROF_DRY;
  const bool bPrecipitation = iconOf("IXFW", kPrecipitation, &ePrecipitation);
  U32 u32Storm = 0;
  if (H_DATABASE_bFetchU32(FCID("IXFS"), &u32Storm, nullptr, nullptr) && u32Storm == 1) {
    T_SATWEATHER_vPutIcon(pBitmap, SATROF_STORM15, {cx - T_SATWEATHER_nIconWidth(SATROF_STORM15) / 2, y});
    if (bPrecipitation) {
      T_SATWEATHER_vPutIcon(pBitmap, ePrecipitation,
                            {cx - precipW / 2, y + T_SATWEATHER_nIconHeight(SATROF_STORM15)});
    }
  } else if (bPrecipitation) {
    T_SATWEATHER_vPutIcon(pBitmap, ePrecipitation,
                          {cx - precipW / 2, y + (SATWEATHER_READOUT_BOX_HEIGHT - fontH) / 2 - precipH / 2});
  }
}

void T_SATWEATHER_vDrawTitleBox(BITMAP *pBitmap, const char *pcTitle) {
  const S32 W = pBitmap->pixels_wide;
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle)), yText = 16;
  if (w >= W - 38) {
    pFont = std_11x14_font_def_ptr.load();
    w = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle));
    yText = 18;
  }
  const S32 B = w + 38 < W ? std::max(w + 39, 384) : std::max(W, 384);
  const S32 x = (W - 160 - B) / 2 + 160;
  const POINT p0{x, 370}, p1{x + 1, 371}, p2{x + 2, 372};
  G_BOX_vDrawRoundedFilled(pBitmap, colour(128), &p0, static_cast<U32>(B), 50, 6);
  G_BOX_vDrawRounded(pBitmap, colour(131), &p1, static_cast<U32>(B - 2), 48, 5);
  G_BOX_vDrawRounded(pBitmap, colour(131), &p2, static_cast<U32>(B - 4), 46, 3);
  text(pBitmap, colour(131), (W - 160 - w) / 2 + 160, 370 + yText, pFont, pcTitle);
}

void T_SATWEATHER_vDrawSatAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  char acText[20] = {0};
  std::snprintf(acText, sizeof acText, "%s", T_SATWEATHER_pcSatAlertText(g_SatWeather.eSatAlertMessage));
  T_SATWEATHER_vDrawTitleBox(pBitmap, acText);
}

void T_SATWEATHER_vDrawWarningAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (!s.bWarningBannerInUse || s.u32CurrentWarningAndAlertIdx >= SATWEATHER_ALERT_SLOTS) return;
  char acText[SATWEATHER_BANNER_CHARS + 1];
  T_SATWEATHER_vFormatWarningBanner(static_cast<U8>(s.as8WarningAndAlertType[s.u32CurrentWarningAndAlertIdx]), acText);
  U_DIALOG_vDrawDialog(pBitmap, acText, std_16x17_font_def_ptr.load(), 2, 426, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}
