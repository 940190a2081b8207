// The older navigation dialogs' dispatcher, opening and closing, resets and the waypoint picker's keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nav_conf_answer.h"
#include "draw/color.h"
#include "dialog_fixture.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navdata/records/nav_records.h"
#include "navmgr/nav_edit.h"
#include "navmgr/nav_wpt_picker.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

using namespace navmgr_test;

const ARRAY_OF_STRING_PTRS kTitle = SAME22("Select Waypoint To Move Cursor To");
const ARRAY_OF_STRING_PTRS kQuestion = SAME22("Move Cursor To Waypoint?");

std::vector<U16> g_chosen;
void chosen(U16 u16Link) { g_chosen.push_back(u16Link); }

class NavEditTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_chosen.clear();
  }

  static void addWaypoints(U32 nCount) {
    for (U32 i = 0; i < nCount; i++) {
      WAYPOINT &w = NAV_pWaypointTable()[0][i];
      w = WAYPOINT{};
      w.u8Status = WP_STATUS_NORMAL;
      w.u32DateTime = 1700000000 + i;
      w.pt = POINT{static_cast<PIXEL>(1000 * i), static_cast<PIXEL>(5000000 + 1000 * i)};
      std::snprintf(w.sName, sizeof w.sName, "WP%03u", static_cast<unsigned>((i + 1) % 1000));
    }
  }

  static BOOLEAN open(const ARRAY_OF_STRING_PTRS *pQuestion = nullptr) {
    return T_NAV_EDIT_bSelectWaypointSetup(chosen, pQuestion, &kTitle, TRUE);
  }
  static const NAV_WPT_SEL &sel() { return NAV_EDIT_rShared().WptSel; }
};

TEST_F(NavEditTest, KeysWithNoDialogAndWithOne) {
  const U32 kEvery[] = {KEY_BIT_VIEW,  KEY_BIT_MENU, KEY_BIT_EXIT, KEY_BIT_CURSOR,     KEY_BIT_ZOOM_IN,
                        KEY_BIT_ZOOM_OUT, KEY_BIT_MARK, KEY_BIT_GOTO, KEY_BIT_INFO, KEY_BIT_SOFT_KEY_1};
  for (U32 k : kEvery) {
    EXPECT_FALSE(key(k, CURSOR_NORTH)) << std::hex << k;
    EXPECT_EQ(clicks(), "") << std::hex << k;
  }
  addWaypoints(3);
  ASSERT_TRUE(open());
  struct {
    U32 u32Key;
    BOOLEAN bConsumed;
    const char *pcClick;
  } const kOpen[] = {
      {KEY_BIT_GOTO, TRUE, "bad"},     {KEY_BIT_INFO, TRUE, "bad"},      {KEY_BIT_MARK, TRUE, "bad"},
      {KEY_BIT_ZOOM_IN, TRUE, "bad"},  {KEY_BIT_ZOOM_OUT, TRUE, "bad"},  {KEY_BIT_MENU, FALSE, ""},
      {KEY_BIT_VIEW, FALSE, ""},       {KEY_BIT_SOFT_KEY_2, FALSE, ""},
  };
  for (const auto &c : kOpen) {
    EXPECT_EQ(key(c.u32Key), c.bConsumed) << std::hex << c.u32Key;
    EXPECT_EQ(clicks(), c.pcClick) << std::hex << c.u32Key;
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_WAYPOINT);
  }
}

