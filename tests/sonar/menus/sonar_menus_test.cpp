// The sonar menu items as the menu task receives them: which items each function adds and removes, where, and
// with which limits, and the deepest range each transducer family allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "sonar/menus/jigging.h"
#include "sonar/menus/sonar_menus.h"
#include "sonar/transducer.h"
#include "sonar/transducer_enable.h"
#include "ui/menu/menu.h"

namespace {

// One message to the menu task: '+' registers, '-' removes.
struct Change {
  char cKind;
  std::string title;
  std::string tab;  // empty for a hot item
  LAYER_ID eView;
  MENU_PRIORITY ePriority;
  MENU_USER_LEVEL eLevel;
  MENU_CONTROL eControl;
  FOURCHARID Key;
  const MENU_LIMITS *pLimits;
  std::vector<std::string> choices;
  std::vector<U32> values;
};

std::string text(MENU_TITLE p) { return p == nullptr ? "" : (*p)[0]; }

std::vector<Change> changes() {
  std::vector<Change> got;
  while (void *pv = L_MBOX_Receive(M_MENU)) {
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pHeader->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
      const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
      const MENU_DESCRIPTOR &d = p->descriptor;
      Change c{'+', text(d.pMenuName), text(p->pTabName), p->view, d.menuPriority, d.menuUserLevel, d.control,
               0, nullptr, {}, {}};
      if (d.control == M_SELECTION_BOX) {
        const M_SELECTION_BOX_PARAMETERS &s = d.parameters.selector;
        c.Key = s.FourCharId;
        for (U32 n = 0; n < s.numberSelections; ++n) {
          c.choices.push_back(s.pSelectionList != nullptr ? text(s.pSelectionList[n]) : "icon");
          c.values.push_back(s.pSelectionValueArray[n]);
        }
      } else if (d.control == M_PROGRESS_BAR) {
        c.Key = d.parameters.progress.FourCharId;
        c.pLimits = d.parameters.progress.pLimits;
      } else {
        c.Key = d.parameters.slider.FourCharId;
        c.pLimits = d.parameters.slider.pLimits;
      }
      got.push_back(c);
    } else if (pHeader->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
      const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
      got.push_back({'-', text(p->pMenuName), text(p->pTabName), p->view, NO_PRIORITY, M_BASIC, M_ACTION, 0,
                     nullptr, {}, {}});
    }
    H_MEMORY_vDumpMail(pv);
  }
  return got;
}

size_t count(const std::vector<Change> &got, char cKind, const std::string &title) {
  size_t n = 0;
  for (const Change &c : got) n += c.cKind == cKind && c.title == title ? 1 : 0;
  return n;
}

class SonarMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    vMenuSuperUserExtras(FALSE);
    changes();
  }
  void TearDown() override { changes(); }
  static void superUser(BOOLEAN b) { H_DATABASE_bUpdateValueBoolean(FCID("SMSU"), b, P_NORMAL); }
};

