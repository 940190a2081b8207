// The clipboard and the paste: the fillers, duplicate and move with their conversions, the refusals, the notes,
// the waits on the kernel's test clock and the navigation-data lock around the work.
#include <gtest/gtest.h>

#include <set>

#include "manager_fixture.h"
#include "kernel/tick.h"
#include "kernel/timer.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_notices.h"
#include "nav/nav_task_internal.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "run_apart.h"
#include "task_runner.h"
#include "ui/info/alarm.h"

namespace {

TEST_RUN_APART(PasteTest);

// One sleep of the pasting task: its length and whether the task held the navigation data meanwhile.
struct Sleep {
  U64 ms;
  bool bHeld;
  bool operator==(const Sleep &o) const { return ms == o.ms && bHeld == o.bHeld; }
};
void PrintTo(const Sleep &s, std::ostream *os) { *os << s.ms << (s.bHeld ? "ms held" : "ms free"); }

class PasteTest : public ManagerTest {
 protected:
  void SetUp() override {
    if (!PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull) && !PLATFORM_CLOCK_bIsTestClock()) {
      GTEST_SKIP() << "needs the test clock";
    }
    reset();
  }
  // An empty store and manager again, the notes posted to a box of the test's.
  void reset() {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    notes();
  }
  void TearDown() override {
    notes();
    H_DATABASE_vDeleteEntry(FCID("TALR"));
    ManagerTest::TearDown();
  }

  // The notes posted since the last call (count), the last one's text.
  static std::pair<U32, std::string> notes() {
    U32 n = 0;
    while (void *pv = L_MBOX_Receive(M_DUMMY)) {
      const auto *p = static_cast<ALARM_SET_MESSAGE *>(pv);
      if (p->header.Cmd == CMD_ID_SET_ALARM && p->Priority == NAV_UI_ALARM) ++n;
      H_MEMORY_vDumpMail(pv);
    }
    return {n, n == 0 ? std::string() : NAV_ALARM_sLastNoteForTest()};
  }

