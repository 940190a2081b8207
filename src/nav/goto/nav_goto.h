// Go-to: what the GOTO key means where it is pressed (a waypoint or the cursor position, the routes through the
// cursor waypoint, a recorded path, a depth contour to follow) and the go-to choices of the menus, the point
// chooser and the data manager.
#pragma once
#include "corvan/types.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "settings/language.h"
#include "ui/menu/menu.h"

void T_NAV_vHandleGoTo(void);
// 0xFFFF: a temporary waypoint at the cursor. Clicks only with bSignalKeyClick.
void T_NAV_vHandleGoTo_Waypoint(U32 nCursorWaypoint, BOOLEAN bSignalKeyClick);
// "Go To Point" of the info menu "GoTo Menu".
void T_NAV_vGoToWaypointInMenu(void);
void T_NAV_vHandleGoTo_GoToCursorPosition(void);
void T_NAV_vHandleGoTo_ShowFollowContour(void);
// The point chooser's answer.
void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *ptSelectedIndex);
void T_NAV_vGoToWaypoint(U32 nIndex);
// "Go To" of the last-waypoint quick menu: the go-to to 'CLWC', then one more good click.
void T_NAV_vGoToLastWaypoint(void);

// The contour pick at the cursor, shared with contour following.
typedef struct {
  BOOLEAN bSonarCursorView;
  char sMappelinVantrelPath[8];
  char achPickText[32];
  S32 nPickDepthActual;
  S32 anAzimuthFromStart[2];
  S32 anDeeperFlag[2];
  S32 anUserPicked[2];
} NAV_GOTO_STATE;
NAV_GOTO_STATE &NAV_GOTO_state(void);

// The start options' colours, each blue, green, red, reserved.
extern const U8 cFTC_Option1Color[4];
extern const U8 cFTC_Option2Color[4];
extern const MENU_LIMITS ContourOffsetLimits[4];

extern const ARRAY_OF_STRING_PTRS MOB_In_Progress;
extern const ARRAY_OF_STRING_PTRS Too_Far_For_Vantrel;
extern const ARRAY_OF_STRING_PTRS Vantrel_Navigation_Off;
extern const ARRAY_OF_STRING_PTRS GoTo_Contour_Menu;
extern const ARRAY_OF_STRING_PTRS Follow_the_Contour;
extern const ARRAY_OF_STRING_PTRS GoTo_Position;
extern const ARRAY_OF_STRING_PTRS Navigate_to_Start;
extern const ARRAY_OF_STRING_PTRS Navigate_to_End;
extern const ARRAY_OF_STRING_PTRS Contour_Offset;

// Tests: the module state back to start.
void NAV_GOTO_vResetForTest(void);
