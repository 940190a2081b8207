// Shared set-up of the navigation drawing tests: empty settings and store tables, the chart library's palette,
// and a chart view's context over an 800 x 480 bitmap at one pixel per metre, centred on the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../nav_keys.h"
#include "draw/color.h"
#include "golden.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "nav/nav_view_info.h"
#include "nav/render/nav_draw.h"
#include "nav/rings/nav_rings.h"
#include "call_journal.h"
#include "navdata/records/nav_records.h"
#include "util/convert.h"
#include "test_paths.h"

class NavDrawTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_vResetForTest();
    COLOR_vSetStandardPalette();
    gr_SetColorPalette(gCOLOR_pcolColorTable + NAV_DRAW_CHART_PALETTE);
    NAV_RINGS_vSetObserverForTest([](const char *pcCall) { TEST_vRecordCall("%s", pcCall); });
    TEST_takeCalls();
    std::memset(&m_nvi, 0, sizeof m_nvi);
    m_nvi.pBitmap = m_bitmap.p();
    gr_InitGC(&m_nvi.GrContext, 800, 480, reinterpret_cast<VSCREENPTR>(m_bitmap.bitmap.pBuffer));
    gr_ResetRotationContext(&m_nvi.RotContext);
    m_nvi.ptBoatMM = kCentre;
    m_nvi.ptCenterMM = kCentre;
    m_nvi.ptOffsetCenterMM = kCentre;
    m_nvi.CenterOffset = {400, 240};
    m_nvi.nWindowWidth = 800;
    m_nvi.nWindowHeight = 480;
    m_nvi.nChartScale = 16;
    m_nvi.nPixelsPerMMM = 1 << 20;
    m_nvi.fPixelsPerMM = 1.0f;
    *NAV_pDrawnRoute() = NAV_DRAWN_ROUTE{};
  }
  void TearDown() override {
    NAV_RINGS_vSetObserverForTest(nullptr);
    NAV_vResetForTest();
    NAV_vClearTables();
  }
  // Pixels that are not the background.
  size_t painted() const {
    size_t n = 0;
    for (S32 y = 0; y < 480; ++y) {
      for (S32 x = 0; x < 800; ++x) n += m_bitmap.at(x, y) != kSea ? 1 : 0;
    }
    return n;
  }
  // A waypoint put straight into a bank's slot (a twelve-character name fills the field); its link.
  static U16 putWaypoint(U32 nBank, U32 nSlot, POINT ptMM, const char *pcName, U8 u8Status = WP_STATUS_NORMAL,
                         U8 u8Icon = 5) {
    WAYPOINT &w = NAV_pWaypointTable()[nBank][nSlot];
    w = WAYPOINT{};
    w.u8Status = u8Status;
    w.u8Icon = u8Icon;
    w.pt = ptMM;
    std::memcpy(w.sName, pcName, strnlen(pcName, sizeof w.sName));
    S32 &nMax = NAV_pnMaxUsedWaypointIndex()[nBank];
    if (static_cast<S32>(nSlot) + 1 > nMax) nMax = static_cast<S32>(nSlot) + 1;
    return static_cast<U16>(nSlot | nBank << 12);
  }
  // The same at an offset from the centre (metres, one pixel each).
  static U16 putWaypointNear(U32 nBank, U32 nSlot, POINT ptRel, const char *pcName, U8 u8Status = WP_STATUS_NORMAL,
                             U8 u8Icon = 5) {
    return putWaypoint(nBank, nSlot, {kCentre.x + ptRel.x, kCentre.y + ptRel.y}, pcName, u8Status, u8Icon);
  }
  // The current route travelled to leg u32Leg: 'INIP', and the polyline the route keeps through its waypoints.
  void travelCurrentRoute(U32 u32Leg) {
    putU32("INIP", u32Leg);
    const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
    NAV_DRAWN_ROUTE *pDrawn = NAV_pDrawnRoute();
    pDrawn->nCount = 0;
    for (U32 i = 0; i < pRoute->nCount; ++i) {
      const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(pRoute->anWaypoint[i]);
      if (pWaypoint != nullptr) pDrawn->aPoints[pDrawn->nCount++] = pWaypoint->pt;
    }
    pDrawn->nTarget = u32Leg;
  }
  void clear() { std::fill_n(G_BITMAP_pcolPixels(m_bitmap.p()), m_bitmap.vWords.size() * 2, kSea); }
  void golden(const char *pcName) {
    vExpectGoldenPixels(G_BITMAP_pcolPixels(m_bitmap.p()), 800, 480, 800, pcName);
    if (std::system("command -v pngcheck >/dev/null") == 0) {
      const std::string sCommand = std::string("pngcheck -q " + CORVAN_TEST_DATA + "/") + pcName + ".png";
      EXPECT_EQ(std::system(sCommand.c_str()), 0) << pcName;
    }
  }

  static constexpr POINT kCentre{1000000, 5000000};
  // A pale sea, so black lines show in the pictures.
  static constexpr COLOR kSea = 0xBEFF;
  TestBitmap m_bitmap{800, 480, kSea};
  NAV_VIEW_INFO m_nvi{};
};
