// A loaded sample chart on a generated card in slot 0, with the chart task's state reset around each test and
// helpers for the settings the chart views and the render read.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chart_fixture.h"
#include "kernel_test_util.h"
#include "layered_chart.h"
#include "corvan/types.h"
#include "nav/render/nav_track_draw.h"
#include "settings/database.h"
#include "util/convert.h"

namespace chart_fixture {

class SampleChartTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    InstallChartDrawing();
    CHART_TASK_vResetForTest();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    T_CHART_vSetBorderPixels({100, 100, 100, 100});
    for (const char *k : {"SCDL", "SCOR", "SCMB"}) set(k, 0);
    set("SCDL", 3);
    setBool("SCSS", TRUE);
    setBool("SCLG", TRUE);
    set("CVEW", CHART_VIEW_PRIORITY);
    setFloat("SCSD", 10.0f);  // the safety contour: water shallower than 10 m coloured
    NAV_TRACK_DRAW_u32TakeSavedTrackPasses();
  }
  void TearDown() override {
    CHART_TASK_vResetForTest();
    ChartTest::TearDown();
    T_CHART_vResetChartMemory();
  }
  static void set(const char *k, U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(*reinterpret_cast<const char(*)[5]>(k)), u, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  }
  static void setS32(const char *k, S32 s) {
    H_DATABASE_bUpdateEverythingS32(FCID(*reinterpret_cast<const char(*)[5]>(k)), s, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  }
  static void setFloat(const char *k, float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(*reinterpret_cast<const char(*)[5]>(k)), f, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_NO_TIMEOUT);
  }
  static void setBool(const char *k, BOOLEAN b) {
    H_DATABASE_bUpdateEverythingBoolean(FCID(*reinterpret_cast<const char(*)[5]>(k)), b, P_NORMAL, D_UNKNOWN,
                                        nullptr, DB_NO_TIMEOUT);
  }
  // The sample chart on the card in slot 0, loaded, the boat at its middle; the scale its best one.
  void loadSampleChart() {
    const std::string sDir = mountCard(0) + "DARAVAZO/CHARTS/";
    std::filesystem::create_directories(sDir);
    ASSERT_TRUE(WriteFile(sDir + "SEA.NV2", WriteLayeredChart(SampleChart())));
    setBool("CSD0", TRUE);
    TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(0, FALSE); });
    ASSERT_TRUE(T_CHART_bChartsAreLoaded());
    ASSERT_GT(T_CHART_nNumCharts(), 0);
    // The vector chart's best scale (photo and guide files beside it are charts of their own).
    m_nScale = 0;
    for (S32 n = 0; n < T_CHART_nNumCharts() && m_nScale == 0; ++n) {
      const SINT nId = T_CHART_nChartIdAt(n);
      const S32 *pnBest = T_CHART_pnBestChartScales(nId);
      if (pnBest != nullptr && U_CHART_CACHE_eGetChartFileType(nId) == CHART_FILETYPE_NV2) m_nScale = pnBest[0];
    }
    ASSERT_NE(m_nScale, 0);
    setS32("ILAT", kLayeredBottom + kLayeredHeight * kLayeredMetresPerPixel / 2);
    setS32("ILON", kLayeredLeft + kLayeredWidth * kLayeredMetresPerPixel / 2);
    setFloat("IHDG", 0.0f);
    setS32("SNCS", m_nScale);
  }
  BOOLEAN render(S32 nScale = 0) {
    BOOLEAN b = FALSE;
    TEST_vRunAsTask<CHARTTASK>(
        [&] { b = T_CHART_bBackgroundRender(nScale != 0 ? nScale : m_nScale, CHART_TYPE_MAIN, TRUE); });
    return b;
  }
  static S32 imagesInUse() {
    S32 n = 0;
    for (CHART_IMAGE *p = T_CHART_pNewestChartImage(); p != nullptr; p = p->pOlder) ++n;
    return n;
  }
  S32 m_nScale = 0;
};


}  // namespace chart_fixture
