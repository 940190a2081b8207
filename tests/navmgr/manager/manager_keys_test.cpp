// The group manager's keys over focus, mode and key, and the return to browse mode.
#include <cstdio>

#include "nav_conf_answer.h"
#include "manager_fixture.h"
#include "nav_link_recorder.h"
#include "nav/alarm/nav_alarm.h"

namespace {

class ManagerKeysTest : public ManagerTest {
 protected:
  // Root: group "Lake" (three waypoints and a route of two), then waypoints R00…R24 at the root.
  void SetUp() override {
    ManagerTest::SetUp();
    lake = addGroup(root, "Lake");
    w1 = addWaypoint(lake, "WP001"), w2 = addWaypoint(lake, "WP002"), w3 = addWaypoint(lake, "WP003");
    route = addRoute(lake, "RT001", {w1, w2});
    for (int i = 0; i < 25; ++i) {
      char ac[8];
      std::snprintf(ac, sizeof ac, "R%02d", i);
      rows.push_back(addWaypoint(root, ac));
    }
    open();
  }
  // The row showing a link on the page, highlighted.
  void highlight(U16 link) {
    for (U16 i = 0; i < s().s_u16ShowItemsCount; ++i) {
      if (s().s_u16ShowItemIDs[i] == link) s().s_u16HighlightIndex = i;
    }
    ASSERT_EQ(highlightedLink(), link);
  }
  void enterLake() {
    s().s_u16CurrentGroupPathDepth = 2;
    T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
    s().s_InputState = STATE_ITEM_LIST;
  }
  U16 lake = 0, w1 = 0, w2 = 0, w3 = 0, route = 0;
  std::vector<U16> rows;
};

TEST_F(ManagerKeysTest, ExitTwiceFromTheListCloses) {
  ASSERT_EQ(s().s_InputState, STATE_ITEM_LIST);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  EXPECT_EQ(s().s_u16HighlightIndex, 0xFFFF);
  EXPECT_EQ(clicks(), "good");
  EXPECT_TRUE(take().unlayers.empty());
  const U16 orphan = addWaypoint(0xFFFF, "ORPHAN");
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  EXPECT_EQ(T_NAV_pGetWaypoint(orphan)->u8Status, WP_STATUS_FREE);  // the collection ran
  EXPECT_EQ(take().unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  EXPECT_FALSE(key(KEY_BIT_EXIT));  // closed: not taken
}

TEST_F(ManagerKeysTest, ListMovesScrollsAndRefusals) {
  // Root list (A to Z): Lake, R00…R24; 26 items, 10 rows.
  ASSERT_EQ(s().s_u16ListCount, 26);
  // Down at the last item is refused and nothing moves.
  s().s_u16FirstShowItemIndexInList = 16;
  NAV_GROUP_vFillPage();
  s().s_u16HighlightIndex = 9;
  EXPECT_TRUE(cursor(CURSOR_SOUTH));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(s().s_u16FirstShowItemIndexInList, 16);
  EXPECT_EQ(s().s_u16HighlightIndex, 9);
  // Up on the first row of a later page scrolls by one item.
  s().s_u16HighlightIndex = 0;
  EXPECT_TRUE(cursor(CURSOR_NORTH));
  EXPECT_EQ(s().s_u16FirstShowItemIndexInList, 15);
  EXPECT_EQ(s().s_u16HighlightIndex, 0);
  EXPECT_EQ(clicks(), "good");
  // Left at the root is refused.
  EXPECT_TRUE(cursor(CURSOR_WEST));
  EXPECT_EQ(clicks(), "bad");
  // Diagonals are consumed silently.
  EXPECT_TRUE(cursor(CURSOR_NORTH_EAST));
  EXPECT_EQ(clicks(), "");
  // Unhandled keys are refused and taken.
  EXPECT_TRUE(key(KEY_BIT_INFO));
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(ManagerKeysTest, LeftInARouteReturnsToItsGroupWithTheRouteHighlighted) {
  enterLake();
  highlight(route);
  T_NAV_GROUP_vOpenDirectory(0);
  ASSERT_EQ(s().s_u16CurrentGroupID, route);
  EXPECT_EQ(path(), (std::vector<std::string>{"Home", "Lake", "RT001"}));
  EXPECT_TRUE(cursor(CURSOR_WEST));
  EXPECT_EQ(s().s_u16CurrentGroupID, lake);
  EXPECT_EQ(highlightedLink(), route);
  EXPECT_EQ(path(), (std::vector<std::string>{"Home", "Lake"}));
}

TEST_F(ManagerKeysTest, ZoomLimitsAndGoTo) {
  struct Case {
    U32 u32Key;
    S32 s32Before, s32After;
    const char *pcClick;
  } const kCases[] = {{KEY_BIT_ZOOM_IN, 8, 8, "bad"}, {KEY_BIT_ZOOM_IN, 9, 8, "good"},
                      {KEY_BIT_ZOOM_OUT, 25, 25, "bad"}, {KEY_BIT_ZOOM_OUT, 24, 25, "good"}};
  for (const Case &c : kCases) {
    H_DATABASE_bUpdateEverythingS32(FCID("INCN"), c.s32Before, 2, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    EXPECT_TRUE(key(c.u32Key));
    S32 s32 = 0;
    H_DATABASE_bFetchS32(FCID("INCN"), &s32, nullptr, nullptr);
    EXPECT_EQ(s32, c.s32After);
    EXPECT_EQ(clicks(), c.pcClick);
  }
  highlight(lake);
  EXPECT_TRUE(key(KEY_BIT_GOTO));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(TEST_takeCalls().empty());
  // With a fix the go-to to the highlighted waypoint starts (and goes to the linked unit's route too).
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  highlight(rows[3]);
  NavLinkRecorder link;
  EXPECT_TRUE(key(KEY_BIT_GOTO));
  char acItem[64];
  std::snprintf(acItem, sizeof acItem, "GW_WP_Add_Waypoint2_Current %.12s", T_NAV_pGetWaypoint(rows[3])->sName);
  const std::vector<std::string> items = link.take();
  EXPECT_NE(std::find(items.begin(), items.end(), acItem), items.end()) << testing::PrintToString(items);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
}

TEST_F(ManagerKeysTest, SortBarSteps) {
  s().s_InputState = STATE_SORTBY_MENU;
  s().s_s16SortByMenuSelection = 5;
  s().s_SortByOrder = SORTBY_ICON;
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(clicks(), "bad");
  s().s_s16SortByMenuSelection = 0;
  s().s_SortByOrder = SORTBY_ATOZ;
  s().s_u16FirstShowItemIndexInList = 10;
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(s().s_SortByOrder, SORTBY_ZTOA);
  EXPECT_EQ(s().s_s16SortByMenuSelection, 1);
  EXPECT_EQ(s().s_u16FirstShowItemIndexInList, 0);
  EXPECT_EQ(s().s_u16HighlightIndex, 0xFFFF);
  EXPECT_EQ(names().front(), "R24");
  s().s_GroupMgrMode = MODE_SEARCH;
  EXPECT_TRUE(cursor(CURSOR_WEST));
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(ManagerKeysTest, ReverseOnTheSortBarOfARoute) {
  enterLake();
  highlight(route);
  T_NAV_GROUP_vOpenDirectory(0);
  s().s_InputState = STATE_SORTBY_MENU;
  NAV_ALARM_vResetForTest();
  MANAGER_vTravelThrough(route & 0x7FF);
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x7FF)->anWaypoint[0], w1);
  NAV_ALARM_vResetForTest();
  MANAGER_vTravelThrough(0xFFFF);
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
  EXPECT_EQ(list(), (std::vector<U16>{w2, w1}));
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x7FF)->anWaypoint[0], w2);
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x7FF)->anWaypoint[1], w1);
}

