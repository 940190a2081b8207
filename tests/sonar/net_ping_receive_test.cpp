// The network sonar receiver: registration with a sonar server from the ping task, the source switch of a class,
// and the stream datagrams turned into pings for processing; sends read back from the routing layer's recording double.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "service_directory_util.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/queue.h"
#include "kernel/tick.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "ping_test_util.h"
#include "run_apart.h"
#include "settings/database.h"
#include "sonar/net_ping_receive.h"
#include "sonar/ping_exchange.h"
#include "sonar/ping_server.h"
#include "sonar/ping_source.h"
#include "sonar/ping_state.h"
#include "sonar/transducer.h"
#include "ui/startup/startup.h"

TEST_RUN_APART(NetPingReceive);

namespace {

constexpr U32 kServer = 0x0900000A;  // 10.0.0.9
constexpr U32 kOther = 0x0A00000A;   // 10.0.0.10
constexpr U32 kOwnMac = 0x123456;

void writeU32(FOURCHARID Id, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(Id, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
U32 fetch(FOURCHARID Id) {
  U32 u32 = 0xDEADBEEF;
  H_DATABASE_bFetchU32(Id, &u32, nullptr, nullptr);
  return u32;
}

std::vector<GENERIC_MESSAGE *> take(MBOX m) {
  std::vector<GENERIC_MESSAGE *> list;
  while (void *pv = L_MBOX_Receive(m)) list.push_back(static_cast<GENERIC_MESSAGE *>(pv));
  return list;
}

BOOLEAN connect(BOOLEAN bRegister, U32 u32Ip, U32 u32UserData) {
  NETWORK_REGISTER_4DATA_MESSAGE msg{};
  msg.header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  msg.bRegister = bRegister;
  msg.ip = u32Ip;
  msg.port = SONAR_SERVER_PORT;
  msg.userData = u32UserData;
  return T_NET_PING_RECEIVE_bHandleServerConnection(&msg);
}

// A datagram of the group as the segmented-UDP receiver delivers it; the test keeps the message.
struct Datagram {
  MSG_SUDP_IN_RECEIVE msg{};
  Datagram(const char *pcGroup, U8 u8Beam, U32 u32Hertz, U32 u32Samples, U32 u32Carried = 0xFFFFFFFF) {
    PING_DESCRIPTOR ping{};
    ping.Beam = u8Beam;
    ping.u32NumberOfSamples = u32Samples;
    ping.u32TransmitFrequencyHertz = u32Hertz;
    ping.bSimulated = TRUE;
    ping.SimulatedFishList.u8NumberOfTargets = 3;
    ping.SimulatedFishList.bSimulatedFishList = TRUE;
    const U32 u32Length = PING_IMAGE_SIZE + (u32Carried == 0xFFFFFFFF ? u32Samples : u32Carried);
    auto *pu8 = static_cast<U8 *>(H_MEMORY_pvMalloc(u32Length));
    S_PING_vWriteImage(&ping, pu8);
    for (U32 i = PING_IMAGE_SIZE; i < u32Length; ++i) pu8[i] = static_cast<U8>(i);
    msg.header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    msg.cpMessageBody = reinterpret_cast<char *>(pu8);
    msg.u32MessageLength = u32Length;
    std::strncpy(msg.mcastAddress, pcGroup, sizeof msg.mcastAddress - 1);
  }
  // Handled; the processed descriptor (returned to the pool here) or null when dropped.
  bool processed(PING_DESCRIPTOR *pCopy = nullptr) {
    T_NET_PING_RECEIVE_vHandleMessage(&msg);
    EXPECT_EQ(msg.cpMessageBody, nullptr) << "the body is freed";
    bool bProcessed = false;
    for (GENERIC_MESSAGE *p : take(M_PROCESS)) {
      bProcessed = true;
      if (pCopy != nullptr) *pCopy = *static_cast<PING_MESSAGE *>(static_cast<void *>(p))->pReturnDescriptor;
      PING_TEST_vReturnMessage(p);
    }
    return bProcessed;
  }
};

class NetPingReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    PING_TEST_vFreshPingTask();
    T_NET_PING_RECEIVE_vResetForTest();
    PING_TEST_vFreshSonarState();
    writeU32(FCID("SMAC"), kOwnMac);
    takeSent();
    for (MBOX m : {M_SLPCLIENT, M_PROCESS, M_PING}) {
      for (GENERIC_MESSAGE *p : take(m)) H_MEMORY_vDumpMail(p);
    }
  }
  void TearDown() override {
    GMSG_DOUBLE_vFailSendsTo(kServer, FALSE);
    for (GENERIC_MESSAGE *p : take(M_PROCESS)) PING_TEST_vReturnMessage(p);
    for (MBOX m : {M_SLPCLIENT, M_PING}) {
      for (GENERIC_MESSAGE *p : take(m)) H_MEMORY_vDumpMail(p);
    }
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), static_cast<ERC>(PING_POOL_SIZE)) << "every descriptor back in the pool";
  }
  static void connected(U16 n) {
    GMSG_ADDRESS server{};
    GMSG_vMakeSocketAddress(&server, kServer, SONAR_SERVER_PORT);
    U_PING_vSetServerAddress(server, n);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, n);
  }
};