TEST_F(NavEditTest, OpeningRegistersAndClosingTwiceReleasesOnce) {
  addWaypoints(2);
  ASSERT_TRUE(open());
  Mail m = take();
  ASSERT_EQ(m.nRegisterKeys, 2);
  EXPECT_EQ(m.keys[0].keys, 0xFFEFu);
  EXPECT_EQ(m.keys[0].cursor_mode, NOT_CURSOR_KEY);
  EXPECT_FALSE(m.keys[0].repeat);
  EXPECT_EQ(m.keys[1].keys, 0x10u);
  EXPECT_EQ(m.keys[1].cursor_mode, CURSOR_4);
  EXPECT_TRUE(m.keys[1].repeat && m.keys[1].accelerate);
  EXPECT_EQ(m.keys[1].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(m.keys[0].mailbox, M_NAV);
  EXPECT_EQ(m.nRegisterLayer, 1);

  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(clicks(), "good");
  T_NAV_EDIT_vResetState();
  m = take();
  EXPECT_EQ(m.nUnregisterKeys, 1);
  EXPECT_EQ(m.nUnregisterLayer, 1);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(NavEditTest, ResetClosesAndWritesNameOrderAtThePriority) {
  addWaypoints(2);
  H_DATABASE_bUpdateValueU32(FCID("SNWS"), 2, 5);
  ASSERT_TRUE(open());
  take();
  T_NAV_EDIT_vReset(5);
  U32 u32Sort = 99;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNWS"), &u32Sort, nullptr, nullptr));
  EXPECT_EQ(u32Sort, 0u);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(take().nUnregisterKeys, 1);
  T_NAV_EDIT_vResetWyptStateTable();
  T_NAV_EDIT_vUpdateWyptStateTable();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(clicks(), "");
}

TEST_F(NavEditTest, PickerOpensOnSortRowAndEmptyStoreOpensNothing) {
  EXPECT_FALSE(open());
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(take().nRegisterKeys, 0);

  struct {
    bool bStored;
    U32 u32Stored;
    NAV_WPT_SORT_ORDER eOpen, eAfterRight, eAfterLeft;
  } const kOrders[] = {
      {false, 0, NAV_WPT_SORT_BY_NAME, NAV_WPT_SORT_BY_TIME, NAV_WPT_SORT_BY_NAME},
      {true, 5, NAV_WPT_SORT_BY_WAYPOINTS, NAV_WPT_SORT_BY_TIME, NAV_WPT_SORT_BY_TIME},
      {true, 2, NAV_WPT_SORT_BY_DISTANCE, NAV_WPT_SORT_BY_DISTANCE, NAV_WPT_SORT_BY_TIME},
  };
  addWaypoints(3);
  for (const auto &c : kOrders) {
    SCOPED_TRACE(c.u32Stored);
    for (bool bRight : {true, false}) {
      if (c.bStored) {
        H_DATABASE_bUpdateValueU32(FCID("SNWS"), c.u32Stored, P_NORMAL);
      } else {
        H_DATABASE_vDeleteEntry(FCID("SNWS"));
      }
      ASSERT_TRUE(open());
      EXPECT_EQ(sel().eSortBy, c.eOpen);
      EXPECT_EQ(sel().nPosition, -1);
      EXPECT_EQ(sel().nTop, -1);
      EXPECT_EQ(sel().nCount, 3u);
      clicks();
      EXPECT_TRUE(cursor(bRight ? CURSOR_EAST : CURSOR_WEST));
      const NAV_WPT_SORT_ORDER eWant = bRight ? c.eAfterRight : c.eAfterLeft;
      EXPECT_EQ(sel().eSortBy, eWant);
      const bool bRefused = eWant == c.eOpen;
      EXPECT_EQ(clicks(), bRefused ? "bad" : "good");
      if (!bRefused) {
        U32 u32Sort = 99;
        H_DATABASE_bFetchU32(FCID("SNWS"), &u32Sort, nullptr, nullptr);
        EXPECT_EQ(u32Sort, static_cast<U32>(eWant));
      }
      T_NAV_EDIT_vResetState();
    }
  }
}

TEST_F(NavEditTest, PickerListWindowAndChoosing) {
  addWaypoints(12);
  ASSERT_TRUE(open());
  // Up from the sort row is refused in waypoint mode; left on an entry too.
  EXPECT_TRUE(cursor(CURSOR_NORTH));
  EXPECT_EQ(clicks(), "bad");
  for (int i = 0; i < 9; i++) cursor(CURSOR_SOUTH, i == 0 ? 1 : 2);
  EXPECT_EQ(clicks(), "good");  // only the first event of the press clicks
  EXPECT_EQ(sel().nPosition, 8);
  EXPECT_EQ(sel().nTop, 0);
  for (int i = 0; i < 3; i++) cursor(CURSOR_SOUTH);
  EXPECT_EQ(sel().nPosition, 11);
  EXPECT_EQ(sel().nTop, 3);
  clicks();
  EXPECT_TRUE(cursor(CURSOR_SOUTH));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(cursor(CURSOR_WEST));
  EXPECT_EQ(clicks(), "bad");
  for (int i = 0; i < 12; i++) cursor(CURSOR_NORTH);
  EXPECT_EQ(sel().nPosition, -1);
  EXPECT_EQ(sel().nTop, -1);
  cursor(CURSOR_SOUTH);
  const U16 u16Link = sel().au16SortedIndexes[0];
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(g_chosen, std::vector<U16>{u16Link});
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(NavEditTest, ConfirmationNoCallsNothingYesChooses) {
  addWaypoints(2);
  for (BOOLEAN bYes : {FALSE, TRUE}) {
    ASSERT_TRUE(open(&kQuestion));
    cursor(CURSOR_SOUTH);
    clicks();
    EXPECT_TRUE(cursor(CURSOR_EAST));
    EXPECT_EQ(clicks(), "good");
    EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{"Move Cursor To Waypoint?"});
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_WAYPOINT);
    ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(bYes));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(g_chosen.size(), bYes ? 1u : 0u);
    if (!bYes) {
      EXPECT_EQ(clicks(), "good");
    }
  }
}

