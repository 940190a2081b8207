// The group manager's opening, drawing-entry fallback, closings, timed note, new-data hook and confirmation
// callbacks.
#include "manager_fixture.h"

#include "golden.h"

namespace {

class ManagerStateTest : public ManagerTest {};

TEST_F(ManagerStateTest, OpeningRegistersKeysLayerChartAndClicks) {
  T_NAV_GROUP_vSetup();
  EXPECT_EQ(s().s_u16MaxShowItems, 10);  // (429 - 5 * 22) / 31
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);  // the fresh root is empty
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  const ManagerMail m = take();
  ASSERT_EQ(m.keys.size(), 2u);
  EXPECT_EQ(m.keys[0].mailbox, M_NAV);
  EXPECT_EQ(m.keys[0].keys, 0xFFEFu);
  EXPECT_EQ(m.keys[0].state, KEY_DOWN);
  EXPECT_FALSE(m.keys[0].repeat);
  EXPECT_EQ(m.keys[0].cursor_mode, NOT_CURSOR_KEY);
  EXPECT_EQ(m.keys[0].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(m.keys[1].keys, 0x10u);
  EXPECT_TRUE(m.keys[1].repeat);
  EXPECT_TRUE(m.keys[1].accelerate);
  EXPECT_EQ(m.keys[1].cursor_mode, CURSOR_4);
  EXPECT_EQ(m.keys[1].usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(m.layers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  EXPECT_TRUE(T_CHART_bHasChartInPopupWindow());
  EXPECT_EQ(clicks(), "good");
}

TEST_F(ManagerStateTest, DefaultGroupDeletedWhileClosedFallsBackToRootAtTheFirstRedraw) {
  const U16 lake = addGroup(root, "Lake");
  addWaypoint(lake, "WP001");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(lake));
  open();
  EXPECT_EQ(s().s_u16CurrentGroupID, lake);
  EXPECT_EQ(path(), (std::vector<std::string>{"Home", "Lake"}));
  T_NAV_GROUP_vExitMainWindow();
  ASSERT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(lake));
  open();
  EXPECT_EQ(s().s_u16CurrentGroupID, lake);  // entered nothing: the stale directory is still recorded
  TestBitmap bmp(800, 480);
  WINDOW_SPECIFICATION spec{};
  T_NAV_GROUP_vRender(bmp.p(), &spec);
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  U32 u32Default = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr));
  EXPECT_EQ(u32Default, root);
}

TEST_F(ManagerStateTest, FirstOpeningWithTheDefaultGoneListsNothingAndRedrawLeavesIt) {
  const U16 lake = addGroup(root, "Lake");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(lake));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(lake));
  open();
  EXPECT_EQ(s().s_u16CurrentGroupID, 0xFFFF);
  TestBitmap bmp(800, 480);
  WINDOW_SPECIFICATION spec{};
  T_NAV_GROUP_vRender(bmp.p(), &spec);
  EXPECT_EQ(s().s_u16CurrentGroupID, 0xFFFF);
  EXPECT_EQ(s().s_u16ListCount, 0);
}

// Which closing does what, in order; each is harmless when the manager is closed.
TEST_F(ManagerStateTest, ClosingTable) {
  struct Case {
    const char *pcName;
    void (*pfnClose)(void);
    bool bCollects, bChartOff, bMenuCleared;
  } const kCases[] = {
      {"exit", T_NAV_GROUP_vExitMainWindow, true, true, true},
      {"reset", [] { T_NAV_GROUP_vReset(0); }, true, true, true},
      {"shutdown", T_NAV_GROUP_vShutdown, false, true, false},
      {"dialog", T_NAV_GROUP_vExitDialog, false, false, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    const U16 orphan = addWaypoint(0xFFFF, "ORPHAN");  // linked nowhere: the collection deletes it
    open();
    H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), MAIN_GRP_MENU, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    c.pfnClose();
    EXPECT_EQ(s().s_InputState, STATE_SLEEP);
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    EXPECT_TRUE(T_NAV_GROUP_vKeepInputStateMode());
    EXPECT_EQ(T_NAV_pGetWaypoint(orphan)->u8Status == WP_STATUS_FREE, c.bCollects);
    EXPECT_EQ(T_CHART_bHasChartInPopupWindow() == FALSE, c.bChartOff);
    const ManagerMail m = take();
    ASSERT_EQ(m.unkeys.size(), 1u);
    EXPECT_EQ(m.unkeys[0].keys, 0xFFFEu);
    EXPECT_EQ(m.unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
    U32 u32Menu = 99;
    H_DATABASE_bFetchU32(FCID("CMNU"), &u32Menu, nullptr, nullptr);
    EXPECT_EQ(u32Menu == NO_MENU, c.bMenuCleared) << u32Menu;
    // Closed already: nothing more happens, except that the dialog closing repeats its unregistrations.
    T_NAV_GROUP_DATA_bSetDefaultGroup(root);
    c.pfnClose();
    const ManagerMail again = take();
    EXPECT_EQ(again.unkeys.size(), c.pfnClose == T_NAV_GROUP_vExitDialog ? 1u : 0u);
  }
}

TEST_F(ManagerStateTest, OpenAndClosedAnswerInverselyInEveryState) {
  open();
  for (GROUP_MGR_INPUT_STATE e : {STATE_ITEM_LIST, STATE_OPTIONS_MENU, STATE_SORTBY_MENU, STATE_SLEEP}) {
    s().s_InputState = e;
    EXPECT_EQ(T_NAV_GROUP_vWindowExist(), e != STATE_SLEEP);
    EXPECT_EQ(T_NAV_GROUP_vKeepInputStateMode(), e == STATE_SLEEP);
  }
}

TEST_F(ManagerStateTest, NoteTimesOutOnlyForCountdownsOneTo65534) {
  struct Case {
    U32 u32Countdown;
    int nTicksToVanish;  // -1: never within 70 ticks
  } const kCases[] = {{2, 3}, {1, 2}, {0, -1}, {65535, -1}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.u32Countdown);
    T_NAV_vHandleUpdateNAVUITimer();  // the note is set just after a tick
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout("note", c.u32Countdown);
    int nVanished = -1;
    for (int n = 1; n <= 70 && nVanished < 0; ++n) {
      T_NAV_vHandleUpdateNAVUITimer();
      if (s().s_pPopupAlarmWindow == nullptr) nVanished = n;
    }
    EXPECT_EQ(nVanished, c.nTicksToVanish);
    NAV_GROUP_TakeNote();
  }
  // The timer wraps from 0xFFFF.
  s().s_u32NavTimerCount = 0xFFFF;
  T_NAV_vHandleUpdateNAVUITimer();
  EXPECT_EQ(s().s_u32NavTimerCount, 0u);
}

