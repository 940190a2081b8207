// The sonar history task: its settings, their new-data reactions, the zoom keys and the transducer selection.
#include "sonar/history/history_task.h"

#include <algorithm>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "settings/database.h"
#include "settings/model.h"
#include "sonar/display/tsu_column.h"
#include "sonar/history/add_columns.h"
#include "sonar/history/color_table.h"
#include "sonar/history/scroll.h"
#include "sonar/history/sonar_draw.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/history/total_update.h"
#include "sonar/history/windows.h"
#include "sonar/ping_plan.h"
#include "sonar/ping_state.h"
#include "sonar/process/process.h"
#include "sonar/transducer.h"
#include "sonar/transducer_enable.h"
#include "net/source_selection.h"
#include "net/netsource_lists.h"
#include "draw/icon_data.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "ui/keys/keyboard.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

namespace {

constexpr U32 kTransducerDelayMs = 2000;
constexpr U32 kSource2D = 1, kSourceDown = 2, kSourceSide = 4, kSource360 = 8;

TIMER_INFO *s_pTransducerSelectionDelay = nullptr;
BOOLEAN s_bTimerRunning = FALSE;
BOOLEAN s_bInitTransducer = FALSE;
BOOLEAN s_bTransducerChanged = FALSE;
BOOLEAN s_b2DBeamChange = FALSE;
BOOLEAN s_bQuadBeamChange = FALSE;
U32 s_u32SupportedBeams = 0;
U32 s_u32SupportedBeamsLast2D = 0;
U32 s_db_TransducerSelectArray[3] = {};
// What the transducer functions were last switched on for.
struct SourcesOn {
  U32 u32Mask;
  U32 au32Transducer[3];
  U32 u32SideSetting;
  NETWORK_CLIENT_STATE e360State;
  bool operator==(const SourcesOn &) const = default;
};
BOOLEAN s_bSourcesOn = FALSE;
SourcesOn s_SourcesOn{};
U32 s_db_SonarElementSelect = 0;
U32 s_u32LocalPingMask = 0;
U32 s_u32NetworkPingMask = 0;
U32 s_u32LocalTransducer = 0;
U32 s_u32ReadBeamPingMask = 0;
U32 s_u32SystemState = 0;
U32 s_u32OldPlaybackMode = 8;
BOOLEAN db_SonarEnabled = FALSE;
U8 s_u8FullScreenSensitivity200kHz = 10;
U8 s_u8EdgeLineLevel = 140;
S8 s_s8RelativeGainSetting83kHz = 0;
S8 s_s8RelativeGainSetting50kHz = 0;
S32 db_s32SidebeamSensitivity = 0;
S32 s_s32ZoomBias = 25;
BOOLEAN s_bEnableShortTxPing = FALSE;
U32 db_u32ComboViewSonarWindowHeight = 480;
U32 db_u32ComboViewSonarWindowWidth = 400;
float fCurrentPingDepthMetres = 30.0f;
BOOLEAN s_bZoomKeysRegistered = FALSE;
BOOLEAN s_bCursorKeysRegistered = FALSE;
BOOLEAN s_bSweepEnhanceModeNeedsInit = FALSE;
BOOLEAN s_bRunning = TRUE;

const char *const kSonarView[] = {"Sonar View", nullptr};
const char *const kSplitSonarView[] = {"Split Sonar View", nullptr};
const char *const kSonarZoomView[] = {"Sonar Zoom View", nullptr};
const char *const kBigDigitsView[] = {"Big Digits View", nullptr};
const char *const kSideBeamView[] = {"Side Beam View", nullptr};
const char *const kSideSonarComboView[] = {"Side/Sonar Combo View", nullptr};
const char *const kSonar[] = {"Sonar", nullptr};
const char *const kColorBar[] = {"Color Bar", nullptr};
const char *const kTemperature[] = {"Temperature", nullptr};
const char *const kBottomView[] = {"Bottom View", nullptr};
const char *const kSensitivity[] = {"Sensitivity", nullptr};
const char *const k83kHzBalance[] = {"83kHz Balance", nullptr};
const char *const k50kHzSensitivity[] = {"50kHz Sensitivity", nullptr};
const char *const k455kHzBalance[] = {"455kHz Balance", nullptr};
const char *const kZoomLevel[] = {"Zoom Level", nullptr};
const char *const kBottomLock[] = {"Bottom Lock", nullptr};
const char *const kBottomRange[] = {"Bottom Range", nullptr};
const char *const kEdgeLineLevel[] = {"EdgeLine Level", nullptr};
const char *const kUnitsDepth[] = {"Units - Depth", nullptr};
const char *const kChartSpeed[] = {"Chart Speed", nullptr};
const char *const kBeamSelect[] = {"Beam Select", nullptr};
const char *const kConnectedTransducer[] = {"Connected Transducer", nullptr};
const char *const kDepthLines[] = {"Depth Lines", nullptr};
const char *const kFishSymbols[] = {"Fish Symbols", nullptr};
const char *const kFishAlarm[] = {"Fish Alarm", nullptr};

U32 u32Fetch(FOURCHARID Id, U32 u32Default, BOOLEAN *pbValid = nullptr) {
  U32 u32 = u32Default;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(Id, &u32, &bValid, nullptr)) u32 = u32Default;
  if (pbValid != nullptr) *pbValid = bValid;
  return u32;
}
float fFetch(FOURCHARID Id, float fDefault) {
  float f = fDefault;
  if (!H_DATABASE_bFetchFloat(Id, &f, nullptr, nullptr)) f = fDefault;
  return f;
}
void vDefaultU32(const char (&acKey)[5], U32 u32Value, U32 u32Priority, const char *const *ppcText = nullptr,
                 DATA_TYPE eType = D_UNKNOWN) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, u32Priority, eType, ppcText, DB_NO_TIMEOUT);
}
void vDefaultS32(const char (&acKey)[5], S32 s32Value, U32 u32Priority, const char *const *ppcText = nullptr) {
  H_DATABASE_bUpdateEverythingS32(FCID(acKey), s32Value, u32Priority, D_UNKNOWN, ppcText, DB_NO_TIMEOUT);
}
void vDefaultBoolean(const char (&acKey)[5], BOOLEAN bValue, U32 u32Priority, const char *const *ppcText = nullptr) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(acKey), bValue, u32Priority, D_UNKNOWN, ppcText, DB_NO_TIMEOUT);
}
void vDefaultDepth(const char (&acKey)[5], float fMetres, U32 u32Priority, const char *const *ppcText = nullptr) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fMetres, u32Priority, D_DEPTH, ppcText, DB_NO_TIMEOUT);
}
void vNotify(FOURCHARID Id, BOOLEAN bOnUpdate = FALSE) {
  H_DATABASE_bRegisterForDataWithConditions(Id, M_HISTORY, TRUE, FALSE, bOnUpdate);
}

