// The source connections read a server's address and port from a directory item.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/source_questions.h"
#include "net/netsource_lists.h"
#include "settings/database.h"
#include "net/source_connections.h"
#include "sonar/transducer.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "net/net_messages.h"
#include "net/slp_client.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "test_environment.h"
#include "ui/editors/ipedit.h"

namespace {

// The message of tab n's pending question; "" when none is pending.
std::string pending(U32 u32Tab) {
  const ETH_DIALOG_CTRL *p = T_ETHERNET_psDialogCtrl(u32Tab);
  return p->bShown ? p->sText1 : "";
}

TEST(SourceConnections, AnItemsAddressAndPortAreReadAndMalformedOnesRefused) {
  const struct {
    const char *pcItem;
    bool bGood;
    U32 u32Port;
  } cases[] = {
      {"(service=client),(instance=base),(address=198.18.0.9),(port=49152),(unitname=A)", true, 49152},
      {"(service=client),(address=198.18.0.9)", false, 0},
      {"(service=client),(port=49152)", false, 0},
      {"(service=client),(address=198.18.0.300),(port=49152)", false, 0},
      {"(service=client),(address=198.18.0.9),(port=70000)", false, 0},
      {"(service=client),(address=198.18.0.9),(port=12x)", false, 0},
  };
  for (const auto &c : cases) {
    U32 u32Ip = 0, u32Port = 0;
    EXPECT_EQ(T_SLP_CLIENT_bGetServerFromMACFromItem(c.pcItem, 0, &u32Ip, &u32Port) == TRUE, c.bGood) << c.pcItem;
    if (c.bGood) {
      EXPECT_EQ(u32Ip, inet_addr("198.18.0.9"));
      EXPECT_EQ(u32Port, c.u32Port);
    }
  }
}

// The source lists follow the directory: each pass's items with their columns; a side-looking service of a unit
// with transducer 2 goes to the down-looking list; model 24 is never listed as sonar nor greyed; a sonar with no
// beam usable here is not listed; missing attributes read as 0 and "Unknown".
TEST(SourceConnections, AppearedAndVanishedItemsAddAndGreyTheSourceListEntries) {
  const U32 u32Beams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
  ASSERT_NE(u32Beams, 0u);
  const U32 u32Bit = u32Beams & (~u32Beams + 1);  // one beam this model supports
  const std::string sBeam = std::to_string(u32Bit);
  const std::string sNoBeam = std::to_string(~u32Beams & 0xFFu);
  const std::vector<std::string> items = {
      "(service=sonar2DStream),(instance=base),(unitname=A),(unitmodel=11),(transducer=1),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:03)",
      "(service=sonarZFStream),(instance=base),(unitname=B),(unitmodel=11),(transducer=2),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:04)",
      "(service=sonarZFStream),(instance=base),(unitname=C),(unitmodel=11),(transducer=5),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:05)",
      "(service=sonar2DStream),(instance=base),(unitname=D),(unitmodel=24),(transducer=1),(transducer-beams=" + sBeam +
          "),(macaddress=00:0c:2d:12:00:06)",
      "(service=sonar2DStream),(instance=base),(unitname=E),(unitmodel=11),(transducer=1),(transducer-beams=" +
          sNoBeam + "),(macaddress=00:0c:2d:12:00:07)",
      "(service=gpsStream),(instance=aux),(unitname=F),(unitmodel=11),(macaddress=00:0c:2d:12:00:08),(type=1),(fix=1)",
      "(service=temperatureStream),(instance=aux),(unitmodel=11),(source=1)",
      "(service=gpsStream),(instance=base),(unitname=D),(unitmodel=24),(macaddress=00:0c:2d:12:00:06),(type=0),(fix=0)",
      "(service=client),(instance=base),(unitname=G),(unitmodel=11),(macaddress=00:0c:2d:12:00:09)",
  };
  ServiceDirectoryType pDirectory = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(pDirectory, U_UTILS_strdup(s.c_str()));
  T_ETHERNET_vResetSourcesForTest();
  H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x000002, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_SLP_CLIENT_vUpdateMenus(pDirectory, TRUE);
  const struct {
    U32 u32Tab;
    std::vector<std::string> asEntries;  // name, identifier, column 3, grey after the vanishing
  } kLists[] = {
      {0, {"A 0x00120003 1 grey"}},
      {1, {"B 0x00120004 2 grey"}},
      {2, {"C 0x00120005 5 grey"}},
      {3, {}},
      {4, {"Unknown 0x01000000 1 grey"}},
      {7, {"Unknown 0xc1000000 1 grey"}},
      {8, {"D 0x00120006 0 ", "F 0x01120008 1 grey"}},
  };
  auto entries = [](U32 u32Tab) {
    NETSOURCE_ITEM a[8];
    std::vector<std::string> as;
    for (U32 i = 0, n = T_ETHERNET_u32CopyList(u32Tab, a, 8); i < n; ++i) {
      char ac[64];
      std::snprintf(ac, sizeof ac, "0x%08x %u %s", a[i].id, a[i].eCol3Val, a[i].bGrayed ? "grey" : "");
      as.push_back(std::string(a[i].sourceName) + " " + ac);
    }
    return as;
  };
  for (const auto &l : kLists) {
    std::vector<std::string> asAdded;
    for (const std::string &sEntry : l.asEntries) asAdded.push_back(sEntry.substr(0, sEntry.rfind(' ') + 1));
    EXPECT_EQ(entries(l.u32Tab), asAdded) << l.u32Tab;
  }
  T_SLP_CLIENT_vUpdateMenus(pDirectory, FALSE);
  for (const auto &l : kLists) EXPECT_EQ(entries(l.u32Tab), l.asEntries) << l.u32Tab;
  U_SERVICE_DIRECTORY_vFree(pDirectory);
}

}  // namespace

