// Waypoints and the cursor waypoint: status colours, icons (decluttered dot, own or remote, the route's start, the
// man-overboard icon), labels cut to their room, duplicates, proximity appends, radar variants; the name is cut on
// a copy and the stored record keeps all twelve characters.
#include <string>
#include <vector>

#include "draw/box.h"
#include "draw/fonts.h"
#include "draw/icon.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "draw_fixture.h"
#include "nav/nav_waypoint_icons.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "nav/render/nav_waypoints.h"
#include "navdata/records/nav_records.h"

namespace {

class WaypointTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    *NAV_OVERLAY_pu32WPPCount() = 0;
    putU32("ICWP", 0xFFFF);
  }
  void TearDown() override {
    *NAV_OVERLAY_pu32WPPCount() = 0;
    NavDrawTest::TearDown();
  }
  static U16 waypoint(U32 nBank, U32 nSlot, POINT ptRel, const char *pcName, U8 u8Status = WP_STATUS_NORMAL,
                      U8 u8Icon = 5) {
    return putWaypointNear(nBank, nSlot, ptRel, pcName, u8Status, u8Icon);
  }
  static WAYPOINT *at(U16 u16Link) { return T_NAV_pGetWaypoint(u16Link); }
  void draw(U16 u16Link, S32 s32Declutter = 0, BOOLEAN bRadar = FALSE, BOOLEAN bCheck = TRUE) {
    T_NAV_vRenderWaypoint(u16Link, at(u16Link), &m_nvi, s32Declutter, bRadar, bCheck);
  }
  // The picture a waypoint at the centre should give: the icon centred, the label at its right.
  static std::vector<U32> picture(const ICON *pIcon, const char *pcLabel, COLOR c, const FONT_DEF *pFont,
                                  S32 nLabelDx, S32 nLabelDy, bool bBox = false) {
    TestBitmap b(800, 480, kSea);
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    const POINT corner{400 - w / 2 + 1, 240 - h / 2};
    G_ICON_vPut(b.p(), pIcon, &corner);
    POINT anchor{400 + w / 2 + nLabelDx, 240 + nLabelDy};
    if (bBox) {
      const POINT box{anchor.x, anchor.y - static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
      G_BOX_vDrawFilled(b.p(), gCOLOR_pcolColorTable[100], &box, G_STRING_u32GetWidth(pFont, pcLabel) + 1, 19);
    }
    if (pcLabel != nullptr && *pcLabel != '\0') G_STRING_vPut(b.p(), c, &anchor, pFont, pcLabel);
    return b.vWords;
  }
  static std::vector<U32> label(const ICON *pIcon, const char *pcLabel, COLOR c) {
    return picture(pIcon, pcLabel, c, std_11x14_font_def_ptr.load(), 1, -7);
  }
  static std::vector<std::string> rings() {
    std::vector<std::string> v;
    for (const std::string &s : TEST_takeCalls()) {
      if (s.rfind("T_NAV_vDrawCastingRings", 0) == 0) v.push_back(s);
    }
    return v;
  }
  static COLOR entry(U32 n) { return gCOLOR_pcolColorTable[n]; }
};

TEST_F(WaypointTest, StatusGivesTheLabelColourOnChartAndRadar) {
  putU32("SNWD", 0);
  struct Case {
    U8 u8Status;
    BOOLEAN bRadar;
    int nEntry;  // -1: nothing drawn
  } cases[] = {
      {WP_STATUS_NORMAL, FALSE, 101}, {WP_STATUS_TEMPORARY, FALSE, 102}, {WP_STATUS_MOB, FALSE, 101},
      {WP_STATUS_NORMAL, TRUE, 35},   {WP_STATUS_TEMPORARY, TRUE, 35},   {WP_STATUS_MOB, TRUE, 35},
      {WP_STATUS_FREE, FALSE, -1},    {4, FALSE, -1},                     {WP_STATUS_GROUP_HEADER, TRUE, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.u8Status} << " " << int{c.bRadar});
    const U16 u = waypoint(0, 1, {0, 0}, "BUOY", c.u8Status);
    clear();
    TEST_takeCalls();
    draw(u, 0, c.bRadar);
    if (c.nEntry < 0) {
      EXPECT_EQ(painted(), 0u);
      EXPECT_TRUE(rings().empty());
      continue;
    }
    EXPECT_EQ(m_bitmap.vWords, label(g_NAV_Icons_Large[5], "BUOY", entry(static_cast<U32>(c.nEntry))));
    // Casting rings about the icon's centre on the chart only.
    EXPECT_EQ(rings(), c.bRadar ? std::vector<std::string>{}
                                : std::vector<std::string>{"T_NAV_vDrawCastingRings 400 240"});
  }
  // Off the screen box: nothing.
  clear();
  draw(waypoint(0, 2, {800, 0}, "FAR"));
  EXPECT_EQ(painted(), 0u);
}

