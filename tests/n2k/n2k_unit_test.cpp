// The running unit fed by the gateway script in network namespaces of the test's own: NMEA 2000 data make the
// unit's presence flag rise and, with two engine senders, offer both engine views and the four view selectors; the
// shallow-water alarm set through the "Alarms" menu shows its box while damaged copies of every depth datagram are
// dropped, and a depth sender gone silent is reported once.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../sonar/unit_picture.h"
#include "n2k_unit_run.h"
#include "test_environment.h"
#include "test_paths.h"
#include "unit_keypad.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30, kDown = 108, kRight = 49;

TEST(UnitN2k, GatewayDataRaiseThePresenceFlagAndOfferTheEngineViewsAndTheirSelectors) {
  N2kUnitRun run("unit-n2k-gateway", "SNID,SVNE,SVN1,IERD,CMNU", "90");
  if (!run.skip().empty()) GTEST_SKIP() << run.skip();
  ASSERT_TRUE(run.started()) << run.error();
  UnitProcess &unit = run.unit();
  ASSERT_TRUE(unit.waitForLine("system state 3")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key IERD = 1")) << unit.out();
  // No data yet: no engine view is offered.
  ASSERT_TRUE(unit.waitForLine("key SVN1 = 0")) << unit.out();
  const pid_t gateway = run.gateway({"--scenario", "boat", "--seconds", "40"});
  ASSERT_GT(gateway, 0) << run.error();
  EXPECT_TRUE(unit.waitForLine("key SNID = 1")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("key SVNE = 1")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("key SVN1 = 1")) << unit.out();
  // The four view selectors are offered in the "Views" tab.
  ASSERT_TRUE(run.keypad().tapUntil(unit, kExit, "key CMNU = 0 ", 8000, 6)) << unit.out();
  ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.keypad().tap(u16Key); }, "Views"))
      << unit.out();
  for (const char *pcTitle : {"NMEA2K Two Engine View", "NMEA2K One Engine View", "NMEA2K Data Box",
                              "NMEA2K Gauge View"}) {
    // A row registered while the tab shows can leave the press unanswered: the tab is opened again.
    bool bFound = false;
    for (int n = 0; n < 3 && !bFound; ++n) {
      bFound = TEST_stepMenuTo(unit, [&] { run.keypad().tap(kDown); }, pcTitle);
      if (!bFound) TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.keypad().tap(u16Key); }, "Views");
    }
    EXPECT_TRUE(bFound) << pcTitle;
  }
  EXPECT_EQ(run.waitGateway(gateway), 0);
  // The gateway gone: the flag falls once the data are 5 s old.
  EXPECT_TRUE(unit.waitForLine("key SNID = 0")) << unit.out();
  unit.signal(SIGTERM);
  unit.wait();
}

// The float the key log last showed for the key ("key XXXX = n (0xHHHHHHHH)"); NaN when never.
float lastLoggedFloat(const UnitProcess &unit, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  const size_t open = at == std::string::npos ? at : unit.out().find("(0x", at);
  if (open == std::string::npos) return __builtin_nanf("");
  const U32 u32 = static_cast<U32>(std::stoul(unit.out().substr(open + 3, 8), nullptr, 16));
  float f;
  std::memcpy(&f, &u32, sizeof f);
  return f;
}

// The unit's clock (seconds since its start, the log line's second column) on the first line with the text; -1
// when there is none.
double clockAt(const UnitProcess &unit, const std::string &sText) {
  for (const std::string &sLine : unit.outLines()) {
    if (sLine.find(sText) == std::string::npos) continue;
    double dSince = 0, dClock = -1;
    return std::sscanf(sLine.c_str(), "%lf %lf", &dSince, &dClock) == 2 ? dClock : -1;
  }
  return -1;
}

// The damaged copies the depth sender adds to each datagram, and the faults the unit logs for them (one line per
// fault in ten seconds: a second kind of one fault is counted in the next line).
const char *const kDamage = "byte,short95,short28,endtag,starttag,length,version,id333,id334,type99,nan,inf";
const char *const kFaults[] = {
    "96 bytes dropped: checksum mismatch",
    "95 bytes dropped: wrong length",
    "100 bytes dropped: no end tag at its end",
    "dropped: no start tag",
    "dropped: wrong length field",
    "dropped: unknown version",
    "dropped: data id 333 without the heartbeat value",
    "dropped: data id beyond 333",
    "dropped: unknown data type (data id 8, type 99",
    "dropped: value not a number (data id 8, type 5, value 0x7FC00000)",
};

