// Pictures of a running unit taken mid-run on request, as a boater looks at the screen now and then: the readout
// column stays whole on every picture while its readouts are fed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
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

// A picture of the screen now: its file and its 800 x 480 pixels, top row first.
void takePicture(UnitProcess &unit, std::string *psPicture, std::vector<COLOR> *pScreen) {
  *psPicture = unit.picture();
  ASSERT_FALSE(psPicture->empty()) << unit.out();
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(psPicture->c_str(), pScreen, &u32W, &u32H)) << *psPicture;
  ASSERT_EQ(u32W * u32H, 800u * 480u);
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
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
  for (const int nView : {SONAR_VIEW_PRIORITY, CHART_VIEW_PRIORITY}) {
    ASSERT_TRUE(run.viewUntil(std::to_string(nView))) << unit.out();
    // From the first frame of the view on, ten pictures at least 0.3 s apart.
    for (int nPicture = 0; nPicture < 10; ++nPicture) {
      const auto tTaken = std::chrono::steady_clock::now();
      std::string sPicture;
      std::vector<COLOR> screen;
      ASSERT_NO_FATAL_FAILURE(takePicture(unit, &sPicture, &screen));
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

// Without a GPS the column shows Depth, Temp and the paddle wheel's Speed with two slots between them that have
// no readout: the sonar's echoes pass under those slots as under a box, dimmed by its background, never in
// their own colours.
TEST(UnitPictures, EchoesUnderTheColumnsEmptySlotsAreDimmedAsUnderItsBoxes) {
  const std::string sBase = TEST_dataDirectory() + "/unit-holes";
  UnitRun run({"nodisclaimer"}, {{"CORVAN_PADDLE_WHEEL", "20"}, {"CORVAN_SCREENSHOT", sBase + ".png"}}, "CMNU,CVEW");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(run.viewUntil(std::to_string(SONAR_VIEW_PRIORITY))) << unit.out();
  // RGB565 channels scaled to 0..63: a colour dimmed by the white box background keeps every channel light.
  auto light = [](COLOR c) { return std::min({(c >> 11) * 2, (c >> 5) & 0x3F, (c & 0x1F) * 2}) >= 36; };
  // Slots 2 and 3 (y 193 and 97 up), without the rows their separators take.
  auto holeRows = [] {
    std::vector<int> rows;
    for (const int yBottom : {193, 97}) {
      for (int y = yBottom + 4; y < yBottom + 90; ++y) rows.push_back(479 - y);
    }
    return rows;
  };
  int nEchoed = 0, nIncomplete = 0;
  const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  for (int nPicture = 0; nEchoed < 5 && std::chrono::steady_clock::now() < tDeadline; ++nPicture) {
    const auto tTaken = std::chrono::steady_clock::now();
    std::string sPicture;
    std::vector<COLOR> screen;
    ASSERT_NO_FATAL_FAILURE(takePicture(unit, &sPicture, &screen));
    // The slots are holes only while the readouts above and below them are shown: a speed that timed out on a
    // starved unit leaves the lower slots outside the column, and the echoes there are the picture's own.
    const std::vector<int> counts = valuePixels(screen);
    if (counts[0] > 150 && counts[1] > 150 && counts[4] > 150) {
      // Once the history reaches the left edge the bottom's echo lies under the slots.
      bool bEcho = false;
      for (const int nRow : holeRows()) {
        for (int x = 0; x < 156; ++x) {
          const COLOR c = screen[static_cast<size_t>(nRow * 800 + x)];
          ASSERT_TRUE(light(c)) << sPicture << ": " << x << ", " << 479 - nRow << " is 0x" << std::hex << c
                                << std::dec << "; text pixels in the slots " << testing::PrintToString(counts);
          bEcho |= c != 0xFFFF;
        }
      }
      nEchoed += bEcho ? 1 : 0;
    } else {
      ++nIncomplete;
    }
    while (std::chrono::steady_clock::now() - tTaken < std::chrono::milliseconds(300)) {
      unit.waitForNext("no line comes", 50);
    }
  }
  EXPECT_EQ(nEchoed, 5) << "the history never reached the column; " << nIncomplete
                        << " pictures without the three readouts";
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
