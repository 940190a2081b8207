// Every action that tells the user a navigation record was stored, on a full flash (a file-size limit of 0, which
// fails the same write calls): the note says the record is not saved, the record waits to be written, and once
// there is room it is written and the next start-up load finds it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "../manager/manager_fixture.h"
#include "nav/marks/nav_mark.h"
#include "nav/track.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/store/nav_store_load.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/edit/nav_content_edit.h"
#include "navmgr/edit/nav_edit_backups.h"
#include "navmgr/edit/nav_group_editor.h"
#include "navmgr/edit/nav_route_editor.h"
#include "navmgr/edit/nav_track_editor.h"
#include "navmgr/edit/nav_wpt_editor.h"
#include "platform/signals.h"
#include "test_environment.h"

namespace {

// What each action starts from: a waypoint, a group, a route, a track and a recorded path in the root, all on
// flash.
struct Items {
  U16 wp = 0, group = 0, route = 0, track = 0, wendrix = 0;
};

class FullFlashTest;

struct FullFlashCase {
  const char *pcAction;
  void (*pfAct)(const Items &);  // run on the full flash
  U8 u8Kind;                     // NAV_FILE_*; a group is a waypoint slot
  const char *pcRecord;          // the stored record's name
  const char *pcNote;
};

class FullFlashTest : public ManagerTest, public ::testing::WithParamInterface<FullFlashCase> {
 public:
  static void at(U16 dir, U16 link) {
    T_NAV_GROUP_bEnterGroup(dir, link);
    s().s_InputState = STATE_ITEM_LIST;
  }
  // The name typed over, then the window's save row chosen.
  static void saveWith(const char *pcName) {
    POPUP_EDIT_WINDOW *w = NAV_EDITWIN_pOpen();
    ASSERT_NE(w, nullptr);
    if (pcName != nullptr) std::strcpy(w->pEditFields[0].value_string, pcName);
    for (EDIT_FIELD *f = w->pEditFields; f->name != nullptr; ++f) f->highlight = f->type == EDIT_TYPE_SAVE ? 0 : -1;
    cursor(CURSOR_EAST);
    EXPECT_EQ(NAV_EDITWIN_pOpen(), nullptr);
  }
  static BOOLEAN press(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) { return key(u32Key, eCursor); }
  static U16 rootGroup() { return T_NAV_GROUP_DATA_nGetRootGroup(); }

 protected:
  void SetUp() override {
    PLATFORM_SIGNALS_vIgnoreFileSizeLimit();
    T_NAV_NVRAM_vErase();  // only this test's records are loaded again
    ManagerTest::SetUp();
    NAV_ALARM_vResetForTest();
    NAV_GROUP_rBackups() = NAV_EDIT_BACKUPS{};
    NAV_EDITWIN_rRollback() = NAV_EDITWIN_ROLLBACK{};
    H_DATABASE_bUpdateValueU32(FCID("SIUF"), 1, P_NORMAL);  // recorded paths are listed
    H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000, P_NORMAL);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  }
  void TearDown() override {
    TEST_bFlashFull(0, false);
    NAV_state().tCurrentRoute.nCount = 0;
    ManagerTest::TearDown();
  }

