// The chart task. Everything here runs in task 13; the flags other tasks read are atomics.
#include "chart/task/chart_task.h"

#include <atomic>
#include <cstring>

#include "card/movinand.h"
#include "chart/chart_images.h"
#include "chart/chart_lock.h"
#include "chart/layers/chart_layer.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_defaults.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_palette.h"
#include "chart/task/chart_render.h"
#include "chart/view/chart_task_state.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "ui/keys/keyboard.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_titles.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "platform/sd.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/menu/menu.h"
#include "view/view.h"

namespace {

const SEMA kWaitList[] = {SEMA_MBOX_CHART, SEMA_CHART_REDRAW, SEMA_CHART_AUTOZOOM_CHECK, SEMA_CHART_CHART_DECLUTTER,
                          0};

constexpr U32 kTickMs = 1000;

TIMER_INFO *s_autozoomblk = nullptr;
TIMER_INFO *s_pRenderTimer = nullptr;
std::atomic<int> s_eOverlayStyle{SUMMIT_OVERLAY_HIDDEN};
std::atomic<U32> s_u32MappelinTotalFolders[2] = {0, 0};
std::atomic<U32> s_ChartSelect{0};
std::atomic<bool> s_bInternalBIC{false};
std::atomic<bool> s_bInternalIsobrix{false};
BOOLEAN (*s_pfnBackgroundRender)(S32, CHART_TYPE, BOOLEAN) = T_CHART_bBackgroundRender;
SPLIT_WINDOW_TYPE s_ActiveSide = SPLIT_FULL_WINDOW;
U32 s_RightCardSlotSelected = 0;

void fatal(const char *pcText) {
  ERROR_error(__FILE__, __LINE__, pcText);
  U_RESET_vReset();
}

void registerChange(FOURCHARID fcid) { H_DATABASE_bRegisterForDataWithConditions(fcid, M_CHART, TRUE, FALSE, FALSE); }

bool fetchU32(FOURCHARID fcid, U32 *pu32) { return H_DATABASE_bFetchU32(fcid, pu32, nullptr, nullptr) != FALSE; }
bool fetchS32(FOURCHARID fcid, S32 *ps32) { return H_DATABASE_bFetchS32(fcid, ps32, nullptr, nullptr) != FALSE; }
bool fetchBool(FOURCHARID fcid, BOOLEAN *pb) { return H_DATABASE_bFetchBoolean(fcid, pb, nullptr, nullptr) != FALSE; }
void writeU32(FOURCHARID fcid, U32 u32) { H_DATABASE_bUpdateValueU32(fcid, u32, P_NORMAL); }

void installPaletteFromSetting(void) {
  U32 u32Palette = 0;
  if (fetchU32(FCID("SPAL"), &u32Palette)) T_CHART_vInstallPalette(u32Palette);
}

// Marks every pane's saved picture stale and asks for a frame.
void redraw(void) {
  for (S32 n = 0; n < CHART_PANES; ++n) T_CHART_vInvalidateSavedBitmap(static_cast<CHART_PANE>(n));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void abortRender(BOOLEAN bInRender) {
  if (bInRender) T_CHART_vRequestAbort();
}

// The common row of the settings table: new images, the render stopped, every pane redrawn.
void invalidateAbortRedraw(BOOLEAN bInRender) {
  T_CHART_vInvalidateImages();
  abortRender(bInRender);
  redraw();
}

// A reload frees the map directories and resets the image list that a render in progress is using: asked from
// a render's checkpoint, it stops the render and runs once the render has returned.
bool s_bReloadPending = false;
BOOLEAN s_bReloadZephrin = FALSE;

void reloadCharts(BOOLEAN bZephrin) {
  if (T_CHART_bRendering()) {
    s_bReloadPending = true;
    s_bReloadZephrin = s_bReloadZephrin || bZephrin ? TRUE : FALSE;
    T_CHART_vRequestAbort();
    log_me("[%d]%s: chart reload held back until the render has stopped\n", __LINE__, __func__);
    return;
  }
  T_CHART_vReloadCharts(nCurrentLanguage(), bZephrin);
}

void runPendingReload(void) {
  if (!s_bReloadPending || T_CHART_bRendering()) return;
  s_bReloadPending = false;
  const BOOLEAN bZephrin = s_bReloadZephrin;
  s_bReloadZephrin = FALSE;
  T_CHART_vReloadCharts(nCurrentLanguage(), bZephrin);
}

bool cardPresent(CARD_PRESENT eType) {
  return eType == MMC_CARD_PRESENT || eType == SD_CARD_PRESENT || eType == HCSD_CARD_PRESENT ||
         eType == CHART_CARD_PRESENT;
}

void scanSlot(U32 u32Device) {
  T_CHART_vSetSlotInserted(u32Device, TRUE);
  const U32 u32Folders = T_CHART_u32ScanMappelinFolders(u32Device);
  log_me("[%d]%s: total number of folders found in device %u = %u\n", __LINE__, __func__, u32Device, u32Folders);
}

void runSystem(void) {
  for (FOURCHARID fcid : {FCID("CSD0"), FCID("CSD1"), FCID("SPOT"), FCID("SPCO")}) registerChange(fcid);
  U32 u32Style = 0;
  if (!fetchU32(FCID("SPCO"), &u32Style)) u32Style = 0;
  s_eOverlayStyle = static_cast<int>(u32Style);
  for (U32 u32Device = 0; u32Device < 2; ++u32Device) {
    if (cardPresent(DD_SD_eReadCardType(u32Device))) scanSlot(u32Device);
  }
  if (T_CHART_vGetMappelinMask(0) != 0) {
    T_CHART_vResetMappelinDB(0, FALSE);
  } else if (T_CHART_vGetMappelinMask(1) != 0) {
    T_CHART_vResetMappelinDB(1, FALSE);
  }
  reloadCharts(FALSE);
}

bool bothSlotsAndNoFolders(void) {
  return DD_SD_eReadCardType(0) != NO_CARD_PRESENT && DD_SD_eReadCardType(1) != NO_CARD_PRESENT &&
         T_CHART_vGetMappelinMask(0) == 0 && T_CHART_vGetMappelinMask(1) == 0;
}

void removeLayerMenuItems(void) {
  U_MENU_bUnregisterMainMenuItem(&Base_Layer, &Chart);
  U_MENU_bUnregisterMainMenuItem(&Overlay_Transparency, &Chart);
  U_MENU_bUnregisterMainMenuItem(&Overlay, &Chart);
}

// 'CCAB' / 'CARB': the base layer of the left (main) or right pane.
void baseLayerKey(U32 u32Value, BOOLEAN bRight) {
  CHART_MAPPELIN_PANE pane;
  T_CHART_vGetMappelinPane(bRight, &pane);
  if (u32Value == MAPPELIN_SAT_LAND || u32Value == MAPPELIN_SAT_CONTOUR) {
    T_CHART_vInvalidateChartImages();
    T_CHART_vBaseLayerSwitch(2, pane.sBase_MappelinPath, bRight);
    T_CHART_vSetMappelinSatellite(bRight, u32Value == MAPPELIN_SAT_LAND ? 1 : 2);
    T_CHART_vSetMappelinOverlayLayer(bRight, 1);
    T_CHART_vSetMappelinAlpha(bRight, 255);
    return;
  }
  U32 u32Overlay = 0;
  fetchU32(bRight ? FCID("CARO") : FCID("CCAO"), &u32Overlay);
  T_CHART_vSetMappelinOverlayLayer(bRight, u32Overlay);
  U32 u32Percent = 0;
  fetchU32(bRight ? FCID("CART") : FCID("CALT"), &u32Percent);
  T_CHART_vSetMappelinAlpha(bRight, u32Value == 1 ? 255 : static_cast<U8>(u32Percent * 255 / 100));
  if (bRight) log_me("[%d]%s: CARB is %u\n", __LINE__, __func__, u32Value);
  T_CHART_vBaseLayerSwitch(u32Value, pane.sBase_MappelinPath, bRight);
  T_CHART_vSetMappelinSatellite(bRight, 0);
}

// 'CCAO' / 'CARO': the overlay layer.
void overlayLayerKey(U32 u32Value, BOOLEAN bRight) {
  T_CHART_vInvalidateChartImages();
  U32 u32Base = 0;
  fetchU32(FCID("CCAB"), &u32Base);
  if (u32Base == MAPPELIN_SAT_LAND || u32Base == MAPPELIN_SAT_CONTOUR) {
    T_CHART_vSetMappelinSatellite(bRight, u32Base == MAPPELIN_SAT_LAND ? 1 : 2);
    return;
  }
  T_CHART_vSetMappelinSatellite(bRight, 0);
  T_CHART_vSetMappelinOverlayLayer(bRight, u32Value);
  CHART_MAPPELIN_PANE pane;
  T_CHART_vGetMappelinPane(bRight, &pane);
  T_CHART_vBaseLayerSwitch(u32Base, pane.sBase_MappelinPath, bRight);
  T_CHART_vOverlaySwitch(u32Base, u32Value, pane.sBase_MappelinPath, pane.sOverlay_MappelinPath, bRight);
}

bool isLayerKey(FOURCHARID fcid) {
  return (fcid & 0xFFFFu) == (FCID("JL00") & 0xFFFFu) && ((fcid >> 16) & 0xFF) >= '0' &&
         ((fcid >> 16) & 0xFF) <= '9' && ((fcid >> 24) & 0xFF) >= '0' && ((fcid >> 24) & 0xFF) <= '9';
}

void newData(const MESSAGE_NEW_DATA *pMsg, BOOLEAN bInRender) {
  const FOURCHARID fcid = pMsg->FourCharId;
  const U32 u32Value = pMsg->dbValue.u32Val;
  switch (fcid) {
    case FCID("SCMB"): case FCID("SCBC"): case FCID("SCDC"): case FCID("SCHD"): case FCID("SCSD"):
    case FCID("IPCG"): case FCID("SCLG"): case FCID("SCCL"): case FCID("SCSN"): case FCID("SCLO"):
    case FCID("SCCP"): case FCID("YUDP"): case FCID("SCHR"): case FCID("SCSS"): case FCID("SPOT"):
    case FCID("SCHZ"):
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SPCO"):
      s_eOverlayStyle = static_cast<int>(u32Value);
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SNCS"):
    case FCID("SNCL"):
      abortRender(bInRender);
      // The navigation task may be loading or changing the waypoint tables meanwhile.
      L_MUTEX_LockWait(RES_NAV_DATA);
      T_NAV_TWR_vDeclutterWaypointsScan(fcid == FCID("SNCS") ? DCLTR_TABLE_RIGHT : DCLTR_TABLE_LEFT);
      L_MUTEX_Unlock(RES_NAV_DATA);
      redraw();
      return;
    case FCID("INCN"):
    case FCID("SNCW"):
      abortRender(bInRender);
      redraw();
      return;
    case FCID("SUDS"):
      redraw();
      return;
    case FCID("SLNG"):
      T_NAV_vRegisterChartDetailMenuItem();
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SCNP"):
      log_me("[%d]%s: call T_CHART_vReloadCharts\n", __LINE__, __func__);
      reloadCharts(FALSE);
      T_NAV_vRegisterChartDetailMenuItem();
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SCSL"):
      s_ChartSelect = u32Value;
      log_me("[%d]%s: s_ChartSelect = %d\n", __LINE__, __func__, static_cast<S32>(u32Value));
      removeLayerMenuItems();
      reloadCharts(FALSE);
      T_NAV_vRegisterChartDetailMenuItem();
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SCDL"):
      T_CHART_LAYER_vSetupCustomChartLayerMenu(u32Value == 4 ? TRUE : FALSE);
      invalidateAbortRedraw(bInRender);
      return;
    case FCID("SPAL"):
      abortRender(bInRender);
      T_CHART_vInvalidateImages();
      T_CHART_vInvalidateSavedBitmap(CHART_PANE_MAIN);
      T_CHART_vInvalidateSavedBitmap(CHART_PANE_LEFT);
      installPaletteFromSetting();
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return;
    case FCID("CSD0"):
    case FCID("CSD1"): {
      const U32 u32Device = fcid == FCID("CSD0") ? 0 : 1;
      if (u32Value != 0) {
        scanSlot(u32Device);
      } else {
        T_CHART_vSetSlotInserted(u32Device, FALSE);
        s_u32MappelinTotalFolders[u32Device] = 0;
      }
      reloadCharts(FALSE);
      abortRender(bInRender);
      T_NAV_vRegisterChartDetailMenuItem();
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return;
    }
    case FCID("SAZM"):
      if (u32Value != 0) {
        T_CHART_vSetUpdateAutoZoomScale();
        if (s_autozoomblk != nullptr) L_TIMER_Start(s_autozoomblk, 0, kTickMs, SEMA_CHART_AUTOZOOM_CHECK);
      } else if (s_autozoomblk != nullptr) {
        L_TIMER_Stop(s_autozoomblk);
      }
      for (FOURCHARID k : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")}) writeU32(k, 0);
      H_DATABASE_bUpdateValueFloat(FCID("KSMC"), 0.0f, P_NORMAL);
      H_DATABASE_bUpdateValueFloat(FCID("KSLC"), 0.0f, P_NORMAL);
      return;
    case FCID("KZHD"): {
      BOOLEAN bAutoRoute = FALSE;
      if (u32Value != 0 && fetchBool(FCID("IARO"), &bAutoRoute) && bAutoRoute) {
        H_DATABASE_bUpdateValueBoolean(FCID("IARO"), FALSE, P_NORMAL);
      }
      return;
    }
    case FCID("SCOR"):
      if (u32Value == 2) {
        float fHeading = 0.0f;
        if (T_CHART_bGetFrozenHeading(&fHeading)) return;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, &bValid, nullptr) && bValid) {
          float fCompass = 0.0f;
          if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) fHeading = fCompass;
          T_CHART_vSetFrozenHeading(TRUE, fHeading);
        }
      } else {
        T_CHART_vSetFrozenHeading(FALSE, 0.0f);
      }
      return;
    case FCID("CVAS"): {
      s_ActiveSide = static_cast<SPLIT_WINDOW_TYPE>(u32Value);
      S32 s32View = 0;
      fetchS32(FCID("CVEW"), &s32View);
      if (s32View == CHART_PLUS_CHART_VIEW_PRIORITY && bothSlotsAndNoFolders()) T_CHART_vSwitchDualMMC(s_ActiveSide);
      return;
    }
    case FCID("CACR"): {
      log_me("[%d]%s: Card selected is %u\n", __LINE__, __func__, u32Value);
      s_RightCardSlotSelected = u32Value;
      U_MENU_bUnregisterHotMenuItem(&Base_Layer, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
      U_MENU_bUnregisterHotMenuItem(&Overlay_Transparency, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
      U_MENU_bUnregisterHotMenuItem(&Overlay, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
      S32 s32View = 0;
      fetchS32(FCID("CVEW"), &s32View);
      if (T_CHART_vGetMappelinMask(0) != 0 || T_CHART_vGetMappelinMask(1) != 0) {
        writeU32(FCID("CARB"), u32Value);
      } else if (s32View == CHART_PLUS_CHART_VIEW_PRIORITY && DD_SD_eReadCardType(0) != NO_CARD_PRESENT &&
                 DD_SD_eReadCardType(1) != NO_CARD_PRESENT) {
        T_CHART_vSwitchDualMMC(s_ActiveSide);
      }
      reloadCharts(TRUE);
      return;
    }
    case FCID("CCAB"):
      baseLayerKey(u32Value, FALSE);
      return;
    case FCID("CARB"):
      baseLayerKey(u32Value, TRUE);
      return;
    case FCID("CCAO"):
      overlayLayerKey(u32Value, FALSE);
      return;
    case FCID("CARO"):
      overlayLayerKey(u32Value, TRUE);
      return;
    case FCID("CALT"):
    case FCID("CART"): {
      const U8 u8Alpha = static_cast<U8>(static_cast<unsigned long long>(u32Value) * 255 / 100);
      T_CHART_vSetMappelinAlpha(fcid == FCID("CART"), u8Alpha);
      log_me("[%d]%s: %s opacity %u\n", __LINE__, __func__, fcid == FCID("CART") ? "right" : "left", u8Alpha);
      return;
    }
    default:
      if (isLayerKey(fcid)) {
        T_CHART_LAYER_vProcessLayerChange(fcid, static_cast<BOOLEAN>(u32Value & 0xFF));
        T_NAV_vRegisterChartDetailMenuItem();
        invalidateAbortRedraw(bInRender);
      }
      return;
  }
}

void renderTick(void) {
  if (T_CHART_bCrossSpeedRange()) T_CHART_vSetUpdateAutoZoomScale();
  S32 nScale = 0;
  if (T_CHART_bHasChartInPopupWindow() && fetchS32(FCID("INCN"), &nScale)) {
    s_pfnBackgroundRender(nScale, CHART_TYPE_POPUP, TRUE);
    return;
  }
  if (fetchS32(FCID("SNCS"), &nScale)) s_pfnBackgroundRender(nScale, CHART_TYPE_MAIN, TRUE);
  if (fetchS32(FCID("SNCL"), &nScale)) s_pfnBackgroundRender(nScale, CHART_TYPE_LEFT, TRUE);
  if (fetchS32(FCID("SNCW"), &nScale)) s_pfnBackgroundRender(nScale, CHART_TYPE_WEATHER, FALSE);
}

// A zoom key pressed on a chart suspends auto zoom for 20 ticks.
void autoZoomTick(void) {
  struct Side {
    FOURCHARID press, count;
  };
  for (const Side &s : {Side{FCID("KZMC"), FCID("KTMC")}, Side{FCID("KZLC"), FCID("KTLC")}}) {
    U32 u32Press = 0, u32Count = 0;
    fetchU32(s.press, &u32Press);
    fetchU32(s.count, &u32Count);
    if (u32Press != 1) continue;
    ++u32Count;
    if (u32Count > 19) {
      T_CHART_vSetUpdateAutoZoomScale();
      writeU32(s.press, 0);
      writeU32(s.count, 0);
    } else {
      writeU32(s.count, u32Count);
    }
  }
}

void declutterTick(void) {
  if (!T_CHART_bIsDecluttered()) return;
  U32 u32Mask = 0;
  fetchU32(FCID("SLAY"), &u32Mask);
  U32 u32Detail = 0;
  if (fetchU32(FCID("SCDL"), &u32Detail) && u32Detail == 4) {
    T_CHART_LAYER_vProcessLayerChange(FCID("JL00"), static_cast<BOOLEAN>(u32Mask & 1));
  }
  T_CHART_vInvalidateChartImages();
  T_CHART_vEndDeclutter();
}

}  // namespace

U32 T_CHART_vGetMappelinMask(U32 u32Device) { return u32Device < 2 ? s_u32MappelinTotalFolders[u32Device].load() : 0; }

U32 T_CHART_u32ScanMappelinFolders(U32 u32Device) {
  if (u32Device > 1) return 0;
  const U32 u32Folders = U_CHART_GENERIC_vScanMappelinFolders(static_cast<S32>(u32Device));
  s_u32MappelinTotalFolders[u32Device] = u32Folders;
  return u32Folders;
}

SUMMIT_OVERLAY_STYLE T_CHART_eOverlayStyle(void) { return static_cast<SUMMIT_OVERLAY_STYLE>(s_eOverlayStyle.load()); }
U32 T_CHART_u32ChartSelect(void) { return s_ChartSelect; }
BOOLEAN T_CHART_bInternalHasVendorCharts(void) { return s_bInternalBIC ? TRUE : FALSE; }
BOOLEAN T_CHART_bInternalHasContourCharts(void) { return s_bInternalIsobrix ? TRUE : FALSE; }

void T_CHART_vHandleMail(BOOLEAN bDetailedRenderInProgress) {
  while (void *pvMsg = L_MBOX_Receive(M_CHART)) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(pvMsg);
    switch (pMsg->Cmd) {
      case CMD_ID_SHUTDOWN:
        abortRender(bDetailedRenderInProgress);
        break;
      case CMD_ID_NEW_DATA:
        newData(static_cast<MESSAGE_NEW_DATA *>(pvMsg), bDetailedRenderInProgress);
        break;
      case CMD_ID_RESET_POS:
        T_CHART_vSetDefaultSettings(TRUE);
        break;
      case CMD_ID_RUN_SYSTEM:
        runSystem();
        break;
      default:
        break;
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

void CHART_TASK_vStart(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TCRT"), M_CHART, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    fatal("Somebody else registered the Chart Task Mailbox");
  }
  T_CHART_vSetDefaultSettings(FALSE);
  T_CHART_vInvalidateChartImages();
  for (const char *pcKey : {"KZHD", "SAZM", "SCOR", "SLNG", "SCDL", "SCLG", "SCMB", "SCNP", "SCSS", "SCSD", "YUDP",
                            "SNCS", "SNCL", "INCN", "SNCW", "SUDS", "SCSN", "SCDC", "SCCL", "SCHD", "SCHR", "SCHZ",
                            "SCLO"}) {
    registerChange(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)));
  }
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPCG"), M_CHART, TRUE, TRUE, TRUE);
  for (const char *pcKey : {"CVAS", "CACR", "CCAO", "CCAB", "CALT", "CARO", "CARB", "CART"}) {
    registerChange(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)));
  }
  s_bInternalBIC = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BIC;
  T_CHART_LAYER_vRegisterForDatabaseItems(M_CHART);
  s_bInternalIsobrix = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_ISOBRIX;
  registerChange(FCID("SPAL"));
  installPaletteFromSetting();
  registerChange(FCID("SCSL"));
  U32 u32Select = 0;
  if (!fetchU32(FCID("SCSL"), &u32Select)) u32Select = 0;
  s_ChartSelect = u32Select;
  s_autozoomblk = L_TIMER_Allocate();
  BOOLEAN bAutoZoom = FALSE;
  if (s_autozoomblk != nullptr && fetchBool(FCID("SAZM"), &bAutoZoom) && bAutoZoom) {
    L_TIMER_Start(s_autozoomblk, 0, kTickMs, SEMA_CHART_AUTOZOOM_CHECK);
  }
  s_pRenderTimer = L_TIMER_Allocate();
  if (s_pRenderTimer == nullptr) fatal("No Timers");
  L_TIMER_Start(s_pRenderTimer, 0, kTickMs, SEMA_CHART_REDRAW);
}

