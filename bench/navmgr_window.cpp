// The group manager at its limit: a root listing 3,150 rows (about 2,750 own waypoints, with the body slots that
// link them filling the own bank, and peer waypoints for the rest). Drawing the window (the chart stubbed),
// per frame and p99 over 200 frames, and entering the root in "Icon" order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_data_dir.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "navmgr/manager/nav_group.h"
#include "view/buffers.h"

namespace {

BENCH_DATA_DIR s_DataDir;

constexpr U32 kOwn = 2750;
constexpr U32 kBodies = (kOwn + 11) / 12;      // 230 bodies in slots 1..230
constexpr U32 kFirstWaypoint = 1 + kBodies;    // waypoints from slot 231 on
constexpr U32 kPeers = NAV_GROUP_LIST_MAX - kOwn;

GROUP_SLOT &slot(U32 n) { return *reinterpret_cast<GROUP_SLOT *>(&NAV_pWaypointTable()[0][n]); }

void buildStore() {
  NAV_vClearTables();
  GROUP_HEADER &h = slot(0).tHeader;
  std::memset(&h, 0, sizeof h);
  h.u8Status = WP_STATUS_GROUP_HEADER;
  h.u32DateTime = 1;
  h.u16ParentIndex = NAV_LINK_NONE;
  h.u16FirstBodyIndex = NAV_LINK_GROUP | 1;
  std::strcpy(h.sName, "Home");
  for (U32 b = 0; b < kBodies; ++b) {
    GROUP_BODY &body = slot(1 + b).tBody;
    std::memset(&body, 0, sizeof body);
    body.u8Status = WP_STATUS_GROUP_BODY;
    body.u16NextIndex = b + 1 < kBodies ? static_cast<U16>(NAV_LINK_GROUP | (2 + b)) : NAV_LINK_NONE;
    std::fill(std::begin(body.u16Item), std::end(body.u16Item), NAV_LINK_NONE);
  }
  for (U32 w = 0; w < kOwn; ++w) {
    WAYPOINT &wp = NAV_pWaypointTable()[0][kFirstWaypoint + w];
    wp.u8Status = WP_STATUS_NORMAL;
    wp.u8Icon = static_cast<U8>(w % 72);
    wp.u32DateTime = 1 + w;
    wp.pt = POINT{static_cast<PIXEL>(w * 37), static_cast<PIXEL>(5000000 + w * 11)};
    std::snprintf(wp.sName, sizeof wp.sName, "WP%04u", (w * 7919) % 10000);
    slot(1 + w / 12).tBody.u16Item[w % 12] = static_cast<U16>(kFirstWaypoint + w);
  }
  NAV_pnMaxUsedWaypointIndex()[0] = static_cast<S32>(kFirstWaypoint + kOwn);
  NAV_pnMaxUsedWaypointIndex()[1] = static_cast<S32>(kPeers);
  for (U32 p = 0; p < kPeers; ++p) {
    WAYPOINT &wp = NAV_pWaypointTable()[1][p];
    wp.u8Status = WP_STATUS_NORMAL;
    wp.u8Icon = static_cast<U8>(p % 72);
    wp.u32DateTime = 1 + p;
    std::snprintf(wp.sName, sizeof wp.sName, "PEER%04u", p);
  }
  NAV_GROUP_vSetRootGroup(NAV_LINK_GROUP);
}

void openAtRoot(SORTBY_ORDER eOrder) {
  NAV_GROUP_vResetState();
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  s.s_InputState = STATE_ITEM_LIST;
  s.s_GroupMgrMode = MODE_BROWSE;
  s.s_u16CurrentGroupPathDepth = 1;
  s.s_SortByOrder = eOrder;
  s.s_s16SortByMenuSelection = static_cast<S16>(eOrder);
  T_NAV_GROUP_bEnterGroup(NAV_LINK_GROUP, 0xFFFF);
}

void BM_DrawWindow(benchmark::State &state) {
  buildStore();
  openAtRoot(SORTBY_ATOZ);
  NAV_GROUP_rState().s_u16HighlightIndex = 3;
  std::vector<U32> words(800 * 480 / 2 + 1);
  BITMAP bmp{};
  G_BUFFERS_pCreateBitmap(800, 480, &bmp, words.data());
  WINDOW_SPECIFICATION spec{};
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    T_NAV_GROUP_vRender(&bmp, &spec);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::ClobberMemory();
  }
  std::sort(us.begin(), us.end());
  state.counters["rows"] = NAV_GROUP_rState().s_u16ListCount;
  state.counters["p99_us"] = us.empty() ? 0.0 : us[std::min(us.size() - 1, us.size() * 99 / 100)];
  NAV_GROUP_vResetState();
}
BENCHMARK(BM_DrawWindow)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_EnterRootIconOrder(benchmark::State &state) {
  buildStore();
  for (auto _ : state) {
    openAtRoot(SORTBY_ICON);
    benchmark::DoNotOptimize(NAV_GROUP_rState().s_u16ListCount);
  }
  state.counters["rows"] = NAV_GROUP_rState().s_u16ListCount;
  NAV_GROUP_vResetState();
}
BENCHMARK(BM_EnterRootIconOrder)->Unit(benchmark::kMillisecond);

}  // namespace