TEST_F(SonarMenus, MainItemsGoToTheirTabsWithTheirKeysPrioritiesAndLevels) {
  struct Case {
    SONAR_ENABLE_FUNCTION pfn;
    const char *pcTitle;
    const char *pcTab;
    MENU_PRIORITY ePriority;
    FOURCHARID Key;
    MENU_CONTROL eControl;
    MENU_USER_LEVEL eLevel;
    std::vector<U32> values;
  };
  const Case cases[] = {
      {vMenu455kHzSensitivity, "455kHz Sensitivity", "Sonar", MENU_455KHZ_QB_SENSITIVITY, FCID("SSS4"), M_SLIDER,
       M_ADVANCED, {}},
      {vMenu50kHzSensitivity, "50kHz Sensitivity", "Sonar", MENU_50KHZ_SENSITIVITY, FCID("SSS5"), M_SLIDER,
       M_ADVANCED, {}},
      {vMenu83kHzSensitivity, "83kHz Sensitivity", "Sonar", MENU_83KHZ_SENSITIVITY, FCID("SSS8"), M_SLIDER,
       M_ADVANCED, {}},
      {vMenuDepthOffset, "Depth Offset", "Setup", MENU_DEPTH_OFFSET, FCID("YDPO"), M_SLIDER, M_ADVANCED, {}},
      {vMenuDepthAlarm, "Depth Alarm", "Alarms", MENU_DEPTH_ALARM, FCID("YSDA"), M_SLIDER, M_BASIC, {}},
      {vMenuBeam50kHzSelect, "Beam Select", "Sonar", MENU_BEAM_SELECT, FCID("YSSV"), M_SELECTION_BOX, M_BASIC,
       {4, 1, 0}},
      {vMenuBeam83kHzSelect, "Beam Select", "Sonar", MENU_BEAM_SELECT, FCID("YSSV"), M_SELECTION_BOX, M_BASIC,
       {4, 1, 0}},
      {vMenuNoiseFilter, "Noise Filter", "Sonar", MENU_NOISE_FILTER, FCID("YSNF"), M_SELECTION_BOX, M_ADVANCED,
       {0, 25, 50, 75, 100, 125}},
      {vMenuNoiseFilterVX2, "Noise Filter", "Sonar", MENU_NOISE_FILTER, FCID("YSNU"), M_SELECTION_BOX, M_ADVANCED,
       {0, 25, 50, 75, 100, 125}},
      {vMenuColorIntensityBar, "Color Bar", "Sonar", MENU_COLOR_INTENSITY_BAR, FCID("SSCI"), M_SELECTION_BOX,
       M_BASIC, {0, 1}},
      {vMenu2DSonarColors, "Sonar Colors", "Sonar", MENU_SONAR_COLORS, FCID("SSPL"), M_SELECTION_BOX, M_BASIC,
       {5, 7, 6, 4, 1, 2, 3}},
      {vMenuZoomWidthWindow, "Zoom Width", "Sonar", MENU_ZOOM_WIDTH_WINDOW, FCID("SSZW"), M_SELECTION_BOX, M_BASIC,
       {320, 240, 160}},
      {vMenuLiveWindow, "Live Window", "Sonar", MENU_LIVE_WINDOW, FCID("SSRW"), M_SELECTION_BOX, M_BASIC,
       {100, 66, 0}},
      {vMenuBottomView, "Bottom View", "Sonar", MENU_BOTTOM_VIEW, FCID("SSBV"), M_SELECTION_BOX, M_BASIC, {0, 1}},
      {vMenuFishId, "Fish Symbols", "Sonar", MENU_FISH_ID, FCID("YSFI"), M_SELECTION_BOX, M_BASIC, {0, 1}},
      {vMenuTemperatureOverlay, "Temperature Graph", "Sonar", MENU_TEMPERATURE_OVERLAY, FCID("SSTO"),
       M_SELECTION_BOX, M_BASIC, {0, 1}},
      {vMenuWaterType, "Water Type", "Sonar", MENU_WATER_TYPE, FCID("YSWA"), M_SELECTION_BOX, M_ADVANCED,
       {0, 2, 1}},
      {vMenuDepthLines, "Depth Lines", "Sonar", MENU_DEPTH_LINES, FCID("SSDL"), M_SELECTION_BOX, M_ADVANCED,
       {0, 3}},
      {vMenuFishSensitivity, "Fish ID Sensitivity", "Sonar", MENU_FISH_ID_SENSITIVITY, FCID("YSFS"),
       M_PROGRESS_BAR, M_BASIC, {}},
      {vMenuFishAlarm, "Fish ID Alarm", "Alarms", MENU_FISH_ID_ALARM, FCID("YSFA"), M_SELECTION_BOX, M_BASIC,
       {0, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcTitle);
    c.pfn(TRUE);
    std::vector<Change> got = changes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cKind, '+');
    EXPECT_EQ(got[0].title, c.pcTitle);
    EXPECT_EQ(got[0].tab, c.pcTab);
    EXPECT_EQ(got[0].ePriority, c.ePriority);
    EXPECT_EQ(got[0].Key, c.Key);
    EXPECT_EQ(got[0].eControl, c.eControl);
    EXPECT_EQ(got[0].eLevel, c.eLevel);
    EXPECT_EQ(got[0].values, c.values);
    c.pfn(FALSE);
    got = changes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cKind, '-');
    EXPECT_EQ(got[0].title, c.pcTitle);
    EXPECT_EQ(got[0].tab, c.pcTab);
  }
}

TEST_F(SonarMenus, SurfaceClutterComesWithTheGainCurveChoice) {
  vMenuSurfaceClutter(TRUE);
  const std::vector<Change> got = changes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Key, FCID("SSCL"));
  EXPECT_EQ(got[0].eControl, M_PROGRESS_BAR);
  EXPECT_EQ(got[1].Key, FCID("YTVG"));
  EXPECT_EQ(got[1].choices, (std::vector<std::string>{"Max Mode", "Clear Mode"}));
  vMenuSurfaceClutter(FALSE);
  EXPECT_EQ(changes().size(), 2u);
}

