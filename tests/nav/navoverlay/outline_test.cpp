// The outline of the perspective pane on the chart of the chart-plus-perspective view: the ground the highway
// projection shows, closed, mirrored about the heading, with its far corners at the horizon; and no outline
// while the pane's 3-D picture has no active view.
#include <cmath>

#include "draw/color.h"

#include "nav/u_nav.h"
#include "overlay_fixture.h"

namespace {

class PerspectiveOutline : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    view(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    // The perspective pane: 400 columns, horizon at row 300, eye 1,000 m behind, half a pixel per metre.
    putS32("IBCR", 399);
    putS32("IBCX", 200);
    putS32("IBCY", 300);
    putS32("IBEO", 1000);
    putS32("IBPM", 1 << 19);
    COLOR_vSetStandardPalette();
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    putBool("IBP3", false);
  }
  // The one polyline drawn, in metres from the boat.
  std::vector<POINT> outline() {
    draw();
    const std::vector<std::vector<POINT>> v = takePolyLines();
    if (v.size() != 1) return {};
    std::vector<POINT> pts = v[0];
    const POINT d{m_nvi.ptBoatMM.x - m_nvi.ptCenterMM.x, m_nvi.ptBoatMM.y - m_nvi.ptCenterMM.y};
    for (POINT &p : pts) p = {p.x - d.x, p.y - d.y};
    return pts;
  }
};

TEST_F(PerspectiveOutline, HighwayOutlineIsClosedMirroredAndReachesTheHorizon) {
  for (POINT ptCentre : {kBoat, POINT{kBoat.x - 700, kBoat.y + 300}}) {
    m_nvi.ptCenterMM = ptCentre;
    const std::vector<POINT> pts = outline();
    ASSERT_GE(pts.size(), 6u);
    const size_t k = pts.size();
    EXPECT_EQ(pts.front().x, pts.back().x);
    EXPECT_EQ(pts.front().y, pts.back().y);
    // Near corners mirror each other, in front of the eye.
    EXPECT_EQ(pts[0].x, -pts[1].x);
    EXPECT_EQ(pts[0].y, pts[1].y);
    EXPECT_GT(pts[1].x, 0);
    EXPECT_LT(pts[1].y, 0);
    EXPECT_GT(pts[1].y, -1000);
    // Far corners at 4 x the eye offset at +a and -a; 2n + 6 points with n = a / 8.
    const double a = std::atan2(pts[2].x, pts[2].y) * 180 / M_PI;
    EXPECT_NEAR(std::hypot(pts[2].x, pts[2].y), 4000.0, 1.0);
    EXPECT_EQ(pts[k - 2].x, -pts[2].x);
    EXPECT_EQ(pts[k - 2].y, pts[2].y);
    EXPECT_EQ(k, 2 * static_cast<size_t>(std::lround(a) / 8) + 6);
    // The arc between them, 8 degrees apart, at the horizon.
    for (size_t i = 3; i + 2 < k; ++i) EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 4000.0, 1.0) << i;
    // The far right corner projects onto the pane's right column, to the degree the search finds.
    POINT far = pts[2];
    const POINT offset{200, 300};
    U_NAV_vConvertMMToHighwayViewPixel(&far, 0, nullptr, &offset, 1 << 19, 1000);
    EXPECT_NEAR(far.x, 399, 8);
    // So does the near right corner, on the pane's bottom row.
    POINT near = pts[1];
    U_NAV_vConvertMMToHighwayViewPixel(&near, 0, nullptr, &offset, 1 << 19, 1000);
    EXPECT_NEAR(near.x, 399, 2);
    EXPECT_NEAR(near.y, 0, 2);
  }
  // Drawn with chart colour 32 and the brush two pixels wide; the pen of one pixel is set back.
  const std::vector<std::string> v = only(calls(), "T_NAV_vRenderPolyLineMM");
  ASSERT_FALSE(v.empty());
  const std::string sPen = "colour=" + std::to_string(gCOLOR_pcolColorTable[148 + 32]) + " tool=1 size=2";
  EXPECT_NE(v[0].find(sPen), std::string::npos) << v[0];
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  EXPECT_EQ(m_nvi.GrContext.PixelSize, 1);
}

TEST_F(PerspectiveOutline, FollowsTheHeading) {
  m_nvi.fBoatHeading = 90.0f;
  const std::vector<POINT> pts = outline();
  ASSERT_GE(pts.size(), 6u);
  // Looking east: the near corners lie between the eye and the centre, mirrored about the east-west line.
  EXPECT_NEAR(pts[0].x, pts[1].x, 1);
  EXPECT_NEAR(pts[0].y, -pts[1].y, 1);
  EXPECT_LT(pts[0].x, 0);
}

TEST_F(PerspectiveOutline, OnlyInThatViewAndWhenSwitchedOn) {
  view(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  EXPECT_TRUE(outline().empty());
  view(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  putU32("SPVO", 0);
  EXPECT_TRUE(outline().empty());
  putU32("SPVO", 1);
  EXPECT_FALSE(outline().empty());
}

TEST_F(PerspectiveOutline, ThreeDPaneWithoutAnActiveViewDrawsEverythingElse) {
  putBool("IBP3", true);
  putU32("SNUP", 1);
  draw();
  const std::vector<std::string> v = calls();
  EXPECT_TRUE(takePolyLines().empty());
  for (const char *pc : {"T_NAV_vRenderWaypointGrid 0", "T_NAV_vRenderAlarmLimits 0", "T_NAV_vRenderTrack 1 3 7 0",
                         "T_NAV_vRenderCursorWaypoint 0", "T_NAV_vRenderBoat", "T_NAV_vRenderNupArrow"}) {
    EXPECT_NE(at(v, pc), -1) << pc;
  }
  EXPECT_LT(at(v, "T_NAV_vRenderWaypointGrid 0"), at(v, "T_NAV_vRenderAlarmLimits 0"));
}

}  // namespace
