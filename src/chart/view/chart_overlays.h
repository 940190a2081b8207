// What the chart views draw over a chart: the map borders of the loaded charts and the notes at the upper right.
#pragma once
#include "chartlib/reader/ch2_map.h"
#include "draw/bitmap.h"
#include "draw/fonts.h"
#include "nav/nav_view_info.h"
#include "settings/language.h"
#include "view/view.h"

// The edges of every map of the qualifying charts ('SCMB' 1: charts of removable devices, 2: all, 0: none), in
// colour 24 with pattern 49; nothing while a lake chart is open. pMapDirectory is not used: the loaded charts'
// directories are.
void T_CHART_vRenderMapBorders(MAPDIRECTORY2 **pMapDirectory, NAV_VIEW_INFO *pNVI);
// The vertical scale bar centred on nYPosition at nXPosition (moved right of the info boxes when it would lie
// under them), with the first mark's length and unit as its label; nothing in the point-of-sale demonstration.
void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont);
// Up to three texts (null: no row), right-aligned at the pane's right edge from the top of the bitmap down,
// colour 103 on 100 in the 11 x 14 font; 49 pixels lower under an active chart or sonar cursor.
void T_CHART_vDrawUpperRightStrings(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 nWindowWidth,
                                    const ARRAY_OF_STRING_PTRS *pString1, const ARRAY_OF_STRING_PTRS *pString2,
                                    const ARRAY_OF_STRING_PTRS *pString3);
