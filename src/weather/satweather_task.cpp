// The weather task: start, settings, the receiver found and lost, its message handling and key routing, the
// weather map area and the boxes it shows over the weather views.
#include "weather/satweather_task.h"

#include <cstring>

#include "chart/views/chart_view.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "accessory/acc_task.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_state.h"
#include "platform/lcd.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/readout.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/dialog.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"
#include "view/buffers.h"
#include "weather/satweather_cities.h"
#include "weather/satweather_icons.h"
#include "weather/satweather_tiles.h"
#include "weather/satweather_boxes.h"
#include "weather/satweather_diagnostics.h"
#include "weather/satweather_infopage.h"
#include "weather/satweather_menus.h"
#include "weather/satweather_nav.h"
#include "weather/satweather_view.h"

SATWEATHER_TASK_STATE g_SatWeather;

namespace {

constexpr U32 kAllButCursor = 0xFFEF, kAllKeys = 0xFFFE;
constexpr U32 kKeyExit = 0x8, kKeyCursor = 0x10;
constexpr U8 kNoAlert = 0x80;

const char *const kSatWeatherName[22] = SAME22("Sat Weather");
const char *const kViewName[22] = SAME22("Sat Weather View");
const char *const kChartViewName[22] = SAME22("Chart/Sat Weather View");
const char *const kCurrentName[22] = SAME22("Current Weather");
const char *const kForecastName[22] = SAME22("Forecast Weather");
const ARRAY_OF_STRING_PTRS POS_Title = SAME22("Optional Accessory Required to Support This View");
const ARRAY_OF_STRING_PTRS GPS_Fix_Required = SAME22("GPS Fix required for this operation");
const ARRAY_OF_STRING_PTRS No_Results = SAME22("No results found within search area.");

constexpr const char kWatched[][5] = {"SPAL", "CVEW", "ICAC", "IWPM", "SNCW", "SUDS",
                            "SWLC", "SWLL", "SWLA", "SWLD", "SWLP", "SWXA"};

[[noreturn]] void fatal(const char *pcText) {
  ERROR_error("t_satweather", __LINE__, pcText);
  U_RESET_vReset();
}

BOOLEAN fetchU32(const char (&acKey)[5], U32 *pu32) {
  return H_DATABASE_bFetchU32(FCID(acKey), pu32, nullptr, nullptr);
}
BOOLEAN fetchS32(const char (&acKey)[5], S32 *ps32) {
  return H_DATABASE_bFetchS32(FCID(acKey), ps32, nullptr, nullptr);
}
BOOLEAN fetchValidS32(const char (&acKey)[5], S32 *ps32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID(acKey), ps32, &bValid, nullptr) && bValid ? TRUE : FALSE;
}
void writeU32(const char (&acKey)[5], U32 u32, U32 u32Priority, const char *const *ppcName = nullptr,
              DATA_TYPE eType = D_UNKNOWN) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, u32Priority, eType, ppcName, DB_NO_TIMEOUT);
}
void writeBool(const char (&acKey)[5], BOOLEAN b, U32 u32Priority, const char *const *ppcName = nullptr) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(acKey), b, u32Priority, D_UNKNOWN, ppcName, DB_NO_TIMEOUT);
}

void signal(SEMA sema) { L_SEMA_Signal(sema); }

