// The sonar menu items the transducer tables switch: each function registers its items when enabled and removes
// them otherwise; the menu task then reads and writes the bound settings itself.
#include "sonar/menus/sonar_menus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "draw/icon_data.h"
#include "kernel/log.h"
#include "settings/database.h"
#include "sonar/menus/sonar_menu_texts.h"
#include "sonar/process/depth_alarm.h"
#include "sonar/transducer.h"
#include "sonar/transducer_enable.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

// A main-tab selector: one setting, its choices and their values.
struct MAIN_SELECTOR {
  MENU_TITLE pName;
  MENU_TITLE pTab;
  MENU_PRIORITY ePriority;
  FOURCHARID Key;
  U32 u32Choices;
  MENU_TITLE_LIST pChoices;
  const U32 *pValues;
  MENU_USER_LEVEL eLevel;
};

// A main-tab slider or progress bar.
struct MAIN_RANGE {
  MENU_TITLE pName;
  MENU_TITLE pTab;
  MENU_PRIORITY ePriority;
  FOURCHARID Key;
  const MENU_LIMITS *pLimits;
  MENU_TITLE pLeftText;
  MENU_USER_LEVEL eLevel;
};

void vMainSelector(const MAIN_SELECTOR &item, BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterMainSelectorMenu(item.pName, item.pTab, item.ePriority, item.Key, item.u32Choices, item.pChoices,
                                     item.pValues, item.eLevel);
  } else {
    U_MENU_bUnregisterMainMenuItem(item.pName, item.pTab);
  }
}

void vMainSlider(const MAIN_RANGE &item, BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterMainSliderMenu(item.pName, item.pTab, item.ePriority, item.Key, item.pLimits, item.pLeftText,
                                   nullptr, nullptr, item.eLevel);
  } else {
    U_MENU_bUnregisterMainMenuItem(item.pName, item.pTab);
  }
}

void vMainProgressBar(const MAIN_RANGE &item, BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterMainProgBarMenu(item.pName, item.pTab, item.ePriority, item.Key, item.pLimits, nullptr, nullptr,
                                    nullptr, item.eLevel);
  } else {
    U_MENU_bUnregisterMainMenuItem(item.pName, item.pTab);
  }
}

// The flasher has no chart to scroll; the zoom view's top follows the bottom.
enum HOT_VIEWS { ALL_2D, ALL_2D_BUT_FLASHER, ALL_2D_BUT_ZOOM };

BOOLEAN bIn(HOT_VIEWS eViews, LAYER_ID eView) {
  if (eViews == ALL_2D_BUT_FLASHER) return eView != SONAR_FLASHER_PRIORITY;
  if (eViews == ALL_2D_BUT_ZOOM) return eView != SONAR_ZOOM_VIEW_PRIORITY;
  return TRUE;
}

// Registers (through pfnRegister) or removes a hot item in every 2-D view of the set.
template <typename REGISTER>
void vHotItem(MENU_TITLE pName, HOT_VIEWS eViews, BOOLEAN bEnable, REGISTER pfnRegister) {
  U32 u32Views = 0;
  const VIEW_AND_SPLIT *pViews = S_TRANSDUCER_pAll2DViews(&u32Views);
  for (U32 n = 0; n < u32Views; ++n) {
    if (!bIn(eViews, pViews[n].eView)) continue;
    if (bEnable) {
      pfnRegister(pViews[n].eView, pViews[n].eSplit);
    } else {
      U_MENU_bUnregisterHotMenuItem(pName, pViews[n].eView, pViews[n].eSplit);
    }
  }
}

// The unit's deepest range while no family is enabled.
constexpr float kNoFamilyRangeMetres = 100.0f;

const MENU_STEP_LEVELS kRangeSteps[] = {
    {U_FEET, 50.0f, 150.0f},
    {U_METRES, 15.0f, 45.0f},
    {U_FATHOMS, 10.0f, 25.0f},
    {U_NONE, 15.0f, 45.0f},
};

struct RANGE_FAMILY {
  float fMaximumRangeMetres;
  MENU_LIMITS aUpper[4];  // unused by the 1000 ft family
  MENU_LIMITS aLower[4];
};

