// GPS sharing over the recording double of the routing layer: the server's clients and sentence sets, the client's
// registration, data and loss, and what peers may send must not wear the unit down.
#include <string>
#include <vector>

#include <cstring>

#include "binary_frames.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "nmea/nmea_internal.h"
#include "nmea_task_fixture.h"
#include "ui/info/alarm.h"

namespace {

constexpr GMSG_ID_TYPE kRequest = GMSG_ID_NMEA_REQUEST_DATA;
constexpr GMSG_ID_TYPE kDiag = GMSG_ID_NMEA_SEND_DIAG_GPS_DATA;
constexpr GMSG_ID_TYPE kChart = GMSG_ID_NMEA_SEND_CHART_GPS_DATA;
constexpr GMSG_ID_TYPE kData = GMSG_ID_NMEA_RECEIVE_DATA;
const char *const kGGA = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

U32 u32At(const U8 *pu8, U32 u32Index) {
  U32 u = 0;
  std::memcpy(&u, pu8 + 4 * u32Index, 4);
  return u;
}

class NmeaShareTest : public NmeaTaskTest {
 protected:
  void SetUp() override {
    NmeaTaskTest::SetUp();
    if (IsSkipped()) return;
    startNmea();
    forwarded();
  }
  static GMSG_ADDRESS peer(U32 u32Host) {
    GMSG_ADDRESS address = {};
    GMSG_vMakeSocketAddress(&address, 127u | u32Host << 24, 50560);
    return address;
  }
  void TearDown() override {
    if (!IsSkipped()) {
      for (U32 u32Host = 1; u32Host <= 60; ++u32Host)
        GMSG_DOUBLE_vFailSendsTo(peer(u32Host).uAddr.SocketAddress.u32Address, FALSE);
      while (void *pvMsg = L_MBOX_Receive(M_SLPCLIENT)) H_MEMORY_vDumpMail(pvMsg);
      while (void *pvMsg = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(pvMsg);
      GMSG_ADDRESS aGone[32];
      while (GMSG_DOUBLE_u32TakeDisconnects(aGone, 32) != 0) {
      }
    }
    NmeaTaskTest::TearDown();
  }
  void request(U32 u32Host, U32 u32Register, U32 u32Source = ID_EXTERNAL_GPS) {
    const U32 au32Body[2] = {u32Register, u32Source};
    const GMSG_ADDRESS address = peer(u32Host);
    GMSG_DOUBLE_vInjectReceive(M_NMEA, &address, kRequest, au32Body, sizeof(au32Body));
  }
  void detail(U32 u32Host, GMSG_ID_TYPE id) {
    const GMSG_ADDRESS address = peer(u32Host);
    GMSG_DOUBLE_vInjectReceive(M_NMEA, &address, id, "", 1);
  }
  static std::vector<GMSG_DOUBLE_SENT> takeSent() {
    std::vector<GMSG_DOUBLE_SENT> aAll;
    GMSG_DOUBLE_SENT aSent[64];
    for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(aSent, 64)) != 0;) aAll.insert(aAll.end(), aSent, aSent + n);
    return aAll;
  }
  // Sentences sent to clients since the last call.
  static U32 forwarded() { return static_cast<U32>(forwardedTo().size()); }
  // The host byte of each sentence's client since the last call.
  static std::vector<U32> forwardedTo() {
    std::vector<U32> au32Hosts;
    for (const GMSG_DOUBLE_SENT &sent : takeSent()) {
      if (sent.MsgId == kData) au32Hosts.push_back(sent.Address.uAddr.SocketAddress.u32Address >> 24);
    }
    return au32Hosts;
  }
  // The source selection's command: register with (or leave) the server at the host.
  void connect(BOOLEAN bRegister, U32 u32Host, U32 u32UserData) {
    auto *pMsg = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(
        H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
    pMsg->bRegister = bRegister;
    pMsg->ip = peer(u32Host).uAddr.SocketAddress.u32Address;
    pMsg->port = 50560;
    pMsg->userData = u32UserData;
    post(pMsg);
    sync();
  }
  // What the source selection (mailbox 55) was told since the last call: (command, reason or service).
  static std::vector<std::pair<U32, U32>> selectionNotices() {
    std::vector<std::pair<U32, U32>> a;
    while (void *pvMsg = L_MBOX_Receive(M_SLPCLIENT)) {
      const auto *pGeneric = static_cast<GENERIC_MESSAGE *>(pvMsg);
      if (pGeneric->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) {
        a.push_back({pGeneric->Cmd, static_cast<NETWORK_SERVER_CONNECT_MESSAGE *>(pvMsg)->eService});
      } else if (pGeneric->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE) {
        a.push_back(
            {pGeneric->Cmd, static_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(pvMsg)->eConnectionLostReason});
      }
      H_MEMORY_vDumpMail(pvMsg);
    }
    return a;
  }
  // The external GPS's channel speaks: its sentence is parsed, and forwarded by the parser.
  void externalSays(const std::string &sBody) {
    feed(0, TEST_sChecksummed(sBody));
    TEST_vWaitFor([] { return L_QUEUE_Inquire(T_UART_nGetQueue(0, FALSE)) == 0; });
    sync();
  }
  // A sentence from the server the unit is a client of, parsed on the network GPS port.
  void serverSays(U32 u32Host, const std::string &sBody) {
    const GMSG_ADDRESS address = peer(u32Host);
    GMSG_DOUBLE_vInjectReceive(M_NMEA, &address, kData, sBody.c_str(), static_cast<U32>(sBody.size() + 1));
    sync();
  }
  U32 forwardOne() {
    sync();
    T_NMEA_bSendToNetworkDestinations(kGGA, ID_EXTERNAL_GPS);
    return forwarded();
  }
};

// More registrations than the destination list holds: the refused ones leave no record behind, so once the
// clients leave, as many new ones are served again.
TEST_F(NmeaShareTest, RefusedRegistrationsKeepNoRecordAndNewClientsAreServedAfterTheOldLeave) {
  for (U32 u32Host = 1; u32Host <= 25; ++u32Host) request(u32Host, 1);
  EXPECT_EQ(forwardOne(), 20u);
  for (U32 u32Host = 1; u32Host <= 25; ++u32Host) request(u32Host, 0);
  EXPECT_EQ(forwardOne(), 0u);
  for (int nRound = 0; nRound < 3; ++nRound) {
    for (U32 u32Host = 31; u32Host <= 50; ++u32Host) request(u32Host, 1);
    EXPECT_EQ(forwardOne(), 20u) << nRound;
    for (U32 u32Host = 31; u32Host <= 50; ++u32Host) request(u32Host, 0);
    EXPECT_EQ(forwardOne(), 0u) << nRound;
  }
}

// A received text longer than a sentence can be is dropped before it is copied; a sentence is parsed as the
// network GPS's.
TEST_F(NmeaShareTest, OverlongReceivedTextIsDroppedAndASentenceIsParsedOnTheNetworkPort) {
  const GMSG_ADDRESS server = peer(9);
  const std::string sSentence = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  for (size_t szLength : {size_t{151}, size_t{400}}) {
    const std::string sLong(szLength, 'A');
    GMSG_DOUBLE_vInjectReceive(M_NMEA, &server, kData, sLong.c_str(), static_cast<U32>(szLength + 1));
  }
  GMSG_DOUBLE_vInjectReceive(M_NMEA, &server, kData, sSentence.c_str(), static_cast<U32>(sSentence.size() + 1));
  sync();
  const std::vector<std::string> asParsed = T_NMEA_asTakeParsedForTest();
  ASSERT_EQ(asParsed.size(), 1u);
  EXPECT_EQ(asParsed[0], std::to_string(PORT_INDEX_NETWORK_GPS) + " " + sSentence);
}

// A u-blox position accuracy on channel 0 reaches the external GPS's clients as a checksummed PUBXEPE text, its
// '$' left off as with every sentence passed on.
TEST_F(NmeaShareTest, UbloxPositionAccuracyReachesTheClientsAsAText) {
  request(1, 1);
  runSystem(3);
  TEST_vWaitFor([] { return T_UART_taskOwnerForTest(0) == NMEATASK; });
  sync();
  forwarded();
  std::vector<U8> au8Payload(28);
  TEST_vPutLE32(au8Payload, 20, 2500);  // hAcc in mm
  feed(0, "\r\n" + TEST_sUbxFrame(0x01, 0x02, au8Payload));
  sync();
  std::vector<std::string> asTexts;
  GMSG_DOUBLE_SENT aSent[16];
  for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(aSent, 16)) != 0;) {
    for (U32 i = 0; i < n; ++i) {
      if (aSent[i].MsgId == kData) asTexts.emplace_back(reinterpret_cast<const char *>(aSent[i].aBody));
    }
  }
  EXPECT_EQ(asTexts, std::vector<std::string>{TEST_sChecksummed("PUBXEPE,2.500000").substr(1)});
}

}  // namespace

