// The radar task: start, mailbox, settings it follows, the views when a radar is found, the state messages
// and their timers, the blinking boxes and the small queries other tasks make.
#include <cstring>
#include <memory>

#include "chart/views/chart_view.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "radar/radar_internal.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Radar = SAME22("Radar");
const ARRAY_OF_STRING_PTRS Installation = SAME22("Installation");
const ARRAY_OF_STRING_PTRS Trigger_Delays = SAME22("Trigger Delay");
const ARRAY_OF_STRING_PTRS Manual_Tune = SAME22("Manual Tune");
const ARRAY_OF_STRING_PTRS Tune = SAME22("Tune");
const ARRAY_OF_STRING_PTRS Radar_Range = SAME22("Range");
const ARRAY_OF_STRING_PTRS Radar_Gain = SAME22("Gain");
const ARRAY_OF_STRING_PTRS Radar_STC = SAME22("STC");
const ARRAY_OF_STRING_PTRS Radar_FTC = SAME22("FTC");
const ARRAY_OF_STRING_PTRS Radar_Colors = SAME22("Radar Colors");
const ARRAY_OF_STRING_PTRS Range_Rings = SAME22("Range Rings");
const ARRAY_OF_STRING_PTRS Interference_Rejection = SAME22("Interference Rejection");

RadarTaskState g_radar;
std::atomic<const char *> g_pcRadarMsgShowing{nullptr};
std::atomic<bool> g_bDisplayStandbyMessage{false};
std::atomic<bool> g_bDisplaySimMessage{false};
RADAR_IMAGE_DATA_STRUCT *g_pRadarImage = nullptr;

namespace {

const char *const kRadarViewName[22] = SAME22("Radar View");
const char *const kComboViewName[22] = SAME22("Chart/Radar Combo View");
const ARRAY_OF_STRING_PTRS Simulation_Title = SAME22("Simulation");
const ARRAY_OF_STRING_PTRS POS_Title = SAME22("Optional Accessory Required to Support This View");

const char *const kMessages[8] = {
    "Transmission has been stopped while the radar is tuning",
    "Transmission has been stopped while the radar is tuning",
    "Radar Tuning",
    "Radar Ready",
    "Action is only allowed in Normal mode",
    "Radar tuning failed. Power cycle the RADAR before continuing to transmit",
    "For the best results, STC and FTC should be set to 0 before adjusting the Trigger Delay",
    "Radar communication stopped.  Restart Transmission.",
};

const char kWatched[][5] = {"CVEW", "ICAC", "CCST", "CRDR", "SRRC", "CRSE", "SRRI", "SRMC", "SRRO",
                            "SRCO", "SRAO", "ILAT", "ILON", "SRWO", "SRRR", "SRBS", "SRSB", "SRSE",
                            "CRE1", "CRE2", "CRV1", "CRV2", "CRGN", "CRSC", "CRAT", "CRMT"};

RadarTimer *timer(SEMA sema) {
  for (RadarTimer &t : g_radar.timers) {
    if (t.sema == sema) return &t;
  }
  return nullptr;
}

LAYER_ID resolveView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE resolveSplit(SPLIT_WINDOW_TYPE e) { return e == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : e; }

void defaultU32(const char (&acKey)[5], U32 u32, U32 u32Priority, const char *const *ppcName = nullptr) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, u32Priority, D_UNKNOWN, ppcName, DB_NO_TIMEOUT);
}
void defaultFloat(const char (&acKey)[5], float f, U32 u32Priority) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

}  // namespace

// ---- Helpers shared by the task's files ----

BOOLEAN RADAR_bFetchU32(const char (&acKey)[5], U32 *pu32) { return H_DATABASE_bFetchU32(FCID(acKey), pu32, nullptr, nullptr); }
BOOLEAN RADAR_bFetchS32(const char (&acKey)[5], S32 *ps32) { return H_DATABASE_bFetchS32(FCID(acKey), ps32, nullptr, nullptr); }
BOOLEAN RADAR_bFetchFloat(const char (&acKey)[5], float *pf) {
  return H_DATABASE_bFetchFloat(FCID(acKey), pf, nullptr, nullptr);
}
BOOLEAN RADAR_bFetchValidS32(const char (&acKey)[5], S32 *ps32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID(acKey), ps32, &bValid, nullptr) && bValid;
}
BOOLEAN RADAR_bFetchValidFloat(const char (&acKey)[5], float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID(acKey), pf, &bValid, nullptr) && bValid;
}
void RADAR_vWriteU32(const char (&acKey)[5], U32 u32) { H_DATABASE_bUpdateValueU32(FCID(acKey), u32, P_NORMAL); }
void RADAR_vWriteFloat(const char (&acKey)[5], float f) { H_DATABASE_bUpdateValueFloat(FCID(acKey), f, P_NORMAL); }
void RADAR_vGoodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void RADAR_vBadClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void RADAR_vRedraw(void) { L_SEMA_Signal(SEMA_VIEW_UPDATE); }

