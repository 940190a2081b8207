// The transducer event tables and the sonar view layers.
#include "sonar/transducer_enable.h"

#include <iterator>

#include "draw/icon_data.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/menus/sonar_menu_texts.h"
#include "sonar/ping_state.h"
#include "sonar/transducer.h"
#include "ui/info/readout.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "view/view.h"

namespace {

constexpr U8 kAll = 255;
constexpr U32 kNoCondition = 0xFFFFFFFF;

typedef struct {
  U8 u8TransducerId;
  SONAR_ENABLE_FUNCTION pvfEnableDisable;
} TRANSDUCER_EVENT;

typedef struct {
  U8 u8TransducerId;
  U32 u32SonarSources;
  SONAR_ENABLE_FUNCTION pvfEnableDisable;
} SONAR_SOURCE_EVENT;

const SONAR_SOURCE_EVENT SonarCompositeEventBase[] = {
    {kAll, kNoCondition, vMenuSensitivity},      {kAll, kNoCondition, vMenuChartSpeed},
    {kAll, kNoCondition, vMenuDepthLines},       {kAll, kNoCondition, vMenuWaterType},
    {kAll, kNoCondition, vMenuSuperUserExtras},  {kAll, kNoCondition, vMenuTemperatureOverlay},
};

const TRANSDUCER_EVENT TransducerDataBaseImaging[] = {
    {2, vMenu455kHzSensitivity},
    {2, vViewQuadBeam},
    {2, vMenuQuadLayout},
};

// clang-format off
const TRANSDUCER_EVENT TransducerDataBaseDownLooking[] = {
    {kAll, vView2D}, {kAll, vView2DZoom}, {kAll, vViewMegaDigits}, {kAll, vMenuFishAlarm}, {kAll, vMenuDepthAlarm},
    {kAll, vMenuFishSensitivity}, {kAll, vMenuFishId}, {kAll, vMenuBottomView}, {kAll, vMenuSurfaceClutter},
    {kAll, vViewOverlayCombo}, {kAll, vMenuLiveWindow}, {kAll, vMenuDepthOffset}, {kAll, vMenu200kHzFrequency},
    {kAll, vMenuLFFrequency}, {kAll, vMenuZoomWidthWindow}, {kAll, vMenu2DSonarColors},
    {kAll, vMenuColorIntensityBar}, {kAll, vMenuBottomLockZoom},
    {7, vMenuLowerRange1000ft},
    {1, vViewDualBeamScreen}, {1, vMenuBeam83kHzSelect}, {1, vMenu83kHzSensitivity}, {1, vSetLFBeam83kHz},
    {1, vMenuLowerRange1500ft},
    {7, vMenuNoiseFilter},
    {1, vMenuUpperRange1500ft}, {1, vMenuNoiseFilter},
    {11, vViewDualBeamScreen}, {11, vMenuBeam83kHzSelect}, {11, vMenu83kHzSensitivity}, {11, vSetLFBeam83kHz},
    {11, vMenuLowerRange240ft}, {11, vMenuUpperRange240ft}, {11, vMenuNoiseFilterVX2},
    {4, vMenuLowerRange3280ft}, {4, vMenuUpperRange3280ft}, {4, vMenuNoiseFilter}, {4, vViewDualBeamScreen},
    {4, vMenuBeam50kHzSelect}, {4, vMenu50kHzSensitivity}, {4, vSetLFBeam50kHz},
    {8, vViewDualBeamScreen}, {8, vMenuBeam50kHzSelect}, {8, vMenu50kHzSensitivity}, {8, vSetLFBeam50kHz},
    {8, vMenuLowerRange3280ft}, {8, vMenuUpperRange3280ft}, {8, vMenuNoiseFilter},
    {2, vViewDualBeamScreen}, {2, vMenuBeam83kHzSelect}, {2, vMenu83kHzSensitivity}, {2, vSetLFBeam83kHz},
    {2, vMenuLowerRange1500ft}, {2, vMenuUpperRange1500ft}, {2, vMenuNoiseFilter},
    {3, vMenuNoiseFilter},
    {5, vViewDualBeamScreen}, {5, vMenuBeam50kHzSelect}, {5, vMenu50kHzSensitivity}, {5, vMenuLowerRange3280ft},
    {5, vMenuUpperRange3280ft}, {5, vMenuNoiseFilter},
    {9, vViewDualBeamScreen}, {9, vMenuBeam83kHzSelect}, {9, vMenu83kHzSensitivity}, {9, vSetLFBeam83kHz},
    {9, vMenuLowerRange1500ft}, {9, vMenuUpperRange1500ft}, {9, vMenuNoiseFilter},
    {10, vViewDualBeamScreen}, {10, vMenuBeam83kHzSelect}, {10, vMenu83kHzSensitivity}, {10, vSetLFBeam83kHz},
    {10, vMenuLowerRange1500ft}, {10, vMenuUpperRange1500ft}, {10, vMenuNoiseFilter},
    {15, vViewDualBeamScreen}, {15, vMenuBeam200kHzSelect}, {15, vMenuLowerRange1500ft},
    {15, vMenuUpperRange1500ft}, {15, vMenuNoiseFilter},
    {17, vViewDualBeamScreen}, {17, vMenuBeam200kHzSelect}, {17, vMenuBeam83kHzSelect},
    {17, vMenu83kHzSensitivity}, {17, vSetLFBeam83kHz}, {17, vMenuLowerRange1500ft}, {17, vMenuUpperRange1500ft},
    {17, vMenuNoiseFilter}, {17, vMenu83kHzSensitivity},
    {18, vViewDualBeamScreen}, {18, vMenuBeam200kHzSelect}, {18, vMenuBeam50kHzSelect},
    {18, vMenu50kHzSensitivity}, {18, vSetLFBeam50kHz}, {18, vMenuLowerRange1500ft}, {18, vMenuUpperRange1500ft},
    {18, vMenuNoiseFilter},
};
// clang-format on
static_assert(std::size(TransducerDataBaseDownLooking) == 98);

const VIEW_AND_SPLIT All2DViews[] = {
    {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_FLASHER_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW},
    {MEGA_DIGIT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_3D_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

const ARRAY_OF_STRING_PTRS Connected_Transducer = SAME22("Connected Transducer");
const ARRAY_OF_STRING_PTRS Remote_Depth_Alarm = SAME22("Remote Depth Alarm");
const ARRAY_OF_STRING_PTRS Remote_Depth = SAME22("Remote Depth");
const ARRAY_OF_STRING_PTRS Playback_Text = SAME22("Playback");
const ARRAY_OF_STRING_PTRS Simulation_Text = SAME22("Simulation");

constexpr U32 kSelectionMax = 19;
MENU_TITLE s_apSelectionNames[kSelectionMax] = {};
U32 s_au32SelectionValues[kSelectionMax] = {};
U32 s_u32SelectionCount = 0;

SONAR_ENABLE_RECORDER s_pfnRecorder = nullptr;

void vCall(SONAR_ENABLE_FUNCTION pfn, BOOLEAN bEnable) {
  if (s_pfnRecorder != nullptr) s_pfnRecorder(pfn, bEnable);
  pfn(bEnable);
}

void vBuildSelectionList(void) {
  if (s_u32SelectionCount != 0) return;
  s_apSelectionNames[s_u32SelectionCount] = S_TRANSDUCER_pasGetTransducerName(1);
  s_au32SelectionValues[s_u32SelectionCount++] = 1;
  for (U8 u8Id : {4, 2}) {
    if (u8Id == 16 || s_u32SelectionCount >= kSelectionMax) continue;
    s_apSelectionNames[s_u32SelectionCount] = S_TRANSDUCER_pasGetTransducerName(u8Id);
    s_au32SelectionValues[s_u32SelectionCount++] = u8Id;
  }
}

U32 u32Setting(const char (&acKey)[5], U32 u32Default, BOOLEAN bNeedValid = FALSE) {
  U32 u32 = u32Default;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID(acKey), &u32, &bValid, nullptr) || (bNeedValid && !bValid)) return u32Default;
  return u32;
}

void vViewLayers(BOOLEAN bEnable, DRAW_FUNCTION *pfnDraw, LAYER_ID eView, const char (&acControl)[5],
                 BOOLEAN bDefault, LAYER_ID eInfo, U32 u32InfoUser) {
  if (bEnable) {
    U_VIEW_bRegisterLayer(pfnDraw, eView, USED_BY_NONE, 0, FCID(acControl), bDefault, &Playback_Text,
                          &Simulation_Text, &Simulation_Text);
    U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, eInfo, eView, u32InfoUser, 0, TRUE,
                          nullptr, nullptr, nullptr);
  } else {
    U_VIEW_bUnRegisterLayer(eInfo);
    U_VIEW_bUnRegisterLayer(eView);
  }
}

}  // namespace

