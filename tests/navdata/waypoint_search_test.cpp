// Views over all four banks: duplicates, declutter tables, lookups by position and in a search box, the nearest
// AIS target, boat distances and bulk changes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "../nmea/ais_test_util.h"
#include "chartlib/nav/nv_navig.h"
#include "draw/icon.h"
#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "nav/nav_waypoint_icons.h"
#include "nav_fixture.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "call_journal.h"
#include "nmea/ais/ais_nmea.h"
#include "util/convert.h"

namespace {

class WaypointSearchTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) NAV_pnMaxUsedWaypointIndex()[nBank] = 0;
    // 2^(32 - 22) pixels per 2^20 metres: one pixel is 1,024 metres.
    H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), 22, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("SNCL"), 22, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  }
  // A waypoint straight into a bank, with the bank's top index raised.
  static void place(U32 nBank, U32 nSlot, const WAYPOINT &w) {
    NAV_pWaypointTable()[nBank][nSlot] = w;
    NAV_pnMaxUsedWaypointIndex()[nBank] = std::max<S32>(NAV_pnMaxUsedWaypointIndex()[nBank], nSlot + 1);
  }
};

TEST_F(WaypointSearchTest, DuplicatesAcrossBanksPointAtTheEarlierLink) {
  const WAYPOINT w = waypoint("SAME", 1000, 2000);
  place(0, 5, w);
  WAYPOINT peer = w;
  peer.bWpNotShared = 1;  // flags and status are not compared
  peer.u8Status = WP_STATUS_TEMPORARY;
  place(2, 9, peer);
  place(3, 1, waypoint("OTHER", 1000, 2000));
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(0x2009));
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(0x2009), 5);
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(5));
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(0x3001));
  // Duplicates are not decluttered: only slot 5 and the other one meet (they overlap).
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  const S32 *pnRight = T_NAV_TWR_pGetDeclutterWaypointTable(FALSE);
  EXPECT_EQ(pnRight[0x2009], NAV_DECLUTTER_FAR);
  EXPECT_EQ(pnRight[5], -1);
  EXPECT_EQ(pnRight[0x3001], -1);
  // The switch held at 1 keeps the tables as they are.
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(1);
  NAV_pWaypointTable()[2][9].u8Icon = 9;
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(0x2009));
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(0);
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(0x2009));
}

TEST_F(WaypointSearchTest, DeclutterInWholePixels) {
  const S32 nW = static_cast<S32>(G_ICON_u32GetWidth(g_NAV_Icons_Large[0]) * 3 / 2);
  ASSERT_GT(nW, 10);
  struct Case {
    S32 dxPixels, dyPixels;
    U32 u32Date;
    S32 nWest, nEast;  // expected entries of the western and eastern waypoint
  } const cases[] = {
      {10, 0, 1, -1, -1},                                      // symbols overlap
      {nW + 5, 0, 1, (nW + 5) * 1024, NAV_DECLUTTER_FAR},       // same rows, apart: distance east
      {nW + 5, 200, 1, NAV_DECLUTTER_FAR, NAV_DECLUTTER_FAR},  // different rows
      {10, 0, 0, NAV_DECLUTTER_FAR, NAV_DECLUTTER_FAR},        // date 0: never decluttered
  };
  for (const Case &c : cases) {
    NAV_vClearTables();
    WAYPOINT west = waypoint("W", 5000, 7000);
    WAYPOINT east = waypoint("E", 5000 + c.dxPixels * 1024, 7000 + c.dyPixels * 1024);
    east.u32DateTime = c.u32Date;
    place(0, 0, west);
    place(1, 3, east);
    T_NAV_TWR_vInitialScan();
    for (BOOLEAN bLeft : {FALSE, TRUE}) {
      const S32 *pn = T_NAV_TWR_pGetDeclutterWaypointTable(bLeft);
      EXPECT_EQ(pn[0], c.nWest) << c.dxPixels << " " << c.dyPixels;
      EXPECT_EQ(pn[0x1003], c.nEast) << c.dxPixels << " " << c.dyPixels;
    }
  }
}