TEST_F(NetPingReceive, ARegistrationNamesItsClassByKeyUnregistersTheOldServerAndReportsTheOutcome) {
  EXPECT_FALSE(connect(TRUE, kServer, 0x1234));
  EXPECT_TRUE(takeSent().empty());
  EXPECT_TRUE(take(M_SLPCLIENT).empty());

  EXPECT_TRUE(connect(TRUE, kServer, FCID("SNZP")));
  std::vector<Sent> sent = takeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].u32To, kServer);
  EXPECT_EQ(sent[0].id, GMSG_ID_SONAR_REQUEST_DATA);
  EXPECT_EQ(sent[0].words, (std::vector<U32>{1, 1, 55000, 1}));
  EXPECT_EQ(U_PING_eGetNetworkClientState(1), NETWORK_CLIENT_STATE_REGISTER);
  std::vector<GENERIC_MESSAGE *> reports = take(M_SLPCLIENT);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0]->Cmd, CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE);
  const auto *pSuccess = reinterpret_cast<NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(reports[0]);
  EXPECT_EQ(pSuccess->eServiceSel, 1u);
  EXPECT_EQ(pSuccess->eConnectionSuccessReason, 2u);
  EXPECT_EQ(pSuccess->sServerAddress.uAddr.SocketAddress.u32Address, kServer);
  H_MEMORY_vDumpMail(reports[0]);

  // Another server for the class: the first one hears its unregistration first.
  EXPECT_TRUE(connect(TRUE, kOther, FCID("SNZP")));
  sent = takeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].u32To, kServer);
  EXPECT_EQ(sent[0].words, (std::vector<U32>{1, 0, 0, 1}));
  EXPECT_EQ(sent[1].u32To, kOther);
  EXPECT_EQ(sent[1].words, (std::vector<U32>{1, 1, 55000, 1}));
  for (GENERIC_MESSAGE *p : take(M_SLPCLIENT)) H_MEMORY_vDumpMail(p);

  // A request that cannot be sent: the loss is reported and the class keeps its state.
  GMSG_DOUBLE_vFailSendsTo(kServer, TRUE);
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_DISCONNECTED, 0);
  EXPECT_FALSE(connect(TRUE, kServer, FCID("SN2D")));
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_DISCONNECTED);
  reports = take(M_SLPCLIENT);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0]->Cmd, CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  const auto *pLost = reinterpret_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(reports[0]);
  EXPECT_EQ(pLost->u32SourceEnum, 10u);
  EXPECT_EQ(pLost->eConnectionLostReason, 2u);
  H_MEMORY_vDumpMail(reports[0]);
}

