// Route and group content editing, the conversion copies and the discard of an edit, on a store with the root
// "Home" and a group "Lake" holding three waypoints and the route RT001 of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../manager/manager_fixture.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/records/nav_hash.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "test_paths.h"

namespace {

class ContentEditTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);  // recorded paths are listed
    NAV_GROUP_rBackups() = NAV_EDIT_BACKUPS{};
    lake = addGroup(root, "Lake");
    a = addWaypoint(lake, "A", 0, 5000000), b = addWaypoint(lake, "B", 10, 5000000), c = addWaypoint(lake, "C", 20, 5000000);
    route = addRoute(lake, "RT001", {a, b, c});
    open();
    enter(lake, route);
  }
  void enter(U16 dir, U16 highlightLink) {
    if (NAV_GROUP_bIsRouteLink(dir)) {
      T_NAV_GROUP_bEnterRoute(dir, highlightLink);
    } else {
      T_NAV_GROUP_bEnterGroup(dir, highlightLink);
    }
    s().s_InputState = STATE_ITEM_LIST;
    ASSERT_EQ(highlightedLink(), highlightLink);
  }
  static std::vector<U16> points(U16 link) {
    const ROUTE *r = T_NAV_pGetRoute(link & 0x7FF);
    return std::vector<U16>(r->anWaypoint, r->anWaypoint + r->nCount);
  }
  // The links in a group's body chain.
  static std::vector<U16> members(U16 group) {
    std::vector<U16> v;
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(group);
    U16 body = p != nullptr ? p->tHeader.u16FirstBodyIndex : 0xFFFF;
    for (int n = 0; n < 100 && body != 0xFFFF && body != NAV_GROUP_LOCKED_BODY; ++n) {
      const GROUP_SLOT *b = T_NAV_pGetGroupSlot(body);
      if (b == nullptr) break;
      for (U16 item : b->tBody.u16Item) {
        if (item != 0xFFFF) v.push_back(item);
      }
      body = b->tBody.u16NextIndex;
    }
    return v;
  }
  // "Exit and Discard?" answered yes on the options bar.
  static void discard() {
    s().s_InputState = STATE_OPTIONS_MENU;
    s().s_u16HighlightIndex = 0xFFFF;
    s().s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDiscardChangesConfirm;
    T_NAV_GROUP_vNavConfYes();
  }
  U16 lake = 0, a = 0, b = 0, c = 0, route = 0;
};

TEST_F(ContentEditTest, AddRemoveStartsTheEditWhereTheListStays) {
  clicks();
  T_NAV_GROUP_vAddRemoveRoute(0);
  EXPECT_STREQ(s().s_strInstructionText, "Edit Route: RT001, then select Save");
  EXPECT_STREQ(s().s_strLowSelectionBarText, "Save RT001");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_EQ(s().s_u16CurrentEditGroupID, route);
  EXPECT_EQ(s().s_u16CurrentGroupID, lake);
  EXPECT_EQ(NAV_GROUP_rBackups().s_u16RouteIndexBackupForEdit, route);

  // A route with a point on the active route is refused.
  T_NAV_GROUP_vSwitchToBrowseMode();
  MANAGER_vTravelThrough(route & 0x7FF);
  clicks();
  T_NAV_GROUP_vAddRemoveRoute(0);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  MANAGER_vTravelThrough(0xFFFF);

  // On a group the undo list is emptied.
  enter(root, lake);
  s().s_u32GroupEditUndoListCount = 7;
  T_NAV_GROUP_vAddRemoveGroup(0);
  EXPECT_EQ(s().s_u32GroupEditUndoListCount, 0u);
  EXPECT_STREQ(s().s_strInstructionText, "Edit Group: Lake, then select Save");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_EDIT_GROUP);
}