namespace {

bool validU32(const char (&acKey)[5], U32 *pu) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(FCID(acKey), pu, &bValid, nullptr) && bValid;
}

using NmeaShareClientTest = NmeaShareTest;

// The source asked for follows the user word, the detail the view; a new server is left first; every
// registration or unregistration forgets the compass.
TEST_F(NmeaShareClientTest, RegistrationAsksForItsSourceAndDetailAndANewServerIsLeftFirst) {
  struct Case {
    U32 u32Host, u32UserData, u32View, u32Source;
    GMSG_ID_TYPE detail;
  } const kCases[] = {{9, 0, 153, ID_EXTERNAL_GPS, kDiag},
                      {10, 1, 50, ID_INTERNAL_GPS, kChart},
                      {11, 0, 331, ID_EXTERNAL_GPS, kDiag}};
  U32 u32Previous = 0;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.u32Host);
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), c.u32View, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateValueU32(FCID("SGPP"), ID_EXTERNAL_GPS, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("GPSC"), 5, P_NORMAL);
    sync();
    takeSent();  // the view change's own detail request to the old server
    drainMenu();
    connect(TRUE, c.u32Host, c.u32UserData);
    const std::vector<GMSG_DOUBLE_SENT> aSent = takeSent();
    std::vector<std::vector<U32>> aSeen;  // host, id, first two words
    for (const GMSG_DOUBLE_SENT &sent : aSent) {
      aSeen.push_back({sent.Address.uAddr.SocketAddress.u32Address >> 24, sent.Address.uAddr.SocketAddress.u32Port,
                       sent.MsgId, sent.MsgId == kRequest ? u32At(sent.aBody, 0) : 0,
                       sent.MsgId == kRequest ? u32At(sent.aBody, 1) : 0});
    }
    std::vector<std::vector<U32>> aWanted;
    if (u32Previous != 0) aWanted.push_back({u32Previous, 50560, kRequest, 0, 0});
    aWanted.push_back({c.u32Host, 50560, kRequest, 1, c.u32Source});
    aWanted.push_back({c.u32Host, 50560, c.detail, 0, 0});
    EXPECT_EQ(aSeen, aWanted);
    EXPECT_EQ(selectionNotices(),
              (std::vector<std::pair<U32, U32>>{{CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE, SERVICE_SEL_GPS}}));
    U32 u = 0;
    EXPECT_TRUE(validU32("SGPP", &u) && u == ID_AUTO_SELECT) << u;
    EXPECT_TRUE(validU32("GPSC", &u) && u == 0) << u;
    std::vector<std::string> asRemoved;
    takeMenuItems(&asRemoved);
    EXPECT_NE(std::find(asRemoved.begin(), asRemoved.end(), "Heading Offset"), asRemoved.end());
    EXPECT_NE(std::find(asRemoved.begin(), asRemoved.end(), "Heading Line"), asRemoved.end());
    u32Previous = c.u32Host;
  }
  // Leaving sends {0, 0} once; a second leave has nobody to leave.
  connect(FALSE, 11, 0);
  connect(FALSE, 11, 0);
  const std::vector<GMSG_DOUBLE_SENT> aSent = takeSent();
  ASSERT_EQ(aSent.size(), 1u);
  EXPECT_EQ(aSent[0].Address.uAddr.SocketAddress.u32Address >> 24, 11u);
  EXPECT_EQ(u32At(aSent[0].aBody, 0), 0u);
}

