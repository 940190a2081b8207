// The view choice over charts loaded from generated cards and the internal store: which map serves a scale
// around a centre, its suitability and coverage, the map context it leaves, and the lookups built on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/chart_readb.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/view/chart_view_choice.h"
#include "chart_fixture.h"
#include "chart_writer.h"
#include "kernel_test_util.h"
#include "run_apart.h"
#include "settings/database.h"
#include "ui/menu/fonts.h"

TEST_RUN_APART(ChartViewChoiceTest);

namespace {

using namespace chart_fixture;

constexpr S32 kLeft = -9830000, kBottom = 5390000, kSize = 60000;
const POINT kCentre = {kLeft + kSize / 2, kBottom + kSize / 2};

ChartSpec OneMap(S32 nLeft = kLeft, S32 nRight = kLeft + kSize) {
  return OneMapChart(nLeft, kBottom, nRight, kBottom + kSize);
}

class ChartViewChoiceTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    T_CHART_vResetChartMemory();
    T_CHART_vResetSources();
    std::filesystem::remove_all(builtInFolder());
    setU32("SCSL", CHART_SELECT_AUTO);
    margins(100);
  }
  void TearDown() override {
    std::filesystem::remove_all(builtInFolder());
    ChartTest::TearDown();
    T_CHART_vResetChartMemory();
  }
  static void setU32(const char (&acKey)[5], U32 u) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void margins(S32 n) {
    T_CHART_vSetBorderPixels({n, n, n, n});
  }
  std::string builtInFolder() const { return m_sRoot + "/data/DARAVAZO/CHARTS/"; }
  static void put(const std::string &sPath, const ChartSpec &spec) {
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    ASSERT_TRUE(WriteFile(sPath, BuildChart(spec)));
  }
  void onCard(U32 u32Slot, const ChartSpec &spec) {
    put(mountCard(u32Slot) + "DARAVAZO/CHARTS/SEA.NV2", spec);
    H_DATABASE_bUpdateValueBoolean(FCID(u32Slot == 0 ? "CSD0" : "CSD1"), TRUE, P_NORMAL);
  }
  void builtIn(const ChartSpec &spec) {
    put(builtInFolder() + T_CHART_READB_psNandChartConfig()[0].sNANDChartName, spec);
  }
  static void load() {
    TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(LANGUAGE_ENGLISH, FALSE); });
    ASSERT_TRUE(T_CHART_bChartsAreLoaded());
  }
  // The best scale of the first map of the first chart loaded.
  static S32 best() {
    MAPDIRECTORY2 *pDirectory = nullptr;
    EXPECT_TRUE(T_CHART_bGetMapDirectory(&pDirectory, T_CHART_nChartIdAt(0)));
    return pDirectory != nullptr ? T_CHART_pnBestChartScales(T_CHART_nChartIdAt(0))[0] : 0;
  }
  struct Choice {
    ERRORCODE e;
    S32 nSuitability;
    BOOLEAN bCovered;
    MAPCONTEXT2 ctx;
    POINT rel;
  };
  static Choice choose(S32 nScale, POINT centre = kCentre, S32 nOverzoom = 6) {
    Choice c = {};
    T_CHART_vInitializeMapContext(&c.ctx, 1024, 768);
    c.nSuitability = 12345;
    c.e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nScale, &centre, &c.ctx, &c.rel, nOverzoom, &c.nSuitability,
                              &c.bCovered, TRUE);
    return c;
  }
};

TEST_F(ChartViewChoiceTest, NoChartAtTheCentreLeavesTheContext) {
  onCard(0, OneMap());
  load();
  const Choice c = choose(best(), {kLeft - 1000, kBottom - 1000});
  EXPECT_EQ(c.e, CHART_VIEW_NO_MAP);
  EXPECT_EQ(c.nSuitability, 12345);
  EXPECT_EQ(c.ctx.sMapHeader.iChartDeviceId, -1);
  EXPECT_EQ(c.ctx.sVideoSize.iWidth, 1024);
}