  static U16 addWp(U16 group, const char *pcName, bool bLocked, U8 u8Status = WP_STATUS_NORMAL) {
    WAYPOINT w{};
    w.u8Status = u8Status;
    w.bWpNotShared = bLocked;
    w.u8Icon = 5;
    w.u32DateTime = 1700000000;
    w.pt = POINT{1000, 5000000};
    std::memcpy(w.sName, pcName, std::min(std::strlen(pcName), sizeof w.sName));
    const U16 link = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    EXPECT_NE(link, 0xFFFF) << pcName;
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link)) << pcName;
    }
    return link;
  }
  static U16 addRt(U16 group, const char *pcName, const std::vector<U16> &points, bool bLocked) {
    ROUTE r{};
    r.nCount = static_cast<U32>(points.size());
    r.bRtNotShared = bLocked;
    r.u32DateTime = 1700000000;
    std::memcpy(r.sName, pcName, std::min(std::strlen(pcName), sizeof r.sName));
    std::copy(points.begin(), points.end(), r.anWaypoint);
    const U16 index = T_NAV_u16RouteAdd(&r);
    EXPECT_LT(index, NAV_ROUTES) << pcName;
    const U16 link = static_cast<U16>(NAV_LINK_ROUTE | index);
    if (group != 0xFFFF) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, link)) << pcName;
    }
    return link;
  }

  // The stored waypoints of that name: their sharing state (locked TRUE), by slot.
  static std::vector<bool> wpStates(const char *pcName) {
    std::vector<bool> v;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(i));
      if (w == nullptr || (w->u8Status != WP_STATUS_NORMAL && w->u8Status != WP_STATUS_MOB)) continue;
      if (std::strncmp(w->sName, pcName, sizeof w->sName) == 0) v.push_back(w->bWpNotShared != 0);
    }
    return v;
  }
  static std::vector<U16> routesNamed(const char *pcName) {
    std::vector<U16> v;
    for (U32 i = 0; i < NAV_ROUTES; ++i) {
      const ROUTE *r = NAV_GROUP_pRoute(static_cast<U16>(NAV_LINK_ROUTE | i));
      if (r != nullptr && std::strncmp(r->sName, pcName, sizeof r->sName) == 0) v.push_back(static_cast<U16>(NAV_LINK_ROUTE | i));
    }
    return v;
  }
  // The members of a directory as the manager lists them.
  static std::set<U16> members(U16 dir) {
    if (NAV_GROUP_bIsRouteLink(dir)) {
      T_NAV_GROUP_bEnterRoute(dir, 0xFFFF);
    } else {
      T_NAV_GROUP_bEnterGroup(dir, 0xFFFF);
    }
    const std::vector<U16> l = list();
    return std::set<U16>(l.begin(), l.end());
  }

  // The row highlighted in the directory shown, whatever the listing's settings show.
  static void highlight(U16 dir, U16 row) {
    T_NAV_GROUP_bEnterGroup(dir, 0xFFFF);
    s().s_u16ShowItemIDs[0] = row;
    s().s_u16ShowItemsCount = 1;
    s().s_u16HighlightIndex = 0;
  }

  static void clipboard(const std::vector<std::pair<U16, U16>> &entries, bool bCut) {
    for (size_t i = 0; i < entries.size(); ++i) {
      s().s_u16SelectedIDs[i] = entries[i].first;
      s().s_u16SelectedIDParents[i] = entries[i].second;
    }
    s().s_u16SelectedCount = static_cast<U16>(entries.size());
    s().s_GroupMultiSelectMode = bCut ? GROUP_MULTI_SELECT_MOVE : GROUP_MULTI_SELECT_DUPLICATE;
    s().s_GroupMgrMode = MODE_MULTI_SELECT;
    if (bCut) {
      T_NAV_GROUP_vCutSelectedItems(0);
    } else {
      T_NAV_GROUP_vCopySelectedItems(0);
    }
  }

  // Opens the destination and pastes as the navigation task would, the test clock following the task's
  // sleeps; fnAtWait runs at each sleep after the first (the busy notice's).
  static std::vector<Sleep> paste(U16 dest, const std::function<void()> &fnAtWait = nullptr) {
    if (NAV_GROUP_bIsRouteLink(dest)) {
      T_NAV_GROUP_bEnterRoute(dest, 0xFFFF);
    } else {
      T_NAV_GROUP_bEnterGroup(dest, 0xFFFF);
    }
    std::vector<Sleep> sleeps;
    TEST_vRunAsTask<TEST_TASK_C>([] { T_NAV_GROUP_vPasteSelectedItems(0); },
                                 [&](const std::function<bool()> &fnDone) {
                                   while (!fnDone()) {
                                     const U64 u64Until = TASK_u64SleepingUntilForTest(TEST_TASK_C);
                                     struct timespec t;
                                     PLATFORM_CLOCK_vNow(&t);
                                     const U64 u64Now = static_cast<U64>(t.tv_sec) * 1000000000ull + static_cast<U64>(t.tv_nsec);
                                     if (u64Until > u64Now) {
                                       sleeps.push_back({(u64Until - u64Now) / 1000000,
                                                         L_MUTEX_GetOwnerTaskID(RES_NAV_DATA) == TEST_TASK_C});
                                       if (sleeps.size() > 1 && fnAtWait) fnAtWait();
                                       PLATFORM_CLOCK_vAdvanceTestClock(u64Until - u64Now);
                                       TIMER_vSyncForTest();
                                     }
                                     usleep(100);
                                   }
                                 });
    return sleeps;
  }
  static void expectBackInBrowse(U16 dest) {
    EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
    EXPECT_EQ(s().s_u16SelectedCount, 0);
    EXPECT_EQ(s().s_u16HighlightIndex, 0);
    EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
    EXPECT_EQ(s().s_u16CurrentGroupID, dest);
    EXPECT_FALSE(T_NAV_bProcessingData());
    EXPECT_NE(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), TEST_TASK_C);
  }
};

