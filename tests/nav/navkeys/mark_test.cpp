// Marks: the MARK key at the boat and at the cursor of each kind of view, the duplicate, named and icon marks,
// the full store, the locked default group and the two-step mark of the data manager.
#include "keys_fixture.h"
#include "navdata/groups/nav_group_collect.h"
#include "navdata/groups/nav_group_tree.h"

namespace {

class MarkTest : public KeysTest {
 protected:
  static const WAYPOINT *only() {
    const WAYPOINT *pFound = nullptr;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT &w = NAV_pWaypointTable()[0][i];
      if (w.u8Status == WP_STATUS_FREE) continue;
      EXPECT_EQ(pFound, nullptr) << "more than one waypoint";
      pFound = &w;
    }
    return pFound;
  }
};

TEST_F(MarkTest, MarkAtTheBoatThenAgainWithoutMoving) {
  putU32("SWDI", 0x1234);
  putFloat("IDEP", 3.456f);
  key(KEY_BIT_MARK);
  const WAYPOINT *pW = only();
  ASSERT_NE(pW, nullptr);
  EXPECT_EQ(pW->u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(pW->u8Icon, 0x34);
  EXPECT_EQ(pW->u16Depth, 346);
  EXPECT_EQ(pW->pt.x, kBoat.x);
  EXPECT_EQ(pW->pt.y, kBoat.y);
  EXPECT_STREQ(pW->sName, "WP001");
  EXPECT_NE(pW->u32DateTime, 0u);
  EXPECT_EQ(u("CLWC"), static_cast<U32>(pW - NAV_pWaypointTable()[0]));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint WP001 Created");
  EXPECT_EQ(clicks(), "G");
  EXPECT_TRUE(takeSignal(SEMA_VIEW_UPDATE));
  // 'CLWC' follows only the key's marks.
  T_NAV_vHandleNamedMark("OTHER");
  EXPECT_EQ(u("CLWC"), static_cast<U32>(pW - NAV_pWaypointTable()[0]));
  boat(kBoat);
  key(KEY_BIT_MARK);
  EXPECT_EQ(waypointsStored(), 1);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint WP001 already exists at this location");
  EXPECT_EQ(clicks(), "G");
}

TEST_F(MarkTest, MarkAtTheCursorByView) {
  struct {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    float fCursorDepth;  // < 0: no 'ICDP'
    bool bCursorValid;
    bool bStored;
    U16 u16Depth;
  } cases[] = {
      {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, -1, true, true, 0},
      {RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, -1, true, true, 0},
      {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 12.344f, true, true, 1234},
      {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 700.0f, true, true, 65535},
      {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 12.0f, false, false, 0},
      {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, -1, true, false, 0},
      {DOWNRIGGER_VIEW_PRIORITY, SPLIT_FULL_WINDOW, -1, true, false, 0},
  };
  const POINT ptCursor{kBoat.x + 400, kBoat.y - 300};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.eView) + " depth " + std::to_string(c.fCursorDepth));
    SetUp();
    view(c.eView, c.eSplit);
    putFloat("IDEP", 5.0f);
    cursorAt(ptCursor);
    putBool("ICLV", c.bCursorValid);
    if (c.fCursorDepth >= 0) putFloat("ICDP", c.fCursorDepth);
    key(KEY_BIT_MARK);
    if (!c.bStored) {
      EXPECT_EQ(waypointsStored(), 0);
      EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
      EXPECT_EQ(clicks(), "B");
      continue;
    }
    const WAYPOINT *pW = only();
    ASSERT_NE(pW, nullptr);
    EXPECT_EQ(pW->pt.x, ptCursor.x);
    EXPECT_EQ(pW->pt.y, ptCursor.y);
    EXPECT_EQ(pW->u16Depth, c.u16Depth);
    EXPECT_EQ(u("ICWP"), static_cast<U32>(pW - NAV_pWaypointTable()[0]));
    EXPECT_EQ(clicks(), "G");
  }
}

TEST_F(MarkTest, NamedAndIconMarks) {
  T_NAV_vHandleNamedMarkWithIcon("SNAP20261212", WAYPOINT_SNAPSHOT_ICON, nullptr, nullptr);
  const WAYPOINT *pW = only();
  ASSERT_NE(pW, nullptr);
  EXPECT_STREQ(pW->sName, "SNAP2026121");
  EXPECT_EQ(pW->u8Icon, WAYPOINT_SNAPSHOT_ICON);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint SNAP2026121 Created");
  POINT pt{};
  BOOLEAN bValid = FALSE;
  boat(POINT{kBoat.x + 50, kBoat.y});
  T_NAV_vHandleNamedMarkWithIcon(nullptr, 71, &pt, &bValid);
  EXPECT_TRUE(bValid);
  EXPECT_EQ(pt.x, kBoat.x + 50);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Strelloq WP001 Created");
  // The two-step mark: captured at the boat, stored there later without a fix; its note is always a waypoint's.
  boat(POINT{kBoat.x + 90, kBoat.y});
  ASSERT_TRUE(T_NAV_vGetPosBeforeMark(&pt));
  EXPECT_EQ(waypointsStored(), 2);
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, 71, &pt, &bValid);
  EXPECT_TRUE(bValid);
  EXPECT_EQ(waypointsStored(), 3);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint WP002 Created");
  EXPECT_FALSE(T_NAV_vGetPosBeforeMark(nullptr));
}

TEST_F(MarkTest, FailuresStoreNothing) {
  // No fix and no cursor.
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  POINT pt{};
  BOOLEAN bValid = TRUE;
  T_NAV_vHandleNamedMarkWithIcon(nullptr, 0, &pt, &bValid);
  EXPECT_FALSE(bValid);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  EXPECT_EQ(clicks(), "B");
  EXPECT_FALSE(T_NAV_vGetPosBeforeMark(&pt));
  EXPECT_EQ(clicks(), "B");
  // A full store: only the error and the bad click; no slot 0xFFFF reaches the data manager.
  boat(kBoat);
  WAYPOINT filler{};
  filler.u8Status = WP_STATUS_NORMAL;
  std::strcpy(filler.sName, "F");
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    filler.pt = POINT{static_cast<S32>(i), 7};
    NAV_pWaypointTable()[0][i] = filler;
  }
  TEST_takeCalls();
  key(KEY_BIT_MARK);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be saved. Out of waypoint memory.");
  EXPECT_EQ(clicks(), "B");
  for (const std::string &s : TEST_takeCalls()) {
    EXPECT_EQ(s.find("T_NAV_GROUP_vSetWaypointVisible"), std::string::npos) << s;
    EXPECT_EQ(s.find("Highlight"), std::string::npos) << s;
  }
}

TEST_F(MarkTest, LockedDefaultGroupLocksTheMark) {
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  const U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
  ASSERT_NE(u16Group, 0xFFFF);
  T_NAV_pGetWaypoint(u16Group & 0x0FFF)->bWpNotShared = 1;
  key(KEY_BIT_MARK);
  U16 u16Mark = 0xFFFF;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    if (NAV_pWaypointTable()[0][i].u8Status == WP_STATUS_NORMAL) u16Mark = static_cast<U16>(i);
  }
  ASSERT_NE(u16Mark, 0xFFFF);
  EXPECT_EQ(NAV_pWaypointTable()[0][u16Mark].bWpNotShared, 1);
}

}  // namespace
