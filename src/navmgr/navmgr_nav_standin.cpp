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
}  // namespace

std::vector<std::string> NAVMGR_NAV_STANDIN_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
