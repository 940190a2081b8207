// Stand-in of the AIS menu actions of the navigation task's later part: each records its call and opens its
// dialog, with the click the menu action gives.
#include "nav/menus/nav_ais_standin.h"

#include <mutex>

#include "kernel/kernel_defs.h"
#include "kernel/sema.h"
#include "navmgr/dialogs/nav_ais_list.h"
#include "navmgr/dialogs/nav_cpa_limits.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;
void record(const char *pcCall) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.emplace_back(pcCall);
}
}  // namespace

void T_NAV_vAisCPALimit(void) {
  record("T_NAV_vAisCPALimit");
  T_NAV_EDIT_vAisLimitsSetUp();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NAV_vAisTargetList(void) {
  record("T_NAV_vAisTargetList");
  L_SEMA_Signal(T_NAV_vAisTargetListSetup() ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

std::vector<std::string> NAV_AIS_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