BOOLEAN bSimulatorState(void) {
  const U32 u32State = u32Fetch(FCID("CCST"), 0);
  return u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE;
}

void vViewUpdate(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

void vFlagAllAndRedraw(void) {
  vTriggerAllTotalScreenUpdate();
  *HISTORY_pbForceResample() = TRUE;
  vViewUpdate();
}

void vGrayScaleAndRedraw(void) {
  S_GRAYSCALE_vRecalulateGrayScaleTable(HISTORY_pStandardGrayScaleTable(), s_u8FullScreenSensitivity200kHz, 10, 10,
                                        static_cast<POST_PROCESS_MODE>(SonarViewInfo.BottomView), s_u8EdgeLineLevel,
                                        0);
  vFlagAllAndRedraw();
}

S8 s8Clamp(S32 s32) { return static_cast<S8>(std::clamp<S32>(s32, -128, 127)); }

LAYER_ID eCurrentView(void) { return static_cast<LAYER_ID>(u32Fetch(FCID("CVEW"), NO_VIEW_PRIORITY)); }

void vSetSideBeamGain(void) {
  const S8 s8Gain = s_db_TransducerSelectArray[1] == 2 ? s8Clamp(5 * db_s32SidebeamSensitivity) : 0;
  *HISTORY_ps8BeamGain(2) = s8Gain;
  *HISTORY_ps8BeamGain(3) = s8Gain;
}

// The automatic lower range unless the range is manual.
void vAutoRangeUnlessManual(void) {
  if (!SonarViewInfo.Window[0].bManualDepthRange) vAutoSelectLowerDepthRange();
}

void vRangesStep(void) {
  vCalculateDisplayedDepthRanges(TRUE);
  const LAYER_ID eView = eCurrentView();
  if (eView == SONAR_ZOOM_VIEW_PRIORITY) {
    vSetupZoomRange(TRUE);
  } else if (HISTORY_bSideRangeView(eView)) {
    vSetSideBeamRange(TRUE);
  } else if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY) {
    HISTORY_vCopyRange(&SonarViewInfo.Window[0], &SonarViewInfo.Window[1]);
  }
  HISTORY_vCursorDepthChanged();
}

float fMinRangeDifference(UNIT_TYPE eUnits) {
  switch (eUnits) {
    case U_FEET: return static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET));
    case U_FATHOMS: return static_cast<float>(dConvertToInternal(2.0, D_DEPTH, U_FATHOMS));
    default: return 3.0f;
  }
}

// The transducer functions for a source mask: the 2-D one, the imaging one of the down- or side-looking
// source, then the composite menus.
void vEnableSources(U32 u32Mask) {
  if (u32Mask & kSource2D) S_TRANSDUCER_v2DEnable(static_cast<U8>(s_db_TransducerSelectArray[0]));
  U32 u32Imaging = 0;
  if (u32Mask & kSourceDown) {
    u32Imaging = s_db_TransducerSelectArray[1];
    log_me("call S_TRANSDUCER_vImagingEnable(%u)", u32Imaging);
    S_TRANSDUCER_vImagingEnable(static_cast<U8>(u32Imaging));
  }
  if (u32Mask & kSourceSide) {
    u32Imaging = s_db_TransducerSelectArray[2];
    log_me("- call S_TRANSDUCER_vImagingEnable(%u)", u32Imaging);
    S_TRANSDUCER_vImagingEnable(static_cast<U8>(u32Imaging));
  }
  S_TRANSDUCER_vCompositeEnable(static_cast<U8>(u32Imaging), u32Mask);
}

SourcesOn sourcesFor(U32 u32Mask) {
  U32 u32Side = 0;
  H_DATABASE_bFetchU32(FCID("YST3"), &u32Side, nullptr, nullptr);
  return {u32Mask,
          {s_db_TransducerSelectArray[0], s_db_TransducerSelectArray[1], s_db_TransducerSelectArray[2]},
          u32Side,
          U_PING_eGetNetworkClientState(3)};
}

BOOLEAN bSourcesAreOn(U32 u32Mask) { return s_bSourcesOn && sourcesFor(u32Mask) == s_SourcesOn; }

// Switching the functions off and on again unregisters the sonar views, and the view task leaves the one shown:
// a notice that repeats the sources and transducers already on (the factory reset resends every mask) does nothing.
void vSwitchSourcesOn(U32 u32Mask) {
  const SourcesOn now = sourcesFor(u32Mask);
  if (s_bSourcesOn && now == s_SourcesOn) return;
  S_TRANSDUCER_vEnable(TRUE);
  vEnableSources(u32Mask);
  s_SourcesOn = now;
  s_bSourcesOn = TRUE;
}

void vSwitchSourcesOff(void) {
  S_TRANSDUCER_vEnable(FALSE);
  s_bSourcesOn = FALSE;
}

U32 u32SelectedSources(void) {
  BOOLEAN bValid = FALSE;
  BOOLEAN bOn = FALSE;
  const BOOLEAN bHave = H_DATABASE_bFetchBoolean(FCID("ISEN"), &bOn, &bValid, nullptr);
  return bHave && bValid && bOn ? s_db_SonarElementSelect : s_u32NetworkPingMask;
}

