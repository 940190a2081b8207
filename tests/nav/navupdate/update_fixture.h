// Shared set-up of the update and simulator tests: the test clock, empty settings and tables, the navigation
// task's statics at power-on, and helpers to write settings and read what the update published.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../nav_keys.h"
#include "kernel/kernel_defs.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/nav_simulator.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_update.h"
#include "corvan/point.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"
#include "nav/track.h"
#include "navdata/records/nav_records.h"
#include "platform/clock.h"
#include "settings/database.h"
#include "test_environment.h"
#include "util/convert.h"

constexpr unsigned long long kUpdateTestStartNs = 9ull * 86400 * 1000000000ull;

class UpdateTest : public ::testing::Test, public NavKeys {
 protected:
  void SetUp() override {
    REQUIRE_TEST_CLOCK(kUpdateTestStartNs);
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    NAV_vClearTables();
    NAV_vResetForTest();
    NAV_ALARM_vResetForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    alarms();
  }
  // A stored waypoint in the own bank.
  static void waypoint(U16 u16Link, POINT pt) {
    L_MUTEX_LockWait(RES_NAV_DATA);
    WAYPOINT *p = T_NAV_pGetWaypoint(u16Link);
    p->u8Status = WP_STATUS_NORMAL;
    p->pt = pt;
    L_MUTEX_Unlock(RES_NAV_DATA);
  }
  // The requests sent to the alarm task since the last call: "set N" or "clear N" with the alarm's kind.
  static std::vector<std::string> alarms() {
    std::vector<std::string> out;
    while (void *pv = L_MBOX_Receive(M_DUMMY)) {
      const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pHeader->Cmd == CMD_ID_SET_ALARM) {
        out.push_back("set " + std::to_string(static_cast<const ALARM_SET_MESSAGE *>(pv)->Priority));
      } else if (pHeader->Cmd == CMD_ID_CLEAR_ALARM) {
        out.push_back("clear " + std::to_string(static_cast<const ALARM_CLEAR_MESSAGE *>(pv)->Priority));
      }
      H_MEMORY_vFree(pv);
    }
    return out;
  }
};
