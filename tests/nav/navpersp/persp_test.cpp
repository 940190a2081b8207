// Navigation objects in the highway view's perspective picture.
#include "persp_fixture.h"

#include "chart/chart3d/chart3d.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon_data.h"
#include "nav/ais/nav_ais.h"
#include "nav/nav_task.h"
#include "nav/persp/nav_persp_view.h"
#include "task_runner.h"
#include "navdata/tracks/nav_tracks.h"

namespace {

using PerspPolyline = PerspTest;

TEST_F(PerspPolyline, FewerThanTwoPointsOrOneSideOrBeyondTheHorizonDrawNothing) {
  const S32 E = m_nvi.nEyeOffsetMM;
  struct Case {
    const char *what;
    std::vector<POINT> pts;
  } const cases[] = {
      {"one point", {{0, E}}},
      {"both right", {{4 * E, E}, {3 * E, 2 * E}}},
      {"both left", {{-4 * E, E}, {-3 * E, 2 * E}}},
      {"both behind", {{-E, -E}, {E, -E}}},
      {"both beyond the horizon ahead", {{-E / 8, 5 * E}, {E / 8, 6 * E}}},
  };
  for (const Case &c : cases) {
    clear();
    std::vector<POINT> pts = c.pts;
    gr_SetColor(&m_nvi.GrContext, 7);
    T_NAV_vRenderPerspectivePolyLineMM(pts.data(), static_cast<S32>(pts.size()), &m_nvi);
    EXPECT_EQ(painted(), 0u) << c.what;
  }
}

TEST_F(PerspPolyline, ASegmentEnteringTheViewIsDrawnFromWhereItEnters) {
  const S32 E = m_nvi.nEyeOffsetMM;
  POINT seg[2] = {{0, -3 * E}, {E / 4, E}};  // from behind the eye to a visible point
  gr_SetColor(&m_nvi.GrContext, 7);
  T_NAV_vRenderPerspectivePolyLineMM(seg, 2, &m_nvi);
  const std::vector<COLOR> drawn(G_BITMAP_pcolPixels(m_bitmap.p()), G_BITMAP_pcolPixels(m_bitmap.p()) + 800 * 480);
  ASSERT_GT(painted(), 0u);
  // The same picture as the visible part drawn on its own.
  POINT a = seg[0], b = seg[1];
  ASSERT_TRUE(U_NAV_bClipLineToHighwayView(&a, &b, &m_nvi.RotContext, E));
  clear();
  POINT part[2] = {a, b};
  T_NAV_vRenderPerspectivePolyLineMM(part, 2, &m_nvi);
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), G_BITMAP_pcolPixels(m_bitmap.p())));
}

TEST_F(PerspPolyline, ThreeDViewWithoutA3DPictureDrawsNothing) {
  m_nvi.bSummitRender = TRUE;
  POINT seg[2] = {{0, 100}, {100, 200}};
  T_NAV_vRenderPerspectivePolyLineMM(seg, 2, &m_nvi);
  EXPECT_EQ(painted(), 0u);
}

using PerspBoat = PerspTest;

TEST_F(PerspBoat, SameSizeAtEveryScaleAndNotDrawnBeyondFourEyeOffsets) {
  std::array<S32, 4> ref{};
  for (S32 nScale : {18, 14, 22}) {
    clear();
    highway(nScale, 0.0f);
    T_NAV_vRenderPerspectiveBoat(&m_nvi);
    const std::array<S32, 4> b = box();
    ASSERT_GE(b[0], 0) << nScale;
    if (nScale == 18) ref = b;
    EXPECT_EQ(b, ref) << nScale;
    EXPECT_GT(count(chart(22)), 0u) << nScale;
  }
  // Turned, it has another outline.
  clear();
  highway(18, 0.0f);
  m_nvi.fBoatHeading = 90.0f;
  T_NAV_vRenderPerspectiveBoat(&m_nvi);
  EXPECT_NE(box(), ref);
  // Four eye offsets away it is still drawn where it can be seen; a metre farther it is not drawn at all.
  for (S32 nScale : {14, 18}) {
    highway(nScale, 0.0f);
    const S32 R = 4 * m_nvi.nEyeOffsetMM;
    m_nvi.ptBoatMM = at(0, R);
    clear();
    T_NAV_vRenderPerspectiveBoat(&m_nvi);
    EXPECT_GT(painted(), 0u) << nScale;
    m_nvi.ptBoatMM = at(0, R + 1);
    clear();
    T_NAV_vRenderPerspectiveBoat(&m_nvi);
    EXPECT_EQ(painted(), 0u) << nScale;
  }
}

