// Distance marks around waypoints: the labelled target rings, the turned trolling grid, the casting rings and
// the proximity flags with their texts and placements.
#include <string>

#include "../navdraw/draw_fixture.h"
#include "draw/circle.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "nav/rings/nav_rings.h"
#include "nav/u_nav.h"

namespace {

class RingsTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    // Distinct colours for the entries the marks use, so each can be told apart in the picture.
    gCOLOR_pcolColorTable[32] = 0x07E0;
    gCOLOR_pcolColorTable[33] = 0xFFE0;
    gCOLOR_pcolColorTable[39] = 0xF800;
    gCOLOR_pcolColorTable[40] = 0x001F;
    gCOLOR_pcolColorTable[100] = 0x4208;
    gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 23] = 0x8010;
    // On the equator (1,019 Mercator metres to the kilometre), chart scale 16.
    m_nvi.ptCenterMM = m_nvi.ptBoatMM = m_nvi.ptOffsetCenterMM = kEquator;
    m_nvi.nChartScale = 16;
    m_nvi.nPixelsPerMMM = 65536;
    unit(U_KM);
    putFloat("SNGA", 0.0f);
  }
  static void unit(UNIT_TYPE e) { putU32("SUDS", e); }
  static U16 markAt(POINT ptRel) {
    return putWaypoint(0, 3, {kEquator.x + ptRel.x, kEquator.y + ptRel.y}, "MARK");
  }
  static COLOR entry(U32 n) { return gCOLOR_pcolColorTable[n]; }
  static S32 width(const char *pc) { return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr.load(), pc)); }
  // A mark label's box (entry 100, text width + 1 by 16) has its lower-left corner at (x - w/2 + 1, y - 3).
  void expectLabel(POINT pt, const char *pcText) const {
    const S32 w = width(pcText);
    const S32 x0 = pt.x - w / 2 + 1, y0 = pt.y - 3;
    EXPECT_EQ(m_bitmap.at(x0, y0), entry(100)) << pcText;
    EXPECT_EQ(m_bitmap.at(x0 + w, y0 + 15), entry(100)) << pcText;
    EXPECT_NE(m_bitmap.at(x0 - 1, y0), entry(100)) << pcText;
    EXPECT_NE(m_bitmap.at(x0 + w + 1, y0 + 15), entry(100)) << pcText;
    EXPECT_GT(count(entry(33), x0, y0, x0 + w, y0 + 15), 10u) << pcText;
  }
  size_t count(COLOR c, S32 x0, S32 y0, S32 x1, S32 y1) const {
    size_t n = 0;
    for (S32 y = y0; y <= y1; ++y) {
      for (S32 x = x0; x <= x1; ++x) n += m_bitmap.at(x, y) == c ? 1 : 0;
    }
    return n;
  }
  static constexpr POINT kEquator{1000000, 0};
};

TEST_F(RingsTest, TargetRingsMetricAtScale16AreLabelledInKilometres) {
  putU32("ITWP", markAt({0, 0}));
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  // U = (1,019 x 1,000) >> 10 = 995 Mercator metres: 62, 124 and 186 pixels at 65,536 per 2^20.
  const char *const apc[] = {"1km", "2km", "3km"};
  const S32 anRadius[] = {62, 124, 186};
  for (S32 i = 0; i < 3; ++i) {
    expectLabel({400, 240 - anRadius[i]}, apc[i]);
    EXPECT_EQ(m_bitmap.at(400 + anRadius[i], 240), entry(NAV_DRAW_CHART_PALETTE + 23)) << i;
  }
  golden("rings_target_metric");
  clear();
  unit(U_STAT_MILES);  // 0.5 sm marks of 805 m
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  expectLabel({400, 240 - 50}, "0.5sm");
  expectLabel({400, 240 - 100}, "1sm");
  expectLabel({400, 240 - 150}, "1.5sm");
  golden("rings_target_statute");
}

TEST_F(RingsTest, TargetRingsOnlyForAWaypointInUse) {
  const U16 u16Link = markAt({0, 0});
  for (U32 u32Link : {0xFFFFu, 7u, static_cast<U32>(u16Link)}) {
    if (u32Link == u16Link) T_NAV_pGetWaypoint(u16Link)->u8Status = 0;
    putU32("ITWP", u32Link);
    T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
    T_NAV_vRenderWaypointTarget(&m_nvi, TRUE);
    EXPECT_EQ(painted(), 0u) << u32Link;
  }
}

