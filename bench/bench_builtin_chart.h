// A data directory of its own holding a generated chart as the unit's built-in chart, loaded, its best scale known
// and the boat at the chart's middle; the directory goes at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "chart/chart_cache.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/task/chart_layer_callbacks.h"
#include "chart_writer.h"
#include "layered_chart.h"
#include "settings/database.h"
#include "util/convert.h"

inline void BENCH_vSetU32(const char (&acKey)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
inline void BENCH_vSetS32(const char (&acKey)[5], S32 s) {
  H_DATABASE_bUpdateEverythingS32(FCID(acKey), s, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

struct BENCH_BUILTIN_CHART {
  std::string dir;
  S32 nScale = 0;
  BENCH_BUILTIN_CHART(const char *pcTag, const chart_fixture::LayeredChart &chart, float fHeading) {
    std::string sTemplate = std::string("/tmp/corvan-bench-") + pcTag + "-XXXXXX";
    dir = mkdtemp(sTemplate.data());
    setenv("CORVAN_CWD", dir.c_str(), 1);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    chart_fixture::InstallChartDrawing();
    std::filesystem::create_directories(dir + "/DARAVAZO/CHARTS");
    chart_fixture::WriteFile(dir + "/DARAVAZO/CHARTS/" + T_CHART_READB_psNandChartConfig()[0].sNANDChartName,
                             chart_fixture::WriteLayeredChart(chart));
    T_CHART_vReloadCharts(0, FALSE);
    nScale = T_CHART_pnBestChartScales(T_CHART_nChartIdAt(0))[0];
    using chart_fixture::kLayeredBottom, chart_fixture::kLayeredHeight, chart_fixture::kLayeredLeft,
        chart_fixture::kLayeredWidth, chart_fixture::kLayeredMetresPerPixel;
    BENCH_vSetS32("ILAT", kLayeredBottom + kLayeredHeight * kLayeredMetresPerPixel / 2);
    BENCH_vSetS32("ILON", kLayeredLeft + kLayeredWidth * kLayeredMetresPerPixel / 2);
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), fHeading, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  ~BENCH_BUILTIN_CHART() { std::filesystem::remove_all(dir); }
};
