// Stand-in of the peer reports: no peer callback exists yet, so nothing is sent; the calls are journalled.
#include "navdata/navdata_network_standin.h"

#include "navdata/navdata_calls_standin.h"

void T_NAV_NETWORK_vAddWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_NETWORK_vAddWaypoint %u %u", u16Index, u16Count);
}

void T_NAV_NETWORK_vEditWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *, U32 nTable) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_NETWORK_vEditWaypoint %u %u %u", u16Index, u16Count, nTable);
}

void T_NAV_NETWORK_vDeleteWaypoint(U16 u16Index, U16 u16Count, U32 nTable) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_NETWORK_vDeleteWaypoint %u %u %u", u16Index, u16Count, nTable);
}

void T_NAV_NETWORK_vMultiWaypointTransfer(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_NETWORK_vMultiWaypointTransfer"); }
