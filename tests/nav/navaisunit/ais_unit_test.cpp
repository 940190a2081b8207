// AIS targets in the running unit's chart view: ships of five types written with socat into the AIS channel's
// terminal around the simulated boat, "Tracking Target" switched on in the "AIS" submenu, and the picture written
// when the process ends judged against gpsdecode's reading of the same sentences.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../nav_unit_fixture.h"
#include "../unit_screen.h"
#include "chart/task/chart_palette.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "nav/ais/nav_ais.h"
#include "nav/rings/nav_scale_bar.h"
#include "test_environment.h"
#include "unit_keypad.h"
#include "view/view.h"
#include "test_paths.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kUp = 105, kRight = 49, kMark = 36, kView = 28,
                         kZoomIn = 106, kZoomOut = 103, kLeft = 23, kPower = 46;

// NMEA's AIS fixture generator.
const std::string kGenerator =
    (std::filesystem::path(CORVAN_TEST_DATA) / "../../../nmea/data/ais_corpus.py").lexically_normal().string();

bool haveTools() {
  return std::system("command -v gpsdecode >/dev/null && command -v socat >/dev/null && "
                     "command -v python3 >/dev/null") == 0;
}

// MMSI -> ship type, as gpsdecode reads the file.
std::map<unsigned long, int> gpsdecodeShipTypes(const std::string &sFile) {
  std::map<unsigned long, int> types;
  FILE *p = popen(("gpsdecode -j -s < " + sFile + " 2>/dev/null | python3 " + kGenerator + " latest").c_str(), "r");
  char ac[512];
  while (p != nullptr && std::fgets(ac, sizeof ac, p) != nullptr) {
    std::istringstream is(ac);
    unsigned long u32MMSI = 0;
    std::string sField, sValue;
    is >> u32MMSI >> sField >> sValue;
    if (sField == "shiptype") types[u32MMSI] = std::stoi(sValue);
  }
  if (p != nullptr) pclose(p);
  return types;
}

// The family's icon as the chart draws a target on a westward course, with the point P as the stamp's origin.
Stamp westward(NAV_AIS_FAMILY eFamily) {
  return Stamp([eFamily](BITMAP *pBitmap, POINT origin) {
    const ICON *pIcon = NAV_AIS_pIcon(eFamily, NAV_AIS_NORMAL, 0);
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    const POINT anchor{origin.x + h / 2 - 1, origin.y - w / 2};
    G_ICON_vPutRotated(pBitmap, pIcon, &anchor, G_ICON_ROTATE_270);
  });
}

