// Chart sources and set-up: which lake-chart card or user folder is opened, the pane path strings, the
// contour-following paths, best scales and the set-up without charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_images.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "chartlib/reader/ch2_text.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel_test_util.h"
#include "lakechart/contour/ftc_contour.h"
#include "lake_contour_pick.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "autopilot/vantrel_request.h"
#include "call_journal.h"
#include "port/port_writer.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/menu.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartSourcesTest);

namespace {

using namespace chart_fixture;

constexpr S32 kLeft = -9830000, kBottom = 5390000;

// A one-map chart with texts whose language directory lists the codes, each leading to the same texts (for a
// damaged chart to an address past the end of the file), and, when given, a port-services table behind the chart
// that its port-services directory lists.
std::vector<uint8_t> ChartWithLanguages(const std::vector<std::string> &codes, const PortTableSpec *pPort = nullptr,
                                        bool bDamaged = false) {
  ChartSpec spec = OneMapChart(kLeft, kBottom, kLeft + 60000, kBottom + 60000);
  spec.texts = {{9, "Lake"}};
  // The record in front of the directories becomes the language directory the reader finds first.
  spec.fillerBytes = static_cast<uint32_t>(7 * codes.size());
  uint32_t u32PortBase = 0;
  if (pPort != nullptr) {
    spec.portDirectory = true;
    spec.portTables = {0};
    u32PortBase = static_cast<uint32_t>(BuildChart(spec).size());
    spec.portTables = {u32PortBase};
  }
  ChartLayout layout;
  std::vector<uint8_t> image = BuildChart(spec, &layout);
  const uint32_t u32Written = pPort != nullptr ? layout.portDirectory + 4 + 4 : layout.mapDirectory + 6 + 4;
  EXPECT_EQ(image.at(u32Written) & 0x3F, 5) << "the writer's language directory moved";
  uint32_t u32Texts = 0;
  for (int i = 0; i < 4; ++i) u32Texts |= static_cast<uint32_t>(image.at(u32Written + 7 + i)) << (8 * i);
  if (bDamaged) u32Texts = static_cast<uint32_t>(image.size()) + 0x10000;
  constexpr uint32_t kFiller = 8;  // behind the signature record
  image[kFiller] = 5 | 2 << 6;     // language directory, four-byte length
  image[kFiller + 1] = 0x80;       // valid
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint32_t at = kFiller + 6 + 7 * static_cast<uint32_t>(i);
    image[at] = static_cast<uint8_t>(codes[i][0]);
    image[at + 1] = static_cast<uint8_t>(codes[i][1]);
    image[at + 2] = 0;
    for (int b = 0; b < 4; ++b) image[at + 3 + b] = static_cast<uint8_t>(u32Texts >> (8 * b));
  }
  if (pPort != nullptr) {
    const std::vector<uint8_t> table = PortTable(*pPort, u32PortBase);
    image.insert(image.end(), table.begin(), table.end());
  }
  return image;
}

// The loaded chart of each file name.
std::map<std::string, SINT> ChartIdsByName() {
  std::map<std::string, SINT> ids;
  for (S32 n = 0; n < T_CHART_nNumCharts(); ++n) {
    const SINT nId = T_CHART_nChartIdAt(n);
    if (nId < 0) continue;
    char acName[CHART_CACHE_NAME_SIZE] = {};
    U_CHART_CACHE_bGetChartFilename(nId, acName);
    ids[acName] = nId;
  }
  return ids;
}

class ChartSourcesTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    // The card layer takes its folders from the first card mounted.
    mountCard(0);
    mountCard(1);
  }
  void TearDown() override {
    ChartTest::TearDown();
    T_CHART_vResetChartMemory();
  }
  static void setU32(const char (&acKey)[5], U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static U32 u32(const char (&acKey)[5]) {
    U32 u = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(acKey), &u, nullptr, nullptr);
    return u;
  }
  static std::string currentPath() {
    char ac[9] = {};
    U_CHART_GENERIC_vGetCurrentPathName(ac);
    return ac;
  }
  static std::string paneBase(BOOLEAN bRight) {
    CHART_MAPPELIN_PANE p;
    T_CHART_vGetMappelinPane(bRight, &p);
    return std::string(p.sBase_MappelinPath, strnlen(p.sBase_MappelinPath, 8));
  }
  // Chart files on the card in slot 0, marked ready.
  void chartFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>> &files) {
    const std::string sCharts = mountCard(0) + "DARAVAZO/CHARTS/";
    std::filesystem::create_directories(sCharts);
    for (const auto &[name, image] : files) ASSERT_TRUE(WriteFile(sCharts + name, image));
    H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
  }
  static void reload(U32 u32Language) {
    TEST_vRunAsTask<CHARTTASK>([u32Language] { T_CHART_vReloadCharts(u32Language, FALSE); });
  }
  // A lake-chart base map on the card in the slot.
  void lakeBase(U32 u32Slot) { lakeCard(u32Slot); }
  // The sample data set in the folder a path names, allowing contour following or not.
  void lakeAt(const char *pcPath, BOOLEAN bCompatible) {
    S32 nDevice = -1, nRow = -1;
    U_CHART_GENERIC_vGetDeviceAndFolderPath(pcPath, &nDevice, &nRow);
    ASSERT_TRUE(nDevice == 0 || nDevice == 1) << pcPath;
    lakeCard(static_cast<U32>(nDevice), "LAKES", nRow, bCompatible ? "" : "markers 0 0\n");
  }
  // A user depth-chart folder of the kind beside the base folder (one folder alone counts as none); the slot's
  // folders scanned again. Without a base map the base folder holds a "setup.bin" that opens nothing.
  void folder(U32 u32Slot, S32 nRow) {
    const std::string sBase = mountCard(u32Slot) + Mappelin_Folders[MAPPELIN_BASE].Mappelin_Dir + "Torvalin/";
    if (!std::filesystem::exists(sBase + "setup.bin")) {
      std::filesystem::create_directories(sBase);
      std::ofstream(sBase + "setup.bin") << "x";
    }
    LAKE_SAMPLE_vWrite(mountCard(u32Slot) + Mappelin_Folders[nRow].Mappelin_Dir);
    T_CHART_u32ScanMappelinFolders(u32Slot);
  }
};

