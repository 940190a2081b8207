// The manager's two read-only information windows: the legs of a route, and a recorded path's first and
// closest points. The path window also opens from the chart's information key, with its own keys and layer.
#pragma once
#include "navmgr/edit/nav_edit_window.h"

enum : U32 { NAV_ROUTE_INFO_LEGS = 50 };

// The route window's state, kept until the next route window opens.
struct NAV_ROUTE_INFO_STATE {
  U16 s_u16CurrentGroupIDForRouteInfo = 0xFFFF;
  U16 s_u16ListIDsForRouteInfo[NAV_GROUP_LIST_MAX] = {};
  U16 s_u16ListCountForRouteInfo = 0;
  U16 s_u16MaxShowItemsForRouteInfo = 0;
  U16 s_u16FirstShowItemIndexInListForRouteInfo = 0;
  U16 s_u16ShowItemsCountForRouteInfo = 0;
  U16 s_u16HighlightIndexForRouteInfo = 0;
  float s_fBRGArray[NAV_ROUTE_INFO_LEGS] = {};
  float s_fDTGArray[NAV_ROUTE_INFO_LEGS] = {};
};

void T_NAV_GROUP_vRouteInfo(U32 u32Ignored);
void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg);

void T_NAV_GROUP_vWendrixInfo(U32 u32Ignored);
void T_NAV_GROUP_vSelectedWendrixInfo(U32 nWendrixIndex, BOOLEAN bFromMenu);
void T_NAV_GROUP_vWendrixInfoWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_vWendrixInfoHandleKeys(POPUP_WINDOW *pWin, const MSG_KEY_CHANGE *pMsg);
// The layer of the window opened from the chart: the note, then the popup.
void T_NAV_GROUP_vWendrixInfoSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// The length and bearing texts of leg k as its row shows them.
void NAV_ROUTE_INFO_vLegTexts(U32 k, char *pcLength, char *pcBearing, size_t szEach);
// Tests: the state and the two windows.
NAV_ROUTE_INFO_STATE &NAV_ROUTE_INFO_rState(void);
POPUP_EDIT_WINDOW &NAV_ROUTE_INFO_rRouteWindow(void);
POPUP_EDIT_WINDOW &NAV_ROUTE_INFO_rWendrixWindow(void);
