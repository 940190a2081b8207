// Local nav-data items on their way to the link box: which go while the linked unit is off line or this unit does
// not participate, and the register writes of waypoint and command items.
#include <gtest/gtest.h>

#include <cstring>

#include "accessory/gateway_data.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_items.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "kernel/memory.h"
#include "navdata/records/nav_records.h"

namespace {

U16 startOf(const U8 *pu8) { return static_cast<U16>(pu8[2] << 8 | pu8[3]); }
U16 countOf(const U8 *pu8) { return static_cast<U16>(pu8[4] << 8 | pu8[5]); }
U16 reg(const U8 *pu8, int i) { return static_cast<U16>(pu8[7 + 2 * i] << 8 | pu8[8 + 2 * i]); }

TEST(GatewayNavItems, OffLineDropsMarksAndCommandsButNotStoreChanges) {
  for (U32 id : {GW_WP_Target_Waypoint, GW_WP_Grid_Waypoint, GW_WP_Add_Waypoint2_Current, GW_WP_MOB_Waypoint,
                 GW_ND_NavData_Command}) {
    EXPECT_EQ(GW_NAV_eItemFate(id, TRUE, FALSE), GW_ITEM_DROP) << id;
    EXPECT_EQ(GW_NAV_eItemFate(id, TRUE, TRUE), GW_ITEM_WRITE) << id;
  }
  for (U32 id : {GW_WP_Add_Waypoint, GW_WP_Edit_Waypoint, GW_WP_Delete_Waypoint, GW_ND_NavDataDelete_Command}) {
    EXPECT_EQ(GW_NAV_eItemFate(id, TRUE, FALSE), GW_ITEM_WRITE) << id;
    EXPECT_EQ(GW_NAV_eItemFate(id, FALSE, TRUE), GW_ITEM_DROP) << id;
  }
  EXPECT_EQ(GW_NAV_eItemFate(GW_RT_Travel_Route, TRUE, FALSE), GW_ITEM_ROUTE);
  EXPECT_EQ(GW_NAV_eItemFate(GW_ND_Storage_Update, FALSE, FALSE), GW_ITEM_STORAGE);
  EXPECT_EQ(GW_NAV_eItemFate(GW_RT_Delete_Trackplotter_Route, TRUE, TRUE), GW_ITEM_DROP);
}

TEST(GatewayNavItems, WritesOfWaypointAndCommandItems) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.bWpNotShared = 1;
  std::memcpy(w.sName, "ADDED", 5);
  U16 u16Code = 0;
  U8 *pu8 = GW_NAV_pBuildItemWrite(GW_WP_Add_Waypoint, &w, sizeof w, &u16Code);
  ASSERT_NE(pu8, nullptr);
  EXPECT_EQ(u16Code, 45);
  EXPECT_EQ(startOf(pu8), 369);
  EXPECT_EQ(countOf(pu8), 17);
  EXPECT_EQ(reg(pu8, 0), 1);  // the flags do not travel
  EXPECT_EQ(reg(pu8, 9), ('A' << 8) | 'D');
  H_MEMORY_vFree(pu8);

  WAYPOINT two[2] = {w, w};
  std::memcpy(two[1].sName, "CHANGED", 7);
  pu8 = GW_NAV_pBuildItemWrite(GW_WP_Edit_Waypoint, two, sizeof two, &u16Code);
  ASSERT_NE(pu8, nullptr);
  EXPECT_EQ(countOf(pu8), 30);
  EXPECT_EQ(reg(pu8, 15 + 9), ('C' << 8) | 'H');
  H_MEMORY_vFree(pu8);

  const U16 u16Grid = GW_NAV_u16GridCommand(45.6F);
  pu8 = GW_NAV_pBuildItemWrite(GW_ND_NavData_Command, &u16Grid, sizeof u16Grid, &u16Code);
  ASSERT_NE(pu8, nullptr);
  EXPECT_EQ(u16Code, 70);
  EXPECT_EQ(startOf(pu8), 368);
  EXPECT_EQ(reg(pu8, 0), 0x8000 + 45);
  H_MEMORY_vFree(pu8);

  const U32 u32Delete = NDDC_DELETE_ALL_SHARED;
  pu8 = GW_NAV_pBuildItemWrite(GW_ND_NavDataDelete_Command, &u32Delete, sizeof u32Delete, &u16Code);
  ASSERT_NE(pu8, nullptr);
  EXPECT_EQ(startOf(pu8), 376);
  EXPECT_EQ(reg(pu8, 0), 2);
  H_MEMORY_vFree(pu8);

  EXPECT_EQ(GW_NAV_pBuildItemWrite(GW_WP_Add_Waypoint, &w, 3, &u16Code), nullptr);  // wrong payload size
}

TEST(GatewayNavItems, RouteItemsStartTheirTransfers) {
  ROUTE pair[2] = {};
  pair[0].nCount = 7;
  pair[1].nCount = 3;
  ROUTE_MULTI_MESSAGE msg;
  ASSERT_TRUE(GW_NAV_bStartRouteItem(&msg, GW_RT_Modify_Route, pair, sizeof pair));
  EXPECT_EQ(msg.u16Max_Messages, 4);
  EXPECT_TRUE(msg.bOldNotNew);
  ASSERT_TRUE(GW_NAV_bStartRouteItem(&msg, GW_RT_Edit_Route, pair, sizeof pair));
  EXPECT_EQ(msg.u16Max_Messages, 3);
  ASSERT_TRUE(GW_NAV_bStartRouteItem(&msg, GW_RT_Delete_Route, &pair[0], sizeof(ROUTE)));
  EXPECT_EQ(msg.tOld_Route.nCount, 7u);  // the deleted route's points go out
  EXPECT_EQ(msg.u16Max_Messages, 3);
  GW_ROUTE_TRANSFER t;
  ASSERT_TRUE(GW_NAV_bRouteTransfer(GW_RT_Travel_Route, &t));
  EXPECT_FALSE(t.bCountsOffline);  // a route to travel leaves "SGNC" alone
  EXPECT_EQ(t.u16Window, 528);
  EXPECT_FALSE(GW_NAV_bStartRouteItem(&msg, GW_RT_Add_Route, pair, sizeof pair));  // wrong size
}

}  // namespace