TEST_F(ChartSourcesTest, SourceDecision) {
  struct Case {
    const char *name;
    bool bBase0, bBase1, bFolders0, bFolders1;
    U32 u32Source;
    BOOLEAN bZephrin;
    U32 u32Card;
    const char *path;  // the glue's current path, "" for none
    bool bOpen;
    S32 nActive;
    bool bLeftInserted = false, bRightInserted = false;  // the slot whose card came last
    S32 nStoredBase = -1;                                // the left pane's base path names this device
    const char *leftBase = nullptr, *rightBase = nullptr;  // the pane base paths after, unchecked when null
  } const cases[] = {
      {"both base maps, no folders: device 0", true, true, false, false, 0, FALSE, 1, "0", true, 0},
      {"nothing on either card", false, false, false, false, 0, FALSE, 1, "", false, -1},
      {"built-in charts only", true, true, false, false, 1, FALSE, 1, "", false, -1},
      {"left card chosen", true, true, false, false, 2, FALSE, 1, "0", true, 0},
      {"right card chosen", true, true, false, false, 4, FALSE, 1, "1", true, 1},
      {"quick menu device 0", true, true, false, false, 0, TRUE, 0, "0", true, 0},
      {"quick menu device 1", true, true, false, false, 0, TRUE, 1, "1", true, 1},
      {"quick menu none", true, true, false, false, 0, TRUE, 2, "", false, -1},
      {"base map on device 1 only", false, true, false, false, 0, FALSE, 1, "1", true, 1},
      {"base map 0, folders 1: stored base", true, false, false, true, 0, FALSE, 1, "0", true, 0},
      {"folders on device 0 only: its base map, none there", false, false, true, false, 0, FALSE, 1, "0", false, 0},
      {"folders on device 1 only: its base map for both panes", false, false, false, true, 0, FALSE, 1, "1", false, 1,
       false, false, -1, "1", "1"},
      {"both base maps and folders on 1: B opens the stored base", true, true, false, true, 0, FALSE, 1, "1", true, 1,
       false, false, 1, "1"},
      {"both base maps, no folders: D, device 0 for the left pane", true, true, false, false, 0, FALSE, 1, "0", true,
       0, false, false, 1, "0"},
      {"folders on 0 and base map on 1: D opens the stored base", false, true, true, false, 0, FALSE, 1, "0", false, 0,
       false, false, 0, "0"},
      {"left slot came, folders on 1: device 1, panes kept", false, false, false, true, 0, FALSE, 1, "1", false, 1,
       true, false, -1, "", ""},
      {"left slot came, base map on 1: device 1, panes kept", false, true, false, false, 0, FALSE, 1, "1", true, 1,
       true, false, -1, ""},
      {"right slot came, base map on 0: device 0, panes kept", true, false, false, false, 0, FALSE, 1, "0", true, 0,
       false, true, -1, ""},
      {"left slot came, nothing on 1: device 0's base map", true, false, false, false, 0, FALSE, 1, "0", true, 0, true,
       false, -1, "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    U_CHART_GENERIC_vChartCardClose();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    for (U32 u32Slot : {0u, 1u}) {
      std::filesystem::remove_all(mountCard(u32Slot) + "QY");
      std::filesystem::remove_all(mountCard(u32Slot) + "Torvalin");
    }
    if (c.bBase0) lakeBase(0);
    if (c.bBase1) lakeBase(1);
    c.bFolders0 ? folder(0, MAPPELIN_QY) : (void)T_CHART_u32ScanMappelinFolders(0);
    c.bFolders1 ? folder(1, MAPPELIN_QY) : (void)T_CHART_u32ScanMappelinFolders(1);
    setU32("SCSL", c.u32Source);
    setU32("CACR", c.u32Card);
    setU32("CCAO", 5);
    setU32("CARO", 5);
    if (c.nStoredBase >= 0) T_CHART_vResetMappelinDB(static_cast<U32>(c.nStoredBase), FALSE);
    T_CHART_vSetSlotInserted(0, c.bLeftInserted);
    T_CHART_vSetSlotInserted(1, c.bRightInserted);
    T_CHART_vSelectLakeChartSource(c.bZephrin);
    EXPECT_EQ(currentPath(), c.path);
    EXPECT_EQ(U_CHART_GENERIC_bIsChartCardOpen() != FALSE, c.bOpen);
    EXPECT_EQ(T_CHART_nActiveTorvalinDevice(), c.nActive);
    if (c.leftBase != nullptr) {
      EXPECT_EQ(paneBase(FALSE), c.leftBase);
    }
    if (c.rightBase != nullptr) {
      EXPECT_EQ(paneBase(TRUE), c.rightBase);
    }
    if (c.nActive < 0 && c.u32Source == 0 && !c.bZephrin) {
      EXPECT_EQ(u32("CCAO"), 0u);
      EXPECT_EQ(u32("CARO"), 0u);
    }
  }
}

TEST_F(ChartSourcesTest, BaseLayerZeroTakesTheOtherCardsBaseMap) {
  folder(0, MAPPELIN_QY);
  setU32("SCSL", 0);
  char acPath[8] = {};
  T_CHART_vBaseLayerSwitch(0, acPath, FALSE);
  EXPECT_STREQ(acPath, "0");
  lakeBase(1);
  T_CHART_vBaseLayerSwitch(0, acPath, FALSE);
  EXPECT_STREQ(acPath, "1");
  EXPECT_EQ(currentPath(), "1");
  // A folder kind: device digit and the folder id.
  T_CHART_vBaseLayerSwitch(MAPPELIN_QY + 1, acPath, FALSE);
  EXPECT_STREQ(acPath, "0A0");
  EXPECT_EQ(paneBase(FALSE), "0A0");
}

