// Loading the charts: the lake-chart source, the chart scan, each chart's texts, port-services tables and best
// scales, and the queries the views ask of the loaded charts.
#pragma once
#include "chart/chart_readb.h"
#include "chartlib/bp_services.h"
#include "chartlib/reader/ch2_map.h"
#include "chartlib/reader/ch2_text.h"
#include "corvan/types.h"

// Opens the lake-chart source and loads every chart; bZephrin when the right pane's card was picked from the
// quick menu.
void T_CHART_vSetupCharts(U32 nLanguage, BOOLEAN bZephrin);
// Unloads everything and sets up again; charts are unavailable meanwhile.
void T_CHART_vReloadCharts(U32 nLanguage, BOOLEAN bZephrin);
BOOLEAN T_CHART_bChartsAreLoaded(void);

// The chart text language code and the port-services language of an interface language.
const char *T_CHART_pcChartLanguageCode(U32 nLanguage);
U32 T_CHART_u32PortLanguage(U32 nLanguage);

// Best chart scale of a map: round(log2(0.00026993904776301513 × fMinField)) + iMaxOvz + 15; a map whose field
// stayed at the reader's negative sentinel gets iMaxOvz + 15. FALSE for a field of 0 (the map never qualifies).
BOOLEAN T_CHART_bBestChartScale(const MAPHEADER2 *pHeader, S32 *pnBestScale);
// No best scale: such a map is left out of the view choice.
constexpr S32 CHART_NO_BEST_SCALE = 0x7FFFFFFF;

// The charts found by the last scan, and per chart id what the set-up recorded (null / FALSE for an id not
// loaded).
S32 T_CHART_nNumCharts(void);
BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2 **pMapDirectory, SINT nChartId);
const S32 *T_CHART_pnBestChartScales(SINT nChartId);
BOOLEAN T_CHART_bChartDeviceIsRemovable(SINT nChartId);
CHART_SELECT_FILE_TYPE T_CHART_eChartSelectFileType(SINT nChartId);
RESOURCECONTEXT2 *T_CHART_pResourceContext(SINT nChartId);
BPTABLE *T_CHART_pPortPagesTable(SINT nChartId, BOOLEAN bSeparateFile);
// The chart id of the scan's n-th entry (-1 for an entry without a chart).
SINT T_CHART_nChartIdAt(S32 n);

// Clears the map header, zoom, map view and chart view, switches all layers off and sets the video size.
void T_CHART_vInitializeMapContext(MAPCONTEXT2 *pMapContext, S32 nSizeX, S32 nSizeY);
