// The chart-card scan over generated cards in both slots and built-in charts in the data directory.
#include "chart/chart_readb.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "chart/chart_images.h"
#include "chart/view/chart_view_choice.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "run_apart.h"
#include "settings/database.h"

TEST_RUN_APART(ChartScanTest);

namespace {

using namespace chart_fixture;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

ChartSpec Chart(int maps = 1) {
  ChartSpec spec;
  for (int i = 0; i < maps; ++i) {
    MapSpec m;
    m.left = -9830000 + i * 100000;
    m.bottom = 5390000;
    m.right = m.left + 60000;
    m.top = 5450000;
    spec.maps.push_back(m);
  }
  return spec;
}

class ChartScanTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
  }
  static void put(const std::string &sPath, const std::vector<uint8_t> &data) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(data.data()),
                                                 static_cast<std::streamsize>(data.size()));
  }
  std::string card(U32 u32Slot) {
    const std::string sDir = mountCard(u32Slot);
    H_DATABASE_bUpdateValueBoolean(FCID(u32Slot == 0 ? "CSD0" : "CSD1"), TRUE, P_NORMAL);
    return sDir;
  }
  S32 scan() {
    S32 n = -1;
    TEST_vRunAsTask<CHARTTASK>([&] { n = T_CHART_READB_nInitCharts(m_aList, m_apDir); });
    return n;
  }
  static std::string cardName(U32 u32Slot) {
    void *pv = nullptr;
    BOOLEAN bValid = FALSE;
    const BOOLEAN bFound = u32Slot == 0 ? H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &pv, &bValid, nullptr)
                                        : H_DATABASE_bFetchVoidPointer(FCID("CCH1"), &pv, &bValid, nullptr);
    if (!bFound || pv == nullptr) return "(none)";
    return static_cast<const char *>(pv);
  }
  static std::string fileName(S32 id) {
    char acName[CHART_CACHE_NAME_SIZE];
    U_CHART_CACHE_bGetChartFilename(id, acName);
    return acName;
  }
  CHARTCONFIG2 m_aList[CHART_LIST_ENTRIES];
  MAPDIRECTORY2 *m_apDir[CHART_LIST_ENTRIES] = {};
};

TEST_F(ChartScanTest, CardKindsSelectTypesAndNames) {
  struct Case {
    const char *pcSlot0;  // files of slot 0, then slot 1; "" no card
    const char *pcSlot1;
    BOOLEAN chart0, lake0, chart1;
    std::vector<int> types;
    const char *pcName0;
    const char *pcName1;
  };
  const Case cases[] = {
      {"X.NV3", "", FALSE, TRUE, FALSE, {3}, "X", "(none)"},
      {"ABCDEFGHIJ.TXT,SEA.nv2", "B.BP2,RIVERMOUTH.NV2", TRUE, FALSE, TRUE, {2, 0, 4}, "ABCDEFGH", "RIVERMOU"},
      {"A.BP2", "", FALSE, FALSE, FALSE, {0}, "(none)", "(none)"},
  };
  for (const Case &c : cases) {
    std::filesystem::remove_all(HOST_CARD_sSlotDir(0));
    std::filesystem::remove_all(HOST_CARD_sSlotDir(1));
    H_DATABASE_bUpdateValueBoolean(FCID("CSD1"), FALSE, P_NORMAL);
    H_DATABASE_bUpdateEverythingVoidPointer(FCID("CCH1"), nullptr, P_NORMAL, D_POINTER, nullptr, DB_NO_TIMEOUT);
    U_CHART_CACHE_vCloseAllChartFiles();
    T_CHART_vResetChartMemory();
    for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) {
      const std::string sFiles = u32Slot == 0 ? c.pcSlot0 : c.pcSlot1;
      if (sFiles.empty()) continue;
      const std::string sDir = card(u32Slot);
      std::stringstream in(sFiles);
      for (std::string sName; std::getline(in, sName, ',');) {
        if (sName.ends_with(".TXT")) {
          put(sDir + sName, {});
        } else {
          put(sDir + "DARAVAZO/CHARTS/" + sName, sName.ends_with("P2") ? std::vector<uint8_t>{1} : BuildChart(Chart()));
        }
      }
    }
    const S32 n = scan();
    ASSERT_EQ(n, static_cast<S32>(c.types.size())) << c.pcSlot0;
    std::multiset<int> types;  // a card's files come in directory order
    for (S32 i = 0; i < n; ++i) {
      types.insert(m_aList[i].ucChartSelectFileType);
      EXPECT_GE(m_aList[i].iChartId, 0);
      EXPECT_TRUE(m_aList[i].bDeviceIsRemovable);
      if (m_aList[i].ucChartSelectFileType != 0) {
        EXPECT_EQ(m_apDir[i]->iNumOfMaps, 1);
      }
    }
    EXPECT_EQ(types, std::multiset<int>(c.types.begin(), c.types.end())) << c.pcSlot0;
    EXPECT_EQ(T_CHART_READB_bIsChartCard(0), c.chart0) << c.pcSlot0;
    EXPECT_EQ(T_CHART_READB_bIsLakeChipCard(0), c.lake0) << c.pcSlot0;
    EXPECT_EQ(T_CHART_READB_bIsChartCard(1), c.chart1) << c.pcSlot0;
    EXPECT_EQ(cardName(0), c.pcName0);
    EXPECT_EQ(cardName(1), c.pcName1);
  }
}

