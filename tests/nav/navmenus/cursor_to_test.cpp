// The cursor sent to a lake of the lake list or to a point chosen from the store: the cursor keys written, the
// chart scale of the lake and the clicks.
#include <memory>

#include "chartlib/nav/nv_navig.h"
#include "menus_fixture.h"
#include "nav/menus/nav_cursor_to.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "navdata/paths/nav_wendrix.h"
#include "navmgr/dialogs/nav_lake_picker.h"
#include "navmgr/nav_edit.h"
#include "nav/alarm/nav_alarm.h"

namespace {

// One lake at 45 N 10 E whose records give the scale the test chose.
S32 s_nLakeScale = 0;
constexpr double kLakeLat = 45.0, kLakeLon = 10.0;
const NAV_LAKE_SOURCE kOneLake = {
    [] { return S32{1}; },
    [](S32 n) -> BOOLEAN { return n == 0 ? TRUE : FALSE; },
    [](S32) -> BOOLEAN { return FALSE; },
    [](S32) { return "Alder Lake"; },  // listed under "A - F", where the list opens
    [](S32) { return ""; },
    [](S32) { return ""; },
    [] { return ""; },
    [](S32) { return kLakeLat; },
    [](S32) { return kLakeLon; },
    [](S32) { return s_nLakeScale; },
};

class CursorToTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    NAV_LAKE_vSetSourceForTest(&kOneLake);
    boat(kBoat);
    putFloat("IHDG", 30.0f);
    putU32("CVEW", CHART_VIEW_PRIORITY);
    putU32("CVAS", SPLIT_FULL_WINDOW);
  }
  void TearDown() override {
    NAV_LAKE_vSetSourceForTest(nullptr);
    MenusTest::TearDown();
  }
  static constexpr POINT kBoat{-117000, 6532000};
  static POINT lake() {
    POINT pt{};
    const POSITION pos{kLakeLat, kLakeLon};
    nv_DegrToMeter(&pos, &pt);
    return pt;
  }
  static void forget(std::initializer_list<const char *> keys) {
    for (const char *k : keys) H_DATABASE_vDeleteEntry(NAV_fcid(k));
  }
};

TEST_F(CursorToTest, ALakeMovesTheCursorLessTheMapOffsetAndZoomsItsPaneWithinTheZoomKeysRange) {
  struct Case {
    const char *name;
    S32 nScale;
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    bool bOffset;
    const char *pcScaleKey;  // the key written, "" for none
    S32 nWritten;
  } cases[] = {
      {"chart view", 12, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, "SNCS", 12},
      {"left pane of chart plus chart", 14, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false, "SNCL", 14},
      {"right pane of chart plus chart", 14, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false, "SNCS", 14},
      {"card record beyond the zoom keys", 31, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, "SNCS", 25},
      {"card record below the zoom keys", 3, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, "SNCS", 8},
      {"card record below, left pane", 3, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false, "SNCL", 8},
      {"no scale", 0, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, "", 0},
      {"map offset", 10, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, "SNCS", 10},
  };
  for (const auto &c : cases) {
    SetUp();
    forget({"SNCS", "SNCL", "ICAC", "SCON", "SCOT"});
    s_nLakeScale = c.nScale;
    putU32("CVEW", c.eView);
    putU32("CVAS", c.eSplit);
    if (c.bOffset) {
      putS32("SCON", 100);
      putS32("SCOT", -50);
    }
    T_NAV_vCursorToLakeList(0);
    const POINT pt{lake().x - (c.bOffset ? 100 : 0), lake().y + (c.bOffset ? 50 : 0)};
    EXPECT_EQ(s("ICLN"), pt.x) << c.name;
    EXPECT_EQ(s("ICLT"), pt.y) << c.name;
    EXPECT_FLOAT_EQ(f("ICHD"), 30.0f) << c.name;
    EXPECT_TRUE(b("ICAC")) << c.name;
    EXPECT_TRUE(has("ICTD") && has("ICND")) << c.name;
    for (const char *pcKey : {"SNCS", "SNCL"}) {
      const bool bWritten = std::string(pcKey) == c.pcScaleKey;
      EXPECT_EQ(has(pcKey), bWritten) << c.name << " " << pcKey;
      if (bWritten) {
        EXPECT_EQ(s(pcKey), c.nWritten) << c.name;
      }
    }
    EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD)) << c.name;
    EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_BAD)) << c.name;
  }
}

