// Runs of `corvan` processes in network namespaces of the test's own, through the "Network" tab's source menu
// and the questions raised when a chosen source is lost. Each unit has serial numbers of its own (UnitProcess
// gives a unit with an address its own), so its own MAC and default name.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "../../sonar/unit_run.h"
#include "golden.h"
#include "namespaces.h"
#include "scaled_wait.h"
#include "test_environment.h"
#include "unit_settings.h"

namespace {

constexpr unsigned short kMenu = 50, kRight = 49, kDown = 108, kExit = 30;
constexpr const char *kA = "198.18.0.2", *kB = "198.18.0.3", *kC = "198.18.0.4";
using Words = std::vector<std::string>;
using Env = std::map<std::string, std::string>;

// DOWN from the source menu's tab row (or a row) until the row of the unit (its MAC, "0x120002") is highlighted:
// rows are listed by name.
bool downToRow(UnitRun &run, const std::string &sTab, const std::string &sUnit) {
  const std::string sDrawn = "network source menu drawn: ";
  for (int n = 0; n < 6; ++n) {
    if (!run.pressUntilLogged(kDown, sDrawn + "tab " + sTab + " state 5")) return false;
    const std::string &sOut = run.unit().out();
    const size_t at = sOut.rfind(sDrawn);
    if (sOut.substr(at, sOut.find('\n', at) - at).find("unit " + sUnit + " ") != std::string::npos) return true;
  }
  return false;
}

// From no menu open, the "Network" tab's "Network Source Setup" opens the source menu, and RIGHT steps its tab
// row from the status page to the 2-D tab.
bool openSourceMenuOn2D(UnitRun &run) {
  UnitProcess &unit = run.unit();
  return TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.press(u16Key); }, "Network") &&
         TEST_stepMenuTo(unit, [&] { run.press(kDown); }, "Network Source Setup") &&
         run.pressUntilLogged(kRight, "network source menu drawn: tab 9 state 4 top 0") &&
         run.pressUntilLogged(kRight, "network source menu drawn: tab 0 state 4");
}

// The unit ends and is let go.
void stop(std::optional<UnitRun> &run) {
  run->unit().signal(SIGTERM);
  EXPECT_EQ(run->unit().wait(), 2);
  run.reset();
}

// The unit ends on the screen it shows; the source menu's panel in its picture, right of the view it covers and below
// the top row, which it leaves to the view, is compared with the golden picture.
void expectLastPanel(UnitProcess &unit, const std::string &sShot, const char *pcGolden) {
  // Stopped once the screen shows the golden panel (bounded): a loaded unit's page flip lags the drawing.
  unit.screenUntil([&](const std::vector<COLOR> &shown) {
    return bMatchesGoldenPixels(shown.data() + 800 + 160, 640, 479, 800, pcGolden);
  });
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  std::vector<COLOR> picture;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H)) << sShot;
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  vExpectGoldenPixels(picture.data() + 800 + 160, 640, 479, 800, pcGolden);
}

// The value the unit logged last for the settings key ("" before any).
std::string lastLogged(const UnitProcess &unit, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  if (at == std::string::npos) return "";
  const size_t begin = at + sMark.size();
  return unit.out().substr(begin, unit.out().find(' ', begin) - begin);
}

// Until the unit has logged the key at the value last; false when the unit ends or after the bound of a hang.
bool awaitLastLogged(UnitProcess &unit, const std::string &sKey, const std::string &sValue) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(120000));
  while (lastLogged(unit, sKey) != sValue) {
    if (unit.ended() || std::chrono::steady_clock::now() >= deadline) return false;
    unit.waitForNext("key " + sKey + " = ", 1000);
  }
  return true;
}

