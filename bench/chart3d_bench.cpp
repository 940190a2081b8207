// The 3-D chart task's frames under Mesa over a generated dataset (the chart tests' generator, read by the
// terrain library): a frame of 16 tiles drawn from the cache, and a frame that builds one new tile (texture, mesh,
// upload). The task's view services belong to task 39, so the benchmarks run in that task.
#include <benchmark/benchmark.h>
#include <EGL/egl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data_dir.h"
#include "chart/chart3d/chart3d.h"
#include "chart/chart3d/chart3d_display.h"
#include "chart/gl3d/ts_tile_cache.h"
#include "imaging/terrain/dam_lib.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/task_table.h"
#include "settings/database.h"
#include "util/filename.h"
#include "kernel/memory.h"

namespace {

BENCH_DATA_DIR s_dir;
constexpr double kX = 1000000, kY = 5000000;

void put(const char (&key)[5], S32 v) {
  H_DATABASE_bUpdateEverythingS32(FCID(key), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// A 4 x 4 dataset around the boat on the left card; the view updated once.
NAV_VIEW_INFO *setUp() {
  char *pc = U_FILE_psCreateDeviceName("mmc", 0);
  const std::string sFolder = std::string(pc) + "DARAVAZO/CHARTS/";
  H_MEMORY_vFree(pc);
  std::filesystem::create_directories(sFolder);
  const std::string sMake = std::string("/usr/bin/python3 '") + CORVAN_CHART3D_GENERATOR + "' '" + sFolder + "' " +
                            std::to_string(static_cast<long>(kX)) + " " + std::to_string(static_cast<long>(kY)) +
                            " BENCH --tiles 4";
  if (std::system(sMake.c_str()) != 0) std::abort();
  H_DATABASE_bUpdateEverythingBoolean(FCID("CSD0"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SP3E"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  put("ILAT", static_cast<S32>(kY) + 2 * 2048 + 100);
  put("ILON", static_cast<S32>(kX) + 2 * 2048 + 100);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 0.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  put("SNBS", 18);
  L_SEMA_Signal(SEMA_CHART3D_SETUP);
  T_CHART_3D_vSetup3dCharts();
  NAV_VIEW_INFO *pNVI = T_CHART_3D_pTopView();
  T_CHART_3D_bNewSummitRender(pNVI);
  return pNVI;
}

void BM_FrameOf16CachedTiles(benchmark::State &state) {
  NAV_VIEW_INFO *pNVI = setUp();
  for (int n = 0; n < 20; ++n) T_CHART_3D_vRenderFrame(pNVI);
  for (auto _ : state) T_CHART_3D_vRenderFrame(pNVI);
  state.counters["tiles"] = static_cast<double>(T_CHART_3D_stateForTest().drawList.size());
}
BENCHMARK(BM_FrameOf16CachedTiles)->Unit(benchmark::kMillisecond);

void BM_FrameThatBuildsATile(benchmark::State &state) {
  NAV_VIEW_INFO *pNVI = setUp();
  for (int n = 0; n < 20; ++n) T_CHART_3D_vRenderFrame(pNVI);
  const std::vector<U32> list = T_CHART_3D_stateForTest().drawList;
  const i32 last = static_cast<i32>(list.back());
  std::vector<int> loaded(64);
  double dBuilt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tsDisplay_KickTiles(T_CHART_3D_pDisplay(), &last, 1);  // released in the library too
    const int nBefore = GetLoadedTiles(loaded.data(), 64);
    state.ResumeTiming();
    T_CHART_3D_vRenderFrame(pNVI);  // the cached tiles, then the one new tile
    state.PauseTiming();
    dBuilt += GetLoadedTiles(loaded.data(), 64) - nBefore;
    state.ResumeTiming();
  }
  state.counters["built_per_frame"] = dBuilt / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameThatBuildsATile)->Unit(benchmark::kMillisecond);

int s_argc = 0;
char **s_argv = nullptr;

void runInTask(void) {
  T_CHART_3D_vStart();
  benchmark::Initialize(&s_argc, s_argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace

int main(int argc, char **argv) {
  s_argc = argc;
  s_argv = argv;
  H_DATABASE_vInit();
  T_CHART_3D_vInitImageToolkit();  // the terrain library's allocations
  TASK_PARAM tParam = {32768, 100, runInTask};
  TASK_vSetParamForTest(CHART3DTASK, &tParam);
  L_TASK_Start(CHART3DTASK);
  while (L_TASK_WaitEnd(CHART3DTASK, 1000) != 0) {
  }
  return 0;
}
