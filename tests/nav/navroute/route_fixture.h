// Shared set-up of the current-route tests: the test clock, empty settings and store tables (the real store),
// a menu mailbox and an alarm mailbox, the navigation task's statics at power-on, and helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "autopilot/vantrel_request.h"
#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "nav/route/nav_route.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "call_journal.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/clock.h"
#include "platform/datadir.h"
#include "settings/database.h"
#include "test_environment.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

constexpr MBOX kRouteMenuBox = M_FENWISP;
constexpr POINT kBoat{-117000, 6532000};

class RouteTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(9ull * 86400 * 1000000000ull);
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_GROUP_vReset();
    std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) std::filesystem::remove_all(data / pcDir);
    T_NAV_NVRAM_vInit();
    NAV_vResetPeers();
    NAV_vResetForTest();
    NAV_ROUTE_vResetForTest();
    NAV_UPDATE_vResetForTest();
    T_NAV_CONF_vReset();
    putU32("CCST", 3);
    putU32("SWID", 0);
    for (const char *k : {"ICWP", "ITWP", "IGWP"}) putU32(k, 0xFFFF);
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kRouteMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    boat(kBoat);
    putU32("IDTM", 1000000);
    menus();
    TEST_takeCalls();
    U_VANTREL_vTakeRequestsForTest();
    takeSignal(SEMA_KEYCLICK_GOOD);
    takeSignal(SEMA_KEYCLICK_BAD);
  }
  void TearDown() override { NAV_vResetForTest(); }

  // A stored waypoint of the own bank; its link.
  static U16 waypoint(const char *pcName, POINT pt, U8 u8Status = WP_STATUS_NORMAL) {
    WAYPOINT w{};
    w.u8Status = u8Status;
    w.pt = pt;
    std::strncpy(w.sName, pcName, sizeof w.sName - 1);
    const U16 u16 = T_NAV_nAddWaypoint(&w, TRUE);
    EXPECT_NE(u16, NAV_LINK_NONE) << pcName;
    return u16;
  }
  static const WAYPOINT &wp(U16 u16Link) { return *T_NAV_pGetWaypoint(u16Link); }
  static ROUTE &route() { return NAV_state().tCurrentRoute; }
  static std::vector<U16> legs() {
    const ROUTE &r = route();
    return std::vector<U16>(r.anWaypoint, r.anWaypoint + r.nCount);
  }
  // Menu changes since the last call: "+Title" registered, "-Title" removed, with "@view" for one view.
  static std::vector<std::string> menus() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kRouteMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        out.push_back(std::string("+") + (*p->descriptor.pMenuName)[0] + "@" + std::to_string(p->view));
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        out.push_back(std::string("-") + (*p->pMenuName)[0] + "@" + std::to_string(p->view));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  static size_t count(const std::vector<std::string> &list, const std::string &sPrefix) {
    size_t n = 0;
    for (const std::string &s : list) n += s.rfind(sPrefix, 0) == 0 ? 1 : 0;
    return n;
  }
  static bool journalHas(const std::vector<std::string> &calls, const std::string &s) {
    for (const std::string &c : calls) {
      if (c == s) return true;
    }
    return false;
  }
};
