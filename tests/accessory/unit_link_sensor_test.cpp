// Two running units on the link-box twin, unit 1 with a barometer beside the box on its accessory line: unit 2,
// which has none, takes unit 1's barometer and position through the link, publishes the same pressure and shows
// both on its barometer view as unit 1 does.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../nmea/unit_run.h"
#include "draw/color.h"
#include "gps_replay.h"
#include "linkbox_twin.h"
#include "platform/png.h"
#include "scaled_wait.h"
#include "unit_link_fixture.h"

namespace {

constexpr unsigned short kExit = 30, kView = 28;

// The barometer's registers as barometer_slave.py is given them: name, trending on, 24 samples.
std::vector<std::string> twinWithBarometer() {
  // The units take no part in sharing waypoints: no set-up menu comes over the views these tests step through.
  std::vector<std::string> words = {"--mode", "4", "--barometer", "8=s:Climtor", "14=0", "15=0x0080"};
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

// A rectangle of a picture (800 x 480, top row first): columns x0..x1-1 of rows nRow0..nRow1-1.
std::vector<COLOR> region(const std::vector<COLOR> &screen, int x0, int x1, int nRow0, int nRow1) {
  std::vector<COLOR> out;
  for (int nRow = nRow0; nRow < nRow1; ++nRow) {
    for (int x = x0; x < x1; ++x) out.push_back(screen[static_cast<size_t>(nRow * 800 + x)]);
  }
  return out;
}
size_t countOf(const std::vector<COLOR> &pixels, COLOR c) {
  return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), c));
}

// What the barometer view shows of position and barometer: the position readout (the third slot of the readout
// column, y 193 up, 156 wide) and the band of pressure, weather symbol and trend arrow above the graph.
struct BarometerViewParts {
  std::vector<COLOR> position, pressure, graph;
};
bool barometerViewParts(UnitProcess &unit, BarometerViewParts *pParts, std::string *psPicture) {
  *psPicture = unit.picture();
  std::vector<COLOR> screen;
  U32 u32W = 0, u32H = 0;
  if (psPicture->empty() || !PNG_bReadRgb565(psPicture->c_str(), &screen, &u32W, &u32H) || u32W * u32H != 800u * 480u) {
    return false;
  }
  pParts->position = region(screen, 0, 156, 479 - 287, 479 - 193);
  pParts->pressure = region(screen, 160, 800, 0, 96);
  pParts->graph = region(screen, 160, 800, 96, 440);
  return true;
}