void S_TRANSDUCER_vEnable(BOOLEAN bTransducerConnected) {
  if (!bTransducerConnected) {
    U_MENU_bUnregisterTab(&Sonar);
    S_TRANSDUCER_vSetCurrentTransducer(0, 0);
    S_TRANSDUCER_vSetCurrentTransducer(1, 0);
  } else if (S_TRANSDUCER_u8CurrentTransducer(0) == 0 && S_TRANSDUCER_u8CurrentTransducer(1) == 0) {
    U_MENU_bRegisterTab(&Sonar, SONAR_TAB_PRIORITY, &SonarTab_icon, M_BASIC);
    vBuildSelectionList();
    U_MENU_bRegisterMainSelectorMenu(&Connected_Transducer, &Sonar, MENU_TRANSDUCER_SELECT, FCID("SSTS"),
                                     s_u32SelectionCount, s_apSelectionNames, s_au32SelectionValues, M_BASIC);
    for (const VIEW_AND_SPLIT &v : All2DViews) U_MENU_bRegisterZephrinMenu(v.eView, v.eSplit);
    U32 u32Imaging = u32Setting("YST2", 0, TRUE);
    if (u32Imaging == 0) u32Imaging = u32Setting("YST3", 1, TRUE);
    vMenuSideScanFrequency(static_cast<U8>(u32Imaging));
  }
  for (const SONAR_SOURCE_EVENT &e : SonarCompositeEventBase) vCall(e.pvfEnableDisable, FALSE);
  for (const TRANSDUCER_EVENT &e : TransducerDataBaseDownLooking) vCall(e.pvfEnableDisable, FALSE);
  for (const TRANSDUCER_EVENT &e : TransducerDataBaseImaging) vCall(e.pvfEnableDisable, FALSE);
}

