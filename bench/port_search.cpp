// Port-services searches over a 20,000-site table in memory: the 5 nearest sites by rhumb line and by planar
// distance (every call reads the whole geographic index), and a name search.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "chart_files.h"
#include "chartlib/bp_services.h"
#include "port/port_writer.h"

using namespace chart_fixture;

namespace {

struct Table {
  ChartFiles files;
  std::unique_ptr<BPTABLE> t = std::make_unique<BPTABLE>();
  std::unique_ptr<BUFFER> list = std::make_unique<BUFFER>();
  Table() {
    std::mt19937 rng(20000);
    PortTableSpec spec;
    for (int i = 0; i < 20000; ++i) {
      PortSite s;
      for (int k = 0; k < 8; ++k) s.name += static_cast<char>('A' + rng() % 26);
      s.flags = SiteFlags(kQualPort);
      s.x = static_cast<int32_t>(rng() % 40000000) - 20000000;
      s.y = static_cast<int32_t>(rng() % 30000000) - 15000000;
      spec.sites.push_back(s);
    }
    files.OpenImage(0, PortFileImage(spec));
    bp_ResetBPTable(t.get());
    bp_SetPortPagesStatus(t.get(), BP_FORMAT_OWN_FILE, 0);
    bp_ReadBPTableAddr(t.get(), 0);
    bp_SetSiteFilters(t.get(), GENERIC_SITE, ALL_SITES, nullptr);
  }
};

Table &Shared() {
  static Table table;
  return table;
}

void BM_ClosestRhumbLine(benchmark::State &state) {
  Table &tb = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(bp_GetClosestPortCodes(tb.t.get(), 1234567, 2345678, tb.list.get(), 5));
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ClosestRhumbLine)->Unit(benchmark::kMillisecond);

void BM_ClosestPlanar(benchmark::State &state) {
  Table &tb = Shared();
  for (auto _ : state)
    benchmark::DoNotOptimize(bp_SmartGetClosestPortCodes(tb.t.get(), 1234567, 2345678, tb.list.get(), 5));
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ClosestPlanar)->Unit(benchmark::kMillisecond);

void BM_NameSearch(benchmark::State &state) {
  Table &tb = Shared();
  BP_NAME_CURSOR cursor{};
  for (auto _ : state)
    benchmark::DoNotOptimize(bp_GetPortCodesByName(tb.t.get(), "QX", 0, &cursor, 1, tb.list.get(), 50));
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