// ---- the connection manager, on the test clock ----

namespace {

constexpr U32 kOwnMac = 0x000002;
constexpr U32 kUnitA = 0x120003;  // at 198.18.0.3

void writeKey(FOURCHARID key, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(key, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void setGlobal(const std::vector<std::string> &items) {
  ServiceDirectoryType p = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(p, U_UTILS_strdup(s.c_str()));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(p);
}

std::string unitA(const char *pcService, const char *pcInstance, const char *pcPort, const char *pcMore = "") {
  char acMac[18];
  T_STARTUP_EDIT_vFormatMACValue(kUnitA, acMac);
  return std::string("(service=") + pcService + "),(instance=" + pcInstance + "),(address=198.18.0.3),(port=" +
         pcPort + "),(unitname=A),(unitmodel=11),(macaddress=" + acMac + ")" + pcMore;
}

// The requests and joins sent since the last call: "register <ip> <port> <userData> <userDataLocal>" (ip as
// dotted text) to the mailbox, "join <group> <port>" / "leave ..." to the multicast receiver.
std::vector<std::string> sent(MBOX mailbox) {
  std::vector<std::string> as;
  while (void *pv = L_MBOX_Receive(mailbox)) {
    const auto *p = static_cast<const NETWORK_REGISTER_4DATA_MESSAGE *>(pv);
    in_addr a = {};
    a.s_addr = p->ip;
    char ac[96];
    std::snprintf(ac, sizeof ac, "%s %s %u 0x%x %u", p->bRegister ? "register" : "unregister", inet_ntoa(a), p->port,
                  p->userData, p->userDataLocal);
    as.push_back(ac);
    H_MEMORY_vDumpMail(pv);
  }
  while (void *pv = L_MBOX_Receive(M_SUDPIN)) {
    const auto *p = static_cast<const MSG_SUDP_IN_REGISTER *>(pv);
    as.push_back(std::string(p->doRegister ? "join " : "leave ") + p->mcastAddress + " " + std::to_string(p->port));
    H_MEMORY_vDumpMail(pv);
  }
  return as;
}

void message(CMD_ID eCmd, U32 u32Row, U32 u32Reason = 0) {
  if (eCmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) {
    NETWORK_SERVER_CONNECT_MESSAGE m = {};
    m.header.Cmd = eCmd;
    m.eService = u32Row;
    T_SLP_CLIENT_vHandleSourceMessage(&m);
  } else {
    NETWORK_SERVER_CONNECTION_LOST_MESSAGE m = {};
    m.header.Cmd = eCmd;
    m.u32SourceEnum = DIA_SONAR_2D_SOURCE_LOST + u32Row;
    GMSG_vMakeSocketAddress(&m.sServerAddress, inet_addr("198.18.0.3"), 50688);
    m.eConnectionLostReason = u32Reason;
    T_SLP_CLIENT_vHandleSourceMessage(&m);
  }
}

const std::string kSonarA = "register 198.18.0.3 50688 0x" + [] {
  char ac[16];
  std::snprintf(ac, sizeof ac, "%x", FCID("SN2D"));
  return std::string(ac);
}();

// Unit A's service of a row chosen by its key, with the network up, and the row's first run; earlier sends dropped.
void chooseUnitA(FOURCHARID key, U32 u32Row, const char *pcService, const char *pcMore) {
  for (MBOX m : {M_PING, M_NMEA, M_WTEMP, M_SUDPIN}) sent(m);
  writeKey(FCID("SMAC"), kOwnMac);
  writeKey(key, kUnitA);
  setGlobal({unitA(pcService, "base", "50688", pcMore)});
  T_SLP_CLIENT_vSetNetworkUpForTest(TRUE);
  T_SLP_CLIENT_vLoadSourceSelection();
  T_SLP_CLIENT_bManageNetworkConnection(u32Row);
}

}  // namespace

TEST_RUN_APART(SourceConnectionsClock);

TEST(SourceConnectionsClock, ASonarChoiceRegistersJoinsRetriesConnectsIsLostAndIsReleasedForThisUnit) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  for (MBOX m : {M_PING, M_NMEA, M_WTEMP, M_SUDPIN}) sent(m);
  writeKey(FCID("SMAC"), kOwnMac);
  writeKey(FCID("SN2D"), 0xFFFFFFFF);
  setGlobal({unitA("sonar2DStream", "base", "50688", ",(transducer=1),(multicastaddress=239.0.0.3)")});
  T_SLP_CLIENT_vSetNetworkUpForTest(TRUE);
  T_SLP_CLIENT_vLoadSourceSelection();
  T_ETHERNET_vResetQuestions();
  // Nothing chosen before: the release carries address 0 and port 0; once settled nothing more is sent.
  T_SLP_CLIENT_bManageNetworkConnection(0);
  T_SLP_CLIENT_bManageNetworkConnection(0);
  EXPECT_EQ(sent(M_PING), std::vector<std::string>{"unregister 0.0.0.0 0 0x" + kSonarA.substr(kSonarA.rfind('x') + 1) + " 255"});
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_UNSELECTED);

