// The running unit with the downrigger link simulator (downrigger_link.py) on dev/ttyS1 under CORVAN_DEVROOT: the
// bus finds the link at address 4, the downrigger task takes it, reads its active units and the inventory of the
// system-status state lists it; in the simulator the downrigger view, its quick menu and keys, and the setup menu.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "../accessory/unit_accessory_run.h"
#include "draw/color.h"
#include "platform/png.h"
#include "test_paths.h"
#include "view/view.h"

namespace {

constexpr unsigned short kView = 28, kExit = 30, kMenu = 50, kDown = 108, kRight = 49;

class UnitDownrigger : public AccessoryUnitRun {
 protected:
  UnitDownrigger() : AccessoryUnitRun("CMNU") {}
  // The simulator with two downriggers, the link found and every configuration written and verified once.
  void startSimulator(UnitProcess &unit, Slave &link) {
    ASSERT_TRUE(link.waitFor("listening")) << link.out();
    m_keypad.bootToSimulator(unit);
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_TRUE(tapUntilSlow(m_keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("accessory 4 online")) << unit.out();
    ASSERT_TRUE(link.waitFor("read 114 14")) << link.out();  // the second downrigger's configuration verified
  }
  // The view's quick menu opened, then the row of this title (a list's choice once open) highlighted.
  bool openHotMenu(UnitProcess &unit) { return m_keypad.tapUntil(unit, kMenu, "menu: hot menu drawn", 3000, 3); }
  bool stepHotTo(UnitProcess &unit, const std::string &sItem) {
    for (int n = 0; n < 12; ++n) {
      const std::string sOut = unit.out();
      const size_t at = sOut.rfind("hot menu drawn");
      if (at != std::string::npos && sOut.substr(at, sOut.find('\n', at) - at).find("item " + sItem) != std::string::npos) {
        return true;
      }
      m_keypad.tap(kDown);
      unit.waitForNext("hot menu drawn", 2000);
    }
    return false;
  }
  void closeMenu(UnitProcess &unit) { ASSERT_TRUE(m_keypad.tapUntil(unit, kExit, "key CMNU = 0 ", 3000, 4)) << unit.out(); }
};

TEST_F(UnitDownrigger, TheLinkAtAddressFourIsTakenAndListedOnTheSystemStatusPage) {
  {
    // A first start restores the factory settings; the system-status run starts from them.
    UnitProcess first({}, m_sDir);
    m_keypad.bootToSimulator(first);
    ASSERT_TRUE(first.waitForLine("key CMNU = 1 ")) << first.out();
    ASSERT_TRUE(tapUntilSlow(m_keypad, first, kExit, "key CMNU = 0 ")) << first.out();
    first.signal(SIGTERM);
    first.wait();
  }
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  Slave link(TEST_sourcePath("tests/downrigger/downrigger_link.py"), {"--device", device(), "--downriggers", "2"});
  ASSERT_TRUE(link.waitFor("listening")) << link.out();
  ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kMenu, "start-up menu open")) << unit.out();
  m_keypad.tap(kDown);
  m_keypad.tap(kDown);
  m_keypad.tap(kRight);
  ASSERT_TRUE(unit.waitForLine("system state 7")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("accessory 4 online")) << unit.out();
  ASSERT_TRUE(link.waitFor("read 35 3")) << link.out();
  m_keypad.tap(kView);
  ASSERT_TRUE(unit.waitForLine("view task: showing view 152 ")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("inventory: BrellikLink CONNECTED")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

TEST_F(UnitDownrigger, TheViewShowsTheColumnsAndTheCursorRaisesTheManualDepthOfTheSelectedDownrigger) {
  UnitProcess unit({}, m_sDir);
  Slave link(TEST_sourcePath("tests/downrigger/downrigger_link.py"), {"--device", device(), "--downriggers", "2"});
  ASSERT_NO_FATAL_FAILURE(startSimulator(unit, link));
  ASSERT_TRUE(m_keypad.tapUntil(unit, kView, "view task: showing view 103 ", 2000, 40)) << unit.out();
  // Downrigger 2 activated from the quick menu's list: its manual depth, then Manual mode, written to its block.
  ASSERT_TRUE(openHotMenu(unit)) << unit.out();
  ASSERT_TRUE(stepHotTo(unit, "Activate Single")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "hot menu drawn: 5 rows, item 1", 3000, 3)) << unit.out();
  ASSERT_TRUE(stepHotTo(unit, "2")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "downrigger: activate 2", 3000, 3)) << unit.out();
  ASSERT_TRUE(link.waitFor("write 114 1")) << link.out();
  ASSERT_NO_FATAL_FAILURE(closeMenu(unit));
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "downrigger: downrigger 2 selected", 3000, 3)) << unit.out();
  // Deeper; a second later the adjustment is written: 14 registers from 114, the manual depth last.
  // The tap may repeat: the depth the unit committed is the one written, deeper than the 10 ft it was.
  ASSERT_TRUE(m_keypad.tapHeard(unit, kDown, 1)) << unit.out();
  ASSERT_TRUE(unit.waitForLine("downrigger: adjustment of downrigger 2 committed, manual depth ")) << unit.out();
  const std::string sOut = unit.out();
  const size_t at = sOut.rfind("manual depth ") + 13;
  const int nDepth = std::stoi(sOut.substr(at, sOut.find('\n', at) - at));
  EXPECT_GT(nDepth, 40);
  ASSERT_TRUE(link.waitFor("write 127 " + std::to_string(nDepth))) << link.out();
  unit.signal(SIGTERM);
  unit.wait();

  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(m_sShot.c_str(), &pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The highlight of the selected second column, the sonar history filling the left.
  const U32 w = 24, x0 = 800 - 2 * (w + 3) + 1 + (w + 3) - 1;
  const COLOR highlight = gCOLOR_pcolColorTable[233];
  size_t szHighlight = 0;
  for (U32 y = 100; y < 480; ++y) {
    for (U32 x = x0; x < x0 + w + 2; ++x) szHighlight += pixels[y * u32W + x] == highlight ? 1 : 0;
  }
  EXPECT_GT(szHighlight, 300u * w);
  std::set<COLOR> sonar;
  for (U32 y = 100; y < 480; y += 3) {
    for (U32 x = 0; x < 600; x += 3) sonar.insert(pixels[y * u32W + x]);
  }
  EXPECT_GE(sonar.size(), 3u);
}

