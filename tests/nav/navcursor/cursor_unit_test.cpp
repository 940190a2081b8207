// The cursor waypoint in the running unit: after MARK the cursor brought onto the new waypoint offers its own
// "Waypoint" list in the chart view's quick menu, and its "Target" puts "Remove Target" into the quick menus of the
// chart and bird's-eye views.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../sonar/unit_picture.h"
#include "../nav_unit_fixture.h"
#include "test_environment.h"
#include "ui/menu/menu_widths.h"
#include "unit_keypad.h"
#include "view/view.h"

namespace {

// The chart alone or beside the sonar.
const std::vector<int> kChartViews = {CHART_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY};
constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kLeft = 23, kMark = 36, kView = 28;

class CursorUnitRun : public NavUnitFixture {
 protected:

  static int lastView(const UnitProcess &unit) {
    const size_t at = unit.out().rfind("showing view ");
    return at == std::string::npos ? -1 : atoi(unit.out().c_str() + at + 13);
  }
  static bool menuOpen(const UnitProcess &unit) {
    const size_t at = unit.out().rfind("key CMNU = ");
    return at != std::string::npos && unit.out().compare(at, 13, "key CMNU = 0 ") != 0;
  }
  void closeMenus(UnitProcess &unit) {
    for (int n = 0; n < 6 && menuOpen(unit); ++n) {
      tap(kExit);
      unit.waitForNext("key CMNU = 0 ", 3000);
    }
  }
  // Presses VIEW until one of the views shows (a tap may step over a view).
  bool viewUntil(UnitProcess &unit, const std::vector<int> &views) {
    auto shown = [&] { return std::find(views.begin(), views.end(), lastView(unit)) != views.end(); };
    for (int n = 0; n < 40 && !shown(); ++n) {
      tap(kView);
      unit.waitForNext("showing view", 1500);
    }
    return shown();
  }
  // Opens the view's quick menu on the row of this title.
  void quickMenuTo(UnitProcess &unit, const std::string &sTitle) {
    closeMenus(unit);
    bool bOpen = false;
    for (int n = 0; n < 10 && !bOpen; ++n) {
      tap(kMenu);
      bOpen = unit.waitForNext("hot menu drawn: ", 5000);
      if (!bOpen && menuOpen(unit)) bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    }
    ASSERT_TRUE(bOpen) << unit.out();
    ASSERT_TRUE(stepTo(unit, sTitle)) << unit.out();
  }
  // DOWN until the row of this title is drawn. Under load a press has gone unanswered for 10 s (the click sounded,
  // no row was drawn): a press with no drawing is made again, as a person would.
  bool stepTo(UnitProcess &unit, const std::string &sTitle) {
    for (int n = 0; n < 3; ++n) {
      if (TEST_stepMenuTo(unit, [&] { tap(kDown); }, sTitle)) return true;
    }
    return false;
  }
  // The simulator in the chart view, WP001 marked at the boat and the cursor brought onto it.
  void startOnTheMark(const std::string &sShot, std::unique_ptr<UnitProcess> *ppUnit) {
    if (!sShot.empty()) setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CMNU,ICWP,ITWP,IGWP", 1);
    *ppUnit = std::make_unique<UnitProcess>(std::vector<std::string>{"quit_sec", "240"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    UnitProcess &unit = **ppUnit;
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    ASSERT_TRUE(viewUntil(unit, kChartViews)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    // The cursor starts at the boat, beside the mark, and snaps onto it.
    ASSERT_TRUE(cursorOntoTheMark(unit)) << unit.out();
  }
  // The last logged value of the key; -1 when none was logged.
  static long lastLogged(const UnitProcess &unit, const std::string &sKey) {
    const std::string sMark = "key " + sKey + " = ";
    const size_t at = unit.out().rfind(sMark);
    return at == std::string::npos ? -1 : atol(unit.out().c_str() + at + sMark.size());
  }
  // LEFT until the cursor rests on a waypoint; the mark is the only one. Its link is kept.
  bool cursorOntoTheMark(UnitProcess &unit) {
    for (int n = 0; n < 20; ++n) {
      tap(kLeft);
      while (unit.waitForNext("key ICWP = ", 1500)) {
      }
      const long nLink = lastLogged(unit, "ICWP");
      if (nLink >= 0 && nLink != 0xFFFF) {
        m_sMark = std::to_string(nLink);
        return true;
      }
    }
    return false;
  }
  // The rows of the open list from its first choice, stepping down until a choice repeats or nMax are seen.
  std::vector<std::string> listChoices(UnitProcess &unit, size_t nMax) {
    std::vector<std::string> seen{TEST_lastMenuItem(unit)};
    while (seen.size() < nMax) {
      tap(kDown);
      if (!unit.waitForNext("menu drawn: ", 5000)) break;
      const std::string s = TEST_lastMenuItem(unit);
      if (std::find(seen.begin(), seen.end(), s) != seen.end()) break;
      seen.push_back(s);
    }
    return seen;
  }
  std::string m_sMark;  // the link of WP001
};

TEST_F(CursorUnitRun, TheCursorWaypointOffersItsOwnList) {
  const std::string sShot = m_sDir + "/cursor_waypoint.png";
  {
    std::unique_ptr<UnitProcess> pUnit;
    startOnTheMark(sShot, &pUnit);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    quickMenuTo(unit, "Waypoint");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
    // The cursor's list ranks above the last waypoint's (which has "Go To" after "Delete").
    EXPECT_EQ(listChoices(unit, 6), (std::vector<std::string>{"Edit", "Delete", "Target", "Grid"})) << unit.out();
    unit.waitForNext("(pacing only)", 1000);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const std::vector<COLOR> picture = screen(sShot);
  // The open list beside its row, in the menu's control font.
  for (const char *pcText : {"Edit", "Delete", "Target", "Grid"}) {
    EXPECT_TRUE(textShown(picture, pcText, T_MENU_pControlFont())) << pcText;
  }
}

TEST_F(CursorUnitRun, TargetAndGridFromTheCursorWaypoint) {
  std::unique_ptr<UnitProcess> pUnit;
  startOnTheMark("", &pUnit);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  auto choose = [&](const std::string &sChoice, const std::string &sLogged) {
    quickMenuTo(unit, "Waypoint");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
    ASSERT_TRUE(stepTo(unit, sChoice)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, sLogged)) << unit.out();
  };
  choose("Target", "key ITWP = " + m_sMark + " ");
  if (HasFatalFailure()) return;
  quickMenuTo(unit, "Remove Target");
  if (HasFatalFailure()) return;
  closeMenus(unit);
  // The bird's-eye view alone or beside the chart (a tap may step over one of them).
  ASSERT_TRUE(viewUntil(unit, {BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY})) << unit.out();
  quickMenuTo(unit, "Remove Target");
  if (HasFatalFailure()) return;
  closeMenus(unit);
  ASSERT_TRUE(viewUntil(unit, kChartViews)) << unit.out();
  // The cursor went with the view change: brought back onto the mark.
  ASSERT_TRUE(cursorOntoTheMark(unit)) << unit.out();
  choose("Grid", "key IGWP = " + m_sMark + " ");
  if (HasFatalFailure()) return;
  EXPECT_NE(unit.out().rfind("key ITWP = 65535 "), std::string::npos) << unit.out();
  quickMenuTo(unit, "Remove Grid");
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
