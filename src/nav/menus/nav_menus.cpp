// The navigation task's own menu entries: AIS, alarm distances, chart detail level, lake list, the cursor-to quick
// item with its choosers, the go-to chooser and the removal of the quick items that follow the stored data.
#include "nav/menus/nav_menus.h"
#include "nav/menus/nav_cursor_to.h"

#include <atomic>
#include <mutex>

#include "chart/info/chart_info_task.h"
#include "chart/lake/chart_generic.h"
#include "chart/layers/chart_layer.h"
#include "autopilot/nav_vantrel.h"
#include "draw/icon_data.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/ais/nav_ais.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navmgr/dialogs/nav_lake_picker.h"
#include "navmgr/dialogs/nav_point_picker.h"
#include "navmgr/nav_wpt_picker.h"
#include "radar/radar.h"
#include "settings/database.h"
#include "ui/menu/menu.h"

const ARRAY_OF_STRING_PTRS Chart_Detail_Level = SAME22("Chart Detail Level");
const ARRAY_OF_STRING_PTRS Cursor_To = SAME22("Cursor To");
const ARRAY_OF_STRING_PTRS Cursor_To_Waypoint = SAME22("Cursor To Waypoint");
const ARRAY_OF_STRING_PTRS AIS_Menu = SAME22("AIS");

namespace {

const ARRAY_OF_STRING_PTRS Tracking_Target = SAME22("Tracking Target");
const ARRAY_OF_STRING_PTRS CPA_Limits = SAME22("CPA Limits");
const ARRAY_OF_STRING_PTRS Target_List = SAME22("Target List");
const ARRAY_OF_STRING_PTRS Target_Course_Line = SAME22("Target Course Line");
const ARRAY_OF_STRING_PTRS MMSI_Label = SAME22("MMSI Label");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const ARRAY_OF_STRING_PTRS On_Text = SAME22("On");
const ARRAY_OF_STRING_PTRS Sixty_Minutes = SAME22("60:00");
const ARRAY_OF_STRING_PTRS Detail_Basic = SAME22("Basic");
const ARRAY_OF_STRING_PTRS Detail_Navigation = SAME22("Navigation");
const ARRAY_OF_STRING_PTRS Detail_Underwater = SAME22("Underwater");
const ARRAY_OF_STRING_PTRS Detail_All = SAME22("All");
const ARRAY_OF_STRING_PTRS Detail_Custom = SAME22("Custom");
const ARRAY_OF_STRING_PTRS Select_Lake = SAME22("Select Lake to Move Cursor To");
const ARRAY_OF_STRING_PTRS Lake_List_Empty = SAME22("Lake List Empty");
const ARRAY_OF_STRING_PTRS Select_Waypoint_To_Cursor = SAME22("Select Waypoint To Move Cursor To");
const ARRAY_OF_STRING_PTRS No_Saved_Waypoints = SAME22("No Saved Waypoints Available");
const ARRAY_OF_STRING_PTRS Select_Point_To_Cursor = SAME22("Select Point To Cursor To");
const ARRAY_OF_STRING_PTRS Select_Point_To_Go_To = SAME22("Select Point to Go To");

const ARRAY_OF_STRING_PTRS *const kOffOn[] = {&Off_Text, &On_Text};
const ARRAY_OF_STRING_PTRS *const kHiddenVisible[] = {&Hidden, &Visible};
const U32 kZeroOne[] = {0, 1};
const MENU_LIMITS kCourseLine[] = {{U_NONE, 0.0f, 3600.0f, 10.0f}};
const MENU_LIMITS kAlarmDistance[] = {
    {U_METRES, 0.0f, 1000.0f, 10.0f}, {U_FEET, 0.0f, 3000.0f, 25.0f}, {U_NONE, 0.0f, 1000.0f, 10.0f}};
const ARRAY_OF_STRING_PTRS *const kDetailChoices[] = {&Detail_Basic, &Detail_Navigation, &Detail_Underwater,
                                                      &Detail_All, &Detail_Custom};
const U32 kDetailValues[] = {0, 1, 2, 3, 4};

std::atomic<BOOLEAN> s_bAISMenusRegistered{FALSE};
std::atomic<const ARRAY_OF_STRING_PTRS *> s_pCursorToWaypointMenuName{nullptr};

void goodClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void badClick(void) { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

bool validU32(const char (&acKey)[5], U32 *pu32) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID(acKey), pu32, &bValid, nullptr) && bValid;
}
bool readTrue(const char (&acKey)[5]) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(acKey), &b, nullptr, nullptr) && b;
}
bool nonZero(const char (&acKey)[5]) {
  U32 u32 = 0;
  return H_DATABASE_bFetchU32(FCID(acKey), &u32, nullptr, nullptr) && u32 != 0;
}