void vStartTransducerTimer(void) {
  if (s_pTransducerSelectionDelay == nullptr) return;
  L_TIMER_Stop(s_pTransducerSelectionDelay);
  L_TIMER_Start(s_pTransducerSelectionDelay, kTransducerDelayMs, 0, SEMA_TIMER_TRANSELECTION);
  s_bTimerRunning = TRUE;
  log_me("transducer selection timer started");
}

// The sources the 'SSTS' transducer offers, with the rotating source for the kinds that carry one.
U32 u32SimulatorSources(void) {
  const U32 u32Transducer = u32Fetch(FCID("SSTS"), 0);
  U32 u32Mask = S_TRANSDUCER_u32GetSonarSources(static_cast<U8>(u32Transducer));
  if (u32Transducer == 5 || u32Transducer == 9 || u32Transducer == 10 || u32Transducer == 16) u32Mask |= kSource360;
  return u32Mask;
}

void vWriteTransducerKeys(BOOLEAN bForceFactoryDefaults, U32 u32Priority) {
  // A unit that never stored a transducer starts from the default one, as a factory reset does.
  U32 u32Transducer = 0;
  if (bForceFactoryDefaults || !H_DATABASE_bFetchU32(FCID("SSTS"), &u32Transducer, nullptr, nullptr)) {
    u32Transducer = u32Fetch(FCID("SSTD"), 1);
    if (u32Transducer == 0) u32Transducer = 1;
  }
  // The start-up transducer test reports within the wait.
  L_CLOCK_Sleep(kTransducerDelayMs);
  const BOOLEAN bSim = bSimulatorState();
  if (!bSim) {
    const S32 s32Installed = static_cast<S32>(u32Fetch(FCID("ITXD"), 0));
    if (s32Installed == -1 || s32Installed == 0) u32Transducer = 0;
  }
  s_u32LocalTransducer = u32Transducer;
  const U32 u32Sources = S_TRANSDUCER_u32GetSonarSources(static_cast<U8>(u32Transducer));
  vDefaultU32("SSTS", u32Transducer, u32Priority, kConnectedTransducer);
  vDefaultU32("SSES", u32Sources, u32Priority);
  static const char kYst[4][5] = {"YST1", "YST2", "YST3", "YST4"};
  for (U32 n = 0; n < 3; ++n) {
    if (u32Sources & (1u << n)) vDefaultU32(kYst[n], u32Transducer, u32Priority, kConnectedTransducer);
  }
  if (u32Sources & kSource360) vDefaultU32(kYst[3], bSim ? 16 : 0, u32Priority, kConnectedTransducer);
}

// A refused depth unit keeps the last valid one.
BOOLEAN bAcceptDepthUnit(U32 u32Unit) {
  if (u32Unit == U_FEET || u32Unit == U_FATHOMS || u32Unit == U_METRES) return TRUE;
  log_me("refused depth unit %u, keeping %u", u32Unit, static_cast<U32>(SonarViewInfo.unitsDepth));
  return FALSE;
}

void vZoomKey(U32 u32Key) {
  U32 u32Level = u32Fetch(FCID("SSZL"), 0);
  if (SonarViewInfo.bBottomLockZoom) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  if (u32Key == KEY_BIT_ZOOM_IN) {
    if (u32Level < 3) {
      ++u32Level;
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    } else {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
  } else if (u32Level > 0) {
    --u32Level;
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
  }
  H_DATABASE_bUpdateValueU32(FCID("SSZL"), u32Level, P_NORMAL);
}

void vHandleKey(const MSG_KEY_CHANGE *pKey) {
  switch (pKey->key) {
    case KEY_BIT_EXIT:
      HISTORY_vEndCursor();
      *HISTORY_pbForceResample() = TRUE;
      L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
      break;
    case KEY_BIT_CURSOR: HISTORY_vCursorKey(pKey->cursor, pKey->count); break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT: vZoomKey(pKey->key); break;
    default: break;
  }
  if (!SonarViewInfo.Window[0].bManualDepthRange && !HISTORY_bCursorActive()) {
    HistoryLock lock(RES_S_INFO);
    vAutoSelectLowerDepthRange();
    vCalculateDisplayedDepthRanges(FALSE);
  }
}

void vYssv(U32 u32Value) {
  U32 u32Select = u32Value == 3 || u32Value > 4 ? 4 : u32Value;
  // The transducer as stored, not as this task last heard: at start-up the beam's notice comes before the
  // transducer's, and judging it by no transducer set a saved low-frequency choice back to 200 kHz.
  U32 u32Transducer = s_db_TransducerSelectArray[0];
  H_DATABASE_bFetchU32(FCID("YST1"), &u32Transducer, nullptr, nullptr);
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Transducer)) & s_u32SupportedBeams;
  if ((u32Beams & 0x6) == 0 && (u32Select == 4 || u32Select == 0)) {
    u32Select = 1;
  } else if ((u32Beams & 0x8) == 0 && u32Select == 2) {
    u32Select = 1;
  } else {
    HISTORY_vSetBeamSelect(static_cast<BEAM>(u32Select == 2 ? 1 : u32Select));
    vSetupSonarWindows();
    T_N_PROCESS_vClearAllAccumulators();
    vSelectPingMode();
    vFlagAllAndRedraw();
    T_N_HISTORY_vEnableShortTransmit(TRUE);
  }
  if (u32Select != u32Value) H_DATABASE_bUpdateValueU32(FCID("YSSV"), u32Select, P_NORMAL);
}

