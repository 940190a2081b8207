// The sonar windows of each view, window 0's ranges, the automatic lower range, the zoom and side ranges and
// the ping mode.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "history_test_util.h"
#include "kernel/mutex.h"
#include "settings/database.h"
#include "sonar/history/color_table.h"
#include "sonar/history/windows.h"
#include "sonar/process/process.h"
#include "test_environment.h"
#include "ui/startup/startup_state.h"
#include "util/convert.h"

namespace {

void setU32(const char (&acKey)[5], U32 u32) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}
float feet(double d) { return static_cast<float>(dConvertToInternal(d, D_DEPTH, U_FEET)); }

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    HISTORY_TEST_vFreshSettings();
    HISTORY_vSetBeamSelect(1);
    HISTORY_vSetCurrentDepth(0.0f);
    L_MUTEX_LockWait(RES_S_INFO);
  }
  void TearDown() override { L_MUTEX_Unlock(RES_S_INFO); }
  static void view(LAYER_ID e) {
    vVerifyAndUpdateWindowSettings(UNKNOWN_VIEW);
    vVerifyAndUpdateWindowSettings(e);
  }
  static SONAR_WINDOW &w(U32 n) { return SonarViewInfo.Window[n]; }
};

TEST_F(Windows, EachViewSetsItsWindowsRingsAndStripBeam) {
  struct Case {
    LAYER_ID eView;
    BEAM beamSelect;
    U32 u32KindYST1;
    BEAM beams[3];
    U32 heights[2];
    U32 u32StripBeam;
  };
  const Case cases[] = {
      {SONAR_VIEW_PRIORITY, 4, 1, {4, 255, 255}, {480, 0}, 1},  // the blended window: the strip shows 200 kHz
      {CHART_PLUS_2D_VIEW_PRIORITY, 0, 1, {0, 255, 255}, {480, 0}, 0},
      {SONAR_FLASHER_PRIORITY, 1, 1, {1, 255, 255}, {480, 0}, 1},
      {SONAR_3D_PLUS_2D_VIEW_PRIORITY, 1, 1, {1, 255, 255}, {480, 0}, 1},
      {DOWNRIGGER_VIEW_PRIORITY, 1, 1, {1, 255, 255}, {480, 0}, 1},
      {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, 1, 1, {1, 255, 255}, {480, 0}, 1},
      {MEGA_DIGIT_VIEW_PRIORITY, 0, 1, {0, 255, 255}, {480, 0}, 0},
      {SONAR_ZOOM_VIEW_PRIORITY, 0, 1, {0, 0, 255}, {480, 480}, 255},
      {SONAR_DUAL_BEAM_VIEW_PRIORITY, 1, 1, {1, 0, 255}, {480, 480}, 255},
      {SONAR_DUAL_BEAM_VIEW_PRIORITY, 1, 15, {1, 2, 255}, {480, 480}, 255},  // a selection of kind 15
  };
  for (const Case &c : cases) {
    setU32("YST1", c.u32KindYST1);
    HISTORY_vSetBeamSelect(c.beamSelect);
    view(c.eView);
    for (U32 n = 0; n < 3; ++n) EXPECT_EQ(w(n).Beam, c.beams[n]) << c.eView << " window " << n;
    EXPECT_EQ(w(0).u32HistoryHeight, c.heights[0]) << c.eView;
    if (c.heights[1] != 0) {
      EXPECT_EQ(w(1).u32HistoryHeight, c.heights[1]) << c.eView;
    }
    EXPECT_EQ(HISTORY_TEST_u32("CSRB"), c.u32StripBeam) << c.eView;
    EXPECT_EQ(HISTORY_pBeamWindows(c.beams[0])->pMain, &w(0)) << c.eView;
    EXPECT_EQ(w(0).ScreenHistory.pBmp->pixels_wide, 800);
    EXPECT_EQ(w(0).ScreenHistory.pBmp->__u32PixelWidthOfBuffer, 800u);
    EXPECT_EQ(G_BITMAP_pcolPixels(w(0).ScreenHistory.pBmp)[123], T_N_HISTORY_colorBackground());
  }
  EXPECT_EQ(HISTORY_pBeamWindows(0)->pZoom, nullptr) << "only the zoom view has a zoom window";
  view(SONAR_ZOOM_VIEW_PRIORITY);
  EXPECT_EQ(HISTORY_pBeamWindows(1)->pZoom, &w(1));
}

