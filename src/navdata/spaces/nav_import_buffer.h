// The card importing buffer: the waypoints and group slots, routes, track headers and path headers a card file
// is read into before they are compared with the store and merged.
#pragma once
#include "navdata/records/nav_records.h"

// FALSE when an array could not be allocated; the buffer is then left empty (every accessor answers NULL).
BOOLEAN T_NAV_vInitializeImportingBuffer(void);
void T_NAV_vFreeImportingBuffer(void);
BOOLEAN NAV_bImportingBufferReady(void);

void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 s32Index);
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void);

WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC(void);
WAYPOINT *T_NAV_pGetWaypointFromMMC(U32 nIndex);
// The record goes into the entry at the buffer's index, which the card reader sets before each addition;
// 0xFFFF when that index lies outside the buffer.
U16 T_NAV_nAddWaypointFromMMC(const WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_nAddGroupFromMMC(const GROUP_SLOT *pGroupSlot, BOOLEAN bImport);
U16 T_NAV_u16WaypointAddFromMMC(const WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_u16GroupAddFromMMC(const GROUP_SLOT *pGroupSlot, BOOLEAN bImport);
// 0xCFFF names the entry at the buffer's index, another group link the entry in its low 12 bits.
GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 slotIndex);
GROUP_SLOT *T_NAV_pGetRootSlotFromMMC(void);
// A group header or body read from a card into entry 0 (the index raised to at least 1): 0; else 0xFFFF.
U16 T_NAV_nReplaceRootGroup(const WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_u16ReplaceRootGroup(const WAYPOINT *pGroup, BOOLEAN bImport);

ROUTE *T_NAV_pGetRouteFromMMC(U32 nIndex);
U16 T_NAV_u16FindAvailableRouteFromMMC(void);
void T_NAV_vSaveRouteFromMMC(U32 nIndex, const ROUTE *pRoute, BOOLEAN bOverridePointOfSale);

TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 nIndex);
U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime);
WENDRIX_HEADER *T_NAV_pGetWendrixHeaderFromMMC(U32 nIndex);
U16 T_NAV_nAddWendrixHeaderFromMMC(WENDRIX_HEADER *pWendrixHeader, U32 u32DateTime);
