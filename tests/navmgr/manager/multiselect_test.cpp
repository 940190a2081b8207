// Multi-select mode: the entry operations, the container check, the autopilot counters, the acceptance rules
// and the done protocol.
#include "accessory/gateway_nav_bulk.h"
#include "manager_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/peers/nav_peers.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/manager/nav_group_delete.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "nav/route/nav_route.h"
#include "navmgr/menu/nav_menu.h"

namespace {

class MultiSelectTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);  // recorded paths are listed
  }
  static void press(U16 dir, U16 row) {
    T_NAV_GROUP_bEnterGroup(dir, row);
    ASSERT_EQ(highlightedLink(), row);
    clicks();
    cursor(CURSOR_EAST);
  }
  static void done() {
    s().s_InputState = STATE_OPTIONS_MENU;
    cursor(CURSOR_EAST);
  }
};

TEST_F(MultiSelectTest, EachEntryOperationSetsItsModeInstructionAndBar) {
  struct Case {
    void (*pfn)(U32);
    GROUP_MGR_MULTI_SELECT_MODE eMode;
    const char *pcInstruction, *pcBar;
    NAV_GROUP_ACTION *pDone;
  } const kCases[] = {
      {T_NAV_GROUP_vSelectMultipleAndDelete, GROUP_MULTI_SELECT_DELETE, "Select items to Delete", "Done", T_NAV_GROUP_vDeleteSelectedConfirm},
      {T_NAV_GROUP_vSelectMultipleAndExport, GROUP_MULTI_SELECT_EXPORT, "Select items to Export", "Export Selected", T_NAV_GROUP_vExportSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndDuplicate, GROUP_MULTI_SELECT_DUPLICATE, "Select items to Duplicate", "Paste here", T_NAV_GROUP_vCopySelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndMove, GROUP_MULTI_SELECT_MOVE, "Select items to Move", "Paste here", T_NAV_GROUP_vCutSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndShare, GROUP_MULTI_SELECT_SHARE, "Select items to Share", "Done", T_NAV_GROUP_vShareSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndLock, GROUP_MULTI_SELECT_LOCK, "Select items to Lock", "Done", T_NAV_GROUP_vNoShareSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndShow, GROUP_MULTI_SELECT_SHOW, "Select items to Show", "Done", T_NAV_GROUP_vShowSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndHide, GROUP_MULTI_SELECT_HIDE, "Select items to Hide", "Done", T_NAV_GROUP_vHideSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon, GROUP_MULTI_SELECT_SETWAYPOINTICON, "Select items to Set Waypoint Icon", "Select Icon", T_NAV_GROUP_vSetWaypointIconForSelectedItems},
      {T_NAV_GROUP_vSelectMultipleAndExportToVantrel, GROUP_MULTI_SELECT_EXPORT_TO_VANTREL,
       "Select upto 16 Wendrixs and 16 waypoints to store on Vantrel.", "Export Selected to Vantrel", T_NAV_GROUP_vExportSelectedItemsToVantrel},
  };
  const U16 w = addWaypoint(root, "W");
  open();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcInstruction);
    T_NAV_GROUP_vSwitchToBrowseMode();
    s().s_u16SelectedCount = 7;
    s().s_u16HighlightIndex = 0xFFFF;
    s().s_nWaypointsSelected = s().s_nWendrixsSelected = 3;
    c.pfn(0);
    EXPECT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
    EXPECT_EQ(s().s_GroupMultiSelectMode, c.eMode);
    EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, c.pDone);
    EXPECT_STREQ(s().s_strInstructionText, c.pcInstruction);
    EXPECT_STREQ(s().s_strLowSelectionBarText, c.pcBar);
    EXPECT_EQ(s().s_u16SelectedCount, 0);
    EXPECT_EQ(s().s_u16HighlightIndex, 0);
    EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
    if (c.eMode == GROUP_MULTI_SELECT_EXPORT_TO_VANTREL) {
      EXPECT_EQ(s().s_nWaypointsSelected + s().s_nWendrixsSelected, 0);
    }
  }
  EXPECT_EQ(highlightedLink(), w);
}

