// Set-up of the key, mark and go-to tests: the current-route fixture (test clock, empty settings, the real
// store, menu and alarm mailboxes) with the boat at rest, a chart view shown and the stand-ins' answers reset.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>

#include "../navroute/route_fixture.h"
#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_request.h"
#include "chart/chart_images.h"
#include "chart/info/nav_info.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_sources.h"
#include "lake_sample.h"
#include "lakechart/contour/ftc_contour.h"
#include "chartlib/nav/nv_navig.h"
#include "lakechart/geo/lake_coords.h"
#include "nav/goto/nav_goto.h"
#include "nav/keys/nav_cursor.h"
#include "nav/keys/nav_keys.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_view_info.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/u_nav.h"
#include "ui/keys/keyboard.h"
#include "weather/satweather_nav.h"
#include "nav/marks/nav_mark.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/track_ops.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "util/filename.h"

constexpr MBOX kAlarmBox = M_ALARM;

// The navigation point of a grid point of the sample lake (zone 15, north).
inline POINT lakePoint(double dEasting, double dNorthing) {
  DPOINT d{dEasting, dNorthing};
  ConvertUTMtoLatLon(&d, 15, 1);
  const POSITION pos{d.y, d.x};
  POINT pt{};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

class KeysTest : public RouteTest {
 protected:
  void SetUp() override {
    RouteTest::SetUp();
    NAV_CURSOR_vResetForTest();
    NAV_GOTO_vResetForTest();
    T_NAV_CONF_vReset();
    putU32("ICIT", 0xFFFF);
    T_NAV_INFO_vReset(P_NORMAL);
    NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
    T_NAV_vUnRegisterSnapshotPreviewLayer();
    NAV_ALARM_vResetForTest();
    // An alarm task to take the notes, so that their count-downs run.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), kAlarmBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    alarms();
    putFloat("IHDG", 0.0f);
    view(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    takeSignal(SEMA_VIEW_UPDATE);
  }
  void TearDown() override {
    alarms();
    T_NAV_EDIT_vResetState();
    NAV_GROUP_vResetState();
    U_CHART_GENERIC_vChartCardClose();
    std::filesystem::remove_all(cardFolder(MAPPELIN_BASE) + "Torvalin");
    T_CHART_vResetSources();
    T_CHART_vResetChartMemory();
    RouteTest::TearDown();
  }
  // The folder of the kind on the card in slot 0.
  static std::string cardFolder(S32 nRow) {
    char *pcMount = U_FILE_psCreateDeviceName("mmc", 0);
    const std::string s = std::string(pcMount) + Mappelin_Folders[nRow].Mappelin_Dir;
    H_MEMORY_vFree(pcMount);
    return s;
  }
  // A lake-chart data set in that folder: the generator's sample with the scenario lines given.
  static void lakeDataSet(S32 nRow, const std::string &more = "") {
    LAKE_SAMPLE_vWrite(cardFolder(nRow), "LAKES", more);
  }
  static void alarms() {
    while (void *pv = L_MBOX_Receive(kAlarmBox)) H_MEMORY_vDumpMail(pv);
  }
  static void view(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
    putS32("CVEW", eView);
    putS32("CVAS", eSplit);
  }
  // One key report as the keyboard task sends it.
  static void key(U32 u32Key, KEY_STATE eState = KEY_DOWN, U32 u32Count = 1, CURSOR_POSITION eCursor = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE m{};
    m.header.Cmd = CMD_ID_KEY_CHANGE;
    m.key = u32Key;
    m.state = eState;
    m.count = u32Count;
    m.cursor = eCursor;
    T_NAV_vHandleKeys(&m);
  }
  static void cursorAt(POINT pt, float fHeading = 0.0f) {
    putBool("ICAC", true);
    putS32("ICLT", pt.y);
    putS32("ICLN", pt.x);
    putFloat("ICHD", fHeading);
  }
  static POINT cursor() { return POINT{s("ICLN"), s("ICLT")}; }
  // The clicks since the last call: 'G' good, 'B' bad, in that order when both came.
  static std::string clicks() {
    std::string s;
    if (takeSignal(SEMA_KEYCLICK_GOOD)) s += 'G';
    if (takeSignal(SEMA_KEYCLICK_BAD)) s += 'B';
    return s;
  }
  static bool called(const std::vector<std::string> &calls, const std::string &sCall) {
    return std::find(calls.begin(), calls.end(), sCall) != calls.end();
  }
  // Used own waypoint slots.
  static int waypointsStored() {
    int n = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) n += NAV_pWaypointTable()[0][i].u8Status != WP_STATUS_FREE ? 1 : 0;
    return n;
  }
};
