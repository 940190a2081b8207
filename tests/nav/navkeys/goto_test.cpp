// The GOTO key and the go-to choices: the cursor position, the routes through the cursor waypoint, the
// autopilot's limits, the man-overboard block, the contour pick and its follow menu, the point chooser's answer.
#include <filesystem>
#include <fstream>

#include "keys_fixture.h"
#include "nav_link_recorder.h"
#include "nav/wendrix/nav_wendrix_ftc.h"
#include "navdata/routes/nav_route_table.h"

namespace {

const POINT kWater{kBoat.x + 900, kBoat.y + 700};

class GoToTest : public KeysTest {
 protected:
  void SetUp() override {
    KeysTest::SetUp();
    putU32("ICWP", 0xFFFF);
    cursorAt(kWater);
  }
  // The info or floating menus opened since the last call: "info TITLE n" or "floating TITLE".
  static std::vector<std::string> opened() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kRouteMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_ACTIVATE_INFO_MENU) {
        const auto *p = static_cast<const MSG_ACTIVATE_INFO_MENU *>(pv);
        std::string s = std::string("info ") + (*p->pInfoMenuName)[0];
        for (U8 i = 0; i < p->u8numActiveMenus; ++i) s += std::string("|") + (*p->pActiveMenus[i])[0];
        out.push_back(s);
      } else if (pMsg->Cmd == CMD_ID_ACTIVATE_FLOATING_MENU) {
        out.push_back(std::string("floating ") + (*static_cast<const MSG_ACTIVATE_FLOATING_MENU *>(pv)->pFloatingMenuName)[0]);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  // GOTO with the cursor at the point, the autopilot's navigation allowed and contour lines shown.
  static void goToWithContours(POINT pt) {
    putBool("IPNE", true);
    putBool("SCCL", true);
    putFloat("ICBD", 10.0f);
    cursorAt(pt);
    key(KEY_BIT_GOTO);
  }
  static U16 storedRoute(std::vector<U16> points) {
    ROUTE r{};
    r.nCount = static_cast<U32>(points.size());
    for (size_t i = 0; i < points.size(); ++i) r.anWaypoint[i] = points[i];
    const U16 u16 = T_NAV_nAddRoute(&r);
    EXPECT_NE(u16, 0xFFFF);
    return u16;
  }
};

TEST_F(GoToTest, EmptyWaterMakesATemporaryWaypointAndGoesThere) {
  NavLinkRecorder link;
  key(KEY_BIT_GOTO);
  ASSERT_EQ(route().nCount, 2u);
  const WAYPOINT &dest = wp(route().anWaypoint[1]);
  EXPECT_EQ(dest.u8Status, WP_STATUS_TEMPORARY);
  EXPECT_STREQ(dest.sName, "WP001");
  EXPECT_EQ(dest.pt.x, kWater.x);
  EXPECT_EQ(dest.pt.y, kWater.y);
  EXPECT_STREQ(wp(route().anWaypoint[0]).sName, "START");
  EXPECT_EQ(u("ICWP"), route().anWaypoint[1]);
  EXPECT_EQ(u("INIP"), 1u);
  EXPECT_EQ(clicks(), "G");
  EXPECT_TRUE(called(link.take(), "GW_WP_Add_Waypoint2_Current WP001"));
}

TEST_F(GoToTest, SonarCursorLeavesTheCursorWaypointAndOffersNoPath) {
  view(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  putBool("IPUF", true);
  putU32("ICIT", 3);  // the path offered at the cursor
  const U16 u16Other = waypoint("OTHER", POINT{kBoat.x - 500, kBoat.y});
  putU32("ICWP", u16Other);
  key(KEY_BIT_GOTO);
  ASSERT_EQ(route().nCount, 2u);
  EXPECT_EQ(wp(route().anWaypoint[1]).pt.x, kWater.x);
  EXPECT_EQ(u("ICWP"), u16Other);
  EXPECT_EQ(clicks(), "G");
}

TEST_F(GoToTest, RoutesThroughTheCursorWaypointOpenTheGoToMenu) {
  const U16 a = waypoint("A", POINT{kBoat.x + 100, kBoat.y}), c = waypoint("C", POINT{kBoat.x + 300, kBoat.y});
  const U16 u16First = storedRoute({a, c});
  putU32("ICWP", a);
  // The travelled one: three entries.
  putS32("CCRT", u16First);
  opened();
  key(KEY_BIT_GOTO);
  EXPECT_EQ(opened(), (std::vector<std::string>{"info GoTo Menu|Go To Point|Forward from Point|Reverse from Point"}));
  EXPECT_EQ(clicks(), "G");
  // Another one: five.
  putS32("CCRT", -1);
  key(KEY_BIT_GOTO);
  EXPECT_EQ(opened(), (std::vector<std::string>{"info GoTo Menu|Go To Point|Forward from Point|Reverse from Point|"
                                                "Travel Forward|Travel Reverse"}));
  // Three routes: "Go To Point" and three "Route".
  storedRoute({c, a});
  storedRoute({a, c, a});
  key(KEY_BIT_GOTO);
  EXPECT_EQ(opened(), (std::vector<std::string>{"info GoTo Menu|Go To Point|Route|Route|Route"}));
  EXPECT_EQ(route().nCount, 0u);
  // "Go To Point" of that menu goes to the cursor waypoint.
  T_NAV_vGoToWaypointInMenu();
  ASSERT_EQ(route().nCount, 2u);
  EXPECT_EQ(route().anWaypoint[1], a);
}

TEST_F(GoToTest, AutopilotLimitsAndTheManOverboardBlock) {
  putBool("IPNE", true);
  putU32("INIP", 0);
  putFloat("ICBD", 500.0f);
  key(KEY_BIT_GOTO);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Selected location is too far for Vantrel navigation");
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 3);
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(waypointsStored(), 0);
  // The same cursor while a route is navigated goes to the autopilot.
  putU32("INIP", 1);
  TEST_takeCalls();
  key(KEY_BIT_GOTO);
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(waypointsStored(), 1);
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0, 0, 0}));
  EXPECT_EQ(route().nCount, 0u);
  // The autopilot present with its navigation off: a path under the cursor is refused, even over a waypoint.
  putBool("IPNE", false);
  putBool("IPUF", true);
  putU32("ICIT", 2);
  putU32("ICWP", 0);
  key(KEY_BIT_GOTO);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Vantrel Navigation is off. Wendrixs cannot be followed.");
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(route().nCount, 0u);
  // A man-overboard run blocks the key.
  NAV_ALARM_vResetForTest();
  NAV_vSetMOBWaypoint(0);
  key(KEY_BIT_GOTO);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "MOB navigation is in progress");
  EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 2);
  EXPECT_EQ(clicks(), "B");
  NAV_vSetMOBWaypoint(0xFFFF);
  // No fix.
  H_DATABASE_vDeleteEntry(FCID("ILON"));
  key(KEY_BIT_GOTO);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  EXPECT_EQ(clicks(), "B");
}