void RADAR_vStartTimer(SEMA sema, U32 u32StartMs, U32 u32RecurMs) {
  RadarTimer *pTimer = timer(sema);
  pTimer->p = L_TIMER_Start(pTimer->p, u32StartMs, u32RecurMs, sema);
  if (pTimer->p == nullptr) {
    ERROR_error(__FILE__, __LINE__, pTimer->pcOutOfTimers);
    U_RESET_vReset();
    return;
  }
  pTimer->u32DelayMs = u32StartMs;
}

void RADAR_vStopTimer(SEMA sema) {
  RadarTimer *pTimer = timer(sema);
  if (pTimer->p == nullptr) return;
  L_TIMER_Stop(pTimer->p);
  L_TIMER_Release(pTimer->p);
  pTimer->p = nullptr;
  pTimer->u32DelayMs = 0;
}

// ---- Queries and setters ----

BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = resolveView(eView);
  return v == RADAR_VIEW_PRIORITY || (v == RADAR_PLUS_CHART_VIEW_PRIORITY && resolveSplit(eSplit) == SPLIT_RIGHT_WINDOW);
}

BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  return resolveView(eView) == RADAR_PLUS_CHART_VIEW_PRIORITY && resolveSplit(eSplit) == SPLIT_RIGHT_WINDOW;
}

BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView) {
  const LAYER_ID v = resolveView(eView);
  return v == RADAR_VIEW_PRIORITY ||
         (v == RADAR_PLUS_CHART_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW);
}

S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent) {
  return s32PositionPercent * (s32ViewWidth - 160) / 100 + 160;
}

void T_RADAR_vSetAisConnected(U32 u32Connected) { g_radar.bAisConnected = u32Connected != 0; }
void T_RADAR_vSetShowTopGrayBorder(void) { g_radar.bShowTopGrayBorder = TRUE; }
void T_RADAR_vClearShowTopGrayBorder(void) { g_radar.bShowTopGrayBorder = FALSE; }
void T_RADAR_vSetReadoutBoxDrawing(void) { g_radar.ReadoutBoxDraw = READOUTBOX_DRAW_IN_WAYPOINTBOX; }

// ---- Messages ----

void T_RADAR_vShowMessage(RADAR_DISPLAY_MSG eMsg) {
  U_VIEW_bRegisterLayer(T_RADAR_vDrawMessage, RADAR_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  g_pcRadarMsgShowing = kMessages[eMsg];
  switch (eMsg) {
    case RADAR_READY_MSG:
    case RADAR_NOT_ALLOWED_MSG:
      RADAR_vStartTimer(SEMA_TIMER_RADAR_UPDATE, 3000, 0);
      break;
    case RADAR_TUNE_FAIL:
      U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
      break;
    case RADAR_TRIGGER_DELAY:
      g_radar.bRadarTriggerDelayMsg = TRUE;
      U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
      RADAR_vStartTimer(SEMA_TIMER_RADAR_UPDATE, 5000, 0);
      break;
    case RADAR_RESTART_TRANSMISSION:
      g_radar.bRadarRestartTransmissionMsg = TRUE;
      U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
      RADAR_vStartTimer(SEMA_TIMER_RADAR_UPDATE, 10000, 0);
      break;
    default:
      break;
  }
  RADAR_vRedraw();
}

void T_RADAR_vClearMessage(RADAR_DISPLAY_MSG eMsg) {
  g_pcRadarMsgShowing = nullptr;
  switch (eMsg) {
    case RADAR_TUNE_FAIL:
      U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_EXIT);
      break;
    case RADAR_TRIGGER_DELAY:
    case RADAR_RESTART_TRANSMISSION:
      U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_EXIT);
      RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    case RADAR_READY_MSG:
    case RADAR_NOT_ALLOWED_MSG:
      RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    default:
      break;
  }
  U_VIEW_bUnRegisterLayer(RADAR_LOAD_MESSAGE_LAYER);
  RADAR_vRedraw();
}

