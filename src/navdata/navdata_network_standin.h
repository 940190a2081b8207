// Stand-in of the peer waypoint banks' change reports until the peer banks are written.
#pragma once
#include "navdata/nav_records.h"

void T_NAV_NETWORK_vAddWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint);
void T_NAV_NETWORK_vEditWaypoint(U16 u16Index, U16 u16Count, const WAYPOINT *pWaypoint, U32 nTable);
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16Index, U16 u16Count, U32 nTable);
void T_NAV_NETWORK_vMultiWaypointTransfer(void);
