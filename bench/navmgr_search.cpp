// The group manager's name search over a full tree: 100 groups under the root, each linking the same 30
// waypoints, and 50 waypoints in the root itself, so an empty name lists exactly 3,150 occurrences.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_data_dir.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_search.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

BENCH_DATA_DIR s_DataDir;

U16 waypoint(const char *pcName, U32 n) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = static_cast<U8>(n % 72);
  w.u32DateTime = 1700000000 + n * 3600;
  w.pt = POINT{static_cast<PIXEL>(n * 37), static_cast<PIXEL>(5000000 + n * 11)};
  std::snprintf(w.sName, sizeof w.sName, "%s", pcName);
  return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
}

bool buildTree() {
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_vEmptyForTest();
  NAV_vClearTables();
  NAV_GROUP_vReset();
  if (!T_NAV_GROUP_DATA_bBuildRootGroup()) return false;
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U16> shared;
  char ac[16];
  for (U32 i = 0; i < 30; ++i) {
    std::snprintf(ac, sizeof ac, "WP%03u", i);
    shared.push_back(waypoint(ac, i));
  }
  for (U32 g = 0; g < 100; ++g) {
    GROUP_HEADER h{};
    h.u8Status = WP_STATUS_GROUP_HEADER;
    h.u32DateTime = 1700000000 + g;
    h.u16ParentIndex = root;
    h.u16FirstBodyIndex = 0xFFFF;
    std::snprintf(h.sName, sizeof h.sName, "GP%03u", g);
    const U16 link = T_NAV_GROUP_DATA_nNewGroup(&h);
    if (link == 0xFFFF || !T_NAV_GROUP_DATA_bAddLink(root, link)) return false;
    for (U16 w : shared) {
      if (!T_NAV_GROUP_DATA_bAddLink(link, w)) return false;
    }
  }
  for (U32 i = 0; i < 50; ++i) {
    std::snprintf(ac, sizeof ac, "RT%03u", i);
    if (!T_NAV_GROUP_DATA_bAddLink(root, waypoint(ac, 100 + i))) return false;
  }
  return true;
}

void BM_NameSearchEmptyTextFullTree(benchmark::State &state) {
  if (!buildTree()) {
    state.SkipWithError("tree not built");
    return;
  }
  for (auto _ : state) {
    NAV_GROUP_vResetState();
    T_NAV_GROUP_vSearchByName(0);
    T_NAV_GROUP_vEditWindowSaveAndExit();
    benchmark::DoNotOptimize(NAV_GROUP_rState().s_u16ListCount);
  }
  if (NAV_GROUP_rState().s_u16ListCount != NAV_GROUP_LIST_MAX) state.SkipWithError("not 3,150 occurrences");
  state.counters["occurrences"] = NAV_GROUP_rState().s_u16ListCount;
}
BENCHMARK(BM_NameSearchEmptyTextFullTree)->Unit(benchmark::kMillisecond);

}  // namespace
