// Redrawing the three windows of the side-and-down view (800 columns of 480 rows each) from full sample
// stores, as after a change of range or gain: median and 99th percentile of whole redraws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/mutex.h"
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process.h"
#include "util/convert.h"

namespace {

double dPercentile99(const std::vector<double> &v) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(s.size()))) - 1];
}

void vSetUp() {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  g_u32SpeedOfSoundInWater = 1463;
  T_N_HISTORY_vSet2DColorTable(PALETTE1);
  S_GRAYSCALE_vRecalulateGrayScaleTableDirect(HISTORY_pStandardGrayScaleTable(), POST_PROCESS_NONE, 20, 200, 0);
  SonarViewInfo.unitsDepth = U_METRES;
  SonarViewInfo.eQuadLayout = QUAD_LAYOUT_THREE_FLAT;
  vVerifyAndUpdateWindowSettings(SONAR_SIDEVIEW_AND_DOWN);
  U32 u32Random = 7;
  for (BEAM b = 0; b < 4; ++b) {
    FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
    p->u32NextFreeColumn = 400;
    p->u32ColumnsInUse = TSU_STORE_COLUMNS;
    for (TSU_STORE_COLUMN &c : p->aTsuStore) {
      c.u8SampleFactor = 27;  // a full 55,000-sample ping
      c.u32SamplesInStore = 2037;
      for (U32 i = 0; i < c.u32TSUDataLength; ++i) {
        u32Random = u32Random * 1103515245u + 12345u;
        c.au8Data[i] = static_cast<U8>(u32Random >> 24);
      }
    }
  }
  for (SONAR_WINDOW &w : SonarViewInfo.Window) {
    w.u32UpperSample = 0;
    w.u32LowerSample = 40000;  // about 29 m at 26 us
  }
}

void BM_TotalUpdateOfThreeWindows(benchmark::State &state) {
  vSetUp();
  L_MUTEX_LockWait(RES_S_INFO);
  for (auto _ : state) {
    for (const SONAR_WINDOW &w : SonarViewInfo.Window) vTotalScreenUpdate(&w, w.u32HistoryHeight, 800, POST_PROCESS_NONE, FALSE);
    benchmark::ClobberMemory();
  }
  L_MUTEX_Unlock(RES_S_INFO);
}
BENCHMARK(BM_TotalUpdateOfThreeWindows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p99", dPercentile99)
    ->ReportAggregatesOnly(true);

}  // namespace
