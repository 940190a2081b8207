// The route and recorded-path information windows: leg rows and scrolling, the leg values against RhumbSolve,
// the units, the first row without a fix, the window opened from the chart and golden pictures.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "chartlib/nav/nv_navig.h"
#include "golden.h"
#include "manager_fixture.h"
#include "navmgr/manager/nav_route_info.h"

namespace {

class RouteInfoTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("SIUF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    for (FOURCHARID id : {FCID("SITF"), FCID("SIDF"), FCID("SLTZ"), FCID("SDST")}) {
      H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    setUnits(U_NAUT_MILES, U_DEG_TRUE);
    NAV_ROUTE_INFO_rState() = NAV_ROUTE_INFO_STATE{};
  }

  static void setUnits(UNIT_TYPE eDistance, UNIT_TYPE eHeading) {
    H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), eDistance, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), eHeading, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void setVariation(float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  }
  static void setFix() {
    const POINT pt{100000, 5000000};
    POSITION pos{};
    nv_MeterToDegr(&pt, &pos);
    const U32 u32Timeout = DB_NO_TIMEOUT;
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_POSITION_LAT, nullptr, u32Timeout);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_POSITION_LON, nullptr, u32Timeout);
    H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), static_cast<float>(pos.lat), P_NORMAL, D_FLOAT, nullptr, u32Timeout);
    H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), static_cast<float>(pos.lon), P_NORMAL, D_FLOAT, nullptr, u32Timeout);
  }
  static U16 waypointAt(const char *pcName, double dLat, double dLon) {
    const POSITION pos{dLat, dLon};
    POINT pt{};
    EXPECT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &pt)));
    return addWaypoint(0xFFFF, pcName, pt.x, pt.y);
  }
  // A route of n waypoints climbing north-east in 2 km steps.
  U16 routeOf(int n) {
    return addRoute(root, "Bay Run", addWaypoints(0xFFFF, "RP", n, 1000, 2000));
  }
  // The manager open with the link highlighted on its page.
  static void highlight(U16 link) {
    open();
    s().s_u16ShowItemIDs[0] = link;
    s().s_u16ShowItemsCount = 1;
    s().s_u16HighlightIndex = 0;
  }
  static void openRouteWindow(U16 route) {
    highlight(route);
    T_NAV_GROUP_vRouteInfo(0);
  }
  static NAV_ROUTE_INFO_STATE &info() { return NAV_ROUTE_INFO_rState(); }
  static POPUP_WINDOW *popup() { return s().s_pPopupWindow; }
  static std::pair<std::string, std::string> legTexts(U32 k) {
    char acLength[48], acBearing[48];
    NAV_ROUTE_INFO_vLegTexts(k, acLength, acBearing, sizeof acLength);
    return {acLength, acBearing};
  }
  static S32 h() { return static_cast<S32>(NAV_GROUP_u32FontHeight()); }
  static void draw(TestBitmap &bmp) { popup()->pDrawFunc(popup(), bmp.p()); }
};

TEST_F(RouteInfoTest, WindowGeometryAndLegRowsAtOpening) {
  ASSERT_EQ(h(), 22);
  struct Case {
    int nWaypoints;
    U16 nShown;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{8, 7}, Case{9, 7}, Case{50, 7}}) {
    SCOPED_TRACE(c.nWaypoints);
    NAV_GROUP_vResetState();
    const U16 route = routeOf(c.nWaypoints);
    openRouteWindow(route);
    ASSERT_EQ(popup(), &NAV_ROUTE_INFO_rRouteWindow().parent);
    EXPECT_EQ(popup()->ptAnchor.x, 288);
    EXPECT_EQ(popup()->ptAnchor.y, 50);
    EXPECT_EQ(popup()->nWidth, 384);
    EXPECT_EQ(popup()->nHeight, 380);
    EXPECT_EQ(NAV_ROUTE_INFO_rRouteWindow().u32Index, 0xFFFF);
    EXPECT_EQ(info().s_u16CurrentGroupIDForRouteInfo, route);
    EXPECT_EQ(info().s_u16ListCountForRouteInfo, c.nWaypoints);
    // The rows come from the window's geometry before anything is drawn.
    EXPECT_EQ(info().s_u16MaxShowItemsForRouteInfo, 7);
    EXPECT_EQ(info().s_u16ShowItemsCountForRouteInfo, c.nShown);
    EXPECT_EQ(info().s_u16HighlightIndexForRouteInfo, 0);
    EXPECT_EQ(info().s_u16FirstShowItemIndexInListForRouteInfo, 0);
  }
}

