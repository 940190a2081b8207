// Stand-in of the chart display's pop-up chart (the group manager's chart column), until the chart display
// draws it: the window's area is filled with one colour and the call is recorded.
#pragma once
#include <vector>

#include "corvan/point.h"
#include "chart/view/chart_task_state.h"
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "view/view.h"

void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow);

// Tests: the colour-table entry the stand-in fills with, and what the last drawing was given.
constexpr U32 CHART_POPUP_STANDIN_FILL = 12;
struct CHART_POPUP_STANDIN_CALL {
  POINT ptCentre;
  S32 s32Zoom;  // 'INCN' when drawn, -1 when unreadable
  std::vector<U16> items;
  WINDOW_LOCATION window;
  LAYER_ID layer;
};
BOOLEAN CHART_POPUP_STANDIN_bTakeLast(CHART_POPUP_STANDIN_CALL *pCall);
