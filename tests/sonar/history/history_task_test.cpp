// The history task's key and setting reactions, the transducer event tables and the cursor's views.
#include <gtest/gtest.h>

#include <vector>

#include "history_test_util.h"
#include "kernel/memory.h"
#include "sonar/history/history_task.h"
#include "sonar/history/sonar_cursor.h"
#include "sonar/transducer.h"
#include "sonar/transducer_enable.h"
#include "ui/keys/keyboard.h"
#include "ui/startup/startup_state.h"

namespace {

// A change notice handed to the history task as its loop hands it.
void notify(const char (&acKey)[5], U32 u32Value) {
  auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  pMsg->Header.Cmd = CMD_ID_NEW_DATA;
  pMsg->FourCharId = FCID(acKey);
  pMsg->dbValue.u32Val = u32Value;
  pMsg->bValid = TRUE;
  T_N_HISTORY_bHandleMessage(pMsg);
}

class HistoryTask : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_ZOOM_VIEW_PRIORITY, P_NORMAL);
  }
  static void key(U32 u32Key, U32 u32Count = 1, CURSOR_POSITION eDirection = CURSOR_ILLEGAL) {
    HISTORY_TEST_vKey(u32Key, u32Count, eDirection);
  }
  static void newData(const char (&acKey)[5], U32 u32Value) { notify(acKey, u32Value); }
  static U32 u32(const char (&acKey)[5]) { return HISTORY_TEST_u32(acKey); }
};

TEST_F(HistoryTask, ZoomKeysStopAtTheLevelsAndAreRefusedInBottomLock) {
  struct Case {
    U32 u32Level;
    U32 u32Key;
    BOOLEAN bBottomLock;
    U32 u32After;
    const char *pcClick;
  };
  const Case cases[] = {
      {3, KEY_BIT_ZOOM_IN, FALSE, 3, "bad"},   {0, KEY_BIT_ZOOM_OUT, FALSE, 0, "bad"},
      {1, KEY_BIT_ZOOM_IN, FALSE, 2, "good"},  {2, KEY_BIT_ZOOM_OUT, FALSE, 1, "good"},
      {1, KEY_BIT_ZOOM_IN, TRUE, 1, "bad"},    {1, KEY_BIT_ZOOM_OUT, TRUE, 1, "bad"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Level << " key " << c.u32Key << " lock " << int(c.bBottomLock));
    H_DATABASE_bUpdateValueU32(FCID("SSZL"), c.u32Level, P_NORMAL);
    SonarViewInfo.bBottomLockZoom = c.bBottomLock;
    EXPECT_EQ(HISTORY_TEST_sClick([&c] { key(c.u32Key); }), c.pcClick);
    EXPECT_EQ(u32("SSZL"), c.u32After);
  }
}

TEST_F(HistoryTask, ARefusedDepthUnitKeepsTheLastValidOneAndResetsNothing) {
  newData("YUDP", U_FEET);
  ASSERT_EQ(SonarViewInfo.unitsDepth, U_FEET);
  const float fFeetGap = SonarViewInfo.fMinDepthRangeDifference;
  EXPECT_NEAR(fFeetGap, 3.048f, 0.001f);
  newData("YUDP", U_KNOTS);
  EXPECT_EQ(SonarViewInfo.unitsDepth, U_FEET);
  EXPECT_EQ(SonarViewInfo.fMinDepthRangeDifference, fFeetGap);
  newData("YUDP", U_METRES);
  EXPECT_EQ(SonarViewInfo.fMinDepthRangeDifference, 3.0f);
}

TEST_F(HistoryTask, WaterTypeSetsTheSpeedOfSound) {
  newData("YSWA", 1);
  EXPECT_EQ(g_u32SpeedOfSoundInWater.load(), 1500u);
  newData("YSWA", 0);
  EXPECT_EQ(g_u32SpeedOfSoundInWater.load(), 1463u);
}

TEST_F(HistoryTask, TheCursorCountsInTheScrollingViewsAndOnTheLeftOfTheCombinations) {
  for (LAYER_ID eView : {SONAR_2D_PLUS_ZF_VIEW_PRIORITY, SONAR_VIEW_PRIORITY, SONAR_ZOOM_VIEW_PRIORITY,
                         SONAR_DUAL_BEAM_VIEW_PRIORITY}) {
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(eView, SPLIT_RIGHT_WINDOW)) << eView;
  }
  for (LAYER_ID eView :
       {CHART_PLUS_2D_VIEW_PRIORITY, SONAR_SIDESCAN_PLUS_2D_PRIORITY, SONAR_3D_PLUS_2D_VIEW_PRIORITY}) {
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(eView, SPLIT_LEFT_WINDOW)) << eView;
    EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(eView, SPLIT_RIGHT_WINDOW)) << eView;
  }
  EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(SONAR_SIDEVIEW_AND_DOWN, SPLIT_LEFT_WINDOW));
}