TEST_F(ChartSourcesTest, LayerIndexesOutsideTheFolderTableOpenNothing) {
  folder(0, MAPPELIN_QY);
  lakeBase(0);
  char acBase[8] = "keep", acOverlay[8] = "keep";
  T_CHART_vBaseLayerSwitch(MAX_MAPPELIN_DIR + 1, acBase, FALSE);
  T_CHART_vOverlaySwitch(1, MAX_MAPPELIN_DIR, acBase, acOverlay, FALSE);
  T_CHART_vOverlaySwitch(0xFFFFFFFFu, 0, acBase, acOverlay, TRUE);
  T_CHART_vLoadLeftOrRightCard(0, static_cast<MAPPELIN_PATH_TYPE>(MAX_MAPPELIN_DIR), FALSE);
  EXPECT_STREQ(acBase, "keep");
  EXPECT_STREQ(acOverlay, "keep");
  EXPECT_FALSE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(T_CHART_nActiveTorvalinDevice(), -1);
}

TEST_F(ChartSourcesTest, ContourFollowingPaths) {
  struct Case {
    const char *base, *overlay;
    S32 n;
    const char *first, *second;
  } const cases[] = {
      {"1", "", 1, "1", ""},          {"", "", 1, "", ""},           {"0A0", "1A1", 1, "0A0", "1A1"},
      {"1", "1A1", 2, "1A1", "1"},    {"1T0", "1A2", 1, "1A2", "1T0"}, {"1T0", "", 0, "1T0", ""},
      {"1T0", "1S0", 0, "1T0", "1S0"},
  };
  for (const Case &c : cases) {
    char acBase[8] = {}, acOverlay[8] = {}, acFirst[8], acSecond[8];
    std::strcpy(acBase, c.base);
    std::strcpy(acOverlay, c.overlay);
    EXPECT_EQ(T_CHART_vPrioritizeFTCPaths(acBase, acOverlay, acFirst, acSecond, FALSE), c.n) << c.base << c.overlay;
    EXPECT_STREQ(acFirst, c.first);
    EXPECT_STREQ(acSecond, c.second);
  }
}

TEST_F(ChartSourcesTest, DualCardsFollowTheActiveSideAndRegisterTheLakeList) {
  lakeBase(0);
  lakeBase(1);
  setU32("SCSL", 2);
  T_CHART_vSelectLakeChartSource(FALSE);
  ASSERT_EQ(currentPath(), "0");
  struct Case {
    SPLIT_WINDOW_TYPE side;
    U32 u32Card, u32Source;
    const char *path;
    S32 nActive;
  } const cases[] = {
      {SPLIT_RIGHT_WINDOW, 1, 2, "1", 1}, {SPLIT_LEFT_WINDOW, 1, 2, "0", 0}, {SPLIT_FULL_WINDOW, 1, 0, "1", 1},
      {SPLIT_LEFT_WINDOW, 1, 0, "0", 0},  {SPLIT_LEFT_WINDOW, 0, 4, "1", 1}, {SPLIT_RIGHT_WINDOW, 0, 4, "0", 0},
      // The built-in charts from the left pane: the data set stays where it is.
      {SPLIT_LEFT_WINDOW, 1, 1, "0", 0},
  };
  // The menu requests go to a mailbox of the test's own: the lake list's entry follows every switch.
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_FENWISP, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  auto lakeListRequests = [] {
    int n = 0;
    while (void *pv = L_MBOX_Receive(M_FENWISP)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        n += static_cast<const MSG_ADD_MENU_ITEM *>(pv)->descriptor.pMenuName == &Lake_List ? 1 : 0;
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        n += static_cast<const MSG_REMOVE_MENU *>(pv)->pMenuName == &Lake_List ? 1 : 0;
      }
      H_MEMORY_vDumpMail(pv);
    }
    return n;
  };
  for (const Case &c : cases) {
    setU32("CACR", c.u32Card);
    setU32("SCSL", c.u32Source);
    lakeListRequests();
    T_CHART_vSwitchDualMMC(c.side);
    EXPECT_EQ(currentPath(), c.path) << c.side << " " << c.u32Card << " " << c.u32Source;
    EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
    EXPECT_EQ(T_CHART_nActiveTorvalinDevice(), c.nActive);
    EXPECT_EQ(lakeListRequests(), 1);
  }
  H_DATABASE_vDeleteEntry(FCID("TMNU"));
}

