// The group manager in the running unit: opened from the "Nav" tab's "Waypoints, Routes, Tracks" over a store made
// here (the root "Home" holding "Lake" with three waypoints and a route of two), it lists, enters "Lake" and browses;
// EXIT twice closes it. The data directory's settings say this version already ran with grouped data, so the unit
// keeps the tree it finds instead of filing everything into the root. Then the manager's whole key run on one data
// directory, a group hidden from the chart, and two units passing a store on through a memory card.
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
#include "chartlib/nav/nv_navig.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/tracks/nav_tracks.h"
#include "draw/fonts.h"
#include "ui/menu/dialog.h"
#include "view/view.h"
#include "settings/nvram.h"
#include "settings/version.h"
#include "unit_card.h"
#include "unit_keypad.h"
#include "../../nav/unit_screen.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include "test_paths.h"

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
    ASSERT_NO_FATAL_FAILURE(writeRanThisVersion());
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
  // The settings files of a unit that already ran this version with grouped data: the format version, 'SFVR'
  // and equal 'SAGS' and 'SAGE'. Without them the unit treats the store as one from before groups.
  // With a unit identity, the unit's tracks are linked under it ('SUID').
  void writeRanThisVersion(const std::string &sDir = "", U32 u32UnitId = 0, const std::vector<NVR_ENTRY> &more = {}) {
    const std::string sScratch = TEST_dataDirectory() + "/nvr-scratch";
    H_NVRAM_vSetDirectoriesForTest((sDir.empty() ? m_sDir : sDir).c_str(), sScratch.c_str());
    ASSERT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
    for (const NVR_ENTRY &e : {NVR_ENTRY{FCID("NVER"), {NVR_VERSION}}, NVR_ENTRY{FCID("SFVR"), {VERSION_NUMBER}},
                               NVR_ENTRY{FCID("SAGS"), {600}}, NVR_ENTRY{FCID("SAGE"), {600}}}) {
      EXPECT_TRUE(H_NVRAM_bWriteFCID(&e));
    }
    if (u32UnitId != 0) {
      const NVR_ENTRY e{FCID("SUID"), {u32UnitId}};
      EXPECT_TRUE(H_NVRAM_bWriteFCID(&e));
    }
    for (const NVR_ENTRY &e : more) EXPECT_TRUE(H_NVRAM_bWriteFCID(&e));
    EXPECT_TRUE(H_NVRAM_bFlashWriteBack());
    H_NVRAM_vSetDirectoriesForTest(nullptr, nullptr);
  }
  // The simulator chosen in the start-up menu, past the disclaimer and the quick set-up, then the main menu's
  // "Nav" tab and its "Waypoints, Routes, Tracks" item.
  void openManager(UnitProcess &unit, bool bFresh = true, const char *pcItem = "Waypoints, Routes, Tracks",
                   const char *pcOpened = "group manager open") {
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
    if (bFresh) {
      ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
      for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    }
    ASSERT_TRUE(TEST_openMainMenu(unit, [&](unsigned short u16Key) { tap(u16Key); })) << unit.out();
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
    ASSERT_TRUE(TEST_stepMenuTo(unit, [&] { tap(kDown); }, pcItem)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, pcOpened)) << unit.out();
  }
  static bool lastScreenHas(const UnitProcess &unit, int nLayer) { return TEST_bLastScreenHas(unit.out(), nLayer); }
  // The screenshot's left column (bars, list and path line, x 160-479) shows what the manager draws now in its
  // state; on a difference both pictures are kept under the name.
  static void expectManagerShown(const std::string &sShot, const std::string &sName) {
    std::vector<COLOR> shot;
    U32 wPx = 0, hPx = 0;
    ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &wPx, &hPx));
    ASSERT_EQ(wPx, 800u);
    constexpr COLOR kUntouched = 0x0841;
    TestBitmap bmp(800, 480, kUntouched);
    WINDOW_SPECIFICATION spec{};
    T_NAV_GROUP_vRender(bmp.p(), &spec);
    int nDiffer = 0;
    for (PIXEL y = 0; y < 480; ++y) {
      for (PIXEL x = 160; x <= 479; ++x) {
        const COLOR got = shot[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)];
        if (bmp.at(x, y) == kUntouched) continue;
        if (got != bmp.at(x, y) && nDiffer++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(nDiffer, 0);
    if (nDiffer != 0) {
      std::filesystem::copy_file(sShot, sName + "_unit.shot.png", std::filesystem::copy_options::overwrite_existing);
      PNG_bWriteRgb565((sName + "_unit.local.png").c_str(), G_BITMAP_pcolPixels(bmp.p()), 800, 480,
                       bmp.p()->__u32PixelWidthOfBuffer);
    }
  }
  // From the manager's list to its options bar, whose menu opens at "New".
  void toOptionsMenu(UnitProcess &unit) {
    ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"New\"")) << unit.out();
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
  // The root lists "Lake" alone, highlighted: its menu, "Open"; then down to the second waypoint.
  ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Open\"")) << unit.out();
  tap(kRight);
  ASSERT_TRUE(unit.waitForNext("menu: \"Open\" chosen", 10000)) << unit.out();
  tap(kDown);
  ASSERT_TRUE(unit.waitForNext("group manager: row 1 of the page highlighted", 10000)) << unit.out();
  tap(kDown);
  ASSERT_TRUE(unit.waitForNext("group manager: row 2 of the page highlighted", 10000)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // The same state here, reached with the same keys over the store the unit loaded.
  open();
  ASSERT_EQ(names(), (std::vector<std::string>{"Lake"}));
  ASSERT_TRUE(cursor(CURSOR_EAST));
  ASSERT_TRUE(cursor(CURSOR_EAST));
  ASSERT_EQ(path(), (std::vector<std::string>{"Home", "Lake"}));
  ASSERT_EQ(names(), (std::vector<std::string>{"RT001", "WP001", "WP002", "WP003"}));
  ASSERT_TRUE(cursor(CURSOR_SOUTH));
  ASSERT_TRUE(cursor(CURSOR_SOUTH));
  char acName[24];
  ASSERT_STREQ(NAV_GROUP_pcItemName(highlightedLink(), acName, sizeof acName), "WP002");
  ASSERT_NO_FATAL_FAILURE(expectManagerShown(sShot, "manager"));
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


// The fields of record files, read by the store's independent parser: "N.field" = value.
std::map<std::string, std::string> parseRecords(const std::vector<std::string> &files) {
  const std::string sParser =
      (std::filesystem::path(CORVAN_TEST_DATA).parent_path().parent_path().parent_path() / "navdata" / "data" /
       "nav_records.py").string();
  std::string sCommand = "python3 " + sParser + " flash";
  for (const std::string &s : files) sCommand += " '" + s + "'";
  std::map<std::string, std::string> fields;
  FILE *pPipe = popen((sCommand + " 2>&1").c_str(), "r");
  if (pPipe == nullptr) return fields;
  char acLine[512];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::string sLine(acLine);
    if (!sLine.empty() && sLine.back() == '\n') sLine.pop_back();
    const size_t at = sLine.find('=');
    fields[at == std::string::npos ? "error" : sLine.substr(0, at)] = at == std::string::npos ? sLine : sLine.substr(at + 1);
  }
  pclose(pPipe);
  return fields;
}

// Signed degrees of a position text "N 45\xBA30.500'".
double degrees(const std::string &sText) {
  const size_t at = sText.find('\xBA');
  if (sText.size() < 3 || at == std::string::npos) return 1000.0;
  double d = std::atof(sText.substr(2, at - 2).c_str()) + std::atof(sText.substr(at + 1).c_str()) / 60.0;
  return sText[0] == 'S' || sText[0] == 'W' ? -d : d;
}

