// The playback direction of the history and the edge columns' time stamps.
#include <gtest/gtest.h>

#include "settings/database.h"
#include "sonar/history/ring.h"
#include "sonar/history/scroll.h"
#include "sonar/history/total_update.h"

namespace {

class Scroll : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
    for (SONAR_WINDOW &w : SonarViewInfo.Window) w.bTriggerTotalScreenUpdate = FALSE;
  }
  void TearDown() override { T_N_HISTORY_vSetReverseScroll(FALSE, FALSE); }
  static bool allFlagged() {
    for (const SONAR_WINDOW &w : SonarViewInfo.Window) {
      if (!w.bTriggerTotalScreenUpdate) return false;
    }
    return true;
  }
};

TEST_F(Scroll, EdgeColumnTimeStampsInBothDirections) {
  struct Case {
    U32 u32NextFree;
    BOOLEAN bReverse;
    U32 u32Column;
  };
  for (const Case c : {Case{5, FALSE, 4}, Case{5, TRUE, 6}, Case{0, FALSE, 819}, Case{819, TRUE, 0}}) {
    for (BEAM b = 0; b < 4; ++b) {
      FULL_SCREEN_TSU *p = HISTORY_pTsuStore(b);
      p->u32NextFreeColumn = c.u32NextFree;
      p->aTsuStore[c.u32Column].u32TimeStamp = 1000u * c.u32Column + b;
    }
    U32 au32[4] = {};
    T_N_HISTORY_vLookupColumnPingTimeStamps(c.bReverse, au32);
    for (BEAM b = 0; b < 4; ++b) EXPECT_EQ(au32[b], 1000u * c.u32Column + b) << c.u32NextFree << " " << c.bReverse;
  }
}

TEST_F(Scroll, ADirectionChangeTurnsTheRingsAndRedrawsAndEndFillCountsFromZero) {
  T_N_HISTORY_vSetReverseScroll(FALSE, FALSE);
  EXPECT_FALSE(allFlagged()) << "no change, no redraw";
  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  EXPECT_TRUE(HISTORY_bRingsReversed());
  EXPECT_TRUE(allFlagged());
  H_DATABASE_bUpdateValueU32(FCID("CTCU"), 77, P_NORMAL);
  T_N_HISTORY_vSetReverseScroll(TRUE, TRUE);
  EXPECT_TRUE(HISTORY_bEndFill());
  U32 u32 = 1;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CTCU"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 0u);
  *HISTORY_pbWaitEndFillDone() = TRUE;
  for (SONAR_WINDOW &w : SonarViewInfo.Window) w.bTriggerTotalScreenUpdate = FALSE;
  T_N_HISTORY_vSetReverseScroll(TRUE, FALSE);
  EXPECT_FALSE(HISTORY_bEndFill());
  EXPECT_FALSE(*HISTORY_pbWaitEndFillDone());
  EXPECT_TRUE(allFlagged()) << "end fill over: redrawn";
}

}  // namespace
