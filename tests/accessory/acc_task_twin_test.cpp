// The accessory task's sweep over the real bus task on a pseudo-terminal, the barometer slave (pymodbus's framer,
// barometer_slave.py) answering at address 1: found at its identification read, then read only at register 4,
// and every silent address costs one 40 ms time-out of the bus task.
#include <fcntl.h>

#include "accessory/acc_task.h"
#include "bus_fixture.h"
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
    TEST_vWaitFor([] { return T_ACC_bPollingForTest() == TRUE; });
  }
  // One sweep; the test clock moves only where the bus waits: 40 ms for each silent address, and the 5 ms gap
  // after the reply at address 1, whose request the slave logs as "read START COUNT". Returns the clock's move.
  U64 sweep(const std::string &sRead) {
    const U32 u32Sweeps = T_ACC_u32SweepsForTest();
    advanceMs(T_ACC_u32MsToNextSweepForTest());
    const U64 u64Start = nowMs();
    U32 u32Done = T_ACC_COMM_u32TransactionsForTest();
    for (int nAddress = 30; nAddress >= 2; --nAddress) {
      // The request is out and nothing answers it.
      TEST_vWaitFor([&] {
        return T_ACC_COMM_u32TransactionsForTest() == u32Done && L_QUEUE_Inquire(Q_RECEIVE_UART1) == 0 &&
               L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX1) == ACCCOMM;
      });
      advanceMs(40);
      TEST_vWaitFor([&] { return T_ACC_COMM_u32TransactionsForTest() == u32Done + 1; });
      ++u32Done;
    }
    EXPECT_TRUE(m_pSlave->waitFor(sRead)) << m_pSlave->out();
    TEST_vWaitFor([&] { return T_ACC_COMM_u32TransactionsForTest() == u32Done + 1; });
    TEST_vWaitFor([] { return TASK_u64SleepingUntilForTest(ACCCOMM) != 0; });
    advanceMs(5);
    TEST_vWaitFor([&] { return T_ACC_u32SweepsForTest() != u32Sweeps; });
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
  TEST_vWaitFor([&] { return (pvMsg = L_MBOX_Receive(M_BAROMETER)) != nullptr; });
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