class EditorUnitRun : public ManagerUnitRun {
 protected:
  void SetUp() override {
    ManagerUnitRun::SetUp();
    // A fresh data directory: no store and no settings.
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs", "nvr_entries.dat", "nvr_statbit.dat"}) {
      std::filesystem::remove_all(std::filesystem::path(m_sDir) / pcDir);
    }
  }
  // The empty root has the focus on the options bar: Options, New, New Waypoint.
  void newWaypointWindow(UnitProcess &unit) {
    ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"New\"")) << unit.out();
    tap(kRight);
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("edit window \"Create New Waypoint\" open", 10000)) << unit.out();
  }
  // POWER held until the unit says it powers down, then let go: the unit stores and stops.
  void powerDown(UnitProcess &unit) {
    ASSERT_TRUE(write(kPower, 1));
    EXPECT_TRUE(unit.waitForNext("keyboard: power down", 20000)) << unit.out();
    ASSERT_TRUE(write(kPower, 0));
    EXPECT_EQ(unit.wait(), 10);
  }
  // The own waypoint records (status 1) of the data directory and the root's chain, as parsed.
  struct Stored {
    std::map<std::string, std::string> fields;
    std::vector<std::string> waypoints;  // "N." prefixes
  };
  Stored stored() {
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(m_sDir) / "wpts")) {
      files.push_back(entry.path().string());
    }
    Stored st;
    st.fields = parseRecords(files);
    for (size_t n = 0; st.fields.count(std::to_string(n) + ".status"); ++n) {
      if (st.fields[std::to_string(n) + ".status"] == "1") st.waypoints.push_back(std::to_string(n) + ".");
    }
    return st;
  }
  // Whether the root's shared chain holds the slot.
  static bool inRootChain(Stored &st, const std::string &sSlot) {
    std::map<std::string, std::string> &f = st.fields;
    std::string sBody;
    for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
      const std::string at = std::to_string(n) + ".";
      if (f[at + "status"] == "16" && f[at + "parent"] == "65535") sBody = f[at + "first_body"];
    }
    for (int nHop = 0; nHop < 300 && !sBody.empty() && sBody != "65535"; ++nHop) {
      std::string sNext;
      for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
        const std::string at = std::to_string(n) + ".";
        if (f[at + "status"] != "17" || std::stoi(f[at + "index"]) != (std::stoi(sBody) & 0x0FFF)) continue;
        for (int i = 0; i < 12; ++i) {
          if (f[at + "item" + std::to_string(i)] == sSlot) return true;
        }
        sNext = f[at + "next"];
      }
      sBody = sNext;
    }
    return false;
  }
  // The "N." prefix of the record of this name and status ("" when none).
  static std::string slotOf(Stored &st, const char *pcName, const char *pcStatus) {
    for (size_t n = 0; st.fields.count(std::to_string(n) + ".status"); ++n) {
      const std::string a = std::to_string(n) + ".";
      if (st.fields[a + "status"] == pcStatus && st.fields[a + "name"] == pcName) return a;
    }
    return std::string();
  }
  // Whether a body of the group (its "N." prefix) links the slot.
  static bool groupLinks(Stored &st, const std::string &sGroup, const std::string &sSlot) {
    std::map<std::string, std::string> &f = st.fields;
    const int nBody = std::stoi(f[sGroup + "first_body"]) & 0x0FFF;
    for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
      const std::string a = std::to_string(n) + ".";
      if (f[a + "status"] != "17" || std::stoi(f[a + "index"]) != nBody) continue;
      for (int i = 0; i < 12; ++i) {
        if (f[a + "item" + std::to_string(i)] == sSlot) return true;
      }
    }
    return false;
  }
  // The tree the key run leaves after its group stage, made here from the stored records: Home holding XP001
  // (unless moved), GP001 holding XP001, GP002 holding it once moved.
  void mirrorTree(Stored &st, bool bMoved) {
    const std::string sXp = slotOf(st, "XP001", "1"), sGp1 = slotOf(st, "GP001", "16"), sGp2 = slotOf(st, "GP002", "16");
    ASSERT_FALSE(sXp.empty() || sGp1.empty() || sGp2.empty()) << st.fields["error"];
    std::map<std::string, std::string> &f = st.fields;
    const auto number = [&](const std::string &sField) { return static_cast<U32>(std::stoul(f[sField])); };
    NAV_vClearTables();
    NAV_GROUP_vReset();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    const U16 xp = addWaypoint(bMoved ? 0xFFFF : root, "XP001", std::stoi(f[sXp + "x"]), std::stoi(f[sXp + "y"]),
                               static_cast<U8>(number(sXp + "icon")), number(sXp + "datetime"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(addGroup(root, "GP001", false, false, number(sGp1 + "datetime")), xp));
    const U16 gp2 = addGroup(root, "GP002", false, false, number(sGp2 + "datetime"));
    if (bMoved) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(gp2, xp));
    }
    NAV_GROUP_vResetState();
  }
  // The row the manager lists the item in when it opens on Home over the mirrored tree.
  int rootRow(Stored &st, bool bMoved, const char *pcName) {
    mirrorTree(st, bMoved);
    open();
    const std::vector<std::string> rows = names();
    T_NAV_GROUP_vExitMainWindow();
    NAV_GROUP_vResetState();
    const auto it = std::find(rows.begin(), rows.end(), pcName);
    EXPECT_NE(it, rows.end()) << pcName;
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  }
  // The simulator's clock ('IDTM', seconds) as last logged; -1 before any.
  static long lastClock(const UnitProcess &unit) {
    const size_t at = unit.out().rfind("key IDTM = ");
    return at == std::string::npos ? -1 : std::atol(unit.out().c_str() + at + 11);
  }
  // Waits until the simulator's clock reads the time; its last reading.
  static long clockAt(UnitProcess &unit, long nTime) {
    for (int n = 0; n < 60 && lastClock(unit) < nTime; ++n) unit.waitForNext("key IDTM = ", 5000);
    return lastClock(unit);
  }
  // Stage 4: XP001 moved from Home into GP002 with its "Move" and the lower bar's "Paste here". The run ends on
  // GP002's list 3 s of the unit's clock after the paste, drawn again without the note; GP002 links XP001, the
  // root no longer does, GP001 still does, and the record is the same. The picture's left column against GP002
  // drawn here with XP001 highlighted.
  void moveStage() {
    Stored before = stored();
    const int nXp = rootRow(before, false, "XP001"), nGp2 = rootRow(before, false, "GP002");
    if (HasFatalFailure()) return;
    ASSERT_GE(nXp, 0);
    ASSERT_GE(nGp2, 0);
    const std::string sShot = m_sDir + "/move.png";
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", "CMNU,IDTM", 1);
    {
      UnitProcess unit({"quit_sec", "300"}, m_sDir);
      unsetenv("CORVAN_SCREENSHOT");
      setenv("CORVAN_LOG_KEYS", "CMNU", 1);
      openManager(unit, false);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
      for (int i = 1; i <= nXp; ++i) {
        ASSERT_TRUE(tapUntil(unit, kDown, "group manager: row " + std::to_string(i) + " of the page highlighted")) << unit.out();
      }
      ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Edit\"")) << unit.out();
      for (int i = 0; i < 4; ++i) tap(kDown);  // Delete, Duplicate, Save As, Move
      ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"Move\" chosen")) << unit.out();
      for (int i = 1; i <= nGp2; ++i) {
        ASSERT_TRUE(tapUntil(unit, kDown, "group manager: row " + std::to_string(i) + " of the page highlighted")) << unit.out();
      }
      // Right opens GP002; it is empty, so the focus goes to the lower bar, whose "Paste here" the next Right takes.
      ASSERT_TRUE(tapUntil(unit, kRight, "navigation note \"Total 1 items moved.\"", 5000)) << unit.out();
      // The clock last logged may be up to a second old: four more make at least three after the paste.
      const long nPaste = lastClock(unit);
      ASSERT_GE(nPaste, 0) << unit.out();
      ASSERT_GE(clockAt(unit, nPaste + 4), nPaste + 4) << unit.out();
      // The note's two ticks are over by then: the screen is taken once it is drawn without it.
      ASSERT_TRUE(waitForScreen(unit, ALARM_LAYER, false)) << unit.out();
      ASSERT_TRUE(lastScreenHas(unit, NAV_GROUP_MAIN_LAYER)) << unit.out();
      unit.signal(SIGTERM);
      EXPECT_EQ(unit.wait(), 2);
    }
    Stored after = stored();
    std::map<std::string, std::string> &f = after.fields;
    const std::string sXp = slotOf(after, "XP001", "1"), sXpBefore = slotOf(before, "XP001", "1");
    const std::string sGp1 = slotOf(after, "GP001", "16"), sGp2 = slotOf(after, "GP002", "16");
    ASSERT_FALSE(sXp.empty());
    ASSERT_FALSE(sGp1.empty());
    ASSERT_FALSE(sGp2.empty());
    for (const char *pcField : {"index", "x", "y", "datetime", "icon", "status", "depth", "not_shared"}) {
      if (before.fields.count(sXpBefore + pcField)) {
        EXPECT_EQ(f[sXp + pcField], before.fields[sXpBefore + pcField]) << pcField;
      }
    }
    EXPECT_TRUE(groupLinks(after, sGp2, f[sXp + "index"])) << "GP002 does not link XP001";
    EXPECT_TRUE(groupLinks(after, sGp1, f[sXp + "index"])) << "GP001 lost XP001";
    EXPECT_FALSE(inRootChain(after, f[sXp + "index"]));
    // The screen's left column against GP002 drawn here with XP001 highlighted.
    ASSERT_NO_FATAL_FAILURE(mirrorTree(after, true));
    open();
    U16 gp2 = 0xFFFF;
    for (U16 v : list()) {
      char ac[24];
      if (std::string(NAV_GROUP_pcItemName(v, ac, sizeof ac)) == "GP002") gp2 = v;
    }
    ASSERT_NE(gp2, 0xFFFF);
    T_NAV_GROUP_bEnterGroup(root, gp2);
    T_NAV_GROUP_vOpenDirectory(0);
    s().s_InputState = STATE_ITEM_LIST;
    char acName[24];
    ASSERT_STREQ(NAV_GROUP_pcItemName(highlightedLink(), acName, sizeof acName), "XP001");
    ASSERT_NO_FATAL_FAILURE(expectManagerShown(sShot, "move"));
    T_NAV_GROUP_vExitMainWindow();
    NAV_GROUP_vResetState();
  }
  // Stage 5: XP001, now in GP001 and GP002, deleted everywhere from GP002's list: its menu, Delete, "All
  // Instances", Yes. No body links it, its slot is free and its file is gone from the waypoint directory.
  void deleteStage() {
    Stored before = stored();
    const std::string sXpAt = slotOf(before, "XP001", "1");
    ASSERT_FALSE(sXpAt.empty());
    const std::string sXp = before.fields[sXpAt + "index"];
    const std::filesystem::path file = std::filesystem::path(m_sDir) / "wpts" / sXp;
    ASSERT_TRUE(std::filesystem::exists(file));
    const int nGp2 = rootRow(before, true, "GP002");
    if (HasFatalFailure()) return;
    ASSERT_GE(nGp2, 0);
    {
      UnitProcess unit({"quit_sec", "300"}, m_sDir);
      openManager(unit, false);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
      for (int i = 1; i <= nGp2; ++i) {
        ASSERT_TRUE(tapUntil(unit, kDown, "group manager: row " + std::to_string(i) + " of the page highlighted")) << unit.out();
      }
      ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Open\"")) << unit.out();
      tap(kRight);
      ASSERT_TRUE(unit.waitForNext("menu: \"Open\" chosen", 10000)) << unit.out();
      // XP001 alone, highlighted: its menu, Edit, down to Delete, its submenu at "Selected", down to "All
      // Instances", then Yes.
      ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Edit\"")) << unit.out();
      tap(kDown);
      tap(kRight);
      tap(kDown);
      ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: box queued \"Delete All Waypoint Instances?\"")) << unit.out();
      ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Delete All Waypoint Instances?\"")) << unit.out();
      // GP002 is empty then: EXIT goes to the options bar, if the list had it, and closes the manager.
      ASSERT_TRUE(tapUntil(unit, kExit, "group manager closed", 3000)) << unit.out();
      powerDown(unit);
    }
    Stored after = stored();
    std::map<std::string, std::string> &f = after.fields;
    for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
      const std::string at = std::to_string(n) + ".";
      EXPECT_FALSE(f[at + "index"] == sXp && f[at + "status"] != "0") << "slot " << sXp << " still in use";
      if (f[at + "status"] != "17") continue;
      for (int i = 0; i < 12; ++i) EXPECT_NE(f[at + "item" + std::to_string(i)], sXp) << "body " << f[at + "index"];
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(slotOf(after, "XP001", "1").empty());
    EXPECT_FALSE(slotOf(after, "GP001", "16").empty());
    EXPECT_FALSE(slotOf(after, "GP002", "16").empty());
  }
  // The unit's store made here instead of the one ManagerUnitRun made: an empty root, then fnBuild's items, the
  // files copied into the unit's data directory.
  void storeForTheUnit(const std::function<void()> &fnBuild) {
    const std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(data / pcDir);
      std::filesystem::remove_all(std::filesystem::path(m_sDir) / pcDir);
    }
    NAV_vClearTables();
    NAV_GROUP_vReset();
    T_NAV_NVRAM_vInit();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    root = T_NAV_GROUP_DATA_nGetRootGroup();
    fnBuild();
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      if (std::filesystem::exists(data / pcDir)) {
        std::filesystem::copy(data / pcDir, std::filesystem::path(m_sDir) / pcDir, std::filesystem::copy_options::recursive);
      }
    }
  }
  static constexpr unsigned short kPower = 46;
  const unsigned short kUp = DD_KEYBOARD_u16CodeOfIndex(DKEY_CURSOR_UP);
  const unsigned short kLeft = DD_KEYBOARD_u16CodeOfIndex(DKEY_CURSOR_LEFT);
  const unsigned short kMark = DD_KEYBOARD_u16CodeOfIndex(DKEY_MARK);
};

