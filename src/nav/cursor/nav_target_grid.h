// The target (rings) and trolling-grid marks on a waypoint: at most one of the two, each with its quick item in
// the 13 navigation views while it is set.
#pragma once
#include "corvan/types.h"

// Setting a mark; a good click only when the other mark did not have to go. The linked unit is told except for
// marks that came from it.
void T_NAV_vTargetWaypoint(U32 nIndex);
void T_NAV_vTargetCursorWaypoint(void);
void T_NAV_vTargetLastWaypoint(void);
void T_NAV_vAddWaypointTarget(U32 nIndex);
void T_NAV_vGridWaypoint(U32 nIndex);
void T_NAV_vGridCursorWaypoint(void);
void T_NAV_vGridLastWaypoint(void);
void T_NAV_vAddWaypointGrid(U32 nIndex);

// The quick items: the mark cleared, the linked unit told, good click.
void T_NAV_vRemoveTarget(void);
void T_NAV_vRemoveGrid(void);
// The mark and its item only: no link, no click.
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);
