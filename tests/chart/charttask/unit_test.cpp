// The running unit with a generated chart card in slot 0: the chart task counts the card's user depth-chart
// folders (none) once the card is there, and the simulator's chart view shows the card's chart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "chart_writer.h"
#include "layered_chart.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_card.h"

namespace {

namespace fs = std::filesystem;

// The sample chart's card in slot 0 under a fresh device root in sDir; the device root's path.
std::string putChartCard(const std::string &sDir, const std::vector<uint8_t> &chart) {
  const std::string sDevRoot = sDir + "/devroot";
  fs::remove_all(sDir);
  fs::create_directories(sDevRoot + "/slot0/DARAVAZO/CHARTS");
  EXPECT_TRUE(chart_fixture::WriteFile(sDevRoot + "/slot0/DARAVAZO/CHARTS/SEA.NV2", chart));
  TEST_vInsertCard(sDevRoot);
  return sDevRoot;
}

TEST(ChartTaskUnitRun, CardInSlotZeroHasNoUserFolders) {
  const std::string sDir = TEST_dataDirectory() + "/unit-chart-task";
  const std::string sDevRoot =
      putChartCard(sDir, chart_fixture::WriteLayeredChart(chart_fixture::SampleChart()));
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

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kView = 28;

// The simulator's start (x -117,220, y 6,532,084) at the middle of the sample chart: the chart view shows the
// chart as the chart task renders it at its best scale, the picture the render test keeps.
TEST(ChartTaskUnitRun, SimulatorShowsTheCardsChart) {
  using namespace chart_fixture;
  const std::string sDir = TEST_dataDirectory() + "/unit-chart-view";
  const std::string sDevRoot = putChartCard(
      sDir, WriteLayeredChartAt(SampleChart(), -117220 - kLayeredWidth * kLayeredMetresPerPixel / 2,
                                6532084 - kLayeredHeight * kLayeredMetresPerPixel / 2));
  const std::string sFifo = sDir + "/keys", sShot = sDir + "/chart.png";
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
  const int nKeys = ::open(sFifo.c_str(), O_RDWR);  // read and write: the open does not wait for the unit
  setenv("CORVAN_KEYS", sFifo.c_str(), 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_DEVROOT", sDevRoot.c_str(), 1);
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  setenv("CORVAN_LOG_KEYS", "CMNU,CVEW,ICPM", 1);
  auto tap = [&](unsigned short u16Code) {
    for (int nValue : {1, 0}) {
      ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, u16Code, nValue));
      usleep(150000);  // a finger's pace: the keypad is polled in real time
    }
  };
  {
    UnitProcess unit({"quit_sec", "300"}, sDir);
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    bool bMenu = false;
    for (int n = 0; n < 20 && !bMenu; ++n) {
      tap(kMenu);
      bMenu = unit.waitForNext("start-up menu open", 1500);
    }
    ASSERT_TRUE(bMenu) << unit.out();
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    bool bChart = unit.out().find("key CVEW = 28 ") != std::string::npos;
    for (int n = 0; n < 20 && !bChart; ++n) {
      tap(kView);
      bChart = unit.waitForNext("key CVEW = ", 3000) &&
               unit.out().rfind("key CVEW = 28 ") != std::string::npos &&
               unit.out().rfind("key CVEW = 28 ") >= unit.out().rfind("key CVEW = ");
    }
    ASSERT_TRUE(bChart) << unit.out();
    // The detailed image: the chart task's render ends with the view redrawn from it.
    EXPECT_TRUE(unit.waitForLine("total number of folders found in device 0")) << unit.out();
    for (int n = 0; n < 10; ++n) unit.waitForNext("key ICPM = ", 2000);
    unit.signal(SIGTERM);
    unit.wait();
    close(nKeys);
    for (const char *k : {"CORVAN_KEYS", "CORVAN_HEADLESS", "CORVAN_DEVROOT", "CORVAN_SCREENSHOT", "CORVAN_LOG_KEYS"}) {
      unsetenv(k);
    }
    std::ofstream(sDir + "/unit.log") << unit.out();
  }
  std::vector<COLOR> shot, image;
  U32 w = 0, h = 0, iw = 0, ih = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 480u);
  ASSERT_TRUE(PNG_bReadRgb565(CORVAN_TEST_DATA "/render_sample_chart.png", &image, &iw, &ih));
  // The screen's centre (480, 240) shows the image's centre (512, 384); points around it, clear of the boat and
  // of the scale bar at the left. The navigation overlay, the grid and the outline drawn over a partial image
  // cover some of them.
  int nSame = 0, nAll = 0;
  for (int dy = -200; dy <= 200; dy += 25) {
    for (int dx = -300; dx <= 300; dx += 25) {
      if (std::abs(dx) < 50 && std::abs(dy) < 50) continue;
      ++nAll;
      const COLOR got = shot[static_cast<size_t>(479 - (240 + dy)) * 800 + static_cast<size_t>(480 + dx)];
      const COLOR want = image[static_cast<size_t>(767 - (384 + dy)) * iw + static_cast<size_t>(512 + dx)];
      if (got == want) ++nSame;
    }
  }
  EXPECT_GE(nSame * 10, nAll * 8) << nSame << " of " << nAll << " points show the chart; see " << sShot;
}

