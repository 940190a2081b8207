// The weather menus and confirmation boxes.
#include "weather/satweather_menus.h"

#include <algorithm>
#include <cstring>

#include "draw/box.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/line.h"
#include "draw/string.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "platform/keyboard.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu_draw_arrows.h"
#include "ui/menu/menu_priority.h"
#include "weather/satweather_diagnostics.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_task.h"

namespace {

const ARRAY_OF_STRING_PTRS Sat_Weather = SAME22("Sat Weather"), Legend = SAME22("Legend"),
                           Alert_Radius = SAME22("Alert Radius"), Sat_Info = SAME22("Sat Info"),
                           Sat_Diagnostic = SAME22("Sat Diagnostic"), Weather_Display = SAME22("Weather Display"),
                           Weather_Detail_Level = SAME22("Weather Detail Level"),
                           Loop_Playback = SAME22("Loop Playback"), Off = SAME22("Off"), On = SAME22("On"),
                           Forecast_Weather = SAME22("Forecast Weather"), Current_Weather = SAME22("Current Weather"),
                           All_Weather = SAME22("All Weather"), Color_Grid_Only = SAME22("Color Grid Only"),
                           Weather_Icons_Only = SAME22("Weather Icons Only"), Clear_Sat_NVM = SAME22("Clear Sat NVM?"),
                           Confirm = SAME22("Confirm:"), No = SAME22("No"), Yes = SAME22("Yes");

const ARRAY_OF_STRING_PTRS *const aSatWeatherMenuNames[1] = {&Sat_Weather};
const ARRAY_OF_STRING_PTRS *const aSatWeatherOffOnChoices[2] = {&Off, &On};
const U32 aSatWeatherOffOnValues[2] = {0, 1};
const ARRAY_OF_STRING_PTRS *const aSatWeatherChoices[2] = {&Forecast_Weather, &Current_Weather};
const ARRAY_OF_STRING_PTRS *const aSatWeatherDetailChoices[3] = {&All_Weather, &Color_Grid_Only,
                                                                 &Weather_Icons_Only};
const U32 aSatWeatherDetailValues[3] = {0, 1, 2};
const MENU_LIMITS AlertRadiusLimits[] = {{U_STAT_MILES, 60.0f, 180.0f, 5.0f},
                                         {U_NAUT_MILES_FT, 52.0f, 156.0f, 4.0f},
                                         {U_NAUT_MILES_M, 52.0f, 156.0f, 4.0f},
                                         {U_NONE, 60.0f, 180.0f, 5.0f}};
const struct {
  LAYER_ID eView;
  SPLIT_WINDOW_TYPE eSplit;
} AllSatWeatherViews[] = {{SATWEATHER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                          {CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}};

constexpr U32 kConfLines = sizeof(SAT_CONF_NODE::lines) / sizeof(SAT_CONF_NODE::lines[0]);

COLOR colour(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

}  // namespace

const MENU_LIMITS *T_SATWEATHER_pAlertRadiusLimits(void) { return AlertRadiusLimits; }

void T_SATWEATHER_vSetupMenuItems(BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterMainSubMenu(&Sat_Weather, &Accessories, MENU_SATWEATHER_LINK, aSatWeatherMenuNames,
                                aSatWeatherMenuNames, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuSelectorMenu(&Legend, &Sat_Weather, nullptr, MENU_PRIORITY_0, FCID("SWLL"), 2,
                                        aSatWeatherOffOnChoices, aSatWeatherOffOnValues, M_BASIC);
    U_MENU_bRegisterSubMenuSliderMenu(&Alert_Radius, &Sat_Weather, nullptr, MENU_PRIORITY_1, FCID("SWLA"),
                                      AlertRadiusLimits, nullptr, nullptr, nullptr, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(&Sat_Info, &Sat_Weather, nullptr, MENU_PRIORITY_3, &T_SATWEATHER_vRadioID,
                                      FALSE, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(&Sat_Diagnostic, &Sat_Weather, nullptr, MENU_PRIORITY_4,
                                      &T_SATWEATHER_vDiagnostics, FALSE, M_ADVANCED);
    for (const auto &v : AllSatWeatherViews) {
      U_MENU_bRegisterZephrinMenu(v.eView, v.eSplit);
      U_MENU_bRegisterHotSelectorMenu(&Weather_Display, nullptr, MENU_SATWEATHER_DISPLAY, FCID("SWLC"), 2,
                                      aSatWeatherChoices, aSatWeatherOffOnValues, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotSelectorMenu(&Weather_Detail_Level, nullptr, MENU_SATWEATHER_DETAIL, FCID("SWLD"), 3,
                                      aSatWeatherDetailChoices, aSatWeatherDetailValues, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotSelectorMenu(&Loop_Playback, nullptr, MENU_SATWEATHER_PLAYBACK, FCID("SWLP"), 2,
                                      aSatWeatherOffOnChoices, aSatWeatherOffOnValues, M_BASIC, v.eView, v.eSplit);
    }
    log_me("weather menus registered");
    return;
  }
  for (const ARRAY_OF_STRING_PTRS *pItem : {&Legend, &Alert_Radius, &Sat_Info, &Sat_Diagnostic}) {
    U_MENU_bUnregisterSubMenuItem(&Sat_Weather, pItem);
  }
  U_MENU_bUnregisterMainMenuItem(&Sat_Weather, &Accessories);
  for (const auto &v : AllSatWeatherViews) {
    for (const ARRAY_OF_STRING_PTRS *pItem : {&Weather_Display, &Weather_Detail_Level, &Loop_Playback}) {
      U_MENU_bUnregisterHotMenuItem(pItem, v.eView, v.eSplit);
    }
  }
  log_me("weather menus removed");
}

void T_SATWEATHER_vQueueConf(const char *pcStatement, MENU_FUNCTION pYes, MENU_FUNCTION pNo) {
  auto *pNode = static_cast<SAT_CONF_NODE *>(H_MEMORY_pvCalloc(1, sizeof(SAT_CONF_NODE)));
  if (pNode == nullptr) return;
  pNode->pStatement = pcStatement;
  pNode->nLang = nCurrentLanguage();
  LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
  const U16 u16Lines = U_DIALOG_u16ExtractTextIntoLines(pcStatement, lines, std_16x17_font_def_ptr.load(), 533);
  pNode->nLines = static_cast<S32>(std::min<U32>(u16Lines, kConfLines));
  std::memcpy(pNode->lines, lines, sizeof pNode->lines);
  pNode->pYes = pYes;
  pNode->pNo = pNo;
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (s.pConf == nullptr) {
    s.pConf = pNode;
    U_KEYBOARD_bRegisterKeys(M_SATWEATHER, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    U_KEYBOARD_bRegisterKeys(M_SATWEATHER, 0x10, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    U_VIEW_bRegisterLayer(&T_SATWEATHER_vRenderConf, SATWEATHER_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                          nullptr);
  } else {
    SAT_CONF_NODE *pTail = s.pConf;
    while (pTail->pNext != nullptr) pTail = pTail->pNext;
    pTail->pNext = pNode;
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

BOOLEAN T_SATWEATHER_bConfirmClearNVM(void) {
  T_SATWEATHER_vQueueConf(Clear_Sat_NVM[nCurrentLanguage()], &T_SATWEATHER_vClearNVM, &T_SATWEATHER_vCancelConf);
  return TRUE;
}

S32 T_SATWEATHER_s32ConfWidth(S32 wT, S32 wI, S32 wL) { return wL + 4 < wT + 2 * wI ? wT + 2 * wI + 16 : wL + 20; }

void T_SATWEATHER_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const SAT_CONF_NODE *pNode = g_SatWeather.pConf;
  if (pNode == nullptr) return;
  const FONT_DEF *pFont = std_16x17_font_def_ptr.load();
  const U32 nLang = pNode->nLang < NUMBER_OF_LANGUAGES ? pNode->nLang : 0;
  const char *pcTitle = Confirm[nLang];
  const S32 wT = static_cast<S32>(G_STRING_u32GetWidth(pFont, pcTitle)), wI = T_SATWEATHER_nIconWidth(SAT_CONFIRM);
  S32 wL = 0;
  for (S32 i = 0; i < pNode->nLines; ++i) wL = std::max<S32>(wL, pNode->lines[i].u16WidthOfLine);
  const S32 H = pNode->nLines * 24 + 78, W = T_SATWEATHER_s32ConfWidth(wT, wI, wL);
  const S32 x = (pBitmap->pixels_wide - W) / 2, y = (pBitmap->pixels_high - H) / 2, top = y + H;
  const POINT p0{x, y}, p1{x + 1, y + 1}, p2{x + 2, y + 2};
  G_BOX_vDrawRounded(pBitmap, colour(67), &p0, static_cast<U32>(W), static_cast<U32>(H), 5);
  G_BOX_vDrawRounded(pBitmap, colour(67), &p1, static_cast<U32>(W - 2), static_cast<U32>(H - 2), 3);
  G_BOX_vDrawRoundedFilled(pBitmap, colour(71), &p2, static_cast<U32>(W - 4), static_cast<U32>(H - 4), 3);
  const POINT ruleFrom{x, top - 36}, ruleTo{x + W - 1, top - 36};
  G_LINE_vDraw(pBitmap, colour(67), &ruleFrom, &ruleTo);
  const S32 xT = x + (W - wT) / 2;
  T_SATWEATHER_vPutIcon(pBitmap, SAT_CONFIRM, {xT - wI - 6, top - 29});
  POINT at{xT, top - 28};
  G_STRING_vPut(pBitmap, colour(68), &at, pFont, pcTitle);
  for (S32 i = 0; i < pNode->nLines; ++i) {
    char acLine[100] = {0};
    const size_t n = std::min<size_t>(pNode->lines[i].u8NumberOfCharsInLine, sizeof acLine - 1);
    std::memcpy(acLine, pNode->lines[i].pcStartOfText, n);
    POINT line{x + 10, top - 60 - 24 * i};
    G_STRING_vPut(pBitmap, colour(68), &line, pFont, acLine);
  }
  U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, colour(68));
  POINT no{x + 31, y + 9};
  G_STRING_vPut(pBitmap, colour(68), &no, pFont, No[nLang]);
  U_MENU_vDrawArrowRight(pBitmap, POINT{x + W - 24, y + 5}, 26, colour(68));
  POINT yes{x + W - 28 - static_cast<S32>(G_STRING_u32GetWidth(pFont, Yes[nLang])), y + 9};
  G_STRING_vPut(pBitmap, colour(68), &yes, pFont, Yes[nLang]);
}
