// The navigation task in the running unit: the simulator chosen in the start-up menu reaches GPS detection, and
// the navigation task sets up its menus, views and once-a-second update.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chartlib/nav/nv_navig.h"
#include "nav/track.h"

#include "draw/color.h"
#include "draw/string.h"
#include "golden.h"
#include "nav/u_nav.h"
#include "../sonar/unit_picture.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "scaled_wait.h"
#include "nav_unit_fixture.h"
#include "test_environment.h"
#include "ui/menu/menu_draw.h"
#include "ui/menu/menu_widths.h"
#include "unit_keypad.h"
#include "view/view.h"
#include "test_paths.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kUp = 105, kLeft = 23, kMark = 36,
                         kView = 28;

// The unit's output sentences on channel 0, read as they come.
class SentenceReader {
 public:
  explicit SentenceReader(const std::string &sLink) {
    m_nFd = open(sLink.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios t;
    if (m_nFd >= 0 && tcgetattr(m_nFd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(m_nFd, TCSANOW, &t);
    }
  }
  ~SentenceReader() {
    if (m_nFd >= 0) close(m_nFd);
  }
  bool ok() const { return m_nFd >= 0; }
  // Reads what has arrived; the complete sentences of the talker "IN" are kept.
  void pump() {
    char ac[4096];
    ssize_t n;
    while ((n = read(m_nFd, ac, sizeof ac)) > 0) m_sPending.append(ac, static_cast<size_t>(n));
    for (size_t szEnd; (szEnd = m_sPending.find("\r\n")) != std::string::npos; m_sPending.erase(0, szEnd + 2)) {
      const size_t szStart = m_sPending.rfind("$IN", szEnd);
      if (szStart != std::string::npos) m_asHeard.push_back(m_sPending.substr(szStart, szEnd - szStart));
    }
  }
  // Keeps reading for a while, paced by the unit's log.
  void readFor(UnitProcess &unit, int nMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
      unit.waitForNext("(pacing only)", 200);
      pump();
    }
  }
  const std::vector<std::string> &heard() const { return m_asHeard; }

 private:
  int m_nFd = -1;
  std::string m_sPending;
  std::vector<std::string> m_asHeard;
};

class NavUnitRun : public NavUnitFixture {
 protected:
  // The simulator chosen in the start-up menu, past the disclaimer, until the navigation task has seen the GPS.
  void bootToGPSDetection(UnitProcess &unit) {
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("system state 4", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("run system: navigation menus registered", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
  }
  static bool lastScreenHas(const UnitProcess &unit, int nLayer) { return TEST_bLastScreenHas(unit.out(), nLayer); }
  // Presses the key until the screen shows the layer (or, bShown false, no longer shows it).
  bool keyUntilScreen(UnitProcess &unit, unsigned short u16Code, int nLayer, bool bShown = true) {
    for (int n = 0; n < 20; ++n) {
      tap(u16Code);
      while (unit.waitForNext("showing view", 1500)) {
        if (lastScreenHas(unit, nLayer) == bShown) return true;
      }
      if (lastScreenHas(unit, nLayer) == bShown) return true;
    }
    return false;
  }
  // The unit started with its picture and key log, booted, past the quick set-up, in a chart view (EXIT steps
  // back through the views, VIEW on).
  void startInChartView(const std::string &sShot, const char *pcLogKeys, const std::string &sDir,
                        std::unique_ptr<UnitProcess> *ppUnit) {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", pcLogKeys, 1);
    *ppUnit = std::make_unique<UnitProcess>(std::vector<std::string>{"quit_sec", "180"}, sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    UnitProcess &unit = **ppUnit;
    bootToGPSDetection(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(keyUntilScreen(unit, kExit, QUICK_CONFIGURE_LAYER, false)) << unit.out();
    ASSERT_TRUE(viewUntil(unit, {CHART_VIEW_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY})) << unit.out();
  }
  // Lets the view task draw a few more frames: the sonar model's commands come several times a second.
  void afterAFewFrames(UnitProcess &unit) {
    for (int i = 0; i < 4; ++i) unit.waitForNext("sonar model: command", 5000);
  }
  // The unit started with its quit time, channel 0 read by the reader, booted to GPS detection and "NMEA 0183
  // Output" switched on.
  void startWithOutput(const char *pcQuitSec, std::unique_ptr<UnitProcess> *ppUnit,
                       std::unique_ptr<SentenceReader> *ppReader);
};

TEST_F(NavUnitRun, SimulatorReachesGPSDetectionAndTheUpdateTimer) {
  UnitProcess unit({"quit_sec", "120"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("navigation task started, 8 chart icon tables")) << unit.out();
  bootToGPSDetection(unit);
  if (HasFatalFailure()) return;
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // Detection comes after the task's start and only once the system runs.
  const std::string &sOut = unit.out();
  EXPECT_LT(sOut.find("navigation task started"), sOut.find("GPS detected: navigation menus"));
  EXPECT_EQ(sOut.find("Somebody else registered the Nav Task Mailbox"), std::string::npos);
}

// "NMEA 0183 Output" switched on: a row of the Setup tab below the navigation task's "Format Nav Directories", the
// sonar's "Depth Offset" and the temperature rows. The tab the main menu opens on depends on the view shown, which
// depends on how start-up's views settled: the tab is found by its name.
void switchOutputOn(NavUnitRun &run, UnitProcess &unit) {
  ASSERT_TRUE(unit.waitForLine("NMEA: output menu item registered")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
  // The sonar's "Depth Offset" row sits above it; it comes with the transducer's items, and again when the
  // transducer selection settles two seconds later: rows counted before then land on another item.
  const std::string sDepthOffset = "sonar menus: depth offset item registered";
  ASSERT_TRUE(unit.waitForLine(sDepthOffset)) << unit.out();
  if (unit.out().find(sDepthOffset) == unit.out().rfind(sDepthOffset)) unit.waitForNext(sDepthOffset, 5000);
  ASSERT_TRUE(unit.waitForLine("water temperature task started")) << unit.out();
  ASSERT_TRUE(TEST_openMainMenuTab(unit, [&](unsigned short u16Key) { run.tap(u16Key); }, "Setup")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.tap(kDown); }, "NMEA 0183 Output")) << unit.out();
  ASSERT_TRUE(run.tapUntil(unit, kRight, "key SNOE = 1 ", 8000, 6)) << unit.out();
  run.tap(kExit);
  run.tap(kExit);
}

void NavUnitRun::startWithOutput(const char *pcQuitSec, std::unique_ptr<UnitProcess> *ppUnit,
                                 std::unique_ptr<SentenceReader> *ppReader) {
  setenv("CORVAN_LOG_KEYS", "CMNU,SNOE", 1);
  *ppUnit = std::make_unique<UnitProcess>(std::vector<std::string>{"quit_sec", pcQuitSec}, m_sDir);
  unsetenv("CORVAN_LOG_KEYS");
  UnitProcess &unit = **ppUnit;
  const std::string sLink = m_sDir + "/devroot/dev/ttyS0";
  ASSERT_TRUE(unit.waitForLine("linked as " + sLink)) << unit.out();
  *ppReader = std::make_unique<SentenceReader>(sLink);
  ASSERT_TRUE((*ppReader)->ok());
  bootToGPSDetection(unit);
  if (HasFatalFailure()) return;
  switchOutputOn(*this, unit);
  if (HasFatalFailure()) return;
  // The view shown after start-up depends on whether the sonar's views settled before the chart views came: the
  // tests work in the bird's-eye chart, chosen with VIEW once the menu is closed.
  for (int n = 0; n < 10; ++n) {
    const size_t at = unit.out().rfind("key CMNU = ");
    if (at != std::string::npos && unit.out().compare(at, 13, "key CMNU = 0 ") == 0) break;
    unit.waitForNext("key CMNU = 0 ", 1000);
  }
  ASSERT_TRUE(viewUntil(unit, {BIRDS_EYE_VIEW_PRIORITY})) << unit.out();
}

// The simulated boat in the unit's own RMC and VTG sentences on channel 0, read back with pynmea2: it leaves the
// model's start position heading east, turns north, reaches 2.5 m/s, comes within 20 m of the square's first corner 1000
// Mercator metres north of the start, then heads west at 2.0 m/s; the dates are the simulator's, 14 June 2008,
// and the times advance with the updates. The corner takes about four minutes of real time.
TEST_F(NavUnitRun, SimulatedBoatSailsTheSquareInTheOutputSentences) {
  if (system("/usr/bin/python3 -c 'import pynmea2' 2> /dev/null") != 0) GTEST_SKIP() << "pynmea2 is not installed";
  std::unique_ptr<UnitProcess> pUnit;
  std::unique_ptr<SentenceReader> pReader;
  startWithOutput("800", &pUnit, &pReader);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  SentenceReader &reader = *pReader;
  // Collects the sentences until an RMC shows the boat heading west at 3.9 kn (at most eight minutes).
  std::vector<std::string> asHeard;
  bool bWest = false;
  size_t szSeen = 0;
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::minutes(8);
  while (!bWest && std::chrono::steady_clock::now() < tEnd) {
    unit.waitForNext("(pacing only)", 200);
    reader.pump();
    for (; szSeen < reader.heard().size(); ++szSeen) {
      const std::string &sLine = reader.heard()[szSeen];
      if (sLine.rfind("$INRMC,", 0) != 0 && sLine.rfind("$INVTG,", 0) != 0) continue;
      asHeard.push_back(sLine);
      std::vector<std::string> f;
      std::stringstream ss(sLine);
      for (std::string sField; std::getline(ss, sField, ',');) f.push_back(sField);
      bWest = bWest || (f[0] == "$INRMC" && f.size() > 8 && f[7] == "3.9" && !f[8].empty() &&
                        std::fabs(std::stod(f[8]) - 270.0) < 10.0);
    }
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  ASSERT_TRUE(bWest) << asHeard.size() << " sentences, the last: " << (asHeard.empty() ? "" : asHeard.back());

  // pynmea2: "RMC lat lon knots course ddmmyy seconds-of-day" and "VTG course knots".
  const std::string sFile = m_sDir + "/heard.nmea", sScript = m_sDir + "/fields.py";
  {
    std::ofstream out(sFile);
    for (const std::string &s : asHeard) out << s << "\n";
  }
  std::ofstream(sScript) << "import pynmea2, sys\n"
                            "for line in open(sys.argv[1]):\n"
                            "    m = pynmea2.parse(line.strip(), check=True)\n"
                            "    if m.sentence_type == 'RMC':\n"
                            "        ts = m.timestamp\n"
                            "        print('RMC %.8f %.8f %s %s %s %d' % (m.latitude, m.longitude, m.spd_over_grnd,\n"
                            "              m.true_course, m.datestamp.strftime('%d%m%y'),\n"
                            "              ts.hour * 3600 + ts.minute * 60 + ts.second))\n"
                            "    else:\n"
                            "        print('VTG %s %s' % (m.true_track, m.spd_over_grnd_kts))\n";
  FILE *pTool = popen(("/usr/bin/python3 " + sScript + " " + sFile + " 2>&1").c_str(), "r");
  ASSERT_NE(pTool, nullptr);
  // The start the defaults give the unit's model (an international one), in Mercator metres.
  const POINT ptStart{-117220, 6532084};
  double dNearestCorner = 1e9, dFarthest = 0, dMaxKnots = 0;
  bool bNorth = false, bPastCorner = false, bWestAfterCorner = false;
  int nPrevTime = -1, nRmc = 0, nVtg = 0;
  char acLine[512];
  while (fgets(acLine, sizeof acLine, pTool) != nullptr) {
    SCOPED_TRACE(acLine);
    char acKind[8] = "", acDate[16] = "";
    double dLat = 0, dLon = 0, dKnots = 0, dCourse = 0;
    int nTime = 0;
    if (std::sscanf(acLine, "%7s", acKind) != 1) continue;
    if (std::string(acKind) == "VTG") {
      ASSERT_EQ(std::sscanf(acLine, "VTG %lf %lf", &dCourse, &dKnots), 2);
      ++nVtg;
    } else {
      ASSERT_EQ(std::sscanf(acLine, "RMC %lf %lf %lf %lf %15s %d", &dLat, &dLon, &dKnots, &dCourse, acDate, &nTime), 6);
      ++nRmc;
      EXPECT_STREQ(acDate, "140608");
      // 16:30:00 at the simulator's start, one second further per update.
      EXPECT_GE(nTime, 16 * 3600 + 30 * 60);
      if (nPrevTime >= 0) {
        EXPECT_GT(nTime, nPrevTime);
        EXPECT_LE(nTime - nPrevTime, 3);
      }
      nPrevTime = nTime;
      const POSITION pos{dLat, dLon};
      POINT pt{};
      nv_DegrToMeter(&pos, &pt);
      const double dFromStart = std::hypot(pt.x - ptStart.x, pt.y - ptStart.y);
      const double dFromCorner = std::hypot(pt.x - ptStart.x, pt.y - (ptStart.y + 1000));
      if (nRmc == 1) {
        EXPECT_LT(dFromStart, 100.0);  // the output starts some seconds after the boat
      }
      dFarthest = std::max(dFarthest, dFromStart);
      dNearestCorner = std::min(dNearestCorner, dFromCorner);
      bPastCorner = bPastCorner || dFromCorner < 20.0;
      if (bPastCorner && dKnots == 3.9 && std::fabs(dCourse - 270.0) < 10.0) bWestAfterCorner = true;
    }
    dMaxKnots = std::max(dMaxKnots, dKnots);
    bNorth = bNorth || (dKnots > 4.0 && (dCourse < 5.0 || dCourse > 355.0));
  }
  pclose(pTool);
  EXPECT_GT(nRmc, 50);
  EXPECT_GT(nVtg, 50);
  EXPECT_TRUE(bNorth);
  EXPECT_DOUBLE_EQ(dMaxKnots, 4.9);
  EXPECT_GT(dFarthest, 900.0);
  EXPECT_LT(dNearestCorner, 20.0);
  EXPECT_TRUE(bWestAfterCorner);
}

// The "Drift Alarm" slider of the "Alarms" tab: a small distance anchors the drift point at the boat, and once the
// simulated boat has run farther the alarm task shows "Drift Alarm" with the off-course tones. The alarm is
// cancelled, set "Off", raised again and kept for the picture taken when the run ends.
TEST_F(NavUnitRun, DriftAlarmFromTheAlarmsTab) {
  const std::string sShot = m_sDir + "/drift.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  {
    UnitProcess unit({"quit_sec", "180"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    bootToGPSDetection(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(keyUntilScreen(unit, kExit, QUICK_CONFIGURE_LAYER, false)) << unit.out();
    ASSERT_TRUE(keyUntilScreen(unit, kMenu, MAIN_MENU_LAYER)) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Drift Alarm")) << unit.out();
    // Right after an up or down the menu takes no side step: pressed until the slider moves.
    ASSERT_TRUE(tapUntil(unit, kRight, "drift anchor at the boat")) << unit.out();
    ASSERT_TRUE(unit.waitForNext("navigation alarm 24 raised: Drift Alarm", 60000)) << unit.out();
    // The off-course burst at the normal pitch: 2600 Hz twice.
    ASSERT_TRUE(unit.waitForNext("beeper: tone 2600 Hz", 10000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("beeper: tone 2600 Hz", 10000)) << unit.out();
    // While it shows an alarm the alarm task takes every key: the first LEFT is the user's cancel, so no
    // withdrawal follows when the slider then goes back to "Off", and nothing is raised while it stays there.
    ASSERT_TRUE(keyUntilScreen(unit, kLeft, ALARM_LAYER, false)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kLeft, "drift anchor at the boat")) << unit.out();
    EXPECT_FALSE(unit.waitForNext("navigation alarm 24", 3000)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "drift anchor at the boat")) << unit.out();
    ASSERT_TRUE(unit.waitForNext("navigation alarm 24 raised: Drift Alarm", 60000)) << unit.out();
    bool bShown = lastScreenHas(unit, ALARM_LAYER);
    while (!bShown && unit.waitForNext("showing view", 5000)) bShown = lastScreenHas(unit, ALARM_LAYER);
    EXPECT_TRUE(bShown) << unit.out();
    EXPECT_FALSE(unit.waitForNext("navigation alarm 24 withdrawn", 3000)) << unit.out();  // kept
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  std::vector<COLOR> picture;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
}

// A menu row's text as the menu draws it: the glyphs of the row font, all in one colour, with none of that colour
// elsewhere in their box. Returns the top-left corners (column, row from the top) where the picture shows it.
std::vector<std::pair<int, int>> whereShown(const std::vector<COLOR> &picture, const char *pcText) {
  TestBitmap glyphs(400, 40);
  POINT at{2, 10};
  G_STRING_vPut(glyphs.p(), 0xFFFF, &at, T_MENU_pRowFont(), pcText);
  std::vector<std::pair<int, int>> ink;  // (column, row from the top)
  int nLeft = 400, nTop = 40, nRight = 0, nBottom = 0;
  for (auto [x, y] : glyphs.points(0xFFFF)) {
    const int row = 39 - y;
    ink.emplace_back(x, row);
    nLeft = std::min(nLeft, x), nTop = std::min(nTop, row), nRight = std::max(nRight, x),
    nBottom = std::max(nBottom, row);
  }
  std::vector<bool> isInk(static_cast<size_t>((nRight - nLeft + 1) * (nBottom - nTop + 1)), false);
  for (auto &[x, row] : ink) {
    x -= nLeft, row -= nTop;
    isInk[static_cast<size_t>(row * (nRight - nLeft + 1) + x)] = true;
  }
  const int w = nRight - nLeft + 1, h = nBottom - nTop + 1;
  std::vector<std::pair<int, int>> found;
  for (int r = 0; r + h <= 480; ++r) {
    for (int c = 0; c + w <= 800; ++c) {
      const COLOR colour = picture[static_cast<size_t>((r + ink[0].second) * 800 + c + ink[0].first)];
      if (colour != gCOLOR_pcolColorTable[MENU_COLOR_TEXT] && colour != gCOLOR_pcolColorTable[MENU_COLOR_TEXT_HI]) {
        continue;
      }
      bool bMatch = true;
      for (int y = 0; y < h && bMatch; ++y) {
        for (int x = 0; x < w && bMatch; ++x) {
          const bool bSame = picture[static_cast<size_t>((r + y) * 800 + c + x)] == colour;
          bMatch = bSame == isInk[static_cast<size_t>(y * w + x)];
        }
      }
      if (bMatch) found.emplace_back(c, r);
    }
  }
  return found;
}

// One run a picture: the main menu opened, keys pressed in it ("R", "L", "U", "D"; "H" holds LEFT long enough to
// step a setting past the side-step lock-out), and what the picture shows.
struct MenuShot {
  const char *pcName;
  const char *pcKeys;
  std::vector<const char *> shown;     // row titles
  std::vector<const char *> notShown;  // row titles it must not show
  std::vector<std::pair<const char *, const char *>> values;  // a row's title and the value shown below it
};

const std::vector<const char *> kAdvancedOnly = {"Map Datum", "Track Min Distance", "Waypoint Proximity Flags",
                                                 "Waypoint Decluttering"};
const std::vector<const char *> kNavFirstRows = {"Current Track",          "Waypoints, Routes, Tracks",
                                                 "Waypoint Settings",      "Saved Tracks Defaults",
                                                 "Chart Orientation",      "Casting Rings",
                                                 "North Reference"};

class NavMenuShot : public NavUnitRun, public ::testing::WithParamInterface<MenuShot> {
 protected:
  // The fields of the last "main menu drawn" line: tab, row count, row or tab bar, user level.
  std::vector<std::string> lastMenuDrawn(const UnitProcess &unit) {
    const std::string sMark = "main menu drawn: ";
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind(sMark);
    if (at == std::string::npos) return {};
    std::string sLine = sOut.substr(at + sMark.size(), sOut.find('\n', at) - at - sMark.size());
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t comma = sLine.find(", ", from);
      fields.push_back(sLine.substr(from, comma - from));
      if (comma == std::string::npos) return fields;
      from = comma + 2;
    }
  }
  // Presses the key, then waits until the menu has been drawn with the field changed that the key changes, so
  // the next key meets the menu this one left (and the last picture shows the last key).
  bool keyUntilDrawn(UnitProcess &unit, char cKey) {
    const size_t szField = cKey == 'R' || cKey == 'L' ? 0 : cKey == 'H' ? 3 : 2;
    const std::vector<std::string> before = lastMenuDrawn(unit);
    switch (cKey) {
      case 'R': tap(kRight); break;
      case 'L': tap(kLeft); break;
      case 'U': tap(kUp); break;
      case 'D': tap(kDown); break;
      case 'H': hold(kLeft, 1500); break;
      default: return false;
    }
    while (unit.waitForNext("main menu drawn: ", 60000)) {
      const std::vector<std::string> now = lastMenuDrawn(unit);
      if (now.size() >= 4 && before.size() >= 4 && now[szField] != before[szField]) return true;
    }
    return false;
  }
};

TEST_P(NavMenuShot, MainMenuTabShowsTheNavigationItems) {
  const MenuShot &shot = GetParam();
  const std::string sShot = m_sDir + "/" + shot.pcName + ".png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  {
    UnitProcess unit({"quit_sec", "120"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    bootToGPSDetection(unit);
    if (HasFatalFailure()) return;
    // A fresh unit offers its quick set-up first; EXIT closes it. MENU opens the view's hot menu first where it
    // has one, then the main menu on its first tab.
    ASSERT_TRUE(keyUntilScreen(unit, kExit, QUICK_CONFIGURE_LAYER, false)) << unit.out();
    // The simulated GPS speed starts the trip log, which adds its rows to "Setup" before "User Mode".
    ASSERT_TRUE(unit.waitForLine("speed: trip log started")) << unit.out();
    // The quick set-up's factory settings restart the sonar's transducer choice; when it settles the sonar menus
    // are registered again and an open main menu is drawn anew at its first tab.
    ASSERT_TRUE(unit.waitForLine("s_bTransducerChanged = 0")) << unit.out();
    ASSERT_TRUE(keyUntilScreen(unit, kMenu, MAIN_MENU_LAYER)) << unit.out();
    ASSERT_TRUE(unit.waitForLine("main menu drawn: ")) << unit.out();
    for (const char *pc = shot.pcKeys; *pc != '\0'; ++pc) {
      if (*pc == 'S') {  // DOWN to "User Mode": rows of other tasks (units of attached instruments) come before it
        ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "User Mode")) << unit.out();
      } else if (*pc == 'T') {  // UP until the tab bar
        for (int n = 0; n < 40 && lastMenuDrawn(unit).size() >= 3 && lastMenuDrawn(unit)[2].rfind("tab bar", 0) != 0;
             ++n) {
          ASSERT_TRUE(keyUntilDrawn(unit, 'U')) << unit.out();
        }
      } else {
        ASSERT_TRUE(keyUntilDrawn(unit, *pc)) << *pc << " in " << shot.pcKeys << "\n" << unit.out();
      }
    }
    EXPECT_TRUE(lastScreenHas(unit, MAIN_MENU_LAYER)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  std::vector<COLOR> picture;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  for (const char *pc : shot.shown) EXPECT_FALSE(whereShown(picture, pc).empty()) << pc << " not shown";
  for (const char *pc : shot.notShown) EXPECT_TRUE(whereShown(picture, pc).empty()) << pc << " shown";
  for (const auto &[pcTitle, pcValue] : shot.values) {
    const auto titles = whereShown(picture, pcTitle);
    ASSERT_EQ(titles.size(), 1u) << pcTitle;
    bool bFound = false;
    for (auto [c, r] : whereShown(picture, pcValue)) bFound = bFound || (r > titles[0].second + 20 && r < titles[0].second + 40);
    EXPECT_TRUE(bFound) << pcTitle << " does not show " << pcValue;
  }
}

void PrintTo(const MenuShot &shot, std::ostream *pOut) { *pOut << shot.pcName; }

std::vector<const char *> join(std::vector<const char *> a, const std::vector<const char *> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A fresh unit runs at the advanced user level; "User Mode" (a row of "Setup" after the units; S steps to it, T
// goes up to the tab bar) set to "Normal" gives the basic one; distances show in the international default,
// metres. The main menu opens on "Alarms"; "Sonar" is the next tab, then "Nav", and "Setup" the second after it;
// UP from the tab bar shows the last rows of a list.
INSTANTIATE_TEST_SUITE_P(
    Tabs, NavMenuShot,
    ::testing::Values(
        // Up from the last row until the alarm rows between the sonar's and the timer's are all shown.
        MenuShot{"Alarms", "UUUUUUUUUU", {"Off Course Alarm", "Arrival Alarm", "Drift Alarm"}, {},
                 {{"Drift Alarm", "Off"}, {"Off Course Alarm", "100m"}, {"Arrival Alarm", "50m"}}},
        MenuShot{"NavAdvancedFirst", "RR", kNavFirstRows, {}, {}},
        MenuShot{"NavAdvancedMiddle", "RRDDDDDDDDDDDDDD",
                 join(kAdvancedOnly, {"Trolling Grid Rotation", "Trackpoint Interval", "Track Color Range"}), {}, {}},
        MenuShot{"NavAdvancedLast", "RRU",
                 {"Track Min Distance", "Track Color Range", "Map Datum", "North Up Indicator",
                  "Course Projection Line", "3D View Outline", "Continuous Navigation Mode"},
                 {}, {}},
        MenuShot{"NavBasicFirst", "RRRRSHTLL", kNavFirstRows, kAdvancedOnly, {}},
        MenuShot{"NavBasicLast", "RRRRSHTLLU",
                 {"Trolling Grid Rotation", "Trackpoint Interval", "Track Color Range", "North Up Indicator",
                  "Course Projection Line", "3D View Outline", "Continuous Navigation Mode"},
                 kAdvancedOnly, {}}),
    [](const ::testing::TestParamInfo<MenuShot> &info) { return std::string(info.param.pcName); });

}  // namespace

namespace {

// Rows of the sentences as pynmea2 reads them, with RhumbSolve's answers (WGS 84, metres) beside them:
//   RMC lat lon
//   RMB status origin dest range bearing arrival rhumb-azimuth rhumb-metres seconds-of-day
//       (RhumbSolve from the position of the RMC of the same burst)
//   APB xte dir track bearing
//   BWR range
//   START rhumb-azimuth  (from the last RMC before the first active RMB to that RMB's destination)
const char *const kSentenceScript = R"PY(
import pynmea2, subprocess, sys

def deg(v, d):
    a = float(v[:2 if d in 'NS' else 3]) + float(v[2 if d in 'NS' else 3:]) / 60.0
    return -a if d in 'SW' else a

rows, queries = [], []
last_rmc, pending_rmb, first_active = None, None, None
for line in open(sys.argv[1]):
    m = pynmea2.parse(line.strip(), check=True)
    t = m.sentence_type
    if t == 'RMC':
        if m.status != 'A':
            continue
        here = (m.latitude, m.longitude)
        ts = m.timestamp
        now = ts.hour * 3600 + ts.minute * 60 + ts.second
        rows.append(['RMC', '%.8f' % here[0], '%.8f' % here[1]])
        if pending_rmb is not None:
            rmb = pending_rmb
            pending_rmb = None
            dest = (deg(rmb.dest_lat, rmb.dest_lat_dir), deg(rmb.dest_lon, rmb.dest_lon_dir))
            queries.append('%.9f %.9f %.9f %.9f' % (here[0], here[1], dest[0], dest[1]))
            rows.append(['RMB', rmb.status, rmb.origin_waypoint_id, rmb.dest_waypoint_id, rmb.dest_range,
                         rmb.dest_true_bearing, rmb.arrival_alarm, now, len(queries) - 1])
        last_rmc = here
    elif t == 'RMB':
        if m.status != 'A':
            pending_rmb = None
            rows.append(['RMB', 'V', '-', '-', '0', '0', 'V', 0, -1])
            continue
        pending_rmb = m
        if first_active is None and last_rmc is not None:
            dest = (deg(m.dest_lat, m.dest_lat_dir), deg(m.dest_lon, m.dest_lon_dir))
            queries.append('%.9f %.9f %.9f %.9f' % (last_rmc[0], last_rmc[1], dest[0], dest[1]))
            first_active = len(queries) - 1
    elif t == 'APB' and m.status_gen == 'A' and m.status_cycle_lock == 'A':
        rows.append(['APB', m.cross_track_err_mag, m.dir_steer, m.bearing_to_dest, m.bearing_pres_dest])
    elif t == 'BWR' and m.range_next:
        rows.append(['BWR', m.range_next])
out = subprocess.run(['RhumbSolve', '-i'], input='\n'.join(queries) + '\n', capture_output=True, text=True,
                     check=True).stdout.split('\n')
answers = [l.split() for l in out if l.strip()]
for r in rows:
    if r[0] == 'RMB':
        q = r.pop()
        t = r.pop()
        r += answers[q][:2] if q >= 0 else ['0', '0']
        r.append(t)
    print(' '.join(str(x) for x in r))
if first_active is not None:
    print('START', answers[first_active][0])
)PY";

// A record file of internal flash read by the store's own test parser: its "record.field" values.
bool flashRecord(const std::string &sPath, std::map<std::string, std::string> *pFields) {
  FILE *pParser = popen(("/usr/bin/python3 " + CORVAN_TEST_DATA + "/../../navdata/data/nav_records.py flash " + sPath +
                         " 2>&1").c_str(), "r");
  if (pParser == nullptr) return false;
  char acLine[512];
  while (fgets(acLine, sizeof acLine, pParser) != nullptr) {
    std::string sField(acLine);
    if (!sField.empty() && sField.back() == '\n') sField.pop_back();
    const size_t szEq = sField.find('=');
    if (szEq != std::string::npos) (*pFields)[sField.substr(0, szEq)] = sField.substr(szEq + 1);
  }
  return pclose(pParser) == 0;
}

}  // namespace

// The go-to demonstration: MARK stores WP001 at the simulated boat; two minutes later "Go To" of the chart view's
// "Waypoint" list sends the boat back. The unit's RMB, APB and BWR sentences are checked against RhumbSolve (WGS 84)
// from the positions of its own RMC sentences, up to the arrival and the end of the go-to.
TEST_F(NavUnitRun, GoToTheMarkAgreesWithRhumbSolve) {
  if (system("/usr/bin/python3 -c 'import pynmea2' 2> /dev/null") != 0) GTEST_SKIP() << "pynmea2 is not installed";
  if (system("RhumbSolve --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "RhumbSolve is not installed";
  std::unique_ptr<UnitProcess> pUnit;
  std::unique_ptr<SentenceReader> pReader;
  startWithOutput("840", &pUnit, &pReader);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  SentenceReader &reader = *pReader;
  reader.pump();

  // 1. The mark at the boat, in the chart view the simulator starts in.
  ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
  reader.readFor(unit, 120000);
  ASSERT_TRUE(tapUntil(unit, kMenu, "hot menu drawn: ")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Waypoint")) << unit.out();
  // Right after an up or down the menu takes no side step: pressed until the list opens on its first choice.
  ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Go To")) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"Navigation started toward waypoint WP001\"")) << unit.out();
  // Back to the mark: at most six minutes, until the navigation sentences have stopped for ten seconds.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::minutes(6);
  bool bEnded = false;
  while (!bEnded && std::chrono::steady_clock::now() < tEnd) {
    reader.readFor(unit, 1000);
    const auto &heard = reader.heard();
    int nSinceActive = 0;
    bool bActiveSeen = false;
    for (const std::string &s : heard) {
      if (s.rfind("$INRMB,A,", 0) == 0) {
        bActiveSeen = true;
        nSinceActive = 0;
      } else if (s.rfind("$INRMC,", 0) == 0) {
        ++nSinceActive;
      }
    }
    bEnded = bActiveSeen && nSinceActive >= 10;
  }
  ASSERT_TRUE(bEnded) << reader.heard().size() << " sentences\n" << unit.out();
  // 5. "Save Current Track" of the same menu (it asks first). The menu stayed open on the list's "Go To": closed
  // first, then opened again.
  for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
  ASSERT_TRUE(tapUntil(unit, kMenu, "hot menu drawn: ")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Save Current Track")) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"Track ")) << unit.out();
  reader.pump();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // The mark is in the store's waypoint folder.
  bool bFile = false;
  for (const auto &entry : std::filesystem::directory_iterator(m_sDir + "/wpts")) bFile = bFile || entry.is_regular_file();
  EXPECT_TRUE(bFile);
  // And it is there again after a restart: the store's start-up load counts more waypoint slots than the first
  // start's empty store, and the saved track.
  auto loaded = [](const std::string &sOut, int *pnSlots, int *pnTracks) {
    const size_t at = sOut.find("nav: store loaded: ");
    return at != std::string::npos &&
           std::sscanf(sOut.c_str() + at, "nav: store loaded: %d waypoint slots below %*d, %*d routes (%*d locked), %d",
                       pnSlots, pnTracks) == 2;
  };
  int nSlotsBefore = 0, nTracksBefore = 0, nSlotsAfter = 0, nTracksAfter = 0;
  EXPECT_TRUE(loaded(unit.out(), &nSlotsBefore, &nTracksBefore));
  {
    UnitProcess again({"nodisclaimer", "quit_sec", "60"}, m_sDir);
    ASSERT_TRUE(again.waitForLine("nav: store loaded")) << again.out();
    again.signal(SIGTERM);
    again.wait();
    ASSERT_TRUE(loaded(again.out(), &nSlotsAfter, &nTracksAfter)) << again.out();
  }
  EXPECT_GT(nSlotsAfter, nSlotsBefore);
  EXPECT_GT(nTracksAfter, nTracksBefore);

  const std::string sFile = m_sDir + "/goto.nmea", sScript = m_sDir + "/goto.py";
  {
    std::ofstream out(sFile);
    for (const std::string &s : reader.heard()) out << s << "\n";
  }
  std::ofstream(sScript) << kSentenceScript;
  FILE *pTool = popen(("/usr/bin/python3 " + sScript + " " + sFile + " 2>&1").c_str(), "r");
  ASSERT_NE(pTool, nullptr);
  std::vector<std::vector<std::string>> rows;
  char acLine[512];
  while (fgets(acLine, sizeof acLine, pTool) != nullptr) {
    std::stringstream ss(acLine);
    std::vector<std::string> f;
    for (std::string sField; ss >> sField;) f.push_back(sField);
    if (!f.empty()) rows.push_back(f);
  }
  ASSERT_EQ(pclose(pTool), 0) << (rows.empty() ? "" : rows.back()[0]);
  constexpr double kMetresPerNm = 1852.0;
  const double dArrivalNm = 50.0 / kMetresPerNm;  // 'SNAA' of the international model
  double dStartAzimuth = -1, dTrack = -1;
  bool bStart = false;
  int nRmb = 0, nApb = 0, nFirstArrival = -1, nRmbAfterArrival = 0, nRow = 0;
  bool bTurnedBack = false;
  int nFirstArrivalTime = -1, nLastActiveTime = -1;
  std::vector<std::string> pendingApb;
  for (const auto &f : rows) {
    ++nRow;
    SCOPED_TRACE(nRow);
    if (f[0] == "START") {
      // RhumbSolve answers from -180 to 180 degrees; a start south of the mark lies either side of 180.
      dStartAzimuth = std::fmod(std::stod(f[1]) + 360.0, 360.0);
      bStart = true;
    }
    if (f[0] == "RMB" && f[1] == "A") {
      ++nRmb;
      EXPECT_EQ(f[2], "START");
      EXPECT_EQ(f[3], "WP001");
      const double dRange = std::stod(f[4]), dBearing = std::stod(f[5]);
      const double dAzimuth = std::stod(f[7]), dRhumbNm = std::stod(f[8]) / kMetresPerNm;
      // The fields' last digit and at most one update of travel (2.5 m) between the position and the values.
      EXPECT_NEAR(dRange, dRhumbNm, 0.006 * dRhumbNm + 0.002);
      double dDiff = std::fabs(dBearing - dAzimuth);
      dDiff = std::min(dDiff, 360.0 - dDiff);
      if (dRhumbNm * kMetresPerNm > 20.0) {
        EXPECT_LE(dDiff, 0.1 + std::atan2(2.5, dRhumbNm * kMetresPerNm) * 180.0 / M_PI) << dBearing << " " << dAzimuth;
      }
      nLastActiveTime = std::stoi(f[9]);
      if (f[6] == "A") {
        if (nFirstArrival < 0) {
          nFirstArrival = nRmb;
          nFirstArrivalTime = nLastActiveTime;
        }
      } else {
        EXPECT_LT(nFirstArrival, 0) << "arrival withdrawn";
        EXPECT_GE(dRange, dArrivalNm - 0.001);
      }
      if (nFirstArrival >= 0) ++nRmbAfterArrival;
      if (nRmb == 1) {
        EXPECT_GT(dRange, 0.05);
      }
      if (dRange < 0.05) bTurnedBack = true;
    }
    if (f[0] == "APB") {
      ++nApb;
      const double dTrk = std::stod(f[3]);
      if (dTrack < 0) dTrack = dTrk;
      EXPECT_NEAR(dTrk, dTrack, 0.05) << "the desired track changed";
      pendingApb = f;
    }
    // APB and BWR come in one burst, APB first: its cross-track error belongs to the BWR that follows.
    if (f[0] == "BWR" && !pendingApb.empty()) {
      const double dXte = std::stod(pendingApb[1]), dTrk = std::stod(pendingApb[3]);
      const double dBrg = std::stod(pendingApb[4]), dRange = std::stod(f[1]);
      const double dExpected = std::sin((dTrk - dBrg) * M_PI / 180.0) * dRange;
      EXPECT_NEAR(dXte, std::fabs(dExpected), 0.002) << dTrk << " " << dBrg << " " << dRange;
      if (std::fabs(dExpected) > 0.002) {
        EXPECT_EQ(pendingApb[2], dExpected > 0 ? "L" : "R");
      }
      pendingApb.clear();
    }
  }
  EXPECT_GT(nRmb, 30);
  EXPECT_GT(nApb, 30);
  EXPECT_TRUE(bTurnedBack);
  ASSERT_TRUE(bStart);
  double dTrackDiff = std::fabs(dTrack - dStartAzimuth);
  EXPECT_LE(std::min(dTrackDiff, 360.0 - dTrackDiff), 1.0) << dTrack << " " << dStartAzimuth;
  // Arrival: the sentences stop within 8 s of the first 'A' (the alarm's 5 ticks, then the end of the go-to).
  ASSERT_GE(nFirstArrival, 0);
  EXPECT_GT(nRmbAfterArrival, 0);
  EXPECT_LE(nLastActiveTime - nFirstArrivalTime, 8);

  // The saved track, read by the store's independent record parser: at least a point per 8 m the RMC positions
  // ran, and every step longer than the recording threshold ('SNTD' 5 m of the international model, as Mercator
  // metres at the point's latitude).
  double dRunMetres = 0;
  std::vector<std::string> previous;
  for (const auto &f : rows) {
    if (f[0] != "RMC") continue;
    if (!previous.empty()) {
      const POSITION a{std::stod(previous[1]), std::stod(previous[2])}, b{std::stod(f[1]), std::stod(f[2])};
      POINT pa{}, pb{};
      nv_DegrToMeter(&a, &pa);
      nv_DegrToMeter(&b, &pb);
      dRunMetres += std::hypot(pb.x - pa.x, pb.y - pa.y) * 1024.0 / U_NAV_u16ScalingMMPerKm(pb.y);
    }
    previous = f;
  }
  std::string sTrack;
  for (const auto &entry : std::filesystem::directory_iterator(m_sDir + "/tracks")) sTrack = entry.path().string();
  ASSERT_FALSE(sTrack.empty());
  std::map<std::string, std::string> fields;
  ASSERT_TRUE(flashRecord(sTrack, &fields));
  ASSERT_EQ(fields["0.first_delta"], "0");  // the parser lists the ring from its start
  const int nPoints = std::stoi(fields["0.count"]);
  EXPECT_GE(nPoints, static_cast<int>(dRunMetres / 8.0)) << dRunMetres << " m";
  POINT pt{std::stoi(fields["0.first_x"]), std::stoi(fields["0.first_y"])};
  int nSteps = 0;
  for (int k = 0; k + 1 < nPoints; ++k) {
    int dx = 0, dy = 0, nDepth = 0;
    ASSERT_EQ(std::sscanf(fields["0.delta" + std::to_string(k)].c_str(), "%d,%d,%d", &dx, &dy, &nDepth), 3) << k;
    if (dx == 0x7FFF && dy == 0x7FFF) {
      ++k;  // a gap marker pair
      continue;
    }
    pt.x += dx;
    pt.y += dy;
    const long nThreshold = std::lrint(5.0 * U_NAV_u16ScalingMMPerKm(pt.y)) / 1024;
    EXPECT_GT(static_cast<long>(dx) * dx + static_cast<long>(dy) * dy, nThreshold * nThreshold) << k;
    ++nSteps;
  }
  EXPECT_GT(nSteps, 0);
}

namespace {

// The last logged value of a key (CORVAN_LOG_KEYS) as the bits of a float; false when none was logged.
bool lastLoggedFloat(const UnitProcess &unit, const std::string &sKey, float *pf) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  if (at == std::string::npos) return false;
  unsigned int u32Bits = 0;
  if (sscanf(unit.out().c_str() + at + sMark.size(), "%*d (0x%X)", &u32Bits) != 1) return false;
  std::memcpy(pf, &u32Bits, sizeof *pf);
  return true;
}

constexpr unsigned short kGoto = 18;

// The fields of the unit's active RMB sentences from index nFrom on: origin and destination.
std::vector<std::pair<std::string, std::string>> activeLegs(const SentenceReader &reader, size_t nFrom) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto &heard = reader.heard();
  for (size_t i = nFrom; i < heard.size(); ++i) {
    if (heard[i].rfind("$INRMB,A,", 0) != 0) continue;
    std::vector<std::string> f;
    std::stringstream ss(heard[i]);
    for (std::string s; std::getline(ss, s, ',');) f.push_back(s);
    if (f.size() > 5) out.emplace_back(f[4], f[5]);
  }
  return out;
}

// Opens the quick menu on the row of this title.
// Closes an open menu. EXIT with no menu open changes the view: pressed only while the last menu state the unit
// logged is an open one.
bool menuOpen(const UnitProcess &unit) {
  const size_t at = unit.out().rfind("key CMNU = ");
  return at != std::string::npos && unit.out().compare(at, 13, "key CMNU = 0 ") != 0;
}

void closeMenus(NavUnitRun &run, UnitProcess &unit) {
  for (int n = 0; n < 6 && menuOpen(unit); ++n) {
    run.tap(kExit);
    unit.waitForNext("key CMNU = 0 ", 3000);
  }
}

void quickMenuTo(NavUnitRun &run, UnitProcess &unit, const std::string &sTitle) {
  closeMenus(run, unit);
  bool bOpen = false;
  // MENU is tapped again only while no menu opened: under load the hot menu may be drawn after the wait, and a
  // second MENU would then open the main menu.
  for (int n = 0; n < 10 && !bOpen; ++n) {
    run.tap(kMenu);
    bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    if (!bOpen && menuOpen(unit)) bOpen = unit.waitForNext("hot menu drawn: ", 5000);
  }
  ASSERT_TRUE(bOpen) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { run.tap(kDown); }, sTitle)) << unit.out();
}

}  // namespace

// The north-up indicator's label under the box place of the chart view: "N-up" north up; "COG" head up without
// a compass. Each state a run of its own, since the picture is written when the process ends.
TEST_F(NavUnitRun, NorthUpIndicatorLabelsTheChartView) {
  for (bool bHeadUp : {false, true}) {
    const std::string sShot = m_sDir + (bHeadUp ? "/cog.png" : "/nup.png");
    const std::string sData = m_sDir + (bHeadUp ? "/cog" : "/nup");
    std::filesystem::create_directories(sData);
    {
      std::unique_ptr<UnitProcess> pUnit;
      startInChartView(sShot, "SNUP,SCOR", sData, &pUnit);
      if (HasFatalFailure()) return;
      UnitProcess &unit = *pUnit;
      // "North Up Indicator" in the "Nav" tab, the second right of "Alarms" where the main menu opens.
      ASSERT_TRUE(keyUntilScreen(unit, kMenu, MAIN_MENU_LAYER)) << unit.out();
      ASSERT_TRUE(unit.waitForLine("main menu drawn: ")) << unit.out();
      for (int i = 0; i < 2; ++i) {
        tap(kRight);
        ASSERT_TRUE(unit.waitForNext("main menu drawn: ", 60000)) << unit.out();
      }
      ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "North Up Indicator")) << unit.out();
      ASSERT_TRUE(tapUntil(unit, kRight, "key SNUP = 1 ")) << unit.out();
      if (bHeadUp) {
        ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Chart Orientation")) << unit.out();
        ASSERT_TRUE(tapUntil(unit, kRight, "key SCOR = 1 ")) << unit.out();
      }
      ASSERT_TRUE(keyUntilScreen(unit, kExit, MAIN_MENU_LAYER, false)) << unit.out();
      ASSERT_TRUE(lastView(unit) == CHART_VIEW_PRIORITY || lastView(unit) == CHART_PLUS_2D_VIEW_PRIORITY);
      afterAFewFrames(unit);
      unit.signal(SIGTERM);
      EXPECT_EQ(unit.wait(), 2);
    }
    const std::vector<COLOR> picture = screen(sShot);
    EXPECT_TRUE(textShown(picture, bHeadUp ? "COG" : "N-up", &corvan_11x14_font_def)) << sShot;
    EXPECT_FALSE(textShown(picture, bHeadUp ? "N-up" : "COG", &corvan_11x14_font_def)) << sShot;
  }
}

// After a cursor key the chart view's cursor bar shows the cursor's latitude and longitude in the position format
// 'SIPF' (degrees and decimal minutes by default).
TEST_F(NavUnitRun, CursorBarShowsTheCursorPosition) {
  const std::string sShot = m_sDir + "/cursor.png";
  float fLat = 0, fLon = 0;
  {
    std::unique_ptr<UnitProcess> pUnit;
    startInChartView(sShot, "ICAC,ICTD,ICND", m_sDir, &pUnit);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    // The navigation task takes the CURSOR key on entering the chart view.
    ASSERT_TRUE(tapUntil(unit, kLeft, "key ICAC = 1 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key ICND = ")) << unit.out();
    afterAFewFrames(unit);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    ASSERT_TRUE(::lastLoggedFloat(unit, "ICTD", &fLat)) << unit.out();
    ASSERT_TRUE(::lastLoggedFloat(unit, "ICND", &fLon)) << unit.out();
  }
  const std::vector<COLOR> picture = screen(sShot);
  char acLat[32], acLon[32];
  U_NAV_vFormatPosition(D_POSITION_LAT, fLat, acLat, F_DD_MM_MMM, 0, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, fLon, acLon, F_DD_MM_MMM, 0, IPS_SPACE);
  EXPECT_TRUE(textShown(picture, acLat)) << acLat;
  EXPECT_TRUE(textShown(picture, acLon)) << acLon;
}

// GOTO held marks a man overboard at the simulated boat: the waypoint is named after the local time of the
// simulator's clock ('IDTM' from 1213461000, 'SLTZ' -300), the output sentences steer back to it, GOTO is refused
// meanwhile, and "Cancel MOB Navigation" ends the navigation while the waypoint stays in the store.
TEST_F(NavUnitRun, HeldGotoMarksAManOverboard) {
  std::unique_ptr<UnitProcess> pUnit;
  std::unique_ptr<SentenceReader> pReader;
  startWithOutput("600", &pUnit, &pReader);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  SentenceReader &reader = *pReader;
  reader.pump();
  bool bStarted = false;
  for (int n = 0; n < 5 && !bStarted; ++n) {
    hold(kGoto, 1600);
    bStarted = unit.waitForNext("navigation note \"MOB navigation started\"", 5000);
  }
  ASSERT_TRUE(bStarted) << unit.out();
  const size_t at = unit.out().rfind("man overboard: waypoint ");
  ASSERT_NE(at, std::string::npos);
  unsigned nLink = 0;
  char acName[16] = {};
  ASSERT_EQ(std::sscanf(unit.out().c_str() + at, "man overboard: waypoint %u \"%15[^\"]\"", &nLink, acName), 2);
  const std::string sName(acName);
  ASSERT_EQ(sName.size(), 11u) << sName;
  EXPECT_EQ(sName.substr(0, 9), "MOB061411");
  const int nMinute = std::stoi(sName.substr(9));
  EXPECT_GE(nMinute, 30);
  EXPECT_LE(nMinute, 59);

  const size_t nStart = reader.heard().size();
  // A sentence a second, fewer on a loaded unit: heard until five have come, the wait stretched by the load.
  auto legs = activeLegs(reader, nStart);
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(TEST_scaledMs(30000));
  while (legs.size() < 5 && std::chrono::steady_clock::now() < tEnd) {
    reader.readFor(unit, 1000);
    legs = activeLegs(reader, nStart);
  }
  EXPECT_GE(legs.size(), 5u);
  for (const auto &leg : legs) {
    EXPECT_EQ(leg.first, sName);
    EXPECT_EQ(leg.second, sName);
  }
  ASSERT_TRUE(tapUntil(unit, kGoto, "navigation note \"MOB navigation is in progress\"")) << unit.out();

  quickMenuTo(*this, unit, "Cancel MOB Navigation");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tapUntil(unit, kRight, "man overboard: cancelled")) << unit.out();
  // The link runs at 4800 baud and lags behind: the navigation sentences have stopped once eight RMC sentences
  // came after the last active RMB (at most a minute).
  const size_t nCancel = reader.heard().size();
  int nQuiet = 0;
  const auto tQuiet = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (nQuiet < 8 && std::chrono::steady_clock::now() < tQuiet) {
    reader.readFor(unit, 1000);
    nQuiet = 0;
    const auto &heard = reader.heard();
    for (size_t i = nCancel; i < heard.size(); ++i) {
      if (heard[i].rfind("$INRMB,A,", 0) == 0) nQuiet = 0;
      if (heard[i].rfind("$INRMC,", 0) == 0) ++nQuiet;
    }
  }
  EXPECT_GE(nQuiet, 8);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);

  // The waypoint's record in the store, read by the store's own test parser.
  bool bFound = false;
  for (const auto &entry : std::filesystem::directory_iterator(m_sDir + "/wpts")) {
    std::map<std::string, std::string> fields;
    if (!flashRecord(entry.path().string(), &fields) || fields["0.name"] != sName) continue;
    bFound = true;
    EXPECT_EQ(fields["0.status"], "3");
    EXPECT_EQ(fields["0.icon"], "30");
  }
  EXPECT_TRUE(bFound);
}

// Two marks navigated to one after the other make a route; saved as RT001 and travelled in reverse from the
// quick list "Route", the output sentences head for WP002 and then for WP001.
TEST_F(NavUnitRun, ASavedRouteTravelledInReverse) {
  std::unique_ptr<UnitProcess> pUnit;
  std::unique_ptr<SentenceReader> pReader;
  startWithOutput("840", &pUnit, &pReader);
  if (HasFatalFailure()) return;
  UnitProcess &unit = *pUnit;
  SentenceReader &reader = *pReader;
  reader.pump();
  auto goToLastWaypoint = [&](const std::string &sNote) {
    quickMenuTo(*this, unit, "Waypoint");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Go To")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"" + sNote + "\"")) << unit.out();
  };
  ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
  reader.readFor(unit, 60000);
  goToLastWaypoint("Navigation started toward waypoint WP001");
  if (HasFatalFailure()) return;
  reader.readFor(unit, 15000);
  ::closeMenus(*this, unit);
  ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP002 Created\"")) << unit.out();
  goToLastWaypoint("Waypoint WP002 added to the current route");
  if (HasFatalFailure()) return;
  quickMenuTo(*this, unit, "Save Current Route");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"Route RT001 Saved\"")) << unit.out();
  quickMenuTo(*this, unit, "Route");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Travel Forward")) << unit.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Travel Reverse")) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"Navigation begun along route RT001 in reverse\""))
      << unit.out();
  // The 4800-baud link lags: sentences of the go-to before may still come. The reversed route's legs are told by
  // their origins: START to WP002, then WP002 to WP001 (the route as saved went from WP001 to WP002).
  const size_t nFrom = reader.heard().size();
  const std::pair<std::string, std::string> first{"START", "WP002"}, second{"WP002", "WP001"};
  auto has = [](const std::vector<std::pair<std::string, std::string>> &legs,
                const std::pair<std::string, std::string> &leg) {
    return std::find(legs.begin(), legs.end(), leg) != legs.end();
  };
  // Until the boat heads for WP001: at most four minutes.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (!has(activeLegs(reader, nFrom), second) && std::chrono::steady_clock::now() < tEnd) {
    reader.readFor(unit, 1000);
  }
  const auto legs = activeLegs(reader, nFrom);
  const auto itFirst = std::find(legs.begin(), legs.end(), first);
  const auto itSecond = std::find(legs.begin(), legs.end(), second);
  ASSERT_NE(itFirst, legs.end()) << unit.out();
  ASSERT_NE(itSecond, legs.end()) << unit.out();
  EXPECT_LT(itFirst, itSecond);
  for (auto it = itFirst; it != legs.end(); ++it) {
    EXPECT_NE(it->first, "WP001");  // the route is not travelled forward again
  }
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

