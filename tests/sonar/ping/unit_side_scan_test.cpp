// The side-looking ping in the running unit: `corvan nodisclaimer` in normal
// run with the host sonar model, the "Quad Beam" transducer chosen in the
// "Connected Transducer" menu, judged from the key log, the sonar model's log
// of its commands and the last screen of the side and down view.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "../unit_picture.h"
#include "../unit_run.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kDown = 108;
constexpr unsigned short kRight = 49;

TEST(UnitSideScan, QuadBeamChosenInTheMenuSendsTheSideCommandAndShowsTheSideAndDownView) {
  const std::string shot = TEST_dataDirectory() + "/side-and-down.png";
  std::string dataDir;
  {
    UnitRun run({"nodisclaimer"}, {}, "CCST,CMNU,CVEW,SSTS");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    // The start-up's second factory reset (after an update) runs just after the quick set-up opens and marks it
    // to open again; closing it before then, as a loaded machine allows, brings it back at the next start.
    ASSERT_TRUE(unit.waitForLine("run-system sent")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    // The main menu from a sonar view, on its "Sonar" tab, the row "Connected
    // Transducer": Dual Beam, then the next two choices to Quad Beam.
    ASSERT_TRUE(run.viewUntil("49")) << unit.out();
    ASSERT_TRUE(run.pressUntilKey(kMenu, "CMNU", 3)) << unit.out();
    run.press(kRight);
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.press(kDown); }, "Connected Transducer")) << unit.out();
    ASSERT_TRUE(run.pressUntilKey(kRight, "SSTS", 2)) << unit.out();
    ASSERT_TRUE(run.pressUntilKey(kExit, "CMNU", 0, 6)) << unit.out();
    // The side-looking command: the 455 kHz pulse on both side elements beside
    // the 200 kHz down pulse, one sequence, so every receive brings the down
    // beam and both side beams.
    ASSERT_TRUE(unit.waitForLine("sonar model: command [0.0 455 kHz mode 2")) << unit.out();
    const std::regex side(
        R"(sonar model: command \[0\.0 455 kHz mode 2 samples (\d+)\] \[0\.1 200 kHz mode 1 samples (\d+)\]\r?$)");
    bool bSide = false;
    for (const std::string &line : unit.outLines()) bSide = bSide || std::regex_search(line, side);
    EXPECT_TRUE(bSide) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    dataDir = run.dir() + "/data";
  }
  {
    // Started again with the transducer saved: the side and down view.
    UnitRun run({"nodisclaimer"}, {{"CORVAN_SCREENSHOT", shot}, {"CORVAN_SONAR_BOTTOM", "6"}},
                "CCST,CMNU,CVEW,SSTS,IDEP", dataDir);
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("sonar model: command [0.0 455 kHz mode 2")) << unit.out();
    ASSERT_TRUE(run.viewUntil("46")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("showing view 46")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key IDEP = ")) << unit.out();
    // The panes fill as the pings scroll; the navigation task's receiver search
    // ends some 20 s after the start.
    ASSERT_TRUE(unit.waitForLine("acquisition over")) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // The 200 kHz pane above the side panes: the model's bottom at its depth
  // across the scrolled columns.
  const std::vector<COLOR> pixels = screen(shot);
  ASSERT_FALSE(HasFailure());
  const COLOR background = pixels[200 * 800 + 400];
  size_t bottomColumns = 0;
  for (size_t x = 300; x < 760; ++x) {
    bool bEcho = false;
    for (size_t y = 120; y < 180 && !bEcho; ++y) bEcho = pixels[y * 800 + x] != background;
    bottomColumns += bEcho ? 1 : 0;
  }
  EXPECT_GT(bottomColumns, 100u) << "no bottom in the 200 kHz pane";
  // The side panes below it (horizontal layout, 10 m of side range over rows 242 to 479, the newest column at
  // the centre line): the seabed's backscatter from the bottom's slant range on, clear water above it.
  for (const auto &[left, right] : {std::pair<size_t, size_t>{170, 470}, std::pair<size_t, size_t>{490, 790}}) {
    size_t seabed = 0, water = 0;
    for (size_t x = left; x <= right; ++x) {
      bool bSeabed = false, bWater = false;
      for (size_t y = 395; y < 440 && !bSeabed; ++y) bSeabed = pixels[y * 800 + x] != background;
      for (size_t y = 265; y < 360 && !bWater; ++y) bWater = pixels[y * 800 + x] != background;
      seabed += bSeabed ? 1 : 0;
      water += bWater ? 1 : 0;
    }
    EXPECT_GT(seabed, 100u) << "no seabed in the side pane at x " << left << " to " << right;
    EXPECT_LT(water, 10u) << "echoes above the bottom in the side pane at x " << left << " to " << right;
  }
}

}  // namespace
