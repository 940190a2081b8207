// Icon categories, the waypoint settings window and the icon picker that MARK opens.
#include <gtest/gtest.h>

#include "../manager/manager_fixture.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/edit/nav_wpt_settings.h"

namespace {

class WptSettingsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    s_bMarkFlag = FALSE;
  }
  void TearDown() override {
    s_bMarkFlag = FALSE;
    ManagerTest::TearDown();
  }
  static void press(POPUP_EDIT_WINDOW &w, U32 u32Key, CURSOR_POSITION e = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.cursor = e;
    w.parent.pKeyHandleFunc(&w.parent, &msg);
  }
  static U16 shownIcon(const EDIT_FIELD &f) {
    return static_cast<const U16 *>(f.pDisplayList)[static_cast<U8>(f.value_string[0])];
  }
  // The first stored waypoint (slot 0 holds the root group).
  static const WAYPOINT *firstWaypoint() {
    for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(n);
      if (p->u8Status == WP_STATUS_NORMAL) return p;
    }
    return nullptr;
  }
  static void fix(S32 x, S32 y) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  }
};

TEST(IconCategory, ListsKeepTheirOrderAndSizes) {
  const U16 sizes[ICONCATEGORY_COUNT] = {72, 16, 9, 7, 17, 5, 6, 7};
  U32 nSeen[72] = {};
  for (U32 c = 0; c < ICONCATEGORY_COUNT; ++c) {
    U16 n = 0;
    const U16 *p = NAV_ICONCAT_pList(c, &n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(n, sizes[c]) << c;
    for (U16 i = 0; c > 0 && i < n; ++i) ++nSeen[p[i]];
  }
  EXPECT_EQ(NAV_ICONCAT_pList(8, nullptr), nullptr);
  EXPECT_EQ(nSeen[11], 2u);
  for (U16 icon : {31, 37, 42, 46, 66, 59}) EXPECT_EQ(nSeen[icon], 0u) << icon;
  EXPECT_STREQ(Alterts[0], "Alerts");
}

TEST_F(WptSettingsTest, SettingsWindowRepairsMissingSettingsAndSaves) {
  T_NAV_GROUP_vWaypointSettings_Setup();
  POPUP_EDIT_WINDOW &w = NAV_WPTSET_rSettingsWindow();
  ASSERT_EQ(NAV_EDITWIN_pOpen(), &w);
  EXPECT_TRUE(w.bOutside);
  EXPECT_EQ(w.parent.nHeight, 4 * static_cast<S32>(NAV_GROUP_u32FontHeight()) + 114);
  EXPECT_EQ(shownIcon(w.pEditFields[1]), 0);
  EXPECT_EQ(w.pEditFields[2].value_string[0], 0);
  U32 u32 = 99;
  BOOLEAN b = TRUE;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SWDI"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 0u);
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("STOS"), &b, nullptr, nullptr));
  EXPECT_FALSE(b);
  EXPECT_EQ(take().layers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  // "Fish" shows its first icon; down from it wraps to the lobster; "All" again shows icon 0.
  const CURSOR_POSITION toFish[] = {CURSOR_EAST, CURSOR_NORTH, CURSOR_NORTH};
  for (CURSOR_POSITION e : toFish) press(w, KEY_BIT_CURSOR, e);
  EXPECT_EQ(shownIcon(w.pEditFields[1]), 3);
  for (CURSOR_POSITION e : {CURSOR_EAST, CURSOR_EAST, CURSOR_SOUTH}) press(w, KEY_BIT_CURSOR, e);
  EXPECT_EQ(shownIcon(w.pEditFields[1]), 48);
  for (CURSOR_POSITION e : {CURSOR_WEST, CURSOR_WEST, CURSOR_NORTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH}) {
    press(w, KEY_BIT_CURSOR, e);
  }
  EXPECT_EQ(shownIcon(w.pEditFields[1]), 0);
  // Fish again, the lobster, "Select", Save.
  for (CURSOR_POSITION e : {CURSOR_NORTH, CURSOR_NORTH, CURSOR_EAST, CURSOR_EAST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST,
                            CURSOR_NORTH, CURSOR_EAST}) {
    press(w, KEY_BIT_CURSOR, e);
  }
  EXPECT_EQ(w.pEditFields[2].value_string[0], 1);
  EXPECT_EQ(w.pEditFields[3].highlight, 0);
  take();
  // Unowned before the save, so that the save's own priority shows below.
  H_DATABASE_vRelinquishOwnership(FCID("SWDI"));
  H_DATABASE_vRelinquishOwnership(FCID("STOS"));
  press(w, KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  DB_ATTRIBUTES attr{};
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SWDI"), &u32, nullptr, &attr));
  EXPECT_EQ(u32, 48u);
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("STOS"), &b, nullptr, nullptr));
  EXPECT_TRUE(b);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  const ManagerMail m = take();
  EXPECT_EQ(m.unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  ASSERT_EQ(m.unkeys.size(), 1u);
  EXPECT_EQ(m.unkeys[0].keys, 0xFFFEu);
  // Both owned at P_NORMAL: a weaker writer is refused, an equal one is not.
  for (FOURCHARID id : {FCID("SWDI"), FCID("STOS")}) {
    U32 u32Saved = 0, u32Now = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(id, &u32Saved, nullptr, nullptr));
    H_DATABASE_bUpdateValueU32(id, u32Saved + 7, P_NORMAL + 1);
    H_DATABASE_bFetchU32(id, &u32Now, nullptr, nullptr);
    EXPECT_EQ(u32Now, u32Saved) << id;
    H_DATABASE_bUpdateValueU32(id, u32Saved + 7, P_NORMAL);
    H_DATABASE_bFetchU32(id, &u32Now, nullptr, nullptr);
    EXPECT_EQ(u32Now, u32Saved + 7) << id;
  }
}

TEST_F(WptSettingsTest, MarkPickerStoresAtThePositionOfTheFirstPress) {
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), 3, P_NORMAL);
  fix(1000, 5000000);
  T_NAV_GROUP_vSelectWaypointIconForMark();
  POPUP_EDIT_WINDOW &w = NAV_WPTSET_rPickerWindow();
  ASSERT_EQ(NAV_EDITWIN_pOpen(), &w);
  EXPECT_TRUE(s_bMarkFlag);
  EXPECT_EQ(shownIcon(w.pEditFields[1]), 3);
  EXPECT_EQ(w.pEditFields[0].left_part_percent, 60);
  fix(9000, 5009000);
  press(w, KEY_BIT_MARK);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_FALSE(s_bMarkFlag);
  const WAYPOINT *p = firstWaypoint();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pt.x, 1000);
  EXPECT_EQ(p->pt.y, 5000000);
  EXPECT_EQ(p->u8Icon, 3);
}

TEST_F(WptSettingsTest, ExitInAnUnchangedPickerCreatesNothing) {
  fix(1000, 5000000);
  T_NAV_GROUP_vSelectWaypointIconForMark();
  take();
  press(NAV_WPTSET_rPickerWindow(), KEY_BIT_EXIT);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(firstWaypoint(), nullptr);
  EXPECT_FALSE(s_bMarkFlag);
  EXPECT_EQ(take().unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
}

TEST_F(WptSettingsTest, PickerNeedsAPosition) {
  T_NAV_GROUP_vSelectWaypointIconForMark();
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(clicks(), "bad");
}

}  // namespace
