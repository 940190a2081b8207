// The service-discovery client task stepped tick by tick on the test clock, inside a network namespace with the
// unit's address on "eth0": what it registers, the discovery cycle, the client monitor, the radar-master role,
// the network edges and the directory lookups. The mailboxes it sends to are read by the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/ioctl.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "namespaces.h"
#include "net/ethernet_address.h"
#include "net/ethernet_task.h"
#include "net/net_messages.h"
#include "net/service.h"
#include "net/service_directory.h"
#include "net/slp_client.h"
#include "net/source_connections.h"
#include "net/source_connections.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "slp/slp.h"
#include "ui/editors/ipedit.h"

namespace {

const char *const kOwn = "198.18.0.2";
constexpr U32 kOwnHost = 0xC6120002u;  // 198.18.0.2, host order

// What the address queries see: the interface running with its address or not, and "eth0:serv".
std::atomic<bool> s_bUp{true};
std::atomic<bool> s_bServ{false};
BOOLEAN request(const char *pcInterface, unsigned long ulRequest, U32 *pu32Answer) {
  const std::string s = pcInterface;
  if (ulRequest == SIOCGIFFLAGS) {
    if (s != "eth0") return FALSE;
    *pu32Answer = IFF_UP | (s_bUp ? IFF_RUNNING : 0);
    return TRUE;
  }
  if ((s == "eth0" && s_bUp) || (s == "eth0:serv" && s_bServ)) {
    *pu32Answer = s == "eth0" ? kOwnHost : 0xC6120004u;
    return TRUE;
  }
  return FALSE;
}

void writeU32(const char (&acKey)[5], U32 u32) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

std::vector<GENERIC_MESSAGE *> take(MBOX mailbox) {
  std::vector<GENERIC_MESSAGE *> v;
  while (void *p = L_MBOX_Receive(mailbox)) v.push_back(static_cast<GENERIC_MESSAGE *>(p));
  return v;
}
void drop(MBOX mailbox) {
  for (GENERIC_MESSAGE *p : take(mailbox)) H_MEMORY_vDumpMail(p);
}

std::vector<std::string> globalItems() {
  std::vector<std::string> v;
  ServiceDirectoryType p = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(p); ++i) v.push_back(U_SERVICE_DIRECTORY_u32GetItem(p, i));
  if (p != nullptr) U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(p);
  return v;
}

void setGlobal(const std::vector<std::string> &items) {
  ServiceDirectoryType p = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(p, U_UTILS_strdup(s.c_str()));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(p);
}

std::string clientItem(int nLast) {
  return "(service=client),(instance=base),(address=198.18.0." + std::to_string(nLast) +
         "),(port=49152),(unitname=U), (unitmodel=11), (macaddress=00:0c:2d:00:00:01)";
}

// The URLs of one type that a global search finds.
std::vector<std::string> found(const char *pcType) {
  std::vector<std::string> urls;
  SLPHandle h = nullptr;
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return urls;
  SLPFindSrvs(
      h, (std::string(pcType) + ".dravemont").c_str(), "", "",
      [](SLPHandle, const char *pcURL, unsigned short, SLPError err, void *pv) {
        if (err == SLP_OK) static_cast<std::vector<std::string> *>(pv)->push_back(pcURL);
        return SLP_TRUE;
      },
      &urls);
  SLPClose(h);
  return urls;
}

std::string attributesOf(const std::string &sURL) {
  std::string s;
  SLPHandle h = nullptr;
  if (SLPOpen("en", SLP_FALSE, &h) != SLP_OK) return s;
  SLPFindAttrs(
      h, sURL.c_str(), "", "",
      [](SLPHandle, const char *pcList, SLPError err, void *pv) {
        if (err == SLP_OK && pcList != nullptr) *static_cast<std::string *>(pv) = pcList;
        return SLP_FALSE;
      },
      &s);
  SLPClose(h);
  return s;
}

class SlpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bIsTestClock() && !PLATFORM_CLOCK_bUseTestClock(1000000000ull)) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    if (!m_spaces.permitted()) GTEST_SKIP() << m_spaces.error();
    ASSERT_TRUE(m_spaces.ready()) << m_spaces.error();
    ASSERT_TRUE(m_spaces.address(0, kOwn)) << m_spaces.error();
    s_bUp = true;
    s_bServ = false;
    T_ETHERNET_vSetInterfaceRequest(request);
    writeU32("CCST", 3);
    writeU32("SMAC", 0x000002);
    writeU32("ITXD", 0xFFFFFFFF);  // no transducer
    writeU32("GPSE", 0);
    writeU32("GPSI", 0);
    for (MBOX m : {M_PING, M_WTEMP, M_NMEA, M_ETHERNET, M_SUDPIN}) drop(m);
    T_SLP_CLIENT_vResetForTest();
  }
  void TearDown() override {
    T_SLP_CLIENT_vResetForTest();
    T_ETHERNET_vSetInterfaceRequest(nullptr);
    for (MBOX m : {M_PING, M_WTEMP, M_NMEA, M_ETHERNET, M_SUDPIN, M_SLPCLIENT}) drop(m);
  }
  // Runs the body in the namespace with the task started; SLP forgets everything at the end.
  void inNamespace(const std::function<void()> &body) {
    m_spaces.in(0, [&] {
      T_SLP_CLIENT_vStartUp();
      body();
      T_SLP_CLIENT_vResetForTest();
      SLPShutdown();
    });
  }
  // One poll period on the test clock, then the tick.
  static void tick(int nTicks = 1) {
    for (int n = 0; n < nTicks; ++n) {
      PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
      T_SLP_CLIENT_vPollTick();
    }
  }
  NetNamespaces m_spaces;
};

TEST_F(SlpClient, TheUnitRegistersItsServicesWithTheirTextsAndASonarServiceFollowsTheTransducer) {
  writeU32("SSTS", 1);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SSEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  writeU32("ITXD", 0xFFFFFFFF);  // no transducer
  inNamespace([] {
    tick(2);  // the ready address, then the edge up and the first pass
    EXPECT_TRUE(found("service:sonar2DStream").empty());
    const std::vector<std::string> clients = found("service:client");
    ASSERT_EQ(clients, std::vector<std::string>{"service:client.dravemont://198.18.0.2:49152/base"});
    char acMac[24];
    T_STARTUP_EDIT_vFormatMACAddress(acMac);
    const std::string sAttrs = attributesOf(clients[0]);
    EXPECT_EQ(sAttrs.rfind("(service=client),(instance=base),(address=198.18.0.2),(port=49152),(unitname=", 0), 0u)
        << sAttrs;
    EXPECT_NE(sAttrs.find("), (unitmodel=11), (macaddress=" + std::string(acMac) + ")"), std::string::npos) << sAttrs;
    // No receiver yet; the internal one, with no fix, at the next refresh.
    EXPECT_TRUE(found("service:gpsStream").empty());
    writeU32("GPSI", 1);

    // A transducer: registered at the next refresh, on the tick after 15 s have passed; unplugged: deregistered
    // at the one after.
    writeU32("ITXD", 1);
    tick(16);
    EXPECT_TRUE(found("service:sonar2DStream").empty());
    tick();
    const std::vector<std::string> sonar = found("service:sonar2DStream");
    ASSERT_EQ(sonar.size(), 1u);
    const std::string sSonar = attributesOf(sonar[0]);
    EXPECT_NE(sSonar.find("),(unitmodel=11),(transducer=1),(transducer-beams="), std::string::npos) << sSonar;
    EXPECT_NE(sSonar.find(",(multicastaddress=239.0.0.2)"), std::string::npos) << sSonar;
    EXPECT_EQ(sSonar.find(", "), std::string::npos) << sSonar;
    const std::vector<std::string> gps = found("service:gpsStream");
    ASSERT_EQ(gps, std::vector<std::string>{"service:gpsStream.dravemont://198.18.0.2:50560/aux"});
    const std::string sGps = attributesOf(gps[0]);
    EXPECT_EQ(sGps.substr(sGps.size() - std::string("(type=1),(fix=1)").size()), "(type=1),(fix=1)") << sGps;
    writeU32("GPSI", 0);
    writeU32("ITXD", 0xFFFFFFFF);
    tick(17);
    EXPECT_TRUE(found("service:sonar2DStream").empty());
  });
}

