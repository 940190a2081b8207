// Importing a card of 50 tracks (and 50 waypoints under its root) into an empty store: each merged track
// re-reads every track file of the card. The import's waits for the waiting box run on a test clock that a
// second thread moves on, so only the work is measured.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench_data_dir.h"
#include "kernel/memory.h"
#include "navdata/cards/nav_import.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/records/nav_records.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "util/filename.h"

namespace {

BENCH_DATA_DIR s_dataDir;
const bool s_bTestClock = PLATFORM_CLOCK_bUseTestClock(1000000000ull);

void vPut(FILE *pFile, U8 u8Type, U16 u16Index, const void *pv) { T_NAV_DATA_bWriteItem(pFile, u8Type, u16Index, pv); }

// The card folder of slot 0 (the unmounted mount point) with DATA.QWR and 000.QX ... 049.QX.
void vWriteCard() {
  char *pcDevice = U_FILE_psCreateDeviceName("mmc", 0);
  const std::string sFolder = std::string(pcDevice) + "CORVAN";
  std::filesystem::create_directories(sFolder);
  FILE *pWaypoints = std::fopen((sFolder + "/DATA.QWR").c_str(), "wb");
  GROUP_SLOT root{};
  root.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  root.tHeader.u16ParentIndex = NAV_LINK_NONE;
  root.tHeader.u16FirstBodyIndex = 0xC001;
  std::strcpy(root.tHeader.sName, "Home");
  vPut(pWaypoints, NAV_FILE_WAYPOINT, 0, &root);
  // Bodies 1-9 hold the 50 tracks and 50 waypoints, 12 items each.
  U16 u16Item = 0;
  for (U16 b = 1; b <= 9; ++b) {
    GROUP_SLOT body{};
    body.tBody.u8Status = WP_STATUS_GROUP_BODY;
    body.tBody.u16NextIndex = b < 9 ? static_cast<U16>(0xC000 | (b + 1)) : NAV_LINK_NONE;
    for (U16 &u : body.tBody.u16Item) {
      u = u16Item < 50 ? static_cast<U16>(NAV_LINK_TRACK | u16Item)
                       : (u16Item < 100 ? static_cast<U16>(100 + u16Item - 50) : NAV_LINK_NONE);
      ++u16Item;
    }
    vPut(pWaypoints, NAV_FILE_WAYPOINT, b, &body);
  }
  for (U16 i = 0; i < 50; ++i) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u32DateTime = 7 + i;
    w.pt = POINT{i * 100, i * 50};
    std::snprintf(w.sName, sizeof w.sName, "W%u", i);
    vPut(pWaypoints, NAV_FILE_WAYPOINT, static_cast<U16>(100 + i), &w);
  }
  std::fclose(pWaypoints);
  auto pTrack = std::make_unique<TRACK>();
  for (U16 i = 0; i < 50; ++i) {
    *pTrack = TRACK{};
    pTrack->sHeader.u16Count = 5000;
    pTrack->sHeader.u32DateTime = 1000 + i;
    pTrack->sHeader.ptFirst = POINT{i, i};
    std::snprintf(pTrack->sHeader.sName, sizeof pTrack->sHeader.sName, "Track %u", i);
    for (U32 d = 0; d < NAV_TRACK_DELTAS; ++d) pTrack->aDelta[d] = TRACK_DELTA_DEPTH_TRIPLE{1, 2, 3};
    char acName[16];
    std::snprintf(acName, sizeof acName, "/%03u.QX", i);
    FILE *pFile = std::fopen((sFolder + acName).c_str(), "wb");
    vPut(pFile, NAV_FILE_TRACK, i, pTrack.get());
    std::fclose(pFile);
  }
  H_MEMORY_vFree(pcDevice);
}

void vFreshStore() {
  NAV_vClearTables();
  NAV_GROUP_vReset();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(s_dataDir.sPath) / "tracks", ec);
  T_NAV_NVRAM_vInit();
  T_NAV_GROUP_DATA_bBuildRootGroup();
}

void BM_ImportFiftyTracks(benchmark::State &state) {
  if (!s_bTestClock) {
    state.SkipWithError("the clock was read before the benchmark");
    return;
  }
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  vWriteCard();
  for (auto _ : state) {
    state.PauseTiming();
    vFreshStore();
    T_NAV_DATA_vImportFromMMC(0);
    state.ResumeTiming();
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
      T_NAV_DATA_vDoImportFromMMC();
      bDone = true;
    });
    while (!bDone) {
      PLATFORM_CLOCK_vAdvanceTestClockMs(100);
      usleep(50);
    }
    worker.join();
  }
  state.counters["tracks"] = 50;
}
BENCHMARK(BM_ImportFiftyTracks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
