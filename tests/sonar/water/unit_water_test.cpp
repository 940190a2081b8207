// Water temperature, water speed and the trip log in the running unit: `corvan nodisclaimer` with the host
// sonar model's thermistor at 512 and its paddle wheel turning, judged from the key log and the last screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

// Presses the key until the unit logs the line (at most eight times).
bool pressUntil(UnitRun &run, unsigned short code, const std::string &line) {
  for (int n = 0; n < 8; ++n) {
    run.press(code);
    if (run.unit().waitForNext(line, 4000)) return true;
  }
  return false;
}

// A key given time to reach the open menu before the next.
void step(UnitRun &run, unsigned short code) {
  run.press(code);
  usleep(150000);
}

// The readout menu: main menu, Setup tab, "Select Readouts" (its tenth row once the speed's rows are up),
// "Readout 4", then RIGHT until the box holds the trip log.
void chooseTripLogForBox4(UnitRun &run) {
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(pressUntil(run, kMenu, "key CMNU = 2 ")) << keyLog(unit);
  ASSERT_TRUE(pressUntil(run, kMenu, "key CMNU = 3 ")) << keyLog(unit);
  step(run, kRight);
  step(run, kRight);
  for (int i = 0; i < 10; ++i) step(run, kDown);
  ASSERT_TRUE(pressUntil(run, kRight, "key CMNU = 5 ")) << keyLog(unit);
  for (int i = 0; i < 3; ++i) step(run, kDown);
  const std::string sTripLog = "key SIS4 = 1481397314 (0x584C5442)";  // 'BTLX'
  for (int n = 0; n < 60 && count(unit.outLines(), sTripLog) == 0; ++n) {
    run.press(kRight);
    unit.waitForNext("key SIS4 = ", 3000);
  }
  ASSERT_GT(count(unit.outLines(), sTripLog), 0u) << keyLog(unit);
  for (int n = 0; n < 4; ++n) {
    run.press(kExit);
    if (unit.waitForNext("key CMNU = 0 ", 3000)) return;
  }
  FAIL() << "the menus did not close\n" << keyLog(unit);
}

TEST(UnitWater, TheTemperatureGraphAndTheTripLogBoxInTheSonarView) {
  const std::string shot = TEST_dataDirectory() + "/water.png";
  UnitRun run({"nodisclaimer"},
              {{"CORVAN_SONAR_ADC", "400,512,304"}, {"CORVAN_PADDLE_WHEEL", "20"}, {"CORVAN_SCREENSHOT", shot}},
              "CMNU,CVEW,ITMT,ITMP,SFTM,ISTW,SIS4,STLT");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForNext("key CMNU = 1 ", 60000)) << keyLog(unit);
  ASSERT_TRUE(pressUntil(run, kExit, "key CMNU = 0 ")) << keyLog(unit);
  // 24.95 C from the thermistor at 512.
  // The wheel's first speed starts the trip log (under load, possibly before the menu closed); its second is the
  // water speed.
  ASSERT_TRUE(unit.out().find("speed: trip log started") != std::string::npos ||
              unit.waitForNext("speed: trip log started", 20000))
      << keyLog(unit);
  ASSERT_TRUE(unit.out().find("key ISTW = ") != std::string::npos || unit.waitForNext("key ISTW = ", 5000))
      << keyLog(unit);
  ASSERT_NO_FATAL_FAILURE(chooseTripLogForBox4(run));
  ASSERT_TRUE(run.viewUntil("49")) << keyLog(unit);
  ASSERT_TRUE(unit.waitForNext("view task: showing view 49", 10000)) << keyLog(unit);
  // Frames drawn over a few more seconds of trip.
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(unit.waitForNext("key STLT = ", 5000)) << keyLog(unit);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  const std::vector<std::string> lines = unit.outLines();
  // 24.95 C from the thermistor at 512, and nothing else.
  for (const char *pcKey : {"key ITMT = ", "key ITMP = "}) {
    EXPECT_GT(count(lines, pcKey), 0u) << pcKey;
    EXPECT_EQ(count(lines, std::string(pcKey) + "1103600026 (0x41C7999A)"), count(lines, pcKey)) << keyLog(unit);
  }
  // The readout is placed once; the paddle wheel's first reading is not published.
  EXPECT_EQ(count(lines, "key SFTM = 1 "), 1u) << keyLog(unit);
  EXPECT_LT(firstLine(lines, "speed: water speed found"), firstLine(lines, "key ISTW = "));
  EXPECT_LT(firstLine(lines, "speed: trip log started"), firstLine(lines, "speed: water speed found"));

  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(shot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  const COLOR background = at(400, 200);  // the water column
  // The temperature graph: a steady 24.95 C is a line across the history in the graph's band near the top.
  int nLongestLine = 0;
  for (int y = 40; y < 90; ++y) {
    int n = 0;
    for (int x = 200; x < 690; ++x) n += at(x, y) != background ? 1 : 0;
    nLongestLine = std::max(nLongestLine, n);
  }
  EXPECT_GT(nLongestLine, 300) << "no temperature graph";
  // The trip-log box in readout box 4 (the fourth 94-pixel row of the column): its flag icon at the upper left,
  // and ink in its time, distance and average speed.
  constexpr int kBoxTop = 3 * 96;
  int nFlag = 0;
  for (int y = kBoxTop; y < kBoxTop + 30; ++y) {
    for (int x = 0; x < 40; ++x) nFlag += at(x, y) == 0xF800 ? 1 : 0;
  }
  EXPECT_GT(nFlag, 10) << "no trip-log icon";
  auto ink = [&](int x0, int y0, int x1, int y1) {
    const COLOR paper = at(x0, y0);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += at(x, y) != paper ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(ink(80, kBoxTop + 2, 155, kBoxTop + 30), 50) << "no trip time";
  EXPECT_GT(ink(2, kBoxTop + 60, 76, kBoxTop + 92), 50) << "no distance";
  EXPECT_GT(ink(82, kBoxTop + 60, 155, kBoxTop + 92), 50) << "no average speed";
}

}  // namespace