namespace {

void handleUpdateTimer(void) {
  const char *pc = g_pcRadarMsgShowing;
  if (pc == kMessages[RADAR_READY_MSG]) {
    T_RADAR_vClearMessage(RADAR_READY_MSG);
  } else if (pc == kMessages[RADAR_NOT_ALLOWED_MSG]) {
    T_RADAR_vClearMessage(RADAR_NOT_ALLOWED_MSG);
  } else if (pc == kMessages[RADAR_TRIGGER_DELAY]) {
    T_RADAR_vClearMessage(RADAR_TRIGGER_DELAY);
    g_radar.bRadarTriggerDelayMsg = FALSE;
  } else if (pc == kMessages[RADAR_RESTART_TRANSMISSION]) {
    T_RADAR_vClearMessage(RADAR_RESTART_TRANSMISSION);
    g_radar.bRadarRestartTransmissionMsg = FALSE;
  } else {
    RADAR_vConfirmTimerExpired();
  }
}

// 3 ticks shown, 8 hidden.
void blink(std::atomic<bool> *pbShown, U32 *pu32Ticks) {
  ++*pu32Ticks;
  if (*pbShown ? *pu32Ticks >= 3 : *pu32Ticks >= 8) {
    *pbShown = !*pbShown;
    *pu32Ticks = 0;
    RADAR_vRedraw();
  }
}

void loadBlinkingLayer(BOOLEAN bShow, SEMA sema, LAYER_ID eFull, LAYER_ID eSplit, DRAW_FUNCTION *pfn,
                       std::atomic<bool> *pbShown, U32 *pu32Ticks) {
  if (bShow) {
    RADAR_vStartTimer(sema, 1000, 1000);
    U_VIEW_bRegisterLayer(pfn, eFull, RADAR_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    U_VIEW_bRegisterLayerSplit(pfn, eSplit, RADAR_PLUS_CHART_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr,
                               SPLIT_RIGHT_WINDOW, FCID("SZRC"));
    *pbShown = TRUE;
    *pu32Ticks = 0;
    RADAR_vRedraw();
  } else if (timer(sema)->p != nullptr) {
    RADAR_vStopTimer(sema);
    U_VIEW_bUnRegisterLayer(eFull);
    U_VIEW_bUnRegisterLayerSplit(eSplit, SPLIT_RIGHT_WINDOW);
    *pbShown = FALSE;
    RADAR_vRedraw();
  }
}

}  // namespace

void T_RADAR_vLoadStandbyMessageLayer(BOOLEAN bRadarStandby) {
  loadBlinkingLayer(bRadarStandby, SEMA_TIMER_RADAR_STANDBY_MSG, RADAR_STANDBY_MESSAGE_LAYER,
                    RADAR_STANDBY_SPLIT_MESSAGE_LAYER, T_RADAR_vDrawStandbyMessage, &g_bDisplayStandbyMessage,
                    &g_radar.u32StandbyTicks);
}

void T_RADAR_vLoadSimMessageLayer(BOOLEAN bTransmit) {
  loadBlinkingLayer(bTransmit, SEMA_TIMER_RADAR_SIM_MSG, RADAR_SIM_MESSAGE_LAYER, RADAR_SIM_SPLIT_MESSAGE_LAYER,
                    T_RADAR_vDrawSimMessage, &g_bDisplaySimMessage, &g_radar.u32SimTicks);
}

// ---- Defaults and views ----

void T_RADAR_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  defaultU32("SVRD", TRUE, p, kRadarViewName);
  defaultU32("SVRC", TRUE, p, kComboViewName);
  defaultU32("SZRC", 40, p, kRadarViewName);
  defaultU32("SRRC", 1, p);
  defaultU32("SRAO", g_radar.bAisOverlayOn, p);
  defaultU32("SRRO", g_radar.eRadarOrientation, p);
  defaultU32("SRRR", g_radar.bRangeRingOverlayOn, p);
  defaultU32("SRBS", g_radar.bBearingScaleOn, p);
  defaultU32("SRWO", g_radar.bNavigationOverlayOn, p);
  defaultFloat("CRE1", g_radar.fEbl[0], p);
  defaultFloat("CRE2", g_radar.fEbl[1], p);
  defaultFloat("CRV1", g_radar.fVrm[0], p);
  defaultFloat("CRV2", g_radar.fVrm[1], p);