TEST_F(SonarMenus, TheDepthAlarmStepsByATenthOfAFathom) {
  vMenuDepthAlarm(TRUE);
  const std::vector<Change> got = changes();
  ASSERT_EQ(got.size(), 1u);
  const MENU_LIMITS *pRow = got[0].pLimits;
  while (pRow->Units != U_FATHOMS && pRow->Units != U_NONE) ++pRow;
  ASSERT_EQ(pRow->Units, U_FATHOMS);
  EXPECT_EQ(pRow->fMinimum, 0.0f);
  EXPECT_EQ(pRow->fMaximum, 50.0f);
  EXPECT_FLOAT_EQ(pRow->fIncrement, 0.1f);
}

TEST_F(SonarMenus, HotItemsGoToTheirViews) {
  struct Case {
    SONAR_ENABLE_FUNCTION pfn;
    const char *pcTitle;
    FOURCHARID Key;
    std::vector<LAYER_ID> views;
  };
  const std::vector<LAYER_ID> all2D = {SONAR_VIEW_PRIORITY,           SONAR_FLASHER_PRIORITY,
                                       SONAR_ZOOM_VIEW_PRIORITY,      SONAR_SIDEVIEW_AND_DOWN,
                                       MEGA_DIGIT_VIEW_PRIORITY,      SONAR_DUAL_BEAM_VIEW_PRIORITY,
                                       SONAR_SIDESCAN_PLUS_2D_PRIORITY, CHART_PLUS_2D_VIEW_PRIORITY,
                                       SONAR_3D_PLUS_2D_VIEW_PRIORITY};
  auto without = [&all2D](LAYER_ID eView) {
    std::vector<LAYER_ID> v;
    for (LAYER_ID e : all2D) {
      if (e != eView) v.push_back(e);
    }
    return v;
  };
  const Case cases[] = {
      {vMenuSensitivity, "Sensitivity", FCID("SSS2"), all2D},
      {vMenuChartSpeed, "Chart Speed", FCID("SSSP"), without(SONAR_FLASHER_PRIORITY)},
      {vMenuUpperRange1500ft, "Upper Range", FCID("SSUD"), without(SONAR_ZOOM_VIEW_PRIORITY)},
      {vMenuQuadLayout, "Quad Layout", FCID("SSQL"), {SONAR_SIDEVIEW_AND_DOWN}},
      {vMenuBottomLockZoom, "Bottom Lock", FCID("SSBL"), {SONAR_ZOOM_VIEW_PRIORITY}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcTitle);
    for (BOOLEAN bEnable : {TRUE, FALSE}) {
      std::vector<LAYER_ID> views;
      c.pfn(bEnable);
      for (const Change &got : changes()) {
        EXPECT_EQ(got.cKind, bEnable ? '+' : '-');
        EXPECT_EQ(got.title, c.pcTitle);
        EXPECT_EQ(got.tab, "");
        if (bEnable) {
          EXPECT_EQ(got.Key, c.Key);
        }
        views.push_back(got.eView);
      }
      EXPECT_EQ(views, c.views);
    }
  }
}

TEST_F(SonarMenus, EachLowerRangeFamilySetsTheDeepestRangeAndTheResetLeaves100Metres) {
  struct Case {
    SONAR_ENABLE_FUNCTION pfn;
    float fMetres;
    float fFeetMaximum;
  };
  const Case cases[] = {
      {vMenuLowerRange240ft, 75.0f, 240.0f},
      {vMenuLowerRange1000ft, 330.0f, 1000.0f},
      {vMenuLowerRange1500ft, 500.0f, 1500.0f},
      {vMenuLowerRange3280ft, 1000.0f, 3280.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fMetres);
    c.pfn(TRUE);
    EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), c.fMetres);
    const std::vector<Change> got = changes();
    EXPECT_EQ(count(got, '+', "Lower Range"), 9u);
    ASSERT_EQ(count(got, '+', "Max Depth"), 1u);
    for (const Change &r : got) {
      EXPECT_EQ(r.pLimits[0].Units, U_FEET);
      EXPECT_EQ(r.pLimits[0].fMaximum, c.fFeetMaximum);
      EXPECT_EQ(r.Key, r.title == "Max Depth" ? FCID("YSMD") : FCID("YSLD"));
    }
    c.pfn(FALSE);
    EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), 100.0f);
    EXPECT_EQ(changes().size(), 10u);
  }
  vMenuLowerRange3280ft(TRUE);
  S_TRANSDUCER_vEnable(TRUE);
  EXPECT_EQ(S_TRANSDUCER_fMaximumDepthRangeMetres(), 100.0f);
  S_TRANSDUCER_vEnable(FALSE);
}