TEST_F(UnitDownrigger, StopAllFromTheQuickMenuStopsEveryDownrigger) {
  UnitProcess unit({}, m_sDir);
  Slave link(TEST_sourcePath("tests/downrigger/downrigger_link.py"), {"--device", device(), "--downriggers", "2"});
  ASSERT_NO_FATAL_FAILURE(startSimulator(unit, link));
  ASSERT_TRUE(m_keypad.tapUntil(unit, kView, "view task: showing view 103 ", 2000, 40)) << unit.out();
  ASSERT_TRUE(openHotMenu(unit)) << unit.out();
  ASSERT_TRUE(stepHotTo(unit, "Stop All")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "downrigger: stop all", 3000, 3)) << unit.out();
  ASSERT_TRUE(link.waitFor("write 50 1")) << link.out();
  ASSERT_TRUE(unit.waitForLine("downrigger: all stopped")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

TEST_F(UnitDownrigger, DownriggerSetupOfTheAccessoriesTabOpensTheSetupMenu) {
  UnitProcess unit({}, m_sDir);
  Slave link(TEST_sourcePath("tests/downrigger/downrigger_link.py"), {"--device", device(), "--downriggers", "2"});
  ASSERT_NO_FATAL_FAILURE(startSimulator(unit, link));
  auto press = [&](unsigned short u16Key) { m_keypad.tap(u16Key); };
  ASSERT_TRUE(TEST_openMainMenuTab(unit, press, "Accessories")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { m_keypad.tap(kDown); }, "BrellikLink")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "item Downrigger Setup", 3000, 3)) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kRight, "downrigger: setup menu open", 3000, 3)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("showing view", 5000)) << unit.out();
  EXPECT_TRUE(TEST_bLastScreenHas(unit.out(), DOWNRIGGER_EDIT_LAYER)) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

}  // namespace
