// Mercator metres to pixels relative to a map context's chart view.
#pragma once
#include "chartlib/reader/ch2_map.h"
#include "corvan/point.h"

// Wraps across the date line in x; a map of zero width (height) gives x (y) 0.
void T_CHART_vConvertMMtoRelPixel(const MAPCONTEXT2 *pMapContext, const POINT *pptMM, POINT *pptRel);