TEST_F(RouteInfoTest, FirstCursorDownMovesTheHighlightThenScrollsOneLegPerKey) {
  openRouteWindow(routeOf(50));
  clicks();
  auto press = [](CURSOR_POSITION e) {
    EXPECT_TRUE(cursor(e));
    return clicks();
  };
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(press(CURSOR_SOUTH), "good");
    EXPECT_EQ(info().s_u16HighlightIndexForRouteInfo, i);
    EXPECT_EQ(info().s_u16FirstShowItemIndexInListForRouteInfo, 0);
  }
  for (int i = 1; i <= 42; ++i) {
    EXPECT_EQ(press(CURSOR_SOUTH), "good");
    EXPECT_EQ(info().s_u16HighlightIndexForRouteInfo, 6);
    EXPECT_EQ(info().s_u16FirstShowItemIndexInListForRouteInfo, i);
    EXPECT_EQ(info().s_u16ShowItemsCountForRouteInfo, 7);
  }
  // The last of the 49 legs is in the bottom row: no further.
  EXPECT_EQ(press(CURSOR_SOUTH), "bad");
  EXPECT_EQ(info().s_u16FirstShowItemIndexInListForRouteInfo, 42);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(press(CURSOR_NORTH), "good");
  EXPECT_EQ(info().s_u16HighlightIndexForRouteInfo, 0);
  for (int i = 41; i >= 0; --i) {
    EXPECT_EQ(press(CURSOR_NORTH), "good");
    EXPECT_EQ(info().s_u16FirstShowItemIndexInListForRouteInfo, i);
  }
  EXPECT_EQ(press(CURSOR_NORTH), "bad");
}

TEST_F(RouteInfoTest, KeysOfTheRouteWindow) {
  openRouteWindow(routeOf(3));
  clicks();
  struct Case {
    U32 key;
    CURSOR_POSITION cursor;
    const char *pcClick;
  };
  for (const Case c : {Case{KEY_BIT_CURSOR, CURSOR_EAST, "bad"}, Case{KEY_BIT_CURSOR, CURSOR_WEST, "bad"},
                       Case{KEY_BIT_CURSOR, CURSOR_NORTH_EAST, ""}, Case{KEY_BIT_CURSOR, CURSOR_SOUTH_WEST, ""},
                       Case{KEY_BIT_MARK, CURSOR_ILLEGAL, "bad"}, Case{KEY_BIT_GOTO, CURSOR_ILLEGAL, "bad"},
                       Case{KEY_BIT_CURSOR, CURSOR_SOUTH, "good"}, Case{KEY_BIT_CURSOR, CURSOR_SOUTH, "bad"}}) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.cursor));
    EXPECT_TRUE(key(c.key, c.cursor));
    EXPECT_EQ(clicks(), c.pcClick);
    EXPECT_EQ(popup(), &NAV_ROUTE_INFO_rRouteWindow().parent);
  }
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
}

TEST_F(RouteInfoTest, InfoOnARowThatIsNoRouteOpensNothing) {
  const U16 route = routeOf(3);
  openRouteWindow(route);
  key(KEY_BIT_EXIT);
  for (U16 v : {addWaypoint(root, "Lone"), addGroup(root, "Bays"), static_cast<U16>(0xFFFF)}) {
    SCOPED_TRACE(v);
    highlight(v);
    T_NAV_GROUP_vRouteInfo(0);
    EXPECT_EQ(clicks(), "bad");
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(info().s_u16CurrentGroupIDForRouteInfo, route);
  }
}

