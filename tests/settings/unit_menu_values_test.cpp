// The running unit keeps what its menus set: every control of the main-menu tabs in the table is moved off its
// value, the unit is switched off with POWER held, and after the next start each control holds what was set. One
// unit per group of tabs, so that the groups run beside each other.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../sonar/unit_run.h"
#include "test_environment.h"
#include "unit_gps.h"

namespace {

constexpr unsigned short kExit = 30, kDown = 108, kRight = 49, kLeft = 23, kPower = 46;

struct Control {
  const char *pcTab;
  const char *pcTitle;
  const char *pcKey;
};

// The value controls of the tabs a unit with the simulator's transducer and a GPS shows (actions, sub-menus, the
// language and the user mode, which change the menus themselves, and the views' own choices are left out; the
// Views tab's rows show or hide the views).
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
    {"Nav", "Chart Orientation", "SCOR"},       {"Nav", "Casting Rings", "SNCR"},
    {"Nav", "North Reference", "SUHD"},         {"Nav", "Waypoint Proximity Flags", "SNWP"},
    {"Nav", "Waypoint Decluttering", "SNWD"},   {"Nav", "Trolling Grid Rotation", "SNGA"},
    {"Nav", "Trackpoint Interval", "SNTI"},     {"Nav", "Track Min Distance", "SNTD"},
    {"Nav", "Track Color Range", "SNTN"},       {"Nav", "Map Datum", "SDTM"},
    {"Nav", "North Up Indicator", "SNUP"},      {"Nav", "Course Projection Line", "SCCP"},
    {"Nav", "3D View Outline", "SPVO"},         {"Nav", "Continuous Navigation Mode", "SNCM"},
    {"Chart", "Lat/Lon Grid", "SCLG"},          {"Chart", "Navaids on Bird's Eye View", "SCSN"},
    {"Chart", "Shaded Depth", "SCSD"},          {"Chart", "Chart Detail Level", "SCDL"},
    {"Chart", "Map Borders", "SCMB"},           {"Chart", "Spot Soundings", "SCSS"},
    {"Chart", "Auto Zoom", "SAZM"},             {"Chart", "Auto Range", "SARS"},
    {"Chart", "Vessel Offset", "SVOS"},         {"Chart", "Offset Speed", "SNOS"},
    {"Views", "Bird's Eye View", "SVHI"},       {"Views", "Chart/Bird's Eye Combo View", "SVCB"},
    {"Views", "Chart/Chart Combo View", "SVCC"}, {"Views", "Chart View", "SVNA"},
    {"Views", "Chart/Sonar Combo View", "SVCO"}, {"Views", "Sonar View", "SVSO"},
    {"Views", "Sonar Zoom View", "SVSZ"},       {"Views", "Split Sonar View", "SVSS"},
    {"Views", "Snapshot and Recording View", "SVCR"}, {"Views", "Self Test", "SVST"},
    {"Views", "GPS Diagnostic View", "SVGD"},
};

// The last value the unit logged for the key ("key XXXX = v (0x...)"), by its 32 bits; "" when never logged.
std::string lastLogged(const UnitProcess &unit, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  if (at == std::string::npos) return "";
  const size_t open = unit.out().find("(0x", at);
  return open == std::string::npos ? "" : unit.out().substr(open + 1, 10);
}

// Whether the main menu's last drawing shows its tab bar highlighted.
bool onTabBar(const UnitProcess &unit) {
  const size_t at = unit.out().rfind("main menu drawn: tab ");
  return at != std::string::npos &&
         unit.out().substr(at, unit.out().find('\n', at) - at).find(", tab bar ") != std::string::npos;
}

struct Group {
  const char *pcName;
  std::vector<std::string> tabs;
};

void PrintTo(const Group &group, std::ostream *os) { *os << group.pcName; }

class MenuValuesUnitRun : public ::testing::TestWithParam<Group> {};