TEST_F(ContentEditTest, ReorderMovesPointsInMemoryOnlyAndDiscardRestoresTheRecord) {
  const U16 one = addRoute(lake, "ONE", {a});
  enter(one, a);
  clicks();
  T_NAV_GROUP_vRouteEditReorder(0);
  EXPECT_EQ(clicks(), "good");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);

  // Started while browsing the route: B up, then up again at the top.
  const ROUTE before = *T_NAV_pGetRoute(route & 0x7FF);
  enter(route, b);
  T_NAV_GROUP_vRouteEditReorder(0);
  EXPECT_STREQ(s().s_strInstructionText, "Up/Down to move waypoint, right arrow to place");
  ASSERT_EQ(s().s_GroupMgrMode, MODE_REORDER_WAYPOINT_IN_ROUTE);
  EXPECT_TRUE(cursor(CURSOR_NORTH));
  EXPECT_EQ(points(route), (std::vector<U16>{b, a, c}));
  EXPECT_EQ(list(), (std::vector<U16>{b, a, c}));
  EXPECT_EQ(highlightedLink(), b);
  EXPECT_TRUE(cursor(CURSOR_NORTH));
  EXPECT_EQ(points(route), (std::vector<U16>{b, a, c}));
  discard();
  EXPECT_EQ(std::memcmp(T_NAV_pGetRoute(route & 0x7FF), &before, sizeof before), 0);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(NAV_GROUP_rBackups().s_u16RouteIndexBackupForEdit, 0xFFFF);
}

// The fields of the route's file as the independent record parser of the store's tests reads them.
std::string parsedRouteFile(U16 route) {
  char acDir[512];
  NAV_NVRAM_vDirPath("routes", acDir, sizeof acDir);
  const std::string sParser =
      (std::filesystem::path(CORVAN_TEST_DATA).parent_path().parent_path().parent_path() / "navdata" / "data" /
       "nav_records.py").string();
  const std::string sCommand =
      "python3 " + sParser + " flash " + acDir + "/" + std::to_string(route & 0x7FF) + " 2>&1";
  std::string sOut;
  FILE *pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return sOut;
  char ac[512];
  while (std::fgets(ac, sizeof ac, pPipe) != nullptr) sOut += ac;
  EXPECT_EQ(pclose(pPipe), 0) << sOut;
  return sOut;
}

TEST_F(ContentEditTest, DiscardOfARouteEditWithMovesAdditionsAndRemovalsRestoresItExactly) {
  const U16 d = addWaypoint(lake, "D", 30, 5000000);
  const ROUTE before = *T_NAV_pGetRoute(route & 0x7FF);
  const std::string sFileBefore = parsedRouteFile(route);
  ASSERT_NE(sFileBefore.find("name=RT001"), std::string::npos) << sFileBefore;
  T_NAV_GROUP_vAddRemoveRoute(0);
  enter(lake, d);  // add D
  EXPECT_TRUE(cursor(CURSOR_EAST));
  EXPECT_EQ(points(route), (std::vector<U16>{a, b, c, d}));
  enter(route, c);  // reorder: C up
  T_NAV_GROUP_vRouteEditReorder(0);
  EXPECT_TRUE(cursor(CURSOR_NORTH));
  EXPECT_TRUE(cursor(CURSOR_EAST));  // placed
  EXPECT_EQ(s().s_GroupMgrMode, MODE_EDIT_ROUTE);
  enter(route, a);  // remove A
  T_NAV_GROUP_vRouteEditDelete(0);
  EXPECT_EQ(points(route), (std::vector<U16>{c, b, d}));
  EXPECT_NE(parsedRouteFile(route), sFileBefore);
  discard();
  EXPECT_EQ(std::memcmp(T_NAV_pGetRoute(route & 0x7FF), &before, sizeof before), 0);
  EXPECT_EQ(points(route), (std::vector<U16>{a, b, c}));
  EXPECT_EQ(parsedRouteFile(route), sFileBefore);
}

TEST_F(ContentEditTest, GroupEditDiscardUndoesNewestFirstAndRemovesConvertedCopies) {
  const U16 locked = addGroup(root, "Locked", true);
  const U16 x = addWaypoint(root, "X");
  enter(root, locked);
  T_NAV_GROUP_vAddRemoveGroup(0);
  // X added (a locked copy of the shared X goes in), then removed again; A added to "Locked" as a copy too.
  enter(root, x);
  EXPECT_TRUE(cursor(CURSOR_EAST));
  ASSERT_EQ(members(locked).size(), 1u);
  const U16 xCopy = members(locked)[0];
  EXPECT_NE(xCopy, x);
  EXPECT_TRUE(T_NAV_pGetWaypoint(xCopy)->bWpNotShared);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(locked, xCopy));
  NAV_GROUP_vRecordGroupEditChange(0x80000000u | xCopy);
  enter(lake, a);
  EXPECT_TRUE(cursor(CURSOR_EAST));
  ASSERT_EQ(members(locked).size(), 1u);
  EXPECT_EQ(s().s_u32GroupEditUndoListCount, 3u);
  discard();
  EXPECT_TRUE(members(locked).empty());
  EXPECT_EQ(s().s_u32GroupEditUndoListCount, 0u);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s().s_InputState, STATE_OPTIONS_MENU);  // unchanged edit: the focus stays on the bar
}