TEST_F(PerspBoat, ThreeDPushesOneLevelAndPopsIt) {
  m_nvi.bSummitRender = TRUE;
  // The 3-D view stack is the 3-D chart task's alone.
  TEST_vRunAsTask<CHART3DTASK>([&] {
    NAV_VIEW_INFO *pTop = T_CHART_3D_pTopView();
    T_NAV_vRenderPerspectiveBoat(&m_nvi);
    EXPECT_EQ(T_CHART_3D_pTopView(), pTop);
  });
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
}

TEST(PerspBoatModel, SeventyFourRecordsInNinePolylines) {
  U32 nMoves = 0;
  for (const COORDINATES_3D &r : Boat3D) nMoves += r.bDrawLine ? 0 : 1;
  EXPECT_EQ(nMoves, 9u);
  EXPECT_FALSE(Boat3D[0].bDrawLine);
  EXPECT_EQ(Boat3D[73].x, 0);
  EXPECT_EQ(Boat3D[36].y, 6);  // the cabin starts
}

using PerspTrack = PerspTest;

TEST_F(PerspTrack, BreadcrumbsThinnedToMovesOfMoreThanThreePixels) {
  // Offsets east at 2,000 m ahead that move the projection by exactly 3 and 4 pixels.
  const S32 y = 2000;
  const POINT p0 = pixel({0, y});
  S32 x3 = 0, x4 = 0;
  for (S32 x = 1; x < 200 && (x3 == 0 || x4 == 0); ++x) {
    const S32 d = pixel({x, y}).x - p0.x;
    if (d == 3 && x3 == 0) x3 = x;
    if (d == 4 && x4 == 0) x4 = x;
  }
  ASSERT_TRUE(x3 != 0 && x4 != 0);
  S32 nWidth = 0;
  for (S32 dx : {0, x3, x4}) {
    auto t = track();
    U_NAV_vAddTrackPoint(t.get(), at(0, y), 0, FALSE);
    if (dx != 0) U_NAV_vAddTrackPoint(t.get(), at(dx, y), 0, FALSE);
    clear();
    T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, FALSE, TRACK_STYLE_BREADCRUMBS, 0);
    const std::array<S32, 4> b = box();
    ASSERT_GE(b[0], 0);
    EXPECT_LE(std::abs(b[0] - (p0.x - 1)), 1);  // the icon's corner is one pixel left of and below the point
    if (dx == 0) nWidth = b[2] - b[0];
    if (dx == x3) {
      EXPECT_EQ(b[2] - b[0], nWidth) << "3 pixels on: no second icon";
    }
    if (dx == x4) {
      EXPECT_EQ(b[2] - b[0], nWidth + 4) << "4 pixels on: a second icon";
    }
  }
}

TEST(PerspTrackIcons, RowTableCurrentOrSavedAndAGuardedCentreRow) {
  struct Case {
    S32 y, centre;
    BOOLEAN bCurrent;
    const ICON *pIcon;
  } const cases[] = {
      {0, 455, FALSE, &Wpt_Save1},    {41, 455, FALSE, &Wpt_Save1}, {42, 455, FALSE, &Wpt_Save2},
      {103, 455, TRUE, &Wpt_Temp3},   {454, 455, TRUE, &Wpt_Temp11}, {455, 455, FALSE, &Wpt_Save11},
      {479, 455, FALSE, &Wpt_Save11}, {-5, 455, TRUE, &Wpt_Temp1},  {200, 0, FALSE, &Wpt_Save11},
      {0, 0, TRUE, &Wpt_Temp1},       {200, -3, TRUE, &Wpt_Temp11},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(NAV_PERSP_pTrackpointIcon(c.y, c.centre, c.bCurrent), c.pIcon) << c.y << " " << c.centre;
  }
}