void S_TRANSDUCER_v2DEnable(U8 u8RequestedTransducer) {
  if (u8RequestedTransducer != 0) {
    for (const TRANSDUCER_EVENT &e : TransducerDataBaseDownLooking) {
      if (e.u8TransducerId == u8RequestedTransducer || e.u8TransducerId == kAll) vCall(e.pvfEnableDisable, TRUE);
    }
  }
  S_TRANSDUCER_vSetCurrentTransducer(0, u8RequestedTransducer);
}

void S_TRANSDUCER_vImagingEnable(U8 u8RequestedTransducer) {
  if (u8RequestedTransducer != 0) {
    for (const TRANSDUCER_EVENT &e : TransducerDataBaseImaging) {
      if (e.u8TransducerId == u8RequestedTransducer || e.u8TransducerId == kAll) vCall(e.pvfEnableDisable, TRUE);
    }
    if (u8RequestedTransducer == 16 && U_PING_eGetNetworkClientState(3) == NETWORK_CLIENT_STATE_DISCONNECTED) {
      for (const TRANSDUCER_EVENT &e : TransducerDataBaseImaging) {
        if (e.u8TransducerId == 16) vCall(e.pvfEnableDisable, FALSE);
      }
    }
  }
  S_TRANSDUCER_vSetCurrentTransducer(1, u8RequestedTransducer);
}

void S_TRANSDUCER_vCompositeEnable(U8 u8RequestedTransducer, U32 u32RequestedTransducerElement) {
  const U32 u32Side = u32Setting("YST3", 0);
  const NETWORK_CLIENT_STATE eState = U_PING_eGetNetworkClientState(3);
  for (const SONAR_SOURCE_EVENT &e : SonarCompositeEventBase) {
    if (e.u8TransducerId == kAll) {
      vCall(e.pvfEnableDisable, TRUE);
    } else if (e.u8TransducerId == u8RequestedTransducer) {
      const U32 u32Need = e.u32SonarSources & 0xF;
      if ((u32Need & u32RequestedTransducerElement) == u32Need) vCall(e.pvfEnableDisable, TRUE);
    }
  }
  if (u8RequestedTransducer != 16) return;
  for (const SONAR_SOURCE_EVENT &e : SonarCompositeEventBase) {
    if (e.u32SonarSources == kNoCondition) continue;
    BOOLEAN bOff = FALSE;
    if (eState == NETWORK_CLIENT_STATE_INIT || eState == NETWORK_CLIENT_STATE_LOCAL) {
      bOff = u32Side == 16 && (e.u32SonarSources & 4) != 0;
    } else if (eState == NETWORK_CLIENT_STATE_DISCONNECTED) {
      bOff = (e.u32SonarSources & 8) != 0 && (u32Side == 16 || (e.u32SonarSources & 4) == 0);
    }
    if (bOff) vCall(e.pvfEnableDisable, FALSE);
  }
}

