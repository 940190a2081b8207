// Stand-in of the AIS actions of the navigation task's later part: each records its call and opens nothing.
#include "nav/menus/nav_ais_standin.h"

#include <mutex>

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;
void record(const char *pcCall) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.emplace_back(pcCall);
}
}  // namespace

void T_NAV_vAisCPALimit(void) { record("T_NAV_vAisCPALimit"); }
void T_NAV_vAisTargetList(void) { record("T_NAV_vAisTargetList"); }

std::vector<std::string> NAV_AIS_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
