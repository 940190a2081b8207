// The downrigger task against a bus answered by hand: the unit found directly or behind the linked unit, the
// version gate and its download, the steady poll, the sequences and their reply handling.
#include "accessory/gateway_nav.h"
#include "dr_fixture.h"

namespace {

TEST_F(DownriggerTest, VersionGateThenActiveUnitsRecoveryConfigurationAndStatusPoll) {
  ASSERT_NO_FATAL_FAILURE(startUp(3));
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(s_dr.s_aDownrigger[n].bConfigChanged) << n;
  EXPECT_TRUE(menuItems().count("Park Single in 103 (3)"));
  for (int i = 0; i < 2; ++i) {
    tick();
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "17:3:368:8");
    EXPECT_EQ(pMsg->u32RxCount, 2u * (2 * 3 + 7));
    answer(pMsg, status(3, 0, {{1, 40}, {0, 0xFFF0}, {0, 0}}));
    settle();
  }
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32CurrentDepthFtX4, 40u);
  EXPECT_EQ(s_dr.s_aDownrigger[1].u32CurrentDepthFtX4, 0u);  // a negative depth is none
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bCommsPowerLoss);       // manual at a depth: confirmed
}

TEST_F(DownriggerTest, AnOtherVersionIsLoadedWithoutPollTicks) {
  for (U16 u16Version : {U16{2999}, U16{0xFFFF}}) {
    SCOPED_TRACE(u16Version);
    if (m_bStarted) endTask(DOWNRIGGERTASK, M_DOWNRIGGER, SEMA_MBOX_DOWNRIGGER);
    startDownrigger();
    found(TRUE, u16Version);
    EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_PROGRAMMING);
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "3:16:5:1=2");  // the switch to program mode
    idle(2000);
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);  // no poll tick
    answer(pMsg, {}, ERROR_TIMEOUT);
    // The download gives up after its retries and the link is reset all the same.
    MSG_SEND_2_ACCESSORY *pReset = nullptr;
    TEST_vRunClockUntil(DOWNRIGGERTASK, [&] {
      void *pvMsg = L_MBOX_Receive(kBus);
      if (pvMsg == nullptr) return false;
      auto *p = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
      if (describe(p) == "4:16:7:1=165") {
        pReset = p;
        return true;
      }
      answer(p, {}, ERROR_TIMEOUT);
      return false;
    });
    EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_FATAL_ERROR_REPROGRAMMING);
    answerWrite(pReset);
    settle();
    drain(kBus);
  }
}

TEST_F(DownriggerTest, ALinkAnnouncedBeforeRunSystemIsOnlyRecorded) {
  startDownrigger(false);
  found(TRUE, DR_EXPECTED_VERSION);
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_FOUND);
  EXPECT_TRUE(s_dr.s_bAccessoryUnit);
  EXPECT_FALSE(s_dr.s_bUnitFound);
  EXPECT_EQ(s_dr.s_u16SoftwareVersion, DR_EXPECTED_VERSION);
  EXPECT_TRUE(menuItems().empty());
  idle(2000);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
}

TEST_F(DownriggerTest, TheLinkedUnitsReportIsIgnoredWhileALinkIsAttached) {
  ASSERT_NO_FATAL_FAILURE(startUp(1));
  const std::set<std::string> before = menuItems();
  T_DOWNRIGGER_vGatewayUnitFound(TRUE);
  settle();
  EXPECT_FALSE(s_dr.s_bGatewayUnit);
  EXPECT_EQ(menuItems(), before);
}

TEST_F(DownriggerTest, TheLinkedUnitsDownriggersTickWithoutBusTraffic) {
  startDownrigger();
  T_DOWNRIGGER_vGatewayUnitFound(TRUE);
  settle();
  EXPECT_TRUE(s_dr.s_bGatewayUnit);
  EXPECT_TRUE(s_dr.s_bUnitFound);
  s_dr.s_u8NumDownRiggers = 2;
  T_DOWNRIGGER_vPark1MenuCmd();
  tick();
  EXPECT_EQ(s_dr.s_aDownrigger[0].u32ReportedMode, 0u);  // parked on the records
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bParkPending);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  T_DOWNRIGGER_vGatewayUnitFound(FALSE);
  settle();
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_NOT_FOUND);
  EXPECT_EQ(s_dr.pPollTimer, nullptr);
}

TEST_F(DownriggerTest, StatusThenSensorReadAndAModeItWasNotToldIsStopped) {
  ASSERT_NO_FATAL_FAILURE(startUp(2, 1));
  s_dr.s_aDownrigger[0].u32Mode = DL_MODE_CYCLE;
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "17:3:368:6");
  answer(pMsg, status(2, 1, {{3, 100}, {0, 0}}));
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "18:3:273:5");
  EXPECT_EQ(pMsg->u32RxCount, 20u);
  answer(pMsg, registers(DOWNRIGGER_ADDRESS, {123, 1850, 40, 120, 124}));
  settle();
  EXPECT_EQ(s_dr.s_aKvxModules[0].u16Light, 99);
  EXPECT_EQ(s_dr.s_tWhichKVX, KVX_KORVEX);
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
  // Mode 3 while commanded 2: held where it is.
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bStopPending);
  tick();
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "13:16:95:1=100");
  answerWrite(pMsg);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "14:16:82:1=1");
  answerWrite(pMsg);
  settle();
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bStopPending);
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
}

