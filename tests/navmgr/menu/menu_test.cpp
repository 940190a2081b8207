// The manager's menus: the trees per condition, the menu keys, the leaf run and the item actions.
#include <gtest/gtest.h>

#include <cstdio>

#include "../manager/manager_fixture.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_request.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "nav/nav_task_internal.h"
#include "nav/track.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "navmgr/menu/nav_menu_trees.h"
#include "run_apart.h"
#include "task_runner.h"

namespace {

using Texts = std::vector<std::string>;

class MenuTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    T_VANTREL_vSetRecordActiveForTest(FALSE);
    NAV_ALARM_vResetForTest();
  }
  void TearDown() override {
    T_VANTREL_vSetRecordActiveForTest(FALSE);
    NAV_vSetMOBWaypoint(0xFFFF);
    ManagerTest::TearDown();
  }
  static void setBool(const char (&pc)[5], bool b) { H_DATABASE_bUpdateValueBoolean(FCID(pc), b, P_NORMAL); }
  // Opens the manager and its options menu from the options bar.
  void openOptions() {
    open();
    if (s().s_InputState == STATE_ITEM_LIST) key(KEY_BIT_EXIT);
    ASSERT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
    cursor(CURSOR_EAST);
    clicks();
  }
  static POPUP_MENU_WINDOW *menu() { return NAV_MENU_pOpen(); }
  static std::string lit() {
    POPUP_MENU_WINDOW *w = menu();
    if (w == nullptr) return "";
    for (GROUP_MGR_MENU_ITEM *p = w->pMenu; p != nullptr;) {
      if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) return (*p->strName)[0];
      p = p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED ? p->first_child : p->next;
    }
    return "";
  }
  static bool has(const std::vector<std::string> &calls, const std::string &s) {
    return std::find(calls.begin(), calls.end(), s) != calls.end();
  }
};

// The share, lock, show and hide actions show the busy notice, which waits on the kernel clock: their keys are
// pressed from a task while the test clock follows its sleeps.
TEST_RUN_APART(MenuClockTest);
class MenuClockTest : public MenuTest {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    MenuTest::SetUp();
  }
  static void pressEast() {
    TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { cursor(CURSOR_EAST); });
  }
};

const Texts kTop = {"New", "Select Multiple and . . .", "Search By", "Select All and. . .", "Set As Default"};
const Texts kMulti = {"Delete", "Export", "Duplicate", "Move", "Share", "Lock", "Show", "Hide", "Set Waypoint Icon"};

TEST_F(MenuTest, OptionsTreesFollowTheConditions) {
  struct Case {
    const char *pcWhat;
    bool bConnected, bIPNO, bIPNE, bCTRE, bRecording;
    Texts top, newItems;
    bool bExportToAutopilot;
  };
  const Texts kNew3 = {"New Group", "New Waypoint", "New Route"};
  const Texts kNew4 = {"New Group", "New Waypoint", "New Route", "New Wendrix"};
  auto plus = [](Texts t, std::initializer_list<const char *> more) {
    for (const char *pc : more) t.emplace_back(pc);
    return t;
  };
  const Case cases[] = {
      {"never connected", false, false, true, true, true, kTop, kNew3, true},
      {"connected, idle", true, false, false, false, false, kTop, kNew4, false},
      {"autopilot navigating", true, true, false, false, false, kTop, kNew3, false},
      {"back-track possible", true, false, true, true, false, plus(kTop, {"BackTrack"}), kNew4, true},
      {"recording", true, false, false, true, true, plus(kTop, {"Stop Recording Wendrix"}), kNew3, false},
      {"recording, back-track", true, false, true, true, true, plus(kTop, {"BackTrack", "Stop Recording Wendrix"}), kNew3, true},
  };
  open();
  for (const Case &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), c.bConnected ? 1 : 0, P_NORMAL);
    setBool("IPNO", c.bIPNO);
    setBool("IPNE", c.bIPNE);
    setBool("CTRE", c.bCTRE);
    T_VANTREL_vSetRecordActiveForTest(c.bRecording);
    NAV_GROUP_vOpenOptionsMenu(POINT{200, 400}, FALSE);
    ASSERT_NE(menu(), nullptr) << c.pcWhat;
    EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), c.top) << c.pcWhat;
    EXPECT_EQ(NAV_MENU_vShownTexts(s_MenuNew.first_child), c.newItems) << c.pcWhat;
    EXPECT_EQ(NAV_MENU_vShownTexts(s_Opt[1].first_child), c.bExportToAutopilot ? plus(kMulti, {"Export to Vantrel"}) : kMulti)
        << c.pcWhat;
    key(KEY_BIT_EXIT);
  }
  NAV_GROUP_vOpenOptionsMenu(POINT{200, 400}, TRUE);
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), kTop);
  EXPECT_EQ(NAV_MENU_vShownTexts(s_MenuNewShared.first_child), kNew3);
  EXPECT_EQ(NAV_MENU_vShownTexts(s_OptS[1].first_child), kMulti);
  EXPECT_EQ(NAV_MENU_vShownTexts(s_OptS[3].first_child),
            (Texts{"Delete", "Delete All Shared Data", "Export", "Share", "Lock", "Show", "Hide"}));
}

