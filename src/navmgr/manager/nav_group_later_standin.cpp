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
std::vector<U16> s_aExportSelection;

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

#define NAV_GROUP_LATER_ACTION(name) \
  void T_NAV_GROUP_##name(U32) { record(#name); }
NAV_GROUP_LATER_ACTION(vSelectAllAndShare)
NAV_GROUP_LATER_ACTION(vSelectAllAndLock)
NAV_GROUP_LATER_ACTION(vSelectAllAndShow)
NAV_GROUP_LATER_ACTION(vSelectAllAndHide)
NAV_GROUP_LATER_ACTION(vShareSelectedItems)
NAV_GROUP_LATER_ACTION(vNoShareSelectedItems)
NAV_GROUP_LATER_ACTION(vHideSelectedItems)
NAV_GROUP_LATER_ACTION(vShowSelectedItems)
NAV_GROUP_LATER_ACTION(vRouteInfo)
NAV_GROUP_LATER_ACTION(vWendrixInfo)
NAV_GROUP_LATER_ACTION(vExportSelectedItems)
NAV_GROUP_LATER_ACTION(vSetWaypointIconForSelectedItems)
NAV_GROUP_LATER_ACTION(vExportSelectedItemsToVantrel)
#undef NAV_GROUP_LATER_ACTION

std::vector<std::string> NAV_GROUP_LATER_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

void T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pSelection) {
  std::lock_guard<std::mutex> guard(s_lock);
  const size_t nCount = std::min<size_t>(s_aExportSelection.size(), 3000);
  pSelection->SelectedExportCount = static_cast<U16>(nCount);
  std::copy(s_aExportSelection.begin(), s_aExportSelection.begin() + static_cast<long>(nCount),
            pSelection->SelectedExportIDs);
}

void NAVMGR_STANDIN_vSetExportSelection(const std::vector<U16> &links) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_aExportSelection = links;
}
