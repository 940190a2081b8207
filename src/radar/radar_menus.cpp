// Radar controls: the hot menus of both radar places, the transmission menu states, the accessory menu "Radar"
// with its model-dependent parts, tuning, the confirmation after an auto-tune and the zoom keys.
#include <bit>

#include "draw/icon_data.h"
#include "kernel/sema.h"
#include "nav/conf/nav_conf.h"
#include "radar/radar_internal.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "ui/startup/startup_state.h"

namespace {

const ARRAY_OF_STRING_PTRS Start_Transmission = SAME22("Start Transmission");
const ARRAY_OF_STRING_PTRS Start_Timed_Transmission = SAME22("Start Timed Transmission");
const ARRAY_OF_STRING_PTRS Stop_Radar_Transmission = SAME22("Stop Radar Transmission");
const ARRAY_OF_STRING_PTRS Transmission_Time = SAME22("Transmission Time");
const ARRAY_OF_STRING_PTRS Standby_Time = SAME22("Standby Time");
const ARRAY_OF_STRING_PTRS Ais_Overlay = SAME22("Ais Overlay");
const ARRAY_OF_STRING_PTRS Bearing_Scale = SAME22("Bearing Scale");
const ARRAY_OF_STRING_PTRS Orientation = SAME22("Orientation");
const ARRAY_OF_STRING_PTRS Chart_Overlay = SAME22("Chart Overlay");
const ARRAY_OF_STRING_PTRS Navigation_Overlay = SAME22("Navigation Overlay");
const ARRAY_OF_STRING_PTRS Auto_Tune = SAME22("Auto Tune");
const ARRAY_OF_STRING_PTRS Fine = SAME22("Fine");
const ARRAY_OF_STRING_PTRS Coarse = SAME22("Coarse");
const ARRAY_OF_STRING_PTRS Trigger_Delay_Slider = SAME22("Trigger Delay");
const ARRAY_OF_STRING_PTRS Main_Bang_Suppression = SAME22("Main Bang Suppression");
const ARRAY_OF_STRING_PTRS Park_Antenna = SAME22("Park Antenna");
const ARRAY_OF_STRING_PTRS Off_Choice = SAME22("Off");
const ARRAY_OF_STRING_PTRS On_Choice = SAME22("On");
const ARRAY_OF_STRING_PTRS Low_Choice = SAME22("Low");
const ARRAY_OF_STRING_PTRS Medium_Choice = SAME22("Medium");
const ARRAY_OF_STRING_PTRS High_Choice = SAME22("High");
const ARRAY_OF_STRING_PTRS Palette_1 = SAME22("Palette 1");
const ARRAY_OF_STRING_PTRS Palette_2 = SAME22("Palette 2");
const ARRAY_OF_STRING_PTRS Palette_3 = SAME22("Palette 3");
const char kConfirmText[] = "Auto tune complete.  Start radar transmission?";

#define RANGE_TEXT(id, text) const ARRAY_OF_STRING_PTRS id = SAME22(text);
RANGE_TEXT(R0125, "0.125nm") RANGE_TEXT(R025, "0.25nm") RANGE_TEXT(R05, "0.5nm") RANGE_TEXT(R075, "0.75nm")
RANGE_TEXT(R1, "1nm") RANGE_TEXT(R15, "1.5nm") RANGE_TEXT(R2, "2nm") RANGE_TEXT(R3, "3nm") RANGE_TEXT(R4, "4nm")
RANGE_TEXT(R6, "6nm") RANGE_TEXT(R8, "8nm") RANGE_TEXT(R12, "12nm") RANGE_TEXT(R16, "16nm") RANGE_TEXT(R24, "24nm")
RANGE_TEXT(R32, "32nm") RANGE_TEXT(R36, "36nm") RANGE_TEXT(R48, "48nm")
#undef RANGE_TEXT

// One list of 17; the three lists of the models are its first 14, 16 and 17 entries.
const MENU_TITLE kRangeStrings[RADAR_RANGES] = {&R0125, &R025, &R05, &R075, &R1,  &R15, &R2,  &R3, &R4,
                                                &R6,    &R8,   &R12, &R16,  &R24, &R32, &R36, &R48};
const U32 kRangeValues[RADAR_RANGES] = {
    std::bit_cast<U32>(0.125f), std::bit_cast<U32>(0.25f), std::bit_cast<U32>(0.5f), std::bit_cast<U32>(0.75f),
    std::bit_cast<U32>(1.0f),   std::bit_cast<U32>(1.5f),  std::bit_cast<U32>(2.0f), std::bit_cast<U32>(3.0f),
    std::bit_cast<U32>(4.0f),   std::bit_cast<U32>(6.0f),  std::bit_cast<U32>(8.0f), std::bit_cast<U32>(12.0f),
    std::bit_cast<U32>(16.0f),  std::bit_cast<U32>(24.0f), std::bit_cast<U32>(32.0f), std::bit_cast<U32>(36.0f),
    std::bit_cast<U32>(48.0f)};

const MENU_LIMITS aSTCLimits[] = {{U_NONE, 0, 255, 1}};
const MENU_LIMITS aLimits[] = {{U_NONE, 0, 255, 1}};
const MENU_LIMITS aFTCLimits[] = {{U_NONE, 0, 8, 1}};
const MENU_LIMITS aMBSLimits[] = {{U_NONE, 0, 255, 1}};
const MENU_LIMITS aTriggerDelayLimits[] = {{U_NONE, 0, 255, 1}};
const MENU_LIMITS aParkAntennaLimits[] = {{U_NONE, 0, 360, 1}};
const MENU_LIMITS aTransDelayOffsetLimits[] = {{U_NONE, 0, 60, 1}};
const MENU_LIMITS aStandbyDelayOffsetLimits[] = {{U_NONE, 0, 60, 1}};

const MENU_TITLE kOnOff[] = {&Off_Choice, &On_Choice};
const U32 kOnOffValues[] = {0, 1};
const MENU_TITLE kRejection[] = {&Off_Choice, &Low_Choice, &Medium_Choice, &High_Choice};
const U32 kRejectionValues[] = {0, 1, 2, 3};
const MENU_TITLE kPalettes[] = {&Palette_1, &Palette_2, &Palette_3};
const U32 kPaletteValues[] = {1, 2, 3};


void registerStopMain(void) {
  U_MENU_bUnregisterMainMenuItem(&Stop_Radar_Transmission, &Accessories);
  U_MENU_bRegisterMainActionMenu(&Stop_Radar_Transmission, &Accessories, MENU_RADAR_STOP_TRANS,
                                 T_RADAR_vToggleStopTransmission, FALSE, M_BASIC);
}

void transmittingState(void) {
  registerStopMain();
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    U_MENU_bUnregisterHotMenuItem(&Stop_Radar_Transmission, v.eView, v.eSplit);
    U_MENU_bRegisterHotActionMenu(&Stop_Radar_Transmission, &RadarStop_icon, MENU_RADAR_XMSTOP_TRANS,
                                  T_RADAR_vToggleStopTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Start_Transmission, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Start_Timed_Transmission, v.eView, v.eSplit);
  }
}

