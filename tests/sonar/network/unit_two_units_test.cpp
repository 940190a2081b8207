// Two units on loopback addresses of their own (`corvan` twice, each with its own data directory): unit A with
// the host sonar model serves its sonar and water temperature; unit B, without a transducer but on the network,
// chooses A for its 2-D sonar and its first network temperature slot. Judged from the units' log lines and the
// stream datagrams the test itself receives from A's 2-D group.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../unit_run.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30;

U32 word(const U8 *pu8) {
  U32 u;
  std::memcpy(&u, pu8, 4);
  return u;
}

// The stream datagrams of a group for a while, as a member of it on the given local address.
std::vector<std::vector<U8>> listen(const std::string &sGroup, const std::string &sLocal, int nMs, UnitProcess &a,
                                    UnitProcess &b) {
  std::vector<std::vector<U8>> datagrams;
  const int nFd = socket(AF_INET, SOCK_DGRAM, 0);
  const int nOn = 1;
  setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(50880);
  inet_pton(AF_INET, sGroup.c_str(), &sa.sin_addr);
  ip_mreq mreq = {};
  mreq.imr_multiaddr = sa.sin_addr;
  inet_pton(AF_INET, sLocal.c_str(), &mreq.imr_interface);
  timeval tv = {0, 20000};
  setsockopt(nFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (bind(nFd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 ||
      setsockopt(nFd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
    close(nFd);
    return datagrams;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
  std::vector<U8> au8(4096);
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t n = recv(nFd, au8.data(), au8.size(), 0);
    if (n > 0) datagrams.emplace_back(au8.begin(), au8.begin() + n);
    a.waitForNext("\x01", 1);
    b.waitForNext("\x01", 1);
  }
  close(nFd);
  return datagrams;
}

// Waits (at most two minutes) for a line of the unit holding the text while the other unit's output is read
// too, so that neither stalls on a full pipe.
bool waitWhile(UnitProcess &unit, UnitProcess &other, const std::string &text, size_t count = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    size_t found = 0;
    for (size_t at = unit.out().find(text); at != std::string::npos && found < count;
         at = unit.out().find(text, at + 1)) {
      ++found;
    }
    if (found >= count) return true;
    unit.waitForNext("\x01", 50);
    other.waitForNext("\x01", 1);
  }
  return false;
}

TEST(TwoUnits, BTakesTheSonarStreamAndTheWaterTemperatureOfAAndADropsBWhenItLeaves) {
  // Addresses of this process only, so that parallel runs do not meet.
  const int nPid = static_cast<int>(getpid());
  const std::string sNet = "127." + std::to_string(nPid >> 8 & 0xFF) + "." + std::to_string(nPid & 0xFF) + ".";
  const std::string sA = sNet + "2", sB = sNet + "3";
  const std::string sGroupA = "239.0." + std::to_string(nPid & 0xFF) + ".2";

  UnitRun a({"nodisclaimer"}, {{"CORVAN_NET_ADDRESS", sA}, {"CORVAN_SONAR_BOTTOM", "6"}}, "CMNU,ECPM");
  UnitProcess &unitA = a.unit();
  ASSERT_TRUE(unitA.waitForLine("key CMNU = 1 ")) << unitA.out();
  ASSERT_NO_FATAL_FAILURE(a.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50688")) << unitA.out();
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50624")) << unitA.out();

  // B once with a transducer, so that it has been on the network ('SFEF' saved) before it runs without one.
  std::string dataB;
  {
    UnitRun b({"nodisclaimer"}, {{"CORVAN_NET_ADDRESS", sB}}, "CMNU,SFEF");
    ASSERT_TRUE(waitWhile(b.unit(), unitA, "key CMNU = 1 ")) << b.unit().out();
    ASSERT_NO_FATAL_FAILURE(b.keyUntil(kExit, "key CMNU = 0 "));
    ASSERT_TRUE(waitWhile(b.unit(), unitA, "key SFEF = 1 ")) << b.unit().out();
    b.unit().signal(SIGTERM);
    EXPECT_EQ(b.unit().wait(), 2);
    dataB = b.dir() + "/data";
  }
  UnitRun b({"nodisclaimer", "fake_transducer"},
            {{"CORVAN_NET_ADDRESS", sB},
             {"CORVAN_NET_SOURCES", "SN2D=" + sA + ",SNT1=" + sA}},
            "CCST,CMNU,CVEW,ENPM,ITMT,YST1", dataB);
  UnitProcess &unitB = b.unit();
  ASSERT_TRUE(waitWhile(unitB, unitA, "system state 3")) << unitB.out();
  EXPECT_EQ(unitB.out().find("no transducer found"), std::string::npos);

  // The 2-D class: registration, A's client bit, the class connected on B.
  ASSERT_TRUE(waitWhile(unitB, unitA, "T_NET_PING_RECEIVE_bRegisterForNetworkData: registered for data source 0"))
      << unitB.out();
  ASSERT_TRUE(waitWhile(unitB, unitA, "command 125, service 0")) << unitB.out();
  ASSERT_TRUE(waitWhile(unitA, unitB, "key ECPM = 1 ")) << unitA.out();
  ASSERT_TRUE(waitWhile(unitB, unitA, "key ENPM = 1 ")) << unitB.out();

  // A's 2-D stream: whole 1,040-byte datagrams, each ping in ceil((276 + n) / 1,024) parts.
  const std::vector<std::vector<U8>> datagrams = listen(sGroupA, sB, 3000, unitA, unitB);
  ASSERT_GT(datagrams.size(), 4u);
  std::set<U32> pings;
  for (const std::vector<U8> &d : datagrams) {
    ASSERT_EQ(d.size(), 1040u);
    const U32 u32Length = word(&d[12]);
    EXPECT_EQ(word(&d[8]), (u32Length + 1023) / 1024);
    EXPECT_LT(word(&d[4]), word(&d[8]));
    EXPECT_GE(u32Length, 276u);
    EXPECT_LE(u32Length, 276u + 55000u);
    if (word(&d[4]) == 0) {
      pings.insert(word(&d[0]));
      EXPECT_EQ(word(&d[16 + 4]), u32Length - 276) << "the samples announced are the samples carried";
    }
  }
  EXPECT_GT(pings.size(), 2u);

  // The temperature slot: A's transducer temperature on B.
  ASSERT_TRUE(waitWhile(unitB, unitA, "command 120, service 5")) << unitB.out();
  ASSERT_TRUE(waitWhile(unitA, unitB, "request->registerFlag = 1 request->u32UserData = 00000000")) << unitA.out();
  ASSERT_TRUE(waitWhile(unitB, unitA, "key ITMT = ")) << unitB.out();

  // B leaves and A drops it as a sonar client and as a temperature client.
  unitB.signal(SIGTERM);
  EXPECT_EQ(unitB.wait(), 2);
  EXPECT_TRUE(waitWhile(unitA, unitB, "key ECPM = 0 ")) << unitA.out();
  EXPECT_TRUE(waitWhile(unitA, unitB, "T_TEMP_bHandlePeerDisconnect: Client connection lost!")) << unitA.out();
}

// B keeps A as its source; A ends: B reports the loss and forgets A's transducer.
TEST(TwoUnits, WhenTheServerEndsTheClientReportsTheLoss) {
  const int nPid = static_cast<int>(getpid());
  const std::string sNet = "127." + std::to_string(nPid >> 8 & 0xFF) + "." + std::to_string((nPid + 1) & 0xFF) + ".";
  const std::string sA = sNet + "2", sB = sNet + "3";
  std::optional<UnitRun> a;
  a.emplace(std::vector<std::string>{"nodisclaimer"}, std::map<std::string, std::string>{{"CORVAN_NET_ADDRESS", sA}},
            "CMNU,ECPM");
  ASSERT_TRUE(a->unit().waitForLine("key CMNU = 1 ")) << a->unit().out();
  ASSERT_NO_FATAL_FAILURE(a->keyUntil(kExit, "key CMNU = 0 "));
  UnitRun b({"nodisclaimer"}, {{"CORVAN_NET_ADDRESS", sB}, {"CORVAN_NET_SOURCES", "SN2D=" + sA}}, "CMNU,ENPM,YST1");
  UnitProcess &unitB = b.unit();
  ASSERT_TRUE(waitWhile(unitB, a->unit(), "key CMNU = 1 ")) << unitB.out();
  ASSERT_NO_FATAL_FAILURE(b.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(waitWhile(unitB, a->unit(), "key ENPM = 1 ")) << unitB.out();
  a->unit().signal(SIGTERM);
  EXPECT_EQ(a->unit().wait(), 2);
  a.reset();
  // Reported at once when the connection breaks, else after the monitor's 60 s.
  ASSERT_TRUE(unitB.waitForLine("command 121, source 10, server")) << unitB.out();
  const std::string out = unitB.out();
  EXPECT_TRUE(out.find("reason 4") != std::string::npos || out.find("reason 3") != std::string::npos) << out;
  EXPECT_TRUE(unitB.waitForLine("key YST1 = 0 ")) << out;
  unitB.signal(SIGTERM);
  EXPECT_EQ(unitB.wait(), 2);
}

}  // namespace