void CHART_TASK_vHandleEvent(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_CHART:
      T_CHART_vHandleMail(FALSE);
      break;
    case SEMA_CHART_REDRAW:
      renderTick();
      break;
    case SEMA_CHART_AUTOZOOM_CHECK:
      autoZoomTick();
      break;
    case SEMA_CHART_CHART_DECLUTTER:
      declutterTick();
      break;
    default:
      break;
  }
  runPendingReload();
  if (T_CHART_bTakeInvalidateImages()) T_CHART_vInvalidateChartImages();
}

void CHART_TASK_vRunOnce(void) { CHART_TASK_vHandleEvent(static_cast<SEMA>(L_SEMA_WaitMultiple(kWaitList))); }

void T_CHART_vMain(void) {
  CHART_TASK_vStart();
  for (;;) CHART_TASK_vRunOnce();
}

void T_CHART_vSetOverlayStyleForTest(SUMMIT_OVERLAY_STYLE eStyle) { s_eOverlayStyle = eStyle; }

void CHART_TASK_vSetBackgroundRenderForTest(BOOLEAN (*pfnRender)(S32, CHART_TYPE, BOOLEAN)) {
  s_pfnBackgroundRender = pfnRender != nullptr ? pfnRender : T_CHART_bBackgroundRender;
}

void CHART_TASK_vResetForTest(void) {
  s_pfnBackgroundRender = T_CHART_bBackgroundRender;
  for (TIMER_INFO **pp : {&s_autozoomblk, &s_pRenderTimer}) {
    if (*pp != nullptr) L_TIMER_Release(*pp);
    *pp = nullptr;
  }
  s_eOverlayStyle = SUMMIT_OVERLAY_HIDDEN;
  s_u32MappelinTotalFolders[0] = s_u32MappelinTotalFolders[1] = 0;
  s_ChartSelect = 0;
  s_bReloadPending = false;
  s_bReloadZephrin = FALSE;
  s_ActiveSide = SPLIT_FULL_WINDOW;
  s_RightCardSlotSelected = 0;
  T_CHART_vSetFrozenHeading(FALSE, 0.0f);
  T_CHART_vResetSpeedHistory();
  CHART_RENDER_vResetForTest();
}