TEST_P(MenuValuesUnitRun, EveryValueAMenuControlSetsIsKeptOverAPowerOff) {
  std::vector<Control> controls;
  for (const Control &c : kControls) {
    for (const std::string &sTab : GetParam().tabs) {
      if (sTab == c.pcTab) controls.push_back(c);
    }
  }
  ASSERT_FALSE(controls.empty());
  std::string sLogged = "CMNU";
  for (const Control &c : controls) sLogged += std::string(",") + c.pcKey;
  std::map<std::string, std::string> set;
  std::string sData;
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-menu-values-devroot-" + GetParam().pcName;
  std::filesystem::remove_all(sDevRoot);
  {
    UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}}, sLogged);
    UnitProcess &unit = run.unit();
    sData = run.dir() + "/data";
    // The Nav and Chart tabs come with a GPS.
    ASSERT_TRUE(unit.waitForLine("linked as " + sDevRoot + "/dev/ttyS0")) << unit.out();
    TEST_GpsTalker gps(sDevRoot + "/dev/ttyS0");
    ASSERT_TRUE(gps.open());
    gps.keepTalking();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_EQ(unit.out().find("CORVAN_LOG_KEYS: "), std::string::npos) << "a control's key is not logged";
    ASSERT_NO_FATAL_FAILURE(run.closeMenu());
    // The last menu items come with the sonar's, built again once the transducer is known.
    ASSERT_TRUE(unit.waitForLine("s_bTransducerChanged = 0")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
    std::string sTab;
    for (const Control &c : controls) {
      SCOPED_TRACE(c.pcTitle);
      if (sTab != c.pcTab) {
        ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.press(u16Key); }, c.pcTab))
            << unit.out();
        sTab = c.pcTab;
      } else {
        // The next control of the same tab: from the tab bar down again, rather than closing and opening the menu.
        // A redraw for the row count a control changed may come before EXIT's answer: drawings are waited for
        // until the tab bar shows, and a lost EXIT is pressed again only after a quiet wait. Should the menu have
        // closed all the same, it is opened on the tab again.
        for (int n = 0; n < 2 && !onTabBar(unit); ++n) {
          run.press(kExit);
          for (int k = 0; k < 4 && !onTabBar(unit); ++k) {
            if (!unit.waitForNext("main menu drawn: tab ", TEST_scaledMs(5000))) break;
          }
        }
        const size_t szClosed = unit.out().rfind("key CMNU = 0 ");
        if (!onTabBar(unit) ||
            (szClosed != std::string::npos && szClosed > unit.out().rfind("main menu drawn: tab "))) {
          ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.press(u16Key); }, c.pcTab))
              << unit.out();
        }
      }
      ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.press(kDown); }, c.pcTitle)) << unit.out();
      const std::string sBefore = lastLogged(unit, c.pcKey);
      // Up one step, or down where the control stands at its top: the unit refuses that step with its bad click.
      // Right after an up or down the menu takes no side step: pressed until the control moves.
      static const std::string kBadClick = "beeper: tone 990 Hz";
      const std::string sMark = "key " + std::string(c.pcKey) + " = ";
      auto moved = [&] { return !lastLogged(unit, c.pcKey).empty() && lastLogged(unit, c.pcKey) != sBefore; };
      unsigned short u16Key = kRight;
      for (int nTap = 0; nTap < 10 && !moved(); ++nTap) {
        const size_t szBad = unit.lines(kBadClick);
        run.press(u16Key);
        for (int nWait = 0; nWait < 6 && !moved() && unit.lines(kBadClick) == szBad; ++nWait) {
          unit.waitForNext(sMark, 250);
        }
        if (!moved() && unit.lines(kBadClick) > szBad) u16Key = u16Key == kRight ? kLeft : kRight;
      }
      const bool bMoved = moved();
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
  UnitRun run({"nodisclaimer"}, {{"CORVAN_DEVROOT", sDevRoot}}, sLogged, sData);
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("linked as " + sDevRoot + "/dev/ttyS0")) << unit.out();
  TEST_GpsTalker gps(sDevRoot + "/dev/ttyS0");
  ASSERT_TRUE(gps.open());
  gps.keepTalking();
  // The tasks' own start-up writes are over once the sonar knows its transducer and the navigation its GPS.
  ASSERT_TRUE(unit.waitForLine("s_bTransducerChanged = 0")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  for (const Control &c : controls) EXPECT_EQ(lastLogged(unit, c.pcKey), set[c.pcKey]) << c.pcTitle;
}

INSTANTIATE_TEST_SUITE_P(Tabs, MenuValuesUnitRun,
                         ::testing::Values(Group{"Alarms", {"Alarms"}}, Group{"Sonar", {"Sonar"}},
                                           Group{"Setup", {"Setup", "Accessories"}}, Group{"Nav", {"Nav"}},
                                           Group{"Chart", {"Chart"}}, Group{"Views", {"Views"}}),
                         [](const ::testing::TestParamInfo<Group> &info) { return std::string(info.param.pcName); });

}  // namespace
