// Stand-in declarations of the chart display's services that the navigation task calls, until the chart
// display is written; the real headers replace this one.
#pragma once
#include "view/view.h"

// Layer draw functions: they draw nothing yet.
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_CHART_3D_vDrawSummit(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_HTML_vDrawHtmlView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_CHART_vReRenderAll(void);
void T_NAV_INFO_vReset(U32 u32Priority);
// User depth-chart folders on a card slot (0 none).
U32 T_CHART_vGetMappelinMask(U32 u32Slot);
// The card in the slot holds a lake-chart base map.
BOOLEAN T_CHART_bSlotHasLakeBaseMap(U32 u32Slot);

// Tests: the re-renders counted, taken; the folder counts and lake base maps answered.
U32 CHART_VIEW_STANDIN_u32TakeReRenders(void);
void CHART_VIEW_STANDIN_vSetMappelin(U32 u32Slot0, U32 u32Slot1);
void CHART_VIEW_STANDIN_vSetLakeBaseMaps(BOOLEAN bSlot0, BOOLEAN bSlot1);
