// Sorted item lists: blocks, kinds, tie rules, display names, dates and distances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav_fixture.h"
#include "navdata/lists/nav_sorted_lists.h"
#include "navdata/paths/nav_wendrix.h"
#include "util/convert.h"

namespace {

class SortedListsTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    m_aList.assign(4 * NAV_WAYPOINT_SLOTS + 2 * (NAV_ROUTES + NAV_WENDRIXS), ST_POINT_TYPE_INDEX{});
  }

  static void put(U32 nBank, U32 nSlot, const char *pcName, U8 u8Status, U32 u32Date = 1, POINT pt = {0, 0},
                  U8 u8Icon = 5) {
    WAYPOINT w = waypoint(pcName, pt.x, pt.y, u8Icon);
    w.u8Status = u8Status;
    w.u32DateTime = u32Date;
    NAV_pWaypointTable()[nBank][nSlot] = w;
  }

  static void route(U32 nSlot, const char *pcName, U16 u16First, U32 u32Date = 1) {
    ROUTE &r = NAV_pRouteTable()[nSlot];
    r = ROUTE{};
    r.nCount = 2;
    r.u32DateTime = u32Date;
    std::snprintf(r.sName, sizeof r.sName, "%s", pcName);
    r.anWaypoint[0] = u16First;
    r.anWaypoint[1] = u16First;
  }

  static void wendrix(U32 nSlot, const char *pcName, U32 u32Date) {
    WENDRIX &w = NAV_pWendrixTable()[nSlot];
    w = WENDRIX{};
    w.tHeader.nCount = 1;
    w.tHeader.u32DateTime = u32Date;
    std::snprintf(w.tHeader.sName, sizeof w.tHeader.sName, "%s", pcName);
  }

  std::vector<std::string> names(NAV_WPT_SORT_ORDER eSort, BOOLEAN bTemp = FALSE, BOOLEAN bNonLocal = FALSE,
                                 BOOLEAN bVantrel = TRUE, BOOLEAN bStartEnd = FALSE) {
    S32 n = -1;
    T_NAV_vGetSortedPointsList(eSort, &n, m_aList.data(), bTemp, bNonLocal, bVantrel, bStartEnd);
    std::vector<std::string> out;
    for (S32 i = 0; i < n; ++i) {
      char acName[NAV_TWR_NAME_BYTES];
      T_NAV_vGetTwrPointName(&m_aList[i], acName, sizeof acName, TRUE);
      out.emplace_back(acName);
    }
    return out;
  }

  std::vector<ST_POINT_TYPE_INDEX> m_aList;
};

using Names = std::vector<std::string>;

TEST_F(SortedListsTest, ManOverboardBlockFirstEachInNameOrder) {
  put(0, 0, "Zed", WP_STATUS_NORMAL);
  put(0, 1, "MOB2", WP_STATUS_MOB);
  put(0, 2, "Alpha", WP_STATUS_NORMAL);
  put(0, 3, "MOB1", WP_STATUS_MOB);
  put(0, 4, "Mid", WP_STATUS_NORMAL);
  put(0, 5, "Temp", WP_STATUS_TEMPORARY);
  put(1, 0, "Peer", WP_STATUS_NORMAL);
  EXPECT_EQ(names(NAV_WPT_SORT_BY_NAME), (Names{"MOB1", "MOB2", "Alpha", "Mid", "Zed"}));
  EXPECT_EQ(names(NAV_WPT_SORT_BY_NAME, TRUE, TRUE), (Names{"MOB1", "MOB2", "Alpha", "Mid", "Peer", "Temp", "Zed"}));
  std::vector<U16> links(NAV_LINK_TABLE);
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &n, links.data(), FALSE, TRUE);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(links[0], 3);
  EXPECT_EQ(links[1], 1);
  EXPECT_EQ(links[4], 0x1000);
}

TEST_F(SortedListsTest, RouteStartAndEndSortAmongWaypoints) {
  put(0, 0, "Lake", WP_STATUS_NORMAL);
  put(0, 1, "Bay", WP_STATUS_NORMAL);
  put(0, 2, "Reef", WP_STATUS_NORMAL);
  route(0, "Lake", 1);
  const Names got = names(NAV_WPT_SORT_BY_NAME, FALSE, FALSE, TRUE, TRUE);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "Bay");
  EXPECT_EQ(got[4], "Reef");
  // The route's start before its end; the waypoint named Lake compares equal to both.
  const auto start = std::find(got.begin(), got.end(), "Lake to start");
  const auto end = std::find(got.begin(), got.end(), "Lake to end");
  ASSERT_NE(start, got.end());
  ASSERT_NE(end, got.end());
  EXPECT_LT(start, end);
  EXPECT_EQ(names(NAV_WPT_SORT_BY_ROUTES), (Names{"Lake "}));
}

TEST_F(SortedListsTest, KindsAndTime) {
  put(0, 0, "Old", WP_STATUS_NORMAL, 10);
  put(0, 1, "Spot", WP_STATUS_NORMAL, 30, {0, 0}, VANTREL_STRELLOQ_ICON);
  put(0, 2, "New", WP_STATUS_NORMAL, 40);
  wendrix(3, "Path", 20);
  route(4, "Trip", 0, 50);
  EXPECT_EQ(names(NAV_WPT_SORT_BY_TIME), (Names{"Trip ", "New", "Spot", "Path ", "Old"}));
  EXPECT_EQ(names(NAV_WPT_SORT_BY_STRELLOQS), (Names{"Spot"}));
  EXPECT_EQ(names(NAV_WPT_SORT_BY_WAYPOINTS), (Names{"New", "Old"}));
  EXPECT_EQ(names(NAV_WPT_SORT_BY_WENDRIXS), (Names{"Path "}));
  EXPECT_EQ(names(NAV_WPT_SORT_BY_NAME, FALSE, FALSE, FALSE), (Names{"New", "Old", "Spot", "Trip "}));
  // A path entry of slot 60 dates 0.
  ST_POINT_TYPE_INDEX a{}, b{};
  a.nType = b.nType = TWR_POINT_TYPE_WENDRIX;
  a.nIndex = 60;
  b.nIndex = 3;
  EXPECT_GT(T_NAV_nCompareTwrPointsByTime(&a, &b), 0);
  EXPECT_LT(T_NAV_nCompareTwrPointsByTime(&b, &a), 0);
}

