// The barometer task: the trend and alarm table through the gateway loaders, and the task's requests and replies
// against a bus answered by hand (self-test, trending write, full and periodic history, the invalid first sample,
// the clear, retries).
#include <cmath>
#include <cstring>

#include "acc_task_fixture.h"
#include "accessory/barometer.h"
#include "accessory/gateway_data.h"
#include "ui/info/alarm.h"

namespace {

constexpr MBOX kAlarm = M_ALARM;  // no alarm task runs here

float ibar() {
  float f = 0.0f;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("IBAR"), &f, nullptr, nullptr));
  return f;
}

// The alarm messages sent so far, as "set N" or "clear N".
std::vector<std::string> alarms() {
  std::vector<std::string> out;
  while (void *pvMsg = L_MBOX_Receive(kAlarm)) {
    auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
    if (pHeader->Cmd == CMD_ID_SET_ALARM) out.push_back("set " + std::to_string(static_cast<ALARM_SET_MESSAGE *>(pvMsg)->Priority));
    if (pHeader->Cmd == CMD_ID_CLEAR_ALARM) out.push_back("clear " + std::to_string(static_cast<ALARM_CLEAR_MESSAGE *>(pvMsg)->Priority));
    H_MEMORY_vDumpMail(pvMsg);
  }
  return out;
}

// The gateway data ids sent so far.
std::vector<U32> gatewayData() {
  std::vector<U32> out;
  while (void *pvMsg = L_MBOX_Receive(M_GATEWAY)) {
    auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pvMsg);
    out.push_back(pMsg->datatype);
    GATEWAY_DATA_vDispose(pMsg);
  }
  return out;
}

class BarometerTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    drain(kAlarm);
    gatewayData();
    ASSERT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), kAlarm, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT));
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    // The read timer outlives the task: a loss stops it, or its period would step a later test's history too.
    if (!m_started.empty()) {
      auto *pLost = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
      pLost->header.Cmd = CMD_ID_UNIT_FOUND;
      pLost->state = FALSE;
      EXPECT_EQ(L_MBOX_Send(M_BAROMETER, pLost, NORMAL_PRIORITY, 0), 0);
      settle();
    }
    FakeBusTest::TearDown();
    drain(kAlarm);
    gatewayData();
    L_SEMA_SetPending(SEMA_TIMER_BAROMETER);
  }
  void startFound() {
    start(BARTASK, FCID("TX01"), T_BAROMETER_bRunningForTest, M_BAROMETER, SEMA_MBOX_BAR);
    post(M_BAROMETER, CMD_ID_RUN_SYSTEM);
    auto *pFound = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pFound->header.Cmd = CMD_ID_UNIT_FOUND;
    pFound->state = TRUE;
    ASSERT_EQ(L_MBOX_Send(M_BAROMETER, pFound, NORMAL_PRIORITY, 0), 0);
  }
  static void answerRegisters(MSG_SEND_2_ACCESSORY *pMsg, const std::vector<U16> &values) {
    answer(pMsg, registers(1, values));
  }
  static std::vector<U16> history(U16 u16Newest) {
    std::vector<U16> values;
    for (int i = 0; i < BARO_REGISTERS; ++i) values.push_back(static_cast<U16>(u16Newest - 10 * i));
    return values;
  }
  // The task has handled everything sent to it.
  static void settle() {
    TEST_vWaitFor([] { return L_MBOX_u32Count(M_BAROMETER) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_BAR) == BARTASK; });
  }
};

