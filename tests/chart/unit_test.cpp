// The running unit prepares the chart-file cache once at start, before any task: every block free, every
// file slot closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_environment.h"

namespace {

TEST(ChartCacheUnitRun, TheCacheIsPreparedOnceBeforeAnyTask) {
  const std::string sDir = TEST_dataDirectory() + "/unit-cache";
  std::filesystem::create_directories(sDir);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_DEVROOT", (sDir + "/devroot").c_str(), 1);
  UnitProcess unit({"nodisclaimer"}, sDir);
  ASSERT_TRUE(unit.waitForLine("STARTTASK")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
  unsetenv("CORVAN_DEVROOT");
  const std::string sReady = "U_CHART_CACHE: 131072 blocks in the free pool, 472 of 472 file slots free";
  const std::vector<std::string> lines = unit.outLines();
  size_t uReady = lines.size();
  size_t uCount = 0;
  size_t uFirstTask = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(sReady) != std::string::npos) {
      ++uCount;
      uReady = std::min(uReady, i);
    }
    if (lines[i].find("TASK ") != std::string::npos) uFirstTask = std::min(uFirstTask, i);
  }
  EXPECT_EQ(uCount, 1u) << unit.out();
  EXPECT_LT(uReady, uFirstTask) << unit.out();
}

}  // namespace
