// The group manager's deletions: instances, all instances, multi-select and search deletions, their refusals and
// the protection of the default group.
#include "autopilot/vantrel_request.h"
#include "manager_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_notices.h"
#include "kernel/memory.h"
#include "nav/nav_task_internal.h"
#include "autopilot/nav_vantrel.h"
#include "navmgr/manager/nav_group_delete.h"
#include "navmgr/manager/nav_group_multiselect.h"
#include "navmgr/manager/nav_group_search.h"
#include "navmgr/edit/nav_edit_window.h"
#include "nav/wendrix/nav_wendrix_cursor.h"

namespace {

class DeleteTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    NAV_vDropHeldWendrix();
    H_DATABASE_bUpdateValueU32(FCID("IPNO"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPMD"), 1, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);  // recorded paths are listed
    H_DATABASE_bUpdateEverythingBoolean(FCID("IPUF"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  // The autopilot navigates a copy of the stored path.
  static void follow(U32 n) {
    auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    *p = NAV_pWendrixTable()[n];
    NAV_vDropHeldWendrix();
    NAV_state().tNavWndxData.pWendrix = p;
    NAV_state().tNavWndxData.eWndxType = WENDRIX_TYPE_REGULAR;
  }
  // With an autopilot the collection hands it the unreferenced waypoints instead of freeing them.
  static void withAutopilot() {
    H_DATABASE_bUpdateEverythingBoolean(FCID("IPUF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    NAV_vDropHeldWendrix();
    H_DATABASE_bUpdateValueU32(FCID("IPNO"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPMD"), 1, P_NORMAL);
    T_NAV_CONF_vReset();
    ManagerTest::TearDown();
  }

  static void show(U16 dir, U16 row) {
    if (NAV_GROUP_bIsRouteLink(dir)) {
      T_NAV_GROUP_bEnterRoute(dir, row);
    } else {
      T_NAV_GROUP_bEnterGroup(dir, row);
    }
    ASSERT_EQ(highlightedLink(), row);
  }
  // The statement of the only queued box; its yes step answered; the queue emptied.
  static std::string answer(bool bYes) {
    const std::vector<NAV_CONF_QUEUED> q = NAV_CONF_vQueued();
    EXPECT_EQ(q.size(), 1u);
    if (q.size() != 1) return "";
    T_NAV_CONF_vReset();
    if (bYes && q[0].pfnYes != nullptr) q[0].pfnYes();
    if (!bYes && q[0].pfnNo != nullptr) q[0].pfnNo();
    return q[0].pcStatement;
  }
  static bool isFree(U16 w) { return T_NAV_pGetWaypoint(w)->u8Status == WP_STATUS_FREE; }
  static std::vector<std::string> autopilot() {
    return U_VANTREL_vTakeListRequestsForTest();
  }
  static void done() {
    s().s_InputState = STATE_OPTIONS_MENU;
    cursor(CURSOR_EAST);
  }
  static void selectRow(U16 dir, U16 row) {
    show(dir, row);
    NAV_LOCK lock;
    T_NAV_GROUP_vSelectItem(0);
  }
  static U32 sndg() {
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID("SNDG"), &u, nullptr, nullptr);
    return u;
  }
};

TEST_F(DeleteTest, TheOnlyInstanceGoesWithItsRecordAndReachesTheAutopilotASecondInstanceKeepsIt) {
  const U16 lake = addGroup(root, "Lake");
  const U16 only = addWaypoint(lake, "ONLY");
  const U16 twice = addWaypoint(lake, "TWICE");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, twice));
  withAutopilot();
  open();
  TEST_takeCalls();
  show(lake, twice);
  T_NAV_GROUP_vDeleteWaypointEX(0);
  EXPECT_EQ(answer(true), "Delete Waypoint?");
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(twice));
  EXPECT_TRUE(autopilot().empty());
  show(lake, only);
  T_NAV_GROUP_vDeleteWaypointEX(0);
  answer(true);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(only));
  EXPECT_EQ(autopilot(), std::vector<std::string>{"35 " + std::to_string(only) + " /"});
  EXPECT_EQ(list(), std::vector<U16>{});
}

TEST_F(DeleteTest, AWaypointRowInARouteRemovesItsFirstOccurrenceSavesTheRouteAndCollectsNothing) {
  const U16 a = addWaypoint(root, "A"), b = addWaypoint(root, "B");
  const U16 loose = addWaypoint(0xFFFF, "LOOSE");
  const U16 rt = addRoute(root, "RT", {a, b, a});
  open();
  show(rt, a);
  T_NAV_GROUP_vDeleteWaypointEX(0);
  answer(true);
  const ROUTE *r = T_NAV_pGetRoute(rt & 0x7FF);
  ASSERT_EQ(r->nCount, 2u);
  EXPECT_EQ(r->anWaypoint[0], b);
  EXPECT_EQ(r->anWaypoint[1], a);
  EXPECT_FALSE(isFree(loose));
}

TEST_F(DeleteTest, AllInstancesOfAWaypointRemovesEveryLinkAndTheRecord) {
  const U16 g1 = addGroup(root, "G1"), g2 = addGroup(root, "G2");
  const U16 w = addWaypoint(g1, "W");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, w));
  const U16 other = addWaypoint(g2, "OTHER");
  const U16 rt = addRoute(g2, "RT", {w, other, w});
  withAutopilot();
  open();
  TEST_takeCalls();
  show(g1, w);
  clicks();
  T_NAV_GROUP_vDeleteAllInstancesWaypoint(0);
  EXPECT_EQ(clicks(), "good");
  const std::vector<NAV_CONF_QUEUED> q = NAV_CONF_vQueued();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].pfnYes, T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm);  // given to the box directly
  EXPECT_EQ(answer(true), "Delete All Waypoint Instances?");
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(w));
  const ROUTE *r = T_NAV_pGetRoute(rt & 0x7FF);
  ASSERT_EQ(r->nCount, 1u);
  EXPECT_EQ(r->anWaypoint[0], other);
  EXPECT_EQ(autopilot(), std::vector<std::string>{"35 " + std::to_string(w) + " /"});
}