TEST_F(WaypointTest, DeclutteringPicksTheIconAndCutsTheLabelToItsRoom) {
  putU32("SNWD", 1);
  const FONT_DEF *pFont = std_11x14_font_def_ptr.load();
  const ICON *pLarge = g_NAV_Icons_Large[5];
  const S32 nIcon = static_cast<S32>(G_ICON_u32GetWidth(pLarge));
  const S32 nName = static_cast<S32>(G_STRING_u32GetWidth(pFont, "LIGHTHOUSE"));
  const S32 nDots = static_cast<S32>(G_STRING_u32GetWidth(pFont, "..."));
  struct Case {
    U32 nBank;
    U8 u8Icon;
    S32 s32Room;  // metres, one pixel each
    const ICON *pIcon;
    const char *pcLabel;  // nullptr: cut with "..."
    bool bRings;
  } cases[] = {
      {0, 5, -1, &Waypoint_dctr_icon, "", false},
      {1, 5, -1, &Waypoint_dctr_remote_icon, "", false},
      {0, 30, -1, g_NAV_Icons_Large[30], "LIGHTHOUSE", true},  // the man-overboard icon is never decluttered
      {0, 5, 0, pLarge, "LIGHTHOUSE", true},                   // no room known: the whole name
      {0, 5, nName + nIcon, pLarge, "LIGHTHOUSE", true},
      {1, 5, nName + nIcon, g_NAV_Icons_Remote[5], "LIGHTHOUSE", true},
      {0, 5, nName + nIcon - 1, pLarge, nullptr, true},
      {0, 5, nDots + nIcon + 1, pLarge, nullptr, true},
      {0, 5, nDots + nIcon, pLarge, "", true},  // not even room for "..."
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.nBank << " icon " << int{c.u8Icon} << " room " << c.s32Room);
    const U16 u = waypoint(c.nBank, 1, {0, 0}, "LIGHTHOUSE", WP_STATUS_NORMAL, c.u8Icon);
    clear();
    TEST_takeCalls();
    draw(u, c.s32Room);
    EXPECT_EQ(rings().size(), c.bRings ? 1u : 0u);
    if (c.pcLabel != nullptr) {
      EXPECT_EQ(m_bitmap.vWords, label(c.pIcon, c.pcLabel, entry(101)));
      continue;
    }
    // Some prefix (perhaps none) and "...", narrower than the room.
    int nMatch = -1;
    for (int k = 0; k < 10 && nMatch < 0; ++k) {
      const std::string s = std::string("LIGHTHOUSE").substr(0, static_cast<size_t>(k)) + "...";
      if (m_bitmap.vWords == label(c.pIcon, s.c_str(), entry(101))) nMatch = k;
    }
    ASSERT_GE(nMatch, 0);
    const std::string s = std::string("LIGHTHOUSE").substr(0, static_cast<size_t>(nMatch)) + "...";
    EXPECT_LT(static_cast<S32>(G_STRING_u32GetWidth(pFont, s.c_str())) + nIcon, c.s32Room + 2);
  }
  // With decluttering off the room is not read.
  putU32("SNWD", 0);
  clear();
  draw(waypoint(0, 1, {0, 0}, "LIGHTHOUSE"), -1);
  EXPECT_EQ(m_bitmap.vWords, label(pLarge, "LIGHTHOUSE", entry(101)));
}

TEST_F(WaypointTest, TwelveCharacterNameIsDrawnCutAndStaysWholeInTheStore) {
  putU32("SNWD", 0);
  const U16 u = waypoint(0, 1, {0, 0}, "ABCDEFGHIJKL");
  ASSERT_EQ(std::string(at(u)->sName, 12), "ABCDEFGHIJKL");
  draw(u);
  EXPECT_EQ(m_bitmap.vWords, label(g_NAV_Icons_Large[5], "ABCDEFGHIJK", entry(101)));
  EXPECT_EQ(std::string(at(u)->sName, 12), "ABCDEFGHIJKL");
  // The cursor waypoint likewise.
  clear();
  putU32("ICWP", u);
  T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.vWords,
            picture(g_NAV_Icons_Large[5], "ABCDEFGHIJK", entry(101), std_16x17_font_def_ptr.load(), 2, -8, true));
  EXPECT_EQ(std::string(at(u)->sName, 12), "ABCDEFGHIJKL");
}

