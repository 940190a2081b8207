// The route, group, track and recorded-path editors on a store with the root "Home".
#include <gtest/gtest.h>

#include <cstring>

#include "../manager/manager_fixture.h"
#include "chartlib/raster/gp_gl.h"
#include "golden.h"
#include "kernel/memory.h"
#include "nav/nav_task_internal.h"
#include "autopilot/vantrel_request.h"
#include "nav/alarm/nav_alarm.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/edit/nav_group_editor.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/edit/nav_track_editor.h"

namespace {

class ItemEditorsTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);  // recorded paths are listed
    NAV_GROUP_rBackups() = NAV_EDIT_BACKUPS{};
    NAV_EDITWIN_rRollback() = NAV_EDITWIN_ROLLBACK{};
    NAV_vDropHeldWendrix();
    U_VANTREL_vTakeRequestsForTest();
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
  }
  // The autopilot navigates a copy of stored path n.
  static void followStored(U32 n) {
    auto *p = static_cast<WENDRIX *>(H_MEMORY_pvCalloc(1, NAV_WENDRIX_BYTES));
    *p = *T_NAV_pGetWendrix(n);
    NAV_vDropHeldWendrix();
    NAV_state().tNavWndxData.pWendrix = p;
    NAV_state().tNavWndxData.eWndxType = WENDRIX_TYPE_REGULAR;
  }
  static void fix() {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  }
  static POPUP_EDIT_WINDOW *window() { return NAV_EDITWIN_pOpen(); }
  // Highlights the link in the directory (entered anew).
  static void at(U16 dir, U16 link) {
    if (NAV_GROUP_bIsRouteLink(dir)) {
      T_NAV_GROUP_bEnterRoute(dir, link);
    } else {
      T_NAV_GROUP_bEnterGroup(dir, link);
    }
    s().s_InputState = STATE_ITEM_LIST;
    ASSERT_EQ(highlightedLink(), link);
  }
  // The open window's row of a label, nullptr when none.
  static EDIT_FIELD *row(const char *pcLabel) {
    for (EDIT_FIELD *f = window()->pEditFields; f->name != nullptr; ++f) {
      if (std::strcmp((*f->name)[0], pcLabel) == 0) return f;
    }
    return nullptr;
  }
  // The name typed over, then the window's save row chosen (the update and save run as the window runs them).
  static void saveWith(const char *pcName) {
    POPUP_EDIT_WINDOW *w = window();
    ASSERT_NE(w, nullptr);
    if (pcName != nullptr) std::strcpy(w->pEditFields[0].value_string, pcName);
    EDIT_FIELD *f = w->pEditFields;
    while (f->highlight < 0) ++f;
    f->highlight = -1;
    EDIT_FIELD *save = w->pEditFields;
    while (save->type != EDIT_TYPE_SAVE) ++save;
    save->highlight = 0;
    cursor(CURSOR_EAST);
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
  static S32 sgid() {
    S32 n = -1;
    H_DATABASE_bFetchS32(FCID("SGID"), &n, nullptr, nullptr);
    return n;
  }
  static S32 h() { return static_cast<S32>(NAV_GROUP_u32FontHeight()); }
};

