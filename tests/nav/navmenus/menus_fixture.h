// Shared set-up of the navigation menu tests: the test clock, empty settings and store tables, the menu and view
// requests caught in mailboxes of their own and written out as text.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../nav_keys.h"
#include "chart/lake/chart_generic.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task_internal.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_tree.h"
#include "call_journal.h"
#include "navdata/peers/nav_peers.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "platform/datadir.h"
#include "settings/database.h"
#include "test_environment.h"
#include "ui/menu/menu.h"
#include "util/convert.h"
#include "view/view.h"

constexpr MBOX kMenusMenuBox = M_FENWISP;
constexpr MBOX kMenusViewBox = M_SOCKET;
constexpr MBOX kMenusAlarmBox = M_ALARM;

class MenusTest : public ::testing::Test, public NavKeys {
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
    NAV_MENUS_vResetForTest();
    putU32("CCST", 3);
    putU32("SWID", 0);
    for (const char *k : {"ICWP", "ITWP", "IGWP"}) putU32(k, 0xFFFF);
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), kMenusMenuBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kMenusViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), kMenusAlarmBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    drain(kMenusAlarmBox);
    for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) folders(u32Slot, {});
    menus();
    layers();
    TEST_takeCalls();
    takeSignal(SEMA_KEYCLICK_GOOD);
    takeSignal(SEMA_KEYCLICK_BAD);
  }
  void TearDown() override {
    drain(kMenusAlarmBox);
    for (U32 u32Slot = 0; u32Slot < 2; ++u32Slot) folders(u32Slot, {});
    NAV_vResetForTest();
  }

  // The folder kinds the card in a slot holds, as the card scan leaves them.
  static void folders(U32 u32Slot, const std::vector<U32> &rows) {
    auto *pInfo = const_cast<MAPPELIN_FOLDER_INFO *>(U_CHART_GENERIC_pFolderInfo(u32Slot));
    std::memset(pInfo, 0, sizeof *pInfo);
    for (size_t i = 0; i < rows.size(); ++i) pInfo->u32FolderArray[i] = rows[i];
    pInfo->u32TotalFolders = static_cast<U32>(rows.size());
  }

  static void drain(MBOX box) {
    while (void *pv = L_MBOX_Receive(box)) H_MEMORY_vDumpMail(pv);
  }
  static std::string key(FOURCHARID fcid) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((fcid >> (8 * i)) & 0xFF);
    return s;
  }
  static std::string text(MENU_TITLE p) { return p == nullptr ? "-" : (*p)[0]; }
  static std::string number(float f) {
    char ac[32];
    std::snprintf(ac, sizeof ac, "%g", f);
    return ac;
  }

  // Menu requests since the last call, one line each:
  // "+Title@view/split in Tab p=priority" with " k=KEY" and the choices "[Text=value,...]" of a selector or the
  // limit rows "{unit:min..max/step}" and side texts "L|R" of a slider; "-Title@view/split in Tab" for a removal.
  static std::vector<std::string> menus() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kMenusMenuBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_ADD_MENU_ITEM *>(pv);
        const MENU_DESCRIPTOR &d = p->descriptor;
        std::string s = "+" + text(d.pMenuName) + "@" + std::to_string(p->view) + "/" + std::to_string(p->splitType) +
                        " in " + text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName) +
                        " p=" + std::to_string(d.menuPriority);
        if (d.control == M_SELECTION_BOX) {
          const M_SELECTION_BOX_PARAMETERS &sel = d.parameters.selector;
          s += " k=" + key(sel.FourCharId) + " [";
          for (U32 i = 0; i < sel.numberSelections; ++i) {
            s += (i ? "," : "") + text(sel.pSelectionList[i]) + "=" + std::to_string(sel.pSelectionValueArray[i]);
          }
          s += "]";
        } else if (d.control == M_SLIDER) {
          const M_SLIDER_PARAMETERS &sl = d.parameters.slider;
          s += " k=" + key(sl.FourCharId) + " {";
          for (const MENU_LIMITS *pRow = sl.pLimits;; ++pRow) {
            s += std::to_string(pRow->Units) + ":" + number(pRow->fMinimum) + ".." + number(pRow->fMaximum) + "/" +
                 number(pRow->fIncrement);
            if (pRow->Units == U_NONE) break;
            s += ";";
          }
          s += "} " + text(sl.pCtrlTextLeft) + "|" + text(sl.pCtrlTextRight);
        } else if (d.control == M_ACTION || d.control == M_ACTION_HOT) {
          s += d.parameters.action.confirm ? " confirm" : "";
        } else if (d.control == M_SUB_MENU) {
          // The menu task reads the list of submenu names later: it must outlive the registering call, so never
          // on that call's stack (near this frame's).
          const M_SUB_MENU_PARAMETERS &sub = d.parameters.submenu;
          const char cHere = 0;
          const auto nDistance = reinterpret_cast<intptr_t>(sub.pSubMenuNames) - reinterpret_cast<intptr_t>(&cHere);
          if (nDistance > -(1 << 20) && nDistance < (1 << 20)) {
            s += " names on the stack";
          } else {
            for (U32 i = 0; i < sub.numberChoices; ++i) s += (i ? "," : " opens ") + text(sub.pSubMenuNames[i]);
          }
        }
        out.push_back(s);
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
        const auto *p = static_cast<const MSG_REMOVE_MENU *>(pv);
        out.push_back("-" + text(p->pMenuName) + "@" + std::to_string(p->view) + "/" + std::to_string(p->splitType) +
                      " in " + text(p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  // Layer requests since the last call: "+layer/side" registered, "-layer/side" removed.
  static std::vector<std::string> layers() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(kMenusViewBox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
        const auto *p = static_cast<const MSG_REGISTER_LAYER *>(pv);
        out.push_back("+" + std::to_string(p->layer) + "/" + std::to_string(p->eLocation));
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
        const auto *p = static_cast<const MSG_UNREGISTER_LAYER *>(pv);
        out.push_back("-" + std::to_string(p->layer) + "/" + std::to_string(p->eLocation));
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  }
  static std::vector<std::string> matching(const std::vector<std::string> &list, const std::string &sPart) {
    std::vector<std::string> out;
    for (const std::string &s : list) {
      if (s.find(sPart) != std::string::npos) out.push_back(s);
    }
    return out;
  }
  static U16 waypoint(const char *pcName, POINT pt) {
    WAYPOINT w{};
    w.u8Status = WP_STATUS_NORMAL;
    w.pt = pt;
    std::strncpy(w.sName, pcName, sizeof w.sName - 1);
    const U16 u16 = T_NAV_nAddWaypoint(&w, TRUE);
    EXPECT_NE(u16, NAV_LINK_NONE) << pcName;
    return u16;
  }
};