TEST_F(ManagerStateTest, NoteKeepsItsTextAfterTheCallersBufferIsGone) {
  {
    char acText[64];
    std::snprintf(acText, sizeof acText, "Set Group Slot ERR: %s", "SLOT INDEX INVALID !!!");
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(acText, 2);
    std::memset(acText, 'x', sizeof acText - 1);
  }
  EXPECT_EQ(NAV_GROUP_TakeNote(), (std::pair<std::string, U32>{"Set Group Slot ERR: SLOT INDEX INVALID !!!", 2}));
}

TEST_F(ManagerStateTest, KeyClosesTheNoteAndIsThenHandled) {
  addWaypoint(root, "A");
  open();
  T_NAV_GROUP_vSetNavUIRawNoteWithTimeout("note", 0);
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(s().s_pPopupAlarmWindow, nullptr);
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);
}

TEST_F(ManagerStateTest, NewWaypointIsHighlightedUnlessAPopupIsOpen) {
  for (int i = 0; i < 15; ++i) {
    char ac[8];
    std::snprintf(ac, sizeof ac, "P%02d", i);
    addWaypoint(root, ac);
  }
  open();
  const U16 last = addWaypoint(root, "Z99");
  H_DATABASE_bUpdateEverythingU32(FCID("CLWC"), last, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_GROUP_vHandleNewData(nullptr);
  EXPECT_EQ(highlightedLink(), last);
  EXPECT_EQ(s().s_u16FirstShowItemIndexInList, 10);
  // With a popup taking keys the list stays.
  POPUP_WINDOW popup{};
  popup.bActive = TRUE;
  popup.pKeyHandleFunc = [](POPUP_WINDOW *, const MSG_KEY_CHANGE *) -> BOOLEAN { return FALSE; };
  s().s_pPopupWindow = &popup;
  s().s_u16HighlightIndex = 0;
  addWaypoint(root, "Z98");
  T_NAV_GROUP_vHandleNewData(nullptr);
  EXPECT_EQ(s().s_u16ListCount, 16);
  // A key goes only to the popup, and its FALSE is the answer.
  EXPECT_FALSE(key(KEY_BIT_EXIT));
  EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
  s().s_pPopupWindow = nullptr;
}

int g_nYes = 0, g_nNo = 0;
ERC g_ercInside = 0;

TEST_F(ManagerStateTest, ConfirmationCallbacksRunOnceUnderTheLockAndClearOnlyTheirPointer) {
  g_nYes = g_nNo = 0;
  s().s_FuncPtr_NavConf_Yes = [] {
    ++g_nYes;
    g_ercInside = L_MUTEX_Unlock(RES_NAV_DATA);  // held: the unlock succeeds (and is taken back below)
    L_MUTEX_LockWait(RES_NAV_DATA);
  };
  s().s_FuncPtr_NavConf_No = [] { ++g_nNo; };
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(g_nYes, 1);
  EXPECT_EQ(g_ercInside, 0);
  EXPECT_EQ(s().s_FuncPtr_NavConf_Yes, nullptr);
  EXPECT_NE(s().s_FuncPtr_NavConf_No, nullptr);
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(g_nYes, 1);
  T_NAV_GROUP_vNavConfNo();
  EXPECT_EQ(g_nNo, 1);
  EXPECT_EQ(s().s_FuncPtr_NavConf_No, nullptr);
}

}  // namespace
