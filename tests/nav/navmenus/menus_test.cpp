// The navigation task's menu entries as the menu task receives them: depth-chart base and overlay choices, chart
// detail level, AIS, alarm distances, the cursor-to item, the go-to chooser and the chart-plus-sonar panes.
#include "menus_fixture.h"

#include <filesystem>

#include "chart/chart_readb.h"
#include "chart/layers/chart_layer.h"
#include "chart/lake/chart_generic.h"
#include "lake_sample.h"
#include "util/filename.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/goto/nav_goto.h"
#include "nav/nav_task.h"
#include "navmgr/dialogs/nav_point_picker.h"
#include "navmgr/nav_edit.h"
#include "radar/radar.h"
#include "ui/menu/menu_store.h"
#include "ui/menu/menu_task.h"
#include "ui/remote/remote.h"
#include "ui/remote/remote_internal.h"

namespace {

const std::string kMain = "@-1/1 in Chart";
const std::string kQuick = "@26/3 in -";

struct CardCase {
  const char *name;
  std::vector<U32> slot0, slot1;
  U32 u32Scsl, u32Cacr;
  BOOLEAN bQuick;
  std::vector<std::string> expected;  // the "Base Layer" requests
};

TEST_F(MenusTest, BaseLayerListsTheShownSlotsFoldersWithTheSatelliteRenderingsAfterTheFirst) {
  const std::string sDefaultSat = "[Default=1,Satellite + Contour=38,Satellite-Land=37,Satellite-Only=2]";
  const CardCase cases[] = {
      {"base and satellite", {0, 1}, {}, 0, 0, FALSE, {"+Base Layer" + kMain + " p=648 k=CCAB " + sDefaultSat}},
      {"base and satellite, quick", {0, 1}, {}, 0, 0, TRUE, {"+Base Layer" + kQuick + " p=61 k=CARB " + sDefaultSat}},
      {"base folder alone", {0}, {}, 0, 0, FALSE, {"-Base Layer" + kMain}},
      {"slot 1 chosen for the chart", {0, 26}, {0, 27}, 4, 0, FALSE,
       {"+Base Layer" + kMain + " p=648 k=CCAB [Default=1,NOAA BSB Marine Chart=28]"}},
      {"slot 0 by default", {0, 26}, {0, 27}, 0, 0, FALSE,
       {"+Base Layer" + kMain + " p=648 k=CCAB [Default=1,Topographic Map=27]"}},
      {"slot 1 chosen for the right pane", {0, 26}, {0, 27, 62}, 0, 1, TRUE,
       {"+Base Layer" + kQuick + " p=61 k=CARB [Default=1,NOAA BSB Marine Chart=28,AER2020=63]"}},
      {"only slot 1 has folders", {}, {0, 1, 39}, 0, 0, FALSE,
       {"+Base Layer" + kMain + " p=648 k=CCAB " +
        "[Default=1,Satellite + Contour=38,Satellite-Land=37,Satellite-Only=2,AER1991=40]"}},
      // A slot not shown leaves the entry that the shown slot registered.
      {"single folder on the slot not shown", {0, 26}, {5}, 0, 0, FALSE,
       {"+Base Layer" + kMain + " p=648 k=CCAB [Default=1,Topographic Map=27]"}},
  };
  for (const CardCase &c : cases) {
    folders(0, c.slot0);
    folders(1, c.slot1);
    putU32("SCSL", c.u32Scsl);
    putU32("CACR", c.u32Cacr);
    T_NAV_vRegisterBaseChartMenuItem(static_cast<U32>(c.slot0.size()), static_cast<U32>(c.slot1.size()), c.bQuick);
    EXPECT_EQ(matching(menus(), "Base Layer"), c.expected) << c.name;
  }
}

TEST_F(MenusTest, OverlayIsOfferedOnlyBesideAnotherLayerAndEachSlotRegistersItOnce) {
  const std::string sTransparency = "{0:0..100/10} -|-";
  struct Case {
    const char *name;
    std::vector<U32> slot0, slot1;
    U32 u32Csd0, u32Csd1, u32Scsl;
    BOOLEAN bQuick;
    std::vector<std::string> expected;  // the "Overlay" and "Overlay Transparency" requests
  } cases[] = {
      {"base and satellite only", {0, 1}, {}, 1, 0, 0, FALSE,
       {"-Overlay" + kMain, "-Overlay Transparency" + kMain}},
      {"satellite and a chart", {0, 1, 26}, {}, 1, 0, 0, FALSE,
       {"+Overlay" + kMain + " p=649 k=CCAO [Off=0,Satellite-Only=1,Topographic Map=26]",
        "+Overlay Transparency" + kMain + " p=651 k=CALT " + sTransparency}},
      {"quick, slot 0", {0, 1, 26}, {}, 1, 0, 0, TRUE,
       {"+Overlay" + kQuick + " p=62 k=CARO [Off=0,Satellite-Only=1,Topographic Map=26]",
        "+Overlay Transparency" + kQuick + " p=64 k=CART " + sTransparency}},
      // Slot 0 offers none here, so slot 1 may: the main rule fails with 'SCSL' 4.
      {"slot 1 for the chart", {0, 1}, {0, 30, 31}, 1, 1, 4, FALSE,
       {"-Overlay" + kMain, "-Overlay Transparency" + kMain,
        "+Overlay" + kMain + " p=649 k=CCAO [Off=0,Weather Data Pack=30,Tide Information=31]",
        "+Overlay Transparency" + kMain + " p=651 k=CALT " + sTransparency}},
      // Slot 0 registered it: slot 1 leaves it alone.
      {"slot 0 registered", {0, 26}, {0, 30, 31}, 1, 1, 0, FALSE,
       {"+Overlay" + kMain + " p=649 k=CCAO [Off=0,Topographic Map=26]",
        "+Overlay Transparency" + kMain + " p=651 k=CALT " + sTransparency}},
  };
  for (const auto &c : cases) {
    NAV_vResetForTest();
    folders(0, c.slot0);
    folders(1, c.slot1);
    putU32("CSD0", c.u32Csd0);
    putU32("CSD1", c.u32Csd1);
    putU32("SCSL", c.u32Scsl);
    T_NAV_vRegisterOverlayChartMenuItem(static_cast<U32>(c.slot0.size()), static_cast<U32>(c.slot1.size()), c.bQuick);
    EXPECT_EQ(matching(menus(), "Overlay"), c.expected) << c.name;
  }
}

TEST_F(MenusTest, ChartDetailLevelFollowsTheChartInstanceAndTheCustomChoice) {
  const std::string sAdd = "+Chart Detail Level" + kMain + " p=229 k=SCDL [Basic=0,Navigation=1,Underwater=2,All=3";
  const std::string sCustom = "+Custom Chart Layers" + kMain + " p=230 opens Custom Chart Layers";
  struct Case {
    const char *name;
    U32 u32Ipcs, u32Scdl;
    std::vector<std::string> expected;  // "Chart Detail Level" and "Custom Chart Layers" requests
  } cases[] = {
      {"custom chosen", 0, 4, {"-Chart Detail Level" + kMain, sAdd + ",Custom=4]", sCustom}},
      {"custom not chosen", 0, 2, {"-Chart Detail Level" + kMain, sAdd + ",Custom=4]", "-Custom Chart Layers" + kMain}},
      {"custom chosen again", 0, 4, {"-Chart Detail Level" + kMain, sAdd + ",Custom=4]", sCustom}},
      {"lake chart", 1, 4, {"-Chart Detail Level" + kMain, "-Custom Chart Layers" + kMain}},
  };
  putU32("SCSL", 1);  // the internal chart: custom layers apply
  T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
  menus();
  for (const auto &c : cases) {
    putU32("IPCS", c.u32Ipcs);
    putU32("SCDL", c.u32Scdl);
    T_NAV_vRegisterChartDetailMenuItem();
    auto m = menus();
    std::vector<std::string> got = matching(m, "Chart Detail Level");
    for (const std::string &s : m) {
      if (s.compare(1, 20, "Custom Chart Layers@") == 0) got.push_back(s);
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// A lake chart in the chosen slot has no custom layers: four levels, and no custom submenu even at level 4.
TEST_F(MenusTest, ChartDetailLevelOnALakeChartHasNoCustomChoice) {
  char *pcMount = U_FILE_psCreateDeviceName("mmc", 0);
  const std::string root = std::string(pcMount) + Mappelin_Folders[MAPPELIN_BASE].Mappelin_Dir;
  LAKE_SAMPLE_vWrite(root, "LAKES");
  H_MEMORY_vFree(pcMount);
  putBool("CSD0", true);
  static CHARTCONFIG2 s_aList[CHART_LIST_ENTRIES];
  MAPDIRECTORY2 *apDir[CHART_LIST_ENTRIES] = {};
  T_CHART_READB_nInitCharts(s_aList, apDir);
  putU32("SCSL", CHART_SELECT_BOTTOMCHART);
  ASSERT_FALSE(T_CHART_LAYER_bIsCustomNeeded());
  T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
  menus();
  putU32("IPCS", 0);
  putU32("SCDL", 4);
  T_NAV_vRegisterChartDetailMenuItem();
  EXPECT_EQ(menus(), (std::vector<std::string>{
                         "-Chart Detail Level" + kMain,
                         "+Chart Detail Level" + kMain + " p=229 k=SCDL [Basic=0,Navigation=1,Underwater=2,All=3]"}));
  putBool("CSD0", false);
  // The card's files go too: the remote's view reads the card for a lake chart in later tests.
  std::filesystem::remove_all(root);
  T_CHART_READB_nInitCharts(s_aList, apDir);
}

TEST_F(MenusTest, AisSubmenuComesInTheTablesOrderThenTheChartInfoAndRadarThenTheFlag) {
  T_RADAR_vSetAisConnected(0);
  EXPECT_FALSE(T_NAV_bAISMenusRegistered());
  T_NAV_vSetupAISMenuItems();
  const std::vector<std::string> expected = {
      "+AIS@-1/1 in Accessories p=614 opens AIS",
      "+Tracking Target@-1/1 in AIS p=615 k=SAIS [Off=0,On=1]",
      "+CPA Limits@-1/1 in AIS p=616",
      "+Target List@-1/1 in AIS p=617",
      "+Target Course Line@-1/1 in AIS p=618 k=STCL {0:0..3600/10} Off|60:00",
      "+MMSI Label@-1/1 in AIS p=619 k=SLBL [Hidden=0,Visible=1]",
      "+Nearest Target Vessel@-1/1 in - p=" + std::to_string(MENU_NEAREST_VESSEL),
  };
  EXPECT_EQ(menus(), expected);
  EXPECT_TRUE(T_RADAR_bAisConnectedForTest());
  EXPECT_TRUE(T_NAV_bAISMenusRegistered());
}

TEST_F(MenusTest, AlarmDistancesHaveMetreAndFootLimitsAndGoTogether) {
  const std::string sLimits = std::string(" {") + std::to_string(U_METRES) + ":0..1000/10;" +
                              std::to_string(U_FEET) + ":0..3000/25;0:0..1000/10} Off|-";
  T_NAV_vRegisterArrivalAlarms(FALSE);
  EXPECT_EQ(menus(), (std::vector<std::string>{"+Off Course Alarm@-1/1 in Alarms p=500 k=SNAO" + sLimits,
                                              "+Arrival Alarm@-1/1 in Alarms p=502 k=SNAA" + sLimits}));
  T_NAV_vRegisterArrivalAlarms(TRUE);
  EXPECT_EQ(menus(), (std::vector<std::string>{"-Off Course Alarm@-1/1 in Alarms", "-Arrival Alarm@-1/1 in Alarms"}));
}

TEST_F(MenusTest, CursorToItemLivesWithTheWaypointsAndKeepsItsTitleUntilTheAutopilotSettingChanges) {
  auto views = [](const std::vector<std::string> &m, char cOp, const std::string &sTitle) {
    std::vector<std::string> out;
    for (const std::string &s : m) {
      if (s[0] == cOp && s.compare(1, sTitle.size() + 1, sTitle + "@") == 0) out.push_back(s.substr(1 + sTitle.size()));
    }
    return out;
  };
  std::vector<std::string> chartViews;
  for (const VIEW_AND_SPLIT &v : s_aChartViews) {
    chartViews.push_back("@" + std::to_string(v.eView) + "/" + std::to_string(v.eSplit) + " in -");
  }
  std::vector<std::string> registered;
  for (const std::string &s : chartViews) registered.push_back(s + " p=54");

  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  EXPECT_TRUE(menus().empty()) << "nothing to move to";
  const U16 u16 = waypoint("WP001", POINT{100, 200});
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  EXPECT_EQ(views(menus(), '+', "Cursor To Waypoint"), registered);
  // A direct call after 'IPNE' changed keeps the title; the new-data handler registers the item anew.
  putBool("IPNE", true);
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  EXPECT_TRUE(menus().empty());
  MESSAGE_NEW_DATA msg{};
  msg.FourCharId = FCID("IPNE");
  msg.bValid = TRUE;
  msg.dbValue.u32Val = 1;
  T_NAV_vHandleNewData(&msg);
  const auto m = menus();
  EXPECT_EQ(views(m, '-', "Cursor To Waypoint"), chartViews);
  EXPECT_EQ(views(m, '+', "Cursor To"), registered);
  // The last waypoint gone, the item goes under the title it was registered with.
  T_NAV_bDeleteWaypoint(u16, FALSE);
  EXPECT_EQ(views(menus(), '-', "Cursor To"), chartViews);
  EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
}

TEST_F(MenusTest, GoToChooserOpensOnlyWithSomethingToGoToAndNeverDuringAManOverboard) {
  struct Case {
    const char *name;
    bool bWaypoint, bMob;
    const char *pcMessage;  // the note or error shown, "" for none
    bool bOpened;
  } cases[] = {
      {"man overboard", true, true, "MOB navigation is in progress", false},
      {"nothing stored", false, false, "No Saved Waypoints Available", false},
      {"a waypoint", true, false, "", true},
  };
  for (const auto &c : cases) {
    SetUp();
    NAV_ALARM_vResetForTest();
    T_NAV_EDIT_vReset(P_NORMAL);
    if (c.bWaypoint) waypoint("WP001", POINT{100, 200});
    if (c.bMob) NAV_vSetMOBWaypoint(0);
    T_NAV_vSelectPointToGoTo();
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcMessage) << c.name;
    if (c.bMob) {
      EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 2) << c.name;
    }
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_GOOD), c.bOpened) << c.name;
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_BAD), !c.bOpened) << c.name;
    EXPECT_EQ(NAV_POINT_rSel().pSelect == T_NAV_vGoToPoint && NAV_POINT_rSel().bInclWndxStartEnd, c.bOpened) << c.name;
    NAV_vSetMOBWaypoint(0xFFFF);
  }
}

