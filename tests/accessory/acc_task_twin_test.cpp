// The accessory task's sweep over the real bus task on a pseudo-terminal, the barometer slave (pymodbus's framer,
// barometer_slave.py) answering at address 1: found at its identification read, then read only at register 4,
// and every silent address costs one 40 ms time-out of the bus task.
#include <fcntl.h>

#include <chrono>
#include <functional>

#include "accessory/acc_task.h"
#include "bus_fixture.h"
#include "scaled_wait.h"
#include "slave_process.h"

namespace {

class AccessoryTaskTwinTest : public AccessoryBusTest {
 protected:
  void SetUp() override {
    AccessoryBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    L_MBOX_DefineSema(M_ACCESSORY, SEMA_MBOX_ACC);
    while (void *pvMsg = L_MBOX_Receive(M_BAROMETER)) H_MEMORY_vDumpMail(pvMsg);
  }
  void TearDown() override {
    if (m_bStarted) endTask(ACCTASK, M_ACCESSORY, SEMA_MBOX_ACC);
    m_pSlave.reset();
    while (void *pvMsg = L_MBOX_Receive(M_BAROMETER)) H_MEMORY_vDumpMail(pvMsg);
    while (L_MBOX_Receive(M_ACC_REPLY) != nullptr) {
    }
    L_SEMA_SetPending(SEMA_ACC_REPLY);
    L_SEMA_SetPending(SEMA_TIMER_ACC);
    AccessoryBusTest::TearDown();
  }
  void startAll() {
    startBus();
    const int nFd = m_anMaster[kPort];
    fcntl(nFd, F_SETFD, 0);  // the slave inherits the accessory side of the line
    m_pSlave = std::make_unique<Slave>(std::vector<std::string>{"--fd", std::to_string(nFd)});
    ASSERT_TRUE(m_pSlave->waitFor("listening"));
    H_DATABASE_bUpdateEverythingU32(FCID("XX01"), M_BAROMETER, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    m_bStarted = true;
    startTask(ACCTASK, FCID("TAUX"), T_ACC_bRunningForTest);
    auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pRun->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_ACCESSORY, pRun, NORMAL_PRIORITY, 0), 0);
    ASSERT_TRUE(waitFor("polling", [] { return T_ACC_bPollingForTest() == TRUE; }));
  }
  // Waits until the condition holds; past a generous, load-scaled bound it fails with the state of the bus.
  bool waitFor(const char *pcWhat, const std::function<bool()> &fnDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(60000));
    while (!fnDone()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no end to the wait for " << pcWhat << ": transactions "
                      << T_ACC_COMM_u32TransactionsForTest() << ", sweeps " << T_ACC_u32SweepsForTest()
                      << ", clock " << nowMs() << " ms, received characters " << L_QUEUE_Inquire(Q_RECEIVE_UART1)
                      << ", task waiting for them " << static_cast<int>(L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX1))
                      << ", bus task sleeping until " << TASK_u64SleepingUntilForTest(ACCCOMM) << " ns; slave:\n"
                      << (m_pSlave ? m_pSlave->out() : std::string());
        return false;
      }
      usleep(200);
    }
    return true;
  }
  // One sweep; the test clock moves only where the bus waits: 40 ms for each silent address, and the 5 ms gap
  // after the reply at address 1, whose request the slave logs as "read START COUNT". Returns the clock's move.
  // Address 1 answers without the clock: its reply may come before the test sees address 2's time-out counted.
  U64 sweep(const std::string &sRead) {
    const U32 u32Sweeps = T_ACC_u32SweepsForTest();
    advanceMs(T_ACC_u32MsToNextSweepForTest());
    const U64 u64Start = nowMs();
    U32 u32Done = T_ACC_COMM_u32TransactionsForTest();
    for (int nAddress = 30; nAddress >= 2; --nAddress) {
      // The request is out and nothing answers it.
      if (!waitFor("a silent address's request", [&] {
            return T_ACC_COMM_u32TransactionsForTest() == u32Done && L_QUEUE_Inquire(Q_RECEIVE_UART1) == 0 &&
                   L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX1) == ACCCOMM;
          })) {
        return 0;
      }
      advanceMs(40);
      if (!waitFor("a time-out", [&] { return T_ACC_COMM_u32TransactionsForTest() >= u32Done + 1; })) return 0;
      ++u32Done;
    }
    EXPECT_TRUE(m_pSlave->waitFor(sRead)) << m_pSlave->out();
    if (!waitFor("address 1's reply", [&] { return T_ACC_COMM_u32TransactionsForTest() == u32Done + 1; }) ||
        !waitFor("the gap after the reply", [] { return TASK_u64SleepingUntilForTest(ACCCOMM) != 0; })) {
      return 0;
    }
    advanceMs(5);
    if (!waitFor("the sweep's end", [&] { return T_ACC_u32SweepsForTest() != u32Sweeps; })) return 0;
    return nowMs() - u64Start;
  }
  bool m_bStarted = false;
  std::unique_ptr<Slave> m_pSlave;
};

TEST_F(AccessoryTaskTwinTest, AUnitAtAddressOneIsFoundThenReadOnlyAtItsAttentionRegister) {
  if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
  startAll();
  EXPECT_EQ(sweep("read 0 14"), 29u * 40u + 5u);
  void *pvMsg = nullptr;
  ASSERT_TRUE(waitFor("the notice of the unit", [&] { return (pvMsg = L_MBOX_Receive(M_BAROMETER)) != nullptr; }));
  auto *pFound = static_cast<MSG_UNIT_FOUND *>(pvMsg);
  EXPECT_EQ(pFound->header.Cmd, CMD_ID_UNIT_FOUND);
  EXPECT_TRUE(pFound->state);
  H_MEMORY_vDumpMail(pvMsg);
  EXPECT_EQ(std::string(T_ACC_GetUnitStatus(1).nameASCII, 7), "Climtor");

  EXPECT_EQ(sweep("read 4 1"), 29u * 40u + 5u);
  EXPECT_EQ(L_MBOX_u32Count(M_BAROMETER), 0u);  // attention 0: nothing for the driver
  EXPECT_EQ(T_ACC_GetUnitStatus(1).unitStatus, CONNECT_ONLINE);
}

}  // namespace