TEST_F(ChartViewChoiceTest, SuitabilityByScaleCoverageAndDevice) {
  struct Case {
    const char *what;
    bool bCard, bBuiltIn;
    S32 nScaleFromBest;  // s = B + this
    S32 nMargins;
    S32 nSuitability;  // plus B when bPlusBest
    bool bPlusBest;
    BOOLEAN bCovered;
  } const cases[] = {
      {"card map at its best scale: B - s", true, false, 0, 50, 0, false, TRUE},
      {"card map zoomed out: B - s", true, false, 2, 50, -2, false, TRUE},
      {"card map zoomed in: s - B - 50", true, false, -2, 50, -2 - 50, false, TRUE},
      {"built-in map at its best scale: 25 less", false, true, 0, 50, -25, false, TRUE},
      {"built-in map zoomed in: 75 less", false, true, -2, 50, -2 - 75, false, TRUE},
      {"both: the card's wins", true, true, 0, 50, 0, false, TRUE},
      {"margins past the map: B - 125", true, false, 0, 5000, -125, true, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    U_CHART_CACHE_vCloseAllChartFiles();
    std::filesystem::remove_all(builtInFolder());
    std::filesystem::remove_all(mountCard(0) + "DARAVAZO");
    H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), FALSE, P_NORMAL);
    if (c.bCard) onCard(0, OneMap());
    if (c.bBuiltIn) builtIn(OneMap());
    load();
    margins(c.nMargins);
    const S32 b = best();
    const Choice ch = choose(b + c.nScaleFromBest);
    ASSERT_EQ(ch.e, CHART_VIEW_CHOSEN);
    EXPECT_EQ(ch.nSuitability, c.nSuitability + (c.bPlusBest ? b : 0));
    EXPECT_EQ(ch.bCovered, c.bCovered);
    EXPECT_EQ(T_CHART_bChartDeviceIsRemovable(ch.ctx.sMapHeader.iChartDeviceId), c.bCard ? TRUE : FALSE);
  }
}

TEST_F(ChartViewChoiceTest, TheContextIsReadyForTheChosenMap) {
  onCard(0, OneMap());
  load();
  const S32 b = best();
  const Choice c = choose(b);
  ASSERT_EQ(c.e, CHART_VIEW_CHOSEN);
  const MAPCONTEXT2 &m = c.ctx;
  const S32 nOvz = m.sMapHeader.sEnvLim.iMaxOvz;
  EXPECT_EQ(m.sMapZoom.iScaling, nOvz);
  EXPECT_EQ(m.sMapView.sPointScreenOrg.x % (1 << nOvz), 0);
  EXPECT_EQ(m.sMapView.sPointScreenOrg.y % (1 << nOvz), 0);
  EXPECT_EQ(m.sMapView.sPointRightTop.x - m.sMapView.sPointLeftBottom.x, m.sMapZoom.slGCSizeX);
  EXPECT_FLOAT_EQ(m.sMapView.fRange,
                  static_cast<float>(static_cast<double>(m.sMapHeader.fMinField) * m.sMapZoom.fEle * CH2_RANGE_FACTOR));
  EXPECT_GT(m.usNumberOfLayers + 1, 0);
  // The centre's relative pixel converts back to (about) the centre.
  POINT back = c.rel;
  T_CHART_vConvertRelPixelToMM(&m, &back);
  EXPECT_NEAR(back.x, kCentre.x, 200);
  EXPECT_NEAR(back.y, kCentre.y, 200);
}

TEST_F(ChartViewChoiceTest, ChartSourceFilter) {
  onCard(1, OneMap());
  load();
  const S32 b = best();
  setU32("SCSL", CHART_SELECT_BOTTOMCHART);
  EXPECT_EQ(choose(b).e, CHART_VIEW_NO_MAP);
  setU32("SCSL", CHART_SELECT_TOPCHART);
  EXPECT_EQ(choose(b).e, CHART_VIEW_CHOSEN);
  setU32("SCSL", CHART_SELECT_AUTO);
  EXPECT_EQ(choose(b).e, CHART_VIEW_CHOSEN);
  // Far below the map's scale only with a lake chart's over-zoom.
  EXPECT_EQ(choose(b - 10).e, CHART_VIEW_NO_MAP);
  EXPECT_EQ(choose(b - 10, kCentre, 24).e, CHART_VIEW_CHOSEN);
}