TEST_F(WaypointTest, FirstWaypointOfTheCurrentRouteShowsTheStartIcon) {
  putU32("SNWD", 1);
  const U16 u = waypoint(0, 3, {0, 0}, "ORIGIN");
  ROUTE *pRoute = T_NAV_pGetCurrentRoute();
  pRoute->nCount = 2;
  pRoute->anWaypoint[0] = u;
  pRoute->anWaypoint[1] = waypoint(0, 4, {300, 300}, "END");
  draw(u, 0);
  EXPECT_EQ(m_bitmap.vWords, label(&WaypointStart_icon, "ORIGIN", entry(101)));
  // The cursor waypoint keeps its own icon.
  clear();
  putU32("ICWP", u);
  T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.vWords,
            picture(g_NAV_Icons_Large[5], "ORIGIN", entry(101), std_16x17_font_def_ptr.load(), 2, -8, true));
}

TEST_F(WaypointTest, DuplicateIsSkippedOnlyWhenChecked) {
  const U16 u = waypoint(0, 2, {0, 0}, "TWIN");
  NAV_pDerivedTables()->abWaypointDuplicate[2] = TRUE;
  draw(u, 0, FALSE, TRUE);
  EXPECT_EQ(painted(), 0u);
  draw(u, 0, FALSE, FALSE);
  EXPECT_GT(painted(), 0u);
  clear();
  putU32("ICWP", u);
  T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
}

TEST_F(WaypointTest, ProximityAppendsNeedTheSettingACloseScaleAndALowSpeed) {
  const U16 u = waypoint(0, 7, {0, 0}, "NEAR");
  struct Case {
    U32 u32Flags;
    S32 nScale;
    float fSpeed;
    bool bAppended;
  } cases[] = {
      {1, 16, 15.0f, true}, {0, 16, 15.0f, false}, {1, 17, 15.0f, false}, {1, 16, 15.5f, false}, {1, 9, 0.0f, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Flags << " " << c.nScale << " " << c.fSpeed);
    putU32("SNWP", c.u32Flags);
    putFloat("ISPD", c.fSpeed);
    m_nvi.nChartScale = c.nScale;
    *NAV_OVERLAY_pu32WPPCount() = 0;
    for (BOOLEAN bRadar : {FALSE, TRUE}) draw(u, 0, bRadar);
    ASSERT_EQ(*NAV_OVERLAY_pu32WPPCount(), c.bAppended ? 2u : 0u);
    if (c.bAppended) {
      EXPECT_EQ(NAV_OVERLAY_pu16ProxTable()[1], u);
    }
  }
  // A table no chart frame emptied: the append past its end is dropped.
  *NAV_OVERLAY_pu32WPPCount() = NAV_PROX_TABLE_SLOTS - 1;
  NAV_OVERLAY_pu16ProxTable()[NAV_PROX_TABLE_SLOTS - 1] = 0xFFFF;
  m_nvi.nChartScale = 16;
  draw(u, 0, TRUE);
  draw(u, 0, TRUE);
  EXPECT_EQ(*NAV_OVERLAY_pu32WPPCount(), NAV_PROX_TABLE_SLOTS);
  EXPECT_EQ(NAV_OVERLAY_pu16ProxTable()[NAV_PROX_TABLE_SLOTS - 1], u);
}

TEST_F(WaypointTest, RadarLeavesTheCursorWaypointsLabelToTheCursorDrawing) {
  putU32("SNWD", 0);
  const U16 u = waypoint(0, 1, {0, 0}, "MARK");
  putU32("ICWP", u);
  draw(u, 0, TRUE);
  EXPECT_EQ(m_bitmap.vWords, label(g_NAV_Icons_Large[5], "", entry(35)));
  clear();
  TEST_takeCalls();
  T_NAV_vRenderCursorWaypoint(&m_nvi, TRUE);
  // The large font in entry 35, without box or rings.
  EXPECT_EQ(m_bitmap.vWords,
            picture(g_NAV_Icons_Large[5], "MARK", entry(35), std_16x17_font_def_ptr.load(), 2, -8, false));
  EXPECT_TRUE(rings().empty());
  // On the chart: rings, then the box and the name in the status colour.
  clear();
  waypoint(0, 1, {0, 0}, "MARK", WP_STATUS_TEMPORARY);
  T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
  EXPECT_EQ(m_bitmap.vWords,
            picture(g_NAV_Icons_Large[5], "MARK", entry(102), std_16x17_font_def_ptr.load(), 2, -8, true));
  EXPECT_EQ(rings(), std::vector<std::string>{"T_NAV_vDrawCastingRings 400 240"});
  // No cursor waypoint: nothing.
  clear();
  putU32("ICWP", 0xFFFF);
  T_NAV_vRenderCursorWaypoint(&m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
}

}  // namespace
