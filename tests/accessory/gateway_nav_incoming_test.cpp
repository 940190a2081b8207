// The linked unit's single changes applied to a real navigation store: new waypoints over locked copies, deleted
// waypoints that saved routes still use, routes that find no slot, routes to travel and nav commands.
#include <gtest/gtest.h>

#include "../navdata/nav_fixture.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_incoming.h"
#include "accessory/gateway_nav_records.h"
#include "kernel/mutex.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"

namespace {

class GatewayNavIncomingTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
  }
  static ROUTE route(const char *pcName, std::initializer_list<U16> points) {
    ROUTE r{};
    r.u32DateTime = 0x0A0B0C0D;
    std::memcpy(r.sName, pcName, std::strlen(pcName));
    for (U16 p : points) r.anWaypoint[r.nCount++] = p;
    return r;
  }
};

TEST_F(GatewayNavIncomingTest, NewWaypointSharesALockedCopyAndLeavesASharedOne) {
  WAYPOINT locked = waypoint("LOCKED", 10, 20);
  locked.bWpNotShared = 1;
  const U16 u16Locked = T_NAV_u16WaypointAdd(&locked, TRUE, FALSE);
  const WAYPOINT shared = waypoint("SHARED", 30, 40);
  const U16 u16Shared = T_NAV_u16WaypointAdd(&shared, TRUE, FALSE);
  ASSERT_NE(u16Locked, NAV_LINK_NONE);
  ASSERT_NE(u16Shared, NAV_LINK_NONE);

  const WAYPOINT fromLink = waypoint("LOCKED", 10, 20);
  EXPECT_TRUE(GW_NAV_bApplyNewWaypoint(&fromLink));
  const U16 u16Now = T_NAV_TWR_u16FindWaypoint(&fromLink);
  ASSERT_NE(u16Now, NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Now)->bWpNotShared, 0);

  const WAYPOINT before = *T_NAV_pGetWaypoint(u16Shared);
  EXPECT_FALSE(GW_NAV_bApplyNewWaypoint(&shared));
  EXPECT_EQ(std::memcmp(T_NAV_pGetWaypoint(u16Shared), &before, sizeof before), 0);

  const WAYPOINT fresh = waypoint("FRESH", 50, 60);
  EXPECT_TRUE(GW_NAV_bApplyNewWaypoint(&fresh));
  EXPECT_NE(T_NAV_TWR_u16FindWaypoint(&fresh), NAV_LINK_NONE);
}

TEST_F(GatewayNavIncomingTest, DeletedWaypointThatASavedRouteUsesIsLocked) {
  const WAYPOINT used = waypoint("USED", 1, 2), lone = waypoint("LONE", 3, 4);
  const U16 u16Used = T_NAV_u16WaypointAdd(&used, TRUE, FALSE);
  const U16 u16Lone = T_NAV_u16WaypointAdd(&lone, TRUE, FALSE);
  NAV_pRouteTable()[0] = route("TRIP", {u16Used});
  EXPECT_TRUE(GW_NAV_bApplyDeleteWaypoint(&used));
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Used)->u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Used)->bWpNotShared, 1);
  EXPECT_TRUE(GW_NAV_bApplyDeleteWaypoint(&lone));
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Lone)->u8Status, WP_STATUS_FREE);
}

TEST_F(GatewayNavIncomingTest, NewRouteWithoutAFreeSlotIsLoggedByName) {
  for (U32 i = 0; i < NAV_ROUTES; ++i) {
    const std::string sName = "R" + std::to_string(i);
    NAV_pRouteTable()[i] = route(sName.c_str(), {});
    NAV_pRouteTable()[i].nCount = 0;
  }
  T_NAV_TWR_vHashRoutes();
  ROUTE incoming = route("NOROOM", {});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(GW_NAV_bApplyNewRoute(&incoming));
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(sLog.find("link: route \"NOROOM\" from the linked unit not stored, no free route slot"), std::string::npos)
      << sLog;
}

TEST_F(GatewayNavIncomingTest, RoutePointsOfATravelAreStoredTemporary) {
  WAYPOINT w = waypoint("AWAY", 7, 7);
  int nTravel = 1;
  const U16 u16Slot = GW_NAV_u16PlaceRoutePoint(&w, &nTravel);
  ASSERT_NE(u16Slot, NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Slot)->u8Status, WP_STATUS_TEMPORARY);
  WAYPOINT again = waypoint("AWAY", 7, 7);
  again.u8Status = WP_STATUS_TEMPORARY;
  EXPECT_EQ(GW_NAV_u16PlaceRoutePoint(&again, &nTravel), u16Slot);
  WAYPOINT kept = waypoint("KEPT", 8, 8);
  EXPECT_EQ(T_NAV_pGetWaypoint(GW_NAV_u16PlaceRoutePoint(&kept, nullptr))->u8Status, WP_STATUS_NORMAL);
}

TEST_F(GatewayNavIncomingTest, GridRotationIsFlaggedFromTheLinkAndDeleteCommandsOneAndThreeChangeNothing) {
  BOOLEAN bFromLink = FALSE;
  GW_NAV_vApplyNavCommand(0x8005, &bFromLink);
  EXPECT_TRUE(bFromLink);
  EXPECT_FLOAT_EQ(H_DATABASE_fValidOr(FCID("SNGA"), -1), 5.0F);
  const WAYPOINT shared = waypoint("STAYS", 5, 5);
  const U16 u16Slot = T_NAV_u16WaypointAdd(&shared, TRUE, FALSE);
  EXPECT_FALSE(GW_NAV_bApplyDeleteCommand(NDDC_DELETE_ALL));
  EXPECT_FALSE(GW_NAV_bApplyDeleteCommand(NDDC_DELETE_ALL_LOCKED));
  EXPECT_EQ(T_NAV_pGetWaypoint(u16Slot)->u8Status, WP_STATUS_NORMAL);
}

}  // namespace