  writeKey(FCID("SN2D"), kUnitA);
  T_SLP_CLIENT_bManageNetworkConnection(0);
  const std::vector<std::string> asRegister = {kSonarA + " 0", "leave 239.0.0.3 50880", "join 239.0.0.3 50880"};
  EXPECT_EQ(sent(M_PING), asRegister);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_REGISTER);
  PLATFORM_CLOCK_vAdvanceTestClockMs(5000);
  T_SLP_CLIENT_bManageNetworkConnection(0);
  EXPECT_TRUE(sent(M_PING).empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);  // 5,001 ms unanswered: sent again
  T_SLP_CLIENT_bManageNetworkConnection(0);
  EXPECT_EQ(sent(M_PING), asRegister);

  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0xFFFFFFFF);
  EXPECT_EQ(pending(0), "2D Sonar Source lost.");
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 0);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_CONNECTED);
  EXPECT_TRUE(T_SLP_CLIENT_bIsConnected(FCID("SN2D")));
  EXPECT_EQ(sent(M_PING), (std::vector<std::string>{"leave 239.0.0.3 50880", "join 239.0.0.3 50880"}));
  EXPECT_EQ(pending(0), "");  // withdrawn
  // A second connect changes nothing but withdraws the question again.
  T_ETHERNET_vShowDialog(DIA_SONAR_2D_SOURCE_LOST, 0xFFFFFFFF);
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 0);
  EXPECT_TRUE(sent(M_PING).empty());
  EXPECT_EQ(pending(0), "");

  message(CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE, 0, CONNECTION_LOST_DISCONNECT);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_TIMEOUT);
  EXPECT_EQ(pending(0), "2D Sonar Source lost.");
  T_SLP_CLIENT_bManageNetworkConnection(0);  // lost less than 60 s ago: registering while timed out
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_TIMEOUT_REGISTER);
  EXPECT_EQ(sent(M_PING), asRegister);

  // This unit's own sonar: unregister from A, leave its group, local.
  writeKey(FCID("SN2D"), kOwnMac);
  T_SLP_CLIENT_bManageNetworkConnection(0);
  EXPECT_EQ(sent(M_PING), (std::vector<std::string>{"unregister 198.18.0.3 50688 0x" +
                                                        kSonarA.substr(kSonarA.rfind('x') + 1) + " 0",
                                                    "leave 239.0.0.3 50880"}));
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_LOCAL);
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}

