// Two units in network namespaces of the test's own joined by a switch (`corvan` twice, each with its own
// data directory): unit A with the host sonar model serves its sonar and water temperature; unit B, without a
// transducer but on the network, chooses A for its 2-D sonar and its first network temperature slot, and C, with
// a transducer of its own and beside B, takes A's 2-D sonar too. Judged from the units' log lines, B's last
// screen and what tshark sees on A's end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../unit_picture.h"
#include "../unit_run.h"
#include "namespaces.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kDown = 108;
constexpr unsigned short kRight = 49;
constexpr unsigned short kLeft = 23;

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

bool pressUntil(UnitRun &run, unsigned short code, const std::string &text) { return run.pressUntilLogged(code, text); }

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
// "" (with the failure) when a step is not taken.
std::string stepLowerRange(UnitRun &run, unsigned short side) {
  UnitProcess &unit = run.unit();
  const std::string before = lastBits(unit, "YSLD");
  if (!pressUntil(run, kMenu, "hot menu drawn: ")) {
    ADD_FAILURE() << "no hot menu\n" << unit.out();
    return "";
  }
  for (int n = 0; n < 20 && TEST_lastMenuItem(unit) != "Lower Range"; ++n) {
    if (!pressUntil(run, kDown, "menu drawn: ")) {
      ADD_FAILURE() << "the menu takes no DOWN\n" << unit.out();
      return "";
    }
  }
  if (TEST_lastMenuItem(unit) != "Lower Range") {
    ADD_FAILURE() << "no \"Lower Range\" row\n" << unit.out();
    return "";
  }
  // Right after an up or down the menu takes no side step: pressed until the value moves.
  for (int n = 0; n < 6 && (lastBits(unit, "YSLD").empty() || lastBits(unit, "YSLD") == before); ++n) {
    pressUntil(run, side, "key YSLD = ");
  }
  EXPECT_TRUE(pressUntil(run, kExit, "key CMNU = 0 ")) << unit.out();
  return lastBits(unit, "YSLD");
}

using Words = std::vector<std::string>;
using Env = std::map<std::string, std::string>;

// The addresses of the veth ends, in a range kept for test networks: they exist only inside the namespaces.
constexpr const char *kNet = "198.18.0.";

// A and B in namespaces of their own, B's end carrying a second address for a third unit, which finds it under
// the alias label.
constexpr const char *kServAlias = "eth0:serv";
void makeNamespaces(NetNamespaces &pair) {
  ASSERT_TRUE(pair.ready()) << pair.error();
  ASSERT_TRUE(pair.address(0, std::string(kNet) + "2")) << pair.error();
  ASSERT_TRUE(pair.address(1, std::string(kNet) + "3")) << pair.error();
  ASSERT_TRUE(pair.address(1, std::string(kNet) + "4", kServAlias)) << pair.error();
}

U32 hexWord(const std::string &sHex, size_t szWord) {
  return static_cast<U32>(std::stoul(sHex.substr(szWord * 8 + 6, 2) + sHex.substr(szWord * 8 + 4, 2) +
                                         sHex.substr(szWord * 8 + 2, 2) + sHex.substr(szWord * 8, 2),
                                     nullptr, 16));
}

// What tshark saw on A's end: the TCP ports connected to, and A's 2-D stream checked datagram by datagram and
// ping by ping (the last ping may have been cut by the end of the capture).
void checkCapture(const std::vector<std::string> &lines, const std::string &sGroup) {
  std::set<std::string> tcpPorts;
  std::map<U32, std::vector<U32>> parts;  // per ping: parts, length, datagrams seen, samples
  U32 u32LastPing = 0;
  size_t szDatagrams = 0;
  for (const std::string &line : lines) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    f.resize(5);
    if (!f[1].empty()) tcpPorts.insert(f[1]);
    if (f[2] != "50880") continue;
    ++szDatagrams;
    EXPECT_EQ(f[0], sGroup) << line;
    const U32 u32Payload = static_cast<U32>(std::stoul(f[3])) - 8;
    EXPECT_GT(u32Payload, 16u) << line;
    EXPECT_LE(u32Payload, 16u + 1024u) << line;
    ASSERT_GE(f[4].size(), 48u) << line;
    const U32 u32Ping = hexWord(f[4], 0), u32Part = hexWord(f[4], 1);
    std::vector<U32> &ping = parts[u32Ping];
    if (ping.empty()) ping = {hexWord(f[4], 2), hexWord(f[4], 3), 0, 0xFFFFFFFF};
    ++ping[2];
    if (u32Part == 0) ping[3] = hexWord(f[4], 5);
    u32LastPing = u32Ping;
  }
  EXPECT_TRUE(tcpPorts.count("50688") != 0 && tcpPorts.count("50624") != 0) << "connections to A's ports";
  EXPECT_GT(szDatagrams, 4u);
  EXPECT_GT(parts.size(), 2u);
  for (const auto &[u32Ping, ping] : parts) {
    if (u32Ping == u32LastPing) continue;
    EXPECT_EQ(ping[2], ping[0]) << "datagrams of ping " << u32Ping;
    EXPECT_EQ(ping[0], (ping[1] + 1023) / 1024) << "parts of ping " << u32Ping;
    EXPECT_EQ(ping[1], 276u + ping[3]) << "the samples announced are the samples carried, ping " << u32Ping;
  }
}

