// The chart cursor in the running unit: after MARK the quick menu offers the last waypoint and "Cursor To
// Waypoint", whose picker moves the cursor; the cursor brought onto the new waypoint offers its own "Waypoint" list,
// and its "Target" puts "Remove Target" into the quick menus of the chart and bird's-eye views. An AIS receiver's
// sentences bring the "AIS" submenu and its target list.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../sonar/unit_picture.h"
#include "../nav_unit_fixture.h"
#include "test_environment.h"
#include "ui/menu/menu_widths.h"
#include "unit_keypad.h"
#include "view/view.h"
#include "test_paths.h"

namespace {

// The chart alone or beside the sonar.
const std::vector<int> kChartViews = {CHART_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY};
constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kLeft = 23, kMark = 36, kView = 28;

class CursorUnitRun : public NavUnitFixture {
 protected:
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
  // The simulator in the chart view, WP001 marked at the boat and (bOnto) the cursor brought onto it.
  void startOnTheMark(const std::string &sShot, std::unique_ptr<UnitProcess> *ppUnit, bool bOnto = true) {
    if (!sShot.empty()) setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CMNU,ICWP,ITWP,IGWP,ICLT", 1);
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
    if (!bOnto) return;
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

// Without the cursor, the new mark is offered as the last waypoint, and the cursor can be sent to a waypoint.
TEST_F(CursorUnitRun, AMarkOffersTheLastWaypointAndCursorTo) {
  std::unique_ptr<UnitProcess> pUnit;
  startOnTheMark("", &pUnit, false);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  quickMenuTo(unit, "Waypoint");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
  EXPECT_EQ(listChoices(unit, 7), (std::vector<std::string>{"Edit", "Delete", "Go To", "Target", "Grid"}))
      << unit.out();
  quickMenuTo(unit, "Cursor To Waypoint");
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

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

// "Cursor To Waypoint" opens the waypoint picker over the chart, listing the waypoints by name; a run ending there
// shows it.
TEST_F(CursorUnitRun, CursorToWaypointOpensThePickerOverTheChart) {
  const std::string sShot = m_sDir + "/waypoint_picker.png";
  {
    std::unique_ptr<UnitProcess> pUnit;
    startOnTheMark(sShot, &pUnit, false);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    quickMenuTo(unit, "Cursor To Waypoint");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "nav dialog 5 opened")) << unit.out();
    // A frame with the picker shown (the quick menu stays under it): its list is drawn with it.
    for (int n = 0; n < 20 && !TEST_bLastScreenHas(unit.out(), NAV_EDIT_LAYER); ++n) unit.waitForNext("showing view", 1000);
    EXPECT_TRUE(TEST_bLastScreenHas(unit.out(), NAV_EDIT_LAYER)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // Only the picker's box is judged: the chart labels the mark "WP001" too, and its label moves with the boat.
  std::vector<COLOR> picker = screen(sShot);
  for (size_t i = 0; i < picker.size(); ++i) {
    const size_t x = i % 800, y = i / 800;
    if (x < 353 || x >= 607 || y < 78 || y >= 368) picker[i] = 0x0001;
  }
  EXPECT_TRUE(textShown(picker, "WP001", &corvan_16x17_font_def));
  EXPECT_TRUE(textShown(picker, "Sort By", &corvan_16x17_font_def));
}

// Right on the picker's entry puts the chart cursor on that waypoint and closes the picker.
TEST_F(CursorUnitRun, ThePickersEntryTakesTheCursorThere) {
  const std::string sShot = m_sDir + "/cursor_at_waypoint.png";
  {
    std::unique_ptr<UnitProcess> pUnit;
    startOnTheMark(sShot, &pUnit, false);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    quickMenuTo(unit, "Cursor To Waypoint");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "nav dialog 5 opened")) << unit.out();
    // The picker opens on its sort row; its only entry is one row down (a lost DOWN makes RIGHT resort, no harm).
    bool bChosen = false;
    for (int n = 0; n < 6 && !bChosen; ++n) {
      tap(kDown);
      unit.waitForNext("(pacing only)", 1000);
      tap(kRight);
      bChosen = unit.waitForNext("nav dialog closed", 3000);
    }
    ASSERT_TRUE(bChosen) << unit.out();
    auto onAWaypoint = [&] { return lastLogged(unit, "ICWP") >= 0 && lastLogged(unit, "ICWP") != 0xFFFF; };
    for (int n = 0; n < 5 && !onAWaypoint(); ++n) unit.waitForNext("key ICWP = ", 1000);
    EXPECT_TRUE(onAWaypoint()) << unit.out();
    EXPECT_NE(lastLogged(unit, "ICLT"), -1) << unit.out();
    unit.waitForNext("(pacing only)", 1500);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const std::vector<COLOR> picture = screen(sShot);
  EXPECT_FALSE(textShown(picture, "Sort By", &corvan_16x17_font_def));
}

// A recorded AIVDM log written with socat into the first AIS channel's terminal, again and again as a receiver
// talks: its first sentence puts "AIS" into the "Accessories" tab; with "Tracking Target" on, the log fills the
// pool, and "Target List" opens the list of the log's vessels. The run ends on the tab's "AIS" row or on the list.
class AisUnitRun : public CursorUnitRun {
 protected:
  void run(const std::string &sShot, bool bToTheList) {
    std::vector<std::string> aSentences;
    {
      std::ifstream in(std::string(CORVAN_TEST_DATA) + "/../../../navmgr/data/ais_targets.log");
      for (std::string s; std::getline(in, s);) {
        if (!s.empty() && s[0] == '!') aSentences.push_back(s);
      }
    }
    ASSERT_EQ(aSentences.size(), 4u);
    const std::string sLink = m_sDir + "/devroot/dev/ttySC0";
    // One sentence a call: a pseudo-terminal has no baud rate, and a whole file at once overruns the queue.
    auto feed = [&](const std::string &sSentence) {
      const std::string sCmd = "printf '%s\\r\\n' '" + sSentence + "' | socat -u - FILE:" + sLink + ",raw,echo=0";
      return system(sCmd.c_str()) == 0;
    };
    {
      // A normal run: the simulator parses no sentences.
      setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
      setenv("CORVAN_LOG_KEYS", "CMNU,SAIS", 1);
      UnitProcess unit({"nodisclaimer", "quit_sec", "240"}, m_sDir);
      unsetenv("CORVAN_SCREENSHOT");
      unsetenv("CORVAN_LOG_KEYS");
      // The quick-setup list of a fresh unit first.
      ASSERT_TRUE(unit.waitForNext("key CMNU = 1 ", 60000)) << unit.out();
      for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
      ASSERT_TRUE(std::filesystem::exists(sLink)) << unit.out();
      // The receiver talks all the time, as one does: the channel hears nothing while it is switched to another
      // rate, and a silent one is searched for again.
      std::atomic<bool> bStop{false}, bFed{true};
      std::thread talker([&] {
        while (!bStop) {
          for (const std::string &s : aSentences) bFed = feed(s) && bFed;
          for (int n = 0; n < 10 && !bStop; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      });
      struct Join {
        std::atomic<bool> &bStop;
        std::thread &t;
        ~Join() {
          bStop = true;
          t.join();
        }
      } join{bStop, talker};
      // Heard while the port is still offline, it goes online at once; heard while it scans, it is "found".
      auto heard = [&] {
        return unit.out().find("NMEA: port of source 11 state 0 -> 10") != std::string::npos ||
               unit.out().find("NMEA: receiver found on channel 2") != std::string::npos;
      };
      for (int n = 0; n < 60 && !heard(); ++n) unit.waitForNext("NMEA: ", 1000);
      ASSERT_TRUE(heard()) << unit.out();
      ASSERT_TRUE(bFed);
      closeMenus(unit);
      // MENU twice: the main menu, on its tab bar; RIGHT steps the tabs.
      bool bMain = false;
      for (int n = 0; n < 10 && !bMain; ++n) {
        tap(kMenu);
        bMain = unit.waitForNext("main menu drawn: ", 3000);
      }
      ASSERT_TRUE(bMain) << unit.out();
      ASSERT_TRUE(tapUntil(unit, kRight, "main menu drawn: tab Accessories", 1500, 15)) << unit.out();
      ASSERT_TRUE(stepTo(unit, "AIS")) << unit.out();
      if (bToTheList) {
        ASSERT_TRUE(tapUntil(unit, kRight, "submenu drawn: ")) << unit.out();
        ASSERT_TRUE(stepTo(unit, "Tracking Target")) << unit.out();
        ASSERT_TRUE(tapUntil(unit, kRight, "key SAIS = 1 ")) << unit.out();
        unit.waitForNext("(pacing only)", 2500);
        ASSERT_TRUE(stepTo(unit, "Target List")) << unit.out();
        ASSERT_TRUE(tapUntil(unit, kRight, "nav dialog 13 opened")) << unit.out();
      }
      unit.waitForNext("(pacing only)", 1500);
      unit.signal(SIGTERM);
      EXPECT_EQ(unit.wait(), 2);
    }
  }
};

TEST_F(AisUnitRun, TheReceiverBringsTheAisSubmenu) {
  if (system("command -v socat > /dev/null") != 0) GTEST_SKIP() << "needs socat";
  const std::string sShot = m_sDir + "/accessories.png";
  run(sShot, false);
  if (HasFatalFailure()) return;
  const std::vector<COLOR> picture = screen(sShot);
  // The tab's title in the control font, its rows' titles in the row font.
  EXPECT_TRUE(textShown(picture, "Accessories", T_MENU_pControlFont()));
  EXPECT_TRUE(textShown(picture, "AIS", T_MENU_pRowFont()));
}

TEST_F(AisUnitRun, TheTargetListShowsTheLogsVessels) {
  if (system("command -v socat > /dev/null") != 0) GTEST_SKIP() << "needs socat";
  const std::string sShot = m_sDir + "/ais_list.png";
  run(sShot, true);
  if (HasFatalFailure()) return;
  const std::vector<COLOR> picture = screen(sShot);
  for (const char *pcMmsi : {"211234560", "244670123", "338123456", "503000777"}) {
    EXPECT_TRUE(textShown(picture, pcMmsi, &corvan_11x14_font_def)) << pcMmsi;
  }
}

}  // namespace