// Un-chosen and chosen again at once, the key changes twice but reads as the connected server in each notice; the
// ping task was switched off that connection by the choice, so the server is registered with again (once), while a
// tick of a settled row sends nothing.
TEST(SourceConnectionsClock, ASonarUnChosenAndChosenAgainBeforeItsNoticeIsRegisteredWithAgain) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  chooseUnitA(FCID("SN2D"), 0, "sonar2DStream", ",(transducer=1),(multicastaddress=239.0.0.3)");
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 0);
  ASSERT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_CONNECTED);
  sent(M_PING);
  T_SLP_CLIENT_bManageNetworkConnection(0);
  EXPECT_TRUE(sent(M_PING).empty());

  writeKey(FCID("SN2D"), 0xFFFFFFFF);
  writeKey(FCID("SN2D"), kUnitA);
  MESSAGE_NEW_DATA notice = {};
  notice.Header.Cmd = CMD_ID_NEW_DATA;
  notice.FourCharId = FCID("SN2D");
  notice.bValid = TRUE;
  for (int i = 0; i < 2; ++i) T_SLP_CLIENT_vHandleSourceMessage(&notice);
  const std::string sKey = kSonarA.substr(kSonarA.rfind('x') + 1);
  EXPECT_EQ(sent(M_PING), (std::vector<std::string>{"unregister 198.18.0.3 50688 0x" + sKey + " 0", kSonarA + " 0",
                                                    "leave 239.0.0.3 50880", "leave 239.0.0.3 50880",
                                                    "join 239.0.0.3 50880"}));
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_REGISTER);
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 0);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(0), CLIENT_STATE_REMOTE_CONNECTED);
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}