TEST_F(PerspTrack, LineStylesNeedTwoSavedOrOneCurrentPointAndAGapBreaksTheLine) {
  // A lone saved point draws no line whatever the style.
  for (U32 u32Style = TRACK_STYLE_SHORT_DASHED_LINE; u32Style <= TRACK_STYLE_COLOR_BY_DEPTH; ++u32Style) {
    auto t = track();
    U_NAV_vAddTrackPoint(t.get(), at(0, 1000), 0, FALSE);
    clear();
    T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, FALSE, u32Style, 0);
    EXPECT_EQ(painted(), 0u) << u32Style;
  }
  // A, B, gap C, D, E: the lines A-B and D-E; none from B over C to D.
  auto t = track();
  const POINT A{-300, 1000}, B{-300, 3000}, C{300, 3000}, D{300, 2000}, E{300, 1000};
  U_NAV_vAddTrackPoint(t.get(), at(A.x, A.y), 0, FALSE);
  U_NAV_vAddTrackPoint(t.get(), at(B.x, B.y), 0, FALSE);
  U_NAV_vAddTrackPoint(t.get(), at(C.x, C.y), 0, TRUE);
  U_NAV_vAddTrackPoint(t.get(), at(D.x, D.y), 0, FALSE);
  U_NAV_vAddTrackPoint(t.get(), at(E.x, E.y), 0, FALSE);
  for (U32 u32Style : {TRACK_STYLE_THIN_LINE, TRACK_STYLE_WIDE_LINE}) {
    clear();
    T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, FALSE, u32Style, 0);
    EXPECT_TRUE(paintedNear(pixel({A.x, (A.y + B.y) / 2}))) << u32Style;
    EXPECT_TRUE(paintedNear(pixel({D.x, (D.y + E.y) / 2}))) << u32Style;
    EXPECT_FALSE(paintedNear(pixel({0, B.y}), 2)) << u32Style;
    EXPECT_FALSE(paintedNear(pixel({C.x, (C.y + D.y) / 2}), 2)) << u32Style;
  }
  // The current track is hidden by 'SCTV' off; an unreadable 'SCTV' shows it; saved tracks ignore it.
  clear();
  T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, TRUE, TRACK_STYLE_THIN_LINE, 0);
  EXPECT_GT(painted(), 0u);
  putU32("SCTV", 0);
  clear();
  T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, TRUE, TRACK_STYLE_THIN_LINE, 0);
  EXPECT_EQ(painted(), 0u);
  T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, FALSE, TRACK_STYLE_THIN_LINE, 0);
  EXPECT_GT(painted(), 0u);
}

TEST(PerspTrackDepth, ShadeByDepthAgainstTheLimit) {
  struct Case {
    U32 depth;
    S64 limit;
    U32 palette;
    COLOR c;
  } const cases[] = {
      {1000, 1000, 0, 0x0000}, {1001, 1000, 0, 0xFFE0}, {1001, 1000, 1, 0x0000}, {0, 1000, 0, 0x07E0},
      {500, 1000, 2, 0x0400},  {1, 0, 0, 0xFFE0},       {0, 0, 1, 0x0000},
  };
  for (const Case &c : cases) EXPECT_EQ(NAV_PERSP_colDepth(c.depth, c.limit, c.palette), c.c) << c.depth;
}

TEST_F(PerspTrack, ColourByDepthPaintsTheShadeOfEachPoint) {
  putFloat("SNTN", 10.0f);
  for (U16 u16Depth : {U16{1000}, U16{1001}}) {
    auto t = track();
    U_NAV_vAddTrackPoint(t.get(), at(0, 1000), u16Depth, FALSE);
    U_NAV_vAddTrackPoint(t.get(), at(0, 3000), u16Depth, FALSE);
    clear();
    T_NAV_vRenderPerspectiveTrack(t.get(), &m_nvi, FALSE, TRACK_STYLE_COLOR_BY_DEPTH, 0);
    const COLOR c = u16Depth == 1000 ? 0x0000 : 0xFFE0;
    EXPECT_EQ(m_bitmap.at(pixel({0, 2000}).x, pixel({0, 2000}).y), c) << u16Depth;
  }
}

using PerspWendrix = PerspTest;