TEST_F(NmeaShareClientTest, FailedRegistrationIsReportedAndAFailedUnregistrationStaysRegistered) {
  const U32 u32Server = peer(9).uAddr.SocketAddress.u32Address;
  GMSG_DOUBLE_vFailSendsTo(u32Server, TRUE);
  H_DATABASE_bUpdateValueU32(FCID("SGPP"), ID_EXTERNAL_GPS, P_NORMAL);
  connect(TRUE, 9, 0);
  EXPECT_EQ(takeSent().size(), 1u);  // no detail request
  EXPECT_EQ(
      selectionNotices(),
      (std::vector<std::pair<U32, U32>>{{CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE, CONNECTION_LOST_REG_FAILED}}));
  U32 u = 0;
  EXPECT_TRUE(validU32("SGPP", &u) && u == ID_AUTO_SELECT);
  GMSG_DOUBLE_vFailSendsTo(u32Server, FALSE);
  connect(TRUE, 9, 0);
  takeSent();
  selectionNotices();
  GMSG_DOUBLE_vFailSendsTo(u32Server, TRUE);
  H_DATABASE_bUpdateValueU32(FCID("SGPP"), ID_EXTERNAL_GPS, P_NORMAL);
  connect(FALSE, 9, 0);
  EXPECT_TRUE(validU32("SGPP", &u) && u == ID_AUTO_SELECT);  // the compass reset all the same
  GMSG_DOUBLE_vFailSendsTo(u32Server, FALSE);
  takeSent();
  // Still registered: the next registration leaves the old server (address cleared) first.
  connect(TRUE, 12, 0);
  const std::vector<GMSG_DOUBLE_SENT> aSent = takeSent();
  ASSERT_GE(aSent.size(), 2u);
  EXPECT_EQ(aSent[0].MsgId, kRequest);
  EXPECT_EQ(u32At(aSent[0].aBody, 0), 0u);
  EXPECT_EQ(u32At(aSent[1].aBody, 0), 1u);
  EXPECT_EQ(aSent[1].Address.uAddr.SocketAddress.u32Address >> 24, 12u);
}

