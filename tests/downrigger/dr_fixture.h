// The downrigger task with the test playing the bus task ("TACC" names a mailbox the test reads) and the alarm
// task ("TALR" names mailbox 20, read by the test).
#pragma once
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../accessory/acc_task_fixture.h"
#include "accessory/gateway_data.h"
#include "downrigger/downrigger.h"
#include "downrigger/dr_menu.h"
#include "downrigger/dr_state.h"
#include "ui/menu/menu.h"
#include "kernel/task.h"
#include "kernel/tick.h"
#include "ui/info/alarm.h"
#include "util/convert.h"

class DownriggerTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    L_MBOX_DefineSema(M_DOWNRIGGER, SEMA_MBOX_DOWNRIGGER);
    drain(M_DOWNRIGGER);
    drain(M_ALARM);
    drain(M_GATEWAY);
    for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
      for (int c = 0; c < DR_SAVED_SETTINGS; ++c) H_DATABASE_vDeleteEntry(DOWNRIGGER_SavedKey(n, c));
    }
    for (const char *pcKey : {"SDDA", "SDPS", "CCST", "IDEP", "NLUF", "IST1", "BST1", "SDME"}) {
      H_DATABASE_vDeleteEntry(FCID4(pcKey));
    }
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    drain(M_MENU);
  }
  void TearDown() override {
    if (m_bStarted) endTask(DOWNRIGGERTASK, M_DOWNRIGGER, SEMA_MBOX_DOWNRIGGER);
    L_SEMA_SetPending(SEMA_TIMER_DOWNRIGGER);
    drain(M_ALARM);
    drain(M_GATEWAY);
    drain(M_MENU);
    FakeBusTest::TearDown();
  }
  static FOURCHARID FCID4(const char *pcKey) {
    const char acKey[5] = {pcKey[0], pcKey[1], pcKey[2], pcKey[3], 0};
    return FCID(acKey);
  }
  void startDownrigger(bool bRun = true) {
    drain(kBus);
    m_bStarted = true;
    startTask(DOWNRIGGERTASK, FCID("TX04"), T_DOWNRIGGER_bRunningForTest);
    if (bRun) {
      post(M_DOWNRIGGER, CMD_ID_RUN_SYSTEM);
      settle();
    }
  }
  static void found(BOOLEAN bState, U16 u16Version) {
    auto *pFound = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
    pFound->header.Cmd = CMD_ID_UNIT_FOUND;
    pFound->state = bState;
    pFound->unittype = DOWNRIGGER_ADDRESS;
    pFound->versionSoftware = u16Version;
    ASSERT_EQ(L_MBOX_Send(M_DOWNRIGGER, pFound, NORMAL_PRIORITY, 0), 0);
    settle();
  }
  static void settle() {
    TEST_vWaitFor([] {
      return L_MBOX_u32Count(M_DOWNRIGGER) == 0 && L_SEMA_GetWaitingTaskID(SEMA_MBOX_DOWNRIGGER) == DOWNRIGGERTASK;
    });
  }
  // One poll tick of the direct unit.
  static void tick(U32 u32Ms = 500) {
    const U32 u32Before = s_dr.u32TicksForTest;
    advanceMs(u32Ms);
    TEST_vWaitFor([&] { return s_dr.u32TicksForTest != u32Before; });
    settle();
  }
  // Time passes without a poll timer.
  static void idle(U32 u32Ms) {
    advanceMs(u32Ms);
    usleep(2000);
    settle();
  }
  // The task sleeps for u32Ms from now (the test clock stands still meanwhile).
  static void waitSleep(U32 u32Ms) {
    struct timespec tNow;
    CLOCK_internalGetTimespec(&tNow);
    const U64 u64Until =
        static_cast<U64>(tNow.tv_sec) * 1000000000ull + static_cast<U64>(tNow.tv_nsec) + u32Ms * 1000000ull;
    TEST_vWaitFor([&] { return TASK_u64SleepingUntilForTest(DOWNRIGGERTASK) == u64Until; });
  }
  // A failed reply; the pause before the retry or the error function passes.
  static void fail(MSG_SEND_2_ACCESSORY *pMsg, const std::vector<U8> &bytes = {}, ACC_COMM_ERROR error = ERROR_TIMEOUT) {
    answer(pMsg, bytes, error);
    waitSleep(20);
    advanceMs(20);
  }
  // The status block as the link would answer it: counts, then mode and depth of each downrigger.
  static std::vector<U8> status(U16 u16Count, U16 u16Kvx, const std::vector<std::pair<U16, U16>> &units) {
    std::vector<U16> values = {u16Count, u16Kvx};
    for (const auto &unit : units) {
      values.push_back(unit.first);
      values.push_back(unit.second);
    }
    return registers(DOWNRIGGER_ADDRESS, values);
  }
  // The 14 configuration registers of a record as the link would hold them.
  static std::vector<U16> configOf(int n) {
    const DOWNRIGGER_CONTROL &r = s_dr.s_aDownrigger[n];
    const U32 au32[14] = {r.u32Mode,   r.u32SpeedUp, r.u32SpeedDown, r.u32CycleTimeSeconds, r.u32Wave,
                          r.u32PosIonCtrlVoltsX10, r.u32Reel, r.u32ParkDepth, r.u32Offset, r.u32MaxDepth,
                          r.u32UpperLimit, r.u32LowerLimit, r.u32MaxBottom, r.u32ManualDepth};
    std::vector<U16> values;
    for (U32 u32 : au32) values.push_back(static_cast<U16>(u32));
    return values;
  }
  // Configuration writes and verification of downriggers 0 .. nCount-1, all matching.
  void writeAndVerify(int nCount) {
    for (int n = 0; n < nCount; ++n) {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      const std::string sExpected = "19:16:" + std::to_string(83 + 32 * n) + ":12=";
      ASSERT_EQ(describe(pMsg).substr(0, sExpected.size()), sExpected) << n;
      answerWrite(pMsg);
    }
    for (int n = 0; n < nCount; ++n) {
      MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
      ASSERT_EQ(describe(pMsg), "20:3:" + std::to_string(82 + 32 * n) + ":14") << n;
      answer(pMsg, registers(DOWNRIGGER_ADDRESS, configOf(n)));
    }
    settle();
  }
  // A direct link of version 3000 with nCount downriggers and nKvx sensor modules, brought to its steady poll:
  // active units on the fourth tick, recovery, every configuration written and verified.
  void startUp(U16 u16Count = 3, U16 u16Kvx = 0) {
    startDownrigger();
    found(TRUE, DR_EXPECTED_VERSION);
    ASSERT_EQ(s_dr.s_eAccesoryStatus, ACCESSORY_READY);
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(L_MBOX_u32Count(kBus), 0u);
    tick();
    MSG_SEND_2_ACCESSORY *pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "5:3:35:3");
    answer(pMsg, registers(DOWNRIGGER_ADDRESS, {u16Count, 0, u16Kvx}));
    settle();
    tick();
    pMsg = nextRequest();
    ASSERT_EQ(describe(pMsg), "6:3:368:" + std::to_string(2 + 2 * u16Count));
    std::vector<std::pair<U16, U16>> units(u16Count, {0, 0});
    answer(pMsg, status(u16Count, u16Kvx, units));
    settle();
    tick();
    writeAndVerify(u16Count);
    ASSERT_EQ(s_dr.s_nActiveSequence, 0);
  }
  static std::vector<std::string> alarms() {
    std::vector<std::string> seen;
    while (void *pvMsg = L_MBOX_Receive(M_ALARM)) {
      auto *pHeader = static_cast<GENERIC_MESSAGE *>(pvMsg);
      const S32 s32Priority = pHeader->Cmd == CMD_ID_SET_ALARM ? static_cast<ALARM_SET_MESSAGE *>(pvMsg)->Priority
                                                               : static_cast<ALARM_CLEAR_MESSAGE *>(pvMsg)->Priority;
      seen.push_back(std::string(pHeader->Cmd == CMD_ID_SET_ALARM ? "set " : "clear ") + std::to_string(s32Priority));
      H_MEMORY_vDumpMail(pvMsg);
    }
    return seen;
  }
  // The menu items registered and not removed since the last call, "title in parent" (a view's number for the
  // quick menus), from the menu task's mailbox.
  std::set<std::string> menuItems() {
    auto text = [](MENU_TITLE p) { return std::string(p != nullptr ? (*p)[0] : "-"); };
    while (void *pv = L_MBOX_Receive(M_MENU)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        const std::string sParent =
            p->pSubMenuName ? text(p->pSubMenuName) : p->pTabName ? text(p->pTabName) : std::to_string(p->view);
        std::string sItem = text(p->descriptor.pMenuName) + " in " + sParent;
        if (p->descriptor.control == M_ACTION_LIST_SHRUNKEN) {
          sItem += " (" + std::to_string(p->descriptor.parameters.actionList.numberChoices) + ")";
        }
        for (auto it = m_menu.begin(); it != m_menu.end();) {
          it = it->rfind(text(p->descriptor.pMenuName) + " in " + sParent, 0) == 0 ? m_menu.erase(it) : std::next(it);
        }
        m_menu.insert(sItem);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        const std::string sParent =
            p->pSubMenuName ? text(p->pSubMenuName) : p->pTabName ? text(p->pTabName) : std::to_string(p->view);
        const std::string sItem = text(p->pMenuName) + " in " + sParent;
        for (auto it = m_menu.begin(); it != m_menu.end();) it = it->rfind(sItem, 0) == 0 ? m_menu.erase(it) : std::next(it);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return m_menu;
  }
  // The gateway items the task posted to mailbox 42: "id" or "id:value" for the U16 commands.
  static std::vector<std::string> gatewayItems() {
    std::vector<std::string> seen;
    while (void *pv = L_MBOX_Receive(M_GATEWAY)) {
      auto *pMsg = static_cast<GATEWAY_DATA_MESSAGE *>(pv);
      std::string s = std::to_string(pMsg->datatype);
      if (pMsg->datatype == GW_DL_Command && pMsg->gwdata != nullptr) {
        U16 u16 = 0;
        std::memcpy(&u16, pMsg->gwdata, sizeof(u16));
        s += ":" + std::to_string(u16);
      }
      seen.push_back(s);
      GATEWAY_DATA_vDispose(pMsg);
    }
    return seen;
  }
  // Depths in feet, with the conversion tables the process start fills.
  static void useFeet() {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  // The clicks signalled since the last call: G good, B bad (the semaphores hold one each).
  static std::string clicks() {
    std::string s;
    for (auto [sema, c] : {std::pair{SEMA_KEYCLICK_GOOD, 'G'}, std::pair{SEMA_KEYCLICK_BAD, 'B'}}) {
      while (L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE) {
        L_SEMA_Wait(sema);
        s += c;
      }
    }
    return s;
  }
  std::set<std::string> m_menu;
  bool m_bStarted = false;
};
