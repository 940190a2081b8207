// The group manager's whole-tree lock and the visible-group table.
// - "Select All and. . ." "Lock" over a store of 2,400 shared waypoints and as many shared routes as it takes,
//   all in the root: the walk's 3 ms pauses and the busy notice's second run on a test clock that a second thread
//   moves on, and the figure is the walking thread's processor time, so it is the work alone.
// - Recomputing the visible-group table for 2,400 waypoints filed in 250 groups.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bench_data_dir.h"
#include "bench_waypoint.h"
#include "group_tree.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_visible.h"
#include "platform/clock.h"
#include "settings/database.h"

namespace {

BENCH_DATA_DIR s_dataDir;
const bool s_bTestClock = PLATFORM_CLOCK_bUseTestClock(1000000000ull);

constexpr U32 kWaypoints = 2400;

void vFreshStore() {
  NAV_vClearTables();
  NAV_GROUP_vReset();
  T_NAV_NVRAM_vInit();
  T_NAV_GROUP_DATA_bBuildRootGroup();
}

U32 s_nRoutes = 0;

// 2,400 shared waypoints and two-point routes until the shared routes are full, every one linked in the root;
// false when the store refused a waypoint or a link.
bool bFillStore() {
  s_nRoutes = 0;
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U16> links;
  for (U32 i = 0; i < kWaypoints; ++i) {
    const WAYPOINT w = BENCH_tWaypoint(i);
    const U16 link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    if (link == 0xFFFF || !T_NAV_GROUP_DATA_bAddLink(root, link)) return false;
    links.push_back(link);
  }
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    ROUTE route{};
    route.nCount = 2;
    route.u32DateTime = 1700000000 + r;
    std::snprintf(route.sName, sizeof route.sName, "R%02u", r);
    route.anWaypoint[0] = links[2 * r];
    route.anWaypoint[1] = links[2 * r + 1];
    const U16 index = T_NAV_u16RouteAdd(&route);
    if (index >= NAV_ROUTES) break;  // the shared part of the route table is full
    if (!T_NAV_GROUP_DATA_bAddLink(root, static_cast<U16>(NAV_LINK_ROUTE | index))) return false;
    ++s_nRoutes;
  }
  return true;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SelectAllAndLockFullStore(benchmark::State &state) {
  if (!s_bTestClock) {
    state.SkipWithError("the clock was read before the benchmark");
    return;
  }
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  for (auto _ : state) {
    vFreshStore();
    if (!bFillStore()) {
      state.SkipWithError("the store refused an item");
      return;
    }
    std::atomic<bool> bDone{false};
    double dWork = 0;
    std::thread worker([&] {
      const double dStart = threadSeconds();
      T_NAV_GROUP_vSelectAllAndLock(0);
      dWork = threadSeconds() - dStart;
      bDone = true;
    });
    while (!bDone) {
      PLATFORM_CLOCK_vAdvanceTestClockMs(3);
      usleep(20);
    }
    worker.join();
    state.SetIterationTime(dWork);
    U32 nLocked = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(i);
      if (w != nullptr && w->u8Status == WP_STATUS_NORMAL && w->bWpNotShared) ++nLocked;
    }
    if (nLocked != kWaypoints) state.SkipWithError("not every waypoint was locked");
  }
  state.counters["members"] = kWaypoints + s_nRoutes;
}
BENCHMARK(BM_SelectAllAndLockFullStore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The groups' store of the visible-group table's figure.
using group_tree::kFirstWaypoint;
using group_tree::vBuildTree;

void BM_RecomputeVisibleGroupTable(benchmark::State &state) {
  vBuildTree();
  for (auto _ : state) T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  U32 nVisible = 0;
  for (U32 w = 0; w < kWaypoints; ++w) nVisible += T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(kFirstWaypoint + w) ? 1 : 0;
  if (nVisible != kWaypoints) state.SkipWithError("a waypoint was not entered");
  state.SetItemsProcessed(state.iterations() * kWaypoints);
}
BENCHMARK(BM_RecomputeVisibleGroupTable)->Unit(benchmark::kMicrosecond);

}  // namespace