void vYst1(U32 u32Value) {
  if (u32Value == s_db_TransducerSelectArray[0]) return;
  const U32 u32OldBeams = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(s_db_TransducerSelectArray[0]));
  s_db_TransducerSelectArray[0] = u32Value;
  s_bTransducerChanged = TRUE;
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Value));
  if (u32Beams != u32OldBeams) s_b2DBeamChange = TRUE;
  s_u32SupportedBeamsLast2D = u32Beams & s_u32SupportedBeams;
  if (u32Value == 0 || !(db_SonarEnabled || (s_u32NetworkPingMask & kSource2D))) return;
  T_N_HISTORY_vUpdateAllViews();
  vSetLFBeamRelativeGain(S_TRANSDUCER_u32LFBeamFrequencyHertz());
  vSelectPingMode();
  if (HISTORY_bSideRangeView(eCurrentView())) vSetSideBeamRange(TRUE);
  vSetSideBeamGain();
  vGrayScaleAndRedraw();
}

void vElpmOrEnpm(BOOLEAN bLocal, U32 u32Value) {
  if (bLocal) {
    if (bSimulatorState()) {
      s_u32LocalPingMask = u32SimulatorSources();
      s_db_SonarElementSelect = s_u32LocalPingMask;
    } else {
      s_u32LocalPingMask = u32Value;
      s_db_SonarElementSelect = s_u32LocalPingMask | s_u32NetworkPingMask;
    }
    log_me("vHandleNewData(): ELPM = %u, s_db_SonarElementSelect = %u", u32Value, s_db_SonarElementSelect);
  } else {
    s_u32NetworkPingMask = bSimulatorState() ? 0 : u32Value;
    s_db_SonarElementSelect = s_u32NetworkPingMask | s_u32LocalPingMask;
    log_me("vHandleNewData(): ENPM = %u call T_N_HISTORY_vUpdateAllViews, s_db_SonarElementSelect = %u", u32Value,
           s_db_SonarElementSelect);
  }
  T_N_HISTORY_vUpdateAllViews();
}

void vIsen(BOOLEAN bOn) {
  db_SonarEnabled = bOn;
  s_db_SonarElementSelect = bOn ? (s_u32LocalPingMask | s_u32NetworkPingMask) : s_u32NetworkPingMask;
  if (s_db_SonarElementSelect == 0) {
    vSwitchSourcesOff();
    return;
  }
  vSwitchSourcesOn(s_db_SonarElementSelect);
}

void vYsld(float fLower) {
  SONAR_WINDOW &w = SonarViewInfo.Window[0];
  if (T_N_PING_bAutoDepthRange(fLower, SonarViewInfo.unitsDepth)) {
    w.bManualDepthRange = FALSE;
    vAutoSelectLowerDepthRange();
  } else {
    w.fLowerDisplayedMetres = fLower;
    w.bManualDepthRange = TRUE;
    const float fMaxUpper = std::max(0.0f, fLower - SonarViewInfo.fMinDepthRangeDifference);
    if (fFetch(FCID("SSUD"), 0.0f) > fMaxUpper) H_DATABASE_bUpdateValueFloat(FCID("SSUD"), fMaxUpper, P_NORMAL);
  }
  vRangesStep();
}

void vSsud(float fUpper) {
  const LAYER_ID eView = eCurrentView();
  SONAR_WINDOW &w = SonarViewInfo.Window[0];
  if (eView != SONAR_ZOOM_VIEW_PRIORITY) {
    w.fUpperDisplayedMetres = fUpper;
    vCalculateDisplayedDepthRanges(FALSE);
  }
  if (w.bManualDepthRange && fUpper > w.fLowerDisplayedMetres - SonarViewInfo.fMinDepthRangeDifference) {
    w.fLowerDisplayedMetres = fUpper + SonarViewInfo.fMinDepthRangeDifference;
    H_DATABASE_bUpdateValueFloat(FCID("YSLD"), w.fLowerDisplayedMetres, P_NORMAL);
    vCalculateDisplayedDepthRanges(TRUE);
  }
  if (eView == SONAR_ZOOM_VIEW_PRIORITY) return;
  if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY) HISTORY_vCopyRange(&w, &SonarViewInfo.Window[1]);
  HISTORY_vCursorDepthChanged();
}

void vCcst(U32 u32State) {
  if (u32State != s_u32SystemState && s_u32SystemState == STATE_PLAYBACK) {
    s_u32OldPlaybackMode = 8;
    H_DATABASE_bUpdateValueU32(FCID("CSBP"), 0, P_NORMAL);
    s_u32ReadBeamPingMask = 0;
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    *HISTORY_pbWaitEndFillDone() = FALSE;
    S_FISHID_vSetReverseScroll(FALSE);
    vGrayScaleAndRedraw();
  }
  s_u32SystemState = u32State;
}

void vSsen(BOOLEAN bOn) {
  static BOOLEAN s_bLast = 2;
  if (bOn == s_bLast) return;
  s_bLast = bOn;
  if (!bOn) {
    s_u32LocalPingMask = 0;
    return;
  }
  T_ETHERNET_vRestoreSavedSonarSource(&s_u32LocalPingMask);
  static const FOURCHARID kSelectionKeys[3] = {FCID("SN2D"), FCID("SNZP"), FCID("SNZF")};
  for (U32 n = 0; n < 3; ++n) {
    if (s_u32LocalPingMask & (1u << n)) T_ETHERNET_vNetsourceConnected(kSelectionKeys[n], 0xFFFFFFFF);
  }
}