// The server's receiver sends the diagnostic set while any client of its source shows the diagnostic view.
TEST_F(NmeaShareTest, DiagnosticSetStaysWhileADiagnosticClientIsRegistered) {
  // The receiver first: the view's change has the task read it.
  NMEA_PORT_INFO *pExternal = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
  pExternal->eGPSType = GPS_TYPE_UBLOX;
  pExternal->eState = NMEA_STATE_ONLINE;
  pExternal->eSentenceRate = NMEA_SENTENCE_RATE_CHART;
  H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const std::string sDiag = TEST_sChecksummed("PUBX,40,GSV,0,8,0,0");
  const std::string sChart = TEST_sChecksummed("PUBX,40,GSV,0,0,0,0");
  struct Step {
    U32 u32Host;
    int nAction;  // 1 register, 0 unregister, else the detail message
    const std::string *psSet;  // the set sent, or nullptr for none
  } const kSteps[] = {
      {1, 1, nullptr},     {1, kDiag, &sDiag},  {2, 1, nullptr},     {2, kChart, nullptr},
      {3, kDiag, nullptr},  // not registered: ignored
      {1, 0, nullptr},     {2, kChart, &sChart}, {2, kDiag, &sDiag},
  };
  for (const Step &step : kSteps) {
    SCOPED_TRACE(testing::Message() << step.u32Host << " " << step.nAction);
    if (step.nAction <= 1) {
      request(step.u32Host, static_cast<U32>(step.nAction));
    } else {
      detail(step.u32Host, static_cast<GMSG_ID_TYPE>(step.nAction));
    }
    syncWithClock();
    const std::string sSent = sentUntil(0, "");
    if (step.psSet == nullptr) {
      EXPECT_EQ(sSent, "");
    } else {
      EXPECT_NE(sSent.find(*step.psSet), std::string::npos) << sSent;
    }
  }
  EXPECT_EQ(forwarded(), 0u);
}

