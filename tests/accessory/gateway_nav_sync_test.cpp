// Synchronisation runs on a real navigation store against a small link box answered here: the requests each mode
// makes, the own flags of full runs, locks where the other side has no room or a saved route needs a point,
// delete-all, abort, the tracked passes with their chunked list reads, the hash comparison and the bulk changes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "../navdata/nav_fixture.h"
#include "accessory/gateway_data.h"
#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_attn.h"
#include "accessory/gateway_nav_bulk.h"
#include "accessory/gateway_nav_items.h"
#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_nav_sync.h"
#include "accessory/gateway_nav_tracked.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "navdata/records/nav_hash.h"
#include "navdata/routes/nav_route_queries.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "settings/database.h"
#include "linkbox_peer.h"

namespace {

struct Request {
  U32 u32Code;
  bool bWrite;
  U16 u16First;
  std::vector<U16> values;  // written values, or one entry: the count read
};

// The box as far as these runs see it; every request is answered by pump().
struct Box {
  std::vector<Request> log, queue;
  std::vector<U16> held{0, 0}, slots{0, 0};  // waypoints, routes held / slots in use
  std::map<U16, U16> regs;                   // flags, hashes
  std::map<U16, std::vector<U16>> waypoints; // by first register
  std::vector<U16> counts{0, 0, 0, 0};       // registers 58-61
  int nRoom = 50;
  bool bRemoteOnLine = false;
  U32 u32Connection = NAVLINK_CONNECT_FULL;
  int nEnded = 0;
  std::vector<std::string> feedback;
};
Box *g_pBox = nullptr;

void read(U32 u32Code, U32, U16 u16First, int nCount) {
  g_pBox->queue.push_back({u32Code, false, u16First, {static_cast<U16>(nCount)}});
}
void write(U32 u32Code, U32, U16 u16First, const U16 *pu16, int nCount) {
  g_pBox->queue.push_back({u32Code, true, u16First, std::vector<U16>(pu16, pu16 + nCount)});
}
void sendBuffer(U8 *pu8, U32 u32Code, U32) {
  const U16 u16First = static_cast<U16>(pu8[2] << 8 | pu8[3]);
  const int nCount = pu8[5];
  std::vector<U16> values;
  for (int i = 0; i < nCount; ++i) values.push_back(U_ACCESSORY_vExtractRegister(pu8 + 4, i));
  H_MEMORY_vFree(pu8);
  g_pBox->queue.push_back({u32Code, true, u16First, values});
}

const GW_SYNC_PORT kPort = {
    .pfnRead = read,
    .pfnWrite = write,
    .pfnSendBuffer = sendBuffer,
    .pfnTimer = nullptr,
    .pfnSetLinkHeld = nullptr,
    .pfnStorageMessage = nullptr,
    .pfnTakeStorageStatus = nullptr,
    .pfnRemoteRouteRoom = [] { return g_pBox->nRoom; },
    .pfnRemoteOnLine = []() -> BOOLEAN { return g_pBox->bRemoteOnLine ? TRUE : FALSE; },
    .pfnRemoteParticipating = []() -> BOOLEAN { return g_pBox->bRemoteOnLine ? TRUE : FALSE; },
    .pfnLocalConnection = [] { return g_pBox->u32Connection; },
    .pfnEndParticipation = [] { ++g_pBox->nEnded; },
    .pfnConfirmFull = nullptr,
    .pfnRemoteSyncOver = nullptr,
};
const GW_SYNC_SCREENS kScreens = {
    .pfnSyncView = nullptr,
    .pfnSyncComplete = nullptr,
    .pfnFeedback = [](const char *pc) { g_pBox->feedback.emplace_back(pc); },
    .pfnSetupMenu = nullptr,
    .pfnStartSyncView = nullptr,
    .pfnTakeOverView = nullptr,
    .pfnBadClick = [] {},
    .pfnEraseConfirm = nullptr,
};

std::string text(const Request &r) {
  std::string s = std::string(r.bWrite ? "write " : "read ") + std::to_string(r.u16First);
  if (r.bWrite && r.values.size() == 1) s += "=" + std::to_string(r.values[0]);
  if (!r.bWrite) s += " " + std::to_string(r.values[0]);
  return s + " #" + std::to_string(r.u32Code);
}

class GatewayNavSyncTest : public NavStoreTest {
 protected:
  void SetUp() override {
    NavStoreTest::SetUp();
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    g_pBox = &m_box;
    GW_SYNC_vResetForTest();
    GW_SYNC_vSetPort(&kPort);
    GW_SYNC_vSetScreens(&kScreens);
    GATEWAY_NAV_vSetParticipatingForTest(TRUE);
    H_DATABASE_bUpdateEverythingU32(FCID("SGNC"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    GW_SYNC_vResetForTest();
    GW_SYNC_vSetPort(nullptr);
    GW_SYNC_vSetScreens(nullptr);
    GATEWAY_NAV_vSetParticipatingForTest(FALSE);
    const MBOX mbox = GATEWAY_DATA_mboxReceiver(GW_ND_Local_SyncStatus);
    while (void *pv = L_MBOX_Receive(mbox)) GATEWAY_DATA_vDispose(static_cast<GATEWAY_DATA_MESSAGE *>(pv));
    g_pBox = nullptr;
    NavStoreTest::TearDown();
  }

  // Answers every request as the box would until the run has finished (ticks pace the writes); the requests.
  std::vector<Request> pump(int nLimit = 20000) {
    GW_SYNC_vTick();
    while (nLimit-- > 0) {
      if (m_box.queue.empty()) {
        // A pass may move on at a tick without a request (its next step waits for the tick after).
        for (int nTicks = 0; nTicks < 3 && m_box.queue.empty() && T_GATEWAY_NAV_bLocalSyncInProgress(); ++nTicks) GW_SYNC_vTick();
        if (m_box.queue.empty()) break;
        continue;
      }
      const Request r = m_box.queue.front();
      m_box.queue.erase(m_box.queue.begin());
      m_box.log.push_back(r);
      respond(r);
      if (HasFailure()) break;  // a twin that stopped answering fails every request after
    }
    return m_box.log;
  }
  virtual void respond(const Request &r) { GW_SYNC_vReplyForTest(r.u32Code, r.bWrite ? std::vector<U16>{} : answer(r)); }
  std::vector<U16> answer(const Request &r) {
    const int n = r.values[0];
    if (r.u16First == 50) return {m_box.held[0], m_box.held[1], 0, 0, 0, 0, m_box.slots[0], m_box.slots[1]};
    if (r.u16First == 48) {
      std::vector<U16> v(14, 0);
      for (int i = 0; i < 4; ++i) v[10 + i] = m_box.counts[i];
      return v;
    }
    if (m_box.waypoints.count(r.u16First) != 0) return m_box.waypoints[r.u16First];
    std::vector<U16> v;
    for (int i = 0; i < n; ++i) v.push_back(m_box.regs.count(r.u16First + i) ? m_box.regs[r.u16First + i] : 0);
    return v;
  }
  static std::vector<std::string> texts(const std::vector<Request> &log) {
    std::vector<std::string> out;
    for (const Request &r : log) out.push_back(text(r));
    return out;
  }
  static size_t count(const std::vector<std::string> &v, const std::string &s) { return std::count(v.begin(), v.end(), s); }
  static RAVENDOR_SYNC_RESULTS results() {
    RAVENDOR_SYNC_RESULTS t{};
    EXPECT_TRUE(T_GATEWAY_NAV_bGetSyncResults(&t));
    return t;
  }
  static U16 add(const char *pcName, S32 x, bool bLocked = false) {
    WAYPOINT w = waypoint(pcName, x, 20);
    w.bWpNotShared = bLocked ? 1 : 0;
    return T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
  }
  static U16 addRoute(const char *pcName, std::initializer_list<U16> points, bool bLocked = false) {
    ROUTE r{};
    r.u32DateTime = 0x0A0B0C0D;
    std::memcpy(r.sName, pcName, std::strlen(pcName));
    for (U16 p : points) r.anWaypoint[r.nCount++] = p;
    r.bRtNotShared = bLocked ? 1 : 0;
    return T_NAV_u16RouteAdd(&r);
  }
  static U32 sgnc() {
    U32 u32 = 0;
    H_DATABASE_bFetchU32(FCID("SGNC"), &u32, nullptr, nullptr);
    return u32;
  }

  Box m_box;
};

// Send once with nothing shared, receive once with an empty box: tracking started and stopped, no own flags, and
// the other unit is asked for nothing while it is off line (except after a receive).
TEST_F(GatewayNavSyncTest, OnceRunsCompleteAtOnceAndTellTheBoxWhatFollows) {
  struct Case {
    GATEWAY_PARTICIPATION_MODE eMode;
    bool bRemoteOnLine;
    const char *pcClosing;  // the last request, "" for none after the storage read
  } kCases[] = {
      {GATEWAY_SEND, false, "write 377=3 #24"},
      {GATEWAY_SEND, true, "write 377=4 #25"},
      {GATEWAY_RECEIVE, false, "read 48 14 #14"},
      {GATEWAY_BOTH, false, "write 377=3 #24"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.eMode);
    m_box = Box{};
    m_box.bRemoteOnLine = c.bRemoteOnLine;
    T_GATEWAY_NAV_vSendStartSync(TRUE, FALSE, c.eMode);
    const auto log = texts(pump());
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "read 50 8 #17");
    EXPECT_EQ(log[1], "write 377=1 #18");
    EXPECT_EQ(count(log, "write 377=2 #19"), 1u);
    EXPECT_EQ(log.back(), c.pcClosing);
    EXPECT_TRUE(GW_SYNC_WayptFlagsForTest().empty());
    EXPECT_FALSE(T_GATEWAY_NAV_bLocalSyncInProgress());
    EXPECT_FALSE(results().bUnitChanged);
    EXPECT_TRUE(m_box.feedback.empty());
  }
}

// Only a full receive or merge builds own flags at the pre-sync read: 8 for an own shared waypoint, 0 for a locked
// one; a receive once builds none.
TEST_F(GatewayNavSyncTest, OwnFlagsOnlyForFullReceives) {
  const U16 shared = add("S", 10), locked = add("L", 20, true);
  struct Case {
    GATEWAY_PARTICIPATION_MODE eMode;
    bool bFull;
    bool bFlags;
  } kCases[] = {{GATEWAY_RECEIVE, false, false}, {GATEWAY_RECEIVE, true, true}, {GATEWAY_BOTH, true, true}};
  for (const Case &c : kCases) {
    T_GATEWAY_NAV_vSendStartSync(TRUE, c.bFull ? TRUE : FALSE, c.eMode);
    GW_SYNC_vTick();
    GW_SYNC_vReplyForTest(17, {0, 0, 0, 0, 0, 0, 0, 0});
    const std::vector<U8> flags = GW_SYNC_WayptFlagsForTest();
    EXPECT_EQ(!flags.empty(), c.bFlags);
    if (!flags.empty()) {
      EXPECT_EQ(flags[shared], SYNC_FLAG_UNMET);
      EXPECT_EQ(flags[locked], SYNC_FLAG_NONE);
    }
    GW_SYNC_vResetForTest();
  }
}

// A full receive locks an own shared waypoint the box lacks when a saved (locked) route uses it, and removes one
// that nothing uses; a full merge locks a shared route the other side has no room for.
TEST_F(GatewayNavSyncTest, FullRunsLockWhatCannotGo) {
  const U16 used = add("USED", 10), lone = add("LONE", 20);
  addRoute("KEEP", {used}, true);
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_RECEIVE);
  pump();
  RAVENDOR_SYNC_RESULTS t = results();
  EXPECT_EQ(t.u16UnitWayptLocks, 1);
  EXPECT_EQ(t.u16UnitWayptDels, 1);
  EXPECT_TRUE(T_NAV_pGetWaypoint(used)->bWpNotShared);
  EXPECT_EQ(T_NAV_pGetWaypoint(lone)->u8Status, WP_STATUS_FREE);