  U32 u32 = 0;
  if (RADAR_bFetchU32("SRMC", &u32)) g_radar.u32ModelCode = u32;
  if (RADAR_bFetchU32("SRRC", &u32)) g_radar.eRadarColorPalette = u32;
  if (RADAR_bFetchU32("SRRR", &u32)) g_radar.bRangeRingOverlayOn = u32 != 0;
  if (RADAR_bFetchU32("SRBS", &u32)) g_radar.bBearingScaleOn = u32 != 0;
  if (RADAR_bFetchU32("SRRI", &u32)) g_radar.u32RangeIdx = u32;
  RADAR_vSetRangeGeometry();
  if (RADAR_bFetchU32("SRRO", &u32)) g_radar.eRadarOrientation = static_cast<RADAR_ORIENTATION>(u32);
  if (RADAR_bFetchU32("SRAO", &u32)) g_radar.bAisOverlayOn = u32 != 0;
  if (RADAR_bFetchU32("SRWO", &u32)) g_radar.bNavigationOverlayOn = u32 != 0;
  S32 s32 = 0;
  if (RADAR_bFetchS32("SRHA", &s32)) g_radar.s32HeadingLineAdjustment = s32;
  S32 s32Start = 0, s32End = 0;
  RADAR_bFetchS32("SRSB", &s32Start);
  RADAR_bFetchS32("SRSE", &s32End);
  g_radar.s32SectorBlankingStart = s32Start;
  g_radar.s32SectorBlankingEnd = s32End;
  g_radar.eSectorBlankingState =
      s32Start != 0 || s32End != 0 ? SECTOR_BLANKING_STATE_EXIST : SECTOR_BLANKING_STATE_NONE;
}