TEST_F(BarometerTest, TrendArrowAndPressureAlarmsFollowTheStepSetting) {
  struct Row {
    const char *pcName;
    float fStep;
    std::vector<U16> samples;  // oldest first
    std::vector<std::string> alarms;
    BARO_ARROW eArrow;
  } const kRows[] = {
      {"rising within the step", 5.0f, {10090, 10100, 10110, 10120, 10130}, {}, BARO_ARROW_UP},
      {"rising beyond the step", 2.0f, {10090, 10100, 10110, 10120, 10130}, {"set 46"}, BARO_ARROW_UP},
      {"alarm off", 0.0f, {10090, 10100, 10110, 10120, 10130}, {}, BARO_ARROW_UP},
      {"falling beyond the step", 2.0f, {10130, 10120, 10110, 10100, 10090}, {"set 47"}, BARO_ARROW_DOWN},
      {"older values invalid", 2.0f, {8000, 7000, 7990, 6000, 10130}, {}, BARO_ARROW_LEVEL},
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.pcName);
    T_BAROMETER_vResetForTest();
    H_DATABASE_bUpdateEverythingFloat(FCID("SBPA"), row.fStep, P_NORMAL, D_PRESSURE, nullptr, DB_NO_TIMEOUT);
    for (U16 u16Sample : row.samples) {
      std::vector<ACCESSORY_REGISTER> regs(BARO_HISTORY, 0);
      regs[0] = u16Sample;
      T_BAROMETER_vLoadSampleData(regs.data());
      T_BAROMETER_vTrendNextSample();
    }
    EXPECT_EQ(alarms(), row.alarms);
    EXPECT_EQ(T_BAROMETER_GetSnapshot().eArrow, row.eArrow);
    EXPECT_FLOAT_EQ(ibar(), row.samples.back() * 0.1f);
  }
  // Within the step again: the active alarm is cleared.
  H_DATABASE_bUpdateValueFloat(FCID("SBPA"), 5.0f, P_NORMAL);
  T_BAROMETER_vResetForTest();
  H_DATABASE_bUpdateValueFloat(FCID("SBPA"), 2.0f, P_NORMAL);
  for (U16 u16Sample : {10090, 10100, 10110, 10120, 10130}) {
    std::vector<ACCESSORY_REGISTER> regs(BARO_HISTORY, 0);
    regs[0] = u16Sample;
    T_BAROMETER_vLoadSampleData(regs.data());
    T_BAROMETER_vTrendNextSample();
  }
  H_DATABASE_bUpdateValueFloat(FCID("SBPA"), 5.0f, P_NORMAL);
  T_BAROMETER_vUpdateDatabase();
  EXPECT_EQ(alarms(), (std::vector<std::string>{"set 46", "clear 46"}));

  // Sea level: the offset plus the reading times e^(altitude / 8500).
  H_DATABASE_bUpdateEverythingFloat(FCID("SBAO"), 1000.0f, P_NORMAL, D_ALTITUDE, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(FCID("SBPO"), 2.0f, P_NORMAL, D_PRESSURE, nullptr, DB_NO_TIMEOUT);
  T_BAROMETER_vUpdateDatabase();
  EXPECT_NEAR(ibar(), 2.0f + 1013.0f * std::exp(1000.0f / 8500.0f), 0.01f);
}

TEST_F(BarometerTest, FoundSelfTestTrendingWriteAndHistoryReads) {
  startFound();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "2:3:14:2");
  answerRegisters(pMsg, {1, 0x0080});
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "4:3:16:24");
  MSG_SEND_2_ACCESSORY *pWrite = nextRequest();
  EXPECT_EQ(describe(pWrite), "1:16:15:1=130");
  answerWrite(pWrite);
  answerRegisters(pMsg, history(10130));
  settle();
  EXPECT_FLOAT_EQ(ibar(), 1013.0f);
  EXPECT_EQ(gatewayData(), (std::vector<U32>{GW_BP_SelfTest_Data, GW_BP_Trend_Data}));

  // The first periodic read 1 x 16 s + 20 s after the self-test; the same registers change nothing.
  PLATFORM_CLOCK_vAdvanceTestClockMs(35999);
  TIMER_vSyncForTest();
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
  advanceMs(1);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "3:3:16:24");
  answerRegisters(pMsg, history(10130));
  settle();
  BARO_SNAPSHOT before = T_BAROMETER_GetSnapshot();
  EXPECT_EQ(before.u32DataOffset, 0u);
  EXPECT_TRUE(gatewayData().empty());

  // Five minutes on, a new sample: element 25 keeps the one that dropped out, the offset toggles.
  advanceMs(300000);
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "3:3:16:24");
  answerRegisters(pMsg, history(10140));
  settle();
  const BARO_SNAPSHOT after = T_BAROMETER_GetSnapshot();
  EXPECT_EQ(after.u32DataOffset, 1u);
  EXPECT_EQ(after.aTrendHistory[0], 10140);
  EXPECT_EQ(after.aTrendHistory[25], before.aTrendHistory[24]);
  EXPECT_FLOAT_EQ(ibar(), 1014.0f);
  EXPECT_EQ(gatewayData(), (std::vector<U32>{GW_BP_Sample_Data}));
}

