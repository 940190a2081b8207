// The current-track and track-defaults editors: field moves, steppers, the saves and their pictures.
#include <gtest/gtest.h>

#include "nav_conf_answer.h"
#include "chart/view/chart_task_state.h"
#include "chartlib/raster/gp_gl.h"
#include "dialog_fixture.h"
#include "draw/color.h"
#include "draw_test_util.h"
#include "golden.h"
#include "nav/nav_task_internal.h"
#include "navmgr/dialogs/nav_track_dialogs.h"

namespace {

using namespace navmgr_test;

class TrackDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    static_cast<U32>(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN));
  }
  static const TRK_EDIT &e() { return NAV_TRACK_rEdit(); }
  static U32 u32(const char (&acKey)[5]) {
    U32 u32Value = 12345;
    H_DATABASE_bFetchU32(FCID(acKey), &u32Value, nullptr, nullptr);
    return u32Value;
  }
  static void put(const char (&acKey)[5], U32 u32Value) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
};

TEST_F(TrackDialogTest, MissingSettingsReadAsTheResetWritesThem) {
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE);
  EXPECT_EQ(e().eState, TRK_EDIT_VISIBILITY);
  EXPECT_TRUE(e().bVisible);
  EXPECT_EQ(e().u32Style, 3u);
  EXPECT_EQ(e().u32ActualColor, 7u);
  T_NAV_EDIT_vTrackDefaultsSetup();
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_TRACK_DEFAULT);
  EXPECT_TRUE(e().bVisible);
  EXPECT_EQ(e().u32Style, 0u);
  EXPECT_EQ(e().u32ColorSetting, 0u);
  EXPECT_EQ(e().u32ActualColor, 0u);
  EXPECT_FALSE(e().bUseRandomColor);
  // A stored value no list holds is shown as the default, not used to index the colours.
  put("SNDC", 99);
  put("SNRC", 16);
  T_NAV_EDIT_vTrackDefaultsSetup();
  EXPECT_EQ(e().u32ActualColor, 0u);
  EXPECT_TRUE(e().bUseRandomColor);
}

TEST_F(TrackDialogTest, HidingTheCurrentTrackLeavesVisibilityAndSave) {
  put("SNCP", 2);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  struct Step {
    CURSOR_POSITION eDir;
    TRK_EDIT_STATE eThen;
    const char *pcClick;
  } const kSteps[] = {
      {CURSOR_NORTH, TRK_EDIT_VISIBILITY, "bad"},
      {CURSOR_SOUTH, TRK_EDIT_STYLE, "good"},
      {CURSOR_SOUTH, TRK_EDIT_COLOR, "good"},
      {CURSOR_SOUTH, TRK_EDIT_SAVE, "good"},
      {CURSOR_SOUTH, TRK_EDIT_SAVE, "bad"},
      {CURSOR_NORTH, TRK_EDIT_COLOR, "good"},
      {CURSOR_WEST, TRK_EDIT_STYLE, "good"},
      {CURSOR_NORTH, TRK_EDIT_VISIBILITY, "good"},
      {CURSOR_EAST, TRK_EDIT_VISIBILITY_VALUE, "good"},
      {CURSOR_NORTH, TRK_EDIT_VISIBILITY_VALUE, "good"},  // hidden
      {CURSOR_NORTH, TRK_EDIT_VISIBILITY_VALUE, "bad"},
      {CURSOR_EAST, TRK_EDIT_SAVE, "good"},
      {CURSOR_NORTH, TRK_EDIT_VISIBILITY, "good"},
      {CURSOR_SOUTH, TRK_EDIT_SAVE, "good"},
      {CURSOR_WEST, TRK_EDIT_VISIBILITY, "good"},
  };
  for (const Step &s : kSteps) {
    EXPECT_TRUE(cursor(s.eDir));
    EXPECT_EQ(e().eState, s.eThen) << &s - kSteps;
    EXPECT_EQ(clicks(), s.pcClick) << &s - kSteps;
  }
  EXPECT_FALSE(e().bVisible);
}

