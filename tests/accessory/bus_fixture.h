// The bus task on a pseudo-terminal: the test clock, an empty settings store, serial channel 1 on a pty whose
// master plays the accessory side, the UART task and the bus task running. Replies come to mailbox M_ACCESSORY.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/u_accessory.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"
#include "nmea/uart_task.h"
#include "platform/clock.h"
#include "platform/uart.h"
#include "settings/database.h"
#include "task_runner.h"
#include "test_environment.h"

class AccessoryBusTest : public ::testing::Test {
 protected:
  static constexpr U8 kPort = 1;
  static constexpr MBOX kReply = M_ACCESSORY;

  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    if (const char *pcDir = getenv("CORVAN_ACC_TEST_DIR")) {
      m_sDataDir = pcDir;
    } else {
      m_sDataDir = TEST_dataDirectory();
      setenv("CORVAN_ACC_TEST_DIR", m_sDataDir.c_str(), 1);
    }
    setenv("CORVAN_CWD", m_sDataDir.c_str(), 1);
    setenv("CORVAN_DEVROOT", (m_sDataDir + "/devroot").c_str(), 1);
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_COM1A, SEMA_MBOX_COM1A);
    while (void *pvMsg = L_MBOX_Receive(kReply)) U_ACCESSORY_vReleaseReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
    for (U8 u8Port = 0; u8Port < UART_CHANNELS; ++u8Port) {
      int nSlave = -1;
      char acName[128];
      ASSERT_EQ(openpty(&m_anMaster[u8Port], &nSlave, acName, nullptr, nullptr), 0);
      close(nSlave);
      setenv(("CORVAN_SERIAL" + std::to_string(u8Port)).c_str(), acName, 1);
    }
  }
  void TearDown() override {
    if (m_bBusStarted) endTask(ACCCOMM, M_ACC_COMM, SEMA_MBOX_ACC_COMM);
    if (m_bUartStarted) endTask(UARTTASK, M_COM1A, SEMA_MBOX_COM1A);
    for (U8 u8Port = 0; u8Port < UART_CHANNELS; ++u8Port) {
      DD_UART_vKill(u8Port);
      if (m_anMaster[u8Port] >= 0) close(m_anMaster[u8Port]);
      TEST_vWaitFor([&] { return !DD_UART_bReaderRunsForTest(u8Port); });
      unsetenv(("CORVAN_SERIAL" + std::to_string(u8Port)).c_str());
    }
    L_QUEUE_Purge(Q_RECEIVE_UART1);
    L_SEMA_SetPending(SEMA_QUEUE_RX1);
    while (void *pvMsg = L_MBOX_Receive(kReply)) U_ACCESSORY_vReleaseReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
  }

  static void endTask(TASK task, MBOX mbox, SEMA sema) {
    L_TASK_Terminate(task);
    TEST_vWaitFor([&] { return L_TASK_WaitEnd(task, 0) == 0; });
    while (void *pvMsg = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(pvMsg);
    L_SEMA_SetPending(sema);
  }
  static void startTask(TASK task, FOURCHARID key, BOOLEAN (*pfnRunning)(void)) {
    ERC erc;
    while ((erc = L_TASK_Start(task)) == -lsTASK_START) usleep(200);
    ASSERT_EQ(erc, 0);
    MBOX mbox = 0;
    TEST_vWaitFor([&] { return H_DATABASE_bFetchMailbox(key, &mbox) == TRUE; });
    TEST_vWaitFor([&] { return pfnRunning() == TRUE; });
  }
  // The UART task past its start-up period, then the bus task with channel 1 captured.
  void startBus() {
    m_bUartStarted = true;
    startTask(UARTTASK, FCID("TURT"), T_UART_bRunningForTest);
    PLATFORM_CLOCK_vAdvanceTestClockMs(800);
    TIMER_vSyncForTest();
    TEST_vWaitFor([] { return T_UART_bInitPeriodForTest() == FALSE; });
    m_bBusStarted = true;
    startTask(ACCCOMM, FCID("TACC"), T_ACC_COMM_bRunningForTest);
    TEST_vWaitFor([] { return T_UART_bChannelIsOwned(kPort) == TRUE; });
  }
  std::string fatalLog() const {
    std::ifstream in(m_sDataDir + "/FATAL.LOG");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A request with its own buffer of u32RxCount bytes (at least the request).
  static MSG_SEND_2_ACCESSORY *request(const std::vector<U8> &bytes, U32 u32RxCount, U32 u32Tag = 0) {
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvCalloc(1, std::max<U32>(u32RxCount, bytes.size()) + 1));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), pu8Buffer);
    pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    pMsg->pu8Transmit = pu8Buffer;
    pMsg->u32TxCount = static_cast<U32>(bytes.size());
    pMsg->pu8Receive = pu8Buffer;
    pMsg->u32RxCount = u32RxCount;
    pMsg->error = ERROR_NO_ERROR;
    pMsg->replyMailbox = kReply;
    pMsg->private1 = u32Tag;
    return pMsg;
  }
  static void post(MSG_SEND_2_ACCESSORY *pMsg, PRIORITY priority = NORMAL_PRIORITY) {
    ASSERT_EQ(L_MBOX_Send(M_ACC_COMM, pMsg, priority, 0), 0);
  }
  // The next reply (waits without moving the clock).
  static MSG_SEND_2_ACCESSORY *nextReply() {
    void *pvMsg = nullptr;
    TEST_vWaitFor([&] { return (pvMsg = L_MBOX_Receive(kReply)) != nullptr; });
    return static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
  }
  // Waits until the bus task has taken every delivered character and waits for more.
  void waitListening() {
    TEST_vWaitFor([] {
      return L_QUEUE_Inquire(Q_RECEIVE_UART1) == 0 && L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX1) == ACCCOMM;
    });
  }
  // Writes characters as the accessory and waits until the bus task has taken them all.
  void deliver(const std::string &sChars) {
    const U32 u32Before = T_UART_u32HandledForTest(kPort);
    ASSERT_EQ(write(m_anMaster[kPort], sChars.data(), sChars.size()), static_cast<ssize_t>(sChars.size()));
    TEST_vWaitFor([&] { return T_UART_u32HandledForTest(kPort) - u32Before >= sChars.size(); });
  }
  // One frame the unit sent, up to its LF.
  std::string readFrame() {
    std::string sOut;
    while (sOut.empty() || sOut.back() != '\n') {
      struct pollfd tPoll = {m_anMaster[kPort], POLLIN, 0};
      if (poll(&tPoll, 1, 60000) != 1) break;
      char c;
      if (read(m_anMaster[kPort], &c, 1) != 1) break;
      sOut += c;
    }
    return sOut;
  }
  static void advanceMs(U64 u64Ms) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(u64Ms);
    TIMER_vSyncForTest();
  }
  static U64 nowMs() { return L_CLOCK_qwGetTimeInMillis(); }

  bool m_bUartStarted = false;
  bool m_bBusStarted = false;
  std::string m_sDataDir;
  int m_anMaster[UART_CHANNELS] = {-1, -1, -1, -1};
};
