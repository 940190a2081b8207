// The radar client task run message by message on the test thread: the master is a service in a directory of
// the test's own, the typed messages go through the routing layer's double, the multicast joins are read off
// the segmented receiver's mailbox and the data task's messages are kept for the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gmsg_double.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "net/ethernet_address.h"
#include "net/interface_double.h"
#include "net/net_messages.h"
#include "net/service_directory.h"
#include "net/slp_client.h"
#include "platform/clock.h"
#include "radar/radar.h"
#include "radar/radar_client.h"
#include "radar/radar_data.h"
#include "radar/radar_server_client.h"
#include "radar_test_util.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

using Bytes = std::vector<U8>;
constexpr U32 kUnit = 0x1401A8C0;    // 192.168.1.20
constexpr U32 kMaster = 0x0A01A8C0;  // 192.168.1.10

void setMaster(U32 u32Address, const char *pcGroup, const char *pcState = "Normal") {
  if (u32Address == 0) {
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr);
    return;
  }
  ServiceDirectoryType pDirectory = U_SERVICE_DIRECTORY_pNew();
  char ac[320];
  std::snprintf(ac, sizeof ac,
                "(service=radarMaster),(address=%u.%u.%u.%u),(port=50112),(unitname=M),(unitmodel=11),"
                "(unitState=%s),(multicastaddress=%s)",
                u32Address & 0xFF, u32Address >> 8 & 0xFF, u32Address >> 16 & 0xFF, u32Address >> 24, pcState,
                pcGroup);
  U_SERVICE_DIRECTORY_bAddElement(pDirectory, U_UTILS_strdup(ac));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(pDirectory);
}