TEST_F(Windows, SideAndDownInItsFourLayouts) {
  struct Case {
    QUAD_LAYOUT eLayout;
    U32 u32Down, u32Side;
    bool bVertical;
  };
  for (const Case c : {Case{QUAD_LAYOUT_THREE_FLAT, 480, 480, false}, Case{QUAD_LAYOUT_THREE_SLANTED, 267, 267, false},
                       Case{QUAD_LAYOUT_HORIZONTAL, 239, 237, false}, Case{QUAD_LAYOUT_VERTICAL, 239, 318, true}}) {
    SonarViewInfo.eQuadLayout = c.eLayout;
    view(SONAR_SIDEVIEW_AND_DOWN);
    EXPECT_EQ(w(0).Beam, 1);
    EXPECT_EQ(w(1).Beam, 2);
    EXPECT_EQ(w(2).Beam, 3);
    EXPECT_EQ(w(0).u32HistoryHeight, c.u32Down) << c.eLayout;
    for (U32 n : {1u, 2u}) {
      EXPECT_EQ(w(n).u32HistoryHeight, c.u32Side) << c.eLayout;
      EXPECT_EQ(w(n).bVerticalScroll, c.bVertical ? TRUE : FALSE);
      const BITMAP *b = w(n).ScreenHistory.pBmp;
      EXPECT_EQ(b->pixels_wide, c.bVertical ? 480 : 800);
      EXPECT_EQ(b->pixels_high, c.bVertical ? 800 : 480);
      EXPECT_EQ(b->__u32PixelWidthOfBuffer, c.bVertical ? 480u : 800u);
    }
    EXPECT_EQ(w(0).ScreenHistory.pBmp->pixels_wide, 800);
    EXPECT_EQ(HISTORY_TEST_u32("CSRB"), 255u);
  }
}

TEST_F(Windows, AutomaticLowerRangeInFeet) {
  SonarViewInfo.unitsDepth = U_FEET;
  view(SONAR_VIEW_PRIORITY);
  HISTORY_vSetCurrentDepth(12.0f);  // 39 ft: the next standard range above 39 / 0.85 is 60 ft
  vAutoSelectLowerDepthRange();
  EXPECT_NEAR(HISTORY_TEST_f("CSLD"), 18.288f, 1e-4);
  EXPECT_EQ(w(0).u32LowerDigits, 60u);
  EXPECT_EQ(w(0).u32LowerSample, u32CalculateSamples(60));
  EXPECT_EQ(u32CalculateSamples(60), (static_cast<U32>(18.288 * 2000000 / 1463) + 13) / 26);
}

