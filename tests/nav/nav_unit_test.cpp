// The navigation task in the running unit: the simulator chosen in the start-up menu reaches GPS detection, and
// the navigation task sets up its menus, views and once-a-second update.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/keyboard.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49;

class NavUnitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    const std::string sFifo = m_sDir + "/keys";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    // Read and write: the open does not wait for the unit's key reader.
    m_nKeys = open(sFifo.c_str(), O_RDWR);
    setenv("CORVAN_KEYS", sFifo.c_str(), 1);
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
  }
  void TearDown() override {
    close(m_nKeys);
    unsetenv("CORVAN_KEYS");
  }
  // A tap: down, then up, each held as long as a person would; the keypad is polled in real time.
  void key(unsigned short u16Code) {
    for (int nValue : {1, 0}) {
      ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nKeys, u16Code, nValue));
      usleep(150000);
    }
  }
  // A key that comes while its owner is still being set up is not taken: pressed again until the line shows.
  bool keyUntil(UnitProcess &unit, unsigned short u16Code, const std::string &sLine) {
    for (int n = 0; n < 20; ++n) {
      key(u16Code);
      if (unit.waitForNext(sLine, 1500)) return true;
    }
    return false;
  }
  std::string m_sDir;
  int m_nKeys = -1;
};

TEST_F(NavUnitRun, SimulatorReachesGPSDetectionAndTheUpdateTimer) {
  UnitProcess unit({"quit_sec", "120"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("navigation task started, 8 chart icon tables")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
  ASSERT_TRUE(keyUntil(unit, kMenu, "start-up menu open")) << unit.out();
  key(kDown);
  key(kRight);
  ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
  key(kExit);
  ASSERT_TRUE(unit.waitForNext("system state 4", 60000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("run system: navigation menus registered", 60000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // Detection comes after the task's start and only once the system runs.
  const std::string &sOut = unit.out();
  EXPECT_LT(sOut.find("navigation task started"), sOut.find("GPS detected: navigation menus"));
  EXPECT_EQ(sOut.find("Somebody else registered the Nav Task Mailbox"), std::string::npos);
}

}  // namespace