constexpr MENU_LIMITS kUnitless = {U_NONE, 1.0f, 10.0f, 1.0f};

// clang-format off
const RANGE_FAMILY k240ft = {75.0f,
    {{U_FEET, 0, 230, 1}, {U_METRES, 0, 72, 1}, {U_FATHOMS, 0, 38, 1}, kUnitless},
    {{U_FEET, 1, 240, 1}, {U_METRES, 0, 75, 1}, {U_FATHOMS, 0, 40, 1}, kUnitless}};
const RANGE_FAMILY k1000ft = {330.0f,
    {},
    {{U_FEET, 1, 1000, 1}, {U_METRES, 0, 330, 1}, {U_FATHOMS, 0, 170, 1}, kUnitless}};
const RANGE_FAMILY k1500ft = {500.0f,
    {{U_FEET, 0, 1490, 1}, {U_METRES, 0, 497, 1}, {U_FATHOMS, 0, 248, 1}, kUnitless},
    {{U_FEET, 1, 1500, 1}, {U_METRES, 0, 500, 1}, {U_FATHOMS, 0, 250, 1}, kUnitless}};
const RANGE_FAMILY k3280ft = {S_TRANSDUCER_kDeepestRangeMetres,
    {{U_FEET, 0, 3270, 1}, {U_METRES, 0, 997, 1}, {U_FATHOMS, 0, 543, 1}, kUnitless},
    {{U_FEET, 1, 3280, 1}, {U_METRES, 0, 1000, 1}, {U_FATHOMS, 0, 545, 1}, kUnitless}};
// clang-format on

void vLowerRange(const RANGE_FAMILY &family, BOOLEAN bEnable) {
  if (bEnable) {
    S_TRANSDUCER_vSetMaximumDepthRangeMetres(family.fMaximumRangeMetres);
    U_MENU_bRegisterMainVarStepSliderMenu(&Max_Depth_Item, &Sonar, MENU_MAX_DEPTH_TO_PING, FCID("YSMD"),
                                          family.aLower, kRangeSteps, &Menu_Auto, nullptr, nullptr, M_ADVANCED);
  } else {
    S_TRANSDUCER_vSetMaximumDepthRangeMetres(kNoFamilyRangeMetres);
    U_MENU_bUnregisterMainMenuItem(&Max_Depth_Item, &Sonar);
  }
  vHotItem(&Lower_Range, ALL_2D, bEnable, [&family](LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    U_MENU_bRegisterHotVarStepSliderMenu(&Lower_Range, &SonarRange_icon, MENU_LOWER_DEPTH, FCID("YSLD"),
                                         family.aLower, kRangeSteps, &Menu_Auto, nullptr, nullptr, M_BASIC, eView,
                                         eSplit);
  });
}

void vUpperRange(const RANGE_FAMILY &family, BOOLEAN bEnable) {
  vHotItem(&Upper_Range, ALL_2D_BUT_ZOOM, bEnable, [&family](LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    U_MENU_bRegisterHotVarStepSliderMenu(&Upper_Range, &SonarRange_icon, MENU_UPPER_DEPTH, FCID("SSUD"),
                                         family.aUpper, kRangeSteps, nullptr, nullptr, nullptr, M_ADVANCED, eView,
                                         eSplit);
  });
}

