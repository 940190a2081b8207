// The autopilot link task running as task 68 on the test clock, with the routing double, a fake interface and a
// recorder in place of service discovery.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "kernel/timer.h"
#include "kernel_test_util.h"
#include "net/interface_double.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "util/convert.h"
#include "vantrel_support.h"

namespace {

struct Announcement {
  std::string sLanguage, sUrl, sAttributes;
  U16 u16Lifetime;
};
std::vector<Announcement> s_announcements;

int recordAnnouncement(const char *pcLanguage, const char *pcUrl, U16 u16Lifetime, const char *pcAttributes) {
  s_announcements.push_back({pcLanguage, pcUrl, pcAttributes, u16Lifetime});
  return 0;
}

constexpr U32 kMotor = 0x0700A8C0u;  // 192.168.0.7

class VantrelTask : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(864000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    // Death-test children write FATAL.LOG where the parent reads it.
    if (const char *pcDir = getenv("CORVAN_VANTREL_TEST_DIR")) {
      m_sDataDir = pcDir;
    } else {
      m_sDataDir = TEST_dataDirectory();
      setenv("CORVAN_VANTREL_TEST_DIR", m_sDataDir.c_str(), 1);
    }
    setenv("CORVAN_CWD", m_sDataDir.c_str(), 1);
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    T_VANTREL_vResetForTest();
    s_announcements.clear();
    T_VANTREL_vSetServiceRegistrar(recordAnnouncement);
    TEST_vInstallVantrelTestKey();
    ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 777000, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    if (m_bStarted) {
      L_TASK_Terminate(VANTRELTASK);
      TEST_vWaitFor([] { return L_TASK_WaitEnd(VANTRELTASK, 0) == 0; });
      while (void *pv = L_MBOX_Receive(M_VANTREL)) H_MEMORY_vDumpMail(pv);
      L_SEMA_SetPending(SEMA_MBOX_VANTREL);
      L_SEMA_SetPending(SEMA_TIMER_VANTREL);
    }
    T_VANTREL_vResetForTest();
    T_VANTREL_vSetServiceRegistrar(nullptr);
    TEST_takeSent();
  }
  void start() {
    m_bStarted = true;
    ERC erc;
    while ((erc = L_TASK_Start(VANTRELTASK)) == -lsTASK_START) usleep(200);
    ASSERT_EQ(erc, 0);
    MBOX mbox = 0;
    TEST_vWaitFor([&] { return H_DATABASE_bFetchMailbox(FCID("TVN2"), &mbox) == TRUE; });
    post(CMD_ID_RUN_SYSTEM);
  }
  // Waits until the task has handled everything sent so far.
  static void settle(U32 u32Steps) {
    TEST_vWaitFor([&] { return T_VANTREL_u32StepsForTest() >= u32Steps; });
  }
  void post(CMD_ID cmd) {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = cmd;
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    ASSERT_EQ(L_MBOX_Send(M_VANTREL, pMsg, NORMAL_PRIORITY, 0), 0);
    settle(u32Before + 1);
  }
  // Seconds of the 1 s tick, each handled before the next.
  static void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      const U32 u32Before = T_VANTREL_u32StepsForTest();
      PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
      TIMER_vSyncForTest();
      settle(u32Before + 1);
    }
  }
  // A body as it comes over the wire, for the messages whose bodies hold lists.
  static void receiveSerialised(GMSG_ID_TYPE id, const G_DATA_TYPE *pType, const void *pvDatum) {
    GMSG_ADDRESS motor;
    GMSG_vMakeSocketAddress(&motor, kMotor, 50945);
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    GMSG_DOUBLE_vInjectSerialised(M_VANTREL, &motor, id, GMSG_DOUBLE_vSerialise(pType, pvDatum));
    settle(u32Before + 1);
  }
  static void receive(GMSG_ID_TYPE id, const void *pv, U32 u32Size) {
    GMSG_ADDRESS motor;
    GMSG_vMakeSocketAddress(&motor, kMotor, 50945);
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    GMSG_DOUBLE_vInjectReceive(M_VANTREL, &motor, id, pv, u32Size);
    settle(u32Before + 1);
  }
  // A request of another task, with a data block that the task frees.
  static void request(U32 u32Command, U32 u32ItemIndex = 0, U32 u32Flags = 0) {
    auto *pMsg = static_cast<VANTREL_DATA_MSG *>(H_MEMORY_pvCalloc(1, sizeof(VANTREL_DATA_MSG)));
    pMsg->msg.Cmd = CMD_ID_VANTREL;
    pMsg->eVantrelCmd = u32Command;
    pMsg->u32ItemIndex = u32ItemIndex;
    pMsg->u32flags = u32Flags;
    pMsg->pMsgData = H_MEMORY_pvMalloc(32);
    const U32 u32Before = T_VANTREL_u32StepsForTest();
    ASSERT_EQ(L_MBOX_Send(M_VANTREL, pMsg, NORMAL_PRIORITY, 0), 0);
    settle(u32Before + 1);
  }
  // The motor commands among the sends, as {command, parameter 1, parameter 2}.
  static std::vector<std::vector<U32>> commands() {
    std::vector<std::vector<U32>> out;
    for (const GMSG_DOUBLE_SENT &sent : TEST_takeSent()) {
      if (sent.MsgId != GMSG_ID_VANTREL_COMMAND) continue;
      auto *p = static_cast<tag_MSG_VANTREL_CMD *>(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, sent.whole));
      if (p == nullptr) continue;
      out.push_back({p->u32Command, p->u32CmdParam1, p->u32CmdParam2});
      DT_VANTREL_COMMAND.pfDeallocate(p, TRUE, &DT_VANTREL_COMMAND);
    }
    return out;
  }
  void connectMotor() {
    ETHERNET_DOUBLE_vSetInterface(0x0200A8C0u, TRUE, FALSE);
    seconds(1);  // announced: the map is registered
    const tag_GMSG_VANTREL_REGISTER reg = {0x02010000, 50945};
    receive(GMSG_ID_VANTREL_REGISTER, &reg, sizeof reg);
    ASSERT_TRUE(T_VANTREL_bIsUnitFound());
    TEST_takeSent();
  }
  bool m_bStarted = false;
  std::string m_sDataDir;
};

}  // namespace