TEST_F(TrackDialogTest, BreadcrumbsAndColorByDepthHaveNoColorRow) {
  for (BOOLEAN bDefaults : {FALSE, TRUE}) {
    for (U32 u32Style : {0u, 4u}) {
      SCOPED_TRACE(testing::Message() << (bDefaults ? "defaults" : "current") << " style " << u32Style);
      put(bDefaults ? "SNDS" : "SNCP", u32Style);
      bDefaults ? T_NAV_EDIT_vTrackDefaultsSetup() : T_NAV_EDIT_vCurrentTrackAppearanceSetup();
      cursor(CURSOR_SOUTH);
      ASSERT_EQ(e().eState, TRK_EDIT_STYLE);
      cursor(CURSOR_SOUTH);
      EXPECT_EQ(e().eState, TRK_EDIT_SAVE);
      cursor(CURSOR_NORTH);
      EXPECT_EQ(e().eState, TRK_EDIT_STYLE);
      cursor(CURSOR_EAST);
      cursor(CURSOR_EAST);
      EXPECT_EQ(e().eState, TRK_EDIT_SAVE);
    }
  }
}

TEST_F(TrackDialogTest, StylesStepWithoutWrapping) {
  put("SNCP", 0);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  clicks();
  cursor(CURSOR_NORTH);
  EXPECT_EQ(clicks(), "bad");
  for (U32 u32Want = 1; u32Want <= 4; u32Want++) {
    cursor(CURSOR_SOUTH);
    EXPECT_EQ(e().u32Style, u32Want);
    EXPECT_EQ(clicks(), "good");
  }
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(e().u32Style, 4u);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(e().bStyleDirty && e().bDirty);
}

TEST_F(TrackDialogTest, DefaultColorStepsIntoAndOutOfTheRandomColor) {
  put("SNDS", 2);
  put("SNRC", 15);
  put("SNDC", 15);
  // The random colour is drawn anew each time: it must land in 0 to 14, whatever rand() gives.
  bool abSeen[15] = {};
  for (int n = 0; n < 1000; n++) {
    T_NAV_EDIT_vTrackDefaultsSetup();
    cursor(CURSOR_SOUTH);
    cursor(CURSOR_SOUTH);
    cursor(CURSOR_EAST);
    ASSERT_EQ(e().eState, TRK_EDIT_COLOR_VALUE);
    cursor(CURSOR_SOUTH);
    ASSERT_EQ(e().u32ColorSetting, 16u);
    ASSERT_TRUE(e().bUseRandomColor);
    ASSERT_LT(e().u32ActualColor, 15u);
    abSeen[e().u32ActualColor] = true;
    T_NAV_EDIT_vResetState();
    take();  // the registrations of each opening, so the mailboxes never fill
  }
  T_NAV_EDIT_vTrackDefaultsSetup();
  for (CURSOR_POSITION eDir : {CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH}) cursor(eDir);
  EXPECT_GT(std::count(std::begin(abSeen), std::end(abSeen), true), 1);
  clicks();
  cursor(CURSOR_SOUTH);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(e().u32ColorSetting, 16u);
  cursor(CURSOR_NORTH);
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(e().u32ColorSetting, 15u);
  EXPECT_EQ(e().u32ActualColor, 15u);
  EXPECT_FALSE(e().bUseRandomColor);
}

TEST_F(TrackDialogTest, ExitCancelsOrAsksToSave) {
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  cursor(CURSOR_SOUTH);
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_TRUE(NAV_CONF_vQueued().empty());

  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  cursor(CURSOR_EAST);
  cursor(CURSOR_NORTH);  // hidden
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(e().eState, TRK_EDIT_VISIBILITY);
  clicks();
  EXPECT_TRUE(key(KEY_BIT_EXIT));
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(NAV_CONF_TEST_vStatements(), std::vector<std::string>{"Save Changes?"});
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_CURRENT_TRACK_APPEARANCE);
  ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(FALSE));
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(u32("SCTV"), 12345u);
}