// The manager's whole key run, each stage a run of its own on one fresh data directory and the records read back
// after each: (1) a new waypoint, (2) its name edited, (3) groups GP001 holding it and GP002 empty, a new route
// discarded, (4) the waypoint moved from Home into GP002, (5) all its instances deleted.
TEST_F(EditorUnitRun, KeyRunFromANewWaypointToDeletingAllItsInstances) {
  std::string sLat, sLon;
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
    ASSERT_NO_FATAL_FAILURE(newWaypointWindow(unit));
    const std::string &sOut = unit.out();
    const size_t at = sOut.rfind("waypoint editor: position ");
    ASSERT_NE(at, std::string::npos);
    const std::string sLine = sOut.substr(at + 26, sOut.find('\n', at) - at - 26);
    const size_t slash = sLine.find(" / ");
    ASSERT_NE(slash, std::string::npos) << sLine;
    sLat = sLine.substr(0, slash);
    sLon = sLine.substr(slash + 3);
    while (!sLon.empty() && (sLon.back() == '\r' || sLon.back() == ' ')) sLon.pop_back();
    for (int i = 0; i < 7; ++i) tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("waypoint 0", 10000)) << unit.out();
    powerDown(unit);
  }
  Stored first = stored();
  ASSERT_EQ(first.waypoints.size(), 1u) << first.fields["error"];
  const std::string w = first.waypoints[0];
  EXPECT_EQ(first.fields[w + "name"], "WP001");
  EXPECT_EQ(first.fields[w + "not_shared"], "0");
  EXPECT_TRUE(inRootChain(first, first.fields[w + "index"]));
  POINT pt{std::stoi(first.fields[w + "x"]), std::stoi(first.fields[w + "y"])};
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  EXPECT_NEAR(pos.lat, degrees(sLat), 0.001 / 60.0) << sLat;
  EXPECT_NEAR(pos.lon, degrees(sLon), 0.001 / 60.0) << sLon;
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
    // The list's first row, its menu, Edit.
    ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Edit\"")) << unit.out();
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("edit window \"Edit Waypoint\" open", 10000)) << unit.out();
    tap(kRight);
    tap(kUp);
    tap(kLeft);
    for (int i = 0; i < 7; ++i) tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("waypoint 0", 10000)) << unit.out();
    powerDown(unit);
  }
  Stored second = stored();
  ASSERT_EQ(second.waypoints.size(), 1u);
  const std::string v = second.waypoints[0];
  EXPECT_EQ(second.fields[v + "name"], "XP001");
  for (const char *pc : {"index", "x", "y", "datetime", "not_shared", "icon"}) {
    EXPECT_EQ(second.fields[v + pc], first.fields[w + pc]) << pc;
  }
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
    tap(kExit);  // the focus to the options bar
    ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
    // New Group "GP001", Add Items, XP001 (the row below it) added, EXIT and right to finish.
    for (const char *pcGroup : {"GP001", "GP002"}) {
      SCOPED_TRACE(pcGroup);
      ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"New\"")) << unit.out();
      tap(kRight);
      tap(kRight);
      ASSERT_TRUE(unit.waitForNext("edit window \"Create New Group\" open", 10000)) << unit.out();
      for (int i = 0; i < 3; ++i) tap(kDown);
      tap(kRight);
      ASSERT_TRUE(unit.waitForNext("group editor: new group", 10000)) << unit.out();
      if (std::string(pcGroup) == "GP001") {
        tap(kDown);
        ASSERT_TRUE(unit.waitForNext("group manager: row 1 of the page highlighted", 10000)) << unit.out();
        tap(kRight);
      }
      tap(kExit);
      ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
      tap(kRight);
    }
    tap(kDown);  // back to the list: the keys before it are done
    ASSERT_TRUE(unit.waitForNext("group manager: focus on the list", 10000)) << unit.out();
    powerDown(unit);
  }
  Stored third = stored();
  std::map<std::string, std::string> &f = third.fields;
  std::string sRoot, sGp1, sGp2, sXp;
  for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
    const std::string at = std::to_string(n) + ".";
    if (f[at + "status"] == "1" && f[at + "name"] == "XP001") sXp = at;
    if (f[at + "status"] != "16") continue;
    if (f[at + "parent"] == "65535") sRoot = at;
    if (f[at + "name"] == "GP001") sGp1 = at;
    if (f[at + "name"] == "GP002") sGp2 = at;
  }
  ASSERT_FALSE(sRoot.empty());
  ASSERT_FALSE(sGp1.empty()) << "no GP001";
  ASSERT_FALSE(sGp2.empty()) << "no GP002";
  ASSERT_FALSE(sXp.empty()) << "no XP001";
  const std::string sRootLink = std::to_string(0xC000 | std::stoi(f[sRoot + "index"]));
  EXPECT_EQ(f[sGp1 + "parent"], sRootLink);
  EXPECT_EQ(f[sGp2 + "parent"], sRootLink);
  EXPECT_EQ(f[sGp2 + "first_body"], "65535");
  const int nBody = std::stoi(f[sGp1 + "first_body"]) & 0x0FFF;
  bool bLinked = false;
  for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
    const std::string at = std::to_string(n) + ".";
    if (f[at + "status"] != "17" || std::stoi(f[at + "index"]) != nBody) continue;
    for (int i = 0; i < 12; ++i) bLinked = bLinked || f[at + "item" + std::to_string(i)] == f[sXp + "index"];
  }
  EXPECT_TRUE(bLinked) << "GP001 does not link XP001";
  EXPECT_TRUE(inRootChain(third, f[sXp + "index"]));
  EXPECT_TRUE(inRootChain(third, std::to_string(0xC000 | std::stoi(f[sGp1 + "index"]))));
  EXPECT_TRUE(inRootChain(third, std::to_string(0xC000 | std::stoi(f[sGp2 + "index"]))));
  {
    // A new route, then "Exit and Discard?" answered yes: no route file is left.
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit, false);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(toOptionsMenu(unit));
    tap(kRight);
    tap(kDown);
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("edit window \"New Route\" open", 10000)) << unit.out();
    for (int i = 0; i < 3; ++i) tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("route editor: new route", 10000)) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
    tap(kExit);
    tap(kRight);  // yes
    ASSERT_TRUE(unit.waitForNext("group manager: route edit discarded", 10000)) << unit.out();
    powerDown(unit);
  }
  const std::filesystem::path routes = std::filesystem::path(m_sDir) / "routes";
  if (std::filesystem::exists(routes)) {
    for (const auto &entry : std::filesystem::directory_iterator(routes)) ADD_FAILURE() << entry.path();
  }
  if (HasFailure()) return;
  ASSERT_NO_FATAL_FAILURE(moveStage());
  ASSERT_NO_FATAL_FAILURE(deleteStage());
}

