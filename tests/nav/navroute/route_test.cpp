// The current route on the real store tables: go-to, append, arrival, skips, reversal and the autopilot's
// updates.
#include <cmath>
#include <cstring>
#include <thread>

#include "nav_conf_answer.h"
#include "nav_link_recorder.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/travel/nav_travel.h"
#include "navdata/routes/nav_route_table.h"
#include "route_fixture.h"

namespace {

double courseOf(POINT a, POINT b) {
  DOUBLE d = 0;
  nv_RouteAngle(&a, &b, &d);
  return nv_RoundTo360(d);
}

class CurrentRouteTest : public RouteTest {
 protected:
  // A route [origin, destinations...] started from the boat and appended to; the destinations' links.
  std::vector<U16> travel(int nDest) {
    std::vector<U16> out;
    for (int i = 0; i < nDest; ++i) {
      const std::string sName = "D" + std::to_string(i + 1);
      out.push_back(waypoint(sName.c_str(), POINT{kBoat.x + 1000 * (i + 1), kBoat.y + 2000 * (i + 1)}));
      EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(out.back()));
    }
    return out;
  }
};

TEST_F(CurrentRouteTest, GoToWritesTheKeysNotesAndItems) {
  struct {
    int nSars;  // -1 absent
    bool bIpne;
    bool bAzr;
  } cases[] = {{-1, false, true}, {0, false, true}, {1, true, false}};
  for (const auto &c : cases) {
    SetUp();
    if (c.nSars >= 0) putBool("SARS", c.nSars == 1);
    putBool("IPNE", c.bIpne);
    putBool("IARO", true);
    const POINT ptDest{kBoat.x + 3000, kBoat.y + 4000};
    const U16 u16Dest = waypoint("DEST", ptDest);
    ASSERT_TRUE(T_NAV_bStartCurrentRouteWithWaypt(u16Dest));
    ASSERT_EQ(route().nCount, 2u);
    const U16 u16Start = route().anWaypoint[0];
    EXPECT_EQ(wp(u16Start).u8Status, WP_STATUS_TEMPORARY);
    EXPECT_STREQ(wp(u16Start).sName, "START");
    EXPECT_EQ(wp(u16Start).pt.x, kBoat.x);
    EXPECT_EQ(u("INIP"), 1u);
    EXPECT_EQ(u("IOWP"), u16Start);
    EXPECT_EQ(u("IDWP"), u16Dest);
    EXPECT_NEAR(f("ITRK"), courseOf(kBoat, ptDest), 1e-3);
    EXPECT_FALSE(b("IARO"));
    EXPECT_TRUE(b("IARA"));
    EXPECT_EQ(b("IAZR"), c.bAzr);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Navigation started toward waypoint DEST");
    const auto m = menus();
    EXPECT_EQ(count(m, "+Cancel Navigation@-1"), c.bIpne ? 0u : 1u);
    EXPECT_EQ(count(m, "+Reset XTE@-1"), 1u);
    EXPECT_EQ(NAV_pDrawnRoute()->nCount, 2u);
    EXPECT_EQ(NAV_pDrawnRoute()->nTarget, 1u);
    EXPECT_EQ(NAV_state().ptOWT.x, kBoat.x);
    EXPECT_EQ(NAV_routeState().s16RouteStartWPIndex, static_cast<S16>(u16Start));
    EXPECT_STREQ(NAV_routeState().tRouteStartWaypoint.sName, "BEGIN");
    EXPECT_EQ(NAV_routeState().tRouteStartWaypoint.u8Icon, 23);
  }
}

TEST_F(CurrentRouteTest, AWaypointAtTheOriginIsLegZeroAndNoFixNoStart) {
  const U16 u16Mark = waypoint("MARK", kBoat);
  const U16 u16Dest = waypoint("DEST", POINT{kBoat.x + 10, kBoat.y + 10});
  const S16 nUsed = *NAV_pnWaypointsUsed();
  ASSERT_TRUE(T_NAV_bStartCurrentRouteWithWaypt(u16Dest));
  EXPECT_EQ(route().anWaypoint[0], u16Mark);
  EXPECT_EQ(*NAV_pnWaypointsUsed(), nUsed);  // no "START"
  // Without a fix.
  SetUp();
  const U16 u16Other = waypoint("OTHER", POINT{kBoat.x + 10, kBoat.y + 10});
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  EXPECT_FALSE(T_NAV_bStartCurrentRouteWithWaypt(u16Other));
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(u16Other));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  EXPECT_EQ(route().nCount, 0u);
}