TEST_F(ItemEditorsTest, NewRouteNameAndRefusals) {
  const U16 wp = addWaypoint(root, "WP001");
  for (const char *pc : {"A", "B", "C"}) addRoute(root, pc, {wp});
  EXPECT_STREQ(T_NAV_GROUP_pGetDefaultRouteName(), "RT004");
  open();
  T_NAV_GROUP_vNewRoute(0);  // no fix, though slots are free
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  EXPECT_EQ(clicks(), "bad");
  fix();
  for (U32 i = 3; i < NAV_ROUTES; ++i) {
    ROUTE r{};
    r.nCount = 1;
    r.anWaypoint[0] = wp;
    std::snprintf(r.sName, sizeof r.sName, "F%u", i);
    if (T_NAV_u16RouteAdd(&r) == 0xFFFF) break;
  }
  EXPECT_EQ(T_NAV_GROUP_pGetDefaultRouteName(), nullptr);
  T_NAV_GROUP_vNewRoute(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more routes can be saved. Out of route memory.");
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(ItemEditorsTest, NewRouteSavedBlankOrNamedAndDiscarded) {
  const U16 wp = addWaypoint(root, "WP001");
  const U16 route = addRoute(root, "R", {wp});
  fix();
  open();
  at(route, wp);  // a route shown: nothing opens, no click
  clicks();
  T_NAV_GROUP_vNewRoute(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(clicks(), "");

  at(root, wp);
  T_NAV_GROUP_vNewRoute(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_STREQ(window()->pEditFields[0].value_string, "RT002");
  EXPECT_EQ(window()->parent.nHeight, 6 * h() + 81);
  saveWith("   ");
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(list().size(), 2u);  // nothing stored
  EXPECT_FALSE(NAV_EDITWIN_rRollback().s_bNewRouteCreated);

  T_NAV_GROUP_vNewRoute(0);
  saveWith(nullptr);
  ASSERT_EQ(list().size(), 3u);
  const U16 created = highlightedLink();
  ASSERT_TRUE(NAV_GROUP_bIsRouteLink(created));
  EXPECT_STREQ(T_NAV_pGetRoute(created & 0x7FF)->sName, "RT002");
  EXPECT_STREQ(s().s_strInstructionText, "Select items and save");
  EXPECT_STREQ(s().s_strLowSelectionBarText, "Save RT002");
  EXPECT_EQ(s().s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_EQ(NAV_GROUP_rBackups().s_u16RouteIndexBackupForDelete, created);

  // Opened, then discarded: the list returns to the parent and the route is gone.
  s().s_u16CurrentGroupPathDepth = 2;
  T_NAV_GROUP_bEnterRoute(created, 0xFFFF);
  s().s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDiscardChangesConfirm;
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
  EXPECT_EQ(list(), (std::vector<U16>{route, wp}));
  EXPECT_EQ(T_NAV_pGetRoute(created & 0x7FF)->nCount, 0u);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(ItemEditorsTest, EditRouteInUseButSaveAsWorks) {
  const U16 a = addWaypoint(root, "A"), b = addWaypoint(root, "B");
  const U16 route = addRoute(root, "RT001", {a, b});
  open();
  at(root, route);
  MANAGER_vTravelThrough(route & 0x7FF);
  T_NAV_GROUP_vEditRoute(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_EQ(clicks(), "bad");

  T_NAV_GROUP_vSaveAsRoute(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->parent.nHeight, 3 * h() + 45);
  saveWith("RT001");  // same name: refused, the window stays
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "You must specify a new name");
  ASSERT_NE(window(), nullptr);
  saveWith("COPY");
  EXPECT_EQ(window(), nullptr);
  const U16 copy = highlightedLink();
  ASSERT_TRUE(NAV_GROUP_bIsRouteLink(copy));
  ASSERT_NE(copy, route);
  EXPECT_STREQ(T_NAV_pGetRoute(copy & 0x7FF)->sName, "COPY");
  EXPECT_EQ(T_NAV_pGetRoute(copy & 0x7FF)->nCount, 2u);
  EXPECT_EQ(NAV_GROUP_rBackups().s_u16RouteIndexBackupForEdit, 0xFFFF);  // nothing for a discard to restore
  MANAGER_vTravelThrough(0xFFFF);
}

TEST_F(ItemEditorsTest, SharedToggledInTheRootStoresAConvertedCopy) {
  const U16 a = addWaypoint(root, "A");
  const U16 route = addRoute(root, "RT001", {a});
  open();
  at(root, route);
  T_NAV_GROUP_vEditRoute(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_FALSE(row("Shared")->bDisabled);
  row("Shared")->value_string[0] = 0;
  row("Visible")->value_string[0] = 0;
  saveWith("LOCKED");
  const U16 copy = highlightedLink();
  ASSERT_TRUE(NAV_GROUP_bIsRouteLink(copy));
  ASSERT_NE(copy, route);
  const ROUTE *r = T_NAV_pGetRoute(copy & 0x7FF);
  EXPECT_STREQ(r->sName, "LOCKED");
  EXPECT_TRUE(r->bRtNotShared);
  EXPECT_TRUE(r->bHide);
  ASSERT_EQ(r->nCount, 1u);
  EXPECT_TRUE(T_NAV_pGetWaypoint(r->anWaypoint[0])->bWpNotShared);
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x7FF)->nCount, 0u);  // collected
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(ItemEditorsTest, RouteEditorFromTheChart) {
  const U16 a = addWaypoint(root, "A");
  const U16 route = addRoute(root, "RT001", {a});
  open();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(route & 0x7FF));
  const std::string sLog = testing::internal::GetCapturedStdout();
  char acLine[96];
  std::snprintf(acLine, sizeof acLine, "T_NAV_GROUP_vEditSpecifiedRoute_Setup: route index to edit = %d", route & 0x7FF);
  EXPECT_NE(sLog.find(acLine), std::string::npos) << sLog;
  std::snprintf(acLine, sizeof acLine, "T_NAV_GROUP_vEditSpecifiedRoute_Setup: big index = %d", route);
  EXPECT_NE(sLog.find(acLine), std::string::npos) << sLog;
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(row("Shared")->bDisabled);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_WAYPOINTSETTINGS);
  EXPECT_EQ(s().s_u16CurrentGroupID, root);
  EXPECT_EQ(clicks(), "good");
  key(KEY_BIT_EXIT);  // unchanged: closes, and the manager with it
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  // A route that does not exist opens nothing.
  open();
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(7));
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(clicks(), "bad");
}

TEST_F(ItemEditorsTest, ItemsDeletedWhileTheirWindowIsOpenAreNotStoredAgain) {
  const U16 a = addWaypoint(root, "A");
  const U16 route = addRoute(root, "RT001", {a});
  const U16 group = addGroup(root, "G");
  const U16 path = addWendrix(root, 4, "P", POINT{0, 0}, POINT{9, 9});
  open();
  struct Case {
    U16 link;
    NAV_GROUP_ACTION *pfnOpen;
    void (*pfnDelete)(U16);
  } const kCases[] = {
      {route, T_NAV_GROUP_vEditRoute, [](U16 v) { T_NAV_bDeleteRoute(v & 0x7FF, TRUE); }},
      {group, T_NAV_GROUP_vEditGroup, [](U16 v) { T_NAV_GROUP_DATA_bDeleteGroup(v); }},
      {path, T_NAV_GROUP_vEditWendrix, [](U16 v) { NAV_pWendrixTable()[v & 0x3F] = WENDRIX{}; }},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.link);
    at(root, c.link);
    c.pfnOpen(0);
    ASSERT_NE(window(), nullptr);
    c.pfnDelete(c.link);
    saveWith("BACK");
    EXPECT_EQ(window(), nullptr);
  }
  EXPECT_EQ(T_NAV_pGetRoute(route & 0x7FF)->nCount, 0u);
  EXPECT_EQ(NAV_GROUP_pGroup(group), nullptr);
  EXPECT_EQ(NAV_GROUP_pWendrix(path), nullptr);
}

TEST_F(ItemEditorsTest, NewGroupNamesFromTheCounter) {
  open();
  struct Case {
    S32 s32Counter;  // -1: missing
    const char *pcName;
  } const kCases[] = {{-1, "GP001"}, {7, "GP007"}, {1000, "GP1000"}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.pcName);
    if (c.s32Counter < 0) {
      H_DATABASE_vEmptyForTest();
    } else {
      H_DATABASE_bUpdateEverythingS32(FCID("SGID"), c.s32Counter, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    T_NAV_GROUP_vNewGroup(0);
    ASSERT_NE(window(), nullptr);
    EXPECT_STREQ(window()->pEditFields[0].value_string, c.pcName);
    EXPECT_EQ(sgid(), (c.s32Counter < 0 ? 1 : c.s32Counter) + 1);
    key(KEY_BIT_EXIT);  // given back
    EXPECT_EQ(sgid(), c.s32Counter < 0 ? 1 : c.s32Counter);
  }
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_STREQ(window()->pEditFields[0].value_string, "GP1000");  // the same name after an EXIT
  key(KEY_BIT_EXIT);

  // Refused with a route shown or without room: the number stays drawn.
  const U16 wp = addWaypoint(root, "WP");
  const U16 route = addRoute(root, "R", {wp});
  at(route, wp);
  clicks();
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(clicks(), "");
  EXPECT_EQ(sgid(), 1001);
  at(root, route);
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    std::snprintf(w.sName, sizeof w.sName, "F%u", n);
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) == 0xFFFF) break;
  }
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more groups can be saved. Out of group memory.");
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(sgid(), 1002);
  T_NAV_GROUP_vUpdateGroupNameCounter();
  EXPECT_EQ(sgid(), 1003);
}

