// Two `corvan` processes in two network namespaces find each other over SLP: each directory holds the other
// unit's "client" service with the exact text the other registered, and the unit without a transducer finds the
// other's 2-D sonar stream with its multicast group. tshark decodes what crossed the first unit's end.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "namespaces.h"
#include "unit_settings.h"
#include "test_paths.h"

namespace {

const char *const kAddress[2] = {"198.18.0.2", "198.18.0.3"};
const std::string kAppeared = "service directory: appeared ";

// The item of the line that reports it appeared, from its start text to the end of the line; empty when none.
std::string appearedItem(const std::string &sOut, const std::string &sStart) {
  const size_t at = sOut.find(kAppeared + sStart);
  if (at == std::string::npos) return "";
  const size_t begin = at + kAppeared.size();
  return sOut.substr(begin, sOut.find_first_of("\r\n", begin) - begin);
}

std::string clientStart(int n) {
  return "(service=client),(instance=base),(address=" + std::string(kAddress[n]) + "),(port=49152),";
}

pid_t startUnit(NetNamespaces &spaces, int n, const std::string &sDir, const std::map<std::string, std::string> &env) {
  const std::string sData = sDir + "/unit" + std::to_string(n);
  mkdir(sData.c_str(), 0755);
  // Each unit its own serial numbers, so its own MAC and name.
  TEST_bSeedSerialNumbersOfAddress(sData, kAddress[n]);
  std::map<std::string, std::string> all = env;
  all["CORVAN_CWD"] = sData;
  all["CORVAN_HEADLESS"] = "1";
  all["CORVAN_NET_ADDRESS"] = kAddress[n];
  for (const auto &[name, value] : all) setenv(name.c_str(), value.c_str(), 1);
  const pid_t pid = spaces.start(n, {TEST_buildPath(CORVAN_BINARY_IN_BUILD), "nodisclaimer"},
                                 sDir + "/out" + std::to_string(n), sDir + "/err" + std::to_string(n));
  for (const auto &entry : all) unsetenv(entry.first.c_str());
  return pid;
}

TEST(DiscoveryUnits, EachUnitHoldsTheOthersClientItemAndTheUnitWithoutTransducerFindsTheOthersSonar) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(spaces.address(n, kAddress[n])) << spaces.error();
  char acDir[] = "/tmp/corvan-discovery-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  Capture capture(spaces, 0, sDir + "/slp.pcap", "udp port 427", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 1, kAddress[0], 427));

  Child units[2] = {{startUnit(spaces, 0, sDir, {})}, {startUnit(spaces, 1, sDir, {{"CORVAN_TRANSDUCER", "0"}})}};
  ASSERT_GT(units[0].pid, 0);
  ASSERT_GT(units[1].pid, 0);
  std::string sOut[2];
  // Its own client item and the other's; the deadline only bounds a hang.
  for (int n = 0; n < 2; ++n) {
    const std::string sFile = sDir + "/out" + std::to_string(n);
    ASSERT_TRUE(awaitText(sFile, kAppeared + clientStart(n), units[n].pid, &sOut[n], 90)) << sOut[n];
    ASSERT_TRUE(awaitText(sFile, kAppeared + clientStart(1 - n), units[n].pid, &sOut[n], 90)) << sOut[n];
  }
  ASSERT_TRUE(awaitText(sDir + "/out1", kAppeared + "(service=sonar2DStream),(instance=base),(address=198.18.0.2)",
                        units[1].pid, &sOut[1], 90))
      << sOut[1];
  for (int n = 0; n < 2; ++n) {
    const std::string sOwn = appearedItem(sOut[n], clientStart(n));
    // The unit's MAC ends in the last three octets of its address (the Ethernet stand-in's choice).
    const std::regex format(
        "\\(service=client\\),\\(instance=base\\),\\(address=198\\.18\\.0\\.[23]\\),\\(port=49152\\),"
        "\\(unitname=[^)]*\\), \\(unitmodel=11\\), \\(macaddress=[0-9a-f]{2}:[0-9a-f]{2}:[0-9a-f]{2}:12:00:0" +
        std::to_string(n + 2) + "\\)");
    EXPECT_TRUE(std::regex_match(sOwn, format)) << sOwn;
    EXPECT_EQ(appearedItem(sOut[1 - n], clientStart(n)), sOwn) << "unit " << 1 - n << " holds unit " << n;
  }
  EXPECT_EQ(sOut[0].find(kAppeared + "(service=sonar2DStream),(instance=base),(address=198.18.0.3)"),
            std::string::npos)
      << "the unit without a transducer offers no sonar";

  // What crossed the first unit's end: every message decodes, and the attribute replies carry the texts as
  // registered.
  ASSERT_TRUE(capture.awaitPackets("srvloc.function == 7", 2)) << capture.log();
  for (Child &unit : units) {
    kill(unit.pid, SIGTERM);
    unit.finished();
  }
  const std::vector<std::string> verbose = capture.read("-Y srvloc -V");
  std::string sVerbose;
  for (const std::string &s : verbose) sVerbose += s + "\n";
  EXPECT_EQ(sVerbose.find("Malformed"), std::string::npos) << sVerbose;
  std::set<std::string> attrLists;
  for (const std::string &s : capture.read("-Y 'srvloc.function == 7' -T fields -e srvloc.attrrply.attrlist")) {
    attrLists.insert(s);
  }
  std::string sLists;
  for (const std::string &s : attrLists) sLists += s + "\n";
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(attrLists.count(appearedItem(sOut[1 - n], clientStart(n))), 1u) << "unit " << n << "\n" << sLists;
  }
  // The sonar item is longer than a log line: its whole text as it crossed the wire. The first unit's: a unit
  // without a transducer may offer one for a moment while it starts (seen under load).
  std::string sSonar;
  for (const std::string &s : attrLists) {
    if (s.rfind("(service=sonar2DStream),(instance=base),(address=198.18.0.2)", 0) == 0) sSonar = s;
  }
  const std::regex sonarFormat(
      "\\(service=sonar2DStream\\),\\(instance=base\\),\\(address=198\\.18\\.0\\.2\\),\\(port=50688\\),"
      "\\(unitname=[^)]*\\),\\(unitmodel=11\\),\\(transducer=[1-9][0-9]*\\),\\(transducer-beams=[0-9]+\\),"
      "\\(macaddress=[0-9a-f:]{17}\\),\\(supported-beams=[0-9]+\\),\\(multicastaddress=239\\.0\\.0\\.2\\)");
  EXPECT_TRUE(std::regex_match(sSonar, sonarFormat)) << sLists;
  std::filesystem::remove_all(sDir);
}

}  // namespace