using Entries = std::vector<std::pair<U16, U16>>;
const std::vector<Sleep> kBusyOnly = {{1000, false}};

TEST_F(PasteTest, FillersPutTheRowOnTheClipboardAndEnterPasteMode) {
  const U16 lake = addGroup(root, "Lake");
  const U16 w = addWp(lake, "W", false), mob = addWp(lake, "MOB", false, WP_STATUS_MOB);
  const U16 sub = addGroup(lake, "Sub");
  const U16 rt = addRt(lake, "RT", {w}, false);
  const U16 tr = addTrack(lake, 2, "TR", POINT{0, 0}, POINT{0, 0}, POINT{9, 9});
  const U16 pa = addWendrix(lake, 4, "PA", POINT{0, 0}, POINT{9, 9});
  struct Case {
    void (*pfn)(U32);
    U16 row;
    bool bCut;
    bool bRefresh;
  } const kCases[] = {
      {T_NAV_GROUP_vCopyHighlightedItem, w, false, false}, {T_NAV_GROUP_vDupicateRoute, rt, false, false},
      {T_NAV_GROUP_vDupicateTrack, tr, false, false},      {T_NAV_GROUP_vDupicateWendrix, pa, false, false},
      {T_NAV_GROUP_vCutHighlightedItem, w, true, false},   {T_NAV_GROUP_vMoveTrack, tr, true, false},
      {T_NAV_GROUP_vMoveWendrix, pa, true, false},         {T_NAV_GROUP_vMoveRoute, rt, true, true},
      {T_NAV_GROUP_vMoveGroup, sub, true, true},
  };
  open();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.row);
    T_NAV_GROUP_vSwitchToBrowseMode();
    highlight(lake, c.row);
    NAV_state().bUpdateHideStatus = FALSE;
    c.pfn(0);
    EXPECT_EQ(s().s_GroupMgrMode, MODE_PASTE);
    EXPECT_EQ(s().s_u16SelectedCount, 1);
    EXPECT_EQ(s().s_u16SelectedIDs[0], c.row);
    EXPECT_EQ(s().s_u16SelectedIDParents[0], lake);
    EXPECT_EQ(s().s_bCutSelectedItems, c.bCut);
    EXPECT_STREQ(s().s_strLowSelectionBarText, "Paste here");
    EXPECT_STREQ(s().s_strInstructionText, "Select Directory to Paste Items");
    EXPECT_EQ(s().s_u16HighlightIndex, 0);
    EXPECT_EQ(s().s_InputState, STATE_ITEM_LIST);
    EXPECT_EQ(s().s_u16CurrentGroupID, lake);
    EXPECT_EQ(NAV_state().bUpdateHideStatus, c.bRefresh);
    EXPECT_EQ(clicks(), "");
  }
  // A man-overboard waypoint is neither moved nor duplicated: a refused click, nothing else.
  for (auto pfn : {T_NAV_GROUP_vCopyHighlightedItem, T_NAV_GROUP_vCutHighlightedItem}) {
    T_NAV_GROUP_vSwitchToBrowseMode();
    s().s_u16SelectedCount = 0;
    highlight(lake, mob);
    pfn(0);
    EXPECT_EQ(clicks(), "bad");
    EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
    EXPECT_EQ(s().s_u16SelectedCount, 0);
  }
}

