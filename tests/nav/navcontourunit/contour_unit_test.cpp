// The running unit on the generated sample lake with the motor simulator connected (two network namespaces): the
// go-to with the cursor beside the lake's 10-foot contour picks the contour, "Follow the Contour" shows the
// selection in its two colours, "Navigate to Start" traces the contour and hands its points to the motor, and the
// chart shows the followed contour highlighted.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../nav_unit_fixture.h"
#include "../unit_screen.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "lake_contour_pick.h"
#include "lake_sample.h"
#include "namespaces.h"
#include "test_paths.h"
#include "unit_card.h"
#include "unit_motor.h"
#include "unit_settings.h"

namespace {

namespace fs = std::filesystem;

const char *const kUnit = "198.18.0.2";
const char *const kMotor = "198.18.0.3";
constexpr unsigned short kDown = 108, kRight = 49, kGoto = 18;
constexpr U32 kContourColour = 19;  // the autopilot table's entry of a followed contour
// The selection's two colours on screen (red, green, blue), direction 1 and direction 2: the navigation task's
// colours are palette entries (blue, green, red).
constexpr U8 kOption1[3] = {255, 124, 82}, kOption2[3] = {0, 255, 255};

COLOR rgb565(const U8 (&au8)[3]) {
  return static_cast<COLOR>(((au8[0] >> 3) << 11) | ((au8[1] >> 2) << 5) | (au8[2] >> 3));
}

// The points of a "... N points: x y, x y, ..." line; empty when the line is not there.
std::vector<std::pair<long, long>> pointsAfter(const std::string &sText, const std::string &sMark) {
  std::vector<std::pair<long, long>> points;
  const size_t at = sText.find(sMark);
  if (at == std::string::npos) return points;
  const size_t from = sText.find(": ", at + sMark.size()) + 2, to = sText.find('\n', from);
  const std::string sList = sText.substr(from, to - from);
  const std::regex re("(-?[0-9]+) (-?[0-9]+)");
  for (auto it = std::sregex_iterator(sList.begin(), sList.end(), re); it != std::sregex_iterator(); ++it) {
    points.emplace_back(std::stol((*it)[1].str()), std::stol((*it)[2].str()));
  }
  return points;
}

class ContourUnitRun : public NavUnitFixture {
 protected:
  // The sample lake on the card in slot 0, a built-in chart around it, and the simulator's start 10 m inside the
  // 10-foot contour south of the lake's middle, saved after a first run made the settings.
  void prepare() {
    const std::string sDevRoot = m_sDir + "/devroot";
    fs::create_directories(sDevRoot + "/slot0");
    LAKE_SAMPLE_vWrite(sDevRoot + "/slot0/");
    TEST_vInsertCard(sDevRoot);
    DPOINT at{kSampleLakeX, kSampleContourY + 10};
    ConvertUTMtoLatLon(&at, 15, 1);
    m_posBoat = {at.y, at.x};
    POINT pt{};
    nv_DegrToMeter(&m_posBoat, &pt);
    fs::create_directories(m_sDir + "/DARAVAZO/CHARTS");
    const std::string sCommand = TEST_buildPath(CORVAN_SAMPLE_CHART_COMMAND_IN_BUILD) + " '" + m_sDir +
                                 "/DARAVAZO/CHARTS/TST55F12.nv2' " + std::to_string(pt.x) + " " +
                                 std::to_string(pt.y) + " 17 > /dev/null";
    ASSERT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
    {
      setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS", 1);
      UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
      unsetenv("CORVAN_LOG_KEYS");
      ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 13));
      unit.signal(SIGTERM);
      ASSERT_EQ(unit.wait(), 2);
    }
    ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SNLT"), static_cast<U32>(pt.y)));
    ASSERT_TRUE(TEST_bWriteSavedKey(m_sDir, FCID("SNLN"), static_cast<U32>(pt.x)));
  }
  Child motor{-1};
  POSITION m_posBoat{};
};