const MENU_LIMITS kRelativeSensitivityLimits[] = {{U_NONE, -10.0f, 10.0f, 1.0f}};
const MENU_LIMITS kOneToTenLimits[] = {{U_NONE, 1.0f, 10.0f, 1.0f}};
const MENU_LIMITS kSensitivityLimits[] = {{U_NONE, 1.0f, 20.0f, 1.0f}};
const MENU_LIMITS kLFFrequencyLimits[] = {{U_NONE, 10.0f, 200.0f, 1.0f}};
const MENU_LIMITS k200kHzFrequencyLimits[] = {{U_NONE, 50.0f, 400.0f, 1.0f}};
const MENU_LIMITS kDepthOffsetLimits[] = {
    {U_FEET, -10.0f, 10.0f, 0.1f},
    {U_METRES, -3.0f, 3.0f, 0.1f},
    {U_FATHOMS, -4.0f, 4.0f, 0.1f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};

const MENU_TITLE kOffOn[] = {&Menu_Off, &Menu_On};
const U32 kOffOnValues[] = {0, 1};
const MENU_TITLE kNoiseChoices[] = {&Menu_Off, &Noise_Low, &Noise_Medium, &Noise_High_1, &Noise_High_2, &Noise_High_3};
const U32 kNoiseValues[] = {0, 25, 50, 75, 100, 125};
const MENU_TITLE kColours[] = {&Colours_Gray,     &Colours_Green,     &Colours_Inverse,  &Colours_Original,
                               &Colours_Palette_1, &Colours_Palette_2, &Colours_Palette_3};
const U32 kColourValues[] = {5, 7, 6, 4, 1, 2, 3};
const MENU_TITLE kZoomWidths[] = {&Width_Narrow, &Width_Medium, &Width_Wide};
const U32 kZoomWidthValues[] = {320, 240, 160};
const MENU_TITLE kLiveWindows[] = {&Width_Wide, &Width_Narrow, &Menu_Off};
const U32 kLiveWindowValues[] = {100, 66, 0};
const MENU_TITLE kBottomViews[] = {&Structure_Shade, &EdgeLine};
const MENU_TITLE kWaterTypes[] = {&Water_Fresh, &Water_Salt_Shallow, &Water_Salt_Deep};
const U32 kWaterTypeValues[] = {0, 2, 1};
const U32 kDepthLineValues[] = {0, 3};
const MENU_TITLE kTvgModes[] = {&Max_Mode, &Clear_Mode};
const MENU_TITLE kQuadLayouts[] = {&Layout_Default, &Layout_Classic, &Layout_Slanted};
const U32 kQuadLayoutValues[] = {1, 0, 3};
const MENU_TITLE kBeam50[] = {&Beam_200_50kHz, &Beam_200kHz, &Beam_50kHz};
const MENU_TITLE kBeam83[] = {&Beam_200_83kHz, &Beam_200kHz, &Beam_83kHz};
const U32 kBeamValues[] = {4, 1, 0};
const ICON *const kFishAlarmIcons[] = {&Off_icon, &LRMSfish_icon, &LRMfish_icon, &LRfish_icon};
const U32 kFishAlarmValues[] = {0, 1, 2, 3};

const U32 kSideFrequencyKeys[] = {FCID("SSF3"), FCID("SSF4"), FCID("SSF5")};

#define CHOICES(list, values) static_cast<U32>(std::size(list)), list, values

const MAIN_SELECTOR kNoiseFilter = {&Noise_Filter, &Sonar, MENU_NOISE_FILTER, FCID("YSNF"),
                                    CHOICES(kNoiseChoices, kNoiseValues), M_ADVANCED};
const MAIN_SELECTOR kNoiseFilterVX2 = {&Noise_Filter, &Sonar, MENU_NOISE_FILTER, FCID("YSNU"),
                                       CHOICES(kNoiseChoices, kNoiseValues), M_ADVANCED};
const MAIN_SELECTOR kColorBar = {&Color_Bar, &Sonar, MENU_COLOR_INTENSITY_BAR, FCID("SSCI"),
                                 CHOICES(kOffOn, kOffOnValues), M_BASIC};
const MAIN_SELECTOR kSonarColors = {&Sonar_Colors, &Sonar, MENU_SONAR_COLORS, FCID("SSPL"),
                                    CHOICES(kColours, kColourValues), M_BASIC};
const MAIN_SELECTOR kZoomWidth = {&Zoom_Width, &Sonar, MENU_ZOOM_WIDTH_WINDOW, FCID("SSZW"),
                                  CHOICES(kZoomWidths, kZoomWidthValues), M_BASIC};
const MAIN_SELECTOR kLiveWindow = {&Live_Window, &Sonar, MENU_LIVE_WINDOW, FCID("SSRW"),
                                   CHOICES(kLiveWindows, kLiveWindowValues), M_BASIC};
const MAIN_SELECTOR kBottomView = {&Bottom_View, &Sonar, MENU_BOTTOM_VIEW, FCID("SSBV"),
                                   CHOICES(kBottomViews, kOffOnValues), M_BASIC};
const MAIN_SELECTOR kFishId = {&Fish_Symbols, &Sonar, MENU_FISH_ID, FCID("YSFI"), CHOICES(kOffOn, kOffOnValues),
                               M_BASIC};
const MAIN_SELECTOR kTemperatureGraph = {&Temperature_Graph, &Sonar, MENU_TEMPERATURE_OVERLAY, FCID("SSTO"),
                                         CHOICES(kOffOn, kOffOnValues), M_BASIC};
const MAIN_SELECTOR kWaterType = {&Water_Type_Item, &Sonar, MENU_WATER_TYPE, FCID("YSWA"),
                                  CHOICES(kWaterTypes, kWaterTypeValues), M_ADVANCED};
const MAIN_SELECTOR kDepthLines = {&Depth_Lines, &Sonar, MENU_DEPTH_LINES, FCID("SSDL"),
                                   CHOICES(kOffOn, kDepthLineValues), M_ADVANCED};
const MAIN_SELECTOR kDazzart = {&Dazzart, &Sonar, MENU_SONAR_TVG_SELECT, FCID("YTVG"),
                                CHOICES(kTvgModes, kOffOnValues), M_BASIC};
const MAIN_SELECTOR kBeamSelect50 = {&Beam_Select, &Sonar, MENU_BEAM_SELECT, FCID("YSSV"),
                                     CHOICES(kBeam50, kBeamValues), M_BASIC};
const MAIN_SELECTOR kBeamSelect83 = {&Beam_Select, &Sonar, MENU_BEAM_SELECT, FCID("YSSV"),
                                     CHOICES(kBeam83, kBeamValues), M_BASIC};
// The 200 kHz-first transducers: 200 kHz or their low-frequency beam alone.
const MAIN_SELECTOR kBeamSelect200Or83 = {&Beam_Select, &Sonar, MENU_BEAM_SELECT, FCID("YSSV"),
                                          2, &kBeam83[1], &kBeamValues[1], M_BASIC};
const MAIN_SELECTOR kBeamSelect200Or50 = {&Beam_Select, &Sonar, MENU_BEAM_SELECT, FCID("YSSV"),
                                          2, &kBeam50[1], &kBeamValues[1], M_BASIC};
#undef CHOICES

const MAIN_RANGE k455kHzSensitivity = {&n455kHz_Sensitivity, &Sonar, MENU_455KHZ_QB_SENSITIVITY, FCID("SSS4"),
                                       kRelativeSensitivityLimits, nullptr, M_ADVANCED};
const MAIN_RANGE k50kHzSensitivity = {&n50kHz_Sensitivity, &Sonar, MENU_50KHZ_SENSITIVITY, FCID("SSS5"),
                                      kRelativeSensitivityLimits, nullptr, M_ADVANCED};
const MAIN_RANGE k83kHzSensitivity = {&n83kHz_Sensitivity, &Sonar, MENU_83KHZ_SENSITIVITY, FCID("SSS8"),
                                      kRelativeSensitivityLimits, nullptr, M_ADVANCED};
const MAIN_RANGE kDepthOffset = {&Depth_Offset, &Setup, MENU_DEPTH_OFFSET, FCID("YDPO"), kDepthOffsetLimits,
                                 nullptr, M_ADVANCED};
const MAIN_RANGE kDepthAlarm = {&Depth_Alarm, &Alarms, MENU_DEPTH_ALARM, FCID("YSDA"), SONAR_MENUS_DepthAlarmLimits,
                                &Menu_Off, M_BASIC};
const MAIN_RANGE kSurfaceClutter = {&Surface_Clutter, &Sonar, MENU_SURFACE_CLUTTER, FCID("SSCL"), kOneToTenLimits,
                                    nullptr, M_BASIC};
const MAIN_RANGE kFishSensitivity = {&Fish_ID_Sensitivity, &Sonar, MENU_FISH_ID_SENSITIVITY, FCID("YSFS"),
                                     kOneToTenLimits, nullptr, M_BASIC};
const MAIN_RANGE kLFFrequency = {&Frequency_LF, &Sonar, MENU_LF_FREQUENCY, FCID("CSFL"), kLFFrequencyLimits,
                                 nullptr, M_BASIC};
const MAIN_RANGE k200kHzFrequency = {&Frequency_200kHz, &Sonar, MENU_200KHZ_FREQUENCY, FCID("CSF2"),
                                     k200kHzFrequencyLimits, nullptr, M_BASIC};

// The frequency sliders are for the factory: registered only for a super user, removed always.
void vSuperUserSlider(const MAIN_RANGE &item, BOOLEAN bEnable) {
  if (!bEnable || SONAR_MENUS_bSuperUser()) vMainSlider(item, bEnable);
}

}  // namespace