  Items build() {
    Items it;
    it.wp = addWaypoint(root, "A");
    it.group = addGroup(root, "G");
    it.route = addRoute(root, "R", {it.wp});
    auto track = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&track->sHeader);
    for (S32 i = 0; i < 4; ++i) U_NAV_vAddTrackPoint(track.get(), POINT{1000 + 100 * i, 5000000}, 0, FALSE);
    const U16 t = T_NAV_nAddTrack(track.get(), 1700000000, "T", FALSE);
    it.track = static_cast<U16>(NAV_LINK_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | t);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, it.track));
    it.wendrix = addWendrix(root, 0, "W", POINT{0, 5000000}, POINT{500, 5000500});
    T_NAV_NVRAM_vSaveWendrix(T_NAV_pGetWendrix(0), 0, FALSE);
    open();
    return it;
  }

  // The table index of the record of that kind and name, 0xFFFF when none.
  static U16 find(U8 u8Kind, const char *pcName) {
    auto same = [&](const char *pc, size_t n) { return std::string(pc, strnlen(pc, n)) == pcName; };
    NAV_LOCK lock;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      switch (u8Kind) {
        case NAV_FILE_ROUTE:
          if (i < NAV_ROUTES && T_NAV_pGetRoute(i)->nCount + T_NAV_pGetRoute(i)->u32DateTime != 0 &&
              same(T_NAV_pGetRoute(i)->sName, sizeof(ROUTE::sName))) {
            return static_cast<U16>(i);
          }
          break;
        case NAV_FILE_TRACK:
          if (i < NAV_TRACKS && T_NAV_pGetTrackHeader(i)->u16Count != 0 &&
              same(T_NAV_pGetTrackHeader(i)->sName, sizeof(TRACK_HEADER::sName))) {
            return static_cast<U16>(i);
          }
          break;
        case NAV_FILE_WENDRIX:
          if (i < NAV_WENDRIXS && T_NAV_pGetWendrixHeader(i)->nCount != 0 &&
              same(T_NAV_pGetWendrixHeader(i)->sName, sizeof(WENDRIX_HEADER::sName))) {
            return static_cast<U16>(i);
          }
          break;
        default:
          if (T_NAV_pGetWaypoint(i)->u8Status != WP_STATUS_FREE && same(T_NAV_pGetWaypoint(i)->sName, 12)) {
            return static_cast<U16>(i);
          }
          break;
      }
    }
    return 0xFFFF;
  }

};

TEST_P(FullFlashTest, ANavigationRecordTheFlashRefusedIsShownNotSavedAndWrittenOnceThereIsRoom) {
  const FullFlashCase &c = GetParam();
  const Items items = build();
  NAV_ALARM_vResetForTest();
  ASSERT_TRUE(TEST_bFlashFull(0, true));
  c.pfAct(items);
  ASSERT_TRUE(TEST_bFlashFull(0, false));
  EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcNote);
  const U16 u16Index = find(c.u8Kind, c.pcRecord);
  ASSERT_NE(u16Index, 0xFFFF) << c.pcRecord;
  EXPECT_TRUE(NAV_NVRAM_bWritePending(c.u8Kind, u16Index));

  NAV_NVRAM_vRetryPendingWrites();
  EXPECT_FALSE(NAV_NVRAM_bWritePending(c.u8Kind, u16Index));
  NAV_GROUP_vResetState();
  NAV_vClearTables();
  NAV_GROUP_vReset();
  T_NAV_vInitTracksWaypointsRoutes();
  EXPECT_EQ(find(c.u8Kind, c.pcRecord), u16Index) << "after the start-up load";
}

