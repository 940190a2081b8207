// Export to the card: the file set that replaces an earlier export only when complete, the waypoint file's
// records, and the selection gathered under its own root.
#include <gtest/gtest.h>

#include "../nav_fixture.h"
#include "nav_card_fixture.h"
#include "navdata/spaces/nav_data_space.h"
#include "navmgr/manager/nav_group_later.h"
#include "golden.h"
#include "golden.h"
#include "run_apart.h"

TEST_RUN_APART(ExportTest);

namespace {

// Records of a parsed file: index in the file -> field -> value.
std::map<int, std::map<std::string, std::string>> records(const std::string &sFile) {
  std::map<int, std::map<std::string, std::string>> out;
  for (const auto &[key, value] : NAVTEST_parseRecords("card", sFile)) {
    const size_t uDot = key.find('.');
    if (uDot == std::string::npos) continue;
    out[std::stoi(key.substr(0, uDot))][key.substr(uDot + 1)] = value;
  }
  return out;
}

class ExportTest : public NavCardTest {
 protected:
  // Tracks 0 and 7 (1-6 added and deleted again), two waypoints, a route and a path.
  void vSmallStore() {
    for (int i = 0; i < 8; ++i) addTrack(("T" + std::to_string(i)).c_str(), 40, 0, 100 + i, root());
    for (U32 i = 1; i < 7; ++i) T_NAV_vDeleteTrack(i, TRUE);
    const U16 a = addWaypoint(waypoint("Alpha", 10, 20), root());
    const U16 b = addWaypoint(waypoint("Bravo", 30, 40), root());
    addRoute("R1", {a, b}, 77, root());
    addWendrix(*wendrix("P1", 5, 9), root());
  }

