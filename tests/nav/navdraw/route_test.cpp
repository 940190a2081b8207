// The current route (continued navigation, passed, active and remaining legs, the travelled legs of a saved route,
// the dashes to the cursor) and the saved routes (box rejection, colours, the name label), with golden pictures.
#include <vector>

#include "chart/lake/chart_generic.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "draw_fixture.h"
#include "nav/render/nav_routes.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"

namespace {

class RouteTest : public NavDrawTest {
 protected:
  void SetUp() override {
    NavDrawTest::SetUp();
    NAV_ROUTE_vResetForTest();
    NAV_u32InstallChartIcons();  // the dashes
    NAV_DRAW_vSetPolyLineObserverForTest([](const POINT *, S32, const NAV_VIEW_INFO *, BOOLEAN) { ++s_nPolyLines; });
    s_nPolyLines = 0;
  }
  void TearDown() override {
    NAV_DRAW_vSetPolyLineObserverForTest(nullptr);
    NAV_ROUTE_vResetForTest();
    NavDrawTest::TearDown();
  }
  static U16 waypoint(U32 nSlot, POINT ptRel, const char *pcName = "WP") {
    return putWaypointNear(0, nSlot, ptRel, pcName);
  }
  static void fill(ROUTE &r, std::initializer_list<U16> links, const char *pcName = "") {
    r = ROUTE{};
    std::strncpy(r.sName, pcName, sizeof r.sName - 1);
    r.u32DateTime = 1;
    for (U16 u : links) r.anWaypoint[r.nCount++] = u;
  }
  // The colour shows within a pixel of (x, y).
  bool near(S32 x, S32 y, COLOR c) const {
    for (S32 dy = -1; dy <= 1; ++dy) {
      for (S32 dx = -1; dx <= 1; ++dx) {
        if (m_bitmap.at(x + dx, y + dy) == c) return true;
      }
    }
    return false;
  }
  S32 rowsOf(S32 x, S32 y0, S32 y1, COLOR c) const {
    S32 n = 0;
    for (S32 y = y0; y <= y1; ++y) n += m_bitmap.at(x, y) == c ? 1 : 0;
    return n;
  }
  void expectPenRestored() const {
    EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
    EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
    EXPECT_FALSE(m_nvi.GrContext.ptrnattrib.status);
  }
  static COLOR chart(U32 n) { return gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + n]; }
  // The four-point route: up the left, then along the centre row to the right.
  //   P0 (100, 90) -> P1 (100, 240) -> P2 (400, 240) -> P3 (700, 240)
  void fourPointRoute() {
    fill(*T_NAV_pGetCurrentRoute(), {waypoint(0, {-300, -150}), waypoint(1, {-300, 0}), waypoint(2, {0, 0}),
                                     waypoint(3, {300, 0})});
  }
  static inline int s_nPolyLines = 0;
};

TEST_F(RouteTest, PassedActiveAndRemainingLegs) {
  fourPointRoute();
  travelCurrentRoute(2);
  const COLOR cPilot = COLOR_vGetVantrelColorDef(19);
  struct Case {
    U32 u32Pilot;
    bool bMiddle;
    COLOR cActive;
  } cases[] = {{0, false, chart(10)}, {1, false, cPilot}, {0, true, chart(10)}, {1, true, cPilot}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u32Pilot << " " << c.bMiddle);
    putU32("IPNE", c.u32Pilot);
    NAV_routeState().bStartedRouteInMiddle = c.bMiddle ? TRUE : FALSE;
    clear();
    T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
    EXPECT_TRUE(near(100, 165, chart(7)));  // passed
    EXPECT_TRUE(near(550, 240, chart(21)));  // ahead
    // The active leg from the point before the target, or from point 0 when travel started in the middle.
    EXPECT_EQ(near(250, 240, c.cActive), !c.bMiddle);
    EXPECT_EQ(near(250, 165, c.cActive), c.bMiddle);
    // Every leg is drawn with the wide brush.
    EXPECT_GE(rowsOf(550, 230, 250, chart(21)), 2);
    const S32 nActive = rowsOf(300, 230, 250, chart(10)) + rowsOf(300, 230, 250, cPilot);
    if (c.bMiddle) {
      EXPECT_EQ(nActive, 0);
    } else {
      EXPECT_GE(nActive, 2);
    }
    expectPenRestored();
  }
}