using T = FullFlashTest;
const FullFlashCase kCases[] = {
    {"MARK", [](const Items &) { T_NAV_vHandleMark(); }, NAV_FILE_WAYPOINT, "WP002", "Waypoint WP002 Not Saved"},
    {"new waypoint",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wp);
       T_NAV_GROUP_vNewWaypoint(0);
       T::saveWith("NEW");
     },
     NAV_FILE_WAYPOINT, "NEW", "Waypoint NEW Not Saved"},
    {"edited waypoint",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wp);
       T_NAV_GROUP_vEditWaypoint(0);
       T::saveWith("A2");
     },
     NAV_FILE_WAYPOINT, "A2", "Waypoint A2 Not Saved"},
    {"waypoint saved as",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wp);
       T_NAV_GROUP_vSaveAsWaypoint(0);
       T::saveWith("COPY");
     },
     NAV_FILE_WAYPOINT, "COPY", "Waypoint COPY Not Saved"},
    {"new group",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wp);
       T_NAV_GROUP_vNewGroup(0);
       T::saveWith("NEWG");
     },
     NAV_FILE_WAYPOINT, "NEWG", "Group NEWG Not Saved"},
    {"edited group",
     [](const Items &it) {
       T::at(T::rootGroup(), it.group);
       T_NAV_GROUP_vEditGroup(0);
       T::saveWith("G2");
     },
     NAV_FILE_WAYPOINT, "G2", "Group G2 Not Saved"},
    {"new route",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wp);
       T_NAV_GROUP_vNewRoute(0);
       T::saveWith("NEWR");
     },
     NAV_FILE_ROUTE, "NEWR", "Route NEWR Not Saved"},
    {"edited route",
     [](const Items &it) {
       T::at(T::rootGroup(), it.route);
       T_NAV_GROUP_vEditRoute(0);
       T::saveWith("R2");
     },
     NAV_FILE_ROUTE, "R2", "Route R2 Not Saved"},
    {"route saved as",
     [](const Items &it) {
       T::at(T::rootGroup(), it.route);
       T_NAV_GROUP_vSaveAsRoute(0);
       T::saveWith("COPY");
     },
     NAV_FILE_ROUTE, "COPY", "Route COPY Not Saved"},
    {"route points saved",
     [](const Items &it) {
       T::at(T::rootGroup(), it.route);
       T_NAV_GROUP_vAddRemoveRoute(0);
       NAV_GROUP_rState().s_InputState = STATE_OPTIONS_MENU;
       NAV_GROUP_rState().s_u16HighlightIndex = 0xFFFF;
       T::press(KEY_BIT_CURSOR, CURSOR_EAST);
       EXPECT_EQ(NAV_GROUP_rState().s_GroupMgrMode, MODE_BROWSE);
     },
     NAV_FILE_ROUTE, "R", "Route R Not Saved"},
    {"current route saved",
     [](const Items &it) {
       ROUTE &current = NAV_state().tCurrentRoute;
       current.nCount = 2;
       current.anWaypoint[0] = current.anWaypoint[1] = it.wp;
       T_NAV_vSaveCurrentRoute();
     },
     NAV_FILE_ROUTE, "RT002", "Route RT002 Not Saved"},
    {"route reversed",
     [](const Items &it) {
       T::at(T::rootGroup(), it.route);
       T_NAV_GROUP_vOpenDirectory(0);
       NAV_GROUP_rState().s_InputState = STATE_SORTBY_MENU;
       T::press(KEY_BIT_CURSOR, CURSOR_EAST);
     },
     NAV_FILE_ROUTE, "R", "Route R Not Saved"},
    {"edited track",
     [](const Items &it) {
       T::at(T::rootGroup(), it.track);
       T_NAV_GROUP_vEditTrack(0);
       T::saveWith("T2");
     },
     NAV_FILE_TRACK, "T2", "Track T2 Not Saved"},
    {"track saved as",
     [](const Items &it) {
       T::at(T::rootGroup(), it.track);
       T_NAV_GROUP_vSaveAsTrack(0);
       T::saveWith("COPY");
     },
     NAV_FILE_TRACK, "COPY", "Track COPY Not Saved"},
    {"current track saved",
     [](const Items &) {
       TRACK *pTrack = &NAV_state().tCurrentTrack;
       U_NAV_vClearTrack(&pTrack->sHeader);
       for (S32 i = 0; i < 4; ++i) U_NAV_vAddTrackPoint(pTrack, POINT{2000 + 100 * i, 5000000}, 0, FALSE);
       T_NAV_vSaveCurrentTrack();
     },
     NAV_FILE_TRACK, "--- ---", "Track --- --- Not Saved"},  // no time format set: the name has no date
    {"edited recorded path",
     [](const Items &it) {
       T::at(T::rootGroup(), it.wendrix);
       T_NAV_GROUP_vEditWendrix(0);
       T::saveWith("W2");
     },
     NAV_FILE_WENDRIX, "W2", "Wendrix W2 Not Saved"},
    {"recorded path copied",
     [](const Items &) {
       H_DATABASE_bUpdateValueU32(FCID("ICIT"), 0, P_NORMAL);
       T_NAV_vShowCopyCursorWendrixMenu();
       T_NAV_vCopyCursorWendrix();
     },
     NAV_FILE_WENDRIX, "QW0001", "Wendrix QW0001 Not Saved"},
    {"recorded path moved",
     [](const Items &) {
       H_DATABASE_bUpdateValueU32(FCID("ICIT"), 0, P_NORMAL);
       T_NAV_vShowMoveCursorWendrixMenu();
       T_NAV_vMoveCursorWendrix();
     },
     NAV_FILE_WENDRIX, "W", "Wendrix W Not Saved"},
};

INSTANTIATE_TEST_SUITE_P(Actions, FullFlashTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FullFlashCase> &info) {
                           std::string s;
                           for (const char *pc = info.param.pcAction; *pc; ++pc) {
                             if (std::isalnum(static_cast<unsigned char>(*pc))) s += *pc;
                           }
                           return s;
                         });

}  // namespace
