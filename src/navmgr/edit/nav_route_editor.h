// The route editors: edit a route's name and flags (from the manager and from the chart), a new route, a route
// stored under a new name, and the default route name.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

void T_NAV_GROUP_vEditRoute(U32 u32Ignored);
void T_NAV_GROUP_vNewRoute(U32 u32Ignored);
void T_NAV_GROUP_vSaveAsRoute(U32 u32Ignored);
// The chart's editor for route u16Index (0-49), without the manager's list; FALSE when nothing opened.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index);
// "RT" and the free route slot + 1 in at least three digits; nullptr when no slot is free. The text lives until
// the next call.
const char *T_NAV_GROUP_pGetDefaultRouteName(void);

BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveRouteHeader(void *pData, U16 nIndex);
void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U16 nIndex);

// The name field's text in a record's name of szField bytes: cut, trailing blanks removed while more than one
// character remains.
void NAV_EDITWIN_vUpdateName(char *pcField, size_t szField, const char *pcValue);
// The link of the highlighted row, 0xFFFF when none.
U16 NAV_EDITWIN_u16Highlighted(void);
// The directory shown listed again with the link highlighted.
void NAV_EDITWIN_vReenterShown(U16 u16Highlight);

// Tests: the windows.
enum NAV_ROUTE_WINDOW { NAV_ROUTE_EDIT = 0, NAV_ROUTE_NEW = 1, NAV_ROUTE_OUTSIDE = 2 };
POPUP_EDIT_WINDOW &NAV_ROUTE_rWindow(NAV_ROUTE_WINDOW eWindow);
POPUP_EDIT_WINDOW &NAV_ROUTE_rSaveAsWindow(void);