TEST_F(MenusTest, ChartPlusSonarPanesAreRegisteredOnceAndRemovedOnDisable) {
  const std::string sView = std::to_string(CHART_PLUS_2D_VIEW_PRIORITY);
  T_NAV_vEnableSonar2DDisplays(TRUE);
  T_NAV_vEnableSonar2DDisplays(TRUE);
  EXPECT_EQ(layers(), (std::vector<std::string>{"+" + sView + "/2", "+" + sView + "/3"}));
  T_NAV_vEnableSonar2DDisplays(FALSE);
  T_NAV_vEnableSonar2DDisplays(FALSE);
  EXPECT_EQ(layers(), (std::vector<std::string>{"-" + sView + "/2", "-" + sView + "/3"}));
  // The advanced sonar displays change nothing here.
  T_NAV_vEnableSonarAdvancedDisplays(TRUE, 3);
  EXPECT_TRUE(layers().empty());
  EXPECT_TRUE(menus().empty());
}

}  // namespace

namespace {

// The remote's "Chart Detail Level" row opens the chart tab's item: the menu task finds it by its title's address.
TEST_F(MenusTest, RemoteMenuRowForTheChartDetailLevelOpensTheChartItem) {
  T_MENU_vResetForTest();
  T_MENU_vInit();  // 'TMNU' now names the menu task
  auto runMenu = [] {
    while (void *pv = L_MBOX_Receive(M_MENU)) T_MENU_vHandleMessage(pv);
  };
  U_MENU_bRegisterTab(&Chart, CHART_TAB_PRIORITY, nullptr, M_BASIC);
  putU32("SCSL", 1);
  putU32("SCDL", 1);
  T_NAV_vRegisterChartDetailMenuItem();
  runMenu();
  putU32("CVAS", SPLIT_FULL_WINDOW);
  T_BTREMOTE_vResetForTest();
  BTREMOTE_state().eCurrentView = CHART_VIEW_PRIORITY;
  ASSERT_EQ(T_BTREMOTE_eActiveView(), REMOTE_VIEW_CHART_NAV);
  T_BTREMOTE_vKeyMenu(REMOTE_VIEW_CHART_NAV, 0);  // the chart view's MENU row 0: 'SCDL'
  runMenu();
  const MENU_DATA &d = *T_MENU_psData();
  EXPECT_EQ(d.activeMenu, SINGLE_CENTERED_MENU);
  ASSERT_LT(d.activeMenuItemIndex, d.numActiveMenuItems);
  EXPECT_EQ(d.activeMenuList[d.activeMenuItemIndex]->pMenuTitle, &Chart_Detail_Level);
  EXPECT_EQ(u("SCDL"), 2u);  // stepped from "Navigation" to "Underwater"
  T_BTREMOTE_vResetForTest();
  T_MENU_vResetForTest();
  runMenu();
}

}  // namespace
