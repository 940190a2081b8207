// Stand-in of the group tree: no root or default group is built; its start-up runs the partition passes.
#include "navdata/groups/navdata_group_standin.h"

#include <atomic>

#include "kernel/log.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "navdata/neighbours/navdata_calls_standin.h"
#include "navdata/routes/navdata_partition_standin.h"

namespace {
std::atomic<U32> s_u32Inits{0};
}

void T_NAV_GROUP_DATA_vInitGroups(void) {
  ++s_u32Inits;
  log_me("nav: group tree not built yet");
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  T_NAV_TWR_vStatisticRouteStore(FALSE);
}


void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *, U16 groupID) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX %04x", groupID);
}

U32 NAVDATA_GROUP_STANDIN_u32InitsForTest(void) { return s_u32Inits; }
