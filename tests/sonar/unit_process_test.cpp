// Sonar processing in the running unit: `corvan nodisclaimer` with the host sonar model, judged from the key
// log of the depths, the alarm and beeper lines of its log, the gateway stand-in's records and its last screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "draw/fonts.h"
#include "draw/string.h"
#include "platform/png.h"
#include "settings/nvram.h"
#include "test_environment.h"
#include "unit_picture.h"
#include "unit_settings.h"
#include "unit_run.h"

namespace {

// Whether a frame with the alarm layer (314) among its overlays was shown, waiting for the next frames if not yet.
bool alarmBoxShown(UnitProcess &unit) {
  for (;;) {
    for (const std::string &line : unit.outLines()) {
      if (line.find("view task: showing view") != std::string::npos &&
          (line.find(" 314 ") != std::string::npos || line.find(" 314\r") != std::string::npos)) {
        return true;
      }
    }
    if (!unit.waitForNext("view task: showing view", 30000)) return false;
  }
}

constexpr unsigned short kExit = 30;

float floatOf(const std::string &hex) {
  const unsigned u = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Every value the key log shows for a key, in order.
std::vector<float> logged(const std::vector<std::string> &lines, const std::string &key, size_t from = 0) {
  std::vector<float> values;
  const std::regex line("key " + key + R"( = -?\d+ \(0x([0-9A-F]{8})\))");
  for (size_t i = from; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, line)) values.push_back(floatOf(m[1]));
  }
  return values;
}