TEST(TwoUnits, BShowsTheSonarAndTheWaterTemperatureOfAAndALowerRangeSetOnBReachesAAndC) {
  NetNamespaces pair;
  ASSERT_NO_FATAL_FAILURE(makeNamespaces(pair));
  const std::string sA = std::string(kNet) + "2", sB = std::string(kNet) + "3", sC = std::string(kNet) + "4";
  const std::string sGroupA = "239.0.0.2";
  const std::string shot = TEST_dataDirectory() + "/two-units-b.png";

  std::optional<UnitRun> runA;
  pair.in(0, [&] {
    runA.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", sA}, {"CORVAN_SONAR_BOTTOM", "6"}},
                 "CMNU,ECPM,SSLD,SSTS");
  });
  ASSERT_TRUE(runA) << pair.error();
  UnitRun &a = *runA;
  UnitProcess &unitA = a.unit();
  ASSERT_TRUE(unitA.waitForLine("key CMNU = 1 ")) << unitA.out();
  ASSERT_NO_FATAL_FAILURE(a.closeMenu());
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50688")) << unitA.out();
  ASSERT_TRUE(unitA.waitForLine("listens on " + sA + ":50624")) << unitA.out();
  // The transducer kind A's sonar service announces, which B finds by service discovery.
  const std::string sTransducer = lastBits(unitA, "SSTS");
  ASSERT_FALSE(sTransducer.empty()) << unitA.out();
  const std::string sSonarA = sA;

  // B once with a transducer, so that it has been on the network ('SFEF' saved) before it runs without one.
  std::string dataB;
  {
    std::optional<UnitRun> runFirst;
    pair.in(1, [&] { runFirst.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", sB}}, "CMNU,SFEF"); });
    ASSERT_TRUE(runFirst) << pair.error();
    UnitRun &b = *runFirst;
    ASSERT_TRUE(b.unit().waitForLine("key CMNU = 1 ")) << b.unit().out();
    // Closed once the start-up is over (closeMenu), else the menu shows again at B's next start and takes the
    // VIEW presses there.
    ASSERT_NO_FATAL_FAILURE(b.closeMenu());
    ASSERT_TRUE(b.unit().waitForLine("key SFEF = 1 ")) << b.unit().out();
    b.unit().signal(SIGTERM);
    EXPECT_EQ(b.unit().wait(), 2);
    dataB = b.dir() + "/data";
  }
  // What passes between A and B from B's start until B takes A's temperature.
  Capture capture(pair, 0, TEST_dataDirectory() + "/two-units-a.pcap", 50880);
  ASSERT_TRUE(capture.running()) << "tshark does not capture on A's end: " << capture.log();
  std::optional<UnitRun> runB;
  pair.in(1, [&] {
    runB.emplace(Words{"nodisclaimer", "fake_transducer"},
                 Env{{"CORVAN_NET_ADDRESS", sB}, {"CORVAN_SCREENSHOT", shot}},
                 "CCST,CMNU,CVEW,ENPM,ITMT,YST1,YSLD", dataB);
  });
  ASSERT_TRUE(runB) << pair.error();
  UnitRun &b = *runB;
  UnitProcess &unitB = b.unit();
  ASSERT_TRUE(unitB.waitForLine("system state 3")) << unitB.out();
  EXPECT_EQ(unitB.out().find("no transducer found"), std::string::npos);
  // B chooses A's 2-D sonar and A's transducer temperature (T1) in the "Network" tab's source menu; T2 keeps B's
  // own auxiliary sensor, saved in its first run, which B reads and offers in this one too.
  auto pressB = [&](unsigned short u16Key) { b.press(u16Key); };
  for (const std::string sService : {"sonar2DStream", "temperatureStream"}) {
    ASSERT_TRUE(unitB.waitForLine("service directory: appeared (service=" + sService + "),(instance=base),(address=" +
                                  sA + ")"))
        << unitB.out();
  }
  ASSERT_TRUE(TEST_chooseNetworkSource(unitB, pressB, 0, sSonarA)) << unitB.out();
  ASSERT_TRUE(TEST_chooseNetworkSource(unitB, pressB, 4, sA, 0)) << unitB.out();

  // The 2-D class: registration, A's client bit, the class connected on B with A's transducer.
  ASSERT_TRUE(unitB.waitForLine("T_NET_PING_RECEIVE_bRegisterForNetworkData: registered for data source 0"))
      << unitB.out();
  ASSERT_TRUE(unitB.waitForLine("command 125, service 0")) << unitB.out();
  ASSERT_TRUE(unitA.waitForLine("key ECPM = 1 ")) << unitA.out();
  ASSERT_TRUE(unitB.waitForLine("key ENPM = 1 ")) << unitB.out();
  EXPECT_EQ(lastBits(unitB, "YST1"), sTransducer) << unitB.out();
  // B's sonar view, and A's pings processed on B.
  ASSERT_TRUE(b.viewUntil("49")) << unitB.out();
  // Every twelfth of A's pings that B takes, B tells A how deep it would ping.
  const std::string sDepthReport = "T_N_PING_bHandleReceivePingDepth: client 0x" + hexAddress(sB);
  ASSERT_TRUE(unitA.waitForLines(sDepthReport, 2)) << unitA.out();

  // A's saved sonar settings, sent to B as it registered.
  EXPECT_TRUE(unitB.waitForLine("T_N_PING_bHandleControlChangeRecieve: SSLD = ")) << unitB.out();

  // The temperature slot: A's transducer temperature on B.
  ASSERT_TRUE(unitB.waitForLine("command 120, service 5")) << unitB.out();
  ASSERT_TRUE(unitA.waitForLine("request->registerFlag = 1 request->u32UserData = 00000000")) << unitA.out();
  ASSERT_TRUE(unitB.waitForLine("key ITMT = ")) << unitB.out();
  checkCapture(capture.stop(), sGroupA);

  // C, a unit with its own transducer, takes A's 2-D sonar too.
  {
    std::optional<UnitRun> runC;
    pair.in(1, [&] {
      runC.emplace(Words{"nodisclaimer"},
                   Env{{"CORVAN_NET_ADDRESS", sC},
                       {"CORVAN_NET_INTERFACES", std::string(kServAlias) + ",eth0:avahi"}},
                   "CMNU,CVEW,ENPM,YSLD");
    });
    ASSERT_TRUE(runC) << pair.error();
    UnitRun &c = *runC;
    UnitProcess &unitC = c.unit();
    ASSERT_TRUE(unitC.waitForLine("key CMNU = 1 ")) << unitC.out();
    ASSERT_NO_FATAL_FAILURE(c.closeMenu());
    ASSERT_TRUE(unitC.waitForLine("service directory: appeared (service=sonar2DStream),(instance=base),(address=" +
                                  sSonarA))
        << unitC.out();
    ASSERT_TRUE(TEST_chooseNetworkSource(unitC, [&](unsigned short u16Key) { c.press(u16Key); }, 0, sSonarA))
        << unitC.out();
    ASSERT_TRUE(unitC.waitForLine("key ENPM = 1 ")) << unitC.out();
    ASSERT_TRUE(unitA.waitForLine("key ECPM = 1 ")) << unitA.out();

    // The lower range set on B: A saves it, C shows it; B is not sent its own change back.
    // B's deeper by a step from automatic, C's back to automatic, where A's bottom shows on B again.
    const std::string sFromB = stepLowerRange(b, kRight);
    ASSERT_FALSE(sFromB.empty()) << unitB.out();
    ASSERT_TRUE(
        unitA.waitForLine("key SSLD = " + std::to_string(static_cast<S32>(std::stoul(sFromB, nullptr, 16))) + " ("))
        << unitA.out() << "\n== B ==\n" << unitB.out();
    ASSERT_TRUE(unitC.waitForLine("(" + sFromB + ")")) << unitC.out();
    EXPECT_EQ(lastBits(unitC, "YSLD"), sFromB) << unitC.out();
    // Then one set on C: B is sent it, after anything A sent it about its own change.
    ASSERT_TRUE(c.viewUntil("49")) << unitC.out();
    const std::string sReceived = "T_N_PING_bHandleControlChangeRecieve: SSLD = ";
    // A sent B its saved lower range as B registered: the one from C comes on top.
    const std::string sAutomatic = "0x00000000";
    const size_t szAutomatic = occurrences(unitB.out(), sReceived + sAutomatic);
    const std::string sFromC = stepLowerRange(c, kLeft);
    ASSERT_EQ(sFromC, sAutomatic) << unitC.out();
    ASSERT_TRUE(unitB.waitForLines(sReceived + sFromC, szAutomatic + 1)) << unitB.out();
    EXPECT_EQ(lastBits(unitB, "YSLD"), sFromC) << unitB.out();
    EXPECT_EQ(unitB.out().find(sReceived + sFromB), std::string::npos) << unitB.out();
    c.unit().signal(SIGTERM);
    EXPECT_EQ(c.unit().wait(), 2);
  }

  // B's one check of its chosen sources, 75 s after its start, finds each of them: A's and its own.
  ASSERT_TRUE(unitB.waitForLine("T_SLP_CLIENT_vCheckForPeersAndWarn: checking the chosen sources")) << unitB.out();
  for (const std::string &sLine : unitB.outLines()) {
    EXPECT_FALSE(sLine.find("CheckForPeersAndWarn: row") != std::string::npos &&
                 sLine.find("not found") != std::string::npos)
        << sLine;
  }

  // B leaves and A drops it as a sonar client and as a temperature client.
  // A further 120 of A's pings on B's screen.
  ASSERT_TRUE(unitA.waitForLines(sDepthReport, occurrences(unitA.out(), sDepthReport) + 10)) << unitA.out();
  unitB.signal(SIGTERM);
  EXPECT_EQ(unitB.wait(), 2);
  EXPECT_TRUE(unitA.waitForLine("key ECPM = 0 ")) << unitA.out();
  EXPECT_TRUE(unitA.waitForLine("T_TEMP_bHandlePeerDisconnect: Client connection lost!")) << unitA.out();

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
  NetNamespaces pair;
  ASSERT_NO_FATAL_FAILURE(makeNamespaces(pair));
  const std::string sA = std::string(kNet) + "2", sB = std::string(kNet) + "3";
  std::optional<UnitRun> a;
  pair.in(0, [&] { a.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", sA}}, "CMNU,ECPM"); });
  ASSERT_TRUE(a) << pair.error();
  ASSERT_TRUE(a->unit().waitForLine("key CMNU = 1 ")) << a->unit().out();
  ASSERT_NO_FATAL_FAILURE(a->closeMenu());
  std::optional<UnitRun> runB;
  pair.in(1, [&] {
    runB.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", sB}}, "CMNU,ENPM,YST1");
  });
  ASSERT_TRUE(runB) << pair.error();
  UnitRun &b = *runB;
  UnitProcess &unitB = b.unit();
  ASSERT_TRUE(unitB.waitForLine("key CMNU = 1 ")) << unitB.out();
  ASSERT_NO_FATAL_FAILURE(b.closeMenu());
  ASSERT_TRUE(unitB.waitForLine("service directory: appeared (service=sonar2DStream),(instance=base),(address=" + sA))
      << unitB.out();
  ASSERT_TRUE(TEST_chooseNetworkSource(unitB, [&](unsigned short u16Key) { b.press(u16Key); }, 0, sA)) << unitB.out();
  ASSERT_TRUE(unitB.waitForLine("key ENPM = 1 ")) << unitB.out();
  a->unit().signal(SIGTERM);
  EXPECT_EQ(a->unit().wait(), 2);
  a.reset();
  // Reported at once when the connection breaks, else after the monitor's 60 s.
  ASSERT_TRUE(unitB.waitForLine("T_SLP_CLIENT_vServerConnectionLostUI: source 10, server")) << unitB.out();
  const std::string out = unitB.out();
  EXPECT_TRUE(out.find("reason 4") != std::string::npos || out.find("reason 3") != std::string::npos) << out;
  // The lost question for the 2-D sonar.
  EXPECT_TRUE(unitB.waitForLine("T_ETHERNET_vShowDialog - message 10, faulted mac = ")) << out;
  EXPECT_TRUE(unitB.waitForLine("key YST1 = 0 ")) << out;
  unitB.signal(SIGTERM);
  EXPECT_EQ(unitB.wait(), 2);
}

}  // namespace
