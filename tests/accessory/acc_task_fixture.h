// The accessory and barometer tasks with the test playing the bus task: "TACC" names a mailbox the test reads,
// every request is taken from it and answered by hand. Driver notices go to mailboxes the test reads.
#pragma once
#include <string>
#include <vector>

#include "../nmea/nmea_fixture.h"
#include "accessory/acc_inventory.h"
#include "accessory/acc_task.h"
#include "accessory/u_accessory.h"
#include "kernel/task.h"

class FakeBusTest : public SerialTest {
 protected:
  static constexpr MBOX kBus = M_ACC_COMM;  // no bus task runs here

  void SetUp() override {
    SerialTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    drain(kBus);
    // The process start binds these.
    L_MBOX_DefineSema(M_ACCESSORY, SEMA_MBOX_ACC);
    L_MBOX_DefineSema(M_BAROMETER, SEMA_MBOX_BAR);
    ASSERT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TACC"), kBus, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT));
  }
  void TearDown() override {
    for (const auto &task : m_started) endTask(task.task, task.mbox, task.sema);
    drain(kBus);
    SerialTest::TearDown();
  }
  void start(TASK task, FOURCHARID key, BOOLEAN (*pfnRunning)(void), MBOX mbox, SEMA sema) {
    m_started.push_back({task, mbox, sema});
    startTask(task, key, pfnRunning);
  }
  // Frees whatever waits in a mailbox; the poll message of the accessory task is its own.
  static void drain(MBOX mbox) {
    while (void *pvMsg = L_MBOX_Receive(mbox)) release(pvMsg);
  }
  static void release(void *pvMsg) {
    auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
    if (pHeader->Cmd == CMD_ID_SEND_2_ACCESSORY) {
      auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
      if (pMsg->replyMailbox == M_ACC_REPLY) return;
      U_ACCESSORY_vReleaseReply(pMsg);
      return;
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
  static void post(MBOX mbox, CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pMsg->Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0), 0);
  }
  // The next request the bus would carry.
  static MSG_SEND_2_ACCESSORY *nextRequest() {
    void *pvMsg = nullptr;
    TEST_vWaitFor([&] { return (pvMsg = L_MBOX_Receive(kBus)) != nullptr; });
    return static_cast<MSG_SEND_2_ACCESSORY *>(pvMsg);
  }
  // Answers with the given reply bytes (address through data, as judged), or with an error and no bytes.
  static void answer(MSG_SEND_2_ACCESSORY *pMsg, const std::vector<U8> &bytes, ACC_COMM_ERROR error = ERROR_NO_ERROR) {
    ASSERT_LE(bytes.size(), pMsg->u32RxCount);
    std::copy(bytes.begin(), bytes.end(), pMsg->pu8Receive);
    pMsg->error = error;
    ASSERT_EQ(L_MBOX_Send(pMsg->replyMailbox, pMsg, NORMAL_PRIORITY, 0), 0);
  }
  // A register reply: address, function 3, byte count, the values big-endian.
  static std::vector<U8> registers(U8 u8Address, const std::vector<U16> &values) {
    std::vector<U8> bytes = {u8Address, 3, static_cast<U8>(2 * values.size())};
    for (U16 u16 : values) {
      bytes.push_back(static_cast<U8>(u16 >> 8));
      bytes.push_back(static_cast<U8>(u16));
    }
    return bytes;
  }
  static std::vector<U8> exception(U8 u8Address) { return {u8Address, 0x83, 2}; }
  // "code:function:start:count" of a request, and "=value" of a write's first register.
  static std::string describe(const MSG_SEND_2_ACCESSORY *pMsg) {
    const U8 *p = pMsg->pu8Transmit;
    std::string s = std::to_string(pMsg->private1) + ":" + std::to_string(p[1]) + ":" + std::to_string(p[2] << 8 | p[3]) +
                    ":" + std::to_string(p[4] << 8 | p[5]);
    if (p[1] == 16) s += "=" + std::to_string(p[7] << 8 | p[8]);
    return s;
  }
  // The write reply of a request to the unit at its address.
  static void answerWrite(MSG_SEND_2_ACCESSORY *pMsg) {
    const U8 *p = pMsg->pu8Transmit;
    answer(pMsg, {p[0], 16, p[2], p[3], p[4], p[5]});
  }
  static void advanceMs(U64 u64Ms) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(u64Ms);
    TIMER_vSyncForTest();
  }

  struct Started {
    TASK task;
    MBOX mbox;
    SEMA sema;
  };
  std::vector<Started> m_started;
};