// The sample chart with its land mirrored onto its eastern edge, ten kilometres ahead of the simulator's boat
// (heading east-north-east from column 600 of the chart), and the bird's-eye view: no terrain dataset, so the perspective layer shows the highway view of the chart: sky above the
// horizon rows, ground below with the land and grid drawn on it, and 'IBP3' FALSE.
TEST(ChartTaskUnitRun, BirdsEyeViewShowsTheHighwayView) {
  using namespace chart_fixture;
  const std::string sDir = TEST_dataDirectory() + "/unit-highway-view";
  LayeredChart chart = SampleChart();
  ChartFeature east = chart.layers[0].features[0];
  for (Polyline &part : east.parts) {
    for (auto &pt : part) pt.first = kLayeredWidth - pt.first;
  }
  chart.layers[0].features.push_back(east);
  const std::string sDevRoot = putChartCard(
      sDir, WriteLayeredChartAt(chart, -117220 - 600 * kLayeredMetresPerPixel,
                                6532084 - kLayeredHeight * kLayeredMetresPerPixel / 2));
  const std::string sFifo = sDir + "/keys", sShot = sDir + "/highway.png";
  ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
  const int nKeys = ::open(sFifo.c_str(), O_RDWR);
  setenv("CORVAN_KEYS", sFifo.c_str(), 1);
  setenv("CORVAN_HEADLESS", "1", 1);
  setenv("CORVAN_DEVROOT", sDevRoot.c_str(), 1);
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  setenv("CORVAN_LOG_KEYS", "CMNU,CVEW,IBP3", 1);
  auto tap = [&](unsigned short u16Code) {
    for (int nValue : {1, 0}) {
      ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(nKeys, u16Code, nValue));
      usleep(150000);  // a finger's pace: the keypad is polled in real time
    }
  };
  std::string sOut;
  {
    UnitProcess unit({"quit_sec", "300"}, sDir);
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    bool bMenu = false;
    for (int n = 0; n < 20 && !bMenu; ++n) {
      tap(kMenu);
      bMenu = unit.waitForNext("start-up menu open", 1500);
    }
    ASSERT_TRUE(bMenu) << unit.out();
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    bool bView = false;
    for (int n = 0; n < 30 && !bView; ++n) {
      bView = unit.out().rfind("key CVEW = 23 ") != std::string::npos &&
              unit.out().rfind("key CVEW = 23 ") >= unit.out().rfind("key CVEW = ");
      if (bView) break;
      tap(kView);
      unit.waitForNext("key CVEW = ", 3000);
    }
    ASSERT_TRUE(bView) << unit.out();
    EXPECT_TRUE(unit.waitForLine("total number of folders found in device 0")) << unit.out();
    EXPECT_TRUE(unit.waitForLine("key IBP3 = 0 ")) << unit.out();
    for (int n = 0; n < 3; ++n) unit.waitForNext("key IBP3 = ", 2000);
    unit.signal(SIGTERM);
    unit.wait();
    close(nKeys);
    for (const char *k : {"CORVAN_KEYS", "CORVAN_HEADLESS", "CORVAN_DEVROOT", "CORVAN_SCREENSHOT", "CORVAN_LOG_KEYS"}) {
      unsetenv(k);
    }
    sOut = unit.out();
    std::ofstream(sDir + "/unit.log") << sOut;
  }
  EXPECT_EQ(sOut.find("key IBP3 = 1 "), std::string::npos);
  EXPECT_EQ(system(("pngcheck -q " + sShot + " > /dev/null").c_str()), 0) << sShot;
  std::vector<COLOR> shot;
  U32 w = 0, h = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 480u);
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)]; };
  // Sky: every row above the horizon's table (rows 385 to 479 counted upward) in one colour, between the
  // compass band's place and the top.
  const COLOR sky = at(400, 430);
  int nSkyOff = 0;
  for (int y = 386; y <= 440; y += 6) {
    for (int x = 170; x < 790; x += 20) nSkyOff += at(x, y) != sky;
  }
  EXPECT_LE(nSkyOff, 10) << "see " << sShot;
  // Ground: another colour, the most common one below the horizon, with the chart and the grid drawn over it.
  std::map<COLOR, int> below;
  for (int y = 10; y < 370; y += 3) {
    for (int x = 170; x < 790; x += 3) ++below[at(x, y)];
  }
  COLOR ground = 0;
  int nMost = 0;
  for (const auto &[c, n] : below) {
    if (n > nMost) {
      ground = c;
      nMost = n;
    }
  }
  EXPECT_NE(ground, sky) << "see " << sShot;
  EXPECT_GE(below.size(), 3u) << "the ground alone; see " << sShot;
}

}  // namespace
