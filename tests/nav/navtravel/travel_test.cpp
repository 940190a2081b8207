// Route travel on the real current route and the real store tables: from a chosen waypoint, from the start, the
// reversal with its return legs through "BEGIN", the autopilot hand-over and the build from a record.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nav_conf_answer.h"
#include "travel_fixture.h"
#include "nav_link_recorder.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "navdata/routes/nav_route_table.h"

namespace {

class TravelTest : public TravelFixture {
 protected:
  void SetUp() override {
    TravelFixture::SetUp();
    const char *apcNames[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) m_abcd.push_back(waypoint(apcNames[i], POINT{kBoat.x + 1000 * (i + 1), kBoat.y + 300}));
    m_u16Route = stored("R1", m_abcd);
    putU32("IRT0", m_u16Route);
    putU32("ICWP", C());
    takeAll();
  }
  U16 A() const { return m_abcd[0]; }
  U16 B() const { return m_abcd[1]; }
  U16 C() const { return m_abcd[2]; }
  U16 D() const { return m_abcd[3]; }
  static U16 stored(const char *pcName, const std::vector<U16> &links) {
    ROUTE r{};
    r.nCount = static_cast<U32>(links.size());
    std::strncpy(r.sName, pcName, sizeof r.sName - 1);
    for (size_t i = 0; i < links.size(); ++i) r.anWaypoint[i] = links[i];
    const U16 u16 = T_NAV_nAddRoute(&r);
    EXPECT_NE(u16, NAV_LINK_NONE);
    return u16;
  }
  // The destinations of the current route (leg 1 on).
  static std::vector<U16> dests() {
    const std::vector<U16> all = legs();
    return all.empty() ? all : std::vector<U16>(all.begin() + 1, all.end());
  }
  // The route to travel as given to the link, in the direction asked, among the items.
  bool sentTravel(const std::vector<std::string> &items, bool bReverse) const {
    const ROUTE *pRoute = T_NAV_pGetRoute(m_u16Route);
    char acPrefix[64];
    std::snprintf(acPrefix, sizeof acPrefix, "GW_RT_Travel_Route %.20s count 0x%x ", pRoute->sName,
                  static_cast<unsigned>(pRoute->nCount + (bReverse ? 0x10000 : 0)));
    return std::any_of(items.begin(), items.end(), [&](const std::string &s) { return s.rfind(acPrefix, 0) == 0; });
  }
  NavLinkRecorder m_link;
  std::vector<U16> m_abcd;
  U16 m_u16Route = NAV_LINK_NONE;
};

TEST_F(TravelTest, FromPointHeadsForTheCursorWaypoint) {
  struct {
    void (*pfn)(void);
    bool bReverse;
    std::vector<int> order;  // indexes into A..D
    U32 u32Leg;
  } cases[] = {{T_NAV_vForwardFromPoint0, false, {0, 1, 2, 3}, 3}, {T_NAV_vReverseFromPoint0, true, {3, 2, 1, 0}, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bReverse);
    T_NAV_vCancelNavigation();
    NAV_CONF_TEST_bAnswerFront(FALSE);
    takeAll();
    testing::internal::CaptureStdout();
    c.pfn();
    const std::string sLog = testing::internal::GetCapturedStdout();
    std::vector<U16> expected;
    for (int i : c.order) expected.push_back(m_abcd[static_cast<size_t>(i)]);
    EXPECT_EQ(dests(), expected);
    EXPECT_EQ(u("INIP"), c.u32Leg);
    EXPECT_EQ(u("IDWP"), C());
    EXPECT_EQ(s("CCRT"), m_u16Route);
    EXPECT_EQ(clicks(), "G");
    EXPECT_NE(sLog.find("cursored waypoint is 3 of 4"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("(IRT0) travel route " + std::to_string(m_u16Route) + " (partial) " +
                        (c.bReverse ? "reverse" : "forward")),
              std::string::npos)
        << sLog;
    EXPECT_TRUE(sentTravel(m_link.take(), c.bReverse));
    EXPECT_EQ(NAV_routeState().s32MiddleWPIndex, 2);
    EXPECT_EQ(NAV_routeState().s16RouteWPCount, 5);
  }
}

TEST_F(TravelTest, ASlotWhoseRouteLacksTheCursorWaypointDoesNothing) {
  putU32("ICWP", waypoint("E", POINT{kBoat.x, kBoat.y + 5000}));
  takeAll();
  for (void (*pfn)(void) : {T_NAV_vForwardFromPoint0, T_NAV_vReverseFromPoint0, T_NAV_vForwardFromPoint4}) {
    pfn();
    EXPECT_EQ(clicks(), "");
    EXPECT_EQ(route().nCount, 0u);
    EXPECT_TRUE(TEST_takeCalls().empty());
    EXPECT_EQ(NAV_routeState().s32MiddleWPIndex, -1);
  }
}

TEST_F(TravelTest, EverySlotReadsItsOwnKey) {
  EXPECT_EQ(NAV_TRAVEL_fcidSlotKey(3), FCID("IRT3"));
  EXPECT_EQ(NAV_TRAVEL_fcidSlotKey(3), static_cast<FOURCHARID>('I' | 'R' << 8 | 'T' << 16 | '3' << 24));
  void (*const forward[])(void) = {T_NAV_vTravelForwardRoute0, T_NAV_vTravelForwardRoute1, T_NAV_vTravelForwardRoute2,
                                   T_NAV_vTravelForwardRoute3, T_NAV_vTravelForwardRoute4};
  void (*const reverse[])(void) = {T_NAV_vTravelReverseRoute0, T_NAV_vTravelReverseRoute1, T_NAV_vTravelReverseRoute2,
                                   T_NAV_vTravelReverseRoute3, T_NAV_vTravelReverseRoute4};
  const U16 u16Other = stored("R2", {D(), B()});
  for (U32 n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    for (U32 k = 0; k < 5; ++k) putU32(("IRT" + std::to_string(k)).c_str(), k == n ? u16Other : m_u16Route);
    forward[n]();
    EXPECT_EQ(s("CCRT"), u16Other);
    EXPECT_EQ(dests(), (std::vector<U16>{D(), B()}));
    reverse[n]();
    EXPECT_EQ(dests(), (std::vector<U16>{B(), D()}));
    EXPECT_TRUE(NAV_routeState().bCurrentRouteIsInReverse);
    EXPECT_EQ(u("INIP"), 1u);
  }
}

TEST_F(TravelTest, ReversingAForwardTrip) {
  struct {
    U32 u32Nip;
    std::vector<U16> expected;  // empty: navigation ended
    U16 u16Target;
  } cases[] = {{1, {}, 0}, {2, {D(), C(), B(), A()}, D()}, {3, {D(), C(), B(), A()}, B()},
               {4, {D(), C(), B(), A()}, C()}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.u32Nip);
    T_NAV_vTravelSelectedRoute(m_u16Route, 0, FALSE);
    ASSERT_EQ(dests(), (std::vector<U16>{A(), B(), C(), D()}));
    putU32("INIP", c.u32Nip);
    takeAll();
    T_NAV_vReverseRoute();
    EXPECT_EQ(dests(), c.expected);
    EXPECT_FALSE(NAV_TRAVEL_bReversing());
    const std::vector<std::string> calls = m_link.take();
    if (c.expected.empty()) {
      EXPECT_EQ(u("INIP"), 0u);
      EXPECT_TRUE(NAV_CONF_vQueued().empty());
      EXPECT_TRUE(journalHas(calls, "GW_ND_NavData_Command 4"));  // navigation cancelled
      continue;
    }
    EXPECT_EQ(u("IDWP"), c.u16Target);
    EXPECT_EQ(route().anWaypoint[u("INIP")], c.u16Target);
    EXPECT_EQ(s("CCRT"), m_u16Route);
    EXPECT_TRUE(sentTravel(calls, true)) << testing::PrintToString(calls);
    EXPECT_FALSE(NAV_routeState().bShortenedRoute);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Navigation begun along route R1 in reverse");
  }
}

TEST_F(TravelTest, AReturnLegGoesThroughBeginAndTheNextReversalStartsOneLater) {
  T_NAV_vForwardFromPoint0();
  ASSERT_EQ(u("IDWP"), C());
  // Past C, heading for D, the boat somewhere else: reversed, it goes back to C and then to where it first began.
  putU32("INIP", 4);
  boat(POINT{kBoat.x + 3500, kBoat.y + 200});
  T_NAV_vReverseRoute();
  const std::vector<U16> back = dests();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0], D());
  EXPECT_EQ(back[1], C());
  EXPECT_EQ(std::string(wp(back[2]).sName), "BEGIN");
  EXPECT_EQ(wp(back[2]).pt.x, kBoat.x);
  EXPECT_EQ(wp(back[2]).pt.y, kBoat.y);
  EXPECT_EQ(u("INIP"), 2u);
  EXPECT_EQ(u("IDWP"), C());
  EXPECT_TRUE(NAV_routeState().bShortenedRoute);
  // Reversed once more: the shortened route starts one position later, heading for D.
  T_NAV_vReverseRoute();
  EXPECT_EQ(dests(), (std::vector<U16>{A(), B(), C(), D()}));
  EXPECT_EQ(u("INIP"), 4u);
  EXPECT_EQ(u("IDWP"), D());
  EXPECT_FALSE(NAV_routeState().bShortenedRoute);
}

