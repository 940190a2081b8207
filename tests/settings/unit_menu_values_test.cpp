// The running unit keeps what its menus set: every control of the main-menu tabs in the table is moved off its
// value, the unit is switched off with POWER held, and after the next start each control holds what was set.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>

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

TEST(UnitMenuValues, EveryValueAMenuControlSetsIsKeptOverAPowerOff) {
  std::string sLogged = "CMNU";
  for (const Control &c : kControls) sLogged += std::string(",") + c.pcKey;
  std::map<std::string, std::string> set;
  std::string sData;
  const std::string sDevRoot = TEST_dataDirectory() + "/unit-menu-values-devroot";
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
    for (const Control &c : kControls) {
      SCOPED_TRACE(c.pcTitle);
      ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.press(u16Key); }, c.pcTab))
          << unit.out();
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
  for (const Control &c : kControls) EXPECT_EQ(lastLogged(unit, c.pcKey), set[c.pcKey]) << c.pcTitle;
}

}  // namespace