TEST_F(RouteInfoTest, BearingsTrueOrMagneticAndLengthsInTheUsersUnit) {
  // B lies 2 degrees east of north of A on the grid; C 10' of latitude due north of A: 10 NM.
  const U16 a = waypointAt("A", 45.0, 10.0), c = waypointAt("C", 45.0 + 10.0 / 60.0, 10.0);
  const POINT ptA = T_NAV_pGetWaypoint(a)->pt;
  const U16 b = addWaypoint(0xFFFF, "B", ptA.x + static_cast<S32>(std::lround(std::tan(2.0 * M_PI / 180) * 200000)),
                            ptA.y + 200000);
  const U16 legs = addRoute(root, "Legs", {b, a, c}), north = addRoute(root, "North", {a, b});
  const std::string kKm = H_DATABASE_pcUnitsString(U_KM, 0), kNm = H_DATABASE_pcUnitsString(U_NAUT_MILES, 0);
  const std::string kTrue = H_DATABASE_pcUnitsString(U_DEG_TRUE, 0), kMag = H_DATABASE_pcUnitsString(U_DEG_MAGNETIC, 0);
  struct Case {
    UNIT_TYPE eDistance, eHeading;
    bool bVariation;  // 'IMGV' 5 from this case on (it is never removed)
    U16 route;
    float fBearing0;
    std::string sLength1, sBearing0;
  };
  // Leg 0 of "Legs" runs from B back to A: 182 true; leg 1 from A to C.
  const Case cases[] = {
      {U_KM, U_DEG_TRUE, false, legs, 182.0f, "18.5" + kKm, "182" + kTrue},
      {U_NAUT_MILES, U_DEG_TRUE, false, legs, 182.0f, "10.0" + kNm, "182" + kTrue},
      {U_NAUT_MILES, U_DEG_MAGNETIC, false, legs, 182.0f, "10.0" + kNm, "182" + kMag},  // no variation known
      {U_NAUT_MILES, U_DEG_MAGNETIC, true, legs, 177.0f, "10.0" + kNm, "177" + kMag},
      {U_KM, U_DEG_TRUE, true, legs, 182.0f, "18.5" + kKm, "182" + kTrue},
      {U_NAUT_MILES, U_DEG_MAGNETIC, true, north, 357.0f, "", "357" + kMag},  // 2 true
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.sBearing0);
    setUnits(cs.eDistance, cs.eHeading);
    if (cs.bVariation) setVariation(5.0f);
    openRouteWindow(cs.route);
    EXPECT_NEAR(info().s_fBRGArray[0], cs.fBearing0, 0.05);
    EXPECT_EQ(legTexts(0).second, cs.sBearing0);
    if (cs.route == legs) {
      EXPECT_NEAR(info().s_fDTGArray[1], 18520.0, 18520.0 * 0.001);
      EXPECT_EQ(legTexts(1).first, cs.sLength1);
    }
    key(KEY_BIT_EXIT);
  }
}

// The older dialogs take the store's lock inside the edit lock in the view task; working out the legs inside the
// store's lock that the menu holds must not wait for the edit lock, or the two tasks wait for each other.
TEST_F(RouteInfoTest, OpeningWaitsForNoEditLockHeldElsewhere) {
  const U16 route = routeOf(5);
  highlight(route);
  std::mutex m;
  std::condition_variable cv;
  bool bHeld = false, bOpened = false, bGaveUp = false;
  std::thread viewTask([&] {
    L_MUTEX_LockWait(RES_NAV_EDIT);
    std::unique_lock<std::mutex> lk(m);
    bHeld = true;
    cv.notify_all();
    // Bounded only so that a fault shows as a failure instead of a hang.
    bGaveUp = !cv.wait_for(lk, std::chrono::seconds(20), [&] { return bOpened; });
    lk.unlock();
    L_MUTEX_Unlock(RES_NAV_EDIT);
  });
  {
    std::unique_lock<std::mutex> lk(m);
    cv.wait(lk, [&] { return bHeld; });
  }
  {
    NAV_LOCK lock;  // as the menu holds it
    T_NAV_GROUP_vRouteInfo(0);
  }
  {
    std::lock_guard<std::mutex> lk(m);
    bOpened = true;
  }
  cv.notify_all();
  viewTask.join();
  EXPECT_FALSE(bGaveUp) << "the window waited for the edit lock";
  EXPECT_EQ(popup(), &NAV_ROUTE_INFO_rRouteWindow().parent);
  EXPECT_EQ(info().s_u16ListCountForRouteInfo, 5);
}