TEST_F(BarometerTest, AnInvalidFirstSampleIsReadAgainFourTimesAndTakenAtTheFifth) {
  startFound();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  answerRegisters(pMsg, {0, 0x0080});
  pMsg = nextRequest();
  answerWrite(nextRequest());
  std::vector<U16> values = history(10130);
  values[0] = 7990;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(describe(pMsg), "4:3:16:24");
    answerRegisters(pMsg, values);
    TEST_vWaitFor([] { return TASK_u64SleepingUntilForTest(BARTASK) != 0; });
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
    advanceMs(1000);
    pMsg = nextRequest();
  }
  answerRegisters(pMsg, values);
  settle();
  EXPECT_EQ(T_BAROMETER_GetSnapshot().aTrendHistory[0], BARO_VALID_SAMPLE);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
}

TEST_F(BarometerTest, AClearedHistoryWritesZeroToRegisters17To39AndReloads) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SBTS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  startFound();
  MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
  answerRegisters(pMsg, {0, 0x0002});
  for (U16 u16Register = 17; u16Register <= 39; ++u16Register) {
    pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "1:16:" + std::to_string(u16Register) + ":1=0");
    answerWrite(pMsg);
  }
  pMsg = nextRequest();
  EXPECT_EQ(describe(pMsg), "4:3:16:24");
  MSG_SEND_2_ACCESSORY *pWrite = nextRequest();
  EXPECT_EQ(describe(pWrite), "1:16:15:1=2");  // trending off
  answerWrite(pWrite);
  answerRegisters(pMsg, history(10130));
  settle();
}

TEST_F(BarometerTest, AFailedRequestIsBuiltAgainThreeTimesThenDropped) {
  startFound();
  for (int i = 0; i < 4; ++i) {
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    EXPECT_EQ(describe(pMsg), "2:3:14:2");
    answer(pMsg, i % 2 == 0 ? std::vector<U8>{} : exception(1), i % 2 == 0 ? ERROR_TIMEOUT : ERROR_NO_ERROR);
  }
  settle();
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
}

TEST_F(BarometerTest, ThePointOfSaleStatePlaysTheBuiltInHistory) {
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 6, P_NORMAL);
  start(BARTASK, FCID("TX01"), T_BAROMETER_bRunningForTest, M_BAROMETER, SEMA_MBOX_BAR);
  post(M_BAROMETER, CMD_ID_RUN_SYSTEM);
  settle();
  EXPECT_FLOAT_EQ(ibar(), 1025.1f);
  EXPECT_EQ(T_BAROMETER_GetSnapshot().aTrendHistory[24], 10250);
  // Every five minutes the list steps back by one: from its start to its last sample, 10250.
  advanceMs(300000);
  settle();
  // The pressure is written last.
  TEST_vWaitFor([] {
    float f = 0.0f;
    return H_DATABASE_bFetchFloat(FCID("IBAR"), &f, nullptr, nullptr) && f == 1025.0f;
  });
  const BARO_SNAPSHOT snapshot = T_BAROMETER_GetSnapshot();
  EXPECT_EQ(snapshot.aTrendHistory[0], 10250);
  EXPECT_EQ(snapshot.aTrendHistory[1], 10251);
  EXPECT_EQ(snapshot.aTrendHistory[25], 10250);
  EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);  // no bus request in the demonstration
}

}  // namespace