TEST_F(ChartSourcesTest, ContourPathOpensOnlyWhatIsNotOpenAlready) {
  lakeBase(1);
  T_CHART_vSetVantrelPath("1");
  EXPECT_EQ(currentPath(), "1");
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(T_CHART_nActiveTorvalinDevice(), 1);
  // The same path leaves the open data set as it is.
  T_CHART_vSetVantrelPath("1");
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  // Paths naming no slot or no folder open nothing.
  for (const char *pc : {"7", "1ZZ", "x"}) {
    T_CHART_vSetVantrelPath(pc);
    EXPECT_EQ(currentPath(), "1") << pc;
    EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen()) << pc;
  }
  // Another folder kind of the card: its device digit and folder id.
  T_CHART_vSetVantrelPath("1A1");
  EXPECT_EQ(currentPath(), "1A1");
}

TEST_F(ChartSourcesTest, ContourFollowingPossibilities) {
  struct Case {
    const char *base, *overlay, *current;
    BOOLEAN bCompatible;
    BOOLEAN bPossible;
    const char *opened;  // the glue's path and the current path after
  } const cases[] = {
      {"1A0", "1A1", "0", TRUE, TRUE, "1A0"},   // a recorded base first
      {"1", "1A1", "0", TRUE, TRUE, "1A1"},     // then a recorded overlay
      {"1", "", "0", FALSE, FALSE, "1"},        // then the lake chart's own base map
      {"", "", "1", TRUE, TRUE, "1"},           // an empty base: the device of the open data set
      {"1T0", "", "0", TRUE, FALSE, "0"},       // nothing to follow contours in
      {"1T0", "1S0", "0", TRUE, FALSE, "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.base) + "|" + c.overlay);
    lakeBase(0);
    lakeBase(1);
    // The folder the check opens holds a data set that allows contour following or not.
    lakeAt(c.opened, c.bCompatible);
    T_CHART_vSetVantrelPath(c.current);
    ASSERT_EQ(currentPath(), c.current);
    char acBase[8] = {}, acOverlay[8] = {}, acCurrent[8] = {};
    std::strcpy(acBase, c.base);
    std::strcpy(acOverlay, c.overlay);
    std::strcpy(acCurrent, c.current);
    EXPECT_EQ(T_CHART_bUpdateFTCPossibilities(acBase, acOverlay, acCurrent), c.bPossible);
    EXPECT_STREQ(acCurrent, c.opened);
    EXPECT_EQ(currentPath(), c.opened);
  }
  // The candidate open already is not opened again: a data set changed on the card since is not read.
  lakeBase(1);
  T_CHART_vSetVantrelPath("1");
  lakeAt("1", FALSE);
  char acBase[8] = "1", acOverlay[8] = {}, acCurrent[8] = "1";
  EXPECT_TRUE(T_CHART_bUpdateFTCPossibilities(acBase, acOverlay, acCurrent));
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
}

TEST_F(ChartSourcesTest, ContourFollowingPossibleInThePaneOnShow) {
  lakeBase(1);
  setU32("SCSL", 4);
  T_CHART_vSelectLakeChartSource(FALSE);
  ASSERT_EQ(currentPath(), "1");
  char acOut[8] = "junk";
  // Without user folders the open data set answers as it is.
  EXPECT_TRUE(T_CHART_bIsFTCPossible(acOut));
  EXPECT_STREQ(acOut, "1");
  lakeBase(0);
  lakeAt("1", FALSE);
  T_CHART_vSetVantrelPath("0");
  T_CHART_vSetVantrelPath("1");
  EXPECT_FALSE(T_CHART_bIsFTCPossible(acOut));
  lakeBase(1);
  // With a recorded depth chart as the left pane's base, that folder is opened and copied out.
  folder(1, MAPPELIN_QY);
  setU32("SCSL", 0);
  char acBase[8] = {};
  T_CHART_vBaseLayerSwitch(MAPPELIN_QY + 1, acBase, FALSE);
  ASSERT_STREQ(acBase, "1A0");
  T_CHART_vSetVantrelPath("1");
  EXPECT_TRUE(T_CHART_bIsFTCPossible(acOut));
  EXPECT_STREQ(acOut, "1A0");
  EXPECT_EQ(currentPath(), "1A0");
}

TEST_F(ChartSourcesTest, BestScales) {
  struct Case {
    float fMinField;
    S32 nMaxOvz;
    BOOLEAN bScale;
    S32 nScale;
  } const cases[] = {
      {-14.0f, 14, TRUE, 29},
      {0.0f, 14, FALSE, 0},
      {std::nanf(""), 14, FALSE, 0},
      {1.0f / 0.00026993904776301513f, 6, TRUE, 21},
      {4.0f / 0.00026993904776301513f, 24, TRUE, 41},
      {1000.0f, 6, TRUE, static_cast<S32>(std::round(std::log2(0.00026993904776301513 * 1000.0))) + 21},
  };
  for (const Case &c : cases) {
    MAPHEADER2 h{};
    h.fMinField = c.fMinField;
    h.sEnvLim.iMaxOvz = c.nMaxOvz;
    S32 n = 0;
    EXPECT_EQ(T_CHART_bBestChartScale(&h, &n), c.bScale) << c.fMinField;
    if (c.bScale) {
      EXPECT_EQ(n, c.nScale) << c.fMinField;
    }
  }
}

TEST_F(ChartSourcesTest, Languages) {
  const struct {
    U32 u32Language;
    const char *code;
    U32 u32Port;
  } cases[] = {{LANGUAGE_DANISH, "DA", 1}, {LANGUAGE_FRENCH, "FR", 3},  {LANGUAGE_GERMAN, "DE", 4},
               {LANGUAGE_ITALIAN, "IT", 2}, {LANGUAGE_SPANISH, "ES", 5}, {LANGUAGE_CZECH, "CS", 1},
               {LANGUAGE_ENGLISH, "EN", 1}, {LANGUAGE_TURKISH, "EN", 1}};
  for (const auto &c : cases) {
    EXPECT_STREQ(T_CHART_pcChartLanguageCode(c.u32Language), c.code);
    EXPECT_EQ(T_CHART_u32PortLanguage(c.u32Language), c.u32Port);
  }
}

TEST_F(ChartSourcesTest, NoChartAtAllStillCountsAsLoaded) {
  L_SEMA_SetPending(SEMA_CHART3D_SETUP);
  EXPECT_FALSE(T_CHART_bChartsAreLoaded());
  T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE);
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
  EXPECT_EQ(T_CHART_nNumCharts(), 0);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART3D_SETUP), -5);
  MAPDIRECTORY2 *pDirectory = reinterpret_cast<MAPDIRECTORY2 *>(1);
  EXPECT_FALSE(T_CHART_bGetMapDirectory(&pDirectory, -1));
  EXPECT_EQ(pDirectory, nullptr);
  BOOLEAN bPairing = TRUE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPairing, nullptr, nullptr));
  EXPECT_FALSE(bPairing);
}