void T_RADAR_vUnitFound(BOOLEAN bOnOffLine) {
  g_radar.bUnitFound = bOnOffLine;
  if (bOnOffLine) {
    if (g_radar.bViewSetup) return;
    RADAR_vWriteU32("SVRD", TRUE);
    U_VIEW_bRegisterLayer(T_RADAR_vDrawView, RADAR_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVRD"), TRUE, nullptr,
                          &Simulation_Title, &POS_Title);
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarInfoLayer, INFO_RADAR_LAYER, RADAR_VIEW_PRIORITY, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    RADAR_vWriteU32("SVRC", TRUE);
    U_VIEW_bRegisterLayerSplit(T_RADAR_vDrawView, RADAR_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVRC"),
                               TRUE, nullptr, nullptr, &POS_Title, SPLIT_RIGHT_WINDOW, FCID("SZRC"));
    U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, RADAR_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0,
                               FCID("SVRC"), TRUE, nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, FCID("SZRC"));
    U_VIEW_bRegisterLayer(T_RADAR_vDrawRadarInfoLayer, INFO_CHART_RADAR_LAYER, RADAR_PLUS_CHART_VIEW_PRIORITY, 0, 0,
                          TRUE, nullptr, nullptr, nullptr);
    U_MENU_bRegisterZephrinMenu(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    RADAR_vSetupHotMenus();
    RADAR_vSetupEblVrmMenus();
    RADAR_vSetupAccessoryMenu(TRUE);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    RADAR_vSetRangeGeometry();
    g_radar.bViewSetup = TRUE;
    log_me("radar views set up");
  } else {
    RADAR_vSetupAccessoryMenu(FALSE);
    U_VIEW_bUnRegisterLayerSplit(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayer(INFO_CHART_RADAR_LAYER);
    U_VIEW_bUnRegisterLayer(RADAR_VIEW_PRIORITY);
    U_VIEW_bUnRegisterLayer(INFO_RADAR_LAYER);
    U_VIEW_bUnRegisterLayer(RADAR_LOAD_MESSAGE_LAYER);
    g_pcRadarMsgShowing = nullptr;
    g_radar.bViewSetup = FALSE;
    log_me("radar views removed");
  }
}

// ---- State rules ----

namespace {

void newState(RADAR_STATE v) {
  const RADAR_STATE o = g_radar.eRadarState;
  if (v > RADAR_STATE_WARMING_UP) T_RADAR_vUnitFound(TRUE);
  if (o <= RADAR_STATE_STANDBY && v > RADAR_STATE_STANDBY && !g_radar.bPOS_mode) T_RADAR_vShowMessage(RADAR_READY_MSG);
  if (o != RADAR_STATE_NOT_PRESENT && v == RADAR_STATE_NOT_PRESENT) T_RADAR_vUnitFound(FALSE);
  g_radar.eRadarState = v;
  switch (v) {
    case RADAR_STATE_AUTO_TUNE:
      T_RADAR_vClearMessage(RADAR_AUTO_TUNE_MSG);
      T_RADAR_vShowMessage(RADAR_IS_TUNING_MSG);
      break;
    case RADAR_STATE_TUNING_DONE:
      T_RADAR_vClearMessage(RADAR_IS_TUNING_MSG);
      U_MENU_vRestoreMenus();
      if (g_radar.u32AutoTune != 0) {
        if (!g_radar.bRemoteStartedAutoTune) T_RADAR_vConfirmStartTransmission();
        g_radar.u32AutoTune = 0;
        RADAR_vWriteU32("CRAT", 0);
        g_radar.bRemoteStartedAutoTune = FALSE;
      }
      break;
    case RADAR_STATE_MANUAL_TUNE:
      g_radar.u32ManualTune = 0;
      RADAR_vWriteU32("CRMT", 0);
      T_RADAR_vClearMessage(RADAR_MANUAL_TUNE_MSG);
      U_MENU_vRestoreMenus();
      break;
    case RADAR_STATE_TUNE_FAIL:
      g_radar.u32AutoTune = 0;
      RADAR_vWriteU32("CRAT", 0);
      T_RADAR_vClearMessage(RADAR_IS_TUNING_MSG);
      T_RADAR_vShowMessage(RADAR_TUNE_FAIL);
      g_radar.bAutoTuneFailMsg = TRUE;
      break;
    default:
      break;
  }
  RADAR_vRedraw();
}

void viewChanged(LAYER_ID eView) {
  const BOOLEAN bRadar = eView == RADAR_VIEW_PRIORITY || eView == RADAR_PLUS_CHART_VIEW_PRIORITY;
  if (bRadar && !g_radar.bViewKeysRegistered) {
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_VIEW);
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    g_radar.bViewKeysRegistered = TRUE;
  } else if (!bRadar && g_radar.bViewKeysRegistered) {
    U_KEYBOARD_bUnregisterKeys(M_RADAR, 0x278);
    g_radar.bViewKeysRegistered = FALSE;
  }
  T_RADAR_vMakeCursorInactive();
  g_radar.eLastView = eView;
}

void newData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 u32 = pMsg->dbValue.u32Val;
  switch (pMsg->FourCharId) {
    case FCID("CVEW"):
      viewChanged(static_cast<LAYER_ID>(pMsg->dbValue.s32Val));
      break;
    case FCID("SRRC"):
      g_radar.eRadarColorPalette = u32;
      break;
    case FCID("CRSE"):
      newState(static_cast<RADAR_STATE>(u32));
      break;
    case FCID("SRRI"):
      if (u32 >= RADAR_RANGES) {
        log_me("radar: range index %u is not one of the 17, ignored", u32);
        break;
      }
      g_radar.u32RangeIdx = u32;
      RADAR_vSetRangeGeometry();
      T_RADAR_vPreDrawView();
      break;
    case FCID("SRMC"):
      g_radar.u32ModelCode = u32;
      RADAR_vAddTuneMenu();
      RADAR_vAddMainBangSuppressionMenu();
      RADAR_vAddParkAntenna();
      break;
    case FCID("SRRO"):
      g_radar.eRadarOrientation = static_cast<RADAR_ORIENTATION>(u32);
      break;
    case FCID("SRAO"):
      g_radar.bAisOverlayOn = u32 != 0;
      break;
    case FCID("SRWO"):
      g_radar.bNavigationOverlayOn = u32 != 0;
      break;
    case FCID("ILAT"):
    case FCID("ILON"):
      if (!g_radar.bIsAisMenuSetup) RADAR_vCheckAisMenu();
      break;
    case FCID("CRDR"):
      if (pMsg->bValid) {
        if (g_pRadarImage == nullptr) g_pRadarImage = new RADAR_IMAGE_DATA_STRUCT();
        if (!T_RADAR_DATA_bCopyRadarData(g_pRadarImage)) log_me("radar: picture copy failed, old picture kept");
        RADAR_vRedraw();
      }
      break;
    case FCID("SRRR"):
      g_radar.bRangeRingOverlayOn = u32 != 0;
      T_RADAR_vPreDrawView();
      break;
    case FCID("SRBS"):
      g_radar.bBearingScaleOn = u32 != 0;
      T_RADAR_vPreDrawView();
      break;
    case FCID("SRSB"):
    case FCID("SRSE"):
      RADAR_vSectorKeyChanged();
      break;
    case FCID("CRAT"):
      RADAR_vHandleRemoteAutoTune(u32);
      break;
    default:
      break;
  }
}