TEST_F(DeleteTest, DeletingTheGroupThatHoldsTheDefaultGroupDeepDownResetsItOnce) {
  const U16 top = addGroup(root, "TOP");
  const U16 g2 = addGroup(top, "G2"), g3 = addGroup(g2, "G3"), deep = addGroup(g3, "DEEP");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(deep));
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), deep, P_NORMAL);
  open();
  show(root, top);
  T_NAV_GROUP_vDeleteGroupEX(0);
  EXPECT_EQ(answer(true), "Delete Group?");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The default group will be deleted and reset to Home.");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  EXPECT_EQ(sndg(), root);
  EXPECT_EQ(NAV_GROUP_pGroup(top), nullptr);
  EXPECT_EQ(NAV_GROUP_pGroup(deep), nullptr);
  T_NAV_GROUP_vExitMainWindow();
  open();
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
}

TEST_F(DeleteTest, AMultiSelectDeletionHoldingTheDefaultGroupResetsItAndDeletesTheGroup) {
  const U16 lake = addGroup(root, "Lake");
  const U16 w = addWaypoint(lake, "W");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(lake));
  open();
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  T_NAV_GROUP_vSelectMultipleAndDelete(0);
  selectRow(root, lake);
  done();
  EXPECT_EQ(answer(true), "Confirm deletion");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The default group will be deleted and reset to Home.");
  EXPECT_EQ(sndg(), root);
  EXPECT_EQ(NAV_GROUP_pGroup(lake), nullptr);
  EXPECT_TRUE(isFree(w));
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_u16SelectedCount, 0);
  // The busy notice came and went.
  EXPECT_FALSE(T_NAV_bProcessingData());
}