TEST_F(TravelTest, ACancelledFromPointTripLeavesNoCountForAPlainReversal) {
  std::vector<U16> ten;
  for (int i = 0; i < 10; ++i) {
    ten.push_back(waypoint(("T" + std::to_string(i)).c_str(), POINT{kBoat.x - 900 * (i + 1), kBoat.y}));
  }
  putU32("IRT1", stored("TEN", ten));
  putU32("ICWP", ten[4]);
  T_NAV_vForwardFromPoint1();
  ASSERT_EQ(NAV_routeState().s16RouteWPCount, 11);
  T_NAV_vCancelNavigation();
  ASSERT_TRUE(NAV_CONF_TEST_bAnswerFront(FALSE));
  EXPECT_EQ(NAV_routeState().s16RouteWPCount, 0);
  EXPECT_EQ(NAV_routeState().s32MiddleWPIndex, -1);

  T_NAV_vTravelSelectedRoute(m_u16Route, 0, FALSE);
  putU32("INIP", 3);  // heading for C
  T_NAV_vReverseRoute();
  EXPECT_EQ(u("IDWP"), B());
  EXPECT_FALSE(NAV_routeState().bShortenedRoute);
  T_NAV_vReverseRoute();
  EXPECT_EQ(dests(), (std::vector<U16>{A(), B(), C(), D()}));
  EXPECT_EQ(u("IDWP"), C());
}