TEST_F(NmeaShareTest, SentencesReachOnlyClientsOfTheirSourceAndNetworkAndNmea2000OnesAreNeverForwarded) {
  runSystem(3);
  request(1, 1, ID_EXTERNAL_GPS);
  request(2, 1, ID_INTERNAL_GPS);
  request(3, 1, ID_NETWORK_GPS);
  request(4, 1, ID_NMEA2K_GPS);
  sync();
  externalSays(kGGA);
  EXPECT_EQ(forwardedTo(), std::vector<U32>{1});
  T_NMEA_asTakeParsedForTest();
  serverSays(9, kGGA);
  ASSERT_EQ(T_NMEA_asTakeParsedForTest().size(), 1u);
  // The NMEA 2000 side's pieces make its sentences.
  ethbcastFeedPosition(-43.5f, 170.25f);
  const auto send = [&](const char (&acKey)[5], DB_DATA_TYPE value) { sendNmea2k(acKey, value); };
  DB_DATA_TYPE v = {};
  v.u32Val = 1765453445;
  send("IDTM", v);
  v = {};
  send("ILTD", v);
  v.fVal = 123.4f;
  send("IHDG", v);
  v.fVal = 5.5f;
  send("ISOG", v);
  EXPECT_EQ(T_NMEA_asTakeParsedForTest().size(), 2u);
  EXPECT_TRUE(forwardedTo().empty());
}