TEST_F(DeleteTest, ItemsInUseAreRefusedWithTheirMessages) {
  const U16 a = addWaypoint(root, "A"), b = addWaypoint(root, "B");
  const U16 rt = addRoute(root, "RT", {a, b});
  const U16 pa = addWendrix(root, 3, "PA", POINT{0, 0}, POINT{9, 9});
  open();
  MANAGER_vTravelThrough(rt & 0x7FF);
  follow(3);
  struct Case {
    U16 row;
    void (*pfnAsk)(U32);
    const char *pcStatement;  // nullptr: refused before asking
    const char *pcMessage;
  } const kCases[] = {
      {rt, T_NAV_GROUP_vDeleteRouteEX, "Delete Route?", "This Route is in use and cannot be deleted"},
      {rt, T_NAV_GROUP_vDeleteAllInstancesRoute, "Delete All Route Instances ?", "This Route is in use and cannot be deleted"},
      {pa, T_NAV_GROUP_vDeleteWendrixEX, "Delete Wendrix", "This Wendrix is in use and cannot be deleted"},
      {pa, T_NAV_GROUP_vDeleteAllInstancesWendrix, "Delete All Wendrix Instances ?", "This Wendrix is in use and cannot be deleted"},
      {a, T_NAV_GROUP_vDeleteWaypointEX, nullptr, "Waypoint cannot be deleted because it is used in a route"},
      {a, T_NAV_GROUP_vDeleteAllInstancesWaypoint, nullptr, "Waypoint cannot be deleted because it is used in a route"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcMessage);
    NAV_ALARM_vResetForTest();
    show(root, c.row);
    clicks();
    c.pfnAsk(0);
    if (c.pcStatement != nullptr) {
      EXPECT_EQ(answer(true), c.pcStatement);
    } else {
      EXPECT_TRUE(NAV_CONF_vQueued().empty());
    }
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcMessage);
    EXPECT_NE(clicks().find("bad"), std::string::npos);
    EXPECT_EQ(list(), (std::vector<U16>{a, b, pa, rt}));
  }
}

TEST_F(DeleteTest, AMultiSelectDeletionWithAnEntryInUseDeletesNothingAndStaysInMultiSelect) {
  const U16 a = addWaypoint(root, "A"), b = addWaypoint(root, "B"), c = addWaypoint(root, "C");
  const U16 rt = addRoute(0xFFFF, "RT", {b});
  open();
  MANAGER_vTravelThrough(rt & 0x7FF);
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
  T_NAV_GROUP_vSelectMultipleAndDelete(0);
  selectRow(root, a);
  selectRow(root, b);
  done();
  clicks();
  answer(true);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "Some of the selected data is in use and cannot be deleted");
  EXPECT_EQ(clicks(), "bad");
  EXPECT_FALSE(isFree(a));
  EXPECT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_EQ(s().s_GroupMultiSelectMode, GROUP_MULTI_SELECT_DELETE);
  EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, T_NAV_GROUP_vDeleteSelectedConfirm);
  EXPECT_EQ(s().s_u16SelectedCount, 2);
  // Navigation ended ('INIP' 0): the same selection goes.
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
  done();
  answer(true);
  EXPECT_TRUE(isFree(a));
  EXPECT_FALSE(isFree(c));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(b));
}

TEST_F(DeleteTest, NoToTheDeletionKeepsTheSelectionAndConfirmingAgainAsksAgain) {
  const U16 g1 = addGroup(root, "G1"), g2 = addGroup(root, "G2");
  const U16 w = addWaypoint(g1, "W");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, w));
  open();
  T_NAV_GROUP_vSelectMultipleAndDelete(0);
  selectRow(g1, w);
  selectRow(g2, w);
  ASSERT_EQ(s().s_u16SelectedCount, 2);  // one entry per instance
  done();
  EXPECT_EQ(s().s_FuncPtr_MultiSelectDone, nullptr);
  clicks();
  EXPECT_EQ(answer(false), "Confirm deletion");
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_EQ(s().s_GroupMultiSelectMode, GROUP_MULTI_SELECT_DELETE);
  EXPECT_EQ(s().s_u16SelectedCount, 2);
  done();
  EXPECT_EQ(answer(true), "Confirm deletion");
  EXPECT_TRUE(isFree(w));
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

