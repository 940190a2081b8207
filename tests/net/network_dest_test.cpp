// Destination lists (pairs of address and user word, one slot freed per removal, the walk) and the server
// monitors (one notice per silence longer than the time-out, on the test clock).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "net/net_messages.h"
#include "net/network_dest.h"
#include "net/server_monitor.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "test_environment.h"

namespace {

constexpr U32 kA = 0x0302010Au;  // 10.1.2.3
constexpr U32 kB = 0x0402010Au;
constexpr U32 kPort = 50688;
constexpr U32 kAny = NETWORKDEST_ANY_USER_DATA;

GMSG_ADDRESS address(U32 u32Ip, U32 u32Port = kPort) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, u32Ip, u32Port);
  return a;
}

struct Slot {
  U32 u32Index;  // the slot, as the walk's index shows it (index - 1)
  U32 u32Ip;
  U32 u32Port;
  U32 u32User;
  bool operator==(const Slot &o) const {
    return u32Index == o.u32Index && u32Ip == o.u32Ip && u32Port == o.u32Port && u32User == o.u32User;
  }
};

void PrintTo(const Slot &s, std::ostream *os) {
  *os << "{slot " << s.u32Index << " " << std::hex << s.u32Ip << std::dec << ":" << s.u32Port << " user " << s.u32User
      << "}";
}

std::vector<Slot> walk(void *pvList) {
  std::vector<Slot> slots;
  U32 u32Index = 0;
  U32 u32User = 0;
  while (GMSG_ADDRESS *p = U_NETWORKDEST_gapNext(pvList, &u32Index, &u32User)) {
    slots.push_back({u32Index - 1, p->uAddr.SocketAddress.u32Address, p->uAddr.SocketAddress.u32Port, u32User});
  }
  EXPECT_EQ(u32Index, NETWORKDEST_SLOTS) << "a finished walk leaves the index past the last slot";
  return slots;
}

struct Op {
  BOOLEAN bRegister;
  GMSG_ADDRESS Address;
  U32 u32User;
  BOOLEAN bResult;
};

TEST(NetworkDest, AddsAndRemovesOnePairPerCall) {
  const GMSG_ADDRESS nullAddress = {};
  const struct {
    const char *pcName;
    std::vector<Op> ops;
    std::vector<Slot> left;
  } cases[] = {
      {"the same address and word are kept once",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kA), 1, TRUE}},
       {{0, kA, kPort, 1}}},
      {"another word takes a second slot",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kA), 2, TRUE}},
       {{0, kA, kPort, 1}, {1, kA, kPort, 2}}},
      {"any word frees only the first slot of the address",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kB), 1, TRUE}, {TRUE, address(kA), 2, TRUE},
        {FALSE, address(kA), kAny, TRUE}},
       {{1, kB, kPort, 1}, {2, kA, kPort, 2}}},
      {"removals one at a time until none answers",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kA), 2, TRUE}, {FALSE, address(kA), kAny, TRUE},
        {FALSE, address(kA), kAny, TRUE}, {FALSE, address(kA), kAny, FALSE}},
       {}},
      {"a word removes its own pair only",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kA), 2, TRUE}, {FALSE, address(kA), 2, TRUE},
        {FALSE, address(kA), 3, FALSE}},
       {{0, kA, kPort, 1}}},
      {"the port is part of the address",
       {{TRUE, address(kA, 1), 1, TRUE}, {TRUE, address(kA, 2), 1, TRUE}, {FALSE, address(kA, 3), kAny, FALSE}},
       {{0, kA, 1, 1}, {1, kA, 2, 1}}},
      {"a freed slot is the first taken again",
       {{TRUE, address(kA), 1, TRUE}, {TRUE, address(kB), 1, TRUE}, {TRUE, address(kA, 9), 1, TRUE},
        {FALSE, address(kB), 1, TRUE}, {TRUE, address(kB, 7), 7, TRUE}},
       {{0, kA, kPort, 1}, {1, kB, 7, 7}, {2, kA, 9, 1}}},
      {"the null address marks free slots: never added, never removed",
       {{TRUE, nullAddress, 1, FALSE}, {FALSE, nullAddress, kAny, FALSE}, {FALSE, nullAddress, 0, FALSE}},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcName);
    void *pvList = U_NETWORKDEST_pvNew();
    for (size_t n = 0; n < c.ops.size(); ++n) {
      const Op &op = c.ops[n];
      EXPECT_EQ(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &op.Address, op.bRegister, op.u32User), op.bResult)
          << "step " << n;
    }
    EXPECT_EQ(walk(pvList), c.left);
    U_NETWORKDEST_pvFree(pvList);
  }
}

