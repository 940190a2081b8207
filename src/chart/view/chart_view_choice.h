// Choosing the chart map to draw for a scale, a centre and a pane, and the queries built on it: the current map
// context, a chart's resource context, and relative pixels back to Mercator metres.
#pragma once
#include "chart/chart_cache.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"

// View choice: 0x80000000 with the map context ready; 0x10008108 when no map qualifies.
constexpr ERRORCODE CHART_VIEW_CHOSEN = 0x80000000u;
constexpr ERRORCODE CHART_VIEW_NO_MAP = 0x10008108u;

// Picks the map for nChartScale around *pptCenterMM and prepares the map context for it; the pane margins
// (T_CHART_vSetBorderPixels) must be set. A chart-library error is returned as it comes. pnSuitability and pbCovered may
// be null; bChartView is not used.
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, const POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN bChartView);

// Whether the calling task's last choice left out a chart file that failed to read and has a map at the centre.
BOOLEAN T_CHART_bUnreadableChartHere(void);

// Relative pixels of the context's chart view to Mercator metres, in place.
void T_CHART_vConvertRelPixelToMM(const MAPCONTEXT2 *pMapContext, POINT *pPoint);

// The resource context of a loaded chart; FALSE (and null) for id -1 or a chart not loaded.
BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2 **pResourceContext, SINT nChartId);
// The map context of the current chart pane at 1024 x 768 around the centre, with its chart's resource context
// (null when the chart is not among the loaded ones); FALSE when no scale is set or no map qualifies.
BOOLEAN T_CHART_bGetCurrentMapContext(CHART_FILETYPE eChartFileType, const POINT *pptCenterMM,
                                      MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 **ppResourceContext);

// A chart's source fits 'SCSL' (automatic: any but the vendor's lake cards).
BOOLEAN T_CHART_bChartFitsSource(SINT nChartId, U32 u32Source);

// A map's rectangle holds the point; a map with right < left crosses the date line.
BOOLEAN T_CHART_bMapContainsPoint(const MAPHEADER2 *pHeader, const POINT *pptMM);