TEST_F(RouteTest, LegRestartedWhereTheBoatWasStartsTheActiveLegThere) {
  // The route's polyline holds the boat's place R (250, 340) before the target: P0, P1, R, P2, P3.
  fourPointRoute();
  travelCurrentRoute(2);
  NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
  pDrawn->aPoints[4] = pDrawn->aPoints[3];
  pDrawn->aPoints[3] = pDrawn->aPoints[2];
  pDrawn->aPoints[2] = {kCentre.x - 150, kCentre.y + 100};
  pDrawn->nCount = 5;
  pDrawn->nTarget = 3;
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_TRUE(near(175, 290, chart(7)));   // P1 to R, passed
  EXPECT_TRUE(near(325, 290, chart(10)));  // R to P2, active
  EXPECT_FALSE(near(250, 240, chart(10)));
  EXPECT_TRUE(near(550, 240, chart(21)));
}

TEST_F(RouteTest, ContinuedNavigationDrawsOnlyTheLineFromTheBoatToTheEnd) {
  fourPointRoute();
  travelCurrentRoute(2);
  putU32("CCNC", 1);
  m_nvi.ptBoatMM = {kCentre.x, kCentre.y + 100};  // pixel (400, 340)
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  // From (400, 340) to (700, 240): one pixel wide in chart colour 20, and no leg.
  EXPECT_TRUE(near(550, 290, chart(20)));
  EXPECT_EQ(rowsOf(550, 280, 300, chart(20)), 1);
  EXPECT_FALSE(near(100, 165, chart(7)));
  EXPECT_FALSE(near(250, 240, chart(10)));
  EXPECT_FALSE(near(550, 240, chart(21)));
  // A boat far off the screen: the line is clipped to the screen box, not lost.
  clear();
  m_nvi.ptBoatMM = {kCentre.x + 300, kCentre.y + 100000};
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_TRUE(near(700, 400, chart(20)));
  // A man overboard in progress brings the legs back.
  clear();
  m_nvi.ptBoatMM = kCentre;
  NAV_vSetMOBWaypoint(3);
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_TRUE(near(550, 240, chart(21)));
  EXPECT_TRUE(near(250, 240, chart(10)));
  NAV_vSetMOBWaypoint(0xFFFF);
}

TEST_F(RouteTest, DashedLineFromTheLastWaypointToTheCentreWhileTheCursorIsActive) {
  fill(*T_NAV_pGetCurrentRoute(), {waypoint(0, {-300, 150}), waypoint(1, {0, 150})});
  travelCurrentRoute(1);
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_EQ(rowsOf(400, 245, 385, chart(21)), 0);
  m_nvi.bCursorActive = TRUE;
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  // Down from (400, 390) to the centre (400, 240), dashed.
  const S32 n = rowsOf(400, 245, 385, chart(21));
  EXPECT_GT(n, 20);
  EXPECT_LT(n, 141);
  expectPenRestored();
}

