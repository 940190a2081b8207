// Two `corvan` processes in network namespaces of the test's own, each with its own transducer. On B the
// "Network" tab opens the source menu on its status page; on the 2-D tab the user chooses A's sonar. When A
// ends, B asks "2D Sonar Source lost." / "Switch to Local?" over the menu, and "Yes" takes B's own transducer
// again. B's last screen, the 2-D tab with A's entry greyed, is compared with a golden picture.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "../../sonar/unit_run.h"
#include "golden.h"
#include "namespaces.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kMenu = 50, kRight = 49, kDown = 108, kExit = 30;
constexpr const char *kA = "198.18.0.2", *kB = "198.18.0.3";
using Words = std::vector<std::string>;
using Env = std::map<std::string, std::string>;

TEST(UnitNetworkMenu, TheNetworkTabOpensTheSourceMenuAndALostSourceIsAsked) {
  NetNamespaces pair;
  if (!pair.permitted()) GTEST_SKIP() << pair.error();
  ASSERT_TRUE(pair.ready()) << pair.error();
  ASSERT_TRUE(pair.address(0, kA)) << pair.error();
  ASSERT_TRUE(pair.address(1, kB)) << pair.error();
  std::optional<UnitRun> runA;
  pair.in(0, [&] { runA.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kA}}, "CMNU"); });
  ASSERT_TRUE(runA) << pair.error();
  ASSERT_TRUE(runA->unit().waitForLine("key CMNU = 1 ")) << runA->unit().out();
  ASSERT_NO_FATAL_FAILURE(runA->closeMenu());
  ASSERT_TRUE(runA->unit().waitForLine(std::string("listens on ") + kA + ":50688")) << runA->unit().out();

  const std::string sShot = TEST_dataDirectory() + "/network-menu-b.png";
  std::optional<UnitRun> runB;
  pair.in(1, [&] {
    runB.emplace(Words{"nodisclaimer"},
                 Env{{"CORVAN_NET_ADDRESS", kB}, {"CORVAN_SCREENSHOT", sShot}},
                 "CMNU,SN2D,ENPM");
  });
  ASSERT_TRUE(runB) << pair.error();
  UnitRun &b = *runB;
  UnitProcess &unit = b.unit();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(b.closeMenu());
  // B's own sonar is its first-start choice; A's is listed after it once found.
  ASSERT_TRUE(unit.waitForLine("T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120003")) << unit.out();
  // (A's temperature sensors too: their tabs are in the picture.)
  for (const std::string sService : {"sonar2DStream),(instance=base", "temperatureStream),(instance=aux"}) {
    ASSERT_TRUE(unit.waitForLine("service directory: appeared (service=" + sService + "),(address=" + kA))
        << unit.out();
  }
  ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { b.press(u16Key); }, "Network")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { b.press(kDown); }, "Network Source Setup")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "network source menu drawn: tab 9 state 4 top 0")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "network source menu drawn: tab 0 state 4")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kDown, "network source menu drawn: tab 0 state 5")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kDown, "network source menu drawn: tab 0 state 5")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120002")) << unit.out();
  // Connected to A's sonar before A ends, else the loss is one of a connection never made.
  ASSERT_TRUE(unit.waitForLine("key ENPM = 1 ")) << unit.out();

  // A ends: the lost question, drawn over the open menu, answered "Yes" by RIGHT.
  runA->unit().signal(SIGTERM);
  EXPECT_EQ(runA->unit().wait(), 2);
  runA.reset();
  ASSERT_TRUE(unit.waitForLine("network question drawn: 2D Sonar Source lost. / Switch to Local?")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120003")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kExit, "network source menu drawn: tab 0 state 4")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // B's last screen: the source menu's 2-D tab, B's own entry chosen again and A's greyed.
  std::vector<COLOR> picture;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H)) << sShot;
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  // The menu's panel, right of the view it covers, below the top row, which it leaves to the view.
  vExpectGoldenPixels(picture.data() + 800 + 160, 640, 479, 800, "net_menu_unit_2d");
}

}  // namespace
