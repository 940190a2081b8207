// Tracks: palette corrections, gaps, breadcrumb thinning, the hidden current track, colour by depth, the current
// track's tail to the boat, and the stored tracks near the view (loaded, drawn, released); golden pictures.
#include <filesystem>
#include <memory>

#include "chart/lake/chart_generic.h"
#include "draw_fixture.h"
#include "platform/datadir.h"
#include "nav/render/nav_track_draw.h"
#include "nav/track.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/tracks/nav_tracks.h"

namespace {

struct TrackPoint {
  POINT ptRel;
  U16 u16Depth = 0;
  bool bGap = false;
};

class TrackTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    NAV_u32InstallChartIcons();  // the crumbs and the dashes
    // The bitmap settings the chart views give their contexts.
    gr_SetBitmapZoom(&m_nvi.GrContext, 1, 1);
    gr_SetBitmapDirection(&m_nvi.GrContext, 0);
    gr_SetTranspAttr(&m_nvi.GrContext, 0, 15);
    NAV_TRACK_DRAW_u32TakeSavedTrackPasses();
  }
  void TearDown() override {
    COLOR_vSetStandardPalette();
    NavDrawTest::TearDown();
  }
  // A track through offsets from the centre (metres, one pixel each).
  static std::unique_ptr<TRACK> track(std::initializer_list<TrackPoint> points) {
    auto p = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&p->sHeader);
    for (const TrackPoint &t : points) {
      U_NAV_vAddTrackPoint(p.get(), {kCentre.x + t.ptRel.x, kCentre.y + t.ptRel.y}, t.u16Depth, t.bGap);
    }
    return p;
  }
  void draw(TRACK *p, U32 u32Style, U32 u32Colour = 7, BOOLEAN bCurrent = FALSE) {
    T_NAV_vRenderTrack(p, &m_nvi, bCurrent, u32Style, u32Colour, FALSE);
  }
  bool near(S32 x, S32 y, COLOR c) const {
    for (S32 dy = -1; dy <= 1; ++dy) {
      for (S32 dx = -1; dx <= 1; ++dx) {
        if (m_bitmap.at(x + dx, y + dy) == c) return true;
      }
    }
    return false;
  }
  static COLOR chart(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }
  void expectPenRestored() const {
    EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
    EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
    EXPECT_FALSE(m_nvi.GrContext.ptrnattrib.status);
  }
};

TEST_F(TrackTest, PaletteCorrectsColoursThatWouldNotShow) {
  ASSERT_NE(chart(0), chart(15));
  ASSERT_NE(chart(12), chart(15));
  struct Case {
    U32 u32Colour, u32Palette, u32Drawn;
  } cases[] = {{15, 1, 0}, {12, 2, 15}, {0, 3, 15}, {15, 0, 15}, {12, 1, 12}, {0, 2, 0}};
  const auto t = track({{{-300, 0}}, {{300, 0}}});
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Colour << " palette " << c.u32Palette);
    putU32("SPAL", c.u32Palette);
    clear();
    draw(t.get(), TRACK_STYLE_THIN_LINE, c.u32Colour);
    EXPECT_EQ(m_bitmap.at(400, 240), chart(c.u32Drawn));
  }
}

TEST_F(TrackTest, GapBreaksTheLineAndTheNextNormalPointStartsARun) {
  const auto t = track({{{-300, 0}}, {{-100, 0}}, {{100, 0}, 0, true}, {{300, 0}}, {{300, 100}}});
  for (U32 u32Style : {TRACK_STYLE_THIN_LINE, TRACK_STYLE_WIDE_LINE, TRACK_STYLE_COLOR_BY_DEPTH}) {
    SCOPED_TRACE(u32Style);
    clear();
    draw(t.get(), u32Style, 7);
    const COLOR c = u32Style == TRACK_STYLE_COLOR_BY_DEPTH ? gCOLOR_pcolColorTable[176] : chart(7);
    EXPECT_TRUE(near(200, 240, c));
    EXPECT_FALSE(near(400, 240, c));  // to the gap point
    EXPECT_FALSE(near(600, 240, c));  // from the gap point
    EXPECT_TRUE(near(700, 290, c));   // the new run
    expectPenRestored();
  }
}

TEST_F(TrackTest, PointsOutsideTheWindowBoxEndTheRun) {
  const auto t = track({{{-300, 0}}, {{0, 900}}, {{300, 0}}});
  draw(t.get(), TRACK_STYLE_THIN_LINE);
  EXPECT_EQ(painted(), 0u);
}