TEST_F(Windows, ZoomTopFollowsTheDepthAndTheStoredLevelIsBounded) {
  for (U32 u32Level : {3u, 4u, 0xFFFFFFFFu}) EXPECT_EQ(HISTORY_u8ZoomFactor(u32Level), 8) << u32Level;
  EXPECT_EQ(HISTORY_u8ZoomFactor(0), 2);
  HISTORY_vSetCurrentDepth(5.0f);
  view(SONAR_ZOOM_VIEW_PRIORITY);
  w(0).fUpperDisplayedMetres = 0.0f;
  w(0).fLowerDisplayedMetres = 40.0f;
  SonarViewInfo.u32ZoomLevel = 1;  // 4x: the zoom window is 10 m high
  struct Step {
    float fDepth;
    U32 u32Top, u32Bottom;  // digits
  };
  const Step steps[] = {
      {5.0f, 0, 10},    // 5 - 8.5 lies above the surface
      {20.0f, 14, 24},  // below 0.9 of the window: top at 20 - 6.5
      {22.0f, 14, 24},  // within: stays
      {14.0f, 6, 16},   // above 0.6: top at 14 - 8.5
  };
  for (const Step &s : steps) {
    HISTORY_vSetCurrentDepth(s.fDepth);
    vSetupZoomRange(FALSE);
    EXPECT_EQ(w(1).u32UpperDigits, s.u32Top) << s.fDepth;
    EXPECT_EQ(w(1).u32LowerDigits, s.u32Bottom) << s.fDepth;
    EXPECT_EQ(w(1).u32UpperSample, u32CalculateSamples(s.u32Top));
  }
  SonarViewInfo.u32ZoomLevel = 0xFFFFFFFFu;  // as the PC link may store it: the 8x range
  vSetupZoomRange(TRUE);
  EXPECT_EQ(w(1).u32LowerDigits - w(1).u32UpperDigits, 5u);
  // Bottom lock: 10 m is x = 13,670 us; (x + 13) / 26 samples above the bottom and (x + 13) / 130 below.
  SonarViewInfo.bBottomLockZoom = TRUE;
  SonarViewInfo.fBottomRange = 10.0f;
  vSetupZoomRange(TRUE);
  EXPECT_EQ(w(1).u32UpperSample, 526u);
  EXPECT_EQ(w(1).u32LowerSample, 105u);
  EXPECT_FLOAT_EQ(w(1).fLowerDisplayedMetres, 2.0f);
}

