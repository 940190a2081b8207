// What the linked unit's single changes do here: the waypoint, route and command items read from the link box,
// applied to the navigation store and the navigation task. Each returns TRUE when this unit's own counts may
// have changed, so that the caller refreshes them and reports its storage to the link box.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// New waypoint: added shared with a root-group link when not stored here; a locked copy here becomes the received
// shared one; a shared copy is left alone.
BOOLEAN GW_NAV_bApplyNewWaypoint(const WAYPOINT *pWaypoint);
// Modified waypoint: nothing when the changed one is already here; else the stored earlier one is overwritten,
// or the changed one added.
BOOLEAN GW_NAV_bApplyEditWaypoint(const WAYPOINT *pBefore, const WAYPOINT *pAfter);
// Deleted waypoint: locked when a saved route uses it, else removed with its group links.
BOOLEAN GW_NAV_bApplyDeleteWaypoint(const WAYPOINT *pWaypoint);
// Target, grid, travelled-route and man-overboard waypoints: stored when missing (the travel one temporary, the
// grid and man-overboard ones with a root-group link), then handed to the navigation task.
typedef enum { GW_MARK_TARGET = 0, GW_MARK_GRID = 1, GW_MARK_TRAVEL = 2, GW_MARK_MOB = 3 } GW_NAV_MARK;
BOOLEAN GW_NAV_bApplyMarkWaypoint(GW_NAV_MARK eMark, const WAYPOINT *pWaypoint);

// A point of a route read from the link: the slot holding it, added when missing (as temporary for a route to
// travel, pvContext non-null), 0xFFFF when the store refuses it.
U16 GW_NAV_u16PlaceRoutePoint(WAYPOINT *pWaypoint, void *pvTravel);

// Routes read whole. New: stored in a free shared slot with a root-group link, or over a locked copy. Edited and
// modified: the new route stored where the old one is, else in a free shared slot. A route that finds no slot is
// logged by name and dropped. Deleted: removed with its group links.
BOOLEAN GW_NAV_bApplyNewRoute(ROUTE *pRoute);
BOOLEAN GW_NAV_bApplyChangedRoute(const ROUTE *pOld, ROUTE *pNew);
BOOLEAN GW_NAV_bApplyDeleteRoute(const ROUTE *pRoute);
// Route to travel: reversed when its count carries 0x10000; travelled from its first point, not stored.
void GW_NAV_vTravelRoute(ROUTE *pRoute);

// Nav command register value: a plain command or a grid rotation. The rotation's "SNGA" write is flagged as from
// the link through pbFromLink (set before the write) so that it is not sent back.
void GW_NAV_vApplyNavCommand(U16 u16Value, BOOLEAN *pbFromLink);
// Nav-data delete command: only "delete all shared" changes anything here. TRUE when it did.
BOOLEAN GW_NAV_bApplyDeleteCommand(U16 u16Command);