void vHandleNewData(FOURCHARID Id, DB_DATA_TYPE v) {
  HistoryLock lock(RES_S_INFO);
  const U32 u = v.u32Val;
  const LAYER_ID eView = eCurrentView();
  if (Id == FCID("YST1")) {
    vYst1(u);
  } else if (Id == FCID("YST2") || Id == FCID("YST3")) {
    U32 &rSel = s_db_TransducerSelectArray[Id == FCID("YST2") ? 1 : 2];
    if (rSel != u) {
      rSel = u;
      s_bTransducerChanged = TRUE;
      if (u == 2) s_bQuadBeamChange = TRUE;
    }
  } else if (Id == FCID("CPF2") || Id == FCID("CPFL") || Id == FCID("CPFS") || Id == FCID("CPTS")) {
    vGrayScaleAndRedraw();
  } else if (Id == FCID("SZD2") || Id == FCID("SZS2") || Id == FCID("SZCS") || Id == FCID("SZDS") ||
             Id == FCID("SZDZ")) {
    vSetupSonarWindows();
    vTriggerAllTotalScreenUpdate();
  } else if (Id == FCID("SSS2")) {
    s_u8FullScreenSensitivity200kHz = static_cast<U8>(std::min<U32>(u, 255));
    vGrayScaleAndRedraw();
  } else if (Id == FCID("SSS4")) {
    db_s32SidebeamSensitivity = v.s32Val;
    vSetSideBeamGain();
    if (s_db_TransducerSelectArray[1] == 2) vFlagAllAndRedraw();
  } else if (Id == FCID("SSS5")) {
    s_s8RelativeGainSetting50kHz = s8Clamp(v.s32Val);
    if (S_TRANSDUCER_u32LFBeamFrequencyHertz() <= 50000) {
      vSetLFBeamRelativeGain(50000);
      vFlagAllAndRedraw();
    }
  } else if (Id == FCID("SSS8")) {
    s_s8RelativeGainSetting83kHz = s8Clamp(v.s32Val);
    if (S_TRANSDUCER_u32LFBeamFrequencyHertz() >= 83000) {
      vSetLFBeamRelativeGain(83000);
      vFlagAllAndRedraw();
    }
  } else if (Id == FCID("YSFA")) {
    HISTORY_vSetFishAlarmSize(static_cast<FISH_SIZE_ALARM>(std::min<U32>(u, FISH_SIZE_ALARM_L)));
  } else if (Id == FCID("YSWA")) {
    g_u32SpeedOfSoundInWater = u != 0 ? 1500 : 1463;
    vAutoRangeUnlessManual();
    vRangesStep();
  } else if (Id == FCID("SSZB")) {
    s_s32ZoomBias = v.s32Val;
  } else if (Id == FCID("YSLD")) {
    vYsld(v.fVal);
  } else if (Id == FCID("CSPD")) {
    fCurrentPingDepthMetres = v.fVal;
  } else if (Id == FCID("SSUD")) {
    vSsud(v.fVal);
  } else if (Id == FCID("SSWF")) {
    s_u8EdgeLineLevel = static_cast<U8>(std::min<U32>(u, 255));
    vGrayScaleAndRedraw();
  } else if (Id == FCID("SLNG")) {
    s_bSweepEnhanceModeNeedsInit = TRUE;
  } else if (Id == FCID("YTVG")) {
    HISTORY_vSetTvgView(u != 0);
    vGrayScaleAndRedraw();
  } else if (Id == FCID("CSCH") || Id == FCID("CSCW")) {
    (Id == FCID("CSCH") ? db_u32ComboViewSonarWindowHeight : db_u32ComboViewSonarWindowWidth) = u;
    if (eView == CHART_PLUS_2D_VIEW_PRIORITY) {
      vSetupSonarWindows();
      vFlagAllAndRedraw();
    }
  } else if (Id == FCID("SSCI")) {
    SonarViewInfo.bColorIntensityBar = u != 0;
  } else if (Id == FCID("YSFI")) {
    SonarViewInfo.bFishID = u != 0;
  } else if (Id == FCID("SPAL") || Id == FCID("SSPL")) {
    T_N_HISTORY_vSet2DColorTable(static_cast<COLOR_PALETTE_ID>(u32Fetch(FCID("SPAL"), 0)));
    vGrayScaleAndRedraw();
  } else if (Id == FCID("SSBL")) {
    SonarViewInfo.bBottomLockZoom = u != 0;
    if (eView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(TRUE);
    HISTORY_vBottomRangeSlider(SonarViewInfo.bBottomLockZoom);
  } else if (Id == FCID("SSDL")) {
    SonarViewInfo.u32DepthLines = u;
  } else if (Id == FCID("SSQL")) {
    SonarViewInfo.eQuadLayout = static_cast<QUAD_LAYOUT>(std::min<U32>(u, QUAD_LAYOUT_THREE_SLANTED));
    if (eView == SONAR_SIDEVIEW_AND_DOWN) {
      vSetupSonarWindows();
      vFlagAllAndRedraw();
    }
  } else if (Id == FCID("SSZL") || Id == FCID("SSBR")) {
    if (Id == FCID("SSZL")) SonarViewInfo.u32ZoomLevel = u;
    else SonarViewInfo.fBottomRange = v.fVal;
    if (eView == SONAR_ZOOM_VIEW_PRIORITY) vSetupZoomRange(FALSE);
  } else if (Id == FCID("ELPM") || Id == FCID("ENPM")) {
    vElpmOrEnpm(Id == FCID("ELPM"), u);
  } else if (Id == FCID("ISEN")) {
    vIsen(u != 0);
  } else if (Id == FCID("SSEN")) {
    vSsen(u != 0);
  } else if (Id == FCID("SSTO")) {
    HISTORY_vSetTemperatureOverlay(u != 0);
  } else if (Id == FCID("CSBP")) {
    if (u != s_u32ReadBeamPingMask) {
      s_u32ReadBeamPingMask = u;
      vSelectPingMode();
      if (s_u32SystemState == STATE_PLAYBACK) T_N_PROCESS_vClearAllAccumulators();
    }
  } else if (Id == FCID("YUDP")) {
    if (bAcceptDepthUnit(u)) {
      SonarViewInfo.unitsDepth = static_cast<UNIT_TYPE>(u);
      SonarViewInfo.fMinDepthRangeDifference = fMinRangeDifference(SonarViewInfo.unitsDepth);
      vAutoRangeUnlessManual();
      vRangesStep();
    }
  } else if (Id == FCID("IDEP")) {
    HISTORY_vSetCurrentDepth(v.fVal);
    vSelectPingMode();
  } else if (Id == FCID("SSSP")) {
    SonarViewInfo.u32ChartSpeed = u;
  } else if (Id == FCID("CVAS")) {
    T_N_HISTORY_vCheckKeyRegistration(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(u));
    HISTORY_vEndCursor();
  } else if (Id == FCID("CCST")) {
    vCcst(u);
  } else if (Id == FCID("SSBV")) {
    SonarViewInfo.BottomView = u;
    vGrayScaleAndRedraw();
  } else if (Id == FCID("YSSV")) {
    vYssv(u);
  } else if (Id == FCID("CVEW")) {
    vVerifyAndUpdateWindowSettings(static_cast<LAYER_ID>(u));
    T_N_HISTORY_vCheckKeyRegistration(static_cast<LAYER_ID>(u), UNKNOWN_SPLIT);
    HISTORY_vEndCursor();
  } else if (Id == FCID("SSRW")) {
    SonarViewInfo.u32RTSWidth = u;
    vTriggerAllTotalScreenUpdate();
  } else if (Id == FCID("SSZW")) {
    HISTORY_vSetUnzoomedWidth(u);
    vSetupSonarWindows();
    vTriggerAllTotalScreenUpdate();
  }
}

const ARRAY_OF_STRING_PTRS Bottom_Range = SAME22("Bottom Range");
const MENU_LIMITS kBottomRangeLimits[] = {
    {U_FEET, 10.0f, 60.0f, 5.0f},
    {U_METRES, 3.0f, 20.0f, 1.0f},
    {U_FATHOMS, 2.0f, 10.0f, 1.0f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};

void vRunSystem(void) { HISTORY_vBottomRangeSlider(SonarViewInfo.bBottomLockZoom); }

}  // namespace

void HISTORY_vBottomRangeSlider(BOOLEAN bBottomLock) {
  if (bBottomLock) {
    U_MENU_bRegisterHotSliderMenu(&Bottom_Range, &SonarManualRange_icon, MENU_SONAR_ZOOM, FCID("SSBR"),
                                  kBottomRangeLimits, nullptr, nullptr, nullptr, M_BASIC, SONAR_ZOOM_VIEW_PRIORITY,
                                  SPLIT_FULL_WINDOW);
  } else {
    U_MENU_bUnregisterHotMenuItem(&Bottom_Range, SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  }
}

void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults) {
  while (!H_DATABASE_bFetchU32(FCID("CCST"), nullptr, nullptr, nullptr)) L_CLOCK_Sleep(1);
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const BOOLEAN bDomestic = MODEL_bDomesticModel();
  vDefaultBoolean("SVSO", TRUE, p, kSonarView);
  vDefaultBoolean("SVSS", FALSE, p, kSplitSonarView);
  vDefaultBoolean("SVSZ", TRUE, p, kSonarZoomView);
  vDefaultBoolean("SVBD", TRUE, p, kBigDigitsView);
  vDefaultBoolean("SVSB", TRUE, p, kSideBeamView);
  vDefaultBoolean("SVS2", TRUE, p, kSideSonarComboView);
  vDefaultU32("SSBD", 0, P_NORMAL);
  vDefaultU32("SSIE", 0, p);
  vDefaultU32("SSPL", 1, p, kSonar);
  vDefaultBoolean("SSCI", TRUE, p, kColorBar);
  vDefaultBoolean("SSTO", TRUE, p, kTemperature);
  vDefaultU32("SSBV", 0, p, kBottomView);
  vDefaultBoolean("ISEN", TRUE, P_UNOWNED);
  // A control ('Y') starts from its saved twin ('S'), restored from the settings files before this: the ping task
  // copies each change of a control into its twin, so a factory value here would overwrite what was saved.
  vDefaultDepth("SSLD", 0.0f, p);
  vDefaultDepth("YSLD", fFetch(FCID("SSLD"), 0.0f), p);
  vDefaultDepth("SSUD", 0.0f, p);
  vDefaultU32("SSS2", 10, p, kSensitivity);
  vDefaultS32("SSS8", 0, p, k83kHzBalance);
  vDefaultS32("SSS5", 0, p, k50kHzSensitivity);
  vDefaultS32("SSS4", 0, p, k455kHzBalance);
  vDefaultU32("SSZL", 0, p, kZoomLevel);
  vDefaultBoolean("SSBL", FALSE, p, kBottomLock);
  vDefaultDepth("SSBR", bDomestic ? static_cast<float>(dConvertToInternal(15.0, D_DEPTH, U_FEET)) : 5.0f,
                p, kBottomRange);
  H_DATABASE_bUpdateEverythingU32(FCID("SSZB"), 25, p, D_PERCENT, nullptr, DB_NO_TIMEOUT);
  vDefaultU32("SSWF", 140, p, kEdgeLineLevel);
  const U32 u32Unit = bDomestic ? U_FEET : U_METRES;
  vDefaultU32("SUDP", u32Unit, p, kUnitsDepth, D_UNITS);
  vDefaultU32("YUDP", u32Fetch(FCID("SUDP"), u32Unit), p, kUnitsDepth, D_UNITS);
  vDefaultU32("SSSP", 5, p, kChartSpeed);
  vDefaultU32("SSRW", 66, p);
  vDefaultU32("SSQL", 1, p);
  vDefaultU32("CSCH", 480, P_UNOWNED);
  vDefaultU32("CSCW", 400, P_UNOWNED);
  vDefaultU32("YSWA", u32Fetch(FCID("SSWA"), 0), P_UNOWNED);
  if (!H_DATABASE_bFetchU32(FCID("YTVG"), nullptr, nullptr, nullptr)) {
    vDefaultBoolean("YTVG", u32Fetch(FCID("STVG"), TRUE) != 0 ? TRUE : FALSE, p);
  }
  vDefaultU32("SSSV", 1, p, kBeamSelect);
  U32 u32Yssv = u32Fetch(FCID("YSSV"), 1);
  vDefaultU32("YSSV", u32Yssv > 4 ? 1 : u32Yssv, p, kBeamSelect);
  if (u32Yssv > 4) H_DATABASE_bUpdateValueU32(FCID("YSSV"), 1, P_NORMAL);
  vDefaultU32("SSDL", 3, p, kDepthLines);
  vDefaultBoolean("SSFI", FALSE, p, kFishSymbols);
  vDefaultBoolean("YSFI", u32Fetch(FCID("SSFI"), FALSE) != 0 ? TRUE : FALSE, p, kFishSymbols);
  vDefaultU32("SSFA", FISH_SIZE_ALARM_OFF, p, kFishAlarm);
  vDefaultU32("YSFA", u32Fetch(FCID("SSFA"), FISH_SIZE_ALARM_OFF), p, kFishAlarm);
  H_DATABASE_bUpdateEverythingFloat(FCID("CSPD"), 30.0f, P_UNOWNED, D_DEPTH, nullptr, DB_NO_TIMEOUT);
  vDefaultU32("SSZW", 320, p);
  vDefaultS32("SZS2", 30, p);
  s_u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();

  static const char kNotify[][5] = {"SPAL", "SSPL", "SSCI", "SSTO", "SSBV", "ISEN", "SSEN", "YSLD", "SSUD", "SSS2",
                                    "SSS8", "SSS5", "SSS4", "SSZL", "SSBL", "SSBR", "SSZB", "SSWF", "YUDP", "SSSP",
                                    "SSRW", "SSQL", "CSCH", "CSCW", "YSWA", "YTVG", "YSSV", "SSTS", "YST1", "YST2",
                                    "YST3", "YST4", "ENPM", "ELPM", "SSDL", "YSFI", "YSFA", "CSPD", "SSZW", "CVEW",
                                    "CVAS", "CSBP", "CCST", "CPTS", "CPFL", "CPF2", "CPFS", "SZS2", "SLNG"};
  for (const char(&acKey)[5] : kNotify) vNotify(FCID(acKey));
  vNotify(FCID("IDEP"), TRUE);

  vWriteTransducerKeys(bForceFactoryDefaults, p);

  if (H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the History Task Mailbox");
    U_RESET_vReset();
  }
  H_DATABASE_vSendMailboxAllRegisteredItems(M_HISTORY);
}

void T_N_HISTORY_vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  if (eView == UNKNOWN_VIEW) eView = eCurrentView();
  const BOOLEAN bZoom = eView == SONAR_ZOOM_VIEW_PRIORITY;
  if (bZoom != s_bZoomKeysRegistered) {
    const U32 u32Keys = KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT;
    s_bZoomKeysRegistered = bZoom ? U_KEYBOARD_bRegisterKeys(M_HISTORY, u32Keys, KEY_DOWN, FALSE, FALSE,
                                                             NOT_CURSOR_KEY, REGISTER_VIEW)
                                  : (U_KEYBOARD_bUnregisterKeys(M_HISTORY, u32Keys), FALSE);
  }
  const BOOLEAN bCursor = T_N_HISTORY_bIsMyCursorView(eView, eSplit);
  if (bCursor != s_bCursorKeysRegistered) {
    s_bCursorKeysRegistered =
        bCursor ? U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW)
                : (U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_BIT_CURSOR), FALSE);
  }
}

