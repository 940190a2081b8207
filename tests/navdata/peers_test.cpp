// Peer waypoint banks: address binding, received slices, fetches, the change reports with bulk counting and
// local copies of peer waypoints.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "net/interface_double.h"

namespace {

constexpr U32 kOwn = 0x0A000001, kPeerA = 0x0A000002, kPeerB = 0x0A000003, kPeerC = 0x0A000004;

class PeersTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    NAV_vSetPeerCallbackForTest(vJournalPeerReport, kOwn);
    TEST_takeCalls();
  }
  static std::vector<std::string> peerCalls() {
    std::vector<std::string> out;
    for (const std::string &s : TEST_takeCalls()) {
      if (s.rfind("peer ", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(PeersTest, AddressesToBanks) {
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(NAV_LOOPBACK_ADDRESS), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(0), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kOwn), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerA), -1);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(kPeerB), 2);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(kPeerC), 3);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(0x0A000005), -1);  // a fourth peer
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(kPeerB), 2);
  WAYPOINT w = waypoint("P", 1, 1);
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerB, 7, 1, &w, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(kPeerB), 8);
  EXPECT_EQ(T_NAV_NETWORK_nDeletePeer(kPeerB), 2);
  EXPECT_EQ(T_NAV_NETWORK_nDeletePeer(kPeerB), -1);
  EXPECT_EQ(T_NAV_NETWORK_nDeletePeer(NAV_LOOPBACK_ADDRESS), -1);
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(kPeerB), -1);
  // A new address with banks 1 and 3 taken binds bank 2, cleared.
  NAV_pWaypointTable()[2][7] = w;
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(0x0A000009), 2);
  EXPECT_EQ(NAV_pWaypointTable()[2][7].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(0x0A000009), 0);
}

TEST_F(PeersTest, ReceivedSlices) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  WAYPOINT a[3] = {waypoint("A", 10, 10), waypoint("B", 20, 20), waypoint("C", 30, 30)};
  a[1].u8Status = WP_STATUS_GROUP_HEADER;  // skipped
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 100, 3, a, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(NAV_pWaypointTable()[1][100].u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(NAV_pWaypointTable()[1][101].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(NAV_pnWaypointsUsed()[1], 2);
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(kPeerA), 103);
  // An edit into a used slot keeps the count; status 0 frees; status 16 is skipped.
  WAYPOINT e[3] = {waypoint("A2", 11, 11), WAYPOINT{}, waypoint("X", 0, 0)};
  e[2].u8Status = WP_STATUS_GROUP_HEADER;
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 100, 3, e, NAV_NETWORK_OP_EDIT));
  EXPECT_STREQ(std::string(NAV_pWaypointTable()[1][100].sName, 12).c_str(), "A2");
  EXPECT_EQ(NAV_pnWaypointsUsed()[1], 2);
  EXPECT_EQ(NAV_pWaypointTable()[1][102].u8Status, WP_STATUS_NORMAL);  // the skipped edit left it
  WAYPOINT freed{};
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 102, 1, &freed, NAV_NETWORK_OP_EDIT));
  EXPECT_EQ(NAV_pWaypointTable()[1][102].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(NAV_pnWaypointsUsed()[1], 1);

  // A slice naming this unit or an unbound unit changes nothing.
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(NAV_LOOPBACK_ADDRESS, 5, 1, a, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(NAV_pWaypointTable()[0][5].u8Status, WP_STATUS_FREE);
  EXPECT_FALSE(T_NAV_NETWORK_bSetWaypointData(kPeerC, 5, 1, a, NAV_NETWORK_OP_ADD));
  EXPECT_FALSE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 5, 1, a, static_cast<NAV_NETWORK_OP>(7)));
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 5, 0, nullptr, NAV_NETWORK_OP_ADD));
  EXPECT_FALSE(T_NAV_TWR_bGetMultiWaypointFlag());  // every early end closes the bulk change
}

TEST_F(PeersTest, SliceNearTheTopOfTheSlotRangeNeverWraps) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  WAYPOINT w = waypoint("A", 1, 1);
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 0, 1, &w, NAV_NETWORK_OP_ADD));
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 1, 1, &w, NAV_NETWORK_OP_ADD));
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 65534, 4, nullptr, NAV_NETWORK_OP_DELETE));
  EXPECT_EQ(NAV_pWaypointTable()[1][0].u8Status, WP_STATUS_NORMAL);
  EXPECT_EQ(NAV_pWaypointTable()[1][1].u8Status, WP_STATUS_NORMAL);
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 0, 2, nullptr, NAV_NETWORK_OP_DELETE));
  EXPECT_EQ(NAV_pnWaypointsUsed()[1], 0);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(3000, &w, 1), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(5, &w, 0), NAV_LINK_NONE);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_LINK_NONE, &w, 3), 0x3000);
  EXPECT_FALSE(T_NAV_TWR_bDeleteNetworkWaypoint(3000, 3));
  EXPECT_FALSE(T_NAV_TWR_bDeleteNetworkWaypoint(0, 0));
}

