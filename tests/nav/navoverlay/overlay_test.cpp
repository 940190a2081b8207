// The chart overlay: its steps in order with their arguments and locks, the route, waypoint and path filters,
// the duplicate flag, and the snapshot copy.
#include "overlay_fixture.h"

#include "../../nmea/ais_test_util.h"
#include "draw/color.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/nav_update.h"

namespace {

void aisTarget(U32 nMMSI) {
  AisPosition p;
  p.nMMSI = nMMSI;
  L_MUTEX_LockWait(RES_AIS_DATA);
  T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 1000);
  L_MUTEX_Unlock(RES_AIS_DATA);
}

class ChartOverlay : public OverlayTest {
 protected:
  // Everything the overlay can draw, each step with something to show.
  void everything() {
    putU32("SAIS", 1);
    aisTarget(244000001);
    aisTarget(244000002);
    putU32("SNCP", 2);
    putU32("SNCC", 5);
    std::strcpy(T_NAV_pGetCurrentRoute()->sName, "CURRENT");
    T_NAV_pGetCurrentRoute()->nCount = 2;
    NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
    pDrawn->aPoints[0] = kBoat;
    pDrawn->aPoints[1] = {kBoat.x + 300, kBoat.y + 50};
    pDrawn->nCount = 2;
    pDrawn->nTarget = 1;
    const U16 u16Temp = waypoint(0, 0, "T0", {kBoat.x + 100, kBoat.y});
    waypoint(0, 1, "HIDDEN", {kBoat.x + 200, kBoat.y}, WP_STATUS_NORMAL, true);
    waypoint(0, 2, "NOGROUP", {kBoat.x + 300, kBoat.y}, WP_STATUS_NORMAL);
    const U16 u16Strelloq = waypoint(0, 3, "STRELLOQ", {kBoat.x + 400, kBoat.y});
    const U16 u16Remote = waypoint(1, 0, "REMOTE", {kBoat.x + 500, kBoat.y}, WP_STATUS_NORMAL);
    NAV_pDerivedTables()->abDeclutterWaypoints[u16Temp] = 7;
    NAV_pDerivedTables()->abDeclutterWaypoints[u16Remote] = 8;
    NAV_pDerivedTables()->abDeclutterWaypoints[u16Strelloq] = 9;
    NAV_pDerivedTables()->abDeclutterWaypointsLeft[u16Temp] = 17;
    putU32("IPSL", u16Strelloq);
    route(0, "R0", 3);
    route(1, "R1", 3, 0, true);
    route(2, "R2", 0);
    route(3, "R3", 3, u16Temp, false, 50);  // travelled, and the newest starting at the cursor waypoint
    route(4, "R4", 3, u16Temp, false, 40);
    putS32("CCRT", 3);
    putU32("ICWP", u16Temp);
    putU32("SIUF", 1);
    NAV_TASK_STATE &s = NAV_state();
    WENDRIX *p0 = T_NAV_pGetWendrix(0);
    std::strcpy(p0->tHeader.sName, "P0");
    p0->tHeader.nCount = 2;
    p0->tHeader.u32Visible = 1;
    WENDRIX *p1 = T_NAV_pGetWendrix(1);
    std::strcpy(p1->tHeader.sName, "P1");
    p1->tHeader.nCount = 2;  // not visible
    WENDRIX *p2 = T_NAV_pGetWendrix(2);
    std::strcpy(p2->tHeader.sName, "P2");
    p2->tHeader.nCount = 2;
    p2->tHeader.u32Visible = 1;
    s.u32MoveCopyWndxId = 2;
    std::strcpy(s.tMoveCopyWndx.tHeader.sName, "COPY");
    s.tMoveCopyWndx.tHeader.nCount = 2;
    s.tMoveCopyWndx.tHeader.u32Visible = 1;
    s.tNavWndxData.pWendrix = p0;
    s.tNavWndxData.eWndxType = WENDRIX_TYPE_FTC;
    std::strcpy(s.tContourWendrix.tHeader.sName, "CONTOUR");
    s.tContourWendrix.tHeader.u32Visible = 1;
    putU32("SNUP", 1);
  }
};