// Random stores over all four banks (clusters, copies, the date line, the poles' clamp, free, temporary and group
// slots, dates of 0): the rebuilt tables equal the answer of comparing every pair, at every scale.
TEST_F(WaypointSearchTest, RebuiltTablesEqualTheAllPairsAnswerOnRandomStores) {
  std::mt19937 random(7);
  auto uniform = [&](S64 lo, S64 hi) { return static_cast<S32>(std::uniform_int_distribution<S64>(lo, hi)(random)); };
  const U8 statuses[] = {WP_STATUS_NORMAL, WP_STATUS_NORMAL, WP_STATUS_NORMAL, WP_STATUS_TEMPORARY, WP_STATUS_MOB,
                         WP_STATUS_FREE, 16};
  for (int nStore = 0; nStore < 6; ++nStore) {
    NAV_vClearTables();
    const S32 nSpread = nStore % 3 == 0 ? 2000 : nStore % 3 == 1 ? 40000 : 3000000;
    std::vector<POINT> centres;
    for (int i = 0; i < 8; ++i) centres.push_back({uniform(-NAV_X_LIMIT, NAV_X_LIMIT), uniform(-16000000, 16000000)});
    centres.push_back({NAV_X_LIMIT - 500, 0});  // a cluster astride the date line
    centres.push_back({-NAV_X_LIMIT + 500, 300});
    std::vector<WAYPOINT> placed;
    for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
      const U32 nTop = static_cast<U32>(uniform(0, 500));
      for (U32 i = 0; i < nTop; ++i) {
        WAYPOINT w;
        if (!placed.empty() && uniform(0, 9) == 0) {
          w = placed[static_cast<size_t>(uniform(0, static_cast<S64>(placed.size()) - 1))];  // a copy
        } else {
          const POINT c = centres[static_cast<size_t>(uniform(0, static_cast<S64>(centres.size()) - 1))];
          const S32 x = c.x + uniform(-nSpread, nSpread);
          w = waypoint("R", x > NAV_X_LIMIT ? x - NAV_X_SPAN : x < -NAV_X_LIMIT ? x + NAV_X_SPAN : x,
                       c.y + uniform(-nSpread, nSpread), static_cast<U8>(uniform(0, 2)));
          w.sName[1] = static_cast<char>('a' + uniform(0, 3));
          if (uniform(0, 19) == 0) w.u32DateTime = 0;
        }
        w.u8Status = statuses[uniform(0, 6)] & 0x3F;
        placed.push_back(w);
        place(nBank, i, w);
      }
    }
    // Duplicates: each later copy names the first waypoint identical to it.
    std::vector<U32> links;
    for (U32 nBank = 0; nBank < NAV_WAYPOINT_BANKS; ++nBank) {
      for (S32 i = 0; i < NAV_pnMaxUsedWaypointIndex()[nBank]; ++i) {
        const U8 u8Status = NAV_pWaypointTable()[nBank][i].u8Status;
        if (u8Status >= WP_STATUS_NORMAL && u8Status <= WP_STATUS_MOB) links.push_back(nBank << 12 | static_cast<U32>(i));
      }
    }
    std::map<U32, U32> copies;
    for (size_t a = 0; a < links.size(); ++a) {
      if (copies.count(links[a]) != 0) continue;
      for (size_t b = a + 1; b < links.size(); ++b) {
        const WAYPOINT &wa = NAV_pWaypointTable()[links[a] >> 12][links[a] & 0xFFF];
        const WAYPOINT &wb = NAV_pWaypointTable()[links[b] >> 12][links[b] & 0xFFF];
        if (T_NAV_bWaypointCompare(&wa, &wb)) copies[links[b]] = links[a];
      }
    }
    T_NAV_TWR_vScanForDuplicates();
    ASSERT_GT(copies.size(), 10u);
    for (U32 n = 0; n < NAV_LINK_TABLE; ++n) {
      const auto it = copies.find(n);
      ASSERT_EQ(T_NAV_TWR_bIsDuplicateWaypoint(n), it != copies.end()) << nStore << " " << n;
      ASSERT_EQ(static_cast<U32>(T_NAV_TWR_nGetDuplicateWaypointIndex(n)), it != copies.end() ? it->second : 0);
    }
    for (const S32 nScale : {0, 5, 7, 12, 16, 20, 22, 26, 31}) {
      std::vector<S32> expected(NAV_LINK_TABLE, NAV_DECLUTTER_FAR), table(NAV_LINK_TABLE, 0);
      for (const U32 n : links) T_NAV_TWR_vSetDeclutterFlag(n, n + 1, nScale, expected.data());
      H_DATABASE_bUpdateEverythingS32(FCID("SNCS"), nScale, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
      T_NAV_TWR_vDeclutterTable(table.data(), FCID("SNCS"));
      size_t nNear = 0;
      for (U32 n = 0; n < NAV_LINK_TABLE; ++n) {
        ASSERT_EQ(table[n], expected[n]) << "store " << nStore << " scale " << nScale << " link " << n;
        nNear += expected[n] != NAV_DECLUTTER_FAR ? 1 : 0;
      }
      if (nScale >= 16) {
        EXPECT_GT(nNear, 0u) << nScale;  // the store has neighbours at this scale
      }
    }
  }
}

