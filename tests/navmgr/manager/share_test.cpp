// Share, lock, show and hide: conversions of one item, the multi-select done steps with their bulk report, and the
// "Select All and. . ." walks. The busy notice and the walks wait on the kernel clock, so every operation runs as a
// task while the test clock follows its sleeps.
#include <gtest/gtest.h>

#include <memory>

#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_bulk.h"
#include "kernel/tick.h"
#include "manager_fixture.h"
#include "nav_link_recorder.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_task.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/sharing/nav_sharing.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/manager/nav_group_share.h"
#include "navmgr/manager/nav_group_visible.h"
#include "run_apart.h"
#include "task_runner.h"

namespace {

TEST_RUN_APART(ShareTest);
class ShareTest : public ManagerTest {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    if (!m_link) m_link = std::make_unique<NavLinkRecorder>(false);
    // Bulk changes reach the link only while this unit takes part.
    GATEWAY_NAV_vSetParticipatingForTest(TRUE);
    GW_SYNC_vResetForTest();
    linkCalls();
  }
  void TearDown() override {
    m_link.reset();
    ManagerTest::TearDown();
  }

  // Runs the operation as a task; the kernel-clock milliseconds it waited.
  static U64 run(void (*pfn)(U32)) {
    const U64 u64Before = L_CLOCK_qwGetTimeInMillis();
    TEST_vRunAsTaskWithClock<TEST_TASK_C>([pfn] { pfn(0); });
    return L_CLOCK_qwGetTimeInMillis() - u64Before;
  }
  static void select(const std::vector<std::pair<U16, U16>> &entries) {
    s().s_GroupMgrMode = MODE_MULTI_SELECT;
    s().s_u16SelectedCount = static_cast<U16>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      s().s_u16SelectedIDs[i] = entries[i].first;
      s().s_u16SelectedIDParents[i] = entries[i].second;
      s().s_u16SelectedIDGrandparents[i] = 0xFFFF;
    }
  }
  static U16 addLocked(U16 group, const char *pcName, S32 x = 0) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.bWpNotShared = 1;
    w.u8Icon = 5;
    w.u32DateTime = 1700000000;
    w.pt = POINT{x, 5000000};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    const U16 link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    EXPECT_NE(link, 0xFFFF) << pcName;
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link));
    }
    return link;
  }
  // The links of a group's body chain, in order.
  static std::vector<U16> members(U16 group) {
    std::vector<U16> links;
    const GROUP_HEADER *h = NAV_GROUP_pGroup(group);
    for (U16 body = h != nullptr ? h->u16FirstBodyIndex : 0xFFFF; body != 0xFFFF && links.size() < 3000;) {
      const GROUP_SLOT *p = T_NAV_pGetGroupSlot(body);
      if (p == nullptr || p->tBody.u8Status != WP_STATUS_GROUP_BODY) break;
      for (U16 v : p->tBody.u16Item) {
        if (v != 0xFFFF) links.push_back(v);
      }
      body = p->tBody.u16NextIndex;
    }
    return links;
  }
  static bool linked(U16 group, U16 link) {
    const auto m = members(group);
    return std::find(m.begin(), m.end(), link) != m.end();
  }
  static const WAYPOINT *waypoint(U16 link) { return NAV_GROUP_pWaypoint(link); }
  // What went to the unit link since the last call: the bulk operations in order, then the items of the
  // nav-data mailbox in order, then one "offline change" per change counted in "SGNC" (set back to 0).
  std::vector<std::string> linkCalls() {
    std::vector<std::string> out;
    for (const std::string &c : TEST_takeCalls()) {
      if (c.rfind("T_GATEWAY_", 0) == 0) out.push_back(c);
    }
    for (const std::string &c : m_link->take()) out.push_back(c);
    for (U32 n = H_DATABASE_u32ValidOr(FCID("SGNC"), 0); n > 0; --n) out.push_back("offline change");
    H_DATABASE_bUpdateEverythingU32(FCID("SGNC"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    return out;
  }
  std::unique_ptr<NavLinkRecorder> m_link;
  static size_t count(const std::vector<std::string> &calls, const std::string &c) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), c));
  }
  // The own slot of the waypoint with that name and state, 0xFFFF when none.
  static U16 find(const char *pcName, bool bLocked) {
    for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT *w = waypoint(i);
      if (w != nullptr && std::strncmp(w->sName, pcName, sizeof w->sName) == 0 && (w->bWpNotShared != 0) == bLocked) {
        return i;
      }
    }
    return 0xFFFF;
  }
};

