// The route table: slot choice under the route partition, adds with and without room on the linked unit,
// stores, saves with peer points, moves that cannot save, locks and deletes, finds and data spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "accessory/gateway_nav_bulk.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav_fixture.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "call_journal.h"
#include "nav_link_recorder.h"

namespace {

class RouteTableTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 4242, P_NORMAL, D_DATETIME, nullptr, DB_NO_TIMEOUT);
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    TEST_takeCalls();
  }
  void TearDown() override {
    GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1);
  }
  static ROUTE route(const char *pcName, std::initializer_list<U16> points, bool bLocked = false) {
    ROUTE r{};
    std::snprintf(r.sName, sizeof r.sName, "%s", pcName);
    for (U16 u16 : points) r.anWaypoint[r.nCount++] = u16;
    r.bRtNotShared = bLocked;
    r.u32DateTime = 99;
    return r;
  }
  static bool has(const std::vector<std::string> &calls, const std::string &sPrefix) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string &s) { return s.rfind(sPrefix, 0) == 0; });
  }
};

TEST_F(RouteTableTest, SlotChoiceUnderThePartition) {
  NAV_pRouteState()->nSeperateRouteIndex = 24;
  ROUTE shared = route("S", {1});
  ROUTE locked = route("L", {1}, true);
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), 0);
  EXPECT_EQ(NAV_pRouteState()->nMaxShareRouteIndex, 0);
  EXPECT_EQ(NAV_pRouteState()->nSeperateRouteIndex, 24);
  EXPECT_EQ(T_NAV_u16RouteAdd(&locked), 49);
  EXPECT_EQ(NAV_pRouteTable()[0].u32DateTime, 99u);

  NAV_vClearTables();
  NAV_pRouteState()->nSeperateRouteIndex = 10;
  NAV_pRouteState()->nMinLockRouteIndex = 49;
  for (U32 i = 0; i < 10; ++i) NAV_pRouteTable()[i] = route("U", {1});
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), NAV_LINK_NONE);
  NAV_pOwnBankState()->bDisableShareLockSeperator = TRUE;
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), 10);
  NAV_pOwnBankState()->bDisableShareLockSeperator = FALSE;

  // A date without points holds its slot and counts as used.
  NAV_vClearTables();
  ROUTE header = route("H", {});
  header.u32DateTime = 0;  // dated by the add
  EXPECT_EQ(T_NAV_u16RouteAdd(&header), 0);
  EXPECT_EQ(NAV_pRouteTable()[0].u32DateTime, 4242u);
  EXPECT_EQ(NAV_pRouteState()->nRoutesUsed, 1);
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), 1);
  // A count past the link array is refused.
  ROUTE bad = route("B", {1});
  bad.nCount = 51;
  EXPECT_EQ(T_NAV_u16RouteAdd(&bad), NAV_LINK_NONE);
}

TEST_F(RouteTableTest, AddSharesWaypointsAndReportsWithoutHoldingTheMutex) {
  WAYPOINT w = waypoint("LOCKED", 5, 6);
  w.bWpNotShared = 1;
  const U16 nWaypoint = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  ASSERT_EQ(nWaypoint, 2998);
  static std::atomic<int> s_nFree{0};
  s_nFree = 0;
  NavLinkRecorder link;
  link.setProbe([](U32 u32DataId) {
    if (u32DataId != GW_RT_Add_Route) return;
    // The gateway nav-data task takes the store's mutex while the report waits for it.
    if (L_MUTEX_Lock(RES_NAV_DATA) == 0) {
      ++s_nFree;
      L_MUTEX_Unlock(RES_NAV_DATA);
    }
  });
  ROUTE r = route("TRIP", {nWaypoint});
  testing::internal::CaptureStdout();
  const U16 nSlot = T_NAV_nAddRoute(&r);
  const std::string sLog = testing::internal::GetCapturedStdout();
  ASSERT_NE(nSlot, NAV_LINK_NONE);
  EXPECT_NE(sLog.find("T_NAV_nAddRoute: CLRT updated to " + std::to_string(nSlot)), std::string::npos) << sLog;
  EXPECT_EQ(NAV_pWaypointTable()[0][nWaypoint].bWpNotShared, 0);  // shared with the route
  const auto items = link.take();
  EXPECT_TRUE(has(items, "GW_WP_Add_Waypoint LOCKED")) << testing::PrintToString(items);  // now shared
  EXPECT_TRUE(has(items, "GW_RT_Add_Route TRIP")) << testing::PrintToString(items);
  ROUTE fromAutopilot = route("VANTREL", {nWaypoint});
  const U16 nAutopilot = T_NAV_u16SaveRouteFromVantrel(&fromAutopilot);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(static_cast<U16>(NAV_LINK_ROUTE | nAutopilot)));  // no tree yet
  link.settle();
  EXPECT_EQ(s_nFree, 2) << "the route report was sent with RES_NAV_DATA held";
  EXPECT_NE(nAutopilot, NAV_LINK_NONE);
}

