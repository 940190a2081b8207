// Stand-in of the data manager's services for the navigation task: the calls are recorded only.
#include "navmgr/navmgr_nav_standin.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/kernel_defs.h"
#include "kernel/mutex.h"
#include "navdata/records/nav_records.h"

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
void record(const char *pcCall) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_calls.emplace_back(pcCall);
}
}  // namespace

void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) { record("T_NAV_GROUP_vCheckWaypointInVisibleGroup"); }

std::vector<std::string> NAVMGR_NAV_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

const char *T_NAV_GROUP_pGetDefaultRouteName(void) {
  static char s_acName[8];
  L_MUTEX_LockWait(RES_NAV_DATA);
  const ROUTE *pTable = NAV_pRouteTable();
  bool bFreeSlot = false;
  for (U32 i = 0; i < NAV_ROUTES; ++i) bFreeSlot = bFreeSlot || pTable[i].nCount == 0;
  const char *pcName = nullptr;
  for (U32 n = 1; bFreeSlot && n <= 999 && pcName == nullptr; ++n) {
    char acCandidate[8];
    snprintf(acCandidate, sizeof acCandidate, "RT%03u", n);
    bool bTaken = false;
    for (U32 i = 0; i < NAV_ROUTES && !bTaken; ++i) {
      bTaken = pTable[i].nCount != 0 && strncmp(pTable[i].sName, acCandidate, sizeof pTable[i].sName) == 0;
    }
    if (!bTaken) {
      memcpy(s_acName, acCandidate, sizeof s_acName);
      pcName = s_acName;
    }
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  return pcName;
}