TEST_F(ManagerKeysTest, ExitOnABarWhileEditingAsksToDiscard) {
  s().s_GroupMgrMode = MODE_EDIT_ROUTE;
  s().s_InputState = STATE_OPTIONS_MENU;
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  const auto boxes = NAV_CONF_vQueued();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0].pcStatement, "Exit and Discard?");
  EXPECT_EQ(boxes[0].pfnYes, T_NAV_GROUP_vNavConfYes);
  EXPECT_EQ(boxes[0].pfnNo, nullptr);
  EXPECT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);  // discarded
  T_NAV_GROUP_vNavConfYes();  // a second yes runs nothing
}

TEST_F(ManagerKeysTest, EditModeNotes) {
  // Group edit: add a root waypoint to "Lake" (shown: the root, edited: Lake).
  const U16 gp = addGroup(root, "GP002");
  s().s_GroupMgrMode = MODE_EDIT_GROUP;
  s().s_u16CurrentEditGroupID = gp;
  const U16 wp = addWaypoint(root, "WP001");
  T_NAV_GROUP_bEnterGroup(root, wp);
  s().s_InputState = STATE_ITEM_LIST;
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(NAV_GROUP_TakeNote(), (std::pair<std::string, U32>{"Waypoint WP001 added to Group GP002", 2}));
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(NAV_GROUP_TakeNote(), (std::pair<std::string, U32>{"Waypoint WP001 is already in the Group GP002", 2}));
  // Route edit: the repeat of the last point gets the left-aligned note and a refusal.
  s().s_GroupMgrMode = MODE_EDIT_ROUTE;
  s().s_u16CurrentEditGroupID = route;  // points WP001 (lake's), WP002
  enterLake();
  highlight(w2);
  clicks();
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(clicks(), "bad");
  ASSERT_NE(s().s_pPopupAlarmWindow, nullptr);
  EXPECT_EQ(s().s_pPopupAlarmWindow->parent.pDrawFunc, T_NAV_GROUP_vDrawAlarmMessageLeft);
  EXPECT_EQ(NAV_GROUP_TakeNote().first, "Waypoint WP002 was the last added, please select a different waypoint ");
  highlight(w3);
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(NAV_GROUP_TakeNote().first, "Waypoint WP003 added to route RT001");
}

