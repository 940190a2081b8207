// The chart-source selector follows the cards of the last scan and falls back to automatic selection.
#include "chart/chart_select.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "run_apart.h"
#include "settings/database.h"

TEST_RUN_APART(ChartSelectTest);

namespace {

class ChartSelectTest : public ChartTest {
 protected:
  void scan() {
    static CHARTCONFIG2 s_aList[CHART_LIST_ENTRIES];
    static MAPDIRECTORY2 *s_apDir[CHART_LIST_ENTRIES];
    T_CHART_vResetChartMemory();
    TEST_vRunAsTask<CHARTTASK>([&] { T_CHART_READB_nInitCharts(s_aList, s_apDir); });
  }
  static std::vector<std::string> entries() {
    const ARRAY_OF_STRING_PTRS *const *ppList = nullptr;
    const U32 *pValues = nullptr;
    const U8 u8Count = T_CHART_u8ChartSelectList(&ppList, &pValues);
    std::vector<std::string> out;
    for (U8 i = 0; i < u8Count; ++i) out.push_back(std::string((*ppList[i])[0]) + "=" + std::to_string(pValues[i]));
    return out;
  }
  static U32 select() {
    U32 u32 = 99;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(FCID("SCSL"), &u32, &bValid, nullptr);
    return u32;
  }
};

TEST_F(ChartSelectTest, EntriesFollowTheCardsAndAMissingCardResetsToAuto) {
  NAV_ALARM_vResetForTest();
  H_DATABASE_bUpdateValueU32(FCID("SCSL"), 1, P_NORMAL);
  scan();
  T_CHART_vRegisterChartSelectMenuItem();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Auto=0"}));
  EXPECT_EQ(select(), 1u);  // the built-in charts need no card
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");

  const std::string sCharts = mountCard(1) + "DARAVAZO/CHARTS/";
  std::filesystem::create_directories(sCharts);
  chart_fixture::ChartSpec spec;
  spec.maps.resize(1);
  spec.maps[0].left = -9830000;
  spec.maps[0].bottom = 5390000;
  spec.maps[0].right = -9770000;
  spec.maps[0].top = 5450000;
  const std::vector<uint8_t> chart = chart_fixture::BuildChart(spec);
  std::ofstream(sCharts + "R.NV2", std::ios::binary)
      .write(reinterpret_cast<const char *>(chart.data()), static_cast<std::streamsize>(chart.size()));
  H_DATABASE_bUpdateValueBoolean(FCID("CSD1"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SCSL"), 2, P_NORMAL);
  scan();
  T_CHART_vRegisterChartSelectMenuItem();
  EXPECT_EQ(select(), 0u);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), Chart_Select_Reset[0]);
  EXPECT_STREQ(Chart_Select_Reset[0], "Selected Chart Card not found. Switching to Auto Chart Select.");
  EXPECT_EQ(entries(), (std::vector<std::string>{"Auto=0", "Kartivo=1", "Right Chart Card=4"}));
  // A selection of the card present stays.
  NAV_ALARM_vResetForTest();
  H_DATABASE_bUpdateValueU32(FCID("SCSL"), 4, P_NORMAL);
  T_CHART_vCallRegisterChartSelectMenuItem();
  EXPECT_EQ(select(), 4u);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
}

}  // namespace