TEST_F(SortedListsTest, DistancesFromTheBoatOrMercatorOrigin) {
  put(0, 0, "Far", WP_STATUS_NORMAL, 1, {5000, 0});
  put(0, 1, "Near", WP_STATUS_NORMAL, 1, {100, 0});
  put(0, 2, "Twin", WP_STATUS_NORMAL, 1, {100, 0});
  EXPECT_EQ(names(NAV_WPT_SORT_BY_DISTANCE, FALSE, FALSE, FALSE)[2], "Far");
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 6000, P_NORMAL);
  EXPECT_EQ(names(NAV_WPT_SORT_BY_DISTANCE, FALSE, FALSE, FALSE)[0], "Far");
  // Equal distances answer 1 both ways.
  ST_POINT_TYPE_INDEX a{}, b{};
  a.nIndex = 1;
  b.nIndex = 2;
  EXPECT_EQ(T_NAV_nCompareTwrPointsByDistance(&a, &b), 1);
  EXPECT_EQ(T_NAV_nCompareTwrPointsByDistance(&b, &a), 1);
  ST_POINT_TYPE_INDEX bad{};
  bad.nType = 5;
  EXPECT_EQ(T_NAV_dGetTwrPointDistance(&bad), -1.0);
}

TEST_F(SortedListsTest, UnterminatedNamesStayInTheirFields) {
  // A waypoint name filling its 12 bytes, in the last slot of bank 3, and a route name filling its 20.
  WAYPOINT w = waypoint("ABCDEFGHIJKL", 0, 0);
  NAV_pWaypointTable()[3][2999] = w;
  NAV_pWaypointTable()[3][2998] = w;
  ROUTE &r = NAV_pRouteTable()[0];
  r = ROUTE{};
  r.nCount = 1;
  std::memset(r.sName, 'R', sizeof r.sName);
  ST_POINT_TYPE_INDEX e{};
  e.nIndex = 0x3000 | 2999;
  char acName[NAV_TWR_NAME_BYTES];
  T_NAV_vGetTwrPointName(&e, acName, sizeof acName, TRUE);
  EXPECT_STREQ(acName, "ABCDEFGHIJKL");
  U16 au16[2] = {0x3000 | 2999, 0x3000 | 2998};
  EXPECT_EQ(T_NAV_nCompareWaypointsByName(&au16[0], &au16[1]), 0);
  e.nType = TWR_POINT_TYPE_ROUTE;
  e.nIndex = 0;
  e.nRouteStartEnd = TWR_END;
  char acSmall[8];
  T_NAV_vGetTwrPointName(&e, acSmall, sizeof acSmall, TRUE);
  EXPECT_STREQ(acSmall, "RRRRRRR");  // cut to the buffer, terminated
  T_NAV_vGetTwrPointName(&e, acName, sizeof acName, TRUE);
  EXPECT_EQ(std::string(acName), std::string(20, 'R') + " to");
  e.nType = 7;
  T_NAV_vGetTwrPointName(&e, acName, sizeof acName, TRUE);
  EXPECT_STREQ(acName, "");
}

TEST_F(SortedListsTest, SingleKindLists) {
  route(2, "Beta", 0);
  route(5, "Alpha", 0);
  NAV_pRouteTable()[7] = ROUTE{};
  NAV_pRouteTable()[7].u32DateTime = 3;  // a date alone keeps the slot in use
  U16 au16[NAV_ROUTES];
  S32 n = 0;
  T_NAV_vGetRoutes(&n, au16);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(au16[0], 7);
  EXPECT_EQ(au16[1], 5);
  EXPECT_EQ(au16[2], 2);
  wendrix(4, "Wb", 5);
  wendrix(9, "Wa", 9);
  U32 u32N = 0;
  T_NAV_vGetWendrixs(&u32N, au16);
  ASSERT_EQ(u32N, 2u);
  EXPECT_EQ(au16[0], 9);
  NAV_pWendrixTable()[4].tHeader.u32ClosestDTG = 1;
  NAV_pWendrixTable()[9].tHeader.u32ClosestDTG = 2;
  T_NAV_vGetSortedWendrixs(NAV_WPT_SORT_BY_DISTANCE, 2, au16);
  EXPECT_EQ(au16[0], 4);
  T_NAV_vGetSortedWendrixs(NAV_WPT_SORT_BY_TIME, 2, au16);
  EXPECT_EQ(au16[0], 9);
  NAV_pTrackHeaderTable()[1].u16Count = 3;
  std::snprintf(NAV_pTrackHeaderTable()[1].sName, 20, "T2");
  NAV_pTrackHeaderTable()[6].u16Count = 3;
  std::snprintf(NAV_pTrackHeaderTable()[6].sName, 20, "T1");
  T_NAV_vGetTracks(&n, au16);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(au16[0], 6);
}

}  // namespace