TEST_F(ChartOverlay, StepsInOrderWithTheirArgumentsAndLocks) {
  everything();
  static THUMBNAIL_HEADER_TYPE s_entry{};
  NAV_CURSORMENU_vSetSnapshotPreviewForTest(&s_entry, TRUE);
  constexpr MBOX kViewBox = M_SOCKET;
  putU32("TVUE", kViewBox);
  const auto thumbnailLayers = [] {
    U32 n = 0;
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
      if (p->header.Cmd == CMD_ID_REGISTER_LAYER && p->layer == SNAPSHOT_THUMBNAIL_LAYER &&
          p->pDrawFunction == T_NAV_vDrawPreviewThumbnail) {
        ++n;
      }
      H_MEMORY_vDumpMail(pv);
    }
    return n;
  };
  thumbnailLayers();
  draw();
  // The routes draw their lines with the brush: the current route's active leg in chart colour 10, the saved
  // routes in 0x0008, the highlighted one in entry 40.
  const auto line = [](int nPoints, unsigned uColour) {
    return "T_NAV_vRenderPolyLineMM " + std::to_string(nPoints) + " 0 colour=" + std::to_string(uColour) +
           " tool=1 size=2";
  };
  const unsigned uActive = gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 10];
  const unsigned uHighlighted = gCOLOR_pcolColorTable[40];
  const std::vector<std::string> expected = {
      "lock 9",
      "lock 68",
      "T_NAV_vRenderAIS 244000001 0",
      "T_NAV_vRenderAIS 244000002 0",
      "unlock 68",
      "T_NAV_vRenderWaypointTarget 0",
      "T_NAV_vRenderWaypointGrid 0",
      "T_NAV_vRenderAlarmLimits 0",
      "T_NAV_vRenderRoute CURRENT 0",
      line(2, uActive),
      "T_NAV_vRenderTrack 1 2 5 0",
      "T_NAV_vRenderSavedRoute R0 0 0",
      line(3, 0x0008),
      "T_NAV_vRenderSavedRoute R4 0 0",
      line(3, 0x0008),
      "T_NAV_vRenderSavedRoute R3 0 1",
      line(3, uHighlighted),
      "T_NAV_vRenderRoute CURRENT 0",
      line(2, uActive),
      "T_NAV_vRenderWaypoint 0 7 0 1",
      "T_NAV_vDrawCastingRings 500 240",
      "T_NAV_vRenderWaypoint 4096 8 0 1",
      "T_NAV_vDrawCastingRings 900 240",
      "lock 9",
      "T_NAV_vRenderWendrix P0 0 1 1 0",
      "T_NAV_vRenderWendrix P2 0 1 1 1",
      "T_NAV_vRenderWendrix COPY 0 1 1 0",
      "T_NAV_vRenderMoveCopyWendrixOffsetArrow 0",
      "T_NAV_VANTREL_vRenderFTCWendrix 0",
      "T_NAV_vRenderWendrix CONTOUR 0 0 0 0",
      "unlock 9",
      "T_NAV_vRenderWaypoint 3 9 0 1",
      "T_NAV_vDrawCastingRings 800 240",
      "T_NAV_vRenderCurosrWendrix 0",
      "T_NAV_vRenderCursorWaypoint 0",
      "T_NAV_vDrawCastingRings 500 240",
      "unlock 9",
      "T_NAV_vRenderBoat",
      "T_NAV_vRenderNupArrow",
  };
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(thumbnailLayers(), 1u);
  // The snapshot copy keeps what the thumbnail needs of this frame.
  const NAV_VIEW_INFO *pSnap = NAV_OVERLAY_pSnapshotNVI();
  EXPECT_EQ(pSnap->ptCenterMM.x, kBoat.x);
  EXPECT_EQ(pSnap->CenterOffset.x, 400);
  EXPECT_EQ(pSnap->nPixelsPerMMM, 1 << 20);
  // The layer is registered on the first frame only; the inactive pane draws no cursor items and copies nothing.
  m_nvi.nPixelsPerMMM = 1 << 18;
  draw();
  EXPECT_EQ(thumbnailLayers(), 0u);
  calls();
  EXPECT_EQ(pSnap->nPixelsPerMMM, 1 << 18);
  m_nvi.nPixelsPerMMM = 1 << 16;
  draw(FALSE, TRUE);
  const std::vector<std::string> v = calls();
  EXPECT_EQ(at(v, "T_NAV_vRenderCursorWaypoint 0"), -1);
  EXPECT_EQ(at(v, "T_NAV_vRenderCurosrWendrix 0"), -1);
  EXPECT_EQ(pSnap->nPixelsPerMMM, 1 << 18);
  // The left pane's declutter table.
  EXPECT_NE(at(v, "T_NAV_vRenderWaypoint 0 17 0 1"), -1);
}

TEST_F(ChartOverlay, AisOffDrawsNoTargetButTakesItsLockInsideTheNavigationLock) {
  aisTarget(244000001);
  for (U32 u32Show : {0u, 2u}) {
    if (u32Show == 2) H_DATABASE_vEmptyForTest();  // 'SAIS' missing
    if (u32Show == 0) putU32("SAIS", 0);
    view(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    draw();
    const std::vector<std::string> v = calls();
    EXPECT_TRUE(only(v, "T_NAV_vRenderAIS").empty());
    const std::vector<std::string> locks = only(v, "lock ");
    const std::vector<std::string> unlocks = only(v, "unlock ");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0], "lock 9");
    EXPECT_EQ(locks[1], "lock 68");
    EXPECT_LT(at(v, "lock 68"), at(v, "unlock 68"));
    EXPECT_LT(at(v, "unlock 68"), at(v, "T_NAV_vRenderWaypointTarget 0"));
    EXPECT_EQ(v.back(), "T_NAV_vRenderBoat");
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(v[v.size() - 2], "unlock 9");
  }
}

