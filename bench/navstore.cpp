// The navigation store's start-up scan of full directories and one saved-track write, on a tmpfs data directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

#include "nav/nav_task.h"
#include "nav/track.h"
#include "bench_data_dir.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "platform/datadir.h"
#include "util/convert.h"

namespace {

// The data directory is read once, so it is chosen before anything runs.
BENCH_DATA_DIR s_dataDir;

void vFillStore() {
  T_NAV_NVRAM_vInit();
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  std::strcpy(w.sName, "Mark");
  for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    w.pt = POINT{i, -i};
    T_NAV_NVRAM_vSaveWaypoint(&w, i, TRUE);
  }
  ROUTE r{};
  r.nCount = 50;
  auto pTrack = std::make_unique<TRACK>();
  std::memset(pTrack.get(), 0, sizeof(TRACK));
  pTrack->sHeader.u16Count = 21836;
  auto pWendrix = std::make_unique<WENDRIX>();
  std::memset(pWendrix.get(), 0, sizeof(WENDRIX));
  pWendrix->tHeader.nCount = 352;
  for (U16 i = 0; i < 50; ++i) {
    T_NAV_NVRAM_vSaveRoute(&r, i, TRUE);
    T_NAV_NVRAM_vSaveTrack(pTrack.get(), i, TRUE);
    T_NAV_NVRAM_vSaveWendrix(pWendrix.get(), i, TRUE);
  }
}

void BM_StartUpScan(benchmark::State &state) {
  vFillStore();
  S32 nTop = 0, nPaths = 0;
  for (auto _ : state) {
    NAV_vClearTables();
    T_NAV_NVRAM_vScan(NAV_pTrackHeaderTable(), NAV_pWaypointTable()[0], &nTop, NAV_pRouteTable());
    T_NAV_NVRAM_vScanWendrix(NAV_pWendrixTable(), &nPaths);
    benchmark::DoNotOptimize(nTop);
  }
}
BENCHMARK(BM_StartUpScan)->Unit(benchmark::kMillisecond);

void BM_SaveTrack(benchmark::State &state) {
  T_NAV_NVRAM_vInit();
  auto pTrack = std::make_unique<TRACK>();
  std::memset(pTrack.get(), 0, sizeof(TRACK));
  pTrack->sHeader.u16Count = 21836;
  for (auto _ : state) T_NAV_NVRAM_vSaveTrack(pTrack.get(), 7, TRUE);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 131080);
}
BENCHMARK(BM_SaveTrack)->Unit(benchmark::kMicrosecond);

// 2,999 waypoints in each of the four banks (slot 2999 never holds one), on a grid of about 1 km with every
// 50th waypoint repeated from bank 0, so both duplicates and overlapping symbols exist.
void vFillBanks() {
  NAV_vClearTables();
  H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), 22, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("SNCL"), 20, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS - 1; ++i) {
      WAYPOINT &w = NAV_pWaypointTable()[nBank][i];
      w.u8Status = WP_STATUS_NORMAL;
      w.u32DateTime = 1000 + i;
      const U32 n = nBank > 0 && i % 50 == 0 ? i : nBank * NAV_WAYPOINT_SLOTS + i;
      w.pt = POINT{static_cast<S32>(n % 110) * 900, static_cast<S32>(n / 110) * 1100};
      std::snprintf(w.sName, sizeof w.sName, "WP%05u", i);
    }
    NAV_pnMaxUsedWaypointIndex()[nBank] = NAV_WAYPOINT_SLOTS - 1;
  }
}

void BM_DuplicateScan(benchmark::State &state) {
  vFillBanks();
  for (auto _ : state) T_NAV_TWR_vScanForDuplicates();
}
BENCHMARK(BM_DuplicateScan)->Unit(benchmark::kMillisecond);