// A search deletion makes the same checks as the menu deletions; every entry leaves the results.
TEST_F(DeleteTest, SearchDeletionRefusesWhatIsInUseAndAlwaysDropsTheEntry) {
  const U16 lake = addGroup(root, "Lake");
  const U16 a = addWaypoint(lake, "A"), b = addWaypoint(lake, "B");
  const U16 rt = addRoute(lake, "RT", {a, b});
  const U16 pa = addWendrix(lake, 3, "PA", POINT{0, 0}, POINT{9, 9});
  const U16 inner = addGroup(lake, "INNER");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(inner));
  open();
  MANAGER_vTravelThrough(rt & 0x7FF);
  follow(3);
  struct Case {
    U16 item, folder;
    const char *pcMessage;
    bool bDeleted;
  } const kCases[] = {
      {rt, lake, "This Route is in use and cannot be deleted", false},
      {pa, lake, "This Wendrix is in use and cannot be deleted", false},
      {a, rt, "Waypoint cannot be deleted because it is used in a route", false},  // even in the route's own folder
      {a, lake, "Waypoint cannot be deleted because it is used in a route", false},
      {inner, lake, "The default group will be deleted and reset to Home.", true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcMessage);
    NAV_ALARM_vResetForTest();
    T_NAV_GROUP_vSearchByName(0);
    T_NAV_GROUP_vEditWindowSaveAndExit();
    const U16 nBefore = s().s_u16SearchResultListCount;
    U32 i = 0;
    while (i < s().s_u16ListCount && !(s().s_u16ListIDs[i] == c.item && s().s_u16CurrentParentID[i] == c.folder)) ++i;
    ASSERT_LT(i, s().s_u16ListCount);
    // The result brought onto the first page.
    s().s_u16ShowItemIDs[0] = c.item;
    s().s_u16ShowCurrentParentID[0] = c.folder;
    s().s_u16HighlightIndex = 0;
    s().s_u16HighLightSearchResultListIndex = static_cast<U16>(i);
    T_NAV_GROUP_vSearchDeleteEX(0);
    EXPECT_EQ(answer(true), "Confirm deletion");
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcMessage);
    EXPECT_EQ(s().s_u16SearchResultListCount, nBefore - 1);
    EXPECT_EQ(s().s_GroupMgrMode, MODE_SEARCH);
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);  // as the manager's close does
    EXPECT_EQ(c.item == inner ? NAV_GROUP_pGroup(inner) == nullptr : NAV_GROUP_pWaypoint(c.item) == nullptr &&
                                                                       NAV_GROUP_pRoute(c.item) == nullptr &&
                                                                       NAV_GROUP_pWendrix(c.item) == nullptr,
              c.bDeleted);
    T_NAV_GROUP_vExitSearch(0);
  }
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  EXPECT_EQ(sndg(), root);
}

TEST_F(DeleteTest, AllInstancesOfATrackAsksNothing) {
  const U16 g1 = addGroup(root, "G1");
  const U16 tr = addTrack(g1, 2, "TR", POINT{0, 0}, POINT{0, 0}, POINT{5, 5});
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, tr));
  open();
  show(root, tr);
  T_NAV_GROUP_vDeleteAllInstancesTrack(0);
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
  const std::vector<U16> rows = list();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), tr), 0);
  T_NAV_GROUP_bEnterGroup(g1, 0xFFFF);
  EXPECT_EQ(list(), std::vector<U16>{});
}

TEST_F(DeleteTest, RemovingAllInstancesIgnoresWrongArgumentsAndEndsInATreeThatHoldsItself) {
  const U16 g1 = addGroup(root, "G1"), g2 = addGroup(g1, "G2");
  const U16 w = addWaypoint(g2, "W");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, w));
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(w, w);    // not a group
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, g2);  // a group item
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(w));
  ASSERT_NE(NAV_GROUP_pGroup(g2), nullptr);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, g1));  // G1 inside its own child
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, w);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(w));
}