TEST_F(ManagerKeysTest, MultiSelectRefusesPeersAndManOverboardOnlyWhereTheOperationDoes) {
  WAYPOINT *pMob = T_NAV_pGetWaypoint(rows[0]);
  pMob->u8Status = WP_STATUS_MOB;
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  struct Case {
    GROUP_MGR_MULTI_SELECT_MODE eMode;
    const char *pcClick;
    U16 u16Selected;
  } const kCases[] = {{GROUP_MULTI_SELECT_DELETE, "good", 1}, {GROUP_MULTI_SELECT_MOVE, "bad", 0},
                      {GROUP_MULTI_SELECT_EXPORT, "good", 1}, {GROUP_MULTI_SELECT_HIDE, "bad", 0}};
  for (const Case &c : kCases) {
    s().s_GroupMultiSelectMode = c.eMode;
    s().s_u16SelectedCount = 0;
    highlight(rows[0]);
    EXPECT_TRUE(cursor(CURSOR_EAST));
    EXPECT_EQ(clicks(), c.pcClick) << c.eMode;
    EXPECT_EQ(s().s_u16SelectedCount, c.u16Selected) << c.eMode;
  }
}

TEST_F(ManagerKeysTest, BrowseModeTextsShowTheDefaultGroupsPath) {
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(lake));
  T_NAV_GROUP_vSwitchToBrowseMode();
  EXPECT_STREQ(s().s_strInstructionText, "Default Group: Home/Lake");
  EXPECT_STREQ(s().s_strLowSelectionBarText, "Options");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(ManagerKeysTest, OptionsBarRightInBrowseOpensTheOptionsMenuBesideTheText) {
  s().s_InputState = STATE_OPTIONS_MENU;
  EXPECT_TRUE(cursor(CURSOR_EAST));
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, "Options"));
  POPUP_WINDOW *pMenu = s().s_pPopupWindow;
  ASSERT_NE(pMenu, nullptr);
  EXPECT_TRUE(pMenu->bActive);
  EXPECT_EQ(pMenu->ptAnchor.x, w + 172);
  EXPECT_EQ(pMenu->ptAnchor.y, 453 - 3 * 22);
  EXPECT_EQ(clicks(), "good");
}

}  // namespace
