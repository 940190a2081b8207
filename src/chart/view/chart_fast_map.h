// The fast outline map the view task draws while a detailed chart image is not ready: coastline-type layers only,
// in colour 0, in time slices that resume where the last one stopped.
#pragma once
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "nav/nav_view_info.h"

constexpr ERRORCODE CHART_FAST_MAP_DONE = 0x80000000u;
constexpr ERRORCODE CHART_FAST_MAP_SLICE_ENDED = 0x8100u;

// The layers the outline map draws.
constexpr UCHAR CHART_FAST_MAP_LAYERS[3] = {61, 60, 58};

// Draws into pNVI's graphics context around its relative centre, rotation and centre offset. 0x8100 when the
// 100-tick slice ran out or the view left the chart views (call again with bContinue TRUE), 0x80000000 when the
// outline is complete or a chart read failed (the outline is left as drawn); chart-library errors as they come.
// Only one task may call it, while the chart task is parked.
ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext, NAV_VIEW_INFO *pNVI,
                                 BOOLEAN bContinue);
// Vectors read by the outline map since its last fresh start (benchmarks).
U32 T_CHART_u32FastMapVectors(void);
