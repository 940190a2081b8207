// Own waypoint bank changes: slot choice under the partition and its reserve, default names, sharing with the
// linked unit, saves, deletions and the partition recompute with its moves and route remapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "accessory/gateway_nav_bulk.h"
#include "nav_fixture.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "navdata/records/nav_hash.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "call_journal.h"
#include "nav_link_recorder.h"

namespace {

class WaypointTableTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1);
    H_DATABASE_bUpdateEverythingU32(FCID("SWID"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 777, P_NORMAL, D_DATETIME, nullptr, DB_NO_TIMEOUT);
    for (FOURCHARID fcid : {FCID("ICWP"), FCID("CLWC"), FCID("ITWP"), FCID("IGWP")}) {
      H_DATABASE_bUpdateValueU32(fcid, 0xFFFF, P_NORMAL);
    }
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    TEST_takeCalls();
  }
  void TearDown() override { GATEWAY_NAV_vSetPlacesForTest(-1, -1, -1); }

  static WAYPOINT unnamed(U8 u8Status = WP_STATUS_NORMAL) {
    WAYPOINT w = waypoint("", 100, 200);
    w.u8Status = u8Status;
    return w;
  }
  static bool fileExists(U32 nSlot) {
    for (const auto &entry : std::filesystem::directory_iterator(path("wpts"))) {
      if (std::stoul(entry.path().filename().string().substr(0, 4)) == nSlot) return true;
    }
    return false;
  }
  static bool journalHas(const std::vector<std::string> &calls, const std::string &sCall) {
    return std::find(calls.begin(), calls.end(), sCall) != calls.end();
  }
};

TEST_F(WaypointTableTest, ReserveBelowTheSeparatorIsKeptForManOverboard) {
  // Shared 0-2984 and one locked in 2998: separator (2984 + 2998) / 2 = 2991, slots 2985-2990 free.
  for (U32 i = 0; i <= 2984; ++i) NAV_pWaypointTable()[0][i] = waypoint("S", 1, static_cast<S32>(i));
  NAV_pWaypointTable()[0][2998] = waypoint("L", 2, 3);
  NAV_pWaypointTable()[0][2998].bWpNotShared = 1;
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  ASSERT_EQ(NAV_pOwnBankState()->nSeperateWaypointIndex, 2991);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&NAV_pWaypointTable()[0][0], FALSE, FALSE), NAV_LINK_NONE);
  WAYPOINT mob = waypoint("MOB", 5, 6);
  mob.u8Status = WP_STATUS_MOB;
  EXPECT_EQ(T_NAV_u16WaypointAdd(&mob, FALSE, FALSE), 2985);
  // Slot 2999 is never a waypoint, even with the partition off.
  NAV_pOwnBankState()->bDisableShareLockSeperator = TRUE;
  for (U32 i = 2986; i <= 2997; ++i) NAV_pWaypointTable()[0][i] = waypoint("F", 1, 1);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&mob, FALSE, FALSE), NAV_LINK_NONE);
}

TEST_F(WaypointTableTest, AddNamesDatesStoresAndReportsInOrder) {
  WAYPOINT w = unnamed();
  w.u32DateTime = 0;
  EXPECT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), 0);
  const WAYPOINT &first = NAV_pWaypointTable()[0][0];
  EXPECT_STREQ(std::string(first.sName, 12).c_str(), "WP001");
  EXPECT_EQ(first.u32DateTime, 777u);
  EXPECT_TRUE(fileExists(0));
  EXPECT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), 1);
  EXPECT_EQ(std::string(NAV_pWaypointTable()[0][1].sName), "WP002");
  EXPECT_EQ(T_NAV_u16WaypointAdd(&w, TRUE, FALSE), 2);  // an import keeps its empty name
  EXPECT_EQ(NAV_pWaypointTable()[0][2].sName[0], 0);
  WAYPOINT temporary = unnamed(WP_STATUS_TEMPORARY);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&temporary, TRUE, FALSE), 3);
  EXPECT_FALSE(fileExists(3));  // temporary waypoints never reach flash
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(0), 4);
  EXPECT_EQ(NAV_pOwnBankState()->nNumberSharedWaypoints, 3);
  EXPECT_EQ(NAV_pOwnBankState()->nMaxShareWaypointIndex, 2);  // temporary ones do not move the bound
  const auto calls = TEST_takeCalls();
  EXPECT_TRUE(journalHas(calls, "peer 00000000 3 1 0"));
  WAYPOINT bad = unnamed(WP_STATUS_GROUP_HEADER);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&bad, FALSE, FALSE), NAV_LINK_NONE);
  // The default-name counter stops at 99,999.
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), 99999, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  NavLinkRecorder link;
  EXPECT_EQ(T_NAV_nAddWaypoint(&w, FALSE), 4);
  EXPECT_EQ(std::string(NAV_pWaypointTable()[0][4].sName), "WP99999");
  U32 u32Counter = 0;
  H_DATABASE_bFetchU32(FCID("SWID"), &u32Counter, nullptr, nullptr);
  EXPECT_EQ(u32Counter, 99999u);
  EXPECT_TRUE(journalHas(link.take(), "GW_WP_Add_Waypoint WP99999"));
}