  // An earlier export with a file the new one has no counterpart for, a stray file and a hidden one.
  void vEarlierExport() {
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    ASSERT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
    std::ofstream(card("012.QX")) << "old track";
    std::ofstream(card("notes.txt")) << "x";
    std::ofstream(card(".keep")) << "hidden";
  }
};

TEST_F(ExportTest, FullExportReplacesTheFolderAndWritesNoTrackOrTemporaryWaypointRecords) {
  vSmallStore();
  WAYPOINT temp = waypoint("Temp", 1, 1, false, WP_STATUS_TEMPORARY);
  T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  std::filesystem::create_directories(folder());
  std::ofstream(card("012.QX")) << "old track";
  std::ofstream(card("notes.txt")) << "x";
  std::ofstream(card(".keep")) << "hidden";

  T_NAV_DATA_vExportAllTracksWaypointsRoutes();

  EXPECT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
  EXPECT_EQ(folderNames(), (std::set<std::string>{".keep", "000.QX", "007.QX", "DATA.QWR", "DATA.QWT"}));
  const auto qwr = records(card("DATA.QWR"));
  ASSERT_FALSE(qwr.empty());
  int nSlots = 0, nRoutes = 0;
  for (const auto &[n, r] : qwr) {
    ASSERT_NE(r.at("type"), "1");
    if (r.at("type") == "2") {
      ++nSlots;
      EXPECT_TRUE(r.at("status") == "1" || r.at("status") == "3" || r.at("status") == "16" || r.at("status") == "17")
          << "record " << n << " status " << r.at("status");
    } else {
      EXPECT_EQ(r.at("type"), "3");
      ++nRoutes;
    }
  }
  EXPECT_EQ(nSlots, 5);  // root header, its two bodies, two waypoints
  EXPECT_EQ(nRoutes, 1);
  const auto track7 = records(card("007.QX"));
  ASSERT_EQ(track7.size(), 1u);
  EXPECT_EQ(track7.at(0).at("index"), "7");
  EXPECT_EQ(track7.at(0).at("name"), "T7");
  EXPECT_EQ(records(card("DATA.QWT")).at(0).at("size"), "3080");
}

// The earlier export stays whole when the new one cannot be completed, and no temporary is left.
TEST_F(ExportTest, FailedExportKeepsTheEarlierOneWhole) {
  vSmallStore();
  ASSERT_NO_FATAL_FAILURE(vEarlierExport());
  const auto before = snapshot();
  addWaypoint(waypoint("Charlie", 50, 60), root());  // the new export differs

  struct Case {
    const char *pcWhat;
    std::function<void()> fnBreak;
  };
  const U64 u64Used = [&] {
    U64 n = 0;
    for (const auto &[name, data] : before) n += data.size();
    return n;
  }();
  const U64 u64Track = bytes(card("000.QX")).size();
  const Case cases[] = {
      // Room for the waypoint file and the first track file beside the old set, not for the second track.
      {"card fills up during the second track file",
       [&] { HOST_CARD_vSetSize(0, u64Used + bytes(card("DATA.QWR")).size() + 64 + u64Track + u64Track / 2); }},
      // The new set alone would fit where the old one is; both together do not.
      {"room only once the old files are gone", [&] { HOST_CARD_vSetSize(0, u64Used + u64Track / 2); }},
      {"waypoint file cannot be made", [&] { std::filesystem::create_directory(card("DATA.QWR.NEW")); }},
      {"path file cannot be made while there are paths",
       [&] { std::filesystem::create_directory(card("DATA.QWT.NEW")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcWhat);
    NAV_ALARM_vResetForTest();
    c.fnBreak();
    T_NAV_DATA_vExportAllTracksWaypointsRoutes();
    EXPECT_EQ(note(), "Export to MMC/SD card failed.");
    EXPECT_EQ(snapshot(), before);  // the directory that blocked a file is no file
    HOST_CARD_vSetSize(0, 0);
    std::filesystem::remove(card("DATA.QWR.NEW"));
    std::filesystem::remove(card("DATA.QWT.NEW"));
  }
  T_NAV_DATA_vExportAllTracksWaypointsRoutes();
  EXPECT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
  EXPECT_EQ(folderNames(), (std::set<std::string>{".keep", "000.QX", "007.QX", "DATA.QWR", "DATA.QWT"}));
}

// Without paths there is nothing to lose: a path file that cannot be made is left out.
TEST_F(ExportTest, APathFileThatCannotBeMadeIsLeftOutWithoutPaths) {
  const U16 a = addWaypoint(waypoint("Alpha", 10, 20), root());
  addRoute("R1", {a}, 77, root());
  std::filesystem::create_directories(card("DATA.QWT.NEW"));
  T_NAV_DATA_vExportAllTracksWaypointsRoutes();
  EXPECT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
  EXPECT_EQ(folderNames(), (std::set<std::string>{"DATA.QWR", "DATA.QWT.NEW"}));
}

// The selection's space cannot be had while every block large enough for its waypoint array is taken.
TEST_F(ExportTest, NoMemoryForTheSelectionFailsTheExport) {
  const U16 a = addWaypoint(waypoint("Alpha", 10, 20), root());
  ASSERT_NO_FATAL_FAILURE(vEarlierExport());
  const auto before = snapshot();
  NAV_GROUP_vSetExportSelection({a});
  std::vector<void *> aHeld;
  while (void *p = H_MEMORY_pvMallocNoWait(NAV_SPACE_WAYPOINTS * sizeof(WAYPOINT))) aHeld.push_back(p);
  T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
  for (void *p : aHeld) H_MEMORY_vFree(p);
  EXPECT_EQ(note(), "Export to MMC/SD card failed.");
  EXPECT_EQ(snapshot(), before);
  T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
  EXPECT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
}

TEST_F(ExportTest, WithoutAWritableCardNothingIsWritten) {
  HOST_CARD_vRemove(0);
  advanceUntil([] { return csd(FCID("CSD0")) == FALSE; });
  T_NAV_DATA_vExportAllTracksWaypointsRoutes();
  EXPECT_EQ(note(), "Export to MMC/SD card failed.");
  T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
  EXPECT_EQ(note(), "Export to MMC/SD card failed.");
}

// A selection of one route (points 4 and 9), the route's point 9 selected before it, a track of another unit
// and a recorded path.
TEST_F(ExportTest, SelectedExportGathersTheSelectionUnderItsOwnRoot) {
  std::vector<U16> slots;
  for (int i = 0; i < 10; ++i) {
    slots.push_back(addWaypoint(waypoint(("W" + std::to_string(i)).c_str(), 100 * i, -50 * i), root()));
  }
  const U16 u16Route = addRoute("Harbour", {slots[4], slots[9]}, 99, root());
  const U16 u16Track = addTrack("Mine", 10, 0, 5, root());
  const U16 u16Wendrix = addWendrix(*wendrix("Path", 4, 3), root());
  addWendrix(*wendrix("Path2", 4, 8), root());  // takes index 1, so the selected one keeps its own index 2
  const U16 u16Selected = addWendrix(*wendrix("Path3", 6, 12), root());
  const U16 u16ForeignTrack = static_cast<U16>(NAV_LINK_TRACK | ((T_NAV_GROUP_DATA_u16Getu7UnitID() + 0x40) & 0x17C0) | u16Track);
  NAV_GROUP_vSetExportSelection({slots[9], static_cast<U16>(NAV_LINK_ROUTE | u16Route), u16ForeignTrack,
                                      static_cast<U16>(NAV_LINK_WENDRIX | u16Selected)});
  (void)u16Wendrix;

  T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();

  EXPECT_EQ(note(), "Nav data successfully exported to MMC/SD card.");
  EXPECT_EQ(folderNames(), (std::set<std::string>{"DATA.QWR", "DATA.QWT"}));  // no track: another unit's
  {
    NAV_LOCK lock;
    EXPECT_EQ(T_NAV_pGetWendrixHeader(u16Selected)->u32MMCToWendrixId, u16Selected);
  }
  const auto qwr = records(card("DATA.QWR"));
  std::map<std::string, std::map<std::string, std::string>> byName;
  std::vector<std::map<std::string, std::string>> bodies;
  const std::map<std::string, std::string> *pRoute = nullptr;
  for (const auto &[n, r] : qwr) {
    if (r.count("name") != 0 && r.at("type") == "2") byName[r.at("name")] = r;
    if (r.at("type") == "2" && r.at("status") == "17") bodies.push_back(r);
    if (r.at("type") == "3") pRoute = &r;
  }
  ASSERT_EQ(byName.count("Home"), 1u);
  EXPECT_EQ(byName["Home"].at("status"), "16");
  EXPECT_EQ(byName["Home"].at("index"), "0");
  EXPECT_EQ(byName["Home"].at("parent"), "65535");
  EXPECT_EQ(byName["Home"].at("first_body"), "49153");  // 0xC001
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0].at("index"), "1");
  EXPECT_EQ(bodies[0].at("next"), "53247");  // 0xCFFF
  EXPECT_EQ(bodies[1].at("index"), "2999");
  EXPECT_EQ(bodies[1].at("not_shared"), "1");
  // Exactly the two points, W9 copied once: the route's point reuses the copy selected before it.
  EXPECT_EQ(byName.size(), 3u);
  ASSERT_EQ(byName.count("W4"), 1u);
  ASSERT_EQ(byName.count("W9"), 1u);
  ASSERT_NE(pRoute, nullptr);
  EXPECT_EQ(pRoute->at("name"), "Harbour");
  EXPECT_EQ(pRoute->at("count"), "2");
  EXPECT_EQ(pRoute->at("link0"), byName["W4"].at("index"));
  EXPECT_EQ(pRoute->at("link1"), byName["W9"].at("index"));
  // The root's body holds W9, the route and the path.
  std::set<std::string> items;
  for (int i = 0; i < 12; ++i) items.insert(bodies[0].at("item" + std::to_string(i)));
  EXPECT_EQ(items.count(byName["W9"].at("index")), 1u);
  EXPECT_EQ(items.count(std::to_string(NAV_LINK_ROUTE | std::stoi(pRoute->at("index")))), 1u);
  const auto qwt = records(card("DATA.QWT"));
  ASSERT_EQ(qwt.size(), 1u);
  EXPECT_EQ(qwt.at(0).at("name"), "Path3");
  EXPECT_EQ(items.count(std::to_string(NAV_LINK_WENDRIX | std::stoi(qwt.at(0).at("index")))), 1u);
}

}  // namespace

namespace {

// The waiting boxes of the export (text centred) and of the import (text left-justified): 533 pixels wide,
// 11 x 14 font, 2 pixels between lines, centred on the screen.
TEST(CardBoxTest, SavingAndLoadingBoxes) {
  TestBitmap screen(800, 480, 0x1234);
  T_NAV_DATA_vDrawSavingMessage(screen.p(), nullptr);
  vExpectGolden(&screen.bitmap, "saving_box");
  TestBitmap loading(800, 480, 0x1234);
  T_NAV_DATA_vDrawLoadingMessage(loading.p(), nullptr);
  vExpectGolden(&loading.bitmap, "loading_box");
}

}  // namespace
