// Pictures of a running unit taken mid-run on request, as a boater looks at the screen now and then: the readout
// column stays whole on every picture while its readouts are fed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../sonar/unit_run.h"
#include "platform/png.h"
#include "unit_gps.h"
#include "view/view.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned short kExit = 30;

// Text pixels (black on the default palette's white boxes) in the value rows of each of the five slots of the
// readout column: slot n stands at y 385 - 96 n, 156 wide; its title sits above the rows counted.
std::vector<int> valuePixels(const std::vector<COLOR> &screen) {
  std::vector<int> counts;
  for (int n = 0; n < 5; ++n) {
    const int yBottom = 385 - 96 * n;
    int count = 0;
    for (int y = yBottom + 4; y < yBottom + 70; ++y) {
      for (int x = 0; x < 156; ++x) count += screen[static_cast<size_t>((479 - y) * 800 + x)] == 0x0000;
    }
    counts.push_back(count);
  }
  return counts;
}

TEST(UnitPictures, EveryReadoutBoxIsOnEveryPictureInTheSonarAndChartViews) {
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-pictures-devroot";
  fs::remove_all(sDevRoot);
  const std::string sBase = TEST_dataDirectory() + "/unit-pictures";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}, {"CORVAN_SCREENSHOT", sBase + ".png"}}, "CMNU,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("linked as " + sDevRoot + "/dev/ttyS0")) << unit.out();
  TEST_GpsTalker gps(sDevRoot + "/dev/ttyS0");
  ASSERT_TRUE(gps.open());
  gps.keepTalking();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
  for (const int nView : {SONAR_VIEW_PRIORITY, CHART_VIEW_PRIORITY}) {
    ASSERT_TRUE(run.viewUntil(std::to_string(nView))) << unit.out();
    // From the first frame of the view on, ten pictures at least 0.3 s apart.
    for (int nPicture = 0; nPicture < 10; ++nPicture) {
      const auto tTaken = std::chrono::steady_clock::now();
      const std::string sPicture = unit.picture();
      ASSERT_FALSE(sPicture.empty()) << unit.out();
      std::vector<COLOR> screen;
      U32 u32W = 0, u32H = 0;
      ASSERT_TRUE(PNG_bReadRgb565(sPicture.c_str(), &screen, &u32W, &u32H)) << sPicture;
      ASSERT_EQ(u32W * u32H, 800u * 480u);
      const std::vector<int> counts = valuePixels(screen);
      for (size_t n = 0; n < counts.size(); ++n) {
        EXPECT_GT(counts[n], 150) << "view " << nView << ", picture " << sPicture << ", slot " << n;
      }
      while (std::chrono::steady_clock::now() - tTaken < std::chrono::milliseconds(300)) {
        unit.waitForNext("no line comes", 50);
      }
    }
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