TEST_F(WaypointSearchTest, AnAddDeclutersAndFlagsOutsideABulkChange) {
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  WAYPOINT a = waypoint("A", 0, 0);
  ASSERT_EQ(T_NAV_u16WaypointAdd(&a, FALSE, FALSE), 0);
  ASSERT_EQ(T_NAV_u16WaypointAdd(&a, FALSE, FALSE), 1);
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(1));
  WAYPOINT b = waypoint("B", 3 * 1024, 0);
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  ASSERT_EQ(T_NAV_u16WaypointAdd(&b, FALSE, FALSE), 2);
  EXPECT_EQ(T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[2], 0);  // left alone during the bulk change
  TEST_takeCalls();
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  EXPECT_EQ(T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[2], -1);
  const auto calls = TEST_takeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "peer 00000000 0 3000 1"), calls.end());
}

TEST_F(WaypointSearchTest, PositionAndSearchBox) {
  place(0, 0, waypoint("AT", 100, 100));
  place(0, 1, waypoint("NORTH", 100, 600));
  place(0, 2, waypoint("FAR", 100, 900));
  place(1, 0, waypoint("PEER", 300, 300));
  place(0, 3, waypoint("SOUTH", 100, -200));
  EXPECT_EQ(T_NAV_nFindWaypointAtPosition(300, 300, FALSE), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_nFindWaypointAtPosition(300, 300, TRUE), 0x1000);
  struct Case {
    S32 nDirection, nWidth, nLength;
    U16 nExpected;
  } const cases[] = {
      {0, 50, 1000, 1},               // north: the nearest ahead, never the point itself
      {180, 50, 1000, 3},             // south
      {90, 50, 1000, NAV_LINK_NONE},  // east: nothing in the box
      {45, 300, 400, 0x1000},         // the peer bank counts
      {0, 50, 400, NAV_LINK_NONE},    // too short
  };
  for (const Case &c : cases) {
    EXPECT_EQ(T_NAV_nFindNearbyWaypoint(100, 100, c.nWidth, c.nLength, c.nDirection), c.nExpected) << c.nDirection;
  }
  // Large distances go through the scaled rotation.
  place(0, 4, waypoint("BIG", 100, 100 + 3000000));
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(100, 100, 50, 4000000, 0), 1);
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(100, 1000, 50, 4000000, 0), 4);
}

TEST_F(WaypointSearchTest, NearestAisTarget) {
  H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NMEA_vAisInitPool();
  const POSITION here{52.0, 4.5};
  POINT ptHere{};
  nv_DegrToMeter(&here, &ptHere);
  ais_DeviceInfo *pFound = nullptr;
  EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(ptHere, 0, &pFound));
  struct Target {
    U32 nMMSI;
    double dLat;
  } const targets[] = {{244000001, 52.0}, {244000002, 52.5}, {244000003, 53.0}};
  L_MUTEX_LockWait(RES_AIS_DATA);
  for (const Target &t : targets) {
    AisPosition p;
    p.nMMSI = t.nMMSI;
    p.dLat = t.dLat;
    T_NMEA_vDecodeVDM(aisSingle(aisClassA(p)).c_str(), 10);
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  // A target right at the point must not lift the limit for the ones after it.
  ASSERT_TRUE(T_NAV_bFindNearbyAisTarget(ptHere, 5, &pFound));
  EXPECT_EQ(pFound->aisInfo.MMSI, 244000001u);
  ptHere.y += 3000000;  // far north: the nearest at any distance with limit 0
  ASSERT_TRUE(T_NAV_bFindNearbyAisTarget(ptHere, 0, &pFound));
  EXPECT_EQ(pFound->aisInfo.MMSI, 244000003u);
  EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(ptHere, 1, &pFound));
  EXPECT_EQ(pFound, nullptr);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(ptHere, 0, &pFound));
  T_NMEA_vAisInitPool();
}

TEST_F(WaypointSearchTest, BoatDistances) {
  U_CONVERT_vInitialiseConversionUtility();
  const POSITION boat{52.0, 4.5}, mark{52.0 + 1.0 / 60.0, 4.5};  // one nautical mile north
  POINT ptBoat{}, ptMark{};
  nv_DegrToMeter(&boat, &ptBoat);
  nv_DegrToMeter(&mark, &ptMark);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), ptBoat.y, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), ptBoat.x, P_NORMAL, D_SIGNED32, nullptr, DB_NO_TIMEOUT);
  place(0, 7, waypoint("MILE", ptMark.x, ptMark.y));
  EXPECT_NEAR(T_NAV_u32BoatPosToWayptinFt(7), 6076, 15);
  double dLat = 0, dLon = 0;
  float fDist = 0;
  T_NAV_TWR_vEvalWP(7, &dLat, &dLon, &fDist);
  EXPECT_NEAR(dLat, mark.lat, 1e-4);
  EXPECT_NEAR(dLon, mark.lon, 1e-4);
  EXPECT_NEAR(fDist, 1852, 5);
}

}  // namespace