  const U16 a = add("A", 30), b = add("B", 40);
  const U16 route = addRoute("SHARED", {a, b});
  m_box = Box{};
  m_box.nRoom = 0;
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_BOTH);
  const auto log = texts(pump());
  t = results();
  EXPECT_EQ(t.u16UnitRouteLocks, 1);
  EXPECT_TRUE(T_NAV_pGetRoute(route)->bRtNotShared);
  EXPECT_EQ(count(log, "write 369 #53"), 2u);  // the merge sends both points
  EXPECT_EQ(count(log, "write 384 #64"), 0u);  // never the locked route
}

// Delete-all removes each route, then each waypoint, from the last; "SGNC" goes down twice whatever the box held.
TEST_F(GatewayNavSyncTest, DeleteAllEmptiesTheBoxFromTheLast) {
  struct Case {
    U16 u16Waypoints, u16Routes;
    std::vector<std::string> writes;
  } kCases[] = {
      {0, 0, {}},
      {2, 1, {"write 8224=1 #56", "write 4098=2 #55", "write 4097=1 #55"}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.u16Routes);
    m_box = Box{};
    m_box.held = {c.u16Waypoints, c.u16Routes};
    m_box.u32Connection = NAVLINK_CONNECT_SEND;  // a full one would clear "SGNC" at the end
    const U32 u32Before = sgnc();
    T_GATEWAY_NAV_vStartBulkDeleteAll();
    std::vector<std::string> writes;
    for (const std::string &s : texts(pump())) {
      if (s.find("#55") != std::string::npos || s.find("#56") != std::string::npos) writes.push_back(s);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(sgnc(), u32Before - 2);
  }
}

// A cancelled run takes no further reply: it completes as failed, shows the failure text and ends participation.
TEST_F(GatewayNavSyncTest, AbortEndsTheRunAsFailed) {
  add("A", 10);
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_SEND);
  GW_SYNC_vTick();
  T_GATEWAY_NAV_vAbortLocalSync();
  const auto log = texts(pump());
  EXPECT_EQ(count(log, "write 369 #53"), 0u);
  EXPECT_EQ(m_box.feedback, std::vector<std::string>{"Ravendor Sync Failed--Participation Cancelled"});
  EXPECT_EQ(m_box.nEnded, 1);
  EXPECT_EQ(sgnc(), 5u);
}

