// The navigation task's own entries in the menus: AIS, alarm distances, chart detail level, lake list, the
// cursor-to quick item and its choosers, the depth-chart base and overlay choices, and the removal of quick items.
#pragma once
#include "corvan/types.h"
#include "settings/language.h"

// The folder kinds of the user's recorded depth charts; a row's value is its row number.
struct MAPPELIN_LAYER {
  const ARRAY_OF_STRING_PTRS *pTitle;
  U32 u32Value;
};
constexpr U32 NAV_MAPPELIN_LAYER_COUNT = 63;
extern const MAPPELIN_LAYER MappelinLayers[NAV_MAPPELIN_LAYER_COUNT];

// Titles that other modules name when they find these items (the menu task matches the address).
extern const ARRAY_OF_STRING_PTRS Chart_Detail_Level;
extern const ARRAY_OF_STRING_PTRS Cursor_To;
extern const ARRAY_OF_STRING_PTRS Cursor_To_Waypoint;
extern const ARRAY_OF_STRING_PTRS AIS_Menu;

void T_NAV_vSetupAISMenuItems(void);
// The AIS submenu exists (the Info key offers the nearest target vessel then).
BOOLEAN T_NAV_bAISMenusRegistered(void);
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove);
void T_NAV_vRegisterChartDetailMenuItem(void);
void T_NAV_vRegisterLakeList(void);
void T_NAV_vSelectLakeListToCursorTo(void);
void T_NAV_vCursorToLakeList(U32 nIndex);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);
void T_NAV_vSelectWaypointToCursorTo(void);
void T_NAV_vSelectTWRPointToCursorTo(void);
void T_NAV_vSelectPointToGoTo(void);
void T_NAV_vRegisterWaypointAndRouteMenuItems(void);
void T_NAV_vRegisterBaseChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, BOOLEAN Zephrin_Menu);
void T_NAV_vRegisterOverlayChartMenuItem(U32 TotalFoldersDevice0, U32 TotalFoldersDevice1, BOOLEAN Zephrin_Menu);
// Called with the state of the sonar keys; changes no view, layer, menu or setting.
void T_NAV_vEnableSonarAdvancedDisplays(BOOLEAN bEnable, U32 u32Transducer);
void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Current_Traveling_Route_Menu(void);

// The highest chart scale the zoom keys give; the tables indexed by the scale keys end there.
constexpr S32 NAV_MAX_CHART_SCALE = 25;
// The lowest one: a step higher while a chart card is open.
S32 NAV_s32LeastChartScale(void);

// Tests: the module's flags back to power-on.
void NAV_MENUS_vResetForTest(void);
