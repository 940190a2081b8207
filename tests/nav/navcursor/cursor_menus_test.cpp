// The cursor waypoint's quick menus: the own and the peer form, the route slots through it, deleting routes and
// waypoints through them, and the last saved route's refresh.
#include <algorithm>

#include "cursor_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_titles.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/routes/nav_route_queries.h"
#include "navmgr/manager/nav_group.h"

namespace {

class CursorMenusTest : public CursorTest {
 protected:
  static std::vector<MenuMsg> added(const std::vector<MenuMsg> &all, const std::string &sTitle) {
    std::vector<MenuMsg> out;
    for (const MenuMsg &m : all) {
      if (m.bAdd && m.sTitle == sTitle) out.push_back(m);
    }
    return out;
  }
  static S32 slot(int n) { return s(("IRT" + std::to_string(n)).c_str()); }
  // A waypoint shared by routes R0.. (one per entry of aDates, each also through a point of its own).
  std::vector<U16> routesThrough(U16 u16Waypoint, const std::vector<U32> &aDates) {
    std::vector<U16> out;
    for (size_t i = 0; i < aDates.size(); ++i) {
      const std::string sName = "R" + std::to_string(i);
      const POINT pt{kBoat.x + 500 * static_cast<S32>(i + 1), kBoat.y};
      const U16 u16Other = waypoint(("O" + std::to_string(i)).c_str(), pt);
      out.push_back(savedRoute(sName.c_str(), {u16Other, u16Waypoint}, aDates[i]));
    }
    return out;
  }
};

TEST_F(CursorMenusTest, SixRoutesThroughTheWaypointGiveFiveSlotsInTheStoresOrder) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y + 2000});
  routesThrough(w, {500, 900, 100, 700, 300, 800});
  S32 aExpected[5];
  ASSERT_EQ(T_NAV_vGetRoutesUsingWaypoint(w, aExpected), 5);
  menus();
  testing::internal::CaptureStdout();
  T_NAV_vUpdateCursorWaypoint(w);
  const std::string sLog = testing::internal::GetCapturedStdout();
  const std::vector<MenuMsg> all = menus();
  const std::vector<MenuMsg> routes = added(all, "Route");
  ASSERT_EQ(routes.size(), 5u);
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(slot(n), aExpected[n]);
    EXPECT_EQ(routes[n].priority, 96 + n);
    EXPECT_EQ(routes[n].key, NAV_fcid(("IRT" + std::to_string(n)).c_str()));
    EXPECT_EQ(routes[n].items, (std::vector<std::string>{"Travel Forward", "Travel Reverse", "Edit", "Delete"}));
    EXPECT_EQ(routes[n].confirm, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(routes[n].view, CHART_VIEW_PRIORITY);
    EXPECT_EQ(routes[n].split, SPLIT_FULL_WINDOW);
    // Five titles of their own, so the five stand side by side.
    for (int k = 0; k < n; ++k) EXPECT_NE(routes[n].pTitle, routes[k].pTitle);
    const std::string sLine = ": register index " + std::to_string(n) + "(route index " +
                              std::to_string(aExpected[n]) + ")";
    EXPECT_NE(sLog.find("T_NAV_vRegister_Routes_Under_Cursor_Menu" + sLine), std::string::npos) << sLog;
  }
  // A new cursor waypoint takes every slot down first, in slot order.
  const U16 w2 = waypoint("WP002", POINT{kBoat.x - 2000, kBoat.y});
  T_NAV_vUpdateCursorWaypoint(w2);
  std::vector<MENU_TITLE> removed;
  for (const MenuMsg &m : menus()) {
    if (!m.bAdd && m.sTitle == "Route") removed.push_back(m.pTitle);
  }
  ASSERT_EQ(removed.size(), 5u);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(removed[n], routes[n].pTitle);
    EXPECT_EQ(slot(n), -1);
  }
}

