// The running-unit navigation tests: a data directory of the test's own, the key FIFO plugged in, headless.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_environment.h"
#include "unit_keypad.h"
#include "view/view.h"

class NavUnitFixture : public ::testing::Test, public Keypad {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    ASSERT_NO_FATAL_FAILURE(plugIn(m_sDir + "/keys"));
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
  }
  void TearDown() override { unplug(); }
  // The last logged value of a setting ("key XXXX = value"): as text, as a number (-1 when never logged), and a
  // setting of floating point by its bits (NaN when never logged).
  static std::string lastValue(const UnitProcess &unit, const std::string &sKey) {
    const std::string sMark = "key " + sKey + " = ";
    const size_t at = unit.out().rfind(sMark);
    return at == std::string::npos ? "" : unit.out().substr(at + sMark.size(), 40);
  }
  static long lastLogged(const UnitProcess &unit, const std::string &sKey) {
    const std::string s = lastValue(unit, sKey);
    return s.empty() ? -1 : atol(s.c_str());
  }
  static double lastLoggedFloat(const UnitProcess &unit, const std::string &sKey) {
    unsigned int u32Bits = 0;
    if (sscanf(lastValue(unit, sKey).c_str(), "%*d (0x%X)", &u32Bits) != 1) return NAN;
    float f = 0;
    std::memcpy(&f, &u32Bits, sizeof f);
    return f;
  }
  // Presses the key until the setting's logged value is the one wanted, each press waiting for its change. A
  // setting of floating point is compared by its value.
  bool keyUntilLogged(UnitProcess &unit, unsigned short u16Code, const std::string &sKey, long nWanted) {
    const auto reached = [&] {
      const double d = lastLoggedFloat(unit, sKey);
      return lastLogged(unit, sKey) == nWanted || (std::isfinite(d) && d == static_cast<double>(nWanted));
    };
    for (int n = 0; n < 40 && !reached(); ++n) {
      tap(u16Code);
      unit.waitForNext("key " + sKey + " = ", 5000);
    }
    return reached();
  }
  // Waits until the simulator's clock ('IDTM') reads nTime seconds; its last reading.
  static long clockAt(UnitProcess &unit, long nTime) {
    long nNow = lastLogged(unit, "IDTM");
    for (int n = 0; n < 600 && nNow < nTime; ++n) {
      unit.waitForNext("key IDTM = ", 5000);
      nNow = lastLogged(unit, "IDTM");
    }
    return nNow;
  }
  // EXIT until no menu is open.
  void closeMenus(UnitProcess &unit) {
    for (int n = 0; n < 6 && lastLogged(unit, "CMNU") != 0; ++n) {
      tap(kFixtureExit);
      unit.waitForNext("key CMNU = 0 ", 3000);
    }
    ASSERT_EQ(lastLogged(unit, "CMNU"), 0) << unit.out();
  }
  // DOWN until the row of this title is drawn; a press that drew nothing is made again.
  bool stepTo(UnitProcess &unit, const std::string &sTitle) {
    for (int n = 0; n < 3; ++n) {
      if (TEST_stepMenuTo(unit, [&] { tap(kFixtureDown); }, sTitle)) return true;
    }
    return false;
  }
  // The view the view task shows last; -1 before any.
  static int lastView(const UnitProcess &unit) {
    const size_t at = unit.out().rfind("showing view ");
    return at == std::string::npos ? -1 : atoi(unit.out().c_str() + at + 13);
  }
  // Presses VIEW until one of the views shows. Each press waits for its own answer: a press sent before a slow unit
  // answered the last one would step past the view before it could be seen.
  bool viewUntil(UnitProcess &unit, const std::vector<int> &views) {
    auto shown = [&] { return std::find(views.begin(), views.end(), lastView(unit)) != views.end(); };
    for (int n = 0; n < 40 && !shown(); ++n) {
      const size_t before = unit.lines("showing view ");
      tap(kFixtureView);
      unit.waitForLines("showing view ", before + 1, TEST_scaledMs(5000));
    }
    return shown();
  }
  // The simulator from the start-up menu, its quick set-up closed, the chart view at the scale.
  void startOnTheChart(UnitProcess &unit, long nScale) {
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kFixtureMenu, "start-up menu open")) << unit.out();
    tap(kFixtureDown);
    tap(kFixtureRight);
    ASSERT_TRUE(unit.waitForNext("system state 4", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = ")) << unit.out();
    unit.waitForNext("key CMNU = 1 ", 5000);
    closeMenus(unit);
    for (int n = 0; n < 40 && lastLogged(unit, "CVEW") != CHART_VIEW_PRIORITY; ++n) {
      tap(kFixtureView);
      unit.waitForNext("key CVEW = ", 5000);
    }
    ASSERT_EQ(lastLogged(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
    for (int n = 0; n < 20 && lastLogged(unit, "SNCS") != nScale; ++n) {
      tap(lastLogged(unit, "SNCS") > nScale ? kFixtureZoomIn : kFixtureZoomOut);
      unit.waitForNext("key SNCS = ", 5000);
    }
    ASSERT_EQ(lastLogged(unit, "SNCS"), nScale) << unit.out();
  }
  std::string m_sDir;

 private:
  static constexpr unsigned short kFixtureExit = 30, kFixtureDown = 108, kFixtureMenu = 50, kFixtureRight = 49,
                                  kFixtureView = 28, kFixtureZoomIn = 106, kFixtureZoomOut = 103;
};