TEST_F(RouteInfoTest, ALegWhoseWaypointIsGoneKeepsItsValues) {
  const std::vector<U16> pts = addWaypoints(0xFFFF, "RP", 3, 1000, 2000);
  const U16 route = addRoute(root, "Gap", pts);
  info().s_fBRGArray[0] = 123.0f;
  info().s_fDTGArray[0] = 456.0f;
  T_NAV_pGetRoute(route & 0x7FF)->anWaypoint[0] = 0x0FFF;  // a slot that holds no waypoint
  openRouteWindow(route);
  ASSERT_EQ(popup(), &NAV_ROUTE_INFO_rRouteWindow().parent);
  EXPECT_EQ(info().s_fBRGArray[0], 123.0f);
  EXPECT_EQ(info().s_fDTGArray[0], 456.0f);
  EXPECT_GT(info().s_fDTGArray[1], 0.0f);
}

// Over random legs below 80 degrees the course agrees with RhumbSolve on the ellipsoid of the chart's grid (fed
// the geocentric latitude the grid is built on) and the length with the rule on the stored degrees.
TEST_F(RouteInfoTest, LegsAgreeWithRhumbSolveOverRandomLegs) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> lat(-79.0, 79.0), lon(-170.0, 170.0), step(-3.0, 3.0);
  constexpr int kLegs = 200;
  std::vector<U16> pts;
  std::vector<POSITION> stored;
  for (int i = 0; i <= kLegs; ++i) {
    double dLat = 0, dLon = 0;
    if (i % 2 == 0) {
      dLat = lat(rng), dLon = lon(rng);
    } else {
      dLat = std::clamp(stored.back().lat + step(rng), -79.0, 79.0), dLon = stored.back().lon + step(rng);
    }
    char ac[8];
    std::snprintf(ac, sizeof ac, "L%03d", i);
    pts.push_back(waypointAt(ac, dLat, dLon));
    POSITION pos{};
    nv_MeterToDegr(&T_NAV_pGetWaypoint(pts.back())->pt, &pos);
    stored.push_back(pos);
  }
  // Routes hold 50 points: the legs run in routes of 50 overlapping by one point.
  std::vector<float> bearings, lengths;
  for (size_t first = 0; first < static_cast<size_t>(kLegs); first += 49) {
    const size_t last = std::min<size_t>(first + 49, kLegs);
    const U16 route = addRoute(0xFFFF, "R", std::vector<U16>(pts.begin() + static_cast<long>(first), pts.begin() + static_cast<long>(last) + 1));
    NAV_GROUP_vResetState();
    openRouteWindow(route);
    for (size_t k = 0; k < last - first; ++k) {
      bearings.push_back(info().s_fBRGArray[k]);
      lengths.push_back(info().s_fDTGArray[k]);
    }
  }
  ASSERT_EQ(bearings.size(), static_cast<size_t>(kLegs));

  const std::string sIn = testing::TempDir() + "rhumb_legs.txt";
  {
    std::ofstream out(sIn);
    out.precision(12);
    auto geocentric = [](double d) { return std::atan(0.9932811555305968 * std::tan(d * M_PI / 180)) * 180 / M_PI; };
    for (int i = 0; i < kLegs; ++i) {
      out << geocentric(stored[i].lat) << ' ' << stored[i].lon << ' ' << geocentric(stored[i + 1].lat) << ' '
          << stored[i + 1].lon << '\n';
    }
  }
  const std::string sCmd = "RhumbSolve -e 6366707 0 -i < " + sIn;
  FILE *pPipe = popen(sCmd.c_str(), "r");
  ASSERT_NE(pPipe, nullptr) << "RhumbSolve (geographiclib-tools, scripts/install-deps.sh) is needed";
  std::string sOut;
  char acBuf[4096];
  for (size_t n; (n = fread(acBuf, 1, sizeof acBuf, pPipe)) > 0;) sOut.append(acBuf, n);
  ASSERT_EQ(pclose(pPipe), 0) << "RhumbSolve (geographiclib-tools, scripts/install-deps.sh) is needed";
  // Lengths: the rhumb line on the grid's ellipsoid (a = 6,378,388 m, 1 - e^2 = 0.9932811555305968).
  const std::string sGeodetic = testing::TempDir() + "rhumb_legs_geodetic.txt";
  {
    std::ofstream out(sGeodetic);
    out.precision(12);
    for (int i = 0; i < kLegs; ++i) {
      out << stored[i].lat << ' ' << stored[i].lon << ' ' << stored[i + 1].lat << ' ' << stored[i + 1].lon << '\n';
    }
  }
  FILE *pLengths = popen(("RhumbSolve -e 6378388 0.003365084130303564 -i -p 3 < " + sGeodetic).c_str(), "r");
  ASSERT_NE(pLengths, nullptr);
  std::string sLengths;
  for (size_t n; (n = fread(acBuf, 1, sizeof acBuf, pLengths)) > 0;) sLengths.append(acBuf, n);
  ASSERT_EQ(pclose(pLengths), 0);
  std::istringstream in(sOut), inLengths(sLengths);
  for (int i = 0; i < kLegs; ++i) {
    SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(stored[i].lat) + "," + std::to_string(stored[i].lon) + " to " +
                 std::to_string(stored[i + 1].lat) + "," + std::to_string(stored[i + 1].lon));
    double dAzi = 0, dS = 0, dArea = 0;
    ASSERT_TRUE(in >> dAzi >> dS >> dArea);
    const double dRef = std::fmod(dAzi + 360.0, 360.0);
    double dDiff = std::fabs(bearings[i] - dRef);
    dDiff = std::min(dDiff, 360.0 - dDiff);
    EXPECT_LE(dDiff, 0.1) << "course " << bearings[i] << ", RhumbSolve " << dRef;
    double dAzi2 = 0, dLength = 0, dArea2 = 0;
    ASSERT_TRUE(inLengths >> dAzi2 >> dLength >> dArea2);
    EXPECT_NEAR(lengths[i], dLength, dLength * 1e-6 + 1.0) << "length of leg " << i;
  }
}

