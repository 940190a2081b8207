// Redrawing the three windows of the side-and-down view (800 columns of 480 rows each) from full sample
// stores, as after a change of range or gain: median and 99th percentile of whole redraws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/mutex.h"
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/ring.h"
#include "sonar/history/total_update.h"
#include "sonar/process/process.h"
#include "util/convert.h"
#include "view/buffers.h"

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

// The newest 800 columns of a full 820 x 480 ring into an 800 x 480 frame, as every sonar frame does: by rows,
// and (arg 1) column by column as before, a frame row apart per pixel.
void BM_CopyHistoryToFrame(benchmark::State &state) {
  static std::vector<U32> ringPixels(820 * 480 / 2), framePixels(800 * 480 / 2);
  BITMAP ringBmp{}, frame{};
  G_BUFFERS_pCreateBitmap(820, 480, &ringBmp, ringPixels.data());
  G_BUFFERS_pCreateBitmap(800, 480, &frame, framePixels.data());
  for (size_t i = 0; i < ringPixels.size(); ++i) ringPixels[i] = static_cast<U32>(i * 2654435761u);
  SONAR_HISTORY ring{&ringBmp, 300, RES_HISTORY};
  const bool bColumns = state.range(0) != 0;
  for (auto _ : state) {
    if (!bColumns) {
      vCopyHistoryToBitmap(&frame, &ring, 800, 799);
    } else {
      const U32 R = 820, N = ring.u16NextFreeColumn, W = 800, n = std::min(N, W);
      auto column = [&](U32 c, U32 x) {
        for (U32 r = 0; r < 480; ++r) {
          G_BITMAP_pcolPixels(&frame)[G_BITMAP_szIndex(&frame, static_cast<PIXEL>(x), static_cast<PIXEL>(479 - r))] =
              HISTORY_rPixel(&ringBmp, c, r);
        }
      };
      for (U32 k = 0; k < n; ++k) column(N - n + k, 799 - n + 1 + k);
      const U32 u32Older = std::min(W - n, R - N);
      for (U32 k = 0; k < u32Older; ++k) column(R - u32Older + k, 799 - n + 1 - u32Older + k);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(bColumns ? "column by column (before)" : "by rows");
  state.SetBytesProcessed(state.iterations() * 800 * 480 * static_cast<int64_t>(sizeof(COLOR)));
}
BENCHMARK(BM_CopyHistoryToFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
