// Helpers of the NMEA 2000 tests: settings, notices to the views' entry point, the test clock, the source store
// and the menu items posted to a stand-in menu mailbox.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "n2k/gui.h"
#include "n2k/nmea2k_source.h"
#include "platform/clock.h"
#include "ui/menu/menu.h"

inline void N2K_TEST_vSetU32(const char (&key)[5], U32 u) {
  H_DATABASE_bUpdateEverythingU32(FCID(key), u, P_NORMAL, D_UNSIGNED32, nullptr, DB_NO_TIMEOUT);
}

// A settings notice as the view task hands it on.
inline void N2K_TEST_vNotice(const char (&key)[5], U32 u32Value) {
  MESSAGE_NEW_DATA msg = {};
  msg.FourCharId = FCID(key);
  msg.dbValue.u32Val = u32Value;
  msg.bValid = TRUE;
  GUI_vHandleNewData(&msg);
}

// FALSE when the real clock was read first (the test then needs a process of its own).
inline bool N2K_TEST_bTestClock() {
  return PLATFORM_CLOCK_bIsTestClock() || PLATFORM_CLOCK_bUseTestClock(1000ull * 1000000000ull);
}

// Empty source lists and data.
inline void N2K_TEST_vResetSources() {
  NMEA2kSource_vRemoveAllSouceList();
  DataMgr_vRemoveAllData();
  NMEA2kSource_bInit();
}

// A value from a sender ('\n'-separated description), listing the sender first when it is new.
inline void N2K_TEST_vSend(U32 u32Id, const char *pcSource, U32 u32Type, U32 u32Raw) {
  char ac[N2K_SOURCE_INFO] = {};
  std::strncpy(ac, pcSource, sizeof ac - 1);
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(u32Id, ac, &u32Index, &u8Instance);  // FALSE for a sender already listed
  NMEA2kSource_bUpdateData(u32Index, u8Instance, u32Id, u32Type, u32Raw);
}
inline void N2K_TEST_vSendFloat(U32 u32Id, const char *pcSource, float f) {
  U32 u;
  std::memcpy(&u, &f, 4);
  N2K_TEST_vSend(u32Id, pcSource, D_FLOAT, u);
}

// The menu items posted to M_DUMMY (standing for the menu task) since the last call, "<parent>/<name>".
inline std::vector<std::string> N2K_TEST_aRegisteredMenuItems() {
  std::vector<std::string> as;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
      const auto *p = static_cast<MSG_ADD_MENU_ITEM *>(pv);
      const MENU_TITLE pParent = p->pSubMenuName != nullptr ? p->pSubMenuName : p->pTabName;
      as.push_back(std::string(pParent != nullptr ? (*pParent)[0] : "?") + "/" + (*p->descriptor.pMenuName)[0]);
    }
    H_MEMORY_vFree(pv);
  }
  return as;
}
