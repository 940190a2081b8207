// The selectable data space and the card importing buffer.
#include <cstring>
#include <string>

#include "nav_fixture.h"
#include "navdata/spaces/nav_data_space.h"
#include "navdata/spaces/nav_import_buffer.h"
#include "kernel/memory.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/waypoints/nav_waypoint_bank.h"

namespace {

class SpaceTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    T_NAV_vInitializeNavDataBuffer();
    ASSERT_TRUE(T_NAV_vInitializeImportingBuffer());
  }
  void TearDown() override {
    T_NAV_vFreeNavDataBuffer();
    T_NAV_vFreeImportingBuffer();
  }
  static GROUP_SLOT header(const char *pcName, U16 u16Parent) {
    GROUP_SLOT slot{};
    slot.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
    slot.tHeader.u16ParentIndex = u16Parent;
    slot.tHeader.u16FirstBodyIndex = NAV_LINK_NONE;
    std::memcpy(slot.tHeader.sName, pcName, std::min(std::strlen(pcName), sizeof slot.tHeader.sName));
    return slot;
  }
};

TEST_F(SpaceTest, SelectableSpaceHasItsCapacitiesAndTakesOnlyPoints) {
  NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->nWaypointCount, 3000u);
  EXPECT_EQ(pData->nRouteCount, 50u);
  EXPECT_EQ(pData->nTrackCount, 50u);
  EXPECT_EQ(pData->nWendrixCount, 50u);
  EXPECT_EQ(H_MEMORY_u32BlockSize(pData->pWaypoint) >= 84000u, true);
  EXPECT_FALSE(T_NAV_bWaypointsExistEX(pData));

  WAYPOINT a = waypoint("A", 1, 2);
  EXPECT_EQ(T_NAV_u16WaypointAddEX(pData, &a, FALSE), 0);
  EXPECT_EQ(T_NAV_nAddWaypointEX(pData, &a, TRUE), 1);
  EXPECT_TRUE(T_NAV_bWaypointsExistEX(pData));
  for (U8 u8Status : {WP_STATUS_FREE, WP_STATUS_GROUP_HEADER, WP_STATUS_GROUP_BODY, WP_STATUS_GROUP_CLAIMED}) {
    WAYPOINT w = a;
    w.u8Status = u8Status;
    EXPECT_EQ(T_NAV_u16WaypointAddEX(pData, &w, FALSE), NAV_LINK_NONE) << int(u8Status);
  }
  // A freed entry is the next one used; the store's own tables stay untouched.
  EXPECT_TRUE(T_NAV_bDeleteWaypointEX(pData, 0, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteWaypointEX(pData, 0, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteWaypointEX(pData, NAV_LINK_NONE, FALSE));
  EXPECT_EQ(T_NAV_u16WaypointAddEX(pData, &a, FALSE), 0);
  EXPECT_FALSE(T_NAV_bWaypointsExist());

  T_NAV_vFreeNavDataBuffer();
  EXPECT_EQ(T_NAV_nGetSelectNavDataSpace(), nullptr);
}

TEST_F(SpaceTest, FullSpaceWithoutARootRefusesAndKeepsEverything) {
  NAV_DATA_SPACE *pData = T_NAV_nGetSelectNavDataSpace();
  WAYPOINT a = waypoint("A", 1, 2);
  for (U32 n = 0; n < 3000; ++n) pData->pWaypoint[n] = a;
  EXPECT_EQ(T_NAV_u16WaypointAddEX(pData, &a, FALSE), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_u16WaypointAddEX(pData, &a, FALSE), NAV_LINK_NONE);
  for (U32 n = 0; n < 3000; ++n) ASSERT_EQ(pData->pWaypoint[n].u8Status, WP_STATUS_NORMAL) << n;
}

TEST_F(SpaceTest, NullSpaceActsOnTheStore) {
  NAVTEST_u16BuildRoot();
  WAYPOINT a = waypoint("A", 1, 2);
  const U16 u16Slot = T_NAV_u16WaypointAddEX(nullptr, &a, FALSE);
  ASSERT_NE(u16Slot, NAV_LINK_NONE);
  EXPECT_TRUE(T_NAV_bWaypointsExistEX(nullptr));
  EXPECT_EQ(std::string(T_NAV_pGetWaypoint(u16Slot)->sName), "A");
  EXPECT_TRUE(T_NAV_bDeleteWaypointEX(nullptr, u16Slot, FALSE));
  EXPECT_FALSE(T_NAV_bWaypointsExistEX(nullptr));
}

TEST_F(SpaceTest, ImportingBufferPlacesAtItsIndexAndResolvesGroupLinks) {
  WAYPOINT a = waypoint("A", 1, 2);
  GROUP_SLOT g = header("Sub", 0xC000);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(7);
  EXPECT_EQ(T_NAV_nAddWaypointFromMMC(&a, FALSE), 7);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(41);
  EXPECT_EQ(T_NAV_u16GroupAddFromMMC(&g, FALSE), 41);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(3000);
  EXPECT_EQ(T_NAV_u16WaypointAddFromMMC(&a, FALSE), NAV_LINK_NONE);

  struct Case {
    S32 s32Max;
    U16 u16Link;
    S32 nExpected;  // entry, or -1 for NULL
  } cases[] = {
      {41, 0xCFFF, 41}, {7, 0xCFFF, -1},   {41, 0xC029, 41}, {41, 0xC007, -1},
      {41, 0x0029, -1}, {41, 0x8800, -1}, {41, 0xFFFF, -1}, {3000, 0xCFFF, -1},
  };
  for (const Case &c : cases) {
    T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(c.s32Max);
    GROUP_SLOT *pSlot = T_NAV_pGetGroupSlotFromMMC(c.u16Link);
    if (c.nExpected < 0) {
      EXPECT_EQ(pSlot, nullptr) << std::hex << c.u16Link << " at " << std::dec << c.s32Max;
    } else {
      EXPECT_EQ(reinterpret_cast<WAYPOINT *>(pSlot), T_NAV_pGetWaypointFromMMC(c.nExpected)) << std::hex << c.u16Link;
    }
  }
  EXPECT_EQ(T_NAV_pGetWaypointFromMMC(NAV_LINK_NONE), nullptr);
  EXPECT_EQ(T_NAV_pGetWaypointDataSpaceOnMMC(), T_NAV_pGetWaypointFromMMC(0));
}

TEST_F(SpaceTest, RootIsTheParentlessHeaderNamedAfterTheRoot) {
  const std::string sRoot = NAV_GROUP_pcRootName();
  GROUP_SLOT child = header(sRoot.c_str(), 0xC000);
  GROUP_SLOT other = header("Harbour", NAV_LINK_NONE);
  GROUP_SLOT root = header(sRoot.c_str(), NAV_LINK_NONE);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(3);
  T_NAV_nAddGroupFromMMC(&child, FALSE);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(4);
  T_NAV_nAddGroupFromMMC(&other, FALSE);
  EXPECT_EQ(T_NAV_pGetRootSlotFromMMC(), nullptr);
  T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(37);
  T_NAV_nAddGroupFromMMC(&root, FALSE);
  EXPECT_EQ(reinterpret_cast<WAYPOINT *>(T_NAV_pGetRootSlotFromMMC()), T_NAV_pGetWaypointFromMMC(37));
}

TEST_F(SpaceTest, ImportingBufferRoutesTracksAndPaths) {
  ROUTE dated{};
  dated.u32DateTime = 99;
  T_NAV_vSaveRouteFromMMC(0, &dated, FALSE);
  EXPECT_EQ(T_NAV_u16FindAvailableRouteFromMMC(), 1);
  T_NAV_vSaveRouteFromMMC(NAV_LINK_NONE, &dated, FALSE);
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(50), nullptr);

  TRACK *pTrack = new TRACK{};
  pTrack->sHeader.u16Count = 3;
  EXPECT_EQ(T_NAV_nAddTrackFromMMC(pTrack, 1234), 0);
  EXPECT_EQ(T_NAV_nAddTrackFromMMC(pTrack, 1235), 1);
  EXPECT_EQ(T_NAV_pGetTrackHeaderFromMMC(1)->u32DateTime, 1235u);
  for (U32 n = 2; n < 50; ++n) T_NAV_pGetTrackHeaderFromMMC(n)->u16Count = 1;
  EXPECT_EQ(T_NAV_nAddTrackFromMMC(pTrack, 1), NAV_LINK_NONE);
  delete pTrack;

  WENDRIX_HEADER h{};
  h.nCount = 2;
  EXPECT_EQ(T_NAV_nAddWendrixHeaderFromMMC(&h, 77), 0);
  EXPECT_EQ(T_NAV_pGetWendrixHeaderFromMMC(0)->u32DateTime, 77u);
  EXPECT_EQ(T_NAV_pGetWendrixHeaderFromMMC(50), nullptr);

  // Freed, every accessor answers NULL or 0xFFFF and the index is back at 0.
  T_NAV_vFreeImportingBuffer();
  EXPECT_EQ(T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(), 0);
  EXPECT_EQ(T_NAV_pGetWaypointFromMMC(0), nullptr);
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(0), nullptr);
  EXPECT_EQ(T_NAV_pGetTrackHeaderFromMMC(0), nullptr);
  EXPECT_EQ(T_NAV_nAddWendrixHeaderFromMMC(&h, 1), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_u16FindAvailableRouteFromMMC(), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_pGetRootSlotFromMMC(), nullptr);
}

}  // namespace
