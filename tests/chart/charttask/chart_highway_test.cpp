// The highway view over the sample chart: the centre column by view and navigation, reuse of the saved frame,
// the sky rows, the cases that draw ground, grid and sky only or an empty window, and the tile outlines.
#include "chart/persp/chart_highway.h"

#include <gtest/gtest.h>

#include <set>

#include "chart/chart3d/chart3d.h"
#include "chart/view/chart_task_state.h"
#include "chart/views/chart_view.h"
#include "draw/color.h"
#include "golden.h"
#include "run_apart.h"
#include "sample_chart_fixture.h"

TEST_RUN_APART(ChartHighwayTest);

namespace {

using namespace chart_fixture;

constexpr COLOR kGround = 0x07E0, kSky = 0x001F, kEmpty = 0x18E3;
constexpr COLOR kLand25 = 0xA000, kLand26 = 0xB000, kLine27 = 0xC000;
constexpr COLOR kGrid[3] = {0x0101, 0x0202, 0x0303};
// The navigation overlay on top: the boat model, the compass labels and the posts' black and white.
constexpr COLOR kBoat = 0x8010, kLabel = 0x4208;
bool isOverlay(COLOR c) { return c == kBoat || c == kLabel || c == 0x0000 || c == 0xFFFF; }

TEST(ChartHighwaySky, RowsLeftToTheGroundAndTheFullSkyAbove) {
  gCOLOR_pcolColorTable[97] = kSky;
  struct Case {
    S32 centre;
    PIXEL x, y;
    bool sky;
  } const cases[] = {
      {513, 100, 375, true},  {513, 185, 375, true},  {513, 186, 375, false}, {513, 700, 375, false},
      {513, 477, 384, true},  {513, 478, 384, false}, {513, 547, 384, false}, {513, 548, 384, true},
      {513, 400, 374, false}, {513, 513, 385, true},  {513, 0, 479, true},    {513, 799, 400, true},
      // The left segment would end at column 159: only the right one is drawn.
      {487, 50, 375, false},  {488, 50, 375, true},   {300, 700, 375, true},  {300, 100, 375, false},
  };
  for (const Case &c : cases) {
    TestBitmap bmp(800, 480, 0);
    T_CHART_vDrawHighwaySky(bmp.p(), 0, 799, c.centre, FALSE);
    EXPECT_EQ(bmp.at(c.x, c.y) == kSky, c.sky) << c.centre << " " << c.x << "," << c.y;
  }
  // The 3-D picture's table starts lower, at row 360.
  TestBitmap summit(800, 480, 0);
  T_CHART_vDrawHighwaySky(summit.p(), 0, 799, 513, TRUE);
  EXPECT_EQ(summit.at(100, 360), kSky);
  EXPECT_EQ(summit.at(100, 359), 0);
  EXPECT_EQ(summit.at(513, 385), kSky);
}

class ChartHighwayTest : public SampleChartTest {
 protected:
  void SetUp() override {
    SampleChartTest::SetUp();
    T_CHART_vResetChartViews();
    T_CHART_vResetHighwayView();
    T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN);
    T_CHART_3D_vSetDatasetTilesForTest(nullptr, 0);
    setColours();
    set("IPFI", 1);
    m_Spec.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    m_Spec.activeWindow = SPLIT_FULL_WINDOW;
    m_Spec.drawWindowType = SPLIT_FULL_WINDOW;
    m_Spec.drawWindow = {0, 479, 799, 0};
  }
  void TearDown() override {
    T_CHART_vResetChartViews();
    T_CHART_vResetHighwayView();
    T_CHART_3D_vSetDatasetTilesForTest(nullptr, 0);
    T_CHART_vEnableChartInPopupWindow(FALSE);
    SampleChartTest::TearDown();
  }
  // Distinct colours for what the view draws (loading a chart installs its palette).
  static void setColours() {
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    gCOLOR_pcolColorTable[96] = kGround;
    gCOLOR_pcolColorTable[97] = kSky;
    gCOLOR_pcolColorTable[100] = kEmpty;
    gCOLOR_pcolColorTable[148 + 25] = kLand25;
    gCOLOR_pcolColorTable[148 + 26] = kLand26;
    gCOLOR_pcolColorTable[148 + 27] = kLine27;
    for (int i = 0; i < 3; ++i) gCOLOR_pcolColorTable[148 + 16 + i] = kGrid[i];
    gCOLOR_pcolColorTable[148 + 22] = kBoat;
    gCOLOR_pcolColorTable[32] = kLabel;
  }
  // The sample chart loaded, the boat at its middle heading west towards the land.
  void loadAndPlace() {
    loadSampleChart();
    setColours();
    setS32("SNBS", m_nScale);
    setFloat("IHDG", 270.0f);
  }
  void draw() {
    m_Screen = TestBitmap(800, 480, 0);
    T_CHART_vDrawHighwayView(m_Screen.p(), &m_Spec);
  }
  std::set<COLOR> colours() const {
    std::set<COLOR> s;
    for (PIXEL y = 0; y < 480; ++y) {
      for (PIXEL x = 0; x < 800; ++x) s.insert(m_Screen.at(x, y));
    }
    return s;
  }
  static bool hasChart(const std::set<COLOR> &s) {
    return s.count(kLand25) != 0 || s.count(kLand26) != 0 || s.count(kLine27) != 0;
  }
  TestBitmap m_Screen{800, 480, 0};
  WINDOW_SPECIFICATION m_Spec{};
};