TEST_F(NetPingReceive, OnlyPingsOfAConnectedClassOnBeamsZeroToThreeReachProcessingAsUnsimulatedPings) {
  connected(1);
  // A tick of 0 reads as "never": the process may still be in its first millisecond.
  while (H_TICK_u32ReadFreeRunningTimerInMilliSeconds() == 0) sched_yield();
  for (U8 u8Beam : {0, 1, 2, 3}) {
    Datagram d("239.2.0.9", u8Beam, 200000, 1000);
    PING_DESCRIPTOR copy{};
    EXPECT_TRUE(d.processed(&copy)) << static_cast<int>(u8Beam);
    EXPECT_EQ(copy.Beam, u8Beam);
    EXPECT_EQ(copy.u32NumberOfSamples, 1000u);
    EXPECT_EQ(copy.pu8RawSonarData[0], static_cast<U8>(PING_IMAGE_SIZE));
    EXPECT_FALSE(copy.bSimulated);
    EXPECT_EQ(copy.SimulatedFishList.u8NumberOfTargets, 0u);
    EXPECT_FALSE(copy.SimulatedFishList.bSimulatedFishList);
  }
  EXPECT_NE(T_NET_PING_RECEIVE_u32LastUpdateTick(1), 0u);
  EXPECT_EQ(T_NET_PING_RECEIVE_u32LastUpdateTick(4), 0u);
  struct Case {
    const char *pcWhy;
    const char *pcGroup;
    U8 u8Beam;
    U32 u32Samples, u32Carried;
  };
  for (const Case &c : {Case{"the blended beam", "239.2.0.9", 4, 100, 100},
                        Case{"no beam", "239.2.0.9", 0xFF, 100, 100},
                        Case{"a class not connected", "239.0.0.9", 0, 100, 100},
                        Case{"not a sonar group", "239.3.0.9", 0, 100, 100},
                        Case{"more samples than carried", "239.2.0.9", 0, 100, 99},
                        Case{"more samples than asked for", "239.2.0.9", 0, PING_MAX_SAMPLES + 1, 10}}) {
    Datagram d(c.pcGroup, c.u8Beam, 200000, c.u32Samples, c.u32Carried);
    EXPECT_FALSE(d.processed()) << c.pcWhy;
  }
  // A body shorter than the descriptor image.
  Datagram shortBody("239.2.0.9", 0, 200000, 0);
  shortBody.msg.u32MessageLength = PING_IMAGE_SIZE - 1;
  EXPECT_FALSE(shortBody.processed());
  // Playback takes no network pings.
  U_PING_vSetSystemState(STATE_PLAYBACK);
  Datagram played("239.2.0.9", 0, 200000, 100);
  EXPECT_FALSE(played.processed());
}

TEST_F(NetPingReceive, TheFirstDatagramsAfterARegistrationOnlyWriteTheClassTransducer) {
  struct Case {
    const char *pcClass;
    FOURCHARID classKey;
    const char *pcGroup;
    U32 u32Written;  // the index of the transducer key
  };
  const FOURCHARID aTransducerKeys[] = {FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YST4")};
  TEST_vSetSonarServices(kServer, 7);
  for (const Case &c : {Case{"2-D", FCID("SN2D"), "239.0.0.9", 0}, Case{"down-looking", FCID("SNZP"), "239.2.0.9", 1},
                        Case{"360", FCID("S360"), "239.4.0.9", 3}}) {
    ASSERT_TRUE(connect(TRUE, kServer, c.classKey)) << c.pcClass;
    for (GENERIC_MESSAGE *p : take(M_SLPCLIENT)) H_MEMORY_vDumpMail(p);
    for (FOURCHARID key : aTransducerKeys) writeU32(key, 0);
    Datagram d(c.pcGroup, 0, 200000, 100);
    EXPECT_FALSE(d.processed()) << c.pcClass;
    for (U32 n = 0; n < 4; ++n) {
      EXPECT_EQ(fetch(aTransducerKeys[n]), n == c.u32Written ? 7u : 0u) << c.pcClass << " YST" << n + 1;
    }
  }
  TEST_vSetSonarServices(kServer, 0);
}

// The sonar views are offered unless a networked unit without a working transducer has a local 2-D or
// down-looking class and is not playing back.
TEST_F(NetPingReceive, TheSonarViewsAreOfferedUnlessANetworkedUnitWithoutTransducerKeepsALocalClass) {
  struct Case {
    const char *pcWhy;
    bool bNetwork;
    U32 u32Detected;  // 'ITXD'
    bool bSonarOn;
    NETWORK_CLIENT_STATE e2D, eZP;
    bool bPlayback;
    bool bOffered;
  };
  const NETWORK_CLIENT_STATE kLocal = NETWORK_CLIENT_STATE_LOCAL, kConnected = NETWORK_CLIENT_STATE_CONNECTED;
  for (const Case &c : {Case{"no transducer, local 2-D class", true, 0, true, kLocal, kConnected, false, false},
                        Case{"no transducer, local down-looking class", true, 0, true, kConnected, kLocal, false,
                             false},
                        Case{"transducer unknown", true, 0xFFFFFFFF, true, kLocal, kLocal, false, false},
                        Case{"transducer, but sonar switched off", true, 1, false, kLocal, kLocal, false, false},
                        Case{"both classes from the network", true, 0, true, kConnected, kConnected, false, true},
                        Case{"a transducer", true, 1, true, kLocal, kLocal, false, true},
                        Case{"not on a network", false, 0, true, kLocal, kLocal, false, true},
                        Case{"playback", true, 0, true, kLocal, kLocal, true, true}}) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SFEF"), c.bNetwork ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SSEN"), c.bSonarOn ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NO_TIMEOUT);
    writeU32(FCID("ITXD"), c.u32Detected);
    U_PING_vSetNetworkClientState(c.e2D, SONAR_SOURCE_2D);
    U_PING_vSetNetworkClientState(c.eZP, SONAR_SOURCE_ZP);
    U_PING_vSetPlayback(c.bPlayback ? TRUE : FALSE);
    H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), c.bOffered ? FALSE : TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_NO_TIMEOUT);
    T_NET_PING_RECEIVE_vSetSonarViewEnable();
    BOOLEAN bOffered = !c.bOffered;
    H_DATABASE_bFetchBoolean(FCID("ISEN"), &bOffered, nullptr, nullptr);
    EXPECT_EQ(bOffered != FALSE, c.bOffered) << c.pcWhy;
  }
  U_PING_vSetPlayback(FALSE);
}