// Unit 1 takes a receiver log on its channel 0 (gpsfake through gpspipe) and has the barometer; unit 2, which has
// neither, takes both through the link box and shows them on its barometer view as unit 1 does.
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
  setenv("CORVAN_LOG_KEYS", "ILAT,ILON,CGPS,GPSE,RONL,IBAR,AC01,CMNU", 1);
  Keypad keypad1, keypad2;
  const std::string sDir1 = prepare(twin, 0, keypad1);
  setenv("CORVAN_SCREENSHOT", (sDir1 + "/shot.png").c_str(), 1);
  UnitProcess unit1({"nodisclaimer", "quit_sec", "250"}, sDir1);
  ASSERT_TRUE(unit1.waitForLine("linked as " + sDir1 + "/devroot/dev/ttyS0")) << unit1.out();
  const int nFd = openGpsEnd(sDir1 + "/devroot/dev/ttyS0");
  ASSERT_GE(nFd, 0);
  const std::string sDir2 = prepare(twin, 1, keypad2);
  setenv("CORVAN_SCREENSHOT", (sDir2 + "/shot.png").c_str(), 1);
  UnitProcess unit2({"nodisclaimer", "quit_sec", "250"}, sDir2);
  // Both close their quick set-up list; unit 1 finds its barometer, unit 2 takes it through the link at the same
  // pressure; both go to the barometer view.
  const std::string sPressure = "key IBAR = 1149059072 (0x447D4000)";  // 1013.0 mbar
  for (auto [pUnit, pKeypad] : {std::pair{&unit1, &keypad1}, std::pair{&unit2, &keypad2}}) {
    ASSERT_TRUE(pUnit->waitForLine("key CMNU = 1 ")) << keyLog(*pUnit);
    ASSERT_TRUE(tapUntilSlow(*pKeypad, *pUnit, kExit, "key CMNU = 0 ")) << keyLog(*pUnit);
  }
  ASSERT_TRUE(unit1.waitForLine(sPressure)) << keyLog(unit1);
  ASSERT_TRUE(unit2.waitForLine("key AC01 = 1 ")) << keyLog(unit2);
  ASSERT_TRUE(unit2.waitForLine(sPressure)) << keyLog(unit2);
  for (auto [pUnit, pKeypad] : {std::pair{&unit1, &keypad1}, std::pair{&unit2, &keypad2}}) {
    ASSERT_TRUE(pKeypad->tapUntil(*pUnit, kView, "view task: showing view 100 ", 2000, 30)) << pUnit->out();
  }
  const std::string sLog = m_sDir + "/replay.log";
  {
    std::ofstream out(sLog);
    for (size_t i = 0; i < 60; ++i) out << aCycles[i].sText;
  }
  size_t szCycle = 0;  // of the last position sent to unit 1
  {
    TEST_GpsReplay gps(sLog, m_sDir + "/gpsfake.txt", [&] { unit1.waitForNext("(pacing only)", 100); });
    ASSERT_TRUE(gps.started());
    // Until unit 2 has taken a few positions or the log ends; what unit 1 sends back is dropped.
    for (bool bOpen = true; bOpen && loggedPositions(unit2, "ILAT").size() < 5;) {
      unit1.waitForNext("(pacing only)", 100);
      bOpen = gps.take([&](std::string &sLine) {
        if (sLine.rfind("$GPGGA,", 0) == 0) {
          for (size_t i = 0; i < aCycles.size(); ++i) {
            if (aCycles[i].sTime == sLine.substr(7, 6)) szCycle = i;
          }
        }
        sLine += "\r\n";
        ASSERT_EQ(write(nFd, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
      });
      std::string sDropped;
      drainGpsEnd(nFd, sDropped);
    }
    EXPECT_FALSE(gps.timedOut()) << "gpspipe still open at the deadline; " << gps.output();
  }
  // Unit 2 has no receiver: it takes unit 1's external receiver through the link, and each position it takes is
  // one unit 1 took from the log (within the float the link carries).
  EXPECT_TRUE(unit2.waitForLine("key CGPS = 8 ")) << keyLog(unit2);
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
  // The boat holds still: unit 1 is given the last cycle again and again, and once unit 2 shows the same position
  // the two barometer views are pictured. Unit 2's picture shows unit 1's position and barometer as unit 1 does.
  const std::string sHeld = aCycles[szCycle].sText;
  std::string sDropped;
  auto hold = [&] {
    std::string s;
    for (char c : sHeld) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(write(nFd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    drainGpsEnd(nFd, sDropped);
  };
  auto same = [&] {
    for (const char *pcKey : {"ILAT", "ILON"}) {
      const std::vector<long> al1 = loggedPositions(unit1, pcKey), al2 = loggedPositions(unit2, pcKey);
      if (al1.empty() || al2.empty() || std::labs(al1.back() - al2.back()) > 1) return false;
    }
    return true;
  };
  BarometerViewParts parts1, parts2;
  std::string sPicture1, sPicture2;
  bool bShown = false;
  const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(60000));
  while (!bShown && std::chrono::steady_clock::now() < tDeadline) {
    ASSERT_NO_FATAL_FAILURE(hold());
    unit1.waitForNext("(pacing only)", 1000);
    if (!same()) continue;
    ASSERT_NO_FATAL_FAILURE(hold());
    ASSERT_TRUE(barometerViewParts(unit2, &parts2, &sPicture2)) << unit2.out();
    ASSERT_NO_FATAL_FAILURE(hold());
    ASSERT_TRUE(barometerViewParts(unit1, &parts1, &sPicture1)) << unit1.out();
    bShown = same() && parts1.position == parts2.position;
  }
  close(nFd);
  ASSERT_TRUE(bShown) << "unit 2 never showed unit 1's position; last pictures " << sPicture1 << ", " << sPicture2
                      << "\n" << keyLog(unit1) << keyLog(unit2);
  EXPECT_GT(countOf(parts2.position, 0x0000), 150u) << sPicture2;  // black text of the readout
  const COLOR background = parts2.pressure.back();
  EXPECT_GT(parts2.pressure.size() - countOf(parts2.pressure, background), 1500u) << sPicture2;
  EXPECT_TRUE(parts1.pressure == parts2.pressure) << sPicture1 << " and " << sPicture2
                                                  << " differ in pressure or arrow";
  EXPECT_TRUE(parts1.graph == parts2.graph) << sPicture1 << " and " << sPicture2 << " differ in the graph";
  unit1.signal(SIGTERM);
  unit2.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
}

}  // namespace