const MENU_LIMITS SONAR_MENUS_DepthAlarmLimits[4] = {
    {U_FEET, 0.0f, 100.0f, 1.0f},
    {U_METRES, 0.0f, 30.0f, 0.5f},
    {U_FATHOMS, 0.0f, 50.0f, 0.1f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};

namespace {

template <size_t N>
bool bOneOf(const U32 (&au32Values)[N], U32 u32Value) {
  return std::find(std::begin(au32Values), std::end(au32Values), u32Value) != std::end(au32Values);
}

// A depth in metres that one of the unit rows (feet, metres, fathoms) reaches; rounding of the units allowed.
template <size_t N>
bool bDepthWithin(const MENU_LIMITS (&aRows)[N], float fMetres) {
  if (!std::isfinite(fMetres)) return false;
  constexpr double kSlack = 0.001;
  for (const MENU_LIMITS &row : aRows) {
    if (row.Units == U_NONE) continue;
    if (fMetres >= dConvertToInternal(row.fMinimum, D_DEPTH, row.Units) - kSlack &&
        fMetres <= dConvertToInternal(row.fMaximum, D_DEPTH, row.Units) + kSlack) {
      return true;
    }
  }
  return false;
}

}  // namespace

int SONAR_MENUS_nCanSet(FOURCHARID Key, U32 u32Value) {
  float fValue;
  std::memcpy(&fValue, &u32Value, sizeof fValue);
  struct CHOICE_KEY {
    FOURCHARID Key;
    bool (*pfnHolds)(U32);
  };
  static const CHOICE_KEY kChoiceKeys[] = {
      {FCID("YSNF"), [](U32 v) { return bOneOf(kNoiseValues, v); }},
      {FCID("YSNU"), [](U32 v) { return bOneOf(kNoiseValues, v); }},
      {FCID("YSWA"), [](U32 v) { return bOneOf(kWaterTypeValues, v); }},
      {FCID("YTVG"), [](U32 v) { return bOneOf(kOffOnValues, v); }},
      {FCID("YSSV"), [](U32 v) { return bOneOf(kBeamValues, v); }},
      {FCID("YSFI"), [](U32 v) { return bOneOf(kOffOnValues, v); }},
      {FCID("YSFA"), [](U32 v) { return bOneOf(kFishAlarmValues, v); }},
      {FCID("YJIG"), [](U32 v) { return bOneOf(kOffOnValues, v); }},
      {FCID("YSSF"), [](U32 v) { return bOneOf(kSideFrequencyKeys, v); }},
      {FCID("YSFS"), [](U32 v) {
         return v >= kOneToTenLimits[0].fMinimum && v <= kOneToTenLimits[0].fMaximum;
       }},
  };
  for (const CHOICE_KEY &choice : kChoiceKeys) {
    if (choice.Key == Key) return choice.pfnHolds(u32Value) ? 1 : 0;
  }
  if (Key == FCID("YSDA")) return bDepthWithin(SONAR_MENUS_DepthAlarmLimits, fValue) ? 1 : 0;
  if (Key == FCID("YDPO")) return bDepthWithin(kDepthOffsetLimits, fValue) ? 1 : 0;
  if (Key == FCID("YSLD") || Key == FCID("YSMD")) {
    return std::isfinite(fValue) && fValue >= 0.0f && fValue <= S_TRANSDUCER_fMaximumDepthRangeMetres() ? 1 : 0;
  }
  return -1;
}

BOOLEAN SONAR_MENUS_bSuperUser(void) {
  BOOLEAN bSuper = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SMSU"), &bSuper, &bValid, nullptr) && bValid && bSuper;
}

void vMenuSensitivity(BOOLEAN bEnable) {
  vHotItem(&Sensitivity, ALL_2D, bEnable, [](LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    U_MENU_bRegisterHotProgBarMenu(&Sensitivity, &SonarSensitivity_icon, MENU_SENSITIVITY, FCID("SSS2"),
                                   kSensitivityLimits, nullptr, nullptr, nullptr, M_BASIC, eView, eSplit);
  });
}

void vMenuChartSpeed(BOOLEAN bEnable) {
  vHotItem(&Chart_Speed, ALL_2D_BUT_FLASHER, bEnable, [](LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    U_MENU_bRegisterHotProgBarMenu(&Chart_Speed, &SonarChartSpeed_icon, MENU_SONAR_SPEED, FCID("SSSP"),
                                   kOneToTenLimits, nullptr, nullptr, nullptr, M_BASIC, eView, eSplit);
  });
}

void vMenuLowerRange240ft(BOOLEAN bEnable) { vLowerRange(k240ft, bEnable); }
void vMenuLowerRange1000ft(BOOLEAN bEnable) { vLowerRange(k1000ft, bEnable); }
void vMenuLowerRange1500ft(BOOLEAN bEnable) { vLowerRange(k1500ft, bEnable); }
void vMenuLowerRange3280ft(BOOLEAN bEnable) { vLowerRange(k3280ft, bEnable); }
void vMenuUpperRange240ft(BOOLEAN bEnable) { vUpperRange(k240ft, bEnable); }
void vMenuUpperRange1500ft(BOOLEAN bEnable) { vUpperRange(k1500ft, bEnable); }
void vMenuUpperRange3280ft(BOOLEAN bEnable) { vUpperRange(k3280ft, bEnable); }

void vMenuQuadLayout(BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterHotSelectorMenu(&Quad_Layout, &QuadLayout_icon, MENU_QUAD_LAYOUT, FCID("SSQL"),
                                    static_cast<U32>(std::size(kQuadLayouts)), kQuadLayouts, kQuadLayoutValues,
                                    M_BASIC, SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW);
  } else {
    U_MENU_bUnregisterHotMenuItem(&Quad_Layout, SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW);
  }
}

