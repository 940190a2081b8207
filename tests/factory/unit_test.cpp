// A running unit driven by the factory's test host (tests/factory/data/test_host.py) over the terminals of its
// serial channels: the entry, the line protocol, tests, and the exit that restarts the unit.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../nmea/unit_run.h"
#include "platform/png.h"
#include "test_environment.h"
#include "test_paths.h"

namespace {

TEST_F(UnitRun, FactoryTestHostDrivesTheUnit) {
  const std::string sShot = m_sDir + "/shot.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  setenv("CORVAN_LOG_KEYS", "CCST,CVEW", 1);
  UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
  unsetenv("CORVAN_SCREENSHOT");
  unsetenv("CORVAN_LOG_KEYS");
  const std::string sDev = m_sDir + "/devroot/dev/";
  ASSERT_TRUE(unit.waitForLine("linked as " + sDev + "ttyS0"));
  ASSERT_TRUE(unit.waitForLine("linked as " + sDev + "ttySC1"));
  // The "?" is heard once the NMEA task has let the idle channel go.
  ASSERT_TRUE(unit.waitForLine("uart task: channel 0 free"));
  const std::string sCommand = "/usr/bin/python3 " + std::string(CORVAN_TEST_DATA) + "/test_host.py " +
                               sDev + "ttyS0 " + sDev + "ttySC0 " + sDev + "ttySC1 2>&1";
  FILE *pHost = popen(sCommand.c_str(), "r");
  ASSERT_NE(pHost, nullptr);
  std::string sHost;
  char acLine[1024];
  while (fgets(acLine, sizeof acLine, pHost) != nullptr) sHost += acLine;
  const int nHost = pclose(pHost);
  EXPECT_TRUE(WIFEXITED(nHost) && WEXITSTATUS(nHost) == 0) << sHost << unit.out();
  EXPECT_EQ(unit.wait(), 10) << sHost;
  EXPECT_EQ(unit.lines("factory test: test state entered"), 1u) << unit.out();
  EXPECT_TRUE(unit.waitForLine("key CCST = 9 "));
  EXPECT_TRUE(unit.waitForLine("key CVEW = 331 "));
  EXPECT_TRUE(unit.waitForLine("factory test: chart task ended (0)"));
  // The test screen: a white page with its texts.
  std::vector<COLOR> pixels;
  U32 u32Width = 0, u32Height = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &pixels, &u32Width, &u32Height));
  const size_t szWhite = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), COLOR{0xFFFF}));
  EXPECT_GT(szWhite, pixels.size() * 8 / 10);
  EXPECT_LT(szWhite, pixels.size());
}

}  // namespace