TEST_F(PerspWendrix, NothingWithoutPointsOrDateAndPinsByPalette) {
  auto w = std::make_unique<WENDRIX>();
  w->tHeader.nCount = 3;
  w->tHeader.u32DateTime = 1;
  w->aTrackPoints[0] = at(-200, 1000);
  w->aTrackPoints[1] = at(0, 2000);
  w->aTrackPoints[2] = at(200, 1500);
  const POINT start = pixel({-200, 1000}), end = pixel({200, 1500});
  struct Case {
    U32 nCount, u32Date;
    S32 palette;
    COLOR foot;
  } const cases[] = {{0, 1, 0, kSea}, {3, 0, 0, kSea}, {3, 1, 1, 0x0000}, {3, 1, 0, 0xFFFF}, {3, 1, 2, 0xFFFF}};
  for (const Case &c : cases) {
    w->tHeader.nCount = c.nCount;
    w->tHeader.u32DateTime = c.u32Date;
    putU32("SPAL", static_cast<U32>(c.palette));
    clear();
    T_NAV_vRenderPerspectiveWendrix(&m_nvi, w.get(), 0, 2, 5, WENDRIX_STYLE_THIN_LINE, TRUE, TRUE);
    EXPECT_EQ(m_bitmap.at(start.x, start.y), c.foot) << c.nCount << " " << c.u32Date << " " << c.palette;
    EXPECT_EQ(m_bitmap.at(end.x, end.y), c.foot) << c.nCount << " " << c.u32Date << " " << c.palette;
    if (c.foot == kSea) {
      EXPECT_EQ(painted(), 0u);
    }
  }
  // A count beyond the record's points reads no further than its last point.
  w->tHeader.nCount = 100000;
  clear();
  T_NAV_vRenderPerspectiveWendrix(&m_nvi, w.get(), 0, 100000, 5, WENDRIX_STYLE_WIDE_LINE, FALSE, TRUE);
  EXPECT_GT(painted(), 0u);
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
}

using PerspAis = PerspTest;

TEST(PerspAisIcons, FamilyByShipTypeAndFormByState) {
  struct Case {
    U32 type;
    BOOL alarm;
    const ICON *pIcon;
  } const cases[] = {
      {53, FALSE, &cargo_boat_birds_eye},  {54, FALSE, &dredge_boat_birds_eye},   {55, FALSE, &law_boat_birds_eye},
      {90, FALSE, &unknown_boat_birds_eye}, {36, TRUE, &sail_boat_birds_eye_red},
      {60, FALSE, &passenger_boat_birds_eye},
      {52, FALSE, &tug_boat_birds_eye},    {31, TRUE, &tow_boat_birds_eye_red},
  };
  H_DATABASE_vEmptyForTest();
  for (const Case &c : cases) {
    ais_DeviceInfo info{};
    info.aisInfo.ShipType = static_cast<UCHAR>(c.type);
    info.bAisAlarmActive = c.alarm;
    EXPECT_EQ(NAV_PERSP_pAisIcon(&info), c.pIcon) << c.type;
  }
}

TEST_F(PerspAis, MmsiCentredOnePixelAboveTheIcon) {
  gCOLOR_pcolColorTable[101] = 0xF81F;
  POINT ptMM = at(0, 2000);
  POSITION pos{};
  ASSERT_FALSE(CL_IsError(nv_MeterToDegr(&ptMM, &pos)));
  ais_DeviceInfo info{};
  info.aisInfo.MMSI = 123456789;
  info.aisInfo.ShipType = 53;
  info.aisInfo.Latitude = pos.lat;
  info.aisInfo.Longitude = pos.lon;
  T_NAV_vRenderPerspectiveAis(&info, &m_nvi);
  const auto text = m_bitmap.points(0xF81F);
  ASSERT_FALSE(text.empty());
  const POINT p = pixel({0, 2000});
  const S32 nTop = p.y + static_cast<S32>(G_ICON_u32GetHeight(&cargo_boat_birds_eye)) - 1;
  S32 nLeft = 800, nRight = -1;
  for (const auto &[x, y] : text) {
    EXPECT_GT(y, nTop + 1);
    nLeft = std::min<S32>(nLeft, x);
    nRight = std::max<S32>(nRight, x);
  }
  EXPECT_LE(std::abs((nLeft + nRight) / 2 - p.x), 2);
  EXPECT_TRUE(paintedNear(p));
  // Behind the eye it is not drawn.
  ptMM = at(0, -2000);
  ASSERT_FALSE(CL_IsError(nv_MeterToDegr(&ptMM, &pos)));
  info.aisInfo.Latitude = pos.lat;
  clear();
  T_NAV_vRenderPerspectiveAis(&info, &m_nvi);
  EXPECT_EQ(painted(), 0u);
}

using PerspTarget = PerspTest;

