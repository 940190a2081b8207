// Two running units on the link-box twin, unit 1 with a barometer beside the box on its accessory line: unit 2,
// which has none, takes unit 1's barometer through the link and publishes the same pressure.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../nmea/unit_run.h"
#include "gps_replay.h"
#include "linkbox_twin.h"
#include "unit_link_fixture.h"

namespace {

constexpr unsigned short kExit = 30;

// The barometer's registers as barometer_slave.py is given them: name, trending on, 24 samples.
std::vector<std::string> twinWithBarometer() {
  std::vector<std::string> words = {"--barometer", "8=s:Climtor", "14=0", "15=0x0080"};
  for (int i = 0; i < 24; ++i) words.push_back(std::to_string(16 + i) + "=" + std::to_string(10130 - 10 * i));
  return words;
}

class UnitLinkSensors : public UnitLinkRun {
 protected:
  UnitLinkSensors() : UnitLinkRun("RONL,IBAR,AC01,CMNU") {}
};

TEST_F(UnitLinkSensors, TheLinkedUnitPublishesTheBarometerOfTheOther) {
  LinkBoxTwin twin(twinWithBarometer());
  ASSERT_TRUE(twin.ready()) << twin.out();
  Keypad keypad1, keypad2;
  UnitProcess unit1({}, prepare(twin, 0, keypad1));
  UnitProcess unit2({}, prepare(twin, 1, keypad2));
  keypad1.bootToSimulator(unit1);
  keypad2.bootToSimulator(unit2);
  for (UnitProcess *pUnit : {&unit1, &unit2}) {
    ASSERT_TRUE(pUnit->waitForLine("key CMNU = 1 ")) << pUnit->out();
  }
  ASSERT_TRUE(tapUntilSlow(keypad1, unit1, kExit, "key CMNU = 0 ")) << unit1.out();
  ASSERT_TRUE(tapUntilSlow(keypad2, unit2, kExit, "key CMNU = 0 ")) << unit2.out();
  const std::string sPressure = "key IBAR = 1149059072 (0x447D4000)";  // 1013.0 mbar
  ASSERT_TRUE(unit1.waitForLine(sPressure)) << unit1.out();
  EXPECT_TRUE(unit2.waitForLine("key AC01 = 1 ")) << unit2.out();
  EXPECT_TRUE(unit2.waitForLine(sPressure)) << unit2.out();
  unit1.signal(SIGTERM);
  unit2.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
}

// The values of a key as the unit logged them, those before a fix (0) left out.
std::vector<long> loggedPositions(const UnitProcess &unit, const std::string &sKey) {
  std::vector<long> al;
  for (const std::string &sLine : unit.outLines()) {
    const size_t szAt = sLine.find("key " + sKey + " = ");
    if (szAt == std::string::npos) continue;
    const long l = std::stol(sLine.substr(szAt + 11));
    if (l != 0) al.push_back(l);
  }
  return al;
}

// Unit 1 takes a receiver log on its channel 0 (gpsfake through gpspipe) and has the barometer; unit 2, which has
// neither, takes both through the link box.
TEST_F(UnitLinkSensors, TheLinkedUnitTakesThePositionAndBarometerOfTheOther) {
  // gpsd lives in /usr/sbin, which a user's PATH may lack.
  setenv("PATH", (std::string(getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin") + ":/usr/sbin").c_str(), 1);
  if (system("(command -v gpsfake && command -v gpspipe && command -v gpsd) > /dev/null") != 0) {
    GTEST_SKIP() << "needs gpsfake and gpspipe (gpsd-clients) and gpsd";
  }
  const std::vector<Cycle> aCycles = cyclesOf(std::string(CORVAN_TEST_DATA) + "/../../nmea/data/coastal_gp.log");
  ASSERT_GE(aCycles.size(), 60u);
  LinkBoxTwin twin(twinWithBarometer());
  ASSERT_TRUE(twin.ready()) << twin.out();
  setenv("CORVAN_LOG_KEYS", "ILAT,ILON,CGPS,GPSE,RONL,IBAR,AC01", 1);
  Keypad keypad1, keypad2;
  const std::string sDir1 = prepare(twin, 0, keypad1);
  UnitProcess unit1({"nodisclaimer", "quit_sec", "250"}, sDir1);
  ASSERT_TRUE(unit1.waitForLine("linked as " + sDir1 + "/devroot/dev/ttyS0")) << unit1.out();
  const int nFd = openGpsEnd(sDir1 + "/devroot/dev/ttyS0");
  ASSERT_GE(nFd, 0);
  UnitProcess unit2({"nodisclaimer", "quit_sec", "250"}, prepare(twin, 1, keypad2));
  const std::string sLog = m_sDir + "/replay.log";
  {
    std::ofstream out(sLog);
    for (size_t i = 0; i < 60; ++i) out << aCycles[i].sText;
  }
  {
    TEST_GpsReplay gps(sLog, m_sDir + "/gpsfake.txt", [&] { unit1.waitForNext("(pacing only)", 100); });
    ASSERT_TRUE(gps.started());
    // Until unit 2 has taken a few positions or the log ends; what unit 1 sends back is dropped.
    for (bool bOpen = true; bOpen && loggedPositions(unit2, "ILAT").size() < 5;) {
      unit1.waitForNext("(pacing only)", 100);
      bOpen = gps.take([&](std::string &sLine) {
        sLine += "\r\n";
        ASSERT_EQ(write(nFd, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
      });
      std::string sDropped;
      drainGpsEnd(nFd, sDropped);
    }
    EXPECT_FALSE(gps.timedOut()) << "gpspipe still open at the deadline; " << gps.output();
  }
  close(nFd);
  // Unit 2 has no receiver: it takes unit 1's external receiver through the link, and each position it takes is
  // one unit 1 took from the log (within the float the link carries).
  EXPECT_TRUE(unit2.waitForLine("key CGPS = 8 ")) << keyLog(unit2);
  // Its barometer too, at the same pressure.
  const std::string sPressure = "key IBAR = 1149059072 (0x447D4000)";  // 1013.0 mbar
  EXPECT_TRUE(unit1.waitForLine(sPressure)) << keyLog(unit1);
  EXPECT_TRUE(unit2.waitForLine("key AC01 = 1 ")) << keyLog(unit2);
  EXPECT_TRUE(unit2.waitForLine(sPressure)) << keyLog(unit2);
  for (const char *pcKey : {"ILAT", "ILON"}) {
    SCOPED_TRACE(pcKey);
    const std::vector<long> al1 = loggedPositions(unit1, pcKey), al2 = loggedPositions(unit2, pcKey);
    ASSERT_GE(al2.size(), 5u) << keyLog(unit2);
    for (long l : al2) {
      bool bFound = false;
      for (long lOwn : al1) bFound = bFound || std::labs(lOwn - l) <= 1;
      EXPECT_TRUE(bFound) << l << " not among unit 1's positions\n" << keyLog(unit1);
    }
  }
  unit1.signal(SIGTERM);
  unit2.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
}

}  // namespace