// Home holding XP001, GP001 holding XP001, and GP002, on a unit that ran this version: a name search for "XP"
// typed with the cursor keys, then in a second run the GP001 result deleted.
class SearchUnitRun : public EditorUnitRun {
 protected:
  void SetUp() override {
    ManagerUnitRun::SetUp();
    ASSERT_NO_FATAL_FAILURE(storeForTheUnit([&] {
      const U16 xp = addWaypoint(root, "XP001", 0, 5000000);
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(addGroup(root, "GP001"), xp));
      addGroup(root, "GP002");
    }));
  }
};

// A new waypoint saved from the manager on a full flash (the unit's file-size limit set to 0 from outside, which
// fails its writes as a full flash does): the note says it was not saved and nothing is on flash. Once there is
// room it is written without another key, in the root's chain, and the next start keeps it.
TEST_F(EditorUnitRun, ANewWaypointOnAFullFlashIsShownNotSavedAndWrittenOnceThereIsRoom) {
  auto written = [&] {
    Stored st = stored();
    return st.waypoints.size() == 1 && st.fields[st.waypoints[0] + "name"] == "WP001" &&
           inRootChain(st, st.fields[st.waypoints[0] + "index"]);
  };
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
    ASSERT_TRUE(TEST_bFlashFull(unit.pid(), true));
    ASSERT_NO_FATAL_FAILURE(newWaypointWindow(unit));
    for (int i = 0; i < 7; ++i) tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("navigation note \"Waypoint WP001 Not Saved\"", 10000)) << unit.out();
    EXPECT_TRUE(stored().waypoints.empty());
    ASSERT_TRUE(TEST_bFlashFull(unit.pid(), false));
    while (!written()) ASSERT_TRUE(unit.waitForNext("written after an earlier failure", 60000)) << unit.out();
    powerDown(unit);
  }
  {
    UnitProcess unit({"quit_sec", "120"}, m_sDir);
    ASSERT_TRUE(unit.waitForLine("nav: store loaded: ")) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  EXPECT_TRUE(written());
}

TEST_F(SearchUnitRun, SearchByNameListsBothInstancesAndDeletesOne) {
  auto searchXP = [&](UnitProcess &unit) {
    ASSERT_NO_FATAL_FAILURE(toOptionsMenu(unit));
    tap(kDown);
    tap(kDown);
    tap(kRight);  // "Search By": its submenu opens at "Name"
    ASSERT_TRUE(tapUntil(unit, kRight, "edit window \"Search By Name\" open", 3000)) << unit.out();
    // 'X' and 'P' are 27 and 19 steps up from a blank; then back to the row, down to "Enter".
    // Every step must land: each waits for the unit's click.
    std::vector<unsigned short> keys = {kRight};
    keys.insert(keys.end(), 27, kUp);
    keys.push_back(kRight);
    keys.insert(keys.end(), 19, kUp);
    keys.insert(keys.end(), {kLeft, kLeft, kDown});
    for (unsigned short u16Key : keys) ASSERT_TRUE(tapHeard(unit, u16Key)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "group manager: search 0 found")) << unit.out();
  };
  const std::string sShot = m_sDir + "/search.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit);
    if (HasFatalFailure()) return;
    searchXP(unit);
    if (HasFatalFailure()) return;
    EXPECT_NE(unit.out().find("group manager: search 0 found 2"), std::string::npos) << unit.out();
    unit.signal(SIGTERM);  // the screen as it is (powering down would blank it)
    EXPECT_EQ(unit.wait(), 2);
  }
  unsetenv("CORVAN_SCREENSHOT");
  // The screenshot's list and path line against the same search drawn here over the same tree.
  Stored first = stored();
  std::string sXp;
  for (size_t n = 0; first.fields.count(std::to_string(n) + ".status"); ++n) {
    const std::string at = std::to_string(n) + ".";
    if (first.fields[at + "status"] == "1" && first.fields[at + "name"] == "XP001") sXp = at;
  }
  ASSERT_FALSE(sXp.empty());
  NAV_vClearTables();
  NAV_GROUP_vReset();
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  root = T_NAV_GROUP_DATA_nGetRootGroup();
  const U16 xp = addWaypoint(root, "XP001", 0, 5000000, static_cast<U8>(std::stoi(first.fields[sXp + "icon"])));
  const U16 gp1 = addGroup(root, "GP001");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(gp1, xp));
  addGroup(root, "GP002");
  NAV_GROUP_vResetState();
  open();
  T_NAV_GROUP_vSearchByName(0);
  ASSERT_NE(NAV_EDITWIN_pOpen(), nullptr);
  std::snprintf(NAV_EDITWIN_pOpen()->pEditFields[0].value_string, 12, "XP");
  T_NAV_GROUP_vEditWindowSaveAndExit();
  ASSERT_EQ(s().s_u16ListCount, 2);
  EXPECT_EQ(s().s_u16CurrentParentID[0], root);
  EXPECT_EQ(s().s_u16CurrentParentID[1], gp1);
  ASSERT_NO_FATAL_FAILURE(expectManagerShown(sShot, "search"));
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit, false);
    if (HasFatalFailure()) return;
    searchXP(unit);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tapUntil(unit, kDown, "group manager: row 1 of the page highlighted")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Jump To\"")) << unit.out();
    tap(kDown);
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: box queued \"Confirm deletion\"")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Confirm deletion\"")) << unit.out();
    ASSERT_TRUE(unit.waitForLine("group manager: search result")) << unit.out();
    powerDown(unit);
  }
  Stored second = stored();
  std::map<std::string, std::string> &f = second.fields;
  std::string sXp2, sGp1;
  for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
    const std::string at = std::to_string(n) + ".";
    if (f[at + "status"] == "1" && f[at + "name"] == "XP001") sXp2 = at;
    if (f[at + "status"] == "16" && f[at + "name"] == "GP001") sGp1 = at;
  }
  ASSERT_FALSE(sXp2.empty()) << "XP001 is gone";
  ASSERT_FALSE(sGp1.empty()) << "no GP001";
  EXPECT_EQ(f[sXp2 + "index"], first.fields[sXp + "index"]);
  EXPECT_TRUE(inRootChain(second, f[sXp2 + "index"]));
  const int nBody = std::stoi(f[sGp1 + "first_body"]) & 0x0FFF;
  bool bLinked = false;
  for (size_t n = 0; f.count(std::to_string(n) + ".status"); ++n) {
    const std::string at = std::to_string(n) + ".";
    if (f[at + "status"] != "17" || std::stoi(f[at + "index"]) != nBody) continue;
    for (int i = 0; i < 12; ++i) bLinked = bLinked || f[at + "item" + std::to_string(i)] == f[sXp2 + "index"];
  }
  EXPECT_FALSE(bLinked) << "GP001 still links XP001";
}

