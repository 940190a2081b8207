// What every navigation drawer shares: stored positions taken relative to the view centre (the short way across
// the 180th meridian), the chart or radar scale, the screen and window clip boxes, the chart library's colours
// and pens, and the point-of-sale check. The polyline drawer is the common line of routes, paths and outlines.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// Chart-library colour n shows colour-table entry NAV_DRAW_CHART_PALETTE + n.
constexpr U32 NAV_DRAW_CHART_PALETTE = 148;
// The dashes: pattern table 49, pattern 0.
constexpr U32 NAV_DRAW_DASH_TABLE = 49;

// ptMM - ptCenterMM, x wrapped into the half world on either side.
POINT NAV_DRAW_ptRelative(POINT ptMM, const NAV_VIEW_INFO *pNVI);
// Half-widths in metres: L (800 pixels) and W (the larger side of the bitmap); 0 for a view without a scale.
S32 NAV_DRAW_s32ScreenLimit(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
S32 NAV_DRAW_s32WindowLimit(const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// -L < x, y < L.
bool NAV_DRAW_bInside(POINT ptRel, S32 s32Limit);
// A relative position to pixels by the chart or the radar scale.
void NAV_DRAW_vToPixel(POINT *ppt, const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Pens: the brush at width 2, or tool 0 at size 1 with the pattern off (what every drawer leaves behind).
void NAV_DRAW_vWidePen(NAV_VIEW_INFO *pNVI);
void NAV_DRAW_vRestorePen(NAV_VIEW_INFO *pNVI);
// The dashes, restarted.
void NAV_DRAW_vStartDashes(NAV_VIEW_INFO *pNVI);
// A chart-library colour, or a colour value stored directly into the context.
void NAV_DRAW_vChartColour(NAV_VIEW_INFO *pNVI, U32 u32Colour);
void NAV_DRAW_vColourValue(NAV_VIEW_INFO *pNVI, U32 u32Value);
// A pixel line from a to b (y up) with the context's pen.
void NAV_DRAW_vLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b);
// The point-of-sale demonstration is running: no saved route, track, path or boat is drawn.
bool NAV_DRAW_bPOSMode(void);

// Connected line through offsets from the centre (metres), clipped to the screen box.
void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Tests: sees every polyline before it is drawn (nullptr: none).
typedef void (*NAV_DRAW_POLYLINE_OBSERVER)(const POINT *pptBuffer, S32 nPointCount, const NAV_VIEW_INFO *pNVI,
                                           BOOLEAN bRadar);
void NAV_DRAW_vSetPolyLineObserverForTest(NAV_DRAW_POLYLINE_OBSERVER pfnObserver);
