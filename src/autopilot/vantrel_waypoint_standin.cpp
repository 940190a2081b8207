#include "autopilot/vantrel_waypoint_standin.h"

#include <mutex>

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::mutex s_mutex;
std::vector<WAYPOINT> s_aDeleted;
}  // namespace

void U_VANTREL_vDeleteWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return;
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vDeleteWaypoint %.15s", pWaypoint->sName);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_aDeleted.push_back(*pWaypoint);
}

std::vector<WAYPOINT> VANTREL_WAYPOINT_STANDIN_vTakeDeleted(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<WAYPOINT> out;
  out.swap(s_aDeleted);
  return out;
}