TEST_F(WaypointTableTest, LinkedUnitWithoutRoomLocksUnlessFromTheGateway) {
  GATEWAY_NAV_vSetPlacesForTest(0, -1, -1);
  WAYPOINT w = waypoint("A", 1, 2);
  const U16 nLocked = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  EXPECT_EQ(nLocked, 2998);  // locked ones fill the bank from the top
  EXPECT_EQ(NAV_pWaypointTable()[0][nLocked].bWpNotShared, 1);
  const U16 nGateway = T_NAV_u16WaypointAdd(&w, FALSE, TRUE);
  EXPECT_EQ(nGateway, 0);
  EXPECT_EQ(NAV_pWaypointTable()[0][nGateway].bWpNotShared, 0);
  WAYPOINT temporary = waypoint("T", 1, 2);
  temporary.u8Status = WP_STATUS_TEMPORARY;
  EXPECT_EQ(NAV_pWaypointTable()[0][T_NAV_u16WaypointAdd(&temporary, FALSE, FALSE)].bWpNotShared, 0);
  EXPECT_EQ(NAV_pOwnBankState()->nMinLockWaypointIndex, 2998);
  EXPECT_EQ(NAV_pOwnBankState()->nNumberLockedWaypoints, 1);
}

TEST_F(WaypointTableTest, SaveGivesStatusOneExceptManOverboard) {
  struct Case {
    U8 u8In;
    U8 u8Out;
  } const cases[] = {{WP_STATUS_TEMPORARY, WP_STATUS_NORMAL}, {WP_STATUS_MOB, WP_STATUS_MOB}, {0, WP_STATUS_NORMAL}};
  U32 nSlot = 10;
  for (const Case &c : cases) {
    WAYPOINT w = waypoint("SAVE", 7, 8);
    w.u8Status = c.u8In;
    w.bHide = 1;
    T_NAV_vSaveWaypoint(nSlot, &w, FALSE, FALSE);
    EXPECT_EQ(NAV_pWaypointTable()[0][nSlot].u8Status, c.u8Out) << int(c.u8In);
    EXPECT_EQ(NAV_pWaypointTable()[0][nSlot].bHide, 1);
    EXPECT_TRUE(fileExists(nSlot));
    ++nSlot;
  }
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(0), 13);
  // Peer links and 0xFFFF are refused.
  WAYPOINT w = waypoint("PEER", 1, 1);
  T_NAV_vSaveWaypoint(0x1005, &w, FALSE, FALSE);
  T_NAV_vSaveWaypoint(NAV_LINK_NONE, &w, FALSE, FALSE);
  EXPECT_EQ(NAV_pWaypointTable()[0][5].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(NAV_pWaypointTable()[1][5].u8Status, WP_STATUS_FREE);
}

