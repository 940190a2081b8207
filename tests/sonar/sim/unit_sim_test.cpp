// The simulator in the running unit: `corvan nodisclaimer` on a fresh data directory holding the generated file
// pair, started in the simulator from the start-up menu, judged from the key log of the depths, the view task's
// log and its last screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/png.h"
#include "test_environment.h"
#include "../unit_run.h"
#include "test_paths.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kDown = 108;
constexpr unsigned short kRight = 49;
constexpr unsigned short kLeft = 23;

float floatOf(const std::string &hex) {
  const unsigned u = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// A fresh data directory with the unit's recorded pair in it, as scripts/run.sh prepares one.
std::string dataWithPair() {
  std::string dir = TEST_dataDirectory() + "/sim-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::filesystem::create_directories(dir + "/SONARSIM");
  for (const char *pcName : {"/200_83.SON", "/200_83.IDX"}) {
    std::filesystem::copy_file(TEST_buildPath(SONARSIM_DATA_IN_BUILD) + pcName, dir + "/SONARSIM" + pcName);
  }
  return dir;
}

TEST(UnitSimulator, TheSonarViewScrollsTheRecordedPingsUnderTheSimulationBanner) {
  const std::string shot = TEST_dataDirectory() + "/simulator-sonar.png";
  // No transducer echo of the model may reach the picture: its bottom lies far below the recorded ones.
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SCREENSHOT", shot}, {"CORVAN_SONAR_BOTTOM", "40"}}, "CCST,CMNU,CVEW,IDEP",
              dataWithPair());
  UnitProcess &unit = run.unit();
  ASSERT_NO_FATAL_FAILURE(run.startSimulator());
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  ASSERT_TRUE(unit.waitForLines("key IDEP = ", 12)) << unit.out();
  // The banner's layer among the overlays of the sonar view.
  bool bBanner = false;
  for (int n = 0; n < 50 && !bBanner; ++n) {
    for (const std::string &line : unit.outLines()) {
      bBanner = bBanner || (line.find("showing view 49 with overlays") != std::string::npos &&
                            line.find(" 267") != std::string::npos);
    }
    if (!bBanner) unit.waitForNext("view task: showing view 49", 5000);
  }
  EXPECT_TRUE(bBanner) << unit.out();
  // The banner shows for 3 s of every 11 from the start of the simulator: the unit is stopped 1 to 2 s into a
  // showing, by the times of its own log lines, so its last screen holds the banner.
  const std::regex stamp(R"(^\s*[\d.]+\s+([\d.]+)\s)");
  auto timeOf = [&stamp](const std::string &line) {
    std::smatch m;
    return std::regex_search(line, m, stamp) ? std::stod(m[1]) : -1.0;
  };
  double dStart = -1.0;
  // The banner's timer starts as its layer is registered: the first frame with it among the overlays.
  for (const std::string &line : unit.outLines()) {
    if (dStart < 0.0 && line.find("with overlays") != std::string::npos && line.find(" 267") != std::string::npos) {
      dStart = timeOf(line);
    }
  }
  ASSERT_GE(dStart, 0.0) << unit.out();
  // The unit's time is that of its newest complete line; only the log's tail is read, and lines already logged are
  // taken at once, so a long log under load neither slows the wait nor uses it up.
  auto newestTime = [&unit, &timeOf] {
    const std::string &out = unit.out();
    const size_t end = out.rfind('\n');
    if (end == std::string::npos) return -1.0;
    const size_t before = end == 0 ? std::string::npos : out.rfind('\n', end - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    return timeOf(out.substr(start, end - start));
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (std::chrono::steady_clock::now() < deadline) {
    while (unit.waitForNext(" ", 0)) {
    }
    const double dNow = newestTime();
    const double dPhase = std::fmod(dNow - dStart, 11.0);
    if (dNow - dStart > 11.0 && dPhase > 1.0 && dPhase < 2.0) break;
    unit.waitForNext(" ", 50);
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  // The depths found are the recorded bottom's: within the profile's 3.0 to 8.9 m, and moving with it.
  std::vector<float> depths;
  const std::regex depthLine(R"(key IDEP = -?\d+ \(0x([0-9A-F]{8})\))");
  for (const std::string &line : unit.outLines()) {
    std::smatch m;
    if (std::regex_search(line, m, depthLine)) depths.push_back(floatOf(m[1]));
  }
  ASSERT_GE(depths.size(), 12u) << unit.out();
  for (float f : depths) {
    EXPECT_GE(f, 2.9f) << unit.out();
    EXPECT_LE(f, 9.0f) << unit.out();
  }
  EXPECT_GT(*std::max_element(depths.begin(), depths.end()) - *std::min_element(depths.begin(), depths.end()), 0.2f);

  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(shot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The banner box with its text at the top of the middle.
  const COLOR background = pixels[300 * 800 + 300];
  size_t banner = 0;
  for (size_t y = 12; y < 34; ++y) {
    for (size_t x = 380; x < 580; ++x) banner += pixels[y * 800 + x] != background ? 1 : 0;
  }
  EXPECT_GT(banner, 100u) << "no simulation banner";
  // Per scrolled column the first echo below the surface: the bottom (or a fish over it), which moves.
  std::vector<size_t> tops;
  for (size_t x = 160; x < 690; ++x) {
    for (size_t y = 120; y < 460; ++y) {
      if (pixels[y * 800 + x] != background) {
        tops.push_back(y);
        break;
      }
    }
  }
  EXPECT_GT(tops.size(), 30u) << "no recorded pings on the screen";
  ASSERT_FALSE(tops.empty());
  EXPECT_GT(*std::max_element(tops.begin(), tops.end()), *std::min_element(tops.begin(), tops.end()));
}

// Fish symbols seen in a picture: runs of screen columns right of the readout column holding the fill of a fish
// icon (0xFFEA, or 0xFEC0 for the clear ones), told apart by a gap of more than four columns.
int fishSymbols(const std::string &sPicture) {
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  if (!PNG_bReadRgb565(sPicture.c_str(), &pixels, &u32W, &u32H) || u32W * u32H != 800u * 480u) return -1;
  int nSymbols = 0, nGap = 5;
  for (size_t x = 160; x < 700; ++x) {
    bool bFill = false;
    for (size_t y = 0; y < 480 && !bFill; ++y) bFill = pixels[y * 800 + x] == 0xFFEA || pixels[y * 800 + x] == 0xFEC0;
    nSymbols += bFill && nGap > 4 ? 1 : 0;
    nGap = bFill ? 0 : nGap + 1;
  }
  return nSymbols;
}

TEST(UnitSimulator, FishSymbolsShowOverTheRecordedArchesWhileOn) {
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "40"}, {"CORVAN_SCREENSHOT", TEST_dataDirectory() + "/fish.png"}},
              "CMNU,CVEW,YSFI", dataWithPair());
  UnitProcess &unit = run.unit();
  ASSERT_NO_FATAL_FAILURE(run.startSimulator());
  // The Sonar tab's rows come once the simulated transducer is known.
  ASSERT_TRUE(unit.waitForLine("sonar menus: imaging frequency for transducer")) << unit.out();
  // Fish Symbols set in the Sonar tab (Off, On), then every menu closed again.
  auto setFishSymbols = [&](bool bOn) {
    ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.press(u16Key); }, "Sonar")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.press(kDown); }, "Fish Symbols")) << unit.out();
    const std::string sWanted = std::string("key YSFI = ") + (bOn ? "1 " : "0 ");
    auto isSet = [&] {
      const size_t at = unit.out().rfind("key YSFI = ");
      return at != std::string::npos && unit.out().compare(at, sWanted.size(), sWanted) == 0;
    };
    // Right after a step down the menu takes no side step: pressed until the value moves.
    for (int n = 0; n < 5 && !isSet(); ++n) {
      run.press(bOn ? kRight : kLeft);
      unit.waitForNext("key YSFI = ", 1500);
    }
    ASSERT_TRUE(isSet()) << unit.out();
    for (int n = 0; n < 6 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key CMNU = "); ++n) {
      run.press(kExit);
      unit.waitForNext("key CMNU = 0 ", 3000);
    }
  };
  ASSERT_NO_FATAL_FAILURE(setFishSymbols(true));
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  // The arches reach the screen as the history scrolls: from the first picture with three symbols on, three more
  // pictures, each with symbols.
  std::vector<int> counts;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (counts.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    const std::string sPicture = unit.picture();
    ASSERT_FALSE(sPicture.empty()) << unit.out();
    const int nSymbols = fishSymbols(sPicture);
    if (nSymbols >= 3 || !counts.empty()) counts.push_back(nSymbols);
    unit.waitForNext("no line comes", 300);
  }
  ASSERT_EQ(counts.size(), 4u) << "no fish symbols over the arches";
  for (const int n : counts) EXPECT_GE(n, 3);
  // Off: the same arches stay on the screen, without symbols.
  ASSERT_NO_FATAL_FAILURE(setFishSymbols(false));
  ASSERT_TRUE(run.viewUntil("49")) << unit.out();
  for (int n = 0; n < 3; ++n) {
    const std::string sPicture = unit.picture();
    ASSERT_FALSE(sPicture.empty()) << unit.out();
    EXPECT_EQ(fishSymbols(sPicture), 0) << sPicture;
    unit.waitForNext("no line comes", 300);
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