TEST_F(MenuTest, KeysWrapExpandReturnAndClose) {
  openOptions();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(lit(), "New");
  cursor(CURSOR_NORTH);
  EXPECT_EQ(lit(), "Set As Default");
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(lit(), "New");
  cursor(CURSOR_EAST);
  EXPECT_EQ(lit(), "New Group");
  cursor(CURSOR_WEST);
  EXPECT_EQ(lit(), "New");
  EXPECT_EQ(clicks(), "good");
  cursor(CURSOR_NORTH_EAST);
  EXPECT_EQ(clicks(), "bad");
  key(KEY_BIT_ZOOM_IN);
  EXPECT_EQ(clicks(), "bad");
  cursor(CURSOR_EAST);
  cursor(CURSOR_SOUTH);
  key(KEY_BIT_EXIT);
  EXPECT_EQ(menu(), nullptr);
  for (const GROUP_MGR_MENU_ITEM *p = s_Opt; p != nullptr; p = p->next) EXPECT_EQ(p->status, GROUP_MGR_MENU_ITEM_STATE_IDLE);
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  // Left at the top level closes too.
  cursor(CURSOR_EAST);
  ASSERT_NE(menu(), nullptr);
  cursor(CURSOR_WEST);
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(MenuTest, LeafClosesTheMenuBeforeItsActionRuns) {
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  openOptions();
  cursor(CURSOR_EAST);
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  EXPECT_EQ(menu(), nullptr);
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  EXPECT_STREQ(NAV_EDITWIN_pOpen()->pEditFields[0].value_string, "WP001");
}

TEST_F(MenuClockTest, CollectionFollowsOnlyTheNamedActions) {
  const U16 loose = addWaypoint(0xFFFF, "LOOSE");
  const U16 hidden = addWaypoint(root, "HIDDEN");
  T_NAV_pGetWaypoint(hidden)->bHide = 1;
  openOptions();
  for (int i = 0; i < 3; ++i) cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  cursor(CURSOR_SOUTH);  // Export
  cursor(CURSOR_EAST);
  ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
  EXPECT_EQ(NAV_CONF_vQueued()[0].pfnYes, T_NAV_vDoExportAllNavData);
  EXPECT_EQ(T_NAV_pGetWaypoint(loose)->u8Status, WP_STATUS_NORMAL);
  cursor(CURSOR_EAST);
  for (int i = 0; i < 3; ++i) cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  for (int i = 0; i < 4; ++i) cursor(CURSOR_SOUTH);  // Show
  pressEast();
  EXPECT_EQ(T_NAV_pGetWaypoint(hidden)->bHide, 0);
  EXPECT_EQ(T_NAV_pGetWaypoint(loose)->u8Status, WP_STATUS_FREE);
}

const ARRAY_OF_STRING_PTRS kLeaf = SAME22("Leaf");

// Each action run from a leaf, with an item linked nowhere in the store: only the ten named actions collect it.
TEST_F(MenuClockTest, CollectionFollowsExactlyTheTenNamedActions) {
  struct Case {
    const char *pcName;
    NAV_GROUP_ACTION *pfn;
    bool bCollects;
  } const kCases[] = {
      {"vShareSelectedItems", T_NAV_GROUP_vShareSelectedItems, true},
      {"vNoShareSelectedItems", T_NAV_GROUP_vNoShareSelectedItems, true},
      {"vHideSelectedItems", T_NAV_GROUP_vHideSelectedItems, true},
      {"vShowSelectedItems", T_NAV_GROUP_vShowSelectedItems, true},
      {"vSelectAllAndShare", T_NAV_GROUP_vSelectAllAndShare, true},
      {"vSelectAllAndLock", T_NAV_GROUP_vSelectAllAndLock, true},
      {"vSelectAllAndShow", T_NAV_GROUP_vSelectAllAndShow, true},
      {"vSelectAllAndHide", T_NAV_GROUP_vSelectAllAndHide, true},
      {"vRouteEditDelete", T_NAV_GROUP_vRouteEditDelete, true},
      {"vDeleteAllInstancesTrack", T_NAV_GROUP_vDeleteAllInstancesTrack, true},
      {"vSelectAllAndExport", T_NAV_GROUP_vSelectAllAndExport, false},
      {"vSelectAllAndDelete", T_NAV_GROUP_vSelectAllAndDelete, false},
      {"vSelectMultipleAndShare", T_NAV_GROUP_vSelectMultipleAndShare, false},
      {"vDeleteAllInstancesWaypoint", T_NAV_GROUP_vDeleteAllInstancesWaypoint, false},
      {"vDeleteAllInstancesRoute", T_NAV_GROUP_vDeleteAllInstancesRoute, false},
      {"vDeleteTrackEX", T_NAV_GROUP_vDeleteTrackEX, false},
      {"vRouteEditReorder", T_NAV_GROUP_vRouteEditReorder, false},
  };
  open();
  static GROUP_MGR_MENU_ITEM s_leaf;
  static POPUP_MENU_WINDOW s_window;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    const U16 loose = addWaypoint(0xFFFF, "LOOSE");
    s_leaf = GROUP_MGR_MENU_ITEM{GROUP_MGR_MENU_ITEM_STATE_IDLE, &kLeaf, nullptr, nullptr, c.pfn, nullptr, nullptr};
    s_window = POPUP_MENU_WINDOW{};
    NAV_MENU_vOpen(&s_window, &s_leaf, POINT{300, 200}, FALSE);
    pressEast();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(T_NAV_pGetWaypoint(loose)->u8Status == WP_STATUS_FREE, c.bCollects);
    if (!c.bCollects) T_NAV_bDeleteWaypoint(loose, TRUE);
  }
}