void T_N_HISTORY_vUpdateAllViews(void) {
  U32 u32Mask = u32SelectedSources();
  if (bSimulatorState() && u32Mask != 0) {
    const U32 u32Transducer = u32Fetch(FCID("SSTS"), 0);
    for (U32 &rSel : s_db_TransducerSelectArray) rSel = u32Transducer;
  }
  if (u32Mask == 0) {
    vSwitchSourcesOff();
  } else if (!s_bInitTransducer) {
    vSwitchSourcesOn(u32Mask);
    s_bInitTransducer = TRUE;
  } else {
    vStartTransducerTimer();
  }
  vGrayScaleAndRedraw();
}

void T_N_HISTORY_vTransducerSelectionTimeout(void) {
  if (s_pTransducerSelectionDelay != nullptr) L_TIMER_Stop(s_pTransducerSelectionDelay);
  s_bTimerRunning = FALSE;
  const U32 u32Mask = u32SelectedSources();
  log_me("s_bTransducerChanged = %d, u32SonarElementSelect = %u", s_bTransducerChanged, u32Mask);
  HistoryLock lock(RES_S_INFO);
  // A beam change already taken in by an enable for these transducers needs no switching off.
  if ((s_b2DBeamChange || s_bQuadBeamChange) && !bSourcesAreOn(u32Mask)) vSwitchSourcesOff();
  s_b2DBeamChange = s_bQuadBeamChange = FALSE;
  vSwitchSourcesOn(u32Mask);
  s_bTransducerChanged = FALSE;
  log_me("s_bTransducerChanged = %d", s_bTransducerChanged);
}

