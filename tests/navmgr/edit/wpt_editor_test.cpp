// The waypoint editors on a store with the root "Home": opening refusals, update checks, the saves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "nav_conf_answer.h"
#include "../manager/manager_fixture.h"
#include "chartlib/nav/nv_navig.h"
#include "nav/alarm/nav_alarm.h"
#include "navmgr/edit/nav_icon_category.h"
#include "navmgr/edit/nav_wpt_editor.h"

namespace {

enum { NAME, CATEGORY, ICON, SHARED, VISIBLE, LAT, LON, SAVE };

class WptEditorTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    NAV_EDITWIN_rRollback() = NAV_EDITWIN_ROLLBACK{};
    H_DATABASE_bUpdateValueU32(FCID("SIPF"), 6, P_NORMAL);
  }
  static void fix(S32 x, S32 y) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
  }
  static POPUP_EDIT_WINDOW *openWindow() { return NAV_EDITWIN_pOpen(); }
  static BOOLEAN press(U32 u32Key, CURSOR_POSITION e = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.cursor = e;
    POPUP_EDIT_WINDOW *w = openWindow();
    return w != nullptr && w->parent.pKeyHandleFunc(&w->parent, &msg);
  }
  // The name's first letter stepped up once (right, up, left), then down to Save and saved.
  static void stepFirstLetterAndSave() {
    press(KEY_BIT_CURSOR, CURSOR_EAST);
    press(KEY_BIT_CURSOR, CURSOR_NORTH);
    press(KEY_BIT_CURSOR, CURSOR_WEST);
    for (int i = 0; i < 7; ++i) press(KEY_BIT_CURSOR, CURSOR_SOUTH);
    press(KEY_BIT_CURSOR, CURSOR_EAST);
  }
  // Edits the highlighted waypoint in the root.
  void editRow(U16 link) {
    open();
    T_NAV_GROUP_bEnterGroup(root, link);
    T_NAV_GROUP_vEditWaypoint(0);
  }
  static POINT mercator(double lat, double lon) {
    POSITION pos{lat, lon};
    POINT pt{};
    nv_DegrToMeter(&pos, &pt);
    return pt;
  }
  // Mercator metres of a point on the sphere of radius 6,378,388 m by cs2cs (proj-bin).
  static bool cs2cs(double dLon, double dLat, double *pdX, double *pdY) {
    char acCommand[160];
    std::snprintf(acCommand, sizeof acCommand,
                  "echo '%.9f %.9f' | cs2cs +proj=longlat +R=6378388 +to +proj=merc +R=6378388 -f %%.3f", dLon, dLat);
    FILE *pPipe = popen(acCommand, "r");
    if (pPipe == nullptr) return false;
    const int n = std::fscanf(pPipe, "%lf %lf", pdX, pdY);
    return pclose(pPipe) == 0 && n == 2;
  }
  static S32 s32Setting(const char (&pc)[5]) {
    S32 v = -1;
    H_DATABASE_bFetchS32(FCID(pc), &v, nullptr, nullptr);
    return v;
  }
};

TEST_F(WptEditorTest, NewWaypointNeedsAFixAndRoom) {
  open();
  T_NAV_GROUP_vNewWaypoint(0);
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "GPS Fix required for this operation");
  EXPECT_EQ(clicks(), "bad");
  fix(0, 5000000);
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    std::snprintf(w.sName, sizeof w.sName, "F%u", n);
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) == 0xFFFF) break;
  }
  T_NAV_GROUP_vNewWaypoint(0);
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "No more waypoints can be saved. Out of waypoint memory.");
}

