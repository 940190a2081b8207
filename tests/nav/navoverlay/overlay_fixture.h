// Shared set-up of the chart-overlay tests: empty settings and store tables, the navigation task's statics at
// power-on, a chart view's context over an 800 x 480 bitmap, and the journal of the stand-in drawers with the
// overlay's locks in it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "draw/color.h"
#include "golden.h"
#include "kernel/kernel_defs.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/overlay/nav_chart_overlay.h"
#include "chart/chart3d/chart3d.h"
#include "nav/ais/nav_ais.h"
#include "nav/render/nav_boat.h"
#include "nav/render/nav_draw.h"
#include "nav/render/nav_routes.h"
#include "nav/render/nav_track_draw.h"
#include "nav/render/nav_waypoints.h"
#include "nav/rings/nav_rings.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navmgr/manager/nav_group_visible.h"
#include "nav/render/nav_draw.h"
#include "nav/ais/nav_ais.h"
#include "nav/rings/nav_rings.h"
#include "call_journal.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "nmea/ais/ais_nmea.h"
#include "settings/database.h"
#include "util/convert.h"
#include "view/view.h"

class OverlayTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_vResetSearchState();
    NAV_vResetForTest();
    *NAV_pDrawnRoute() = NAV_DRAWN_ROUTE{};  // the current route's polyline
    T_NMEA_vAisInitPool();
    NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
    NAV_OVERLAY_vSetLockObserverForTest(
        [](MUTEX m, BOOLEAN bTaken) { TEST_vRecordCall("%s %d", bTaken ? "lock" : "unlock", m); });
    NAV_DRAW_vSetPolyLineObserverForTest(recordPolyLine);
    NAV_RINGS_vSetObserverForTest([](const char *pcCall) { TEST_vRecordCall("%s", pcCall); });
    NAV_AIS_vSetObserverForTest([](const char *pcCall) { TEST_vRecordCall("%s", pcCall); });
    s_pContext = &m_nvi;
    NAV_OVERLAY_vSetDrawerObserverForTest(recordDrawer);
    TEST_takeCalls();
    takePolyLines();
    view(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    std::memset(&m_nvi, 0, sizeof m_nvi);
    m_nvi.pBitmap = m_bitmap.p();
    gr_InitGC(&m_nvi.GrContext, 800, 480, reinterpret_cast<VSCREENPTR>(m_bitmap.bitmap.pBuffer));
    gr_ResetRotationContext(&m_nvi.RotContext);
    // The chart's colours, as the navigation task installs them: the drawers pick their pens from them.
    COLOR_vSetStandardPalette();
    gr_SetColorPalette(gCOLOR_pcolColorTable + NAV_DRAW_CHART_PALETTE);
    m_nvi.ptBoatMM = kBoat;
    m_nvi.ptCenterMM = kBoat;
    m_nvi.ptOffsetCenterMM = kBoat;
    m_nvi.CenterOffset = {400, 240};
    m_nvi.nWindowWidth = 800;
    m_nvi.nWindowHeight = 480;
    m_nvi.nPixelsPerMMM = 1 << 20;
  }
  void TearDown() override {
    NAV_OVERLAY_vSetLockObserverForTest(nullptr);
    NAV_DRAW_vSetPolyLineObserverForTest(nullptr);
    NAV_RINGS_vSetObserverForTest(nullptr);
    NAV_AIS_vSetObserverForTest(nullptr);
    NAV_OVERLAY_vSetDrawerObserverForTest(nullptr);
    NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
    NAV_vResetForTest();
    NAV_vClearTables();
    T_NMEA_vAisInitPool();
  }

  static void view(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    putU32("CVEW", static_cast<U32>(eView));
    putU32("CVAS", static_cast<U32>(eSplit));
  }
  // A waypoint put straight into a bank's table; its link.
  static U16 waypoint(U32 nBank, U32 nSlot, const char *pcName, POINT pt, U8 u8Status = WP_STATUS_TEMPORARY,
                      bool bHide = false) {
    WAYPOINT &w = NAV_pWaypointTable()[nBank][nSlot];
    w = WAYPOINT{};
    w.u8Status = u8Status;
    w.bHide = bHide ? 1 : 0;
    w.pt = pt;
    std::strncpy(w.sName, pcName, sizeof w.sName - 1);
    S32 &nMax = NAV_pnMaxUsedWaypointIndex()[nBank];
    if (static_cast<S32>(nSlot) + 1 > nMax) nMax = static_cast<S32>(nSlot) + 1;
    return static_cast<U16>(nSlot | nBank << 12);
  }
  static ROUTE &route(U32 nIndex, const char *pcName, U32 nCount, U16 u16First = 0, bool bHide = false,
                      U32 u32Date = 1) {
    ROUTE &r = NAV_pRouteTable()[nIndex];
    r = ROUTE{};
    std::strncpy(r.sName, pcName, sizeof r.sName - 1);
    r.nCount = nCount;
    r.bHide = bHide ? 1 : 0;
    r.u32DateTime = u32Date;
    r.anWaypoint[0] = u16First;
    return r;
  }
  void draw(BOOLEAN bRenderCursorWaypoint = TRUE, BOOLEAN bLeftPane = FALSE) {
    T_NAV_vDrawChartOverlay(&m_nvi, bRenderCursorWaypoint, bLeftPane);
  }
  // Every polyline drawn goes into the journal with its pen, and its points into the list taken here.
  static std::vector<std::vector<POINT>> &polyLines() {
    static std::vector<std::vector<POINT>> v;
    return v;
  }
  static std::vector<std::vector<POINT>> takePolyLines() { return std::move(polyLines()); }
  static void recordPolyLine(const POINT *ppt, S32 n, const NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
    TEST_vRecordCall("T_NAV_vRenderPolyLineMM %d %d colour=%u tool=%d size=%d", n, bRadar,
                                static_cast<unsigned>(pNVI->GrContext.colour),
                                static_cast<int>(pNVI->GrContext.DrTool), pNVI->GrContext.PixelSize);
    polyLines().emplace_back(ppt, ppt + n);
  }
  // The real drawers' calls go into the journal as the stand-ins' do, marked when made with another context.
  static void recordDrawer(const char *pcDrawer, const NAV_VIEW_INFO *pNVI, const BOOLEAN *pbRadar) {
    std::string s = pcDrawer;
    if (pbRadar != nullptr) s += *pbRadar ? " 1" : " 0";
    if (pNVI != s_pContext) s += " (another context)";
    TEST_vRecordCall("%s", s.c_str());
  }
  static std::vector<std::string> calls() { return TEST_takeCalls(); }
  // The journal lines that begin with the text.
  static std::vector<std::string> only(const std::vector<std::string> &v, const std::string &sPrefix) {
    std::vector<std::string> out;
    for (const std::string &s : v) {
      if (s.rfind(sPrefix, 0) == 0) out.push_back(s);
    }
    return out;
  }
  static ptrdiff_t at(const std::vector<std::string> &v, const std::string &s) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == s) return static_cast<ptrdiff_t>(i);
    }
    return -1;
  }

  static constexpr POINT kBoat{1000000, 5000000};
  TestBitmap m_bitmap{800, 480};
  NAV_VIEW_INFO m_nvi{};
  static inline const NAV_VIEW_INFO *s_pContext = nullptr;
};
