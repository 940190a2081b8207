// Ending navigation, the save question and saving the current route, on the real store tables.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "nav_conf_answer.h"
#include "nav_link_recorder.h"
#include "../layer_requests.h"
#include "../../navdata/nav_fixture.h"
#include "kernel_test_util.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/routes/nav_route_table.h"
#include "route_fixture.h"
#include "view/view.h"

namespace {

// A mailbox no task of the unit uses in a test process, standing for the view task.
constexpr MBOX kViewBox = M_SOCKET;

// Layers registered ("+N", with " all" over every view and " busy" for the busy notice) and removed ("-N").
std::vector<std::string> layers() { return layerRequests(kViewBox); }

class EndNavigationTest : public RouteTest {
 protected:
  // A route from the boat through temporary or stored destinations; their links.
  std::vector<U16> travel(int nDest, U8 u8Status = WP_STATUS_TEMPORARY) {
    std::vector<U16> out;
    for (int i = 0; i < nDest; ++i) {
      out.push_back(waypoint(("W" + std::to_string(i + 1)).c_str(), POINT{kBoat.x + 500 * (i + 1), kBoat.y}, u8Status));
      EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(out.back()));
    }
    menus();
    TEST_takeCalls();
    return out;
  }
  static void expectEnded() {
    EXPECT_EQ(u("INIP"), 0u);
    EXPECT_EQ(s("CCRT"), -1);
    EXPECT_TRUE(has("CCNC"));
    EXPECT_FALSE(b("CCNC"));
    ROUTE zero{};
    zero.bRtNotShared = 1;
    EXPECT_EQ(std::memcmp(&route(), &zero, sizeof zero), 0);
  }
};