TEST(NetworkDest, TheWalkGoesFromTheIndexToTheNextOccupiedSlot) {
  void *pvList = U_NETWORKDEST_pvNew();
  for (U32 n = 0; n < 6; ++n) {
    const GMSG_ADDRESS a = address(kA + (n << 24), kPort);
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &a, TRUE, 100 + n));
  }
  for (U32 n = 1; n < 5; ++n) {
    const GMSG_ADDRESS a = address(kA + (n << 24), kPort);
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &a, FALSE, kAny));
  }
  // Slots 0 and 5: index 0 → slot 0, index 1; then slot 5, index 6; then none.
  const struct {
    U32 u32From;
    U32 u32Ip;  // 0: none
    U32 u32User;
    U32 u32IndexAfter;
  } steps[] = {{0, kA, 100, 1}, {1, kA + (5u << 24), 105, 6}, {6, 0, 0, NETWORKDEST_SLOTS},
               {3, kA + (5u << 24), 105, 6}, {NETWORKDEST_SLOTS + 5, 0, 0, NETWORKDEST_SLOTS}};
  for (const auto &s : steps) {
    SCOPED_TRACE(s.u32From);
    U32 u32Index = s.u32From;
    U32 u32User = 0xDEAD;
    const GMSG_ADDRESS *p = U_NETWORKDEST_gapNext(pvList, &u32Index, &u32User);
    if (s.u32Ip == 0) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(u32User, 0xDEADu) << "none writes no user word";
    } else {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->uAddr.SocketAddress.u32Address, s.u32Ip);
      EXPECT_EQ(u32User, s.u32User);
    }
    EXPECT_EQ(u32Index, s.u32IndexAfter);
  }
  U_NETWORKDEST_pvFree(pvList);
}

TEST(NetworkDest, AFullListRefusesTheTwentyFirstClientUntilOneLeaves) {
  void *pvList = U_NETWORKDEST_pvNew();
  for (U32 n = 0; n < NETWORKDEST_SLOTS; ++n) {
    const GMSG_ADDRESS a = address(kA, 1000 + n);
    ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &a, TRUE, n)) << n;
  }
  const GMSG_ADDRESS extra = address(kB);
  EXPECT_FALSE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &extra, TRUE, 0));
  const GMSG_ADDRESS known = address(kA, 1007);
  EXPECT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &known, TRUE, 7)) << "a pair already in is no new slot";
  EXPECT_FALSE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &known, TRUE, 8));
  EXPECT_EQ(walk(pvList).size(), NETWORKDEST_SLOTS);
  ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &known, FALSE, 7));
  EXPECT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &extra, TRUE, 0));
  EXPECT_EQ(walk(pvList)[7], (Slot{7, kB, kPort, 0}));
  U_NETWORKDEST_pvFree(pvList);
}

TEST(NetworkDest, TheUserWordOfAnIpv4AddressIsTheFirstSlotsWhateverThePort) {
  void *pvList = U_NETWORKDEST_pvNew();
  const std::pair<GMSG_ADDRESS, U32> pairs[] = {{address(kB, 1), 11}, {address(kA, 2), 22}, {address(kA, 3), 33}};
  for (const auto &[a, u32User] : pairs) ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(pvList, &a, TRUE, u32User));
  const struct {
    U32 u32Ip;
    U32 u32Expected;  // 77: unchanged
  } cases[] = {{kA, 22}, {kB, 11}, {0x0502010Au, 77}, {0, 77}};
  for (const auto &c : cases) {
    U32 u32User = 77;
    U_NETWORKDEST_vFindUserData(pvList, c.u32Ip, &u32User);
    EXPECT_EQ(u32User, c.u32Expected) << std::hex << c.u32Ip;
  }
  U_NETWORKDEST_pvFree(pvList);
}

TEST(NetworkDest, ANullListAnswersNothing) {
  const GMSG_ADDRESS a = address(kA);
  EXPECT_FALSE(U_NETWORKDEST_bRegisterNetworkDestination(nullptr, &a, TRUE, 1));
  EXPECT_FALSE(U_NETWORKDEST_bRegisterNetworkDestination(nullptr, &a, FALSE, kAny));
  U32 u32Index = 0;
  U32 u32User = 5;
  EXPECT_EQ(U_NETWORKDEST_gapNext(nullptr, &u32Index, &u32User), nullptr);
  U_NETWORKDEST_vFindUserData(nullptr, kA, &u32User);
  EXPECT_EQ(u32User, 5u);
  U_NETWORKDEST_pvFree(nullptr);
}

