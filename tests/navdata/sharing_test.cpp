// Shared tests, the shared-data buffer and its CRC-32, received synchronisations and replacements.
#include <cstdio>

#include "group_fixture.h"
#include "navdata/streams/nav_unit_link_records.h"
#include "navdata/sharing/nav_shared_sync.h"
#include "navdata/sharing/nav_sharing.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "navdata/waypoints/nav_waypoint_bank.h"

using SharingTest = GroupTreeTest;

namespace {

ROUTE makeRoute(const char *pcName, bool bLocked) {
  ROUTE r{};
  r.u32DateTime = 9;
  r.bRtNotShared = bLocked;
  r.nCount = 1;
  r.anWaypoint[0] = 0;
  std::strncpy(r.sName, pcName, sizeof r.sName - 1);
  return r;
}

std::string rhashCrc32(const std::string &sFile) {
  std::string sCommand = "rhash --printf='%C' '" + sFile + "'";
  FILE *p = popen(sCommand.c_str(), "r");
  char acOut[32] = {};
  if (p != nullptr) {
    if (std::fgets(acOut, sizeof acOut, p) == nullptr) acOut[0] = 0;
    pclose(p);
  }
  return acOut;
}

}  // namespace

TEST_F(SharingTest, EmptySharedRunIsTheBareHeader) {
  std::vector<U8> buffer(64, 0xAA);
  U8 *pEnd = T_NAV_pBufferSendSyncedGroupNavDataToRavendor(buffer.data());
  ASSERT_EQ(pEnd - buffer.data(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(buffer[i], 0) << i;
}

TEST_F(SharingTest, BufferCrcMatchesTheHashesAndRhash) {
  slot(0) = waypoint("A", 100, 200);
  group(2) = body(NAV_LINK_NONE);
  group(2).tBody.u16Item[0] = 0;
  NAV_pRouteTable()[0] = makeRoute("R", false);
  NAV_pOwnBankState()->nMaxShareWaypointIndex = 2;
  NAV_pRouteState()->nMaxShareRouteIndex = 0;
  std::vector<U8> buffer(12 + 3 * 28 + 128 + 16);
  U8 *pEnd;
  {
    NAV_LOCK lock;
    pEnd = T_NAV_pBufferSendSyncedGroupNavDataBack(buffer.data());
  }
  ASSERT_EQ(pEnd - buffer.data(), 12 + 212);
  EXPECT_EQ(NAV_u16Get(buffer.data() + 4, true), 3);
  EXPECT_EQ(NAV_u16Get(buffer.data() + 6, true), 1);
  const U8 *pArea = buffer.data() + 12;
  for (int i = 28; i < 56; ++i) EXPECT_EQ(pArea[i], 0) << "free slot byte " << i;
  EXPECT_EQ(NAV_u16Get(pArea + 2, true), slot(0).u16Depth);  // big-endian depth
  const U32 u32Crc = NAV_u32Get(buffer.data(), true);
  EXPECT_NE(u32Crc, 0u);
  EXPECT_EQ(u32Crc, T_NAV_u32HashAllSharedNavData());
  EXPECT_EQ(u32Crc, T_NAV_u32HashAllSharedNavDataInBuffer(pArea));
  const std::string sFile = path("shared_area.bin");
  writeFile(sFile, std::vector<U8>(pArea, pArea + 212));
  char acHex[16];
  std::snprintf(acHex, sizeof acHex, "%08X", u32Crc);
  EXPECT_EQ(rhashCrc32(sFile), acHex);
}

TEST_F(SharingTest, NotSharedLinkTable) {
  slot(5) = waypoint("L", 1, 1);
  slot(5).bWpNotShared = 1;
  slot(6) = waypoint("S", 1, 1);
  NAV_pRouteTable()[3] = makeRoute("R", true);
  struct {
    U16 u16Link;
    BOOLEAN bLocked;
  } aCases[] = {{0xC005, TRUE}, {0xC006, FALSE}, {0x0005, TRUE}, {0xCFFF, FALSE},
                {NAV_LINK_ROUTE | 3, TRUE}, {NAV_LINK_ROUTE | 50, FALSE}, {NAV_LINK_NONE, FALSE}};
  for (const auto &c : aCases) EXPECT_EQ(T_NAV_bIsNotSharedLink(c.u16Link), c.bLocked) << std::hex << c.u16Link;
}

TEST_F(SharingTest, ReplaceMustFitBelowTheLockedData) {
  std::vector<WAYPOINT> aSpace(3000, waypoint("X", 1, 1));
  NAV_DATA_SPACE space{};
  space.pWaypoint = aSpace.data();
  NAV_pOwnBankState()->nMinLockWaypointIndex = 2990;
  for (U32 nCount : {0u, 2990u}) {
    space.nWaypointCount = nCount;
    EXPECT_FALSE(T_NAV_bReplaceSharedNavDataSpace(&space)) << nCount;
    EXPECT_EQ(slot(0).u8Status, WP_STATUS_FREE);
  }
  space.nWaypointCount = 2;
  EXPECT_TRUE(T_NAV_bReplaceSharedNavDataSpace(&space));
  EXPECT_EQ(slot(1).u8Status, WP_STATUS_NORMAL);
}

TEST_F(SharingTest, ReceivedRoutesMustNotReachALockedRoute) {
  std::vector<U8> aRoutes(50 * 128);
  for (U32 i = 0; i < 50; ++i) {
    const ROUTE r = makeRoute(("N" + std::to_string(i)).c_str(), false);
    T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_ROUTE, &r, aRoutes.data() + i * 128);
  }
  // No route locked: all 50 are stored (the locked index reads 49 then).
  NAV_pRouteState()->nMinLockRouteIndex = 49;
  T_NAV_vStoreAllSyncedGroupNavDataReceived(nullptr, 0, aRoutes.data(), 50);
  EXPECT_STREQ(NAV_pRouteTable()[49].sName, "N49");
  // A locked route in slot 40: refused, nothing changed.
  NAV_pRouteTable()[40] = makeRoute("LOCKED", true);
  NAV_pRouteTable()[3].u32DateTime = 1234;
  T_NAV_vStoreAllSyncedGroupNavDataReceived(nullptr, 0, aRoutes.data(), 50);
  EXPECT_STREQ(NAV_pRouteTable()[40].sName, "LOCKED");
  EXPECT_EQ(NAV_pRouteTable()[3].u32DateTime, 1234u);
  // Waypoint counts that reach the locked side or pass the table are refused too.
  std::vector<U8> aWaypoints(3001 * 28);
  slot(2998) = waypoint("KEEP", 1, 1);
  slot(2998).bWpNotShared = 1;
  NAV_pOwnBankState()->nMinLockWaypointIndex = 2998;
  T_NAV_vStoreAllSyncedGroupNavDataReceived(aWaypoints.data(), 3001, nullptr, 0);
  T_NAV_vStoreAllSyncedGroupNavDataReceived(aWaypoints.data(), 2999, nullptr, 0);
  EXPECT_STREQ(slot(2998).sName, "KEEP");
}

// One unsound route refuses the whole synchronisation: no waypoint, route or file of it is stored.
TEST_F(SharingTest, AReceivedSyncWithAnUnsoundRouteIsRefusedWhole) {
  struct Case {
    const char *pcWhat;
    void (*pfnBreak)(ROUTE *);
  } const aCases[] = {
      {"51 points", [](ROUTE *p) { p->nCount = 51; }},
      {"a point past the table", [](ROUTE *p) {
         p->nCount = 2;
         p->anWaypoint[1] = 3000;
       }},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    slot(0) = waypoint("OLD", 5, 5);
    T_NAV_NVRAM_vSaveWaypoint(&slot(0), 0, FALSE);
    NAV_pRouteTable()[0] = makeRoute("OLDR", false);
    T_NAV_NVRAM_vSaveRoute(&NAV_pRouteTable()[0], 0, FALSE);
    NAV_pOwnBankState()->nMaxShareWaypointIndex = 0;
    NAV_pRouteState()->nMaxShareRouteIndex = 0;
    NAV_pRouteState()->nMinLockRouteIndex = 49;
    const auto files = NAVTEST_snapshot(L_UTILS_cpGetPathnamePtr(), {"wpts", "routes"});

    std::vector<U8> aWaypoints(2 * 28);
    for (U32 i = 0; i < 2; ++i) {
      const WAYPOINT w = waypoint(("NEW" + std::to_string(i)).c_str(), 1, 1);
      T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_WAYPOINT, &w, aWaypoints.data() + i * 28);
    }
    std::vector<U8> aRoutes(3 * 128);
    for (U32 i = 0; i < 3; ++i) {
      ROUTE r = makeRoute(("N" + std::to_string(i)).c_str(), false);
      if (i == 1) c.pfnBreak(&r);
      T_NAV_DATA_vGNDHostToBigEndian(3, NAV_GND_ROUTE, &r, aRoutes.data() + i * 128);
    }
    testing::internal::CaptureStdout();
    T_NAV_vStoreAllSyncedGroupNavDataReceived(aWaypoints.data(), 2, aRoutes.data(), 3);
    const std::string sLog = testing::internal::GetCapturedStdout();

    EXPECT_NE(sLog.find("the synchronisation is refused"), std::string::npos) << sLog;
    EXPECT_STREQ(slot(0).sName, "OLD");
    EXPECT_EQ(slot(1).u8Status, WP_STATUS_FREE);
    EXPECT_STREQ(NAV_pRouteTable()[0].sName, "OLDR");
    EXPECT_EQ(NAV_pRouteTable()[1].u32DateTime, 0u);
    EXPECT_EQ(NAVTEST_snapshot(L_UTILS_cpGetPathnamePtr(), {"wpts", "routes"}), files);
  }
}