TEST_F(Windows, SideRangeAutomaticFromTheDepthOrLimitedByWindowZero) {
  SonarViewInfo.unitsDepth = U_FEET;
  struct Case {
    double dDepthFeet, dRangeFeet;
  };
  for (const Case c : {Case{30, 120}, Case{45, 150}, Case{100, 240}, Case{8, 50}, Case{15, 75}}) {
    HISTORY_vSetCurrentDepth(feet(c.dDepthFeet));
    w(0).fLowerDisplayedMetres = 0.0f;
    vSetSideBeamRange(FALSE);
    EXPECT_NEAR(w(1).fLowerDisplayedMetres, feet(c.dRangeFeet), 1e-3) << c.dDepthFeet;
    EXPECT_NEAR(HISTORY_TEST_f("CSIR"), feet(c.dRangeFeet), 1e-3);
    EXPECT_EQ(w(1).u32LowerDigits, static_cast<U32>(c.dRangeFeet));
    EXPECT_NE(w(2).fLowerDisplayedMetres, w(1).fLowerDisplayedMetres) << "window 2 follows a call later";
    vSetSideBeamRange(FALSE);
    EXPECT_EQ(w(2).fLowerDisplayedMetres, w(1).fLowerDisplayedMetres);
    EXPECT_TRUE(w(2).bTriggerTotalScreenUpdate);
  }
  SonarViewInfo.unitsDepth = U_METRES;
  w(0).fLowerDisplayedMetres = 30.0f;
  w(0).bManualDepthRange = TRUE;
  vSetSideBeamRange(TRUE);
  EXPECT_FLOAT_EQ(w(1).fLowerDisplayedMetres, 30.0f);
  EXPECT_TRUE(w(1).bManualDepthRange);
  EXPECT_EQ(HISTORY_TEST_f("CSIR"), 0.0f);
  w(0).fLowerDisplayedMetres = 80.0f;
  vSetSideBeamRange(TRUE);
  EXPECT_FLOAT_EQ(w(1).fLowerDisplayedMetres, 50.0f);
  EXPECT_FALSE(w(1).bManualDepthRange);
  SonarViewInfo.unitsDepth = static_cast<UNIT_TYPE>(13);
  EXPECT_EXIT(vSetSideBeamRange(TRUE), testing::ExitedWithCode(10), "");
  std::ifstream in(TEST_dataDirectory() + "/FATAL.LOG");
  const std::string sLog{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(sLog.find("Invalid Units"), std::string::npos) << sLog;
}

TEST_F(Windows, DepthToPixelAndPlaybackPingMode) {
  SONAR_WINDOW win{};
  win.fUpperDisplayedMetres = 10.0f;
  win.fLowerDisplayedMetres = 20.0f;
  for (const std::pair<float, U32> &c : {std::pair<float, U32>{5.0f, 0}, {10.0f, 0}, {15.0f, 240}, {19.99f, 480},
                                        {20.0f, 480}, {25.0f, 480}}) {
    EXPECT_EQ(u32DepthToPixel(&win, c.first, 480), c.second) << c.first;
  }
  setU32("CCST", STATE_PLAYBACK);
  setU32("CSBP", 0x5);
  vSelectPingMode();
  for (BEAM b = 0; b < 4; ++b) EXPECT_EQ(HISTORY_pBeamWindows(b)->bPinging, b == 0 || b == 2 ? TRUE : FALSE) << int(b);
}

TEST_F(Windows, LivePingModePerBeam) {
  struct Case {
    BEAM select;
    LAYER_ID eView;
    U32 u32Transducer, u32LocalSources, u32State;
    float fDepth;
    std::vector<BOOLEAN> pinging;  // beams 0-3
  };
  const Case cases[] = {
      {1, SONAR_VIEW_PRIORITY, 1, 1, 3, 20.0f, {FALSE, TRUE, FALSE, FALSE}},
      {BLENDED_BEAM, SONAR_VIEW_PRIORITY, 1, 1, 3, 20.0f, {TRUE, TRUE, FALSE, FALSE}},
      {0, SONAR_VIEW_PRIORITY, 1, 1, 3, 20.0f, {TRUE, TRUE, FALSE, FALSE}},
      {1, SONAR_SIDEVIEW_AND_DOWN, 1, 1, 3, 20.0f, {FALSE, TRUE, TRUE, FALSE}},  // beam 3 needs source 1 or 2
      {1, SONAR_SIDEVIEW_AND_DOWN, 1, 6, 3, 20.0f, {FALSE, FALSE, FALSE, TRUE}},  // beams 0-2 need source 0
      {1, SONAR_VIEW_PRIORITY, 9, 7, 3, 20.0f, {FALSE, TRUE, TRUE, TRUE}},       // side-looking kind
      {1, SONAR_VIEW_PRIORITY, 15, 7, 3, 20.0f, {FALSE, TRUE, FALSE, TRUE}},     // down-looking kind, deep
      {1, SONAR_VIEW_PRIORITY, 15, 7, 3, 5.0f, {FALSE, TRUE, TRUE, TRUE}},       // ... shallow
      {1, SONAR_VIEW_PRIORITY, 1, 7, STATE_POINT_OF_SALE, 20.0f, {FALSE, TRUE, TRUE, TRUE}},
      {1, SONAR_VIEW_PRIORITY, 1, 0, 3, 20.0f, {FALSE, FALSE, FALSE, FALSE}},
  };
  for (const Case &c : cases) {
    setU32("SSTS", c.u32Transducer);
    setU32("ELPM", c.u32LocalSources);
    setU32("CCST", c.u32State);
    H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), c.fDepth, P_NORMAL, D_DEPTH, nullptr, DB_NO_TIMEOUT);
    HISTORY_vSetBeamSelect(c.select);
    view(c.eView);
    std::vector<BOOLEAN> pinging;
    for (BEAM b = 0; b < 4; ++b) pinging.push_back(HISTORY_pBeamWindows(b)->bPinging);
    EXPECT_EQ(pinging, c.pinging) << "select " << int(c.select) << " view " << c.eView << " kind "
                                  << c.u32Transducer << " sources " << c.u32LocalSources << " state " << c.u32State
                                  << " depth " << c.fDepth;
  }
}

}  // namespace