void registerDialogKeys() {
  U_KEYBOARD_bRegisterKeys(M_SATWEATHER, kAllButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
}

void registerLayer(DRAW_FUNCTION *pfn, LAYER_ID layer, LAYER_ID where) {
  U_VIEW_bRegisterLayer(pfn, layer, where, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

void registerSimView() {
  writeBool("SVWL", TRUE, P_NORMAL, kViewName);
  U_VIEW_bRegisterLayer(&T_SATWEATHER_vDrawWeatherSimView, SATWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0,
                        FCID("SVWL"), TRUE, nullptr, nullptr, &POS_Title);
  writeU32("SWLL", 0, P_NORMAL);
}

BOOLEAN isWeatherCursorView() {
  return T_NAV_WEATHER_bIsMyWeatherCursorView(static_cast<LAYER_ID>(-3), static_cast<SPLIT_WINDOW_TYPE>(-3));
}

void postInfoMenu(SATWEATHER_INFO_MENU_SELECTION eSelection) {
  auto *pMsg = static_cast<MSG_SATWEATHER_INFO_MENU *>(
      T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_INFO_MENU, sizeof(MSG_SATWEATHER_INFO_MENU)));
  if (pMsg != nullptr) {
    pMsg->selection = eSelection;
    T_SATWEATHER_vPost(M_SATWEATHER, pMsg);
  }
  signal(SEMA_KEYCLICK_GOOD);
}

void startTimer(TIMER_INFO **ppTimer, U32 u32Ms, SEMA sema, const char *pcFatal) {
  if (*ppTimer != nullptr) return;
  *ppTimer = L_TIMER_Start(nullptr, u32Ms, u32Ms, sema);
  if (*ppTimer == nullptr) fatal(pcFatal);
}

// ---- Messages ----

void freePosImage() {
  L_MUTEX_LockWait(RES_SATWEATHER_POS_IMAGE);
  if (g_SatWeather.pSatWeatherImage != nullptr) {
    H_DISPLAY_vFreeDisplayBuffer(g_SatWeather.pSatWeatherImage->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(g_SatWeather.pSatWeatherImage);
    g_SatWeather.pSatWeatherImage = nullptr;
  }
  L_MUTEX_Unlock(RES_SATWEATHER_POS_IMAGE);
}

void handleSatAlert(U32 u32Value) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  s.eSatAlertMessage = static_cast<SATWEATHER_SATALERT_MSG_TYPE>(u32Value);
  const bool bShow = u32Value == SATALERT_CHECK_ANTENNA || u32Value == SATALERT_SIGNAL ||
                     u32Value == SATALERT_CH_UNAVAILABLE || u32Value == SATALERT_CH_UNAUTHORIZED;
  if (bShow) {
    if (!s.bSatAlertMessageDisplayed) {
      s.bSatAlertMessageDisplayed = TRUE;
      registerDialogKeys();
      registerLayer(&T_SATWEATHER_vDrawSatAlert, SATWEATHER_ALERT_INFO_LAYER, USED_BY_ALL);
    }
  } else if (s.bSatAlertMessageDisplayed) {
    U_KEYBOARD_bUnregisterKeys(M_SATWEATHER, kAllKeys);
    U_VIEW_bUnRegisterLayer(SATWEATHER_ALERT_INFO_LAYER);
    s.bSatAlertMessageDisplayed = FALSE;
  }
  signal(SEMA_VIEW_UPDATE);
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  const U32 u32 = pMsg->dbValue.u32Val;
  const FOURCHARID key = pMsg->FourCharId;
  if (key == FCID("SWXA")) {
    handleSatAlert(u32);
  } else if (key == FCID("ICAC")) {
    if (u32 == 0 && isWeatherCursorView()) {
      T_SATWEATHER_bInitWeatherData();
      if (s.bWeatherLoopPlayback) T_SATWEATHER_vReDrawLoopPlaybackTiles();
    }
  } else if (key == FCID("SWLC")) {
    s.bDisplayCurrentData = u32 != 0 ? TRUE : FALSE;
    T_SATWEATHER_bInitWeatherData();
    T_SATWEATHER_vSetLegend();
    if (s.bWeatherLoopPlayback) T_SATWEATHER_vReDrawLoopPlaybackTiles();
  } else if (key == FCID("SWLD")) {
    s.nDetailLevel = u32;
    s.bSavedBitmapValid = FALSE;
  } else if (key == FCID("SWLL")) {
    s.bDisplayLegend = u32 != 0 ? TRUE : FALSE;
    T_SATWEATHER_vSetLegend();
  } else if (key == FCID("IWPM")) {
    const S32 s32 = pMsg->dbValue.s32Val;
    if (s32 != s.s32WeatherChartPixelsPerMM) {
      s.s32WeatherChartPixelsPerMM = s32;
      s.s32ZoomPixelsPerMM = s32;
      T_SATWEATHER_bInitWeatherData();
      if (s.bWeatherLoopPlayback) T_SATWEATHER_vReDrawLoopPlaybackTiles();
    }
  } else if (key == FCID("SWLP")) {
    const BOOLEAN bOn = static_cast<U8>(u32) != 0 ? TRUE : FALSE;
    if (static_cast<U8>(u32) != s.bWeatherLoopPlayback) {
      s.bWeatherLoopPlayback = static_cast<BOOLEAN>(static_cast<U8>(u32));
      if (bOn) {
        T_SATWEATHER_vReDrawLoopPlaybackTiles();
        s.nPlaybackLoopIdx = SATWEATHER_LIVE_SET;
      }
    }
  } else if (key == FCID("SUDS")) {
    s.bSavedBitmapValid = FALSE;
  } else if (key == FCID("SNCW")) {
    if (!s.bPOS_mode) T_SATWEATHER_vDisplayRetrievingDataMsg(TRUE);
  } else if (key == FCID("CVEW")) {
    if (s.bPOS_mode) {
      if (u32 == SATWEATHER_VIEW_PRIORITY) {
        L_MUTEX_LockWait(RES_SATWEATHER_POS_IMAGE);
        T_SATWEATHER_vRequestSatWeatherImage();
        L_MUTEX_Unlock(RES_SATWEATHER_POS_IMAGE);
      } else {
        freePosImage();
      }
    } else if (u32 == SATWEATHER_VIEW_PRIORITY || u32 == CHART_PLUS_SATWEATHER_VIEW_PRIORITY) {
      T_SATWEATHER_bInitWeatherData();
    }
  }
}

void handleRunSystem() {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  s.bRunSystemFlag = TRUE;
  U32 u32State = 0;
  if (fetchU32("CCST", &u32State) && u32State == 6) {
    if (!s.bPOS_mode) registerSimView();
    s.bPOS_mode = TRUE;
    s.bSavedBitmapValid = FALSE;
    s.bDisplayRetrieveDataMsg = FALSE;
    U_VIEW_bUnRegisterLayer(SATWEATHER_INFO_LAYER);
    signal(SEMA_VIEW_UPDATE);
  }
  if (s.bunitFound) T_SATWEATHER_vHandleUnitFound(TRUE);
}

void handleInfoMenu(const MSG_SATWEATHER_INFO_MENU *pMsg) {
  BOOLEAN bLatValid = FALSE, bLonValid = FALSE;
  POINT pt{};
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &pt.y, &bLatValid, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &pt.x, &bLonValid, nullptr) || !bLatValid || !bLonValid) {
    T_NAV_vSetNavUIError(&GPS_Fix_Required);
    signal(SEMA_KEYCLICK_BAD);
    return;
  }
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  if (pMsg->selection == INFO_MENU_NEAREST_CITY) {
    POSITION result{};
    T_SATWEATHER_DATA_vLocateNearestCity(pos, pt, &result);
  } else if (pMsg->selection >= INFO_MENU_NEAREST_LIGHTNING && pMsg->selection <= INFO_MENU_NEAREST_WEATHER) {
    T_SATWEATHER_DATA_vLocateNearestWeather(pMsg->selection);
  }
}

