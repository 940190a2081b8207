// The chart overlay's per-frame question: is each stored waypoint in a visible group? 2,400 waypoints filed in
// 250 groups, whose headers and bodies share the 3,000 own slots with the waypoints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "group_tree.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"

namespace {

using namespace group_tree;

void BM_IsInAnyVisibleGroupPerFrame(benchmark::State &state) {
  vBuildTree();
  for (auto _ : state) {
    U32 nVisible = 0;
    for (U32 w = 0; w < kWaypoints; ++w) {
      nVisible += T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(static_cast<U16>(kFirstWaypoint + w)) ? 1 : 0;
    }
    if (nVisible != kWaypoints) state.SkipWithError("a waypoint was not found");
    benchmark::DoNotOptimize(nVisible);
  }
  state.SetItemsProcessed(state.iterations() * kWaypoints);
}
BENCHMARK(BM_IsInAnyVisibleGroupPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
