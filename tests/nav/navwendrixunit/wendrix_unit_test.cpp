// Recorded paths in the running unit: one exported to a card in slot 0, imported through the unit's question,
// drawn on the chart view beside a route, the track, a waypoint and the boat, and copied from the cursor's
// "Wendrix" quick menu. Each screenshot ends a run of its own; every run starts from a data directory that an
// earlier run left with 'SIUF' saved (an autopilot seen).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../nav_unit_fixture.h"
#include "../unit_screen.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/color.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "nav/wendrix/nav_wendrix_draw.h"
#include "draw/icon.h"
#include "navdata/records/nav_records.h"
#include "settings/nvram.h"
#include "test_environment.h"
#include "unit_card.h"
#include "unit_keypad.h"
#include "view/view.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned short kExit = 30, kMenu = 50, kDown = 108, kUp = 105, kRight = 49, kLeft = 23, kMark = 36,
                         kView = 28, kZoomIn = 106, kZoomOut = 103, kGoto = 18;
constexpr char kName[] = "SHORELINE";
constexpr U32 kColour = 17;  // the autopilot table's entry

class WendrixUnitRun : public NavUnitFixture {
 protected:
  // A first run leaves the data directory set up (the factory reset done); 'SIUF' is then saved into its
  // settings files, as an autopilot once connected leaves it.
  void prepareDataDirectory() {
    {
      setenv("CORVAN_LOG_KEYS", "CVEW,CMNU,SNCS", 1);
      UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
      unsetenv("CORVAN_LOG_KEYS");
      ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 12));
      unit.signal(SIGTERM);
      ASSERT_EQ(unit.wait(), 2);
    }
    H_NVRAM_vSetDirectoriesForTest(m_sDir.c_str(), (m_sDir + "/scratch").c_str());
    ASSERT_NE(H_NVRAM_eInit(), STATE_HARDWARE_FAILURE);
    NVR_ENTRY e = {FCID("SIUF"), {}};
    e.data.u32Val = 1;
    ASSERT_TRUE(H_NVRAM_bWriteFCID(&e));
    H_NVRAM_vFlashWriteBack();
    H_NVRAM_vSetDirectoriesForTest(TEST_dataDirectory().c_str(), (TEST_dataDirectory() + "/scratch").c_str());
  }
  // The card's export: the path of four points west to east, dMetres long, its start dEast metres east and
  // dSouth metres south of (dLat, dLon), and a waypoint 120 m east and 100 m north of its start's latitude on a
  // waypoint file beside it (the unit offers an import for cards holding waypoint or track files).
  void writeCard(const std::string &sDevRoot, double dLat, double dLon, double dMetres, double dEast, double dSouth) {
    const std::string sFolder = sDevRoot + "/slot0/CORVAN";
    fs::create_directories(sFolder);
    POINT ptBoat{};
    const POSITION pos{dLat, dLon};
    ASSERT_FALSE(CL_IsError(nv_DegrToMeter(&pos, &ptBoat)));
    // Mercator metres are 1 / cos(latitude) metres on the ground.
    const double dScale = 1.0 / std::cos(dLat * M_PI / 180.0);
    auto w = std::make_unique<WENDRIX>();
    *w = WENDRIX{};
    w->tHeader.nCount = 4;
    w->tHeader.u32DateTime = 0x20000000;
    std::memcpy(w->tHeader.sName, kName, std::strlen(kName));
    w->tHeader.u32Visible = 1;
    w->tHeader.u32Style = WENDRIX_STYLE_WIDE_LINE;
    w->tHeader.u32Color = kColour;
    w->tHeader.u64UID = 0x5EED0001ull;
    const S32 y = ptBoat.y - static_cast<S32>(std::lround(dSouth * dScale));
    for (U32 i = 0; i < 4; ++i) {
      w->aTrackPoints[i] = POINT{ptBoat.x + static_cast<S32>(std::lround((dEast + dMetres * i / 3.0) * dScale)), y};
    }
    T_NAV_VANTREL_vCalculateLLURPoints(w.get());
    WAYPOINT wp{};
    wp.u8Status = 1;
    wp.u8Icon = 7;
    wp.u32DateTime = 0x20000000;
    wp.pt = POINT{ptBoat.x + static_cast<S32>(std::lround(120.0 * dScale)),
                  y + static_cast<S32>(std::lround(100.0 * dScale))};
    std::memcpy(wp.sName, "CARDWP", 6);
    for (const auto &[pcFile, u8Type, pv] : {std::tuple<const char *, U8, const void *>{"DATA.QWT", NAV_FILE_WENDRIX, w.get()},
                                             std::tuple<const char *, U8, const void *>{"DATA.QWR", NAV_FILE_WAYPOINT, &wp}}) {
      FILE *pFile = std::fopen((sFolder + "/" + pcFile).c_str(), "wb");
      ASSERT_NE(pFile, nullptr);
      EXPECT_TRUE(T_NAV_DATA_bWriteItem(pFile, u8Type, 0, pv));
      std::fclose(pFile);
    }
  }
  // The main menu's "Nav" tab, LEFT on the row until the setting reads the value.
  void navSettingDown(UnitProcess &unit, const std::string &sRow, const std::string &sKey, long nValue) {
    closeMenus(unit);
    for (int n = 0; n < 4 && lastLogged(unit, "CMNU") != 3; ++n) {
      tap(kMenu);
      unit.waitForNext("key CMNU = 3 ", 1500);
    }
    ASSERT_EQ(lastLogged(unit, "CMNU"), 3) << unit.out();
    const size_t szFrom = unit.out().size();
    for (int k = 0; k < 12 && unit.out().find("tab Nav,", szFrom) == std::string::npos; ++k) {
      tap(kRight);
      unit.waitForNext("tab Nav,", 1500);
    }
    ASSERT_TRUE(stepTo(unit, sRow)) << unit.out();
    for (int n = 0; n < 10 && lastLogged(unit, sKey) != nValue; ++n) {
      tap(kLeft);
      unit.waitForNext("key " + sKey + " = ", 5000);
    }
    ASSERT_EQ(lastLogged(unit, sKey), nValue) << unit.out();
    closeMenus(unit);
  }
  // MENU until the view's quick menu opens, then DOWN to the row.
  void quickMenuTo(UnitProcess &unit, const std::string &sTitle) {
    closeMenus(unit);
    bool bOpen = false;
    for (int n = 0; n < 10 && !bOpen; ++n) {
      tap(kMenu);
      bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    }
    ASSERT_TRUE(bOpen) << unit.out();
    ASSERT_TRUE(stepTo(unit, sTitle)) << linesWith(unit, "menu");
  }
  // The card put in, the import's question answered yes.
  void importTheCard(UnitProcess &unit) {
    TEST_vInsertCard(m_sDir + "/devroot");
    ASSERT_TRUE(unit.waitForNext("nav import: asking to load the card in slot 0", 60000)) << unit.out();
    ASSERT_TRUE(tapUntil(unit, kRight, "Loaded 0 tracks, 1 waypoints", 3000)) << unit.out();
  }
  // The cursor put on the chart where the boat is, a path through it imported, the cursor moved onto it: the
  // "Wendrix" quick menu with its four entries, "Copy" chosen and its direction set two steps east.
  void copyingThePath(UnitProcess &unit) {
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 8));
    ASSERT_TRUE(tapUntil(unit, kLeft, "key ICAC = 1 ")) << unit.out();
    unit.waitForNext("key ICND = ", 3000);
    const double dLat = lastLoggedFloat(unit, "ICTD"), dLon = lastLoggedFloat(unit, "ICND");
    ASSERT_FALSE(std::isnan(dLat) || std::isnan(dLon)) << unit.out();
    ASSERT_NO_FATAL_FAILURE(writeCard(m_sDir + "/devroot", dLat, dLon, 20.0, 0.0, 0.0));
    ASSERT_NO_FATAL_FAILURE(importTheCard(unit));
    // The cursor snaps to a path's start or end ahead of it: the path starts where the cursor rests.
    for (int n = 0; n < 10 && !(lastLogged(unit, "ICIT") >= 0 && lastLogged(unit, "ICIT") < 0xFFFF); ++n) {
      tap(n % 2 == 0 ? kRight : kLeft);
      unit.waitForNext("key ICIT = ", 1500);
    }
    ASSERT_TRUE(lastLogged(unit, "ICIT") >= 0 && lastLogged(unit, "ICIT") < 0xFFFF) << unit.out();
    bool bOpen = false;
    for (int n = 0; n < 10 && !bOpen; ++n) {
      tap(kMenu);
      bOpen = unit.waitForNext("hot menu drawn: ", 5000);
    }
    ASSERT_TRUE(bOpen) << unit.out();
    ASSERT_TRUE(stepTo(unit, "Wendrix")) << unit.out();
    // Its entries from the first down, and nothing below "Copy": no navigation entries without 'IPNE'.
    const size_t szFrom = unit.out().size();
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Edit")) << linesWith(unit, "menu");
    for (const char *pcEntry : {"Delete", "Move", "Copy"}) ASSERT_TRUE(stepTo(unit, pcEntry)) << pcEntry << unit.out();
    tap(kDown);
    EXPECT_FALSE(unit.waitForNext("menu drawn: ", 3000)) << linesWith(unit, "menu");
    ASSERT_EQ(TEST_lastMenuItem(unit), "Copy");
    std::vector<std::string> items;
    for (size_t at = unit.out().find("hot menu drawn: ", szFrom); at != std::string::npos;
         at = unit.out().find("hot menu drawn: ", at + 1)) {
      const size_t item = unit.out().find(", item ", at), end = unit.out().find('\n', at);
      std::string sItem = unit.out().substr(item + 7, end - item - 7);
      if (!sItem.empty() && sItem.back() == '\r') sItem.pop_back();
      if (items.empty() || items.back() != sItem) items.push_back(sItem);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Edit", "Delete", "Move", "Copy"}));
    ASSERT_TRUE(tapUntil(unit, kRight, "rows, item Direction")) << unit.out();
    for (int n = 0; n < 2; ++n) {
      tap(kRight);
      ASSERT_TRUE(unit.waitForNext("key IPID = ", 5000)) << unit.out();
    }
    ASSERT_EQ(lastLoggedFloat(unit, "IPID"), 10.0) << unit.out();
  }
  // The unit's log lines that hold the text, for a failure's message.
  static std::string linesWith(const UnitProcess &unit, const std::string &sText) {
    std::string s;
    std::istringstream in(unit.out());
    for (std::string sLine; std::getline(in, sLine);) {
      if (sLine.find(sText) != std::string::npos) s += sLine + "\n";
    }
    return s;
  }
  static constexpr const char *kKeys = "CVEW,CMNU,SNCS,SCCP,IDTM,ILTD,ILND,ICAC,ICTD,ICND,ICIT,ICWP,IPID,IPIO,SIID";
};