TEST_F(DeleteTest, TheGroupEditRemovalIsRecordedWithBit31) {
  const U16 lake = addGroup(root, "Lake");
  const U16 w = addWaypoint(lake, "W"), keep = addWaypoint(lake, "KEEP");
  open();
  show(lake, w);
  s().s_u16CurrentEditGroupID = lake;
  s().s_u32GroupEditUndoListCount = 0;
  T_NAV_GROUP_vRemoveItemConfirm();
  ASSERT_EQ(s().s_u32GroupEditUndoListCount, 1u);
  EXPECT_EQ(s().s_GroupEditUndoList[0], 0x80000000u | w);
  EXPECT_TRUE(isFree(w));
  EXPECT_EQ(list(), std::vector<U16>{keep});
}

}  // namespace

namespace {

// Every way of deleting a container refuses, and changes no record, while anything below it is navigated; a
// damaged link that makes a group hold its own parent does not stop the walk from ending.
class InUseDeleteTest : public DeleteTest {
 protected:
  struct Store {
    std::vector<U8> waypoints, groups;
    std::vector<U32> routes, paths;
    bool operator==(const Store &) const = default;
  };
  static Store snapshot() {
    Store t;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) t.waypoints.push_back(T_NAV_pGetWaypoint(i)->u8Status);
    for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) t.groups.push_back(T_NAV_pGetGroupSlot(i) ? T_NAV_pGetGroupSlot(i)->tHeader.u8Status : 0);
    for (U32 i = 0; i < NAV_ROUTES; ++i) t.routes.push_back(T_NAV_pGetRoute(i) ? T_NAV_pGetRoute(i)->nCount + 1 : 0);
    for (U32 i = 0; i < NAV_WENDRIXS; ++i) t.paths.push_back(NAV_pWendrixTable()[i].tHeader.nCount);
    return t;
  }
};

enum class Way { GROUP, MULTI, SEARCH, ALL };
enum class Held { ROUTE, WAYPOINT, PATH, NOTHING };