TEST_F(GoToTest, WithoutAnActiveCursorThePointChooserOpens) {
  putBool("ICAC", false);
  key(KEY_BIT_GOTO);
  // Nothing stored to choose from: the chooser says so.
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No Saved Waypoints Available");
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(waypointsStored(), 0);
}

// 8 m inside the sample lake's 10-foot contour south of its middle, and 15 m outside it (out of reach).
const POINT kOnContour = lakePoint(500000, 4982711);
const POINT kOffContour = lakePoint(500000, 4982688);

TEST_F(GoToTest, NoContourAtTheCursorGoesToTheCursorPosition) {
  // No contour in reach, or a contour in a data set that does not allow following it.
  const struct {
    const char *pcScenario;
    POINT pt;
  } cases[] = {{"", kOffContour}, {"markers 0 0\n", kOnContour}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcScenario);
    lakeDataSet(MAPPELIN_BASE, c.pcScenario);
    U_CHART_GENERIC_vChartCardOpen(0, MAPPELIN_BASE, 1024, 768);
    ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
    goToWithContours(c.pt);
    EXPECT_EQ(NAV_state().pContourAddr, nullptr);
    EXPECT_EQ(waypointsStored(), 1);  // the cursor's waypoint, made once and moved
    EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0, 0, 0}));
    EXPECT_EQ(clicks(), "G");
    EXPECT_TRUE(opened().empty());
  }
}