class RadarClient : public ::testing::Test {
 protected:
  struct Sent {
    GMSG_ID_TYPE id;
    std::string key;
    U32 u32Value;
    bool operator==(const Sent &) const = default;
  };
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    H_DATABASE_vEmptyForTest();
    T_RADAR_CLIENT_vResetForTest();
    T_RADAR_vResetForTest();
    T_SLP_CLIENT_vSetRadarInterfaceForTest("nosuch0");
    ETHERNET_DOUBLE_vSetInterface(kUnit, TRUE, FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x4242, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    setMaster(kMaster, "239.1.1.10");
    T_RADAR_CLIENT_vInit();
    pump();
    sent();
    joins();
  }
  void TearDown() override {
    T_RADAR_CLIENT_vResetForTest();
    T_RADAR_vResetForTest();
    setMaster(0, nullptr);
    T_SLP_CLIENT_vSetRadarInterfaceForTest("eth0:serv");
    pump();
    sent();
    joins();
    while (L_SEMA_bDone(SEMA_KEYCLICK_GOOD)) L_SEMA_Wait(SEMA_KEYCLICK_GOOD);
    while (L_SEMA_bDone(SEMA_RADAR_RESTART_TRANSMIT)) L_SEMA_Wait(SEMA_RADAR_RESTART_TRANSMIT);
  }
  void pump() {
    for (bool bMore = true; bMore;) {
      bMore = false;
      while (void *pv = L_MBOX_Receive(M_RADAR_CLIENT)) {
        T_RADAR_CLIENT_vHandleMessage(pv);
        bMore = true;
      }
      while (void *pv = L_MBOX_Receive(M_RADAR)) {
        T_RADAR_vHandleMessage(pv);
        bMore = true;
      }
      while (void *pv = L_MBOX_Receive(M_RADAR_DATA)) {
        const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
        if (pHeader->Cmd == CMD_ID_RADAR_DATA) data.push_back(*static_cast<const MSG_RADAR_DATA *>(pv));
        if (pHeader->Cmd == CMD_ID_SECTOR_BLANK_DATA) blanks.push_back(*static_cast<const MSG_SECTOR_BLANK_DATA *>(pv));
        H_MEMORY_vDumpMail(pv);
      }
    }
  }
  // The typed messages sent since the last call.
  static std::vector<Sent> sent() {
    std::vector<Sent> v;
    GMSG_DOUBLE_SENT a[32];
    for (U32 n; (n = GMSG_DOUBLE_u32TakeSent(a, 32)) != 0;) {
      for (U32 i = 0; i < n; ++i) {
        U32 au32[3] = {};
        std::memcpy(au32, a[i].aBody, sizeof au32);
        if (a[i].MsgId == GMSG_ID_RADAR_SETTING_CHANGE) {
          char ac[5] = {};
          std::memcpy(ac, &au32[1], 4);
          EXPECT_EQ(a[i].Address.uAddr.SocketAddress.u32Address, kMaster);
          EXPECT_EQ(a[i].Address.uAddr.SocketAddress.u32Port, RADAR_SERVER_TCP_PORT);
          v.push_back({a[i].MsgId, ac, au32[2]});
        } else if (a[i].MsgId == GMSG_ID_RADAR_REQUEST_DATA) {
          v.push_back({a[i].MsgId, au32[0] != 0 ? "register" : "unregister", au32[1]});
        }
      }
    }
    return v;
  }
  // The joins (+group) and leaves (-group) asked of the segmented receiver.
  static std::vector<std::string> joins() {
    std::vector<std::string> v;
    while (void *pv = L_MBOX_Receive(M_SUDPIN)) {
      const auto *p = static_cast<const MSG_SUDP_IN_REGISTER *>(pv);
      if (p->header.Cmd == CMD_ID_SUDP_IN_REGISTER) {
        v.push_back((p->doRegister != 0 ? "+" : "-") + std::string(p->mcastAddress) + ":" + std::to_string(p->port));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return v;
  }
  void command(CMD_ID eCmd) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    p->Cmd = eCmd;
    L_MBOX_Send(M_RADAR_CLIENT, p, NORMAL_PRIORITY, 0);
    pump();
  }
  void check() {
    T_RADAR_CLIENT_vHandleTimer(SEMA_TIMER_RADAR_CLIENT_HB);
    pump();
  }
  // Registered and synchronised with the master.
  void connect() {
    command(CMD_ID_RUN_SYSTEM);
    check();
    sent();
    joins();
  }
  void push(const char (&acKey)[5], U32 u32Value) {
    RADAR_SETTING_CHANGE c = {CMD_ID_RADAR_SETTING_CHANGE, FCID(acKey), {u32Value}, TRUE};
    GMSG_INFO info{};
    info.pStructMsg = &c;
    T_RADAR_CLIENT_bHandleSettingChange(M_RADAR_CLIENT, &info, nullptr, nullptr);
    pump();
  }
  void pushFloat(const char (&acKey)[5], float f) {
    RADAR_SETTING_VALUE v;
    v.fVal = f;
    push(acKey, v.u32Val);
  }
  void set(const char (&acKey)[5], U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  static U32 get(const char (&acKey)[5]) { return H_DATABASE_u32ValidOr(FCID(acKey), 0xFFFFFFFF); }
  void packet(const Bytes &b) {
    auto *p = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SUDP_IN_RECEIVE)));
    p->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    p->cpMessageBody = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(b.size())));
    std::memcpy(p->cpMessageBody, b.data(), b.size());
    p->u32MessageLength = static_cast<U32>(b.size());
    p->u32Port = RADAR_MULTICAST_PORT;
    L_MBOX_Send(M_RADAR_CLIENT, p, NORMAL_PRIORITY, 0);
    pump();
  }
  static bool signalled(SEMA sema) {
    if (!L_SEMA_bDone(sema)) return false;
    while (L_SEMA_bDone(sema)) L_SEMA_Wait(sema);
    return true;
  }

  std::vector<MSG_RADAR_DATA> data;
  std::vector<MSG_SECTOR_BLANK_DATA> blanks;
};

using SentList = std::vector<std::vector<int>>;

