// Key events through the downrigger task's mailbox: selecting and adjusting a downrigger in the views with the
// commit 1000 ms after the last key (test clock), and the setup menu with its "Save Changes?" question.
#include <array>

#include "dr_fixture.h"
#include "ui/keys/keyboard.h"

namespace {

class DownriggerKeys : public DownriggerTest {
 protected:
  void SetUp() override {
    DownriggerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    useFeet();
    startDownrigger();
    clicks();
  }
  // nCount active Manual downriggers at 380 ft max depth, masks as given; the task is idle meanwhile.
  static void records(int nCount, std::array<U8, 4> masks) {
    DOWNRIGGER_vLock();
    s_dr.s_u8NumDownRiggers = static_cast<U8>(nCount);
    for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
      DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[n];
      r.u8DrNo = static_cast<U8>(n);
      r.u32Mode = DL_MODE_MANUAL;
      r.bDownriggerActive = TRUE;
      r.u32Reel = 1600;
      r.u32MaxDepth = 1520;
      r.u32ManualDepth = 0;
      r.u32UpperLimit = 20;
      r.u32LowerLimit = 80;
      r.u8LinkNo = 0;
      for (int l = 1; l < 4; ++l) {
        if (masks[l] & (1 << (5 - n))) r.u8LinkNo = static_cast<U8>(l);
      }
    }
    std::memcpy(s_dr.au8LinkMask, masks.data(), 4);
    T_DOWNRIGGER_vUpdateTabs(FALSE);
    s_u8ActiveDownrigger = 0;
    DOWNRIGGER_vUnlock();
  }
  static void key(U32 u32Key, CURSOR_POSITION cursor = static_cast<CURSOR_POSITION>(0), U32 u32Count = 1) {
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->state = KEY_DOWN;
    pMsg->count = u32Count;
    pMsg->cursor = cursor;
    ASSERT_EQ(L_MBOX_Send(M_DOWNRIGGER, pMsg, NORMAL_PRIORITY, 0), 0);
    settle();
  }
  static std::string cursor(CURSOR_POSITION c, U32 u32Count = 1) {
    key(KEY_BIT_CURSOR, c, u32Count);
    return clicks();
  }
};

TEST_F(DownriggerKeys, HoldingSouthStepsByRepeatCountAndCommitsASecondAfterTheLastKey) {
  records(1, {0x3F, 0, 0, 0});
  std::string sClicks;
  const struct {
    U32 u32UpTo;
    float fDepth;
  } marks[] = {{9, 9}, {49, 209}, {50, 219}, {67, 380}};
  U32 u32Event = 0;
  for (const auto &m : marks) {
    for (++u32Event; u32Event <= m.u32UpTo; ++u32Event) sClicks += cursor(CURSOR_SOUTH, u32Event);
    --u32Event;
    EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, m.fDepth) << u32Event;
  }
  EXPECT_EQ(sClicks, "G");  // the first event only
  EXPECT_EQ(cursor(CURSOR_SOUTH, 68), "B");  // at the maximum depth
  EXPECT_EQ(s_DLMenuCtrl.eState, CTRL_DOWNRIGGER);
  idle(999);
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32ManualDepth, 0u);  // not yet committed
  advanceMs(1);
  TEST_vWaitFor([] { return s_DLMenuCtrl.eState == NO_STATE; });
  settle();
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32ManualDepth, 380u * 4);
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bConfigChanged);
  // An inactive downrigger refuses.
  s_dr.s_aDownrigger[0].bDownriggerActive = FALSE;
  EXPECT_EQ(cursor(CURSOR_NORTH), "B");
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
}

TEST_F(DownriggerKeys, SelectionSkipsTheLaterMembersOfALink) {
  records(3, {0x10, 0x28, 0, 0});  // Link A = 1 and 3, 2 free
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cursor(CURSOR_EAST), "G");
    seen.push_back(s_u8ActiveDownrigger);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(cursor(CURSOR_WEST), "G");
  EXPECT_EQ(s_u8ActiveDownrigger, 1);
  key(KEY_BIT_CURSOR, CURSOR_NORTH_EAST);
  EXPECT_EQ(clicks(), "");  // diagonals are ignored
}

