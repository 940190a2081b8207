// The own waypoint bank's changes: slot choice under the share/lock partition, add, store, make permanent,
// lock, move, the partition recompute, deletions with their follow-ups, and the 'CLWC' switch.
#pragma once
#include "navdata/nav_records.h"

// Slots kept free beside the separator for a normal or temporary waypoint (none for man-overboard).
constexpr S32 NAV_WAYPOINT_RESERVE = 6;

// A new waypoint (status 1, 2 or 3): its slot, or 0xFFFF. bImport keeps an empty name.
U16 T_NAV_u16WaypointAdd(const WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN bFromGateway);
// As above from this unit, and reported to the unit link.
U16 T_NAV_nAddWaypoint(const WAYPOINT *pWaypoint, BOOLEAN bImport);
// A waypoint from the autopilot: added, made visible, linked into the default group and highlighted.
U16 T_NAV_u16SaveWaypointFromVantrel(const WAYPOINT *pWaypoint);
// Stores a changed or new waypoint into own slot nIndex; the partition indexes stay.
void T_NAV_vSaveWaypoint(U32 nIndex, const WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
void T_NAV_vMakeWaypointPermanent(U32 nIndex);
void T_NAV_vLockWaypoint(U32 nIndex, BOOLEAN bUpdateILstorage);
// Moves a waypoint to the far end of its side; its new slot or 0xFFFF.
U16 T_NAV_u16MoveWaypoint(U32 nOldIndex);
// TRUE when a stored waypoint (status 1 or 3) was deleted.
BOOLEAN T_NAV_bDeleteWaypoint(U32 nIndex, BOOLEAN bOverridePointOfSale);
// Deletes and removes the waypoint from every group; the unit link is not told of the deletion.
void T_NAV_vRemoveWaypoint(U32 nIndex, BOOLEAN bUpdateStorage);
// The tail of every deletion, for any bank; the caller holds RES_NAV_DATA and bUnLock releases one level.
void T_NAV_vProcessWaypointDeletion(U32 nIndex, BOOLEAN bUnLock);
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 nIndex);
BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 nIndex);
// Recomputes the partition; with FALSE also moves waypoints until ten slots separate the sides again.
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic);
// The caller holds RES_NAV_DATA.
BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bWpNotShared);
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(S32 bEnable);
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(S32 bDisable);
