// The running unit with a generated chart card in slot 0: the chart task counts the card's user depth-chart
// folders (none) once the card is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "chart_writer.h"
#include "layered_chart.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

TEST(ChartTaskUnitRun, CardInSlotZeroHasNoUserFolders) {
  const std::string sDir = TEST_dataDirectory() + "/unit-chart-task";
  const std::string sDevRoot = sDir + "/devroot";
  fs::create_directories(sDevRoot + "/slot0/DARAVAZO/CHARTS");
  ASSERT_TRUE(chart_fixture::WriteFile(sDevRoot + "/slot0/DARAVAZO/CHARTS/SEA.NV2",
                                       chart_fixture::WriteLayeredChart(chart_fixture::SampleChart())));
  const std::string sCard = sDevRoot + "/sys/class/mmc_host/mmc1/mmc1:0001";
  fs::create_directories(sCard + "/block/mmcblk1");
  std::ofstream(sCard + "/cid") << "0353445355333247803EDA2C2A00B7C1\n";
  std::ofstream(sCard + "/type") << "SD\n";
  fs::create_directories(sDevRoot + "/dev");
  std::ofstream(sDevRoot + "/dev/mmcblk1").close();
  std::ofstream(sDevRoot + "/dev/mmcblk1p1").close();
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_DEVROOT", sDevRoot.c_str(), 1);
  UnitProcess unit({"nodisclaimer"}, sDir);
  const bool bSeen = unit.waitForLine("total number of folders found in device 0 = 0");
  unit.signal(SIGTERM);
  unit.wait();
  unsetenv("CORVAN_DEVROOT");
  unsetenv("CORVAN_HEADLESS");
  ASSERT_TRUE(bSeen) << unit.out();
  EXPECT_TRUE(std::regex_search(unit.out(), std::regex(R"(\[[0-9]+\][A-Za-z_]+: total number of folders found in device 0 = 0)")))
      << unit.out();
}

}  // namespace
