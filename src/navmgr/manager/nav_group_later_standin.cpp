// Stand-ins of the manager's later modules: each call is recorded; nothing opens, edits, pastes or searches.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "kernel/log.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "navdata/waypoints/nav_waypoint_counter.h"
#include "navmgr/manager/nav_group_later.h"

namespace {
std::mutex s_lock;
std::vector<std::string> s_calls;
std::vector<std::pair<U32, U32>> s_aDeleted;
char s_acDefaultName[16];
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

void NAV_GROUP_vOpenOptionsMenu(POINT pt, BOOLEAN bShared) {
  record("options menu %d %d %d", static_cast<int>(pt.x), static_cast<int>(pt.y), bShared ? 1 : 0);
}
void NAV_GROUP_vOpenItemMenu(U16 u16Link, POINT pt) {
  record("item menu %04x %d %d", u16Link, static_cast<int>(pt.x), static_cast<int>(pt.y));
}
void NAV_GROUP_vOpenRouteEditMenu(POINT pt) { record("route edit menu %d %d", static_cast<int>(pt.x), static_cast<int>(pt.y)); }
void NAV_GROUP_vOpenSearchResultMenu(U16 u16Link, POINT pt) {
  record("search result menu %04x %d %d", u16Link, static_cast<int>(pt.x), static_cast<int>(pt.y));
}
void NAV_GROUP_vOpenMultiSelectItemMenu(U16 u16Link) { record("multi-select item menu %04x", u16Link); }
void T_NAV_GROUP_vDiscardChangesConfirm(void) { record("discard changes"); }
void T_NAV_GROUP_vRemoveItemConfirm(void) { record("remove item"); }
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 s32Index, BOOLEAN bIsUp) {
  record("move route point %d %d", static_cast<int>(s32Index), bIsUp ? 1 : 0);
}
void NAV_GROUP_vEndEditBackups(BOOLEAN bRoute) { record("end edit backups %d", bRoute ? 1 : 0); }
void T_NAV_GROUP_vExitSearch(U32) { record("exit search"); }
void NAV_GROUP_vResetSearchKind(void) { record("reset search kind"); }
void T_NAV_GROUP_vPasteSelectedItems(U32) { record("paste"); }
void T_NAV_GROUP_vEditWaypointSettingsDiag(void) { record("waypoint settings window"); }

std::vector<std::string> NAV_GROUP_LATER_vTake(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::string> taken;
  taken.swap(s_calls);
  return taken;
}

void T_NAV_vDeleteTargetListIndex(U32 nMMSI, U32 nIndex) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_aDeleted.emplace_back(nMMSI, nIndex);
}

std::vector<std::pair<U32, U32>> NAVMGR_STANDIN_vTakeDeletedTargets(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::pair<U32, U32>> aOut;
  aOut.swap(s_aDeleted);
  return aOut;
}

const char *T_NAV_GROUP_pGetDefaultWaypointName(void) {
  const S32 nNext = std::min<S32>(T_NAV_s32GetMaxWayPointCounter() + 1, 99999);
  H_DATABASE_bUpdateEverythingU32(FCID("SWID"), static_cast<U32>(nNext), P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  std::lock_guard<std::mutex> guard(s_lock);
  std::snprintf(s_acDefaultName, sizeof s_acDefaultName, "WP%03d", static_cast<int>(nNext));
  return s_acDefaultName;
}

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 groupLink, U16 itemLink) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vDeleteAllInstancesFromGroup %04x %04x", groupLink, itemLink);
}

void T_NAV_GROUP_vSetWaypointVisible(U32 nIndex) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSetWaypointVisible %u", nIndex);
}

U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN, U16, U16 itemLink) { return itemLink; }

void T_NAV_GROUP_vUpdateGroupNameCounter(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vUpdateGroupNameCounter"); }

U16 T_NAV_GROUP_u16FindWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return NAV_LINK_NONE;
  for (U32 n = 0; n < NAV_WAYPOINT_SLOTS; ++n) {
    const WAYPOINT *pOwn = T_NAV_pGetWaypoint(n);
    if (pOwn == nullptr || (pOwn->u8Status != WP_STATUS_NORMAL && pOwn->u8Status != WP_STATUS_MOB)) continue;
    if (pOwn->u8Status == pWaypoint->u8Status && pOwn->bWpNotShared == pWaypoint->bWpNotShared &&
        pOwn->u8Icon == pWaypoint->u8Icon && pOwn->u16Depth == pWaypoint->u16Depth &&
        pOwn->u32DateTime == pWaypoint->u32DateTime && pOwn->pt.x == pWaypoint->pt.x &&
        pOwn->pt.y == pWaypoint->pt.y && std::memcmp(pOwn->sName, pWaypoint->sName, sizeof pOwn->sName) == 0) {
      return static_cast<U16>(n);
    }
  }
  return NAV_LINK_NONE;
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