// Something for the cursor-to item to move to.
bool somethingToMoveTo(void) {
  return T_NAV_bWaypointsExist() || (U_NAV_VANTREL_bIsVantrelConnectedBefore() && T_NAV_TWR_bWendrixExist());
}

void lakeChosen(U16 u16Lake) { T_NAV_vCursorToLakeList(u16Lake); }
void waypointChosen(U16 u16Link) { T_NAV_vCursorToWaypoint(u16Link); }

}  // namespace

// ---- AIS and alarms ----

void T_NAV_vSetupAISMenuItems(void) {
  // The menu task reads the names after this returns.
  static const ARRAY_OF_STRING_PTRS *const names[1] = {&AIS_Menu};
  U_MENU_bRegisterMainSubMenu(&AIS_Menu, &Accessories, MENU_AIS, names, names, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&Tracking_Target, &AIS_Menu, nullptr, MENU_AIS_TRACK_OPTION, FCID("SAIS"), 2,
                                      kOffOn, kZeroOne, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&CPA_Limits, &AIS_Menu, nullptr, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit, FALSE,
                                    M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&Target_List, &AIS_Menu, nullptr, MENU_AIS_TARGET_LIST, T_NAV_vAisTargetList,
                                    FALSE, M_BASIC);
  U_MENU_bRegisterSubMenuSliderMenu(&Target_Course_Line, &AIS_Menu, nullptr, MENU_AIS_COURSE_LINE, FCID("STCL"),
                                    kCourseLine, &Off_Text, &Sixty_Minutes, nullptr, M_BASIC);
  U_MENU_bRegisterSubMenuSelectorMenu(&MMSI_Label, &AIS_Menu, nullptr, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                      kHiddenVisible, kZeroOne, M_BASIC);
  T_CHART_INFO_vAddNearestTargetVessel();
  T_RADAR_vSetAisConnected(1);
  s_bAISMenusRegistered = TRUE;
}

BOOLEAN T_NAV_bAISMenusRegistered(void) { return s_bAISMenusRegistered; }

void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove) {
  if (bRemove) {
    U_MENU_bUnregisterMainMenuItem(&Off_Course_Alarm, &Alarms);
    U_MENU_bUnregisterMainMenuItem(&Arrival_Alarm, &Alarms);
    return;
  }
  U_MENU_bRegisterMainSliderMenu(&Off_Course_Alarm, &Alarms, MENU_OFF_COURSE_ALARM, FCID("SNAO"), kAlarmDistance,
                                 &Off_Text, nullptr, nullptr, M_BASIC);
  U_MENU_bRegisterMainSliderMenu(&Arrival_Alarm, &Alarms, MENU_ARRIVAL_ALARM, FCID("SNAA"), kAlarmDistance, &Off_Text,
                                 nullptr, nullptr, M_BASIC);
}

// ---- Chart detail level and lake list ----

void T_NAV_vRegisterChartDetailMenuItem(void) {
  U_MENU_bUnregisterMainMenuItem(&Chart_Detail_Level, &Chart);
  U32 u32 = 0;
  if (validU32("IPCS", &u32) && u32 == 1) {
    T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
    return;
  }
  if (T_CHART_LAYER_bIsCustomNeeded()) {
    U_MENU_bRegisterMainSelectorMenu(&Chart_Detail_Level, &Chart, MENU_CHART_DETAIL_LEVEL, FCID("SCDL"), 5,
                                     kDetailChoices, kDetailValues, M_BASIC);
    T_CHART_LAYER_vSetupCustomChartLayerMenu(validU32("SCDL", &u32) && u32 == 4 ? TRUE : FALSE);
    return;
  }
  U_MENU_bRegisterMainSelectorMenu(&Chart_Detail_Level, &Chart, MENU_CHART_DETAIL_LEVEL, FCID("SCDL"), 4,
                                   kDetailChoices, kDetailValues, M_BASIC);
  T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
}

void T_NAV_vRegisterLakeList(void) {
  if (U_CHART_GENERIC_nLakeListGetNumberOfRecords() != 0) {
    U_MENU_bRegisterMainActionMenu(&Lake_List, &Chart, MENU_CHART_LOCATIONS, T_NAV_vSelectLakeListToCursorTo, FALSE,
                                   M_BASIC);
  } else {
    U_MENU_bUnregisterMainMenuItem(&Lake_List, &Chart);
  }
}