// Peer: the same equality classes found by sorting the compared fields once.
void BM_DuplicatesBySortingPeer(benchmark::State &state) {
  vFillBanks();
  using Key = std::tuple<S32, S32, U32, U16, U8, std::string, U32>;
  for (auto _ : state) {
    std::vector<Key> keys;
    keys.reserve(4 * NAV_WAYPOINT_SLOTS);
    for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
      for (U32 i = 0; i < NAV_WAYPOINT_SLOTS - 1; ++i) {
        const WAYPOINT &w = NAV_pWaypointTable()[nBank][i];
        keys.emplace_back(w.pt.x, w.pt.y, w.u32DateTime, w.u16Depth, w.u8Icon, std::string(w.sName, 12),
                          nBank << 12 | i);
      }
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_DuplicatesBySortingPeer)->Unit(benchmark::kMillisecond);

void BM_DeclutterRebuildBothTables(benchmark::State &state) {
  vFillBanks();
  T_NAV_TWR_vScanForDuplicates();
  for (auto _ : state) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
}
BENCHMARK(BM_DeclutterRebuildBothTables)->Unit(benchmark::kMillisecond);

// One add outside a bulk change into a nearly full store (hash, duplicates from the slot, declutter of the slot,
// flash file), then its deletion (rescans) so the next round finds the same store.
void BM_AddOutsideBulkChange(benchmark::State &state) {
  T_NAV_NVRAM_vInit();
  vFillBanks();
  for (U32 i = 1999; i < NAV_WAYPOINT_SLOTS - 1; ++i) NAV_pWaypointTable()[0][i].u8Status = WP_STATUS_FREE;
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  T_NAV_TWR_vInitialScan();
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u32DateTime = 5;
  w.pt = POINT{12345, 6789};
  std::strcpy(w.sName, "BENCH");
  for (auto _ : state) {
    const U16 nSlot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    if (nSlot == NAV_LINK_NONE) {
      state.SkipWithError("no slot");
      break;
    }
    state.PauseTiming();
    NAV_pOwnBankState()->bMultiWaypointAddDelete = TRUE;
    T_NAV_bDeleteWaypoint(nSlot, TRUE);
    NAV_pOwnBankState()->bMultiWaypointAddDelete = FALSE;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddOutsideBulkChange)->Unit(benchmark::kMicrosecond);

// The banks above plus 50 routes and 50 paths, with the boat in the middle of the grid.
void vFillMixedList() {
  vFillBanks();
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 20000, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 50000, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    ROUTE &r = NAV_pRouteTable()[i];
    r.nCount = 2;
    r.u32DateTime = 7 + i;
    r.anWaypoint[0] = static_cast<U16>(i * 37);
    r.anWaypoint[1] = static_cast<U16>(i * 41);
    std::snprintf(r.sName, sizeof r.sName, "Route %02u", (i * 13) % 50);
  }
  for (U32 i = 0; i < NAV_WENDRIXS; ++i) {
    WENDRIX_HEADER &h = NAV_pWendrixTable()[i].tHeader;
    h.nCount = 1;
    h.u32DateTime = 9 + i;
    h.u32ClosestDTG = (i * 7919) % 1000;
    std::snprintf(h.sName, sizeof h.sName, "Path %02u", (i * 17) % 50);
  }
}

// The rebuild a deletion made before: duplicates and both declutter tables by comparing every pair.
void vAllPairsRefresh() {
  NAV_DERIVED_TABLES *pDerived = NAV_pDerivedTables();
  std::memset(pDerived->abWaypointDuplicate, 0, sizeof pDerived->abWaypointDuplicate);
  std::memset(pDerived->anWaypointDuplicate, 0, sizeof pDerived->anWaypointDuplicate);
  std::vector<U32> links;
  for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
    for (S32 i = 0; i < NAV_pnMaxUsedWaypointIndex()[nBank]; ++i) {
      const U8 u8Status = NAV_pWaypointTable()[nBank][i].u8Status;
      if (u8Status >= WP_STATUS_NORMAL && u8Status <= WP_STATUS_MOB) links.push_back(nBank << 12 | static_cast<U32>(i));
    }
  }
  for (U32 n : links) {
    if (!pDerived->abWaypointDuplicate[n]) T_NAV_TWR_vSetDuplicateFlag(n, n + 1);
  }
  for (auto [pTable, fcid] : {std::pair{pDerived->abDeclutterWaypoints, FCID("SNCS")},
                              std::pair{pDerived->abDeclutterWaypointsLeft, FCID("SNCL")}}) {
    std::fill(pTable, pTable + NAV_LINK_TABLE, NAV_DECLUTTER_FAR);
    S32 nScale = 0;
    H_DATABASE_bFetchS32(fcid, &nScale, nullptr, nullptr);
    for (U32 n : links) T_NAV_TWR_vSetDeclutterFlag(n, n + 1, nScale, pTable);
  }
}

