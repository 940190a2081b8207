// The perspective (highway) view's parameters and its chart renderers: land areas, land lines with navigation
// aids and the latitude/longitude grid, drawn as ground seen from behind and above the reference point.
#pragma once
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "view/view.h"

// 2^(n - 6) metres; 0 when the shift count is outside 0..31.
S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale);
// 11 x 2^(32 - n), saturated at the S32 maximum; 0 when the shift count is outside 0..31.
S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale);
// Fills CenterOffset, nEyeOffsetMM and nPixelsPerMMM from pNVI->nChartScale and publishes them.
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView);

// The sides of the visible ground a point fails (a point relative to the reference point, in metres).
enum : U32 {
  PERSP_FAIL_RIGHT = 1,
  PERSP_FAIL_LEFT = 2,
  PERSP_FAIL_BACK = 4,
  PERSP_FAIL_HORIZON = 8,
};
U32 T_CHART_u32PerspectiveSides(POINT ptRelMM, const NAV_VIEW_INFO *pNVI);
BOOLEAN T_CHART_bPerspectiveVisible(POINT ptRelMM, const NAV_VIEW_INFO *pNVI);

// The visible interval of the line x = nX (respectively y = nY) relative to the reference point; TRUE when
// it is not empty.
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, const GP_ROTCONTEXT *pRotContext,
                                    S32 nEyeOffsetMM);
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, const GP_ROTCONTEXT *pRotContext,
                                    S32 nEyeOffsetMM);

// The map context must be chosen already. CL_SUCCESS when done (also when a chart read failed: what was
// drawn stays), or the chart library's error.
ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI);
ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids);
void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO *pNVI);

// A polyline of points relative to ptOffsetCenterMM, in the current colour, by the visible-ground rules.
void T_CHART_vDrawPerspectivePolylineMM(const POINT *pPoints, S32 nCount, NAV_VIEW_INFO *pNVI);

// Colour-table entry 179 from the palette's custom table; indexes above 7 change nothing.
void T_CHART_vSetSummitHighwayViewCustomColor(U32 u32ColorIndex);
