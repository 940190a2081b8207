// The link's feedback texts as the alarm task would get them: "TALR" names a mailbox of the test's own, and the
// texts set there (at the link's priority) are taken; clears are counted.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "ui/info/alarm.h"

inline void LINK_vWatchAlarms() {
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  while (void *pv = L_MBOX_Receive(M_ALARM)) H_MEMORY_vFree(pv);
}

// Each set message as its text, each clear as "clear"; anything not at priority 26 fails.
inline std::vector<std::string> LINK_TakeAlarms() {
  std::vector<std::string> texts;
  while (void *pv = L_MBOX_Receive(M_ALARM)) {
    const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pv);
    if (pHeader->Cmd == CMD_ID_SET_ALARM) {
      const auto *pSet = static_cast<const ALARM_SET_MESSAGE *>(pv);
      EXPECT_EQ(pSet->Priority, GATEWAY_UI_ALARM);
      texts.emplace_back(pSet->pMessageString != nullptr ? pSet->pMessageString : "");
    } else if (pHeader->Cmd == CMD_ID_CLEAR_ALARM) {
      EXPECT_EQ(static_cast<const ALARM_CLEAR_MESSAGE *>(pv)->Priority, GATEWAY_UI_ALARM);
      texts.emplace_back("clear");
    }
    H_MEMORY_vFree(pv);
  }
  return texts;
}