// A received route that finds no free slot fails the run instead of passing for success.
TEST_F(GatewayNavSyncTest, RouteWithoutRoomFailsTheReceive) {
  const U16 p = add("P", 10);
  for (U32 i = 0; i < NAV_ROUTES && addRoute(("R" + std::to_string(i)).c_str(), {p}) != NAV_LINK_NONE; ++i) {
  }
  ASSERT_EQ(T_NAV_u16FindAvailableRoute(FALSE), NAV_LINK_NONE);
  ROUTE r{};
  r.u32DateTime = 77;
  std::memcpy(r.sName, "NEW", 3);
  ROUTE_MULTI_MESSAGE m;
  GW_NAV_vStartRoute(&m, GW_ROUTE_PLAIN, FALSE, nullptr, &r);
  std::vector<U16> head(GW_NAV_HEADER_REGISTERS);
  GW_NAV_nBuildRoutePart(&m, GW_ROUTE_PLAIN, head.data());
  m_box.held = {0, 1};
  m_box.waypoints[GW_NAV_WIN_SYNC_ROUTE + 32] = head;
  m_box.waypoints[GW_NAV_WIN_SYNC_ROUTE + 32 + 1] = std::vector<U16>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  T_GATEWAY_NAV_vSendStartSync(TRUE, FALSE, GATEWAY_RECEIVE);
  pump();
  EXPECT_EQ(m_box.feedback, std::vector<std::string>{"Ravendor Sync Failed--Participation Cancelled"});
  EXPECT_EQ(m_box.nEnded, 1);
}