void T_N_HISTORY_vPrepareForPlayback(void) {
  {
    HistoryLock lock(RES_TSU);
    for (BEAM b = 0; b < 4; ++b) {
      FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
      p->u32NextFreeColumn = p->u32ColumnsInUse = 0;
      for (TSU_STORE_COLUMN &c : p->aTsuStore) S_TSU_vResetColumn(&c);
    }
  }
  {
    HistoryLock lock(RES_HISTORY);
    const COLOR colBackground = T_N_HISTORY_colorBackground();
    for (SONAR_WINDOW &w : SonarViewInfo.Window) {
      const BITMAP *pBmp = w.ScreenHistory.pBmp;
      if (pBmp != nullptr) {
        std::fill(G_BITMAP_pcolPixels(pBmp),
                  G_BITMAP_pcolPixels(pBmp) + static_cast<size_t>(pBmp->__u32PixelWidthOfBuffer) *
                                                  static_cast<size_t>(pBmp->__u32PixelHeightOfBuffer),
                  colBackground);
      }
      w.ScreenHistory.u16NextFreeColumn = 0;
    }
  }
  for (BEAM b = 0; b < SONAR_BEAMS; ++b) S_FISHID_vInitialiseHistory(HISTORY_pFishHistory(b));
  T_N_PROCESS_vClearAllAccumulators();
  vTriggerAllTotalScreenUpdate();
  vViewUpdate();
}

