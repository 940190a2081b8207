// The breadcrumb track: filling a ring (the last addition drops the oldest entry) and one scan of a full ring;
// one update tick while navigating a 50-leg route, without AIS targets and with 150 (the AIS tests' corpus
// encoder, tests/nmea/data/ais_corpus.py, writes their sentences).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "nav/track.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

void fill(TRACK *pTrack, U32 nPoints) {
  U_NAV_vClearTrack(&pTrack->sHeader);
  for (U32 i = 0; i < nPoints; ++i)
    U_NAV_vAddTrackPoint(pTrack, POINT{static_cast<S32>(i * 7), static_cast<S32>(4000000 + (i % 50))}, 100,
                         i % 1000 == 999 ? TRUE : FALSE);
}

void BM_TrackAdd21836(benchmark::State &state) {
  auto p = std::make_unique<TRACK>();
  for (auto _ : state) {
    fill(p.get(), NAV_TRACK_DELTAS + 1 + 10);  // the last ten drop the oldest entries
    benchmark::DoNotOptimize(p->sHeader.u16Count);
  }
}
BENCHMARK(BM_TrackAdd21836);

void BM_TrackScanFull(benchmark::State &state) {
  auto p = std::make_unique<TRACK>();
  fill(p.get(), NAV_TRACK_DELTAS + 11);
  for (auto _ : state) {
    U16 nIt = 0, u16Depth = 0;
    POINT pt{};
    S64 nSum = 0;
    while (U_NAV_eScanTrack(p.get(), &nIt, &pt, &u16Depth) != TRACKPOINT_INVALID) nSum += pt.x;
    benchmark::DoNotOptimize(nSum);
  }
}
BENCHMARK(BM_TrackScanFull);

// The pool holding u32Targets ships heard at 'IDTM' 1000, with the AIS alarms on.
bool fillAis(U32 u32Targets) {
  L_MUTEX_LockWait(RES_AIS_DATA);
  T_NMEA_vAisInitPool();
  L_MUTEX_Unlock(RES_AIS_DATA);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), u32Targets != 0 ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
  if (u32Targets == 0) return true;
  char acDir[] = "/tmp/corvan-bench-navais-XXXXXX";
  if (mkdtemp(acDir) == nullptr) return false;
  const std::string sPath = std::string(acDir) + "/ais.log";
  // Every tenth sentence pair is a static report: 400 sentences name 150 ships.
  const std::string sCommand = std::string("python3 ") + CORVAN_NMEA_DATA + "/ais_corpus.py bench " + sPath + " 400";
  const bool bMade = std::system(sCommand.c_str()) == 0;
  std::ifstream in(sPath);
  std::string sLine;
  L_MUTEX_LockWait(RES_AIS_DATA);
  while (bMade && std::getline(in, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (sLine.rfind("!AIVDM", 0) == 0) T_NMEA_vDecodeVDM(sLine.c_str() + 1, 1000);
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  unlink(sPath.c_str());
  rmdir(acDir);
  return T_NMEA_u32GetAisNumOfTargets() == u32Targets;
}

void BM_UpdateTick50Legs(benchmark::State &state) {
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_vEmptyForTest();
  NAV_vClearTables();
  NAV_vResetForTest();
  auto put = [](FOURCHARID id, float f) {
    H_DATABASE_bUpdateEverythingFloat(id, f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  };
  auto putU = [](FOURCHARID id, U32 u) {
    H_DATABASE_bUpdateEverythingU32(id, u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  };
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 4000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  ROUTE &r = NAV_state().tCurrentRoute;
  r.nCount = NAV_ROUTE_POINTS;
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) {
    r.anWaypoint[i] = static_cast<U16>(i + 1);
    WAYPOINT *p = T_NAV_pGetWaypoint(i + 1);
    p->u8Status = WP_STATUS_NORMAL;
    p->pt = POINT{1000000 + static_cast<S32>(i) * 700, 4000000 + static_cast<S32>(i) * 1000};
  }
  putU(FCID("INIP"), 1);
  putU(FCID("IDWP"), 2);
  putU(FCID("IOWP"), 1);
  putU(FCID("IDTM"), 1000);
  put(FCID("SNAA"), 10);
  put(FCID("SNAO"), 50);
  put(FCID("ISOG"), 3);
  put(FCID("IHDG"), 10);
  put(FCID("ITRK"), 20);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SNCM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingBoolean(FCID("CCNC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const U32 u32Targets = static_cast<U32>(state.range(0));
  if (!fillAis(u32Targets)) {
    state.SkipWithError("no AIS corpus (python3)");
    return;
  }
  for (auto _ : state) T_NAV_vHandleUpdateTimer();
  state.counters["targets"] = T_NMEA_u32GetAisNumOfTargets();
}
BENCHMARK(BM_UpdateTick50Legs)->Arg(0)->Arg(150);

}  // namespace
