// Two running units on the link-box twin, both taking part fully in the shared navigation data: a waypoint marked by
// keys on unit 1 and a route saved there through it reach unit 2's store; a waypoint unit 1 deletes stays locked on
// unit 2 where a route of unit 2's own uses it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../nav/unit_screen.h"
#include "test_paths.h"
#include "unit_link_fixture.h"
#include "view/view.h"

namespace {

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kRight = 49, kMark = 36, kView = 28, kZoomIn = 106;

bool menuOpen(const UnitProcess &unit) {
  const size_t at = unit.out().rfind("key CMNU = ");
  return at != std::string::npos && unit.out().compare(at, 13, "key CMNU = 0 ") != 0;
}

// A unit's stored waypoints (name: position) and routes (name: the names of their points), and the names of those
// kept from the link (locked), read from its flash record files by the store's own test parser.
struct StoredNav {
  std::map<std::string, std::string> waypoints;
  std::map<std::string, std::vector<std::string>> routes;
  std::set<std::string> locked;
};

bool readStore(const std::string &sDir, StoredNav *pStore) {
  std::string sPaths;
  for (const char *pcFolder : {"/wpts", "/routes"}) {
    for (const auto &entry : std::filesystem::directory_iterator(sDir + pcFolder)) sPaths += " " + entry.path().string();
  }
  FILE *pParser =
      popen(("/usr/bin/python3 " + CORVAN_TEST_DATA + "/../../navdata/data/nav_records.py flash" + sPaths).c_str(), "r");
  if (pParser == nullptr) return false;
  std::vector<std::map<std::string, std::string>> records;
  char acLine[512];
  while (fgets(acLine, sizeof acLine, pParser) != nullptr) {
    std::string sField(acLine);
    if (!sField.empty() && sField.back() == '\n') sField.pop_back();
    const size_t szDot = sField.find('.'), szEq = sField.find('=');
    if (szDot == std::string::npos || szEq == std::string::npos || szEq < szDot) continue;
    const size_t n = std::stoul(sField.substr(0, szDot));
    if (records.size() <= n) records.resize(n + 1);
    records[n][sField.substr(szDot + 1, szEq - szDot - 1)] = sField.substr(szEq + 1);
  }
  if (pclose(pParser) != 0) return false;
  std::map<std::string, std::string> bySlot;
  for (auto &r : records) {
    if (r["type"] == "2" && r.count("x") != 0) {
      bySlot[r["index"]] = r["name"];
      pStore->waypoints[r["name"]] = r["x"] + "," + r["y"];
      if (r["not_shared"] == "1") pStore->locked.insert(r["name"]);
    }
  }
  for (auto &r : records) {
    if (r["type"] != "3") continue;
    if (r["not_shared"] == "1") pStore->locked.insert(r["name"]);
    std::vector<std::string> &points = pStore->routes[r["name"]];
    for (int i = 0; i < std::stoi(r["count"]); ++i) points.push_back(bySlot[r["link" + std::to_string(i)]]);
  }
  return true;
}

class UnitLinkNav : public UnitLinkRun {
 protected:
  UnitLinkNav() : UnitLinkRun("CMNU,IDTM,SNCS") {}
  static void closeMenus(Keypad &keypad, UnitProcess &unit) {
    for (int n = 0; n < 6 && menuOpen(unit); ++n) {
      keypad.tap(kExit);
      unit.waitForNext("key CMNU = 0 ", 3000);
    }
  }
  // The hot menu open on the row of this title; MENU again only while nothing opened (a second MENU would open
  // the main menu).
  static void hotMenuTo(Keypad &keypad, UnitProcess &unit, const std::string &sTitle) {
    closeMenus(keypad, unit);
    bool bOpen = false;
    for (int n = 0; n < 10 && !bOpen; ++n) {
      keypad.tap(kMenu);
      bOpen = unit.waitForNext("hot menu drawn: ", 5000);
      if (!bOpen && menuOpen(unit)) bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    }
    ASSERT_TRUE(bOpen) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, sTitle)) << unit.out();
  }
  // Both units booted into the simulator and taking part fully in the link's navigation data.
  static void bothSharing(Keypad &keypad1, UnitProcess &unit1, Keypad &keypad2, UnitProcess &unit2) {
    keypad1.bootToSimulator(unit1);
    keypad2.bootToSimulator(unit2);
    for (UnitProcess *pUnit : {&unit1, &unit2}) {
      ASSERT_TRUE(pUnit->waitForLine("link: nav data shared with the linked unit")) << pUnit->out();
    }
  }
  // WP001 marked on unit 1 and taken by unit 2; 60 s of the simulator's clock later, away from it, unit 1 goes to
  // it.
  static void markAndGoTo(Keypad &keypad1, UnitProcess &unit1, UnitProcess &unit2) {
    ASSERT_TRUE(tapUntilSlow(keypad1, unit1, kMark, "navigation note \"Waypoint WP001 Created\"")) << unit1.out();
    ASSERT_TRUE(unit2.waitForLine("link: waypoint \"WP001\" from the linked unit (0x0001)")) << unit2.out();
    ASSERT_TRUE(clockOnBy(unit1, 60)) << unit1.out();
    ASSERT_NO_FATAL_FAILURE(goToNewest(keypad1, unit1, "Navigation started toward waypoint WP001"));
    closeMenus(keypad1, unit1);
  }
  // The fresh unit's quick set-up closed, the navigation menus set up once the simulated GPS is seen, and a chart
  // view chosen.
  static void toChart(Keypad &keypad, UnitProcess &unit) {
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
    ASSERT_TRUE(tapUntilSlow(keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("GPS detected: navigation menus, views and update timer set up")) << unit.out();
    ASSERT_TRUE(chartView(keypad, unit)) << unit.out();
  }
  // VIEW until a chart view shows, whose hot menu has the navigation rows; each press waits for its own answer.
  static bool chartView(Keypad &keypad, UnitProcess &unit) {
    auto shown = [&] {
      const size_t at = unit.out().rfind("showing view ");
      const int nView = at == std::string::npos ? -1 : atoi(unit.out().c_str() + at + 13);
      return nView == CHART_VIEW_PRIORITY || nView == CHART_PLUS_2D_VIEW_PRIORITY;
    };
    for (int n = 0; n < 40 && !shown(); ++n) {
      const size_t before = unit.lines("showing view ");
      keypad.tap(kView);
      unit.waitForLines("showing view ", before + 1, TEST_scaledMs(5000));
    }
    return shown();
  }
  // "Go To" of the hot menu's waypoint list, which opens on the newest waypoint.
  static void goToNewest(Keypad &keypad, UnitProcess &unit, const std::string &sNote) {
    ASSERT_NO_FATAL_FAILURE(hotMenuTo(keypad, unit, "Waypoint"));
    ASSERT_TRUE(keypad.tapUntil(unit, kRight, "rows, item Edit")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, "Go To")) << unit.out();
    ASSERT_TRUE(keypad.tapUntil(unit, kRight, "navigation note \"" + sNote + "\"")) << unit.out();
  }
  // The simulator's clock ('IDTM'), waited for until it has moved on by the seconds: the boat is then away from
  // where it was.
  static bool clockOnBy(UnitProcess &unit, long nSeconds) {
    auto now = [&] {
      const size_t at = unit.out().rfind("key IDTM = ");
      return at == std::string::npos ? -1L : atol(unit.out().c_str() + at + 11);
    };
    if (!unit.waitForLine("key IDTM = ")) return false;
    const long nEnd = now() + nSeconds;
    for (int n = 0; n < 600 && now() < nEnd; ++n) unit.waitForNext("key IDTM = ", 5000);
    return now() >= nEnd;
  }
};