TEST_F(RouteTableTest, LinkedUnitWithoutRouteRoom) {
  GATEWAY_NAV_vSetPlacesForTest(-1, 0, -1);
  WAYPOINT w = waypoint("LOCKED", 5, 6);
  w.bWpNotShared = 1;
  const U16 nWaypoint = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  NavLinkRecorder link;
  ROUTE r = route("FULL", {nWaypoint});
  const U16 nSlot = T_NAV_nAddRoute(&r);
  ASSERT_EQ(nSlot, 0);  // the slot of the side it asked for
  EXPECT_EQ(r.bRtNotShared, 1);
  EXPECT_EQ(NAV_pRouteTable()[nSlot].bRtNotShared, 1);
  EXPECT_EQ(NAV_pRouteState()->nNumberLockedRoutes, 1);
  EXPECT_EQ(NAV_pWaypointTable()[0][nWaypoint].bWpNotShared, 1);
  const auto items = link.take();
  EXPECT_FALSE(has(items, "GW_RT_")) << testing::PrintToString(items);
  EXPECT_FALSE(has(items, "GW_WP_")) << testing::PrintToString(items);
  // Unlocking through a store without the gateway keeps the bit in slot and record.
  ROUTE unlocked = NAV_pRouteTable()[nSlot];
  unlocked.bRtNotShared = 0;
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_vRouteStore(nSlot, &unlocked, FALSE, FALSE);
  EXPECT_EQ(unlocked.bRtNotShared, 1);
  EXPECT_EQ(NAV_pRouteTable()[nSlot].bRtNotShared, 1);
  unlocked.bRtNotShared = 0;
  T_NAV_vRouteStore(nSlot, &unlocked, FALSE, TRUE);  // the gateway may
  L_MUTEX_Unlock(RES_NAV_DATA);
  EXPECT_EQ(NAV_pRouteTable()[nSlot].bRtNotShared, 0);
  EXPECT_EQ(NAV_pRouteState()->nNumberLockedRoutes, 0);
}

TEST_F(RouteTableTest, SaveResolvesPeerPoints) {
  // Own slot 7 and an equal peer waypoint; a second peer waypoint without an own copy.
  for (U32 i = 0; i < 8; ++i) NAV_pWaypointTable()[0][i] = waypoint("OWN", 1, static_cast<S32>(i));
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  NAV_pWaypointTable()[2][4] = NAV_pWaypointTable()[0][7];
  NAV_pWaypointTable()[2][5] = waypoint("PEERONLY", 9, 9);
  ROUTE r = route("PEERS", {3, 0x2004, 0x2005});
  NavLinkRecorder link;
  ASSERT_TRUE(T_NAV_bSaveRoute(2, &r, FALSE));
  EXPECT_EQ(r.anWaypoint[1], 7);
  const U16 nCopy = r.anWaypoint[2];
  ASSERT_LT(nCopy, 3000);
  EXPECT_EQ(NAV_pWaypointTable()[0][nCopy].u8Status, WP_STATUS_TEMPORARY);
  EXPECT_EQ(std::string(NAV_pWaypointTable()[0][nCopy].sName, 8), "PEERONLY");
  EXPECT_EQ(NAV_pRouteTable()[2].anWaypoint[1], 7);
  EXPECT_EQ(T_NAV_pGetOldRoute(2)->anWaypoint[1], 7);
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[2], T_NAV_TWR_u16HashRoute(&NAV_pRouteTable()[2]));
  // The temporary copy stays off the link; the route goes as saved.
  const auto items = link.take();
  EXPECT_FALSE(has(items, "GW_WP_Add_Waypoint")) << testing::PrintToString(items);
  EXPECT_TRUE(has(items, "GW_RT_Add_Route PEERS")) << testing::PrintToString(items);
  ROUTE broken = route("BROKEN", {3, NAV_LINK_NONE});
  EXPECT_FALSE(T_NAV_bSaveRoute(3, &broken, FALSE));
  EXPECT_FALSE(T_NAV_bSaveRoute(NAV_LINK_NONE, &broken, FALSE));
}