TEST_F(PasteTest, DuplicateLinksConvertsAndCountsByDestination) {
  struct Case {
    const char *pcName;
    bool bDestLocked, bIntoRoute, bTrack;
    const char *pcNote;
    std::vector<bool> states;  // the stored records named "W" afterwards
    bool bLinked;              // the destination lists W (or, for a route, W is its last point)
  } const kCases[] = {
      {"shared waypoint into a locked group", true, false, false, "Total 1 items copied.", {false, true}, false},
      {"shared waypoint into a shared group", false, false, false, "Total 1 items copied.", {false}, true},
      {"waypoint into a route", false, true, false, "Total 1 items copied.", {false}, true},
      {"track into a route", false, true, true, "Total 0 items copied.", {false}, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    reset();
    const U16 lake = addGroup(root, "Lake");
    const U16 w = addWp(lake, "W", false);
    const U16 a = addWp(root, "A", false);
    const U16 tr = addTrack(lake, 1, "TR", POINT{0, 0}, POINT{0, 0}, POINT{9, 9});
    const U16 dest = c.bIntoRoute ? addRt(root, "R", {a}, false) : addGroup(root, "Dest", c.bDestLocked);
    open();
    T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
    clipboard({{c.bTrack ? tr : w, lake}}, false);
    EXPECT_EQ(paste(dest), kBusyOnly);
    expectBackInBrowse(dest);
    EXPECT_EQ(notes(), (std::pair<U32, std::string>{1, c.pcNote}));
    EXPECT_EQ(wpStates("W"), c.states);
    EXPECT_TRUE(members(lake).count(w)) << "the original stays";
    if (c.bIntoRoute) {
      const ROUTE *r = NAV_GROUP_pRoute(dest);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->nCount, c.bLinked ? 2u : 1u);
      if (c.bLinked) {
        EXPECT_EQ(r->anWaypoint[1], w);
      }
    } else {
      EXPECT_EQ(members(dest).count(w) == 1, c.bLinked);
      EXPECT_EQ(members(dest).size(), 1u);
    }
  }
}

TEST_F(PasteTest, DuplicatingGroupsSkipsThemWithOneNoteAndNoTotal) {
  const U16 lake = addGroup(root, "Lake");
  const U16 g1 = addGroup(lake, "G1"), g2 = addGroup(lake, "G2");
  const U16 w = addWp(lake, "W", false);
  const U16 dest = addGroup(root, "Dest");
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  clipboard({{g1, lake}, {w, lake}, {g2, lake}}, false);
  paste(dest);
  EXPECT_EQ(notes(), (std::pair<U32, std::string>{1, "All items except groups will be copied"}));
  EXPECT_EQ(members(dest), (std::set<U16>{w}));
}

