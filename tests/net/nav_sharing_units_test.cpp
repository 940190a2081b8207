// Two `corvan` processes in two network namespaces, both sharing waypoints: each finds the other's "navigation"
// service, asks its navigation task to register with it, and the two navigation tasks talk on TCP 50816.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "namespaces.h"
#include "test_paths.h"

namespace {

const char *const kAddress[2] = {"198.18.0.2", "198.18.0.3"};

pid_t startUnit(NetNamespaces &spaces, int n, const std::string &sDir) {
  const std::string sData = sDir + "/unit" + std::to_string(n);
  mkdir(sData.c_str(), 0755);
  setenv("CORVAN_CWD", sData.c_str(), 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_NET_ADDRESS", kAddress[n], 1);
  setenv("CORVAN_SHARE_WAYPOINTS", "1", 1);
  const pid_t pid = spaces.start(n, {TEST_buildPath(CORVAN_BINARY_IN_BUILD), "nodisclaimer"},
                                 sDir + "/out" + std::to_string(n), sDir + "/err" + std::to_string(n));
  for (const char *pc : {"CORVAN_CWD", "CORVAN_HEADLESS", "CORVAN_NET_ADDRESS", "CORVAN_SHARE_WAYPOINTS"}) unsetenv(pc);
  return pid;
}

TEST(NavigationSharingUnits, EachUnitRegistersWithTheOthersNavigationServiceAndTheyTalkOnTcp50816) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(spaces.address(n, kAddress[n])) << spaces.error();
  char acDir[] = "/tmp/corvan-navshare-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sDir = acDir;
  Capture capture(spaces, 0, sDir + "/nav.pcap", "tcp port 50816 or udp port 9", 0);
  ASSERT_TRUE(capture.running()) << capture.log();
  ASSERT_TRUE(capture.awaitProbe(spaces, 1, kAddress[0], 9));

  Child units[2] = {{startUnit(spaces, 0, sDir)}, {startUnit(spaces, 1, sDir)}};
  ASSERT_GT(units[0].pid, 0);
  ASSERT_GT(units[1].pid, 0);
  // The deadline only bounds a hang.
  for (int n = 0; n < 2; ++n) {
    std::string sOut;
    const std::string sWanted = "navigation sharing: register with " + std::string(kAddress[1 - n]) + " port 50816";
    ASSERT_TRUE(awaitText(sDir + "/out" + std::to_string(n), sWanted, units[n].pid, &sOut, 90)) << sOut;
    EXPECT_EQ(sOut.find("navigation sharing: register with " + std::string(kAddress[n])), std::string::npos)
        << "a unit does not register with itself";
  }
  // Data both ways on the navigation port.
  ASSERT_TRUE(capture.awaitPackets("tcp.port == 50816 && ip.src == " + std::string(kAddress[0]) + " && tcp.len > 0", 1))
      << capture.log();
  ASSERT_TRUE(capture.awaitPackets("tcp.port == 50816 && ip.src == " + std::string(kAddress[1]) + " && tcp.len > 0", 1))
      << capture.log();
  for (Child &unit : units) {
    kill(unit.pid, SIGTERM);
    unit.finished();
  }
  std::filesystem::remove_all(sDir);
}

}  // namespace