// Presses the key until the unit-name editor's last drawing shows the text; a press is made again only when the
// unit neither clicked for it nor drew anything new (a loaded unit's keypad poll can miss a tap), so that a slow
// answer never gets a second press. False after 16 answered presses, or for a press clicked for but not drawn.
bool editorPressUntil(UnitRun &run, unsigned short u16Key, const std::string &sShown) {
  static const std::string kDrawn = "unit-name editor drawn: ", kClick = "beeper: tone ";
  UnitProcess &unit = run.unit();
  auto shown = [&] {
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind(kDrawn);
    return at != std::string::npos && sOut.substr(at, sOut.find('\n', at) - at).find(sShown) != std::string::npos;
  };
  for (int n = 0; n < 16 && !shown(); ++n) {
    const size_t szDrawn = unit.lines(kDrawn);
    bool bDrawn = false;
    for (int nTap = 0; nTap < 3 && !bDrawn; ++nTap) {
      const size_t szClicks = unit.lines(kClick);
      run.press(u16Key);
      bDrawn = unit.waitForLines(kDrawn, szDrawn + 1, TEST_scaledMs(10000));
      if (!bDrawn && unit.lines(kClick) > szClicks) return false;
    }
    if (!bDrawn) return false;
  }
  return shown();
}

// The name key's value as the key log gives it: four characters, the first in the top byte.
std::string nameKeyValue(const std::string &sName, size_t szPart) {
  U32 u32 = 0;
  for (size_t k = 0; k < 4; ++k) u32 = u32 << 8 | static_cast<unsigned char>(sName[4 * szPart + k]);
  return std::to_string(static_cast<int>(u32));
}