TEST_F(CursorMenusTest, TheWaypointMenuFollowsOwnerAutopilotAndIcon) {
  struct {
    bool bOwn;
    U8 u8Icon;
    int nAutopilot;  // -1: 'IPNE' missing
    std::vector<std::string> items;
  } cases[] = {
      {true, 3, -1, {"Edit", "Delete", "Target", "Grid"}},
      {true, 3, 0, {"Edit", "Delete", "Target", "Grid"}},
      {true, 3, 1, {"Edit", "Delete", "Target", "Grid", "Strelloq"}},
      {true, 71, 1, {"Edit", "Delete", "Target", "Grid"}},
      {false, 3, -1, {"Target", "Grid"}},
      {false, 3, 1, {"Target", "Grid", "Strelloq"}},
  };
  const U16 own = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  const U16 anchor = waypoint("ANCHOR", POINT{kBoat.x + 3000, kBoat.y}, 71);
  routesThrough(own, {100});
  const U16 peer = 0x1000 | 5;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bOwn << " icon " << int{c.u8Icon} << " IPNE " << c.nAutopilot);
    H_DATABASE_vDeleteEntry(FCID("IPNE"));
    if (c.nAutopilot >= 0) putBool("IPNE", c.nAutopilot == 1);
    T_NAV_vUpdateCursorWaypoint(c.bOwn ? (c.u8Icon == 71 ? anchor : own) : peer);
    const std::vector<MenuMsg> all = menus();
    const std::vector<MenuMsg> wp = added(all, "Waypoint");
    ASSERT_EQ(wp.size(), 1u);
    EXPECT_EQ(wp[0].items, c.items);
    EXPECT_EQ(wp[0].priority, 28);
    EXPECT_EQ(wp[0].key, FCID("ICWP"));
    const std::vector<bool> confirm = c.bOwn ? std::vector<bool>{false, true, false, false, false}
                                             : std::vector<bool>{false, false, false};
    EXPECT_EQ(wp[0].confirm, std::vector<bool>(confirm.begin(), confirm.begin() + c.items.size()));
    // Only the own waypoint's routes are offered.
    EXPECT_EQ(added(all, "Route").size(), c.bOwn && c.u8Icon != 71 ? 1u : 0u);
  }
}

TEST_F(CursorMenusTest, TheTravelledRouteOffersOnlyEditAndDelete) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  const std::vector<U16> r = routesThrough(w, {100, 200});
  putS32("CCRT", r[1]);
  T_NAV_vUpdateCursorWaypoint(w);
  for (const MenuMsg &m : added(menus(), "Route")) {
    const bool bTravelled = slot(m.priority - 96) == r[1];
    SCOPED_TRACE(m.priority);
    const std::vector<std::string> travelled = {"Edit", "Delete"};
    const std::vector<std::string> other = {"Travel Forward", "Travel Reverse", "Edit", "Delete"};
    EXPECT_EQ(m.items, bTravelled ? travelled : other);
    EXPECT_EQ(m.confirm.back(), true);
  }
}

TEST_F(CursorMenusTest, DeletingRoutesThroughTheSlotsLeavesTheRestFromSlotZero) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  routesThrough(w, {100, 200});
  T_NAV_vUpdateCursorWaypoint(w);
  const S32 s32Kept = slot(1);
  const S32 s32Gone = slot(0);
  menus();
  testing::internal::CaptureStdout();
  T_NAV_vDeleteCursoredRoute0();
  const std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_EQ(T_NAV_pGetRoute(s32Gone)->nCount, 0u);
  EXPECT_EQ(slot(0), s32Kept);
  EXPECT_EQ(slot(1), -1);
  EXPECT_TRUE(NAV_CURSOR_bRouteSlotShown(0));
  EXPECT_FALSE(NAV_CURSOR_bRouteSlotShown(1));
  EXPECT_EQ(added(menus(), "Route").size(), 1u);
  EXPECT_NE(sLog.find("T_NAV_vDeleteCursoredRoute: IRT0 route index = " + std::to_string(s32Gone)), std::string::npos)
      << sLog;
  EXPECT_NE(sLog.find("T_NAV_vDeleteCursoredRoute: unregisterd all displayed routes"), std::string::npos);
  EXPECT_NE(sLog.find("T_NAV_vDeleteCursoredRoute: 1 routes using waypoint"), std::string::npos);

  T_NAV_vDeleteCursoredRoute0();
  EXPECT_EQ(slot(0), -1);
  EXPECT_FALSE(NAV_CURSOR_bRouteSlotShown(0));
  EXPECT_TRUE(added(menus(), "Route").empty());
}