void S_TRANSDUCER_vComposite360Enable(U8, U32) {}
void S_TRANSDUCER_vOrbiscanEnable(U8) {}
void vViewOverlayCombo(BOOLEAN) {}
void vViewMegaDigits(BOOLEAN) {}

void S_TRANSDUCER_vRemoteDepthSensorFound(BOOLEAN bOnOffLine) {
  if (bOnOffLine) {
    U_MENU_bRegisterMainSliderMenu(&Remote_Depth_Alarm, &Alarms, static_cast<MENU_PRIORITY>(492), FCID("CRDA"),
                                   SONAR_MENUS_DepthAlarmLimits, &Menu_Off, nullptr, nullptr, M_BASIC);
    H_DATABASE_bUpdateEverythingU32(FCID("BDER"), FCID("IDER"), P_NORMAL, D_FCID, Remote_Depth, DB_NO_TIMEOUT);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Remote_Depth_Alarm, &Alarms);
    H_DATABASE_vDeleteEntry(FCID("BDER"));
  }
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void vView2D(BOOLEAN bEnable) {
  vViewLayers(bEnable, T_N_HISTORY_vDrawFullScreenSonar, SONAR_VIEW_PRIORITY, "SVSO", TRUE, INFO_SONAR_VIEW_LAYER,
              0x8C8C56);
}

void vView2DZoom(BOOLEAN bEnable) {
  vViewLayers(bEnable, T_N_HISTORY_vDrawZoomSonar, SONAR_ZOOM_VIEW_PRIORITY, "SVSZ", TRUE,
              INFO_SONAR_ZOOM_VIEW_LAYER, 0x8C8C56);
}

void vViewQuadBeam(BOOLEAN bEnable) {
  vViewLayers(bEnable, T_N_HISTORY_vDrawDownAndSidebeamView, SONAR_SIDEVIEW_AND_DOWN, "SVSB", TRUE,
              INFO_SIDEVIEW_AND_DOWN_LAYER, 0);
  if (bEnable) log_me("enabled quad beam view");
}

void vViewDualBeamScreen(BOOLEAN bEnable) {
  if (bEnable) {
    const U32 u32Beams = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Setting("YST1", 0))) &
                         S_TRANSDUCER_u32GetBeamsSupportedByModel();
    if ((u32Beams & 0xE) == 0) return;
  }
  vViewLayers(bEnable, T_N_HISTORY_vDrawDualBeamView, SONAR_DUAL_BEAM_VIEW_PRIORITY, "SVSS", FALSE,
              INFO_DUAL_BEAM_VIEW_LAYER, 0);
}

const VIEW_AND_SPLIT *S_TRANSDUCER_pAll2DViews(U32 *pu32Count) {
  *pu32Count = static_cast<U32>(std::size(All2DViews));
  return All2DViews;
}

U32 S_TRANSDUCER_u32SelectionCount(void) {
  vBuildSelectionList();
  return s_u32SelectionCount;
}
const ARRAY_OF_STRING_PTRS *S_TRANSDUCER_pSelectionName(U32 u32Index) {
  return u32Index < S_TRANSDUCER_u32SelectionCount() ? s_apSelectionNames[u32Index] : nullptr;
}
U32 S_TRANSDUCER_u32SelectionValue(U32 u32Index) {
  return u32Index < S_TRANSDUCER_u32SelectionCount() ? s_au32SelectionValues[u32Index] : 0;
}

void S_TRANSDUCER_vSetRecorderForTest(SONAR_ENABLE_RECORDER pfnRecorder) { s_pfnRecorder = pfnRecorder; }