TEST_F(SlpClient, ARadarMasterInStartUpRetriesEveryTickAndTheRoleFollowsTheAlias) {
  inNamespace([] {
    s_bServ = true;
    writeU32("CCST", 1);
    tick(3);
    EXPECT_TRUE(found("service:radarMaster").empty());
    writeU32("CCST", 4);
    tick();
    const std::vector<std::string> masters = found("service:radarMaster");
    ASSERT_EQ(masters.size(), 1u);
    EXPECT_EQ(attributesOf(masters[0]).find("(multicastaddress=239.1.0.2),(unitState=Simulation)") != std::string::npos,
              true)
        << attributesOf(masters[0]);
    s_bServ = false;
    tick();
    EXPECT_TRUE(found("service:radarMaster").empty());
    s_bServ = true;
    tick();
    EXPECT_EQ(found("service:radarMaster").size(), 1u);

    // Shut down: every service of the unit is withdrawn.
    auto *pShutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pShutdown->Cmd = CMD_ID_SHUTDOWN;
    T_SLP_CLIENT_vHandleMessage(pShutdown);
    EXPECT_TRUE(found("service:radarMaster").empty());
    EXPECT_TRUE(found("service:client").empty());
  });
}

// The radar master's alias in start-up keeps every pass incomplete, so no discovery replaces the test's
// directory: the client monitor works on it alone.
TEST_F(SlpClient, AClientGoneFor40sIsReportedOnceToPingTemperatureAndNmeaAndATenthIsNotMonitored) {
  inNamespace([] {
    s_bServ = true;
    writeU32("CCST", 1);
    tick(2);  // the network edge empties the directory
    setGlobal({clientItem(5), clientItem(6)});
    tick();
    // 5 leaves; 6 stays in view.
    setGlobal({clientItem(6)});
    tick(40);
    EXPECT_TRUE(take(M_PING).empty());
    tick();
    const U32 u32Five = inet_addr("198.18.0.5");
    for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) {
      std::vector<GENERIC_MESSAGE *> msgs = take(m);
      ASSERT_EQ(msgs.size(), 1u) << m;
      EXPECT_EQ(msgs[0]->Cmd, CMD_ID_CLIENT_MONITOR_TIMEOUT);
      const auto *p = reinterpret_cast<MSG_GMSG_DISCONNECT *>(msgs[0]);
      EXPECT_EQ(p->Address.uAddr.SocketAddress.u32Address, u32Five);
      EXPECT_EQ(p->Address.uAddr.SocketAddress.u32Port, 49152u);
      H_MEMORY_vFree(msgs[0]);
    }
    tick(5);
    EXPECT_TRUE(take(M_PING).empty()) << "reported once";

    // 5 comes back in the same entry, and eight more clients fill the list; the tenth is never monitored.
    std::vector<std::string> items = {clientItem(6), clientItem(5)};
    for (int n = 10; n < 18; ++n) items.push_back(clientItem(n));
    setGlobal(items);
    tick();
    setGlobal({});
    tick(41);
    std::vector<U32> reported;
    for (GENERIC_MESSAGE *p : take(M_PING)) {
      reported.push_back(reinterpret_cast<MSG_GMSG_DISCONNECT *>(p)->Address.uAddr.SocketAddress.u32Address);
      H_MEMORY_vFree(p);
    }
    drop(M_WTEMP);
    drop(M_NMEA);
    ASSERT_EQ(reported.size(), 9u);  // 6, 5 and seven of the eight others
    EXPECT_EQ(reported[0], u32Five);
    EXPECT_EQ(reported[1], inet_addr("198.18.0.6"));
    EXPECT_EQ(reported[8], inet_addr("198.18.0.16"));
  });
}