void T_NAV_vSelectLakeListToCursorTo(void) {
  if (T_NAV_EDIT_bSelectLakeListSetup(lakeChosen, nullptr, &Select_Lake)) {
    goodClick();
  } else {
    T_NAV_vSetNavUIError(&Lake_List_Empty);
    badClick();
  }
}

// ---- Cursor-to quick item and its choosers ----

void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {
  NAV_TASK_STATE &s = NAV_state();
  const bool bSomething = somethingToMoveTo();
  if (bSomething && !s.bCursorToWaypointMenuCreated) {
    const bool bAutopilot = readTrue("IPNE");
    const ARRAY_OF_STRING_PTRS *pTitle = bAutopilot ? &Cursor_To : &Cursor_To_Waypoint;
    const MENU_FUNCTION pfn = bAutopilot ? T_NAV_vSelectTWRPointToCursorTo : T_NAV_vSelectWaypointToCursorTo;
    for (const VIEW_AND_SPLIT &v : s_aChartViews) {
      U_MENU_bRegisterHotActionMenu(pTitle, &CursorTo_icon, MENU_CURSOR_WAYPOINT, pfn, FALSE, M_BASIC, v.eView,
                                    v.eSplit);
    }
    s_pCursorToWaypointMenuName = pTitle;
    s.bCursorToWaypointMenuCreated = TRUE;
  } else if (!bSomething && s.bCursorToWaypointMenuCreated) {
    T_NAV_vUnregister_CursorTo_Waypoint_Menu();
  }
}

void T_NAV_vSelectWaypointToCursorTo(void) {
  if (T_NAV_EDIT_bSelectWaypointSetup(waypointChosen, nullptr, &Select_Waypoint_To_Cursor, TRUE)) {
    goodClick();
  } else {
    T_NAV_vSetNavUIError(&No_Saved_Waypoints);
    badClick();
  }
}

void T_NAV_vSelectTWRPointToCursorTo(void) {
  T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vCursorToTWRPoint, nullptr, &Select_Point_To_Cursor, TRUE, FALSE);
  goodClick();
}

void T_NAV_vSelectPointToGoTo(void) {
  if (T_NAV_bIsMOBInProgress()) {
    T_NAV_vSetNavUINoteWithTimeout(&MOB_In_Progress, nullptr, 2, FALSE);
    badClick();
    return;
  }
  if (T_NAV_bWaypointsExist() || (nonZero("SIUF") && T_NAV_TWR_bWendrixExist())) {
    T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vGoToPoint, nullptr, &Select_Point_To_Go_To, TRUE, TRUE);
    goodClick();
    return;
  }
  T_NAV_vSetNavUIError(&No_Saved_Waypoints);
  badClick();
}

void T_NAV_vRegisterWaypointAndRouteMenuItems(void) {
  U_MENU_bUnregisterMainMenuItem(&Waypoints, &Nav);
  U_MENU_bUnregisterMainMenuItem(&Routes, &Nav);
}

void T_NAV_vEnableSonarAdvancedDisplays(BOOLEAN, U32) {}

// ---- Removals ----

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void) {
  const ARRAY_OF_STRING_PTRS *pTitle = s_pCursorToWaypointMenuName.exchange(nullptr);
  if (pTitle != nullptr) {
    for (const VIEW_AND_SPLIT &v : s_aChartViews) U_MENU_bUnregisterHotMenuItem(pTitle, v.eView, v.eSplit);
  }
  NAV_state().bCursorToWaypointMenuCreated = FALSE;
}

void T_NAV_vUnregister_Last_Waypoint_Menu(void) {
  NAV_vRemoveFromNavViews(&Waypoint);
  NAV_state().bLastWaypointMenuCreated = FALSE;
}

void T_NAV_vUnregister_Current_Traveling_Route_Menu(void) {
  NAV_vRemoveFromNavViews(&Reverse);
  NAV_state().bCurrentActiveRouteMenuCreated = FALSE;
}

S32 NAV_s32LeastChartScale(void) { return U_CHART_GENERIC_bIsChartCardOpen() ? 9 : 8; }

void NAV_MENUS_vResetForTest(void) {
  s_bAISMenusRegistered = FALSE;
  s_pCursorToWaypointMenuName = nullptr;
}
