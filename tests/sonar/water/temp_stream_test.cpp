// The network temperature stream of the water temperature task, run message by message on the test thread with
// the network layer's stand-in recording the sends and the source selection's mailbox read by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "gmsg_double.h"
#include "net/net_messages.h"
#include "net/source_connections.h"
#include "net/interface_double.h"
#include "net/server_monitor.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/water/temp_stream.h"
#include "sonar/water/water_temp.h"
#include "test_environment.h"
#include "ui/info/alarm.h"
#include "util/convert.h"

namespace {

constexpr U32 kServer = 0x0200007F;  // 127.0.0.2
constexpr U32 kClientA = 0x0300007F, kClientB = 0x0400007F;
constexpr U32 kUnitAddress = 0x2A07010A;  // 10.1.7.42, on the interface the address queries read

struct Report {
  CMD_ID eCmd;
  U32 u32What;    // service (120, 125) or source (121)
  U32 u32Reason;  // 121 only
  U32 u32Address;
};

GMSG_ADDRESS at(U32 u32Address) {
  GMSG_ADDRESS a{};
  GMSG_vMakeSocketAddress(&a, u32Address, 50624);
  return a;
}

class TempStream : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    U_CONVERT_vInitialiseConversionUtility();
    T_TEMP_vResetForTest();
    ETHERNET_DOUBLE_vSetInterface(kUnitAddress, TRUE, FALSE);
    drain();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SFEF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x123456, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("AD02"), 512u << 6, P_NORMAL, D_UNKNOWN, nullptr, 1);
    H_DATABASE_bUpdateEverythingU32(FCID("AD00"), 542u << 6, P_NORMAL, D_UNKNOWN, nullptr, 1);
    T_TEMP_vInit();
    pump();
    drain();
    sent();
  }
  void TearDown() override {
    GMSG_DOUBLE_vFailSendsTo(kServer, FALSE);
    GMSG_DOUBLE_vFailSendsTo(kClientA, FALSE);
    drain();
    sent();
    GMSG_ADDRESS a[8];
    while (GMSG_DOUBLE_u32TakeDisconnects(a, 8) != 0) {
    }
  }
  static void drain() {
    for (MBOX m : {M_WTEMP, M_DUMMY, M_MENU, M_GATEWAY, M_SLPCLIENT, M_ALARM}) {
      while (void *pv = L_MBOX_Receive(m)) {
        auto *pHeader = static_cast<GENERIC_MESSAGE *>(pv);
        if (pHeader->Cmd == CMD_ID_GATEWAY_DATA) H_MEMORY_vFree(static_cast<GATEWAY_DATA_MESSAGE *>(pv)->gwdata);
        H_MEMORY_vDumpMail(pv);
      }
    }
  }
  static void pump() {
    while (void *pv = L_MBOX_Receive(M_WTEMP)) T_TEMP_vHandleMessage(pv);
  }
  static std::vector<GMSG_DOUBLE_SENT> sent() {
    std::vector<GMSG_DOUBLE_SENT> all;
    GMSG_DOUBLE_SENT a[16];
    for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(a, 16)) != 0;) all.insert(all.end(), a, a + n);
    return all;
  }
  static std::vector<Report> reports() {
    std::vector<Report> list;
    while (void *pv = L_MBOX_Receive(M_SLPCLIENT)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) {
        const auto *p = static_cast<const NETWORK_SERVER_CONNECT_MESSAGE *>(pv);
        list.push_back({pHeader->Cmd, p->eService, 0, p->sServerAddress.uAddr.SocketAddress.u32Address});
      } else if (pHeader->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE) {
        const auto *p = static_cast<const NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(pv);
        list.push_back({pHeader->Cmd, p->u32SourceEnum, p->eConnectionLostReason,
                        p->sServerAddress.uAddr.SocketAddress.u32Address});
      }
      H_MEMORY_vDumpMail(pv);
    }
    return list;
  }
  static void request(U32 u32Client, U32 u32Register, U32 u32UserData) {
    const tempRequestDataType body = {u32Register, u32UserData};
    const GMSG_ADDRESS src = at(u32Client);
    GMSG_DOUBLE_vInjectReceive(M_WTEMP, &src, GMSG_ID_TEMP_REQUEST_DATA, &body, sizeof body);
    pump();
  }
  static void data(U32 u32UserData, float fCelsius) {
    const tempNetworkDataType body = {u32UserData, fCelsius};
    const GMSG_ADDRESS src = at(kServer);
    GMSG_DOUBLE_vInjectReceive(M_WTEMP, &src, GMSG_ID_TEMP_RECEIVE_DATA, &body, sizeof body);
    pump();
  }
  static void select(BOOLEAN bRegister, U32 u32UserData, U32 u32Server = kServer) {
    auto *pMsg =
        static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
    pMsg->bRegister = bRegister;
    pMsg->ip = u32Server;
    pMsg->port = 50624;
    pMsg->userData = u32UserData;
    L_MBOX_Send(M_WTEMP, pMsg, 3, 0);
    pump();
  }
  static void reading(U32 u32Index) {
    H_DATABASE_bUpdateValueU32(FCID("AD02"), u32Index << 6, P_NORMAL);
    pump();
  }
  // The (address, echoed word) pairs of the temperature data sent, in order.
  static std::vector<std::pair<U32, U32>> dataSent() {
    std::vector<std::pair<U32, U32>> list;
    for (const GMSG_DOUBLE_SENT &s : sent()) {
      if (s.MsgId != GMSG_ID_TEMP_RECEIVE_DATA) continue;
      tempNetworkDataType body;
      std::memcpy(&body, s.aBody, sizeof body);
      list.push_back({s.Address.uAddr.SocketAddress.u32Address, body.u32UserData});
    }
    return list;
  }
};