TEST_F(SlpClient, TheDiscoveryCycleKeepsTheLastDirectoryWhenNothingIsFoundAndStartsEmptyWhenTheNetworkReturns) {
  inNamespace([] {
    tick();
    EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), nullptr) << "none before the first cycle";
    // The edge, the ten states of the cycle: the unit's own client service.
    tick(11);
    std::vector<GENERIC_MESSAGE *> events = take(M_ETHERNET);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->Cmd, CMD_ID_ETHERNET_EVENT);
    EXPECT_EQ(reinterpret_cast<MSG_ETHERNET_EVENT *>(events[0])->eEvent, ETHERNET_EVENT_ADDRESS_READY);
    H_MEMORY_vFree(events[0]);
    const std::vector<std::string> first = globalItems();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back().rfind("(service=client),(instance=base),(address=198.18.0.2),(port=49152),", 0), 0u);

    // Down: the multicast receiver is reset once. With the unit's registration gone, a cycle that finds
    // nothing keeps the last directory.
    s_bUp = false;
    tick();
    std::vector<GENERIC_MESSAGE *> resets = take(M_SUDPIN);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0]->Cmd, CMD_ID_SUDP_IN_MULTICAST_RESET);
    H_MEMORY_vFree(resets[0]);
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    SLPDereg(h, "service:client.dravemont://198.18.0.2:49152/base", [](SLPHandle, SLPError, void *) {}, nullptr);
    SLPClose(h);
    tick(12);
    EXPECT_EQ(globalItems(), first);
    EXPECT_TRUE(take(M_SUDPIN).empty());

    // Back up: the directory is empty until a whole cycle found something, and the event goes once more.
    s_bUp = true;
    tick();
    EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), nullptr);
    events = take(M_ETHERNET);
    ASSERT_EQ(events.size(), 1u);
    H_MEMORY_vFree(events[0]);
    for (int n = 0; n < 40 && globalItems().empty(); ++n) tick();
    EXPECT_EQ(globalItems(), first);
    EXPECT_TRUE(take(M_ETHERNET).empty());
  });
}

}  // namespace

// Lookups in a directory of the test's own; no network needed.
TEST(SlpClientLookups, TheRowsAttributesAndTheRadarMasterAreReadFromTheGlobalDirectory) {
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
  const U32 u32Server = inet_addr("198.18.0.9");
  EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(u32Server, 50688, 0), 0u);
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(u32Server), 0xFFFFFFFFu);
  char acServer[16] = "x", acGroup[16] = "x";
  U32 u32State = 0;
  EXPECT_FALSE(T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32State));
  setGlobal({
      "(service=sonar2DStream),(instance=base),(address=198.18.0.9),(port=50688),(transducer=3),(transducer-beams=5),"
      "(macaddress=00:0c:2d:01:02:03)",
      "(service=sonar2DStream),(instance=base),(address=198.18.0.9),(port=50688),(transducer=4)",
      "(service=sonarZPStream),(instance=base),(address=198.18.0.9),(port=50688),(transducer=6)",
      "(service=radarMaster),(instance=base),(address=198.18.0.9),(port=50112),(unitState=Normal)",
  });
  const struct {
    U32 u32Port, u32Row, u32Transducer, u32Beams;
  } cases[] = {
      {50688, 0, 4, 0},  // the last match counts, and it has no beams
      {50688, 1, 6, 0}, {50689, 0, 0, 0}, {50688, 2, 0, 0}, {50688, 9, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(u32Server, c.u32Port, c.u32Row), c.u32Transducer) << c.u32Row;
    EXPECT_EQ(T_SLP_CLIENT_u32GetSupportedBeams(u32Server, c.u32Port, c.u32Row), c.u32Beams) << c.u32Row;
  }
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(u32Server), 0x010203u);
  EXPECT_EQ(T_SLP_CLIENT_u32GetMACFromAddress(inet_addr("198.18.0.8")), 0xFFFFFFFFu);
  ASSERT_TRUE(T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32State));
  EXPECT_STREQ(acServer, "198.18.0.9");
  EXPECT_STREQ(acGroup, "0.0.0.0");
  EXPECT_EQ(u32State, 3u);

  // A peer's sixteen-character address texts are cut to fifteen and ended.
  setGlobal({"(service=radarMaster),(address=1234567890123456),(multicastaddress=239.255.255.2550),"
             "(unitState=Simulation)"});
  std::memset(acServer, 'x', sizeof acServer);
  std::memset(acGroup, 'x', sizeof acGroup);
  ASSERT_TRUE(T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32State));
  EXPECT_STREQ(acServer, "123456789012345");
  EXPECT_STREQ(acGroup, "239.255.255.255");
  EXPECT_EQ(u32State, 4u);
  setGlobal({"(service=radarMaster),(address=198.18.0.9)"});
  EXPECT_FALSE(T_SLP_CLIENT_bFindRadarMasterService(acServer, acGroup, &u32State));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);

  drop(M_SUDPIN);
  ASSERT_TRUE(T_SLP_CLIENT_bRegisterForRadarMulticast("239.1.0.9.and.more", 50881, TRUE));
  std::vector<GENERIC_MESSAGE *> msgs = take(M_SUDPIN);
  ASSERT_EQ(msgs.size(), 1u);
  const auto *pReg = reinterpret_cast<MSG_SUDP_IN_REGISTER *>(msgs[0]);
  EXPECT_EQ(pReg->mailBox, 64u);
  EXPECT_EQ(pReg->port, 50881u);
  EXPECT_STREQ(pReg->mcastAddress, "239.1.0.9.and.m");
  H_MEMORY_vFree(msgs[0]);
}