// Two contour folders: the first holds a data set that does not allow contour following, so the second (the card's
// lake chart) is opened and its pick offers the contour menu.
TEST_F(GoToTest, SecondContourFolderIsTriedWhenTheFirstHasNone) {
  const auto userFolders = [](bool bMake) {
    for (S32 nRow : {S32{MAPPELIN_QY}, S32{MAPPELIN_QY} + 1}) {
      const std::string sDir = cardFolder(nRow) + "Torvalin";
      std::filesystem::remove_all(sDir);
      if (bMake) {
        LAKE_SAMPLE_vWrite(cardFolder(nRow), "SAMPLE LAKES", nRow == MAPPELIN_QY ? "markers 0 0\n" : "");
      }
    }
    return T_CHART_u32ScanMappelinFolders(0);
  };
  ASSERT_EQ(userFolders(true), 2u);
  lakeDataSet(MAPPELIN_BASE);
  T_CHART_vResetMappelinDB(0, FALSE);
  T_CHART_vOverlaySwitch(0, MAPPELIN_QY, nullptr, nullptr, FALSE);
  char acPaths[2][8];
  ASSERT_EQ(T_CHART_nGetFTCPaths(acPaths), 2);
  S32 nDevice = -1, nRow = -1;
  U_CHART_GENERIC_vGetDeviceAndFolderPath(acPaths[0], &nDevice, &nRow);
  ASSERT_EQ(nDevice, 0);
  ASSERT_EQ(nRow, MAPPELIN_QY);
  goToWithContours(kOnContour);
  ASSERT_NE(NAV_state().pContourAddr, nullptr);
  EXPECT_STREQ(NAV_GOTO_state().sMappelinVantrelPath, acPaths[1]);
  EXPECT_STREQ(NAV_GOTO_state().achPickText, "10 feet");
  EXPECT_EQ(NAV_GOTO_state().nPickDepthActual, 10);
  EXPECT_TRUE(called(opened(), "floating Go To"));
  EXPECT_EQ(waypointsStored(), 0);
  EXPECT_EQ(clicks(), "G");
  T_NAV_vClearContour();
  EXPECT_EQ(NAV_state().pContourAddr, nullptr);
  userFolders(false);
}

TEST_F(GoToTest, FollowMenuRoundsTheStartsAndResetsTheOffsetQuietly) {
  T_NAV_vHandleGoTo_ShowFollowContour();
  EXPECT_EQ(clicks(), "B");  // nothing picked
  lakeDataSet(MAPPELIN_BASE);
  U_CHART_GENERIC_vChartCardOpen(0, MAPPELIN_BASE, 1024, 768);
  goToWithContours(kOnContour);
  ASSERT_NE(NAV_state().pContourAddr, nullptr);
  clicks();
  opened();
  NAV_GOTO_state().anAzimuthFromStart[0] = 44;
  NAV_GOTO_state().anAzimuthFromStart[1] = 359;
  putFloat("IPFO", 12.5f);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IPFO"), M_NAV, TRUE, FALSE, TRUE);
  T_NAV_vHandleGoTo_ShowFollowContour();
  EXPECT_EQ(NAV_GOTO_state().anAzimuthFromStart[0], 0);
  EXPECT_EQ(NAV_GOTO_state().anAzimuthFromStart[1], 360);
  EXPECT_FLOAT_EQ(f("IPFO"), 0.0f);
  EXPECT_EQ(L_MBOX_Receive(M_NAV), nullptr);
  EXPECT_EQ(clicks(), "G");
  EXPECT_TRUE(NAV_state().bChartRefreshRequired);
  // The renders draw the pick in the two start colours, one pixel wide, not dashed.
  const FTCHandle *pShown = VantrelCreateSelectionImage;
  ASSERT_EQ(pShown, NAV_state().pContourAddr);
  EXPECT_EQ(pShown->mode, FTC_SELECTION);
  const U8 au8A[3] = {82, 124, 255}, au8B[3] = {255, 255, 0};
  EXPECT_EQ(std::memcmp(pShown->colourA, au8A, 3), 0);
  EXPECT_EQ(std::memcmp(pShown->colourB, au8B, 3), 0);
  EXPECT_EQ(pShown->markWidth, 1);
  EXPECT_EQ(pShown->dashed, 0);
  EXPECT_TRUE(called(opened(), "floating Follow the Contour"));
  NAV_GOTO_state().anAzimuthFromStart[0] = 45;
  T_NAV_vHandleGoTo_ShowFollowContour();
  EXPECT_EQ(NAV_GOTO_state().anAzimuthFromStart[0], 90);
  // "GoTo Position" drops the pick and sends the motor to the cursor.
  U_VANTREL_vTakeRequestsForTest();
  T_NAV_vHandleGoTo_GoToCursorPosition();
  EXPECT_EQ(NAV_state().pContourAddr, nullptr);
  EXPECT_EQ(VantrelCreateSelectionImage, nullptr);
  EXPECT_FALSE(NAV_state().bChartRefreshRequired);
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_WAYPOINT, 0, 0, 0}));
  EXPECT_EQ(waypointsStored(), 1);
}