TEST_F(TrackTest, BreadcrumbsCloserThanFourPixelsAreNotPrinted) {
  // One crumb alone, then the same crumb with a second 3 pixels off in x and y, and with one 4 pixels off.
  draw(track({{{0, 0}}}).get(), TRACK_STYLE_BREADCRUMBS);
  const std::vector<U32> one = m_bitmap.vWords;
  ASSERT_GT(painted(), 0u);
  clear();
  draw(track({{{0, 0}}, {{3, 3}}, {{-3, 2}}}).get(), TRACK_STYLE_BREADCRUMBS);
  EXPECT_EQ(m_bitmap.vWords, one);
  clear();
  draw(track({{{0, 0}}, {{4, 0}}}).get(), TRACK_STYLE_BREADCRUMBS);
  const std::vector<U32> two = m_bitmap.vWords;
  clear();
  draw(track({{{0, 0}}}).get(), TRACK_STYLE_BREADCRUMBS);
  draw(track({{{4, 0}}}).get(), TRACK_STYLE_BREADCRUMBS);
  EXPECT_EQ(two, m_bitmap.vWords);
  EXPECT_NE(two, one);
  // A gap point prints nothing but counts as the last crumb.
  clear();
  draw(track({{{0, 0}}, {{40, 0}, 0, true}, {{42, 0}}}).get(), TRACK_STYLE_BREADCRUMBS);
  EXPECT_EQ(m_bitmap.vWords, one);
  // The current track prints the crumbs of its own table.
  clear();
  draw(track({{{0, 0}}}).get(), TRACK_STYLE_BREADCRUMBS, 7, TRUE);
  EXPECT_GT(painted(), 0u);
}

TEST_F(TrackTest, HiddenCurrentTrackOnly) {
  const auto t = track({{{-300, 0}}, {{300, 0}}});
  putU32("SCTV", 0);
  draw(t.get(), TRACK_STYLE_THIN_LINE, 7, TRUE);
  EXPECT_EQ(painted(), 0u);
  draw(t.get(), TRACK_STYLE_THIN_LINE, 7, FALSE);
  EXPECT_GT(painted(), 0u);
  clear();
  putU32("SCTV", 1);
  draw(t.get(), TRACK_STYLE_THIN_LINE, 7, TRUE);
  EXPECT_GT(painted(), 0u);
}

TEST_F(TrackTest, ColourByDepthShades) {
  struct Case {
    U32 u32Depth, u32Palette;
    COLOR c;
  } cases[] = {{0, 0, 0x07E0}, {1000, 0, 0x0400}, {2000, 0, 0x0000}, {2001, 0, 0xFFE0}, {2001, 1, 0x0000},
               {0, 1, 0x07E0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Depth << " palette " << c.u32Palette);
    EXPECT_EQ(NAV_TRACK_DRAW_colDepthShade(c.u32Depth, 20.0f, c.u32Palette), c.c);
    // Drawn: entry 176 takes the shade of the point a line reaches, and the line shows it.
    putFloat("SNTN", 20.0f);
    putU32("SPAL", c.u32Palette);
    clear();
    draw(track({{{-300, 0}, 0}, {{300, 0}, static_cast<U16>(c.u32Depth)}}).get(), TRACK_STYLE_COLOR_BY_DEPTH);
    EXPECT_EQ(gCOLOR_pcolColorTable[176], c.c);
    EXPECT_EQ(m_bitmap.at(400, 240), c.c);
  }
}

TEST_F(TrackTest, CurrentTrackReachesTheBoat) {
  const auto t = track({{{-300, 0}}, {{0, 0}}});
  m_nvi.ptBoatMM = {kCentre.x + 300, kCentre.y + 100};
  struct Case {
    U32 u32Style;
    BOOLEAN bCurrent;
    U32 u32PilotMode;
    bool bTail;
  } cases[] = {
      {TRACK_STYLE_THIN_LINE, TRUE, 0, true},    {TRACK_STYLE_WIDE_LINE, TRUE, 0, true},
      {TRACK_STYLE_THIN_LINE, FALSE, 0, false},  {TRACK_STYLE_BREADCRUMBS, TRUE, 0, false},
      {TRACK_STYLE_THIN_LINE, TRUE, 9, false},  // the autopilot following a contour
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Style << " " << int{c.bCurrent} << " " << c.u32PilotMode);
    putU32("IPMD", c.u32PilotMode);
    clear();
    draw(t.get(), c.u32Style, 7, c.bCurrent);
    EXPECT_EQ(near(550, 290, chart(7)), c.bTail);
  }
  // After a gap the pen only moves to the boat.
  putU32("IPMD", 0);
  clear();
  draw(track({{{-300, 0}}, {{0, 0}, 0, true}}).get(), TRACK_STYLE_THIN_LINE, 7, TRUE);
  EXPECT_FALSE(near(550, 290, chart(7)));
}

