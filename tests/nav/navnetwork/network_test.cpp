// Waypoint sharing with other units: answering requests, the answers to this unit's requests, slices received
// from peers (and the ones refused), changes sent to every destination, and the end of all sharing. The other
// unit is played by the test through the message layer's records and injected wire bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../navdata/nav_fixture.h"
#include "gmsg_double.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/network/nav_network.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "net/network_dest.h"

namespace {

constexpr U32 kOwn = 0x0A000001, kPeerA = 0x0A000002, kPeerB = 0x0A000003, kPeerC = 0x0A000004,
              kPeerD = 0x0A000005;

GMSG_ADDRESS addressOf(U32 u32Ip, U32 u32Port = NAV_NETWORK_PORT) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, u32Ip, u32Port);
  return a;
}

void put32(std::vector<U8> &au8, U32 u) {
  for (int i = 0; i < 4; ++i) au8.push_back(static_cast<U8>(u >> (8 * i)));
}
U32 get32(const std::vector<U8> &au8, size_t at) {
  return static_cast<U32>(au8.at(at)) | static_cast<U32>(au8.at(at + 1)) << 8 |
         static_cast<U32>(au8.at(at + 2)) << 16 | static_cast<U32>(au8.at(at + 3)) << 24;
}

// The body the descriptor writes for a datum.
std::vector<U8> serialised(const G_DATA_TYPE *pType, const void *pvDatum) {
  U8 *pu8 = nullptr;
  S32 nFree = 0, nWritten = 0;
  const S32 n = pType->pfSerialize(pvDatum, &pu8, &nFree, &nWritten, pType);
  EXPECT_GT(n, 0);
  std::vector<U8> au8(pu8, pu8 + std::max(n, 0));
  H_MEMORY_vFree(pu8);
  return au8;
}

// A slice as it comes over the wire: version 1, operation, start, count, the array's count, 28-byte records.
std::vector<U8> sliceBytes(S32 eOp, S32 nStart, S32 nCount, const std::vector<WAYPOINT> &records) {
  std::vector<U8> au8;
  put32(au8, 1);
  put32(au8, static_cast<U32>(eOp));
  put32(au8, static_cast<U32>(nStart));
  put32(au8, static_cast<U32>(nCount));
  put32(au8, static_cast<U32>(records.size()));
  for (const WAYPOINT &w : records) {
    U8 au8Image[NAV_WAYPOINT_BYTES];
    NAV_vPackWaypoint(&w, au8Image);
    au8.insert(au8.end(), au8Image, au8Image + sizeof au8Image);
  }
  return au8;
}

struct Slice {
  S32 eOp, nStart, nCount;
  std::vector<WAYPOINT> records;
};
Slice decodeSlice(const std::vector<U8> &au8) {
  Slice s{};
  EXPECT_EQ(get32(au8, 0), 1u);  // version
  s.eOp = static_cast<S32>(get32(au8, 4));
  s.nStart = static_cast<S32>(get32(au8, 8));
  s.nCount = static_cast<S32>(get32(au8, 12));
  const U32 u32Records = get32(au8, 16);
  EXPECT_EQ(au8.size(), 20u + u32Records * NAV_WAYPOINT_BYTES);
  for (U32 i = 0; i < u32Records && 20u + (i + 1) * NAV_WAYPOINT_BYTES <= au8.size(); ++i) {
    WAYPOINT w{};
    NAV_vUnpackWaypoint(au8.data() + 20 + i * NAV_WAYPOINT_BYTES, &w);
    s.records.push_back(w);
  }
  return s;
}

// What was sent, as "who:id:words" for requests and status answers, "who:slice:op,start,count,records" for slices.
std::string describe(const GMSG_DOUBLE_SENT &sent) {
  char ac[96];
  const U32 u32Ip = sent.Address.uAddr.SocketAddress.u32Address;
  if (sent.MsgId == GMSG_ID_NAV_RECEIVE_DATA) {
    const Slice s = decodeSlice(sent.whole);
    snprintf(ac, sizeof ac, "%X:slice:%d,%d,%d,%zu", u32Ip, s.eOp, s.nStart, s.nCount, s.records.size());
  } else {
    snprintf(ac, sizeof ac, "%X:%X:%X,%X", u32Ip, sent.MsgId, get32(sent.whole, 4), get32(sent.whole, 8));
  }
  return ac;
}

class NavNetworkTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    NAV_vSetPeerCallbackForTest(vWaypointCallback, kOwn);
    T_NAV_NETWORK_vResetForTest();
    T_NAV_NETWORK_vCreateDestinations();
    U_GMSG_bRegisterMailbox(M_NAV, RES_NAV, SEMA_GMSG_NAV, s_NAV_MsgMapInfo, NAV_NETWORK_PORT);
    share(TRUE);
    for (U32 u : {kPeerA, kPeerB, kPeerC, kPeerD}) GMSG_DOUBLE_vFailSendsTo(u, FALSE);
    taken();
    GMSG_ADDRESS gone[8];
    while (GMSG_DOUBLE_u32TakeDisconnects(gone, 8) != 0) {
    }
  }
  void TearDown() override {
    for (U32 u : {kPeerA, kPeerB, kPeerC, kPeerD}) GMSG_DOUBLE_vFailSendsTo(u, FALSE);
    T_NAV_NETWORK_vResetForTest();
    NAV_vResetPeers();
  }

  static void share(BOOLEAN bOn) {
    H_DATABASE_bUpdateEverythingBoolean(FCID("SEND"), bOn, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }

  // Delivers wire bytes from a unit to the navigation mailbox and runs the map's handler, as the task does.
  static void receive(U32 u32From, GMSG_ID_TYPE id, const std::vector<U8> &au8Body) {
    const GMSG_ADDRESS from = addressOf(u32From);
    GMSG_DOUBLE_vInjectSerialised(M_NAV, &from, id, au8Body);
    while (void *pv = L_MBOX_Receive(M_NAV)) {
      if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_GMSG_RECEIVE) {
        U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pv));
      }
      H_MEMORY_vDumpMail(pv);
    }
  }
  static void request(U32 u32From, U32 u32Register) {
    const DT_NAV_REQUEST_DATA_BODY body = {u32Register, 0};
    receive(u32From, GMSG_ID_NAV_REQUEST_DATA, serialised(&DT_NAV_REQUEST_DATA, &body));
  }
  static void status(U32 u32From, U32 u32AboutId, U32 u32Status) {
    const GMSG_STATUS body = {u32Status, u32AboutId, 0};
    receive(u32From, GMSG_ID_STATUS, serialised(&DT_GMSG_STATUS, &body));
  }

  static std::vector<GMSG_DOUBLE_SENT> taken() {
    std::vector<GMSG_DOUBLE_SENT> all;
    GMSG_DOUBLE_SENT a[8];
    while (U32 n = GMSG_DOUBLE_u32TakeSent(a, 8)) all.insert(all.end(), a, a + n);
    return all;
  }
  static std::vector<std::string> sentNow() {
    std::vector<std::string> out;
    for (const GMSG_DOUBLE_SENT &s : taken()) out.push_back(describe(s));
    return out;
  }
  static std::vector<U32> destinations() {
    std::vector<U32> out;
    U32 u32Slot = 0, u32User = 0;
    while (GMSG_ADDRESS *p = U_NETWORKDEST_gapNext(T_NAV_NETWORK_pvDestinations(), &u32Slot, &u32User)) {
      out.push_back(p->uAddr.SocketAddress.u32Address);
    }
    return out;
  }
  // Own waypoints in slots 0 to n - 1 with the given slots left empty.
  static void ownWaypoints(U32 n, std::vector<U32> empty = {}) {
    for (U32 i = 0; i < n; ++i) {
      WAYPOINT w = waypoint(("W" + std::to_string(i)).c_str(), static_cast<S32>(i) * 100, 5);
      if (std::find(empty.begin(), empty.end(), i) != empty.end()) w = WAYPOINT{};
      NAV_pWaypointTable()[0][i] = w;
    }
    NAV_pnMaxUsedWaypointIndex()[0] = static_cast<S32>(n);
  }
  static std::vector<U8> bank(U32 nTable) {
    const auto *pu8 = reinterpret_cast<const U8 *>(NAV_pWaypointTable()[nTable]);
    return std::vector<U8>(pu8, pu8 + sizeof(WAYPOINT) * NAV_WAYPOINT_SLOTS);
  }
};