TEST_F(PasteTest, MoveKeepsOrConvertsTheStateAndCollectsWhatWasConvertedAway) {
  struct Case {
    const char *pcName;
    bool bIntoRoot;
    std::vector<bool> states;  // records named "L" after the collection
  } const kCases[] = {
      {"locked waypoint to the root stays locked", true, {true}},
      {"locked waypoint into a shared group becomes a shared copy", false, {false}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    reset();
    const U16 vault = addGroup(root, "Vault", true);
    const U16 l = addWp(vault, "L", true);
    const U16 dest = c.bIntoRoot ? root : addGroup(root, "Dest");
    open();
    T_NAV_GROUP_bEnterGroup(vault, 0xFFFF);
    clipboard({{l, vault}}, true);
    const std::vector<Sleep> expected = {{1000, false}, {250, false}};
    EXPECT_EQ(paste(dest), expected);
    expectBackInBrowse(dest);
    EXPECT_EQ(notes(), (std::pair<U32, std::string>{1, "Total 1 items moved."}));
    EXPECT_EQ(wpStates("L"), c.states);
    EXPECT_TRUE(members(vault).empty());
    const std::set<U16> in = members(dest);
    const bool bHasL = std::any_of(in.begin(), in.end(), [&](U16 v) {
      const WAYPOINT *w = NAV_GROUP_pWaypoint(v);
      return w != nullptr && std::strncmp(w->sName, "L", sizeof w->sName) == 0 && (w->bWpNotShared != 0) == c.states[0];
    });
    EXPECT_TRUE(bHasL);
  }
}

TEST_F(PasteTest, MovingARouteIntoTheOtherStateConvertsItAndOnlyItsPointsOfTheOtherState) {
  const U16 vault = addGroup(root, "Vault", true);
  const U16 locked = addWp(vault, "LK", true), shared = addWp(root, "SH", false);
  const U16 rt = addRt(vault, "RT", {locked, shared}, true);
  const U16 dest = addGroup(root, "Dest");
  open();
  T_NAV_GROUP_bEnterGroup(vault, 0xFFFF);
  clipboard({{rt, vault}}, true);
  paste(dest);
  EXPECT_EQ(notes().second, "Total 1 items moved.");
  const std::vector<U16> routes = routesNamed("RT");
  ASSERT_EQ(routes.size(), 1u) << "the locked route went at the collection";
  const ROUTE *r = NAV_GROUP_pRoute(routes[0]);
  EXPECT_EQ(r->bRtNotShared, 0);
  ASSERT_EQ(r->nCount, 2u);
  EXPECT_NE(r->anWaypoint[0], locked);
  EXPECT_EQ(NAV_GROUP_pWaypoint(r->anWaypoint[0])->bWpNotShared, 0);
  EXPECT_EQ(r->anWaypoint[1], shared) << "a point already shared keeps its waypoint";
  EXPECT_EQ(members(dest), (std::set<U16>{routes[0]}));
  EXPECT_FALSE(members(vault).count(rt));
  std::vector<bool> states = wpStates("LK");
  std::sort(states.begin(), states.end());
  EXPECT_EQ(states, (std::vector<bool>{false, true})) << "the locked original is still linked in its group";
}

// Converting the route being navigated would free it and a point that no group holds at the next collection
// while the navigation still steers to them: lock, share and move leave it alone and say so.
TEST_F(PasteTest, LockShareAndMoveLeaveTheCurrentRouteWhereItIs) {
  enum class Op { LOCK, SHARE, MOVE };
  for (const Op op : {Op::LOCK, Op::SHARE, Op::MOVE}) {
    SCOPED_TRACE(static_cast<int>(op));
    reset();
    const bool bLocked = op != Op::LOCK;
    const U16 home = bLocked ? addGroup(root, "Vault", true) : root;
    const U16 a = addWp(home, "A", bLocked), b = addWp(0xFFFF, "B", bLocked);
    const U16 rt = addRt(home, "RT", {a, b}, bLocked);
    const U16 dest = addGroup(root, "Dest");
    NAV_state().tCurrentRoute = *NAV_GROUP_pRoute(rt);
    open();
    switch (op) {
      case Op::LOCK:
      case Op::SHARE:
        T_NAV_GROUP_bEnterGroup(home, 0xFFFF);
        s().s_u16SelectedIDs[0] = rt;
        s().s_u16SelectedIDParents[0] = home;
        s().s_u16SelectedCount = 1;
        TEST_vRunAsTaskWithClock<TEST_TASK_C>([op] {
          (op == Op::LOCK ? T_NAV_GROUP_vNoShareSelectedItems : T_NAV_GROUP_vShareSelectedItems)(0);
        });
        break;
      case Op::MOVE:
        T_NAV_GROUP_bEnterGroup(home, 0xFFFF);
        clipboard({{rt, home}}, true);
        paste(dest);
        break;
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Some of the selected data is in use and cannot be deleted");
    const ROUTE &current = NAV_state().tCurrentRoute;
    ASSERT_EQ(current.nCount, 2u);
    for (U32 i = 0; i < current.nCount; ++i) {
      const WAYPOINT *w = NAV_GROUP_pWaypoint(current.anWaypoint[i]);
      ASSERT_NE(w, nullptr) << i;
      EXPECT_EQ(w->u8Status, WP_STATUS_NORMAL) << i;
    }
    EXPECT_NE(NAV_GROUP_pRoute(rt), nullptr);
    EXPECT_TRUE(T_NAV_bIsRouteActive(rt & 0x7FF));
    EXPECT_EQ(NAV_GROUP_pRoute(rt)->bRtNotShared, bLocked ? 1u : 0u);
    TearDown();
  }
}

TEST_F(PasteTest, ARouteWhosePointCannotBeConvertedStaysWhereItWas) {
  const U16 vault = addGroup(root, "Vault", true);
  const U16 locked = addWp(vault, "LK", true);
  const U16 rt = addRt(vault, "RT", {locked}, true);
  const U16 dest = addGroup(root, "Dest");
  addWp(dest, "D0", false);  // the destination's body has room
  // Every other slot taken: the converted point has nowhere to go.
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u32DateTime = 1600000000 + i;
    std::snprintf(w.sName, sizeof w.sName, "F%u", static_cast<unsigned>(i));
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) == 0xFFFF) break;
  }
  open();
  T_NAV_GROUP_bEnterGroup(vault, 0xFFFF);
  clipboard({{rt, vault}}, true);
  EXPECT_EQ(paste(dest), kBusyOnly);
  EXPECT_EQ(notes().second, "Total 0 items moved.");
  EXPECT_EQ(routesNamed("RT"), (std::vector<U16>{rt}));
  EXPECT_EQ(NAV_GROUP_pRoute(rt)->anWaypoint[0], locked);
  EXPECT_TRUE(members(vault).count(rt));
  EXPECT_EQ(members(dest).size(), 1u);
}