// 120 slots in use are read as 50, 50 and 20 registers, for tracking flags and hashes alike; in a full send a
// box waypoint this unit did not write (8) is deleted by writing its slot number, one it wrote (1) stays.
TEST_F(GatewayNavSyncTest, ListsAreReadInChunksOfFifty) {
  m_box.slots = {120, 0};
  m_box.regs[0x5000 + 0] = TRACK_HELD;
  m_box.regs[0x5000 + 119] = TRACK_HELD;
  m_box.regs[0x5000 + 5] = TRACK_WRITTEN;
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_SEND);
  auto log = texts(pump());
  EXPECT_EQ(count(log, "read 20480 50 #20") + count(log, "read 20530 50 #20") + count(log, "read 20580 20 #20"), 3u);
  EXPECT_EQ(count(log, "write 12288=0 #22"), 1u);
  EXPECT_EQ(count(log, "write 12407=119 #22"), 1u);
  EXPECT_EQ(count(log, "write 12293=5 #22"), 0u);

  m_box = Box{};
  m_box.slots = {120, 0};
  add("A", 10);
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_HASH_COMPARE);
  log = texts(pump());
  EXPECT_EQ(count(log, "read 24576 50 #27") + count(log, "read 24626 50 #27") + count(log, "read 24676 20 #27"), 3u);
}