TEST_F(SharingTest, DeletingSharedDataKeepsLockedRoutePointsAndTemporaryWaypoints) {
  buildRoot();
  const U16 u16InLockedRoute = addWaypoint("INROUTE", 10);
  const U16 u16Plain = addWaypoint("PLAIN", 20);
  WAYPOINT temp = waypoint("TEMP", 30, 30);
  temp.u8Status = WP_STATUS_TEMPORARY;
  slot(40) = temp;
  ROUTE locked = makeRoute("LOCKED", true);
  locked.anWaypoint[0] = u16InLockedRoute;
  NAV_pRouteTable()[45] = locked;
  NAV_pRouteTable()[0] = makeRoute("SHARED", false);
  ASSERT_NE(u16InLockedRoute, NAV_LINK_NONE);
  H_DATABASE_bUpdateEverythingU32(FCID("SGNC"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  T_NAV_TWR_vDeleteSharedNavData();
  EXPECT_EQ(slot(u16InLockedRoute).u8Status, WP_STATUS_NORMAL);
  EXPECT_TRUE(slot(u16InLockedRoute).bWpNotShared);
  EXPECT_EQ(slot(u16Plain).u8Status, WP_STATUS_FREE);
  EXPECT_EQ(slot(40).u8Status, WP_STATUS_TEMPORARY);
  EXPECT_EQ(NAV_pRouteTable()[0].u32DateTime, 0u);
  EXPECT_STREQ(NAV_pRouteTable()[45].sName, "LOCKED");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "All shared waypoints and routes have been deleted.  All locked data remain.");
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SGNC"), 99), 2u);  // two offline changes counted
}
