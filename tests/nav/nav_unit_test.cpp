// The navigation task in the running unit: the simulator chosen in the start-up menu reaches GPS detection, and
// the navigation task sets up its menus, views and once-a-second update.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "draw/color.h"
#include "draw/string.h"
#include "golden.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "test_environment.h"
#include "ui/menu/menu_draw.h"
#include "ui/menu/menu_widths.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kUp = 105, kLeft = 23;

class NavUnitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    const std::string sFifo = m_sDir + "/keys";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    // Read and write: the open does not wait for the unit's key reader.
    m_nKeys = open(sFifo.c_str(), O_RDWR);
    setenv("CORVAN_KEYS", sFifo.c_str(), 1);
    setenv("CORVAN_HEADLESS", "1", 1);
    unsetenv("CORVAN_DEVROOT");
  }
  void TearDown() override {
    close(m_nKeys);
    unsetenv("CORVAN_KEYS");
  }
  // A tap: down, then up, each held as long as a person would; the keypad is polled in real time.
  void key(unsigned short u16Code) {
    for (int nValue : {1, 0}) {
      ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nKeys, u16Code, nValue));
      usleep(150000);
    }
  }
  // A key held down for a while, as a person holds it to make it repeat.
  void hold(unsigned short u16Code, int nMs) {
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nKeys, u16Code, 1));
    usleep(static_cast<useconds_t>(nMs) * 1000);
    ASSERT_TRUE(DD_KEYBOARD_bWriteKeyRecord(m_nKeys, u16Code, 0));
    usleep(150000);
  }
  // A key that comes while its owner is still being set up is not taken: pressed again until the line shows.
  bool keyUntil(UnitProcess &unit, unsigned short u16Code, const std::string &sLine) {
    for (int n = 0; n < 20; ++n) {
      key(u16Code);
      if (unit.waitForNext(sLine, 1500)) return true;
    }
    return false;
  }
  // The simulator chosen in the start-up menu, past the disclaimer, until the navigation task has seen the GPS.
  void bootToGPSDetection(UnitProcess &unit) {
    ASSERT_TRUE(unit.waitForLine("waiting for the menu task")) << unit.out();
    ASSERT_TRUE(keyUntil(unit, kMenu, "start-up menu open")) << unit.out();
    key(kDown);
    key(kRight);
    ASSERT_TRUE(unit.waitForNext("showing the chart disclaimer", 60000)) << unit.out();
    key(kExit);
    ASSERT_TRUE(unit.waitForNext("system state 4", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("run system: navigation menus registered", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000))
        << unit.out();
  }
  std::string m_sDir;
  int m_nKeys = -1;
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
  // Whether the screen the view task shows last has the layer among its overlays.
  bool lastScreenHas(const UnitProcess &unit, int nLayer) {
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind("showing view");
    if (at == std::string::npos) return false;
    std::string sLine = sOut.substr(at, sOut.find('\n', at) - at);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    return (sLine + " ").find(" " + std::to_string(nLayer) + " ") != std::string::npos;
  }
  // Presses the key until the screen shows the layer (or, bShown false, no longer shows it).
  bool keyUntilScreen(UnitProcess &unit, unsigned short u16Code, int nLayer, bool bShown = true) {
    for (int n = 0; n < 20; ++n) {
      key(u16Code);
      while (unit.waitForNext("showing view", 1500)) {
        if (lastScreenHas(unit, nLayer) == bShown) return true;
      }
      if (lastScreenHas(unit, nLayer) == bShown) return true;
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
    ASSERT_TRUE(keyUntilScreen(unit, kMenu, MAIN_MENU_LAYER)) << unit.out();
    for (const char *pc = shot.pcKeys; *pc != '\0'; ++pc) {
      switch (*pc) {
        case 'R': key(kRight); break;
        case 'L': key(kLeft); break;
        case 'U': key(kUp); break;
        case 'D': key(kDown); break;
        case 'H': hold(kLeft, 1500); break;
        default: FAIL() << *pc;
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

// A fresh unit runs at the advanced user level; "User Mode" (fifth row of "Setup", after the depth, temperature,
// distance and speed units) set to "Normal" gives the basic one; distances show in the international default,
// metres. The main menu opens on "Alarms"; "Sonar" is the next tab, then "Nav", and "Setup" the second after it;
// UP from the tab bar shows the last rows of a list.
INSTANTIATE_TEST_SUITE_P(
    Tabs, NavMenuShot,
    ::testing::Values(
        MenuShot{"Alarms", "", {"Off Course Alarm", "Arrival Alarm", "Drift Alarm"}, {},
                 {{"Drift Alarm", "Off"}, {"Off Course Alarm", "100m"}, {"Arrival Alarm", "50m"}}},
        MenuShot{"NavAdvancedFirst", "RR", kNavFirstRows, {}, {}},
        MenuShot{"NavAdvancedMiddle", "RRDDDDDDDDDDDDDD",
                 join(kAdvancedOnly, {"Trolling Grid Rotation", "Trackpoint Interval", "Track Color Range"}), {}, {}},
        MenuShot{"NavAdvancedLast", "RRU",
                 {"Track Min Distance", "Track Color Range", "Map Datum", "North Up Indicator",
                  "Course Projection Line", "3D View Outline", "Continuous Navigation Mode"},
                 {}, {}},
        MenuShot{"NavBasicFirst", "RRRRDDDDDHUUUUULL", kNavFirstRows, kAdvancedOnly, {}},
        MenuShot{"NavBasicLast", "RRRRDDDDDHUUUUULLU",
                 {"Trolling Grid Rotation", "Trackpoint Interval", "Track Color Range", "North Up Indicator",
                  "Course Projection Line", "3D View Outline", "Continuous Navigation Mode"},
                 kAdvancedOnly, {}}),
    [](const ::testing::TestParamInfo<MenuShot> &info) { return std::string(info.param.pcName); });

}  // namespace