TEST_F(MultiSelectTest, ShareAndLockOnlyWhereTheContainerAllowsOrAtTheRoot) {
  const U16 locked = addGroup(root, "LOCKED", true);
  const U16 shared = addGroup(root, "SHARED", false);
  open();
  struct Case {
    U16 dir;
    void (*pfn)(U32);
    const char *pcNote;  // "" enters
  } const kCases[] = {
      {locked, T_NAV_GROUP_vSelectMultipleAndShare, "Cannot be shared"},
      {shared, T_NAV_GROUP_vSelectMultipleAndShare, ""},
      {shared, T_NAV_GROUP_vSelectMultipleAndLock, "Cannot be locked"},
      {locked, T_NAV_GROUP_vSelectMultipleAndLock, ""},
      {root, T_NAV_GROUP_vSelectMultipleAndShare, ""},
      {root, T_NAV_GROUP_vSelectMultipleAndLock, ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.dir) + c.pcNote);
    NAV_ALARM_vResetForTest();
    T_NAV_GROUP_vSwitchToBrowseMode();
    T_NAV_GROUP_bEnterGroup(c.dir, 0xFFFF);
    c.pfn(0);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcNote);
    EXPECT_EQ(s().s_GroupMgrMode, *c.pcNote == 0 ? MODE_MULTI_SELECT : MODE_BROWSE);
  }
}

TEST_F(MultiSelectTest, SixteenWaypointsAndSixteenPathsGoToTheAutopilot) {
  std::vector<U16> points = addWaypoints(root, "W", 18);
  std::vector<U16> paths;
  for (U32 i = 0; i < 18; ++i) paths.push_back(addWendrix(root, i, ("P" + std::to_string(i)).c_str(), POINT{0, 0}, POINT{1, 1}));
  open();
  T_NAV_GROUP_vSelectMultipleAndExportToVantrel(0);
  for (const std::vector<U16> *pKind : {&points, &paths}) {
    for (int i = 0; i < 16; ++i) {
      press(root, (*pKind)[i]);
      EXPECT_EQ(clicks(), "good") << i;
    }
    press(root, (*pKind)[16]);
    EXPECT_EQ(clicks(), "bad");
    press(root, (*pKind)[3]);  // deselected
    EXPECT_EQ(clicks(), "good");
    press(root, (*pKind)[16]);
    EXPECT_EQ(clicks(), "good");
  }
  EXPECT_EQ(s().s_nWaypointsSelected, 16);
  EXPECT_EQ(s().s_nWendrixsSelected, 16);
  EXPECT_EQ(s().s_u16SelectedCount, 32);
}

TEST_F(MultiSelectTest, ManOverboardWaypointsFollowEachOperationsRules) {
  const U16 mob = addWaypoint(root, "MOB");
  T_NAV_pGetWaypoint(mob)->u8Status = WP_STATUS_MOB;
  open();
  struct Case {
    void (*pfn)(U32);
    bool bMobAccepted;
  } const kCases[] = {
      {T_NAV_GROUP_vSelectMultipleAndDelete, true},      {T_NAV_GROUP_vSelectMultipleAndExport, true},
      {T_NAV_GROUP_vSelectMultipleAndExportToVantrel, true}, {T_NAV_GROUP_vSelectMultipleAndDuplicate, false},
      {T_NAV_GROUP_vSelectMultipleAndMove, false},       {T_NAV_GROUP_vSelectMultipleAndShare, false},
      {T_NAV_GROUP_vSelectMultipleAndLock, false},       {T_NAV_GROUP_vSelectMultipleAndShow, false},
      {T_NAV_GROUP_vSelectMultipleAndHide, false},       {T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon, false},
  };
  for (const Case &c : kCases) {
    T_NAV_GROUP_vSwitchToBrowseMode();
    T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
    c.pfn(0);
    SCOPED_TRACE(s().s_strInstructionText);
    ASSERT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
    press(root, mob);
    EXPECT_EQ(clicks(), c.bMobAccepted ? "good" : "bad");
    EXPECT_EQ(s().s_u16SelectedCount, c.bMobAccepted ? 1 : 0);
  }
}