TEST_F(EndNavigationTest, CancellingAGoToEndsAtOnceDeletingItsTemporaryLegs) {
  const std::vector<U16> d = travel(1);
  const U16 u16Start = route().anWaypoint[0];
  putU32("ITWP", d[0]);
  putU32("IGWP", 0xFFFF);
  putU32("CCRT", 4);
  NavLinkRecorder link;
  T_NAV_vCancelNavigation();
  expectEnded();
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_TRUE(journalHas(link.take(), "GW_ND_NavData_Command 4"));  // navigation cancelled
  EXPECT_EQ(wp(d[0]).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(wp(u16Start).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(u("ITWP"), 0xFFFFu);
  EXPECT_EQ(NAV_routeState().s16RouteStartWPIndex, -1);
  // The quick items in order: cancel, reset, then per window skip, save (and the track items when recording).
  const auto m = menus();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[0], "-Cancel Navigation@-1");
  EXPECT_EQ(m[1], "-Reset XTE@-1");
  EXPECT_EQ(m[2].rfind("-Skip Next Waypoint@", 0), 0u);
  EXPECT_EQ(m[3].rfind("-Save Current Route@", 0), 0u);
  EXPECT_EQ(count(m, "-Remove Target@"), 13u);
  EXPECT_EQ(count(m, "-Reverse@"), 13u);
}

TEST_F(EndNavigationTest, EndingClearsTheCursorTargetAndGridThatNamedADeletedLeg) {
  // Each of the three names the deleted temporary destination or a stored waypoint that stays.
  const struct {
    bool bCursor, bTarget, bGrid;
  } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
  for (const auto &c : cases) {
    SetUp();
    const U16 u16Kept = waypoint("KEPT", POINT{kBoat.x - 800, kBoat.y});
    const U16 u16Leg = travel(1)[0];
    putU32("ICWP", c.bCursor ? u16Leg : u16Kept);
    putU32("ITWP", c.bTarget ? u16Leg : u16Kept);
    putU32("IGWP", c.bGrid ? u16Leg : u16Kept);
    T_NAV_vEndNavigationNow();
    const std::string sCase = std::to_string(c.bCursor) + std::to_string(c.bTarget) + std::to_string(c.bGrid);
    EXPECT_EQ(wp(u16Leg).u8Status, WP_STATUS_FREE) << sCase;
    EXPECT_EQ(wp(u16Kept).u8Status, WP_STATUS_NORMAL) << sCase;
    EXPECT_EQ(u("ICWP"), c.bCursor ? 0xFFFFu : u16Kept) << sCase;
    EXPECT_EQ(u("ITWP"), c.bTarget ? 0xFFFFu : u16Kept) << sCase;
    EXPECT_EQ(u("IGWP"), c.bGrid ? 0xFFFFu : u16Kept) << sCase;
    const auto m = menus();
    EXPECT_EQ(count(m, "-Waypoint@"), c.bCursor ? 1u : 0u) << sCase;
    EXPECT_EQ(count(m, "-Remove Target@"), c.bTarget ? 13u : 0u) << sCase;
    EXPECT_EQ(count(m, "-Remove Grid@"), c.bGrid ? 13u : 0u) << sCase;
  }
}

TEST_F(EndNavigationTest, DuringAManOverboardTheSkipAndSaveItemsStay) {
  travel(2);
  NAV_vSetMOBWaypoint(5);
  T_NAV_vEndNavigationNow();
  const auto m = menus();
  EXPECT_EQ(count(m, "-Skip Next Waypoint@"), 0u);
  EXPECT_EQ(count(m, "-Save Current Route@"), 0u);
  EXPECT_EQ(count(m, "-Reset XTE@"), 1u);
}

TEST_F(EndNavigationTest, TheQuestionsAnswers) {
  struct {
    bool bYes;
    bool bIpne;
    int nParam;  // of the end-navigation command to the motor, -1 for none
  } cases[] = {{false, false, -1}, {true, false, -1}, {false, true, 0}, {true, true, 0x80000}};
  for (const auto &c : cases) {
    SetUp();
    NAVTEST_u16BuildRoot();
    const std::vector<U16> d = travel(2);
    putBool("IPNE", c.bIpne);
    T_NAV_vCancelNavigation();
    ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
    EXPECT_STREQ(NAV_CONF_vQueued()[0].pcStatement, "Save Current Route");
    EXPECT_EQ(u("INIP"), 1u);  // navigation goes on while the box waits
    ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(c.bYes ? TRUE : FALSE));
    expectEnded();
    std::vector<VANTREL_REQUEST_FOR_TEST> expected;
    if (c.nParam >= 0) expected.push_back({VN_CMD_SEND_CMD_ONEPARAM, static_cast<U32>(c.nParam), VN_CMD_CLR_ROUTE_CONFIRM, 0});
    EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(), expected);
    const ROUTE *pStored = T_NAV_pGetRoute(0);
    if (!c.bYes) {
      EXPECT_EQ(NAV_pRouteTable()[0].nCount, 0u);
      EXPECT_EQ(wp(d[0]).u8Status, WP_STATUS_FREE);
      continue;
    }
    // Stored without the origin leg, its temporary waypoints made normal and linked into the default group.
    ASSERT_NE(pStored, nullptr);
    EXPECT_STREQ(pStored->sName, "RT001");
    ASSERT_EQ(pStored->nCount, 2u);
    EXPECT_EQ(pStored->anWaypoint[0], d[0]);
    EXPECT_EQ(pStored->anWaypoint[1], d[1]);
    EXPECT_EQ(wp(d[0]).u8Status, WP_STATUS_NORMAL);
    EXPECT_EQ(wp(d[1]).u8Status, WP_STATUS_NORMAL);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), NAV_LINK_ROUTE | 0));
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Route RT001 Saved");
  }
}

TEST_F(EndNavigationTest, SavingWithoutARouteOrRoomOnlyClicks) {
  T_NAV_vSaveCurrentRoute();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(NAV_pRouteTable()[0].nCount, 0u);
  // Every route slot used: no name left; the route stays.
  travel(2, WP_STATUS_NORMAL);
  for (U32 i = 0; i < NAV_ROUTES; ++i) NAV_pRouteTable()[i].nCount = 1;
  const std::vector<U16> before(route().anWaypoint, route().anWaypoint + route().nCount);
  T_NAV_vSaveCurrentRoute();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more routes can be saved. Out of route memory.");
  EXPECT_EQ(std::vector<U16>(route().anWaypoint, route().anWaypoint + route().nCount), before);
  EXPECT_EQ(u("INIP"), 1u);
}