TEST_F(WaypointTableTest, DeletionLowersTheTopByOneAndClearsFollowUps) {
  WAYPOINT w = waypoint("D", 1, 2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), i);
  H_DATABASE_bUpdateValueU32(FCID("ITWP"), 2, P_NORMAL);
  EXPECT_TRUE(T_NAV_bDeleteWaypoint(1, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteWaypoint(1, FALSE));  // already free
  TEST_takeCalls();
  NavLinkRecorder link;
  EXPECT_TRUE(T_NAV_bDeleteWaypoint(2, FALSE));
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(0), 2);  // exactly one lower, although slot 1 is free
  EXPECT_FALSE(fileExists(2));
  U32 u32Target = 0;
  H_DATABASE_bFetchU32(FCID("ITWP"), &u32Target, nullptr, nullptr);
  EXPECT_EQ(u32Target, 0xFFFFu);
  const auto calls = TEST_takeCalls();
  const auto items = link.take();
  EXPECT_TRUE(journalHas(items, "GW_WP_Delete_Waypoint D"));
  EXPECT_TRUE(journalHas(calls, "peer 00000000 2 1 2"));
  EXPECT_FALSE(journalHas(items, "GW_ND_NavData_Command 3"));  // no target cancel
  EXPECT_EQ(NAV_pOwnBankState()->nNumberSharedWaypoints, 1);
  // A removal takes it out of the groups and tells the unit link nothing of the deletion.
  T_NAV_vRemoveWaypoint(0, TRUE);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(0));
  EXPECT_FALSE(journalHas(link.take(), "GW_WP_Delete_Waypoint D"));
  EXPECT_EQ(NAV_pWaypointTable()[0][0].u8Status, WP_STATUS_FREE);
  // A peer link never deletes the own slot of the same number.
  ASSERT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), 0);
  EXPECT_FALSE(T_NAV_bDeleteWaypoint(0x2000, FALSE));
  EXPECT_EQ(NAV_pWaypointTable()[0][0].u8Status, WP_STATUS_NORMAL);
}

TEST_F(WaypointTableTest, RecomputeMovesLockedWaypointsUpAndRoutesFollow) {
  for (U32 i = 0; i <= 9; ++i) NAV_pWaypointTable()[0][i] = waypoint("S", 1, static_cast<S32>(i));
  for (U32 i : {12u, 13u}) {
    NAV_pWaypointTable()[0][i] = waypoint("L", 2, static_cast<S32>(i));
    NAV_pWaypointTable()[0][i].bWpNotShared = 1;
  }
  NAV_pnMaxUsedWaypointIndex()[0] = 14;
  ROUTE &route = NAV_pRouteTable()[4];
  route.nCount = 3;
  route.u32DateTime = 5;
  route.anWaypoint[0] = 12;
  route.anWaypoint[1] = 3;
  route.anWaypoint[2] = 13;
  ROUTE &undated = NAV_pRouteTable()[5];  // only routes with a date follow
  undated.nCount = 1;
  undated.anWaypoint[0] = 12;
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  EXPECT_EQ(NAV_pWaypointTable()[0][2998].pt.y, 12);
  EXPECT_EQ(NAV_pWaypointTable()[0][2997].pt.y, 13);
  EXPECT_EQ(NAV_pWaypointTable()[0][12].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(route.anWaypoint[0], 2998);
  EXPECT_EQ(route.anWaypoint[1], 3);
  EXPECT_EQ(route.anWaypoint[2], 2997);
  EXPECT_EQ(undated.anWaypoint[0], 12);
  EXPECT_EQ(NAV_pOwnBankState()->nMinLockWaypointIndex, 2997);
  EXPECT_EQ(NAV_pOwnBankState()->nSeperateWaypointIndex, (9 + 2997) / 2);
  EXPECT_EQ(NAV_pOwnBankState()->nNumberLockedWaypoints, 2);
  EXPECT_EQ(NAV_pDerivedTables()->au16RouteHash[4], T_NAV_TWR_u16HashRoute(&route));
  EXPECT_TRUE(fileExists(2998));
  EXPECT_FALSE(fileExists(12));
}

TEST_F(WaypointTableTest, FailedRecomputeStillRemapsTheRoutesOfMovedWaypoints) {
  // Shared 0-2989, locked 2990-2991 and 2993-2998: 2990 moves up to 2992; then neither 2991 nor the highest
  // shared waypoint finds room and the pass ends with the integrity hook.
  for (U32 i = 0; i <= 2989; ++i) NAV_pWaypointTable()[0][i] = waypoint("S", 1, static_cast<S32>(i));
  for (U32 i = 2990; i <= 2998; ++i) {
    if (i == 2992) continue;
    NAV_pWaypointTable()[0][i] = waypoint("L", 2, static_cast<S32>(i));
    NAV_pWaypointTable()[0][i].bWpNotShared = 1;
  }
  NAV_pnMaxUsedWaypointIndex()[0] = 2999;
  ROUTE &route = NAV_pRouteTable()[0];
  route.nCount = 2;
  route.u32DateTime = 5;
  route.anWaypoint[0] = 2990;
  route.anWaypoint[1] = 2989;
  testing::internal::CaptureStdout();
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(route.anWaypoint[0], 2992);
  EXPECT_EQ(route.anWaypoint[1], 2989);
  EXPECT_EQ(T_NAV_pGetWaypoint(2992)->pt.y, 2990);
  EXPECT_EQ(T_NAV_pGetWaypoint(2990)->u8Status, WP_STATUS_FREE);
  EXPECT_NE(sLog.find("integrity check failed at ./Working/SOURCE/t_nav_twr line 8316"), std::string::npos) << sLog;
}

TEST_F(WaypointTableTest, PermanentLockAndTemporaryDeletes) {
  WAYPOINT temporary = waypoint("T", 1, 2);
  temporary.u8Status = WP_STATUS_TEMPORARY;
  const U16 nSlot = T_NAV_u16WaypointAdd(&temporary, FALSE, FALSE);
  T_NAV_vMakeWaypointPermanent(nSlot);
  EXPECT_EQ(NAV_pWaypointTable()[0][nSlot].u8Status, WP_STATUS_NORMAL);
  EXPECT_TRUE(fileExists(nSlot));
  T_NAV_vLockWaypoint(nSlot, TRUE);
  EXPECT_EQ(NAV_pWaypointTable()[0][nSlot].bWpNotShared, 1);
  EXPECT_EQ(NAV_pOwnBankState()->nNumberLockedWaypoints, 1);
  EXPECT_EQ(NAV_pOwnBankState()->nNumberSharedWaypoints, 0);
  const U16 nOther = T_NAV_u16WaypointAdd(&temporary, FALSE, FALSE);
  EXPECT_FALSE(T_NAV_bDeleteTemporaryWaypoint(nSlot));
  EXPECT_TRUE(T_NAV_bDeleteTemporaryWaypoint(nOther));
  EXPECT_EQ(NAV_pWaypointTable()[0][nOther].pt.x, 0);  // the whole slot is zeroed
  const U16 nThird = T_NAV_u16WaypointAdd(&temporary, FALSE, FALSE);
  EXPECT_TRUE(T_NAV_bClearTemporaryWaypoint(nThird));
  EXPECT_FALSE(T_NAV_bClearTemporaryWaypoint(nThird));
}

TEST_F(WaypointTableTest, RoomForAWaypoint) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  EXPECT_TRUE(T_NAV_bThereIsMoreRoomForWP(FALSE));
  EXPECT_TRUE(T_NAV_bThereIsMoreRoomForWP(TRUE));
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS - 1; ++i) NAV_pWaypointTable()[0][i] = waypoint("F", 1, 1);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(FALSE));
  EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(TRUE));
  L_MUTEX_Unlock(RES_NAV_DATA);
}