TEST_F(RouteInfoTest, FirstLegRowShowsLengthAndBearingOnlyWithAFix) {
  // Black ink right of the names in a leg row; the rows after the first always carry their values.
  auto inkRightOfNames = [&](int row) {
    TestBitmap bmp(800, 480, 0);
    draw(bmp);
    const S32 pitch = h() + 6, A = 380 - 5 * h() - 30, W = A / pitch;
    const S32 base = 50 + 3 * pitch + (A % pitch) / 2 + (W - 1 - row) * pitch;
    int n = 0;
    // The band of the row's own text, clear of the highlight's outline and of the neighbouring rows' text.
    for (S32 y = base + 9; y < base + h() + 2; ++y) {
      for (S32 x = 288 + 200; x < 288 + 384 - 12; ++x) n += bmp.at(x, y) == gCOLOR_pcolColorTable[131];
    }
    return n;
  };
  openRouteWindow(routeOf(4));
  EXPECT_EQ(inkRightOfNames(1), 0);  // no position at all
  EXPECT_GT(inkRightOfNames(2), 0);
  setFix();
  EXPECT_GT(inkRightOfNames(1), 0);
}

TEST_F(RouteInfoTest, GoldenRouteWindowWithHighlightedLeg) {
  setFix();
  const U16 route = routeOf(12);
  openRouteWindow(route);
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_SOUTH);
  TestBitmap bmp(800, 480, 0);
  draw(bmp);
  vExpectGolden(bmp.p(), "route_info_window");
}

class WendrixInfoTest : public RouteInfoTest {
 protected:
  U16 pathWithPoints() {
    const U16 link = addWendrix(root, 3, "Reef Loop", POINT{100000, 5000000}, POINT{104000, 5006000});
    WENDRIX &w = NAV_pWendrixTable()[3];
    w.tHeader.nCount = 4;
    w.aTrackPoints[0] = POINT{100000, 5000000};
    w.aTrackPoints[1] = POINT{101000, 5002000};
    w.aTrackPoints[2] = POINT{102500, 5004000};
    w.aTrackPoints[3] = POINT{104000, 5006000};
    w.tHeader.u32TotalLengthFt = 25000;
    return link;
  }
};