TEST_F(CurrentRouteTest, AppendingTheLastLegAgainOnlyNotesAndTheThirdLegAddsItems) {
  const std::vector<U16> d = travel(2);
  const std::vector<U16> before = legs();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_TRUE(NAV_state().bRouteHasChanged);
  const auto m = menus();
  EXPECT_EQ(count(m, "+Skip Next Waypoint@"), 13u);
  EXPECT_EQ(count(m, "+Save Current Route@"), 13u);
  EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(d[1]));
  EXPECT_EQ(legs(), before);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint D2 already in the current route");
  EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(d[0]));  // earlier in the route: appended again
  EXPECT_EQ(legs().size(), 4u);
  EXPECT_EQ(legs().back(), d[0]);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Waypoint D1 added to the current route");
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(NAV_LINK_NONE));
  putU32("CCST", 11);  // playback: refused silently
  NAV_ALARM_vResetForTest();
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(d[1]));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
}

TEST_F(CurrentRouteTest, TheFiftiethLegIsTakenAndTheNextRefused) {
  travel(49);
  EXPECT_EQ(route().nCount, 50u);
  EXPECT_EQ(NAV_pDrawnRoute()->nCount, 50u);
  const U16 u16Extra = waypoint("EXTRA", POINT{kBoat.x - 500, kBoat.y});
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(u16Extra));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be added to the route");
  EXPECT_EQ(route().nCount, 50u);
}

TEST_F(CurrentRouteTest, ArrivalAtAMiddleLegAdvances) {
  const std::vector<U16> d = travel(3);
  const POINT ptHere{kBoat.x + 900, kBoat.y + 1900};
  boat(ptHere);
  putU32("IDTM", 1000042);
  static int s_nCompleted = 0;
  s_nCompleted = 0;
  T_NAV_vOnArrival([] { ++s_nCompleted; });
  EXPECT_EQ(u("INIP"), 2u);
  EXPECT_EQ(u("IOWP"), d[0]);
  EXPECT_EQ(u("IDWP"), d[1]);
  EXPECT_NEAR(f("ITRK"), courseOf(wp(d[0]).pt, wp(d[1]).pt), 1e-3);
  EXPECT_EQ(NAV_state().ptOWT.x, ptHere.x);
  EXPECT_EQ(NAV_state().u32TimeOWT, 1000042u);
  EXPECT_EQ(NAV_pDrawnRoute()->nTarget, 2u);
  EXPECT_EQ(s_nCompleted, 1);
}

TEST_F(CurrentRouteTest, ArrivalAtTheLastLegEndsAsksOrKeeps) {
  struct {
    int nDest;
    int nState;  // -1: 'CCST' missing
    bool bIpno;
    const char *pcOutcome;
  } cases[] = {{1, 3, false, "ended"}, {2, 3, false, "asked"}, {2, 6, false, "ended"},
               {2, -1, false, "ended"}, {2, 3, true, "kept"}};
  for (const auto &c : cases) {
    SetUp();
    travel(c.nDest);
    putU32("INIP", static_cast<U32>(c.nDest));
    putBool("IPNO", c.bIpno);
    if (c.nState < 0) {
      H_DATABASE_vDeleteEntry(FCID("CCST"));
    } else {
      putU32("CCST", static_cast<U32>(c.nState));
    }
    T_NAV_vOnArrival(nullptr);
    const bool bAsked = !NAV_CONF_vQueued().empty();
    const bool bEnded = route().nCount == 0;
    EXPECT_EQ(bAsked ? "asked" : bEnded ? "ended" : "kept", std::string(c.pcOutcome)) << c.nDest << " " << c.nState;
    if (std::string(c.pcOutcome) == "ended") {
      EXPECT_EQ(u("INIP"), 0u);
    }
  }
}