// The twin is reused: the locked record goes, nothing is added and no slot is flagged, so nothing is reported.
TEST_F(ShareTest, SharingALockedWaypointWithASharedTwinRelinksToTheTwin) {
  const U16 twin = addWaypoint(0xFFFF, "TWIN");
  const U16 locked = addLocked(root, "TWIN");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(addGroup(root, "KEEP"), twin));
  linkCalls();
  select({{locked, root}});

  EXPECT_EQ(run(T_NAV_GROUP_vShareSelectedItems), 1000u);  // the busy notice only

  EXPECT_TRUE(linked(root, twin));
  EXPECT_FALSE(linked(root, locked));
  EXPECT_EQ(waypoint(locked), nullptr);
  EXPECT_EQ(find("TWIN", true), 0xFFFF);
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "");
  const auto calls = linkCalls();
  EXPECT_EQ(count(calls, "offline change"), 0u);
  EXPECT_TRUE(U_RAVENDOR_bSingleSendEnabled());  // on again after the bulk change
  EXPECT_EQ(s().s_u16SelectedCount, 0);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
}

// Without a twin the shared record is added and its slot reported once: the list ends at that slot.
TEST_F(ShareTest, SharingWithoutATwinAddsTheRecordAndReportsItsSlot) {
  addWaypoint(root, "A");
  const U16 locked = addLocked(root, "L");
  linkCalls();
  select({{locked, root}});
  run(T_NAV_GROUP_vShareSelectedItems);
  const U16 shared = find("L", false);
  ASSERT_NE(shared, 0xFFFF);
  EXPECT_TRUE(linked(root, shared));
  EXPECT_EQ(waypoint(locked), nullptr);
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "mode 6 routes 0 waypoints " + std::to_string(shared + 1) + " " +
                                                   std::to_string(shared) + "=1");
  const auto calls = linkCalls();
  EXPECT_EQ(count(calls, "offline change"), 1u);
  // The storage update goes out with the hand-over.
  EXPECT_EQ(count(calls, "GW_ND_Storage_Update"), 1u) << testing::PrintToString(calls);
}

// Locking a route makes locked copies of its shared points; the route list carries 2 at the new route only when
// the shared route is really gone (here: unless another group still links it).
TEST_F(ShareTest, LockingARouteReportsItOnlyWhenTheSharedRouteIsGone) {
  for (bool bLinkedElsewhere : {false, true}) {
    SCOPED_TRACE(bLinkedElsewhere ? "linked elsewhere" : "linked once");
    SetUp();
    const U16 a = addWaypoint(root, "A", 0), b = addWaypoint(0xFFFF, "B", 100);
    const U16 route = addRoute(root, "R", {a, b});
    if (bLinkedElsewhere) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(addGroup(root, "OTHER"), route));
    }
    select({{route, root}});
    run(T_NAV_GROUP_vNoShareSelectedItems);

    const auto m = members(root);
    const auto it = std::find_if(m.begin(), m.end(), [](U16 v) { return NAV_GROUP_pRoute(v) != nullptr && NAV_GROUP_pRoute(v)->bRtNotShared; });
    ASSERT_NE(it, m.end());
    const U16 lockedRoute = *it;
    const ROUTE *r = NAV_GROUP_pRoute(lockedRoute);
    ASSERT_EQ(r->nCount, 2u);
    EXPECT_EQ(r->anWaypoint[0], find("A", true));
    EXPECT_EQ(r->anWaypoint[1], find("B", true));
    EXPECT_FALSE(linked(root, route));
    EXPECT_EQ(NAV_GROUP_pRoute(route) != nullptr, bLinkedElsewhere);
    const U32 nIndex = lockedRoute & 0x7FF;
    EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "mode 6 routes " + std::to_string(nIndex + 1) +
                                                     (bLinkedElsewhere ? "" : " " + std::to_string(nIndex) + "=2") +
                                                     " waypoints 0");
    EXPECT_EQ(count(linkCalls(), "offline change"), bLinkedElsewhere ? 0u : 1u);
  }
}

