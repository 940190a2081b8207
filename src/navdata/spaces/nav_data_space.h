// The selectable data space (tables of the store's layouts that an export of selected items is gathered in) and
// the waypoint operations that act on a space, or on the store's own tables when given NULL.
#pragma once
#include "navdata/records/nav_records.h"

constexpr U32 NAV_SPACE_WAYPOINTS = 3000;
constexpr U32 NAV_SPACE_ROUTES = 50;
constexpr U32 NAV_SPACE_TRACKS = 50;
constexpr U32 NAV_SPACE_WENDRIXS = 50;

// A new selectable space with zeroed arrays; on a failed allocation nothing is kept and the space stays absent
// (T_NAV_nGetSelectNavDataSpace answers NULL), so no caller works on a missing array.
void T_NAV_vInitializeNavDataBuffer(void);
void T_NAV_vFreeNavDataBuffer(void);

// A space with all four arrays, or NULL when one could not be allocated; NAV_vFreeDataSpace gives it back.
NAV_DATA_SPACE *NAV_pAllocDataSpace(void);
void NAV_vFreeDataSpace(NAV_DATA_SPACE *pData);

BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE *pData);
// A space takes records of status 1-3 into its lowest free entry; a full space collects from its root and
// still answers 0xFFFF, so that a second try may find room.
U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint, BOOLEAN bImport);
BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale);
