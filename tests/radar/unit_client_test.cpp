// Two whole units (`corvan`) in network namespaces of the test's own and the fake scanner in a third: the unit
// wired to the scanner is the radar master, the other finds its service, registers with it on TCP 50112 and
// receives every radar setting, in the order the master sends them. With the master transmitting and a scanner
// picture that repeats every turn, both units' radar views (written at SIGTERM) are the same picture; the
// scanner's packets reach the client as whole 1,040-byte segments to the master's radar group 239.1.0.2.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "namespaces.h"
#include "platform/png.h"
#include "unit_keypad.h"
#include "test_environment.h"
#include "test_paths.h"

namespace {

constexpr const char *kMaster = "198.18.0.2";
constexpr const char *kMasterAlias = "198.18.0.4";  // labelled as the radar master's
constexpr const char *kScanner = "198.18.0.3";
constexpr const char *kClient = "198.18.0.5";
constexpr unsigned short kView = 28, kMenu = 50, kRight = 49, kDown = 108, kExit = 30;

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

pid_t startUnit(NetNamespaces &spaces, int n, const char *pcAddress, const std::string &sDir, const std::string &sLog,
                Keypad &keypad) {
  mkdir(sDir.c_str(), 0755);
  keypad.plugIn(sDir + "/keys");
  setenv("CORVAN_SCREENSHOT", (sDir + "/radar.png").c_str(), 1);
  setenv("CORVAN_NET_ADDRESS", pcAddress, 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_LOG_KEYS", "SRMC,CRSE,CRDR,CRXM,CMNU", 1);
  setenv("CORVAN_CWD", sDir.c_str(), 1);
  // Its errors (a sanitizer's report among them) beside its log, for a unit that ends too soon.
  const pid_t pid = spaces.start(n, {CORVAN_BINARY, "nodisclaimer"}, sLog, sLog + ".err");
  for (const char *pc : {"CORVAN_NET_ADDRESS", "CORVAN_HEADLESS", "CORVAN_LOG_KEYS", "CORVAN_CWD", "CORVAN_SCREENSHOT", "CORVAN_KEYS"}) unsetenv(pc);
  return pid;
}

// The keys of the master's "Radar server: KEY value to ADDRESS" lines to that address, in order.
std::vector<std::string> keysSentTo(const std::string &sLog, const std::string &sAddress) {
  std::vector<std::string> v;
  const std::string sTag = "Radar server: ";
  for (size_t at = sLog.find(sTag); at != std::string::npos; at = sLog.find(sTag, at + 1)) {
    const std::string sLine = sLog.substr(at, sLog.find('\n', at) - at);
    if (sLine.find(" to " + sAddress + " sent") != std::string::npos) v.push_back(sLine.substr(sTag.size(), 4));
  }
  return v;
}

TEST(UnitRadarClient, SecondUnitRegistersReceivesEverySettingInOrderAndShowsTheSamePicture) {
  NetNamespaces spaces(3);
  if (!spaces.permitted()) GTEST_SKIP() << "no network namespaces here: " << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kMaster)) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kMasterAlias, "eth0:serv")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kClient)) << spaces.error();
  ASSERT_TRUE(spaces.address(2, kScanner)) << spaces.error();
  // The scanner's limited broadcast leaves by the default route.
  for (int n : {0, 2}) ASSERT_TRUE(spaces.run(n, {"ip", "route", "add", "default", "dev", "eth0"})) << spaces.error();

  const std::string dir = TEST_dataDirectory();
  Capture capture(spaces, 1, dir + "/client.pcap", "tcp port 50112 or tcp port 50113 or udp port 50881", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  const std::string scannerLog = dir + "/fake_scanner.log";
  Child scanner{spaces.start(2,
                             {"/usr/bin/python3", TEST_sourcePath("tests/radar/fake_scanner.py"), "--listen",
                              "0.0.0.0:10001", "--model", "14", "--noise", "0"},
                             scannerLog, dir + "/fake_scanner.err")};
  ASSERT_GT(scanner.pid, 0);
  std::string text;
  ASSERT_TRUE(awaitText(scannerLog, "listening", scanner.pid, &text)) << contents(dir + "/fake_scanner.err");

  const std::string masterLog = dir + "/master.log", clientLog = dir + "/client.log";
  Keypad masterKeys, clientKeys;
  Child master{startUnit(spaces, 0, kMaster, dir + "/master", masterLog, masterKeys)};
  Child client{startUnit(spaces, 1, kClient, dir + "/client", clientLog, clientKeys)};
  ASSERT_GT(master.pid, 0);
  ASSERT_GT(client.pid, 0);
  ASSERT_TRUE(awaitText(masterLog, "key SRMC = 14 ", master.pid, &text, 120)) << text;

  // Joined once the master's service is found; the request goes with the next network check.
  std::string sClient;
  ASSERT_TRUE(awaitText(clientLog, "T_RADAR_CLIENT: joined the multicast group", client.pid, &sClient, 120))
      << sClient;
  ASSERT_TRUE(awaitText(clientLog, "T_RADAR_CLIENT: registration sent", client.pid, &sClient, 15)) << sClient;
  EXPECT_NE(sClient.find(std::string("T_RADAR_CLIENT: radar master ") + kMaster), std::string::npos) << sClient;
  ASSERT_TRUE(awaitText(clientLog, "key SRMC = 14 ", client.pid, &sClient, 30)) << sClient;

  std::vector<std::string> expected = {"CRSE", "SRMC", "CRXM", "CRXT", "SRIR", "SRHA", "SRPP", "CRSC"};
  for (int i = 0; i < 17; ++i) expected.push_back("SS" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  for (const char *pc : {"SRFC", "CRRG", "SRRI", "SRCT", "SRFT", "SRSB", "SRSE", "SRTR", "SRTP", "SRTD", "SRMB", "CRGN"}) {
    expected.push_back(pc);
  }
  for (int i = 0; i < 17; ++i) expected.push_back("SG" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  ASSERT_TRUE(awaitText(masterLog, "Radar server: SG16 ", master.pid, &text, 30)) << text;
  const std::vector<std::string> sent = keysSentTo(text, kClient);
  ASSERT_GE(sent.size(), expected.size()) << text;
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + static_cast<long>(expected.size())), expected);
  // The client's mirror holds the master's state.
  const size_t at = sClient.rfind("key CRSE = ");
  ASSERT_NE(at, std::string::npos) << sClient;
  const size_t atMaster = text.rfind("key CRSE = ");
  ASSERT_NE(atMaster, std::string::npos);
  EXPECT_EQ(sClient.substr(at, sClient.find(' ', at + 11) - at), text.substr(atMaster, text.find(' ', atMaster + 11) - atMaster));


  // Both units show the radar; the master transmits from its hot menu and the client follows. The scanner's
  // picture repeats every turn, so after a few turns both units have built the same one.
  struct Unit {
    Child &child;
    Keypad &keys;
    std::string sLog, sText;
  } units[2] = {{master, masterKeys, masterLog, {}}, {client, clientKeys, clientLog, {}}};
  auto tapUntil = [](Unit &u, unsigned short u16Key, const std::string &sLine, int nTaps) {
    for (int n = 0; n < nTaps; ++n) {
      if (awaitText(u.sLog, sLine, u.child.pid, &u.sText, 0)) return true;
      u.keys.tap(u16Key);
      if (awaitText(u.sLog, sLine, u.child.pid, &u.sText, 2)) return true;
    }
    return false;
  };
  auto lastFrame = [](const Unit &u) {
    const size_t at = u.sText.rfind("showing view ");
    return at == std::string::npos ? std::string() : u.sText.substr(at, u.sText.find('\n', at) - at);
  };
  for (Unit &u : units) {
    awaitText(u.sLog, "\x01", u.child.pid, &u.sText, 0);
    for (int n = 0; n < 10 && (lastFrame(u).empty() || lastFrame(u).find(" 329") != std::string::npos); ++n) {
      u.keys.tap(kExit);
      awaitText(u.sLog, "\x01", u.child.pid, &u.sText, 1);
    }
    ASSERT_TRUE(tapUntil(u, kView, "view task: showing view 65 ", 30)) << u.sText << contents(u.sLog + ".err");
  }
  ASSERT_TRUE(tapUntil(units[0], kMenu, "menu: hot menu drawn", 5)) << units[0].sText;
  ASSERT_TRUE(tapUntil(units[0], kDown, "item Start Transmission", 8)) << units[0].sText;
  ASSERT_TRUE(tapUntil(units[0], kRight, "Radar transmission on", 3)) << units[0].sText;
  const size_t szClosed = count(units[0].sText, "key CMNU = 0");
  for (int n = 0; n < 5 && count(units[0].sText, "key CMNU = 0") == szClosed; ++n) {
    units[0].keys.tap(kExit);
    awaitText(units[0].sLog, "\x01", master.pid, &units[0].sText, 1);
  }
  ASSERT_TRUE(awaitText(clientLog, "T_RADAR_CLIENT: transmission starts", client.pid, &sClient, 30)) << sClient;
  // Some turns built on both units.
  for (Unit &u : units) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const size_t szBefore = count(u.sText, "key CRDR = 1");
    while (count(u.sText, "key CRDR = 1") < szBefore + 8 && std::chrono::steady_clock::now() < deadline) {
      awaitText(u.sLog, "\x01", u.child.pid, &u.sText, 1);
    }
    ASSERT_GE(count(u.sText, "key CRDR = 1"), szBefore + 8) << u.sText;
  }
  for (Child *p : {&client, &master}) {
    kill(p->pid, SIGTERM);
    p->finished();
  }
  std::vector<COLOR> pictures[2];
  for (int n = 0; n < 2; ++n) {
    const std::string sPath = dir + (n == 0 ? "/master" : "/client") + "/radar.png";
    EXPECT_EQ(system(("pngcheck -q " + sPath + " >/dev/null").c_str()), 0) << sPath;
    U32 w = 0, h = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sPath.c_str(), &pictures[n], &w, &h)) << sPath;
  }
  size_t szDiffer = 0;
  for (size_t i = 0; i < pictures[0].size() && i < pictures[1].size(); ++i) szDiffer += pictures[0][i] != pictures[1][i];
  EXPECT_EQ(pictures[0].size(), pictures[1].size());
  EXPECT_EQ(szDiffer, 0u) << "pixels differing between the master's and the client's radar view";

  // The settings travel on the two radar ports only: the request to the master's 50112, the pushes from it.
  size_t szRequests = 0, szPushes = 0;
  std::string sAll;
  // Every datagram to the radar group is one whole segment of 1,040 bytes.
  size_t szGroup = 0;
  std::string sSizes;
  for (const std::string &sLine : capture.read("-Y 'ip.dst == 239.1.0.2 && udp.dstport == 50881' -T fields -e udp.length")) {
    ++szGroup;
    if (sLine != "1048" && sSizes.size() < 200) sSizes += sLine + " ";
  }
  EXPECT_GT(szGroup, 0u);
  EXPECT_TRUE(sSizes.empty()) << "UDP lengths other than 8 + 1,040: " << sSizes;
  for (const std::string &sLine : capture.read("-Y 'tcp.len > 0' -T fields -E separator=, -e ip.src -e tcp.srcport "
                                               "-e tcp.dstport")) {
    sAll += sLine + "\n";
    if (sLine.rfind(std::string(kClient) + ",", 0) == 0 && sLine.ends_with(",50112")) ++szRequests;
    if (sLine.rfind(std::string(kMaster) + ",", 0) == 0 &&
        (sLine.find(",50112,") != std::string::npos || sLine.ends_with(",50113"))) {
      ++szPushes;
    }
  }
  EXPECT_GE(szRequests, 1u) << sAll;
  EXPECT_GE(szPushes, 1u) << sAll;
  EXPECT_EQ(sAll.size() > 0 ? static_cast<size_t>(std::count(sAll.begin(), sAll.end(), '\n')) : 0u,
            szRequests + szPushes)
      << sAll;
}

}  // namespace
