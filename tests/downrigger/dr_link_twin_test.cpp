// The downrigger task through the bus task on a pseudo-terminal with the downrigger link simulator
// (downrigger_link.py, pymodbus's ASCII framer) on the other side of the line.
#include <fcntl.h>

#include <functional>

#include "../accessory/bus_fixture.h"
#include "../accessory/slave_process.h"
#include "downrigger/downrigger.h"
#include "downrigger/dr_state.h"

namespace {

class DownriggerLinkTwin : public AccessoryBusTest {
 protected:
  void SetUp() override {
    AccessoryBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!Slave::bAvailable()) GTEST_SKIP() << "python3-pymodbus is not installed";
    L_MBOX_DefineSema(M_DOWNRIGGER, SEMA_MBOX_DOWNRIGGER);
    for (const char *pcKey : {"IDEP", "NLUF", "CCST"}) {
      const char acKey[5] = {pcKey[0], pcKey[1], pcKey[2], pcKey[3], 0};
      H_DATABASE_vDeleteEntry(FCID(acKey));
    }
  }
  void TearDown() override {
    if (m_bStarted) endTask(DOWNRIGGERTASK, M_DOWNRIGGER, SEMA_MBOX_DOWNRIGGER);
    L_SEMA_SetPending(SEMA_TIMER_DOWNRIGGER);
    m_pLink.reset();
    AccessoryBusTest::TearDown();
  }
  void startLink(const std::vector<std::string> &options) {
    startBus();
    const int nFd = m_anMaster[kPort];
    fcntl(nFd, F_SETFD, 0);  // the simulator inherits the link side of the line
    std::vector<std::string> words = {"--fd", std::to_string(nFd)};
    words.insert(words.end(), options.begin(), options.end());
    m_pLink = std::make_unique<Slave>(TEST_sourcePath("tests/downrigger/downrigger_link.py"), words);
    ASSERT_TRUE(m_pLink->waitFor("listening"));
    m_bStarted = true;
    startTask(DOWNRIGGERTASK, FCID("TX04"), T_DOWNRIGGER_bRunningForTest);
    post(CMD_ID_RUN_SYSTEM);
  }
  static void post(CMD_ID cmd) {
    auto *pMsg = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pMsg->header.Cmd = cmd;
    pMsg->state = TRUE;
    pMsg->unittype = DOWNRIGGER_ADDRESS;
    pMsg->versionSoftware = DR_EXPECTED_VERSION;
    ASSERT_EQ(L_MBOX_Send(M_DOWNRIGGER, pMsg, NORMAL_PRIORITY, 0), 0);
    // Handled, not only taken: the poll timer starts after the state turns ready.
    TEST_vWaitFor([] {
      return L_MBOX_u32Count(M_DOWNRIGGER) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_DOWNRIGGER) == DOWNRIGGERTASK;
    });
  }
  // One 500 ms poll tick, handled. Called only while no request is on the line (a reply wait would time out).
  static void tick() {
    const U32 u32Before = s_dr.u32TicksForTest;
    advanceMs(500);
    TEST_vWaitFor([&] { return s_dr.u32TicksForTest != u32Before; });
  }
  // Lets the line run until the condition holds: the bus task rests 5 ms on the test clock after each answered
  // request, so the clock moves by that gap whenever the task sleeps in it, and only then.
  static void runUntil(const std::function<bool()> &fnDone) {
    while (!fnDone()) {
      const U64 u64Until = TASK_u64SleepingUntilForTest(ACCCOMM);
      if (u64Until == 0) {
        usleep(200);
        continue;
      }
      advanceMs(5);
      TEST_vWaitFor([&] { return TASK_u64SleepingUntilForTest(ACCCOMM) != u64Until; });
    }
  }
  static bool idle() { return s_dr.s_nActiveSequence == 0; }
  bool expect(const std::string &sLine) { return m_pLink->waitFor(sLine); }

  std::unique_ptr<Slave> m_pLink;
  bool m_bStarted = false;
};

TEST_F(DownriggerLinkTwin, FoundLinkIsPolledConfiguredAndStoppedOnTheLine) {
  ASSERT_NO_FATAL_FAILURE(startLink({"--downriggers", "3"}));
  post(CMD_ID_UNIT_FOUND);
  TEST_vWaitFor([] { return s_dr.s_eAccesoryStatus == ACCESSORY_READY; });
  // No downriggers yet: the active units are read on the fourth tick, and three of them call for recovery.
  for (int i = 0; i < 4; ++i) tick();
  runUntil([] { return s_dr.s_u8NumDownRiggers == 3 && (s_dr.s_nPendingSequence & DR_SEQ_RECOVERY) != 0; });
  ASSERT_TRUE(expect("read 35 3")) << m_pLink->out();
  tick();
  runUntil([] { return idle() && (s_dr.s_nPendingSequence & DR_SEQ_CONFIG) != 0; });
  ASSERT_TRUE(expect("read 368 8")) << m_pLink->out();
  // Every configuration written (inactive: 12 registers from 83 + 32n), then each verified.
  tick();
  runUntil(idle);
  for (const char *pcLine : {"write 83 ", "write 94 ", "write 115 ", "write 147 ", "write 158 ", "read 82 14",
                             "read 114 14", "read 146 14"}) {
    ASSERT_TRUE(expect(pcLine)) << pcLine << "\n" << m_pLink->out();
  }
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(s_dr.s_aDownrigger[n].bConfigChanged) << n;
  EXPECT_EQ(s_dr.s_nPendingSequence & DR_SEQ_CONFIG, 0);
  // Nothing pending: one status read per tick.
  for (int i = 0; i < 2; ++i) {
    tick();
    runUntil(idle);
    ASSERT_TRUE(expect("read 368 8")) << m_pLink->out();
  }

  s_dr.s_aDownrigger[1].bDownriggerActive = TRUE;
  DOWNRIGGER_vRequest(DR_SEQ_STOP_ALL);
  tick();
  runUntil(idle);
  ASSERT_TRUE(expect("write 50 1")) << m_pLink->out();
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(s_dr.s_aDownrigger[n].bDownriggerActive) << n;
}

}  // namespace
