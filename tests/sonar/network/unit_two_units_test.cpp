// Two units on loopback addresses of their own (`corvan` twice, each with its own data directory): unit A with
// the host sonar model serves its sonar and water temperature; unit B, without a transducer but on the network,
// chooses A for its 2-D sonar and its first network temperature slot, and C, with a transducer of its own, takes
// A's 2-D sonar too. Judged from the units' log lines, B's last screen and the stream datagrams the test itself
// receives from A's 2-D group.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../unit_picture.h"
#include "../unit_run.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kDown = 108;
constexpr unsigned short kRight = 49;
constexpr unsigned short kLeft = 23;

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

// Reads the units' output a moment each, so that none stalls on a full pipe.
void readAll(const std::vector<UnitProcess *> &units) {
  for (UnitProcess *pUnit : units) pUnit->waitForNext("\x01", 1);
}

// The address as the units log it: eight hex digits of its 32 bits, first octet in the lowest byte.
std::string hexAddress(const std::string &sAddress) {
  in_addr addr = {};
  inet_pton(AF_INET, sAddress.c_str(), &addr);
  char ac[9];
  std::snprintf(ac, sizeof ac, "%08x", static_cast<unsigned>(addr.s_addr));
  return ac;
}

size_t occurrences(const std::string &out, const std::string &text) {
  size_t found = 0;
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++found;
  return found;
}

// Waits (at most two minutes) for a line of the unit holding the text while the other units' output is read
// too.
bool waitWhile(UnitProcess &unit, const std::vector<UnitProcess *> &others, const std::string &text,
               size_t count = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (occurrences(unit.out(), text) >= count) return true;
    unit.waitForNext("\x01", 50);
    readAll(others);
  }
  return false;
}
bool waitWhile(UnitProcess &unit, UnitProcess &other, const std::string &text, size_t count = 1) {
  return waitWhile(unit, std::vector<UnitProcess *>{&other}, text, count);
}

// Presses the key until the unit's log holds one more line with the text than before the press (each press
// given 10 s), the others read meanwhile.
bool pressUntil(UnitRun &run, const std::vector<UnitProcess *> &others, unsigned short code,
                const std::string &text) {
  for (int n = 0; n < 8; ++n) {
    const size_t before = occurrences(run.unit().out(), text);
    run.press(code);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (occurrences(run.unit().out(), text) > before) return true;
      run.unit().waitForNext("\x01", 50);
      readAll(others);
    }
  }
  return false;
}

// The bits of the last value the key log shows for a key ("0x..."), empty when none.
std::string lastBits(const UnitProcess &unit, const std::string &key) {
  const std::string mark = "key " + key + " = ";
  const size_t at = unit.out().rfind(mark);
  if (at == std::string::npos) return "";
  const size_t open = unit.out().find("(0x", at);
  return open == std::string::npos ? "" : unit.out().substr(open + 1, 10);
}

// From a sonar view with its menu closed: the view's menu, its "Lower Range" row, and the side key until the
// unit's lower range ('YSLD') takes a value other than the one it had; that value's bits.
std::string stepLowerRange(UnitRun &run, const std::vector<UnitProcess *> &others, unsigned short side) {
  UnitProcess &unit = run.unit();
  const std::string before = lastBits(unit, "YSLD");
  EXPECT_TRUE(pressUntil(run, others, kMenu, "hot menu drawn: ")) << unit.out();
  for (int n = 0; n < 20 && TEST_lastMenuItem(unit) != "Lower Range"; ++n) {
    EXPECT_TRUE(pressUntil(run, others, kDown, "menu drawn: ")) << unit.out();
  }
  EXPECT_EQ(TEST_lastMenuItem(unit), "Lower Range") << unit.out();
  // Right after an up or down the menu takes no side step: pressed until the value moves.
  for (int n = 0; n < 6 && (lastBits(unit, "YSLD").empty() || lastBits(unit, "YSLD") == before); ++n) {
    pressUntil(run, others, side, "key YSLD = ");
  }
  EXPECT_TRUE(pressUntil(run, others, kExit, "key CMNU = 0 ")) << unit.out();
  return lastBits(unit, "YSLD");
}