// The monitors on the test clock, each test in a process of its own; each gives its handles back.
TEST_RUN_APART(ServerMonitor);
class ServerMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
    drain();
  }
  void TearDown() override {
    for (U32 u32Handle : m_handles) SERVER_MONITOR_vReleaseForTest(u32Handle);
    drain();
  }
  // A watched server: mailbox M_PROCESS, the time-out, active from now.
  U32 watch(U32 u32TimeoutMs, const char *pcName = "T_TEST") {
    const U32 u32Handle = U_SERVER_MONITOR_u32Allocate();
    EXPECT_NE(u32Handle, SERVER_MONITOR_NONE);
    m_handles.push_back(u32Handle);
    U_SERVER_MONITOR_vSetUserName(u32Handle, pcName);
    U_SERVER_MONITOR_vSetMailbox(u32Handle, M_PROCESS);
    U_SERVER_MONITOR_vSetTimeoutInterval(u32Handle, u32TimeoutMs);
    const GMSG_ADDRESS server = address(kA);
    U_SERVER_MONITOR_vSetServerAddress(u32Handle, &server);
    U_SERVER_MONITOR_vSetActive(u32Handle, TRUE);
    return u32Handle;
  }
  // Advances the clock, runs the check; the notices that arrived.
  std::vector<MSG_GMSG_DISCONNECT> check(U64 u64AdvanceMs) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(u64AdvanceMs);
    U_SERVER_MONITOR_vCheckForTimeouts();
    std::vector<MSG_GMSG_DISCONNECT> notices;
    while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) {
      notices.push_back(*static_cast<MSG_GMSG_DISCONNECT *>(pvMsg));
      H_MEMORY_vFree(pvMsg);
    }
    return notices;
  }
  static void drain() {
    while (void *pvMsg = L_MBOX_Receive(M_PROCESS)) H_MEMORY_vFree(pvMsg);
  }
  std::vector<U32> m_handles;
};

// Each step: what the client does, how far the clock moves, how many notices the check then gives.
enum class Do { Nothing, SetActive, Heard, SetAddress, SetInactive };
struct Step {
  Do what;
  U64 u64AdvanceMs;
  size_t szNotices;
};