TEST_F(MultiSelectTest, GroupRowsOfferWhatTheOperationAllows) {
  const U16 lake = addGroup(root, "Lake");
  open();
  struct Case {
    void (*pfn)(U32);
    std::vector<std::string> texts;
  } const kCases[] = {
      {T_NAV_GROUP_vSelectMultipleAndShare, {"Select"}},
      {T_NAV_GROUP_vSelectMultipleAndDuplicate, {"Open"}},
      {T_NAV_GROUP_vSelectMultipleAndDelete, {"Open", "Select"}},
  };
  for (const Case &c : kCases) {
    T_NAV_GROUP_vSwitchToBrowseMode();
    T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
    c.pfn(0);
    press(root, lake);
    ASSERT_NE(s().s_pPopupWindow, nullptr);
    ASSERT_NE(NAV_MENU_pOpen(), nullptr);
    EXPECT_EQ(NAV_MENU_vShownTexts(NAV_MENU_pOpen()->pMenu), c.texts);
    T_NAV_GROUP_vExitDialog();
    s().s_pPopupWindow = nullptr;
  }
}

TEST_F(MultiSelectTest, SetIconWithNothingSelectedReturnsToBrowsingWithoutAWindow) {
  const U16 lake = addGroup(root, "Lake");
  addWaypoint(lake, "W");
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(0);
  done();
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16CurrentGroupID, lake);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, nullptr);
}

TEST_F(MultiSelectTest, RestoresPutTheDoneStepBack) {
  struct Case {
    void (*pfn)(void);
    NAV_GROUP_ACTION *pDone;
    GROUP_MGR_MULTI_SELECT_MODE eMode;
    const char *pcClick;
  } const kCases[] = {
      {T_NAV_GROUP_vCancelDeleteSelectedItemsEx, T_NAV_GROUP_vDeleteSelectedConfirm, GROUP_MULTI_SELECT_DELETE, "good"},
      {T_NAV_GROUP_vCancelExportSelectedItems, T_NAV_GROUP_vExportSelectedItems, GROUP_MULTI_SELECT_EXPORT, "good"},
      {[] { T_NAV_GROUP_vCancelWaypointIconForMultiSelect(0); }, T_NAV_GROUP_vSetWaypointIconForSelectedItems,
       GROUP_MULTI_SELECT_SETWAYPOINTICON, ""},
      {T_NAV_GROUP_vCancelExportSelectedItemsToVantrel, T_NAV_GROUP_vExportSelectedItemsToVantrel,
       GROUP_MULTI_SELECT_EXPORT_TO_VANTREL, "good"},
  };
  for (const Case &c : kCases) {
    s().s_FuncPtr_MultiSelectDone = nullptr;
    s().s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    clicks();
    c.pfn();
    EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, c.pDone);
    EXPECT_EQ(s().s_GroupMultiSelectMode, c.eMode);
    EXPECT_EQ(clicks(), c.pcClick);
  }
}

TEST_F(MultiSelectTest, SelectAllOperationsHandTheWholeTreeOn) {
  open();
  T_NAV_GROUP_vSelectAllAndDeleteShared(0);
  ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
  EXPECT_EQ(NAV_CONF_vQueued()[0].pfnYes, T_GATEWAY_NAV_vDoDeleteSharedNavData);
  T_NAV_CONF_vReset();
  T_NAV_GROUP_vSelectAllAndDelete(0);
  ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
  EXPECT_EQ(NAV_CONF_vQueued()[0].pfnYes, T_NAV_vDoDeleteAllNavData);
  T_NAV_CONF_vReset();
}

}  // namespace