TEST_F(NetPingReceive, TwelveTwoDDatagramsGiveOneDepthReportAndFrequenciesTheModelLacksAreDropped) {
  connected(0);
  takeSent();
  for (int n = 1; n <= 24; ++n) {
    Datagram d("239.0.0.9", 0, 200000, 100);
    EXPECT_TRUE(d.processed());
    const std::vector<Sent> sent = takeSent();
    EXPECT_EQ(sent.size(), n % 12 == 0 ? 1u : 0u) << n;
    if (!sent.empty()) {
      EXPECT_EQ(sent[0].u32To, kServer);
      EXPECT_EQ(sent[0].id, GMSG_ID_SONAR_PING_DEPTH_DATA);
    }
  }
  ASSERT_EQ(S_TRANSDUCER_u32GetBeamsSupportedByModel() & 0x8, 0u) << "a model without the 455 kHz beam";
  Datagram wide("239.0.0.9", 1, 455000, 100);
  EXPECT_FALSE(wide.processed());
  Datagram low("239.0.0.9", 1, 50000, 100);
  EXPECT_EQ(low.processed(), (S_TRANSDUCER_u32GetBeamsSupportedByModel() & 0x4) != 0);
}

TEST_F(NetPingReceive, NoFreeDescriptorDropsTheDatagram) {
  connected(0);
  std::vector<PING_DESCRIPTOR *> held;
  PING_DESCRIPTOR *pPing = nullptr;
  while (L_QUEUE_Get(Q_PING, &pPing) == 0) held.push_back(pPing);
  Datagram d("239.0.0.9", 0, 200000, 100);
  EXPECT_FALSE(d.processed());
  for (PING_DESCRIPTOR *p : held) L_QUEUE_Put(Q_PING, &p);
}

TEST_F(NetPingReceive, ChoosingThisUnitsOwnMacReturnsAConnectedClassToLocalWithTheMasksFromItsTransducer) {
  struct Case {
    U32 u32Elements;  // 'SSES'
    U32 u32Elpm;      // 'ELPM' after
  };
  for (const Case &c : {Case{0x1, 0x1}, Case{0x2, 0x0}}) {
    connected(0);
    writeU32(FCID("SSES"), c.u32Elements);
    writeU32(FCID("ELPM"), 0);
    writeU32(FCID("ENPM"), 0x3);
    T_NET_PING_RECEIVE_vUpdateSonarSource(kOwnMac, 0);
    EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_LOCAL);
    EXPECT_EQ(fetch(FCID("ELPM")), c.u32Elpm);
    EXPECT_EQ(fetch(FCID("ENPM")), 0x2u);
  }
  // Another unit's source leaves a connected class as it is.
  connected(0);
  T_NET_PING_RECEIVE_vUpdateSonarSource(0x654321, 0);
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_CONNECTED);
}

// The ping task drops its server (as at shut-down) and takes it again while the receive task takes the server's
// pings and reports depths to it: each report goes to the server or to none, never elsewhere (ThreadSanitizer
// also sees the address taken on both tasks).
TEST_F(NetPingReceive, TheServerIsDroppedOnThePingTaskWhileItsPingsArrive) {
  connected(0);
  takeSent();
  std::atomic<bool> bDone{false};
  std::thread pingTask([&] {
    for (int n = 0; n < 200 && !bDone; ++n) {
      T_N_PING_vUnregisterForNetworkData(kServer, SONAR_SERVER_PORT, 0);
      connected(0);
    }
  });
  for (int n = 0; n < 48; ++n) {
    Datagram d("239.0.0.9", 0, 200000, 100);
    d.processed();
  }
  bDone = true;
  pingTask.join();
  for (const Sent &sent : takeSent()) EXPECT_EQ(sent.u32To, kServer);
}

}  // namespace