TEST_F(CurrentRouteTest, SkippingAMiddleLegKeepsTheLegIndex) {
  const std::vector<U16> d = travel(3);
  const POINT ptHere{kBoat.x + 300, kBoat.y + 200};
  boat(ptHere);
  NavLinkRecorder link;
  T_NAV_vSkipNextWaypoint();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(u("INIP"), 1u);
  EXPECT_EQ(u("IDWP"), d[1]);
  EXPECT_EQ(legs().size(), 3u);
  EXPECT_EQ(NAV_pDrawnRoute()->aPoints[1].x, ptHere.x);  // the skipped waypoint's point
  EXPECT_EQ(NAV_pDrawnRoute()->aPoints[1].y, ptHere.y);
  EXPECT_TRUE(NAV_pDrawnRoute()->bRecalc);
  EXPECT_NEAR(f("ITRK"), courseOf(ptHere, wp(d[1]).pt), 1e-3);
  EXPECT_TRUE(journalHas(link.take(), "GW_ND_NavData_Command 5"));  // waypoint skipped
  // The last leg: stopped as with confirmation (3 legs: the question).
  putU32("INIP", 2);
  T_NAV_vSkipCurrentRouteWaypoint();
  EXPECT_EQ(NAV_CONF_vQueued().size(), 1u);
  // With the autopilot, the skip is its own; nothing is told to the linked unit.
  putBool("IPNE", true);
  T_NAV_vSkipNextWaypoint();
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(),
            (std::vector<VANTREL_REQUEST_FOR_TEST>{{VN_CMD_SKIP_NEXT_ROUTEPT, 0, 0, 0}}));
  putU32("INIP", 0);
  T_NAV_vSkipNextWaypoint();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
}

TEST_F(CurrentRouteTest, ReversingInPlace) {
  const std::vector<U16> d = travel(4);  // [O, A, B, C, D]
  const U16 u16Origin = route().anWaypoint[0];
  T_NAV_vOnArrival(nullptr);  // towards B
  const POINT ptHere{kBoat.x + 1500, kBoat.y + 3000};
  boat(ptHere);
  ASSERT_TRUE(T_NAV_bReverseCurrentRoute());
  EXPECT_EQ(legs(), (std::vector<U16>{u16Origin, d[3], d[2], d[1], d[0]}));
  EXPECT_EQ(u("INIP"), 4u);
  EXPECT_EQ(u("IDWP"), d[0]);
  EXPECT_EQ(wp(u16Origin).pt.x, ptHere.x);  // the own temporary origin moves to the boat
  EXPECT_TRUE(NAV_routeState().bCurrentRouteIsInReverse);
  // A go-to is stopped instead.
  SetUp();
  travel(1);
  EXPECT_FALSE(T_NAV_bReverseCurrentRoute());
  EXPECT_EQ(route().nCount, 0u);
}

TEST_F(CurrentRouteTest, ReversingKeepsAStoredOriginWhereItIs) {
  const U16 u16Mark = waypoint("MARK", kBoat);
  const std::vector<U16> d = travel(3);
  ASSERT_EQ(route().anWaypoint[0], u16Mark);
  const POINT ptHere{kBoat.x + 700, kBoat.y + 700};
  boat(ptHere);
  putU32("INIP", 2);
  ASSERT_TRUE(T_NAV_bReverseCurrentRoute());
  EXPECT_EQ(wp(u16Mark).pt.x, kBoat.x);  // the user's mark stays
  const U16 u16NewOrigin = route().anWaypoint[0];
  ASSERT_NE(u16NewOrigin, u16Mark);
  EXPECT_STREQ(wp(u16NewOrigin).sName, "START");
  EXPECT_EQ(wp(u16NewOrigin).pt.x, ptHere.x);
  EXPECT_EQ(legs(), (std::vector<U16>{u16NewOrigin, d[2], d[1], d[0]}));
}

