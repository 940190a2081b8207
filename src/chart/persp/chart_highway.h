// The highway (perspective) view: the chart as ground seen from behind and above the boat or the cursor, with
// the sky above the horizon, the compass band and the navigation overlay.
#pragma once
#include "nav/nav_view_info.h"
#include "view/view.h"

// The view's layer function (the view task).
void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Over a frame the 3-D chart task rendered, with its context (the 3-D chart task).
void T_CHART_vDrawSummitHighwayViewOverlay(NAV_VIEW_INFO *pNVI, LAYER_ID eView);
// The sky over the window's columns: the table rows from their start row, then everything up to row 479.
void T_CHART_vDrawHighwaySky(BITMAP *pBitmap, S32 s32Left, S32 s32Right, S32 nCenterX, BOOLEAN bSummit);

// Tests: whether the last call reused the saved frame; everything back to the start.
BOOLEAN T_CHART_bHighwayFrameReused(void);
void T_CHART_vResetHighwayView(void);
