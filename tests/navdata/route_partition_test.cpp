// The route partition pass with moves: locked routes that crowd the shared ones move to the top, shared ones give
// way when no locked route can move, routes get points of their own side, and replaced waypoints go unless a
// route still names them; layouts it cannot mend end through the integrity hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accessory/gateway_nav_bulk.h"
#include "nav_fixture.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_partition.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"

namespace {

namespace fs = std::filesystem;

class RoutePartitionTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 4242, P_NORMAL, D_DATETIME, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override { GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1); }

  static WAYPOINT &slot(U32 n) { return NAV_pWaypointTable()[0][n]; }

  // A waypoint in own slot n, in memory and in flash.
  static void putWaypoint(U32 n, const char *pcName, bool bLocked) {
    slot(n) = waypoint(pcName, static_cast<S32>(n) * 10, 5);
    slot(n).bWpNotShared = bLocked ? 1 : 0;
    T_NAV_NVRAM_vSaveWaypoint(&slot(n), static_cast<U16>(n), FALSE);
  }

  // A route in slot n with its backup and file, as the start-up load leaves it.
  static void putRoute(U32 n, const std::string &sName, std::vector<U16> aPoints, bool bLocked) {
    ROUTE r{};
    std::snprintf(r.sName, sizeof r.sName, "%s", sName.c_str());
    for (U16 u16 : aPoints) r.anWaypoint[r.nCount++] = u16;
    r.bRtNotShared = bLocked ? 1 : 0;
    r.u32DateTime = 100 + n;
    NAV_pRouteTable()[n] = r;
    NAV_pDerivedTables()->aRouteBackup[n] = r;
    T_NAV_NVRAM_vSaveRoute(&r, static_cast<U16>(n), FALSE);
  }

  static std::string name(U32 nRoute) { return NAV_pRouteTable()[nRoute].sName; }
  static bool routeFile(U32 n) { return fs::exists(path("routes/" + std::to_string(n))); }
  static bool waypointFile(U32 n) { return fs::exists(path("wpts/" + std::to_string(n))); }

  // The pass with moves; what it logged.
  static std::string pass() {
    testing::internal::CaptureStdout();
    T_NAV_TWR_vStatisticRouteStore(FALSE);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(RoutePartitionTest, LockedRoutesTooCloseMoveToTheTopWithLockedPoints) {
  putWaypoint(1, "S1", false);
  putWaypoint(5, "S5", false);  // named by a locked route only: goes with the move
  putWaypoint(6, "S6", false);  // named by a locked and a shared route: stays
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  for (U32 i = 0; i < 9; ++i) putRoute(i, "S" + std::to_string(i), {1}, false);
  putRoute(9, "S9", {1, 6}, false);
  putRoute(10, "L10", {5}, true);
  putRoute(11, "L11", {6}, true);

  const std::string sLog = pass();

  EXPECT_EQ(sLog.find("integrity check failed"), std::string::npos) << sLog;
  // The lowest locked route goes to the highest free slot, the next one below it.
  EXPECT_EQ(name(49), "L10");
  EXPECT_EQ(name(48), "L11");
  for (U32 n : {10u, 11u}) {
    EXPECT_EQ(NAV_pRouteTable()[n].nCount, 0u) << n;
    EXPECT_EQ(NAV_pRouteTable()[n].u32DateTime, 0u) << n;
    EXPECT_EQ(T_NAV_pGetOldRoute(n)->nCount, 0u) << n;
    EXPECT_FALSE(routeFile(n)) << n;
  }
  for (U32 n : {48u, 49u}) {
    EXPECT_TRUE(routeFile(n)) << n;
    EXPECT_EQ(NAV_pRouteTable()[n].bRtNotShared, 1u) << n;
    ASSERT_EQ(NAV_pRouteTable()[n].nCount, 1u) << n;
  }
  // Each moved route names a locked copy of its old shared point.
  const WAYPOINT &copy5 = slot(NAV_pRouteTable()[49].anWaypoint[0]);
  const WAYPOINT &copy6 = slot(NAV_pRouteTable()[48].anWaypoint[0]);
  EXPECT_STREQ(copy5.sName, "S5");
  EXPECT_STREQ(copy6.sName, "S6");
  EXPECT_EQ(copy5.bWpNotShared, 1);
  EXPECT_EQ(copy6.bWpNotShared, 1);
  // The replaced waypoint no route names any more is deleted; the one a shared route still names stays.
  EXPECT_EQ(slot(5).u8Status, WP_STATUS_FREE);
  EXPECT_FALSE(waypointFile(5));
  EXPECT_EQ(slot(6).u8Status, WP_STATUS_NORMAL);
  EXPECT_TRUE(waypointFile(6));
  EXPECT_EQ(NAV_pRouteTable()[9].anWaypoint[1], 6);

  const NAV_ROUTE_STATE &s = *NAV_pRouteState();
  EXPECT_EQ(s.nMaxShareRouteIndex, 9);
  EXPECT_EQ(s.nMinLockRouteIndex, 48);
  EXPECT_EQ(s.nSeperateRouteIndex, 28);
  EXPECT_EQ(s.nRoutesUsed, 12);
  EXPECT_EQ(s.nNumberLockedRoutes, 2);
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[49], T_NAV_TWR_u16HashRoute(&NAV_pRouteTable()[49]));
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[10], 0);

  // A second pass finds nothing to do.
  std::vector<ROUTE> before(NAV_pRouteTable(), NAV_pRouteTable() + NAV_ROUTES);
  pass();
  EXPECT_EQ(std::memcmp(before.data(), NAV_pRouteTable(), sizeof(ROUTE) * NAV_ROUTES), 0);
}