TEST_F(RadarClient, RegistersWithinOneCheckAndLeavesWhenItBecomesMaster) {
  command(CMD_ID_RUN_SYSTEM);
  EXPECT_EQ(joins(), (std::vector<std::string>{"+239.1.1.10:50881"}));
  EXPECT_TRUE(sent().empty());
  check();
  EXPECT_EQ(sent(), (std::vector<Sent>{{GMSG_ID_RADAR_REQUEST_DATA, "register", 0x4242}}));
  EXPECT_TRUE(T_RADAR_CLIENT_ViewForTest().bRadarSync);

  // This unit takes the scanner over: it says goodbye and afterwards only tells its radar task once.
  T_SLP_CLIENT_vSetRadarInterfaceForTest(T_ETHERNET_pcInterface(0));
  check();
  EXPECT_EQ(sent(), (std::vector<Sent>{{GMSG_ID_RADAR_REQUEST_DATA, "unregister", 0x4242}}));
  EXPECT_EQ(joins(), (std::vector<std::string>{"-239.1.1.10:50881"}));
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bRegistered);
  check();
  EXPECT_TRUE(signalled(SEMA_RADAR_RESTART_TRANSMIT));
  check();
  EXPECT_FALSE(signalled(SEMA_RADAR_RESTART_TRANSMIT));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(joins().empty());
}

TEST_F(RadarClient, OwnServiceIsNeverMirrored) {
  setMaster(kUnit, "239.1.1.20");
  command(CMD_ID_RUN_SYSTEM);
  check();
  EXPECT_TRUE(joins().empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bRegistered);
}

TEST_F(RadarClient, ImagePacketsAreForwardedOncePerSweepWhileARadarViewIsShown) {
  connect();
  set("CVEW", 65);
  packet(RADAR_TEST_Image(1023));
  packet(RADAR_TEST_Image(1023));
  packet(RADAR_TEST_Image(1024));
  packet(RADAR_TEST_Image(0, 512));
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].u32Step, 4u);
  EXPECT_EQ(data[0].u32SweepPosition, 1023u);
  EXPECT_EQ(data[0].u32DataLen, 44u + 4 * 256);
  EXPECT_EQ(data[1].u32Step, 8u);
  // A header promising more than the packet holds is dropped.
  Bytes lying = RADAR_TEST_Image(4);
  lying[37] = 20;
  packet(lying);
  EXPECT_EQ(data.size(), 2u);

  // Behind a chart view nothing goes on, but the packets still count as received.
  set("CVEW", 10);
  packet(RADAR_TEST_Image(8));
  EXPECT_EQ(data.size(), 2u);
}

TEST_F(RadarClient, SectorReportTurnsWithTheHeadingAdjustment) {
  connect();
  const Bytes report = {'#', 0x9C, 0x01, 0x00, 0x02, 0x00};
  packet(report);
  push("SRHA", 300);
  packet(report);
  packet({'&', 0x01});
  ASSERT_EQ(blanks.size(), 2u);
  EXPECT_EQ(blanks[0].u32SectorBlankStart, 256u);
  EXPECT_EQ(blanks[0].u32SectorBlankEnd, 512u);
  EXPECT_EQ(blanks[1].u32SectorBlankStart, 856u);
  EXPECT_EQ(blanks[1].u32SectorBlankEnd, 88u);
  const std::string log = RADAR_TEST_sLogOf([&] { packet({'X', 0x01}); });
  EXPECT_NE(log.find("0x58"), std::string::npos);
}

TEST_F(RadarClient, NoPictureFor30SecondsWhileTransmittingRejoinsOnce) {
  connect();
  set("CVEW", 65);
  push("CRXM", 1);
  PLATFORM_CLOCK_vAdvanceTestClockMs(5);
  packet(RADAR_TEST_Image(0));
  PLATFORM_CLOCK_vAdvanceTestClockMs(30000);
  check();
  EXPECT_TRUE(joins().empty());
  PLATFORM_CLOCK_vAdvanceTestClockMs(1);
  check();
  EXPECT_EQ(joins(), (std::vector<std::string>{"-239.1.1.10:50881", "+239.1.1.10:50881"}));
  check();
  EXPECT_TRUE(joins().empty());
}