TEST_F(DownriggerKeys, ExitAfterAChangeAsksAndEastSavesWestDrops) {
  records(2, {0x3F, 0, 0, 0});
  T_DOWNRIGGER_vEditDownriggerSetup();
  settle();
  EXPECT_EQ(clicks(), "G");
  ASSERT_EQ(s_DLMenuCtrl.eState, TAB_SELECT);
  EXPECT_STREQ(s_aMenuTabs[0].tabName, "Links");
  EXPECT_EQ(cursor(CURSOR_SOUTH), "G");
  EXPECT_EQ(s_DLMenuCtrl.eState, EDIT_MODE);
  EXPECT_EQ(cursor(CURSOR_SOUTH), "G");
  EXPECT_EQ(s_DLMenuCtrl.eState, EDIT_MANUAL_DEPTH);
  EXPECT_EQ(cursor(CURSOR_SOUTH), "G");
  EXPECT_EQ(s_DLMenuCtrl.eState, EDIT_PIC);  // Manual: two rows skipped
  EXPECT_EQ(cursor(CURSOR_NORTH), "G");
  for (CURSOR_POSITION answer : {CURSOR_EAST, CURSOR_WEST}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(cursor(CURSOR_EAST), "G");  // manual depth + 1
    key(KEY_BIT_EXIT);
    EXPECT_EQ(clicks(), "G");
    EXPECT_EQ(s_DLMenuCtrl.eState, TAB_SELECT);
    EXPECT_TRUE(s_DLMenuCtrl.bConfirmActive);
    EXPECT_EQ(cursor(CURSOR_NORTH), "B");
    EXPECT_EQ(cursor(answer), "G");
    EXPECT_FALSE(s_DLMenuCtrl.bConfirmActive);
    EXPECT_EQ(s_dr.s_aDownrigger[0].u32ManualDepth, 4u);  // saved once, the second change dropped
    EXPECT_FLOAT_EQ(s_aMenuTabs[1].fManualDepth, 1);
    if (answer == CURSOR_EAST) {
      EXPECT_EQ(cursor(CURSOR_SOUTH), "G");
      EXPECT_EQ(cursor(CURSOR_SOUTH), "G");
    }
  }
  key(KEY_BIT_EXIT);
  EXPECT_EQ(clicks(), "G");
  EXPECT_FALSE(s_DLMenuCtrl.bMenuActive);
  EXPECT_EQ(s_DLMenuCtrl.eState, NO_STATE);
}

TEST_F(DownriggerKeys, TheLinkGridIsWalkedToggledAndSaved) {
  records(3, {0x3F, 0, 0, 0});
  T_DOWNRIGGER_vEditDownriggerSetup();
  settle();
  clicks();
  EXPECT_EQ(cursor(CURSOR_WEST), "G");  // Links
  const struct {
    CURSOR_POSITION c;
    const char *pcClick;
    DL_EDIT_STATE eAfter;
  } steps[] = {{CURSOR_SOUTH, "G", LINK_SELECT}, {CURSOR_WEST, "B", LINK_SELECT}, {CURSOR_EAST, "G", LINK_EDIT},
               {CURSOR_NORTH, "G", LINK_EDIT},   {CURSOR_EAST, "G", LINK_EDIT},  {CURSOR_EAST, "G", LINK_EDIT},
               {CURSOR_SOUTH, "G", LINK_EDIT},   {CURSOR_EAST, "B", LINK_EDIT},  {CURSOR_WEST, "G", LINK_EDIT},
               {CURSOR_WEST, "G", LINK_EDIT},    {CURSOR_WEST, "G", LINK_SELECT}, {CURSOR_SOUTH, "G", LINK_SELECT},
               {CURSOR_SOUTH, "G", LINK_SELECT}, {CURSOR_SOUTH, "G", LINK_SAVE}, {CURSOR_SOUTH, "B", LINK_SAVE},
               {CURSOR_EAST, "G", TAB_SELECT}};
  int i = 0;
  for (const auto &step : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(cursor(step.c), step.pcClick);
    EXPECT_EQ(s_DLMenuCtrl.eState, step.eAfter);
  }
  EXPECT_EQ(s_dr.au8LinkMask[1], 0x28);  // 1 and 3
  EXPECT_EQ(s_dr.s_aDownrigger[2].u8LinkNo, 1);
  EXPECT_STREQ(s_aMenuTabs[1].tabName, "13");
  EXPECT_FALSE(s_DLMenuCtrl.bSaveSettings);
}

TEST_F(DownriggerKeys, RefusedKeysInTheMenu) {
  records(2, {0x3F, 0, 0, 0});
  T_DOWNRIGGER_vEditDownriggerSetup();
  settle();
  clicks();
  EXPECT_EQ(cursor(CURSOR_NORTH), "B");  // the tab line is the top
  EXPECT_EQ(cursor(CURSOR_WEST), "G");   // Links
  EXPECT_EQ(cursor(CURSOR_WEST), "G");   // All
  EXPECT_EQ(s_DLMenuCtrl.u8activeMenuTab, 3);
  EXPECT_EQ(cursor(CURSOR_SOUTH), "B");
  // Zoom only in the chart-and-downrigger view, and not below scale 8.
  H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  for (const auto &[s32Scale, pcClick, s32After] : {std::tuple{8, "B", 8}, std::tuple{10, "G", 9}}) {
    H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), s32Scale, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    key(KEY_BIT_ZOOM_IN);
    EXPECT_EQ(clicks(), pcClick);
    S32 s32 = 0;
    H_DATABASE_bFetchS32(FCID("SNCS"), &s32, nullptr, nullptr);
    EXPECT_EQ(s32, s32After);
  }
  key(KEY_BIT_MARK);
  EXPECT_EQ(clicks(), "B");
}

}  // namespace