TEST_F(ChartScanTest, BadFilesKeepNoChartIdAndTheScanGoesOn) {
  const std::string sCharts = card(0) + "DARAVAZO/CHARTS/";
  put(sCharts + "TRUNC.NV2", {1, 2, 3});
  ChartSpec lying = Chart();
  lying.directoryLength = 0x7FFFFFFC;  // a count far beyond the file
  lying.directoryLengthLies = true;
  put(sCharts + "LYING.NV2", BuildChart(lying));
  ChartSpec huge = Chart();
  huge.directoryLength = 4 * 600000;  // fits the file, not the working memory
  huge.fillerBytes = 2500000;
  put(sCharts + "HUGE.NV2", BuildChart(huge));
  std::filesystem::create_symlink(sCharts + "gone", sCharts + "Z.BP2");  // its open fails
  put(sCharts + "GOOD.NV2", BuildChart(Chart(2)));
  CaptureStdout();
  const S32 n = scan();
  const std::string sLog = GetCapturedStdout();
  ASSERT_EQ(n, 5);
  int nGood = 0;
  for (S32 i = 0; i < n; ++i) {
    if (m_aList[i].iChartId >= 0) {
      ++nGood;
      EXPECT_EQ(fileName(m_aList[i].iChartId), "GOOD.NV2");
      EXPECT_EQ(m_apDir[i]->iNumOfMaps, 2);
    }
  }
  EXPECT_EQ(nGood, 1);
  EXPECT_THAT(sLog, HasSubstr("no map count in " + mountFolder(0) + "DARAVAZO/CHARTS/TRUNC.NV2"));
  EXPECT_THAT(sLog, HasSubstr("DARAVAZO/CHARTS/LYING.NV2 refused"));
  EXPECT_THAT(sLog, HasSubstr("DARAVAZO/CHARTS/HUGE.NV2 refused"));
  EXPECT_GE(T_CHART_s32ChartImageCount(), 1);
}

TEST_F(ChartScanTest, ACardGivesAtMost372Files) {
  const std::string sCharts = card(1) + "DARAVAZO/CHARTS/";
  for (int i = 0; i < 373; ++i) put(sCharts + "F" + std::to_string(i) + ".BP2", {0});
  EXPECT_EQ(scan(), 372);
  EXPECT_EQ(U_CHART_CACHE_u32FreeSlots(), CHART_CACHE_FILES - 372);
}

TEST_F(ChartScanTest, BuiltInChartsFollowThePreferenceUpTo100) {
  const NAND_CHART_CONFIG *psRows = T_CHART_READB_psNandChartConfig();
  int nCount[3] = {};
  int nRows = 0;
  for (; psRows[nRows].sNANDChartName != nullptr; ++nRows) {
    ++nCount[psRows[nRows].eBICPreference];
    EXPECT_TRUE(std::string(psRows[nRows].sNANDChartName).ends_with(".nv2"));
  }
  EXPECT_EQ(nRows, 142);
  EXPECT_EQ(nCount[BIC_PREF_AUTO], 21);
  EXPECT_EQ(nCount[BIC_PREF_COASTAL_PLUS], 80);
  EXPECT_EQ(nCount[BIC_PREF_INLAND], 41);
  EXPECT_STREQ(psRows[0].sNANDChartName, "TST55F12.nv2");
  for (int i = 0; i < 21; ++i) EXPECT_EQ(psRows[i].eBICPreference, BIC_PREF_AUTO);

  const std::string sFolder = m_sRoot + "/data/DARAVAZO/CHARTS/";
  const std::vector<uint8_t> chart = BuildChart(Chart());
  for (int i = 0; i < nRows; ++i) put(sFolder + psRows[i].sNANDChartName, chart);
  EXPECT_EQ(scan(), 100);
  for (S32 i = 0; i < 100; ++i) {
    EXPECT_EQ(m_aList[i].ucChartSelectFileType, CHART_SELECT_INTERNAL);
    EXPECT_FALSE(m_aList[i].bDeviceIsRemovable);
  }
  U_CHART_CACHE_vCloseAllChartFiles();
  T_CHART_vResetChartMemory();
  H_DATABASE_bUpdateValueU32(FCID("SCNP"), BIC_PREF_INLAND, P_NORMAL);
  const S32 n = scan();
  EXPECT_EQ(n, 21 + 41);
  for (S32 i = 0; i < n; ++i) EXPECT_EQ(fileName(m_aList[i].iChartId).substr(0, 4) == "BICC", false) << i;
  // A lake-chart card open: the coastal rows instead (101 rows, of which 100 load).
  U_CHART_CACHE_vCloseAllChartFiles();
  T_CHART_vResetChartMemory();
  openLakeChart(0, lakeCard(0));
  EXPECT_EQ(scan(), 100);
  EXPECT_EQ(fileName(m_aList[99].iChartId), "BICC0078.nv2");
  U_CHART_GENERIC_vChartCardClose();
}

TEST_F(ChartScanTest, ALakeChartCardIsRecordedOnlyAsThat) {
  put(card(1) + "DARAVAZO/CHARTS/SEA.NV2", BuildChart(Chart()));
  lakeCard(1);
  EXPECT_EQ(scan(), 0);
  EXPECT_TRUE(T_CHART_READB_bIsChartCard(1));
  EXPECT_FALSE(T_CHART_READB_bIsLakeChipCard(1));
  EXPECT_EQ(cardName(1), "LAKES");
  EXPECT_EQ(U_CHART_CACHE_u32FreeSlots(), CHART_CACHE_FILES);
}

}  // namespace