TEST_F(PeersTest, FetchCopiesTheRangeAsked) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  NAV_pWaypointTable()[0][4] = waypoint("OWN", 1, 2);
  WAYPOINT out[3] = {};
  EXPECT_TRUE(T_NAV_NETWORK_bFetchWaypointData(NAV_LOOPBACK_ADDRESS, 3, 2, out));
  EXPECT_STREQ(std::string(out[1].sName, 12).c_str(), "OWN");
  EXPECT_EQ(out[2].u8Status, WP_STATUS_FREE);
  EXPECT_FALSE(T_NAV_NETWORK_bFetchWaypointData(kPeerC, 0, 1, out));
  EXPECT_FALSE(T_NAV_NETWORK_bFetchWaypointData(kOwn, 2999, 2, out));  // past the bank
}

TEST_F(PeersTest, ReportsAndBulkCounting) {
  WAYPOINT w = waypoint("A", 1, 1);
  T_NAV_NETWORK_vAddWaypoint(4, 1, &w);
  T_NAV_NETWORK_vAddWaypoint(4, 1, nullptr);  // an add needs records
  T_NAV_NETWORK_vDeleteWaypoint(2999, 2, 0);  // past the bank
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  T_NAV_NETWORK_vEditWaypoint(9, 1, &w, 1);
  T_NAV_NETWORK_vDeleteWaypoint(9, 1, 1);
  EXPECT_EQ(peerCalls(), (std::vector<std::string>{"peer 00000000 4 1 0", "peer 0a000002 9 1 1",
                                                   "peer 0a000002 9 1 2"}));
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  T_NAV_NETWORK_vAddWaypoint(4, 1, &w);
  T_NAV_NETWORK_vDeleteWaypoint(5, 1, 0);
  EXPECT_TRUE(peerCalls().empty());
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  EXPECT_EQ(peerCalls(), (std::vector<std::string>{"peer 00000000 0 3000 1"}));
  T_NAV_NETWORK_vMultiWaypointTransfer();  // nothing held back any more
  EXPECT_TRUE(peerCalls().empty());
}

TEST_F(PeersTest, LocalCopiesOfPeerWaypoints) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  WAYPOINT own = waypoint("SAME", 50, 60);
  ASSERT_EQ(T_NAV_u16WaypointAdd(&own, FALSE, FALSE), 0);
  WAYPOINT peer[2] = {waypoint("SAME", 50, 60), waypoint("OTHER", 70, 80)};
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 10, 2, peer, NAV_NETWORK_OP_ADD));
  const S16 nUsed = NAV_pnWaypointsUsed()[0];
  EXPECT_EQ(T_NAV_TWR_u16MakeLocal(0x100A), 0);  // the identical own copy
  EXPECT_EQ(NAV_pnWaypointsUsed()[0], nUsed);
  EXPECT_EQ(T_NAV_TWR_u16MakeLocal(0x0003), 0x0003);  // an own link as it is
  const U16 u16Temp = T_NAV_TWR_u16MakeLocal(0x100B);
  ASSERT_NE(u16Temp, NAV_LINK_NONE);
  EXPECT_EQ(NAV_pWaypointTable()[0][u16Temp].u8Status, WP_STATUS_TEMPORARY);
  NAV_pWaypointTable()[1][11].u8Icon = 9;  // differs from the temporary copy now
  const U16 u16Kept = T_NAV_TWR_u16CopyLocal(0x100B);
  ASSERT_NE(u16Kept, NAV_LINK_NONE);
  EXPECT_NE(u16Kept, u16Temp);
  EXPECT_EQ(NAV_pWaypointTable()[0][u16Kept].u8Status, WP_STATUS_NORMAL);
}

TEST_F(PeersTest, InitTakesTheUnitsAddressFromTheInterfaceOrItsAliasElseStoresNoCallback) {
  const struct {
    const char *pcWhat;
    U32 u32Address;  // first octet in the lowest byte; 0 none
    BOOLEAN bOnAlias;
  } kCases[] = {{"on the interface", 0x2A07010A, FALSE}, {"on the alias only", 0x0501FEA9, TRUE}, {"none", 0, FALSE}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    ETHERNET_DOUBLE_vSetInterface(c.u32Address, TRUE, c.bOnAlias);
    NAV_vResetPeers();
    TEST_takeCalls();
    const bool bHasAddress = c.u32Address != 0;
    EXPECT_EQ(T_NAV_NETWORK_bInit(vJournalPeerReport) != FALSE, bHasAddress);
    WAYPOINT w = waypoint("A", 1, 1);
    T_NAV_NETWORK_vAddWaypoint(1, 1, &w);
    EXPECT_EQ(peerCalls().size(), bHasAddress ? 1u : 0u);
    if (bHasAddress) {
      EXPECT_EQ(T_NAV_NETWORK_nGetPeer(__builtin_bswap32(c.u32Address)), 0);
    }
  }
  ETHERNET_DOUBLE_vUseSystemInterfaces();
  U32 u32Address = 0;
  EXPECT_FALSE(GSOCKET_bGetLocalAddress(&u32Address, "no-such-if0"));
  EXPECT_TRUE(GSOCKET_bGetLocalAddress(&u32Address, "lo"));
  EXPECT_EQ(u32Address, NAV_LOOPBACK_ADDRESS);
}

}  // namespace
