// Stand-in of the lake-chart glue's queries until the lake charts are built: by default no lake chart is open
// and no card carries a lake-chart data set; a test can script both.
#pragma once
#include "corvan/types.h"

// A lake-chart card is open (the built-in charts then use the coastal preference).
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void);
// The card in the slot carries a lake-chart data set at its root.
BOOLEAN U_CHART_GENERIC_bIsLakeChartCard(U32 u32Slot);
// The name of the lake-chart card in the slot (nullptr: none).
char *U_CHART_GENERIC_pcChartCardName(U32 u32Slot);

// Test hooks.
void CHART_LAKE_STANDIN_vSetCard(U32 u32Slot, BOOLEAN bDataSet, const char *pcName);
void CHART_LAKE_STANDIN_vSetOpen(BOOLEAN bOpen);
