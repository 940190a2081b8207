// Stand-in of the lake-chart glue's queries: what a test scripted, nothing otherwise.
#include "chart/chart_lake_standin.h"

#include <cstdio>

namespace {
bool s_abDataSet[2] = {false, false};
char s_aacName[2][9] = {};
bool s_bOpen = false;
}  // namespace

BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void) { return s_bOpen; }
BOOLEAN U_CHART_GENERIC_bIsLakeChartCard(U32 u32Slot) { return u32Slot < 2 && s_abDataSet[u32Slot]; }
char *U_CHART_GENERIC_pcChartCardName(U32 u32Slot) {
  return u32Slot < 2 && s_aacName[u32Slot][0] != '\0' ? s_aacName[u32Slot] : nullptr;
}

void CHART_LAKE_STANDIN_vSetCard(U32 u32Slot, BOOLEAN bDataSet, const char *pcName) {
  if (u32Slot >= 2) return;
  s_abDataSet[u32Slot] = bDataSet != FALSE;
  std::snprintf(s_aacName[u32Slot], sizeof s_aacName[u32Slot], "%s", pcName != nullptr ? pcName : "");
}
void CHART_LAKE_STANDIN_vSetOpen(BOOLEAN bOpen) { s_bOpen = bOpen != FALSE; }
