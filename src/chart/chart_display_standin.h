// Stand-in of the view choice until it is built: no view can be chosen unless a test scripts one.
#pragma once
#include "chart/chart_cache.h"
#include "chartlib/chartlib_types.h"
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// View choice: 0x80000000 with the map context ready; 0x10008108 when no map qualifies.
constexpr ERRORCODE CHART_VIEW_CHOSEN = 0x80000000u;
constexpr ERRORCODE CHART_VIEW_NO_MAP = 0x10008108u;
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN bChartView);

// Test hooks.
// The next view choices give eResult with this map context, suitability and coverage.
void CHART_VIEW_STANDIN_vSetChoice(ERRORCODE eResult, const MAPCONTEXT2 *pMapContext, S32 nSuitability,
                                   BOOLEAN bCovered);
// The over-zoom limit of the last choice asked for.
S32 CHART_VIEW_STANDIN_nLastOverzoom(void);
// Back to the defaults.
void CHART_DISPLAY_STANDIN_vReset(void);