TEST_F(ItemEditorsTest, NewDefaultGroupDiscardedResetsTheDefault) {
  open();
  T_NAV_GROUP_vNewGroup(0);
  ASSERT_NE(window(), nullptr);
  saveWith(nullptr);
  const U16 g = highlightedLink();
  ASSERT_TRUE(NAV_GROUP_bIsGroupLink(g));
  EXPECT_EQ(s().s_GroupMgrMode, MODE_EDIT_GROUP);
  EXPECT_EQ(NAV_GROUP_pGroup(g)->u8Status, WP_STATUS_GROUP_HEADER);
  EXPECT_EQ(NAV_GROUP_pGroup(g)->u16ParentIndex, root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(g));
  s().s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDiscardChangesConfirm;
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The default group will be deleted and reset to Home.");
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  U32 u32Default = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr));
  EXPECT_EQ(u32Default, root);
  EXPECT_TRUE(members(root).empty());
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(ItemEditorsTest, GroupSharedToggledWithANewNameGivesANamedCopy) {
  const U16 g = addGroup(root, "Lake");
  const U16 w = addWaypoint(g, "W");
  open();
  at(root, g);
  T_NAV_GROUP_vEditGroup(0);
  ASSERT_NE(window(), nullptr);
  row("Shared")->value_string[0] = 0;
  row("Visible")->value_string[0] = 0;
  saveWith("Pond");
  const U16 copy = highlightedLink();
  ASSERT_TRUE(NAV_GROUP_bIsGroupLink(copy));
  ASSERT_NE(copy, g);
  const GROUP_HEADER *p = NAV_GROUP_pGroup(copy);
  EXPECT_STREQ(p->sName, "Pond");
  EXPECT_TRUE(p->bHide);
  EXPECT_TRUE(p->bWpNotShared);
  ASSERT_EQ(members(copy).size(), 1u);
  EXPECT_NE(members(copy)[0], w);
  EXPECT_EQ(list(), std::vector<U16>{copy});
  EXPECT_EQ(s().s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(ItemEditorsTest, DefaultGroupSetAndRepaired) {
  const U16 lake = addGroup(root, "Lake");
  const U16 bay = addGroup(lake, "Bay");
  open();
  at(lake, bay);
  T_NAV_GROUP_vSetAsDefaultGroup(0);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), lake);
  EXPECT_STREQ(s().s_strInstructionText, "Default Group: Home/Lake");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(bay));
  T_NAV_GROUP_vUpdateDefaultGroup();  // in the tree: nothing
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), bay);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "");
  // The ancestor cut off as a deletion leaves it.
  GROUP_SLOT slot = *T_NAV_pGetGroupSlot(lake);
  slot.tHeader.u16ParentIndex = 0xFFFF;
  ASSERT_TRUE(T_NAV_bSetGroupSlot(lake, &slot));
  T_NAV_GROUP_vUpdateDefaultGroup();
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The default group will be deleted and reset to Home.");
  U32 u32Default = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr));
  EXPECT_EQ(u32Default, root);
  // A loop among the ancestors never reaches the root.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(bay));
  slot.tHeader.u16ParentIndex = bay;
  ASSERT_TRUE(T_NAV_bSetGroupSlot(lake, &slot));
  NAV_ALARM_vResetForTest();
  T_NAV_GROUP_vUpdateDefaultGroup();
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
}