TEST_F(TravelTest, ReversalsKeepOneBeginWaypoint) {
  T_NAV_vTravelSelectedRoute(m_u16Route, 0, FALSE);
  for (int n = 0; n < 4; ++n) {
    putU32("INIP", 3);
    T_NAV_vReverseRoute();
  }
  int nBegins = 0;
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const WAYPOINT &w = wp(static_cast<U16>(i));
    if (w.u8Status == WP_STATUS_TEMPORARY && std::string(w.sName, strnlen(w.sName, sizeof w.sName)) == "BEGIN") {
      ++nBegins;
    }
  }
  EXPECT_EQ(nBegins, 1);
}

TEST_F(TravelTest, TheNotesCarryTheStoredRoutesName) {
  for (bool bReverse : {false, true}) {
    T_NAV_vTravelSelectedRoute(m_u16Route, 0, bReverse ? TRUE : FALSE);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(),
              std::string("Navigation begun along route R1") + (bReverse ? " in reverse" : ""));
    EXPECT_EQ(clicks(), "G");
    EXPECT_FALSE(NAV_state().bRouteHasChanged);
    EXPECT_EQ(NAV_routeState().pCurrentRoute, T_NAV_pGetRoute(m_u16Route));
    EXPECT_EQ(std::string(route().sName), "R1");
  }
}

TEST_F(TravelTest, WithTheAutopilotTravelAndReversalOnlyCommandIt) {
  putBool("IPNE", true);
  T_NAV_vTravelSelectedRoute(m_u16Route, 0, TRUE);
  std::vector<std::string> calls = TEST_takeCalls();
  EXPECT_TRUE(U_VANTREL_bTakeRequestForTest({VN_CMD_GOTO_ROUTE, 1, m_u16Route, 0}));
  EXPECT_EQ(route().nCount, 0u);
  EXPECT_EQ(s("CCRT"), m_u16Route);
  EXPECT_EQ(clicks(), "G");
  T_NAV_vReverseRoute();
  EXPECT_EQ(TEST_takeCalls(), std::vector<std::string>{});
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(), (std::vector<VANTREL_REQUEST_FOR_TEST>{{VN_CMD_REVERSE_NAV, 0, 0, 0}}));
  EXPECT_EQ(route().nCount, 0u);
  // An empty stored route is refused.
  T_NAV_vTravelSavedRoute(40, 0, FALSE);
  EXPECT_EQ(clicks(), "B");
}