using Pairs = std::vector<std::pair<U32, U32>>;

TEST_F(TempStream, EachReadingGoesToTheClientsOfItsSensorWithTheirWordEchoedAndEveryPairOnce) {
  request(kClientA, 1, 0x00);  // slot 0, transducer
  request(kClientA, 1, 0x00);  // again: not a second entry
  request(kClientA, 1, 0x41);  // slot 1, paddle wheel
  request(kClientB, 1, 0x80);  // slot 2, transducer
  reading(520);
  EXPECT_EQ(dataSent(), (Pairs{{kClientA, 0x00}, {kClientB, 0x80}}));
  H_DATABASE_bUpdateValueU32(FCID("AD00"), 530u << 6, P_NORMAL);
  pump();
  EXPECT_EQ(dataSent(), (Pairs{{kClientA, 0x41}}));
  request(kClientA, 0, 0x00);
  reading(521);
  EXPECT_EQ(dataSent(), (Pairs{{kClientB, 0x80}}));
}

TEST_F(TempStream, TheDestinationListHoldsTwentyPairsAndAFreedPlaceIsTakenAgain) {
  Pairs expected;
  for (U32 n = 0; n < 20; ++n) {
    request(kClientA + (n << 24), 1, 0x00);
    expected.push_back({kClientA + (n << 24), 0x00});
  }
  const U32 u32TwentyFirst = kClientA + (20u << 24);
  request(u32TwentyFirst, 1, 0x00);
  reading(520);
  EXPECT_EQ(dataSent(), expected);
  request(kClientA, 0, 0x00);
  request(u32TwentyFirst, 1, 0x00);
  reading(521);
  expected.erase(expected.begin());
  const Pairs got = dataSent();
  EXPECT_EQ(got.size(), 20u);
  EXPECT_NE(std::find(got.begin(), got.end(), std::pair<U32, U32>{u32TwentyFirst, 0x00}), got.end());
  for (const auto &pair : expected) EXPECT_NE(std::find(got.begin(), got.end(), pair), got.end()) << pair.first;
}

TEST_F(TempStream, TheTwelfthFailedSendInARowClosesThatDestinationAndRemovesIt) {
  request(kClientA, 1, 0x00);
  request(kClientB, 1, 0x41);  // the paddle wheel's: the transducer's readings never go there
  GMSG_DOUBLE_vFailSendsTo(kClientA, TRUE);
  GMSG_ADDRESS closed[4];
  for (int n = 1; n <= 11; ++n) {
    reading(500 + static_cast<U32>(n));
    EXPECT_EQ(dataSent(), (Pairs{{kClientA, 0x00}})) << n;
    EXPECT_EQ(GMSG_DOUBLE_u32TakeDisconnects(closed, 4), 0u) << n;
  }
  reading(520);
  sent();
  ASSERT_EQ(GMSG_DOUBLE_u32TakeDisconnects(closed, 4), 1u);
  EXPECT_EQ(closed[0].uAddr.SocketAddress.u32Address, kClientA);
  GMSG_DOUBLE_vFailSendsTo(kClientA, FALSE);
  reading(521);
  EXPECT_TRUE(dataSent().empty());
}

TEST_F(TempStream, ARegistrationReportsItsSlotAsConnectedOrFailedAndTheDataPublishTheSlot) {
  GMSG_DOUBLE_vFailSendsTo(kServer, TRUE);
  select(TRUE, 0x40);
  std::vector<Report> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].eCmd, CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  EXPECT_EQ(r[0].u32What, 16u);
  EXPECT_EQ(r[0].u32Reason, 2u);
  GMSG_DOUBLE_vFailSendsTo(kServer, FALSE);
  sent();
  select(TRUE, 0x40);
  const std::vector<GMSG_DOUBLE_SENT> s = sent();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].MsgId, GMSG_ID_TEMP_REQUEST_DATA);
  const U8 au8Wire[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0x40, 0, 0, 0};  // version, register, word
  ASSERT_EQ(s[0].u32SerialisedLength, 12u);
  EXPECT_EQ(std::memcmp(s[0].aSerialised, au8Wire, 12), 0);
  r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].eCmd, CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
  EXPECT_EQ(r[0].u32What, 6u);
  EXPECT_EQ(r[0].u32Address, kServer);

  data(0x40, 17.5f);
  float f = 0;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ITMS"), &f, nullptr, nullptr));
  EXPECT_EQ(f, 17.5f);
  DB_ATTRIBUTES a{};
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ITMS"), nullptr, nullptr, &a));
  EXPECT_STREQ(a.ppcText[0], "Temp.2");
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_TEMP2));
  // Values no sensor gives, and words beyond the four slots, are neither published nor alarmed on.
  for (const auto &[u32Word, fValue] : std::vector<std::pair<U32, float>>{
           {0x40, std::numeric_limits<float>::quiet_NaN()}, {0x40, -20.0f}, {0x40, 80.0f}, {256, 19.0f}}) {
    data(u32Word, fValue);
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ITMS"), &f, nullptr, nullptr));
    EXPECT_EQ(f, 17.5f) << u32Word << " " << fValue;
  }
}