TEST_F(EndNavigationTest, AnAutopilotRouteIsDroppedAfterItsSaveOrAtAnUnsavedEnd) {
  for (bool bSave : {true, false}) {
    SetUp();
    NAVTEST_u16BuildRoot();
    const std::vector<U16> d = travel(2);
    ROUTE ap{};
    ap.nCount = 2;
    std::strcpy(ap.sName, "AP");
    ap.anWaypoint[0] = d[0];
    ap.anWaypoint[1] = d[1];
    const U16 u16Ap = T_NAV_nAddRoute(&ap);
    ASSERT_NE(u16Ap, NAV_LINK_NONE);
    std::strcpy(route().sName, "AP");
    NAV_state().bRouteHasChanged = TRUE;
    T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, u16Ap, TRUE);
    ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
    NAV_CONF_TEST_bAnswerFront(bSave ? TRUE : FALSE);
    EXPECT_EQ(NAV_routeState().u16UnifiedRouteSave, 0xFFFF);
    EXPECT_EQ(NAV_pRouteTable()[u16Ap].nCount, 0u) << bSave;
    // Saved: a new stored copy, the points kept; unsaved: the temporary points go with it.
    EXPECT_EQ(wp(d[0]).u8Status, bSave ? WP_STATUS_NORMAL : WP_STATUS_FREE);
  }
}

TEST_F(EndNavigationTest, EndingResetsTheTravelStateWithACompletion) {
  travel(2);
  NAV_CURRENT_ROUTE_STATE &st = NAV_routeState();
  st.s32MiddleWPIndex = 3;
  st.s16RouteWPCount = 10;
  st.bShortenedRoute = TRUE;
  static int s_nCalled = 0;
  s_nCalled = 0;
  T_NAV_vStopNavigating(FALSE, [] { ++s_nCalled; });
  EXPECT_EQ(s_nCalled, 1);
  EXPECT_EQ(st.s32MiddleWPIndex, -1);
  EXPECT_EQ(st.s16RouteWPCount, 0);
  EXPECT_FALSE(st.bShortenedRoute);
  expectEnded();
}

TEST_F(EndNavigationTest, DeletingAllWritesTheCountersBehindTheBusyNotice) {
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  layers();
  const U16 u16Old = waypoint("OLD", kBoat);
  putS32("SWID", 77);
  std::atomic<bool> bDone{false};
  std::thread t([&bDone] {
    T_NAV_vDoDeleteAllNavData();
    bDone = true;
  });
  // The notice is up, over every view, before the store is touched: the wipe first waits a second.
  std::vector<std::string> seen;
  TEST_vWaitFor([&seen] {
    seen = layers();
    return !seen.empty();
  });
  EXPECT_EQ(seen, std::vector<std::string>{"+302 all busy"});
  EXPECT_TRUE(T_NAV_bIsBusyNotice());
  EXPECT_EQ(wp(u16Old).u8Status, WP_STATUS_NORMAL);
  // The second's pause runs on the test clock: advanced until the wipe is over.
  while (!bDone) {
    PLATFORM_CLOCK_vAdvanceTestClockMs(100);
    std::this_thread::yield();
  }
  t.join();
  EXPECT_FALSE(T_NAV_bIsBusyNotice());
  EXPECT_EQ(layers(), std::vector<std::string>{"-302"});
  EXPECT_NE(wp(u16Old).u8Status, WP_STATUS_NORMAL);  // the slot is free or given to the rebuilt root group
  for (const char *k : {"SGID", "SWCN", "SRCN"}) EXPECT_EQ(s(k), 1) << k;
  EXPECT_EQ(s("SWID"), 0);
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_ERASE_TWR, 0, 0, 0}));  // the store's wipe ran
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
}

}  // namespace
