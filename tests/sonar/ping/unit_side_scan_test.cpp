// The side-looking ping in the running unit: `corvan nodisclaimer` in normal run with the host sonar model, the
// "Quad Beam" transducer chosen in the "Connected Transducer" menu, judged from the key log and the sonar model's
// log of its commands.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "test_environment.h"
#include "../unit_run.h"

namespace {

constexpr unsigned short kExit = 30;
constexpr unsigned short kMenu = 50;
constexpr unsigned short kDown = 108;
constexpr unsigned short kRight = 49;

TEST(UnitSideScan, QuadBeamChosenInTheMenuPingsTheDownAndBothSideBeams) {
  UnitRun run({"nodisclaimer"}, {}, "CCST,CMNU,CVEW,SSTS");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  // The main menu from a sonar view, on its "Sonar" tab, first row "Connected Transducer": Dual Beam, then the
  // next two choices to Quad Beam.
  ASSERT_TRUE(UNIT_bViewUntil(run, "49")) << unit.out();
  for (int n = 0; n < 4 && !unit.waitForNext(" 274", 1500); ++n) run.press(kMenu);
  run.press(kRight);
  run.press(kDown);
  bool bQuad = false;
  for (int n = 0; n < 4 && !bQuad; ++n) {
    run.press(kRight);
    bQuad = unit.waitForNext("key SSTS = 2 ", 1500);
  }
  ASSERT_TRUE(bQuad) << unit.out();
  bool bClosed = false;
  for (int n = 0; n < 6 && !bClosed; ++n) {
    run.press(kExit);
    bClosed = unit.waitForNext("key CMNU = 0 ", 1500);
  }
  ASSERT_TRUE(bClosed) << unit.out();
  // The side-looking command: the 455 kHz pulse on both side elements beside the 200 kHz down pulse, one
  // sequence, so every receive brings the down beam and both side beams.
  ASSERT_TRUE(unit.waitForLine("sonar model: command [0.0 455 kHz mode 2")) << unit.out();
  const std::regex side(R"(sonar model: command \[0\.0 455 kHz mode 2 samples (\d+)\] \[0\.1 200 kHz mode 1 samples (\d+)\]\r?$)");
  bool bSide = false;
  for (const std::string &line : unit.outLines()) bSide = bSide || std::regex_search(line, side);
  EXPECT_TRUE(bSide) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