// Sharing a locked route with locked points: the shared copies of the points and the route are reported in one
// transfer, each list as long as its highest changed index + 1.
TEST_F(ShareTest, SharingARouteReportsRouteAndNewPointsInOneTransfer) {
  const U16 a = addLocked(0xFFFF, "A", 0), b = addLocked(0xFFFF, "B", 100);
  ROUTE rec{};
  rec.nCount = 2;
  rec.bRtNotShared = 1;
  rec.u32DateTime = 1700000000;
  std::memcpy(rec.sName, "LR", 2);
  rec.anWaypoint[0] = a, rec.anWaypoint[1] = b;
  const U16 route = static_cast<U16>(NAV_LINK_ROUTE | T_NAV_u16RouteAdd(&rec));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, route));
  linkCalls();
  select({{route, root}});
  run(T_NAV_GROUP_vShareSelectedItems);
  const U16 sa = find("A", false), sb = find("B", false);
  ASSERT_NE(sa, 0xFFFF);
  ASSERT_NE(sb, 0xFFFF);
  const auto m = members(root);
  ASSERT_EQ(m.size(), 1u);
  const U32 nIndex = m[0] & 0x7FF;
  EXPECT_FALSE(NAV_GROUP_pRoute(m[0])->bRtNotShared);
  const U16 hi = std::max(sa, sb), lo = std::min(sa, sb);
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(),
            "mode 6 routes " + std::to_string(nIndex + 1) + " " + std::to_string(nIndex) + "=1 waypoints " +
                std::to_string(hi + 1) + " " + std::to_string(lo) + "=1 " + std::to_string(hi) + "=1");
  const auto calls = linkCalls();
  EXPECT_EQ(count(calls, "offline change"), 3u);
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "");  // one hand-over only
}

// The done step holds the store lock through its work although the key handler calls it without the lock.
TEST_F(ShareTest, TheMultiSelectWorkHoldsTheStoreLock) {
  const U16 a = addLocked(0xFFFF, "A");
  ROUTE rec{};
  rec.nCount = 1;
  rec.bRtNotShared = 1;
  rec.u32DateTime = 1700000000;
  std::memcpy(rec.sName, "LR", 2);
  rec.anWaypoint[0] = a;
  const U16 route = static_cast<U16>(NAV_LINK_ROUTE | T_NAV_u16RouteAdd(&rec));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, route));
  static std::atomic<TASK> s_owner{-1};
  s_owner = -1;
  // The shared copy of the route's point is added in the middle of the conversion; its report to the peers
  // shows who holds the store then (single sends to the unit link are off during the conversion).
  NAV_vSetPeerCallbackForTest([](U32, U16, U16, const WAYPOINT *, NAV_NETWORK_OP) {
    if (s_owner.load() == -1) s_owner = L_MUTEX_GetOwnerTaskID(RES_NAV_DATA);
  }, 0);
  select({{route, root}});
  run(T_NAV_GROUP_vShareSelectedItems);
  EXPECT_EQ(s_owner.load(), TEST_TASK_C);
  EXPECT_NE(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), TEST_TASK_C);  // given back
}