TEST_F(CurrentRouteTest, ReversingIsRefusedWhenNoStartCanBeStored) {
  const U16 u16Mark = waypoint("MARK", kBoat);
  const std::vector<U16> d = travel(3);
  ASSERT_EQ(route().anWaypoint[0], u16Mark);
  boat(POINT{kBoat.x + 700, kBoat.y + 700});
  T_NAV_vOnArrival(nullptr);  // towards the second destination
  ASSERT_EQ(u("INIP"), 2u);
  L_MUTEX_LockWait(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT *p = T_NAV_pGetWaypoint(i);
    if (p->u8Status == WP_STATUS_FREE) p->u8Status = WP_STATUS_NORMAL;
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  const ROUTE before = route();
  const NAV_DRAWN_ROUTE drawnBefore = *NAV_pDrawnRoute();
  const U32 u32Dest = u("IDWP");
  const float fTrack = f("ITRK");
  NAV_ALARM_vResetForTest();
  EXPECT_FALSE(T_NAV_bReverseCurrentRoute());
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be saved. Out of waypoint memory.");
  EXPECT_TRUE(NAV_ALARM_bUIErrorActiveForTest());
  EXPECT_EQ(std::memcmp(&route(), &before, sizeof before), 0);
  EXPECT_EQ(std::memcmp(NAV_pDrawnRoute(), &drawnBefore, sizeof drawnBefore), 0);
  EXPECT_EQ(u("INIP"), 2u);
  EXPECT_EQ(u("IDWP"), u32Dest);
  EXPECT_EQ(f("ITRK"), fTrack);
  EXPECT_FALSE(NAV_routeState().bCurrentRouteIsInReverse);
  EXPECT_EQ(wp(u16Mark).pt.x, kBoat.x);
  // The store is let go on the refusal: another task takes it at once.
  std::thread other([] {
    EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), 0);
    L_MUTEX_Unlock(RES_NAV_DATA);
  });
  other.join();
}

TEST_F(CurrentRouteTest, AutopilotUpdatesAreCheckedBeforeTheyChangeTheRoute) {
  const std::vector<U16> d = travel(3);
  const std::vector<U16> before = legs();
  ROUTE stored{};
  stored.nCount = 3;
  for (U32 i = 0; i < 3; ++i) stored.anWaypoint[i] = d[i];
  // Reversed: the leg that received position NewIndex is the destination.
  ASSERT_TRUE(T_NAV_bUpdateCurrentRoute(&stored, 0, TRUE));
  EXPECT_EQ(legs(), (std::vector<U16>{before[0], d[2], d[1], d[0]}));
  EXPECT_EQ(u("INIP"), 3u);
  ASSERT_TRUE(T_NAV_bUpdateCurrentRoute(&stored, 2, TRUE));
  EXPECT_EQ(u("INIP"), 1u);
  EXPECT_EQ(u("IDWP"), d[2]);
  // Refused, the route unchanged: no position matches, an index past the count, too many destinations.
  const std::vector<U16> now = legs();
  ROUTE big = stored;
  big.nCount = 50;
  struct {
    const ROUTE *p;
    U16 n;
    BOOLEAN bRev;
  } refused[] = {{&stored, 3, TRUE}, {&stored, 4, FALSE}, {&big, 1, FALSE}};
  for (const auto &c : refused) {
    EXPECT_FALSE(T_NAV_bUpdateCurrentRoute(c.p, c.n, c.bRev)) << c.n;
    EXPECT_EQ(legs(), now);
  }
  // 0 keeps the current leg, limited to the new last leg.
  putU32("INIP", 3);
  ROUTE shorter = stored;
  shorter.nCount = 2;
  ASSERT_TRUE(T_NAV_bUpdateCurrentRoute(&shorter, 0, FALSE));
  EXPECT_EQ(u("INIP"), 2u);
  // The reload takes the same checks and frees the array only when it takes it.
  U16 *pArray = static_cast<U16 *>(H_MEMORY_pvMalloc(4 * sizeof(U16)));
  pArray[0] = before[0];
  pArray[1] = d[0];
  pArray[2] = d[1];
  pArray[3] = d[2];
  EXPECT_FALSE(T_NAV_bReLoadCurrentRoute(pArray, 4, 3));
  ASSERT_TRUE(T_NAV_bReLoadCurrentRoute(pArray, 3, 3));
  EXPECT_EQ(legs(), (std::vector<U16>{before[0], d[0], d[1], d[2]}));
  EXPECT_EQ(u("INIP"), 3u);
}

