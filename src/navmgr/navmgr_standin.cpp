// Stand-in of the navigation data manager: it is never open, so there is nothing to close; removed AIS
// targets are recorded for the tests; the store's calls go to the store's stand-in journal.
#include "navmgr/navmgr_standin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "navdata/waypoints/nav_waypoint_counter.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

namespace {
std::mutex s_lock;
std::vector<std::pair<U32, U32>> s_aDeleted;
char s_acDefaultName[16];
std::pair<std::string, U32> s_LastNote;
std::vector<U16> s_aExportSelection;
}  // namespace

void T_NAV_GROUP_vShutdown(void) {}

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

void T_NAV_GROUP_vSetCurrentHighlight(U16 link) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vSetCurrentHighlight %04x", link);
}

void T_NAV_GROUP_vRefreshData(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vRefreshData"); }

BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void) { return TRUE; }

void T_NAV_GROUP_vRefreshDirectory(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vRefreshDirectory"); }

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, U32 u32Ticks) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_LastNote = {pcText, u32Ticks};
}

U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN, U16, U16 itemLink) { return itemLink; }

std::pair<std::string, U32> NAVMGR_STANDIN_TakeLastNote(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::pair<std::string, U32> note;
  note.swap(s_LastNote);
  return note;
}

void T_NAV_GROUP_vUpdateGroupNameCounter(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vUpdateGroupNameCounter"); }

void T_NAV_GROUP_vReturnToBrowseState(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_vReturnToBrowseState"); }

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