// Hashes 0 and 0xFFFF are empty slots, a matched hash clears both sides (two link slots may match one own item),
// and a free own slot below the highest used one is no item.
TEST_F(GatewayNavSyncTest, HashComparisonCountsOnlyRealItems) {
  const U16 a = add("A", 10), b = add("B", 20);
  add("C", 30);
  T_NAV_vRemoveWaypoint(b, FALSE);
  const U16 h = T_NAV_TWR_pu16GetWaypointsHash()[a];
  m_box.slots = {5, 0};
  for (U16 i = 0; i < 5; ++i) m_box.regs[0x6000 + i] = std::vector<U16>{0, 0xFFFF, h, h, 0x1234}[i];
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_HASH_COMPARE);
  pump();
  const GW_SYNC_UNIQUE u = T_GATEWAY_NAV_tUniqueCounts();
  EXPECT_EQ(u.s16UnitWypts, 1);      // C only; B's freed slot is no item
  EXPECT_EQ(u.s16RavendorWypts, 1);  // 0x1234 only
  EXPECT_EQ(u.s16UnitRtes, 0);
  EXPECT_FALSE(T_GATEWAY_NAV_bLocalSyncInProgress());
}

// In a tracked sync a waypoint the other unit deleted is removed here, unless a saved route uses it: then it is
// locked and counted.
TEST_F(GatewayNavSyncTest, TrackedDeleteLocksAWaypointARouteUses) {
  const U16 used = add("USED", 10), lone = add("LONE", 20);
  addRoute("KEEP", {used}, true);
  m_box.slots = {2, 0};
  m_box.regs[0x5000] = TRACK_DELETED;
  m_box.regs[0x5001] = TRACK_DELETED;
  for (U16 s : {used, lone}) {
    std::vector<U16> regs(GW_NAV_WAYPOINT_REGISTERS);
    GW_NAV_vPutWaypoint(regs.data(), T_NAV_pGetWaypoint(s));
    m_box.waypoints[static_cast<U16>(0x3000 + (s == used ? 0 : 1))] = regs;
  }
  T_GATEWAY_NAV_vSendStartSync(FALSE, TRUE, GATEWAY_TRACKED_SYNC);
  pump();
  const RAVENDOR_SYNC_RESULTS t = results();
  EXPECT_EQ(t.u16UnitWayptLocks, 1);
  EXPECT_EQ(t.u16UnitWayptDels, 1);
  EXPECT_TRUE(T_NAV_pGetWaypoint(used)->bWpNotShared);
  EXPECT_EQ(T_NAV_pGetWaypoint(lone)->u8Status, WP_STATUS_FREE);
}

// A bulk add while not taking part frees both lists and nulls the caller's pointers; with nothing to add no run.
TEST_F(GatewayNavSyncTest, BulkAddWithoutParticipationFreesTheLists) {
  struct Case {
    bool bParticipating;
    U16 u16Waypoints;
  } kCases[] = {{false, 3}, {true, 0}};
  for (const Case &c : kCases) {
    GATEWAY_NAV_vSetParticipatingForTest(c.bParticipating ? TRUE : FALSE);
    U8 *pu8W = static_cast<U8 *>(H_MEMORY_pvCalloc(NAV_WAYPOINT_SLOTS, 1));
    U8 *pu8R = static_cast<U8 *>(H_MEMORY_pvCalloc(NAV_ROUTES, 1));
    T_GATEWAY_NAV_vStartBulkAdd(c.u16Waypoints, &pu8W, 0, &pu8R);
    EXPECT_EQ(pu8W, nullptr);
    EXPECT_EQ(pu8R, nullptr);
    EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "");
  }
}

// A newly locked route of 13 points leaves the box as a deleted-route message of parts 0 to 4.
TEST_F(GatewayNavSyncTest, NewlyLockedRouteIsDeletedPartByPart) {
  std::vector<U16> pts;
  for (int i = 0; i < 13; ++i) pts.push_back(add(("P" + std::to_string(i)).c_str(), 100 * i));
  ROUTE r{};
  r.u32DateTime = 5;
  std::memcpy(r.sName, "LONG", 4);
  for (U16 p : pts) r.anWaypoint[r.nCount++] = p;
  r.bRtNotShared = 1;
  const U16 slot = T_NAV_u16RouteAdd(&r);
  auto *pu8 = static_cast<U8 *>(H_MEMORY_pvCalloc(slot + 1, 1));
  pu8[slot] = SYNC_FLAG_DELETE;
  T_GATEWAY_NAV_vStartBulkRouteShare(static_cast<U16>(slot + 1), pu8);
  std::vector<std::string> parts;
  for (const std::string &s : texts(pump())) {
    if (s.find("#66") != std::string::npos) parts.push_back(s);
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"write 496 #66", "write 497 #66", "write 498 #66", "write 499 #66",
                                             "write 500 #66"}));
}