// Navigation sharing: with 'SEND' on, every other unit's "navigation" service of instance "base" gets a register
// request to the navigation task, a vanished one an unregister; turning it off sends one unregister with
// address 0 and port 0 and withdraws the unit's own service.
TEST_F(SlpClient, NavigationSharingRegistersWithOtherUnitsNavigationServicesWhileSendIsOn) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  inNamespace([] {
    s_bServ = true;
    writeU32("CCST", 1);  // the radar master in start-up keeps the test's directory (see above)
    tick(2);
    const std::string sPeer =
        "(service=navigation),(instance=base),(address=198.18.0.3),(port=50816),(macaddress=00:0c:2d:00:00:03)";
    const std::vector<std::string> items = {
        sPeer,
        "(service=navigation),(instance=base),(address=198.18.0.2),(port=50816),(macaddress=00:0c:2d:00:00:02)",
        "(service=navigation),(instance=aux),(address=198.18.0.4),(port=50816),(macaddress=00:0c:2d:00:00:04)",
        "(service=navigation),(instance=base),(address=198.18.0.5),(macaddress=00:0c:2d:00:00:05)",
        "(service=client),(instance=base),(address=198.18.0.6),(port=49152),(macaddress=00:0c:2d:00:00:06)"};
    setGlobal(items);
    auto handleNotices = [] {
      while (void *pv = L_MBOX_Receive(M_SLPCLIENT)) T_SLP_CLIENT_vHandleMessage(pv);
    };
    auto requests = [] {
      std::vector<NETWORK_REGISTER_4DATA_MESSAGE> v;
      for (GENERIC_MESSAGE *p : take(M_NAV)) {
        EXPECT_EQ(p->Cmd, CMD_ID_NETWORK_REGISTER_4DATA);
        v.push_back(*reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(p));
        H_MEMORY_vDumpMail(p);
      }
      return v;
    };
    handleNotices();
    drop(M_NAV);

    // Off: an appearing service is left alone.
    ServiceDirectoryType pPeer = U_SERVICE_DIRECTORY_pNew();
    U_SERVICE_DIRECTORY_bAddElement(pPeer, U_UTILS_strdup(sPeer.c_str()));
    T_SLP_CLIENT_vUpdateMenus(pPeer, TRUE);
    EXPECT_TRUE(requests().empty());

    // On: the directory's one other unit is asked, and the own service is announced at the next tick.
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    handleNotices();
    std::vector<NETWORK_REGISTER_4DATA_MESSAGE> v = requests();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].bRegister);
    EXPECT_EQ(v[0].ip, inet_addr("198.18.0.3"));
    EXPECT_EQ(v[0].port, 50816u);
    EXPECT_EQ(v[0].userData, 0u);
    EXPECT_EQ(v[0].userDataLocal, 0u);
    tick();
    EXPECT_EQ(found("service:navigation"),
              std::vector<std::string>{"service:navigation.dravemont://198.18.0.2:50816/base"});

    // The peer vanishes: unregistered.
    T_SLP_CLIENT_vUpdateMenus(pPeer, FALSE);
    v = requests();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bRegister);
    EXPECT_EQ(v[0].ip, inet_addr("198.18.0.3"));

    // Off again: one unregister with no server, and the own service goes.
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    handleNotices();
    v = requests();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].bRegister);
    EXPECT_EQ(v[0].ip, 0u);
    EXPECT_EQ(v[0].port, 0u);
    tick();
    EXPECT_TRUE(found("service:navigation").empty());
    U_SERVICE_DIRECTORY_vFree(pPeer);
  });
  drop(M_NAV);
}