void handleKey(const MSG_KEY_CHANGE *pKey) {
  if (!T_RADAR_bIsMyRadarView(UNKNOWN_VIEW, UNKNOWN_SPLIT)) return;
  if (RADAR_bHandleEditKey(pKey)) return;
  if (g_radar.bAutoTuneFailMsg || g_radar.bRadarTriggerDelayMsg) {
    if (pKey->key == KEY_BIT_EXIT && g_radar.bAutoTuneFailMsg) {
      T_RADAR_vClearMessage(RADAR_TUNE_FAIL);
      g_radar.bAutoTuneFailMsg = FALSE;
      U_MENU_vRestoreMenus();
      RADAR_vGoodClick();
    } else if (pKey->key == KEY_BIT_EXIT) {
      T_RADAR_vClearMessage(RADAR_TRIGGER_DELAY);
      g_radar.bRadarTriggerDelayMsg = FALSE;
      RADAR_vGoodClick();
    } else {
      RADAR_vBadClick();
    }
    RADAR_vRedraw();
    return;
  }
  switch (pKey->key) {
    case KEY_BIT_ZOOM_IN:
      RADAR_vZoom(TRUE);
      break;
    case KEY_BIT_ZOOM_OUT:
      RADAR_vZoom(FALSE);
      break;
    case KEY_BIT_CURSOR:
      T_RADAR_vHandleCursor(pKey->cursor, pKey->count, TRUE);
      break;
    case KEY_BIT_EXIT:
      if (g_radar.bRadarRestartTransmissionMsg) {
        T_RADAR_vClearMessage(RADAR_RESTART_TRANSMISSION);
        g_radar.bRadarRestartTransmissionMsg = FALSE;
      } else {
        T_RADAR_vMakeCursorInactive();
      }
      RADAR_vGoodClick();
      break;
    case KEY_BIT_INFO:
      RADAR_vCreateEblVrmAtCursor();
      break;
    default:
      RADAR_vBadClick();
      break;
  }
  RADAR_vRedraw();
}

}  // namespace

// ---- Task ----