// Deleting the shared data while navigating shows the cancel note and changes nothing; otherwise it asks first.
TEST_F(GatewayNavSyncTest, DeleteSharedDuringNavigationIsCancelled) {
  const U16 a = add("A", 10);
  for (bool bNavigating : {true, false}) {
    SCOPED_TRACE(bNavigating);
    H_DATABASE_bUpdateEverythingU32(FCID("INIP"), bNavigating ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    NAV_ALARM_vResetForTest();
    T_NAV_CONF_vReset();
    T_GATEWAY_NAV_vDeleteSharedNavData();
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest().find("cannot be deleted") != std::string::npos, bNavigating);
    EXPECT_EQ(NAV_CONF_vQueued().size(), bNavigating ? 0u : 1u);
    EXPECT_EQ(T_NAV_pGetWaypoint(a)->u8Status, WP_STATUS_NORMAL);
    EXPECT_EQ(sgnc(), 5u);
  }
  T_NAV_CONF_vReset();
  H_DATABASE_vDeleteEntry(FCID("INIP"));
}

// The pure comparison: a chunk past the list's end is ignored, a hash found beyond the own list clears only the
// link byte.
// A full merge against the link-box twin, whose other endpoint plays the linked unit: what the hash comparison
// counts before the run, and afterwards both stores hold the same shared waypoints and routes.
class GatewayNavSyncTwinTest : public GatewayNavSyncTest {
 protected:
  void SetUp() override {
    GatewayNavSyncTest::SetUp();
    if (!Slave::bAvailable()) GTEST_SKIP() << "pymodbus is not installed";
    ASSERT_TRUE(m_twin.ready()) << m_twin.out();
    for (int i = 0; i < 2; ++i) {
      m_apEndpoint[i] = std::make_unique<LinkBoxPeer>(m_twin.pty(i));
      ASSERT_TRUE(m_apEndpoint[i]->ready());
    }
  }
  // Every request of the run answered by the twin at this unit's endpoint.
  void respond(const Request &r) override {
    if (r.bWrite) {
      m_apEndpoint[0]->writeRegisters(r.u16First, r.values);
      GW_SYNC_vReplyForTest(r.u32Code, {});
    } else {
      GW_SYNC_vReplyForTest(r.u32Code, m_apEndpoint[0]->readRegisters(r.u16First, r.values[0]));
    }
  }
  // A route item written through an endpoint part by part, as the task's item path builds it from the routes.
  void writeRouteItem(int nEndpoint, U32 u32DataId, const std::vector<ROUTE> &routes) {
    GW_ROUTE_TRANSFER t;
    ROUTE_MULTI_MESSAGE m;
    ASSERT_TRUE(GW_NAV_bRouteTransfer(u32DataId, &t));
    ASSERT_TRUE(GW_NAV_bStartRouteItem(&m, u32DataId, routes.data(), static_cast<U32>(routes.size() * sizeof(ROUTE))));
    do {
      U16 au16[GW_NAV_DOUBLE_HEADER_REGISTERS + GW_NAV_POINTS_PER_PART * GW_NAV_WAYPOINT_REGISTERS];
      const int nCount = GW_NAV_nBuildRoutePart(&m, t.eKind, au16);
      m_apEndpoint[nEndpoint]->writeRegisters(static_cast<U16>(t.u16Window + m.u16Message_Number),
                                              std::vector<U16>(au16, au16 + nCount));
    } while (!GW_NAV_bAdvanceRoute(&m, t.eKind));
  }
  // Shared waypoints by hash and routes by name with the names of their points, of this unit's store.
  static LinkSharedSet own() {
    LinkSharedSet t;
    for (U16 s = 0; s < T_NAV_TWR_u16GetMaxUsedWaypoint(); ++s) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(s);
      if (p != nullptr && p->u8Status == WP_STATUS_NORMAL && !p->bWpNotShared) t.waypoints.insert(T_NAV_TWR_u16HashWaypoint(p));
    }
    for (U16 s = 0; s < T_NAV_TWR_u16GetMaxUsedRoute(); ++s) {
      const ROUTE *p = T_NAV_pGetRoute(s);
      if (p == nullptr || p->bRtNotShared || GW_NAV_u16Points(p->nCount) == 0) continue;
      std::vector<std::string> &points = t.routes[LINK_name(p->sName, sizeof p->sName)];
      for (U16 i = 0; i < GW_NAV_u16Points(p->nCount); ++i) {
        points.push_back(LINK_name(T_NAV_pGetWaypoint(p->anWaypoint[i])->sName, sizeof(WAYPOINT::sName)));
      }
    }
    return t;
  }

  LinkBoxTwin m_twin;
  std::unique_ptr<LinkBoxPeer> m_apEndpoint[2];
};