// No free slot: the loop or walk stops at that entry, the note shows for 5 ticks and the 3 s wait comes only
// while the unit takes part in link sharing; the report still runs.
TEST_F(ShareTest, OutOfRoomStopsAtTheEntryAndWaitsOnlyWhenParticipating) {
  const U16 first = addLocked(root, "FIRST"), second = addLocked(root, "SECOND");
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  const struct {
    const char *pcWhat;
    void (*pfn)(U32);
    BOOLEAN bParticipating;
    U64 u64Waited;
  } kCases[] = {
      {"multi-select, alone", T_NAV_GROUP_vShareSelectedItems, FALSE, 1000},
      {"multi-select, participating", T_NAV_GROUP_vShareSelectedItems, TRUE, 4000},
      {"whole tree, participating", T_NAV_GROUP_vSelectAllAndShare, TRUE, 1000 + 3 + 3000},  // 3 ms before FIRST
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcWhat);
    // Every free slot taken by waypoints linked nowhere (the collection after each run frees them again); the
    // shared part first, which is all the multi-select share can use.
    WAYPOINT filler{};
    filler.u8Status = WP_STATUS_NORMAL;
    filler.u32DateTime = 1600000000;
    for (S32 i = 0; T_NAV_u16WaypointAdd(&filler, FALSE, FALSE) != 0xFFFF; ++i) filler.pt.x = i + 1;
    // The walk switches the shared/locked separator off: the locked part and the slots between are filled too.
    filler.bWpNotShared = 1;
    for (S32 i = 0; T_NAV_u16WaypointAdd(&filler, FALSE, FALSE) != 0xFFFF; ++i) filler.pt.y = i + 1;
    T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    for (S32 i = 0; T_NAV_u16WaypointAdd(&filler, FALSE, FALSE) != 0xFFFF; ++i) filler.pt.x = -i - 1;
    T_NAV_TWR_bDisableShareLockSeperator(FALSE);
    NAV_ALARM_vResetForTest();
    GATEWAY_NAV_vSetParticipatingForTest(c.bParticipating);
    linkCalls();
    select({{first, root}, {second, root}});
    EXPECT_EQ(run(c.pfn), c.u64Waited);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Out of waypoint/route memory.");
    EXPECT_EQ(NAV_ALARM_s32NoteCountdownForTest(), 5);
    while (void *pv = L_MBOX_Receive(M_DUMMY)) H_MEMORY_vDumpMail(pv);
    EXPECT_TRUE(linked(root, first));
    EXPECT_TRUE(linked(root, second));
    EXPECT_TRUE(waypoint(first)->bWpNotShared);
    linkCalls();
    EXPECT_TRUE(U_RAVENDOR_bSingleSendEnabled());
  }
}

// "Select All and. . ." "Lock": every direct member converted after a 3 ms pause, a man-overboard waypoint kept
// with a refused click, and the linked unit's shared data deleted as a whole.
TEST_F(ShareTest, SelectAllLockConvertsTheRootsMembersAndDeletesAllOnTheLink) {
  const U16 a = addWaypoint(root, "A", 0);
  const U16 group = addGroup(root, "G");
  const U16 inGroup = addWaypoint(group, "IN", 50);
  const U16 mob = addWaypoint(root, "MOB", 100);
  T_NAV_pGetWaypoint(mob)->u8Status = WP_STATUS_MOB;
  addRoute(root, "R", {a});
  linkCalls();
  clicks();

  // Busy notice, then 3 ms before each of A, G and R, none before the skipped man-overboard waypoint; the root
  // keeps its locked members in a chain after the shared one, where the walk meets the three copies again.
  EXPECT_EQ(run(T_NAV_GROUP_vSelectAllAndLock), 1000u + 6 * 3);

  EXPECT_EQ(clicks(), "bad");
  EXPECT_FALSE(waypoint(mob)->bWpNotShared);
  EXPECT_TRUE(linked(root, mob));
  for (U16 v : members(root)) {
    if (v == mob) continue;
    if (const WAYPOINT *w = waypoint(v)) {
      EXPECT_TRUE(w->bWpNotShared) << v;
    }
    if (const GROUP_HEADER *g = NAV_GROUP_pGroup(v)) {
      EXPECT_TRUE(g->bWpNotShared);
      for (U16 inner : members(v)) EXPECT_TRUE(waypoint(inner)->bWpNotShared);
    }
    if (const ROUTE *r = NAV_GROUP_pRoute(v)) {
      EXPECT_TRUE(r->bRtNotShared);
    }
  }
  EXPECT_EQ(NAV_GROUP_pGroup(group), nullptr);  // the shared group went at the collection
  EXPECT_EQ(waypoint(inGroup), nullptr);
  const auto calls = linkCalls();
  EXPECT_TRUE(U_RAVENDOR_bSingleSendEnabled());
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(), "mode 7");
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
}