TEST_F(HistoryTask, TheCursorStartsRightOfTheInfoColumnMovesJumpsTheGapAndStaysInside) {
  HISTORY_vSetBeamSelect(1);
  vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
  vVerifyAndUpdateWindowSettings(SONAR_DUAL_BEAM_VIEW_PRIORITY);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_DUAL_BEAM_VIEW_PRIORITY, P_NORMAL);
  // The last view drawn left the whole screen to the cursor: x starts right of the 160-pixel column.
  key(KEY_BIT_CURSOR);
  ASSERT_TRUE(HISTORY_bCursorActive());
  EXPECT_EQ(HISTORY_CursorPosition().x, (799 + 160) / 2);
  EXPECT_EQ(HISTORY_CursorPosition().y, 239);
  EXPECT_EQ(u32("ICAC"), 1u);
  S32 s32X = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPX"), &s32X, nullptr, nullptr));
  EXPECT_EQ(s32X, 479);
  // Left across the dual-beam gap: 479 - 1 lands in it and jumps to 477.
  key(KEY_BIT_CURSOR, 1, CURSOR_WEST);
  EXPECT_EQ(HISTORY_CursorPosition().x, 477);
  // Steps are at most 200 pixels and end at the window's edges.
  key(KEY_BIT_CURSOR, 500, CURSOR_NORTH_EAST);
  EXPECT_EQ(HISTORY_CursorPosition().x, 677);
  EXPECT_EQ(HISTORY_CursorPosition().y, 439);
  key(KEY_BIT_CURSOR, 200, CURSOR_NORTH);
  EXPECT_EQ(HISTORY_CursorPosition().y, 479);
  // EXIT ends it.
  key(KEY_BIT_EXIT);
  EXPECT_FALSE(HISTORY_bCursorActive());
  EXPECT_EQ(u32("ICAC"), 0u);
}

std::vector<std::pair<SONAR_ENABLE_FUNCTION, BOOLEAN>> g_calls;
void recordCall(SONAR_ENABLE_FUNCTION pfn, BOOLEAN bEnable) { g_calls.emplace_back(pfn, bEnable); }

class TransducerTables : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    g_calls.clear();
    S_TRANSDUCER_vSetRecorderForTest(recordCall);
  }
  void TearDown() override { S_TRANSDUCER_vSetRecorderForTest(nullptr); }
  static size_t count(SONAR_ENABLE_FUNCTION pfn) {
    size_t n = 0;
    for (const auto &c : g_calls) n += c.first == pfn && c.second ? 1 : 0;
    return n;
  }
};

TEST_F(TransducerTables, TwoDTransducersEnableTheirRowsAndTheCommonOnes) {
  S_TRANSDUCER_v2DEnable(7);
  EXPECT_EQ(g_calls.size(), 20u);
  EXPECT_EQ(count(vMenuLowerRange1000ft), 1u);
  EXPECT_EQ(count(vMenuNoiseFilter), 1u);
  EXPECT_EQ(count(vViewDualBeamScreen), 0u);
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(0), 7);

  g_calls.clear();
  S_TRANSDUCER_v2DEnable(0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(0), 0);

  S_TRANSDUCER_v2DEnable(17);
  EXPECT_EQ(count(vMenu83kHzSensitivity), 2u);
}

TEST_F(TransducerTables, TheResetDisablesEveryFunctionBeforeAnyIsEnabled) {
  S_TRANSDUCER_vEnable(TRUE);
  ASSERT_EQ(g_calls.size(), 6u + 98u + 3u);
  for (const auto &c : g_calls) EXPECT_FALSE(c.second);
}

// A mask notice that repeats what is on leaves the sonar views registered; a new 2-D transducer sets them up
// again.
TEST_F(TransducerTables, RepeatedMaskNoticesKeepTheSonarViewsAndANewTransducerRebuildsThem) {
  auto notice = [](const char(&acKey)[5], U32 u32Value) {
    H_DATABASE_bUpdateValueU32(FCID(acKey), u32Value, P_NORMAL);
    notify(acKey, u32Value);
  };
  // Off first, then on for the 2-D source on transducer 1.
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  notice("ENPM", 0);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  notice("YST1", 1);
  notice("ELPM", 1);
  T_N_HISTORY_vTransducerSelectionTimeout();
  ASSERT_GT(count(vView2D), 0u);

  // The factory reset's notices, as the settings store resends them, then the selection timer.
  g_calls.clear();
  notice("ISEN", TRUE);
  notice("ENPM", 0);
  notice("ELPM", 1);
  T_N_HISTORY_vTransducerSelectionTimeout();
  for (const auto &c : g_calls) EXPECT_FALSE(c.first == vView2D && !c.second);

  g_calls.clear();
  notice("YST1", 4);
  T_N_HISTORY_vTransducerSelectionTimeout();
  std::vector<BOOLEAN> view2D;
  for (const auto &c : g_calls) {
    if (c.first == vView2D) view2D.push_back(c.second);
  }
  ASSERT_FALSE(view2D.empty());
  EXPECT_FALSE(view2D.front());
  EXPECT_TRUE(view2D.back());
}

TEST_F(TransducerTables, TheSelectionListsTheOptionalTransducers) {
  ASSERT_EQ(S_TRANSDUCER_u32SelectionCount(), 3u);
  const U32 au32Ids[] = {1, 4, 2};
  const char *apcNames[] = {"Dual Beam", "Dual 50/200", "Quad Beam"};
  for (U32 n = 0; n < 3; ++n) {
    EXPECT_EQ(S_TRANSDUCER_u32SelectionValue(n), au32Ids[n]);
    EXPECT_STREQ((*S_TRANSDUCER_pSelectionName(n))[0], apcNames[n]);
  }
}

}  // namespace