TEST_F(SonarMenus, SuperUserItemsOnlyForASuperUserAndRemovedOnlyWhenRegistered) {
  vMenuSuperUserExtras(TRUE);
  vMenuLFFrequency(TRUE);
  vMenu200kHzFrequency(TRUE);
  EXPECT_TRUE(changes().empty()) << "registered without 'SMSU'";
  vMenuSuperUserExtras(FALSE);
  EXPECT_TRUE(changes().empty()) << "removed what was never registered";

  superUser(TRUE);
  vMenuSuperUserExtras(TRUE);
  std::vector<Change> got = changes();
  EXPECT_EQ(got.size(), 10u);
  for (const Change &c : got) {
    EXPECT_EQ(c.cKind, '+');
    EXPECT_EQ(c.eLevel, M_ADVANCED);
  }
  // Losing the flag leaves them in place until the transducer's functions are disabled.
  superUser(FALSE);
  vMenuSuperUserExtras(TRUE);
  EXPECT_TRUE(changes().empty());
  vMenuSuperUserExtras(FALSE);
  got = changes();
  EXPECT_EQ(got.size(), 11u);
  EXPECT_EQ(count(got, '-', "Live Mode"), 1u);
  vMenuSuperUserExtras(FALSE);
  EXPECT_TRUE(changes().empty());

  superUser(TRUE);
  vMenuLFFrequency(TRUE);
  vMenu200kHzFrequency(TRUE);
  got = changes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Key, FCID("CSFL"));
  EXPECT_EQ(got[1].Key, FCID("CSF2"));
  superUser(FALSE);
  vMenuLFFrequency(FALSE);
  vMenu200kHzFrequency(FALSE);
  EXPECT_EQ(count(changes(), '-', "/LF Adj"), 1u);
}

TEST_F(SonarMenus, BeamSelectOf200kHzTransducersOffersTheirLowFrequencyAndLeavesOthersAlone) {
  struct Case {
    U32 u32Transducer;
    std::vector<std::string> choices;
  };
  const Case cases[] = {{17, {"200kHz", "83kHz"}}, {18, {"200kHz", "50kHz"}}, {1, {}}, {15, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.u32Transducer);
    H_DATABASE_bUpdateEverythingU32(FCID("YST1"), c.u32Transducer, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    vMenuBeam200kHzSelect(TRUE);
    std::vector<Change> got = changes();
    if (c.choices.empty()) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].choices, c.choices);
      EXPECT_EQ(got[0].values, (std::vector<U32>{1, 0}));
    }
    vMenuBeam200kHzSelect(FALSE);
    EXPECT_EQ(changes().size(), c.choices.empty() ? 0u : 1u);
  }
}

TEST_F(SonarMenus, TheImagingFrequencyListsTheTransducersFrequencyKeys) {
  struct Case {
    U8 u8Transducer;
    char cKind;
    std::vector<U32> values;
  };
  const Case cases[] = {
      {5, '+', {FCID("SSF4"), FCID("SSF3")}},
      {10, '+', {FCID("SSF4"), FCID("SSF5")}},
      {1, '-', {}},
      {0, '-', {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.u8Transducer));
    vMenuSideScanFrequency(c.u8Transducer);
    const std::vector<Change> got = changes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cKind, c.cKind);
    EXPECT_EQ(got[0].title, "Imaging Frequency");
    EXPECT_EQ(got[0].values, c.values);
  }
}

TEST_F(SonarMenus, LowFrequencyBeamFunctionsWriteTheFrequencyOnlyWhenEnabled) {
  H_DATABASE_bUpdateEverythingU32(FCID("CSFL"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  U32 u32 = 0;
  vSetLFBeam83kHz(FALSE);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CSFL"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 0u);
  vSetLFBeam50kHz(TRUE);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CSFL"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 50u);
  vSetLFBeam83kHz(TRUE);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CSFL"), &u32, nullptr, nullptr));
  EXPECT_EQ(u32, 83u);
}

TEST_F(SonarMenus, JiggingComesOnceWithSideImagingAndTurnsOffWhenNobodyUsesIt) {
  H_DATABASE_bUpdateEverythingU32(FCID("ELPM"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("YJIG"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  vMenuJigging(2, 5);
  EXPECT_EQ(count(changes(), '+', "Jigging Mode"), 8u);
  vMenuJigging(9, 5);
  EXPECT_TRUE(changes().empty());
  vMenuJigging(1, 5);
  EXPECT_EQ(count(changes(), '-', "Jigging Mode"), 8u);
  U32 u32 = 1;
  H_DATABASE_bFetchU32(FCID("YJIG"), &u32, nullptr, nullptr);
  EXPECT_EQ(u32, 0u);
  vMenuJigging(1, 0);
  EXPECT_TRUE(changes().empty());
}

}  // namespace