TEST_F(PasteTest, AGroupIsNeverMovedIntoItselfOrBelowItself) {
  const U16 g = addGroup(root, "G");
  const U16 a = addGroup(g, "A");
  const U16 b = addGroup(a, "B");
  const U16 w = addWp(b, "W", false);
  const U16 other = addGroup(root, "Other");
  struct Case {
    const char *pcName;
    U16 dest;
  } const kCases[] = {{"itself", g}, {"a direct sub-group", a}, {"a deeper sub-group", b}};
  open();
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
    clipboard({{other, root}, {g, root}}, true);
    EXPECT_EQ(paste(c.dest), kBusyOnly);
    expectBackInBrowse(c.dest);
    EXPECT_EQ(notes(), (std::pair<U32, std::string>{1, "The items cannot be moved into the desired directory."}));
    EXPECT_EQ(members(root), (std::set<U16>{g, other}));
    EXPECT_EQ(members(g), (std::set<U16>{a}));
    EXPECT_EQ(members(a), (std::set<U16>{b}));
    EXPECT_EQ(members(b), (std::set<U16>{w}));
  }
  // A group of the other state is refused as well: no converted copy is made below it.
  const U16 vault = addGroup(g, "Vault", true);
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  clipboard({{g, root}}, true);
  paste(vault);
  EXPECT_EQ(notes().second, "The items cannot be moved into the desired directory.");
  EXPECT_TRUE(members(vault).empty());
}

TEST_F(PasteTest, MovesLinkWaitUnlockedThenUnlinkEachEntry) {
  const U16 lake = addGroup(root, "Lake");
  const U16 w1 = addWp(lake, "W1", false), w2 = addWp(lake, "W2", false);
  const U16 sub = addGroup(lake, "Sub");
  const U16 dest = addGroup(root, "Dest");
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  clipboard({{w1, lake}, {sub, lake}, {w2, lake}}, true);
  // During each wait the entry is in both places and the data is free for the other tasks.
  std::vector<std::pair<bool, bool>> seen;
  const U16 order[] = {w1, sub, w2};
  const std::vector<Sleep> sleeps = paste(dest, [&] {
    const U16 v = order[seen.size() % 3];
    NAV_LOCK lock;
    U32 n1 = 0, n2 = 0;
    seen.emplace_back(T_NAV_GROUP_DATA_bIsInGroup(dest, v, &n1) != FALSE, T_NAV_GROUP_DATA_bIsInGroup(lake, v, &n2) != FALSE);
  });
  const std::vector<Sleep> expected = {{1000, false}, {250, false}, {250, false}, {250, false}};
  EXPECT_EQ(sleeps, expected);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>(3, {true, true})));
  EXPECT_EQ(notes().second, "Total 3 items moved.");
  EXPECT_EQ(members(dest), (std::set<U16>{w1, sub, w2}));
  EXPECT_TRUE(members(lake).empty());
  EXPECT_EQ(NAV_GROUP_u16ParentOf(sub), dest);
}

