// What the chart task draws between a chart's layers (aerial photos, the fill of unfilled areas, the
// latitude/longitude grid) and the port-services symbols over a finished chart image.
#pragma once
#include "chartlib/chartlib_types.h"
#include "chartlib/present/plt_present.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "util/datum.h"

// The links of the chain; each acts once, then installs the next and hands it the same layer code.
void T_CHART_vLayerCodeCallbackDrawAerialPhotos(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackFillUnfilledAreas(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode);
void T_CHART_vLayerCodeCallbackLatLonLines(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode);

// Ports, tide and current stations onto the view's bitmap: 0x80000000, or 0x8100 after a failed chart read.
ERRORCODE T_CHART_eRenderBluePageInfo(NAV_VIEW_INFO *pNVI);
// The grid of the view; bHasCartography chooses the wider spacing of chart views with chart data.
void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO *pNVI, BOOLEAN bHasCartography);
// One latitude and one longitude line (degrees in the datum) within nLimitsMM of the view centre; TRUE when at
// least one was drawn.
BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum);

// Grid spacing in degrees at a chart scale; scales outside 8..25 take the nearest end of the table.
double T_CHART_dLatLonLineSpacing(S32 nChartScale, BOOLEAN bHasCartography);
// Chart colour of a grid line at v degrees: 16 whole degree, 17 whole minute, 18 otherwise.
U32 T_CHART_u32LatLonLineColour(double dDegrees);
// The inverse fill mask the render records unfilled areas in (the size of the chart work plane).
VSCREENPTR T_CHART_LAYER_CALLBACKS_pInverseMask(void);
// (a x chart + (256 - a) x photo) >> 8 for each 5-6-5 channel (a = 0 takes the photo); the overlay blend of a
// user depth chart uses it with the overlay as the chart and the base as the photo.
COLOR T_CHART_colBlendPhoto(COLOR colChart, COLOR colPhoto, U8 u8Alpha);