TEST_F(RouteTableTest, MoveThatCannotSaveKeepsTheRoute) {
  // A full waypoint table: the locked route's shared point cannot get a locked copy.
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS - 1; ++i) NAV_pWaypointTable()[0][i] = waypoint("F", 1, static_cast<S32>(i));
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  ROUTE r = route("KEEP", {5}, true);
  L_MUTEX_LockWait(RES_NAV_DATA);
  NAV_pRouteTable()[0] = r;
  NAV_pDerivedTables()->aRouteBackup[0] = r;
  T_NAV_NVRAM_vSaveRoute(&r, 0, FALSE);
  L_MUTEX_Unlock(RES_NAV_DATA);
  EXPECT_EQ(T_NAV_u16MoveRoute(0), NAV_LINK_NONE);
  EXPECT_EQ(NAV_pRouteTable()[0].nCount, 1u);
  EXPECT_EQ(NAV_pRouteTable()[0].anWaypoint[0], 5);
  EXPECT_EQ(T_NAV_pGetOldRoute(0)->nCount, 1u);
  EXPECT_EQ(NAV_pRouteTable()[49].nCount, 0u);
  EXPECT_FALSE(std::filesystem::is_empty(path("routes")));
  // With room the route moves to its side and its point gets a locked copy, the old one listed for deletion.
  NAV_vClearTables();
  NAV_pWaypointTable()[0][5] = waypoint("SHARED", 1, 5);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  NAV_pRouteTable()[0] = r;
  EXPECT_EQ(T_NAV_u16MoveRoute(0), 49);
  EXPECT_EQ(NAV_pRouteTable()[0].nCount, 0u);
  const U16 nCopy = NAV_pRouteTable()[49].anWaypoint[0];
  EXPECT_EQ(NAV_pWaypointTable()[0][nCopy].bWpNotShared, 1);
  EXPECT_EQ(*NAV_pnCheckWptDelCount(), 1);
  EXPECT_EQ(NAV_pu16CheckWptDelete()[0], 5);
}