void vMenuBottomLockZoom(BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterHotSelectorMenu(&Bottom_Lock, &BottomLock_icon, MENU_SONAR_BOTTOM_LOCK_ZOOM, FCID("SSBL"), 2,
                                    kOffOn, kOffOnValues, M_BASIC, SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  } else {
    U_MENU_bUnregisterHotMenuItem(&Bottom_Lock, SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  }
}

void vMenu455kHzSensitivity(BOOLEAN bEnable) { vMainSlider(k455kHzSensitivity, bEnable); }
void vMenu50kHzSensitivity(BOOLEAN bEnable) { vMainSlider(k50kHzSensitivity, bEnable); }
void vMenu83kHzSensitivity(BOOLEAN bEnable) { vMainSlider(k83kHzSensitivity, bEnable); }
void vMenuDepthOffset(BOOLEAN bEnable) {
  vMainSlider(kDepthOffset, bEnable);
  if (bEnable) log_me("sonar menus: depth offset item registered");
}
void vMenuDepthAlarm(BOOLEAN bEnable) { vMainSlider(kDepthAlarm, bEnable); }
void vMenuFishSensitivity(BOOLEAN bEnable) { vMainProgressBar(kFishSensitivity, bEnable); }
void vMenuLFFrequency(BOOLEAN bEnable) { vSuperUserSlider(kLFFrequency, bEnable); }
void vMenu200kHzFrequency(BOOLEAN bEnable) { vSuperUserSlider(k200kHzFrequency, bEnable); }

void vMenuSurfaceClutter(BOOLEAN bEnable) {
  vMainProgressBar(kSurfaceClutter, bEnable);
  vMainSelector(kDazzart, bEnable);
}

void vMenuNoiseFilter(BOOLEAN bEnable) { vMainSelector(kNoiseFilter, bEnable); }
void vMenuNoiseFilterVX2(BOOLEAN bEnable) { vMainSelector(kNoiseFilterVX2, bEnable); }
void vMenuColorIntensityBar(BOOLEAN bEnable) { vMainSelector(kColorBar, bEnable); }
void vMenu2DSonarColors(BOOLEAN bEnable) { vMainSelector(kSonarColors, bEnable); }
void vMenuZoomWidthWindow(BOOLEAN bEnable) { vMainSelector(kZoomWidth, bEnable); }
void vMenuLiveWindow(BOOLEAN bEnable) { vMainSelector(kLiveWindow, bEnable); }
void vMenuBottomView(BOOLEAN bEnable) { vMainSelector(kBottomView, bEnable); }
void vMenuFishId(BOOLEAN bEnable) { vMainSelector(kFishId, bEnable); }
void vMenuTemperatureOverlay(BOOLEAN bEnable) { vMainSelector(kTemperatureGraph, bEnable); }
void vMenuWaterType(BOOLEAN bEnable) { vMainSelector(kWaterType, bEnable); }
void vMenuDepthLines(BOOLEAN bEnable) { vMainSelector(kDepthLines, bEnable); }
void vMenuBeam50kHzSelect(BOOLEAN bEnable) { vMainSelector(kBeamSelect50, bEnable); }
void vMenuBeam83kHzSelect(BOOLEAN bEnable) { vMainSelector(kBeamSelect83, bEnable); }

void vMenuBeam200kHzSelect(BOOLEAN bEnable) {
  U32 u32Transducer = 0;
  H_DATABASE_bFetchU32(FCID("YST1"), &u32Transducer, nullptr, nullptr);
  // Another transducer's Beam Select is not this function's to touch.
  if (u32Transducer == 17) vMainSelector(kBeamSelect200Or83, bEnable);
  if (u32Transducer == 18) vMainSelector(kBeamSelect200Or50, bEnable);
}

void vMenuFishAlarm(BOOLEAN bEnable) {
  if (bEnable) {
    U_MENU_bRegisterMainIconSelectorMenu(&Fish_ID_Alarm, &Alarms, MENU_FISH_ID_ALARM, FCID("YSFA"),
                                         static_cast<U32>(std::size(kFishAlarmIcons)), kFishAlarmIcons,
                                         kFishAlarmValues, M_BASIC);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Fish_ID_Alarm, &Alarms);
  }
}

