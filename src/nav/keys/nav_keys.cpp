// The navigation task's key handler and the zoom keys. A zoom changes the scale of the pane in view on the
// release of a brief press; a press the once-a-second update marked held changes nothing.
#include "nav/keys/nav_keys.h"

#include "chart/info/nav_info.h"
#include "nav/menus/nav_menus.h"
#include "chart/view/chart_task_state.h"
#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "nav/keys/nav_key_settings.h"
#include "kernel/tick.h"
#include "nav/goto/nav_goto.h"
#include "nav/keys/nav_cursor.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "weather/satweather_nav.h"
#include "nav/marks/nav_mark.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/nav_titles.h"
#include "nav/nav_update.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navmgr/nav_edit.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "settings/database.h"
#include "ui/info/info.h"
#include "ui/menu/menu.h"

namespace {

void click(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// One step of a scale key within its limits; TRUE when it changed.
bool stepScale(FOURCHARID fcid, bool bIn, S32 nInAbove, S32 nOutAtMost) {
  S32 n = 0;
  if (!H_DATABASE_bFetchS32(fcid, &n, nullptr, nullptr)) return false;
  if (bIn && n > nInAbove) {
    H_DATABASE_bUpdateValueS32(fcid, n - 1, P_NORMAL);
    return true;
  }
  if (!bIn && n <= nOutAtMost) {
    H_DATABASE_bUpdateValueS32(fcid, n + 1, P_NORMAL);
    return true;
  }
  return false;
}

// A decrement of a chart scale starts the chart's zoom animation afresh.
void restartZoom(FOURCHARID fcidZoom, FOURCHARID fcidScale, FOURCHARID fcidTimer) {
  H_DATABASE_bUpdateValueU32(fcidZoom, 1, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(fcidScale, 0.0f, P_NORMAL);
  H_DATABASE_bUpdateValueU32(fcidTimer, 0, P_NORMAL);
}

void changeScale(bool bIn) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
  FOURCHARID fcid = FCID("SNCS");
  if (eView == BIRDS_EYE_VIEW_PRIORITY || (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && eSplit == SPLIT_LEFT_WINDOW)) {
    fcid = FCID("SNBS");
  } else if (eView == CHART_PLUS_CHART_VIEW_PRIORITY && eSplit == SPLIT_LEFT_WINDOW) {
    fcid = FCID("SNCL");
  } else if (T_NAV_WEATHER_bIsMyWeatherCursorView(eView, eSplit)) {
    click(stepScale(FCID("SNCW"), bIn, 13, 21));
    return;
  }
  const bool bChanged = stepScale(fcid, bIn, NAV_s32LeastChartScale(), NAV_MAX_CHART_SCALE - 1);
  if (bChanged && bIn && fcid == FCID("SNCS")) restartZoom(FCID("KZMC"), FCID("KSMC"), FCID("KTMC"));
  if (bChanged && bIn && fcid == FCID("SNCL")) restartZoom(FCID("KZLC"), FCID("KSLC"), FCID("KTLC"));
  if (bChanged && T_INFO_bFCIDNonZero(FCID("INIP"))) H_DATABASE_bUpdateValueBoolean(FCID("IARO"), TRUE, P_NORMAL);
  click(bChanged);
}

void zoom(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->state == KEY_DOWN) {
    // 0 means no press pending, so a press at that very millisecond is taken one later.
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    NAV_vSetZoomKeyDownTime(u32Now != 0 ? u32Now : 1);
    T_CHART_vChartDeclutterHandleZoom();
    return;
  }
  H_DATABASE_bUpdateValueBoolean(FCID("KZHD"), FALSE, P_NORMAL);
  if (NAV_u32ZoomKeyDownTime() == 0) {
    T_CHART_vChartDeclutterHandleZoom();
    return;
  }
  changeScale(pMsg->key == KEY_BIT_ZOOM_IN);
  NAV_vSetZoomKeyDownTime(0);
  T_CHART_vChartDeclutterHandleZoom();
}

void info(void) {
  if (T_NAV_WEATHER_bIsMyWeatherCursorView(UNKNOWN_VIEW, UNKNOWN_VIEW)) {
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State != 6) {
      T_NAV_WEATHER_vHandleSatWeatherInfo();
    } else {
      click(false);
    }
    return;
  }
  if (!NAV_SNAPSHOT_bThumbnailPreview()) {
    T_NAV_vHandleInfo();
    return;
  }
  static MENU_TITLE const kShown[] = {&Chart_Info, &View_Snapshot};
  U_MENU_ActivateInfoMenu(&Waypoint_Info, kShown, 2);
  click(true);
}

}  // namespace

void T_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (NAV_UPDATE_bTrackingWarningPendingAndShown()) {
    U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
    NAV_UPDATE_vTrackingWarningRemoved();
    U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_BIT_EXIT);
    return;
  }
  if (T_NAV_CONF_bHandleKeys(pMsg) || T_NAV_GROUP_bHandleKeys(pMsg) || T_NAV_EDIT_bHandleKeys(pMsg) ||
      T_NAV_INFO_bHandleKeys(pMsg)) {
    return;
  }
  if (NAV_SNAPSHOT_bPreviewShown()) {
    if (pMsg->key == KEY_BIT_EXIT) {
      T_NAV_vUnRegisterSnapshotPreviewLayer();
      click(true);
    } else {
      click(false);
    }
    return;
  }
  switch (pMsg->key) {
    case KEY_BIT_EXIT:
      if (NAV_bIsTrue(FCID("ICAC"))) {
        T_NAV_vMakeCursorInactive();
        click(true);
      } else {
        click(false);
      }
      break;
    case KEY_BIT_CURSOR:
      NAV_vHandleCursorKey(pMsg);
      break;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
      zoom(pMsg);
      break;
    case KEY_BIT_MARK: {
      U32 u32Choice = 0;
      if (H_DATABASE_bFetchU32(FCID("STOS"), &u32Choice, nullptr, nullptr) && u32Choice == 1) {
        T_NAV_GROUP_vSelectWaypointIconForMark();
      } else {
        T_NAV_vHandleMark();
      }
      break;
    }
    case KEY_BIT_GOTO:
      T_NAV_vHandleGoTo();
      break;
    case KEY_BIT_INFO:
      info();
      break;
    default:
      click(false);
      break;
  }
}