TEST_F(WendrixUnitRun, PathImportedFromTheCardOnTheChart) {
  ASSERT_NO_FATAL_FAILURE(prepareDataDirectory());
  const std::string sShot = m_sDir + "/wendrix_chart.png";
  const KeepShotOnFailure keep{sShot, "wendrix_chart.actual.png"};
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", kKeys, 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(startOnTheChart(unit, 13));
    // The boat turns for the route at the end: its course line, hidden, crosses no label then.
    ASSERT_NO_FATAL_FAILURE(navSettingDown(unit, "Course Projection Line", "SCCP", 0));
    unit.waitForNext("key ILND = ", 5000);
    const double dLat = lastLoggedFloat(unit, "ILTD"), dLon = lastLoggedFloat(unit, "ILND");
    ASSERT_FALSE(std::isnan(dLat) || std::isnan(dLon)) << unit.out();
    ASSERT_NO_FATAL_FAILURE(writeCard(m_sDir + "/devroot", dLat, dLon, 300.0, -150.0, 40.0));
    ASSERT_NO_FATAL_FAILURE(importTheCard(unit));
    // A route to the card's waypoint: the cursor put on it from the waypoint picker (its only entry, one row below
    // the sort row), then GOTO.
    ASSERT_NO_FATAL_FAILURE(quickMenuTo(unit, "Cursor To Waypoint"));
    ASSERT_TRUE(tapUntil(unit, kRight, "nav dialog 5 opened")) << unit.out();
    bool bChosen = false;
    for (int n = 0; n < 6 && !bChosen; ++n) {
      tap(kDown);
      unit.waitForNext("(pacing only)", 1000);
      tap(kRight);
      bChosen = unit.waitForNext("nav dialog closed", 3000);
    }
    ASSERT_TRUE(bChosen) << unit.out();
    // The quick menu comes back when the picker closes.
    unit.waitForNext("hot menu drawn: ", 3000);
    closeMenus(unit);
    ASSERT_TRUE(tapUntil(unit, kGoto, "navigation note \"Navigation started toward waypoint CARDWP\"", 3000, 5))
        << linesWith(unit, "nav") << linesWith(unit, "menu") << linesWith(unit, "key ICWP");
    closeMenus(unit);
    // The import's note goes after a few seconds.
    ASSERT_TRUE(unit.waitForNext("key IDTM = ", 5000)) << unit.out();
    const long nNow = lastLogged(unit, "IDTM");
    for (int n = 0; n < 30 && lastLogged(unit, "IDTM") < nNow + 8; ++n) unit.waitForNext("key IDTM = ", 5000);
    unit.waitForNext("showing view", 3000);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const Screen shot(screen(sShot));
  const COLOR colPath = COLOR_vGetVantrelColorDef(kColour);
  EXPECT_GE(shot.all(colPath).size(), 200u);
  EXPECT_EQ(textIn(shot, kName, gCOLOR_pcolColorTable[101]).size(), 1u);
  // Beside it the boat's track in chart colour 7 and the route's leg to the card's waypoint in chart colour 10.
  EXPECT_GE(shot.all(chartColour(7)).size(), 20u) << "no track";
  EXPECT_GE(shot.all(chartColour(10)).size(), 20u) << "no route";
}