void vSetLFBeam50kHz(BOOLEAN bEnable) {
  if (bEnable) H_DATABASE_bUpdateValueU32(FCID("CSFL"), 50, P_NORMAL);
}

void vSetLFBeam83kHz(BOOLEAN bEnable) {
  if (bEnable) H_DATABASE_bUpdateValueU32(FCID("CSFL"), 83, P_NORMAL);
}

void vMenuSideScanFrequency(U8 u8Transducer) {
  static const MENU_TITLE kNormal[] = {&Freq_455kHz, &Freq_262kHz};
  static const U32 kNormalKeys[] = {FCID("SSF4"), FCID("SSF3")};
  static const MENU_TITLE kHiDef[] = {&Freq_455kHz, &Freq_800kHz};
  static const U32 kHiDefKeys[] = {FCID("SSF4"), FCID("SSF5")};
  log_me("sonar menus: imaging frequency for transducer %u", u8Transducer);
  if (u8Transducer == 5 || u8Transducer == 10) {
    U_MENU_bRegisterMainSelectorMenu(&Imaging_Frequency, &Sonar, MENU_SIDE_VIEW_FREQUENCY_SELECT, FCID("YSSF"), 2,
                                     u8Transducer == 5 ? kNormal : kHiDef,
                                     u8Transducer == 5 ? kNormalKeys : kHiDefKeys, M_BASIC);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Imaging_Frequency, &Sonar);
  }
}