class AisUnitRun : public NavUnitFixture {
 protected:
  void SetUp() override {
    NavUnitFixture::SetUp();
    if (!haveTools()) GTEST_SKIP() << "needs gpsdecode (gpsd-clients), socat and python3";
    // Channel 2 is the unit's own pseudo-terminal, linked under the default device root.
    unsetenv("CORVAN_SERIAL2");
    m_sLink = m_sDir + "/devroot/dev/ttySC0";
  }
  void TearDown() override {
    stopFeeding();
    NavUnitFixture::TearDown();
  }
  // The receiver streams the file's sentences into the AIS channel over and over, as a receiver repeats its
  // reports, until stopped: the unit scans the channel's baud rates and tries a GPS's start-up on it before the
  // sentences are parsed. One socat per line: a terminal has no baud rate, and the whole file at once could
  // overrun the channel's receive queue.
  void startFeeding(const std::string &sFile) {
    stopFeeding();
    m_bFeeding = true;
    m_feeder = std::thread([this, sFile] {
      std::vector<std::string> lines;
      std::ifstream in(sFile);
      for (std::string sLine; std::getline(in, sLine);) {
        if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
        if (!sLine.empty()) lines.push_back(sLine);
      }
      while (m_bFeeding) {
        for (const std::string &sLine : lines) {
          FILE *pSocat = popen(("socat -u - OPEN:" + m_sLink + ",rawer 2>/dev/null").c_str(), "w");
          if (pSocat == nullptr) continue;
          std::fputs((sLine + "\r\n").c_str(), pSocat);
          m_nFed += pclose(pSocat) == 0;
        }
        // A receiver's pace: a round of reports a second.
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    });
  }
  void stopFeeding() {
    m_bFeeding = false;
    if (m_feeder.joinable()) m_feeder.join();
  }
  // Main menu, Accessories, "AIS", "Tracking Target" to On.
  void trackingTargetOn(UnitProcess &unit) {
    // The "AIS" row comes once the channel's sentences are parsed: the tab is opened again until it shows.
    bool bAisRow = false;
    for (int nTry = 0; nTry < 8 && !bAisRow; ++nTry) {
      closeMenus(unit);
      if (nTry > 0) clockAt(unit, lastLogged(unit, "IDTM") + 5);
      for (int n = 0; n < 4 && lastLogged(unit, "CMNU") != 3; ++n) {
        tap(kMenu);
        unit.waitForNext("key CMNU = 3 ", 1500);
      }
      ASSERT_EQ(lastLogged(unit, "CMNU"), 3) << unit.out();
      const size_t szFrom = unit.out().size();
      for (int k = 0; k < 12 && unit.out().find("tab Accessories", szFrom) == std::string::npos; ++k) {
        tap(kRight);
        unit.waitForNext("tab Accessories", 1500);
      }
      const size_t at = unit.out().find("tab Accessories, ", szFrom);
      ASSERT_NE(at, std::string::npos) << unit.out();
      bAisRow = atoi(unit.out().c_str() + at + 17) >= 2;
    }
    ASSERT_TRUE(bAisRow) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "AIS")) << unit.out();
    // The submenu opens on its first row, "Tracking Target".
    ASSERT_TRUE(tapUntil(unit, kRight, "key CMNU = 5 ", 3000, 6)) << unit.out();
    ASSERT_TRUE(keyUntilLogged(unit, kRight, "SAIS", 1)) << unit.out();
    closeMenus(unit);
  }
  // LEFT until the cursor rests on a waypoint ('ICWP' names it); the mark is the only one.
  bool cursorOntoTheMark(UnitProcess &unit) {
    for (int n = 0; n < 20; ++n) {
      tap(kLeft);
      while (unit.waitForNext("key ICWP = ", 1500)) {
      }
      const long nLink = lastLogged(unit, "ICWP");
      if (nLink >= 0 && nLink != 0xFFFF) return true;
    }
    return false;
  }
  // The chart view's quick menu, "Waypoint", then the choice, which logs the line.
  void waypointChoice(UnitProcess &unit, const std::string &sChoice, const std::string &sLogged) {
    closeMenus(unit);
    bool bOpen = false;
    for (int n = 0; n < 10 && !bOpen; ++n) {
      tap(kMenu);
      bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    }
    ASSERT_TRUE(bOpen) << unit.out();
    ASSERT_TRUE(stepTo(unit, "Waypoint")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
    ASSERT_TRUE(stepTo(unit, sChoice)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, sLogged)) << unit.out();
  }
  // Main menu, the tab, then RIGHT on the row until the setting reads the value.
  void mainMenuSetting(UnitProcess &unit, const std::string &sTab, const std::string &sRow, const std::string &sKey,
                       long nValue, unsigned short u16Key = kRight) {
    closeMenus(unit);
    for (int n = 0; n < 4 && lastLogged(unit, "CMNU") != 3; ++n) {
      tap(kMenu);
      unit.waitForNext("key CMNU = 3 ", 1500);
    }
    ASSERT_EQ(lastLogged(unit, "CMNU"), 3) << unit.out();
    const size_t szFrom = unit.out().size();
    for (int k = 0; k < 12 && unit.out().find("tab " + sTab + ",", szFrom) == std::string::npos; ++k) {
      tap(kRight);
      unit.waitForNext("tab " + sTab + ",", 1500);
    }
    ASSERT_NE(unit.out().find("tab " + sTab + ",", szFrom), std::string::npos) << unit.out();
    ASSERT_TRUE(stepTo(unit, sRow)) << unit.out();
    ASSERT_TRUE(keyUntilLogged(unit, u16Key, sKey, nValue)) << unit.out();
    closeMenus(unit);
  }
  std::string m_sLink;
  std::thread m_feeder;
  std::atomic<bool> m_bFeeding{false};
  std::atomic<int> m_nFed{0};
};