TEST_F(RouteTableTest, LockAndDeletes) {
  ROUTE r = route("R", {1, 2});
  const U16 nSlot = T_NAV_u16RouteAdd(&r);
  const U16 u16Hash = NAV_pDerivedTables()->au16RouteHash[nSlot];
  T_NAV_vLockRoute(nSlot, FALSE);
  EXPECT_EQ(NAV_pRouteTable()[nSlot].bRtNotShared, 1);
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[nSlot], u16Hash);  // the hash leaves the lock bit out
  EXPECT_EQ(T_NAV_TWR_u16FindRoute(&r), NAV_LINK_NONE);           // but a find tells them apart
  ROUTE locked = r;
  locked.bRtNotShared = 1;
  EXPECT_EQ(T_NAV_TWR_u16FindRoute(&locked), nSlot);
  EXPECT_EQ(NAV_pRouteState()->nNumberLockedRoutes, 1);
  H_DATABASE_bUpdateValueU32(FCID("CLRT"), nSlot, P_NORMAL);
  // The route travelled: its deletion ends navigation.
  *T_NAV_pGetCurrentRoute() = NAV_pRouteTable()[nSlot];
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
  TEST_takeCalls();
  NAV_state().bLastRouteMenuCreated = TRUE;
  EXPECT_TRUE(T_NAV_bDeleteRoute(nSlot, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteRoute(nSlot, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteRoute(50, FALSE));
  const auto calls = TEST_takeCalls();
  EXPECT_EQ(NAV_pRouteState()->nMinLockRouteIndex, 49);  // the partition is recounted
  EXPECT_EQ(T_NAV_pGetCurrentRoute()->nCount, 0u);
  U32 u32Nip = 1;
  H_DATABASE_bFetchU32(FCID("INIP"), &u32Nip, nullptr, nullptr);
  EXPECT_EQ(u32Nip, 0u);
  EXPECT_FALSE(NAV_state().bLastRouteMenuCreated);  // the last-saved-route item went
  EXPECT_EQ(NAV_pRouteState()->nRoutesUsed, 0);
  EXPECT_EQ(NAV_pRouteState()->nNumberLockedRoutes, 0);
  // The linked unit's deletion keeps name, links and flags.
  const U16 nOther = T_NAV_u16RouteAdd(&locked);
  L_MUTEX_LockWait(RES_NAV_DATA);
  T_NAV_vRouteDelete(nOther, TRUE);
  L_MUTEX_Unlock(RES_NAV_DATA);
  EXPECT_EQ(NAV_pRouteTable()[nOther].nCount, 0u);
  EXPECT_EQ(NAV_pRouteTable()[nOther].anWaypoint[1], 2);
  EXPECT_EQ(NAV_pRouteTable()[nOther].bRtNotShared, 1);
  EXPECT_EQ(NAV_pRouteState()->nNumberLockedRoutes, 0);
}

TEST_F(RouteTableTest, FindsComparisonsAndRecordForm) {
  ROUTE a = route("A", {4, 5});
  NAV_pRouteTable()[3] = a;
  EXPECT_EQ(T_NAV_u16FindRouteByPts(&a), 3);
  ROUTE renamed = a;
  renamed.sName[0] = 'Z';
  EXPECT_FALSE(T_NAV_bCompareRoutes(&a, &renamed));
  EXPECT_FALSE(T_NAV_bCompareRoutes1(&a, &renamed));
  renamed = a;
  renamed.u32DateTime = 1;
  EXPECT_TRUE(T_NAV_bCompareRoutes1(&a, &renamed));
  EXPECT_EQ(T_NAV_u16FindRouteEx(&a, nullptr), 3);
  ROUTE empty{};
  EXPECT_EQ(T_NAV_u16FindRouteByPts(&empty), 0);  // a free slot has no points either
  NAV_pWaypointTable()[0][5] = waypoint("SAME", 1, 1);
  NAV_pWaypointTable()[0][6] = waypoint("SAME", 1, 1);
  EXPECT_TRUE(T_NAV_bHasSameContentLinkInTargetRoute(3, 6));
  EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetRoute(3, 0x8805));
  EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetRoute(0, 6));  // no points
  // The big-endian record form.
  U8 au8[NAV_ROUTE_BYTES] = {};
  au8[0] = 0x80;  // locked
  au8[3] = 2;
  au8[7] = 7;
  std::memcpy(au8 + 8, "BIG", 3);
  au8[29] = 4;
  au8[31] = 5;
  T_NAV_vSaveRouteSlot(9, au8);
  EXPECT_EQ(NAV_pRouteTable()[9].nCount, 2u);
  EXPECT_EQ(NAV_pRouteTable()[9].bRtNotShared, 1);
  EXPECT_EQ(NAV_pRouteTable()[9].u32DateTime, 7u);
  EXPECT_EQ(NAV_pRouteTable()[9].anWaypoint[1], 5);
  EXPECT_EQ(T_NAV_pGetOldRoute(9)->anWaypoint[1], 5);
  T_NAV_vDeleteRouteSlot(9);
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[9], 0);
  EXPECT_EQ(T_NAV_pGetOldRoute(9)->nCount, 0u);
}

TEST_F(RouteTableTest, DataSpaceVariantsTouchOnlyTheSpace) {
  ROUTE aRoutes[3] = {};
  WAYPOINT aWaypoints[2] = {waypoint("X", 1, 1), waypoint("Y", 2, 2)};
  NAV_DATA_SPACE space{aWaypoints, 2, aRoutes, 3, nullptr, 0, nullptr, 0};
  ROUTE r = route("SPACE", {0, 1});
  EXPECT_EQ(T_NAV_nAddRouteEX(&space, &r), 0);
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), 1);
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), 2);
  // Full: the space is collected, but without a root of its own it keeps every route.
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), NAV_LINK_NONE);
  EXPECT_EQ(aRoutes[2].nCount, 2u);
  EXPECT_EQ(NAV_pRouteState()->nRoutesUsed, 0);
  EXPECT_EQ(NAV_pRouteTable()[0].nCount, 0u);
  EXPECT_EQ(T_NAV_pGetRouteEX(&space, 3), nullptr);
  // A locked entry stays locked when the unit may add no more routes.
  aRoutes[1].bRtNotShared = 1;
  GATEWAY_NAV_vSetPlacesForTest(-1, -1, 0);
  ROUTE shared = r;
  T_NAV_vRouteStoreEX(&space, 1, &shared, FALSE);
  EXPECT_EQ(aRoutes[1].bRtNotShared, 1);
  // An own route equal to the space's one, point by point.
  NAV_pWaypointTable()[0][10] = aWaypoints[0];
  NAV_pWaypointTable()[0][11] = aWaypoints[1];
  NAV_pRouteTable()[6] = route("SPACE", {10, 11});
  EXPECT_EQ(T_NAV_u16FindRouteEx(&aRoutes[0], &space), 6);
  EXPECT_TRUE(T_NAV_bDeleteRouteEX(&space, 0, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteRouteEX(&space, 0, FALSE));
}

}  // namespace