void handleInfoMenuResponse(const MSG_SATWEATHER_INFO_MENU_RESPONSE *pMsg) {
  POINT ptBoat{};
  if (!fetchValidS32("ILAT", &ptBoat.y) || !fetchValidS32("ILON", &ptBoat.x)) return;
  if (!pMsg->bResultFound) {
    T_NAV_vSetNavUINote(&No_Results, nullptr, FALSE);
    return;
  }
  T_NAV_vMakeCursorActive();
  BOOLEAN bValid = FALSE;
  float fHeading = 0;
  if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, &bValid, nullptr) && bValid) {
    H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr, DB_NO_TIMEOUT);
  }
  POINT pt{};
  nv_DegrToMeter(&pMsg->posWeatherLocation, &pt);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), pt.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), pt.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(pMsg->posWeatherLocation.lat), P_NORMAL,
                                    D_POSITION_LAT, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(pMsg->posWeatherLocation.lon), P_NORMAL,
                                    D_POSITION_LON, nullptr, DB_NO_TIMEOUT);
  T_NAV_vUpdateCursorDistAndBearing(&ptBoat, &pt);
}

void handleWarningAlert(const MSG_SATWEATHER_WARNING_ALERT *pMsg) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (s.bPOS_mode) return;
  const S8 s8Type = static_cast<S8>(pMsg->u8AlertType);
  if (!s.bWarningBannerInUse && pMsg->u8AlertType != kNoAlert) {
    s.bWarningBannerInUse = TRUE;
    registerDialogKeys();
    registerLayer(&T_SATWEATHER_vDrawWarningAlert, SATWEATHER_ALERT_BANNER_LAYER, USED_BY_ALL);
  }
  if (s.u32CurrentWarningAndAlertIdx < s.u32NextWarningAndAlertIdx) {
    for (U32 i = s.u32CurrentWarningAndAlertIdx; i < s.u32NextWarningAndAlertIdx; ++i) {
      if (s.as8WarningAndAlertType[i] == s8Type) return;
    }
  }
  s.as8WarningAndAlertType[s.u32NextWarningAndAlertIdx] = s8Type;
  s.u32NextWarningAndAlertIdx = (s.u32NextWarningAndAlertIdx + 1) % SATWEATHER_ALERT_SLOTS;
  signal(SEMA_VIEW_UPDATE);
}

// ---- Keys ----

typedef BOOLEAN (*DIAG_ACTION)(void);

// Columns up, right, down, left.
U32 nextDiagItem(U32 u32Item, int nColumn) {
  if (u32Item == SATD_NONE || u32Item > SATD_DEBUG_VALUE) return 0;
  if (u32Item == SATD_SIGNAL_STRENGTH) {
    static const U32 kFirst[4] = {1, 1, 2, 1};
    return kFirst[nColumn];
  }
  if (u32Item == SATD_CLEAR_NVM) {
    static const U32 kNvm[4] = {16, 0, 18, 17};
    return kNvm[nColumn];
  }
  if (u32Item == SATD_DEBUG_VALUE) {
    static const U32 kDebug[4] = {17, 0, 18, 0};
    return kDebug[nColumn];
  }
  const U32 kMiddle[4] = {u32Item - 1, u32Item, u32Item + 1, u32Item};
  return kMiddle[nColumn];
}