// "Select All and. . ." "Share": the lists are built from the whole store, not from what this walk changed.
TEST_F(ShareTest, SelectAllShareHandsListsBuiltFromTheWholeStore) {
  const U16 a = addWaypoint(root, "A", 0);
  const U16 locked = addLocked(root, "L", 10);
  const U16 loneRoute = addRoute(root, "R", {a});
  linkCalls();
  run(T_NAV_GROUP_vSelectAllAndShare);
  const U16 sl = find("L", false);
  ASSERT_NE(sl, 0xFFFF);
  EXPECT_EQ(waypoint(locked), nullptr);
  std::vector<U16> shared = {a, sl};
  std::sort(shared.begin(), shared.end());
  const U32 nRoute = loneRoute & 0x7FF;
  const U16 nWaypoints = T_NAV_TWR_u16GetMaxUsedWaypoint();
  EXPECT_EQ(GW_SYNC_sTakeHandOverForTest(),
            "mode 6 routes " + std::to_string(nRoute + 1) + " " + std::to_string(nRoute) + "=1 waypoints " +
                std::to_string(nWaypoints) + " " + std::to_string(shared[0]) + "=1 " + std::to_string(shared[1]) + "=1");
  EXPECT_EQ(count(linkCalls(), "offline change"), 3u);
}

// "Select All and. . ." "Hide" hides the root's direct members only, without pauses; the visible-group table
// then hides everything below a hidden group.
TEST_F(ShareTest, SelectAllHideHidesTheDirectMembersOnly) {
  const U16 a = addWaypoint(root, "A");
  const U16 group = addGroup(root, "G");
  const U16 inGroup = addWaypoint(group, "IN");
  const U16 point = addWaypoint(0xFFFF, "P");
  const U16 route = addRoute(root, "R", {point});
  const U16 track = addTrack(root, 3, "T", POINT{0, 0}, POINT{0, 0}, POINT{10, 10});
  const U16 path = addWendrix(root, 4, "W", POINT{0, 0}, POINT{10, 10});
  T_NAV_vSetTrackVisibility(3, TRUE);
  linkCalls();

  EXPECT_EQ(run(T_NAV_GROUP_vSelectAllAndHide), 1000u);

  EXPECT_TRUE(waypoint(a)->bHide);
  EXPECT_TRUE(NAV_GROUP_pGroup(group)->bHide);
  EXPECT_FALSE(waypoint(inGroup)->bHide);
  EXPECT_TRUE(NAV_GROUP_pRoute(route)->bHide);
  EXPECT_FALSE(waypoint(point)->bHide);
  EXPECT_FALSE(T_NAV_bGetTrackVisibility(track & 0x3F));
  EXPECT_FALSE(T_NAV_bGetWendrixVisibility(path & 0x3F));
  const auto hidden = linkCalls();
  EXPECT_TRUE(hidden.empty()) << testing::PrintToString(hidden);  // single sends are off during the walk
  EXPECT_TRUE(U_RAVENDOR_bSingleSendEnabled());
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  for (U16 v : {a, inGroup, point}) EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(v)) << v;

  run(T_NAV_GROUP_vSelectAllAndShow);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  for (U16 v : {a, inGroup, point}) EXPECT_TRUE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(v)) << v;
  EXPECT_TRUE(T_NAV_bGetTrackVisibility(track & 0x3F));
  EXPECT_TRUE(T_NAV_bGetWendrixVisibility(path & 0x3F));
}

