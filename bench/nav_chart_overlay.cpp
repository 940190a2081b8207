// The chart's navigation overlay at its heaviest: one frame over 800 x 480 at one pixel a metre with every
// waypoint slot of the four banks in use (all on the screen, each with its large icon and whole name), 50 saved
// routes of 50 points, the full current track and the boat with its projection; and one pass over 50 visible
// stored tracks (loaded from the store, drawn, released one by one), of 1,000 points and full; and the same
// frame with 150 AIS targets on the screen and the proximity flags on (3,000 candidates sorted, ten flags).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/nmea/ais_test_util.h"
#include "bench_data_dir.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mutex.h"
#include "draw/color.h"
#include "kernel/kernel_defs.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/render/nav_draw.h"
#include "nav/render/nav_track_draw.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/records/nav_records.h"
#include "navdata/tracks/nav_tracks.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"
#include "view/buffers.h"
#include "view/view.h"

namespace {

BENCH_DATA_DIR s_dataDir;  // before anything reads the data directory

constexpr POINT kCentre{1000000, 5000000};

void putU32(FOURCHARID id, U32 u) {
  H_DATABASE_bUpdateEverythingU32(id, u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
void putFloat(FOURCHARID id, float f) {
  H_DATABASE_bUpdateEverythingFloat(id, f, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

struct Frame {
  std::vector<U32> vWords = std::vector<U32>(800 * 480 / 2 + 1);
  BITMAP bitmap{};
  NAV_VIEW_INFO nvi{};
  Frame() {
    G_BUFFERS_pCreateBitmap(800, 480, &bitmap, vWords.data());
    std::memset(&nvi, 0, sizeof nvi);
    nvi.pBitmap = &bitmap;
    gr_InitGC(&nvi.GrContext, 800, 480, reinterpret_cast<VSCREENPTR>(bitmap.pBuffer));
    gr_ResetRotationContext(&nvi.RotContext);
    gr_SetBitmapZoom(&nvi.GrContext, 1, 1);
    gr_SetBitmapDirection(&nvi.GrContext, 0);
    gr_SetTranspAttr(&nvi.GrContext, 0, 15);
    nvi.ptBoatMM = nvi.ptCenterMM = nvi.ptOffsetCenterMM = kCentre;
    nvi.CenterOffset = {400, 240};
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    nvi.nChartScale = 16;
    nvi.nPixelsPerMMM = 1 << 20;
    nvi.fPixelsPerMM = 1.0f;
    nvi.fBoatHeading = 30.0f;
  }
  // Pixels drawn on the empty frame: shows the frame drew what it was given.
  double painted() const {
    const COLOR *pcol = reinterpret_cast<const COLOR *>(vWords.data());
    return static_cast<double>(800 * 480 - std::count(pcol, pcol + 800 * 480, COLOR{0}));
  }
};

void commonSetUp() {
  U_CONVERT_vInitialiseConversionUtility();
  H_DATABASE_vEmptyForTest();
  NAV_vClearTables();
  NAV_vResetForTest();
  COLOR_vSetStandardPalette();
  gr_SetColorPalette(gCOLOR_pcolColorTable + NAV_DRAW_CHART_PALETTE);
  NAV_u32InstallChartIcons();
  putU32(FCID("CVEW"), static_cast<U32>(CHART_VIEW_PRIORITY));
  putU32(FCID("CVAS"), static_cast<U32>(SPLIT_FULL_WINDOW));
  putFloat(FCID("ISOG"), 5.0f);
  putU32(FCID("SCCP"), 1);
}

// 12,000 waypoints on a grid over the screen, every icon; the own bank's are temporary, which the overlay draws
// without asking the group tree.
void fillWaypoints() {
  for (U32 b = 0; b < NAV_WAYPOINT_BANKS; ++b) {
    for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
      const U32 n = b * NAV_WAYPOINT_SLOTS + s;
      WAYPOINT &w = NAV_pWaypointTable()[b][s];
      w = WAYPOINT{};
      w.u8Status = b == 0 ? WP_STATUS_TEMPORARY : WP_STATUS_NORMAL;
      w.u8Icon = static_cast<U8>(n % 72);
      w.pt = {kCentre.x - 395 + static_cast<S32>(n % 120) * 33 / 5, kCentre.y - 235 + static_cast<S32>(n / 120) * 47 / 10};
      std::snprintf(w.sName, sizeof w.sName, "WP%05u", n);
    }
    NAV_pnMaxUsedWaypointIndex()[b] = NAV_WAYPOINT_SLOTS;
  }
}

void fillRoutes() {
  for (U32 r = 0; r < NAV_ROUTES; ++r) {
    ROUTE &route = NAV_pRouteTable()[r];
    route = ROUTE{};
    std::snprintf(route.sName, sizeof route.sName, "ROUTE %02u", r);
    route.u32DateTime = r + 1;
    route.nCount = NAV_ROUTE_POINTS;
    for (U32 p = 0; p < NAV_ROUTE_POINTS; ++p) {
      // Across the screen and back: each route visits waypoints of every bank.
      const U32 u32Bank = (r + p) % NAV_WAYPOINT_BANKS;
      const U32 u32Slot = (r * 61 + p * 97) % NAV_WAYPOINT_SLOTS;
      route.anWaypoint[p] = static_cast<U16>(u32Bank << 12 | u32Slot);
    }
  }
}

// Rows 1 m apart along x, 15 m between rows: the whole track on the screen.
void fillTrack(TRACK *pTrack, U32 u32Points, S32 nShift) {
  U_NAV_vClearTrack(&pTrack->sHeader);
  for (U32 i = 0; i < u32Points; ++i) {
    const S32 nRow = static_cast<S32>(i / 700), nCol = static_cast<S32>(i % 700);
    const S32 x = nRow % 2 == 0 ? nCol : 699 - nCol;
    U_NAV_vAddTrackPoint(pTrack, {kCentre.x - 350 + x, kCentre.y - 230 + (nRow * 15 + nShift) % 460},
                         static_cast<U16>(i % 3000), FALSE);
  }
}

void BM_ChartOverlayFullStore(benchmark::State &state) {
  commonSetUp();
  fillWaypoints();
  fillRoutes();
  fillTrack(T_NAV_pGetCurrentTrackPtr(), NAV_TRACK_DELTAS + 1, 0);
  auto frame = std::make_unique<Frame>();
  for (auto _ : state) {
    T_NAV_vDrawChartOverlay(&frame->nvi, TRUE, FALSE);
    benchmark::DoNotOptimize(frame->vWords.data());
  }
  state.counters["waypoints"] = NAV_WAYPOINT_BANKS * NAV_WAYPOINT_SLOTS;
  state.counters["painted"] = frame->painted();
  state.counters["track_points"] = T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count;
  NAV_vClearTables();
  NAV_vResetForTest();
}
BENCHMARK(BM_ChartOverlayFullStore)->Unit(benchmark::kMillisecond);

// 150 class A targets spread over the screen, moving, with their courses.
void fillAisTargets() {
  T_NMEA_vAisInitPool();
  L_MUTEX_LockWait(RES_AIS_DATA);
  for (U32 i = 0; i < 150; ++i) {
    const POINT pt{kCentre.x - 380 + static_cast<S32>(i % 15) * 52, kCentre.y - 220 + static_cast<S32>(i / 15) * 45};
    POSITION pos{};
    nv_MeterToDegr(&pt, &pos);
    AisPosition p;
    p.nMMSI = 244000000 + i;
    p.dLat = pos.lat;
    p.dLon = pos.lon;
    p.nSog = 50 + i % 100;         // tenths of a knot
    p.nCog = (i * 240) % 3600;     // tenths of a degree
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
}

void BM_ChartOverlayAisAndProximityFlags(benchmark::State &state) {
  commonSetUp();
  fillWaypoints();
  fillRoutes();
  fillTrack(T_NAV_pGetCurrentTrackPtr(), NAV_TRACK_DELTAS + 1, 0);
  fillAisTargets();
  putU32(FCID("SAIS"), 1);
  putU32(FCID("SNWP"), 1);
  putU32(FCID("STCL"), 300);
  putU32(FCID("SLBL"), 1);
  auto frame = std::make_unique<Frame>();
  for (auto _ : state) {
    T_NAV_vDrawChartOverlay(&frame->nvi, TRUE, FALSE);
    benchmark::DoNotOptimize(frame->vWords.data());
  }
  state.counters["ais_targets"] = 150;
  state.counters["candidates"] = *NAV_OVERLAY_pu32WPPCount();
  state.counters["painted"] = frame->painted();
  T_NMEA_vAisInitPool();
  NAV_vClearTables();
  NAV_vResetForTest();
}
BENCHMARK(BM_ChartOverlayAisAndProximityFlags)->Unit(benchmark::kMillisecond);

void BM_SavedTracks50Visible(benchmark::State &state) {
  commonSetUp();
  putU32(FCID("CCST"), 3);
  T_NAV_NVRAM_vInit();
  auto track = std::make_unique<TRACK>();
  const U32 u32Points = static_cast<U32>(state.range(0));
  for (U32 i = 0; i < NAV_TRACKS; ++i) {
    fillTrack(track.get(), u32Points, static_cast<S32>(i) * 3);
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
  auto frame = std::make_unique<Frame>();
  NAV_TRACK_DRAW_u32TakeSavedTrackPasses();
  for (auto _ : state) {
    T_NAV_vRenderSavedTracks(&frame->nvi, FALSE);
    benchmark::DoNotOptimize(frame->vWords.data());
  }
  state.counters["tracks"] = NAV_TRACKS;
  state.counters["painted"] = frame->painted();
  state.counters["points_each"] = T_NAV_NVRAM_pLoadTrack(0)->sHeader.u16Count;
  T_NAV_NVRAM_vReleaseTrack();
  for (U32 i = NAV_TRACKS; i-- > 0;) T_NAV_vDeleteTrack(i, FALSE);
}
BENCHMARK(BM_SavedTracks50Visible)->Arg(1000)->Arg(NAV_TRACK_DELTAS + 1)->Unit(benchmark::kMillisecond);

}  // namespace