// Five ships around the boat, each of another family, on the chart beside the boat, its track and a mark; each
// ship's icon of its family (by the ship type gpsdecode reads) with its MMSI beside it.
TEST_F(AisUnitRun, TargetsOnTheChartByShipTypeWithTheirMmsi) {
  const std::string sShot = m_sDir + "/ais_chart.png", sFixture = m_sDir + "/ais_near.log";
  const KeepShotOnFailure keep{sShot, "ais_unit_chart.actual.png"};
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,IDTM,ILTD,ILND,SAIS,SCCP", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 14));
    // The boat turns for the route at the end: its course line, hidden, crosses no label then.
    ASSERT_NO_FATAL_FAILURE(mainMenuSetting(unit, "Nav", "Course Projection Line", "SCCP", 0, kLeft));
    // A mark on the boat's run, a track behind it.
    const long nStart = lastLogged(unit, "IDTM");
    ASSERT_GE(clockAt(unit, nStart + 20), nStart + 20) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    ASSERT_GE(clockAt(unit, lastLogged(unit, "IDTM") + 10), nStart + 30) << unit.out();
    closeMenus(unit);
    // The AIS menus come with the first AIS sentence; targets are kept only while tracking is on.
    const double dLat0 = lastLoggedFloat(unit, "ILTD"), dLon0 = lastLoggedFloat(unit, "ILND");
    ASSERT_FALSE(std::isnan(dLat0) || std::isnan(dLon0)) << unit.out();
    char acPos[64];
    std::snprintf(acPos, sizeof acPos, " %.7f %.7f", dLat0, dLon0);
    ASSERT_EQ(std::system(("python3 " + kGenerator + " near " + sFixture + acPos).c_str()), 0);
    for (int n = 0; n < 100 && access(m_sLink.c_str(), F_OK) != 0; ++n) unit.waitForNext("\n", 100);
    startFeeding(sFixture);
    ASSERT_NO_FATAL_FAILURE(trackingTargetOn(unit));
    // Now around where the boat has got to.
    const double dLat = lastLoggedFloat(unit, "ILTD"), dLon = lastLoggedFloat(unit, "ILND");
    std::snprintf(acPos, sizeof acPos, " %.7f %.7f", dLat, dLon);
    stopFeeding();
    ASSERT_EQ(std::system(("python3 " + kGenerator + " near " + sFixture + acPos).c_str()), 0);
    startFeeding(sFixture);
    // A route back to the mark, made last: the simulated boat steers for it and would soon arrive.
    ASSERT_NO_FATAL_FAILURE(
        waypointChoice(unit, "Go To", "navigation note \"Navigation started toward waypoint WP001\""));
    closeMenus(unit);
    ASSERT_EQ(lastLogged(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
    // A few seconds of frames with the targets in.
    ASSERT_GE(clockAt(unit, lastLogged(unit, "IDTM") + 3), 0) << unit.out();
    unit.waitForNext("showing view", 3000);
    unit.waitForNext("showing view", 3000);
    stopFeeding();
    EXPECT_GT(m_nFed, 0);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const Screen shot(screen(sShot));
  const std::map<unsigned long, int> types = gpsdecodeShipTypes(sFixture);
  // The five families the fixture's ship types stand for, each once.
  const std::map<unsigned long, NAV_AIS_FAMILY> expected = {{367000055, NAV_AIS_LAW},
                                                            {367000054, NAV_AIS_DREDGE},
                                                            {367000053, NAV_AIS_CARGO},
                                                            {367000036, NAV_AIS_SAIL},
                                                            {367000090, NAV_AIS_UNKNOWN}};
  ASSERT_EQ(types.size(), expected.size());
  std::vector<Stamp> families;
  for (int f = 0; f < NAV_AIS_FAMILIES; ++f) families.push_back(westward(static_cast<NAV_AIS_FAMILY>(f)));
  for (const auto &[u32MMSI, nType] : types) {
    SCOPED_TRACE("MMSI " + std::to_string(u32MMSI) + ", ship type " + std::to_string(nType));
    ASSERT_EQ(expected.count(u32MMSI), 1u);
    const NAV_AIS_FAMILY eFamily = NAV_AIS_eFamily(static_cast<U32>(nType));
    EXPECT_EQ(eFamily, expected.at(u32MMSI));
    // The label in entry 101, once; the target's point P left of it and 7 rows up.
    const std::vector<Pixel> labels = textIn(shot, std::to_string(u32MMSI).c_str(), gCOLOR_pcolColorTable[101]);
    ASSERT_EQ(labels.size(), 1u);
    const ICON *pIcon = NAV_AIS_pIcon(eFamily, NAV_AIS_NORMAL, 0);
    const int x = labels[0].x - static_cast<int>(G_ICON_u32GetWidth(pIcon)) / 2 - 1, y = labels[0].y - 7;
    // The family whose icon shows best there, within a pixel either way.
    int nBest = -1;
    double dBest = 0;
    for (int f = 0; f < NAV_AIS_FAMILIES; ++f) {
      for (const Pixel &p : families[static_cast<size_t>(f)].find(shot, 0.0, x - 1, y - 1, x + 2, y + 2)) {
        const double d = families[static_cast<size_t>(f)].match(shot, p.x, p.y);
        if (d > dBest) dBest = d, nBest = f;
      }
    }
    EXPECT_EQ(nBest, static_cast<int>(eFamily)) << "at (" << x << ", " << y << ")";
    EXPECT_GE(dBest, 0.9) << "at (" << x << ", " << y << ")";
  }
  // Beside them the mark's label in entry 101, the track in chart colour 7 and the route's active leg to the mark
  // in chart colour 10.
  const std::vector<Pixel> mark = textIn(shot, "WP001", gCOLOR_pcolColorTable[101]);
  EXPECT_EQ(mark.size(), 1u);
  EXPECT_GE(shot.all(chartColour(7)).size(), 20u) << "no track";
  const std::vector<Pixel> route = shot.all(chartColour(10));
  EXPECT_GE(route.size(), 20u) << "no route";
  if (mark.size() == 1) {
    EXPECT_TRUE(std::any_of(route.begin(), route.end(), [&](const Pixel &p) {
      return std::abs(p.x - mark[0].x) < 20 && std::abs(p.y - mark[0].y) < 20;
    })) << "the route does not reach the mark";
  }
}

// "Target" on WP001 from its quick menu: three rings around it, each labelled below with its mark of the scale
// bar's row (kilometres, the fresh unit's units) on a box of entry 100 in text of entry 33.
TEST_F(AisUnitRun, TargetRingsAroundTheMark) {
  constexpr long kScale = 14;
  const std::string sShot = m_sDir + "/target_rings.png";
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,IDTM,ICWP,ITWP", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, kScale));
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    closeMenus(unit);
    ASSERT_TRUE(cursorOntoTheMark(unit)) << unit.out();
    ASSERT_NO_FATAL_FAILURE(waypointChoice(unit, "Target", "key ITWP = " + std::to_string(lastLogged(unit, "ICWP")) + " "));
    closeMenus(unit);
    ASSERT_EQ(lastLogged(unit, "SNCS"), kScale) << unit.out();
    ASSERT_GE(clockAt(unit, lastLogged(unit, "IDTM") + 3), 0) << unit.out();
    unit.waitForNext("showing view", 3000);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const Screen shot(screen(sShot));
  // The cursor rests on the mark, and the chart centres on the cursor: the rings' centre is the pane's.
  const Pixel P{480, kH - 1 - 240};
  const SCALE_BAR_LENGTHS &row = ScaleBarKM[kScale - NAV_SCALE_BAR_FIRST_SCALE];
  const char *const apcMarks[3] = {row.sNumber, row.sNumber2, row.sNumber3};
  std::vector<Pixel> labels;
  for (const char *pcMark : apcMarks) {
    const std::string sLabel = std::string(pcMark) + (*row.sUnits)[0];
    const std::vector<Pixel> at = textIn(shot, sLabel.c_str(), gCOLOR_pcolColorTable[33]);
    labels.push_back(at.size() == 1 ? at[0] : Pixel{-1, -1});
    SCOPED_TRACE(sLabel);
    EXPECT_LE(at.size(), 1u);
    // On its box of entry 100, below the centre.
    if (at.size() == 1) {
      EXPECT_TRUE(shot.near(gCOLOR_pcolColorTable[100], at[0].x - 1, at[0].y, 1));
      EXPECT_NEAR(at[0].x + G_STRING_u32GetWidth(std_11x14_font_def_ptr.load(), sLabel.c_str()) / 2.0, P.x, 3);
    }
  }
  // The first two rings' labels show; the third ring's lowest point lies beyond the screen's foot, so its label
  // is left out.
  ASSERT_NE(labels[0].x, -1);
  ASSERT_NE(labels[1].x, -1);
  EXPECT_EQ(labels[2].x, -1);
  const int U = labels[1].y - labels[0].y;
  EXPECT_GT(U, 40);
  EXPECT_GT(3 * U, kH - P.y + 32) << "the third ring would have its label on the screen";
  // The three rings in chart colour 23, left and right of the centre, and the first two up and to the left (the
  // boat's projection covers them straight above).
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    EXPECT_TRUE(shot.near(chartColour(23), P.x - k * U, P.y, 3));
    EXPECT_TRUE(shot.near(chartColour(23), P.x + k * U, P.y, 3));
    if (k < 3) {
      EXPECT_TRUE(shot.near(chartColour(23), P.x - k * U * M_SQRT1_2, P.y - k * U * M_SQRT1_2, 3));
    }
  }
  if (HasFailure()) {
    std::filesystem::copy_file(sShot, "target_rings.actual.png", std::filesystem::copy_options::overwrite_existing);
  }
}

// "Waypoint Proximity Flags" on: WP001, left behind by the boat, carries a flag with its distance from the boat in
// metres (the fresh unit's units) on the flag's white plate, above and right of the mark: in entry 32 under the
// white background, in entry 40 under the blue one ('SPAL' 2, "Background" of the POWER key's menu).
class ProximityFlagRun : public AisUnitRun, public ::testing::WithParamInterface<long> {};

TEST_P(ProximityFlagRun, FlagWithTheDistanceFromTheBoat) {
  const long nPalette = GetParam();
  const std::string sShot = m_sDir + "/proximity_flag.png";
  const KeepShotOnFailure keep{sShot, "proximity_flag_" + std::to_string(nPalette) + ".actual.png"};
  double dLatMark = NAN, dLonMark = NAN, dLatBoat = NAN, dLonBoat = NAN;
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,IDTM,ILTD,ILND,SNWP,SPAL", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 12));
    if (nPalette != 1) {
      // POWER opens its menu on the first row; UP wraps round to the background, its last.
      for (int n = 0; n < 5 && lastLogged(unit, "SPAL") != nPalette; ++n) {
        closeMenus(unit);
        tap(kPower);
        unit.waitForNext("showing view", 2000);
        tap(kUp);
        unit.waitForNext("showing view", 2000);
        for (int k = 0; k < 3 && lastLogged(unit, "SPAL") != nPalette; ++k) {
          tap(kRight);
          unit.waitForNext("key SPAL = ", 2000);
        }
        tap(kExit);
        unit.waitForNext("showing view", 2000);
      }
      ASSERT_EQ(lastLogged(unit, "SPAL"), nPalette) << unit.out();
    }
    unit.waitForNext("key ILND = ", 5000);
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    dLatMark = lastLoggedFloat(unit, "ILTD"), dLonMark = lastLoggedFloat(unit, "ILND");
    closeMenus(unit);
    ASSERT_NO_FATAL_FAILURE(mainMenuSetting(unit, "Nav", "Waypoint Proximity Flags", "SNWP", 1));
    // The boat draws away from the mark for a while.
    ASSERT_GE(clockAt(unit, lastLogged(unit, "IDTM") + 15), 0) << unit.out();
    unit.waitForNext("key ILND = ", 5000);
    dLatBoat = lastLoggedFloat(unit, "ILTD"), dLonBoat = lastLoggedFloat(unit, "ILND");
    if (nPalette == 1) {
      EXPECT_NE(lastLogged(unit, "SPAL"), 2) << unit.out();
    }
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  ASSERT_FALSE(std::isnan(dLatMark) || std::isnan(dLatBoat));
  // The boat's distance from the mark, flat earth over a few hundred metres.
  const double dNorth = (dLatBoat - dLatMark) * 111195.0,
               dEast = (dLonBoat - dLonMark) * 111195.0 * std::cos(dLatMark * M_PI / 180.0);
  const double dMetres = std::hypot(dNorth, dEast);
  ASSERT_GT(dMetres, 20.0);
  ASSERT_LT(dMetres, 900.0);
  const Screen shot(screen(sShot));
  // The mark's label in the background's entry 101.
  const std::vector<Pixel> mark =
      textIn(shot, "WP001", T_CHART_pPaletteNavColours(static_cast<U32>(nPalette))[101 - CHART_PALETTE_NAV_FIRST]);
  ASSERT_EQ(mark.size(), 1u);
  // Every distance in whole metres the flag could show; the one shown above the mark (the scale bar's length is
  // written in the same colour and font), once.
  std::vector<std::pair<int, Pixel>> shown;
  for (int m = std::max(0, static_cast<int>(dMetres) - 60); m < std::min(1000, static_cast<int>(dMetres) + 60); ++m) {
    char ac[16];
    std::snprintf(ac, sizeof ac, "%3dm", m);
    for (const Pixel &p : textIn(shot, ac, gCOLOR_pcolColorTable[nPalette == 2 ? 40 : 32])) {
      if (std::abs(p.x - mark[0].x) < 40 && p.y < mark[0].y && p.y > mark[0].y - 60) shown.push_back({m, p});
    }
  }
  // A number's last digits read as a shorter number too: the longest reading is the flag's.
  const auto digits = [](int m) { return m < 10 ? 1 : m < 100 ? 2 : 3; };
  int nLongest = 0;
  for (const auto &found : shown) nLongest = std::max(nLongest, digits(found.first));
  std::erase_if(shown, [&](const auto &found) { return digits(found.first) < nLongest; });
  ASSERT_EQ(shown.size(), 1u) << "boat " << dMetres << " m from the mark";
  // The unit's last frame comes up to a second after the boat's last logged position.
  EXPECT_NEAR(shown[0].first, dMetres, 10.0);
  // On the flag's white plate.
  EXPECT_EQ(shot.at(shown[0].second.x - 2, shown[0].second.y - 5), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Background, ProximityFlagRun, ::testing::Values(1L, 2L),
                         [](const auto &info) { return info.param == 2 ? "Blue" : "White"; });

// "Casting Rings" of 10 m at chart scale 12: two circles in entry 39 around WP001, of the ring's diameter in the
// chart's pixels and one more.
TEST_F(AisUnitRun, CastingRingsAroundTheMarkAtScale12) {
  const std::string sShot = m_sDir + "/casting_rings.png";
  const KeepShotOnFailure keep{sShot, "casting_rings.actual.png"};
  double dLat = NAN;
  long nPixelsPerMMM = -1;
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS,IDTM,ILTD,SNCR,ICPM", 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 12));
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    closeMenus(unit);
    ASSERT_NO_FATAL_FAILURE(mainMenuSetting(unit, "Nav", "Casting Rings", "SNCR", 10));
    ASSERT_EQ(lastLogged(unit, "SNCS"), 12) << unit.out();
    ASSERT_GE(clockAt(unit, lastLogged(unit, "IDTM") + 3), 0) << unit.out();
    unit.waitForNext("showing view", 3000);
    dLat = lastLoggedFloat(unit, "ILTD");
    nPixelsPerMMM = lastLogged(unit, "ICPM");
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  ASSERT_FALSE(std::isnan(dLat));
  ASSERT_GT(nPixelsPerMMM, 0);
  const Screen shot(screen(sShot));
  const std::vector<Pixel> mark = textIn(shot, "WP001", gCOLOR_pcolColorTable[101]);
  ASSERT_EQ(mark.size(), 1u);
  // The rings' pixels near the mark (its label starts right of its icon) and their extent.
  int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
  for (const Pixel &p : shot.all(gCOLOR_pcolColorTable[39])) {
    if (std::abs(p.x - mark[0].x) > 80 || std::abs(p.y - mark[0].y) > 80) continue;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  ASSERT_GE(x1, 0) << "no casting rings";
  // 20 m across: Mercator metres are 1 / cos(latitude) true metres; pixels are nPixelsPerMMM / 2^20 a Mercator
  // metre.
  const double dDiameter = 20.0 / std::cos(dLat * M_PI / 180.0) * static_cast<double>(nPixelsPerMMM) / 1048576.0;
  ASSERT_GT(dDiameter, 8.0);
  EXPECT_NEAR(x1 - x0, dDiameter + 1, 2.0);
  EXPECT_NEAR(y1 - y0, dDiameter + 1, 2.0);
  // Round the mark: its icon ends just left of its label.
  EXPECT_LT((x0 + x1) / 2.0, mark[0].x);
  EXPECT_GT((x0 + x1) / 2.0, mark[0].x - 20);
  EXPECT_NEAR((y0 + y1) / 2.0, mark[0].y - 7, 10);
}

}  // namespace
