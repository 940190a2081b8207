// The running unit keeps what its menus set: every control of the main-menu tabs in the table is moved off its
// value, the unit is switched off with POWER held, and after the next start each control holds what was set.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <regex>
#include <string>

#include "../sonar/unit_run.h"
#include "test_environment.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kLeft = 23, kPower = 46;

struct Control {
  const char *pcTab;
  const char *pcTitle;
  const char *pcKey;
};

// The value controls of the tabs a unit with the simulator's transducer shows (actions, sub-menus, the language and
// the user mode, which change the menus themselves, and the views' own choices are left out).
const Control kControls[] = {
    {"Alarms", "Depth Alarm", "YSDA"},          {"Alarms", "Fish ID Alarm", "YSFA"},
    {"Alarms", "Low Battery Alarm", "SLBV"},    {"Alarms", "Temp. Alarm", "SATM"},
    {"Alarms", "Aux. Temp. Alarm", "SATX"},     {"Alarms", "Alarm Tone", "STON"},
    {"Sonar", "Beam Select", "YSSV"},           {"Sonar", "Surface Clutter", "SSCL"},
    {"Sonar", "Dazzart", "YTVG"},               {"Sonar", "Fish Symbols", "YSFI"},
    {"Sonar", "Fish ID Sensitivity", "YSFS"},   {"Sonar", "Live Window", "SSRW"},
    {"Sonar", "Sonar Colors", "SSPL"},          {"Sonar", "Bottom View", "SSBV"},
    {"Sonar", "Zoom Width", "SSZW"},            {"Sonar", "83kHz Sensitivity", "SSS8"},
    {"Sonar", "Depth Lines", "SSDL"},           {"Sonar", "Noise Filter", "YSNF"},
    {"Sonar", "Max Depth", "YSMD"},             {"Sonar", "Water Type", "YSWA"},
    {"Sonar", "Color Bar", "SSCI"},             {"Sonar", "Temperature Graph", "SSTO"},
    {"Setup", "Units - Depth", "YUDP"},         {"Setup", "Units - Temp", "SUTE"},
    {"Setup", "Depth Offset", "YDPO"},          {"Setup", "Aux. Temp. Offset", "SCAX"},
    {"Setup", "Temp. Offset", "SCAT"},          {"Setup", "Digits Format", "SFMT"},
    {"Accessories", "Screen Snapshot", "SCSC"},
};

// The last value the unit logged for the key ("key XXXX = v (0x...)"), by its 32 bits; "" when never logged.
std::string lastLogged(const UnitProcess &unit, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  if (at == std::string::npos) return "";
  const size_t open = unit.out().find("(0x", at);
  return open == std::string::npos ? "" : unit.out().substr(open + 1, 10);
}

// The tab the main menu was last drawn on ("" when none).
std::string lastTab(const UnitProcess &unit) {
  static const std::regex tab("main menu drawn: tab ([^,]+),");
  const std::string &sOut = unit.out();
  const size_t at = sOut.rfind("main menu drawn: tab ");
  if (at == std::string::npos) return "";
  std::smatch m;
  const std::string sLine = sOut.substr(at, sOut.find('\n', at) - at);
  return std::regex_search(sLine, m, tab) ? m[1].str() : "";
}

// Whether the main menu was last drawn with its tab bar chosen.
bool onTabBar(const UnitProcess &unit) {
  const std::string &sOut = unit.out();
  const size_t at = sOut.rfind("main menu drawn: tab ");
  return at != std::string::npos && sOut.substr(at, sOut.find('\n', at) - at).find(", tab bar ") != std::string::npos;
}

TEST(UnitMenuValues, EveryValueAMenuControlSetsIsKeptOverAPowerOff) {
  std::string sLogged = "CMNU";
  for (const Control &c : kControls) sLogged += std::string(",") + c.pcKey;
  std::map<std::string, std::string> set;
  std::string sData;
  {
    UnitRun run({"nodisclaimer"}, {}, sLogged);
    UnitProcess &unit = run.unit();
    sData = run.dir() + "/data";
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_NO_FATAL_FAILURE(run.keyUntil(kExit, "key CMNU = 0 "));
    // The last menu items come with the sonar's, built again once the transducer is known.
    ASSERT_TRUE(unit.waitForLine("s_bTransducerChanged = 0")) << unit.out();
    for (const Control &c : kControls) {
      SCOPED_TRACE(c.pcTitle);
      // From no menu open: MENU twice opens the main menu on its tab bar; RIGHT steps the tabs.
      for (int n = 0; n < 6 && unit.out().rfind("key CMNU = 0 ") < unit.out().rfind("key CMNU = "); ++n) {
        run.press(kExit);
        unit.waitForNext("key CMNU = 0 ", 3000);
      }
      run.press(kMenu);
      run.press(kMenu);
      // A drawing like the last one is not logged again: the last logged one tells where the menu stands.
      ASSERT_TRUE(unit.waitForNext("key CMNU = 3 ", 10000)) << unit.out();
      unit.waitForNext("main menu drawn: tab ", 1000);
      // RIGHT on a row would move its control: from a row, EXIT goes up to the tab bar first.
      for (int n = 0; n < 3 && !onTabBar(unit); ++n) {
        run.press(kExit);
        unit.waitForNext("main menu drawn: tab ", 5000);
      }
      ASSERT_TRUE(onTabBar(unit)) << unit.out();
      for (int n = 0; n < 10 && lastTab(unit) != c.pcTab; ++n) {
        run.press(kRight);
        unit.waitForNext("main menu drawn: tab ", 5000);
      }
      ASSERT_EQ(lastTab(unit), c.pcTab) << unit.out();
      ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.press(kDown); }, c.pcTitle)) << unit.out();
      const std::string sBefore = lastLogged(unit, c.pcKey);
      // Up one step, or down where the control stands at its top. Right after an up or down the menu takes no
      // side step: pressed until the control moves.
      bool bMoved = false;
      for (const unsigned short u16Key : {kRight, kLeft}) {
        for (int nTap = 0; nTap < 5 && !bMoved; ++nTap) {
          run.press(u16Key);
          unit.waitForNext("key " + std::string(c.pcKey) + " = ", 1500);
          bMoved = lastLogged(unit, c.pcKey) != sBefore && !lastLogged(unit, c.pcKey).empty();
        }
        if (bMoved) break;
      }
      ASSERT_TRUE(bMoved) << unit.out();
      set[c.pcKey] = lastLogged(unit, c.pcKey);
    }
    // Switched off as a boater does: POWER held until the unit powers down.
    run.hold(kPower, true);
    EXPECT_TRUE(unit.waitForNext("keyboard: power down", 20000)) << unit.out();
    run.hold(kPower, false);
    EXPECT_EQ(unit.wait(), 10);
    ASSERT_NE(unit.out().find("NVRAM: final save done"), std::string::npos) << unit.out();
  }
  UnitRun run({"nodisclaimer"}, {}, sLogged, sData);
  UnitProcess &unit = run.unit();
  // The tasks' own start-up writes are over once the sonar knows its transducer.
  ASSERT_TRUE(unit.waitForLine("s_bTransducerChanged = 0")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  for (const Control &c : kControls) EXPECT_EQ(lastLogged(unit, c.pcKey), set[c.pcKey]) << c.pcTitle;
}

}  // namespace