TEST_F(InUseDeleteTest, EveryDeletionOfWhatHoldsANavigatedItemRefusesAndChangesNothing) {
  struct Case {
    Way way;
    Held held;
    const char *pcMessage;  // nullptr: deleted
  } const kCases[] = {
      {Way::GROUP, Held::ROUTE, "This Route is in use and cannot be deleted"},
      {Way::GROUP, Held::WAYPOINT, "Waypoint cannot be deleted because it is used in a route"},
      {Way::GROUP, Held::PATH, "This Wendrix is in use and cannot be deleted"},
      {Way::GROUP, Held::NOTHING, nullptr},
      {Way::MULTI, Held::ROUTE, "Some of the selected data is in use and cannot be deleted"},
      {Way::MULTI, Held::WAYPOINT, "Some of the selected data is in use and cannot be deleted"},
      {Way::MULTI, Held::PATH, "Some of the selected data is in use and cannot be deleted"},
      {Way::MULTI, Held::NOTHING, nullptr},
      {Way::SEARCH, Held::ROUTE, "This Route is in use and cannot be deleted"},
      {Way::SEARCH, Held::WAYPOINT, "Waypoint cannot be deleted because it is used in a route"},
      {Way::SEARCH, Held::PATH, "This Wendrix is in use and cannot be deleted"},
      {Way::SEARCH, Held::NOTHING, nullptr},
      {Way::ALL, Held::ROUTE, "This Route is in use and cannot be deleted"},
      {Way::ALL, Held::WAYPOINT, "Waypoint cannot be deleted because it is used in a route"},
      {Way::ALL, Held::PATH, "This Wendrix is in use and cannot be deleted"},
      {Way::ALL, Held::NOTHING, nullptr},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.way) * 10 + static_cast<int>(c.held));
    SetUp();
    // Trip > Sub > the held item; Sub also links Trip back. The navigated route runs elsewhere through A.
    const U16 elsewhere = addGroup(root, "ELSE");
    const U16 a = addWaypoint(elsewhere, "A"), b = addWaypoint(elsewhere, "B"), c0 = addWaypoint(elsewhere, "C");
    const U16 trip = addGroup(root, "TRIP"), sub = addGroup(trip, "SUB");
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, trip));
    const U16 rt = addRoute(c.held == Held::ROUTE ? sub : elsewhere, "RT", {a, b});
    const U16 pa = addWendrix(c.held == Held::PATH ? sub : elsewhere, 3, "PA", POINT{0, 0}, POINT{9, 9});
    const U16 held = c.held == Held::ROUTE ? rt : c.held == Held::PATH ? pa : c.held == Held::WAYPOINT ? a : c0;
    if (c.held == Held::WAYPOINT || c.held == Held::NOTHING) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, held));
    }
    open();
    MANAGER_vTravelThrough(rt & 0x7FF);
    follow(3);
    // The autopilot follows a recorded path while it navigates in a path mode.
    H_DATABASE_bUpdateValueU32(FCID("IPNO"), 1, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPMD"), 1, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
    NAV_ALARM_vResetForTest();
    const Store before = snapshot();
    clicks();
    switch (c.way) {
      case Way::GROUP:
        show(root, trip);
        T_NAV_GROUP_vDeleteGroupEX(0);
        answer(true);
        break;
      case Way::MULTI:
        T_NAV_GROUP_vSelectMultipleAndDelete(0);
        selectRow(root, trip);
        done();
        answer(true);
        break;
      case Way::SEARCH: {
        T_NAV_GROUP_vSearchByName(0);
        T_NAV_GROUP_vEditWindowSaveAndExit();
        U32 i = 0;
        while (i < s().s_u16ListCount && !(s().s_u16ListIDs[i] == trip && s().s_u16CurrentParentID[i] == root)) ++i;
        ASSERT_LT(i, s().s_u16ListCount);
        s().s_u16ShowItemIDs[0] = trip;
        s().s_u16ShowCurrentParentID[0] = s().s_u16CurrentParentID[i];
        s().s_u16HighlightIndex = 0;
        s().s_u16HighLightSearchResultListIndex = static_cast<U16>(i);
        T_NAV_GROUP_vSearchDeleteEX(0);
        answer(true);
        break;
      }
      case Way::ALL:
        show(sub, held);
        (c.held == Held::ROUTE  ? T_NAV_GROUP_vDeleteAllInstancesRoute
         : c.held == Held::PATH ? T_NAV_GROUP_vDeleteAllInstancesWendrix
                                : T_NAV_GROUP_vDeleteAllInstancesWaypoint)(0);
        if (!NAV_CONF_vQueued().empty()) answer(true);
        break;
    }
    if (c.way == Way::SEARCH) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);  // as closing the search does
    EXPECT_TRUE(T_NAV_bIsRouteActive(rt & 0x7FF));
    EXPECT_TRUE(T_NAV_VANTREL_bIsWendrixUnderNavigation(3));
    if (c.pcMessage != nullptr) {
      EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcMessage);
      EXPECT_NE(clicks().find("bad"), std::string::npos);
      EXPECT_TRUE(snapshot() == before);
      if (c.way == Way::MULTI) {
        EXPECT_EQ(s().s_GroupMgrMode, MODE_MULTI_SELECT);
      }
    } else {
      EXPECT_FALSE(snapshot() == before);
      EXPECT_EQ(c.way == Way::ALL ? NAV_GROUP_pWaypoint(c0) : nullptr, nullptr);
      if (c.way != Way::ALL) {
        EXPECT_EQ(NAV_GROUP_pGroup(trip), nullptr);
      }
    }
    if (c.way == Way::SEARCH) T_NAV_GROUP_vExitSearch(0);
    TearDown();
  }
}

}  // namespace