TEST_F(RouteTest, TravelledLegsOfTheSavedRoute) {
  // The saved route W0..W3 (right, then up); the current route has left W0 and W1 behind: origin, W2, W3.
  const U16 o = waypoint(9, {-300, -200});
  const U16 w0 = waypoint(4, {-200, -200}), w1 = waypoint(5, {-200, 0}), w2 = waypoint(6, {100, 0}),
            w3 = waypoint(7, {100, 150});
  ROUTE &saved = NAV_pRouteTable()[0];
  fill(saved, {w0, w1, w2, w3}, "SAVED");
  NAV_routeState().pCurrentRoute = &saved;
  fill(*T_NAV_pGetCurrentRoute(), {o, w2, w3});
  travelCurrentRoute(1);
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_TRUE(near(150, 40, chart(7)));   // origin to W0, its first point travelled
  EXPECT_TRUE(near(200, 140, chart(7)));  // W0 to W1
  EXPECT_TRUE(near(350, 240, chart(7)));  // W1 to W2: W1 is travelled
  EXPECT_TRUE(near(500, 315, chart(21)));  // W2 to W3 is still ahead
  EXPECT_FALSE(near(500, 315, chart(7)));
  // Without a saved route nothing joins the origin to W0.
  clear();
  NAV_routeState().pCurrentRoute = nullptr;
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  EXPECT_FALSE(near(150, 40, chart(7)));
  EXPECT_FALSE(near(200, 140, chart(7)));
}

TEST_F(RouteTest, SavedRouteColoursAndBoxRejection) {
  ROUTE &r = NAV_pRouteTable()[0];
  struct Case {
    POINT a, b;
    BOOLEAN bHighlighted;
    int nPolyLines;
    COLOR c;
  } cases[] = {
      {{-300, -100}, {300, -100}, FALSE, 1, 0x0008},
      {{-300, -100}, {300, -100}, TRUE, 1, gCOLOR_pcolColorTable[40]},
      // Wholly beyond the window box (800 m) on one side: not even handed to the polyline.
      {{801, -100}, {5000, -100}, FALSE, 0, 0x0008},
      {{-300, -5000}, {300, -801}, FALSE, 0, 0x0008},
      // Its box reaches into the window box, though both points lie outside the screen box: handed over.
      {{-5000, 0}, {5000, 100}, FALSE, 1, 0x0008},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y << " " << int{c.bHighlighted});
    fill(r, {waypoint(0, c.a), waypoint(1, c.b)}, "R");
    clear();
    s_nPolyLines = 0;
    T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, c.bHighlighted);
    EXPECT_EQ(s_nPolyLines, c.nPolyLines);
    if (c.a.y == -100 && c.nPolyLines == 1) {
      EXPECT_GE(rowsOf(400, 130, 150, c.c), 2);
    }
    expectPenRestored();
  }
}

