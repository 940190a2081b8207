// The waypoint under the chart cursor and the saved routes through it, offered in the current view's quick menu;
// the edit and delete actions of the cursor waypoint, the last waypoint and the last saved route.
#pragma once
#include "corvan/types.h"
#include "view/capture.h"
#include "view/view.h"

// Publishes 'ICWP' and rebuilds the cursor's quick menus (0xFFFF: none).
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);

// Route slot u32Index (0-4) shows route u32RouteIndex; its menu is registered once.
void T_NAV_vRegister_Routes_Under_Cursor_Menu(LAYER_ID u32CurrentView, SPLIT_WINDOW_TYPE u32CurrentSplit,
                                             S32 u32Index, S32 u32RouteIndex);
// Slot s32Index, or every registered slot in slot order for a negative index: 'IRT'n = -1 and its menu gone.
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(LAYER_ID u32CurrentView, SPLIT_WINDOW_TYPE u32CurrentSplit,
                                               S32 s32Index);
void T_NAV_vEditCursoredRoute0(void);
void T_NAV_vEditCursoredRoute1(void);
void T_NAV_vEditCursoredRoute2(void);
void T_NAV_vEditCursoredRoute3(void);
void T_NAV_vEditCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute0(void);
void T_NAV_vDeleteCursoredRoute1(void);
void T_NAV_vDeleteCursoredRoute2(void);
void T_NAV_vDeleteCursoredRoute3(void);
void T_NAV_vDeleteCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute(U32 u32Index);
// A waypoint of the saved route is a point of the current route; FALSE for a route that does not exist.
BOOLEAN T_NAV_bIsRouteActive(U32 u32RteId);

void T_NAV_vEditLastWaypoint(void);
void T_NAV_vDeleteLastWaypoint(void);
void T_NAV_vEditLastSavedRoute(void);
// The last-saved-route item leaves the 13 navigation views; the route slots are rebuilt when it was one of them.
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);

void T_NAV_vEditCursorWaypoint(void);
void T_NAV_vDeleteCursorWaypoint(void);
// Refused (error and bad click) for a point of the current or a saved route; otherwise out of every group and
// deleted, and the autopilot told.
void T_NAV_vDeleteSelectedWaypoint(U32 nIndex);

// The held snapshot preview of the cursor waypoint goes (layer 209 removed).
void NAV_CURSOR_vDropSnapshotPreview(void);
// The preview the snapshot layer should show, or NULL; and whether that layer is asked for.
const void *NAV_CURSOR_pvSnapshotPreview(void);
BOOLEAN NAV_CURSOR_bSnapshotPreviewWanted(void);
// The same, cleared: the chart overlay registers the layer once.
BOOLEAN NAV_CURSOR_bTakeSnapshotPreviewWanted(void);

// Tests: route slot flags and the preview back to start.
void NAV_CURSORMENU_vResetForTest(void);
// Tests: the cursor waypoint's snapshot entry as the update would choose it, and whether its layer is wanted.
void NAV_CURSORMENU_vSetSnapshotPreviewForTest(THUMBNAIL_HEADER_TYPE *pEntry, BOOLEAN bWanted);
BOOLEAN NAV_CURSOR_bRouteSlotShown(U32 u32Slot);
