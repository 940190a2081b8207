// Stand-in of the gateway nav-data task's bulk operations: recorded in the store's stand-in journal.
#include "accessory/ravendor_standin.h"

#include <mutex>

#include "kernel/memory.h"

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::mutex s_mtxBulk;
std::string s_sLastBulkAdd;

std::string sMarks(const U8 *pu8List, U32 nEntries) {
  std::string s;
  for (U32 n = 0; pu8List != nullptr && n < nEntries; ++n) {
    if (pu8List[n] != 0) s += " " + std::to_string(n);
  }
  return s;
}
}  // namespace

void T_GATEWAY_NAV_vStartBulkAdd(U16 u16Waypoints, U8 *pu8Waypoints, U16 u16Routes, U8 *pu8Routes) {
  std::string s = "waypoints " + std::to_string(u16Waypoints) + sMarks(pu8Waypoints, NAV_WAYPOINT_SLOTS) +
                  " routes " + std::to_string(u16Routes) + sMarks(pu8Routes, NAV_ROUTES);
  H_MEMORY_vFree(pu8Waypoints);
  H_MEMORY_vFree(pu8Routes);
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkAdd(%u,%u)", u16Waypoints, u16Routes);
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  s_sLastBulkAdd = s;
}

std::string RAVENDOR_STANDIN_sLastBulkAdd(void) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  return s_sLastBulkAdd;
}

void T_GATEWAY_NAV_vStartBulkDeleteAll(void) { NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkDeleteAll"); }
void T_GATEWAY_NAV_vDeleteSharedNavData(void) { NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vDeleteSharedNavData"); }

namespace {
// "N [i=v ...]": the list length and its non-zero entries.
std::string sChanges(U16 u16Count, const U8 *pu8List) {
  std::string s = std::to_string(u16Count);
  for (U32 n = 0; pu8List != nullptr && n < u16Count; ++n) {
    if (pu8List[n] != 0) s += " " + std::to_string(n) + "=" + std::to_string(pu8List[n]);
  }
  return s;
}

std::string s_sLastBulkShare;

void vKeepBulkShare(const std::string &s) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  s_sLastBulkShare = s;
}
}  // namespace

void T_GATEWAY_NAV_vStartBulkShare(U16 u16Routes, U8 *pu8Routes, U16 u16Waypoints, U8 *pu8Waypoints) {
  vKeepBulkShare("share routes " + sChanges(u16Routes, pu8Routes) + " waypoints " + sChanges(u16Waypoints, pu8Waypoints));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkShare(%u,%u)", u16Routes, u16Waypoints);
  H_MEMORY_vFree(pu8Routes);
  H_MEMORY_vFree(pu8Waypoints);
}

void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16Waypoints, U8 *pu8Waypoints) {
  vKeepBulkShare("waypoint share waypoints " + sChanges(u16Waypoints, pu8Waypoints));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkWayptShare(%u)", u16Waypoints);
  H_MEMORY_vFree(pu8Waypoints);
}

void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16Routes, U8 *pu8Routes) {
  vKeepBulkShare("route share routes " + sChanges(u16Routes, pu8Routes));
  NAVDATA_STANDIN_vRecordCall("T_GATEWAY_NAV_vStartBulkRouteShare(%u)", u16Routes);
  H_MEMORY_vFree(pu8Routes);
}

std::string RAVENDOR_STANDIN_sLastBulkShare(void) {
  std::lock_guard<std::mutex> guard(s_mtxBulk);
  std::string s;
  s.swap(s_sLastBulkShare);
  return s;
}