TEST_F(RadarClient, PushedValuesEnterTheMirrorAndUserChangesGoToTheMaster) {
  connect();
  push("CRGN", 150);
  EXPECT_EQ(get("CRGN"), 150u);
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32Gain, 150u);
  EXPECT_TRUE(sent().empty());
  set("CRGN", 160);
  EXPECT_EQ(sent(), (std::vector<Sent>{{GMSG_ID_RADAR_SETTING_CHANGE, "CRGN", 160}}));
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32Gain, 150u);
  push("CRGN", 160);
  EXPECT_TRUE(sent().empty());

  // Floats compare as floats.
  RADAR_SETTING_VALUE range;
  range.fVal = 0.25f;
  H_DATABASE_bUpdateEverythingFloat(FCID("CRRG"), 0.25f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  pump();
  EXPECT_EQ(sent(), (std::vector<Sent>{{GMSG_ID_RADAR_SETTING_CHANGE, "CRRG", range.u32Val}}));
}

TEST_F(RadarClient, ChangeWithoutMasterIsNotSent) {
  set("CRGN", 160);
  EXPECT_TRUE(sent().empty());
}

TEST_F(RadarClient, SectorLimitsGoOutInPairs) {
  connect();
  push("SRSB", 100);
  EXPECT_TRUE(blanks.empty());
  push("SRSE", 200);
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_EQ(blanks[0].u32SectorBlankStart, 100u);
  EXPECT_EQ(blanks[0].u32SectorBlankEnd, 200u);
  push("SRSE", 210);
  EXPECT_EQ(blanks.size(), 1u);
  EXPECT_TRUE(sent().empty());
}

TEST_F(RadarClient, ParkPositionAndRadarState) {
  connect();
  pushFloat("SRPP", 360.0f);
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().fParkDegree, 0.0f);
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32ParkPosition, 0u);
  EXPECT_EQ(H_DATABASE_fValidOr(FCID("SRPP"), -1), 0.0f);
  pushFloat("SRPP", 90.0f);
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32ParkPosition, 256u);
  EXPECT_TRUE(sent().empty());

  const std::string log = RADAR_TEST_sLogOf([&] { push("CRSE", 5); });
  EXPECT_EQ(get("CRSE"), 5u);
  EXPECT_EQ(get("IRDR"), 5u);
  EXPECT_NE(log.find("Auto Tune"), std::string::npos);
}

TEST_F(RadarClient, TimedTransmissionRunsItsCycleLocally) {
  connect();
  push("SRTP", 0);
  push("CRXT", 1);
  EXPECT_TRUE(T_RADAR_CLIENT_ViewForTest().bTransmissionOn);
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bTimedTimer);
  push("CRXT", 0);

  push("SRTR", 30);
  push("SRTP", 60);
  push("CRXT", 1);
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32TimedTimerDelayMs, 30000u);
  EXPECT_FALSE(T_RADAR_bStandbyBoxShownForTest());
  T_RADAR_CLIENT_vHandleTimer(SEMA_TIMER_RADAR_CLIENT_XMIT);
  pump();
  EXPECT_TRUE(T_RADAR_bStandbyBoxShownForTest());
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32TimedTimerDelayMs, 60000u);
  T_RADAR_CLIENT_vHandleTimer(SEMA_TIMER_RADAR_CLIENT_XMIT);
  pump();
  EXPECT_FALSE(T_RADAR_bStandbyBoxShownForTest());
  EXPECT_EQ(T_RADAR_CLIENT_ViewForTest().u32TimedTimerDelayMs, 30000u);

  // The master's stop clears both flags; only its timed-transmission off stops the timer.
  push("CRXM", 0);
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bTransmissionOn);
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bTimedTransmissionOn);
  EXPECT_TRUE(T_RADAR_CLIENT_ViewForTest().bTimedTimer);
  push("CRXT", 0);
  EXPECT_FALSE(T_RADAR_CLIENT_ViewForTest().bTimedTimer);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