TEST_F(CursorToTest, WithoutTheBoatsPositionOrHeadingNothingMoves) {
  for (const char *pcMissing : {"ILAT", "ILON", "IHDG"}) {
    SetUp();
    forget({"ICLT", "ICLN", "SNCS", pcMissing});
    s_nLakeScale = 12;
    T_NAV_vCursorToLakeList(0);
    EXPECT_FALSE(has("ICLT") || has("ICLN") || has("SNCS")) << pcMissing;
    EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD)) << pcMissing;
    EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_GOOD)) << pcMissing;
  }
}

TEST_F(CursorToTest, ChoosersOpenOnlyOnSomethingToChoose) {
  static const NAV_LAKE_SOURCE kNoLake = {
      [] { return S32{0}; }, [](S32) -> BOOLEAN { return FALSE; }, [](S32) -> BOOLEAN { return FALSE; },
      [](S32) { return ""; }, [](S32) { return ""; },    [](S32) { return ""; },
      [] { return ""; },      [](S32) { return 0.0; },   [](S32) { return 0.0; },
      [](S32) { return S32{0}; },
  };
  struct Case {
    const char *name;
    void (*pfnChooser)(void);
    bool bSomething;
    const char *pcError;  // shown when there is nothing to choose
  } cases[] = {
      {"lake list", T_NAV_vSelectLakeListToCursorTo, true, ""},
      {"empty lake list", T_NAV_vSelectLakeListToCursorTo, false, "Lake List Empty"},
      {"waypoints", T_NAV_vSelectWaypointToCursorTo, true, ""},
      {"no waypoints", T_NAV_vSelectWaypointToCursorTo, false, "No Saved Waypoints Available"},
  };
  for (const auto &c : cases) {
    SetUp();
    NAV_ALARM_vResetForTest();
    T_NAV_EDIT_vReset(P_NORMAL);
    NAV_LAKE_vSetSourceForTest(c.bSomething ? &kOneLake : &kNoLake);
    if (c.bSomething) waypoint("WP001", POINT{100, 200});
    c.pfnChooser();
    EXPECT_EQ(NAV_ALARM_sLastNoteForTest(), c.pcError) << c.name;
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_GOOD), c.bSomething) << c.name;
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_BAD), !c.bSomething) << c.name;
  }
}

TEST_F(CursorToTest, AChosenPointMovesTheCursorToTheWaypointOrThePathsFirstPoint) {
  const U16 u16Waypoint = waypoint("WP001", POINT{-116000, 6533000});
  auto path = std::make_unique<WENDRIX>();
  *path = WENDRIX{};
  path->aTrackPoints[0] = POINT{-115000, 6531000};
  path->aTrackPoints[1] = POINT{-114000, 6530000};
  path->tHeader.nCount = 2;
  const U16 u16Path = T_NAV_u16WendrixAdd(path.get());
  struct Case {
    const char *name;
    U32 u32Type, u32Index;
    bool bMoved;
    POINT pt;
  } cases[] = {
      {"waypoint", TWR_POINT_TYPE_WPT, u16Waypoint, true, POINT{-116000, 6533000}},
      {"recorded path", TWR_POINT_TYPE_WENDRIX, u16Path, true, POINT{-115000, 6531000}},
      {"route", TWR_POINT_TYPE_ROUTE, 0, false, POINT{}},
  };
  for (const auto &c : cases) {
    forget({"ICLT", "ICLN"});
    putU32("ICWP", 0xFFFF);
    putU32("ICIT", 0xFFFF);
    ST_POINT_TYPE_INDEX entry{};
    entry.nIndex = c.u32Index;
    entry.nType = c.u32Type;
    T_NAV_vCursorToTWRPoint(&entry);
    EXPECT_EQ(has("ICLT"), c.bMoved) << c.name;
    if (c.bMoved) {
      EXPECT_EQ(s("ICLN"), c.pt.x) << c.name;
      EXPECT_EQ(s("ICLT"), c.pt.y) << c.name;
    }
    EXPECT_EQ(u("ICWP"), c.u32Type == TWR_POINT_TYPE_WPT ? u16Waypoint : 0xFFFFu) << c.name;
    EXPECT_EQ(has("ICIT") && u("ICIT") == u16Path, c.u32Type == TWR_POINT_TYPE_WENDRIX) << c.name;
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_GOOD), c.bMoved) << c.name;
    EXPECT_EQ(takeSignal(SEMA_KEYCLICK_BAD), !c.bMoved) << c.name;
  }
}

}  // namespace