TEST_F(TrackTest, TracksGolden) {
  // The current track wide with a gap and its tail to the boat, a saved track as breadcrumbs, one by depth.
  putFloat("SNTN", 20.0f);
  m_nvi.ptBoatMM = {kCentre.x + 40, kCentre.y + 20};
  draw(track({{{-350, -200}}, {{-250, -120}}, {{-150, -150}}, {{-60, -60}, 0, true}, {{0, -20}}, {{20, 10}}}).get(),
       TRACK_STYLE_WIDE_LINE, 5, TRUE);
  auto crumbs = std::make_unique<TRACK>();
  U_NAV_vClearTrack(&crumbs->sHeader);
  for (S32 i = 0; i <= 60; ++i) {
    U_NAV_vAddTrackPoint(crumbs.get(), {kCentre.x - 350 + 10 * i, kCentre.y + 150 + (i % 20) * 3 - 30}, 0, FALSE);
  }
  draw(crumbs.get(), TRACK_STYLE_BREADCRUMBS, 7);
  auto deep = std::make_unique<TRACK>();
  U_NAV_vClearTrack(&deep->sHeader);
  for (S32 i = 0; i <= 30; ++i) {
    U_NAV_vAddTrackPoint(deep.get(), {kCentre.x + 60 + 10 * i, kCentre.y - 150 + (i % 10) * 8},
                         static_cast<U16>(i * 80), FALSE);
  }
  draw(deep.get(), TRACK_STYLE_COLOR_BY_DEPTH, 7);
  golden("tracks");
}

TEST_F(TrackTest, PointOfSaleDrawsNoTrack) {
  putU32("CCST", 6);  // the point-of-sale start state
  U_CHART_GENERIC_vSetPOSMode(TRUE);
  ASSERT_TRUE(U_CHART_GENERIC_bIsPOSMode());
  draw(track({{{-300, 0}}, {{300, 0}}}).get(), TRACK_STYLE_WIDE_LINE);
  T_NAV_vRenderSavedTracks(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  U_CHART_GENERIC_vSetPOSMode(FALSE);
}

TEST_F(TrackTest, SavedTracksNearTheViewEachInItsStyle) {
  std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
  putU32("CCST", 3);
  T_NAV_NVRAM_vInit();
  // Near and visible (wide, colour 3); far beyond the screen box; near but hidden.
  ASSERT_EQ(T_NAV_nAddTrack(track({{{-300, 0}}, {{300, 0}}}).get(), 1, "NEAR", FALSE), 0);
  ASSERT_EQ(T_NAV_nAddTrack(track({{{5000, 0}}, {{6000, 0}}}).get(), 1, "FAR", FALSE), 1);
  ASSERT_EQ(T_NAV_nAddTrack(track({{{-300, 100}}, {{300, 100}}}).get(), 1, "HIDDEN", FALSE), 2);
  for (U32 i = 0; i < 3; ++i) T_NAV_vSetTrackVisibility(i, i != 2);
  T_NAV_bSetTrackStyle(0, TRACK_STYLE_WIDE_LINE);
  T_NAV_bSetTrackColor(0, 3);
  T_NAV_vRenderSavedTracks(&m_nvi, FALSE);
  EXPECT_EQ(NAV_TRACK_DRAW_u32TakeSavedTrackPasses(), 1u);
  EXPECT_TRUE(near(400, 240, chart(3)));
  EXPECT_GE((m_bitmap.at(400, 239) == chart(3)) + (m_bitmap.at(400, 240) == chart(3)) +
                (m_bitmap.at(400, 241) == chart(3)),
            2);
  EXPECT_FALSE(near(400, 340, chart(3)));
  expectPenRestored();
  // Each track's buffer was released: it loads again here.
  TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(0);
  EXPECT_EQ(pLoaded->sHeader.u16Count, 2);
  T_NAV_NVRAM_vReleaseTrack();
  std::filesystem::remove_all(std::filesystem::path(L_UTILS_cpGetPathnamePtr()) / "tracks");
}

}  // namespace
