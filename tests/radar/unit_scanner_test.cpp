// A whole unit (`corvan`) in a network namespace of the test's own, its scanner the fake one
// (tests/radar/fake_scanner.py) in a second namespace on the same switch, unchanged with the broadcast. What
// passes on UDP port 10001 is captured on the unit's end and read back per datagram: source address and bytes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "namespaces.h"
#include "test_environment.h"
#include "test_paths.h"

namespace {

constexpr const char *kUnit = "198.18.0.2";
constexpr const char *kMaster = "198.18.0.4";  // the radar master's address, labelled as the unit expects it
constexpr const char *kScanner = "198.18.0.3";

// The unit's frames in the order the start-up sends them: status request, preset-values request, default-values
// sequence, preset-values request, set-up sequence.
std::vector<std::string> startUp() {
  const std::vector<std::string> preset = {"26a9110d", "26fd110d", "26a7110d", "2672ff0d", "244e110d"};
  const std::vector<std::string> data = {"26a002000d", "26a104000d", "26a2040d", "26a3040d",
                                         "2669220d",   "267801e00d", "267901e00d"};
  std::vector<std::string> v = {"269a110d"};
  v.insert(v.end(), preset.begin(), preset.end());
  v.insert(v.end(), data.begin(), data.end());
  for (const char *pc : {"2662000d", "26a5000d", "26ac000d", "26ff000d", "269b00000d", "26fb000d", "26fc010d"}) {
    v.push_back(pc);
  }
  v.insert(v.end(), preset.begin(), preset.end());
  for (const char *pc : {"26810b0d", "26820b0d", "2683000d", "2684000d", "2687000d", "2688040d", "2686dd0d",
                         "26b8060d"}) {
    v.push_back(pc);
  }
  v.insert(v.end(), data.begin(), data.end());
  // Range 0.125 nm; gain and STC from the tables of a unit that never heard a model code: 0.
  for (const char *pc : {"26a4000d", "262000e70d", "2441220d", "2649000d", "2645000d", "2652480d", "261000000d",
                         "2673000d", "26ff000d", "2467000d", "2480000d", "2447000d", "2453000d", "2646000d",
                         "2644a60d", "263000000d", "269c000000000d"}) {
    v.push_back(pc);
  }
  return v;
}

TEST(UnitRadarScanner, StartUpAgainstTheFakeScannerSendsTheSequencesInOrder) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << "no network namespaces here: " << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kUnit)) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kMaster, "eth0:serv")) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kScanner)) << spaces.error();
  // The limited broadcast leaves by the default route.
  for (int n : {0, 1}) ASSERT_TRUE(spaces.run(n, {"ip", "route", "add", "default", "dev", "eth0"})) << spaces.error();

  const std::string dir = TEST_dataDirectory();
  Capture capture(spaces, 0, dir + "/radar.pcap", "udp port 10001", 0);
  ASSERT_TRUE(capture.running()) << "tshark does not capture on the unit's end: " << capture.log();
  const std::string scannerLog = dir + "/fake_scanner.log";
  Child scanner{spaces.start(1,
                             {"/usr/bin/python3", TEST_sourcePath("tests/radar/fake_scanner.py"), "--listen",
                              "0.0.0.0:10001", "--model", "14"},
                             scannerLog, dir + "/fake_scanner.err")};
  ASSERT_GT(scanner.pid, 0);
  std::string text;
  ASSERT_TRUE(awaitText(scannerLog, "listening", scanner.pid, &text)) << contents(dir + "/fake_scanner.err");

  // Spawned with a fresh signal mask, its log in a file.
  const std::string unitLog = dir + "/unit.log";
  setenv("CORVAN_NET_ADDRESS", kUnit, 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_LOG_KEYS", "CCST,CRSE,SRMC", 1);
  setenv("CORVAN_CWD", (dir + "/unit").c_str(), 1);
  Child unit{spaces.start(0, {CORVAN_BINARY, "nodisclaimer"}, unitLog)};
  setenv("CORVAN_CWD", dir.c_str(), 1);
  unsetenv("CORVAN_NET_ADDRESS");
  unsetenv("CORVAN_LOG_KEYS");
  ASSERT_GT(unit.pid, 0);
  for (const char *pc : {"Radar state: Standby", "Radar state: Ready", "key SRMC = 14 "}) {
    ASSERT_TRUE(awaitText(unitLog, pc, unit.pid, &text, 120)) << pc << "\n" << text;
  }
  // Two heartbeats and their answers.
  ASSERT_TRUE(capture.awaitPackets("data.data == 26:ab:11:0d", 2)) << contents(unitLog);
  ASSERT_TRUE(capture.awaitPackets("data.data == 23:ab", 2)) << contents(scannerLog);
  kill(unit.pid, SIGTERM);
  unit.finished();

  const std::vector<std::string> lines = capture.read("-T fields -e ip.src -e data");
  std::vector<std::string> sent, heard;
  for (const std::string &line : lines) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string src = line.substr(0, tab), bytes = line.substr(tab + 1);
    if (src == kScanner) {
      heard.push_back(bytes.substr(0, 4));
    } else if (src == kUnit || src == kMaster) {
      if (bytes != "26ab110d") sent.push_back(bytes);  // heartbeats fall between the sequences
    }
  }
  // Settings the start-up reads back may go out as frames of their own before the scanner is asked for.
  sent.erase(sent.begin(), std::find(sent.begin(), sent.end(), "269a110d"));
  const std::vector<std::string> expected = startUp();
  ASSERT_GE(sent.size(), expected.size());
  sent.resize(expected.size());
  EXPECT_EQ(sent, expected);
  for (const char *pc : {"239a", "23a9", "23fd", "2372", "23ab"}) {
    EXPECT_NE(std::find(heard.begin(), heard.end(), pc), heard.end()) << pc;
  }
}

}  // namespace