TEST(TwoUnits, BShowsTheSonarAndTheWaterTemperatureOfAAndALowerRangeSetOnBReachesAAndC) {
  // Addresses of this process only, so that parallel runs do not meet.
  const int nPid = static_cast<int>(getpid());
  const std::string sNet = "127." + std::to_string(nPid >> 8 & 0xFF) + "." + std::to_string(nPid & 0xFF) + ".";
  const std::string sA = sNet + "2", sB = sNet + "3", sC = sNet + "4";
  const std::string sGroupA = "239.0." + std::to_string(nPid & 0xFF) + ".2";
  const std::string shot = TEST_dataDirectory() + "/two-units-b.png";

  UnitRun a({"nodisclaimer"}, {{"CORVAN_NET_ADDRESS", sA}, {"CORVAN_SONAR_BOTTOM", "6"}}, "CMNU,ECPM,SSLD,SSTS");
  UnitProcess &unitA = a.unit();
  ASSERT_TRUE(unitA.waitForLine("key CMNU = 1 ")) << unitA.out();
  ASSERT_NO_FATAL_FAILURE(a.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50688")) << unitA.out();
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50624")) << unitA.out();
  // The transducer kind A's sonar service announces.
  const std::string sTransducer = lastBits(unitA, "SSTS");
  ASSERT_FALSE(sTransducer.empty()) << unitA.out();
  const std::string sSonarA = sA + "+t" + std::to_string(std::stoul(sTransducer, nullptr, 16));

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
             {"CORVAN_NET_SOURCES", "SN2D=" + sSonarA + ",SNT1=" + sA},
             {"CORVAN_SCREENSHOT", shot}},
            "CCST,CMNU,CVEW,ENPM,ITMT,YST1,YSLD", dataB);
  UnitProcess &unitB = b.unit();
  ASSERT_TRUE(waitWhile(unitB, unitA, "system state 3")) << unitB.out();
  EXPECT_EQ(unitB.out().find("no transducer found"), std::string::npos);

  // The 2-D class: registration, A's client bit, the class connected on B with A's transducer.
  ASSERT_TRUE(waitWhile(unitB, unitA, "T_NET_PING_RECEIVE_bRegisterForNetworkData: registered for data source 0"))
      << unitB.out();
  ASSERT_TRUE(waitWhile(unitB, unitA, "command 125, service 0")) << unitB.out();
  ASSERT_TRUE(waitWhile(unitA, unitB, "key ECPM = 1 ")) << unitA.out();
  ASSERT_TRUE(waitWhile(unitB, unitA, "key ENPM = 1 ")) << unitB.out();
  EXPECT_EQ(lastBits(unitB, "YST1"), sTransducer) << unitB.out();
  // B's sonar view, and A's pings processed on B.
  ASSERT_TRUE(b.viewUntil("49", [&] { readAll({&unitA}); })) << unitB.out();
  // Every twelfth of A's pings that B takes, B tells A how deep it would ping.
  const std::string sDepthReport = "T_N_PING_bHandleReceivePingDepth: client 0x" + hexAddress(sB);
  ASSERT_TRUE(waitWhile(unitA, unitB, sDepthReport, 2)) << unitA.out();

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

  // C, a unit with its own transducer, takes A's 2-D sonar too.
  {
    UnitRun c({"nodisclaimer"}, {{"CORVAN_NET_ADDRESS", sC}, {"CORVAN_NET_SOURCES", "SN2D=" + sSonarA}},
              "CMNU,CVEW,ENPM,YSLD");
    UnitProcess &unitC = c.unit();
    ASSERT_TRUE(waitWhile(unitC, {&unitA, &unitB}, "key CMNU = 1 ")) << unitC.out();
    ASSERT_TRUE(pressUntil(c, {&unitA, &unitB}, kExit, "key CMNU = 0 ")) << unitC.out();
    ASSERT_TRUE(waitWhile(unitC, {&unitA, &unitB}, "key ENPM = 1 ")) << unitC.out();
    ASSERT_TRUE(waitWhile(unitA, {&unitB, &unitC}, "key ECPM = 1 ")) << unitA.out();

    // The lower range set on B: A saves it, C shows it; B is not sent its own change back.
    // B's deeper by a step from automatic, C's back to automatic, where A's bottom shows on B again.
    const std::string sFromB = stepLowerRange(b, {&unitA, &unitC}, kRight);
    ASSERT_FALSE(sFromB.empty()) << unitB.out();
    ASSERT_TRUE(waitWhile(unitA, {&unitB, &unitC}, "key SSLD = " + std::to_string(static_cast<S32>(
                                                        std::stoul(sFromB, nullptr, 16))) + " ("))
        << unitA.out();
    ASSERT_TRUE(waitWhile(unitC, {&unitA, &unitB}, "(" + sFromB + ")")) << unitC.out();
    EXPECT_EQ(lastBits(unitC, "YSLD"), sFromB) << unitC.out();
    // Then one set on C: B is sent it, after anything A sent it about its own change.
    ASSERT_TRUE(c.viewUntil("49", [&] { readAll({&unitA, &unitB}); })) << unitC.out();
    const std::string sReceived = "T_N_PING_bHandleControlChangeRecieve: SSLD = ";
    // A sent B its saved lower range as B registered: the one from C comes on top.
    const std::string sAutomatic = "0x00000000";
    const size_t szAutomatic = occurrences(unitB.out(), sReceived + sAutomatic);
    const std::string sFromC = stepLowerRange(c, {&unitA, &unitB}, kLeft);
    ASSERT_EQ(sFromC, sAutomatic) << unitC.out();
    ASSERT_TRUE(waitWhile(unitB, {&unitA, &unitC}, sReceived + sFromC, szAutomatic + 1)) << unitB.out();
    EXPECT_EQ(lastBits(unitB, "YSLD"), sFromC) << unitB.out();
    EXPECT_EQ(unitB.out().find(sReceived + sFromB), std::string::npos) << unitB.out();
    c.unit().signal(SIGTERM);
    EXPECT_EQ(c.unit().wait(), 2);
  }

  // B leaves and A drops it as a sonar client and as a temperature client.
  // A further 120 of A's pings on B's screen.
  ASSERT_TRUE(waitWhile(unitA, unitB, sDepthReport, occurrences(unitA.out(), sDepthReport) + 10)) << unitA.out();
  unitB.signal(SIGTERM);
  EXPECT_EQ(unitB.wait(), 2);
  EXPECT_TRUE(waitWhile(unitA, unitB, "key ECPM = 0 ")) << unitA.out();
  EXPECT_TRUE(waitWhile(unitA, unitB, "T_TEMP_bHandlePeerDisconnect: Client connection lost!")) << unitA.out();

  // B's sonar pane at its end: A's echoes across the scrolled columns.
  const std::vector<COLOR> pixels = screen(shot);
  const COLOR background = pixels[40 * 800 + 400];
  size_t echoColumns = 0;
  for (size_t x = 100; x < 700; ++x) {
    size_t szOther = 0;
    for (size_t y = 60; y < 420; ++y) szOther += pixels[y * 800 + x] != background ? 1 : 0;
    echoColumns += szOther > 10 ? 1 : 0;
  }
  EXPECT_GT(echoColumns, 100u) << "no echoes of A on B's sonar view";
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
