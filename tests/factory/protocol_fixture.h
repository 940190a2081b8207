// The factory test task's commands without the task: characters go through the receiver, replies are read from
// serial channel 0's transmit queue; handlers that use the update timer run as the test task.
#pragma once
#include <string>

#include "factory/inlinetest_state.h"
#include "factory/inlinetest_task.h"
#include "factory/inlinetest_tests.h"
#include "factory_fixture.h"
#include "kernel/queue.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"

class FactoryProtocol : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    T_INLINETEST_vResetState();
    // Deep enough for every reply; transmit queues take characters, receive queues 16-bit entries.
    for (QUEUE q : {Q_TRANSMIT_UART0, Q_TRANSMIT_UART2, Q_TRANSMIT_UART3}) L_QUEUE_Define(q, 1, 4096, nullptr, 0);
    for (QUEUE q : {Q_RECEIVE_UART0, Q_RECEIVE_UART2, Q_RECEIVE_UART3}) L_QUEUE_Define(q, 2, 4096, nullptr, 0);
    for (QUEUE q : {Q_TRANSMIT_UART0, Q_RECEIVE_UART0, Q_TRANSMIT_UART2, Q_RECEIVE_UART2, Q_TRANSMIT_UART3,
                    Q_RECEIVE_UART3}) {
      L_QUEUE_Purge(q);
    }
    // The task's own timer, allocated once per process.
    static TIMER_INFO *s_ptTimer = nullptr;
    if (s_ptTimer == nullptr) TEST_vRunAsTask<INLINETESTTASK>([] { s_ptTimer = L_TIMER_Allocate(); });
    ASSERT_NE(s_ptTimer, nullptr);
    T_INLINETEST_vSetUpdateTimerForTest(s_ptTimer);
    asTask([] { L_TIMER_Stop(T_INLINETEST_ptUpdateTimer()); });
    taken(SEMA_NVRAM_UPDATE);
    taken(SEMA_VIEW_UPDATE);
    taken(SEMA_TIMER_SONAR_TEST);
    sent();
  }
  // Runs the body as the test task (the timer's owner), the test clock moving meanwhile.
  static void asTask(const std::function<void()> &fnBody) {
    TEST_vRunAsTask<INLINETESTTASK>(fnBody, [](const std::function<bool()> &fnDone) {
      while (!fnDone()) {
        PLATFORM_CLOCK_vAdvanceTestClockMs(1);
        usleep(100);
      }
    });
  }
  // The characters through the receive state, as the task would take them from the queue.
  static void receive(const std::string &s) {
    asTask([&] {
      for (char c : s) T_INLINETEST_vReceiveCharacter(static_cast<U8>(c));
    });
  }
  // What the task has put into the transmit queue since the last look.
  static std::string sent() {
    std::string s;
    U8 u8 = 0;
    while (L_QUEUE_Get(Q_TRANSMIT_UART0, &u8) == 0) s += static_cast<char>(u8);
    return s;
  }
  static std::string command(const std::string &s) {
    receive(s);
    return sent();
  }
  // "t" with the data, its reply.
  static std::string test(const std::string &sData) { return command("#t" + sData + "\r"); }
  // The passed-tests mask as stored.
  static U32 passed() {
    U32 u32 = 0;
    H_DATABASE_bFetchU32(FCID("STTP"), &u32, nullptr, nullptr);
    return u32;
  }
  static INLINETEST_STATE &state() { return *T_INLINETEST_pState(); }
};
