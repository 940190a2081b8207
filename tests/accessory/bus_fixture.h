// The bus task on a pseudo-terminal: the serial-channel set-up of the NMEA tests (test clock, empty settings store,
// channels on ptys whose masters the test holds) with channel 1's master playing the accessory side, the UART task
// and the bus task running. Replies come to mailbox M_ACCESSORY.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../nmea/nmea_fixture.h"
#include "accessory/acc_comm.h"
#include "accessory/u_accessory.h"
#include "kernel/tick.h"

class AccessoryBusTest : public SerialTest {
 protected:
  static constexpr U8 kPort = 1;
  static constexpr MBOX kReply = M_ACCESSORY;

  void SetUp() override {
    SerialTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    releaseReplies();
  }
  void TearDown() override {
    if (m_bBusStarted) endTask(ACCCOMM, M_ACC_COMM, SEMA_MBOX_ACC_COMM);
    SerialTest::TearDown();
    L_QUEUE_Purge(Q_RECEIVE_UART1);
    L_SEMA_SetPending(SEMA_QUEUE_RX1);
    releaseReplies();
  }
  static void releaseReplies() {
    while (void *pvMsg = L_MBOX_Receive(kReply)) U_ACCESSORY_vReleaseReply(static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg));
  }
  // The UART task past its start-up period, then the bus task with channel 1 captured.
  void startBus() {
    startUartAndEndInitPeriod();
    m_bBusStarted = true;
    startTask(ACCCOMM, FCID("TACC"), T_ACC_COMM_bRunningForTest);
    TEST_vWaitFor([] { return T_UART_bChannelIsOwned(kPort) == TRUE; });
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
  // Writes characters as the accessory and waits until the UART task has dealt with them all.
  void deliver(const std::string &sChars) { feed(kPort, sChars); }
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

  bool m_bBusStarted = false;
};
