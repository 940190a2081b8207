// The Ethernet task's start, defaults and factory reset, its change notices and the network alarms.
#include "net/ethernet_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "net/ethernet_address.h"
#include "net/interface_double.h"
#include "net/netsource_lists.h"
#include "net/source_selection.h"
#include "selection_keys.h"
#include "settings/database.h"
#include "ui/startup/startup.h"
#include "ui/startup/startup_state.h"

namespace {

constexpr U32 kOwn = 0x000002;
constexpr U32 kUnitAddress = 0x0200A8C0u;  // 192.168.0.2

// The key is held above the defaults' priority: a default write of another value is refused.
bool heldAboveDefault(const char *pc) {
  const U32 u32 = fetch(pc);
  const bool bRefused = H_DATABASE_bUpdateValueU32(key(pc), u32 + 1, P_DEFAULT_SETTING) != FALSE;
  if (!bRefused) H_DATABASE_bUpdateValueU32(key(pc), u32, P_DEFAULT_SETTING);
  return bRefused;
}

void send(GENERIC_MESSAGE *pMsg) { T_ETHERNET_vHandleMessage(pMsg); }

GENERIC_MESSAGE *command(CMD_ID eCmd) {
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  p->Cmd = eCmd;
  return p;
}

GENERIC_MESSAGE *event(U32 eEvent) {
  auto *p = static_cast<MSG_ETHERNET_EVENT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_ETHERNET_EVENT)));
  p->header.Cmd = CMD_ID_ETHERNET_EVENT;
  p->eEvent = eEvent;
  return &p->header;
}

GENERIC_MESSAGE *notice(const char *pc, U32 u32) {
  auto *p = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  p->Header.Cmd = CMD_ID_NEW_DATA;
  p->FourCharId = key(pc);
  p->dbValue.u32Val = u32;
  p->bValid = TRUE;
  return &p->Header;
}

void drain(MBOX mbox) {
  while (void *pv = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(pv);
}

BOOLEAN s_bTransducerSensor = FALSE;
BOOLEAN probe(int n) { return n == 0 ? s_bTransducerSensor : FALSE; }

class EthernetTask : public ::testing::Test {
 protected:
  void SetUp() override {
    T_ETHERNET_vResetSourcesForTest();
    T_ETHERNET_vResetSelectionForTest();
    T_ETHERNET_vResetState();
    ETHERNET_DOUBLE_vSetInterface(0, FALSE, FALSE);
    for (const char *pc : {"SMAC", "SENU", "SEDU", "SNID", "SSFB", "SFEF", "SEND", "SGPD", "SSEN", "ITXD", "SSTS",
                           "GPSE", "ITMC"}) {
      H_DATABASE_vDeleteEntry(key(pc));
    }
    s_bTransducerSensor = FALSE;
    T_ETHERNET_vSetSensorProbeForTest(probe);
    drain(M_ALARM);
  }
  void TearDown() override {
    T_ETHERNET_vSetSensorProbeForTest(nullptr);
    ETHERNET_DOUBLE_vUseSystemInterfaces();
    T_ETHERNET_vResetState();
    drain(M_ALARM);
    drain(M_ETHERNET);
  }
};

TEST_F(EthernetTask, TheMacComesFromTheSerialNumbersOnlyForAUnitStillAtOne) {
  const U32 kAbsent = 0xDEAD;
  const struct {
    const char *pcWhat;
    U32 u32Mac, u32Serial, u32Date;
    U32 u32Expected;
    bool bHeld;  // written at P_NORMAL
  } kCases[] = {
      {"serial 2, date code 3", 1, 2, 3, 3u * 65536 + 2, true},
      {"only the low bits of each", 1, 0x12345, 0x1FF, 0xFF2345, true},
      {"serial 1 is no serial", 1, 1, 3, 0, false},
      {"no date code", 1, 2, 0, 0, false},
      {"no serial key", 1, kAbsent, 3, 0, false},
      {"a fresh unit", kAbsent, 2, 3, 0, false},
      {"a MAC of its own stays", 0x123456, 2, 3, 0x123456, true},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    for (const char *pc : {"SMAC", "SENU", "SEDU"}) H_DATABASE_vDeleteEntry(key(pc));
    // The 1 a unit leaves production with is a default; a MAC of its own is held.
    if (c.u32Mac != kAbsent) {
      H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), c.u32Mac, c.u32Mac == 1 ? P_DEFAULT_SETTING : P_NORMAL, D_UNKNOWN,
                                      nullptr, DB_NO_TIMEOUT);
    }
    if (c.u32Serial != kAbsent) writeU32("SENU", c.u32Serial);
    if (c.u32Date != kAbsent) writeU32("SEDU", c.u32Date);
    L_SEMA_Signal(SEMA_TEMP_INIT);  // the temperature task has started
    T_ETHERNET_vInitialize();
    EXPECT_EQ(fetch("SMAC"), c.u32Expected);
    EXPECT_EQ(heldAboveDefault("SMAC"), c.bHeld);
    drain(M_ETHERNET);
  }
}

