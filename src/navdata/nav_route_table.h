// The route table: slot choice under the route partition, add, store, save, move, lock, delete, the backups
// kept for the linked unit, finds and comparisons, and the import data-space variants.
#pragma once
#include "navdata/nav_records.h"

typedef struct {
  S16 nMaxShareRouteIndex;
  S16 nMinLockRouteIndex;
  S16 nSeperateRouteIndex;
  S16 nRoutesUsed;
  S16 nNumberLockedRoutes;
} NAV_ROUTE_STATE;
NAV_ROUTE_STATE *NAV_pRouteState(void);
void NAV_vResetRouteState(void);

// Waypoints that route moves replaced by copies, for the route partition pass to delete once unused.
constexpr U32 NAV_CHECK_WPT_DELETE = 500;
U16 *NAV_pu16CheckWptDelete(void);
S32 *NAV_pnCheckWptDelCount(void);

// Under RES_NAV_DATA: recounts the used and locked routes and stores each used route's hash, 0 for a free slot.
void T_NAV_TWR_vHashRoutes(void);
// Copies route nIndex under RES_NAV_DATA; nothing for 0xFFFF or another index past the table.
void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute);

// A free slot on the locked (TRUE) or shared side; the partition indexes follow it. 0xFFFF when none.
U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared);
// Stores a new route in a slot of its side; pRoute's lock bit is set when the linked unit has no room.
U16 T_NAV_u16RouteAdd(ROUTE *pRoute);
// Adds a route made on this unit, shares its waypoints and reports it to the linked unit.
U16 T_NAV_nAddRoute(ROUTE *pRoute);
// As T_NAV_nAddRoute for a route from the autopilot, then linked into the default group.
U16 T_NAV_u16SaveRouteFromVantrel(ROUTE *pRoute);
// Writes a route into slot nIndex, keeping the counters; the caller holds RES_NAV_DATA.
void T_NAV_vRouteStore(U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
// Saves an edited route: peer points become own waypoints, the route is reported and stored.
BOOLEAN T_NAV_bSaveRoute(U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
// For a shared route with points: its locked waypoints become shared.
void T_NAV_vShareAllRouteWaypoints(const ROUTE *pRoute);
// Copies a 128-byte big-endian route record into the slot, with its hash, file and backup; counters untouched.
void T_NAV_vSaveRouteSlot(U32 slotIndex, const U8 *pu8Record);

// Moves a route to a free slot of its side; its new slot, or 0xFFFF with the route left where it was.
U16 T_NAV_u16MoveRoute(U32 nOldIndex);
// Gives a route points of its own sharing kind and saves it in nNewIndex (or back in nOldIndex when nNewIndex is
// 0xFFFF and a point changed); FALSE when that save failed or nOldIndex is past the table.
BOOLEAN T_NAV_bProcessRouteWaypoints(U32 nOldIndex, U32 nNewIndex);
void T_NAV_vLockRoute(U32 nIndex, BOOLEAN bUpdateStorage);
BOOLEAN T_NAV_bDeleteRoute(U32 nIndex, BOOLEAN bOverridePointOfSale);
// A deletion the linked unit asked for; the caller holds RES_NAV_DATA.
void T_NAV_vRouteDelete(U32 nRtIndex, BOOLEAN bUpdateStorage);
void T_NAV_vDeleteRouteSlot(U32 slotIndex);

U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute);
BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pRoute1, const ROUTE *pRoute2);
BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *pRoute1, const ROUTE *pRoute2);
U16 T_NAV_u16FindRouteEx(const ROUTE *pRoute, NAV_DATA_SPACE *pData);
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U32 indexRoute, U32 nUidLinkToAdd);

ROUTE *T_NAV_pGetOldRoute(U32 nIndex);
BOOLEAN T_NAV_bStoreOldRoute(U32 nIndex);

// Data-space variants: with pData NULL the plain operation; with a space only its arrays change.
ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U32 nIndex);
U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U32 nIndex, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale);
void T_NAV_vShareAllRouteWaypointsEX(NAV_DATA_SPACE *pData, const ROUTE *pRoute);