TEST_F(GatewayNavSyncTwinTest, AFullMergeLeavesBothStoresHoldingTheSameSharedSet) {
  // This unit: 20 shared waypoints and 3 routes over them. The other: 10 waypoints, 4 of them equal to this unit's
  // first four, and 2 routes.
  std::vector<U16> mine;
  for (int i = 0; i < 20; ++i) mine.push_back(add(("MINE" + std::to_string(i)).c_str(), 100 * i));
  addRoute("NORTH", {mine[0], mine[1], mine[2]});
  addRoute("LONG", {mine[3], mine[4], mine[5], mine[6], mine[7], mine[8], mine[9], mine[10]});
  addRoute("SOUTH", {mine[11], mine[0]});
  std::vector<WAYPOINT> theirs;
  for (int i = 0; i < 4; ++i) theirs.push_back(*T_NAV_pGetWaypoint(mine[i]));
  for (int i = 0; i < 6; ++i) theirs.push_back(waypoint(("THEIRS" + std::to_string(i)).c_str(), 5000 + i, 30));
  for (const WAYPOINT &w : theirs) m_apEndpoint[1]->writeWaypoint(w);
  m_apEndpoint[1]->writeRoute("BAY", {theirs[4], theirs[5], theirs[0]});
  m_apEndpoint[1]->writeRoute("CREEK", {theirs[6], theirs[7], theirs[8], theirs[9]});

  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_HASH_COMPARE);
  pump();
  const GW_SYNC_UNIQUE u = T_GATEWAY_NAV_tUniqueCounts();
  EXPECT_EQ(u.s16UnitWypts, 16);
  EXPECT_EQ(u.s16RavendorWypts, 6);
  EXPECT_EQ(u.s16UnitRtes, 3);
  EXPECT_EQ(u.s16RavendorRtes, 2);

  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_BOTH);
  pump();
  ASSERT_FALSE(HasFailure()) << m_twin.out();
  EXPECT_FALSE(T_GATEWAY_NAV_bLocalSyncInProgress());
  EXPECT_TRUE(m_box.feedback.empty());
  const RAVENDOR_SYNC_RESULTS t = results();
  EXPECT_EQ(t.u16UnitWayptAdds, 6);
  EXPECT_EQ(t.u16UnitRouteAdds, 2);
  EXPECT_EQ(t.u16RavendorWayptAdds, 16);
  EXPECT_EQ(t.u16RavendorRouteAdds, 3);
  EXPECT_EQ(t.u16UnitWayptDels + t.u16RavendorWayptDels + t.u16UnitRouteDels + t.u16RavendorRouteDels, 0);
  EXPECT_EQ(sgnc(), 0u);
  const LinkSharedSet here = own(), there = m_apEndpoint[1]->store();
  EXPECT_EQ(here.waypoints.size(), 26u);
  EXPECT_EQ(here.waypoints, there.waypoints);
  EXPECT_EQ(here.routes.size(), 5u);
  EXPECT_EQ(here.routes, there.routes);
}