TEST_F(CursorMenusTest, AWaypointOfARouteIsNotDeletedAnotherGoesEverywhere) {
  const U16 inSaved = waypoint("SAVED", POINT{kBoat.x + 2000, kBoat.y});
  const U16 inCurrent = waypoint("CURRENT", POINT{kBoat.x + 3000, kBoat.y});
  const U16 free = waypoint("FREE", POINT{kBoat.x + 4000, kBoat.y + 10}, 12);
  routesThrough(inSaved, {100});
  ROUTE &current = NAV_state().tCurrentRoute;
  current.anWaypoint[0] = inCurrent;
  current.nCount = 1;
  for (U16 u16 : {inSaved, inCurrent}) {
    SCOPED_TRACE(u16);
    NAV_ALARM_vResetForTest();
    putU32("ICWP", u16);
    T_NAV_vDeleteCursorWaypoint();
    EXPECT_EQ(clicks(), "bad");
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint cannot be deleted because it is used in a route");
    EXPECT_EQ(T_NAV_pGetWaypoint(u16)->u8Status, WP_STATUS_NORMAL);
    EXPECT_TRUE(takeRecords<WAYPOINT>(VN_CMD_DELETE_WAYPOINT).empty());
  }
  const WAYPOINT before = *T_NAV_pGetWaypoint(free);
  TEST_takeCalls();
  putU32("CLWC", free);
  T_NAV_vDeleteLastWaypoint();
  EXPECT_EQ(clicks(), "good");
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(free));
  EXPECT_EQ(T_NAV_pGetWaypoint(free)->u8Status, WP_STATUS_FREE);
  const std::vector<WAYPOINT> told = takeRecords<WAYPOINT>(VN_CMD_DELETE_WAYPOINT);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(told[0].pt.x, before.pt.x);
  EXPECT_EQ(told[0].pt.y, before.pt.y);
  EXPECT_STREQ(told[0].sName, "FREE");
  EXPECT_EQ(told[0].u8Icon, 12);
  EXPECT_EQ(told[0].u32DateTime, before.u32DateTime);
}

TEST_F(CursorMenusTest, ARouteIsActiveWhenTheCurrentRouteSharesAPoint) {
  const U16 a = waypoint("A", POINT{kBoat.x + 2000, kBoat.y});
  const U16 b = waypoint("B", POINT{kBoat.x + 3000, kBoat.y});
  const U16 c = waypoint("C", POINT{kBoat.x + 4000, kBoat.y});
  const U16 r = savedRoute("AB", {a, b});
  ROUTE &current = NAV_state().tCurrentRoute;
  struct {
    std::vector<U16> current;
    U32 u32Route;
    bool bActive;
  } cases[] = {
      {{c, b}, r, true},
      {{c}, r, false},
      {{}, r, false},
      {{a}, NAV_ROUTES - 1, false},  // an empty slot
      {{a}, 0xFFFF, false},          // no such route
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.u32Route);
    current.nCount = static_cast<U32>(k.current.size());
    std::copy(k.current.begin(), k.current.end(), current.anWaypoint);
    EXPECT_EQ(T_NAV_bIsRouteActive(k.u32Route), k.bActive ? TRUE : FALSE);
  }
  current.nCount = 0;
}