TEST_F(WptEditorTest, NewWaypointStoresThePositionTypedInDegreesAndMinutes) {
  fix(0, 5000000);
  open();
  T_NAV_GROUP_vNewWaypoint(0);
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->pEditFields[NAME].value_string, "WP001");
  EXPECT_EQ(w->parent.nHeight, 10 * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15) - 9);
  std::strcpy(w->pEditFields[LAT].value_string, "N 45\xBA" "30.500'");
  std::strcpy(w->pEditFields[LON].value_string, "W 122\xBA" "15.000'");
  for (int i = 0; i < 7; ++i) press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(openWindow(), nullptr);
  ASSERT_EQ(list().size(), 1u);
  const WAYPOINT *p = T_NAV_pGetWaypoint(list()[0]);
  ASSERT_EQ(p->u8Status, WP_STATUS_NORMAL);
  EXPECT_STREQ(p->sName, "WP001");
  // The projection tool fed the latitude after the ellipsoid-to-sphere conversion.
  const double dLat = std::atan(0.9932811555305968 * std::tan((45.0 + 30.5 / 60.0) * M_PI / 180.0)) * 180.0 / M_PI;
  EXPECT_NEAR(dLat, 45.3152234, 1e-7);
  double dX = 0, dY = 0;
  ASSERT_TRUE(cs2cs(-122.25, dLat, &dX, &dY));
  EXPECT_NEAR(p->pt.y, dY, 1.0);
  EXPECT_NEAR(p->pt.x, dX, 1.0);
  EXPECT_NEAR(dY, 5671507, 1.0);
  EXPECT_FALSE(NAV_EDITWIN_rRollback().s_bNewWaypointCreated);
}

TEST_F(WptEditorTest, TwoAbandonedNewWindowsOfferTheSameName) {
  fix(0, 5000000);
  open();
  T_NAV_GROUP_vNewWaypoint(0);
  EXPECT_STREQ(openWindow()->pEditFields[NAME].value_string, "WP001");
  press(KEY_BIT_EXIT);
  EXPECT_EQ(openWindow(), nullptr);
  T_NAV_GROUP_vNewWaypoint(0);
  EXPECT_STREQ(openWindow()->pEditFields[NAME].value_string, "WP001");
  press(KEY_BIT_EXIT);
  EXPECT_EQ(s32Setting("SWID"), 0);
}

// EXIT gives the drawn number back at once; a "yes" in the box that follows still saves, under that name.
TEST_F(WptEditorTest, ExitThenYesSavesAndStillGivesTheNumberBack) {
  fix(0, 5000000);
  open();
  T_NAV_GROUP_vNewWaypoint(0);
  ASSERT_NE(openWindow(), nullptr);
  EXPECT_STREQ(openWindow()->pEditFields[NAME].value_string, "WP001");
  EXPECT_EQ(s32Setting("SWID"), 1);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  press(KEY_BIT_EXIT);
  EXPECT_EQ(s32Setting("SWID"), 0);
  EXPECT_NE(openWindow(), nullptr);
  ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
  EXPECT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(names(), std::vector<std::string>{"XP001"});
  EXPECT_EQ(s32Setting("SWID"), 0);
}

TEST_F(WptEditorTest, DefaultNameFollowsTheLargestNumber) {
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  addWaypoint(root, "WP017");
  EXPECT_STREQ(T_NAV_GROUP_pGetDefaultWaypointName(), "WP018");
  EXPECT_EQ(s32Setting("SWID"), 18);
}

TEST_F(WptEditorTest, ChangingOnlyTheNameKeepsThePositionBitForBit) {
  const U16 link = addWaypoint(root, "WP001", -13608131, 5671509);
  editRow(link);
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->u32Index, link);
  stepFirstLetterAndSave();
  EXPECT_EQ(openWindow(), nullptr);
  const WAYPOINT *p = T_NAV_pGetWaypoint(link);
  EXPECT_STREQ(p->sName, "XP001");
  EXPECT_EQ(p->pt.x, -13608131);
  EXPECT_EQ(p->pt.y, 5671509);
  EXPECT_EQ(p->u32DateTime, 1700000000u);
  EXPECT_EQ(highlightedLink(), link);
}

struct PositionCase {
  U32 u32Format;
  const char *pcLat, *pcLon;
  bool bAccepted;
  const char *pcError;
};