TEST_F(ChartOverlay, WithoutTheAutopilotNoPathAndNoSecondLock) {
  T_NAV_pGetWendrix(0)->tHeader.nCount = 2;
  T_NAV_pGetWendrix(0)->tHeader.u32Visible = 1;
  draw();
  const std::vector<std::string> v = calls();
  EXPECT_TRUE(only(v, "T_NAV_vRenderWendrix").empty());
  EXPECT_EQ(only(v, "lock 9").size(), 1u);
}

// A waypoint whose twin is permanent and in no visible group turns the duplicate check off for itself and every
// waypoint after it; one with a temporary twin does not.
TEST_F(ChartOverlay, DuplicateCheckEndsAtTheFirstTwinOutsideTheVisibleGroups) {
  waypoint(0, 0, "A", kBoat);
  waypoint(0, 1, "B", kBoat);
  waypoint(0, 2, "C", kBoat);
  waypoint(0, 3, "D", kBoat);
  waypoint(0, 5, "PERMANENT", kBoat, WP_STATUS_NORMAL);
  NAV_DERIVED_TABLES *pTables = NAV_pDerivedTables();
  pTables->abWaypointDuplicate[1] = TRUE;
  pTables->anWaypointDuplicate[1] = 0;  // temporary twin: the check goes on
  pTables->abWaypointDuplicate[2] = TRUE;
  pTables->anWaypointDuplicate[2] = 5;
  draw();
  EXPECT_EQ(only(calls(), "T_NAV_vRenderWaypoint "),
            (std::vector<std::string>{"T_NAV_vRenderWaypoint 0 0 0 1", "T_NAV_vRenderWaypoint 1 0 0 1",
                                      "T_NAV_vRenderWaypoint 2 0 0 0", "T_NAV_vRenderWaypoint 3 0 0 0"}));
  // The next frame starts with the check on again.
  pTables->abWaypointDuplicate[2] = FALSE;
  draw();
  EXPECT_EQ(only(calls(), "T_NAV_vRenderWaypoint 3"), (std::vector<std::string>{"T_NAV_vRenderWaypoint 3 0 0 1"}));
}

TEST_F(ChartOverlay, HiddenWaypointIsNeitherDrawnNorFlagged) {
  putU32("SNWP", 1);  // drawn waypoints go into the proximity table
  waypoint(0, 0, "SHOWN", {kBoat.x + 50, kBoat.y});
  waypoint(0, 1, "HIDDEN", {kBoat.x + 20, kBoat.y}, WP_STATUS_TEMPORARY, true);
  draw();
  const std::vector<std::string> v = calls();
  EXPECT_EQ(only(v, "T_NAV_vRenderWaypoint ").size(), 1u);
  EXPECT_EQ(only(v, "T_NAV_vDrawProximityFlag").size(), 1u);
  EXPECT_EQ(only(v, "T_NAV_vDrawProximityFlag 450 240 ").size(), 1u);
}

}  // namespace

namespace {

class RadarOverlay : public ChartOverlay {};

TEST_F(RadarOverlay, StepsInOrderOnTheRadarWithHiddenWaypointsDrawn) {
  everything();
  m_nvi.fPixelsPerMM = 1.0f;
  const COLOR colBlank = m_bitmap.at(600, 100);
  T_NAV_vDrawRadarOverlay(&m_nvi, TRUE, FALSE);
  const std::string sLine =
      "T_NAV_vRenderPolyLineMM 2 1 colour=" + std::to_string(gCOLOR_pcolColorTable[NAV_DRAW_CHART_PALETTE + 10]) +
      " tool=1 size=2";
  const std::vector<std::string> expected = {
      "lock 9",
      "T_NAV_vRenderWaypointTarget 1",
      "T_NAV_vRenderWaypointGrid 1",
      "T_NAV_vRenderAlarmLimits 1",
      "T_NAV_vRenderRoute CURRENT 1",
      sLine,
      "T_NAV_vRenderTrack 1 2 5 1",
      "T_NAV_vRenderWaypoint 0 7 1 1",
      "T_NAV_vRenderWaypoint 1 0 1 1",  // hidden
      "T_NAV_vRenderWaypoint 2 0 1 1",  // in no visible group
      "T_NAV_vRenderWaypoint 4096 8 1 1",
      "lock 9",
      "T_NAV_vRenderWendrix P0 1 1 1 0",
      "T_NAV_vRenderWendrix P2 1 1 1 1",
      "T_NAV_vRenderWendrix COPY 1 1 1 0",
      "T_NAV_vRenderMoveCopyWendrixOffsetArrow 1",
      "T_NAV_VANTREL_vRenderFTCWendrix 1",
      "T_NAV_vRenderWendrix CONTOUR 1 0 0 0",
      "unlock 9",
      "T_NAV_vRenderWaypoint 3 9 1 1",  // the Strelloq waypoint after the paths
      "T_NAV_vRenderCurosrWendrix 1",
      "T_NAV_vRenderCursorWaypoint 1",
      "unlock 9",
  };
  EXPECT_EQ(calls(), expected);
  // The hidden waypoint's icon is on the radar, 200 m east at a pixel a metre.
  EXPECT_NE(m_bitmap.at(600, 240), colBlank);
  vExpectGolden(m_bitmap.p(), "radar_overlay");
}

}  // namespace
