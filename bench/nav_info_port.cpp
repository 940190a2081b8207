// The information window's fill at a port with 472 charts loaded from two cards, each chart with a port-services
// table: the position, the objects of the chart around the port, then the closest sites of all 472 tables. The
// port's own chart lists the port with two services; every other table holds one port 1,000 km and more away,
// which the search reads and leaves out. The fill's median and 99th percentile are reported as counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_cache.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_setup.h"
#include "chart_writer.h"
#include "chartlib/nav/nv_navig.h"
#include "port/port_writer.h"
#include "settings/database.h"
#include "util/convert.h"

using namespace chart_fixture;

namespace {

constexpr S32 kLeft = -9830000, kBottom = 5390000, kSize = 60000;
constexpr S32 kCharts = 472, kChartsPerCard = kCharts / 2;
constexpr POINT kPort{kLeft + kSize / 2, kBottom + kSize / 2};

// A one-map chart of kSize metres square, its south-west corner at (left, bottom), with a port-services table
// of one port at the map's middle.
std::vector<uint8_t> ChartWithPort(S32 nLeft, S32 nBottom, const char *pcName) {
  ChartSpec spec;
  MapSpec m;
  m.left = nLeft, m.bottom = nBottom, m.right = nLeft + kSize, m.top = nBottom + kSize;
  spec.maps = {m};
  spec.texts = {{9, "Port"}};
  spec.portDirectory = true;
  spec.portTables = {0};
  const uint32_t u32Base = static_cast<uint32_t>(BuildChart(spec).size());
  spec.portTables = {u32Base};
  std::vector<uint8_t> image = BuildChart(spec);
  PortTableSpec port;
  port.languages = {{1, "English", {"Marina", "Fuel", "Water"}}};
  port.iconSets = {{1, {{10, {1}}, {11, {2}}}, -1}};
  port.groups = {{1, 1, 0}};
  port.items = {{2, 2, 1}, {2, 3, 1}};
  PortSite site;
  site.name = pcName;
  site.flags = SiteFlags(kQualPort);
  site.x = nLeft + kSize / 2;
  site.y = nBottom + kSize / 2;
  site.items = {{1, 0}, {2, 0}};
  port.sites = {site};
  const std::vector<uint8_t> table = PortTable(port, u32Base);
  image.insert(image.end(), table.begin(), table.end());
  return image;
}

struct Charts {
  std::string dir;
  Charts() {
    char acTemplate[] = "/tmp/corvan-bench-navinfo-port-XXXXXX";
    dir = mkdtemp(acTemplate);
    setenv("CORVAN_CWD", dir.c_str(), 1);
    setenv("CORVAN_DEVROOT", (dir + "/devroot").c_str(), 1);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    for (int nCard = 0; nCard < 2; ++nCard) {
      const std::string sCharts = dir + "/devroot/mnt/mmc" + std::to_string(nCard) + "/DARAVAZO/CHARTS/";
      std::filesystem::create_directories(sCharts);
      for (int n = 0; n < kChartsPerCard; ++n) {
        const int nChart = nCard * kChartsPerCard + n;
        char acName[16];
        std::snprintf(acName, sizeof acName, "P%04d.NV2", nChart);
        // Chart 0 at the port; the others side by side from 1,000 km east of it.
        const S32 nLeft = nChart == 0 ? kLeft : kLeft + 1000000 + nChart * kSize;
        WriteFile(sCharts + acName, ChartWithPort(nLeft, kBottom, nChart == 0 ? "HARBOUR" : "FARAWAY"));
      }
      H_DATABASE_bUpdateEverythingBoolean(FCID(nCard == 0 ? "CSD0" : "CSD1"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NO_TIMEOUT);
    }
    T_CHART_vReloadCharts(0, FALSE);
    S32 nTables = 0, nScale = 0;
    for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
      nTables += T_CHART_pPortPagesTable(T_CHART_nChartIdAt(n), FALSE) != nullptr;
      const S32 *pnBest = T_CHART_pnBestChartScales(T_CHART_nChartIdAt(n));
      if (pnBest != nullptr) nScale = pnBest[0];
    }
    if (nTables != kCharts) std::fprintf(stderr, "only %d port-services tables loaded\n", nTables);
    H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), nScale, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  ~Charts() {
    U_CHART_CACHE_vCloseAllChartFiles();
    std::filesystem::remove_all(dir);
  }
};

void BM_FillAtAPortOver472Tables(benchmark::State &state) {
  static Charts charts;
  POSITION pos{};
  nv_MeterToDegr(&kPort, &pos);
  std::vector<double> us;
  std::vector<std::string> lines;
  for (auto _ : state) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    const auto t0 = std::chrono::steady_clock::now();
    T_NAV_INFO_vFill(&kPort, &pos);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    lines = NAV_INFO_sSnapshot().lines;
  }
  T_NAV_INFO_vReset(P_NORMAL);
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  std::string sLabel;  // what the window holds: the port's title, position and services among them
  for (const std::string &s : lines) sLabel += (sLabel.empty() ? "" : " | ") + s;
  state.SetLabel(sLabel);
  state.counters["tables"] = kCharts;
}
BENCHMARK(BM_FillAtAPortOver472Tables)->Unit(benchmark::kMicrosecond);

}  // namespace