TEST_F(ItemEditorsTest, TrackStyleShowsTheColorRowOnlyForLines) {
  const U16 track = addTrack(root, 0, "TRK", POINT{0, 0}, POINT{0, 0}, POINT{9, 9});
  const U16 path = addWendrix(root, 1, "P", POINT{0, 0}, POINT{9, 9});
  open();
  at(root, track);
  T_NAV_bSetTrackStyle(0, 0);
  T_NAV_GROUP_vEditTrack(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->parent.nHeight, 8 * h() + 102);
  EXPECT_STREQ(NAV_EDITWIN_ppFooter(&window()->parent)[1], "2 Trackpoints");
  EDIT_FIELD *style = row("Style");
  const bool kShown[] = {false, true, true, true, false};
  for (int n = 0; n < 5; ++n) {
    style->value_string[0] = static_cast<char>(n);
    T_NAV_GROUP_vEditTrackStyleChange(window());
    EXPECT_EQ(!row("Color")->bInactive, kShown[n]) << n;
  }
  key(KEY_BIT_EXIT);
  at(root, path);
  T_NAV_GROUP_vEditWendrix(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_STREQ(NAV_EDITWIN_ppFooter(&window()->parent)[1], "2 Wendrix Points");
  for (int n = 0; n < 2; ++n) {
    row("Style")->value_string[0] = static_cast<char>(n);
    T_NAV_GROUP_vEditWendrixStyleChange(window());
    EXPECT_FALSE(row("Color")->bInactive) << n;
  }
}

TEST_F(ItemEditorsTest, WendrixEditorRefusalsCursorAndChart) {
  const U16 path = addWendrix(root, 3, "P", POINT{0, 0}, POINT{9, 9});
  open();
  at(root, path);
  followStored(3);
  T_NAV_GROUP_vEditWendrix(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_EQ(clicks(), "bad");
  NAV_vDropHeldWendrix();

  // Hidden while under the chart cursor: the cursor item goes.
  H_DATABASE_bUpdateValueU32(FCID("ICIT"), 3, P_NORMAL);
  T_NAV_GROUP_vEditWendrix(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(clicks(), "good");
  row("Visible")->value_string[0] = 0;
  saveWith("PATH");
  EXPECT_FALSE(T_NAV_bGetWendrixVisibility(3));
  EXPECT_STREQ(T_NAV_pGetWendrixHeader(3)->sName, "PATH");
  U32 u32Cursor = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ICIT"), &u32Cursor, nullptr, nullptr));
  EXPECT_EQ(u32Cursor, 0xFFFFu);

  // From the chart: its own layer, nothing listed after the save, the manager closed with the window.
  T_NAV_GROUP_vExitMainWindow();
  take();
  T_NAV_GROUP_vEditSelectedWendrix_Setup(3, FALSE);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_WENDRIX_SETTINGS);
  EXPECT_EQ(take().layers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  saveWith("CHART");
  EXPECT_EQ(s().s_u16CurrentGroupID, 0xFFFF);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  EXPECT_STREQ(T_NAV_pGetWendrixHeader(3)->sName, "CHART");
}

TEST_F(ItemEditorsTest, RecordingRequestsClickNothing) {
  open();
  T_NAV_GROUP_vNewWendrix(0);
  T_NAV_GROUP_vStopWendrixRecording(0);
  EXPECT_EQ(U_VANTREL_vTakeRequestsForTest(), (std::vector<VANTREL_REQUEST_FOR_TEST>{{VN_CMD_START_RECORD, TRUE, 0, 0},
                                                                              {VN_CMD_START_RECORD, FALSE, 0, 0}}));
  EXPECT_EQ(clicks(), "");
  EXPECT_EQ(window(), nullptr);
}

}  // namespace

namespace {

// A track of n points stored through the store (file and header), linked into the group.
U16 storeTrack(U16 group, const char *pcName, U32 nPoints, U32 u32Date) {
  static TRACK s_track;
  s_track = TRACK{};
  s_track.sHeader.u16Count = static_cast<U16>(nPoints);
  s_track.sHeader.ptFirst = POINT{1000, 5000000};
  s_track.sHeader.ptLast = POINT{1000 + 10 * static_cast<S32>(nPoints - 1), 5000000 + 5 * static_cast<S32>(nPoints - 1)};
  s_track.sHeader.ptLowerLeft = s_track.sHeader.ptFirst;
  s_track.sHeader.ptUpperRight = s_track.sHeader.ptLast;
  for (U32 i = 1; i < nPoints; ++i) s_track.aDelta[i - 1] = TRACK_DELTA_DEPTH_TRIPLE{10, 5, static_cast<U16>(100 + i)};
  const U16 r = T_NAV_nAddTrack(&s_track, u32Date, pcName, FALSE);
  if (r == 0xFFFF) return 0xFFFF;
  const U16 link = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | r);
  if (group != 0xFFFF) T_NAV_GROUP_DATA_bAddLink(group, link);
  return link;
}

TEST_F(ItemEditorsTest, TrackSaveAsCopiesPointsDateAndLooks) {
  const U16 track = storeTrack(root, "TRK", 40, 1600000000);
  ASSERT_NE(track, 0xFFFF);
  const U32 n = track & 0x3F;
  T_NAV_vSetTrackVisibility(n, FALSE);
  T_NAV_bSetTrackStyle(n, 3);
  T_NAV_bSetTrackColor(n, 5);
  open();
  at(root, track);
  T_NAV_GROUP_vSaveAsTrack(0);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->parent.nHeight, 3 * h() + 45);
  saveWith("TRK");
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "You must specify a new name");
  saveWith("COPY");
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(highlightedLink(), track);  // the source stays highlighted
  U16 copy = 0xFFFF;
  for (U16 v : list()) {
    if (NAV_GROUP_bIsOwnTrackLink(v) && v != track) copy = v;
  }
  ASSERT_NE(copy, 0xFFFF);
  const U32 m = copy & 0x3F;
  const TRACK_HEADER *a = T_NAV_pGetTrackHeader(n), *b = T_NAV_pGetTrackHeader(m);
  EXPECT_STREQ(b->sName, "COPY");
  EXPECT_EQ(b->u32DateTime, 1600000000u);
  EXPECT_EQ(b->u16Count, a->u16Count);
  EXPECT_EQ(T_NAV_bGetTrackVisibility(m), FALSE);
  EXPECT_EQ(T_NAV_nGetTrackStyle(m), 3);
  EXPECT_EQ(T_NAV_nGetTrackColor(m), 5);
  // The stored points are the source's.
  std::vector<TRACK_DELTA_DEPTH_TRIPLE> source;
  {
    TRACK *p = T_NAV_NVRAM_pLoadTrack(n);
    source.assign(p->aDelta, p->aDelta + p->sHeader.u16Count);
    T_NAV_NVRAM_vReleaseTrack();
  }
  {
    TRACK *p = T_NAV_NVRAM_pLoadTrack(m);
    ASSERT_EQ(p->sHeader.u16Count, 40);
    EXPECT_EQ(std::memcmp(p->aDelta, source.data(), source.size() * sizeof source[0]), 0);
    T_NAV_NVRAM_vReleaseTrack();
  }

  // cmp -l of the two files: only the header's index and the name differ.
  char acDir[512];
  NAV_NVRAM_vDirPath("tracks", acDir, sizeof acDir);
  const std::string sCommand = "cmp -l " + std::string(acDir) + "/" + std::to_string(n) + " " + acDir + "/" +
                               std::to_string(m);
  FILE *pPipe = popen(sCommand.c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  long lOffset = 0;
  int nDiffs = 0;
  unsigned a8 = 0, b8 = 0;
  while (std::fscanf(pPipe, "%ld %o %o", &lOffset, &a8, &b8) == 3) {
    ++nDiffs;
    const bool bIndex = lOffset == 7 || lOffset == 8;
    const bool bName = lOffset >= 8 + 40 + 1 && lOffset <= 8 + 60;
    EXPECT_TRUE(bIndex || bName) << "byte " << lOffset;
  }
  pclose(pPipe);
  EXPECT_GT(nDiffs, 0);

  // With every track slot used nothing is added or linked.
  for (U32 i = 0; i < NAV_TRACKS; ++i) storeTrack(0xFFFF, "FILL", 3, 1600000000);
  const std::vector<U16> before = list();
  at(root, track);
  T_NAV_GROUP_vSaveAsTrack(0);
  saveWith("MORE");
  EXPECT_EQ(list(), before);
}

// Golden pictures of the editors (font height 22).
class EditorGoldenTest : public ItemEditorsTest {
 protected:
  void SetUp() override {
    ItemEditorsTest::SetUp();
    for (FOURCHARID id : {FCID("SITF"), FCID("SIDF"), FCID("SLTZ"), FCID("SDST")}) {
      H_DATABASE_bUpdateEverythingU32(id, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    }
    gr_SetColorPalette(gCOLOR_pcolColorTable + 148);
    NAV_u32InstallChartIcons();
  }
  static void expectGolden(const char *pcName) {
    POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
    ASSERT_NE(w, nullptr);
    TestBitmap bmp(800, 480, 0);
    w->parent.pDrawFunc(&w->parent, bmp.p());
    vExpectGolden(bmp.p(), pcName);
  }
};

TEST_F(EditorGoldenTest, Windows) {
  ASSERT_EQ(NAV_GROUP_u32FontHeight(), 22u);
  const U16 a = addWaypoint(root, "A");
  const U16 route = addRoute(root, "RT001", {a});
  const U16 track = addTrack(root, 0, "TRK001", POINT{0, 0}, POINT{0, 0}, POINT{9, 9});
  const U16 path = addWendrix(root, 1, "PATH01", POINT{0, 0}, POINT{9, 9});
  T_NAV_bSetWendrixColor(1, 5);
  open();
  at(root, route);
  T_NAV_GROUP_vEditRoute(0);
  EXPECT_EQ(window()->parent.nHeight, 213);
  expectGolden("edit_route");
  key(KEY_BIT_EXIT);
  const char *const kStyles[] = {"edit_track_breadcrumbs", "edit_track_dashed", "edit_track_thin", "edit_track_thick",
                                 "edit_track_by_depth"};
  for (U32 n = 0; n < 5; ++n) {
    SCOPED_TRACE(kStyles[n]);
    T_NAV_bSetTrackStyle(0, n);
    T_NAV_bSetTrackColor(0, 6);
    at(root, track);
    T_NAV_GROUP_vEditTrack(0);
    EXPECT_EQ(window()->parent.nHeight, 278);
    expectGolden(kStyles[n]);
    key(KEY_BIT_EXIT);
  }
  at(root, path);
  T_NAV_GROUP_vEditWendrix(0);
  expectGolden("edit_wendrix");
  key(KEY_BIT_EXIT);
  at(root, route);
  T_NAV_GROUP_vNewGroup(0);
  expectGolden("create_new_group");
  key(KEY_BIT_EXIT);
}

}  // namespace