TEST_F(ContourUnitRun, TheGoToPicksTheContourShowsItAndHandsItsTraceToTheMotor) {
  NetNamespaces spaces;
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kUnit)) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kMotor)) << spaces.error();
  ASSERT_NO_FATAL_FAILURE(prepare());
  const std::string sKey = m_sDir + "/key.bin";
  TEST_vWriteMotorKey(sKey);
  const std::string sChart = m_sDir + "/following.png";
  const KeepShotOnFailure keepChart{sChart, "contour_following.actual.png"};
  const std::map<std::string, std::string> env = {
      {"CORVAN_NET_ADDRESS", kUnit},
      {"CORVAN_VANTREL_KEY_FILE", sKey},
      {"CORVAN_DEVROOT", m_sDir + "/devroot"},
      {"CORVAN_SCREENSHOT", sChart},
      {"CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,ILTD,ILND,IDTM,ICAC,ICTD,ICND,IPNE"}};
  for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  std::optional<UnitProcess> unit;
  spaces.in(0, [&] { unit.emplace(std::vector<std::string>{"nodisclaimer", "quit_sec", "300"}, m_sDir); });
  for (const auto &entry : env) unsetenv(entry.first.c_str());
  ASSERT_TRUE(unit.has_value()) << spaces.error();
  ASSERT_NO_FATAL_FAILURE(startOnTheChart(*unit, 14));
  ASSERT_TRUE(unit->waitForLine("T_CHART: lake-chart source card 0")) << unit->out();

  // The motor in the second namespace lays its own uploads out around the lake's middle, away from the contour.
  DPOINT middle{kSampleLakeX, kSampleLakeY};
  ConvertUTMtoLatLon(&middle, 15, 1);
  setenv("MOTOR_ADDRESS", kMotor, 1);
  motor.pid = spaces.start(1,
                           {"/usr/bin/python3", TEST_sourcePath("tests/autopilot/data/motor_sim.py"), "motor", kUnit,
                            sKey, std::to_string(middle.y), std::to_string(middle.x), "listen"},
                           m_sDir + "/motor.out", m_sDir + "/motor.err");
  unsetenv("MOTOR_ADDRESS");
  std::string sMotor;
  ASSERT_TRUE(TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor uploads acknowledged: waypoint 1, path 1",
                               motor.pid, &sMotor, 180))
      << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  ASSERT_TRUE(lastLogged(*unit, "IPNE") == 1 || unit->waitForNext("key IPNE = 1 ", 30000)) << unit->out();

  // The cursor south of the boat, some 9 m inside the contour (the pick searches about 10 m at this scale),
  // then GO TO: the contour's menu.
  ASSERT_TRUE(tapUntil(*unit, kDown, "key ICAC = 1 ")) << unit->out();
  // The simulator's boat has left its start by now (farther on a loaded machine): the cursor steps on south until
  // it is south of the start, which is 10 m inside the contour (a step is under a metre at this scale).
  for (int n = 0; n < 40 && !(lastLoggedFloat(*unit, "ICTD") < m_posBoat.lat); ++n) {
    tap(kDown);
    unit->waitForNext("key ICTD = ", 5000);
  }
  ASSERT_LT(lastLoggedFloat(*unit, "ICTD"), m_posBoat.lat) << unit->out();
  ASSERT_TRUE(tapUntil(*unit, kGoto, "item Follow the Contour"))
      << unit->out() << contents(m_sDir + "/motor.out") << contents(m_sDir + "/motor.err");
  ASSERT_TRUE(tapUntil(*unit, kRight, "item Navigate to Start")) << unit->out();
  // The selection is drawn into the chart's next image: pictures until it shows (the chart says "Loading Charts"
  // meanwhile), each after the view task's next drawing.
  std::string sSelection;
  size_t nOption1 = 0, nOption2 = 0;
  for (int n = 0; n < 20 && (nOption1 < 30 || nOption2 < 30); ++n) {
    unit->waitForNext("showing view", 2000);
    sSelection = unit->picture();
    ASSERT_FALSE(sSelection.empty()) << unit->out();
    const Screen shot(screen(sSelection));
    nOption1 = shot.all(rgb565(kOption1)).size();
    nOption2 = shot.all(rgb565(kOption2)).size();
  }
  const KeepShotOnFailure keepSelection{sSelection, "contour_selection.actual.png"};
  EXPECT_GE(nOption1, 30u) << "direction 1's colour";
  EXPECT_GE(nOption2, 30u) << "direction 2's colour";

  // "Navigate to Start": the trace goes to the motor.
  ASSERT_TRUE(tapUntil(*unit, kRight, "contour: ")) << unit->out();
  ASSERT_TRUE(unit->out().find("points to the autopilot") != std::string::npos ||
              unit->waitForNext("points to the autopilot", 10000))
      << unit->out();
  ASSERT_TRUE(TEST_bAwaitMotor(*unit, m_sDir + "/motor.out", "motor follows path", motor.pid, &sMotor, 60))
      << sMotor << contents(m_sDir + "/motor.err") << unit->out();
  unit->waitForNext("showing view", 3000);
  unit->signal(SIGTERM);  // the motor stays connected: its loss would end the following
  EXPECT_EQ(unit->wait(), 2);
  kill(motor.pid, SIGTERM);

  // The unit's line: the count and the ends in millionths of a degree; the motor's points in its unit (x 6).
  std::smatch m;
  ASSERT_TRUE(std::regex_search(unit->out(), m,
                                std::regex("contour: ([0-9]+) points to the autopilot, \\((-?[0-9]+), (-?[0-9]+)\\) "
                                           "to \\((-?[0-9]+), (-?[0-9]+)\\)")))
      << unit->out();
  const size_t n = std::stoul(m[1].str());
  const std::pair<long, long> first{std::stol(m[2].str()), std::stol(m[3].str())};
  const std::pair<long, long> last{std::stol(m[4].str()), std::stol(m[5].str())};
  const std::vector<std::pair<long, long>> points = pointsAfter(sMotor, "motor follows path");
  ASSERT_EQ(points.size(), n) << sMotor;
  EXPECT_GE(n, 10u);
  EXPECT_LE(n, 60u);
  EXPECT_EQ(points.front(), std::make_pair(first.first * 6, first.second * 6)) << sMotor;
  EXPECT_EQ(points.back(), std::make_pair(last.first * 6, last.second * 6)) << sMotor;
  // Every point lies on the lake's 10-foot contour, the ellipse of 600 by 400 m around the lake's middle at 16/26
  // of the way out: within a few metres of it.
  for (const auto &[x, y] : points) {
    DPOINT p{x / 6e6, y / 6e6};
    char acZone[8] = {};
    ConvertLatLontoUTM(&p, 15, acZone, 1);
    const double dx = p.x - kSampleLakeX, dy = p.y - kSampleLakeY;
    EXPECT_NEAR(std::hypot(dx / 600, dy / 400), 16.0 / 26, 4.0 / 400) << x << " " << y;
  }

  // The chart at the end: the followed contour highlighted in the autopilot's contour colour.
  const Screen shot(screen(sChart));
  EXPECT_GE(shot.all(COLOR_vGetVantrelColorDef(kContourColour)).size(), 200u) << "no highlighted contour";
}

}  // namespace