TEST_F(EditorUnitRun, MarkOpensTheIconPickerOnceSelectIsSaved) {
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), 0, P_NORMAL);
  const std::string sShot = m_sDir + "/picker.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  UnitProcess unit({"quit_sec", "300"}, m_sDir);
  // The settings window from the main menu's Nav tab.
  openManager(unit, true, "Waypoint Settings", "edit window \"Waypoint Settings\" open");
  if (HasFatalFailure()) return;
  // Down to "New Waypoint Icon", step it to "Select", down to Save.
  tap(kDown);
  tap(kDown);
  tap(kRight);
  tap(kUp);
  tap(kRight);
  tap(kRight);
  ASSERT_TRUE(unit.waitForNext("waypoint settings saved: icon 0, select on MARK", 10000)) << unit.out();
  // Back from the main menu to the chart, then MARK.
  for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
  ASSERT_TRUE(tapUntil(unit, kMark, "edit window \"New Waypoint Icon\" open")) << unit.out();
  ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  std::vector<COLOR> shot;
  U32 wPx = 0, hPx = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &wPx, &hPx));
  // The picker's title band, as drawn here, over the chart.
  NAV_GROUP_vResetState();
  H_DATABASE_bUpdateValueU32(FCID("SWDI"), 0, P_NORMAL);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  T_NAV_GROUP_vSelectWaypointIconForMark();
  POPUP_WINDOW *pPicker = s().s_pPopupWindow;
  ASSERT_NE(pPicker, nullptr);
  constexpr COLOR kUntouched = 0x0841;
  TestBitmap bmp(800, 480, kUntouched);
  pPicker->pDrawFunc(pPicker, bmp.p());
  int nDiffer = 0, nDrawn = 0;
  for (PIXEL y = 0; y < 480; ++y) {
    for (PIXEL x = 0; x < 800; ++x) {
      if (bmp.at(x, y) == kUntouched) continue;
      ++nDrawn;
      if (shot[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)] != bmp.at(x, y)) ++nDiffer;
    }
  }
  EXPECT_GT(nDrawn, 10000);
  EXPECT_EQ(nDiffer, 0);
  s_bMarkFlag = FALSE;
}


// Home holding the group "HARBOUR" with three waypoints of its own and the waypoint KW001, near the simulator's
// start, on a unit that ran this version. The group hidden with the manager's "Select Multiple and . . ."
// "Hide" takes its waypoints off the chart view; KW001 and the chart stay.
class HiddenGroupUnitRun : public EditorUnitRun {
 protected:
  // The simulated boat's start in Mercator metres, and the waypoints around it (metres east, north).
  static constexpr S32 kStartX = -117220, kStartY = 6532084;
  struct Placed {
    const char *pcName;
    S32 dx, dy;
  };
  static constexpr Placed kHidden[3] = {{"HW001", -60, 60}, {"HW002", 0, -60}, {"HW003", 60, 100}};
  static constexpr Placed kKept = {"KW001", -60, -30};
  static constexpr long kScale = 12;

  void SetUp() override {
    ManagerUnitRun::SetUp();
    ASSERT_NO_FATAL_FAILURE(storeForTheUnit([&] {
      const U16 group = addGroup(root, "HARBOUR");
      for (const Placed &w : kHidden) addWaypoint(group, w.pcName, kStartX + w.dx, kStartY + w.dy);
      addWaypoint(root, kKept.pcName, kStartX + kKept.dx, kStartY + kKept.dy);
    }));
    setenv("CORVAN_LOG_KEYS", "CMNU,CVEW,SNCS,IDTM", 1);
  }
  static long lastKey(const UnitProcess &unit, const std::string &sKey) {
    const size_t at = unit.out().rfind("key " + sKey + " = ");
    return at == std::string::npos ? -1 : std::atol(unit.out().c_str() + at + sKey.size() + 7);
  }
  // A run that ends on the chart view at the scale, three seconds of the unit's clock after it got there; its
  // picture.
  void chartRun(const std::string &sShot, bool bFresh) {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
    if (bFresh) {
      ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
      for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    }
    for (int n = 0; n < 40 && lastKey(unit, "CVEW") != CHART_VIEW_PRIORITY; ++n) {
      tap(kView);
      unit.waitForNext("key CVEW = ", 5000);
    }
    ASSERT_EQ(lastKey(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
    for (int n = 0; n < 20 && lastKey(unit, "SNCS") != kScale; ++n) {
      tap(lastKey(unit, "SNCS") > kScale ? kZoomIn : kZoomOut);
      unit.waitForNext("key SNCS = ", 5000);
    }
    ASSERT_EQ(lastKey(unit, "SNCS"), kScale) << unit.out();
    const long nNow = lastClock(unit);
    ASSERT_GE(nNow, 0) << unit.out();
    ASSERT_GE(clockAt(unit, nNow + 3), nNow + 3) << unit.out();
    ASSERT_TRUE(waitForScreen(unit, ALARM_LAYER, false)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // Where the chart wrote the waypoint's name (label colour 101): its pen positions.
  static std::vector<Pixel> labels(const Screen &shot, const char *pcName) {
    return textIn(shot, pcName, gCOLOR_pcolColorTable[101]);
  }
  static constexpr unsigned short kView = 28, kZoomIn = 106, kZoomOut = 103;
};

TEST_F(HiddenGroupUnitRun, HidingTheGroupTakesItsWaypointsOffTheChart) {
  // Run A: every waypoint on the chart, each name where the chart puts it: the names keep the waypoints'
  // offsets from KW001 at one scale, north up.
  const std::string sBefore = m_sDir + "/before.png", sAfter = m_sDir + "/after.png";
  KeepShotOnFailure keepBefore{sBefore, "hidden_group_unit.before.png"};
  ASSERT_NO_FATAL_FAILURE(chartRun(sBefore, true));
  const Screen before(screen(sBefore));
  const std::vector<Pixel> kept = labels(before, kKept.pcName);
  ASSERT_EQ(kept.size(), 1u) << "no " << kKept.pcName << " on the chart";
  EXPECT_GE(kept[0].x, 160);
  std::vector<Pixel> hidden;
  for (const Placed &w : kHidden) {
    const std::vector<Pixel> at = labels(before, w.pcName);
    ASSERT_EQ(at.size(), 1u) << "no " << w.pcName << " on the chart";
    EXPECT_GE(at[0].x, 160) << w.pcName;
    hidden.push_back(at[0]);
  }
  const double dPixelsPerMetre = (hidden[2].x - kept[0].x) / static_cast<double>(kHidden[2].dx - kKept.dx);
  EXPECT_GT(dPixelsPerMetre, 0.0);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kHidden[i].pcName);
    EXPECT_NEAR(hidden[i].x - kept[0].x, (kHidden[i].dx - kKept.dx) * dPixelsPerMetre, 2.0);
    EXPECT_NEAR(kept[0].y - hidden[i].y, (kHidden[i].dy - kKept.dy) * dPixelsPerMetre, 2.0);
  }

  // Run B: the manager's "Select Multiple and . . ." "Hide", the group's row selected, Done; the manager closed
  // and the unit powered down.
  const int nGroup = [&] {
    open();
    const std::vector<std::string> rows = names();
    T_NAV_GROUP_vExitMainWindow();
    NAV_GROUP_vResetState();
    return static_cast<int>(std::find(rows.begin(), rows.end(), "HARBOUR") - rows.begin());
  }();
  ASSERT_LT(nGroup, 2);
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    openManager(unit, false);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(toOptionsMenu(unit));
    tap(kDown);
    tap(kRight);
    ASSERT_TRUE(unit.waitForNext("menu: \"Select Multiple and . . .\" open at \"Delete\"", 10000)) << unit.out();
    for (int i = 0; i < 7; ++i) tap(kDown);  // Export, Duplicate, Move, Share, Lock, Show, Hide
    ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"Hide\" chosen")) << unit.out();
    if (nGroup > 0) {
      ASSERT_TRUE(tapUntil(unit, kDown, "group manager: row 1 of the page highlighted")) << unit.out();
    }
    // A group's row offers "Open" and "Select".
    ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"Open\"")) << unit.out();
    tap(kDown);
    ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"Select\" chosen")) << unit.out();
    tap(kExit);
    ASSERT_TRUE(unit.waitForNext("group manager: focus on the options bar", 10000)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "group manager: 1 selected items hidden")) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kExit, "group manager closed", 3000)) << unit.out();
    powerDown(unit);
  }
  // The group's header is stored hidden; its waypoints keep their own state.
  Stored st = stored();
  const std::string sGroup = slotOf(st, "HARBOUR", "16");
  ASSERT_FALSE(sGroup.empty()) << st.fields["error"];
  EXPECT_EQ(st.fields[sGroup + "hide"], "1");
  for (const Placed &w : kHidden) {
    const std::string sAt = slotOf(st, w.pcName, "1");
    ASSERT_FALSE(sAt.empty()) << w.pcName;
    EXPECT_EQ(st.fields[sAt + "hide"], "0") << w.pcName;
    EXPECT_TRUE(groupLinks(st, sGroup, st.fields[sAt + "index"])) << w.pcName;
  }

  // Run C: the group's waypoints gone from the chart, KW001 still on it, and the chart drawn around it.
  KeepShotOnFailure keepAfter{sAfter, "hidden_group_unit.after.png"};
  ASSERT_NO_FATAL_FAILURE(chartRun(sAfter, false));
  const Screen after(screen(sAfter));
  const std::vector<Pixel> keptAfter = labels(after, kKept.pcName);
  ASSERT_EQ(keptAfter.size(), 1u) << "no " << kKept.pcName << " on the chart";
  for (const Placed &w : kHidden) EXPECT_TRUE(labels(after, w.pcName).empty()) << w.pcName << " still shown";
  std::map<COLOR, int> colours;
  for (int y = 0; y < kH; y += 2) {
    for (int x = 160; x < kW; x += 2) ++colours[after.at(x, y)];
  }
  EXPECT_GE(colours.size(), 3u) << "the chart pane is blank";
}

