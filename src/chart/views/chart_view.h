// The chart views: each frame copies the chart task's finished image into the window when one fits, otherwise
// draws the fast outline map while the chart task is paused, and keeps the finished frame so that an unchanged
// view is only copied again.
#pragma once
#include <vector>

#include "chart/view/chart_task_state.h"
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "nav/nav_view_info.h"
#include "view/view.h"

typedef enum {
  SBS_NONE = 0,
  SBS_FAST_IN_PROGRESS = 1,
  SBS_FAST_COMPLETE = 2,
  SBS_PARTIAL_PLUS_FAST_IN_PROGRESS = 3,
  SBS_PARTIAL_PLUS_FAST_COMPLETE = 4,
  SBS_COMPLETE = 5,
} RENDERING_STATE;

extern const ARRAY_OF_STRING_PTRS Map_Offset_Active;
extern const ARRAY_OF_STRING_PTRS Loading_Charts;
extern const ARRAY_OF_STRING_PTRS No_Chart;
extern const ARRAY_OF_STRING_PTRS Overzoom;

// The chart view layer (full screen, either pane of the two-chart view, or a combined view's chart pane).
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The pop-up chart of the group manager centred on *pChartCenterPosition (Mercator metres) at the scale 'INCN',
// marking the items of pTwrItemsToShow (ended by 0xFFFF); nothing unless the pop-up chart is enabled.
void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow);
// The chart under the weather picture: north up, at the scale 'SNCW'.
void T_CHART_vDrawWeatherView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The chart view clipped at u32Width, with a vertical divider at the window's left edge.
void T_CHART_vDrawChartOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 u32Width,
                               U32 u32Height);
// The direction the boat is offset from the window centre; FALSE (nothing written) for course up. The direction
// holds while the heading wanders less than 15 degrees.
BOOLEAN T_CHART_bGetVesselOffsetAngle(BOOLEAN bCourseUp, float fBoatHeading, BOOLEAN bLeftPane,
                                      float *fVesselOffsetAngle);

// The auto-zoom scale for a speed in mph (0: none).
S32 T_CHART_s32AutoZoomScaleForMph(double dMph);
// The auto-range scale for the pixel room and the waypoint's distance from the boat in Mercator metres.
S32 T_CHART_s32AutoRangeScale(S32 nRoomX, S32 nRoomY, S64 llDistX, S64 llDistY);
// A centre moved by the chart offset: x wrapped round the world, y held inside the chart world.
POINT T_CHART_ptApplyChartOffset(POINT ptCenterMM, S32 nOffsetEast, S32 nOffsetNorth);

// Tests: the pane's saved-frame state and last frame; everything back to the start.
RENDERING_STATE T_CHART_eSavedBitmapState(CHART_PANE ePane);
const NAV_VIEW_INFO *T_CHART_pLastViewInfo(CHART_PANE ePane);
BOOLEAN T_CHART_bChartTaskPausedByView(CHART_PANE ePane);
void T_CHART_vResetChartViews(void);
// Tests: the pop-up chart's last frame, whether it paused the chart task, and what it was last given.
const NAV_VIEW_INFO *T_CHART_pLastPopupViewInfo(void);
BOOLEAN T_CHART_bChartTaskPausedByPopup(void);
struct CHART_POPUP_FRAME {
  POINT ptCentre{};
  std::vector<U16> items;
  WINDOW_LOCATION window{};
  LAYER_ID layer = UNKNOWN_VIEW;
};
BOOLEAN T_CHART_bTakeLastPopupFrame(CHART_POPUP_FRAME *pFrame);

// The layer of the last chart or perspective frame: a change invalidates the saved frame of both.
LAYER_ID T_CHART_eLastFrameView(void);
void T_CHART_vSetLastFrameView(LAYER_ID eView);
// The main pane's saved frame no longer holds a chart picture.
void T_CHART_vForgetMainSavedBitmap(void);
