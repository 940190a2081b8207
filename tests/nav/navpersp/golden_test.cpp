// Whole highway frames against committed pictures: the compass band, a route with every kind of leg, tracks in
// the five styles, waypoint pins with names, AIS targets in their three forms, target rings and a grid, drift
// and arrival circles with the corridor, one autopilot path kind per frame and the boat.
#include <cmath>
#include <filesystem>

#include "../../nmea/ais_test_util.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/mutex.h"
#include "platform/datadir.h"
#include "nav/nav_task.h"
#include "nav/persp/nav_highway.h"
#include "nav/route/nav_route.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/tracks/nav_tracks.h"
#include "nmea/ais/ais_nmea.h"
#include "persp_fixture.h"

namespace {

class HighwayGolden : public PerspTest {
 protected:
  void SetUp() override {
    PerspTest::SetUp();
    NAV_u32InstallChartIcons();  // the dashes
    T_NMEA_vAisInitPool();
    std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
    putU32("CCST", 3);
    T_NAV_NVRAM_vInit();
  }
  void TearDown() override {
    NAV_state().tNavWndxData.pWendrix = nullptr;
    NAV_routeState().pCurrentRoute = nullptr;
    T_NMEA_vAisInitPool();
    std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
    PerspTest::TearDown();
  }
  // A ground point (metres east and north of the reference point) from one right of and ahead of it in
  // units of a 64th of the eye offset, for the view's heading.
  POINT rel(S32 right, S32 ahead) const {
    const double a = m_nvi.fHeading * M_PI / 180.0, u = m_nvi.nEyeOffsetMM / 64.0;
    return {static_cast<S32>(std::lround(u * (right * std::cos(a) + ahead * std::sin(a)))),
            static_cast<S32>(std::lround(u * (-right * std::sin(a) + ahead * std::cos(a))))};
  }
  POINT mm(S32 right, S32 ahead) const {
    const POINT p = rel(right, ahead);
    return at(p.x, p.y);
  }
  std::unique_ptr<TRACK> trackAlong(std::initializer_list<std::pair<S32, S32>> pts, U16 u16Depth = 0) const {
    auto t = track();
    U16 d = u16Depth;
    for (auto [r, a] : pts) {
      U_NAV_vAddTrackPoint(t.get(), mm(r, a), d, FALSE);
      d = static_cast<U16>(d + 150);
    }
    return t;
  }
  void aisTarget(U32 nMMSI, S32 right, S32 ahead, U8 u8Type, bool bAlarm, bool bOld) {
    AisPosition p;
    p.nMMSI = nMMSI;
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
    ais_DeviceInfo *pInfo = nullptr;
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &pInfo); ++i) {
      if (pInfo->aisInfo.MMSI != nMMSI) continue;
      POINT pt = mm(right, ahead);
      POSITION pos{};
      nv_MeterToDegr(&pt, &pos);
      pInfo->aisInfo.Latitude = pos.lat;
      pInfo->aisInfo.Longitude = pos.lon;
      pInfo->aisInfo.ShipType = u8Type;
      pInfo->bAisAlarmActive = bAlarm ? TRUE : FALSE;
      pInfo->ReceiveLastTime = bOld ? 1000 : 1900;
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
  }