// Two units and one card: unit A (the store above plus a track and a recorded path) exports through its manager's
// Options, "Select All and. . .", "Export"; A's card folder is copied to unit B's card, which is put in after B has
// started; B's yes to "Upload Nav Data from SD card?" imports it and shows the counts note.
class TwoUnitsCardRun : public ManagerUnitRun {
 protected:
  void SetUp() override {
    ManagerUnitRun::SetUp();
    if (HasFatalFailure()) return;
    auto track = std::make_unique<TRACK>();
    *track = TRACK{};
    track->sHeader.u16Count = 40;
    track->sHeader.ptFirst = POINT{100, 5000100};
    track->sHeader.ptLast = POINT{700, 5000500};
    track->sHeader.ptLowerLeft = POINT{50, 5000050};
    track->sHeader.ptUpperRight = POINT{800, 5000600};
    for (U32 i = 0; i < 40; ++i) {
      track->aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(i % 7), static_cast<S16>(i % 5), static_cast<U16>(i * 9)};
    }
    const U16 u16Track = T_NAV_nAddTrack(track.get(), 1700000500, "TR001", FALSE);
    ASSERT_LT(u16Track, NAV_TRACKS);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(
        root, static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track)));
    auto path = std::make_unique<WENDRIX>();
    *path = WENDRIX{};
    path->tHeader.nCount = 12;
    path->tHeader.u32DateTime = 1700000900;
    std::strncpy(path->tHeader.sName, "Survey", sizeof path->tHeader.sName);
    path->tHeader.u64UID = 0xABCD0042ull;
    for (U32 i = 0; i < 12; ++i) path->aTrackPoints[i] = POINT{200 + static_cast<S32>(i) * 30, 5000000 + static_cast<S32>(i) * 11};
    const U16 u16Path = T_NAV_u16WendrixAdd(path.get());
    ASSERT_LT(u16Path, NAV_WENDRIXS);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, static_cast<U16>(NAV_LINK_WENDRIX | u16Path)));
    // A's data directory gets the store again, now with the track, the path and their links.
    const std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(std::filesystem::path(m_sDir) / pcDir);
      if (std::filesystem::exists(data / pcDir)) {
        std::filesystem::copy(data / pcDir, std::filesystem::path(m_sDir) / pcDir, std::filesystem::copy_options::recursive);
      }
    }
    // A's settings again, now with the identity its track links carry; B is another unit.
    std::filesystem::remove(std::filesystem::path(m_sDir) / "nvr_entries.dat");
    std::filesystem::remove(std::filesystem::path(m_sDir) / "nvr_statbit.dat");
    ASSERT_NO_FATAL_FAILURE(writeRanThisVersion(m_sDir, T_NAV_GROUP_DATA_u16Getu7UnitID()));
    m_sB = m_sDir + "/unitB";
    std::filesystem::create_directories(m_sB);
    ASSERT_NO_FATAL_FAILURE(writeRanThisVersion(m_sB, T_NAV_GROUP_DATA_u16Getu7UnitID() + 0x40));
    setenv("CORVAN_LOG_KEYS", "CMNU,CSD0", 1);
  }
  void TearDown() override {
    unsetenv("CORVAN_DEVROOT");
    ManagerUnitRun::TearDown();
  }

  // The items of a data directory's store as texts that do not depend on slots or indexes: waypoints, group
  // headers with their parent's name, routes with their points' names, tracks and paths with their points.
  static std::multiset<std::string> items(const std::string &sDir) {
    const auto records = [&](const char *pcSub) {
      std::vector<std::string> files;
      const std::filesystem::path dir = std::filesystem::path(sDir) / pcSub;
      if (std::filesystem::exists(dir)) {
        for (const auto &entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().string());
      }
      std::sort(files.begin(), files.end());
      std::vector<std::map<std::string, std::string>> v;
      if (files.empty()) return v;
      std::map<std::string, std::string> fields = parseRecords(files);
      EXPECT_EQ(fields.count("error"), 0u) << pcSub << ": " << fields["error"];
      for (size_t n = 0; fields.count(std::to_string(n) + ".type"); ++n) {
        std::map<std::string, std::string> one;
        const std::string at = std::to_string(n) + ".";
        for (const auto &[k, value] : fields) {
          if (k.compare(0, at.size(), at) == 0) one[k.substr(at.size())] = value;
        }
        v.push_back(one);
      }
      return v;
    };
    std::multiset<std::string> out;
    const auto slots = records("wpts");
    const auto routes = records("routes"), tracks = records("tracks"), paths = records("wendrixs");
    std::map<int, const std::map<std::string, std::string> *> bySlot;
    std::map<int, std::string> routeNames, trackNames, pathNames;
    for (const auto &r : slots) bySlot[std::stoi(r.at("index"))] = &r;
    for (const auto &r : routes) routeNames[std::stoi(r.at("index"))] = r.at("name");
    for (const auto &r : tracks) trackNames[std::stoi(r.at("index"))] = r.at("name");
    for (const auto &r : paths) pathNames[std::stoi(r.at("index"))] = r.at("name");
    // What a link names: a waypoint slot, a group, a route, a track (whichever unit) or a path.
    const auto named = [&](int nLink) -> std::string {
      const auto slotName = [&](int nSlot) {
        return bySlot.count(nSlot) && bySlot[nSlot]->count("name") ? bySlot[nSlot]->at("name") : "?";
      };
      if ((nLink & 0xF000) == NAV_LINK_GROUP) return "group " + slotName(nLink & 0x0FFF);
      if ((nLink & 0xFC00) == NAV_LINK_ROUTE) return "route " + routeNames[nLink & 0x3FF];
      if ((nLink & 0xF800) == NAV_LINK_TRACK) return "track " + trackNames[nLink & 0x3F];
      if ((nLink & 0xFC00) == NAV_LINK_WENDRIX) return "path " + pathNames[nLink & 0x3FF];
      return slotName(nLink);
    };
    for (const auto &r : slots) {
      const std::string sStatus = r.at("status");
      if (sStatus == "1") {
        out.insert("waypoint " + r.at("name") + " " + r.at("x") + "," + r.at("y") + " " + r.at("datetime") + " icon " +
                   r.at("icon") + " locked " + r.at("not_shared"));
      } else if (sStatus == "16") {
        // The group's members along its body chain, in name order.
        std::multiset<std::string> members;
        int nBody = std::stoi(r.at("first_body"));
        for (int nHop = 0; nBody != 0xFFFF && nHop < 300; ++nHop) {
          const auto it = bySlot.find(nBody & 0x0FFF);
          if (it == bySlot.end() || it->second->at("status") != "17") break;
          for (int i = 0; i < 12; ++i) {
            const int nItem = std::stoi(it->second->at("item" + std::to_string(i)));
            if (nItem != 0xFFFF) members.insert(named(nItem));
          }
          nBody = std::stoi(it->second->at("next"));
        }
        std::string sGroup = "group " + r.at("name") + " in " +
                             (r.at("parent") == "65535" ? std::string("-") : named(std::stoi(r.at("parent")))) + " holds";
        for (const std::string &m : members) sGroup += " [" + m + "]";
        out.insert(sGroup);
      }
    }
    for (const auto &r : routes) {
      std::string s = "route " + r.at("name") + " " + r.at("datetime") + " points";
      for (int i = 0; r.count("link" + std::to_string(i)); ++i) s += " " + named(std::stoi(r.at("link" + std::to_string(i))));
      out.insert(s);
    }
    for (const auto &r : tracks) {
      std::string s = "track";
      for (const auto &[k, value] : r) {
        if (k != "index" && k != "type" && k != "version") s += " " + k + "=" + value;
      }
      out.insert(s);
    }
    for (const auto &r : paths) {
      std::string s = "path " + r.at("name") + " " + r.at("datetime") + " uid " + r.at("uid");
      for (int i = 0; r.count("point" + std::to_string(i)); ++i) s += " " + r.at("point" + std::to_string(i));
      out.insert(s);
    }
    return out;
  }

  std::string m_sB;
};

