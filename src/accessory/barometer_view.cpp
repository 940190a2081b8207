#include "accessory/barometer_view.h"

#include <algorithm>
#include <cstdio>

#include "draw/box.h"
#include "draw/circle.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/line.h"
#include "draw/string.h"
#include "settings/model.h"
#include "ui/info/info.h"
#include "ui/info/info_internal.h"
#include "ui/info/readout.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_draw_arrows.h"
#include "ui/menu/menu_priority.h"

namespace {

constexpr FOURCHARID kIBAR = FCID("IBAR"), kSVWS = FCID("SVWS");
constexpr S32 kBarWidth = 32, kBarPitch = 44, kPlacePitch = 12, kBlockHeight = 11;
constexpr S32 kGraphLeft = 200, kGraphBottom = 60;
constexpr S32 kBarOffset = 50;  // a sample at the middle draws a bar of 50 (ten places)

const ARRAY_OF_STRING_PTRS Climtor = SAME22("Climtor");
const ARRAY_OF_STRING_PTRS Climtor_View = SAME22("Climtor View");
const ARRAY_OF_STRING_PTRS Optional_Accessory = SAME22("Optional Accessory Required to Support This View");
const ARRAY_OF_STRING_PTRS Units_Pressure = SAME22("Units - Pressure");
const ARRAY_OF_STRING_PTRS Units_Altitude = SAME22("Units - Altitude");
const ARRAY_OF_STRING_PTRS Altitude = SAME22("Altitude");
const ARRAY_OF_STRING_PTRS Clear_History = SAME22("Clear History");
const ARRAY_OF_STRING_PTRS Pressure_Alarm = SAME22("Pressure Alarm");
const ARRAY_OF_STRING_PTRS Low_Battery_Alarm = SAME22("Low Battery Alarm");
const ARRAY_OF_STRING_PTRS Trending = SAME22("Trending");
const ARRAY_OF_STRING_PTRS Pressure_Offset = SAME22("Pressure Offset");
const ARRAY_OF_STRING_PTRS Millibars = SAME22("Millibars");
const ARRAY_OF_STRING_PTRS Inches_Hg = SAME22("Inches Hg");
const ARRAY_OF_STRING_PTRS mmHg = SAME22("mmHg");
const ARRAY_OF_STRING_PTRS Meters = SAME22("Meters");
const ARRAY_OF_STRING_PTRS Feet = SAME22("Feet");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const ARRAY_OF_STRING_PTRS On_Text = SAME22("On");
const ARRAY_OF_STRING_PTRS History = SAME22("History");
const ARRAY_OF_STRING_PTRS hrs = SAME22("hrs");

const MENU_LIMITS kAltitudeLimits[] = {
    {U_FEET, 0.0f, 15000.0f, 100.0f}, {U_METRES, 0.0f, 5000.0f, 20.0f}, {U_NONE, 0.0f, 5000.0f, 20.0f}};
const MENU_LIMITS kAlarmLimits[] = {{U_MILLIBAR, 0.0f, 5.0f, 1.0f},
                                    {U_INCHESHG, 0.0f, 1.0f, 0.1f},
                                    {U_MMHG, 0.0f, 4.0f, 0.5f},
                                    {U_NONE, 0.0f, 5.0f, 1.0f}};
const MENU_LIMITS kOffsetLimits[] = {{U_MILLIBAR, -10.0f, 10.0f, 1.0f},
                                     {U_INCHESHG, -0.5f, 0.5f, 0.1f},
                                     {U_MMHG, -7.5f, 7.5f, 0.5f},
                                     {U_NONE, -10.0f, 10.0f, 1.0f}};

// RGB565 bar palettes: blue, black and white backgrounds.
const COLOR kPaletteBlue[8] = {0x2815, 0xB5B4, 0xFFFF, 0xB5B4, 0x07E0, 0x0000, 0x0028, 0xB5B4};
const COLOR kPaletteBlack[8] = {0x0000, 0xB5B4, 0xFFFF, 0xB5B4, 0x025F, 0x0000, 0x0028, 0xB5B4};
const COLOR kPaletteWhite[8] = {0xFFFF, 0xB5B4, 0xFFFF, 0xB5B4, 0x025F, 0x0000, 0x0000, 0x025F};

COLOR color(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

void putText(BITMAP *pBitmap, const FONT_DEF *pFont, COLOR c, S32 x, S32 y, const char *pcText) {
  POINT at = {x, y};
  G_STRING_vPut(pBitmap, c, &at, pFont, pcText);
}

void drawArrow(BITMAP *pBitmap, BARO_ARROW eArrow, S32 x, S32 y, U32 u32Size, COLOR c) {
  POINT anchor = {x, y};
  switch (eArrow) {
    case BARO_ARROW_UP: U_MENU_vDrawArrowUp(pBitmap, anchor, u32Size, c); break;
    case BARO_ARROW_DOWN: U_MENU_vDrawArrowDown(pBitmap, anchor, u32Size, c); break;
    default: U_MENU_vDrawArrowRight(pBitmap, anchor, u32Size, c); break;
  }
}

// Sun, sun with cloud, cloud, cloud with rain in a square of u32Size from (x, y).
void drawWeather(BITMAP *pBitmap, BARO_WEATHER eWeather, S32 x, S32 y, U32 u32Size) {
  const S32 n = static_cast<S32>(u32Size);
  const COLOR sun = 0xFFE0, cloud = 0xB5B4, rain = 0x025F;
  if (eWeather == BARO_SUN || eWeather == BARO_SUN_CLOUD) {
    POINT centre = {x + n / 2 + (eWeather == BARO_SUN ? 0 : n / 6), y + n / 2 + (eWeather == BARO_SUN ? 0 : n / 6)};
    G_CIRCLE_vDrawFilled(pBitmap, sun, &centre, static_cast<U32>(eWeather == BARO_SUN ? n * 2 / 3 : n / 2));
  }
  if (eWeather != BARO_SUN) {
    const S32 base = y + (eWeather == BARO_CLOUD_RAIN ? n / 3 : n / 6);
    POINT a = {x + n / 3, base + n / 4}, b = {x + 2 * n / 3, base + n / 4};
    G_CIRCLE_vDrawFilled(pBitmap, cloud, &a, static_cast<U32>(n / 2));
    G_CIRCLE_vDrawFilled(pBitmap, cloud, &b, static_cast<U32>(n / 2));
    if (eWeather == BARO_CLOUD_RAIN) {
      for (S32 i = 1; i <= 3; ++i) {
        POINT from = {x + i * n / 4, base - 2}, to = {x + i * n / 4 - n / 10, y};
        G_LINE_vDraw(pBitmap, rain, &from, &to);
      }
    }
  }
}

void registerMenus() {
  static const ARRAY_OF_STRING_PTRS *const names[1] = {&Climtor};
  U_MENU_bRegisterMainSubMenu(&Climtor, &Accessories, MENU_BAROMETER, names, names, nullptr, 1, M_BASIC);
  static const ARRAY_OF_STRING_PTRS *const domesticUnits[2] = {&Millibars, &Inches_Hg};
  static const ARRAY_OF_STRING_PTRS *const otherUnits[3] = {&Millibars, &Inches_Hg, &mmHg};
  static const U32 unitValues[3] = {U_MILLIBAR, U_INCHESHG, U_MMHG};
  static const ARRAY_OF_STRING_PTRS *const altitudeUnits[2] = {&Meters, &Feet};
  static const U32 altitudeValues[2] = {U_METRES, U_FEET};
  static const ARRAY_OF_STRING_PTRS *const offOn[2] = {&Off_Text, &On_Text};
  static const U32 zeroOne[2] = {0, 1};
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  U_MENU_bRegisterSubMenuSelectorMenu(&Units_Pressure, &Climtor, nullptr, MENU_PRIORITY_0, FCID("SUPR"),
                                      bDomestic ? 2 : 3, bDomestic ? domesticUnits : otherUnits, unitValues, M_BASIC);
  if (!bDomestic) {
    U_MENU_bRegisterSubMenuSelectorMenu(&Units_Altitude, &Climtor, nullptr, MENU_PRIORITY_1, FCID("SUAT"), 2,
                                        altitudeUnits, altitudeValues, M_BASIC);
  }
  U_MENU_bRegisterSubMenuSliderMenu(&Altitude, &Climtor, nullptr, MENU_PRIORITY_2, FCID("SBAO"), kAltitudeLimits,
                                    nullptr, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&Clear_History, &Climtor, nullptr, MENU_PRIORITY_3, T_BAROMETER_vClearHistorySel,
                                    TRUE, M_BASIC);
  U_MENU_bRegisterSubMenuProgBarMenu(&Pressure_Alarm, &Climtor, nullptr, MENU_PRIORITY_4, FCID("SBPA"), kAlarmLimits,
                                     &Off_Text, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&Low_Battery_Alarm, &Climtor, nullptr, MENU_PRIORITY_5, FCID("SBVA"), 2, offOn,
                                      zeroOne, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&Trending, &Climtor, nullptr, MENU_PRIORITY_6, FCID("SBTS"), 2, offOn, zeroOne,
                                      M_BASIC);
  U_MENU_bRegisterSubMenuSliderMenu(&Pressure_Offset, &Climtor, nullptr, MENU_PRIORITY_7, FCID("SBPO"), kOffsetLimits,
                                    nullptr, nullptr, nullptr, M_ADVANCED);
  U_MENU_bRegisterZephrinMenu(ACCESSORY_01_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
}

void drawGraph(BITMAP *pBitmap, const S32 *ps32Bars, U32 u32Lang) {
  const FONT_DEF *pSmall = std_11x14_font_def_ptr;
  const S32 s32Height = BARO_BAR_PLACES * kPlacePitch;
  POINT frame = {kGraphLeft - 8, kGraphBottom - 8};
  const U32 u32FrameW = static_cast<U32>(BARO_BARS * kBarPitch + 8), u32FrameH = static_cast<U32>(s32Height + 16);
  G_BOX_vDrawRounded(pBitmap, color(136), &frame, u32FrameW, u32FrameH, 4);
  POINT inner = {frame.x + 1, frame.y + 1};
  G_BOX_vDrawRounded(pBitmap, color(137), &inner, u32FrameW - 2, u32FrameH - 2, 4);
  // The middle line and its marks.
  POINT from = {kGraphLeft - 4, kGraphBottom + 10 * kPlacePitch - 1}, to = {kGraphLeft + BARO_BARS * kBarPitch - 8, from.y};
  G_LINE_vDraw(pBitmap, color(143), &from, &to);
  U_MENU_vDrawArrowRight(pBitmap, POINT{kGraphLeft - 18, from.y - 5}, 10, color(136));
  U_MENU_vDrawArrowRight(pBitmap, POINT{kGraphLeft - 18, kGraphBottom + s32Height - 10}, 10, color(142));
  for (int i = 0; i < BARO_BARS; ++i) {
    BAROMETER_VIEW_vDrawBar(pBitmap, kGraphLeft + i * kBarPitch, kGraphBottom, ps32Bars[i], i != 0);
  }
  for (int i = 0; i <= 6; ++i) {
    char acLabel[8];
    std::snprintf(acLabel, sizeof(acLabel), "%d", -12 + 2 * i);
    const S32 x = kGraphLeft + i * 2 * kBarPitch + kBarWidth / 2 - static_cast<S32>(G_STRING_u32GetWidth(pSmall, acLabel)) / 2;
    putText(pBitmap, pSmall, color(142), x, kGraphBottom - 24, acLabel);
  }
  char acCaption[64];
  std::snprintf(acCaption, sizeof(acCaption), "%s(%s)", History[u32Lang], hrs[u32Lang]);
  const S32 x = kGraphLeft + (BARO_BARS * kBarPitch - static_cast<S32>(G_STRING_u32GetWidth(pSmall, acCaption))) / 2;
  putText(pBitmap, pSmall, color(142), x, kGraphBottom - 44, acCaption);
}

}  // namespace

const char *const *BAROMETER_VIEW_pViewName(void) { return Climtor_View; }

void BAROMETER_VIEW_vRegister(void) {
  U_VIEW_bRegisterLayer(T_BAROMETER_vDrawBarometerView, ACCESSORY_01_VIEW_PRIORITY, USED_BY_NONE, 0, kSVWS, TRUE,
                        nullptr, nullptr, &Optional_Accessory);
  registerMenus();
}

void BAROMETER_VIEW_vLoadPalette(U32 u32Palette) {
  COLOR_vSetColorTableSection(BARO_COLOR_FIRST, 8,
                              u32Palette == 2 ? kPaletteBlue : u32Palette == 3 ? kPaletteBlack : kPaletteWhite);
}

S32 BAROMETER_VIEW_s32ComputeBars(const BARO_SNAPSHOT &snapshot, S32 *ps32Bars) {
  const S32 *h = snapshot.aTrendHistory;
  S32 as32Samples[BARO_BARS];
  int nSamples = 0;
  for (U32 k = snapshot.u32DataOffset; k < BARO_HISTORY && nSamples < BARO_BARS; k += 2) as32Samples[nSamples++] = h[k];
  S32 s32Smallest = h[0], s32Largest = 0;
  for (int i = 0; i < nSamples; ++i) {
    if (as32Samples[i] <= 0) continue;
    s32Smallest = std::min(s32Smallest, as32Samples[i]);
    s32Largest = std::max(s32Largest, as32Samples[i]);
  }
  const S32 s32Middle = s32Largest - (s32Largest - s32Smallest) / 2;
  for (int i = 0; i < BARO_BARS; ++i) ps32Bars[i] = 0;
  for (int i = 0; i < nSamples; ++i) {
    ps32Bars[BARO_BARS - 1 - i] = as32Samples[i] > 0 ? as32Samples[i] - s32Middle + kBarOffset : 0;
  }
  ps32Bars[BARO_BARS - 1] = h[0] - s32Middle + kBarOffset;
  return s32Middle;
}

void BAROMETER_VIEW_vDrawBar(BITMAP *pBitmap, S32 s32X, S32 s32Y, S32 s32Length, bool bDotted) {
  const S32 n = s32Length / 5;
  for (S32 place = 1; place <= BARO_BAR_PLACES; ++place) {
    const S32 y = s32Y + (place - 1) * kPlacePitch;
    if (place < n) {
      POINT block = {s32X, y};
      G_BOX_vDrawFilled(pBitmap, color(BARO_COLOR_BAR), &block, kBarWidth, kBlockHeight);
    } else if (place == n) {
      POINT block = {s32X, y};
      G_BOX_vDrawFilled(pBitmap, color(BARO_COLOR_BAR_TOP), &block, kBarWidth, kBlockHeight);
    } else if (bDotted) {
      POINT dot = {s32X - 2, y};
      G_BOX_vDrawFilled(pBitmap, color(BARO_COLOR_BAR), &dot, 1, 1);
    }
  }
}

void T_BAROMETER_vDrawBarometerView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow) {
  BARO_SNAPSHOT snapshot = T_BAROMETER_GetSnapshot();
  S32 as32Bars[BARO_BARS];
  T_BAROMETER_vSetGraphMidpoint(BAROMETER_VIEW_s32ComputeBars(snapshot, as32Bars));
  const U32 u32Lang = nCurrentLanguage();
  POINT origin = {0, 0};
  G_BOX_vDrawFilled(pBitmap, color(128), &origin, static_cast<U32>(pBitmap->pixels_wide),
                    static_cast<U32>(pBitmap->pixels_high));
  const FONT_DEF *pFont = std_16x17_font_def_ptr;
  const char *pcName = Climtor[u32Lang];
  putText(pBitmap, pFont, color(131), 160 + (640 - static_cast<S32>(G_STRING_u32GetWidth(pFont, pcName))) / 2,
          pBitmap->pixels_high - 30, pcName);
  drawGraph(pBitmap, as32Bars, u32Lang);
  T_INFO_vDrawInfoLayer_Instrumentation_SonarView(pBitmap, pWindow);
  // The pressure ends left of the large weather symbol, the trend arrow under the symbol; all within the screen.
  constexpr S32 kSymbol = 64;
  const S32 s32Right = std::min<S32>(840, pBitmap->pixels_wide) - 4;
  const S32 s32Width = T_INFO_nMeasureInfoBox(0, kIBAR, f34x62_font_def_ptr, std_16x17_font_def_ptr, IBS_WHITE_BAR, u32Lang);
  T_INFO_nDrawInfoBox(pBitmap, 0, 96, s32Right - kSymbol - s32Width, 384, kIBAR, f34x62_font_def_ptr,
                      std_16x17_font_def_ptr, IBS_WHITE_BAR, INSTRUMENTATION_JUSTIFY_RIGHT, u32Lang);
  drawWeather(pBitmap, snapshot.eWeather, s32Right - kSymbol, 384 + 32, kSymbol);
  drawArrow(pBitmap, snapshot.eArrow, s32Right - kSymbol / 2 - 12, 384, 24, color(142));
}

void IBRF_vRenderBarometerInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang) {
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetch(kIBAR, nullptr, &bValid, nullptr)) return;
  if (!bValid && !T_INFO_bBlinkState()) return;
  const BARO_SNAPSHOT snapshot = T_BAROMETER_GetSnapshot();
  constexpr S32 kBoxWidth = 156, kBoxHeight = 94, kWeather = 30, kArrow = 16;
  T_INFO_vDrawInfoBar(pBitmap, kBoxWidth, kBoxHeight, ppt->x, ppt->y,
                      INFO_bRadarInfoView() ? IBS_ALWAYS_BLACK_BAR : IBS_SEMITRANSPARENT_WHITE_BAR);
  drawWeather(pBitmap, snapshot.eWeather, ppt->x + 4, ppt->y + 90 - kWeather, kWeather);
  drawArrow(pBitmap, snapshot.eArrow, ppt->x + 4 + (kWeather - kArrow) / 2, ppt->y + 4, kArrow,
            color(INFO_COLOR_FOREGROUND));
  T_INFO_nDrawDigitsInfoBox(pBitmap, 0, kBoxHeight, ppt->x + kWeather + 8, ppt->y, kIBAR, f18x32_font_def_ptr,
                            std_16x17_font_def_ptr, f15x21_font_def_ptr, DONT_FORCE, IBS_NONE,
                            INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}
