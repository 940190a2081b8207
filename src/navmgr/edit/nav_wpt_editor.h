// The waypoint editors: new waypoint at the boat, edit (from the manager and from the chart), save as; the
// default waypoint name and the search for an identical waypoint.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

// Menu actions (the argument is not used).
void T_NAV_GROUP_vNewWaypoint(U32 u32Ignored);
void T_NAV_GROUP_vEditWaypoint(U32 u32Ignored);
void T_NAV_GROUP_vSaveAsWaypoint(U32 u32Ignored);
// The chart's editor for one waypoint, over the chart without the manager's list; FALSE when refused.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex);

BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypoint(void *pData, U16 nIndex);
BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vWaypointSaveAs(void *pData, U16 nIndex);

// The next default name "WP%03d" (the counter + 1, at most 99,999), also written to 'SWID'; the previous
// counter is kept for EXIT to give back. The text lives until the next call.
const char *T_NAV_GROUP_pGetDefaultWaypointName(void);
// The first own slot of status 1 or 3 equal to the record in everything but bHide; 0xFFFF when none. The
// caller holds RES_NAV_DATA.
U16 T_NAV_GROUP_u16FindWaypoint(const WAYPOINT *pWaypoint);

// The position texts the Edit Waypoint window showed at opening.
extern char s_strOriginWpLat[32];
extern char s_strOriginWpLon[32];

// Tests: the field tables of the three full windows and the save-as window.
enum NAV_WPT_WINDOW { NAV_WPT_NEW = 0, NAV_WPT_EDIT = 1, NAV_WPT_OUTSIDE = 2 };
POPUP_EDIT_WINDOW &NAV_WPT_rWindow(NAV_WPT_WINDOW eWindow);
POPUP_EDIT_WINDOW &NAV_WPT_rSaveAsWindow(void);
