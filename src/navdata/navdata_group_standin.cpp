// Stand-in of the group tree: no root or default group is built; its start-up runs the partition passes.
#include "navdata/navdata_group_standin.h"

#include <atomic>

#include "kernel/log.h"
#include "navdata/nav_waypoint_table.h"
#include "navdata/navdata_calls_standin.h"
#include "navdata/navdata_partition_standin.h"

namespace {
std::atomic<U32> s_u32Inits{0};
}

void T_NAV_GROUP_DATA_vInitGroups(void) {
  ++s_u32Inits;
  log_me("nav: group tree not built yet");
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  T_NAV_TWR_vStatisticRouteStore(FALSE);
}

U16 T_NAV_GROUP_DATA_nGetRootGroup(void) { return NAV_LINK_NONE; }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void) { return NAV_LINK_NONE; }

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_bAddLink %04x %04x", indexGroup, indexLinkToAdd);
  return FALSE;
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pFileName, U32 nLine) {
  log_me("nav: integrity check failed at %s line %u", pFileName, nLine);
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_vDisplayGroupNavDataError %s %u", pFileName, nLine);
}

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *, U16 groupID) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX %04x", groupID);
}

U32 NAVDATA_GROUP_STANDIN_u32InitsForTest(void) { return s_u32Inits; }