DIAG_ACTION diagAction(U32 u32Item, int nColumn) {
  if (u32Item == SATD_CLEAR_NVM && nColumn == 1) return &T_SATWEATHER_bConfirmClearNVM;
  if (u32Item == SATD_DEBUG_VALUE && (nColumn == 1 || nColumn == 3)) return &T_SATWEATHER_bToggleDebug;
  return nullptr;
}

void popConf() {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  SAT_CONF_NODE *pHead = s.pConf;
  if (pHead == nullptr) return;
  s.pConf = pHead->pNext;
  if (s.pConf == nullptr) {
    U_KEYBOARD_bUnregisterKeys(M_SATWEATHER, kAllKeys);
    U_VIEW_bUnRegisterLayer(SATWEATHER_CONF_LAYER);
  }
  H_MEMORY_vFree(pHead);
}

void handleKey(const MSG_KEY_CHANGE *pMsg) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (s.pConf != nullptr && pMsg->key == kKeyExit) {
    if (s.pConf->pNo != nullptr) s.pConf->pNo();
    signal(SEMA_KEYCLICK_GOOD);
    popConf();
    signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (s.pConf != nullptr && pMsg->key == kKeyCursor) {
    if (pMsg->cursor == CURSOR_EAST) {
      if (s.pConf->pYes != nullptr) s.pConf->pYes();
      signal(SEMA_KEYCLICK_GOOD);
      T_SATWEATHER_vCancelConf();
    } else if (pMsg->cursor == CURSOR_WEST) {
      if (s.pConf->pNo != nullptr) s.pConf->pNo();
      signal(SEMA_KEYCLICK_GOOD);
    } else {
      signal(SEMA_KEYCLICK_BAD);
    }
    signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (s.bWarningBannerInUse && pMsg->key == kKeyExit) {
    s.as8WarningAndAlertType[s.u32CurrentWarningAndAlertIdx] = -1;
    s.u32CurrentWarningAndAlertIdx = (s.u32CurrentWarningAndAlertIdx + 1) % SATWEATHER_ALERT_SLOTS;
    if (s.as8WarningAndAlertType[s.u32CurrentWarningAndAlertIdx] == -1) {
      s.bWarningBannerInUse = FALSE;
      U_KEYBOARD_bUnregisterKeys(M_SATWEATHER, kAllKeys);
      U_VIEW_bUnRegisterLayer(SATWEATHER_ALERT_BANNER_LAYER);
    }
    signal(SEMA_KEYCLICK_GOOD);
    signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (s.bSatAlertMessageDisplayed && pMsg->key == kKeyExit) {
    U_KEYBOARD_bUnregisterKeys(M_SATWEATHER, kAllKeys);
    U_VIEW_bUnRegisterLayer(SATWEATHER_ALERT_INFO_LAYER);
    s.bSatAlertMessageDisplayed = FALSE;
    signal(SEMA_KEYCLICK_GOOD);
    signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (pMsg->key == kKeyExit) {
    s.eDiagnosticInfo = SATD_NONE;
    U_KEYBOARD_bUnregisterKeys(M_SATWEATHER, kAllKeys);
    U_VIEW_bUnRegisterLayer(SATWEATHER_INFO_LAYER);
    s.bInfoScreenOpen = FALSE;
    // A "Retrieving Data" box asked for while the screen was open shows now.
    if (s.bDisplayRetrieveDataMsg) T_SATWEATHER_vDisplayRetrievingDataMsg(TRUE);
    signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  if (s.eDiagnosticInfo != SATD_NONE) {
    if (pMsg->key != kKeyCursor) {
      signal(SEMA_KEYCLICK_BAD);
      return;
    }
    int nColumn = -1;
    switch (pMsg->cursor) {
      case CURSOR_NORTH: nColumn = 0; break;
      case CURSOR_EAST: nColumn = 1; break;
      case CURSOR_SOUTH: nColumn = 2; break;
      case CURSOR_WEST: nColumn = 3; break;
      default: return;
    }
    if (nColumn == 0 && s.eDiagnosticInfo == SATD_AUD) s.u8TopLine = 0;
    if (nColumn == 2 && s.eDiagnosticInfo == SATD_SYNC) s.u8TopLine = 15;
    const DIAG_ACTION pAction = diagAction(s.eDiagnosticInfo, nColumn);
    if (pAction == nullptr) {
      const U32 u32Next = nextDiagItem(s.eDiagnosticInfo, nColumn);
      if (u32Next != 0) {
        s.eDiagnosticInfo = u32Next;
        signal(SEMA_KEYCLICK_GOOD);
      }
    } else if (!pAction()) {
      signal(SEMA_KEYCLICK_BAD);
    } else if (pMsg->count == 1) {
      signal(SEMA_KEYCLICK_GOOD);
    }
    signal(SEMA_VIEW_UPDATE);
  }
}

}  // namespace

// ---- Settings and receiver ----

void T_SATWEATHER_vSetDefaults(BOOLEAN bSetFactoryDefaults) {
  const U32 p = bSetFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  writeBool("SF05", FALSE, p);
  writeBool("SVWL", TRUE, p, kViewName);
  writeBool("SVCW", TRUE, p, kChartViewName);
  H_DATABASE_bUpdateEverythingS32(FCID("SZCW"), 40, p, D_UNKNOWN, kChartViewName, DB_NO_TIMEOUT);
  writeU32("SWLC", 1, p);
  H_DATABASE_bUpdateEverythingFloat(FCID("SWLA"), static_cast<float>(dConvertToInternal(60.0, D_DISTANCE, U_STAT_MILES)),
                                    p, D_DISTANCE, nullptr, DB_NO_TIMEOUT);
  writeU32("SWLD", 0, p);
  writeU32("SWLL", 1, p);
  writeU32("SWLP", 0, p);
}

void T_SATWEATHER_vUnitFound(BOOLEAN bOnOffLine) {
  g_SatWeather.bunitFound = bOnOffLine;
  if (bOnOffLine) {
    writeBool("SVWL", TRUE, P_NORMAL, kViewName);
    U_VIEW_bRegisterLayer(&T_SATWEATHER_vDrawWeatherLinkView, SATWEATHER_VIEW_PRIORITY, USED_BY_NONE, 0,
                          FCID("SVWL"), TRUE, nullptr, nullptr, &POS_Title);
    registerLayer(&T_SATWEATHER_vDrawWeatherInfoLayer, INFO_SATWEATHER_LAYER, SATWEATHER_VIEW_PRIORITY);
    writeBool("SVCW", TRUE, P_NORMAL, kChartViewName);
    U_VIEW_bRegisterLayerSplit(&T_SATWEATHER_vDrawWeatherLinkView, CHART_PLUS_SATWEATHER_VIEW_PRIORITY,
                               USED_BY_NONE, 0, FCID("SVCW"), TRUE, nullptr, nullptr, nullptr,
                               SPLIT_RIGHT_WINDOW, FCID("SZCW"));
    U_VIEW_bRegisterLayerSplit(&T_CHART_vDrawChartView, CHART_PLUS_SATWEATHER_VIEW_PRIORITY,
                               USED_BY_NONE, 0, FCID("SVCW"), TRUE, nullptr, nullptr,
                               &POS_Title, SPLIT_LEFT_WINDOW, FCID("SZCW"));
    registerLayer(&T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_CHART_SATWEATHER_LAYER, CHART_PLUS_SATWEATHER_VIEW_PRIORITY);
    U_MENU_bRegisterInfoMenu(&SatWeather_Weather_Info);
    U_MENU_bRegisterInfoActionMenu(&SatWeather_Nearest_City, &SatWeather_Weather_Info, MENU_NEAREST_CITY,
                                   &T_SATWEATHER_vWeatherInfoNearestCity, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&SatWeather_Nearest_Lightning, &SatWeather_Weather_Info, MENU_NEAREST_LIGHTNING,
                                   &T_SATWEATHER_vWeatherInfoNearestLightning, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&SatWeather_Nearest_Storm, &SatWeather_Weather_Info, MENU_NEAREST_STORM,
                                   &T_SATWEATHER_vWeatherInfoNearestStorm, FALSE, M_BASIC);
    U_MENU_bRegisterInfoActionMenu(&SatWeather_Nearest_Weather, &SatWeather_Weather_Info, MENU_NEAREST_WEATHER,
                                   &T_SATWEATHER_vWeatherInfoNearestStrongWeather, FALSE, M_BASIC);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLF"),
                                            reinterpret_cast<void *>(&T_SATWEATHER_vRenderSatWeatherForecastInfoBox),
                                            P_NORMAL, D_POINTER, kForecastName, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLC"),
                                            reinterpret_cast<void *>(&T_SATWEATHER_vRenderSatWeatherCurrentInfoBox),
                                            P_NORMAL, D_POINTER, kCurrentName, DB_NO_TIMEOUT);
  } else {
    U_VIEW_bUnRegisterLayer(INFO_CHART_SATWEATHER_LAYER);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_SATWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayer(SATWEATHER_VIEW_PRIORITY);
    U_VIEW_bUnRegisterLayer(INFO_SATWEATHER_LAYER);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLF"), nullptr, P_NORMAL, D_POINTER, kForecastName, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLC"), nullptr, P_NORMAL, D_POINTER, kCurrentName, DB_NO_TIMEOUT);
  }
  signal(SEMA_INFOBOX_UPDATE);
  T_SATWEATHER_vSetupMenuItems(bOnOffLine);
}

