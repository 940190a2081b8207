// Shared set-up of the cursor tests: the test clock, empty settings and store tables (the real store), menu and
// keyboard mailboxes whose messages are recorded, the navigation task's statics at power-on, and helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "autopilot/vantrel_request.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task_internal.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "call_journal.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "navdata/routes/nav_route_table.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/clock.h"
#include "platform/datadir.h"
#include "settings/database.h"
#include "test_environment.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

// The records that travelled with the autopilot requests of this command (all requests are taken).
template <typename T>
std::vector<T> takeRecords(U32 eVantrelCmd) {
  std::vector<std::vector<U8>> data;
  const std::vector<VANTREL_REQUEST_FOR_TEST> requests = U_VANTREL_vTakeRequestsForTest(&data);
  std::vector<T> records;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].eVantrelCmd != eVantrelCmd || data[i].size() < sizeof(T)) continue;
    records.emplace_back();
    std::memcpy(static_cast<void *>(&records.back()), data[i].data(), sizeof(T));
  }
  return records;
}

constexpr MBOX kCursorMenuBox = M_FENWISP;
constexpr MBOX kCursorKeysBox = M_RADAR;
constexpr POINT kBoat{-117000, 6532000};

// One menu message as the menu task would receive it.
struct MenuMsg {
  bool bAdd = false;
  MENU_TITLE pTitle = nullptr;
  std::string sTitle;
  LAYER_ID view = 0;
  SPLIT_WINDOW_TYPE split = 0;
  S32 priority = 0;
  std::vector<std::string> items;
  std::vector<bool> confirm;
  FOURCHARID key = 0;
  const ICON *pIcon = nullptr;
  MENU_FUNCTION pfnAction = nullptr;
};

class CursorTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(9ull * 86400 * 1000000000ull);
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_GROUP_vReset();
    std::filesystem::path data(L_UTILS_cpGetPathnamePtr());
    for (const char *pcDir : {"wpts", "routes", "tracks", "cr_track", "wendrixs"}) {
      std::filesystem::remove_all(data / pcDir);
    }
    T_NAV_NVRAM_vInit();
    NAV_vResetPeers();
    NAV_vResetForTest();
    NAV_CURSORMENU_vResetForTest();
    putU32("CCST", 3);
    putU32("SWID", 0);
    for (const char *k : {"ICWP", "ITWP", "IGWP"}) putU32(k, 0xFFFF);
    putS32("CCRT", -1);
    putS32("CVEW", CHART_VIEW_PRIORITY);
    putS32("CVAS", SPLIT_FULL_WINDOW);
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kCursorMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kCursorKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    boat(kBoat);
    putFloat("IHDG", 10.0f);
    menus();
    keys();
    TEST_takeCalls();
    U_VANTREL_vTakeRequestsForTest();
    clicks();
  }
  void TearDown() override {
    menus();
    keys();
    NAV_vResetForTest();
    NAV_CURSORMENU_vResetForTest();
  }

  static U16 waypoint(const char *pcName, POINT pt, U8 u8Icon = 0) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.u8Icon = u8Icon;
    w.pt = pt;
    w.u32DateTime = 123456;
    std::strncpy(w.sName, pcName, sizeof w.sName - 1);
    const U16 u16 = T_NAV_nAddWaypoint(&w, TRUE);
    EXPECT_NE(u16, NAV_LINK_NONE) << pcName;
    return u16;
  }
  static U16 savedRoute(const char *pcName, const std::vector<U16> &links, U32 u32DateTime = 1000) {
    ROUTE r{};
    r.nCount = static_cast<U32>(links.size());
    r.u32DateTime = u32DateTime;
    std::strncpy(r.sName, pcName, sizeof r.sName - 1);
    for (size_t i = 0; i < links.size(); ++i) r.anWaypoint[i] = links[i];
    const U16 u16 = T_NAV_nAddRoute(&r);
    EXPECT_NE(u16, NAV_LINK_NONE) << pcName;
    return u16;
  }

  static MenuMsg msg(bool bAdd, MENU_TITLE pTitle, LAYER_ID view, SPLIT_WINDOW_TYPE split) {
    MenuMsg m;
    m.bAdd = bAdd;
    m.pTitle = pTitle;
    m.sTitle = (*pTitle)[0];
    m.view = view;
    m.split = split;
    return m;
  }
  // Menu messages since the last call.
  static std::vector<MenuMsg> menus() {
    std::vector<MenuMsg> out;
    while (void *pv = L_MBOX_Receive(kCursorMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        MenuMsg m = msg(true, p->descriptor.pMenuName, p->view, p->splitType);
        m.priority = p->descriptor.menuPriority;
        m.pIcon = p->pMenuIcon;
        if (p->descriptor.control == M_ACTION_LIST) {
          const M_ACTION_LIST_PARAMETERS &a = p->descriptor.parameters.actionList;
          for (U32 i = 0; i < a.numberChoices; ++i) {
            m.items.push_back((*a.pActionListChoices[i])[0]);
            m.confirm.push_back(a.bConfirm != nullptr && a.bConfirm[i]);
          }
          m.key = a.FourCharId;
        } else {
          m.pfnAction = p->descriptor.parameters.action.pt2Function;
        }
        out.push_back(m);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        out.push_back(msg(false, p->pMenuName, p->view, p->splitType));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  // Keyboard requests since the last call: "register KEYS" or "release KEYS".
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kCursorKeysBox)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        out.push_back("register " + std::to_string(static_cast<const MSG_REGISTER_FOR_KEYS *>(pv)->keys));
      } else if (pHeader->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        out.push_back("release " + std::to_string(static_cast<const MSG_UNREGISTER_FOR_KEYS *>(pv)->keys));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  // The clicks given since the last call: "good", "bad", "good bad" ... or "".
  static std::string clicks() {
    std::string s;
    while (takeSignal(SEMA_KEYCLICK_GOOD)) s += s.empty() ? "good" : " good";
    while (takeSignal(SEMA_KEYCLICK_BAD)) s += s.empty() ? "bad" : " bad";
    return s;
  }
  static bool journalHas(const std::vector<std::string> &calls, const std::string &s) {
    for (const std::string &c : calls) {
      if (c == s) return true;
    }
    return false;
  }
};
