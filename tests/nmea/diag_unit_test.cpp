// The GPS diagnostic page on a running unit: started into system-status mode through the start-up menu, a GPS
// log replayed into channel 0, VIEW pressed until the page shows; judged from the unit's picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "draw/color.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_run.h"
#include "test_paths.h"

namespace {

TEST_F(UnitRun, SystemStatusShowsTheGpsDiagnosticPage) {
  const std::vector<Cycle> aCycles = cyclesOf(std::string(CORVAN_TEST_DATA) + "/coastal_gp.log");
  ASSERT_GE(aCycles.size(), 30u);
  constexpr unsigned short kMenu = 50, kDown = 108, kRight = 49, kView = 28;
  const std::string sShot = m_sDir + "/shot.png";
  {
    Keypad keypad(m_sDir + "/keys");
    setenv("CORVAN_LOG_KEYS", "CCST,CVEW,IPFI", 1);
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "200"}, m_sDir);
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_SCREENSHOT");
    const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
    ASSERT_TRUE(unit.waitForLine("linked as " + sLink));
    const int nFd = openGpsEnd(sLink);
    ASSERT_GE(nFd, 0);
    // The start-up menu's last line, "System Status", taken with the right cursor key.
    // The splash takes MENU only once the start-up task holds the keys, and only for a few seconds.
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task"));
    ASSERT_TRUE(keypad.tapUntil(unit, kMenu, "start-up menu open")) << keyLog(unit);
    for (int i = 0; i < 3; ++i) keypad.tap(kDown);
    ASSERT_TRUE(tapUntilSlow(keypad, unit, kRight, "system state 7")) << keyLog(unit);
    // One receiver cycle a round, paced by the unit's log; the unit's own output is dropped.
    size_t szNext = 0;
    auto feed = [&]() {
      const std::string &sText = aCycles[szNext++ % aCycles.size()].sText;
      ASSERT_EQ(write(nFd, sText.data(), sText.size()), static_cast<ssize_t>(sText.size()));
      unit.waitForNext("(pacing only)", 500);
      char ac[4096];
      while (read(nFd, ac, sizeof ac) > 0) {
      }
    };
    while (szNext < 120 && !unit.waitForNext("key IPFI = 1 ", 10)) feed();
    ASSERT_TRUE(unit.waitForLine("key IPFI = 1 ")) << keyLog(unit);
    // VIEW steps through the status pages to the GPS page.
    for (int n = 0; n < 8 && !unit.waitForNext("key CVEW = 153 ", 10); ++n) {
      keypad.tap(kView);
      for (int i = 0; i < 3; ++i) feed();
    }
    ASSERT_TRUE(unit.waitForLine("key CVEW = 153 ")) << keyLog(unit);
    for (int i = 0; i < 4; ++i) feed();
    unit.signal(SIGTERM);
    unit.wait();
    close(nFd);
  }
  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // Rows of the picture run from the top; the page's coordinates from the bottom.
  auto at = [&](int x, int yUp) { return pixels[static_cast<size_t>(479 - yUp) * 800 + static_cast<size_t>(x)]; };
  const COLOR fill = at(5, 5);
  COLOR text = fill;  // the title's ink is the page's text colour (131)
  for (int x = 160; x < 800 && text == fill; ++x) {
    for (int y = 462; y < 479 && text == fill; ++y) text = at(x, y);
  }
  ASSERT_NE(text, fill);
  auto inkIn = [&](int x0, int x1, int y0, int y1, COLOR c) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
      for (int y = y0; y < y1; ++y) n += at(x, y) == c;
    }
    return n;
  };
  // The log's eight used satellites: their dots (diameter 10) in the text colour inside the horizon ring.
  EXPECT_GT(inkIn(373 - 89, 373 + 89, 301 - 89, 301 + 89, text), 8 * 40);
  // "NORTH" and "WEST" with the position, "External GPS", the fix type.
  EXPECT_GT(inkIn(174, 240, 87, 104, text), 60);
  EXPECT_GT(inkIn(174, 240, 49, 66, text), 60);
  EXPECT_GT(inkIn(300, 577, 41, 115, text), 400);
  EXPECT_GT(inkIn(174, 330, 124, 141, text), 150);
  EXPECT_GT(inkIn(680, 778, 480 - 89 + 10, 480 - 89 + 27, text), 60);
}

}  // namespace