TEST_F(ContentEditTest, RouteCopyConvertsPointsReusingIdenticalOnes) {
  // A locked twin of B exists already; the copy reuses it and makes locked copies of A and C.
  WAYPOINT twin = *T_NAV_pGetWaypoint(b);
  twin.bWpNotShared = 1;
  const U16 bLocked = T_NAV_nAddWaypoint(&twin, FALSE);
  ROUTE edit = *T_NAV_pGetRoute(route & 0x7FF);
  std::strcpy(edit.sName, "RT009");
  edit.bHide = 1;
  edit.bRtNotShared = 1;
  const U16 copy = T_NAV_GROUP_u16CopyRouteContent(&edit);
  ASSERT_TRUE(NAV_GROUP_bIsRouteLink(copy));
  const ROUTE *r = T_NAV_pGetRoute(copy & 0x7FF);
  EXPECT_STREQ(r->sName, "RT009");
  EXPECT_TRUE(r->bRtNotShared);
  EXPECT_TRUE(r->bHide);
  ASSERT_EQ(r->nCount, 3u);
  EXPECT_EQ(r->anWaypoint[1], bLocked);
  const U16 expected[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(r->anWaypoint[i]);
    EXPECT_TRUE(w->bWpNotShared) << i;
    EXPECT_STREQ(w->sName, T_NAV_pGetWaypoint(expected[i])->sName) << i;
  }

  // Refusals: a repeat of the last point, a 51st point.
  ROUTE repeat = edit;
  repeat.nCount = 4;
  repeat.anWaypoint[3] = c;
  EXPECT_EQ(T_NAV_GROUP_u16CopyRouteContent(&repeat), 0xFFFF);
  ROUTE longer{};
  longer.nCount = 51;
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) longer.anWaypoint[i] = i % 2 ? a : b;
  EXPECT_EQ(T_NAV_GROUP_u16CopyRouteContent(&longer), 0xFFFF);
}

// The waypoint search leaves the sharing state out: a stored record whose hash clashes with the wanted copy's
// is the record itself, and must not be handed back as its own converted copy.
TEST_F(ContentEditTest, ConvertedWaypointIsNeverTheRecordItselfOnAHashClash) {
  WAYPOINT locked = *T_NAV_pGetWaypoint(a);
  locked.bWpNotShared = 1;
  T_NAV_TWR_pu16GetWaypointsHash()[a] = T_NAV_TWR_u16HashWaypoint(&locked);
  for (BOOLEAN bWhole : {FALSE, TRUE}) {
    SCOPED_TRACE(bWhole ? "whole record" : "what a user sees");
    BOOLEAN bAdded = FALSE;
    const U16 copy = NAV_GROUP_u16ConvertedWaypoint(*T_NAV_pGetWaypoint(a), TRUE, bWhole, &bAdded);
    ASSERT_NE(copy, 0xFFFF);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(T_NAV_pGetWaypoint(copy)->bWpNotShared);
    EXPECT_FALSE(T_NAV_pGetWaypoint(a)->bWpNotShared);
    EXPECT_TRUE(bAdded);
  }
}

