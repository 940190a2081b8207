// The depth alarms against a test mailbox standing for the alarm task and the gateway's mailbox, on the test
// clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/process/depth_alarm.h"
#include "ui/info/alarm.h"
#include "util/convert.h"
#include "run_apart.h"
#include "test_environment.h"

TEST_RUN_APART(DepthAlarm);

namespace {

struct Posted {
  S32 u32Cmd;
  S32 s32Priority;
  std::string text;
  const TONE_BURST *pTone;
};

std::vector<Posted> taken() {
  std::vector<Posted> list;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    auto *pHeader = static_cast<GENERIC_MESSAGE *>(pv);
    if (pHeader->Cmd == CMD_ID_SET_ALARM) {
      auto *p = static_cast<ALARM_SET_MESSAGE *>(pv);
      list.push_back({pHeader->Cmd, p->Priority, p->pMessageString, p->pInitialCustomTone});
      if (p->pFunctionAlarmCancel == nullptr) ADD_FAILURE() << "no cancel callback";
    } else {
      list.push_back({pHeader->Cmd, static_cast<ALARM_CLEAR_MESSAGE *>(pv)->Priority, "", nullptr});
    }
    H_MEMORY_vFree(pv);
  }
  return list;
}

class DepthAlarm : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    S_DEPTHALARM_vResetForTest();
    taken();
    while (void *pv = L_MBOX_Receive(M_GATEWAY)) H_MEMORY_vFree(pv);
  }
  static void local(float fDepth, float fSetPoint = 3.0f) {
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, fDepth, fSetPoint);
  }
};

TEST_F(DepthAlarm, RaiseHoldAndClear) {
  local(2.9f);
  local(2.5f);
  std::vector<Posted> list = taken();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].u32Cmd, CMD_ID_SET_ALARM);
  EXPECT_EQ(list[0].s32Priority, 3);
  EXPECT_EQ(list[0].text, "Depth Alarm");
  ASSERT_EQ(list[0].pTone, &g_tDepthAlarmTone);
  EXPECT_EQ(g_tDepthAlarmTone.u32NumPulses, 1u);
  EXPECT_EQ(g_tDepthAlarmTone.s32RepeatCount, 2);
  EXPECT_EQ(g_tDepthAlarmTone.tone[0].ticksToneDuration, 400u);
  EXPECT_EQ(g_tDepthAlarmTone.tone[0].ticksSpaceDuration, 50u);
  EXPECT_EQ(g_tDepthAlarmReminderTone.tone[0].ticksSpaceDuration, 1500u);
  // Within 10 ft and 5 s: kept; past the hold time: cleared.
  PLATFORM_CLOCK_vAdvanceTestClockMs(4000);
  local(3.5f);
  EXPECT_TRUE(taken().empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1001);
  local(3.5f);
  list = taken();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].u32Cmd, CMD_ID_CLEAR_ALARM);
  // More than 10 ft deeper clears at once.
  local(2.9f);
  local(6.1f);
  EXPECT_EQ(taken().size(), 2u);
  // Set point 0 clears a raised alarm.
  local(2.9f);
  local(2.9f, 0.0f);
  list = taken();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].u32Cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
}

TEST_F(DepthAlarm, UserCancelIsPassedOnAndRearmsWhenDeeper) {
  local(2.9f);
  taken();
  vAlarmCancelledCallback();
  auto *pGw = static_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GATEWAY));
  ASSERT_NE(pGw, nullptr);
  EXPECT_EQ(pGw->header.Cmd, CMD_ID_GATEWAY_DATA);
  EXPECT_EQ(pGw->datatype, 31u);
  EXPECT_EQ(pGw->datasrc, 0u);
  ASSERT_NE(pGw->gwdata, nullptr);
  EXPECT_EQ(*static_cast<U8 *>(pGw->gwdata), 1);
  H_MEMORY_vFree(pGw->gwdata);
  H_MEMORY_vFree(pGw);
  local(2.5f);
  EXPECT_TRUE(taken().empty());
  local(3.1f);
  EXPECT_TRUE(taken().empty()) << "re-arming sends nothing";
  local(2.9f);
  EXPECT_EQ(taken().size(), 1u);
}

TEST_F(DepthAlarm, RemoteAlarmBesideTheLocalOneAndRemoteCancellation) {
  local(2.9f);
  S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_REMOTE_DEPTH, 1.0f, 2.0f);
  std::vector<Posted> list = taken();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].s32Priority, 4);
  EXPECT_EQ(list[1].text, "Remote Depth Alarm");
  vRemoteAlarmCancelledCallback();
  auto *pGw = static_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GATEWAY));
  ASSERT_NE(pGw, nullptr);
  EXPECT_EQ(pGw->datatype, 32u);
  H_MEMORY_vFree(pGw->gwdata);
  H_MEMORY_vFree(pGw);
  S_DEPTHALARM_vRemotelyCancelledDepthAlarm();
  list = taken();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].u32Cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(list[0].s32Priority, 3);
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
}

TEST_F(DepthAlarm, WithoutTheAlarmTaskTheStateStillChanges) {
  H_DATABASE_vDeleteEntry(FCID("TALR"));
  local(2.9f);
  EXPECT_TRUE(taken().empty());
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
}

TEST_F(DepthAlarm, TwoSetPointsShareOneTimer) {
  S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 30.0f, 3.0f, 20.0f);
  std::vector<Posted> list = taken();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "Deep Water");
  S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 15.0f, 3.0f, 20.0f);
  EXPECT_EQ(taken().size(), 1u) << "more than 10 ft shallower clears";
  S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 2.0f, 3.0f, 20.0f);
  list = taken();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "Shallow Water2");
}

}  // namespace