TEST_F(RingsTest, RadarRingsUseTheClosestRowAndTheRadarScale) {
  // The radar's view has no chart scale: the 5 m marks of scale 8, 4 Mercator metres on the equator.
  putU32("ITWP", markAt({0, 0}));
  m_nvi.nChartScale = 0;
  m_nvi.fPixelsPerMM = 10.0f;
  T_NAV_vRenderWaypointTarget(&m_nvi, TRUE);
  expectLabel({400, 200}, "5m");
  expectLabel({400, 160}, "10m");
  expectLabel({400, 120}, "15m");
}

TEST_F(RingsTest, RingsBeyondTheScreenDrawNothingAndPartRingsStillShow) {
  // Far beyond the clip box (12,800 m) nothing; 437 pixels east the rings show on the right edge.
  putU32("ITWP", markAt({20000, 0}));
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  putU32("ITWP", markAt({7000, 0}));
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  EXPECT_GT(painted(), 0u);
  // A close scale shifts for precision without losing the rings.
  clear();
  putU32("ITWP", markAt({0, 0}));
  m_nvi.nPixelsPerMMM = 1 << 24;
  m_nvi.nChartScale = 12;  // 50 m marks: 49 Mercator metres, 784 pixels
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);  // every ring lies wholly off the 800 x 480 bitmap
  m_nvi.nChartScale = 8;     // 5 m marks: 4 Mercator metres, 64 pixels
  T_NAV_vRenderWaypointTarget(&m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.at(400 + 64, 240), entry(NAV_DRAW_CHART_PALETTE + 23));
  expectLabel({400, 240 - 64}, "5m");
}

TEST_F(RingsTest, GridTurnedKeepsItsLabelsOnTheTurnedSouthernAxis) {
  putU32("IGWP", markAt({0, 0}));
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  expectLabel({400, 240 - 62}, "1km");
  expectLabel({400, 240 - 124}, "2km");
  expectLabel({400, 240 - 187}, "3km");  // the point (0, -2,985) rounds to 186.56 pixels below
  golden("rings_grid_metric_0");
  clear();
  putFloat("SNGA", 45.0f);
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  // (0, -995) turned by 45 degrees: (703, -703) metres, (44, -44) pixels.
  expectLabel({444, 196}, "1km");
  expectLabel({488, 152}, "2km");
  expectLabel({532, 108}, "3km");
  golden("rings_grid_metric_45");
  clear();
  unit(U_STAT_MILES);
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  golden("rings_grid_statute_45");
  clear();
  putFloat("SNGA", 0.0f);
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  expectLabel({400, 240 - 50}, "0.5sm");  // 805 m marks: 801 Mercator metres, 50 pixels
  golden("rings_grid_statute_0");
}

TEST_F(RingsTest, GridNeedsAWaypointInUseAndItsAngle) {
  const U16 u16Link = markAt({0, 0});
  putU32("IGWP", 9);  // a free slot
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  putU32("IGWP", u16Link);
  H_DATABASE_vDeleteEntry(FCID("SNGA"));
  T_NAV_vRenderWaypointGrid(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
}

TEST_F(RingsTest, CastingRingsUpToScale12) {
  POINT pt{400, 240};
  m_nvi.nPixelsPerMMM = 1 << 20;
  struct Case {
    S32 nScale;
    float fRadius;  // < 0: not set
    U32 u32Diameter;  // 0: none drawn
  } const cases[] = {{12, 10.0f, 20}, {13, 10.0f, 0}, {12, 0.0f, 0}, {12, -1.0f, 0}, {8, 10.0f, 16}};
  for (const Case &c : cases) {
    clear();
    H_DATABASE_vDeleteEntry(FCID("SNCR"));
    if (c.fRadius >= 0.0f) putFloat("SNCR", c.fRadius);
    m_nvi.nChartScale = c.nScale;
    T_NAV_vDrawCastingRings(&m_nvi, &pt);
    TestBitmap expected(800, 480, kSea);
    if (c.u32Diameter != 0) {
      G_CIRCLE_vDraw(expected.p(), entry(39), &pt, c.u32Diameter);
      G_CIRCLE_vDraw(expected.p(), entry(39), &pt, c.u32Diameter + 1);
    }
    EXPECT_EQ(m_bitmap.vWords, expected.vWords) << c.nScale << " " << c.fRadius;
  }
  putFloat("SNCR", 10.0f);
  m_nvi.nChartScale = 12;
  clear();
  T_NAV_vDrawCastingRings(&m_nvi, &pt);
  golden("rings_casting");
}

TEST(ProximityFlagText, ByDistanceUnit) {
  H_DATABASE_vEmptyForTest();
  struct Case {
    UNIT_TYPE eUnit;
    float fMetres;
    const char *pcText;
  } const cases[] = {
      {U_KM, 250.0f, "250m"},           {U_KM, 1000.0f, "1.00km"},         {U_KM, 5.0f, "  5m"},
      {U_STAT_MILES, 250.0f, "820ft"},  {U_STAT_MILES, 300.0f, "984ft"},   {U_STAT_MILES, 310.0f, "0.19sm"},
      // Feet per metre in both feet units: 944 ft and a switch at 265 m were the nautical factor's.
      {U_NAUT_MILES_FT, 250.0f, "820ft"}, {U_NAUT_MILES_FT, 300.0f, "984ft"},
      {U_NAUT_MILES_FT, 310.0f, "0.17nm"}, {U_NAUT_MILES_M, 999.0f, "999m"},
      {U_NAUT_MILES_M, 1852.0f, "1.00nm"}, {U_NAUT_MILES, 250.0f, "0.25km"},
  };
  for (const Case &c : cases) {
    H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), c.eUnit, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    char ac[40];
    NAV_RINGS_vFormatDistance(c.fMetres, ac, sizeof ac);
    EXPECT_STREQ(ac, c.pcText) << c.eUnit << " " << c.fMetres;
  }
}