TEST_F(PasteTest, MovesIntoARouteAppendWaypointsOnlyAndDoNotWait) {
  const U16 lake = addGroup(root, "Lake");
  const U16 a = addWp(root, "A", false), w = addWp(lake, "W", false);
  const U16 g = addGroup(lake, "G");
  const U16 rt = addRt(root, "R", {a}, false);
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  clipboard({{g, lake}, {w, lake}}, true);
  EXPECT_EQ(paste(rt), kBusyOnly);
  EXPECT_EQ(notes().second, "Total 1 items moved.");
  EXPECT_EQ(NAV_GROUP_pRoute(rt)->nCount, 2u);
  EXPECT_EQ(NAV_GROUP_pRoute(rt)->anWaypoint[1], w);
  EXPECT_EQ(members(lake), (std::set<U16>{g}));
}

TEST_F(PasteTest, EmptyClipboardAndNoDirectory) {
  const U16 lake = addGroup(root, "Lake");
  addWp(lake, "W", false);
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  clipboard({}, true);
  EXPECT_EQ(paste(lake), kBusyOnly);
  EXPECT_EQ(notes(), (std::pair<U32, std::string>{1, "Total 0 items moved."}));
  expectBackInBrowse(lake);
  // No directory to paste into: nothing at all happens and paste mode stays.
  clipboard({{lake, root}}, true);
  s().s_u16CurrentGroupID = 0xFFFF;
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([] { T_NAV_GROUP_vPasteSelectedItems(0); });
  EXPECT_EQ(s().s_GroupMgrMode, MODE_PASTE);
  EXPECT_EQ(s().s_u16SelectedCount, 1);
  EXPECT_EQ(notes().first, 0u);
}

TEST_F(PasteTest, ACallerHoldingTheDataGetsItBack) {
  const U16 lake = addGroup(root, "Lake");
  const U16 w = addWp(lake, "W", false);
  const U16 dest = addGroup(root, "Dest");
  open();
  T_NAV_GROUP_bEnterGroup(lake, 0xFFFF);
  clipboard({{w, lake}}, true);
  T_NAV_GROUP_bEnterGroup(dest, 0xFFFF);
  ERC ercAfter = 0;
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([&] {
    L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_GROUP_vPasteSelectedItems(0);
    ercAfter = L_MUTEX_Unlock(RES_NAV_DATA);
  });
  EXPECT_EQ(ercAfter, 0) << "held once, released once";
  EXPECT_EQ(members(dest), (std::set<U16>{w}));
}

TEST_F(PasteTest, InPasteModeOnlyGroupsOtherThanTheClipboardsAndRoutesOpen) {
  const U16 g = addGroup(root, "G"), other = addGroup(root, "Other");
  const U16 w = addWp(root, "W", false);
  const U16 rt = addRt(root, "R", {w}, false);
  open();
  T_NAV_GROUP_bEnterGroup(root, g);
  T_NAV_GROUP_vMoveGroup(0);
  struct Case {
    U16 row;
    bool bOpens;
  } const kCases[] = {{g, false}, {w, false}, {other, true}, {rt, true}};
  // Each row's click, the directory shown after and the mode, all keys pressed in one run of the task.
  struct Seen {
    std::string sClick;
    U16 shown;
    GROUP_MGR_MODE eMode;
  };
  std::vector<Seen> seen;
  TEST_vRunAsTaskWithClock<TEST_TASK_C>([&] {
    for (const Case &c : kCases) {
      T_NAV_GROUP_bEnterGroup(root, c.row);
      s().s_InputState = STATE_ITEM_LIST;  // an empty group opened before leaves the focus on the lower bar
      if (highlightedLink() != c.row) return;
      cursor(CURSOR_EAST);
      seen.push_back({clicks(), s().s_u16CurrentGroupID, s().s_GroupMgrMode});
    }
  });
  ASSERT_EQ(seen.size(), std::size(kCases));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(kCases[i].row);
    EXPECT_EQ(seen[i].sClick, kCases[i].bOpens ? "good" : "bad");
    EXPECT_EQ(seen[i].shown, kCases[i].bOpens ? kCases[i].row : root);
    EXPECT_EQ(seen[i].eMode, MODE_PASTE);
  }
}

}  // namespace
