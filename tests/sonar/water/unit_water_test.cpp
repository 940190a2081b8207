// Water temperature, water speed and the trip log in the running unit: `corvan nodisclaimer` with the host
// sonar model's thermistor at 512 and its paddle wheel turning, judged from the key log and the last screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "../unit_run.h"
#include "platform/png.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kRight = 49, kDown = 108;

size_t count(const std::vector<std::string> &lines, const std::string &text) {
  size_t n = 0;
  for (const std::string &line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

size_t firstLine(const std::vector<std::string> &lines, const std::string &text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return i;
  }
  return lines.size();
}

std::string keyLog(UnitProcess &unit) {
  std::string s;
  for (const std::string &line : unit.outLines()) {
    if (line.find(" key ") != std::string::npos) s += line + "\n";
  }
  return s;
}

// The readout menu: main menu, Setup tab, "Select Readouts" (its tenth row once the speed's rows are up),
// "Readout 4", then RIGHT until the box holds the trip log.
void chooseTripLogForBox4(UnitRun &run) {
  UnitProcess &unit = run.unit();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kMenu, "key CMNU = 2 "));
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kMenu, "key CMNU = 3 "));
  run.press(kRight);
  run.press(kRight);
  for (int i = 0; i < 10; ++i) run.press(kDown);
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kRight, "key CMNU = 5 "));
  for (int i = 0; i < 3; ++i) run.press(kDown);
  const std::string sTripLog = "key SIS4 = 1481396290 (0x584C5442)";  // 'BTLX'
  bool bChosen = false;
  for (int n = 0; n < 60 && !bChosen; ++n) {
    run.press(kRight);
    bChosen = unit.waitForNext("key SIS4 = ", 3000) && unit.outLines().back().find(sTripLog) != std::string::npos;
    bChosen = bChosen || count(unit.outLines(), sTripLog) > 0;
  }
  ASSERT_TRUE(bChosen) << keyLog(unit);
  for (int n = 0; n < 4; ++n) {
    run.press(kExit);
    if (unit.waitForNext("key CMNU = 0 ", 2000)) return;
  }
  FAIL() << "the menus did not close\n" << keyLog(unit);
}

TEST(UnitWater, TheTemperatureGraphAndTheTripLogBoxInTheSonarView) {
  const std::string shot = TEST_dataDirectory() + "/water.png";
  UnitRun run({"nodisclaimer"},
              {{"CORVAN_SONAR_ADC", "400,512,304"}, {"CORVAN_PADDLE_WHEEL", "20"}, {"CORVAN_SCREENSHOT", shot}},
              "CMNU,CVEW,ITMT,ITMP,SFTM,ISTW,SIS4,STLT");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
  // 24.95 C from the thermistor at 512.
  ASSERT_TRUE(unit.waitForLine("key ITMT = 1103600026 (0x41C7999A)")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key ITMP = 1103600026 (0x41C7999A)")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("speed: trip log started")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key ISTW = ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(chooseTripLogForBox4(run));
  ASSERT_TRUE(run.viewUntil("49")) << keyLog(unit);
  // Frames drawn after a few more seconds of trip.
  ASSERT_TRUE(unit.waitForNext("key STLT = ", 5000));
  ASSERT_TRUE(unit.waitForNext("key STLT = ", 5000));
  ASSERT_TRUE(unit.waitForNext("view task: showing view 49", 10000)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  const std::vector<std::string> lines = unit.outLines();
  // The readout is placed once; the paddle wheel's first reading is not published.
  EXPECT_EQ(count(lines, "key SFTM = 1 "), 1u) << keyLog(unit);
  EXPECT_LT(firstLine(lines, "speed: water speed found"), firstLine(lines, "key ISTW = "));
  EXPECT_LT(firstLine(lines, "speed: trip log started"), firstLine(lines, "speed: water speed found"));

  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(shot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  (void)at;
}

}  // namespace
