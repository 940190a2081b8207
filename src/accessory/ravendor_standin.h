// Stand-in declarations of the unit link's services to the navigation store, until the unit link is written;
// the real header replaces this one.
#pragma once
#include <string>

#include "navdata/records/nav_records.h"

// Reports to the linked unit; the stand-in sends nothing (no link box exists) and only records the call.
U16 U_RAVENDOR_u16SendStorageUpdate(void);
// One change made while the link was down, to be reconciled at the next synchronisation; journalled.
void U_RAVENDOR_vIncOfflineOperation(void);
void U_RAVENDOR_vDecOfflineOperation(void);
U16 U_RAVENDOR_u16SendStorageRequest(void);
// Delete-all of the shared data on the linked unit: non-zero when this unit takes part (never without a link).
U16 U_RAVENDOR_u16SendDeleteSharedNavData(void);
// The link's bulk deletion with its progress view; journalled.
void T_GATEWAY_NAV_vStartBulkDeleteAll(void);
// Deletes the shared data on the unit link; the stand-in records the request.
void T_GATEWAY_NAV_vDeleteSharedNavData(void);
// TRUE once the link box was found: never.
BOOLEAN T_GATEWAY_NAV_bGatewayFound(void);
// Blocks or unblocks the linked unit's menus while a menu is open here; journalled, nothing is sent.
U16 U_RAVENDOR_u16SendRemoteMenuBlock(BOOLEAN bBlock);
U16 U_RAVENDOR_u16SendWayPointAdd(const WAYPOINT *pWaypoint);
U16 U_RAVENDOR_u16SendWayPointEdit(U32 nIndex, const WAYPOINT *pWaypoint);
U16 U_RAVENDOR_u16SendWayPointDel(const WAYPOINT *pWaypoint);
U16 U_RAVENDOR_u16SendRouteAdd(const ROUTE *pRoute);
U16 U_RAVENDOR_u16SendRouteDelete(const ROUTE *pRoute);
U16 U_RAVENDOR_u16SendRouteSave(U32 nIndex, const ROUTE *pRoute);

// Navigation commands to the linked unit (skip waypoint, cancel navigation); journalled, nothing is sent.
U16 U_RAVENDOR_u16SendSkipWaypoint(void);
U16 U_RAVENDOR_u16SendStopNavigation(void);

// Places on the linked unit: without a linked unit, all of them are free.
S16 T_GATEWAY_NAV_s16GetRavendorEmptyWaypoints(void);
S16 T_GATEWAY_NAV_s16GetRavendorEmptyRoutes(void);
S16 T_GATEWAY_NAV_s16AvailableLocalRoutes(void);

// Offers new items to the linked unit: the marked waypoint slots (U8[3000]) and routes (U8[50]); takes the
// lists over (either may be NULL). The stand-in has no link: it records the counts and marks, then frees them.
void T_GATEWAY_NAV_vStartBulkAdd(U16 u16Waypoints, U8 *pu8Waypoints, U16 u16Routes, U8 *pu8Routes);
// Test hook: the last bulk add as "waypoints N [slots] routes M [routes]".
std::string RAVENDOR_STANDIN_sLastBulkAdd(void);

// Test hooks: the places the linked unit reports (negative: back to the default).
void RAVENDOR_STANDIN_vSetPlaces(S16 nEmptyWaypoints, S16 nEmptyRoutes, S16 nAvailableLocalRoutes);
// Test hook: called inside U_RAVENDOR_u16SendRouteAdd, as the gateway task would run while the report waits.
void RAVENDOR_STANDIN_vSetRouteAddProbe(void (*pfnProbe)(void));

// Single sends of item changes to the linked unit, switched off while a bulk change runs; journalled.
BOOLEAN U_RAVENDOR_bEnableSingleSend(BOOLEAN bEnable);
// Bulk share or lock reports: per route index / waypoint slot 1 now shared, 2 now locked, 0 unchanged. The lists
// are taken over (either may be NULL with count 0); the stand-in journals the counts and entries, then frees them.
void T_GATEWAY_NAV_vStartBulkShare(U16 u16Routes, U8 *pu8Routes, U16 u16Waypoints, U8 *pu8Waypoints);
void T_GATEWAY_NAV_vStartBulkWayptShare(U16 u16Waypoints, U8 *pu8Waypoints);
void T_GATEWAY_NAV_vStartBulkRouteShare(U16 u16Routes, U8 *pu8Routes);
// Test hook: the last bulk share report ("share routes N [i=v] waypoints M [i=v]", "waypoint share …",
// "route share …"; "" when none since the last call), taken.
std::string RAVENDOR_STANDIN_sLastBulkShare(void);