// Multi-select hide and show: each kind of entry, the directory shown and its highlight kept, the refresh asked.
TEST_F(ShareTest, MultiSelectHideAndShowEachKind) {
  const U16 group = addGroup(root, "G");
  const U16 a = addWaypoint(group, "A");
  const U16 locked = addLocked(group, "L");
  const U16 route = addRoute(group, "R", {a});
  const U16 track = addTrack(group, 2, "T", POINT{0, 0}, POINT{0, 0}, POINT{10, 10});
  const U16 path = addWendrix(group, 1, "W", POINT{0, 0}, POINT{10, 10});
  const U16 inner = addGroup(group, "INNER");
  T_NAV_vSetTrackVisibility(2, TRUE);
  open();
  T_NAV_GROUP_bEnterGroup(group, locked);
  const U16 highlight = s().s_u16HighlightIndex;
  for (bool bHide : {true, false}) {
    SCOPED_TRACE(bHide ? "hide" : "show");
    select({{a, group}, {locked, group}, {route, group}, {track, group}, {path, group}, {inner, group}});
    NAV_state().bUpdateHideStatus = FALSE;
    linkCalls();
    run(bHide ? T_NAV_GROUP_vHideSelectedItems : T_NAV_GROUP_vShowSelectedItems);
    EXPECT_EQ(waypoint(a)->bHide != 0, bHide);
    EXPECT_EQ(waypoint(locked)->bHide != 0, bHide);
    EXPECT_EQ(NAV_GROUP_pRoute(route)->bHide != 0, bHide);
    EXPECT_EQ(T_NAV_bGetTrackVisibility(2) == FALSE, bHide);
    EXPECT_EQ(T_NAV_bGetWendrixVisibility(1) == FALSE, bHide);
    EXPECT_EQ(NAV_GROUP_pGroup(inner)->bHide != 0, bHide);
    EXPECT_TRUE(NAV_state().bUpdateHideStatus);
    EXPECT_EQ(s().s_u16CurrentGroupID, group);
    EXPECT_EQ(s().s_u16HighlightIndex, highlight);
    EXPECT_EQ(s().s_u16SelectedCount, 0);
    // Single sends are off while the selection changes: nothing goes to the unit link one by one.
    const auto calls = linkCalls();
    EXPECT_TRUE(calls.empty()) << testing::PrintToString(calls);
    EXPECT_TRUE(U_RAVENDOR_bSingleSendEnabled());
  }
}

// Converting one item never flips it in place; equal state, missing records and other kinds are left alone.
TEST_F(ShareTest, OneItemConversionByKind) {
  const U16 shared = addWaypoint(root, "S");
  const U16 mob = addLocked(root, "M");
  T_NAV_pGetWaypoint(mob)->u8Status = WP_STATUS_MOB;
  const U16 group = addGroup(root, "G", true);
  addLocked(group, "GL");
  T_NAV_GROUP_DATA_bSetDefaultGroup(group);
  const U16 track = addTrack(root, 1, "T", POINT{0, 0}, POINT{0, 0}, POINT{10, 10});
  NAV_LOCK lock;
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(shared, root, FALSE), 1);  // already shared
  EXPECT_TRUE(linked(root, shared));
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(track, root, TRUE), 1);
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(0x0BB8, root, TRUE), 1);  // slot 3000: none
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(mob, root, FALSE), 1);
  const U16 sharedMob = find("M", false);
  ASSERT_NE(sharedMob, 0xFFFF);
  EXPECT_EQ(waypoint(sharedMob)->u8Status, WP_STATUS_MOB);  // status 3 stays 3
  EXPECT_EQ(waypoint(mob), nullptr);  // linked nowhere any more
  EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(group, root, FALSE), 1);
  EXPECT_FALSE(linked(root, group));
  const U16 copy = T_NAV_GROUP_DATA_nGetDefaultGroup();
  ASSERT_NE(NAV_GROUP_pGroup(copy), nullptr);
  EXPECT_FALSE(NAV_GROUP_pGroup(copy)->bWpNotShared);  // the copy became the default group
  EXPECT_TRUE(linked(root, copy));
  EXPECT_EQ(members(copy), std::vector<U16>{find("GL", false)});
}

}  // namespace
