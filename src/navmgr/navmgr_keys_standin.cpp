// Stand-in of the group manager's keys and icon-choice mark: calls go to the store's stand-in journal.
#include "navmgr/navmgr_keys_standin.h"

#include <atomic>

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::atomic<BOOLEAN> s_bTakesKeys{FALSE};
}  // namespace

BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_bHandleKeys %x", pMsg->key);
  return s_bTakesKeys;
}

void T_NAV_GROUP_vSelectWaypointIconForMark(void) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSelectWaypointIconForMark");
}

void NAVMGR_KEYS_STANDIN_vSetTakesKeys(BOOLEAN bTakes) { s_bTakesKeys = bTakes; }