// Two units, each with its own transducer. On B the "Network" tab opens the source menu on its status page; on the
// 2-D tab the user chooses A's sonar. When A ends, B asks "2D Sonar Source lost." / "Switch to Local?" over the
// menu, and "Yes" takes B's own transducer again. B's last screen, the 2-D tab with A's entry greyed, is compared
// with a golden picture.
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
  ASSERT_TRUE(openSourceMenuOn2D(b)) << unit.out();
  ASSERT_TRUE(downToRow(b, "0", "0x120002")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120002")) << unit.out();
  // Connected to A's sonar before A ends, else the loss is one of a connection never made.
  ASSERT_TRUE(unit.waitForLine("key ENPM = 1 ")) << unit.out();

  // A ends: the lost question, drawn over the open menu, answered "Yes" by RIGHT.
  stop(runA);
  ASSERT_TRUE(unit.waitForLine("network question drawn: 2D Sonar Source lost. / Switch to Local?")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120003")) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kExit, "network source menu drawn: tab 0 state 4")) << unit.out();
  // B's last screen: the source menu's 2-D tab, B's own entry chosen again and A's greyed.
  expectLastPanel(unit, sShot, "net_menu_unit_2d");
}

// Three units: A and C serve 2-D sonar, B has no transducer and takes A's. When A ends, B asks "2D Sonar Source
// lost." / "Switch to <C>?" with C's name, and "Yes" chooses C. Chosen again by hand (an answered question stays
// hidden until then), C ends too: with nothing left the question is "Turn Off", and B's last screen, the question
// over the source menu's 2-D tab, is compared with a golden picture.
TEST(UnitNetworkMenu, ALostSourceOffersTheOtherServingUnitAndWithNoneLeftTurningOff) {
  NetNamespaces spaces(3);
  if (!spaces.permitted()) GTEST_SKIP() << spaces.error();
  ASSERT_TRUE(spaces.ready()) << spaces.error();
  ASSERT_TRUE(spaces.address(0, kA)) << spaces.error();
  ASSERT_TRUE(spaces.address(1, kB)) << spaces.error();
  ASSERT_TRUE(spaces.address(2, kC)) << spaces.error();
  // While A and C start, B runs once with its transducer, so that it has been on the network ('SFEF' saved) before
  // it runs without one.
  std::optional<UnitRun> runA, runC, runFirst;
  spaces.in(0, [&] { runA.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kA}}, "CMNU"); });
  spaces.in(2, [&] { runC.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kC}}, "CMNU"); });
  spaces.in(1, [&] { runFirst.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kB}}, "CMNU,SFEF"); });
  ASSERT_TRUE(runA && runC && runFirst) << spaces.error();
  for (UnitRun *pRun : {&*runA, &*runC, &*runFirst}) {
    ASSERT_TRUE(pRun->unit().waitForLine("key CMNU = 1 ")) << pRun->unit().out();
    ASSERT_NO_FATAL_FAILURE(pRun->closeMenu());
  }
  ASSERT_TRUE(runFirst->unit().waitForLine("key SFEF = 1 ")) << runFirst->unit().out();
  ASSERT_TRUE(runA->unit().waitForLine(std::string("listens on ") + kA + ":50688")) << runA->unit().out();
  ASSERT_TRUE(runC->unit().waitForLine(std::string("listens on ") + kC + ":50688")) << runC->unit().out();
  // Each one's MAC from its serial numbers, not from its address.
  for (UnitRun *pRun : {&*runA, &*runC, &*runFirst}) {
    EXPECT_EQ(pRun->unit().out().find("no serial numbers"), std::string::npos) << pRun->unit().out();
  }
  const std::string sDataB = runFirst->dir() + "/data";
  stop(runFirst);

  const std::string sShot = TEST_dataDirectory() + "/network-question-b.png";
  std::optional<UnitRun> runB;
  spaces.in(1, [&] {
    runB.emplace(Words{"nodisclaimer", "fake_transducer"},
                 Env{{"CORVAN_NET_ADDRESS", kB}, {"CORVAN_SCREENSHOT", sShot}}, "CMNU,SN2D,ENPM", sDataB);
  });
  ASSERT_TRUE(runB) << spaces.error();
  UnitRun &b = *runB;
  UnitProcess &unit = b.unit();
  ASSERT_NO_FATAL_FAILURE(b.closeMenu());
  // Every tab of the picture there: both servers' sonar and temperature sensors.
  for (const char *pcUnit : {kA, kC}) {
    for (const std::string sService : {"sonar2DStream),(instance=base", "temperatureStream),(instance=aux"}) {
      ASSERT_TRUE(unit.waitForLine("service directory: appeared (service=" + sService + "),(address=" + pcUnit))
          << unit.out();
    }
  }
  ASSERT_TRUE(TEST_chooseNetworkSource(unit, [&](unsigned short u16Key) { b.press(u16Key); }, 0, kA)) << unit.out();
  ASSERT_TRUE(awaitLastLogged(unit, "ENPM", "1")) << unit.out();
  // The source menu open on its 2-D tab when A ends: the questions are drawn over it.
  ASSERT_TRUE(openSourceMenuOn2D(b)) << unit.out();

  stop(runA);
  const std::string sNameC = TEST_unitNameOfAddress(kC);
  ASSERT_EQ(sNameC.size(), 12u);
  ASSERT_TRUE(unit.waitForLine("network question drawn: 2D Sonar Source lost. / Switch to " + sNameC + "?"))
      << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120004")) << unit.out();
  ASSERT_TRUE(awaitLastLogged(unit, "ENPM", "1")) << unit.out();

  // C's row, un-chosen and chosen again by RIGHT.
  ASSERT_TRUE(downToRow(b, "0", "0x120004")) << unit.out();
  const size_t szOff = unit.lines("key ENPM = 0 ");
  ASSERT_TRUE(b.pressUntilLogged(kRight, "fcid SN2D updated to 0xFFFFFFFF")) << unit.out();
  ASSERT_TRUE(unit.waitForLines("key ENPM = 0 ", szOff + 1)) << unit.out();
  ASSERT_TRUE(b.pressUntilLogged(kRight, "T_ETHERNET_vSaveNetSource: Updating SN2D <- 0x120004")) << unit.out();
  ASSERT_TRUE(awaitLastLogged(unit, "ENPM", "1")) << unit.out();

  stop(runC);
  ASSERT_TRUE(unit.waitForLine("network question drawn: 2D Sonar Source lost. / Turn Off")) << unit.out();
  // B's last screen: the question over the 2-D tab, A's and C's entries greyed.
  expectLastPanel(unit, sShot, "net_question_unit_2d");
}