// "Copy" and two Direction steps: the source path dashed, the copy in its own wide style with its arrow.
TEST_F(WendrixUnitRun, CopyUnderWayDrawsTheSourceDashedAndTheCopyWide) {
  ASSERT_NO_FATAL_FAILURE(prepareDataDirectory());
  const std::string sShot = m_sDir + "/wendrix_copy.png";
  const KeepShotOnFailure keep{sShot, "wendrix_copy.actual.png"};
  {
    setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
    setenv("CORVAN_LOG_KEYS", kKeys, 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_SCREENSHOT");
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(copyingThePath(unit));
    unit.waitForNext("showing view", 3000);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  const Screen shot(screen(sShot));
  const COLOR colPath = COLOR_vGetVantrelColorDef(kColour);
  // The path's colour by row: the copy wide and whole (rows full from its start to the screen's edge but where the
  // track crosses), the source dashed (rows with gaps between their first and last pixel) below it, 3 m south.
  std::vector<int> whole, dashed;
  for (int y = 0; y < kH; ++y) {
    int x0 = kW, x1 = -1, n = 0;
    for (int x = 0; x < kW; ++x) {
      if (shot.at(x, y) != colPath) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), ++n;
    }
    if (n >= 100 && n >= x1 - x0 + 1 - 12) whole.push_back(y);
    if (n >= 20 && n < (x1 - x0 + 1) * 3 / 4) dashed.push_back(y);
  }
  ASSERT_GE(whole.size(), 2u) << "no wide copy";
  ASSERT_FALSE(dashed.empty()) << "no dashed source";
  EXPECT_EQ(whole.back() - whole.front() + 1, static_cast<int>(whole.size())) << "the copy is one band";
  EXPECT_GT(dashed.front(), whole.back() + 20) << "the source lies south of the copy";
  // The offset arrow of 10 degrees (arrow 38) on the view's centre, the cursor's place, partly under the path's
  // start icon and the cursor: of all 73 arrows it shows best there.
  const auto bestShare = [&](U32 u32Arrow) {
    const Stamp arrow([u32Arrow](BITMAP *pBitmap, POINT origin) {
      const ICON *pIcon = NAV_WENDRIX_pOffsetArrow(u32Arrow);
      const POINT corner{origin.x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2 + 1,
                         origin.y - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
      G_ICON_vPut(pBitmap, pIcon, &corner);
    });
    double dBest = 0;
    for (int y = 235; y < 246; ++y) {
      for (int x = 475; x < 486; ++x) dBest = std::max(dBest, arrow.match(shot, x, y));
    }
    return dBest;
  };
  std::vector<double> shares;
  for (U32 i = 0; i < NAV_WENDRIX_ARROWS; ++i) shares.push_back(bestShare(i));
  const auto best = std::max_element(shares.begin(), shares.end());
  EXPECT_EQ(best - shares.begin(), 38);
  EXPECT_GE(shares[38], 0.5);
}

// "Copy Wendrix" stores the copy as "QW0001" (the first free number from 'SIID', which the autopilot link
// creates as 1) beside its source.
TEST_F(WendrixUnitRun, CopyStoredAsQW0001) {
  ASSERT_NO_FATAL_FAILURE(prepareDataDirectory());
  {
    setenv("CORVAN_LOG_KEYS", kKeys, 1);
    UnitProcess unit({"nodisclaimer", "quit_sec", "300"}, m_sDir);
    unsetenv("CORVAN_LOG_KEYS");
    ASSERT_NO_FATAL_FAILURE(copyingThePath(unit));
    ASSERT_TRUE(stepTo(unit, "Copy Wendrix")) << unit.out();
    // The copy closes the menus.
    ASSERT_TRUE(tapUntil(unit, kRight, "key CMNU = 0 ")) << unit.out();
    unit.waitForNext("showing view", 3000);
    unit.signal(SIGTERM);
    EXPECT_EQ(unit.wait(), 2);
  }
  // The stored paths' names, as the store's files hold them.
  std::set<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(m_sDir + "/wendrixs")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string sBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char *pc : {"QW0001", "QW0002", kName}) {
      if (sBytes.find(pc) != std::string::npos) names.insert(pc);
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"QW0001", kName}));
}

}  // namespace
