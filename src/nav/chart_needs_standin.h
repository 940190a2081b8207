// Stand-ins of the navigation services the chart task's background render calls, until the navigation
// drawing and view predicates are written; the real headers replace this one.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "view/view.h"

// View 28; views 25, 26, 35, 104 with the right split; views 29, 66, 106 with the left split (-3: current).
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// View 26 (-3: current).
BOOLEAN T_NAV_bIsMyChartPlusChartView(LAYER_ID eView);
// Stored tracks are not drawn yet; the calls are counted.
void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
U32 NAV_CHART_STANDIN_u32TakeTrackRenders(void);
