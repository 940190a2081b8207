// Exports of the multi-select selection: the card export's hand-over to the card task, the autopilot export with
// its counter check, and the icon given to many waypoints.
#include <gtest/gtest.h>

#include "autopilot/vantrel_request.h"
#include "manager_fixture.h"
#include "nav_link_recorder.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/manager/nav_group_export.h"
#include "navmgr/manager/nav_group_multiselect.h"

namespace {

class ExportSelectionTest : public ManagerTest {
 protected:
  static constexpr MBOX kCardBox = M_BATHYMETRY;

  void SetUp() override {
    ManagerTest::SetUp();
    H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), kCardBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    SELECT_EXPORT_DATA ignored;
    T_NAV_GROUP_vExportSelectedDataItems(&ignored);
  }
  void TearDown() override {
    takeCardCommands();
    ManagerTest::TearDown();
  }
  static std::vector<CMD_ID> takeCardCommands() {
    std::vector<CMD_ID> commands;
    while (void *pv = L_MBOX_Receive(kCardBox)) {
      commands.push_back(static_cast<GENERIC_MESSAGE *>(pv)->Cmd);
      H_MEMORY_vDumpMail(pv);
    }
    return commands;
  }
  static void select(GROUP_MGR_MULTI_SELECT_MODE eMode, const std::vector<U16> &links) {
    s().s_GroupMgrMode = MODE_MULTI_SELECT;
    s().s_GroupMultiSelectMode = eMode;
    s().s_u16SelectedCount = static_cast<U16>(links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      s().s_u16SelectedIDs[i] = links[i];
      s().s_u16SelectedIDParents[i] = T_NAV_GROUP_DATA_nGetRootGroup();
    }
  }
  static std::vector<U16> exported() {
    static SELECT_EXPORT_DATA s_data;
    s_data = SELECT_EXPORT_DATA{};
    T_NAV_GROUP_vExportSelectedDataItems(&s_data);
    return std::vector<U16>(s_data.SelectedExportIDs, s_data.SelectedExportIDs + s_data.SelectedExportCount);
  }
  static std::vector<std::string> calls(const char *pcPrefix) {
    std::vector<std::string> out;
    for (const std::string &c : TEST_takeCalls()) {
      if (c.rfind(pcPrefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
};

// The card task reads the selection after the navigation task has moved on: what it gets is the copy made
// before command 70 went out, once.
TEST_F(ExportSelectionTest, CardExportHandsTheChosenLinksOverOnce) {
  const std::vector<U16> links = addWaypoints(root, "W", 10);
  open();
  select(GROUP_MULTI_SELECT_EXPORT, links);
  T_NAV_GROUP_vExportSelectedItems(0);
  const auto queued = NAV_CONF_vQueued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_STREQ(queued[0].pcStatement,
            "Save tracks, waypoints and routes to MMC/SD, overwriting ALL tracks, waypoints and routes on the MMC/SD card.");
  EXPECT_EQ(queued[0].pfnYes, T_NAV_GROUP_vDoExportSelectedItems);
  EXPECT_EQ(queued[0].pfnNo, T_NAV_GROUP_vCancelExportSelectedItems);
  EXPECT_EQ(takeCardCommands(), std::vector<CMD_ID>{});

  T_NAV_GROUP_vDoExportSelectedItems();
  EXPECT_EQ(takeCardCommands(), std::vector<CMD_ID>{CMD_ID_EXPORT_SELECTED_NAV_DATA});
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16SelectedCount, 0);
  // A new multi-select overwrites the manager's selection before the card task gets to it.
  select(GROUP_MULTI_SELECT_DELETE, {links[0]});
  EXPECT_EQ(exported(), links);
  EXPECT_EQ(exported(), std::vector<U16>{});
}

TEST_F(ExportSelectionTest, CardExportTakesTheFirst3000Links) {
  std::vector<U16> links(3100);
  for (size_t i = 0; i < links.size(); ++i) links[i] = static_cast<U16>(i % 2 == 0 ? i : (NAV_LINK_ROUTE | (i % 50)));
  select(GROUP_MULTI_SELECT_EXPORT, links);
  T_NAV_GROUP_vDoExportSelectedItems();
  EXPECT_EQ(exported(), std::vector<U16>(links.begin(), links.begin() + 3000));
}

// Waypoints and recorded paths go in selection order; any disagreement with the counters sends nothing.
TEST_F(ExportSelectionTest, AutopilotExportChecksTheCounters) {
  const std::vector<U16> w = addWaypoints(root, "W", 3);
  const U16 p1 = addWendrix(root, 7, "P1", POINT{0, 0}, POINT{1, 1});
  const U16 p2 = addWendrix(root, 2, "P2", POINT{0, 0}, POINT{1, 1});
  const U16 group = addGroup(root, "G");
  const std::string sSent = "26 " + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " +
                            std::to_string(w[2]) + " / 7 2";
  struct Case {
    const char *pcWhat;
    std::vector<U16> links;
    U16 nWaypoints, nWendrixs;
    bool bSent;
  } const kCases[] = {
      {"3 waypoints and 2 paths", {w[0], p1, w[1], w[2], p2}, 3, 2, true},
      {"counters out of step", {w[0], p1, w[1], w[2], p2}, 2, 2, false},
      {"a group ends the walk early", {w[0], group, w[1]}, 2, 0, false},
      {"a group after the counted entries", {w[0], w[1], group}, 2, 0, false},
  };
  open();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    select(GROUP_MULTI_SELECT_EXPORT_TO_VANTREL, c.links);
    s().s_nWaypointsSelected = c.nWaypoints;
    s().s_nWendrixsSelected = c.nWendrixs;
    T_NAV_GROUP_vExportSelectedItemsToVantrel(0);
    const auto queued = NAV_CONF_vQueued();
    ASSERT_FALSE(queued.empty());
    EXPECT_STREQ(queued.back().pcStatement, "Overwrite current data on Vantrel with selected data?");
    T_NAV_CONF_vReset();
    clicks();
    U_VANTREL_vTakeRequestsForTest();
    testing::internal::CaptureStdout();
    T_NAV_GROUP_vDoExportSelectedItemsToVantrel();
    const std::string sLog = testing::internal::GetCapturedStdout();
    const auto sent = U_VANTREL_vTakeListRequestsForTest();
    if (c.bSent) {
      EXPECT_EQ(sent, std::vector<std::string>{sSent});
      EXPECT_EQ(clicks(), "good");
    } else {
      EXPECT_EQ(sent, std::vector<std::string>{});
      EXPECT_NE(sLog.find("Selection List doesn't match the counters"), std::string::npos) << sLog;
      EXPECT_EQ(clicks(), "bad");
    }
    EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
    EXPECT_EQ(s().s_u16SelectedCount, 0);
  }
}

// One icon for the selected waypoints only; the man-overboard icon stays; shared waypoints' edits reach the link.
TEST_F(ExportSelectionTest, IconWindowChangesOnlyTheWaypoints) {
  const U16 group = addGroup(root, "G");
  const U16 a = addWaypoint(root, "A", 0, 5000000, 5);
  const U16 route = addRoute(root, "R", {a});
  const U16 b = addWaypoint(root, "B", 10, 5000000, 6);
  const U16 mob = addWaypoint(root, "M", 20, 5000000, 30);
  const U8 u8GroupIcon = NAV_GROUP_pGroup(group)->u8Icon;
  open();
  select(GROUP_MULTI_SELECT_SETWAYPOINTICON, {group, route, a, b, mob});
  T_NAV_GROUP_vSetWaypointIconForSelectedItems(0);

  POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
  ASSERT_EQ(w, &NAV_GROUP_rMultiSelectIconWindow());
  const S32 h = static_cast<S32>(NAV_GROUP_u32FontHeight());
  EXPECT_STREQ((*w->parent.strTitle)[0], "New Waypoint Icon");
  EXPECT_EQ(w->parent.nHeight, 4 * (h + 15));
  EXPECT_EQ(w->parent.nWidth, 384);
  EXPECT_EQ(w->parent.ptAnchor.x, 288);
  EXPECT_EQ(w->parent.ptAnchor.y, (480 - 4 * (h + 15)) / 2);
  EXPECT_EQ(w->pEditFields[0].highlight, 0);
  EXPECT_EQ(w->pEditFields[1].highlight, -1);
  EXPECT_EQ(w->pEditFields[2].type, EDIT_TYPE_SAVE);
  EXPECT_EQ(w->pEditFields[3].name, nullptr);
  EXPECT_EQ(w->parent.pDestoryFunc, nullptr);

  w->pEditFields[1].value_string[0] = 3;  // the fourth icon of the default list
  TEST_takeCalls();
  NavLinkRecorder link;
  T_NAV_GROUP_vEditWindowSaveAndExit();
  const U8 u8Icon = static_cast<U8>(ICONCATEGORY_DEFAULT_ARRAY[3]);
  EXPECT_EQ(T_NAV_pGetWaypoint(a)->u8Icon, u8Icon);
  EXPECT_EQ(T_NAV_pGetWaypoint(b)->u8Icon, u8Icon);
  EXPECT_EQ(T_NAV_pGetWaypoint(mob)->u8Icon, 30);
  EXPECT_EQ(NAV_GROUP_pGroup(group)->u8Icon, u8GroupIcon);
  const auto items = link.take();
  EXPECT_EQ(std::count_if(items.begin(), items.end(),
                          [](const std::string &s) { return s.rfind("GW_WP_Edit_Waypoint", 0) == 0; }),
            2)
      << testing::PrintToString(items);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16SelectedCount, 0);
}

// EXIT on the icon window keeps multi-select with the same entries; confirming again starts on the first
// category and icon.
TEST_F(ExportSelectionTest, CancellingTheIconWindowKeepsTheSelection) {
  const std::vector<U16> links = addWaypoints(root, "W", 2);
  open();
  T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(0);
  select(GROUP_MULTI_SELECT_SETWAYPOINTICON, links);
  s().s_InputState = STATE_OPTIONS_MENU;
  cursor(CURSOR_EAST);  // the lower bar's confirmation: the done step
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  NAV_EDITWIN_pOpen()->pEditFields[0].value_string[0] = 2;
  NAV_EDITWIN_pOpen()->pEditFields[1].value_string[0] = 5;
  key(KEY_BIT_EXIT);
  EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_EQ(s().s_GroupMultiSelectMode, GROUP_MULTI_SELECT_SETWAYPOINTICON);
  EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, T_NAV_GROUP_vSetWaypointIconForSelectedItems);
  EXPECT_EQ(std::vector<U16>(s().s_u16SelectedIDs, s().s_u16SelectedIDs + s().s_u16SelectedCount), links);
  s().s_InputState = STATE_OPTIONS_MENU;
  cursor(CURSOR_EAST);
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_EQ(NAV_EDITWIN_pOpen()->pEditFields[0].value_string[0], 0);
  EXPECT_EQ(NAV_EDITWIN_pOpen()->pEditFields[1].value_string[0], 0);
  EXPECT_EQ(NAV_EDITWIN_pOpen()->pEditFields[1].pDisplayList, ICONCATEGORY_DEFAULT_ARRAY);
}

}  // namespace
