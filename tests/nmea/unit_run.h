// The running unit's test helpers: a fresh data directory per test, its keypad through a FIFO, its channel 0
// terminal, and the key and menu lines of its log.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_environment.h"
#include "unit_keypad.h"

class UnitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(m_sDir);
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
    for (int i = 0; i < 4; ++i) unsetenv(("CORVAN_SERIAL" + std::to_string(i)).c_str());
  }
  void TearDown() override { unsetenv("CORVAN_TRANSDUCER"); }
  std::string m_sDir;
};

inline std::string keyLog(const UnitProcess &unit) {
  std::string sOut;
  for (const std::string &sLine : unit.outLines()) {
    if (sLine.find(" key ") != std::string::npos || sLine.find("menu") != std::string::npos) sOut += sLine + "\n";
  }
  return sOut;
}

// A key whose second tap does harm: a loaded machine may take seconds to show the first.
inline bool tapUntilSlow(Keypad &keypad, UnitProcess &unit, unsigned short u16Code, const std::string &sLine) {
  return keypad.tapUntil(unit, u16Code, sLine, 8000, 6);
}

// From the fresh unit's quick-setup list to "NMEA 0183 Output" switched on (a row of the Setup tab of the main
// menu, opened by MENU twice while the capture review is the only view).
inline void switchOutputOn(Keypad &keypad, UnitProcess &unit) {
  constexpr unsigned short kExit = 30, kMenu = 50, kRight = 49, kDown = 108;
  // The quick-setup list may miss a key that comes as it opens; a MENU pressed twice would go further.
  ASSERT_TRUE(unit.waitForNext("key CMNU = 1 ", 60000));
  ASSERT_TRUE(tapUntilSlow(keypad, unit, kExit, "key CMNU = 0 ")) << keyLog(unit);
  keypad.tap(kMenu);
  ASSERT_TRUE(unit.waitForNext("key CMNU = 2 ", 60000)) << keyLog(unit);
  keypad.tap(kMenu);
  ASSERT_TRUE(unit.waitForNext("key CMNU = 3 ", 60000)) << keyLog(unit);
  // The Setup tab's rows come from the run-system of the navigation and NMEA tasks, which a loaded machine may
  // finish after the menu opened: rows counted before then land on another item.
  ASSERT_TRUE(unit.waitForLine("navigation menus registered")) << keyLog(unit);
  ASSERT_TRUE(unit.waitForLine("NMEA: output menu item registered")) << keyLog(unit);
  // The sonar's "Depth Offset" row comes with the transducer's items, and again when the transducer
  // selection settles two seconds later.
  const std::string sDepthOffset = "sonar menus: depth offset item registered";
  ASSERT_TRUE(unit.waitForLine(sDepthOffset)) << keyLog(unit);
  for (int n = 0; n < 50 && unit.out().find(sDepthOffset) == unit.out().rfind(sDepthOffset); ++n) {
    unit.waitForNext("\n", 100);
  }
  // "Units - Temp" and the two temperature offsets come with the water temperature task's start.
  ASSERT_TRUE(unit.waitForLine("water temperature task started")) << keyLog(unit);
  // Tab and rows move at once; a value control takes keys only once it is up, so its change is waited for (and
  // shows that the keys before it arrived).
  // The menu opens on "Alarms"; "Sonar" comes next, then "Setup".
  keypad.tap(kRight);
  keypad.tap(kRight);
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, "NMEA 0183 Output")) << keyLog(unit);
  ASSERT_TRUE(tapUntilSlow(keypad, unit, kRight, "key SNOE = 1 "))
      << "\"NMEA 0183 Output\" did not switch the output; the unit's key log:\n" << keyLog(unit);
}

// The GPS end of a unit's channel 0: raw, no echo (an echo would feed the unit's sentences back to it).
inline int openGpsEnd(const std::string &sLink) {
  const int nFd = open(sLink.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  struct termios t;
  if (nFd < 0 || tcgetattr(nFd, &t) != 0) return -1;
  cfmakeraw(&t);
  return tcsetattr(nFd, TCSANOW, &t) == 0 ? nFd : -1;
}

// What the unit has sent to that end so far, appended.
inline void drainGpsEnd(int nFd, std::string &sAll) {
  char ac[4096];
  for (ssize_t n; (n = read(nFd, ac, sizeof ac)) > 0;) sAll.append(ac, static_cast<size_t>(n));
}

// One receiver cycle of a log: its text and its fix.
struct Cycle {
  std::string sText;
  double dLat = 0, dLon = 0;
  std::string sTime;  // hhmmss
};
inline std::vector<Cycle> cyclesOf(const std::string &sPath) {
  std::ifstream in(sPath);
  std::vector<Cycle> a;
  auto degrees = [](const std::string &s, int nDegreeDigits, char cHemisphere) {
    const double d = std::stod(s.substr(0, nDegreeDigits)) + std::stod(s.substr(nDegreeDigits)) / 60.0;
    return cHemisphere == 'S' || cHemisphere == 'W' ? -d : d;
  };
  for (std::string sLine; std::getline(in, sLine);) {
    if (sLine.empty() || sLine[0] == '#') continue;
    if (sLine.rfind("$GPGGA,", 0) == 0) {
      a.emplace_back();
      std::vector<std::string> as;
      std::stringstream ss(sLine);
      for (std::string sField; std::getline(ss, sField, ',');) as.push_back(sField);
      a.back().sTime = as[1].substr(0, 6);
      a.back().dLat = degrees(as[2], 2, as[3][0]);
      a.back().dLon = degrees(as[4], 3, as[5][0]);
    }
    if (!a.empty()) a.back().sText += sLine + "\n";
  }
  return a;
}
