// A running unit meets a link box that the other unit has filled: the hash comparison counts what only each side
// holds, the full merge chosen by keys on the sync menu leaves both stores with the same shared set and shows its
// counts, and a later receive that finds nothing new says so.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../navdata/nav_fixture.h"
#include "settings/nvram.h"
#include "settings/version.h"
#include "../nav/unit_screen.h"
#include "linkbox_peer.h"
#include "unit_link_fixture.h"

namespace {

constexpr unsigned short kExit = 30, kDown = 108, kRight = 49;

WAYPOINT waypoint(const std::string &sName, S32 x, S32 y) {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = 5;
  w.u16Depth = 1234;
  w.u32DateTime = 0x01020304;
  w.pt = POINT{x, y};
  std::memcpy(w.sName, sName.c_str(), std::min(sName.size(), sizeof w.sName));
  return w;
}

// The unit's store as it would have left it: waypoint and route record files by slot.
void writeStore(const std::string &sDir, const std::vector<WAYPOINT> &waypoints,
                const std::vector<std::pair<const char *, std::vector<U16>>> &routes) {
  for (const char *pcDir : {"wpts", "routes"}) std::filesystem::create_directories(sDir + "/" + pcDir);
  for (size_t i = 0; i < waypoints.size(); ++i) {
    GROUP_SLOT s{};
    s.tWaypoint = waypoints[i];
    NAVTEST_vWriteSlot(sDir, static_cast<U32>(i), s);
  }
  for (size_t i = 0; i < routes.size(); ++i) {
    ROUTE r{};
    r.u32DateTime = 0x0A0B0C0D;
    std::memcpy(r.sName, routes[i].first, std::strlen(routes[i].first));
    for (U16 u16 : routes[i].second) r.anWaypoint[r.nCount++] = u16;
    std::vector<U8> body(NAV_ROUTE_BYTES);
    NAV_vPackRoute(&r, body.data());
    writeFile(sDir + "/routes/" + std::to_string(i), NAVTEST_fileRecord(NAV_FILE_ROUTE, static_cast<U16>(i), body));
  }
}

// The settings of a unit that ran this version and had its quick set-up ('SFVR', 'SQCD': no factory settings
// restored) and made changes while off the link, three not yet given to it ('SGNC').
void writeOfflineChanges(const std::string &sDir) {
  H_NVRAM_vSetDirectoriesForTest(sDir.c_str(), (TEST_dataDirectory() + "/nvr-scratch").c_str());
  ASSERT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
  for (const NVR_ENTRY &e : {NVR_ENTRY{FCID("NVER"), {NVR_VERSION}}, NVR_ENTRY{FCID("SFVR"), {VERSION_NUMBER}},
                             NVR_ENTRY{FCID("SQCD"), {1}}, NVR_ENTRY{FCID("SGNC"), {3}}}) {
    EXPECT_TRUE(H_NVRAM_bWriteFCID(&e));
  }
  EXPECT_TRUE(H_NVRAM_bFlashWriteBack());
  H_NVRAM_vSetDirectoriesForTest(nullptr, nullptr);
}

// The shared set of a unit's store read from its record files.
LinkSharedSet storeFiles(const std::string &sDir) {
  std::map<U16, WAYPOINT> slots;
  for (const auto &entry : std::filesystem::directory_iterator(sDir + "/wpts")) {
    const std::vector<U8> bytes = readFile(entry.path());
    if (bytes.size() < 8 + NAV_WAYPOINT_BYTES) continue;
    WAYPOINT w;
    NAV_vUnpackWaypoint(bytes.data() + 8, &w);
    slots[NAV_u16Get(&bytes[6], false)] = w;
  }
  LinkSharedSet t;
  for (const auto &[u16Slot, w] : slots) {
    if (w.u8Status == WP_STATUS_NORMAL && !w.bWpNotShared) t.waypoints.insert(T_NAV_TWR_u16HashWaypoint(&w));
  }
  for (const auto &entry : std::filesystem::directory_iterator(sDir + "/routes")) {
    const std::vector<U8> bytes = readFile(entry.path());
    if (bytes.size() < 8 + NAV_ROUTE_BYTES) continue;
    ROUTE r;
    NAV_vUnpackRoute(bytes.data() + 8, &r);
    if (r.bRtNotShared || r.nCount == 0) continue;
    std::vector<std::string> &points = t.routes[LINK_name(r.sName, sizeof r.sName)];
    for (U32 i = 0; i < r.nCount && i < NAV_ROUTE_POINTS; ++i) {
      const auto it = slots.find(r.anWaypoint[i]);
      points.push_back(it == slots.end() ? "?" : LINK_name(it->second.sName, sizeof it->second.sName));
    }
  }
  return t;
}

// The link's status screen, where the results box shows: left, top, width and height in the 800 x 480 picture.
constexpr size_t kPanel = 15 * 800 + 285;
constexpr U32 kPanelW = 390, kPanelH = 400;

// The screen once it shows the line of a results box; the frame drawn for a new state may follow its log line.
std::vector<COLOR> shownWith(UnitProcess &unit, const char *pcLine) {
  std::vector<COLOR> pixels;
  for (int n = 0; n < 50; ++n) {
    const std::string sPicture = unit.picture(TEST_scaledMs(30000));
    if (sPicture.empty()) break;
    pixels = screen(sPicture);
    if (textShown(pixels, pcLine, std_11x14_font_def_ptr)) return pixels;
  }
  ADD_FAILURE() << "no \"" << pcLine << "\" shown";
  return pixels;
}

// The last value the unit logged for a setting, "" when it logged none.
std::string lastSetting(const UnitProcess &unit, const std::string &sKey) {
  const std::string sMark = "key " + sKey + " = ";
  const size_t at = unit.out().rfind(sMark);
  if (at == std::string::npos) return "";
  const size_t from = at + sMark.size();
  return unit.out().substr(from, unit.out().find_first_of(" \r\n", from) - from);
}

class UnitLinkSync : public UnitLinkRun {
 protected:
  UnitLinkSync() : UnitLinkRun("SGNC,SGSQ,CNLC,CMNU") {}
  // Taps the key until one more line with the text than before (a line already there does not count), the taps
  // seconds apart: a RIGHT right after a DOWN may go unread, and a second RIGHT would choose on the next screen.
  static bool tapUntilMore(Keypad &keypad, UnitProcess &unit, unsigned short u16Key, const std::string &sText) {
    const size_t before = unit.lines(sText);
    for (int n = 0; n < 4; ++n) {
      keypad.tap(u16Key);
      if (unit.waitForLines(sText, before + 1, TEST_scaledMs(4000))) return true;
    }
    return false;
  }
  // SOUTH until the menu's cursor stands on the row.
  static bool toRow(Keypad &keypad, UnitProcess &unit, int nRow, int nRows) {
    const std::string sLine = "link: menu row " + std::to_string(nRow) + " of " + std::to_string(nRows);
    for (int n = 0; n < nRows + 2 && unit.lines(sLine) == 0; ++n) {
      const size_t before = unit.lines("link: menu row ");
      keypad.tap(kDown);
      unit.waitForLines("link: menu row ", before + 1, TEST_scaledMs(5000));
    }
    const size_t at = unit.out().rfind("link: menu row ");
    return at != std::string::npos && unit.out().compare(at, sLine.size(), sLine) == 0;
  }
  // A row of the "Ravendor" sub-menu of the "Accessories" tab chosen.
  static void ravendorMenu(Keypad &keypad, UnitProcess &unit, const std::string &sItem, const std::string &sLine) {
    auto press = [&](unsigned short u16Key) { keypad.tap(u16Key); };
    ASSERT_TRUE(TEST_openMainMenuTab(unit, press, "Accessories")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, "Ravendor")) << unit.out();
    ASSERT_TRUE(tapUntilMore(keypad, unit, kRight, "key CMNU = 5 ")) << unit.out();
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { keypad.tap(kDown); }, sItem)) << unit.out();
    ASSERT_TRUE(tapUntilMore(keypad, unit, kRight, sLine)) << unit.out();
  }
};