TEST_F(WptEditorTest, PositionChecks) {
  const PositionCase cases[] = {
      // The grid ends at 79.899998 degrees: a latitude beyond could be stored but never shown again.
      {6, "N 79\xBA" "53.999'", "E 010\xBA" "00.000'", true, ""},
      {6, "N 79\xBA" "54.000'", "E 010\xBA" "00.000'", false, ""},
      {7, "N 79\xBA" "53'99\"", "E 010\xBA" "00'00\"", false, ""},
      {7, "N 79\xBA" "53'59\"", "E 010\xBA" "00'00\"", true, ""},
      {6, "N 45\xBA" "00.000'", "E 190\xBA" "00.000'", false, "Invalid Longitude"},
      {6, "X 45\xBA" "00.000'", "E 010\xBA" "00.000'", false, ""},
      {5, "S 79.89999\xBA", "W 180.00000\xBA", true, ""},
      {5, "N 79.95000\xBA", "E 010.00000\xBA", false, ""},
  };
  const U16 link = addWaypoint(root, "WP001");
  for (const PositionCase &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SIPF"), c.u32Format, P_NORMAL);
    NAV_ALARM_vResetForTest();
    editRow(link);
    POPUP_EDIT_WINDOW *w = openWindow();
    ASSERT_NE(w, nullptr);
    std::strcpy(w->pEditFields[LAT].value_string, c.pcLat);
    std::strcpy(w->pEditFields[LON].value_string, c.pcLon);
    EXPECT_EQ(T_NAV_GROUP_vUpdateEditDataWaypoint(w) != FALSE, c.bAccepted) << c.pcLat << " " << c.pcLon;
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcError) << c.pcLat;
    press(KEY_BIT_EXIT);
    T_NAV_GROUP_vExitMainWindow();
  }
}

TEST_F(WptEditorTest, MasksFollowTheFormat) {
  const U16 link = addWaypoint(root, "WP001");
  const struct {
    U32 u32Format;
    const char *pcLat, *pcLon;
  } cases[] = {{5, "S 79 99999 ", "W 199 99999 "}, {6, "S 79 59 999 ", "W 199 59 999 "}, {7, "S 79 59 99 ", "W 199 59 99 "},
               {3, "S 79 59 99 ", "W 199 59 99 "}};
  for (const auto &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SIPF"), c.u32Format, P_NORMAL);
    editRow(link);
    POPUP_EDIT_WINDOW *w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->pEditFields[LAT].candidate_mask, c.pcLat);
    EXPECT_STREQ(w->pEditFields[LON].candidate_mask, c.pcLon);
    EXPECT_EQ(w->pEditFields[LAT].string_len, std::strlen(w->pEditFields[LAT].value_string));
    press(KEY_BIT_EXIT);
    T_NAV_GROUP_vExitMainWindow();
  }
}

TEST_F(WptEditorTest, WaypointOfTheNavigatedRouteIsNotEdited) {
  const U16 a = addWaypoint(root, "A"), b = addWaypoint(root, "B");
  addRoute(root, "R", {a, b});
  ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  ASSERT_NE(pCurrent, nullptr);
  *pCurrent = ROUTE{};
  pCurrent->nCount = 2;
  pCurrent->anWaypoint[0] = a;
  pCurrent->anWaypoint[1] = b;
  editRow(a);
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "The selected data is in use and cannot be edited");
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(a));
  *pCurrent = ROUTE{};
}

TEST_F(WptEditorTest, OutsideEditorOpensNothingForAMissingWaypoint) {
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(0xFFFF));
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(12));
  EXPECT_EQ(openWindow(), nullptr);
  const U16 link = addWaypoint(root, "WP001");
  ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(link));
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->pEditFields[SHARED].bDisabled);
  EXPECT_EQ(s().s_GroupMgrMode, MODE_WAYPOINTSETTINGS);
  EXPECT_EQ(take().layers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
  // The waypoint goes while the window is open: the save stores nothing.
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(link, TRUE));
  stepFirstLetterAndSave();
  EXPECT_EQ(T_NAV_pGetWaypoint(link)->u8Status, WP_STATUS_FREE);
  EXPECT_EQ(s().s_InputState, STATE_SLEEP);
  EXPECT_EQ(take().unlayers, std::vector<LAYER_ID>{NAV_GROUP_MAIN_LAYER});
}