TEST_F(PerspTarget, RingsOnlyAroundAnExistingTargetAndThe3DLevelIsPopped) {
  const U16 link = putWaypointNear(0, 1, {0, 3000}, "T");
  for (bool bZero : {true, false}) {
    NAV_pWaypointTable()[0][1].u8Status = bZero ? WP_STATUS_FREE : WP_STATUS_NORMAL;
    putU32("ITWP", link);
    clear();
    T_NAV_vRenderPerspectiveWaypointTarget(&m_nvi);
    EXPECT_EQ(count(chart(23)) > 0, !bZero);
  }
  putU32("ITWP", 0xFFFF);
  clear();
  T_NAV_vRenderPerspectiveWaypointTarget(&m_nvi);
  EXPECT_EQ(painted(), 0u);
  // Rings at every scale, and large ones pre-shifted without overflow.
  putU32("ITWP", link);
  for (S32 nScale : {8, 10, 14, 18, 22}) {
    highway(nScale, 30.0f);
    clear();
    T_NAV_vRenderPerspectiveWaypointTarget(&m_nvi);
    EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
  }
  m_nvi.bSummitRender = TRUE;
  TEST_vRunAsTask<CHART3DTASK>([&] {
    NAV_VIEW_INFO *pTop = T_CHART_3D_pTopView();
    T_NAV_vRenderPerspectiveWaypointTarget(&m_nvi);
    EXPECT_EQ(T_CHART_3D_pTopView(), pTop);
  });
}

TEST(PerspRingShift, RadiiOf2To15AndMoreKeep15Bits) {
  struct Case {
    S64 R, r;
    S32 shift;
  } const cases[] = {{32767, 32767, 16}, {32768, 16384, 15}, {65535, 32767, 15}, {1 << 20, 16384, 10},
                     {S64{1} << 40, 16384, -10}};
  for (const Case &c : cases) {
    S64 R = c.R;
    S32 nShift = 0;
    NAV_PERSP_vRingShift64(&R, &nShift);
    EXPECT_EQ(R, c.r) << c.R;
    EXPECT_EQ(nShift, c.shift) << c.R;
  }
}

TEST_F(PerspTarget, GridNeedsItsWaypointAndAngleAndStandsAroundIt) {
  const U16 link = putWaypointNear(0, 2, {0, 2000}, "G");
  putU32("IGWP", link);
  T_NAV_vRenderPerspectiveWaypointGrid(&m_nvi);
  EXPECT_EQ(painted(), 0u) << "no grid angle";
  putFloat("SNGA", 0.0f);
  T_NAV_vRenderPerspectiveWaypointGrid(&m_nvi);
  EXPECT_GT(count(chart(23)), 0u);
  EXPECT_TRUE(paintedNear(pixel({0, 2000})));
}

using PerspSkipped = PerspTest;

TEST_F(PerspSkipped, OnlyLegsTouchingWaypointsTheCurrentRouteDropped) {
  ROUTE stored{};
  const POINT pts[3] = {{-300, 1000}, {0, 2000}, {300, 3000}};
  for (U16 i = 0; i < 3; ++i) stored.anWaypoint[i] = putWaypointNear(0, 10 + i, pts[i], "R");
  stored.nCount = 3;
  ROUTE &current = *T_NAV_pGetCurrentRoute();
  // Every waypoint still held: nothing.
  current = ROUTE{};
  current.nCount = 3;
  std::copy_n(stored.anWaypoint, 3, current.anWaypoint);
  T_NAV_vRenderPerspectiveSkipedLeg(&stored, &m_nvi, FALSE);
  EXPECT_EQ(painted(), 0u);
  // The middle one dropped: both legs touching it, in colour 7.
  current.nCount = 2;
  current.anWaypoint[1] = stored.anWaypoint[2];
  T_NAV_vRenderPerspectiveSkipedLeg(&stored, &m_nvi, FALSE);
  EXPECT_TRUE(paintedNear(pixel({-150, 1500})));
  EXPECT_TRUE(paintedNear(pixel({150, 2500})));
  EXPECT_GT(count(chart(7)), 0u);
  // An empty current route: every stored waypoint skipped.
  clear();
  current = ROUTE{};
  T_NAV_vRenderPerspectiveSkipedLeg(&stored, &m_nvi, FALSE);
  EXPECT_TRUE(paintedNear(pixel({-150, 1500})));
  EXPECT_TRUE(paintedNear(pixel({150, 2500})));
  EXPECT_EQ(m_nvi.GrContext.DrTool, STD_PEN);
}

}  // namespace
