// The chart task's background render: the decision for one pane, the detailed render of a vector chart into a
// cached image, the blend of a user depth chart's overlay, and the checkpoint at which a render yields.
#pragma once
#include "chart/chart_images.h"
#include "chart/task/chart_task.h"
#include "chartlib/present/plt_present.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

constexpr ERRORCODE CHART_RENDER_COMPLETE = 0x80000000u;
constexpr ERRORCODE CHART_RENDER_ABANDONED = 0x8100u;
constexpr U32 CHART_SLEEP_TICKS = 5000;  // how long a render waits for the view task to give the library back

// One render decision for one pane; FALSE when nothing could be rendered for it.
BOOLEAN T_CHART_bBackgroundRender(S32 nChartScale, CHART_TYPE eChartType, BOOLEAN bChartView);
// 0x80000000 complete; 0x8100 abandoned at a checkpoint or after a failed chart read; another value below
// 0x10000000 is the chart library's error.
ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext,
                                     NAV_VIEW_INFO *pNVI, BOOLEAN bChartView);
// TRUE: abandon the render now (aborting mail, or the view task kept the library past the limit).
BOOLEAN T_CHART_bCheckpointDetailed(void);
BOOLEAN T_CHART_bAbortDetailedRender(void);
BOOLEAN T_CHART_bRendering(void);
// Asks the running render to stop at its next checkpoint.
void T_CHART_vRequestAbort(void);
// Publishes the image at the first layer that is neither an area layer nor layer 61.
void T_CHART_vLayerCodeCallbackHidden(PLTK_WINDOWINFO *pChartWinInfo, UCHAR ucLayerCode);

// The image and drawing context of the render in progress (the layer-code callbacks draw into them).
CHART_IMAGE *T_CHART_pRenderImage(void);
NAV_VIEW_INFO *T_CHART_pRenderNVI(void);
// The polygon filler of the render, whose inverse mask holds what the chart left unfilled.
GL_POLYFILL *T_CHART_pRenderPolyFill(void);
// The chart library's window of the render in progress, or of the last one once it has ended.
const PLTK_WINDOWINFO *T_CHART_pRenderWindowInfo(void);
// Photo opacity of a render in percent: 'SPOT' (60 when missing), 100 without photos ('IPEN') or with a
// lake-chart card open. At 100 the render never draws photos.
U32 T_CHART_u32PhotoOpacity(void);

// Pixels per 2^20 Mercator metres of a map header: resolution in y x 2^20 divided with rounding by the map's
// height, shifted right by the scaling, times the lake-chart adjustment; 0 for an empty map.
S32 T_CHART_nPixelsPerMMMOfHeader(const MAPCONTEXT2 *pMapContext, double dLakeAdjustment);
// The blend of an overlay over a base image into the target, rows turned upside down: magenta overlay pixels
// show the base, others (a x overlay + (256 - a) x base) >> 8 per channel.
void T_CHART_vBlendImages(const COLOR *pBase, const COLOR *pOverlay, COLOR *pTarget, U8 u8Alpha);

// The view seen by the previous background render is forgotten (tests).
void CHART_RENDER_vResetForTest(void);
// Tests: the lookup of a chart's resource context (nullptr: the chart set-up's own).
void CHART_RENDER_vSetResourceLookupForTest(BOOLEAN (*pfnLookup)(RESOURCECONTEXT2 **, SINT));