// A row whose waypoint another unit deleted opens nothing, even over the working record an earlier window left;
// a waypoint deleted while its window is open is not stored again by the save.
TEST_F(WptEditorTest, MenuEditorOpensNothingForAMissingWaypointAndStoresNothingForOneGone) {
  const auto stored = [] {
    U32 n = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) n += T_NAV_pGetWaypoint(i)->u8Status == WP_STATUS_NORMAL ? 1 : 0;
    return n;
  };
  const U16 a = addWaypoint(root, "WP001", 100, 5000100), b = addWaypoint(root, "WP002", 200, 5000200);
  editRow(b);
  ASSERT_NE(openWindow(), nullptr);
  press(KEY_BIT_EXIT);
  ASSERT_EQ(openWindow(), nullptr);
  T_NAV_GROUP_bEnterGroup(root, a);
  ASSERT_EQ(highlightedLink(), a);
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(a, TRUE));
  clicks();
  T_NAV_GROUP_vEditWaypoint(0);
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(stored(), 1u);
  // The window open, its waypoint deleted, the name changed and saved.
  T_NAV_GROUP_bEnterGroup(root, b);
  T_NAV_GROUP_vEditWaypoint(0);
  ASSERT_NE(openWindow(), nullptr);
  ASSERT_TRUE(T_NAV_bDeleteWaypoint(b, TRUE));
  stepFirstLetterAndSave();
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(T_NAV_pGetWaypoint(b)->u8Status, WP_STATUS_FREE);
  EXPECT_EQ(stored(), 0u);
}

TEST_F(WptEditorTest, TogglingSharedInTheRootStoresANewRecord) {
  const U16 link = addWaypoint(root, "WP001");
  editRow(link);
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->pEditFields[SHARED].bDisabled);
  for (int i = 0; i < 3; ++i) press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_EQ(w->pEditFields[SHARED].value_string[0], 0);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  for (int i = 0; i < 4; ++i) press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(openWindow(), nullptr);
  ASSERT_EQ(list().size(), 1u);
  const U16 copy = list()[0];
  EXPECT_NE(copy, link);
  EXPECT_TRUE(T_NAV_pGetWaypoint(copy)->bWpNotShared);
  EXPECT_STREQ(T_NAV_pGetWaypoint(copy)->sName, "WP001");
  EXPECT_EQ(T_NAV_pGetWaypoint(link)->u8Status, WP_STATUS_FREE);
}

TEST_F(WptEditorTest, SaveAsNeedsANewName) {
  const U16 link = addWaypoint(root, "WP001");
  open();
  T_NAV_GROUP_bEnterGroup(root, link);
  T_NAV_GROUP_vSaveAsWaypoint(0);
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parent.nHeight, 3 * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15));
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), "You must specify a new name");
  EXPECT_NE(openWindow(), nullptr);
  std::strcpy(w->pEditFields[0].value_string, "WP002");
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(openWindow(), nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"WP001", "WP002"}));
  char ac[24];
  EXPECT_STREQ(NAV_GROUP_pcItemName(highlightedLink(), ac, sizeof ac), "WP002");
}

TEST_F(WptEditorTest, ManOverboardWaypointShowsOnlyNameAndShared) {
  WAYPOINT m{};
  m.u8Status = WP_STATUS_MOB;
  m.u8Icon = 30;
  std::strcpy(m.sName, "MOB");
  const U16 link = T_NAV_u16WaypointAdd(&m, FALSE, FALSE);
  ASSERT_NE(link, 0xFFFF);
  open();
  T_NAV_GROUP_bEnterGroup(root, 0xFFFF);
  s().s_u16ShowItemIDs[0] = link;
  s().s_u16ShowItemsCount = 1;
  s().s_u16HighlightIndex = 0;
  T_NAV_GROUP_vEditWaypoint(0);
  POPUP_EDIT_WINDOW *w = openWindow();
  ASSERT_NE(w, nullptr);
  for (int r : {CATEGORY, ICON, VISIBLE, LAT, LON}) EXPECT_TRUE(w->pEditFields[r].bDisabled) << r;
  EXPECT_FALSE(w->pEditFields[NAME].bDisabled);
  EXPECT_FALSE(w->pEditFields[SHARED].bDisabled);
  EXPECT_EQ(w->pEditFields[ICON].nDisplayList, 1);
  EXPECT_EQ(static_cast<const U16 *>(w->pEditFields[ICON].pDisplayList)[0], 30);
}

TEST_F(WptEditorTest, FindWaypointIgnoresOnlyTheHiddenFlag) {
  addWaypoint(root, "WP001");
  const U16 link = addWaypoint(root, "WP002", 10, 20, 7, 1234);
  WAYPOINT w = *T_NAV_pGetWaypoint(link);
  w.bHide = !w.bHide;
  EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&w), link);
  w.sName[2] = '9';
  EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&w), 0xFFFF);
}

}  // namespace