// Two units. On A the "Network" tab's "Unit Name" opens the editor: RIGHT goes to the name, DOWN steps its first
// character back through the alphabet ('0' to 'z'), RIGHT past the last character reaches "Save" and RIGHT there
// saves. A writes the new name to its three name keys, and B, which listed A's sonar under A's old name, lists it
// under the new one once its discovery has found A's services again.
TEST(UnitNetworkMenu, ANameSavedInTheEditorIsListedByTheOtherUnitAfterItsNextDiscovery) {
  NetNamespaces pair;
  if (!pair.permitted()) GTEST_SKIP() << pair.error();
  ASSERT_TRUE(pair.ready()) << pair.error();
  ASSERT_TRUE(pair.address(0, kA)) << pair.error();
  ASSERT_TRUE(pair.address(1, kB)) << pair.error();
  std::optional<UnitRun> runA, runB;
  pair.in(0, [&] { runA.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kA}}, "CMNU,SUN0,SUN1,SUN2"); });
  pair.in(1, [&] { runB.emplace(Words{"nodisclaimer"}, Env{{"CORVAN_NET_ADDRESS", kB}}, "CMNU"); });
  ASSERT_TRUE(runA && runB) << pair.error();
  for (UnitRun *pRun : {&*runA, &*runB}) {
    ASSERT_TRUE(pRun->unit().waitForLine("key CMNU = 1 ")) << pRun->unit().out();
    ASSERT_NO_FATAL_FAILURE(pRun->closeMenu());
  }
  UnitRun &a = *runA, &b = *runB;
  const std::string sOld = TEST_unitNameOfAddress(kA);
  ASSERT_EQ(sOld.size(), 12u);
  ASSERT_EQ(sOld[0], '0');
  const std::string sNew = "z" + sOld.substr(1);
  const std::string sListed = "T_SLP_CLIENT_vUpdateGenericMenu: add name=";
  ASSERT_TRUE(b.unit().waitForLine(sListed + sOld + " ")) << b.unit().out();

  ASSERT_TRUE(TEST_openMainMenuTab(a.unit(), [&](unsigned short u16Key) { a.press(u16Key); }, "Network"))
      << a.unit().out();
  ASSERT_TRUE(TEST_stepMenuTo(a.unit(), [&] { a.press(kDown); }, "Unit Name")) << a.unit().out();
  ASSERT_TRUE(a.pressUntilLogged(kRight, "the unit-name editor is open on \"" + sOld + "\"")) << a.unit().out();
  ASSERT_TRUE(editorPressUntil(a, kRight, "state 2 position 0 ")) << a.unit().out();
  ASSERT_TRUE(editorPressUntil(a, kDown, "name \"" + sNew + "\"")) << a.unit().out();
  ASSERT_TRUE(editorPressUntil(a, kRight, "state 3 ")) << a.unit().out();
  ASSERT_TRUE(a.pressUntilLogged(kRight, "T_ETHERNET unit name: saved \"" + sNew + "\"")) << a.unit().out();
  for (size_t n = 0; n < 3; ++n) {
    const std::string sKey = "SUN" + std::to_string(n);
    EXPECT_TRUE(awaitLastLogged(a.unit(), sKey, nameKeyValue(sNew, n))) << sKey << "\n" << a.unit().out();
  }

  // B's discovery finds A's services under the new name, each as A announces it again: the 2-D sonar's entry is
  // renamed once its own service has appeared under the new name (until then it keeps the old one).
  const std::string s2D = "service directory: appeared (service=sonar2DStream),(instance=base),(address=" +
                          std::string(kA) + ")";
  const auto renamed2D = [&] {
    for (const std::string &sLine : b.unit().outLines()) {
      if (sLine.find(s2D) != std::string::npos && sLine.find("(unitname=" + sNew + ")") != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  for (int n = 0; n < 8 && !renamed2D(); ++n) b.unit().waitForNext(s2D, TEST_scaledMs(30000));
  ASSERT_TRUE(renamed2D()) << b.unit().out();
  ASSERT_TRUE(openSourceMenuOn2D(b)) << b.unit().out();
  ASSERT_TRUE(downToRow(b, "0", "0x120002")) << b.unit().out();
  const std::string &sOut = b.unit().out();
  const size_t at = sOut.rfind("network source menu drawn: ");
  EXPECT_NE(sOut.substr(at, sOut.find('\n', at) - at).find("row \"" + sNew + "\" unit 0x120002 "), std::string::npos)
      << sOut;
  stop(runA);
  stop(runB);
}

}  // namespace