// Depth 1.5 m from a sender of its own, each datagram followed by damaged copies, beside the rest of the boat.
// 'SDA1' raised step by step through the "Alarms" menu: the first value above the depth raises "NMEA2K Shallow
// Water Alarm" (a depth replaced by a damaged copy, or not a number, would not), and the picture shows its box.
// The depth sender stopped, the "Depth" source is reported lost once.
TEST(UnitN2k, TheShallowAlarmSetInTheAlarmsMenuShowsDespiteDamagedDatagramsAndALostDepthIsReportedOnce) {
  N2kUnitRun run("unit-n2k-shallow", "SNID,IERD,CMNU,SDA1", "900");
  if (!run.skip().empty()) GTEST_SKIP() << run.skip();
  ASSERT_TRUE(run.started()) << run.error();
  UnitProcess &unit = run.unit();
  Keypad &keypad = run.keypad();
  ASSERT_TRUE(unit.waitForLine("key IERD = 1")) << unit.out();
  const std::string sDepth = run.dir() + "/depth.json";
  std::ofstream(sDepth) << R"({"heartbeat": 1.0, "senders": [{"name": "depth", "every": 1.0,
    "source": "GATEWAY\nPVK,DPT200,Instance 0\n1011020061",
    "items": [{"id": 8, "value": 1.5, "float": true, "type": 5}]}]})";
  const pid_t depth = run.gateway({"--scenario", sDepth, "--seconds", "900", "--damage-from",
                                   std::string("depth=") + kDamage});
  ASSERT_GT(depth, 0) << run.error();
  const pid_t boat = run.gateway({"--scenario", "boat", "--seconds", "900", "--pause", "depth=0:1e9"});
  ASSERT_GT(boat, 0) << run.error();
  ASSERT_TRUE(unit.waitForLine("key SNID = 1")) << unit.out();
  for (const char *pcFault : kFaults) EXPECT_TRUE(unit.waitForLine(pcFault)) << pcFault;
  // The second kinds of a fault, counted.
  EXPECT_TRUE(unit.waitForLine("dropped: wrong length; ")) << unit.out();
  EXPECT_TRUE(unit.waitForLine("dropped: value not a number (data id 8, type 5, value 0x7FC00000); ")) << unit.out();

  ASSERT_TRUE(keypad.tapUntil(unit, kExit, "key CMNU = 0 ", 8000, 6)) << unit.out();
  ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { keypad.tap(u16Key); }, "Alarms"))
      << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, "NMEA2K Depth")) << unit.out();
  ASSERT_TRUE(keypad.tapUntil(unit, kRight, "submenu drawn: ")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, "NMEA2K Shallow Water Alarm")) << unit.out();
  // Up a step at a time until the threshold (metres) passes the depth; right after an up or down the menu takes no
  // side step, so each is pressed until the slider moves. Below the depth nothing is raised.
  for (int n = 0; n < 80 && !(lastLoggedFloat(unit, "SDA1") > 1.5f); ++n) {
    EXPECT_EQ(unit.lines("raised: NMEA2K Shallow Water Alarm"), 0u) << lastLoggedFloat(unit, "SDA1");
    keypad.tap(kRight);
    unit.waitForNext("key SDA1 = ", 1500);
  }
  ASSERT_GT(lastLoggedFloat(unit, "SDA1"), 1.5f) << unit.out();
  ASSERT_TRUE(unit.waitForLine("raised: NMEA2K Shallow Water Alarm")) << unit.out();
  bool bShown = TEST_bLastScreenHas(unit.out(), ALARM_LAYER);
  while (!bShown && unit.waitForNext("showing view", 30000)) bShown = TEST_bLastScreenHas(unit.out(), ALARM_LAYER);
  ASSERT_TRUE(bShown) << unit.out();
  const std::string sPicture = unit.picture();
  ASSERT_FALSE(sPicture.empty()) << unit.out();
  EXPECT_TRUE(textShown(screen(sPicture), "NMEA2K Shallow Water Alarm", std_11x14_font_def_ptr)) << sPicture;

  // The depth sender gone: its source is lost after a minute of silence, and said so once.
  run.stopGateway(depth);
  ASSERT_TRUE(unit.waitForLine("raised: Depth\r")) << unit.out();
  // Its last datagram came at most its interval (1 s) before the picture.
  EXPECT_GT(clockAt(unit, "raised: Depth\r") - clockAt(unit, "picture written "), 59.0) << unit.out();
  EXPECT_FALSE(unit.waitForLines("raised: Depth\r", 2, 5000)) << unit.out();
  EXPECT_EQ(unit.lines("raised: Depth\r"), 1u);
  EXPECT_EQ(unit.lines("raised: NMEA2K Shallow Water Alarm"), 1u);
  // Nothing else was lost: the other senders go on.
  EXPECT_EQ(unit.lines("raised: Engine"), 0u);
  EXPECT_EQ(unit.lines("raised: Water Temperature"), 0u);
  run.stopGateway(boat);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2) << unit.err();
}

}  // namespace