TEST_F(ChartViewChoiceTest, InternalStoreChartsPickTheChartWithMostMapsAtTheCentre) {
  // The internal store holds the vendor's charts (read once per process: before anything asks).
  {
    std::filesystem::create_directories(m_sRoot + "/data");
    std::ofstream(m_sRoot + "/data/movinand.sig") << "MOVINAND_SIGNATURE_BICMAP";
  }
  onCard(0, OneMap());
  ChartSpec nested = OneMap();
  for (S32 n : {2, 3}) {
    MapSpec m = nested.maps[0];
    m.left = kCentre.x - n * kSize / 2;
    m.right = kCentre.x + n * kSize / 2;
    m.bottom = kCentre.y - n * kSize / 2;
    m.top = kCentre.y + n * kSize / 2;
    nested.maps.push_back(m);
  }
  onCard(1, nested);
  setU32("SCNP", 0);
  load();
  ASSERT_EQ(T_CHART_nNumCharts(), 2);
  const S32 b = best();
  // Every map walked: the first card's map, a lower-scale candidate at B, comes first.
  setU32("SCNP", 1);
  Choice c = choose(b);
  ASSERT_EQ(c.e, CHART_VIEW_CHOSEN);
  EXPECT_EQ(c.ctx.sMapHeader.iChartDeviceId, T_CHART_nChartIdAt(0));
  // One chart picked first: the one with three maps at the centre.
  setU32("SCNP", 0);
  c = choose(b);
  ASSERT_EQ(c.e, CHART_VIEW_CHOSEN);
  EXPECT_EQ(c.ctx.sMapHeader.iChartDeviceId, T_CHART_nChartIdAt(1));
  std::filesystem::remove(m_sRoot + "/data/movinand.sig");
}

TEST_F(ChartViewChoiceTest, AutomaticSkipsTheLakeCards) {
  put(mountCard(0) + "DARAVAZO/CHARTS/LAKES.NV3", OneMap());
  H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
  load();
  ASSERT_EQ(T_CHART_eChartSelectFileType(T_CHART_nChartIdAt(0)), CHART_SELECT_BOTTOMLAKECHIP);
  const S32 b = best();
  EXPECT_EQ(choose(b).e, CHART_VIEW_NO_MAP);
  setU32("SCSL", CHART_SELECT_BOTTOMLAKECHIP);
  EXPECT_EQ(choose(b).e, CHART_VIEW_CHOSEN);
}