TEST_F(ChartSourcesTest, SetupGivesEachChartItsTextsPortTablesAndBestScales) {
  ChartSpec spec;
  MapSpec m;
  m.left = -9830000;
  m.bottom = 5390000;
  m.right = m.left + 60000;
  m.top = 5450000;
  spec.maps = {m, m};
  spec.portDirectory = true;
  spec.portTables = {64};
  spec.texts = {{9, "Lake"}};
  const std::string sCharts = mountCard(0) + "DARAVAZO/CHARTS/";
  std::filesystem::create_directories(sCharts);
  ASSERT_TRUE(WriteFile(sCharts + "SEA.NV2", BuildChart(spec)));
  H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
  TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(LANGUAGE_GERMAN, FALSE); });
  ASSERT_TRUE(T_CHART_bChartsAreLoaded());
  ASSERT_EQ(T_CHART_nNumCharts(), 1);
  const SINT nId = T_CHART_nChartIdAt(0);
  ASSERT_GE(nId, 0);
  const RESOURCECONTEXT2 *pResource = T_CHART_pResourceContext(nId);
  ASSERT_NE(pResource, nullptr);
  EXPECT_EQ(pResource->iChartDeviceId, nId);
  const BPTABLE *pPort = T_CHART_pPortPagesTable(nId, FALSE);
  ASSERT_NE(pPort, nullptr);
  EXPECT_EQ(bp_GetChartFormat(pPort), 2);
  EXPECT_EQ(T_CHART_pPortPagesTable(nId, TRUE), nullptr);
  MAPDIRECTORY2 *pDirectory = nullptr;
  ASSERT_TRUE(T_CHART_bGetMapDirectory(&pDirectory, nId));
  ASSERT_EQ(pDirectory->iNumOfMaps, 2);
  const S32 *pnBest = T_CHART_pnBestChartScales(nId);
  ASSERT_NE(pnBest, nullptr);
  for (SINT j = 0; j < 2; ++j) {
    S32 nExpected = 0;
    ASSERT_TRUE(T_CHART_bBestChartScale(&pDirectory->sMapHeader[j], &nExpected));
    EXPECT_EQ(pnBest[j], nExpected);
  }
  EXPECT_TRUE(T_CHART_bChartDeviceIsRemovable(nId));
  EXPECT_EQ(T_CHART_eChartSelectFileType(nId), CHART_SELECT_BOTTOMCHART);
  // Vector charts alone: nothing paired with them.
  BOOLEAN bPaired = TRUE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPaired, nullptr, nullptr));
  EXPECT_FALSE(bPaired);
}