TEST_F(TempStream, AServerSilentForAMinuteIsReportedAsTimedOutAndItsConnectionClosed) {
  select(TRUE, 0x00);
  reports();
  // Data keep the monitor quiet.
  for (int n = 0; n < 3; ++n) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(50000);
    data(0x00, 18.0f);
    U_SERVER_MONITOR_vCheckForTimeouts();
    pump();
    EXPECT_TRUE(reports().empty()) << n;
  }
  // Reported once the silence is longer than the minute.
  PLATFORM_CLOCK_vAdvanceTestClockMs(60001);
  U_SERVER_MONITOR_vCheckForTimeouts();
  pump();
  const std::vector<Report> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].eCmd, CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE);
  EXPECT_EQ(r[0].u32What, 15u);
  EXPECT_EQ(r[0].u32Reason, 3u);
  GMSG_ADDRESS closed[4];
  ASSERT_EQ(GMSG_DOUBLE_u32TakeDisconnects(closed, 4), 1u);
  EXPECT_EQ(closed[0].uAddr.SocketAddress.u32Address, kServer);
  // The slot is no longer registered: shut-down sends nothing for it.
  sent();
  auto *pShutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pShutdown->Cmd = CMD_ID_SHUTDOWN;
  L_MBOX_Send(M_WTEMP, pShutdown, 3, 0);
  pump();
  EXPECT_TRUE(sent().empty());
}

TEST_F(TempStream, ABrokenConnectionReportsTheLossAndDropsThePeerAsAClientToo) {
  select(TRUE, 0x80);  // slot 2 from the server
  request(kServer, 1, 0x00);  // the server is also a client of this unit, for two slots
  request(kServer, 1, 0x40);
  request(kClientA, 1, 0x00);
  reports();
  sent();
  const GMSG_ADDRESS server = at(kServer);
  GMSG_DOUBLE_vInjectDisconnect(M_WTEMP, CMD_ID_GMSG_DISCONNECT, &server);
  pump();
  const std::vector<Report> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].u32What, 17u);
  EXPECT_EQ(r[0].u32Reason, 4u);
  GMSG_ADDRESS closed[4];
  EXPECT_EQ(GMSG_DOUBLE_u32TakeDisconnects(closed, 4), 0u);
  reading(520);
  EXPECT_EQ(dataSent(), (Pairs{{kClientA, 0x00}}));
  // Nor are the alarms forwarded to it any more.
  std::vector<ALARM_NETWORK_PEER_ADD_MSG> peers;
  while (void *pv = L_MBOX_Receive(M_ALARM)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_ALARM_ADD_PEER) {
      peers.push_back(*static_cast<ALARM_NETWORK_PEER_ADD_MSG *>(pv));
    }
    H_MEMORY_vDumpMail(pv);
  }
  ASSERT_EQ(peers.size(), 1u);
  EXPECT_FALSE(peers[0].bAdd);
  EXPECT_TRUE(GMSG_bAddressEqual(&peers[0].gmsgAddress, &server));
}

TEST_F(TempStream, ShutDownUnregistersEverySlotInUseWithItsSlotWordAndAReselectionUnregistersFirst) {
  for (U32 n = 0; n < 4; ++n) select(TRUE, n * 64 + (n & 1));
  select(TRUE, 0x01);  // slot 0 again: unregister, then register
  std::vector<GMSG_DOUBLE_SENT> s = sent();
  ASSERT_EQ(s.size(), 6u);
  tempRequestDataType body;
  std::memcpy(&body, s[4].aBody, sizeof body);
  EXPECT_EQ(body.registerFlag, 0u);
  std::memcpy(&body, s[5].aBody, sizeof body);
  EXPECT_EQ(body.registerFlag, 1u);
  EXPECT_EQ(body.u32UserData, 0x01u);
  auto *pShutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  pShutdown->Cmd = CMD_ID_SHUTDOWN;
  L_MBOX_Send(M_WTEMP, pShutdown, 3, 0);
  pump();
  s = sent();
  ASSERT_EQ(s.size(), 4u);
  for (U32 n = 0; n < 4; ++n) {
    std::memcpy(&body, s[n].aBody, sizeof body);
    EXPECT_EQ(body.registerFlag, 0u);
    EXPECT_EQ(body.u32UserData, n * 64);
    EXPECT_EQ(s[n].Address.uAddr.SocketAddress.u32Address, kServer);
  }
}

}  // namespace