TEST_F(ChartViewChoiceTest, MapsWithoutAComputedField) {
  struct Case {
    const char *what;
    S32 nLeft, nBottom, nTop;
    float fMinField;
    S32 nFromScale;  // the first scale at which the map takes part at over-zoom 6; 0: never
  } const cases[] = {
      // An edge beyond the grid leaves the reader's sentinel: best scale 0 + 14 + 15.
      {"left edge beyond the grid", -20100000, kBottom, kBottom + kSize, -14.0f, 23},
      // No height: no field and no best scale.
      {"zero height", kLeft, kCentre.y, kCentre.y, 0.0f, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    U_CHART_CACHE_vCloseAllChartFiles();
    std::filesystem::remove_all(mountCard(0) + "DARAVAZO");
    onCard(0, OneMapChart(c.nLeft, c.nBottom, kLeft + kSize, c.nTop));
    load();
    MAPDIRECTORY2 *pDirectory = nullptr;
    ASSERT_TRUE(T_CHART_bGetMapDirectory(&pDirectory, T_CHART_nChartIdAt(0)));
    const MAPHEADER2 &h = pDirectory->sMapHeader[0];
    ASSERT_EQ(h.fMinField, c.fMinField);
    ASSERT_EQ(h.sEnvLim.iMaxOvz, 14);
    const S32 b = best();
    if (c.nFromScale == 0) {
      EXPECT_EQ(b, CHART_NO_BEST_SCALE);
      for (S32 nScale = 8; nScale <= 40; ++nScale) {
        EXPECT_EQ(choose(nScale, kCentre, 24).e, CHART_VIEW_NO_MAP) << nScale;
      }
      continue;
    }
    EXPECT_EQ(b, 29);
    EXPECT_EQ(choose(c.nFromScale - 1).e, CHART_VIEW_NO_MAP);
    for (S32 nScale = c.nFromScale; nScale <= 31; ++nScale) {
      const Choice ch = choose(nScale);
      EXPECT_NE(ch.e, CHART_VIEW_NO_MAP) << nScale;
      EXPECT_EQ(ch.ctx.sMapHeader.slLeftInMercatorMeters, c.nLeft) << nScale;
    }
  }
}

TEST(ChartMapContains, EdgesAndTheDateLine) {
  MAPHEADER2 h = {};
  h.slBottomInMercatorMeters = 0;
  h.slTopInMercatorMeters = 1000;
  struct Case {
    S32 left, right, x, y;
    BOOLEAN in;
  } const cases[] = {
      {0, 1000, 0, 0, TRUE},         {0, 1000, 1000, 1000, TRUE},   {0, 1000, 1001, 500, FALSE},
      {0, 1000, 500, 1001, FALSE},   {0, 1000, 500, -1, FALSE},     {19000000, -19000000, 19500000, 500, TRUE},
      {19000000, -19000000, -19500000, 500, TRUE}, {19000000, -19000000, 0, 500, FALSE},
      {19000000, -19000000, -19000000, 500, TRUE},
  };
  for (const Case &c : cases) {
    h.slLeftInMercatorMeters = c.left;
    h.slRightInMercatorMeters = c.right;
    const POINT p = {c.x, c.y};
    EXPECT_EQ(T_CHART_bMapContainsPoint(&h, &p), c.in) << c.left << " " << c.right << " " << c.x << " " << c.y;
  }
}

TEST_F(ChartViewChoiceTest, ResourceAndCurrentMapContext) {
  onCard(0, OneMap());
  load();
  RESOURCECONTEXT2 *pResource = reinterpret_cast<RESOURCECONTEXT2 *>(1);
  EXPECT_FALSE(T_CHART_bGetResourceContext(nullptr, 0));
  EXPECT_FALSE(T_CHART_bGetResourceContext(&pResource, -1));
  EXPECT_EQ(pResource, nullptr);
  const SINT nId = T_CHART_nChartIdAt(0);
  EXPECT_TRUE(T_CHART_bGetResourceContext(&pResource, nId));
  EXPECT_EQ(pResource, T_CHART_pResourceContext(nId));

  MAPCONTEXT2 ctx = {};
  pResource = nullptr;
  setU32("SNCS", 7);
  EXPECT_FALSE(T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &kCentre, &ctx, &pResource));
  setU32("SNCS", static_cast<U32>(best()));
  ASSERT_TRUE(T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &kCentre, &ctx, &pResource));
  EXPECT_EQ(pResource, T_CHART_pResourceContext(nId));
  EXPECT_EQ(ctx.sVideoSize.iWidth, 1024);
  EXPECT_EQ(ctx.sVideoSize.iHeight, 768);
  EXPECT_EQ(ctx.sMapHeader.iChartDeviceId, nId);
}

TEST_F(ChartViewChoiceTest, ImageSuitabilityFollowsTheViewChoice) {
  onCard(0, OneMap());
  load();
  NAV_VIEW_INFO nvi = {};
  nvi.nChartScale = best();
  nvi.ptOffsetCenterMM = kCentre;
  CHART_IMAGE target = {};
  T_CHART_vInitializeMapContext(&target.MapContext, 1024, 768);
  CHART_IMAGE existing = {};
  struct Case {
    const char *what;
    bool bExisting;
    S32 nRotation, nSuitability;
    BOOLEAN bCoveredByImage;
    BOOLEAN expected;
  } const cases[] = {
      {"no existing image", false, 0, 0, TRUE, FALSE},
      {"close and as suitable", true, 5, 0, TRUE, TRUE},
      {"turned six degrees", true, 6, 0, TRUE, FALSE},
      {"less suitable", true, 0, -1, TRUE, FALSE},
      {"the chart covers what the image does not", true, 0, 9, FALSE, FALSE},
  };
  for (const Case &c : cases) {
    existing.nChartRotation = c.nRotation;
    existing.nSuitability = c.nSuitability;
    EXPECT_EQ(T_CHART_bIsChartImageSuitable(&nvi, &target, c.bExisting ? &existing : nullptr, 0, 0, TRUE, TRUE,
                                            c.bCoveredByImage),
              c.expected)
        << c.what;
  }
  // No chart for the view: nothing better can be rendered.
  nvi.ptOffsetCenterMM = {kLeft - 5000, kBottom};
  EXPECT_TRUE(T_CHART_bIsChartImageSuitable(&nvi, &target, nullptr, 0, 0, TRUE, TRUE, FALSE));
}

}  // namespace
