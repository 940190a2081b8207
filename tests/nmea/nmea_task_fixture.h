// The NMEA task started on the serial-channel fixture: menu registrations kept for the test, ticks and
// commands handled to their end on the test clock, and what the unit sent on a channel's pty.
#pragma once
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ethbcast_datagram.h"
#include "net/ethbcast.h"
#include "net/interface_double.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "net/server_monitor.h"
#include "n2k/gui.h"
#include "n2k/nmea_adaptor.h"
#include "nmea/nmea_internal.h"
#include "nmea/nmea_parse.h"
#include "nmea/nmea_task.h"
#include "nmea_fixture.h"
#include "ui/menu/menu.h"

// The sentence as a talker sends it: '$', body, '*', checksum, CR LF.
inline std::string TEST_sChecksummed(const std::string &sBody) {
  unsigned u = 0;
  for (char c : sBody) u ^= static_cast<unsigned char>(c);
  char acSum[8];
  std::snprintf(acSum, sizeof(acSum), "*%02X\r\n", u);
  return "$" + sBody + acSum;
}

// The unit's address on its interface, 10.1.7.42 (first octet in the lowest byte).
constexpr U32 kUnitAddress = 0x2A07010A;

class NmeaTaskTest : public SerialTest {
 protected:
  void SetUp() override {
    SerialTest::SetUp();
    if (IsSkipped()) return;
    // Menu registrations arrive in a mailbox the test reads.
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    ETHERNET_DOUBLE_vSetInterface(kUnitAddress, TRUE, FALSE);
    T_NMEA_vRecordParsedForTest(TRUE);
    // No satellites of an earlier test (slots 1-32 cleared), the NMEA 2000 GPS not the unit's.
    U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
    U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
    ethbcastForgetPosition();
  }
  void TearDown() override {
    if (m_bNmeaStarted) endTask(NMEATASK, M_NMEA, SEMA_MBOX_NMEA);
    // The next start sets sharing up again on the recording double of the routing layer.
    NMEA_vResetSharingForTest();
    T_NMEA_vRecordParsedForTest(FALSE);
    drainMenu();
    GUI_aTakeUpdates();
    SerialTest::TearDown();
  }
  void startNmea() {
    startUartAndEndInitPeriod();
    // The tick timer of an earlier start still runs until this start stops it; a tick it gave in the start-up
    // period is not this start's.
    L_SEMA_SetPending(SEMA_TIMER_NMEA);
    m_bNmeaStarted = true;
    startTask(NMEATASK, FCID("TNME"), T_NMEA_bRunningForTest);
  }
  void post(void *pvMsg) { ASSERT_EQ(L_MBOX_Send(M_NMEA, pvMsg, NORMAL_PRIORITY, 0), 0); }
  // Sends the message and waits until the task has released it.
  void ask(GENERIC_MESSAGE *pMsg) {
    ASSERT_EQ(L_MBOX_SendWait(M_NMEA, pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS), 0);
    H_MEMORY_vFree(pMsg);
  }
  // A value from the NMEA 2000 side, handled to its end.
  void sendNmea2k(const char (&acKey)[5], DB_DATA_TYPE value) {
    auto *pMsg = static_cast<NMEA2K_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NMEA2K_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_NMEA2K_MESSAGE;
    pMsg->FourCharId = FCID(acKey);
    pMsg->dbValue = value;
    ask(&pMsg->header);
  }
  // A message that the task handles after everything posted before it (notices included).
  void sync() {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_INVALID_ID;
    ASSERT_EQ(L_MBOX_SendWait(M_NMEA, pMsg, EXTREMELY_LOW_PRIORITY, SEMA_TEST_PARAMS), 0);
    H_MEMORY_vFree(pMsg);
  }
  // Menu items registered since the last call: (title, choices, values).
  struct MenuItem {
    std::string sTitle;
    std::vector<std::string> asChoices;
    std::vector<U32> au32Values;
  };
  std::vector<MenuItem> takeMenuItems(std::vector<std::string> *pasRemoved = nullptr) {
    std::vector<MenuItem> aItems;
    while (void *pvMsg = L_MBOX_Receive(M_MENU)) {
      auto *pGeneric = static_cast<GENERIC_MESSAGE *>(pvMsg);
      if (pGeneric->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *pItem = static_cast<MSG_ADD_MENU_ITEM *>(pvMsg);
        MenuItem item;
        item.sTitle = (*pItem->descriptor.pMenuName)[0];
        // Only a selector's parameters are choices; another control's bytes read as one are not.
        const bool bSelector = pItem->descriptor.control == M_SELECTION_BOX;
        const M_SELECTION_BOX_PARAMETERS &sel = pItem->descriptor.parameters.selector;
        for (U32 i = 0; bSelector && i < sel.numberSelections; ++i) {
          item.asChoices.push_back((*sel.pSelectionList[i])[0]);
          item.au32Values.push_back(sel.pSelectionValueArray[i]);
        }
        aItems.push_back(item);
      } else if (pGeneric->Cmd == CMD_ID_UNREGISTER_MENU_ITEM && pasRemoved != nullptr) {
        pasRemoved->push_back((*static_cast<MSG_REMOVE_MENU *>(pvMsg)->pMenuName)[0]);
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
    return aItems;
  }
  void drainMenu() { takeMenuItems(); }
  // Run-system in the given state; returns once the task has registered its output menu (its last step but two).
  void runSystem(U32 u32State) { TEST_vRunNmeaSystem(u32State); }
  // One 500 ms tick, handled to its end with the notices it raised (a rewritten 'SNOE' sweeps the baud rates);
  // the clock moves on to the end of each wait of the task inside them.
  void tick() {
    const U32 u32Target = T_NMEA_u32TicksDoneForTest() + 1;
    PLATFORM_CLOCK_vAdvanceTestClockMs(500);
    TIMER_vSyncForTest();
    runClockUntil([&] { return T_NMEA_u32TicksDoneForTest() >= u32Target; });
    // The server monitors' check, which the discovery task runs on its own tick (not running here).
    U_SERVER_MONITOR_vCheckForTimeouts();
    syncWithClock();
  }
  static void runClockUntil(const std::function<bool()> &fnDone) { TEST_vRunClockUntil(NMEATASK, fnDone); }
  // As sync(), for commands whose handling waits on the clock.
  void syncWithClock() {
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = CMD_ID_INVALID_ID;
    TEST_vSendWaitWithClock(pMsg, EXTREMELY_LOW_PRIORITY);
    H_MEMORY_vFree(pMsg);
  }
  // What the unit sent on a channel since the last call, once it holds the text (or 10 s passed).
  std::string sentUntil(U8 u8Port, const std::string &sWanted) {
    std::string &sBuffer = m_asSent[u8Port];
    for (;;) {
      const size_t szAt = sBuffer.find(sWanted);
      if (!sWanted.empty() && szAt != std::string::npos) {
        std::string sOut = sBuffer.substr(0, szAt + sWanted.size());
        sBuffer.erase(0, szAt + sWanted.size());
        return sOut;
      }
      struct pollfd tPoll = {m_anMaster[u8Port], POLLIN, 0};
      if (poll(&tPoll, 1, sWanted.empty() ? 50 : 10000) != 1) break;
      char acBuf[512];
      const ssize_t n = read(m_anMaster[u8Port], acBuf, sizeof(acBuf));
      if (n <= 0) break;
      sBuffer.append(acBuf, static_cast<size_t>(n));
    }
    std::string sOut;
    sOut.swap(sBuffer);
    return sOut;
  }
  std::string m_asSent[UART_CHANNELS];

  bool m_bNmeaStarted = false;
};