TEST_F(NavEditTest, PickerScrollTabFollowsTheWindow) {
  // Arrows of the tab at (608, 110): up in x 543..572, down in x 575..604.
  auto arrows = [](const TestBitmap &bmp) {
    std::string s;
    bool bUp = false, bDown = false;
    for (auto [x, y] : bmp.points(gCOLOR_pcolColorTable[130])) {
      if (y < 101 || y > 108) continue;
      bUp |= x >= 543 && x <= 572;
      bDown |= x >= 575 && x <= 604;
    }
    return std::string(bUp ? "up" : "") + (bDown ? "down" : "");
  };
  struct {
    U32 nWaypoints;
    int nDown;
    const char *pcArrows;
  } const kCases[] = {{8, 0, ""}, {9, 0, "down"}, {12, 9, "updown"}, {12, 12, "up"}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nWaypoints << " waypoints, " << c.nDown << " down");
    NAV_vClearTables();
    addWaypoints(c.nWaypoints);
    ASSERT_TRUE(open());
    for (int i = 0; i < c.nDown; i++) cursor(CURSOR_SOUTH);
    TestBitmap bmp(800, 480, kBackground);
    T_NAV_EDIT_vRender(bmp.p(), nullptr);
    EXPECT_EQ(arrows(bmp), c.pcArrows);
    T_NAV_EDIT_vResetState();
  }
}

TEST_F(NavEditTest, GoldenWaypointPicker) {
  addWaypoints(12);
  H_DATABASE_bUpdateValueU32(FCID("SDTM"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SIDF"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SITF"), 4, P_NORMAL);
  ASSERT_TRUE(open());
  TestBitmap sortRow(800, 480, kBackground), entry(800, 480, kBackground);
  T_NAV_EDIT_vRender(sortRow.p(), nullptr);
  vExpectGolden(sortRow.p(), "waypoint_picker_sort_row");
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_SOUTH);
  T_NAV_EDIT_vRender(entry.p(), nullptr);
  vExpectGolden(entry.p(), "waypoint_picker_entry");
}

}  // namespace
