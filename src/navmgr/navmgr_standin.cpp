// Stand-in of the navigation data manager: it is never open, so there is nothing to close; removed AIS
// targets are recorded for the tests; the store's calls go to the store's stand-in journal.
#include "navmgr/navmgr_standin.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "navdata/waypoints/nav_waypoint_counter.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "settings/database.h"

namespace {
std::mutex s_lock;
std::vector<std::pair<U32, U32>> s_aDeleted;
char s_acDefaultName[16];
std::pair<std::string, U32> s_LastNote;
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
