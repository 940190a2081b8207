// Two `corvan` processes in two network namespaces, both sharing waypoints: each finds the other's "navigation"
// service, asks its navigation task to register with it, and the two navigation tasks talk on TCP 50816. A mark
// made on the first unit (MARK in the simulator) reaches the second unit's bank of the first's waypoints.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "namespaces.h"
#include "unit_settings.h"
#include "platform/keyboard.h"
#include "test_paths.h"

namespace {

const char *const kAddress[2] = {"198.18.0.2", "198.18.0.3"};

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kMark = 36;

// The first unit's keys come through a FIFO.
pid_t startUnit(NetNamespaces &spaces, int n, const std::string &sDir) {
  const std::string sData = sDir + "/unit" + std::to_string(n);
  mkdir(sData.c_str(), 0755);
  // Each unit its own serial numbers, so its own MAC and name.
  TEST_bSeedSerialNumbersOfAddress(sData, kAddress[n]);
  if (n == 0) {
    setenv("CORVAN_KEYS", (sDir + "/keys").c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CMNU", 1);
  }
  setenv("CORVAN_CWD", sData.c_str(), 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_NET_ADDRESS", kAddress[n], 1);
  setenv("CORVAN_SHARE_WAYPOINTS", "1", 1);
  const pid_t pid = spaces.start(n, {TEST_buildPath(CORVAN_BINARY_IN_BUILD), "nodisclaimer"},
                                 sDir + "/out" + std::to_string(n), sDir + "/err" + std::to_string(n));
  for (const char *pc : {"CORVAN_CWD", "CORVAN_HEADLESS", "CORVAN_NET_ADDRESS", "CORVAN_SHARE_WAYPOINTS", "CORVAN_KEYS",
                         "CORVAN_LOG_KEYS"}) {
    unsetenv(pc);
  }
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

  ASSERT_EQ(mkfifo((sDir + "/keys").c_str(), 0600), 0);
  const int nKeys = ::open((sDir + "/keys").c_str(), O_RDWR);  // read and write: the open does not wait
  ASSERT_GE(nKeys, 0);
  Child units[2] = {{startUnit(spaces, 0, sDir)}, {startUnit(spaces, 1, sDir)}};
  ASSERT_GT(units[0].pid, 0);
  ASSERT_GT(units[1].pid, 0);

  // The first unit into the simulator (MENU in the splash, the second line) and past the quick set-up.
  std::string sOut;
  const auto tap = [&](unsigned short u16Code) {
    DD_KEYBOARD_bWriteKeyRecord(nKeys, u16Code, 1);
    usleep(150000);  // a finger's pace: the keypad is polled in real time
    DD_KEYBOARD_bWriteKeyRecord(nKeys, u16Code, 0);
    usleep(150000);
  };
  // Taps until the unit logs the text; the deadlines only bound a hang.
  const auto tapUntil = [&](unsigned short u16Code, const std::string &sText, int nTaps) {
    for (int n = 0; n < nTaps; ++n) {
      tap(u16Code);
      if (awaitText(sDir + "/out0", sText, units[0].pid, &sOut, 3)) return true;
    }
    return false;
  };
  ASSERT_TRUE(tapUntil(kMenu, "start-up menu open", 40)) << sOut;
  tap(kDown);
  tap(kRight);
  ASSERT_TRUE(awaitText(sDir + "/out0", "key CMNU = 1 ", units[0].pid, &sOut, 90)) << sOut;
  ASSERT_TRUE(tapUntil(kExit, "key CMNU = 0 ", 10)) << sOut;
  // The deadline only bounds a hang.
  for (int n = 0; n < 2; ++n) {
    std::string sLog;
    const std::string sWanted = "navigation sharing: register with " + std::string(kAddress[1 - n]) + " port 50816";
    ASSERT_TRUE(awaitText(sDir + "/out" + std::to_string(n), sWanted, units[n].pid, &sLog, 90)) << sLog;
    EXPECT_EQ(sLog.find("navigation sharing: register with " + std::string(kAddress[n])), std::string::npos)
        << "a unit does not register with itself";
  }
  // Data both ways on the navigation port.
  ASSERT_TRUE(capture.awaitPackets("tcp.port == 50816 && ip.src == " + std::string(kAddress[0]) + " && tcp.len > 0", 1))
      << capture.log();
  ASSERT_TRUE(capture.awaitPackets("tcp.port == 50816 && ip.src == " + std::string(kAddress[1]) + " && tcp.len > 0", 1))
      << capture.log();

  // The mark, once both units share.
  ASSERT_TRUE(tapUntil(kMark, "navigation note \"Waypoint WP001 Created\"", 20)) << sOut;
  std::string sOther;
  ASSERT_TRUE(awaitText(sDir + "/out1", "waypoints from", units[1].pid, &sOther, 60)) << sOther;
  EXPECT_NE(sOther.find("first \"WP001\") kept"), std::string::npos) << sOther;
  close(nKeys);
  for (Child &unit : units) {
    kill(unit.pid, SIGTERM);
    unit.finished();
  }
  std::filesystem::remove_all(sDir);
}

}  // namespace
