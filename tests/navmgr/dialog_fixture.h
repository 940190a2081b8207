// What the tests of the older navigation dialogs share: the key and view mailboxes read back, the clicks, and
// keys sent to the dispatcher.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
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
#include "nav/route/nav_route.h"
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
#include "navdata/records/nav_records.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"
#include "util/convert.h"

namespace navmgr_test {

constexpr MBOX kViewBox = M_3D_HISTORY;
constexpr MBOX kKeysBox = M_RADAR;
constexpr COLOR kBackground = 0x18E3;

struct Mail {
  int nRegisterKeys = 0, nUnregisterKeys = 0, nRegisterLayer = 0, nUnregisterLayer = 0;
  std::vector<MSG_REGISTER_FOR_KEYS> keys;
  std::vector<DRAW_FUNCTION *> layers;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    T_NAV_EDIT_vResetState();
    NAV_vClearTables();
    take();
    T_NAV_CONF_vReset();  // no box left from an earlier test
    clicks();
  }
  void TearDown() override {
    T_NAV_EDIT_vResetState();
    take();
    NAV_vClearTables();
  }

  static Mail take() {
    Mail m;
    while (void *pv = L_MBOX_Receive(kKeysBox)) {
      auto *p = static_cast<GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        m.nRegisterKeys++;
        m.keys.push_back(*static_cast<MSG_REGISTER_FOR_KEYS *>(pv));
      }
      if (p->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) m.nUnregisterKeys++;
      H_MEMORY_vDumpMail(pv);
    }
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      auto *p = static_cast<GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_LAYER) {
        m.nRegisterLayer++;
        m.layers.push_back(static_cast<MSG_REGISTER_LAYER *>(pv)->pDrawFunction);
      }
      if (p->Cmd == CMD_ID_UNREGISTER_LAYER) m.nUnregisterLayer++;
      H_MEMORY_vDumpMail(pv);
    }
    return m;
  }

  // Which clicks were signalled since the last call ("good", "bad", "" or both), cleared.
  static std::string clicks() {
    std::string s;
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5) s += "good";
    if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5) s += s.empty() ? "bad" : "+bad";
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    return s;
  }

  static BOOLEAN key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL, U32 u32Count = 1) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.state = KEY_DOWN;
    msg.count = u32Count;
    msg.cursor = eCursor;
    return T_NAV_EDIT_bHandleKeys(&msg);
  }
  static BOOLEAN cursor(CURSOR_POSITION eDir, U32 u32Count = 1) { return key(KEY_BIT_CURSOR, eDir, u32Count); }
};

}  // namespace navmgr_test