// A request from another unit, by sharing, register word, own waypoints and whether the asker is a peer already.
TEST_F(NavNetworkTest, RequestsAreAnsweredAsSharingAndTheAskerAllow) {
  const std::string A = "A0000";  // kPeerA as described
  struct Case {
    const char *pcName;
    BOOLEAN bShare;
    U32 u32Register;
    U32 u32Waypoints;
    bool bAskerIsPeer, bAskerWasDestination;
    std::vector<std::string> sent;
    bool bDestinationAfter, bPeerAfter;
  } kCases[] = {
      {"sharing off refuses and forgets", FALSE, 1, 3, true, false, {"A000002:1:1A0001,1A0001"}, false, false},
      {"unregister refuses and forgets", TRUE, 0, 3, true, true, {"A000002:1:1A0001,1A0001"}, false, false},
      {"no waypoints: accepted, no slice, asked back", TRUE, 1, 0, false, false,
       {"A000002:1:1A0000,1A0001", "A000002:1A0001:1,0"}, true, false},
      {"waypoints with a gap travel whole, asked back", TRUE, 1, 4, false, false,
       {"A000002:1:1A0000,1A0001", "A000002:slice:0,0,4,4", "A000002:1A0001:1,0"}, true, false},
      {"a peer already is not asked again", TRUE, 1, 2, true, false,
       {"A000002:1:1A0000,1A0001", "A000002:slice:0,0,2,2"}, true, true},
  };
  for (const Case &c : kCases) {
    SetUp();
    ownWaypoints(c.u32Waypoints, {1});
    WAYPOINT theirs = waypoint("THEIRS", 1, 1);
    if (c.bAskerIsPeer) {
      ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
      ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 0, 1, &theirs, NAV_NETWORK_OP_ADD));
    }
    if (c.bAskerWasDestination) request(kPeerA, 1);
    taken();
    share(c.bShare);
    request(kPeerA, c.u32Register);
    EXPECT_EQ(sentNow(), c.sent) << c.pcName;
    EXPECT_EQ(destinations(), c.bDestinationAfter ? std::vector<U32>{kPeerA} : std::vector<U32>{}) << c.pcName;
    EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerA), c.bPeerAfter ? 1 : -1) << c.pcName;
    if (c.bAskerIsPeer && !c.bPeerAfter) {
      EXPECT_EQ(NAV_pWaypointTable()[1][0].u8Status, WP_STATUS_FREE) << c.pcName << ": bank not cleared";
    }
    TearDown();
  }
}

// The initial slice carries the own slots 0 to n - 1 as they are, empty ones included, field for field.
TEST_F(NavNetworkTest, InitialSliceHoldsTheOwnSlotsAsTheyAre) {
  ownWaypoints(3, {1});
  NAV_pWaypointTable()[0][2].bHide = 1;
  NAV_pWaypointTable()[0][2].u8Icon = 17;
  request(kPeerA, 1);
  const std::vector<GMSG_DOUBLE_SENT> sent = taken();
  ASSERT_EQ(sent.size(), 3u);
  ASSERT_EQ(sent[1].MsgId, GMSG_ID_NAV_RECEIVE_DATA);
  EXPECT_EQ(sent[1].Address.uAddr.SocketAddress.u32Port, NAV_NETWORK_PORT);
  const Slice s = decodeSlice(sent[1].whole);
  ASSERT_EQ(s.records.size(), 3u);
  for (U32 i = 0; i < 3; ++i) {
    U8 au8Want[NAV_WAYPOINT_BYTES], au8Got[NAV_WAYPOINT_BYTES];
    NAV_vPackWaypoint(&NAV_pWaypointTable()[0][i], au8Want);
    NAV_vPackWaypoint(&s.records[i], au8Got);
    EXPECT_EQ(std::memcmp(au8Want, au8Got, sizeof au8Want), 0) << i;
  }
  EXPECT_EQ(s.records[1].u8Status, WP_STATUS_FREE);
  EXPECT_EQ(std::string(s.records[2].sName, 2), "W2");
  EXPECT_EQ(s.records[2].bHide, 1);
}