TEST_F(MenuTest, OneItemMenuAnswersOnlyRight) {
  const U16 w = addWaypoint(root, "WP001");
  open();
  T_NAV_GROUP_bEnterGroup(root, w);
  s().s_GroupMgrMode = MODE_MULTI_SELECT;
  s().s_GroupMultiSelectMode = GROUP_MULTI_SELECT_SHARE;
  NAV_GROUP_vOpenMultiSelectItemMenu(w);
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), Texts{"Select"});
  clicks();
  cursor(CURSOR_NORTH);
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(clicks(), "bad");
  cursor(CURSOR_EAST);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(s().s_u16SelectedCount, 1);
  NAV_GROUP_vOpenMultiSelectItemMenu(w);
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), Texts{"Deselect"});
}

TEST_F(MenuTest, ItemMenusByKind) {
  const U16 w = addWaypoint(root, "WP001");
  const U16 g = addGroup(root, "G");
  const U16 r = addRoute(root, "R", {w});
  open();
  NAV_GROUP_vOpenItemMenu(g, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), (Texts{"Open", "Add/Remove", "Edit", "Delete", "Move"}));
  NAV_GROUP_vOpenItemMenu(w, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu),
            (Texts{"Edit", "Delete", "Duplicate", "Save As", "Move", "Cursor To", "Go To", "Target", "Grid"}));
  NAV_GROUP_vOpenItemMenu(r, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu),
            (Texts{"Open", "Travel", "Add/Remove", "Edit", "Delete", "Duplicate", "Save As", "Move", "Info"}));
  const U16 p = addWendrix(root, 0, "P", POINT{0, 0}, POINT{10, 10});
  setBool("IPNE", false);
  NAV_GROUP_vOpenItemMenu(p, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu), (Texts{"Edit", "Delete", "Duplicate", "Move", "Info"}));
  setBool("IPNE", true);
  NAV_GROUP_vOpenItemMenu(p, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu),
            (Texts{"Edit", "Navigate to Start", "Navigate to End", "Delete", "Duplicate", "Move", "Info"}));
  T_NAV_GROUP_bEnterRoute(r, w);
  NAV_GROUP_vOpenItemMenu(w, POINT{300, 200});
  EXPECT_EQ(NAV_MENU_vShownTexts(menu()->pMenu).front(), "Reorder");
}

TEST_F(MenuTest, TravelDuringManOverboardIsRefused) {
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  const U16 w = addWaypoint(root, "WP001");
  const U16 r = addRoute(root, "R", {w});
  open();
  T_NAV_GROUP_bEnterGroup(root, r);
  TEST_takeCalls();
  NAV_vSetMOBWaypoint(w);
  NAV_GROUP_vOpenItemMenu(r, POINT{300, 200});
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  clicks();
  cursor(CURSOR_EAST);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation is in progress");
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 2);
  EXPECT_EQ(clicks(), "good+bad");
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
  NAV_vSetMOBWaypoint(0xFFFF);
  // With a fix the route is travelled for real.
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7000000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  NAV_GROUP_vOpenItemMenu(r, POINT{300, 200});
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  cursor(CURSOR_EAST);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Navigation begun along route R");
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  H_DATABASE_vDeleteEntry(FCID("ILON"));
  H_DATABASE_vDeleteEntry(FCID("TALR"));
  while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
}