TEST_F(TrackDialogTest, SavesWriteOnlyWhatChangedAndRedrawForANewLook) {
  struct Case {
    const char *pcName;
    std::vector<CURSOR_POSITION> aKeys;  // from VISIBILITY, ending on the save row's right
    U32 u32SCTV, u32SNCP, u32SNCC, u32ReRenders;
  } const kCases[] = {
      {"visibility only", {CURSOR_EAST, CURSOR_NORTH, CURSOR_EAST, CURSOR_EAST}, 0, 12345, 12345, 0},
      {"style", {CURSOR_SOUTH, CURSOR_EAST, CURSOR_NORTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_EAST},
       12345, 2, 12345, 1},
      {"colour", {CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST},
       12345, 12345, 8, 1},
      {"nothing", {CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST}, 12345, 12345, 12345, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    H_DATABASE_vEmptyForTest();
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    for (CURSOR_POSITION eDir : c.aKeys) cursor(eDir);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(u32("SCTV"), c.u32SCTV);
    EXPECT_EQ(u32("SNCP"), c.u32SNCP);
    EXPECT_EQ(u32("SNCC"), c.u32SNCC);
    EXPECT_EQ(static_cast<U32>(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN)), c.u32ReRenders);
  }
  // The defaults: hidden is 0, the colour setting before the colour, never a redraw.
  H_DATABASE_vEmptyForTest();
  put("SNDS", 1);
  T_NAV_EDIT_vTrackDefaultsSetup();
  for (CURSOR_POSITION eDir : {CURSOR_EAST, CURSOR_NORTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH,
                               CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST}) {
    cursor(eDir);
  }
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(u32("SNDV"), 0u);
  EXPECT_EQ(u32("SNDS"), 1u);  // as stored: the style was not changed
  EXPECT_EQ(u32("SNRC"), 2u);
  EXPECT_EQ(u32("SNDC"), 2u);
  EXPECT_EQ(static_cast<U32>(T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE_MAIN)), 0u);
}

TEST_F(TrackDialogTest, GoldenPictures) {
  gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
  NAV_u32InstallChartIcons();
  put("SNCP", 1);
  put("SNCC", 4);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  cursor(CURSOR_SOUTH);
  cursor(CURSOR_EAST);
  TestBitmap visible(800, 480, kBackground);
  T_NAV_EDIT_vRender(visible.p(), nullptr);
  vExpectGolden(visible.p(), "track_current_visible");

  put("SNCP", 0);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  TestBitmap breadcrumbs(800, 480, kBackground);
  T_NAV_EDIT_vRender(breadcrumbs.p(), nullptr);
  vExpectGolden(breadcrumbs.p(), "track_current_breadcrumbs");

  put("SCTV", 0);
  put("SNCP", 0);
  T_NAV_EDIT_vCurrentTrackAppearanceSetup();
  TestBitmap hidden(800, 480, kBackground);
  T_NAV_EDIT_vRender(hidden.p(), nullptr);
  vExpectGolden(hidden.p(), "track_current_hidden");

  put("SNDS", 3);
  put("SNRC", 16);
  put("SNDC", 3);
  T_NAV_EDIT_vTrackDefaultsSetup();
  for (CURSOR_POSITION eDir : {CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH}) cursor(eDir);
  TestBitmap defaults(800, 480, kBackground);
  T_NAV_EDIT_vRender(defaults.p(), nullptr);
  vExpectGolden(defaults.p(), "track_defaults_random");

  // Sixteen boxes in entries 163 ... 148, left to right, on the colour row's line.
  for (U32 i = 0; i < 16; i++) {
    const PIXEL x = static_cast<PIXEL>(437 + 14 * i + 6);
    EXPECT_EQ(defaults.at(x, 245), gCOLOR_pcolColorTable[163 - i]) << i;
  }
}

}  // namespace