  // The frame at a scale and heading, true or magnetic, with one autopilot path kind.
  void scene(S32 nScale, float fHeading, bool bMagnetic, WENDRIX_TYPE ePath) {
    highway(nScale, fHeading);
    putU32("SUHD", bMagnetic ? 31 : 0);
    putFloat("IMGV", 12.0f);
    putU32("SPAL", 0);
    putU32("SAIS", 1);
    putU32("IDTM", 2000);
    // The route: origin behind, A, X (dropped from the copy), B, C, D; travelled to leg 2 (A to B).
    const U16 o = putWaypointNear(1, 1, rel(-6, -20), "ORIGIN");
    const U16 a = putWaypointNear(1, 2, rel(-10, 40), "WP001");
    const U16 x = putWaypointNear(1, 3, rel(-40, 80), "SKIP");
    const U16 b = putWaypointNear(1, 4, rel(10, 110), "WP002");
    const U16 c = putWaypointNear(1, 5, rel(50, 160), "WP003");
    const U16 d = putWaypointNear(0, 6, rel(-30, 200), "TEMPORARY12", WP_STATUS_TEMPORARY);
    static ROUTE stored{};
    stored = ROUTE{};
    const U16 aStored[] = {a, x, b, c, d};
    std::copy(std::begin(aStored), std::end(aStored), stored.anWaypoint);
    stored.nCount = 5;
    NAV_routeState().pCurrentRoute = &stored;
    ROUTE &current = *T_NAV_pGetCurrentRoute();
    current = ROUTE{};
    const U16 aCurrent[] = {o, a, b, c, d};
    std::copy(std::begin(aCurrent), std::end(aCurrent), current.anWaypoint);
    current.nCount = 5;
    travelCurrentRoute(2);
    putFloat("SNAA", static_cast<float>(m_nvi.nEyeOffsetMM) / 8);
    putFloat("SNAO", static_cast<float>(m_nvi.nEyeOffsetMM) / 12);
    DOUBLE dCourse = 0.0;
    const POINT ptA = T_NAV_pGetWaypoint(a)->pt, ptB = T_NAV_pGetWaypoint(b)->pt;
    nv_RouteAngle(&ptA, &ptB, &dCourse);
    putFloat("ITRK", static_cast<float>(dCourse));
    putU32("ITWP", c);
    putU32("IGWP", x);
    putFloat("SNGA", 20.0f);
    // Drift circle around a point to the left.
    const POINT anchor = mm(-60, 70);
    putFloat("CNDA", static_cast<float>(m_nvi.nEyeOffsetMM) / 6);
    putS32("IDLT", anchor.y);
    putS32("IDLN", anchor.x);
    // Saved tracks in four styles, the current track by depth.
    const std::pair<U32, U32> styles[] = {{TRACK_STYLE_BREADCRUMBS, 0},
                                          {TRACK_STYLE_SHORT_DASHED_LINE, 3},
                                          {TRACK_STYLE_THIN_LINE, 12},
                                          {TRACK_STYLE_WIDE_LINE, 5}};
    for (U32 i = 0; i < 4; ++i) {
      const S32 r = 36 + 9 * static_cast<S32>(i);
      ASSERT_EQ(T_NAV_nAddTrack(trackAlong({{r, 40}, {r + 4, 80}, {r - 4, 130}, {r + 6, 200}}).get(), 1, "T", FALSE),
                i);
      T_NAV_vSetTrackVisibility(i, TRUE);
      T_NAV_bSetTrackStyle(i, styles[i].first);
      T_NAV_bSetTrackColor(i, styles[i].second);
    }
    TRACK *pCurrent = T_NAV_pGetCurrentTrackPtr();
    *pCurrent = *trackAlong({{0, -8}, {-20, 20}, {-30, 50}, {-26, 90}, {-40, 130}}, 200);
    putU32("SNCP", TRACK_STYLE_COLOR_BY_DEPTH);
    putU32("SNCC", 7);
    putFloat("SNTN", 8.0f);
    // AIS targets: plain, in alarm, not heard for long.
    aisTarget(244000001, 30, 60, 70, false, false);
    aisTarget(244000002, -50, 140, 36, true, false);
    aisTarget(244000003, 25, 190, 52, false, true);
    // The autopilot's path to the right.
    static WENDRIX w{};
    w = WENDRIX{};
    w.tHeader.nCount = 4;
    w.tHeader.u32DateTime = 1;
    w.tHeader.u32Color = 5;
    w.tHeader.u32Style = WENDRIX_STYLE_THIN_LINE;
    w.aTrackPoints[0] = mm(-12, 140);
    w.aTrackPoints[1] = mm(-2, 170);
    w.aTrackPoints[2] = mm(-8, 200);
    w.aTrackPoints[3] = mm(4, 235);
    ST_NAV_WENDRIX_DATA &nav = NAV_state().tNavWndxData;
    nav.pWendrix = &w;
    nav.eWndxType = ePath;
    nav.u16wpt = putWaypointNear(1, 7, rel(-16, 100), "JOIN");
    nav.u32ClosestTP = 2;
    nav.bToStart = FALSE;
    T_NAV_vDrawHighwayCompass(&m_nvi);
    T_NAV_vDrawHighwayOverlay(&m_nvi);
  }
};

// The names of close waypoints: WP002 stands just behind WP001, so that its name would print over WP001's, and
// is left out; WP003, farther still, has room. The names have colours of their own, and the picture's columns of
// each are exactly those of the nearer names drawn alone.
TEST_F(HighwayGolden, Scale18NamesOfCloseWaypointsApart) {
  constexpr COLOR kNormal = 0xF81F, kTemporary = 0x07FF;
  const WaypointColours colours(kNormal, kTemporary);
  highway(18, 3.0f);
  struct Named {
    POINT p;
    const char *pcName;
    U8 u8Status;
  };
  auto draw = [&](std::initializer_list<Named> waypoints) {
    NAV_vClearTables();
    U32 nSlot = 1;
    for (const Named &w : waypoints) putWaypointNear(1, nSlot++, w.p, w.pcName, w.u8Status);
    clear();
    T_NAV_vDrawHighwayOverlay(&m_nvi);
  };
  // WP002's pin a little above and right of WP001's: less than a name's height and width.
  const Named wp001{rel(0, 40), "WP001", WP_STATUS_NORMAL}, wp002{rel(1, 44), "WP002", WP_STATUS_TEMPORARY},
      wp003{rel(8, 70), "WP003", WP_STATUS_TEMPORARY};
  const S32 dx = pixel(wp002.p).x - pixel(wp001.p).x, dy = pixel(wp002.p).y - pixel(wp001.p).y;
  ASSERT_TRUE(dy > 0 && dy < 14 && dx > 0 && dx < 30) << dx << ", " << dy;
  draw({wp001});
  const std::vector<S32> first = columns(kNormal);
  draw({wp003});
  const std::vector<S32> third = columns(kTemporary);
  draw({wp001, wp002, wp003});
  EXPECT_EQ(columns(kNormal), first);
  EXPECT_EQ(columns(kTemporary), third);
  golden("highway_18_names_apart");
}

TEST_F(HighwayGolden, Scale18Heading3TrueRegularPath) {
  scene(18, 3.0f, false, WENDRIX_TYPE_REGULAR);
  golden("highway_18_003_true");
}

TEST_F(HighwayGolden, Scale14Heading3MagneticContourPath) {
  scene(14, 3.0f, true, WENDRIX_TYPE_FTC);
  golden("highway_14_003_magnetic");
}

TEST_F(HighwayGolden, Scale18Heading95MagneticRecordingPath) {
  scene(18, 95.0f, true, WENDRIX_TYPE_RECORDING);
  golden("highway_18_095_magnetic");
}

TEST_F(HighwayGolden, Scale14Heading95TrueRegularPath) {
  scene(14, 95.0f, false, WENDRIX_TYPE_REGULAR);
  golden("highway_14_095_true");
}

}  // namespace