TEST_F(ChartSourcesTest, ReloadTellsTheNavigationTaskTheLakeChartIsReopened) {
  // A followed contour of the card's lake chart (the sample's 10-foot contour south of its middle), highlighted.
  // In the autopilot's contour mode the reopened chart ends it; otherwise the task keeps its handle, which the
  // library takes as none once the chart is closed under it.
  for (const U32 u32Mode : {9u, 8u}) {
    SCOPED_TRACE(u32Mode);
    lakeBase(0);
    T_CHART_vSetVantrelPath("0");
    void *pPick = LAKE_SAMPLE_pvPickContour();
    ASSERT_NE(pPick, nullptr);
    FtcRequest request{};
    request.wantDepths = 1;
    void *pFollowed = TRQVantrelRequestTrack(pPick, 1, 0, &request);
    ASSERT_NE(pFollowed, nullptr);
    TRQVantrelClear(pPick);
    TRQVantrelEnableSelectedContourHighlight(pFollowed, 0, 1);
    NAV_state().tFTCData.pVantrelStructAddr = pFollowed;
    H_DATABASE_bUpdateEverythingU32(FCID("IPMD"), u32Mode, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    U_VANTREL_vTakeRequestsForTest();
    reload(LANGUAGE_ENGLISH);
    const std::vector<VANTREL_REQUEST_FOR_TEST> requests = U_VANTREL_vTakeRequestsForTest();
    const bool bEnded = u32Mode == 9;
    EXPECT_EQ(std::count(requests.begin(), requests.end(), VANTREL_REQUEST_FOR_TEST{VN_CMD_STOP_GOTO, 0, 0, 0}),
              bEnded ? 1 : 0);
    EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr == nullptr, bEnded);
    EXPECT_EQ(VantrelCreateSelectionImage, nullptr);
    S32 n = 5;
    EXPECT_EQ(GetFTCTrack(pFollowed, &n), nullptr);
    EXPECT_EQ(n, 0);
    // Ending later releases nothing of the reopened chart's heap.
    T_NAV_VANTREL_vEndFTC();
    EXPECT_EQ(NAV_state().tFTCData.pVantrelStructAddr, nullptr);
    H_DATABASE_vDeleteEntry(FCID("IPMD"));
  }
}

