// Stand-ins of the manager's later modules: each call is recorded; nothing opens, edits, pastes or searches.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "navmgr/manager/nav_group_later.h"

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

void T_NAV_GROUP_vRemoveItemConfirm(void) { record("remove item"); }
void T_NAV_GROUP_vExitSearch(U32) { record("exit search"); }
void NAV_GROUP_vResetSearchKind(void) { record("reset search kind"); }
void T_NAV_GROUP_vPasteSelectedItems(U32) { record("paste"); }

#define NAV_GROUP_LATER_ACTION(name) \
  void T_NAV_GROUP_##name(U32) { record(#name); }
NAV_GROUP_LATER_ACTION(vSelectMultipleAndDelete)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndExport)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndDuplicate)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndMove)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndShare)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndLock)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndShow)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndHide)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndSetWaypointIcon)
NAV_GROUP_LATER_ACTION(vSelectMultipleAndExportToVantrel)
NAV_GROUP_LATER_ACTION(vSelectAllAndDelete)
NAV_GROUP_LATER_ACTION(vSelectAllAndDeleteShared)
NAV_GROUP_LATER_ACTION(vSelectAllAndExport)
NAV_GROUP_LATER_ACTION(vSelectAllAndShare)
NAV_GROUP_LATER_ACTION(vSelectAllAndLock)
NAV_GROUP_LATER_ACTION(vSelectAllAndShow)
NAV_GROUP_LATER_ACTION(vSelectAllAndHide)
NAV_GROUP_LATER_ACTION(vShareSelectedItems)
NAV_GROUP_LATER_ACTION(vNoShareSelectedItems)
NAV_GROUP_LATER_ACTION(vHideSelectedItems)
NAV_GROUP_LATER_ACTION(vShowSelectedItems)
NAV_GROUP_LATER_ACTION(vSearchByName)
NAV_GROUP_LATER_ACTION(vSearchByDistance)
NAV_GROUP_LATER_ACTION(vSearchByDate)
NAV_GROUP_LATER_ACTION(vSearchByIcon)
NAV_GROUP_LATER_ACTION(vSearchByIconCategory)
NAV_GROUP_LATER_ACTION(vSearchJumpTo)
NAV_GROUP_LATER_ACTION(vDeleteGroupEX)
NAV_GROUP_LATER_ACTION(vDeleteWaypointEX)
NAV_GROUP_LATER_ACTION(vDeleteAllInstancesWaypoint)
NAV_GROUP_LATER_ACTION(vDeleteRouteEX)
NAV_GROUP_LATER_ACTION(vDeleteAllInstancesRoute)
NAV_GROUP_LATER_ACTION(vDeleteTrackEX)
NAV_GROUP_LATER_ACTION(vDeleteAllInstancesTrack)
NAV_GROUP_LATER_ACTION(vDeleteWendrixEX)
NAV_GROUP_LATER_ACTION(vDeleteAllInstancesWendrix)
NAV_GROUP_LATER_ACTION(vSearchDeleteEX)
NAV_GROUP_LATER_ACTION(vMoveGroup)
NAV_GROUP_LATER_ACTION(vCopyHighlightedItem)
NAV_GROUP_LATER_ACTION(vCutHighlightedItem)
NAV_GROUP_LATER_ACTION(vDupicateRoute)
NAV_GROUP_LATER_ACTION(vMoveRoute)
NAV_GROUP_LATER_ACTION(vDupicateTrack)
NAV_GROUP_LATER_ACTION(vMoveTrack)
NAV_GROUP_LATER_ACTION(vDupicateWendrix)
NAV_GROUP_LATER_ACTION(vMoveWendrix)
NAV_GROUP_LATER_ACTION(vRouteInfo)
NAV_GROUP_LATER_ACTION(vWendrixInfo)
#undef NAV_GROUP_LATER_ACTION

std::vector<std::string> NAV_GROUP_LATER_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupLink, U16 itemLink) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vDeleteAllInstancesFromGroup %04x %04x", groupLink, itemLink);
}

void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSetWaypointVisible %u", nIndex);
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