class FlagTest : public RingsTest {
 protected:
  struct Box {
    S32 x0 = 10000, y0 = 10000, x1 = -10000, y1 = -10000;
  };
  Box extent() const {
    Box b;
    for (S32 y = 0; y < 480; ++y) {
      for (S32 x = 0; x < 800; ++x) {
        if (m_bitmap.at(x, y) == kSea) continue;
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
    }
    return b;
  }
  void flag(POINT pt, float fMetres = 250.0f) { T_NAV_vDrawProximityFlag(&m_nvi, &pt, fMetres); }
};

TEST_F(FlagTest, OpensAwayFromTheRightEdgeAndTheTop) {
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&PBox_R));
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&PBox_R));
  struct Case {
    POINT pt;
    bool bCursor;
    const char *pcWhere;
    Box expect;  // -1: not checked
  } const cases[] = {
      {{300, 200}, false, "right and up", {300, 200, -1, 200 + h - 1}},
      {{790, 200}, false, "left and up", {-1, 200, 790 - w + 2 + w - 1, 200 + h - 1}},
      {{300, 470}, false, "right and down", {301, 470 - h + 1, -1, 470}},
      {{790, 470}, false, "left and down", {-1, 470 - h + 1, 790, 470}},
      {{300, 400}, false, "up below the top", {300, 400, -1, 400 + h - 1}},
      {{300, 400}, true, "down under the cursor's bar", {301, 400 - h + 1, -1, 400}},
  };
  for (const Case &c : cases) {
    clear();
    putBool("ICAC", c.bCursor);
    flag(c.pt);
    const Box b = extent();
    if (c.expect.x0 >= 0) {
      EXPECT_EQ(b.x0, c.expect.x0) << c.pcWhere;
    }
    if (c.expect.x1 >= 0) {
      EXPECT_EQ(b.x1, c.expect.x1) << c.pcWhere;
    }
    EXPECT_EQ(b.y0, c.expect.y0) << c.pcWhere;
    EXPECT_EQ(b.y1, c.expect.y1) << c.pcWhere;
    EXPECT_GT(count(entry(32), b.x0, b.y0, b.x1, b.y1), 10u) << c.pcWhere;
  }
}

TEST_F(FlagTest, AFlagThatStillLeavesTheWindowIsNotDrawn) {
  m_bitmap.p()->s32ClipLeft = 100;
  for (POINT pt : {POINT{90, 200}, POINT{-30, 470}, POINT{300, -5}, POINT{850, 200}}) {
    flag(pt);
    EXPECT_EQ(painted(), 0u) << pt.x << "," << pt.y;
  }
}

TEST_F(FlagTest, TextColourByPalette) {
  putU32("SPAL", 2);
  flag({300, 200});
  EXPECT_GT(count(entry(40), 0, 0, 799, 479), 10u);
  EXPECT_EQ(count(entry(32), 0, 0, 799, 479), 0u);
}

TEST_F(FlagTest, FourPlacementsInThreeUnits) {
  struct Case {
    UNIT_TYPE eUnit;
    const char *pcGolden;
  } const cases[] = {{U_KM, "rings_flags_metric"},
                     {U_STAT_MILES, "rings_flags_statute"},
                     {U_NAUT_MILES_FT, "rings_flags_nautical_feet"}};
  for (const Case &c : cases) {
    clear();
    unit(c.eUnit);
    flag({100, 100}, 250.0f);
    flag({790, 100}, 1500.0f);
    flag({100, 470}, 12345.0f);
    flag({790, 470}, 40.0f);
    golden(c.pcGolden);
  }
}

}  // namespace