TEST_F(DownriggerTest, AFourthDownriggerRebuildsMenusRecoversAndRewritesEveryConfiguration) {
  ASSERT_NO_FATAL_FAILURE(startUp(3));
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  answer(pMsg, status(4, 0, {{0, 0}, {0, 0}, {0, 0}}));
  settle();
  EXPECT_TRUE(menuItems().count("Park Single in 104 (4)"));
  tick();
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "6:3:368:10");
  answer(pMsg, status(4, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  settle();
  tick();
  writeAndVerify(4);
}

TEST_F(DownriggerTest, AVerifyMismatchKeepsTheConfigurationPending) {
  ASSERT_NO_FATAL_FAILURE(startUp(1));
  s_dr.s_aDownrigger[0].bConfigChanged = TRUE;
  s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg).substr(0, 12), "19:16:83:12=");
  answerWrite(pMsg);
  pMsg = nextRequest();
  std::vector<U16> values = configOf(0);
  values[7] += 4;  // park depth
  answer(pMsg, registers(DOWNRIGGER_ADDRESS, values));
  settle();
  EXPECT_TRUE(s_dr.s_aDownrigger[0].bConfigChanged);
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_CONFIG, DR_SEQ_CONFIG);
  tick();
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg).substr(0, 12), "19:16:83:12=");
  answerWrite(pMsg);
}

TEST_F(DownriggerTest, FailuresRetryTwiceAndEndTheSequence) {
  ASSERT_NO_FATAL_FAILURE(startUp(1));
  // A time-out and a busy exception count alike; the third failure ends the status sequence.
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  fail(pMsg);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "17:3:368:4");
  fail(pMsg, {DOWNRIGGER_ADDRESS, 0x83, SLAVE_BUSY}, ERROR_NO_ERROR);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "17:3:368:4");
  fail(pMsg);
  settle();
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  // Exceptions 2 and 3 end it at once.
  tick();
  pMsg = nextRequest();
  fail(pMsg, {DOWNRIGGER_ADDRESS, 0x83, ERROR_ILLEGAL_DATA_ADDRESS}, ERROR_NO_ERROR);
  settle();
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
}

TEST_F(DownriggerTest, ParkFollowsTheLinkAndActivationChecksTheDepth) {
  ASSERT_NO_FATAL_FAILURE(startUp(3));
  s_dr.au8LinkMask[0] = 0x1F & ~0x08;
  s_dr.au8LinkMask[1] = 0x28;
  s_dr.s_aDownrigger[0].u8LinkNo = 1;
  s_dr.s_aDownrigger[2].u8LinkNo = 1;
  T_DOWNRIGGER_vPark3MenuCmd();
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "11:16:82:1=0");
  answerWrite(pMsg);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "11:16:146:1=0");
  answerWrite(pMsg);
  settle();
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bParkPending);
  EXPECT_FALSE(s_dr.s_aDownrigger[2].bParkPending);

  DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[1];
  r.u32Mode = DL_MODE_CYCLE;
  r.u32LowerLimit = 1600;
  r.u32Reel = 1600;
  EXPECT_FALSE(T_DOWNRIGGER_bActivate(1));
  EXPECT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_DEPTH_TOO_SHALLOW);
  r.u32Mode = DL_MODE_OFF;
  EXPECT_FALSE(T_DOWNRIGGER_bVerifyActivationDepth(1));
  r.u32Mode = DL_MODE_MANUAL;
  r.u32ManualDepth = 80;
  r.u32MaxDepth = 1520;
  EXPECT_TRUE(T_DOWNRIGGER_bActivate(1));
  tick();
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "9:16:127:1=80");
  answerWrite(pMsg);
  pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "10:16:114:1=1");
  answerWrite(pMsg);
  settle();
  EXPECT_TRUE(r.bDownriggerActive);
  EXPECT_FALSE(r.bModeChanged);
}

TEST_F(DownriggerTest, CountsBeyondSixRecordsAreIgnored) {
  ASSERT_NO_FATAL_FAILURE(startUp(2));
  const std::set<std::string> before = menuItems();
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  answer(pMsg, status(200, 0, {{0, 0}, {0, 0}}));
  settle();
  EXPECT_EQ(s_dr.s_u8NumDownRiggers, 2);
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
  EXPECT_EQ(s_dr.s_nPendingSequence, 0);
  EXPECT_EQ(menuItems(), before);
  tick();
  EXPECT_EQ(describe(nextRequest()), "17:3:368:6");
}

TEST_F(DownriggerTest, StopAllWritesTheGroupCommandAndEndsWithEveryDownriggerInactive) {
  ASSERT_NO_FATAL_FAILURE(startUp(2));
  s_dr.s_aDownrigger[0].bDownriggerActive = TRUE;
  DOWNRIGGER_vRequest(DR_SEQ_STOP_ALL);
  tick();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  ASSERT_EQ(describe(pMsg), "15:16:50:1=1");
  answerWrite(pMsg);
  settle();
  EXPECT_FALSE(s_dr.s_aDownrigger[0].bDownriggerActive);
  EXPECT_EQ(s_dr.s_nActiveSequence, 0);
}

TEST_F(DownriggerTest, NoSequenceStartsDuringANavDataSync) {
  ASSERT_NO_FATAL_FAILURE(startUp(1));
  GATEWAY_NAV_vSetSyncInProgressForTest(TRUE);
  tick();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  GATEWAY_NAV_vSetSyncInProgressForTest(FALSE);
  tick();
  EXPECT_EQ(describe(nextRequest()), "17:3:368:4");
}

class DownriggerDeathTest : public DownriggerTest {};

TEST_F(DownriggerDeathTest, ASecondOwnerOfTheMailboxKeyEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TX04"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_DOWNRIGGER_vMain(), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Somebody else registered the Downrigger Task Maibox"), std::string::npos);
}

}  // namespace