// Navigating to a recorded path's start or end follows it on the autopilot, closes and shows the chart view.
TEST_F(MenuTest, RecordedPathNavigationShowsTheChart) {
  H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);
  setBool("IPNE", true);
  const U16 p = addWendrix(root, 2, "P", POINT{0, 5000000}, POINT{10, 5000010});
  struct Case {
    int nDown;
    const char *pcItem;
    U32 u32ToStart;
  } const kCases[] = {{1, "Navigate to Start", 1}, {2, "Navigate to End", 0}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcItem);
    open();
    T_NAV_GROUP_bEnterGroup(root, p);
    ASSERT_EQ(highlightedLink(), p);
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), 3, P_NORMAL);
    U_VANTREL_vTakeRequestsForTest();
    NAV_GROUP_vOpenItemMenu(p, POINT{300, 200});
    for (int i = 0; i < c.nDown; ++i) cursor(CURSOR_SOUTH);
    EXPECT_EQ(lit(), c.pcItem);
    cursor(CURSOR_EAST);
    EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WENDRIX, c.u32ToStart, 2, 0}));
    S32 s32View = 0;
    H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
    EXPECT_EQ(s32View, 28);
    EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  }
}

// "BackTrack" from the options menu: logged, a path back along the own track with points more than 10.0 m apart,
// the manager left open.
TEST_F(MenuTest, BackTrackLogsAndSpacesItsPointsTenMetresApart) {
  H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);
  setBool("IPNO", false);
  setBool("IPNE", true);
  setBool("CTRE", true);
  // Near 10 degrees north one Mercator metre is 0.985 m on the ground: 10 steps are 9.85 m, 11 are 10.83 m.
  constexpr S32 kBase = 1110000;
  TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
  U_NAV_vClearTrack(&pTrack->sHeader);
  for (S32 y = 0; y <= 300; ++y) U_NAV_vAddTrackPoint(pTrack, POINT{0, kBase + y}, 0, FALSE);
  openOptions();
  cursor(CURSOR_NORTH);  // up from "New" wraps to the last item
  ASSERT_EQ(lit(), "BackTrack");
  testing::internal::CaptureStdout();
  cursor(CURSOR_EAST);
  const std::string sOut = testing::internal::GetCapturedStdout();
  U_NAV_vClearTrack(&pTrack->sHeader);
  EXPECT_NE(sOut.find("BackTrack is called"), std::string::npos) << sOut;
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
  const std::vector<VANTREL_REQUEST_FOR_TEST> requests = U_VANTREL_vTakeRequestsForTest();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].eVantrelCmd, VN_CMD_GOTO_BACKTRACK);
  const U32 u16Slot = requests[0].u32ItemIndex;
  ASSERT_LT(u16Slot, NAV_WENDRIXS);
  const WENDRIX &w = NAV_pWendrixTable()[u16Slot];
  ASSERT_GT(w.tHeader.nCount, 3u);
  EXPECT_EQ(w.aTrackPoints[0].y, kBase + 300);
  for (U32 i = 1; i + 1 < w.tHeader.nCount; ++i) {
    EXPECT_EQ(w.aTrackPoints[i].y, kBase + 300 - 11 * static_cast<S32>(i)) << i;
  }
  EXPECT_EQ(w.aTrackPoints[w.tHeader.nCount - 1].y, kBase);  // the oldest point ends it
}

TEST_F(MenuTest, CursorToShowsTheChartAndBackTrackKeepsTheManager) {
  const U16 w = addWaypoint(root, "WP001");
  open();
  T_NAV_GROUP_bEnterGroup(root, w);
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), 3, P_NORMAL);
  NAV_GROUP_vOpenItemMenu(w, POINT{300, 200});
  for (int i = 0; i < 5; ++i) cursor(CURSOR_SOUTH);
  EXPECT_EQ(lit(), "Cursor To");
  cursor(CURSOR_EAST);
  U32 u32Cursor = 0xFFFF;
  H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr);
  EXPECT_EQ(u32Cursor, w);  // the cursor went to the waypoint
  S32 s32View = 0;
  H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
  EXPECT_EQ(s32View, 28);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  open();
  T_NAV_GROUP_vBackTrack(0);
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
}

}  // namespace