TEST_F(UnitLinkNav, AMarkAndARouteMadeByKeysReachTheLinkedUnit) {
  LinkBoxTwin twin({"--mode", "1"});
  ASSERT_TRUE(twin.ready()) << twin.out();
  Keypad keypad1, keypad2;
  UnitProcess unit1({}, prepare(twin, 0, keypad1));
  UnitProcess unit2({}, prepare(twin, 1, keypad2));
  ASSERT_NO_FATAL_FAILURE(bothSharing(keypad1, unit1, keypad2, unit2));
  ASSERT_NO_FATAL_FAILURE(toChart(keypad1, unit1));
  // A route of two marks, the first travelled to from away, the second added to it, saved.
  ASSERT_NO_FATAL_FAILURE(markAndGoTo(keypad1, unit1, unit2));
  ASSERT_TRUE(tapUntilSlow(keypad1, unit1, kMark, "navigation note \"Waypoint WP002 Created\"")) << unit1.out();
  ASSERT_NO_FATAL_FAILURE(goToNewest(keypad1, unit1, "Waypoint WP002 added to the current route"));
  ASSERT_NO_FATAL_FAILURE(hotMenuTo(keypad1, unit1, "Save Current Route"));
  ASSERT_TRUE(keypad1.tapUntil(unit1, kRight, "navigation note \"Route RT001 Saved\"")) << unit1.out();
  EXPECT_TRUE(unit2.waitForLine("link: waypoint \"WP002\" from the linked unit")) << unit2.out();
  EXPECT_TRUE(unit2.waitForLine("link: route \"RT001\" of 2 points from the linked unit")) << unit2.out();

  unit1.signal(SIGTERM);
  unit2.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
  // Unit 2 holds both marks where unit 1 made them and the route through them in the same order.
  StoredNav one, two;
  ASSERT_TRUE(readStore(m_sDir + "/unit0", &one));
  ASSERT_TRUE(readStore(m_sDir + "/unit1", &two));
  for (const char *pcName : {"WP001", "WP002"}) {
    ASSERT_EQ(one.waypoints.count(pcName), 1u) << pcName;
    EXPECT_EQ(two.waypoints[pcName], one.waypoints[pcName]) << pcName;
  }
  EXPECT_EQ(one.routes["RT001"], (std::vector<std::string>{"WP001", "WP002"}));
  EXPECT_EQ(two.routes["RT001"], one.routes["RT001"]);
}