// Two units that find each other: this unit asks, the other accepts, sends its waypoints and asks back; this
// unit accepts in turn. Each ends with the other in a bank and in its destination list.
TEST_F(NavNetworkTest, TwoUnitsThatFindEachOtherShareBothWays) {
  ownWaypoints(2);
  // The other unit's answer to this unit's request, its waypoints, and its own request.
  status(kPeerA, GMSG_ID_NAV_REQUEST_DATA, GMSG_ID_QV_NAV_UNKNOWN);
  receive(kPeerA, GMSG_ID_NAV_RECEIVE_DATA,
          sliceBytes(NAV_NETWORK_OP_ADD, 0, 2, {waypoint("THEIR0", 10, 10), waypoint("THEIR1", 20, 20)}));
  request(kPeerA, 1);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerA), 1);
  EXPECT_EQ(std::string(NAV_pWaypointTable()[1][1].sName, 6), "THEIR1");
  EXPECT_EQ(destinations(), std::vector<U32>{kPeerA});
  // What the other unit gets makes it hold this unit the same way: an acceptance and the waypoints, no request.
  EXPECT_EQ(sentNow(), (std::vector<std::string>{"A000002:1:1A0000,1A0001", "A000002:slice:0,0,2,2"}));
}

// Answers to this unit's requests: acceptance gives a bank (none for a fourth unit), refusal and time-out take
// it away with its waypoints; other answers and answers about other messages change nothing.
TEST_F(NavNetworkTest, AnswersGiveAndTakeBanks) {
  struct Case {
    const char *pcName;
    U32 u32About, u32Status;
    bool bPeerBefore;
    S32 nBankAfter;
  } kCases[] = {
      {"accepted", GMSG_ID_NAV_REQUEST_DATA, GMSG_ID_QV_NAV_UNKNOWN, false, 1},
      {"refused", GMSG_ID_NAV_REQUEST_DATA, NAV_STATUS_REFUSED, true, -1},
      {"timed out", GMSG_ID_NAV_REQUEST_DATA, GMSG_STATUS_TIMED_OUT, true, -1},
      {"other status", GMSG_ID_NAV_REQUEST_DATA, 2, true, 1},
      {"about another message", GMSG_ID_NAV_RECEIVE_DATA, NAV_STATUS_REFUSED, true, 1},
      {"another message accepted", 0x180001, GMSG_ID_QV_NAV_UNKNOWN, false, -1},
  };
  for (const Case &c : kCases) {
    SetUp();
    WAYPOINT w = waypoint("P", 1, 1);
    if (c.bPeerBefore) {
      ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
      ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 0, 1, &w, NAV_NETWORK_OP_ADD));
    }
    status(kPeerA, c.u32About, c.u32Status);
    EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerA), c.nBankAfter) << c.pcName;
    EXPECT_EQ(NAV_pWaypointTable()[1][0].u8Status, c.bPeerBefore && c.nBankAfter == 1 ? WP_STATUS_NORMAL : WP_STATUS_FREE)
        << c.pcName;
    EXPECT_TRUE(sentNow().empty()) << c.pcName;
    TearDown();
  }
  for (U32 u : {kPeerA, kPeerB, kPeerC, kPeerD}) status(u, GMSG_ID_NAV_REQUEST_DATA, GMSG_ID_QV_NAV_UNKNOWN);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerC), 3);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerD), -1);
  const std::vector<U8> before[] = {bank(0), bank(1), bank(2), bank(3)};
  receive(kPeerD, GMSG_ID_NAV_RECEIVE_DATA, sliceBytes(NAV_NETWORK_OP_ADD, 0, 1, {waypoint("D", 1, 1)}));
  for (U32 t = 0; t < 4; ++t) EXPECT_EQ(bank(t), before[t]) << "a fourth unit's slice changed bank " << t;
}