TEST(UnitProcess, TheBottomOfTheSonarModelIsTheUnitsDepthAndSetsThePingDepth) {
  // The model times its echoes at 1,500 m/s: its 4.0 m lie at 3.90 m for the unit's 1,463 m/s.
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}}, "CMNU,IDEP,CSPD");
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(run.closeMenu());
  ASSERT_TRUE(unit.waitForLine("key IDEP = ")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CSPD = 1095237632 (0x41480000)")) << unit.out();
  // The key log shows changes only; the ping task's summary comes after many more pings.
  ASSERT_TRUE(unit.waitForLine("client states")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  const std::vector<std::string> lines = unit.outLines();
  const std::vector<float> depths = logged(lines, "IDEP");
  ASSERT_FALSE(depths.empty());
  // 205 samples of 26 us: the 200 kHz echo's peak less the 7 samples of its rise. One sample is 0.019 m.
  EXPECT_NEAR(depths.back(), 3.899f, 0.02f) << unit.out();
  for (float f : depths) EXPECT_GT(f, 0.0f);
  size_t at = 0;
  while (at < lines.size() && lines[at].find("key CSPD = 1095237632 (0x41480000)") == std::string::npos) ++at;
  for (float f : logged(lines, "CSPD", at)) EXPECT_EQ(f, 12.5f) << "the ping depth stays at 10 m x 1.25";
}

// The saved depth alarm written into the settings files of a data directory.
void saveDepthAlarm(const std::string &dir, float fMetres) {
  U32 u32Value;
  std::memcpy(&u32Value, &fMetres, 4);
  ASSERT_TRUE(TEST_bWriteSavedKey(dir, FCID("SSDA"), u32Value));
}

TEST(UnitProcess, ASavedDepthAlarmSoundsShowsAndIsCancelledOnTheKeys) {
  const std::string shot = TEST_dataDirectory() + "/depth-alarm.png";
  std::string dataDir;
  {
    // A first start saves the settings files and finishes the quick set-up.
    UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}}, "CMNU");
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    // Closed only after the start-up's second factory reset, which would otherwise open it again next start.
    ASSERT_TRUE(unit.waitForLine("run-system sent")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    dataDir = run.dir() + "/data";
  }
  ASSERT_NO_FATAL_FAILURE(saveDepthAlarm(dataDir, 5.0f));
  const std::string cancelled = TEST_dataDirectory() + "/depth-alarm-cancelled.png";
  {
    // The alarm raised and left on the screen as the unit ends; its tune on the beeper.
    UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}}, "YSDA", dataDir);
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("depth alarm raised: Depth Alarm")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("beeper: tone 2500 Hz")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("beeper: off")) << unit.out();
    // The stop's picture is what the view task last showed: wait for a frame with the alarm layer in it.
    ASSERT_TRUE(alarmBoxShown(unit)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  {
    // EXIT cancels it: the linked unit is told (gateway data 31 holding 1) and no new alarm follows.
    UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", cancelled}}, "YSDA",
                dataDir);
    UnitProcess &unit = run.unit();
    ASSERT_TRUE(unit.waitForLine("depth alarm raised: Depth Alarm")) << unit.out();
    // EXIT pressed again until the alarm takes it: a slow unit may raise the alarm before its box takes keys.
    // Found with waitForNext, so that the next look starts after it.
    bool bCancelled = false;
    for (int n = 0; n < 20 && !bCancelled; ++n) {
      run.press(kExit);
      bCancelled = unit.waitForNext("depth alarm cancelled by the user", 3000);
    }
    ASSERT_TRUE(bCancelled) << unit.out();
    // The cancel's item to the gateway task (id 31, tested in-process) is dropped there: no link box is found.
    EXPECT_FALSE(unit.waitForNext("depth alarm raised", 3000)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  std::vector<COLOR> raised, gone;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(shot.c_str(), &raised, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  ASSERT_TRUE(PNG_bReadRgb565(cancelled.c_str(), &gone, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The box: a region around the middle of the screen where the two pictures differ, at least as wide as its text.
  size_t left = 800, right = 0;
  for (size_t y = 200; y < 280; ++y) {
    for (size_t x = 0; x < 800; ++x) {
      if (raised[y * 800 + x] != gone[y * 800 + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_LT(left, right) << "no alarm box";
  EXPECT_LT(left, 400u);
  EXPECT_GT(right, 400u);
  EXPECT_GE(right - left + 1, G_STRING_u32GetWidth(std_11x14_font_def_ptr, "Depth Alarm"));
}

// Columns of the sonar view whose rows between from and to hold an echo colour (not the background).
size_t echoColumns(const std::vector<COLOR> &pixels, size_t from, size_t to, COLOR background) {
  size_t columns = 0;
  for (size_t x = 160; x < 690; ++x) {
    bool bEcho = false;
    for (size_t y = from; y < to && !bEcho; ++y) bEcho = pixels[y * 800 + x] != background;
    if (bEcho) ++columns;
  }
  return columns;
}

// A run of the sonar view on a fresh data directory, stopped once the view has shown its first frame with a depth,
// or later, once the navigation task's receiver search has ended (some 20 s after the start); its last screen.
std::vector<COLOR> sonarViewPicture(const std::string &shot, bool bLater) {
  UnitRun run({"nodisclaimer"}, {{"CORVAN_SONAR_BOTTOM", "4.0"}, {"CORVAN_SCREENSHOT", shot}}, "CMNU,CVEW,IDEP");
  UnitProcess &unit = run.unit();
  EXPECT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  run.closeMenu();
  EXPECT_TRUE(run.viewUntil("49")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("key IDEP = ")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("view task: showing view 49 with overlays 210")) << unit.out();
  if (bLater) {
    EXPECT_TRUE(unit.waitForLine("acquisition over")) << unit.out();
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  return screen(shot);
}

TEST(UnitProcess, TheSonarViewScrollsTheBottomAtItsDepthOnePingAColumn) {
  const std::vector<COLOR> pixels = sonarViewPicture(TEST_dataDirectory() + "/sonar-view.png", false);
  ASSERT_FALSE(HasFailure());
  // The history's background: the picture's left part before the first ping.
  const COLOR background = pixels[300 * 800 + 300];
  // 3.9 m of the automatic 0-5 m range lies at row 374; the band under it holds the echo.
  const size_t band = echoColumns(pixels, 370, 420, background);
  EXPECT_GT(band, 0u) << "no bottom band";
  EXPECT_EQ(echoColumns(pixels, 150, 230, background), 0u) << "echoes above the bottom";
  // Filled from the right edge: the newest column there holds the echo.
  bool bRightEdge = false;
  for (size_t y = 370; y < 420; ++y) bRightEdge = bRightEdge || pixels[y * 800 + 689] != background;
  EXPECT_TRUE(bRightEdge);
  // The depth scale of the automatic 0-5 m range and its three depth lines, labelled in tenths.
  for (const char *pcDigits : {"0", "5"}) EXPECT_TRUE(textShown(pixels, pcDigits, f15x21_font_def_ptr)) << pcDigits;
  for (const char *pcLabel : {"1.3", "2.5", "3.8"}) {
    EXPECT_TRUE(textShown(pixels, pcLabel, std_11x14_font_def_ptr)) << pcLabel;
  }
  // The colour bar at x 766-799 holds the palette.
  size_t barColours = 0;
  for (size_t y = 20; y < 440; y += 20) barColours += pixels[y * 800 + 780] != background ? 1 : 0;
  EXPECT_GT(barColours, 15u);
  // A second run stopped later: the picture has moved on, the band reaching further left from the right edge.
  const std::vector<COLOR> later = sonarViewPicture(TEST_dataDirectory() + "/sonar-view-later.png", true);
  ASSERT_FALSE(HasFailure());
  const size_t laterBand = echoColumns(later, 370, 420, later[300 * 800 + 300]);
  EXPECT_GT(laterBand, band + 20) << "the picture has not moved on";
  EXPECT_EQ(echoColumns(later, 150, 230, later[300 * 800 + 300]), 0u) << "echoes above the bottom";
}

}  // namespace