TEST_F(CursorMenusTest, TheLastRouteGoingRebuildsTheSlotsOnlyWhenItWasOne) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  const std::vector<U16> r = routesThrough(w, {100, 200});
  const U16 other = savedRoute("OTHER", {waypoint("X", POINT{kBoat.x, kBoat.y + 3000})});
  T_NAV_vUpdateCursorWaypoint(w);
  NAV_state().bLastRouteMenuCreated = TRUE;
  for (U32 u32Last : {static_cast<U32>(other), static_cast<U32>(r[0])}) {
    SCOPED_TRACE(u32Last);
    putU32("CLRT", u32Last);
    menus();
    T_NAV_vUnregister_Last_Saved_Route_Menu();
    const std::vector<MenuMsg> all = menus();
    size_t nLastGone = 0, nSlotsGone = 0;
    for (const MenuMsg &m : all) {
      if (m.bAdd || m.sTitle != "Route") continue;
      (m.pTitle == &Route ? nLastGone : nSlotsGone) += 1;
    }
    EXPECT_EQ(nLastGone, NAV_VIEW_COUNT);
    const bool bRebuilt = u32Last == r[0];
    EXPECT_EQ(nSlotsGone, bRebuilt ? 2u : 0u);
    EXPECT_EQ(added(all, "Route").size(), bRebuilt ? 2u : 0u);
    EXPECT_FALSE(NAV_state().bLastRouteMenuCreated);
  }
}

TEST_F(CursorMenusTest, LeavingTheWaypointTakesItsMenusDown) {
  const U16 w = waypoint("WP001", POINT{kBoat.x + 2000, kBoat.y});
  routesThrough(w, {100});
  putS32("CVEW", CHART_PLUS_2D_VIEW_PRIORITY);
  putS32("CVAS", SPLIT_RIGHT_WINDOW);
  T_NAV_vUpdateCursorWaypoint(w);
  for (const MenuMsg &m : menus()) {
    EXPECT_EQ(m.view, CHART_PLUS_2D_VIEW_PRIORITY);
    EXPECT_EQ(m.split, SPLIT_RIGHT_WINDOW);
  }
  T_NAV_vMakeCursorInactive();
  EXPECT_EQ(u("ICWP"), 0xFFFFu);
  EXPECT_FALSE(b("ICAC"));
  std::vector<std::string> gone;
  for (const MenuMsg &m : menus()) gone.push_back((m.bAdd ? "+" : "-") + m.sTitle);
  EXPECT_EQ(gone, (std::vector<std::string>{"-Waypoint", "-Route", "-Wendrix"}));
  EXPECT_EQ(u("ICIT"), 0xFFFFu);
  EXPECT_EQ(slot(0), -1);
  EXPECT_EQ(keys(), (std::vector<std::string>{"release 8"}));
}

// The last waypoint's "Edit" clicks as accepted only when the editor opened; a slot that was freed, or no last
// waypoint at all, gets only the editor's refusal.
TEST_F(CursorMenusTest, EditingTheLastWaypointClicksOnlyWhenTheEditorOpens) {
  const U16 kept = waypoint("KEPT", POINT{kBoat.x + 2000, kBoat.y});
  const U16 gone = waypoint("GONE", POINT{kBoat.x + 3000, kBoat.y});
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(gone, FALSE));
  clicks();
  for (U32 u32Last : {static_cast<U32>(gone), 0xFFFFu}) {
    putU32("CLWC", u32Last);
    T_NAV_vEditLastWaypoint();
    EXPECT_EQ(clicks(), "bad") << u32Last;
  }
  putU32("CLWC", kept);
  T_NAV_vEditLastWaypoint();
  EXPECT_EQ(clicks(), "good");
  T_NAV_GROUP_vReset(0);
}

}  // namespace