TEST_F(ChartSourcesTest, EachChartGetsItsTextLanguageAndPortTables) {
  const PortTableSpec english;  // language 1 alone
  PortTableSpec german;
  german.languages = {{1, "English", {"Fuel"}}, {4, "Deutsch", {"Kraftstoff"}}};
  chartFiles({{"A.NV2", ChartWithLanguages({"DE", "LL", "EN"}, &german)},
              {"B.NV2", ChartWithLanguages({"EN", "DE"}, &english)},
              {"B.BP2", PortFileImage(german)},
              {"C.NV2", ChartWithLanguages({"FR", "EN"})},
              {"C.BP2", PortFileImage(english)}});
  reload(LANGUAGE_GERMAN);
  ASSERT_TRUE(T_CHART_bChartsAreLoaded());
  const std::map<std::string, SINT> ids = ChartIdsByName();
  struct Case {
    const char *file;
    const char *language;      // "LL", else the interface language's "DE", else "EN"
    UCHAR ucInChart, ucOwnFile;  // table status, 0 for no table
    const char *inChartText, *ownFileText;  // text 1 in the table's language: German, else language 1
  } const cases[] = {
      {"A.NV2", "LL", 2, 0, "Kraftstoff", ""},
      {"B.NV2", "DE", 2, 3, "Fuel", "Kraftstoff"},
      {"C.NV2", "EN", 0, 3, "", "Fuel"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(ids.count(c.file), 1u);
    const SINT nId = ids.at(c.file);
    RESOURCECONTEXT2 *pResource = T_CHART_pResourceContext(nId);
    ASSERT_NE(pResource, nullptr);
    UCHAR acCode[2] = {};
    ch2_GetLanguage(acCode, pResource);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(acCode), 2), c.language);
    EXPECT_EQ(pResource->sTextResourceTable.iNumOfEntries, 1);
    for (BOOLEAN bOwnFile : {FALSE, TRUE}) {
      BPTABLE *pTable = T_CHART_pPortPagesTable(nId, bOwnFile);
      const UCHAR ucStatus = bOwnFile ? c.ucOwnFile : c.ucInChart;
      if (ucStatus == 0) {
        EXPECT_EQ(pTable, nullptr) << static_cast<int>(bOwnFile);
        continue;
      }
      ASSERT_NE(pTable, nullptr) << static_cast<int>(bOwnFile);
      EXPECT_EQ(bp_GetChartFormat(pTable), ucStatus);
      char acText[32] = {};
      TEST_vRunAsTask<CHARTTASK>([&] { bp_GetTokenStringById(pTable, 1, acText, sizeof acText); });
      EXPECT_STREQ(acText, bOwnFile ? c.ownFileText : c.inChartText);
    }
  }
  // Port-services files paired with the charts: the pairing says so.
  BOOLEAN bPaired = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPaired, nullptr, nullptr));
  EXPECT_TRUE(bPaired);
}

TEST_F(ChartSourcesTest, AChartUnreadableTwiceIsLeftOutAndTheOthersLoad) {
  chartFiles({{"A.NV2", ChartWithLanguages({"EN"})}, {"B.NV2", ChartWithLanguages({"EN"}, nullptr, true)}});
  L_SEMA_SetPending(SEMA_CHART3D_SETUP);
  testing::internal::CaptureStdout();
  reload(LANGUAGE_ENGLISH);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(T_CHART_bChartsAreLoaded());
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART3D_SETUP), -5);
  auto count = [&out](const std::string &s) {
    size_t n = 0;
    for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("scanning again"), 1u) << out;
  EXPECT_EQ(count("unreadable; left out"), 1u) << out;
  ASSERT_EQ(T_CHART_nNumCharts(), 2);
  const std::map<std::string, SINT> ids = ChartIdsByName();
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_EQ(ids.count("A.NV2"), 1u);
  const SINT nId = ids.at("A.NV2");
  ASSERT_NE(T_CHART_pResourceContext(nId), nullptr);
  EXPECT_EQ(T_CHART_pResourceContext(nId)->sTextResourceTable.iNumOfEntries, 1);
  EXPECT_NE(T_CHART_pnBestChartScales(nId), nullptr);
}

TEST_F(ChartSourcesTest, WorkingMemoryRunningOutStopsTheUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  chartFiles({{"A.NV2", ChartWithLanguages({"EN"})}});
  EXPECT_EXIT(TEST_vRunAsTask<CHARTTASK>([] {
                // Room for the map directory, not for the chart's resource context.
                T_CHART_vResetChartMemory();
                T_CHART_pvMalloc(23 * CHART_IMAGE_BYTES - 20000);
                T_CHART_vSetupCharts(LANGUAGE_ENGLISH, FALSE);
              }),
              ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("T_CHART_pvMalloc failed."), std::string::npos) << fatalLog();
}

}  // namespace