TEST_F(GoToTest, LastWaypointAndThePointChoosersAnswer) {
  // "Go To" of the last waypoint: the outcome's click, then a good one.
  putU32("CLWC", 0xFFFF);
  T_NAV_vGoToLastWaypoint();
  EXPECT_EQ(clicks(), "GB");
  const U16 u16Last = waypoint("LAST", POINT{kBoat.x + 10, kBoat.y + 900});
  putU32("CLWC", u16Last);
  T_NAV_vGoToLastWaypoint();
  EXPECT_EQ(clicks(), "G");
  EXPECT_EQ(route().anWaypoint[1], u16Last);
  // A route chosen by its end travels forward, by its start in reverse; with the autopilot alike.
  struct {
    bool bAutopilot;
    U32 u32StartEnd;
    U32 u32ToStart;
  } cases[] = {{false, TWR_END, 0}, {false, TWR_START, 1}, {true, TWR_END, 0}, {true, TWR_START, 1}};
  NavLinkRecorder link;
  for (const auto &c : cases) {
    putBool("IPNE", c.bAutopilot);
    ST_POINT_TYPE_INDEX t{};
    t.nIndex = 7;
    t.nType = TWR_POINT_TYPE_ROUTE;
    t.nRouteStartEnd = c.u32StartEnd;
    link.take();
    U_VANTREL_vTakeRequestsForTest();
    T_NAV_vGoToPoint(&t);
    // Route 7 to travel, reversed (0x10000 in its count) when started from its end.
    const std::string sName(T_NAV_pGetRoute(7)->sName, strnlen(T_NAV_pGetRoute(7)->sName, 20));
    char acCount[16];
    std::snprintf(acCount, sizeof acCount, "0x%x", static_cast<unsigned>(T_NAV_pGetRoute(7)->nCount + 0x10000 * c.u32ToStart));
    const std::vector<std::string> items = link.take();
    const bool bLinked = std::any_of(items.begin(), items.end(), [&](const std::string &s) {
      return s.rfind("GW_RT_Travel_Route " + sName + " count " + acCount + " ", 0) == 0;
    });
    const bool bAutopilot = U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_ROUTE, c.u32ToStart, 7, 0});
    EXPECT_EQ(bLinked, !c.bAutopilot) << c.u32ToStart;
    EXPECT_EQ(bAutopilot, c.bAutopilot) << c.u32ToStart;
  }
  // A path too far for the autopilot.
  ST_POINT_TYPE_INDEX t{};
  t.nIndex = 1;
  t.nType = TWR_POINT_TYPE_WENDRIX;
  clicks();
  T_NAV_vGoToPoint(&t);
  EXPECT_EQ(clicks(), "B");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Selected location is too far for Vantrel navigation");
}

}  // namespace