void T_SATWEATHER_vHandleUnitFound(BOOLEAN bUnitFound) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  if (!bUnitFound) {
    T_SATWEATHER_vUnitFound(FALSE);
    return;
  }
  if (!s.bRunSystemFlag) {
    s.bunitFound = TRUE;
    return;
  }
  if (s.bPOS_mode) return;  // the stored picture was set up at run-system
  T_SATWEATHER_vUnitFound(TRUE);
  T_SATWEATHER_bInitWeatherData();
  startTimer(&s.pSatUpdateTimer, SATWEATHER_ALERT_TIMER_MS, SEMA_TIMER_SATWEATHER, "WeatherInfo Box - Out of timers");
  s.nNextLoopPlaybackImageCaptureIdx = 0;
  startTimer(&s.pSatLoopPlaybackTimer, SATWEATHER_LOOP_TIMER_MS, SEMA_TIMER_SAT_LOOP_PLAYBACK,
             "SatWeather Loop Playback - Out of timers");
}

BOOLEAN T_SATWEATHER_bInitWeatherData(void) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  U32 u32Zoom = 0;
  if (!fetchU32("SNCW", &u32Zoom) || u32Zoom < 8) return FALSE;
  POINT c{};
  if (!fetchS32("ILAT", &c.y) || !fetchS32("ILON", &c.x)) return FALSE;
  S32 s32Ppm = 0;
  if (!fetchValidS32("IWPM", &s32Ppm) || s32Ppm <= 0) {
    s32Ppm = u32Zoom >= 32 ? 1 : static_cast<S32>(1u << (32 - u32Zoom));
    s.s32WeatherChartPixelsPerMM = s32Ppm;
  }
  U32 u32Active = 0;
  POINT ptCursor{};
  if (isWeatherCursorView() && fetchU32("ICAC", &u32Active) && u32Active != 0 && fetchS32("ICLT", &ptCursor.y) &&
      fetchS32("ICLN", &ptCursor.x)) {
    c = ptCursor;
  }
  S32 s32OffY = 0, s32OffX = 0;
  if (fetchS32("SCOT", &s32OffY) && fetchS32("SCON", &s32OffX) && (s32OffY != 0 || s32OffX != 0)) {
    c = {T_SATWEATHER_s32WrapX(c.x + s32OffX), T_SATWEATHER_s32ClampY(c.y + s32OffY)};
  }
  T_SATWEATHER_bSetMapBorders(c, SATWEATHER_MAP_WIDTH_PIXELS, (1 << 20) / s32Ppm, TRUE);
  T_SATWEATHER_vUpdateAllPixelTiles(SATWEATHER_LIVE_SET, s32Ppm);
  return TRUE;
}