TEST(SourceConnectionsClock, TheAuxGpsAfterTheBaseReRegistersAndAGpsWithLocalDataStaysConnected) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  for (MBOX m : {M_PING, M_NMEA, M_WTEMP, M_SUDPIN}) sent(m);
  writeKey(FCID("SMAC"), kOwnMac);
  writeKey(FCID("SNGP"), kUnitA);
  setGlobal({unitA("gpsStream", "base", "50560"), unitA("gpsStream", "aux", "50560")});
  T_SLP_CLIENT_vSetNetworkUpForTest(TRUE);
  T_SLP_CLIENT_vLoadSourceSelection();
  T_SLP_CLIENT_bManageNetworkConnection(4);
  EXPECT_EQ(sent(M_NMEA), std::vector<std::string>{"register 198.18.0.3 50560 0x0 0"});
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 4);
  writeKey(FCID("SNGP"), 0x01000000u | kUnitA);
  T_SLP_CLIENT_bManageNetworkConnection(4);
  EXPECT_EQ(sent(M_NMEA), (std::vector<std::string>{"unregister 198.18.0.3 50560 0x0 1",
                                                    "register 198.18.0.3 50560 0x1 0"}));
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 4);
  T_ETHERNET_vResetQuestions();
  T_SLP_CLIENT_vSetLocalSourceAvailable(4, TRUE);
  NETWORK_SERVER_CONNECTION_LOST_MESSAGE m = {};
  m.header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
  m.u32SourceEnum = DIA_GPS_SOURCE_LOST;
  m.eConnectionLostReason = CONNECTION_LOST_DISCONNECT;
  T_SLP_CLIENT_vHandleSourceMessage(&m);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(4), CLIENT_STATE_REMOTE_CONNECTED);
  EXPECT_EQ(pending(NET_GPS_TAB), "");
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}

TEST(SourceConnectionsClock, AChoiceOfAUnitNeverFoundShowsTheNotFoundQuestion75sAfterStartOnce) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  writeKey(FCID("SMAC"), kOwnMac);
  writeKey(FCID("SNT1"), 0x00450006);
  for (const char *pc : {"SN2D", "SNZP", "SNZF", "S360", "SNGP", "SNT2", "SNT3", "SNT4"}) {
    writeKey(static_cast<U32>(pc[0]) | static_cast<U32>(pc[1]) << 8 | static_cast<U32>(pc[2]) << 16 |
                 static_cast<U32>(pc[3]) << 24,
             0xFFFFFFFF);
  }
  setGlobal({unitA("temperatureStream", "base", "50624", ",(source=0)")});
  T_SLP_CLIENT_vLoadSourceSelection();
  T_SLP_CLIENT_vRestartSourceCheckForTest(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
  T_ETHERNET_vResetQuestions();
  PLATFORM_CLOCK_vAdvanceTestClockMs(74999);
  T_SLP_CLIENT_vCheckForPeersAndWarn();
  EXPECT_EQ(pending(NET_FIRST_TEMP_TAB), "");
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  T_SLP_CLIENT_vCheckForPeersAndWarn();
  EXPECT_EQ(pending(NET_FIRST_TEMP_TAB), "TEMP1 Source not found.");
  T_ETHERNET_vDismissDialogByMessage(DIA_TEMP1_SOURCE_NOT_FOUND);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(5), CLIENT_STATE_REMOTE_DISCONNECTED);
  PLATFORM_CLOCK_vAdvanceTestClockMs(10000);
  T_SLP_CLIENT_vCheckForPeersAndWarn();
  EXPECT_EQ(pending(NET_FIRST_TEMP_TAB), "");  // once
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}

TEST(SourceConnectionsClock, A360ChoiceSendsNoRegisterRequestAndJoinsOnlyOnAConnect) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  chooseUnitA(FCID("S360"), 3, "sonar360Stream", ",(transducer=16),(multicastaddress=239.4.0.3)");
  EXPECT_TRUE(sent(M_PING).empty());
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(3), CLIENT_STATE_REMOTE_REGISTER);
  message(CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, 3);
  EXPECT_EQ(T_SLP_CLIENT_eRowStateForTest(3), CLIENT_STATE_REMOTE_CONNECTED);
  EXPECT_EQ(sent(M_PING), (std::vector<std::string>{"leave 239.4.0.3 50883", "join 239.4.0.3 50883"}));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
}
