// Stand-ins of the manager's later modules: each call is recorded; nothing opens, edits, pastes or searches.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "navmgr/manager/nav_group_later.h"
#include "navmgr/manager/nav_group_multiselect.h"

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;

void record(const char *pcFormat, ...) {
  char ac[160];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  log_me("group manager: %s is not available yet", ac);
  std::lock_guard<std::mutex> guard(s_lock);
  s_calls.emplace_back(ac);
}
}  // namespace

void T_NAV_GROUP_vPasteSelectedItems(U32) { record("paste"); }

#define NAV_GROUP_LATER_ACTION(name) \
  void T_NAV_GROUP_##name(U32) { record(#name); }
NAV_GROUP_LATER_ACTION(vMoveGroup)
NAV_GROUP_LATER_ACTION(vCopyHighlightedItem)
NAV_GROUP_LATER_ACTION(vCutHighlightedItem)
NAV_GROUP_LATER_ACTION(vDupicateRoute)
NAV_GROUP_LATER_ACTION(vMoveRoute)
NAV_GROUP_LATER_ACTION(vDupicateTrack)
NAV_GROUP_LATER_ACTION(vMoveTrack)
NAV_GROUP_LATER_ACTION(vDupicateWendrix)
NAV_GROUP_LATER_ACTION(vMoveWendrix)
NAV_GROUP_LATER_ACTION(vCopySelectedItems)
NAV_GROUP_LATER_ACTION(vCutSelectedItems)
#undef NAV_GROUP_LATER_ACTION

std::vector<std::string> NAV_GROUP_LATER_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}