// Unit 1 marks WP001 and goes to it, which unit 2 follows; unit 2 marks WP002, adds it and saves the route while
// the link box has no room for another route: the route stays on unit 2 alone, locked. Unit 1 ends its navigation
// and deletes WP001, which unit 2 only locks, its route still using it. Unit 2's last picture shows both
// waypoints on its chart.
TEST_F(UnitLinkNav, AWaypointDeletedOnOneUnitIsLockedWhereTheOtherUnitsRouteUsesIt) {
  LinkBoxTwin twin({"--mode", "1", "--routes-held", "50"});
  ASSERT_TRUE(twin.ready()) << twin.out();
  Keypad keypad1, keypad2;
  UnitProcess unit1({}, prepare(twin, 0, keypad1));
  const std::string sDir2 = prepare(twin, 1, keypad2), sShot = sDir2 + "/shot.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);  // written as unit 2 ends
  UnitProcess unit2({}, sDir2);
  unsetenv("CORVAN_SCREENSHOT");
  ASSERT_NO_FATAL_FAILURE(bothSharing(keypad1, unit1, keypad2, unit2));
  ASSERT_NO_FATAL_FAILURE(toChart(keypad1, unit1));
  ASSERT_NO_FATAL_FAILURE(toChart(keypad2, unit2));

  ASSERT_NO_FATAL_FAILURE(markAndGoTo(keypad1, unit1, unit2));
  ASSERT_TRUE(unit2.waitForLine("link: waypoint \"WP001\" from the linked unit (0x0020)")) << unit2.out();

  // Unit 2 navigates toward WP001 already: its own mark joins that route.
  ASSERT_TRUE(tapUntilSlow(keypad2, unit2, kMark, "navigation note \"Waypoint WP002 Created\"")) << unit2.out();
  ASSERT_NO_FATAL_FAILURE(goToNewest(keypad2, unit2, "Waypoint WP002 added to the current route"));
  ASSERT_NO_FATAL_FAILURE(hotMenuTo(keypad2, unit2, "Save Current Route"));
  ASSERT_TRUE(keypad2.tapUntil(unit2, kRight, "navigation note \"Route RT001 Saved\"")) << unit2.out();
  closeMenus(keypad2, unit2);
  ASSERT_TRUE(unit1.waitForLine("link: waypoint \"WP002\" from the linked unit (0x0020)")) << unit1.out();

  // Unit 1 cancels its navigation (its route of three points asks whether to save it: EXIT for no), then deletes
  // WP001, the action asking first.
  ASSERT_NO_FATAL_FAILURE(hotMenuTo(keypad1, unit1, "Cancel Navigation"));
  ASSERT_TRUE(keypad1.tapUntil(unit1, kRight, "nav conf: box queued \"Save Current Route\"", TEST_scaledMs(8000), 4))
      << unit1.out();
  ASSERT_TRUE(keypad1.tapUntil(unit1, kExit, "nav conf: EXIT on \"Save Current Route\"")) << unit1.out();
  ASSERT_NO_FATAL_FAILURE(hotMenuTo(keypad1, unit1, "Waypoint"));
  ASSERT_TRUE(keypad1.tapUntil(unit1, kRight, "rows, item Edit")) << unit1.out();
  ASSERT_TRUE(TEST_stepMenuTo(unit1, [&] { keypad1.tap(kDown); }, "Delete")) << unit1.out();
  ASSERT_TRUE(keypad1.tapHeard(unit1, kRight)) << unit1.out();
  ASSERT_TRUE(keypad1.tapUntil(unit2, kRight, "link: waypoint \"WP001\" from the linked unit (0x0004)",
                               TEST_scaledMs(15000), 3))
      << unit1.out() << unit2.out();
  closeMenus(keypad1, unit1);

  // Unit 2's chart zoomed in until both waypoints show with their names: the boat has run on from them, and at
  // the first scale their names share too little room.
  auto bothShown = [](const std::string &sPicture) {
    if (sPicture.empty()) return false;
    const Screen shot(screen(sPicture));
    return textIn(shot, "WP001", gCOLOR_pcolColorTable[101]).size() == 1 &&
           textIn(shot, "WP002", gCOLOR_pcolColorTable[101]).size() == 1;
  };
  for (int n = 0; n < 8 && !bothShown(unit2.picture(TEST_scaledMs(30000))); ++n) {
    ASSERT_TRUE(keypad2.tapUntil(unit2, kZoomIn, "key SNCS = ")) << unit2.out();
    ASSERT_TRUE(clockOnBy(unit2, 2)) << unit2.out();  // the chart redrawn at the new scale meanwhile
  }
  unit2.signal(SIGTERM);
  unit1.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
  twin.stop();
  // The route was never offered to the link box.
  EXPECT_TRUE(twin.lines({"B write 384 "}).empty()) << twin.out();
  StoredNav one, two;
  ASSERT_TRUE(readStore(m_sDir + "/unit0", &one));
  ASSERT_TRUE(readStore(m_sDir + "/unit1", &two));
  EXPECT_EQ(one.waypoints.count("WP001"), 0u);
  EXPECT_EQ(one.routes.count("RT001"), 0u);
  EXPECT_EQ(two.waypoints.count("WP001"), 1u);
  EXPECT_EQ(two.routes["RT001"], (std::vector<std::string>{"WP001", "WP002"}));
  // WP002, in the same route, stays shared: the lock is the deletion's.
  EXPECT_EQ(two.locked, (std::set<std::string>{"WP001", "RT001"}));
  EXPECT_EQ(two.waypoints["WP002"], one.waypoints["WP002"]);

  // Unit 2's last picture: both waypoints labelled on its chart in the labels' colour, the locked one too.
  const Screen shot(screen(sShot));
  for (const char *pcName : {"WP001", "WP002"}) {
    EXPECT_EQ(textIn(shot, pcName, gCOLOR_pcolColorTable[101]).size(), 1u) << pcName;
  }
  if (HasFailure()) {
    std::filesystem::copy_file(sShot, "unit_link_nav_locked.actual.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
