// The highway view's navigation overlay at its heaviest: one frame at scale 16 with 50 visible stored tracks
// of 1,000 points on the ground ahead (loaded from the store, drawn and released one by one), every waypoint
// slot of the four banks in use and 150 AIS targets, then the compass band.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/nmea/ais_test_util.h"
#include "bench_data_dir.h"
#include "chart/persp/chart_perspective.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_view_info.h"
#include "nav/persp/nav_highway.h"
#include "nav/render/nav_draw.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/records/nav_records.h"
#include "navdata/tracks/nav_tracks.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"
#include "view/buffers.h"

namespace {

BENCH_DATA_DIR s_dataDir;  // before anything reads the data directory

constexpr POINT kCentre{1000000, 5000000};

void putU32(FOURCHARID id, U32 u) {
  H_DATABASE_bUpdateEverythingU32(id, u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

// A point on the ground ahead of the reference point (north-up view): x across, y from 0 to about 3,600 m.
POINT ahead(U32 n, U32 nColumns, U32 nRows) {
  return {kCentre.x - 1200 + static_cast<S32>(n % nColumns) * 2400 / static_cast<S32>(nColumns),
          kCentre.y + 100 + static_cast<S32>((n / nColumns) % nRows) * 3500 / static_cast<S32>(nRows)};
}

void BM_HighwayOverlayFullStore(benchmark::State &state) {
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_vEmptyForTest();
  NAV_vClearTables();
  NAV_vResetForTest();
  COLOR_vSetStandardPalette();
  gr_SetColorPalette(gCOLOR_pcolColorTable + NAV_DRAW_CHART_PALETTE);
  NAV_u32InstallChartIcons();
  putU32(FCID("CCST"), 3);
  T_NAV_NVRAM_vInit();
  // 50 stored tracks of 1,000 points each, in every style.
  auto track = std::make_unique<TRACK>();
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    U_NAV_vClearTrack(&track->sHeader);
    for (U32 p = 0; p < 1000; ++p) {
      U_NAV_vAddTrackPoint(track.get(),
                           {kCentre.x - 1000 + static_cast<S32>(i) * 40 + static_cast<S32>(p % 7) * 5,
                            kCentre.y + 50 + static_cast<S32>(p) * 3},
                           static_cast<U16>(p), FALSE);
    }
    char acName[20];
    std::snprintf(acName, sizeof acName, "TRACK %02u", i);
    if (T_NAV_nAddTrack(track.get(), i + 1, acName, FALSE) != i) {
      state.SkipWithError("the store did not take the track");
      return;
    }
    T_NAV_vSetTrackVisibility(i, TRUE);
    T_NAV_bSetTrackStyle(i, i % 5);
    T_NAV_bSetTrackColor(i, i % 16);
  }
  // Every waypoint slot; the own bank's temporary, so no group is asked.
  for (U32 b = 0; b < NAV_WAYPOINT_BANKS; ++b) {
    for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
      const U32 n = b * NAV_WAYPOINT_SLOTS + s;
      WAYPOINT &w = NAV_pWaypointTable()[b][s];
      w = WAYPOINT{};
      w.u8Status = b == 0 ? WP_STATUS_TEMPORARY : WP_STATUS_NORMAL;
      w.pt = ahead(n, 120, 100);
      std::snprintf(w.sName, sizeof w.sName, "WP%05u", n);
    }
    NAV_pnMaxUsedWaypointIndex()[b] = NAV_WAYPOINT_SLOTS;
  }
  // 150 AIS targets.
  T_NMEA_vAisInitPool();
  L_MUTEX_LockWait(RES_AIS_DATA);
  for (U32 i = 0; i < 150; ++i) {
    POINT pt = ahead(i * 7, 15, 10);
    POSITION pos{};
    nv_MeterToDegr(&pt, &pos);
    AisPosition p;
    p.nMMSI = 244000000 + i;
    p.dLat = pos.lat;
    p.dLon = pos.lon;
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  putU32(FCID("SAIS"), 1);

  std::vector<U32> vWords(800 * 480 / 2 + 1);
  BITMAP bitmap{};
  G_BUFFERS_pCreateBitmap(800, 480, &bitmap, vWords.data());
  NAV_VIEW_INFO nvi{};
  nvi.pBitmap = &bitmap;
  gr_InitGC(&nvi.GrContext, 800, 480, reinterpret_cast<VSCREENPTR>(bitmap.pBuffer));
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
  gr_SetBitmapDirection(&nvi.GrContext, 0);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  nvi.ptBoatMM = nvi.ptCenterMM = nvi.ptOffsetCenterMM = kCentre;
  nvi.nWindowWidth = 800;
  nvi.nWindowHeight = 480;
  nvi.nChartScale = 16;
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
  nvi.nHorizonMM = 4 * nvi.nEyeOffsetMM;
  for (auto _ : state) {
    T_NAV_vDrawHighwayCompass(&nvi);
    T_NAV_vDrawHighwayOverlay(&nvi);
    benchmark::DoNotOptimize(vWords.data());
  }
  const COLOR *pcol = reinterpret_cast<const COLOR *>(vWords.data());
  state.counters["painted"] = static_cast<double>(800 * 480 - std::count(pcol, pcol + 800 * 480, COLOR{0}));
  state.counters["tracks"] = NAV_TRACKS;
  state.counters["waypoints"] = NAV_WAYPOINT_BANKS * NAV_WAYPOINT_SLOTS;
  state.counters["ais_targets"] = T_NMEA_u32GetAisNumOfTargets();
  T_NMEA_vAisInitPool();
  for (U32 i = NAV_TRACKS; i-- > 0;) T_NAV_vDeleteTrack(i, FALSE);
  NAV_vClearTables();
  NAV_vResetForTest();
}
BENCHMARK(BM_HighwayOverlayFullStore)->Unit(benchmark::kMillisecond);

}  // namespace