TEST_F(WaypointTableTest, RenamedWaypointKeepsNoStaleNameBytes) {
  // Renamed from 11 characters to 5 in place, as an editor overwrites the name: the old tail must not stay.
  WAYPOINT w = waypoint("ELEVENCHARS", 7, 8);
  const U16 nSlot = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
  ASSERT_NE(nSlot, NAV_LINK_NONE);
  std::memcpy(w.sName, "SHORT", 6);  // "SHORT\0ARS" and a zero
  T_NAV_vSaveWaypoint(nSlot, &w, FALSE, FALSE);
  const WAYPOINT &stored = NAV_pWaypointTable()[0][nSlot];
  const char acExpect[12] = {'S', 'H', 'O', 'R', 'T'};
  EXPECT_EQ(std::memcmp(stored.sName, acExpect, sizeof acExpect), 0);
  WAYPOINT fresh = waypoint("SHORT", 7, 8);
  fresh.u8Status = stored.u8Status;
  fresh.bWpNotShared = stored.bWpNotShared;
  fresh.bHide = stored.bHide;
  EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&stored), T_NAV_TWR_u16HashWaypoint(&fresh));
  // Added with stale bytes behind the terminator: stored without them.
  WAYPOINT stale = waypoint("AB", 9, 9);
  std::memcpy(stale.sName + 3, "JUNK", 4);
  const U16 nOther = T_NAV_u16WaypointAdd(&stale, TRUE, FALSE);
  ASSERT_NE(nOther, NAV_LINK_NONE);
  const char acAb[12] = {'A', 'B'};
  EXPECT_EQ(std::memcmp(NAV_pWaypointTable()[0][nOther].sName, acAb, sizeof acAb), 0);
}

}  // namespace