void stoppedState(void) {
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    U_MENU_bUnregisterHotMenuItem(&Start_Transmission, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Start_Timed_Transmission, v.eView, v.eSplit);
    U_MENU_bRegisterHotActionMenu(&Start_Transmission, &RadarStart_icon, MENU_RADAR_XMSTART_TRANS,
                                  T_RADAR_vToggleStartTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
    U_MENU_bRegisterHotActionMenu(&Start_Timed_Transmission, &RadarStart_icon, MENU_RADAR_XMSTART_TIMED_TRANS,
                                  T_RADAR_vToggleTimedTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
    U_MENU_bUnregisterHotMenuItem(&Stop_Radar_Transmission, v.eView, v.eSplit);
  }
  U_MENU_bUnregisterMainMenuItem(&Stop_Radar_Transmission, &Accessories);
}

void subSlider(MENU_TITLE pTitle, MENU_TITLE pSub, MENU_PRIORITY id, const char (&acKey)[5],
               const MENU_LIMITS *pLimits) {
  U_MENU_bRegisterSubMenuSliderMenu(pTitle, pSub, nullptr, id, FCID(acKey), pLimits, nullptr, nullptr, nullptr,
                                    M_BASIC);
}
void subSelector(MENU_TITLE pTitle, MENU_TITLE pSub, MENU_PRIORITY id, const char (&acKey)[5], U32 n,
                 MENU_TITLE_LIST pList, const U32 *pValues) {
  U_MENU_bRegisterSubMenuSelectorMenu(pTitle, pSub, nullptr, id, FCID(acKey), n, pList, pValues, M_BASIC);
}
// The menu task reads a sub-menu's list when it takes the message, after the caller has returned: each list lives
// as long as the unit.
const MENU_TITLE kTuneList[] = {&Tune}, kManualTuneList[] = {&Manual_Tune},
                 kMainBangList[] = {&Main_Bang_Suppression}, kInstallationList[] = {&Installation},
                 kTriggerDelaysList[] = {&Trigger_Delays};
void subSub(MENU_TITLE_LIST pList, MENU_TITLE pParent, MENU_PRIORITY id) {
  U_MENU_bRegisterSubMenuSubMenu(pList[0], pParent, nullptr, id, pList, pList, nullptr, 1, M_BASIC);
}

void confirmSelect(void) {
  RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
  U_MENU_vRestoreMenus();
  T_RADAR_vToggleStartTransmission();
}

void confirmCancel(void) {
  RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
  U_MENU_vRestoreMenus();
}

}  // namespace

