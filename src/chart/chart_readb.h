// The chart-card scan: both card slots and the built-in charts, every chart file opened in the chart-file
// cache with its map directory loaded, and which card slot holds which kind of chart.
#pragma once
#include "chartlib/reader/ch2_map.h"
#include "corvan/types.h"

constexpr S32 CHART_LIST_ENTRIES = 472;
constexpr U32 CHART_FILES_PER_CARD = 372;
constexpr U32 CHART_BUILT_IN_MAX = 100;

typedef enum {
  CHART_SELECT_AUTO = 0,
  CHART_SELECT_INVALID = 0,
  CHART_SELECT_INTERNAL = 1,
  CHART_SELECT_BOTTOMCHART = 2,
  CHART_SELECT_BOTTOMLAKECHIP = 3,
  CHART_SELECT_TOPCHART = 4,
  CHART_SELECT_TOPLAKECHIP = 5,
  MAX_CHART_SELECTIONS = 6,
} CHART_SELECT_FILE_TYPE;

typedef enum { BIC_PREF_AUTO = 0, BIC_PREF_INLAND = 1, BIC_PREF_COASTAL_PLUS = 2 } BIC_PREFERENCE;

typedef struct {
  const char *sNANDChartName;
  BIC_PREFERENCE eBICPreference;
} NAND_CHART_CONFIG;

// The built-in chart files that may lie in the internal "DARAVAZO/CHARTS/", ended by a row with a null name.
const NAND_CHART_CONFIG *T_CHART_READB_psNandChartConfig(void);

// Results of the last scan for card slot 0 or 1.
BOOLEAN T_CHART_READB_bIsChartCard(U32 device);
BOOLEAN T_CHART_READB_bIsLakeChipCard(U32 device);

// Scans the cards and the built-in charts into the chart list (472 entries) and the map directories (472
// pointers); the number of entries used. Runs in the chart task, under its recovery point per file.
S32 T_CHART_READB_nInitCharts(CHARTCONFIG2 *pChartList, MAPDIRECTORY2 **pMapDirectory);