TEST_F(CurrentRouteTest, UnifiedNextAtTheLastLegTravelsBackOrEnds) {
  travel(2);
  putU32("INIP", 2);
  ROUTE stored{};
  stored.nCount = 3;
  std::strcpy(stored.sName, "S");
  stored.anWaypoint[0] = route().anWaypoint[1];
  stored.anWaypoint[1] = route().anWaypoint[2];
  stored.anWaypoint[2] = route().anWaypoint[1];
  const U16 u16Stored = T_NAV_nAddRoute(&stored);
  ASSERT_NE(u16Stored, NAV_LINK_NONE);
  const U16 u16First = stored.anWaypoint[0], u16Second = stored.anWaypoint[1];
  T_NAV_vUnifiedNextRouteWaypoint(u16Stored);
  // Travelled back in reverse from its last position but one, starting at the boat.
  const std::vector<U16> back = legs();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1], u16Second);
  EXPECT_EQ(back[2], u16First);
  EXPECT_EQ(wp(back[0]).pt.x, kBoat.x);
  EXPECT_EQ(wp(back[0]).pt.y, kBoat.y);
  EXPECT_TRUE(NAV_routeState().bCurrentRouteIsInReverse);
  EXPECT_EQ(s("CCRT"), u16Stored);
  EXPECT_EQ(u("INIP"), 1u);
  // At the last leg again, with a stored route that is gone: navigation ends.
  putU32("INIP", 2);
  T_NAV_vUnifiedNextRouteWaypoint(49);
  EXPECT_EQ(route().nCount, 0u);
  EXPECT_EQ(u("INIP"), 0u);
}

TEST_F(CurrentRouteTest, TakeOverAndDropFollowTheOtherTasks) {
  const std::vector<U16> d = travel(2);
  ROUTE peer{};
  peer.nCount = 2;
  peer.u32DateTime = 77;
  peer.anWaypoint[0] = d[1];
  peer.anWaypoint[1] = d[0];
  T_NAV_vUpdateCurrentRoute(&peer);
  EXPECT_EQ(route().anWaypoint[1], d[1]);
  EXPECT_EQ(route().u32DateTime, 77u);
  peer.nCount = 3;  // another length: nothing
  T_NAV_vUpdateCurrentRoute(&peer);
  EXPECT_EQ(route().anWaypoint[2], d[0]);
  T_NAV_vUpdateCurrentRouteArray(d[0]);
  EXPECT_EQ(legs().size(), 2u);
  EXPECT_EQ(route().anWaypoint[1], d[1]);
}

}  // namespace

namespace {

class RouteLegTest : public RouteTest {};

TEST_F(RouteLegTest, OnlyAPlainArrivalSkipsTheRecalculation) {
  std::vector<U16> d;
  for (int i = 0; i < 3; ++i) {
    d.push_back(waypoint(("L" + std::to_string(i)).c_str(), POINT{kBoat.x + 800 * (i + 1), kBoat.y + 600 * (i + 1)}));
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(d.back()));
  }
  const POINT ptHere{kBoat.x + 50, kBoat.y - 40};
  boat(ptHere);
  // A skip is a leg change that is not an arrival: the leg starts at the boat.
  T_NAV_vSkipNextWaypoint();
  EXPECT_TRUE(NAV_pDrawnRoute()->bRecalc);
  EXPECT_EQ(NAV_pDrawnRoute()->ptRecalcOrigin.x, ptHere.x);
  // A plain arrival: the next leg runs from the waypoint reached.
  T_NAV_vOnArrival(nullptr);
  EXPECT_FALSE(NAV_pDrawnRoute()->bRecalc);
  DOUBLE dCourse = 0;
  POINT a = wp(d[1]).pt, b = wp(d[2]).pt;
  nv_RouteAngle(&a, &b, &dCourse);
  EXPECT_NEAR(f("ITRK"), nv_RoundTo360(dCourse), 1e-3);
}

TEST_F(RouteLegTest, AWaypointOfAnyBankAtTheOriginIsLegZero) {
  for (U32 u32Bank : {0u, 1u, 3u}) {
    SCOPED_TRACE(u32Bank);
    SetUp();
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.pt = kBoat;
    std::strcpy(w.sName, "THERE");
    NAV_pWaypointTable()[u32Bank][17] = w;
    const U16 u16There = static_cast<U16>(u32Bank << 12 | 17);
    const U16 u16Dest = waypoint("DEST", POINT{kBoat.x + 30, kBoat.y + 40});
    ASSERT_TRUE(T_NAV_bStartCurrentRouteWithWaypt(u16Dest));
    EXPECT_EQ(route().anWaypoint[0], u16There);
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      EXPECT_NE(std::string(NAV_pWaypointTable()[0][i].sName, 5), "START") << i;
    }
  }
}

}  // namespace