TEST_F(WendrixInfoTest, OpenedFromTheChartBringsItsKeysAndLayerAndExitGivesThemBack) {
  pathWithPoints();
  setFix();
  T_NAV_GROUP_vSelectedWendrixInfo(3, FALSE);
  EXPECT_EQ(clicks(), "good");
  ASSERT_EQ(popup(), &NAV_ROUTE_INFO_rWendrixWindow().parent);
  EXPECT_EQ(NAV_ROUTE_INFO_rWendrixWindow().u32Index, 3);
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_WENDRIX_SETTINGS);
  EXPECT_EQ(s().s_u16CurrentGroupID, 0xFFFF);
  ManagerMail m = take();
  ASSERT_EQ(m.keys.size(), 2u);
  EXPECT_EQ(m.keys[0].mailbox, M_NAV);
  EXPECT_EQ(m.keys[0].keys, 0xFFEFu);
  EXPECT_EQ(m.keys[0].state, KEY_DOWN);
  EXPECT_FALSE(m.keys[0].repeat);
  EXPECT_FALSE(m.keys[0].accelerate);
  EXPECT_EQ(m.keys[0].cursor_mode, NOT_CURSOR_KEY);
  EXPECT_EQ(m.keys[0].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(m.keys[1].mailbox, M_NAV);
  EXPECT_EQ(m.keys[1].keys, 0x10u);
  EXPECT_TRUE(m.keys[1].repeat);
  EXPECT_TRUE(m.keys[1].accelerate);
  EXPECT_EQ(m.keys[1].cursor_mode, CURSOR_4);
  EXPECT_EQ(m.keys[1].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(m.layers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  // The path point nearest the boat was worked out at opening.
  EXPECT_EQ(NAV_pWendrixTable()[3].tHeader.u32ClosestTP, 0u);

  // Other keys are refused and leave the window; EXIT closes it and gives everything back.
  EXPECT_TRUE(cursor(CURSOR_SOUTH));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(popup(), &NAV_ROUTE_INFO_rWendrixWindow().parent);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  m = take();
  ASSERT_FALSE(m.unkeys.empty());
  EXPECT_EQ(m.unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
}

TEST_F(WendrixInfoTest, OpenedFromTheMenuOnAPathRowAndClosedToTheList) {
  const U16 link = pathWithPoints();
  highlight(link);
  T_NAV_GROUP_vWendrixInfo(0);
  ASSERT_EQ(popup(), &NAV_ROUTE_INFO_rWendrixWindow().parent);
  EXPECT_EQ(NAV_ROUTE_INFO_rWendrixWindow().u32Index, 3);
  EXPECT_EQ(popup()->pDestoryFunc, nullptr);
  const ManagerMail m = take();
  EXPECT_TRUE(m.keys.empty());
  EXPECT_TRUE(m.layers.empty());
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
  EXPECT_TRUE(take().unkeys.empty());
  // A row that is no recorded path opens nothing.
  highlight(addWaypoint(root, "Lone"));
  T_NAV_GROUP_vWendrixInfo(0);
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(WendrixInfoTest, PathGoneOrClosestPastItsPointsDrawsSafely) {
  pathWithPoints();
  open();
  T_NAV_GROUP_vSelectedWendrixInfo(3, TRUE);
  NAV_pWendrixTable()[3].tHeader.u32ClosestTP = 0xFFFFFFF0;  // as read from a damaged card
  TestBitmap bmp(800, 480, 0);
  draw(bmp);
  EXPECT_FALSE(bmp.points(gCOLOR_pcolColorTable[129]).empty());
  // A path index past the table opens an empty window that EXIT still closes.
  T_NAV_GROUP_vSelectedWendrixInfo(0x2005, TRUE);
  TestBitmap empty(800, 480, 0);
  draw(empty);
  EXPECT_TRUE(empty.points(gCOLOR_pcolColorTable[129]).empty());
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(WendrixInfoTest, GoldenRecordedPathWindow) {
  pathWithPoints();
  setFix();
  setUnits(U_NAUT_MILES, U_DEG_TRUE);
  T_NAV_GROUP_vSelectedWendrixInfo(3, TRUE);
  WENDRIX_HEADER &hd = NAV_pWendrixTable()[3].tHeader;
  hd.u32ClosestTP = 2, hd.u32ClosestBRG = 47, hd.u32ClosestDTG = 2750;
  TestBitmap bmp(800, 480, 0);
  draw(bmp);
  vExpectGolden(bmp.p(), "wendrix_info_window");
}

}  // namespace