U32 RADAR_u32UsableRanges(void) {
  return g_radar.u32ModelCode == 10 ? 17 : g_radar.u32ModelCode == 14 ? 16 : 14;
}

// ---- Hot menus and transmission ----

void RADAR_vSetupHotMenus(void) {
  BOOLEAN bTransmit = FALSE, bTimed = FALSE;
  H_DATABASE_bFetchBoolean(FCID("CRXM"), &bTransmit, nullptr, nullptr);
  H_DATABASE_bFetchBoolean(FCID("CRXT"), &bTimed, nullptr, nullptr);
  if (bTimed && !bTransmit) {
    RADAR_vWriteU32("CRXM", TRUE);
    bTransmit = TRUE;
  }
  const U32 n = RADAR_u32UsableRanges();
  for (const VIEW_AND_SPLIT &v : s_aRadarViews) {
    for (MENU_TITLE p : {&Start_Transmission, &Start_Timed_Transmission, &Radar_STC, &Radar_Gain, &Radar_FTC,
                         &Radar_Range}) {
      U_MENU_bUnregisterHotMenuItem(p, v.eView, v.eSplit);
    }
    if (!bTransmit) {
      U_MENU_bRegisterHotActionMenu(&Start_Transmission, &RadarStart_icon, MENU_RADAR_XMSTART_TRANS,
                                    T_RADAR_vToggleStartTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
      U_MENU_bRegisterHotActionMenu(&Start_Timed_Transmission, &RadarStart_icon, MENU_RADAR_XMSTART_TIMED_TRANS,
                                    T_RADAR_vToggleTimedTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
    } else {
      U_MENU_bRegisterHotActionMenu(&Stop_Radar_Transmission, &RadarStop_icon, MENU_RADAR_XMSTOP_TRANS,
                                    T_RADAR_vToggleStopTransmission, FALSE, M_BASIC, v.eView, v.eSplit);
    }
    U_MENU_bRegisterHotSliderMenu(&Radar_STC, &RadarSTC_icon, MENU_RADAR_XMSEA_CLUTTER, FCID("CRSC"), aSTCLimits,
                                  nullptr, nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    U_MENU_bRegisterHotSliderMenu(&Radar_Gain, &RadarGain_icon, MENU_RADAR_XMGAIN, FCID("CRGN"), aLimits, nullptr,
                                  nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    U_MENU_bRegisterHotSliderMenu(&Radar_FTC, &RadarFTC_icon, MENU_RADAR_XMFTC, FCID("SRFC"), aFTCLimits, nullptr,
                                  nullptr, nullptr, M_BASIC, v.eView, v.eSplit);
    U_MENU_bRegisterHotSelectorMenu(&Radar_Range, &RadarRange_icon, MENU_RADAR_XMRANGE, FCID("CRRG"), n,
                                    kRangeStrings, kRangeValues, M_BASIC, v.eView, v.eSplit);
  }
  if (bTransmit) registerStopMain();
}

void T_RADAR_vToggleStartTransmission(void) {
  transmittingState();
  RADAR_vWriteU32("CRXM", TRUE);
}

void RADAR_vStoppedMenuState(void) {
  stoppedState();
  RADAR_vWriteU32("CRXM", FALSE);
  RADAR_vWriteU32("CRXT", FALSE);
}

void T_RADAR_vToggleStopTransmission(void) { RADAR_vStoppedMenuState(); }

void T_RADAR_vToggleTimedTransmission(void) { RADAR_vWriteU32("CRXT", TRUE); }

void T_RADAR_vConfirmStartTransmission(void) {
  T_NAV_CONF_vSetup(kConfirmText, confirmSelect, confirmCancel);
  RADAR_vStartTimer(SEMA_TIMER_RADAR_UPDATE, 20000, 0);
}

void RADAR_vConfirmTimerExpired(void) {
  RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
  T_NAV_CONF_vRemoveAllMatching(kConfirmText);
  U_MENU_vRestoreMenus();
}

// ---- Accessory menu ----

void RADAR_vAddTuneMenu(void) {
  U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &Fine);
  U_MENU_bUnregisterSubMenuItem(&Manual_Tune, &Coarse);
  U_MENU_bUnregisterSubMenuItem(&Tune, &Auto_Tune);
  U_MENU_bUnregisterSubMenuItem(&Tune, &Manual_Tune);
  U_MENU_bUnregisterSubMenuItem(&Installation, &Tune);
  if (!g_radar.bInstallationMenuSetup) return;
  subSub(kTuneList, &Installation, MENU_PRIORITY_0);
  U_MENU_bRegisterSubMenuActionMenu(&Auto_Tune, &Tune, nullptr, MENU_PRIORITY_0, T_RADAR_vHandleAutoTune, FALSE,
                                    M_BASIC);
  if (g_radar.u32ModelCode == 10 || g_radar.u32ModelCode == 14) {
    subSub(kManualTuneList, &Tune, MENU_PRIORITY_1);
    subSlider(&Fine, &Manual_Tune, MENU_PRIORITY_0, "SRFT", aLimits);
    subSlider(&Coarse, &Manual_Tune, MENU_PRIORITY_1, "SRCT", aLimits);
  }
}

void RADAR_vAddMainBangSuppressionMenu(void) {
  U_MENU_bUnregisterSubMenuItem(&Main_Bang_Suppression, &Radar_STC);
  U_MENU_bUnregisterSubMenuItem(&Main_Bang_Suppression, &Radar_Gain);
  U_MENU_bUnregisterSubMenuItem(&Main_Bang_Suppression, &Main_Bang_Suppression);
  U_MENU_bUnregisterSubMenuItem(&Installation, &Main_Bang_Suppression);
  if (!g_radar.bInstallationMenuSetup) return;
  if (g_radar.u32ModelCode == 10 || g_radar.u32ModelCode == 14) {
    subSub(kMainBangList, &Installation, MENU_PRIORITY_2);
    subSlider(&Radar_STC, &Main_Bang_Suppression, MENU_PRIORITY_0, "CRSC", aLimits);
    subSlider(&Radar_Gain, &Main_Bang_Suppression, MENU_PRIORITY_1, "CRGN", aLimits);
    subSlider(&Main_Bang_Suppression, &Main_Bang_Suppression, MENU_PRIORITY_2, "SRMB", aMBSLimits);
  }
}

void RADAR_vAddParkAntenna(void) {
  U_MENU_bUnregisterSubMenuItem(&Installation, &Park_Antenna);
  if (g_radar.bInstallationMenuSetup && g_radar.u32ModelCode == 10) {
    subSlider(&Park_Antenna, &Installation, MENU_PRIORITY_6, "SRPP", aParkAntennaLimits);
  }
}

void RADAR_vCheckAisMenu(void) {
  S32 s32 = 0;
  if (!g_radar.bInstallationMenuSetup || !g_radar.bAisConnected || !RADAR_bFetchValidS32("ILAT", &s32) ||
      !RADAR_bFetchValidS32("ILON", &s32)) {
    return;
  }
  subSelector(&Ais_Overlay, &Radar, MENU_PRIORITY_7, "SRAO", 2, kOnOff, kOnOffValues);
  g_radar.bIsAisMenuSetup = TRUE;
}

void RADAR_vSetupAccessoryMenu(BOOLEAN bSetup) {
  static const MENU_TITLE kRadarList[] = {&Radar};
  if (bSetup) {
    g_radar.bInstallationMenuSetup = TRUE;
    U_MENU_bRegisterMainSubMenu(&Radar, &Accessories, MENU_RADAR, kRadarList, kRadarList, nullptr, 1, M_BASIC);
    subSlider(&Transmission_Time, &Radar, MENU_PRIORITY_0, "SRTR", aTransDelayOffsetLimits);
    subSlider(&Standby_Time, &Radar, MENU_PRIORITY_1, "SRTP", aStandbyDelayOffsetLimits);
    subSub(kInstallationList, &Radar, MENU_PRIORITY_2);
    subSelector(&Interference_Rejection, &Radar, MENU_PRIORITY_3, "SRIR", 4, kRejection, kRejectionValues);
    subSelector(&Radar_Colors, &Radar, MENU_PRIORITY_4, "SRRC", 3, kPalettes, kPaletteValues);
    if (!g_radar.bIsAisMenuSetup) RADAR_vCheckAisMenu();
    subSelector(&Range_Rings, &Radar, MENU_PRIORITY_8, "SRRR", 2, kOnOff, kOnOffValues);
    subSelector(&Bearing_Scale, &Radar, MENU_PRIORITY_9, "SRBS", 2, kOnOff, kOnOffValues);
    RADAR_vAddTuneMenu();
    subSub(kTriggerDelaysList, &Installation, MENU_PRIORITY_1);
    subSlider(&Radar_STC, &Trigger_Delays, MENU_PRIORITY_0, "CRSC", aLimits);
    subSlider(&Radar_Gain, &Trigger_Delays, MENU_PRIORITY_1, "CRGN", aLimits);
    subSlider(&Radar_FTC, &Trigger_Delays, MENU_PRIORITY_2, "SRFC", aFTCLimits);
    subSlider(&Trigger_Delay_Slider, &Trigger_Delays, MENU_PRIORITY_3, "SRTD", aTriggerDelayLimits);
    RADAR_vAddMainBangSuppressionMenu();
    RADAR_vToggleSectorBlankingMenu();
    U_MENU_bRegisterSubMenuActionMenu(&Adjust_Heading_Line, &Installation, nullptr, MENU_PRIORITY_5,
                                      T_RADAR_vHandleAdjustHeadingLine, FALSE, M_BASIC);
    RADAR_vAddParkAntenna();
    return;
  }
  g_radar.bInstallationMenuSetup = FALSE;
  RADAR_vAddTuneMenu();
  RADAR_vAddMainBangSuppressionMenu();
  RADAR_vAddParkAntenna();
  for (MENU_TITLE p : {&Radar_STC, &Radar_Gain, &Radar_FTC, &Trigger_Delay_Slider}) {
    U_MENU_bUnregisterSubMenuItem(&Trigger_Delays, p);
  }
  for (MENU_TITLE p : {&Trigger_Delays, &Sector_Blanking, &Clear_Blank_Sector, &Adjust_Heading_Line}) {
    U_MENU_bUnregisterSubMenuItem(&Installation, p);
  }
  for (MENU_TITLE p : {&Transmission_Time, &Standby_Time, &Installation, &Interference_Rejection, &Radar_Colors,
                       &Ais_Overlay, &Range_Rings, &Bearing_Scale, &Orientation, &Chart_Overlay, &Navigation_Overlay}) {
    U_MENU_bUnregisterSubMenuItem(&Radar, p);
  }
  U_MENU_bUnregisterMainMenuItem(&Radar, &Accessories);
}

// ---- Tuning ----

BOOLEAN T_RADAR_bHandleTune(void) {
  if (g_radar.u32SystemState != STATE_NORMAL_RUN) {
    T_RADAR_vShowMessage(RADAR_NOT_ALLOWED_MSG);
    RADAR_vBadClick();
    return FALSE;
  }
  return TRUE;
}

void T_RADAR_vHandleAutoTune(void) {
  if (g_radar.u32AutoTune != 0) {
    g_radar.u32AutoTune = 0;
    RADAR_vWriteU32("CRAT", 0);
    return;
  }
  if (g_radar.eRadarState == RADAR_STATE_ACTIVE && g_pcRadarMsgShowing == nullptr) {
    T_RADAR_vShowMessage(RADAR_AUTO_TUNE_MSG);
  }
  g_radar.u32AutoTune = 1;
  RADAR_vWriteU32("CRAT", 1);
  U_MENU_vHideMenus();
  RADAR_vGoodClick();
}

void T_RADAR_vHandleManualTune(void) {
  if (g_radar.u32ManualTune == 0) {
    if (g_radar.eRadarState == RADAR_STATE_ACTIVE) {
      T_RADAR_vShowMessage(RADAR_MANUAL_TUNE_MSG);
      U_MENU_vHideMenus();
    }
    RADAR_vGoodClick();
    g_radar.u32ManualTune = 1;
  } else {
    g_radar.u32ManualTune = 0;
  }
  RADAR_vWriteU32("CRMT", g_radar.u32ManualTune);
}

void RADAR_vHandleRemoteAutoTune(U32 u32Value) {
  if (u32Value == g_radar.u32AutoTune) return;
  if (g_radar.u32AutoTune == 0) {
    g_radar.bRemoteStartedAutoTune = TRUE;
    BOOLEAN bTransmit = FALSE, bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("CRXM"), &bTransmit, &bValid, nullptr) && bValid && bTransmit &&
        g_pcRadarMsgShowing == nullptr) {
      T_RADAR_vShowMessage(RADAR_AUTO_TUNE_MSG);
    }
  }
  T_RADAR_vHandleAutoTune();
}

// ---- Zoom ----

void RADAR_vZoom(BOOLEAN bIn) {
  const U32 n = RADAR_u32UsableRanges();
  float fRange = 0.0f;
  const BOOLEAN bRead = RADAR_bFetchFloat("CRRG", &fRange);
  if (bIn) {
    if (!bRead || !(fRange > 0.125f)) {
      RADAR_vBadClick();
      return;
    }
    for (U32 i = 0; i + 1 < n; ++i) {
      if (s_RadarRangeInNMTable[i + 1] == fRange) {
        RADAR_vWriteFloat("CRRG", s_RadarRangeInNMTable[i]);
        break;
      }
    }
  } else {
    if (!bRead || !(fRange < s_RadarRangeInNMTable[n - 1])) {
      RADAR_vBadClick();
      return;
    }
    for (U32 j = 0; j < n; ++j) {
      if (s_RadarRangeInNMTable[j] == fRange) {
        if (j < n - 1) RADAR_vWriteFloat("CRRG", s_RadarRangeInNMTable[j + 1]);
        break;
      }
    }
  }
  RADAR_vGoodClick();
}
