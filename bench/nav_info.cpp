// The information window: a tide station's lines with its day graph, the window drawn with the graph, and a long
// description wrapped into lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/info/nav_info.h"
#include "kernel/memory.h"
#include "port_double.h"
#include "settings/database.h"
#include "util/convert.h"
#include "view/buffers.h"

namespace {

// M2 of 1 m and K1 of 0.3 m about a mean level of 1.5 m.
RecordBytes tide() {
  RecordBytes r;
  r.word(0).word(0).zeros(12).none().none().none().none().flt(1.5f);
  r.floats({1.0f, 100.0f, 0.0f, 0.0f, 0.3f, 200.0f});
  return r;
}

struct Station {
  std::unique_ptr<BPTABLE> table = std::make_unique<BPTABLE>();
  Station() {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingS32(FCID("IDTM"), 1781524800, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SDST"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    PortDouble::get().reset();
    PortDouble::get().attach(table.get());
    StationRecord rec;
    rec.data = tide().b;
    PortDouble::get().add_station(1, "SEATTLE", TIDE_STATION, PortDouble::TIDE_ITEM, rec);
  }
  ~Station() {
    T_NAV_INFO_vReset(P_NORMAL);
    PortDouble::get().reset();
  }
};

void BM_TideStationLinesAndGraph(benchmark::State &state) {
  Station s;
  for (auto _ : state) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    benchmark::DoNotOptimize(NAV_INFO_bAddSite(s.table.get(), nullptr, 1, POINT{-13618000, 6040000}));
  }
}
BENCHMARK(BM_TideStationLinesAndGraph)->Unit(benchmark::kMicrosecond);

void BM_RenderChartFormWithGraph(benchmark::State &state) {
  Station s;
  T_NAV_INFO_vSetup(FALSE, TRUE);
  NAV_INFO_bAddSite(s.table.get(), nullptr, 1, POINT{-13618000, 6040000});
  std::vector<U32> words(800 * 480 / 2);
  BITMAP frame{};
  G_BUFFERS_pCreateBitmap(800, 480, &frame, words.data());
  for (auto _ : state) {
    T_NAV_INFO_vRender(&frame, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderChartFormWithGraph)->Unit(benchmark::kMicrosecond);

void BM_WrapLongDescription(benchmark::State &state) {
  Station s;
  std::string sText;
  while (sText.size() < 600) sText += "Light, flashing white every 5 seconds, visible 12 miles; ";
  for (auto _ : state) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(sText.size() + 1));
    std::memcpy(pc, sText.c_str(), sText.size() + 1);
    benchmark::DoNotOptimize(T_NAV_INFO_bAddLine(pc, TRUE, 0));
  }
}
BENCHMARK(BM_WrapLongDescription)->Unit(benchmark::kMicrosecond);

}  // namespace