// Received slices: sound ones reach the peer's bank; ones whose numbers do not fit, that bring fewer records than
// they announce, or that come from an address that is no peer (this unit's own addresses included) are dropped,
// logged, and change no bank.
TEST_F(NavNetworkTest, SlicesThatDoNotFitAreDropped) {
  const WAYPOINT a = waypoint("A", 1, 1), b = waypoint("B", 2, 2);
  struct Case {
    const char *pcName;
    U32 u32From;
    std::vector<U8> au8Body;
    bool bApplied;
  } kCases[] = {
      {"add", kPeerA, sliceBytes(NAV_NETWORK_OP_ADD, 2998, 2, {a, b}), true},
      {"edit", kPeerA, sliceBytes(NAV_NETWORK_OP_EDIT, 5, 1, {b}), true},
      {"delete without records", kPeerA, sliceBytes(NAV_NETWORK_OP_DELETE, 7, 1, {}), true},
      {"negative start", kPeerA, sliceBytes(NAV_NETWORK_OP_ADD, -1, 1, {a}), false},
      {"negative count", kPeerA, sliceBytes(NAV_NETWORK_OP_DELETE, 7, -1, {}), false},
      {"past the bank", kPeerA, sliceBytes(NAV_NETWORK_OP_ADD, 2999, 2, {a, b}), false},
      {"start near the top of 32 bits", kPeerA, sliceBytes(NAV_NETWORK_OP_DELETE, 0x7FFFFFFF, 1, {}), false},
      {"fewer records than counted, add", kPeerA, sliceBytes(NAV_NETWORK_OP_ADD, 0, 3, {a, b}), false},
      {"fewer records than counted, edit", kPeerA, sliceBytes(NAV_NETWORK_OP_EDIT, 0, 1, {}), false},
      {"record count beyond the bytes", kPeerA,
       [&] {
         std::vector<U8> v = sliceBytes(NAV_NETWORK_OP_ADD, 0, 2, {a, b});
         v[16] = 200;  // the array says 200 records
         return v;
       }(),
       false},
      {"no peer", kPeerB, sliceBytes(NAV_NETWORK_OP_ADD, 0, 1, {a}), false},
      {"this unit's address", kOwn, sliceBytes(NAV_NETWORK_OP_ADD, 0, 1, {a}), false},
      {"loopback", NAV_LOOPBACK_ADDRESS, sliceBytes(NAV_NETWORK_OP_ADD, 0, 1, {a}), false},
      {"address 0", 0, sliceBytes(NAV_NETWORK_OP_ADD, 0, 1, {a}), false},
  };
  for (const Case &c : kCases) {
    SetUp();
    ASSERT_EQ(T_NAV_NETWORK_nAddPeer(kPeerA), 1);
    WAYPOINT old[8];
    for (U32 i = 0; i < 8; ++i) old[i] = waypoint("OLD", static_cast<S32>(i), 0);
    ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(kPeerA, 0, 8, old, NAV_NETWORK_OP_ADD));
    const std::vector<U8> before[] = {bank(0), bank(1), bank(2), bank(3)};
    testing::internal::CaptureStdout();
    receive(c.u32From, GMSG_ID_NAV_RECEIVE_DATA, c.au8Body);
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bank(1) != before[1], c.bApplied) << c.pcName;
    for (U32 t : {0u, 2u, 3u}) EXPECT_EQ(bank(t), before[t]) << c.pcName << ": bank " << t;
    if (!c.bApplied) {
      EXPECT_NE(sLog.find("dropped"), std::string::npos) << c.pcName << "\n" << sLog;
    }
    TearDown();
  }
}

