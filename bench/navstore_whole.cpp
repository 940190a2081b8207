// A full store (3,000 own slots, 50 routes, 50 tracks and 50 paths in 100 groups): one garbage collection, the
// start-up load, and streaming the store out to the PC link, on a tmpfs data directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/kernel_defs.h"
#include "bench_data_dir.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/streams/nav_stream.h"
#include "navdata/tracks/nav_tracks.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"

namespace {

BENCH_DATA_DIR s_dataDir;

// Fills the store through its own operations until the waypoint table has no room left.
void vFillStore() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  T_NAV_NVRAM_vInit();
  NAV_vClearTables();
  NAV_GROUP_vReset();
  T_NAV_vInitTracksWaypointsRoutes();
  const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
  std::vector<U16> aGroups;
  for (int g = 0; g < 100; ++g) {
    GROUP_HEADER h{};
    h.u8Status = WP_STATUS_GROUP_HEADER;
    h.u8Icon = 1;
    h.u32DateTime = 5;
    h.u16ParentIndex = u16Root;
    h.u16FirstBodyIndex = NAV_LINK_NONE;
    std::snprintf(h.sName, sizeof h.sName, "G%d", g);
    const U16 u16Group = T_NAV_GROUP_DATA_nNewGroup(&h);
    T_NAV_GROUP_DATA_bAddLink(u16Root, u16Group);
    aGroups.push_back(u16Group);
  }
  auto link = [&](U32 n, U16 u16Item) { T_NAV_GROUP_DATA_bAddLink(aGroups[n % aGroups.size()], u16Item); };
  std::vector<U16> aWaypoints;
  for (int i = 0;; ++i) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u32DateTime = 1000 + i;
    w.pt = POINT{i * 100, -i * 100};
    std::snprintf(w.sName, sizeof w.sName, "M%d", i);
    if (!T_NAV_vRoomForWptOrGroup(FALSE)) break;
    const U16 u16Slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    if (u16Slot == NAV_LINK_NONE) break;
    link(static_cast<U32>(i), u16Slot);
    aWaypoints.push_back(u16Slot);
  }
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    ROUTE route{};
    route.nCount = 20;
    route.u32DateTime = 77;
    for (U32 p = 0; p < 20; ++p) route.anWaypoint[p] = aWaypoints[(r * 20 + p) % aWaypoints.size()];
    std::snprintf(route.sName, sizeof route.sName, "R%u", r);
    const U16 u16Route = T_NAV_u16RouteAdd(&route);
    if (u16Route != NAV_LINK_NONE) link(r, static_cast<U16>(NAV_LINK_ROUTE | u16Route));
  }
  auto pTrack = std::make_unique<TRACK>();
  for (U32 t = 0; t < NAV_TRACKS; ++t) {
    std::memset(pTrack.get(), 0, sizeof(TRACK));
    pTrack->sHeader.u16Count = 2000;
    const U16 u16Track = T_NAV_nAddTrack(pTrack.get(), 99, "Track", FALSE);
    if (u16Track != NAV_LINK_NONE) {
      link(t, static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track));
    }
  }
  auto pWendrix = std::make_unique<WENDRIX>();
  for (U32 p = 0; p < NAV_WENDRIXS; ++p) {
    std::memset(pWendrix.get(), 0, sizeof(WENDRIX));
    pWendrix->tHeader.nCount = 100;
    pWendrix->tHeader.u32DateTime = 55;
    std::snprintf(pWendrix->tHeader.sName, sizeof pWendrix->tHeader.sName, "Path%u", p);
    pWendrix->tHeader.u64UID = 0x0000600000000000ull | p;
    const U16 u16Path = T_NAV_u16WendrixAdd(pWendrix.get());
    if (u16Path != NAV_LINK_NONE) link(p, static_cast<U16>(NAV_LINK_WENDRIX | u16Path));
  }
}

// Waypoints and group slots of the own bank, so a run shows that nothing was collected away.
void vCount(benchmark::State &state) {
  U32 nWaypoints = 0, nGroupSlots = 0;
  for (const WAYPOINT &w : NAV_pWaypointTable()[0]) {
    nWaypoints += w.u8Status == WP_STATUS_NORMAL;
    nGroupSlots += w.u8Status == WP_STATUS_GROUP_HEADER || w.u8Status == WP_STATUS_GROUP_BODY;
  }
  state.counters["waypoints"] = nWaypoints;
  state.counters["group_slots"] = nGroupSlots;
}

void BM_Collection(benchmark::State &state) {
  vFillStore();
  for (auto _ : state) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  vCount(state);
}
BENCHMARK(BM_Collection)->Unit(benchmark::kMillisecond);

void BM_StartUpLoad(benchmark::State &state) {
  vFillStore();
  for (auto _ : state) T_NAV_vInitTracksWaypointsRoutes();
  vCount(state);
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond);

void BM_StreamOut(benchmark::State &state) {
  vFillStore();
  U8 au8Block[NAV_STREAM_BLOCK];
  U64 u64Bytes = 0;
  for (auto _ : state) {
    T_NAV_DATA_vFillBufferInit();
    while (U32 n = T_NAV_DATA_u32FillBufferSegment(au8Block, nullptr)) u64Bytes += n;
  }
  state.SetBytesProcessed(static_cast<int64_t>(u64Bytes));
}
BENCHMARK(BM_StreamOut)->Unit(benchmark::kMillisecond);

}  // namespace
