// The group manager in the running unit: opened from the "Nav" tab's "Waypoints, Routes, Tracks" over a store made
// here (the root "Home" holding "Lake" with three waypoints and a route of two), it lists and browses; EXIT twice
// closes it. A fresh unit files a store it finds into a flat tree at its first start, so "Lake" is not shown.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "golden.h"
#include "manager_fixture.h"
#include "platform/datadir.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "test_environment.h"
#include "unit_keypad.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49;

class ManagerUnitRun : public ManagerTest, public Keypad {
 protected:
  void SetUp() override {
    const std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) std::filesystem::remove_all(data / pcDir);
    ManagerTest::SetUp();
    // The store the unit loads: made with the store's own calls, which write its files.
    const U16 lake = addGroup(root, "Lake");
    const U16 w1 = addWaypoint(lake, "WP001", 0, 5000000), w2 = addWaypoint(lake, "WP002", 300, 5000200);
    addWaypoint(lake, "WP003", 600, 5000100);
    addRoute(lake, "RT001", {w1, w2});
    m_sDir = TEST_dataDirectory() + "/unit-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_sDir);
    std::filesystem::create_directories(m_sDir);
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      if (std::filesystem::exists(data / pcDir)) {
        std::filesystem::copy(data / pcDir, std::filesystem::path(m_sDir) / pcDir, std::filesystem::copy_options::recursive);
      }
    }
    ASSERT_NO_FATAL_FAILURE(plugIn(m_sDir + "/keys"));
    setenv("CORVAN_HEADLESS", "1", 1);
    setenv("CORVAN_LOG_KEYS", "CMNU", 1);
    unsetenv("CORVAN_DEVROOT");
  }
  void TearDown() override {
    unplug();
    unsetenv("CORVAN_LOG_KEYS");
    unsetenv("CORVAN_SCREENSHOT");
    ManagerTest::TearDown();
  }
  // The simulator chosen in the start-up menu, past the disclaimer and the quick set-up, then the main menu's
  // "Nav" tab and its "Waypoints, Routes, Tracks" item.
  void openManager(UnitProcess &unit) {
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    tap(kMenu);
    ASSERT_TRUE(unit.waitForNext("key CMNU = 2 ", 60000)) << unit.out();
    tap(kMenu);
    ASSERT_TRUE(unit.waitForNext("key CMNU = 3 ", 60000)) << unit.out();
    bool bNav = false;
    for (int n = 0; n < 12 && !bNav; ++n) {
      const std::string &sOut = unit.out();
      const size_t at = sOut.rfind("main menu drawn: ");
      bNav = at != std::string::npos && sOut.compare(at + 17, 8, "tab Nav,") == 0;
      if (!bNav) {
        tap(kRight);
        unit.waitForNext("main menu drawn: ", 10000);
      }
    }
    ASSERT_TRUE(bNav) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, "Waypoints, Routes, Tracks")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "group manager open")) << unit.out();
  }
  // Whether the last screen the view task showed has the layer.
  static bool lastScreenHas(const UnitProcess &unit, int nLayer) {
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind("showing view");
    if (at == std::string::npos) return false;
    std::string sLine = sOut.substr(at, sOut.find('\n', at) - at);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    return (sLine + " ").find(" " + std::to_string(nLayer) + " ") != std::string::npos;
  }
  bool waitForScreen(UnitProcess &unit, int nLayer, bool bShown) {
    for (int n = 0; n < 20 && lastScreenHas(unit, nLayer) != bShown; ++n) unit.waitForNext("showing view", 1500);
    return lastScreenHas(unit, nLayer) == bShown;
  }
  std::string m_sDir;
};

TEST_F(ManagerUnitRun, OpensFromTheNavTabListsAndBrowses) {
  const std::string sShot = m_sDir + "/manager.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  UnitProcess unit({"quit_sec", "300"}, m_sDir);
  openManager(unit);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
  // Browse: the focus to the options bar, back to the list's first row, then down to the second waypoint.
  tap(kExit);
  ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
  tap(kDown);
  ASSERT_TRUE(unit.waitForNext("group manager: focus on the list", 10000)) << unit.out();
  tap(kDown);
  ASSERT_TRUE(unit.waitForNext("group manager: row 1 of the page highlighted", 10000)) << unit.out();
  tap(kDown);
  ASSERT_TRUE(unit.waitForNext("group manager: row 2 of the page highlighted", 10000)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // The left column equals the drawing of the same state here.
  std::vector<COLOR> shot;
  U32 w = 0, h = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &w, &h));
  ASSERT_EQ(w, 800u);
  ASSERT_EQ(h, 480u);
  // A fresh unit has no grouped store yet: its first start files every item in the root (a flat tree), so the
  // root lists the route and the three waypoints. The same here, with the second waypoint highlighted.
  NAV_vClearTables();
  NAV_GROUP_vReset();
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  root = T_NAV_GROUP_DATA_nGetRootGroup();
  const U16 w1 = addWaypoint(root, "WP001"), w2 = addWaypoint(root, "WP002");
  addWaypoint(root, "WP003");
  addRoute(root, "RT001", {w1, w2});
  NAV_GROUP_vResetState();
  open();
  ASSERT_EQ(names(), (std::vector<std::string>{"RT001", "WP001", "WP002", "WP003"}));
  s().s_u16HighlightIndex = 2;
  constexpr COLOR kUntouched = 0x0841;
  TestBitmap bmp(800, 480, kUntouched);
  WINDOW_SPECIFICATION spec{};
  T_NAV_GROUP_vRender(bmp.p(), &spec);
  int nDiffer = 0;
  for (PIXEL y = 0; y < 480; ++y) {
    for (PIXEL x = 160; x <= 479; ++x) {
      const COLOR got = shot[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)];
      if (bmp.at(x, y) == kUntouched) continue;  // the rounded corners show what lies below
      if (got != bmp.at(x, y) && nDiffer++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(nDiffer, 0);
  if (nDiffer != 0) {  // both pictures beside the test program, to look at
    std::filesystem::copy_file(sShot, "manager_unit.shot.png", std::filesystem::copy_options::overwrite_existing);
    PNG_bWriteRgb565("manager_unit.local.png", G_BITMAP_pcolPixels(bmp.p()), 800, 480, bmp.p()->__u32PixelWidthOfBuffer);
  }
}

TEST_F(ManagerUnitRun, ExitTwiceShowsTheChartViewWithoutTheManager) {
  UnitProcess unit({"quit_sec", "300"}, m_sDir);
  openManager(unit);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
  tap(kExit);
  ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
  tap(kExit);
  ASSERT_TRUE(unit.waitForNext("group manager closed", 10000)) << unit.out();
  EXPECT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, false)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
}

}  // namespace