// "Format Nav Directories" of the Setup tab asks first. A run ended on the question shows the standard box right
// of the menu strip, as its golden picture has it; EXIT leaves the store's directories as they were; the item again
// and RIGHT format them and the unit ends with status 5, the directories empty.
TEST_F(NavUnitRun, FormatNavDirectoriesAsksFirst) {
  const char *const kDirs[] = {"wpts", "routes", "tracks", "cr_track", "wendrixs"};
  auto storeFiles = [&] {
    std::map<std::string, std::uintmax_t> files;
    for (const char *pcDir : kDirs) {
      const std::filesystem::path dir = m_sDir + "/" + pcDir;
      if (!std::filesystem::is_directory(dir)) continue;
      for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) files[entry.path().string()] = entry.file_size();
      }
    }
    return files;
  };
  // From the chart view to the item's question: the main menu, the fourth tab right of the one it opens on.
  // The tab the main menu was last drawn on.
  auto lastTab = [](const UnitProcess &unit) {
    const std::string kDrawn = "main menu drawn: tab ";
    const size_t at = unit.out().rfind(kDrawn);
    if (at == std::string::npos) return std::string();
    return unit.out().substr(at + kDrawn.size(), unit.out().find(',', at) - at - kDrawn.size());
  };
  // From the chart view, or from the main menu's tab bar where the box left it, to the item's question.
  auto ask = [&](UnitProcess &unit) {
    const size_t at = unit.out().rfind("key CMNU = ");
    if (at == std::string::npos || unit.out().compare(at, 13, "key CMNU = 3 ") != 0) {
      ASSERT_TRUE(tapUntil(unit, kMenu, "key CMNU = 2 ", 3000)) << unit.out();
      ASSERT_TRUE(tapUntil(unit, kMenu, "key CMNU = 3 ", 3000)) << unit.out();
      ASSERT_TRUE(unit.waitForNext("main menu drawn: ", 10000)) << unit.out();
    }
    for (int n = 0; n < 12 && lastTab(unit) != "Setup"; ++n) {
      tap(kRight);
      unit.waitForNext("main menu drawn: ", 3000);
    }
    ASSERT_EQ(lastTab(unit), "Setup") << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Format Nav Directories")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: box queued \"Continue Format Nav Directories\"", 3000))
        << unit.out();
    while (!lastScreenHas(unit, NAV_CONF_LAYER)) ASSERT_TRUE(unit.waitForNext("showing view", 10000)) << unit.out();
  };
  const std::string sShot = m_sDir + "/format.png";
  std::map<std::string, std::uintmax_t> before;
  // Every file is still there; the waypoints' unchanged (the current track grows as the boat moves).
  auto kept = [&] {
    const auto now = storeFiles();
    for (const auto &[sPath, size] : before) {
      ASSERT_EQ(now.count(sPath), 1u) << sPath;
      if (sPath.find("/wpts/") != std::string::npos) {
        EXPECT_EQ(now.at(sPath), size) << sPath;
      }
    }
  };
  {
    std::unique_ptr<UnitProcess> pUnit;
    startInChartView(sShot, "CMNU", m_sDir, &pUnit);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit.out();
    ask(unit);
    if (HasFatalFailure()) return;
    before = storeFiles();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(tapUntil(unit, kExit, "nav conf: EXIT on \"Continue Format Nav Directories\"", 3000)) << unit.out();
    kept();
    ask(unit);
    if (HasFatalFailure()) return;
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // The box in the picture is the golden box, pixel for pixel inside its rounded frame.
  std::vector<COLOR> picture, golden;
  U32 u32W = 0, u32H = 0, u32GW = 0, u32GH = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &picture, &u32W, &u32H));
  ASSERT_TRUE(PNG_bReadRgb565((CORVAN_TEST_DATA + "/../navconf/data/standard_box.png").c_str(), &golden, &u32GW, &u32GH));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  ASSERT_EQ(u32GW * u32GH, 800u * 480u);
  const COLOR kGoldenSea = golden[0];
  int nLeft = 800, nRight = -1, nTop = 480, nBottom = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (golden[y * 800 + x] == kGoldenSea) continue;
      nLeft = std::min(nLeft, x), nRight = std::max(nRight, x), nTop = std::min(nTop, y), nBottom = std::max(nBottom, y);
    }
  }
  ASSERT_LT(nLeft, nRight);
  int nDiffer = 0;
  for (int y = nTop + 5; y <= nBottom - 5; ++y) {
    for (int x = nLeft + 5; x <= nRight - 5; ++x) nDiffer += picture[y * 800 + x] != golden[y * 800 + x] ? 1 : 0;
  }
  EXPECT_EQ(nDiffer, 0) << sShot;
  // Yes this time: the store is formatted and the unit ends with status 5.
  {
    std::unique_ptr<UnitProcess> pUnit;
    startInChartView(m_sDir + "/formatting.png", "CMNU", m_sDir, &pUnit);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    kept();
    ask(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Continue Format Nav Directories\"", 3000)) << unit.out();
    EXPECT_EQ(unit.wait(), 5);
    EXPECT_NE(unit.out().find("nav: formatting the navigation store"), std::string::npos);
  }
  EXPECT_TRUE(storeFiles().empty());
}