BOOLEAN T_SATWEATHER_bSetMapBorders(POINT c, S32 s32Width, S32 m, BOOLEAN bInitBorders) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  S32 &L = s.s32WeatherMapLeftBorder, &R = s.s32WeatherMapRightBorder;
  S32 &U = s.s32WeatherMapUpperBorder, &D = s.s32WeatherMapLowerBorder;
  if (bInitBorders || !s.bWeatherMapBordersInited) {
    L = c.x - 512 * m;
    R = c.x + 512 * m;
    U = c.y + 256 * m;
    D = c.y - 256 * m;
    s.bWeatherMapBordersInited = TRUE;
    return TRUE;
  }
  const S64 T = static_cast<S64>(SATWEATHER_TILE_PIXELS) * m;
  const auto tilesFor = [T](S64 d) { return static_cast<S32>((d + T - 1) / T); };
  BOOLEAN bChanged = FALSE;
  const S64 newLeft = c.x - (static_cast<S64>(s32Width) * m) / 2;
  if (newLeft < L) {
    const S32 n = tilesFor(L - newLeft);
    L -= static_cast<S32>(n * T);
    R -= static_cast<S32>(n * T);
    bChanged = TRUE;
  } else if (newLeft + static_cast<S64>(s32Width) * m > R) {
    const S32 n = tilesFor(newLeft + static_cast<S64>(s32Width) * m - R);
    L += static_cast<S32>(n * T);
    R += static_cast<S32>(n * T);
    bChanged = TRUE;
  }
  const S64 newUpper = c.y + static_cast<S64>(SATWEATHER_VISIBLE_HEIGHT / 2) * m;
  if (newUpper > U) {
    const S32 n = tilesFor(newUpper - U);
    U += static_cast<S32>(n * T);
    D += static_cast<S32>(n * T);
    return TRUE;
  }
  const S64 newLower = c.y - static_cast<S64>(SATWEATHER_VISIBLE_HEIGHT / 2) * m;
  if (newLower < D) {
    const S32 n = tilesFor(D - newLower);
    U -= static_cast<S32>(n * T);
    D -= static_cast<S32>(n * T);
    return TRUE;
  }
  return bChanged;
}

void T_SATWEATHER_vSetLegend(void) {
  const SATWEATHER_TASK_STATE &s = g_SatWeather;
  U_VIEW_bUnRegisterLayer(SATWEATHER_LEGEND_LAYER);
  U_VIEW_bUnRegisterLayer(CHART_PLUS_SATWEATHER_LEGEND_LAYER);
  if (s.bDisplayLegend && !s.bPOS_mode) {
    DRAW_FUNCTION *pfn = s.bDisplayCurrentData ? &T_SATWEATHER_vDrawCurrentLegend : &T_SATWEATHER_vDrawForecastLegend;
    registerLayer(pfn, SATWEATHER_LEGEND_LAYER, SATWEATHER_VIEW_PRIORITY);
    registerLayer(pfn, CHART_PLUS_SATWEATHER_LEGEND_LAYER, CHART_PLUS_SATWEATHER_VIEW_PRIORITY);
  }
  signal(SEMA_VIEW_UPDATE);
}

