// The card task on the simulator's slots, each test in its own process on the
// test clock.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../platform/platform_fixture.h"
#include "card/mmc.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/timer.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"

class CardTaskTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (!m_bTestClock)
      GTEST_SKIP() << "needs the test clock";
    L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
    DD_SD_vInit();
    TEST_vWaitFor(DD_SD_bWatchingForTest);
  }
  // The card task ends before the card's folders go and the process's statics
  // are destroyed: it would still be reading them.
  void TearDown() override {
    if (m_bTestClock && L_TASK_Terminate(MMCTASK) == 0)
      advanceUntil([] { return L_TASK_WaitEnd(MMCTASK, 0) == 0; });
    DeviceTest::TearDown();
  }
  // Starts the task and lets its first poll (2 ticks after start) run.
  void startTask() {
    ERC erc;
    while ((erc = L_TASK_Start(MMCTASK)) == -lsTASK_START)
      usleep(200);
    ASSERT_EQ(erc, 0);
    TEST_vWaitFor([] { return T_MMC_bRunningForTest() == TRUE; });
    advanceUntil([] { return T_MMC_u32PollsForTest() >= 1; });
  }
  // Moves the clock in small steps until the condition holds (the watcher
  // settles and the task's waits pass).
  static void advanceUntil(const std::function<bool()> &fnDone) {
    while (!fnDone()) {
      PLATFORM_CLOCK_vAdvanceTestClockMs(20);
      TIMER_vSyncForTest();
      usleep(300);
    }
  }
  static U32 csd(FOURCHARID key) {
    U32 u32 = 0xFFu;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr);
    return u32;
  }
  void putFile(U32 u32Slot, const std::string &sRel) {
    const std::string sPath = HOST_CARD_sSlotDir(u32Slot) + "/" + sRel;
    std::filesystem::create_directories(
        std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath) << "x";
  }
  void putDir(U32 u32Slot, const std::string &sRel) {
    std::filesystem::create_directories(HOST_CARD_sSlotDir(u32Slot) + "/" +
                                        sRel);
  }
  static void sendCommand(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(
        H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = cmd;
    ASSERT_EQ(L_MBOX_SendWait(M_MMC, pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS),
              0);
    H_MEMORY_vFree(pMsg);
  }
};