// Changes of own waypoints reach every destination in slot order; a peer's waypoint changed here goes back to
// that peer alone, and only while it is one; nothing leaves while sharing is off.
TEST_F(NavNetworkTest, ChangesReachEveryDestination) {
  for (U32 u : {kPeerA, kPeerB, kPeerC}) request(u, 1);
  ASSERT_EQ(destinations(), (std::vector<U32>{kPeerA, kPeerB, kPeerC}));
  status(kPeerB, GMSG_ID_NAV_REQUEST_DATA, GMSG_ID_QV_NAV_UNKNOWN);
  taken();
  const WAYPOINT w = waypoint("MINE", 5, 5);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  const U16 u16Slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
  ASSERT_NE(u16Slot, 0xFFFF);
  const std::string sSlot = std::to_string(u16Slot);
  const auto each = [&](const std::string &sTail) {
    return std::vector<std::string>{"A000002:slice:" + sTail, "A000003:slice:" + sTail, "A000004:slice:" + sTail};
  };
  EXPECT_EQ(sentNow(), each("0," + sSlot + ",1,1"));
  WAYPOINT moved = w;
  moved.pt = POINT{6, 6};
  T_NAV_vSaveWaypoint(u16Slot, &moved, FALSE, FALSE);
  EXPECT_EQ(sentNow(), each("1," + sSlot + ",1,1"));
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(u16Slot, FALSE));
  EXPECT_EQ(sentNow(), each("2," + sSlot + ",1,0"));

  vWaypointCallback(kPeerB, 4, 1, &w, NAV_NETWORK_OP_EDIT);
  vWaypointCallback(kPeerA, 4, 1, &w, NAV_NETWORK_OP_EDIT);  // no peer
  EXPECT_EQ(sentNow(), std::vector<std::string>{"A000003:slice:1,4,1,1"});
  share(FALSE);
  vWaypointCallback(0, 4, 1, &w, NAV_NETWORK_OP_EDIT);
  vWaypointCallback(kPeerB, 4, 1, &w, NAV_NETWORK_OP_EDIT);
  EXPECT_TRUE(sentNow().empty());
}

// Failed sends are counted over all destinations: the twelfth failure in a row drops its destination, the count
// goes on past the drop so the next failing one goes too, and one good send starts the count again.
TEST_F(NavNetworkTest, RepeatedFailedSendsDropDestinations) {
  for (U32 u : {kPeerA, kPeerB}) {
    request(u, 1);
    GMSG_DOUBLE_vFailSendsTo(u, TRUE);
  }
  const WAYPOINT w = waypoint("MINE", 5, 5);
  GMSG_ADDRESS gone[4];
  for (int nChange = 1; nChange <= 5; ++nChange) vWaypointCallback(0, 0, 1, &w, NAV_NETWORK_OP_EDIT);
  EXPECT_EQ(T_NAV_NETWORK_u32SendErrorCount(), 10u);
  EXPECT_EQ(destinations(), (std::vector<U32>{kPeerA, kPeerB}));
  vWaypointCallback(0, 0, 1, &w, NAV_NETWORK_OP_EDIT);  // failures 11 (A) and 12 (B)
  EXPECT_EQ(destinations(), std::vector<U32>{kPeerA});
  ASSERT_EQ(GMSG_DOUBLE_u32TakeDisconnects(gone, 4), 1u);
  EXPECT_EQ(gone[0].uAddr.SocketAddress.u32Address, kPeerB);
  request(kPeerC, 1);
  vWaypointCallback(0, 0, 1, &w, NAV_NETWORK_OP_EDIT);  // failure 13 drops A; C succeeds
  EXPECT_EQ(destinations(), std::vector<U32>{kPeerC});
  EXPECT_EQ(GMSG_DOUBLE_u32TakeDisconnects(gone, 4), 1u);
  EXPECT_EQ(T_NAV_NETWORK_u32SendErrorCount(), 0u);
}

// Ending all sharing tells the destinations that are peers, forgets them, and leaves an empty list; a dropped
// connection or a server-monitor time-out removes its address, whatever the user data.
TEST_F(NavNetworkTest, EndingAllSharingAndLosingConnections) {
  for (U32 u : {kPeerA, kPeerB}) request(u, 1);
  status(kPeerA, GMSG_ID_NAV_REQUEST_DATA, GMSG_ID_QV_NAV_UNKNOWN);
  taken();
  T_NAV_vUnregisterForAllNetworkData();
  EXPECT_EQ(sentNow(), std::vector<std::string>{"A000002:1A0001:0,0"});
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(kPeerA), -1);
  EXPECT_TRUE(destinations().empty());
  ASSERT_NE(T_NAV_NETWORK_pvDestinations(), nullptr);

  request(kPeerA, 1);
  const GMSG_ADDRESS a = addressOf(kPeerA);
  ASSERT_TRUE(U_NETWORKDEST_bRegisterNetworkDestination(T_NAV_NETWORK_pvDestinations(), &a, TRUE, 7));
  T_NAV_NETWORK_vRemoveDestination(&a);
  EXPECT_TRUE(destinations().empty());
}

}  // namespace