TEST_F(TravelTest, AMissingOrEmptyRouteEndsNavigationWithABadClick) {
  for (U32 u32Index : {60u, 40u}) {
    T_NAV_vTravelSelectedRoute(m_u16Route, 0, FALSE);
    ASSERT_EQ(u("INIP"), 1u);
    clicks();
    T_NAV_vTravelSavedRoute(u32Index, 0, FALSE);
    EXPECT_EQ(u("INIP"), 0u);
    EXPECT_EQ(route().nCount, 0u);
    EXPECT_EQ(s("CCRT"), -1);
    EXPECT_EQ(clicks(), "B");
  }
}

TEST_F(TravelTest, AWaypointThatCannotBeAddedKeepsTheLegsSoFar) {
  // A stored route of 50 points: the current route holds the origin and 49 of them.
  std::vector<U16> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(waypoint(("F" + std::to_string(i)).c_str(), POINT{kBoat.x, kBoat.y + 700 * (i + 1)}));
  const U16 u16Long = stored("LONG", fifty);
  T_NAV_vTravelSavedRoute(u16Long, 0, FALSE);
  EXPECT_EQ(route().nCount, 50u);
  EXPECT_EQ(dests(), std::vector<U16>(fifty.begin(), fifty.begin() + 49));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be added to the route");
  EXPECT_EQ(s("CCRT"), -1);
  EXPECT_EQ(clicks(), "B");
}

TEST_F(TravelTest, TravelRouteFromARecord) {
  ROUTE rec = *T_NAV_pGetRoute(m_u16Route);
  const POINT ptElsewhere{kBoat.x + 77, kBoat.y + 99};
  struct {
    U16 u16RouteNdx;
    U16 u16Start;
    bool bReverse;
    POINT ptStart;
    std::vector<U16> expected;
    POINT ptOrigin;
    S32 s32Ccrt;
  } cases[] = {
      {NAV_LINK_NONE, 0, false, POINT{0, ptElsewhere.y}, {A(), B(), C(), D()}, kBoat, -1},
      {NAV_LINK_NONE, 0, false, POINT{ptElsewhere.x, 0}, {A(), B(), C(), D()}, kBoat, -1},
      {m_u16Route, 2, false, ptElsewhere, {B(), C(), D()}, ptElsewhere, m_u16Route},
      {m_u16Route, 3, true, ptElsewhere, {C(), B(), A()}, ptElsewhere, m_u16Route},
      {m_u16Route, 1, true, ptElsewhere, {D(), C(), B(), A()}, ptElsewhere, m_u16Route},
      // Without a stored route the reverse start counts from the record.
      {NAV_LINK_NONE, 0, true, kBoat, {D(), C(), B(), A()}, kBoat, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.u16RouteNdx << " " << c.u16Start << " " << c.bReverse);
    T_NAV_vTravelRoute(&rec, c.u16RouteNdx, c.u16Start, c.bReverse ? TRUE : FALSE, &c.ptStart);
    EXPECT_EQ(dests(), c.expected);
    ASSERT_FALSE(legs().empty());
    EXPECT_EQ(wp(legs()[0]).pt.x, c.ptOrigin.x);
    EXPECT_EQ(wp(legs()[0]).pt.y, c.ptOrigin.y);
    EXPECT_EQ(s("CCRT"), c.s32Ccrt);
    EXPECT_EQ(NAV_routeState().bCurrentRouteIsInReverse, c.bReverse ? TRUE : FALSE);
  }
}

TEST_F(TravelTest, TravelRouteRefusesCountsItCannotRead) {
  T_NAV_vTravelSelectedRoute(m_u16Route, 0, FALSE);
  const std::vector<U16> before = legs();
  ROUTE rec = *T_NAV_pGetRoute(m_u16Route);
  const POINT pt{0, 0};
  // A count past the record's 50 links, and a reverse start past its count.
  ROUTE big = rec;
  big.nCount = 51;
  T_NAV_vTravelRoute(&big, NAV_LINK_NONE, 2, FALSE, &pt);
  T_NAV_vTravelRoute(&rec, NAV_LINK_NONE, 6, TRUE, &pt);
  const U16 u16Short = stored("SHORT", {A(), B()});
  ROUTE shortRec = *T_NAV_pGetRoute(u16Short);
  T_NAV_vTravelRoute(&shortRec, m_u16Route, 0, TRUE, &pt);  // the stored route's count 4 passes the record's 2
  EXPECT_EQ(legs(), before);
  EXPECT_EQ(u("INIP"), 1u);
  EXPECT_EQ(s("CCRT"), m_u16Route);
}

}  // namespace