void T_SATWEATHER_vDisplayRetrievingDataMsg(BOOLEAN bOn) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  s.bSavedBitmapValid = FALSE;
  // The box shares layer 285 with the diagnostics and radio-id screens: taking the layer down would take an open
  // screen away and leave the keys with it. The box waits for EXIT.
  if (s.bInfoScreenOpen) {
    s.bDisplayRetrieveDataMsg = bOn;
    signal(SEMA_VIEW_UPDATE);
    return;
  }
  s.bDisplayRetrieveDataMsg = FALSE;
  U_VIEW_bUnRegisterLayer(SATWEATHER_INFO_LAYER);
  if (bOn) {
    registerLayer(&T_SATWEATHER_vDrawRetrievingData, SATWEATHER_INFO_LAYER, SATWEATHER_VIEW_PRIORITY);
    registerLayer(&T_SATWEATHER_vDrawRetrievingData, SATWEATHER_INFO_LAYER, CHART_PLUS_SATWEATHER_VIEW_PRIORITY);
    s.bDisplayRetrieveDataMsg = TRUE;
  }
  signal(SEMA_VIEW_UPDATE);
}

void T_SATWEATHER_vDrawRetrievingData(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  U_DIALOG_vDrawDialog(pBitmap, "Retrieving Data", std_16x17_font_def_ptr.load(), 0, 400, nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_SATWEATHER_vClearNVM(void) {
  void *pvMsg = T_SATWEATHER_pvNewMessage(CMD_ID_SATWEATHER_DIAGNOSTIC_CLEAR_NVM, sizeof(GENERIC_MESSAGE));
  if (pvMsg != nullptr) T_SATWEATHER_vPost(M_SATWEATHER_DATA, pvMsg);
}

void T_SATWEATHER_vCancelConf(void) { popConf(); }

void T_SATWEATHER_vRequestInfo(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM) {
  T_SATWEATHER_DATA_vRequestInfoData(pptMM, ppos, s32MaxDiffMM);
}

void T_SATWEATHER_vWeatherInfoNearestCity(void) { postInfoMenu(INFO_MENU_NEAREST_CITY); }
void T_SATWEATHER_vWeatherInfoNearestLightning(void) { postInfoMenu(INFO_MENU_NEAREST_LIGHTNING); }
void T_SATWEATHER_vWeatherInfoNearestStorm(void) { postInfoMenu(INFO_MENU_NEAREST_STORM); }
void T_SATWEATHER_vWeatherInfoNearestStrongWeather(void) { postInfoMenu(INFO_MENU_NEAREST_WEATHER); }

void T_SATWEATHER_vCaptureLoopPlaybackFrame(void) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  const U8 u8Idx = s.nNextLoopPlaybackImageCaptureIdx % SATWEATHER_LOOP_COPIES;
  U32 u32Time = 0;
  fetchU32("IDTM", &u32Time);
  s.au32LoopPlaybackImageTimestamp[u8Idx] = u32Time;
  std::memcpy(g_aSatWeatherTileSets[u8Idx], g_aSatWeatherTileSets[SATWEATHER_LIVE_SET], sizeof(SATWEATHER_TILE_SET));
  T_SATWEATHER_DATA_vCaptureLoopPlaybackData(u8Idx);
  s.nNextLoopPlaybackImageCaptureIdx = static_cast<U8>((u8Idx + 1) % SATWEATHER_LOOP_COPIES);
}

void T_SATWEATHER_vHandleMessage(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (s.pSatLoopPlaybackTimer != nullptr) L_TIMER_Stop(s.pSatLoopPlaybackTimer);
      break;
    case CMD_ID_RESET_POS: T_SATWEATHER_vSetDefaults(TRUE); break;
    case CMD_ID_RUN_SYSTEM: handleRunSystem(); break;
    case CMD_ID_UNIT_FOUND: T_SATWEATHER_vHandleUnitFound(static_cast<const MSG_UNIT_FOUND *>(pvMsg)->state); break;
    case CMD_ID_NEW_DATA: handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pvMsg)); break;
    case CMD_ID_KEY_CHANGE: handleKey(static_cast<const MSG_KEY_CHANGE *>(pvMsg)); break;
    case CMD_ID_SATWEATHER_INFO_MENU: handleInfoMenu(static_cast<const MSG_SATWEATHER_INFO_MENU *>(pvMsg)); break;
    case CMD_ID_SATWEATHER_INFO_MENU_RESPONSE:
      handleInfoMenuResponse(static_cast<const MSG_SATWEATHER_INFO_MENU_RESPONSE *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_INFO_RESPONSE:
      T_SATWEATHER_vHandleInfoResponse(static_cast<const MSG_SATWEATHER_INFO_RESPONSE *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_OVERLAY_NEW_DATA:
      T_SATWEATHER_vRequestNewData(static_cast<const MSG_SATWEATHER_OVERLAY_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_WARNING_ALERT:
      handleWarningAlert(static_cast<const MSG_SATWEATHER_WARNING_ALERT *>(pvMsg));
      break;
    case CMD_ID_SATWEATHER_OVERLAY_TILE_RESPONSE:
      T_SATWEATHER_vFillTile(static_cast<const MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *>(pvMsg));
      signal(SEMA_VIEW_UPDATE);
      break;
    default:
      if (pHeader->Cmd == CMD_ID_SATWEATHER_VIEW_MOVED) {
        T_SATWEATHER_vHandleViewMoved(static_cast<const MSG_SATWEATHER_VIEW_MOVED *>(pvMsg));
      }
      break;
  }
}

void T_SATWEATHER_vResetStateForTest(void) {
  SATWEATHER_TASK_STATE &s = g_SatWeather;
  s = SATWEATHER_TASK_STATE{};
  s.bDisplayCurrentData = TRUE;
  s.bDisplayLegend = TRUE;
  s.nPlaybackLoopIdx = SATWEATHER_LIVE_SET;
  s.nLoopPlaybackRepeatCount = 2;
  std::memset(s.as8WarningAndAlertType, 0xFF, sizeof s.as8WarningAndAlertType);
  const auto half = [](SATWEATHER_ICON_ID e, U8 *pH, U8 *pW) {
    *pH = static_cast<U8>(T_SATWEATHER_nIconHeight(e) >> 1);
    *pW = static_cast<U8>(T_SATWEATHER_nIconWidth(e) >> 1);
  };
  half(SATOV_STORM20, &s.u8StormIconHalfHeight, &s.u8StormIconHalfWidth);
  half(SATOV_LIGHTNING, &s.u8LightningIconHalfHeight, &s.u8LightningIconHalfWidth);
  half(SATOV_HAIL5, &s.u8HailNowIconHalfHeight, &s.u8HailNowIconHalfWidth);
  half(SATOV_STORM5, &s.u8ShearNowIconHalfHeight, &s.u8ShearNowIconHalfWidth);
  half(SATOV_HAIL15, &s.u8HailIconHalfHeight, &s.u8HailIconHalfWidth);
}

void T_SATWEATHER_vMain(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TX05"), M_SATWEATHER, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the SatWeather Task Maibox");
  }
  if (H_DATABASE_bUpdateEverythingU32(FCID("XX05"), M_SATWEATHER_DATA, P_NORMAL, D_MAILBOX, kSatWeatherName,
                                      DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the SatWeather Accessory");
  }
  T_SATWEATHER_vSetDefaults(FALSE);
  for (const auto &acKey : kWatched) H_DATABASE_bRegisterForDataWithConditions(FCID(acKey), M_SATWEATHER, TRUE, FALSE, FALSE);
  writeU32("IXCC", 7, P_NORMAL);
  writeBool("IXCL", FALSE, P_NORMAL);
  writeU32("IXCV", 0, P_NORMAL);
  writeU32("IXCW", 0, P_NORMAL);
  writeU32("IXFW", 0, P_NORMAL);
  writeBool("IXFS", FALSE, P_NORMAL);
  T_SATWEATHER_vResetStateForTest();
  U32 u32 = 1;
  fetchU32("SWLL", &u32);
  g_SatWeather.bDisplayLegend = u32 != 0 ? TRUE : FALSE;
  T_SATWEATHER_vSetLegend();
  u32 = 1;
  fetchU32("SWLC", &u32);
  g_SatWeather.bDisplayCurrentData = u32 != 0 ? TRUE : FALSE;
  u32 = 0;
  fetchU32("SWLD", &u32);
  g_SatWeather.nDetailLevel = u32;
  u32 = 0;
  fetchU32("SWLP", &u32);
  g_SatWeather.bWeatherLoopPlayback = static_cast<BOOLEAN>(static_cast<U8>(u32));
  log_me("weather task running");
  static const SEMA kWaitList[] = {SEMA_MBOX_SATWEATHER, SEMA_TIMER_SATWEATHER, SEMA_TIMER_SAT_LOOP_PLAYBACK, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWaitList);
    if (sema == SEMA_TIMER_SAT_LOOP_PLAYBACK) {
      T_SATWEATHER_vCaptureLoopPlaybackFrame();
    } else if (sema == SEMA_TIMER_SATWEATHER) {
      T_SATWEATHER_DATA_vVerifyAlertDisplayList();
    } else {
      while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER)) {
        T_SATWEATHER_vHandleMessage(pvMsg);
        H_MEMORY_vDumpMail(pvMsg);
      }
    }
  }
}