TEST_F(UnitLinkSync, AFullMergeChosenByKeysLeavesBothStoresWithTheSameSharedSet) {
  LinkBoxTwin twin;
  ASSERT_TRUE(twin.ready()) << twin.out();
  // This unit: 20 shared waypoints and 3 routes over them. The other, already on the box: 10 waypoints, 4 of them
  // equal to this unit's first four, and 2 routes.
  std::vector<WAYPOINT> mine, theirs;
  for (int i = 0; i < 20; ++i) mine.push_back(waypoint("MINE" + std::to_string(i), 100 * i, 20));
  for (int i = 0; i < 4; ++i) theirs.push_back(mine[i]);
  for (int i = 0; i < 6; ++i) theirs.push_back(waypoint("THEIRS" + std::to_string(i), 5000 + i, 30));
  LinkBoxPeer peer(twin.pty(1));
  ASSERT_TRUE(peer.ready());
  for (const WAYPOINT &w : theirs) peer.writeWaypoint(w);
  peer.writeRoute("BAY", {theirs[4], theirs[5], theirs[0]});
  peer.writeRoute("CREEK", {theirs[6], theirs[7], theirs[8], theirs[9]});
  {
    // This unit was off while the other shared: the box's notices of those items are not for it.
    LinkBoxEndpoint before(twin.pty(0));
    before.writeRegisters(4, {0xFFFF});
    before.writeRegisters(70, {0xFFFF});
  }
  ASSERT_FALSE(HasFailure()) << twin.out();

  Keypad keypad;
  const std::string sDir = prepare(twin, 0, keypad), sShot = sDir + "/shot.png";
  ASSERT_NO_FATAL_FAILURE(writeOfflineChanges(sDir));
  writeStore(sDir, mine, {{"NORTH", {0, 1, 2}}, {"LONG", {3, 4, 5, 6, 7, 8, 9, 10}}, {"SOUTH", {11, 0}}});
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);  // written as the unit ends
  UnitProcess unit({}, sDir);
  unsetenv("CORVAN_SCREENSHOT");
  keypad.bootToSimulator(unit);

  // Not yet taking part: the hash comparison counts, then the set-up menu; full participation finds the box changed
  // and offers the sync menu with all four rows, whose first merges.
  ASSERT_TRUE(unit.waitForLine("link sync: hash comparison: 16 waypoints and 3 routes only here, 6 and 2 only on the link"))
      << unit.out();
  ASSERT_TRUE(unit.waitForLine("link: view state 9 set")) << unit.out();
  ASSERT_TRUE(tapUntilMore(keypad, unit, kRight, "link: view state 10 set")) << unit.out();
  ASSERT_TRUE(tapUntilMore(keypad, unit, kRight, "link sync: run of mode 3 started (here, full)")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("link sync: run of mode 3 done")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("link: view state 8 set")) << unit.out();
  EXPECT_EQ(lastSetting(unit, "SGNC"), "0");
  EXPECT_EQ(lastSetting(unit, "CNLC"), "1");
  // What the comparison counted on each side is what went across.
  const std::vector<COLOR> merged = shownWith(unit, "16 Waypoints added to Ravendor");
  for (const char *pcLine : {"6 Waypoints added to Unit", "2 Routes added to Unit", "3 Routes added to Ravendor"}) {
    EXPECT_TRUE(textShown(merged, pcLine, std_11x14_font_def_ptr)) << pcLine;
  }

  // Out of sharing and in again: nothing changed since, so full participation would resume without a run; a
  // receive of the box's data once runs, and finds nothing new.
  ASSERT_TRUE(tapUntilMore(keypad, unit, kExit, "link: view state 11 set")) << unit.out();
  ASSERT_TRUE(tapUntilMore(keypad, unit, kExit, "link: view state 1 set")) << unit.out();
  ASSERT_NO_FATAL_FAILURE(ravendorMenu(keypad, unit, "Stop Participating", "key CNLC = 4 "));
  ASSERT_NO_FATAL_FAILURE(ravendorMenu(keypad, unit, "Start Participating", "link sync: run of mode 8 started"));
  // Every waypoint is on both sides now. (Routes are hashed over their points' slot numbers, which differ between
  // the unit and the box, so their counts say little.)
  ASSERT_TRUE(unit.waitForNext("link sync: hash comparison: ", TEST_scaledMs(30000))) << unit.out();
  const size_t at = unit.out().rfind("link sync: hash comparison: ");
  int anUnique[4] = {-1, -1, -1, -1};
  ASSERT_EQ(std::sscanf(unit.out().c_str() + at, "link sync: hash comparison: %d waypoints and %d routes only here, %d and %d",
                        &anUnique[0], &anUnique[1], &anUnique[2], &anUnique[3]), 4);
  EXPECT_EQ(anUnique[0], 0);
  EXPECT_EQ(anUnique[2], 0);
  ASSERT_TRUE(unit.waitForNext("link: view state 9 set", TEST_scaledMs(30000))) << unit.out();
  ASSERT_TRUE(toRow(keypad, unit, 2, 4)) << unit.out();
  ASSERT_TRUE(tapUntilMore(keypad, unit, kRight, "link sync: run of mode 2 started (here, once)")) << unit.out();
  ASSERT_TRUE(unit.waitForLine("link sync: run of mode 2 done")) << unit.out();
  ASSERT_TRUE(unit.waitForNext("link: view state 8 set", TEST_scaledMs(30000))) << unit.out();
  shownWith(unit, "No Change in Ravendor Data");
  unit.signal(SIGTERM);
  unit.wait();

  // Both stores hold the 26 waypoints and the 5 routes, each route over the same points.
  const LinkSharedSet here = storeFiles(sDir), there = peer.store();
  EXPECT_EQ(here.waypoints.size(), 26u);
  EXPECT_EQ(here.waypoints, there.waypoints);
  EXPECT_EQ(here.routes.size(), 5u);
  EXPECT_EQ(here.routes, there.routes);
  // The results boxes over the status screen: the merge's counts, then the receive that changed nothing, in the
  // last picture the unit wrote.
  vExpectGoldenPixels(merged.data() + kPanel, kPanelW, kPanelH, 800, "link_unit_merged");
  const std::vector<COLOR> last = screen(sShot);
  vExpectGoldenPixels(last.data() + kPanel, kPanelW, kPanelH, 800, "link_unit_unchanged");
}

}  // namespace
