// Shared set-up of the chart display tests: the device test's directories, the chart-file cache prepared,
// and cards put in and mounted through the device layer.
#pragma once
#include <string>

#include "../platform/platform_fixture.h"
#include "chart/chart_cache.h"
#include "chart/lake/chart_generic.h"
#include "chart_writer.h"
#include "kernel/memory.h"
#include "lake_sample.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "util/filename.h"

// A chart of one map over the rectangle (Mercator metres).
inline chart_fixture::ChartSpec OneMapChart(S32 nLeft, S32 nBottom, S32 nRight, S32 nTop) {
  chart_fixture::ChartSpec spec;
  chart_fixture::MapSpec m;
  m.left = nLeft;
  m.bottom = nBottom;
  m.right = nRight;
  m.top = nTop;
  spec.maps = {m};
  return spec;
}

class ChartTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    U_CHART_CACHE_vInit();
  }
  void TearDown() override {
    U_CHART_GENERIC_vChartCardClose();
    U_CHART_CACHE_vCloseAllChartFiles();
    DeviceTest::TearDown();
  }
  // Puts a card into the slot and mounts it; the directory holding its files.
  std::string mountCard(U32 u32Slot) {
    if (!m_bDriver) {
      DD_SD_vInit();
      TEST_vWaitFor(DD_SD_bWatchingForTest);
      m_bDriver = true;
    }
    if (!m_abMounted[u32Slot]) {
      HOST_CARD_vInsert(u32Slot, HOST_CARD());
      BOOLEAN bMounted = FALSE;
      TEST_vRunAdvancing([&] { bMounted = DD_SD_bInitCard(u32Slot); });
      EXPECT_TRUE(bMounted);
      m_abMounted[u32Slot] = true;
    }
    return HOST_CARD_sSlotDir(u32Slot) + "/";
  }
  static std::string mountFolder(U32 u32Slot) {
    char *pcMount = U_FILE_psCreateDeviceName("mmc", static_cast<int>(u32Slot));
    const std::string sMount = pcMount;
    H_MEMORY_vFree(pcMount);
    return sMount;
  }

  // A lake-chart data set (the generator's sample under the chart name, with the scenario lines given) in the row's
  // folder of the card in the slot (put in and mounted); the root folder it opens from.
  std::string lakeCard(U32 u32Slot, const char *pcName = "LAKES", S32 nRow = MAPPELIN_BASE,
                       const std::string &more = "") {
    LAKE_SAMPLE_vWrite(mountCard(u32Slot) + Mappelin_Folders[nRow].Mappelin_Dir, pcName, more);
    return mountFolder(u32Slot) + Mappelin_Folders[nRow].Mappelin_Dir;
  }
  // Opens that data set as the chart task does.
  static void openLakeChart(U32 u32Slot, const std::string &, S32 nRow = MAPPELIN_BASE) {
    U_CHART_GENERIC_vChartCardOpen(static_cast<S32>(u32Slot), nRow, 1024, 768);
  }

 private:
  bool m_bDriver = false;
  bool m_abMounted[2] = {false, false};
};
