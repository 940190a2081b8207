// The senders' rules: which local waypoint and route changes count as offline changes, go to the link as items
// (with which records) or only as a storage update.
#include <gtest/gtest.h>

#include <cstring>

#include "accessory/gateway_data.h"
#include "accessory/u_ravendor.h"

namespace {

WAYPOINT wp(U8 u8Status, bool bLocked, const char *pcName = "W") {
  WAYPOINT w{};
  w.u8Status = u8Status;
  w.bWpNotShared = bLocked ? 1 : 0;
  std::memcpy(w.sName, pcName, std::strlen(pcName));
  return w;
}

ROUTE rt(U32 nCount, bool bLocked, const char *pcName = "R", U32 u32Date = 5) {
  ROUTE r{};
  r.nCount = nCount;
  r.bRtNotShared = bLocked ? 1 : 0;
  r.u32DateTime = u32Date;
  std::memcpy(r.sName, pcName, std::strlen(pcName));
  for (U32 i = 0; i < nCount; ++i) r.anWaypoint[i] = static_cast<U16>(10 + i);
  return r;
}

const WAYPOINT &first(const RAVENDOR_SEND_PLAN &p) { return *reinterpret_cast<const WAYPOINT *>(p.au8Payload); }

TEST(RavendorPlan, WaypointAddAndDelete) {
  const struct {
    U8 u8Status;
    bool bLocked, bParticipating;
    BOOLEAN bCount, bUpdate;
    U32 u32Id;
  } cases[] = {
      {WP_STATUS_TEMPORARY, false, true, FALSE, FALSE, 0},  // nothing, "SGNC" untouched
      {WP_STATUS_NORMAL, true, true, FALSE, TRUE, 0},       // locked: storage update only
      {WP_STATUS_NORMAL, false, false, TRUE, TRUE, 0},      // shared, not participating: count and update
      {WP_STATUS_NORMAL, false, true, TRUE, FALSE, GW_WP_Add_Waypoint},
  };
  for (const auto &c : cases) {
    const WAYPOINT w = wp(c.u8Status, c.bLocked);
    const RAVENDOR_SEND_PLAN p = U_RAVENDOR_tPlanWaypoint(GW_WP_Add_Waypoint, &w, c.bParticipating);
    EXPECT_EQ(p.bCount, c.bCount) << int(c.u8Status) << c.bLocked << c.bParticipating;
    EXPECT_EQ(p.bStorageUpdate, c.bUpdate) << int(c.u8Status) << c.bLocked << c.bParticipating;
    EXPECT_EQ(p.u32DataId, c.u32Id) << int(c.u8Status) << c.bLocked << c.bParticipating;
  }
}

TEST(RavendorPlan, WaypointEdit) {
  const WAYPOINT shared = wp(WP_STATUS_NORMAL, false, "OLD"), locked = wp(WP_STATUS_NORMAL, true, "NEW");
  const WAYPOINT sharedNew = wp(WP_STATUS_NORMAL, false, "NEW"), lockedOld = wp(WP_STATUS_NORMAL, true, "OLD");
  const WAYPOINT temp = wp(WP_STATUS_TEMPORARY, false, "TMP"), mob = wp(WP_STATUS_MOB, false, "MOB");
  const WAYPOINT mobLocked = wp(WP_STATUS_MOB, true, "MOBL");
  // Shared into locked: a delete carrying the stored record; a man-overboard waypoint the new one.
  RAVENDOR_SEND_PLAN p = U_RAVENDOR_tPlanWaypointEdit(&shared, &locked, TRUE);
  EXPECT_EQ(p.u32DataId, GW_WP_Delete_Waypoint);
  EXPECT_STREQ(first(p).sName, "OLD");
  EXPECT_TRUE(p.bCount);
  p = U_RAVENDOR_tPlanWaypointEdit(&mob, &mobLocked, TRUE);
  EXPECT_EQ(p.u32DataId, GW_WP_Delete_Waypoint);
  EXPECT_STREQ(first(p).sName, "MOBL");
  // Same state: both records; both locked is not counted.
  p = U_RAVENDOR_tPlanWaypointEdit(&lockedOld, &locked, TRUE);
  EXPECT_EQ(p.u32DataId, GW_WP_Edit_Waypoint);
  EXPECT_EQ(p.u32Bytes, 2 * sizeof(WAYPOINT));
  EXPECT_FALSE(p.bCount);
  // Locked into shared: an add.
  p = U_RAVENDOR_tPlanWaypointEdit(&lockedOld, &sharedNew, TRUE);
  EXPECT_EQ(p.u32DataId, GW_WP_Add_Waypoint);
  // Temporary made shared: an add of status 1.
  WAYPOINT tempNew = temp;
  tempNew.bHide = 1;
  p = U_RAVENDOR_tPlanWaypointEdit(&temp, &tempNew, TRUE);
  EXPECT_EQ(p.u32DataId, GW_WP_Add_Waypoint);
  EXPECT_EQ(first(p).u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(first(p).bHide, 1);
  // Temporary into locked: nothing sent.
  EXPECT_EQ(U_RAVENDOR_tPlanWaypointEdit(&temp, &locked, TRUE).u32DataId, 0u);
  // Not participating: counted, storage update.
  p = U_RAVENDOR_tPlanWaypointEdit(&shared, &locked, FALSE);
  EXPECT_TRUE(p.bStorageUpdate);
  EXPECT_EQ(p.u32DataId, 0u);
}

TEST(RavendorPlan, RouteAddDeleteAndSave) {
  const ROUTE locked = rt(3, true), shared = rt(3, false);
  RAVENDOR_SEND_PLAN p = U_RAVENDOR_tPlanRoute(GW_RT_Add_Route, &locked, TRUE);
  EXPECT_TRUE(p.bStorageUpdate);
  EXPECT_FALSE(p.bCount);
  p = U_RAVENDOR_tPlanRoute(GW_RT_Delete_Route, &locked, TRUE);  // a delete counts whatever the state
  EXPECT_TRUE(p.bCount);
  EXPECT_EQ(p.u32DataId, GW_RT_Delete_Route);

  const ROUTE renamed = rt(3, false, "NEWNAME");
  EXPECT_EQ(U_RAVENDOR_tPlanRouteSave(&shared, &renamed, TRUE).u32DataId, GW_RT_Edit_Route);
  const ROUTE longer = rt(4, false);
  p = U_RAVENDOR_tPlanRouteSave(&shared, &longer, TRUE);
  EXPECT_EQ(p.u32DataId, GW_RT_Modify_Route);
  EXPECT_EQ(p.u32Bytes, 256u);
  ROUTE moved = shared;
  moved.anWaypoint[2] = 99;
  EXPECT_EQ(U_RAVENDOR_tPlanRouteSave(&shared, &moved, TRUE).u32DataId, GW_RT_Modify_Route);
  EXPECT_EQ(U_RAVENDOR_tPlanRouteSave(&shared, &locked, TRUE).u32DataId, GW_RT_Delete_Route);
  const ROUTE none = rt(0, false, "", 0);
  EXPECT_EQ(U_RAVENDOR_tPlanRouteSave(&none, &shared, TRUE).u32DataId, GW_RT_Add_Route);
  EXPECT_EQ(U_RAVENDOR_tPlanRouteSave(&locked, &locked, TRUE).u32DataId, 0u);
  EXPECT_TRUE(U_RAVENDOR_tPlanRouteSave(&shared, &renamed, FALSE).bStorageUpdate);
}

TEST(RavendorPlan, TravelAndOfflineCount) {
  ROUTE r = rt(5, true);
  r.bHide = 1;
  const ROUTE back = U_RAVENDOR_tTravelCopy(&r, TRUE);
  EXPECT_EQ(back.nCount, 0x10005u);
  EXPECT_EQ(back.bHide, 1u);
  EXPECT_EQ(back.bRtNotShared, 1u);
  EXPECT_EQ(U_RAVENDOR_tTravelCopy(&r, FALSE).nCount, 5u);
  r.nCount = 0x3FFF0005;
  EXPECT_EQ(U_RAVENDOR_tTravelCopy(&r, TRUE).nCount, 0x00000005u);  // modulo 2^30
  EXPECT_EQ(U_RAVENDOR_u32OfflineIncremented(FALSE, 7), 1u);
  EXPECT_EQ(U_RAVENDOR_u32OfflineIncremented(TRUE, 7), 8u);
  EXPECT_EQ(U_RAVENDOR_u32OfflineDecremented(TRUE, 0), 0u);
  EXPECT_EQ(U_RAVENDOR_u32OfflineDecremented(FALSE, 9), 0u);
  EXPECT_EQ(U_RAVENDOR_u32OfflineDecremented(TRUE, 9), 8u);
}

}  // namespace