// A client whose connection breaks or whose monitor times out is dropped and no longer told of alarms.
TEST_F(NmeaShareTest, LostClientIsDroppedAndRemovedAsAlarmPeer) {
  for (CMD_ID eCmd : {CMD_ID_GMSG_DISCONNECT, CMD_ID_CLIENT_MONITOR_TIMEOUT}) {
    SCOPED_TRACE(eCmd);
    while (void *pvMsg = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(pvMsg);
    request(5, 1);
    request(6, 1);
    EXPECT_EQ(forwardOne(), 2u);
    const GMSG_ADDRESS lost = peer(5);
    GMSG_DOUBLE_vInjectDisconnect(M_NMEA, eCmd, &lost);
    sync();
    EXPECT_EQ(forwardOne(), 1u);
    auto *pPeer = static_cast<ALARM_NETWORK_PEER_ADD_MSG *>(L_MBOX_Receive(M_ALARM));
    ASSERT_NE(pPeer, nullptr);
    EXPECT_EQ(pPeer->header.Cmd, CMD_ID_ALARM_ADD_PEER);
    EXPECT_FALSE(pPeer->bAdd);
    EXPECT_TRUE(GMSG_bAddressEqual(&pPeer->gmsgAddress, &lost));
    H_MEMORY_vDumpMail(pPeer);
    request(6, 0);
  }
}

// The failure count is shared by all clients: the twelfth failure in a row drops the client it was for, the
// removal does not clear it, a success does.
TEST_F(NmeaShareTest, TwelfthFailedSendInARowDropsItsClientAndASuccessClearsTheCount) {
  request(1, 1);
  request(2, 1);
  sync();
  for (U32 u32Host : {1u, 2u}) GMSG_DOUBLE_vFailSendsTo(peer(u32Host).uAddr.SocketAddress.u32Address, TRUE);
  auto dropped = [] {
    std::vector<U32> au32;
    GMSG_ADDRESS aGone[8];
    for (U32 n = GMSG_DOUBLE_u32TakeDisconnects(aGone, 8), i = 0; i < n; ++i) {
      au32.push_back(aGone[i].uAddr.SocketAddress.u32Address >> 24);
    }
    return au32;
  };
  const std::vector<std::vector<U32>> kDropped = {{}, {}, {}, {}, {}, {2}, {1}};
  for (size_t i = 0; i < kDropped.size(); ++i) {
    EXPECT_EQ(forwardOne(), 2u - (i == 6 ? 1u : 0u)) << i;
    EXPECT_EQ(dropped(), kDropped[i]) << i;
  }
  EXPECT_EQ(forwardOne(), 0u);
  // One client that answers and one that does not: the count never passes one.
  request(3, 1);
  request(4, 1);
  sync();
  GMSG_DOUBLE_vFailSendsTo(peer(4).uAddr.SocketAddress.u32Address, TRUE);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(forwardOne(), 2u);
  EXPECT_TRUE(dropped().empty());
}

// The client's position comes from the server's sentences at the network GPS's priority and lapses 4 s after the
// last; 10 s of silence report the loss. A monitor time-out for another address is ignored; a broken connection
// is reported as such.
TEST_F(NmeaShareClientTest, SilentServerIsLostAfterTenSecondsAndThePositionLapsesAfterFour) {
  runSystem(3);
  connect(TRUE, 9, 0);
  selectionNotices();
  serverSays(9, kGGA);
  U32 u = 0;
  ASSERT_TRUE(validU32("ILAT", &u));
  // Written at the network GPS's priority: a weaker source is refused, an equal one taken (at the same moment).
  const U32 u32Lat = u;
  for (const auto &[u32Priority, u32Expected] :
       {std::pair<U32, U32>{P_NETWORK_GPS + 1, u32Lat}, {P_NETWORK_GPS, u32Lat + 1}}) {
    H_DATABASE_bUpdateValueU32(FCID("ILAT"), u32Lat + 1, u32Priority);
    ASSERT_TRUE(validU32("ILAT", &u));
    EXPECT_EQ(u, u32Expected) << u32Priority;
  }
  std::vector<std::pair<U32, U32>> aNotices;
  int nLapsedAt = 0, nLostAt = 0;
  for (int nTick = 1; nTick <= 22 && nLostAt == 0; ++nTick) {
    tick();
    if (nLapsedAt == 0 && !validU32("ILAT", &u)) nLapsedAt = nTick;
    aNotices = selectionNotices();
    if (!aNotices.empty()) nLostAt = nTick;
  }
  EXPECT_EQ(nLapsedAt, 8);  // 4 s
  EXPECT_TRUE(nLostAt == 20 || nLostAt == 21) << nLostAt;
  EXPECT_EQ(aNotices, (std::vector<std::pair<U32, U32>>{
                          {CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE, CONNECTION_LOST_TIMEOUT}}));
  GMSG_ADDRESS aGone[4];
  ASSERT_EQ(GMSG_DOUBLE_u32TakeDisconnects(aGone, 4), 1u);
  EXPECT_EQ(aGone[0].uAddr.SocketAddress.u32Address >> 24, 9u);
  // Registered again: a time-out about another address changes nothing; a broken connection is a loss.
  connect(TRUE, 9, 0);
  selectionNotices();
  const GMSG_ADDRESS other = peer(10), server = peer(9);
  GMSG_DOUBLE_vInjectDisconnect(M_NMEA, CMD_ID_SERVER_MONITOR_TIMEOUT, &other);
  sync();
  EXPECT_TRUE(selectionNotices().empty());
  GMSG_DOUBLE_vInjectDisconnect(M_NMEA, CMD_ID_GMSG_DISCONNECT, &server);
  sync();
  EXPECT_EQ(selectionNotices(), (std::vector<std::pair<U32, U32>>{
                                    {CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE, CONNECTION_LOST_DISCONNECT}}));
  takeSent();
  connect(FALSE, 9, 0);
  EXPECT_TRUE(takeSent().empty());  // no longer registered
}

}  // namespace
