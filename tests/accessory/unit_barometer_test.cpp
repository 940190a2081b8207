// The running unit with a barometer on its accessory line: a pymodbus ASCII slave (barometer_slave.py) on
// dev/ttyS1 under CORVAN_DEVROOT serves the barometer's registers at address 1. The unit finds it, switches
// trending on in the slave's register 15, publishes the pressure, shows it on the barometer view, lists it on the
// system-status page, and loses it when the slave stops.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/color.h"
#include "platform/png.h"
#include "unit_accessory_run.h"
#include "test_paths.h"

namespace {

constexpr unsigned short kView = 28, kExit = 30, kMenu = 50, kDown = 108, kRight = 49;

size_t count(const std::vector<COLOR> &pixels, U32 u32Width, COLOR c, U32 x0, U32 x1, U32 yTop0, U32 yTop1) {
  size_t n = 0;
  for (U32 y = yTop0; y < yTop1; ++y) {
    for (U32 x = x0; x < x1; ++x) n += pixels[y * u32Width + x] == c ? 1 : 0;
  }
  return n;
}

class UnitBarometer : public AccessoryUnitRun {
 protected:
  UnitBarometer() : AccessoryUnitRun("IBAR,SBTS,CMNU") {}
  // The unit has found the barometer, written trending on into the slave and published 1013.0 mbar.
  void expectFound(UnitProcess &unit, Slave &slave) {
    ASSERT_TRUE(unit.waitForLine("accessory 1 online")) << unit.out();
    ASSERT_TRUE(slave.waitFor("register 15 = 130")) << slave.out();
    ASSERT_TRUE(unit.waitForLine("key IBAR = 1149059072 (0x447D4000)")) << unit.out();
    EXPECT_NE(unit.out().find("key SBTS = 1 "), std::string::npos) << unit.out();
  }
  bool readShot(std::vector<COLOR> *pPixels, U32 *pu32W, U32 *pu32H) {
    return PNG_bReadRgb565(m_sShot.c_str(), pPixels, pu32W, pu32H);
  }
};

TEST_F(UnitBarometer, TheBarometerViewShowsThePressureTheTrendAndTheGraph) {
  UnitProcess unit({}, m_sDir);
  Slave slave({"--device", device()});
  ASSERT_TRUE(slave.waitFor("listening")) << slave.out();
  m_keypad.bootToSimulator(unit);
  // A fresh unit opens its quick set-up list, which holds the keys.
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_TRUE(tapUntilSlow(m_keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
  expectFound(unit, slave);
  ASSERT_TRUE(m_keypad.tapUntil(unit, kView, "view task: showing view 100 ", 2000, 30)) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();

  std::vector<COLOR> pixels;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(readShot(&pixels, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The graph: bars of colour 139 in the lower half; the up arrow (colour 142) and the digits in the top band.
  const COLOR bar = gCOLOR_pcolColorTable[139];
  EXPECT_GT(count(pixels, u32W, bar, 190, 780, 240, 420), 20000u);
  const COLOR background = pixels[470 * u32W + 400];
  size_t szTop = 0;
  for (U32 y = 0; y < 96; ++y) {
    for (U32 x = 560; x < 790; ++x) szTop += pixels[y * u32W + x] != background ? 1 : 0;
  }
  EXPECT_GT(szTop, 1500u);
}

TEST_F(UnitBarometer, InTheSystemStatusStateTheBarometerIsFoundAndItsLossIsLogged) {
  {
    // A first start restores the factory settings, whose view would replace the self-test view: it runs in the
    // simulator, and the system-status run starts from its settings.
    UnitProcess first({}, m_sDir);
    m_keypad.bootToSimulator(first);
    ASSERT_TRUE(first.waitForLine("key CMNU = 1 ")) << first.out();
    ASSERT_TRUE(tapUntilSlow(m_keypad, first, kExit, "key CMNU = 0 ")) << first.out();
    first.signal(SIGTERM);
    first.wait();
  }
  UnitProcess unit({"nodisclaimer"}, m_sDir);
  Slave slave({"--device", device()});
  ASSERT_TRUE(slave.waitFor("listening")) << slave.out();
  ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
  ASSERT_TRUE(m_keypad.tapUntil(unit, kMenu, "start-up menu open")) << unit.out();
  m_keypad.tap(kDown);
  m_keypad.tap(kDown);
  m_keypad.tap(kRight);
  ASSERT_TRUE(unit.waitForLine("system state 7")) << unit.out();
  expectFound(unit, slave);
  // The diagnostic state switches the inventory page on: VIEW reaches it from the first page.
  m_keypad.tap(kView);
  ASSERT_TRUE(unit.waitForLine("view task: showing view 152 ")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("inventory: Climtor CONNECTED")) << unit.out();

  // The slave stops: the fourth missed attention poll takes it offline and the barometer turns "IBAR" invalid.
  slave.stop();
  ASSERT_TRUE(unit.waitForLine("accessory 1 offline")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("barometer lost")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

}  // namespace
