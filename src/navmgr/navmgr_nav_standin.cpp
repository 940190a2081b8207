// Stand-in of the data manager's services for the navigation task: the calls are recorded only.
#include "navmgr/navmgr_nav_standin.h"

#include <mutex>

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
void record(const char *pcCall) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_calls.emplace_back(pcCall);
}
}  // namespace

void T_NAV_vHandleUpdateNAVUITimer(void) { record("T_NAV_vHandleUpdateNAVUITimer"); }
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) { record("T_NAV_GROUP_vCheckWaypointInVisibleGroup"); }
void T_NAV_GROUP_vHandleNewData(const MESSAGE_NEW_DATA *) { record("T_NAV_GROUP_vHandleNewData"); }
void T_NAV_GROUP_vReset(U32) { record("T_NAV_GROUP_vReset"); }
void T_NAV_GROUP_vSetup(void) { record("T_NAV_GROUP_vSetup"); }
void T_NAV_GROUP_vWaypointSettings_Setup(void) { record("T_NAV_GROUP_vWaypointSettings_Setup"); }

std::vector<std::string> NAVMGR_NAV_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