// What tracking recorded stays in the box for the other unit's tracked sync until that sync drops it (377 := 3):
// a full send here with the other unit off line drops its own records at once; the other unit's run (a new
// waypoint, a deleted one in the highest slot, a renamed route), which asks for a tracked sync and closes its
// view, is then taken over here, and both stores agree.
TEST_F(GatewayNavSyncTwinTest, TrackedChangesWaitInTheBoxUntilTheTrackedSyncDropsThem) {
  const U16 p0 = add("P0", 10), p1 = add("P1", 20), p2 = add("P2", 30);
  const U16 route = addRoute("OLD", {p0, p1});
  m_apEndpoint[1]->writeWaypoint(waypoint("FOREIGN", 99, 30));
  T_GATEWAY_NAV_vSendStartSync(TRUE, TRUE, GATEWAY_SEND);
  std::vector<std::string> log = texts(pump());
  ASSERT_FALSE(HasFailure()) << m_twin.out();
  EXPECT_EQ(count(log, "write 12288=0 #22"), 1u);  // the foreign waypoint, box slot 0, deleted
  EXPECT_EQ(log.back(), "write 377=3 #24");
  LinkBoxEndpoint &other = *m_apEndpoint[1];
  EXPECT_EQ(other.readRegisters(56, 1)[0], 4);
  EXPECT_EQ(other.readRegisters(0x5000, 4), (std::vector<U16>{TRACK_EMPTY, TRACK_HELD, TRACK_HELD, TRACK_HELD}));
  EXPECT_EQ(other.readRegisters(0x3000, GW_NAV_WAYPOINT_REGISTERS), std::vector<U16>(GW_NAV_WAYPOINT_REGISTERS, 0));

  // The other unit's full run: P2 (box slot 3) deleted, W new, OLD renamed.
  other.writeRegisters(GW_NAV_REG_SYNC_COMMAND, {NDC_START_SYNC_TRACKING});
  const WAYPOINT w = waypoint("W", 40, 30);
  m_apEndpoint[1]->writeWaypoint(w);
  std::vector<U16> gone(GW_NAV_WAYPOINT_REGISTERS);
  GW_NAV_vPutWaypoint(gone.data(), T_NAV_pGetWaypoint(p2));
  gone.insert(gone.end(), {3, 0});
  other.writeRegisters(371, gone);
  ROUTE renamed = *T_NAV_pGetRoute(route);
  std::memcpy(renamed.sName, "NEW", 4);
  writeRouteItem(1, GW_RT_Edit_Route, {*T_NAV_pGetRoute(route), renamed});
  for (U16 u16 : {NDC_STOP_SYNC_TRACKING, NDC_START_REMOTE_TRACKED_SYNC, NDC_CANCEL_SYNC_VIEW}) {
    other.writeRegisters(GW_NAV_REG_SYNC_COMMAND, {u16});
  }
  EXPECT_EQ(other.readRegisters(56, 2), (std::vector<U16>{4, 2}));  // the freed slots still in use

  T_GATEWAY_NAV_vSendStartSync(FALSE, TRUE, GATEWAY_TRACKED_SYNC);
  log = texts(pump());
  ASSERT_FALSE(HasFailure()) << m_twin.out();
  EXPECT_EQ(log.back(), "write 377=3 #24");
  const RAVENDOR_SYNC_RESULTS t = results();
  EXPECT_EQ(t.u16UnitWayptAdds, 1);
  EXPECT_EQ(t.u16UnitWayptDels, 1);
  EXPECT_EQ(t.u16UnitRouteAdds, 1);
  EXPECT_EQ(t.u16UnitRouteDels, 1);
  const LinkSharedSet here = own(), there = m_apEndpoint[1]->store();
  EXPECT_EQ(here.waypoints.size(), 3u);
  EXPECT_EQ(here.waypoints, there.waypoints);
  EXPECT_EQ(here.routes, (std::map<std::string, std::vector<std::string>>{{"NEW", {"P0", "P1"}}}));
  EXPECT_EQ(here.routes, there.routes);
  EXPECT_EQ(other.readRegisters(56, 2), (std::vector<U16>{3, 2}));
  EXPECT_EQ(other.readRegisters(0x5000, 3), std::vector<U16>(3, TRACK_HELD));
  EXPECT_EQ(other.readRegisters(0x5F00, 2), (std::vector<U16>{TRACK_EMPTY, TRACK_HELD}));
}

TEST(GatewayNavTrackedTest, CompareHashesAndChunks) {
  struct Chunk {
    U16 u16Cursor, u16Length;
    int nExpected;
  } kChunks[] = {{0, 120, 50}, {100, 120, 20}, {120, 120, 0}, {0, 0, 0}};
  for (const Chunk &c : kChunks) EXPECT_EQ(GW_TRACK_nChunk(c.u16Cursor, c.u16Length), c.nExpected);
  U8 own[3] = {1, 1, 1}, link[4] = {1, 1, 1, 1};
  const U16 hashes[4] = {7, 9, 0xFFFF, 8};
  GW_TRACK_vCompareHashes(hashes, 4, 0, [](U16 h) -> U16 { return h == 7 ? 1 : h == 9 ? 5 : 0xFFFF; }, own, 3, link, 4);
  EXPECT_EQ(std::vector<U8>(own, own + 3), (std::vector<U8>{1, 0, 1}));
  EXPECT_EQ(std::vector<U8>(link, link + 4), (std::vector<U8>{0, 0, 0, 1}));
  EXPECT_EQ(GW_TRACK_s16Remaining(own, 3), 2);
}

}  // namespace