TEST_F(ChartHighwayTest, CentreColumnByNavigationAndSwitchingRedraws) {
  loadAndPlace();
  draw();
  EXPECT_FALSE(T_CHART_bHighwayFrameReused());
  S32 nX = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IBCX"), &nX, nullptr, nullptr));
  EXPECT_EQ(nX, 513);
  draw();
  EXPECT_TRUE(T_CHART_bHighwayFrameReused());
  set("INIP", 1);
  draw();
  EXPECT_FALSE(T_CHART_bHighwayFrameReused()) << "a new centre column";
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IBCX"), &nX, nullptr, nullptr));
  EXPECT_EQ(nX, 626);
  draw();
  EXPECT_TRUE(T_CHART_bHighwayFrameReused());
  set("INIP", 0);
  draw();
  EXPECT_FALSE(T_CHART_bHighwayFrameReused());
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IBCX"), &nX, nullptr, nullptr));
  EXPECT_EQ(nX, 513);
}

TEST_F(ChartHighwayTest, SavedFrameReusedAcrossAChartOffsetAndRedrawnOnHeadingOrLayer) {
  loadAndPlace();
  draw();
  const std::vector<U32> first = m_Screen.vWords;
  EXPECT_TRUE(hasChart(colours()));
  setS32("SCOT", 500);
  setS32("SCON", -300);
  draw();
  EXPECT_TRUE(T_CHART_bHighwayFrameReused());
  EXPECT_EQ(m_Screen.vWords, first);
  setFloat("IHDG", 10.0f);
  draw();
  EXPECT_FALSE(T_CHART_bHighwayFrameReused());
  draw();
  EXPECT_TRUE(T_CHART_bHighwayFrameReused());
  m_Spec.currentLayer = CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY;
  m_Spec.drawWindowType = SPLIT_LEFT_WINDOW;
  m_Spec.drawWindow = {0, 479, 399, 0};
  draw();
  EXPECT_FALSE(T_CHART_bHighwayFrameReused());
}

TEST_F(ChartHighwayTest, GroundGridAndSkyOnlyWithoutAChartToDraw) {
  loadAndPlace();
  draw();
  const std::set<COLOR> withChart = colours();
  EXPECT_TRUE(hasChart(withChart));
  EXPECT_TRUE(withChart.count(kGround) && withChart.count(kSky));
  struct Case {
    const char *what;
    bool expedited;
    S32 scale;  // 0: the loaded one
    S32 lonShift;
  } const cases[] = {
      {"expedited", true, 0, 0},
      {"scale below 8", false, 7, 0},
      {"no chart here", false, 0, 5000000},
  };
  S32 nLon = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr));
  for (const Case &c : cases) {
    T_CHART_vResetHighwayView();
    m_Spec.bExpedited = c.expedited ? TRUE : FALSE;
    setS32("SNBS", c.scale != 0 ? c.scale : m_nScale);
    setS32("ILON", nLon + c.lonShift);
    draw();
    const std::set<COLOR> s = colours();
    EXPECT_FALSE(hasChart(s)) << c.what;
    EXPECT_TRUE(s.count(kGround) && s.count(kSky)) << c.what;
    EXPECT_TRUE(s.count(kBoat)) << c.what << ": the boat over the ground";
    for (COLOR col : s) {
      EXPECT_TRUE(col == kGround || col == kSky || col == kGrid[0] || col == kGrid[1] || col == kGrid[2] ||
                  isOverlay(col))
          << c.what << " " << std::hex << col;
    }
  }
}

TEST_F(ChartHighwayTest, EmptyWindowWithoutScaleFixOrWithThePopUpChart) {
  loadAndPlace();
  struct Case {
    const char *what;
    void (*setUp)();
  } const cases[] = {
      {"pop-up chart", [] { T_CHART_vEnableChartInPopupWindow(TRUE); }},
      {"no scale", [] { H_DATABASE_vDeleteEntry(FCID("SNBS")); }},
      {"no position", [] { H_DATABASE_vDeleteEntry(FCID("ILAT")); }},
  };
  for (const Case &c : cases) {
    c.setUp();
    draw();
    EXPECT_EQ(colours(), std::set<COLOR>{kEmpty}) << c.what;
  }
}

TEST_F(ChartHighwayTest, TileOutlinesByPaletteAndNoneForAnEmptyDataset) {
  loadAndPlace();
  S32 nLat = 0, nLon = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &nLat, nullptr, nullptr));
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILON"), &nLon, nullptr, nullptr));
  S32 nEye = 0;
  draw();
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IBEO"), &nEye, nullptr, nullptr));
  set("SCMB", 1);
  // An empty dataset: nothing of entry 179.
  gCOLOR_pcolColorTable[179] = 0x1234;
  draw();
  EXPECT_EQ(colours().count(0xC5F7), 0u);
  // One tile ahead of the boat.
  const BOX_BOUNDS tile = {nLat + nEye / 2, nLon - nEye / 2, nLat + 2 * nEye, nLon + nEye / 2};
  T_CHART_3D_vSetDatasetTilesForTest(&tile, 1);
  struct Case {
    int palette;
    COLOR outline;
  } const cases[] = {{1, 0xC5F7}, {2, 0xFFF5}, {3, 0xFFF5}, {0, 0xC5F7}};
  for (const Case &c : cases) {
    set("SPAL", static_cast<U32>(c.palette));
    draw();
    EXPECT_EQ(gCOLOR_pcolColorTable[179], c.outline) << c.palette;
    EXPECT_GT(colours().count(c.outline), 0u) << c.palette;
  }
}

TEST_F(ChartHighwayTest, SampleChartPicture) {
  loadAndPlace();
  set("SCSN", 1);
  draw();
  vExpectGoldenPixels(G_BITMAP_pcolPixels(m_Screen.p()), 800, 480, m_Screen.p()->__u32PixelWidthOfBuffer,
                      "highway_sample_chart", true);
}

}  // namespace