// Slots 6-49 hold locked routes, so none can move up: the highest shared route moves down into a free slot.
TEST_F(RoutePartitionTest, SharedRouteGivesWayWhenNoLockedRouteCanMove) {
  putWaypoint(1, "S1", false);
  putWaypoint(2990, "LK", true);  // a locked point of the shared route that moves
  putWaypoint(8, "SH", false);  // a shared point of a locked route that stays
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  for (U32 i : {0u, 1u, 2u}) putRoute(i, "S" + std::to_string(i), {1}, false);
  putRoute(5, "S5", {2990}, false);
  for (U32 i = 6; i < NAV_ROUTES; ++i) putRoute(i, "L" + std::to_string(i), {i == 30 ? U16{8} : U16{1}}, true);

  const std::string sLog = pass();

  EXPECT_EQ(sLog.find("integrity check failed"), std::string::npos) << sLog;
  EXPECT_EQ(name(3), "S5");  // the lowest free slot below the locked side
  EXPECT_EQ(NAV_pRouteTable()[4].nCount, 0u);
  EXPECT_EQ(NAV_pRouteTable()[5].nCount, 0u);
  EXPECT_TRUE(routeFile(3));
  EXPECT_FALSE(routeFile(5));
  for (U32 i = 6; i < NAV_ROUTES; ++i) EXPECT_EQ(name(i), "L" + std::to_string(i)) << i;
  // The moved shared route names a shared copy, the locked route from slot 30 a locked one; both old points go.
  const WAYPOINT &shared = slot(NAV_pRouteTable()[3].anWaypoint[0]);
  const WAYPOINT &locked = slot(NAV_pRouteTable()[30].anWaypoint[0]);
  EXPECT_STREQ(shared.sName, "LK");
  EXPECT_EQ(shared.bWpNotShared, 0);
  EXPECT_STREQ(locked.sName, "SH");
  EXPECT_EQ(locked.bWpNotShared, 1);
  for (U32 n : {2990u, 8u}) {
    EXPECT_EQ(slot(n).u8Status, WP_STATUS_FREE) << n;
    EXPECT_FALSE(waypointFile(n)) << n;
  }
  EXPECT_EQ(slot(1).u8Status, WP_STATUS_NORMAL);
  const NAV_ROUTE_STATE &s = *NAV_pRouteState();
  EXPECT_EQ(s.nMinLockRouteIndex, 6);
  EXPECT_GT(s.nSeperateRouteIndex, 3);
  EXPECT_LT(s.nSeperateRouteIndex, 6);
}

// Layouts the pass cannot mend: it reports through the integrity hook and stops with the bounds found so far.
TEST_F(RoutePartitionTest, LayoutsThatCannotBeMendedEndThroughTheHook) {
  struct Case {
    const char *pcWhat;
    void (*pfnLayout)();
    const char *pcLine;
    std::vector<U32> aMovedTo;  // slots that receive the ring's routes, highest first
  };
  const Case aCases[] = {
      {"every slot used, shared 0-24 against locked 25-49",
       [] {
         putWaypoint(1, "S1", false);
         T_NAV_TWR_vStatisticWaypointStore(FALSE);
         for (U32 i = 0; i < NAV_ROUTES; ++i) putRoute(i, "R" + std::to_string(i), {1}, i >= 25);
       },
       "line 11382",
       {}},
      // The locked route in slot 20 cannot get a locked copy of its point in a full waypoint table, so it stays;
      // of the twenty shared routes above it the ring holds the last twelve, and only those give way.
      {"ring of twelve used up",
       [] {
         for (U32 i = 0; i < NAV_WAYPOINT_SLOTS - 1; ++i) slot(i) = waypoint("F", 1, static_cast<S32>(i));
         T_NAV_TWR_vStatisticWaypointStore(TRUE);
         putRoute(20, "L20", {5}, true);
         for (U32 i = 21; i <= 40; ++i) putRoute(i, "R" + std::to_string(i), {1}, false);
       },
       "line 11368",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    NAV_vClearTables();
    fs::remove_all(path("routes"));
    fs::remove_all(path("wpts"));
    T_NAV_NVRAM_vInit();
    c.pfnLayout();
    std::vector<ROUTE> before(NAV_pRouteTable(), NAV_pRouteTable() + NAV_ROUTES);

    const std::string sLog = pass();

    EXPECT_NE(sLog.find(std::string("integrity check failed at ./Working/SOURCE/t_nav_twr ") + c.pcLine),
              std::string::npos)
        << sLog;
    EXPECT_EQ(NAV_pRouteState()->nSeperateRouteIndex, -1);  // the pass ended before the separator
    std::vector<ROUTE> expected = before;
    U32 nFrom = 40;
    for (U32 nTo : c.aMovedTo) {
      expected[nTo] = before[nFrom];
      expected[nFrom] = ROUTE{};
      --nFrom;
    }
    for (U32 i = 0; i < NAV_ROUTES; ++i) {
      EXPECT_EQ(name(i), expected[i].sName) << i;
      EXPECT_EQ(NAV_pRouteTable()[i].nCount, expected[i].nCount) << i;
      EXPECT_EQ(routeFile(i), expected[i].nCount != 0) << i;
    }
  }
}

}  // namespace