// The framed note as the alarm task draws it (533 pixels wide, the 11 x 14 font): how many of its own pixels (those
// drawn the same over two fills) the screenshot shows, of how many.
std::pair<size_t, size_t> noteOnScreen(const std::vector<COLOR> &shot, const std::string &sNote) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load() != nullptr ? std_11x14_font_def_ptr.load() : &corvan_11x14_font_def;
  TestBitmap a(800, 480, 0x0841), b(800, 480, 0xF7BE);
  for (TestBitmap *p : {&a, &b}) {
    U_DIALOG_vDrawDialog(p->p(), sNote.c_str(), pFont, 2, 533, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
  }
  const COLOR *pA = reinterpret_cast<const COLOR *>(a.vWords.data());
  const COLOR *pB = reinterpret_cast<const COLOR *>(b.vWords.data());
  size_t szOwn = 0, szSame = 0;
  for (size_t i = 0; i < shot.size(); ++i) {
    if (pA[i] != pB[i]) continue;
    ++szOwn;
    szSame += shot[i] == pA[i] ? 1 : 0;
  }
  return {szOwn, szSame};
}

TEST_F(TwoUnitsCardRun, ExportFromOneUnitImportsIntoAnother) {
  // Unit A with a blank card in slot 0 from the start.
  const std::string sDevA = m_sDir + "/devroot";
  std::filesystem::create_directories(sDevA + "/slot0");
  TEST_vInsertCard(sDevA);
  setenv("CORVAN_DEVROOT", sDevA.c_str(), 1);
  std::string sOutA;
  {
    UnitProcess unit({"quit_sec", "300"}, m_sDir);
    ASSERT_TRUE(unit.waitForLine("DD_SD: mounted ")) << unit.out();
    openManager(unit);
    if (HasFatalFailure()) return;
    // Options: New, Select Multiple and, Search By, Select All and; its second item, "Export".
    ASSERT_NO_FATAL_FAILURE(toOptionsMenu(unit));
    for (int i = 0; i < 3; ++i) tap(kDown);
    tap(kRight);
    tap(kDown);
    ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"Export\" chosen", 5000, 3)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("nav conf: box queued \"Save tracks, waypoints and routes to MMC/SD, overwriting ALL", 10000))
        << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Save tracks, waypoints and routes to MMC/SD", 5000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("navigation note \"Nav data successfully exported to MMC/SD card.\"", 60000))
        << unit.out();
    EXPECT_NE(unit.out().find("nav export to " + sDevA + "/mnt/mmc0/CORVAN done"), std::string::npos) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    sOutA = unit.out();
  }
  // The card holds the waypoint file, the one track's file and the path file, nothing written under another name.
  std::set<std::string> onCard;
  for (const auto &entry : std::filesystem::directory_iterator(sDevA + "/slot0/CORVAN")) {
    onCard.insert(entry.path().filename().string());
  }
  ASSERT_EQ(onCard.size(), 3u) << ::testing::PrintToString(onCard) << "\n" << sOutA;
  EXPECT_EQ(onCard.count("DATA.QWR"), 1u);
  EXPECT_EQ(onCard.count("DATA.QWT"), 1u);
  EXPECT_EQ(std::count_if(onCard.begin(), onCard.end(), [](const std::string &s) { return s.size() == 6 && s.substr(3) == ".QX"; }), 1);

  // A's store as A left it (a path's identity is made at A's start).
  const std::multiset<std::string> source = items(m_sDir);
  // What the counts note names: waypoints, groups below the root, routes, tracks and paths of A.
  size_t szWaypoints = 0, szGroups = 0, szRoutes = 0, szTracks = 0, szPaths = 0;
  for (const std::string &s : source) {
    szWaypoints += s.rfind("waypoint ", 0) == 0;
    szGroups += s.rfind("group ", 0) == 0 && s.find(" in - ") == std::string::npos;
    szRoutes += s.rfind("route ", 0) == 0;
    szTracks += s.rfind("track", 0) == 0;
    szPaths += s.rfind("path ", 0) == 0;
  }
  ASSERT_EQ(szWaypoints, 3u);
  ASSERT_EQ(szGroups, 1u);
  ASSERT_EQ(szRoutes, 1u);
  ASSERT_EQ(szTracks, 1u);
  ASSERT_EQ(szPaths, 1u);
  const std::string sNote = "Loaded " + std::to_string(szTracks) + " tracks, " + std::to_string(szWaypoints) +
                            " waypoints, " + std::to_string(szRoutes) + " routes, " + std::to_string(szGroups) +
                            " groups and " + std::to_string(szPaths) + " wendrixs";

  // Unit B, a fresh store with its own device root: started, past its quick set-up, then A's card put in.
  const std::string sDevB = m_sB + "/devroot";
  std::filesystem::create_directories(sDevB + "/slot0");
  std::filesystem::copy(sDevA + "/slot0/CORVAN", sDevB + "/slot0/CORVAN", std::filesystem::copy_options::recursive);
  setenv("CORVAN_DEVROOT", sDevB.c_str(), 1);
  const std::string sShot = m_sB + "/note.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(plugIn(m_sB + "/keys"));
  {
    UnitProcess unit({"quit_sec", "300"}, m_sB);
    ASSERT_NO_FATAL_FAILURE(bootToSimulator(unit));
    ASSERT_TRUE(unit.waitForNext("GPS detected: navigation menus, views and update timer set up", 60000)) << unit.out();
    ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();  // the fresh unit's quick set-up
    for (int n = 0; n < 6 && !unit.waitForNext("key CMNU = 0 ", 3000); ++n) tap(kExit);
    ASSERT_TRUE(unit.waitForLine("key CSD0 = 0 ")) << unit.out();
    TEST_vInsertCard(sDevB);
    ASSERT_TRUE(unit.waitForNext("DD_SD: mounted ", 30000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("nav import: asking to load the card in slot 0", 30000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("nav conf: box queued \"Upload Nav Data from SD card?\"", 10000)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Upload Nav Data from SD card?\"", 5000)) << unit.out();
    ASSERT_TRUE(unit.waitForNext("navigation note \"" + sNote + "\"", 60000)) << unit.out();
    // The screen is taken while the note shows.
    ASSERT_TRUE(waitForScreen(unit, ALARM_LAYER, true)) << unit.out();
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
    EXPECT_EQ(unit.out().find("No new nav data found."), std::string::npos);
  }
  unsetenv("CORVAN_SCREENSHOT");
  std::vector<COLOR> shot;
  U32 u32W = 0, u32H = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sShot.c_str(), &shot, &u32W, &u32H));
  ASSERT_EQ(u32W * u32H, 800u * 480u);
  const auto [szOwn, szSame] = noteOnScreen(shot, sNote);
  EXPECT_GT(szOwn, 533u * 20u);
  EXPECT_EQ(szSame, szOwn) << "the screen does not show \"" << sNote << "\"";
  // Another count in the same box is told apart.
  const auto [szOwnOther, szSameOther] = noteOnScreen(shot, "Loaded 2 tracks, 3 waypoints, 1 routes, 1 groups and 1 wendrixs");
  EXPECT_LT(szSameOther, szOwnOther);
  if (szSame != szOwn) std::filesystem::copy_file(sShot, "two_units_note.shot.png", std::filesystem::copy_options::overwrite_existing);

  // B's store holds A's items, read back from its files by the independent parser.
  EXPECT_EQ(items(m_sB), source);
}

