// Chart sources and set-up: which lake-chart card or user folder is opened, the pane path strings, the
// contour-following paths, best scales and the set-up without charts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "chart/chart_images.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "kernel/sema.h"
#include "kernel_test_util.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartSourcesTest);

namespace {

using namespace chart_fixture;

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
  // A lake-chart base map on the card in the slot.
  void lakeBase(U32 u32Slot) { LAKE_STANDIN_vAddDataSet(lakeCard(u32Slot)); }
  // A user depth-chart folder of the kind beside the base folder (one folder alone counts as none); the slot's
  // folders scanned again.
  void folder(U32 u32Slot, S32 nRow) {
    for (S32 n : {static_cast<S32>(MAPPELIN_BASE), nRow}) {
      const std::string sDir = mountCard(u32Slot) + Mappelin_Folders[n].Mappelin_Dir + "Torvalin";
      std::filesystem::create_directories(sDir);
      std::ofstream(sDir + "/setup.bin") << "x";
    }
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
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LAKE_STANDIN_vReset();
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
    T_CHART_vSelectLakeChartSource(c.bZephrin);
    EXPECT_EQ(currentPath(), c.path);
    EXPECT_EQ(U_CHART_GENERIC_bIsChartCardOpen() != FALSE, c.bOpen);
    EXPECT_EQ(T_CHART_nActiveTorvalinDevice(), c.nActive);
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
}

}  // namespace