TEST_F(ServerMonitor, ASilenceLongerThanTheTimeOutIsReportedOnce) {
  const struct {
    const char *pcName;
    std::vector<Step> steps;
  } cases[] = {
      {"reported at the first check after 10 s, once",
       {{Do::Nothing, 9999, 0}, {Do::Nothing, 1, 0}, {Do::Nothing, 1, 1}, {Do::Nothing, 1000, 0},
        {Do::Nothing, 60000, 0}}},
      {"set active anew: watched again from then",
       {{Do::Nothing, 10001, 1}, {Do::SetActive, 10000, 0}, {Do::Nothing, 1, 1}}},
      {"set active again while active restarts the silence",
       {{Do::Nothing, 9000, 0}, {Do::SetActive, 9000, 0}, {Do::Nothing, 1000, 0}, {Do::Nothing, 1, 1}}},
      {"a sign of life restarts the silence",
       {{Do::Nothing, 9000, 0}, {Do::Heard, 9000, 0}, {Do::Heard, 9000, 0}, {Do::Nothing, 1000, 0},
        {Do::Nothing, 1, 1}}},
      {"a new server address restarts the silence",
       {{Do::Nothing, 9000, 0}, {Do::SetAddress, 9000, 0}, {Do::Nothing, 1001, 1}}},
      {"an inactive monitor is never reported",
       {{Do::SetInactive, 20000, 0}, {Do::Heard, 20000, 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcName);
    const U32 u32Handle = watch(10000, "T_NMEA");
    for (size_t n = 0; n < c.steps.size(); ++n) {
      const Step &s = c.steps[n];
      const GMSG_ADDRESS server = address(kA);
      switch (s.what) {
        case Do::Nothing: break;
        case Do::SetActive: U_SERVER_MONITOR_vSetActive(u32Handle, TRUE); break;
        case Do::SetInactive: U_SERVER_MONITOR_vSetActive(u32Handle, FALSE); break;
        case Do::Heard: U_SERVER_MONITOR_vReceivedMessage(u32Handle); break;
        case Do::SetAddress: U_SERVER_MONITOR_vSetServerAddress(u32Handle, &server); break;
      }
      testing::internal::CaptureStdout();
      const std::vector<MSG_GMSG_DISCONNECT> notices = check(s.u64AdvanceMs);
      const std::string sLog = testing::internal::GetCapturedStdout();
      ASSERT_EQ(notices.size(), s.szNotices) << "step " << n;
      if (s.szNotices == 0) {
        EXPECT_EQ(sLog.find("Timeout!"), std::string::npos) << sLog;
        continue;
      }
      EXPECT_EQ(notices[0].header.Cmd, CMD_ID_SERVER_MONITOR_TIMEOUT);
      EXPECT_EQ(notices[0].Mailbox, M_PROCESS);
      EXPECT_TRUE(GMSG_bAddressEqual(&notices[0].Address, &server));
      const std::string sLine = "U_SERVER_MONITOR_vCheckForTimeouts: Timeout! pName = T_NMEA u32TimeNow = " +
                                std::to_string(H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) +
                                " u32TimeInterval = 10001 mtServerMonitorArray[" + std::to_string(u32Handle) +
                                "].u32TimeoutTimeInterval = 10000";
      EXPECT_NE(sLog.find(sLine), std::string::npos) << sLog;
    }
    SERVER_MONITOR_vReleaseForTest(u32Handle);
  }
}

TEST_F(ServerMonitor, TheSilenceIsMeasuredAcrossTheMillisecondTimersWrap) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  PLATFORM_CLOCK_vAdvanceTestClockMs(0x100000000ull - u32Now - 3000);
  watch(10000);
  EXPECT_TRUE(check(10000).empty());
  EXPECT_LT(H_TICK_u32ReadFreeRunningTimerInMilliSeconds(), 10000u) << "the timer wrapped";
  EXPECT_EQ(check(1).size(), 1u);
}

TEST_F(ServerMonitor, NineteenHandlesInOrderThenNone) {
  std::vector<U32> handles;
  for (U32 n = 0; n < SERVER_MONITOR_COUNT; ++n) {
    handles.push_back(U_SERVER_MONITOR_u32Allocate());
    m_handles.push_back(handles.back());
    EXPECT_EQ(handles.back(), n);
  }
  EXPECT_EQ(U_SERVER_MONITOR_u32Allocate(), SERVER_MONITOR_NONE) << "the 20th";
  // A new handle is inactive with the 60,000 ms time-out.
  U_SERVER_MONITOR_vSetMailbox(handles[4], M_PROCESS);
  EXPECT_TRUE(check(120000).empty()) << "inactive when allocated";
  U_SERVER_MONITOR_vSetActive(handles[4], TRUE);
  EXPECT_TRUE(check(SERVER_MONITOR_DEFAULT_TIMEOUT_MS).empty());
  EXPECT_EQ(check(1).size(), 1u);
}

TEST_F(ServerMonitor, CallsWithABadHandleDoNothing) {
  const U32 u32Watched = watch(10000);
  const U32 u32NotYet = u32Watched + 1;  // not handed out
  const GMSG_ADDRESS other = address(kB);
  for (const U32 u32Bad : {SERVER_MONITOR_NONE, static_cast<U32>(-2), SERVER_MONITOR_COUNT, SERVER_MONITOR_COUNT + 1,
                           u32NotYet}) {
    SCOPED_TRACE(u32Bad);
    U_SERVER_MONITOR_vSetMailbox(u32Bad, M_PROCESS);
    U_SERVER_MONITOR_vSetTimeoutInterval(u32Bad, 1);
    U_SERVER_MONITOR_vSetServerAddress(u32Bad, &other);
    U_SERVER_MONITOR_vSetUserName(u32Bad, "bad");
    U_SERVER_MONITOR_vSetActive(u32Bad, TRUE);
    U_SERVER_MONITOR_vReceivedMessage(u32Bad);
    EXPECT_TRUE(check(2).empty());
  }
  // The watched monitor kept its own settings and silence.
  const std::vector<MSG_GMSG_DISCONNECT> notices = check(10000);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Address.uAddr.SocketAddress.u32Address, kA);
  EXPECT_EQ(U_SERVER_MONITOR_u32Allocate(), u32NotYet) << "the bad calls took no handle";
  m_handles.push_back(u32NotYet);
}

}  // namespace