void T_RADAR_vHandleMessage(void *pvMsg) {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(pvMsg);
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      RADAR_vStopTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    case CMD_ID_NEW_DATA:
      newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RESET_POS:
      T_RADAR_vSetDefaults(TRUE);
      break;
    case CMD_ID_KEY_CHANGE:
      handleKey(static_cast<MSG_KEY_CHANGE *>(pvMsg));
      break;
    case CMD_ID_RUN_SYSTEM: {
      g_radar.bRunSystemFlag = TRUE;
      U32 u32 = 0;
      if (RADAR_bFetchU32("CCST", &u32)) g_radar.u32SystemState = u32;
      if (g_radar.u32SystemState == 6) g_radar.bPOS_mode = TRUE;
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_RADAR_vHandleSema(SEMA sema) {
  switch (sema) {
    case SEMA_TIMER_RADAR_UPDATE:
      handleUpdateTimer();
      break;
    case SEMA_TIMER_RADAR_STANDBY_MSG:
      blink(&g_bDisplayStandbyMessage, &g_radar.u32StandbyTicks);
      break;
    case SEMA_TIMER_RADAR_SIM_MSG:
      blink(&g_bDisplaySimMessage, &g_radar.u32SimTicks);
      break;
    case SEMA_RADAR_TRIGGER_DELAY: {
      float fRange = 0.0f;
      U32 u32Ftc = 0, u32Stc = 0;
      const BOOLEAN bRange = RADAR_bFetchFloat("CRRG", &fRange);
      RADAR_bFetchU32("SRFC", &u32Ftc);
      RADAR_bFetchU32("CRSC", &u32Stc);
      if (!bRange || fRange != 0.25f) RADAR_vWriteFloat("CRRG", 0.25f);
      if (u32Ftc != 0 || u32Stc != 0) T_RADAR_vShowMessage(RADAR_TRIGGER_DELAY);
      break;
    }
    case SEMA_RADAR_RESTART_TRANSMIT:
      if (g_radar.eRadarState == RADAR_STATE_ACTIVE) T_RADAR_vShowMessage(RADAR_RESTART_TRANSMISSION);
      RADAR_vStoppedMenuState();
      break;
    default:
      break;
  }
}

void T_RADAR_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TRDR"), M_RADAR, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error("t_radar", 500, "Somebody else registered the Radar Task Maibox");
    U_RESET_vReset();
  }
  for (const char *pc : kWatched) {
    const char ac[5] = {pc[0], pc[1], pc[2], pc[3], 0};
    H_DATABASE_bRegisterForDataWithConditions(FCID(ac), M_RADAR, TRUE, FALSE, FALSE);
  }
  g_radar.bRunSystemFlag = FALSE;
  g_radar.bPOS_mode = FALSE;
  if (g_pRadarImage == nullptr) g_pRadarImage = new RADAR_IMAGE_DATA_STRUCT();
  T_RADAR_vSetDefaults(FALSE);
}

void T_RADAR_vMain(void) {
  L_MBOX_DefineSema(M_RADAR, SEMA_MBOX_RADAR);
  T_RADAR_vInit();
  static const SEMA kWait[] = {SEMA_MBOX_RADAR,          SEMA_TIMER_RADAR_UPDATE, SEMA_TIMER_RADAR_STANDBY_MSG,
                               SEMA_TIMER_RADAR_SIM_MSG, SEMA_RADAR_TRIGGER_DELAY, SEMA_RADAR_RESTART_TRANSMIT,
                               0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWait);
    if (sema == SEMA_MBOX_RADAR) {
      while (void *pvMsg = L_MBOX_Receive(M_RADAR)) T_RADAR_vHandleMessage(pvMsg);
    } else if (sema > 0) {
      T_RADAR_vHandleSema(sema);
    }
  }
}

// ---- Tests ----

void T_RADAR_vResetForTest(void) {
  for (RadarTimer &t : g_radar.timers) RADAR_vStopTimer(t.sema);
  g_radar = RadarTaskState{};
  g_pcRadarMsgShowing = nullptr;
  g_bDisplayStandbyMessage = false;
  g_bDisplaySimMessage = false;
  if (g_pRadarImage != nullptr) std::memset(g_pRadarImage, 0, sizeof *g_pRadarImage);
}
BOOLEAN T_RADAR_bAisConnectedForTest(void) { return g_radar.bAisConnected; }
BOOLEAN T_RADAR_bStandbyBoxShownForTest(void) {
  return timer(SEMA_TIMER_RADAR_STANDBY_MSG)->p != nullptr && g_bDisplayStandbyMessage;
}
BOOLEAN T_RADAR_bSimBoxShownForTest(void) {
  return timer(SEMA_TIMER_RADAR_SIM_MSG)->p != nullptr && g_bDisplaySimMessage;
}
const char *T_RADAR_pcMessageForTest(void) { return g_pcRadarMsgShowing; }
BOOLEAN T_RADAR_bViewsSetUpForTest(void) { return g_radar.bViewSetup; }
U32 T_RADAR_u32TimerDelayForTest(SEMA sema) { return timer(sema)->p != nullptr ? timer(sema)->u32DelayMs : 0; }
U8 (*T_RADAR_pu8PictureForTest(void))[1024] {
  if (g_pRadarImage == nullptr) g_pRadarImage = new RADAR_IMAGE_DATA_STRUCT();
  return g_pRadarImage->u8ImageLayout;
}
