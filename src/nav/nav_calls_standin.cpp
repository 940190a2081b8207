// Stand-ins of the navigation task's later parts and of the store services it calls that are not written
// yet: each records its call and does nothing else; answers that a caller branches on come from the test hooks.
#include "nav/nav_calls_standin.h"

#include <mutex>

#include "kernel/log.h"
#include "navmgr/manager/nav_group.h"

namespace {
std::mutex s_mutex;
std::vector<std::string> s_calls;

void record(const std::string &sCall) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_calls.push_back(sCall);
}
}  // namespace

std::vector<std::string> NAV_CALLS_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
