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
#include "nav/nav_view_info.h"
#include "nav/render/nav_draw.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "util/convert.h"

class NavDrawTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_vResetForTest();
    COLOR_vSetStandardPalette();
    gr_SetColorPalette(gCOLOR_pcolColorTable + NAV_DRAW_CHART_PALETTE);
    NAVDATA_STANDIN_vTakeCalls();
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
  }
  void TearDown() override {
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
  void clear() { std::fill_n(G_BITMAP_pcolPixels(m_bitmap.p()), m_bitmap.vWords.size() * 2, kSea); }
  void golden(const char *pcName) {
    vExpectGoldenPixels(G_BITMAP_pcolPixels(m_bitmap.p()), 800, 480, 800, pcName);
    if (std::system("command -v pngcheck >/dev/null") == 0) {
      const std::string sCommand = std::string("pngcheck -q " CORVAN_TEST_DATA "/") + pcName + ".png";
      EXPECT_EQ(std::system(sCommand.c_str()), 0) << pcName;
    }
  }

  static constexpr POINT kCentre{1000000, 5000000};
  // A pale sea, so black lines show in the pictures.
  static constexpr COLOR kSea = 0xBEFF;
  TestBitmap m_bitmap{800, 480, kSea};
  NAV_VIEW_INFO m_nvi{};
};