TEST_F(RouteTest, SavedRouteLabel) {
  const FONT_DEF *pSmall = std_11x14_font_def_ptr.load();
  ASSERT_NE(pSmall, nullptr);
  const COLOR c101 = gCOLOR_pcolColorTable[101], c100 = gCOLOR_pcolColorTable[100], c35 = gCOLOR_pcolColorTable[35];
  ASSERT_NE(c101, c100);
  ROUTE &r = NAV_pRouteTable()[1];
  // The line runs from the first waypoint up and to the left, away from the label.
  const U16 u16First = waypoint(1, {0, 0}), u16Other = waypoint(2, {-300, 200});
  fill(r, {u16First, u16Other}, "HARBOUR");
  // The label region: right of and below the first waypoint's pixel (400, 240).
  const auto region = [](const TestBitmap &b, COLOR c) {
    std::vector<bool> v;
    for (S32 y = 150; y < 240; ++y) {
      for (S32 x = 405; x < 600; ++x) v.push_back(b.at(x, y) == c);
    }
    return v;
  };
  const auto label = [&](COLOR c) { return region(m_bitmap, c); };
  // On the chart without the cursor waypoint: the small font in entry 101 at + (16, -37).
  T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, FALSE);
  TestBitmap expected(800, 480, kSea);
  POINT anchor{416, 203};
  G_STRING_vPut(expected.p(), c101, &anchor, pSmall, "HARBOUR");
  EXPECT_EQ(label(c101), region(expected, c101));
  // The first waypoint is the cursor waypoint: the large font on a 19-pixel box one pixel wider than the name.
  clear();
  putU32("ICWP", u16First);
  T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, FALSE);
  const FONT_DEF *pLarge = std_16x17_font_def_ptr.load();
  ASSERT_NE(pLarge, nullptr);
  const S32 nRight = 416 + static_cast<S32>(G_STRING_u32GetWidth(pLarge, "HARBOUR"));
  EXPECT_EQ(rowsOf(nRight, 150, 239, c100), 19);
  EXPECT_EQ(rowsOf(nRight + 1, 150, 239, c100), 0);
  EXPECT_GT(rowsOf(416 + 3, 150, 239, c101), 0);
  // On the radar: only while there is a cursor waypoint, in the small font in entry 35.
  for (U32 u32Cursor : {0xFFFFu, static_cast<U32>(u16Other)}) {
    clear();
    putU32("ICWP", u32Cursor);
    T_NAV_vRenderSavedRoute(&r, &m_nvi, TRUE, FALSE);
    TestBitmap radar(800, 480, kSea);
    anchor = {416, 203};
    if (u32Cursor != 0xFFFF) G_STRING_vPut(radar.p(), c35, &anchor, pSmall, "HARBOUR");
    EXPECT_EQ(label(c35), region(radar, c35)) << u32Cursor;
  }
  // A first waypoint off the screen box: the line still shows, the name does not.
  clear();
  putU32("ICWP", 0xFFFF);
  NAV_pWaypointTable()[0][u16First].pt = {kCentre.x + 900, kCentre.y};
  T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, FALSE);
  EXPECT_GT(painted(), 0u);
  EXPECT_EQ(label(c101), region(TestBitmap(800, 480, kSea), c101));
  // No visible route starting there: no name.
  clear();
  NAV_pWaypointTable()[0][u16First].pt = kCentre;
  r.bHide = 1;
  T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, FALSE);
  EXPECT_GT(painted(), 0u);
  EXPECT_EQ(label(c101), region(TestBitmap(800, 480, kSea), c101));
}

TEST_F(RouteTest, RoutesGolden) {
  // The current route travelled to leg 2, a saved route named in the small font, a highlighted one named at the
  // cursor waypoint; then continued navigation from a boat below the route.
  fourPointRoute();
  travelCurrentRoute(2);
  ROUTE &plain = NAV_pRouteTable()[0];
  fill(plain, {waypoint(10, {-350, 150}), waypoint(11, {-150, 200}), waypoint(12, {50, 120})}, "BAY LOOP");
  ROUTE &lit = NAV_pRouteTable()[1];
  const U16 u16Cursor = waypoint(13, {150, -60});
  fill(lit, {u16Cursor, waypoint(14, {250, -200}), waypoint(15, {350, -120})}, "OUTER REEF");
  putU32("ICWP", u16Cursor);
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  T_NAV_vRenderSavedRoute(&plain, &m_nvi, FALSE, FALSE);
  T_NAV_vRenderSavedRoute(&lit, &m_nvi, FALSE, TRUE);
  golden("routes");
  clear();
  putU32("CCNC", 1);
  m_nvi.ptBoatMM = {kCentre.x - 200, kCentre.y - 180};
  T_NAV_vRenderRoute(T_NAV_pGetCurrentRoute(), &m_nvi, FALSE);
  golden("routes_continued");
}

TEST_F(RouteTest, PointOfSaleDrawsNoSavedRoute) {
  ROUTE &r = NAV_pRouteTable()[0];
  fill(r, {waypoint(0, {-300, -100}), waypoint(1, {300, -100})}, "R");
  putU32("CCST", 6);  // the point-of-sale start state
  U_CHART_GENERIC_vSetPOSMode(TRUE);
  ASSERT_TRUE(U_CHART_GENERIC_bIsPOSMode());
  T_NAV_vRenderSavedRoute(&r, &m_nvi, FALSE, TRUE);
  EXPECT_EQ(painted(), 0u);
}

}  // namespace