void T_N_HISTORY_vEnableShortTransmit(BOOLEAN bEnable) {
  s_bEnableShortTxPing = bEnable && !S_TRANSDUCER_bIsPlumbscan();
}
BOOLEAN T_N_HISTORY_bShortTransmitEnabled(void) { return s_bEnableShortTxPing; }

void vSetLFBeamRelativeGain(U32 u32LFBeamFrequencyHertz) {
  S32 s32Setting = 0;
  if (u32LFBeamFrequencyHertz == 50000) {
    s32Setting = s_s8RelativeGainSetting50kHz;
  } else if (u32LFBeamFrequencyHertz == 83000) {
    s32Setting = s_s8RelativeGainSetting83kHz;
  } else {
    return;
  }
  *HISTORY_ps8BeamGain(0) = s8Clamp(5 * s32Setting + 30);
}

BOOLEAN T_N_HISTORY_bGetNon360ZFOrQuadViewLastVisited(void) { return TRUE; }

void T_N_HISTORY_vStart(void) {
  s_bRunning = TRUE;
  T_N_HISTORY_vRegisterDatabaseItems(FALSE);
  if (s_pTransducerSelectionDelay == nullptr) {
    s_pTransducerSelectionDelay = L_TIMER_Allocate();
    if (s_pTransducerSelectionDelay == nullptr) {
      ERROR_error(__FILE__, __LINE__, "No timers available");
      U_RESET_vReset();
      return;
    }
  }
  {
    HistoryLock lock(RES_TSU);
    for (BEAM b = 0; b < SONAR_BEAMS; ++b) {
      BEAM_WINDOWS *p = HISTORY_pBeamWindows(b);
      p->bPinging = FALSE;
      p->beamBlend = NO_BEAM;
      p->pfBlend = nullptr;
      p->pMain = p->pZoom = nullptr;
      *HISTORY_ps8BeamGain(b) = 0;
    }
    HISTORY_vResetForTest();
    HISTORY_pBeamWindows(1)->beamBlend = BLENDED_BEAM;
    HISTORY_pBeamWindows(1)->pfBlend = colorBlend200;
    HISTORY_pBeamWindows(0)->beamBlend = BLENDED_BEAM;
    HISTORY_pBeamWindows(0)->pfBlend = colorBlend83;
  }
  // The rings exist before semaphore 220 lets processing add columns, whichever view comes first.
  vSetupSonarWindows();
  T_N_HISTORY_vPrepareForPlayback();
  {
    // The depth unit first: the saved ranges that the notices bring are read in it.
    HistoryLock lock(RES_S_INFO);
    const U32 u32Unit = u32Fetch(FCID("YUDP"), U_METRES);
    SonarViewInfo.unitsDepth = bAcceptDepthUnit(u32Unit) ? static_cast<UNIT_TYPE>(u32Unit) : U_METRES;
    SonarViewInfo.fMinDepthRangeDifference = fMinRangeDifference(SonarViewInfo.unitsDepth);
  }
  L_SEMA_Signal(SEMA_TNHIST_WAIT);
}

BOOLEAN T_N_HISTORY_bHandleMessage(void *pvMsg) {
  auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN: s_bRunning = FALSE; break;
    case CMD_ID_NEW_DATA: {
      auto *pNew = static_cast<MESSAGE_NEW_DATA *>(pvMsg);
      vHandleNewData(pNew->FourCharId, pNew->dbValue);
      break;
    }
    case CMD_ID_RESET_POS:
      T_N_HISTORY_vRegisterDatabaseItems(TRUE);
      HISTORY_vEndCursor();
      break;
    case CMD_ID_KEY_CHANGE: vHandleKey(static_cast<MSG_KEY_CHANGE *>(pvMsg)); break;
    case CMD_ID_RUN_SYSTEM: vRunSystem(); break;
    default: break;
  }
  H_MEMORY_vDumpMail(pvMsg);
  return s_bRunning;
}

U32 T_N_HISTORY_u32SonarElementSelect(void) { return s_db_SonarElementSelect; }
BOOLEAN T_N_HISTORY_bTransducerTimerRunning(void) { return s_bTimerRunning; }

void T_N_HISTORY_vMain(void) {
  T_N_HISTORY_vStart();
  for (const char *pcKey : {"TVUE", "TPNG", "TSNR"}) {
    while (!H_DATABASE_bFetchU32(FCID(reinterpret_cast<const char(&)[5]>(*pcKey)), nullptr, nullptr, nullptr)) {
      L_CLOCK_Sleep(5);
    }
  }
  log_me("sonar history running");
  while (s_bRunning) {
    SEMA aSemas[5] = {SEMA_MBOX_HISTORY, 0, 0, 0, 0};
    if (db_SonarEnabled || s_u32NetworkPingMask != 0) {
      U32 n = 1;
      aSemas[n++] = SEMA_UPDATE_HISTORY;
      aSemas[n++] = SEMA_TIMER_TRANSELECTION;
      if (SonarViewInfo.u32RTSWidth != 0 && HISTORY_bRtsWindowUpdateable()) aSemas[n++] = SEMA_RTS;
    }
    const ERC erc = L_SEMA_WaitMultiple(aSemas);
    if (erc == SEMA_RTS) {
      vViewUpdate();
    } else if (erc == SEMA_TIMER_TRANSELECTION) {
      T_N_HISTORY_vTransducerSelectionTimeout();
    } else if (erc == SEMA_MBOX_HISTORY) {
      while (void *pvMsg = L_MBOX_Receive(M_HISTORY)) T_N_HISTORY_bHandleMessage(pvMsg);
    }
  }
  while (void *pvMsg = L_MBOX_Receive(M_HISTORY)) H_MEMORY_vDumpMail(pvMsg);
}