// MARK on a full flash (the unit's file-size limit set to 0 from outside, which fails its writes as a full flash
// does): the note says the waypoint was not saved and no record is there. Once there is room again the record is
// written without another key, and the next start loads it.
TEST_F(NavUnitRun, AMarkOnAFullFlashIsWrittenOnceThereIsRoom) {
  auto stored = [&](const std::string &sName) {
    for (const auto &entry : std::filesystem::directory_iterator(m_sDir + "/wpts")) {
      std::map<std::string, std::string> fields;
      if (flashRecord(entry.path().string(), &fields) && fields["0.name"] == sName) return true;
    }
    return false;
  };
  {
    std::unique_ptr<UnitProcess> pUnit;
    startInChartView(m_sDir + "/full.png", "CMNU", m_sDir, &pUnit);
    if (HasFatalFailure()) return;
    UnitProcess &unit = *pUnit;
    ASSERT_TRUE(TEST_bFlashFull(unit.pid(), true));
    ASSERT_TRUE(tapUntil(unit, kMark, "navigation note \"Waypoint WP001 Not Saved\"")) << unit.out();
    EXPECT_EQ(unit.out().find("Waypoint WP001 Created"), std::string::npos);
    EXPECT_FALSE(stored("WP001"));
    ASSERT_TRUE(TEST_bFlashFull(unit.pid(), false));
    while (!stored("WP001")) ASSERT_TRUE(unit.waitForNext("written after an earlier failure", 60000)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  UnitProcess unit({"quit_sec", "120"}, m_sDir);
  ASSERT_TRUE(unit.waitForLine("nav: store loaded: 1 waypoint slots")) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  EXPECT_TRUE(stored("WP001"));
}