// One waypoint deleted outside a bulk change from a store of 2,900 (bank 0) or 11,996 waypoints (four full banks),
// with its rebuild of duplicates and declutter tables; arg 2: 1 the rebuild comparing every pair, as before.
void BM_DeleteWaypoint(benchmark::State &state) {
  const S32 nCount = static_cast<S32>(state.range(0));
  constexpr S32 kFull = static_cast<S32>(NAV_WAYPOINT_BANKS * (NAV_WAYPOINT_SLOTS - 1));
  const bool bAllPairs = state.range(1) != 0;
  T_NAV_NVRAM_vInit();
  vFillBanks();
  if (nCount < kFull) {
    for (S32 i = nCount; i < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++i) NAV_pWaypointTable()[0][i].u8Status = WP_STATUS_FREE;
    NAV_pnMaxUsedWaypointIndex()[0] = nCount;
    for (U32 nBank = 1; nBank < NAV_WAYPOINT_BANKS; ++nBank) NAV_pnMaxUsedWaypointIndex()[nBank] = 0;
  }
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  T_NAV_TWR_vInitialScan();
  constexpr U16 kSlot = 1500;
  const WAYPOINT w = NAV_pWaypointTable()[0][kSlot];
  for (auto _ : state) {
    if (bAllPairs) {
      NAV_pOwnBankState()->bMultiWaypointAddDelete = TRUE;
      T_NAV_bDeleteWaypoint(kSlot, TRUE);
      NAV_pOwnBankState()->bMultiWaypointAddDelete = FALSE;
      vAllPairsRefresh();
    } else {
      T_NAV_bDeleteWaypoint(kSlot, TRUE);
    }
    state.PauseTiming();
    NAV_pWaypointTable()[0][kSlot] = w;
    T_NAV_TWR_vHashWaypoints();
    state.ResumeTiming();
  }
  state.SetLabel(bAllPairs ? "every pair compared (before)" : "sorted");
}
BENCHMARK(BM_DeleteWaypoint)->ArgsProduct({{2900, 11996}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_MixedListSort(benchmark::State &state) {
  vFillMixedList();
  std::vector<ST_POINT_TYPE_INDEX> aList(NAV_WAYPOINT_BANKS * NAV_WAYPOINT_SLOTS + 2 * (NAV_ROUTES + NAV_WENDRIXS));
  S32 nCount = 0;
  for (auto _ : state) {
    T_NAV_vGetSortedPointsList(static_cast<NAV_WPT_SORT_ORDER>(state.range(0)), &nCount, aList.data(), TRUE, TRUE,
                               TRUE, FALSE);
    benchmark::DoNotOptimize(aList.data());
  }
  state.counters["entries"] = nCount;
}
BENCHMARK(BM_MixedListSort)->Arg(NAV_WPT_SORT_BY_NAME)->Arg(NAV_WPT_SORT_BY_DISTANCE)->Unit(benchmark::kMillisecond);

// A full breadcrumb track (21,835 deltas) walking north in 10 m steps, with a 50 m spacing.
void BM_BackTrackFromFullTrack(benchmark::State &state) {
  NAV_vClearTables();
  T_NAV_NVRAM_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
  U_NAV_vClearTrack(&pTrack->sHeader);
  for (S32 i = 0; i <= static_cast<S32>(NAV_TRACK_DELTAS); ++i) {
    U_NAV_vAddTrackPoint(pTrack, POINT{i % 7, 1110000 + 10 * i}, 0, FALSE);
  }
  H_DATABASE_bUpdateEverythingFloat(FCID("SIBT"), 10560.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  for (auto _ : state) {
    T_NAV_TWR_vCreateBackTrackWndx(50.0);
    state.PauseTiming();
    T_NAV_bDeleteWendrix(0, TRUE);
    state.ResumeTiming();
  }
  U_NAV_vClearTrack(&pTrack->sHeader);
}
BENCHMARK(BM_BackTrackFromFullTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