TEST_F(EthernetTask, AFactoryResetForgetsEveryChoiceAndRebuildsThisUnitsSourcesOnceOnANetwork) {
  for (const bool bAddress : {false, true}) {
    SCOPED_TRACE(bAddress ? "address ready" : "no address");
    SetUp();
    writeU32("SMAC", kOwn);
    for (const char *pc : kSelectionKeys) writeU32(pc, 0x42);
    writeU32("SNID", 9);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SGPD"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_ETHERNET_vAddNetSource("Peer", 11, 1, 1, 0x120003, SONAR_SOURCE_2D, FALSE);
    // This unit's transducer: its 2-D source once the unit is on a network.
    H_DATABASE_bUpdateEverythingBoolean(FCID("SSEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    writeU32("ITXD", 1);
    writeU32("SSTS", 1);
    ETHERNET_DOUBLE_vSetInterface(bAddress ? kUnitAddress : 0, bAddress ? TRUE : FALSE, FALSE);
    send(command(CMD_ID_RESET_POS));
    EXPECT_EQ(fetch("SNID"), 0u);
    EXPECT_EQ(fetch("SFEF"), FALSE);
    EXPECT_EQ(fetch("SEND"), TRUE);
    EXPECT_EQ(fetch("SGPD"), FALSE);
    EXPECT_TRUE(heldAboveDefault("SEND"));
    EXPECT_EQ(T_ETHERNET_bLinkFound(), bAddress ? TRUE : FALSE);
    NETSOURCE_ITEM a[4];
    const U32 n = T_ETHERNET_u32CopyList(0, a, 4);
    if (!bAddress) {
      EXPECT_EQ(fetch("SSFB"), 0x13u);
      for (const char *pc : kSelectionKeys) EXPECT_EQ(fetch(pc), NET_NONE) << pc;
      EXPECT_EQ(n, 0u);
    } else {
      // Rebuilt: this unit's 2-D source, chosen at once as the first start's choice.
      ASSERT_EQ(n, 1u);
      EXPECT_EQ(a[0].id, kOwn);
      EXPECT_EQ(fetch("SN2D"), kOwn);
      EXPECT_EQ(fetch("SSFB"), 0x13u & ~0x1u);
      for (const char *pc : {"SNZF", "S360", "SNT1", "SNGP"}) EXPECT_EQ(fetch(pc), NET_NONE) << pc;
    }
  }
}

TEST_F(EthernetTask, EthernetEventsRaiseTheNetworkAlarmsInOrderEvenAfterShutdown) {
  send(command(CMD_ID_SHUTDOWN));
  for (U32 e = ETHERNET_EVENT_DHCP_ERROR; e <= ETHERNET_EVENT_FATAL_ERROR; ++e) send(event(e));
  send(event(ETHERNET_EVENT_NETLINK_UP));  // nothing
  std::vector<std::string> asTexts;
  std::vector<S32> as32Kinds;
  while (void *pv = L_MBOX_Receive(M_ALARM)) {
    const auto *p = static_cast<const ALARM_SET_MESSAGE *>(pv);
    EXPECT_EQ(p->header.Cmd, static_cast<U32>(CMD_ID_SET_ALARM));
    EXPECT_EQ(p->InitialToneID, TONE_GENERAL_ALERT);
    as32Kinds.push_back(p->Priority);
    asTexts.emplace_back(p->pMessageString != nullptr ? p->pMessageString : "");
    H_MEMORY_vDumpMail(pv);
  }
  EXPECT_EQ(as32Kinds, (std::vector<S32>{13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(asTexts, (std::vector<std::string>{"DHCP Error", "IP Address Conflict", "MAC Address Conflict",
                                               "IP Setup Error", "Ethernet Connection Fault", "Fatal Ethernet Error"}));
}

TEST_F(EthernetTask, ASensorFoundWithNoSavedTemperatureChoiceGivesTheFirstTabThisUnitsTransducerSensor) {
  writeU32("SMAC", kOwn);
  H_DATABASE_vDeleteEntry(FCID("SNT1"));
  T_ETHERNET_vSetLinkFound(TRUE);
  s_bTransducerSensor = TRUE;
  send(notice("IFTS", 1));
  EXPECT_EQ(fetch("SNT1"), kOwn);
  EXPECT_EQ(fetch("ST1D") >> 16 & 0xFF, 0u);  // column 3: the transducer sensor
  // Without a network nothing is rebuilt.
  T_ETHERNET_vResetSourcesForTest();
  T_ETHERNET_vSetLinkFound(FALSE);
  send(notice("IFTS", 1));
  EXPECT_EQ(T_ETHERNET_psSourceList(NET_FIRST_TEMP_TAB)->pHeadItem, nullptr);
}

TEST_F(EthernetTask, ALanguageChangeRetextsEveryEntryKeepingChoiceAndGrey) {
  writeU32("SMAC", kOwn);
  T_ETHERNET_vAddNetSource("Peer", 11, 1, 0, 0x120003, TEMP_SOURCE, FALSE);
  NETSOURCE_ITEM *p = T_ETHERNET_psSourceList(NET_FIRST_TEMP_TAB)->pHeadItem;
  ASSERT_NE(p, nullptr);
  const std::string sText = p->col3Str;
  p->bSelected = TRUE;
  p->bGrayed = TRUE;
  std::strcpy(p->col3Str, "stale");
  send(notice("SLNG", 0));
  EXPECT_EQ(std::string(p->col3Str), sText);
  EXPECT_TRUE(p->bSelected);
  EXPECT_TRUE(p->bGrayed);
}

class EthernetTaskDeathTest : public EthernetTask {};

TEST_F(EthernetTaskDeathTest, ASecondOwnerOfTheMailboxKeyResetsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  H_DATABASE_bUpdateEverythingU32(FCID("TETH"), 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  EXPECT_EXIT(T_ETHERNET_vInitialize(), ::testing::ExitedWithCode(10), "");
  H_DATABASE_vDeleteEntry(FCID("TETH"));
}

}  // namespace