TEST_F(ContentEditTest, GroupCopyIsRecursiveAndMovesTheDefaultMark) {
  const U16 sub = addGroup(lake, "Sub");
  const U16 inner = addWaypoint(sub, "IN");
  const U16 track = addTrack(lake, 3, "TRK", POINT{0, 0}, POINT{0, 0}, POINT{9, 9});
  const U16 path = addWendrix(lake, 2, "PTH", POINT{0, 0}, POINT{9, 9});
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(lake));
  const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(lake, root, TRUE);
  ASSERT_TRUE(NAV_GROUP_bIsGroupLink(copy));
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), copy);
  const GROUP_HEADER *h = NAV_GROUP_pGroup(copy);
  EXPECT_TRUE(h->bWpNotShared);
  EXPECT_EQ(h->u16ParentIndex, root);
  EXPECT_STREQ(h->sName, "Lake");
  int nGroups = 0, nWaypoints = 0, nRoutes = 0;
  for (U16 v : members(copy)) {
    if (NAV_GROUP_bIsGroupLink(v)) {
      ++nGroups;
      EXPECT_NE(v, sub);
      EXPECT_TRUE(NAV_GROUP_pGroup(v)->bWpNotShared);
      const std::vector<U16> in = members(v);
      ASSERT_EQ(in.size(), 1u);
      EXPECT_NE(in[0], inner);
      EXPECT_TRUE(T_NAV_pGetWaypoint(in[0])->bWpNotShared);
    } else if (NAV_GROUP_bIsWaypointLink(v)) {
      ++nWaypoints;
      EXPECT_TRUE(T_NAV_pGetWaypoint(v)->bWpNotShared);
    } else if (NAV_GROUP_bIsRouteLink(v)) {
      ++nRoutes;
      EXPECT_NE(v, route);
      EXPECT_TRUE(T_NAV_pGetRoute(v & 0x7FF)->bRtNotShared);
      EXPECT_EQ(T_NAV_pGetRoute(v & 0x7FF)->nCount, 3u);
    }
  }
  EXPECT_EQ(nGroups, 1);
  EXPECT_EQ(nWaypoints, 3);
  EXPECT_EQ(nRoutes, 1);
  const std::vector<U16> all = members(copy);
  EXPECT_NE(std::find(all.begin(), all.end(), track), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), path), all.end());
  EXPECT_EQ(members(lake).size(), 7u);  // the source untouched
}

TEST_F(ContentEditTest, GroupCopyIntoItsOwnSubtreeEndsAndRefusesWithoutRoom) {
  const U16 sub = addGroup(lake, "Sub");
  // Copied into its own child: the copy lands in Sub, and Sub's copy inside it does not hold the copy again.
  const U16 copy = T_NAV_GROUP_u16CopySelectedGroupContent(lake, sub, FALSE);
  ASSERT_NE(copy, 0xFFFF);
  EXPECT_EQ(members(sub), std::vector<U16>{copy});
  U16 subCopy = 0xFFFF;
  for (U16 v : members(copy)) {
    if (NAV_GROUP_bIsGroupLink(v)) subCopy = v;
  }
  ASSERT_NE(subCopy, 0xFFFF);
  EXPECT_NE(subCopy, sub);
  EXPECT_TRUE(members(subCopy).empty());

  // No free group slot: nothing is created.
  GROUP_HEADER filler{};
  filler.u8Status = WP_STATUS_GROUP_HEADER;
  filler.bWpNotShared = 1;
  filler.u16FirstBodyIndex = 0xFFFF;
  while (T_NAV_GROUP_DATA_nNewGroup(&filler) != 0xFFFF) {
  }
  const int nFull = T_NAV_TWR_nGetGroupTotalCount();
  EXPECT_EQ(T_NAV_GROUP_u16CopySelectedGroupContent(sub, root, TRUE), 0xFFFF);
  EXPECT_EQ(T_NAV_TWR_nGetGroupTotalCount(), nFull);
}

TEST_F(ContentEditTest, ConversionOnLinkingByMode) {
  const U16 locked = addGroup(root, "Locked", true);
  const U16 x = addWaypoint(root, "X");
  struct Case {
    GROUP_MGR_MODE eMode;
    bool bCopy;
  } const kCases[] = {{MODE_INVALID, false}, {MODE_BROWSE, true}, {MODE_SEARCH, false}, {MODE_PASTE, true}};
  for (const Case &k : kCases) {
    SCOPED_TRACE(k.eMode);
    s().s_GroupMgrMode = k.eMode;
    const U16 got = T_NAV_GROUP_u16CopyContentForAddLink(TRUE, locked, x);
    EXPECT_EQ(got != x, k.bCopy);
    if (k.bCopy) {
      EXPECT_TRUE(T_NAV_pGetWaypoint(got)->bWpNotShared);
    }
  }
  // Through the store: browse links a locked copy; search links nothing.
  s().s_GroupMgrMode = MODE_SEARCH;
  T_NAV_GROUP_DATA_bAddLink(locked, x);
  EXPECT_TRUE(members(locked).empty());
  s().s_GroupMgrMode = MODE_BROWSE;
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(locked, x));
  ASSERT_EQ(members(locked).size(), 1u);
  EXPECT_TRUE(T_NAV_pGetWaypoint(members(locked)[0])->bWpNotShared);
  EXPECT_EQ(T_NAV_GROUP_u16CopyContentForAddLink(TRUE, locked, 0x0BB0), 0xFFFF);  // no waypoint there
}

}  // namespace