// A unit that met the motor before ('SIUF') records a path of its own from the boat simulator while the motor is
// away: the manager's "New Wendrix", about 30 s of the simulator's course, "Stop Recording Wendrix" and "Save" on
// the question. The path is stored with its points 10 m or more apart, listed by the manager and drawn on the chart.
class RecordingUnitRun : public ManagerUnitRun {
 protected:
  void SetUp() override {
    ManagerUnitRun::SetUp();
    for (const char *pcFile : {"nvr_entries.dat", "nvr_statbit.dat"}) std::filesystem::remove(std::filesystem::path(m_sDir) / pcFile);
    // Past its quick set-up too: a first start restores the factory settings, which forget the motor.
    ASSERT_NO_FATAL_FAILURE(writeRanThisVersion(m_sDir, 0, {NVR_ENTRY{FCID("SIUF"), {1}}, NVR_ENTRY{FCID("SQCD"), {1}}}));
    setenv("CORVAN_LOG_KEYS", "CMNU,CVEW,SNCS", 1);
  }
  // The setting's last logged value; -1 before any.
  static long logged(const UnitProcess &unit, const std::string &sKey) {
    const std::string sMark = "key " + sKey + " = ";
    const size_t at = unit.out().rfind(sMark);
    return at == std::string::npos ? -1 : std::atol(unit.out().c_str() + at + sMark.size());
  }
  static constexpr unsigned short kView = 28, kZoomIn = 106, kZoomOut = 103;
};

TEST_F(RecordingUnitRun, TheUnitRecordsAPathFromTheBoatSimulatorAndSavesIt) {
  const std::string sChart = m_sDir + "/chart.png";
  setenv("CORVAN_SCREENSHOT", sChart.c_str(), 1);
  UnitProcess unit({"quit_sec", "300"}, m_sDir);
  openManager(unit, false);
  if (HasFatalFailure()) return;
  // Options, New, down to "New Wendrix" (below Group, Waypoint and Route).
  ASSERT_NO_FATAL_FAILURE(toOptionsMenu(unit));
  ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"New\" open at \"New Group\"")) << unit.out();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tapHeard(unit, kDown)) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"New Wendrix\" chosen")) << unit.out();
  ASSERT_TRUE(unit.waitForNext("autopilot: the unit records path QW0002", 10000)) << unit.out();
  // At 2.5 m/s the eighth point comes after about 30 s.
  ASSERT_TRUE(unit.waitForNext("autopilot: recording holds 8 points", 90000)) << unit.out();
  // Options again, down past Select Multiple, Search, Select All and Set As Default to the stop.
  ASSERT_TRUE(tapUntil(unit, kRight, "menu open at \"New\"")) << unit.out();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tapHeard(unit, kDown)) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "menu: \"Stop Recording Wendrix\" chosen")) << unit.out();
  ASSERT_TRUE(unit.waitForNext("nav conf: box queued \"Save Current Wendrix?\"", 10000)) << unit.out();
  ASSERT_TRUE(tapUntil(unit, kRight, "nav conf: yes on \"Save Current Wendrix?\"", 5000)) << unit.out();
  ASSERT_TRUE(unit.waitForNext("autopilot: recorded path QW0002 saved (", 10000)) << unit.out();
  // The chart view shows it around the boat: the picture at the end of this run.
  ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, true)) << unit.out();
  tap(kExit);  // the focus is still on the options bar
  ASSERT_TRUE(unit.waitForNext("group manager closed", 10000)) << unit.out();
  ASSERT_TRUE(waitForScreen(unit, NAV_GROUP_MAIN_LAYER, false)) << unit.out();
  // VIEW to the chart, zoomed to about a hundred metres.
  for (int n = 0; n < 40 && logged(unit, "CVEW") != CHART_VIEW_PRIORITY; ++n) {
    tap(kView);
    unit.waitForNext("key CVEW = ", 5000);
  }
  ASSERT_EQ(logged(unit, "CVEW"), CHART_VIEW_PRIORITY) << unit.out();
  for (int n = 0; n < 20 && logged(unit, "SNCS") != 12; ++n) {
    tap(logged(unit, "SNCS") > 12 ? kZoomIn : kZoomOut);
    unit.waitForNext("key SNCS = ", 5000);
  }
  ASSERT_EQ(logged(unit, "SNCS"), 12) << unit.out();
  unit.waitForNext("showing view", 5000);
  unit.signal(SIGTERM);
  EXPECT_EQ(unit.wait(), 2);
  // The next start loads it from the store and the manager lists it.
  const std::string sList = m_sDir + "/manager.png";
  setenv("CORVAN_SCREENSHOT", sList.c_str(), 1);
  UnitProcess again({"quit_sec", "300"}, m_sDir);
  openManager(again, false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForScreen(again, NAV_GROUP_MAIN_LAYER, true)) << again.out();
  again.signal(SIGTERM);
  EXPECT_EQ(again.wait(), 2);
  // Both pictures taken; the chart's holds the path's magenta line.
  EXPECT_TRUE(std::filesystem::exists(sList));
  std::vector<COLOR> chart;
  U32 wPx = 0, hPx = 0;
  ASSERT_TRUE(PNG_bReadRgb565(sChart.c_str(), &chart, &wPx, &hPx)) << sChart;
  EXPECT_TRUE(std::any_of(chart.begin(), chart.end(), [](COLOR c) {
    return (c >> 11) >= 24 && ((c >> 5) & 0x3F) <= 16 && (c & 0x1F) >= 16;
  })) << "no magenta in " << sChart;

  // The stored record, read by the independent parser: named, each point 10 m or more from the one before
  // (Mercator metres on the unit's sphere, scaled by the latitude's cosine).
  std::map<std::string, std::string> f = parseRecords({m_sDir + "/wendrixs/0"});
  ASSERT_EQ(f["0.name"], "QW0002") << f["error"];
  const int nCount = std::atoi(f["0.count"].c_str());
  ASSERT_GE(nCount, 8);
  constexpr double kRadius = 6366707.0195;
  for (int i = 1; i < nCount; ++i) {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(f["0.point" + std::to_string(i - 1)].c_str(), "%ld,%ld", &x0, &y0), 2);
    ASSERT_EQ(std::sscanf(f["0.point" + std::to_string(i)].c_str(), "%ld,%ld", &x1, &y1), 2);
    const double dLat = 2.0 * std::atan(std::exp((y0 + y1) / 2.0 / kRadius)) - M_PI / 2.0;
    EXPECT_GE(std::hypot(double(x1 - x0), double(y1 - y0)) * std::cos(dLat), 9.9) << "point " << i;
  }
}

}  // namespace
