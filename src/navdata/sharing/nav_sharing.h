// The share/lock partition seen from outside: its indexes, its switch and the shared tests.
#pragma once
#include "navdata/records/nav_records.h"

S16 T_NAV_s16GetMaxShareWaypointIndex(void);
S16 T_NAV_s16GetMinLockWaypointIndex(void);
S16 T_NAV_s16GetMaxShareRouteIndex(void);
S16 T_NAV_s16GetMinLockRouteIndex(void);
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable);
BOOLEAN T_NAV_TWR_bIsWaypointShared(U32 nIndex);
// Waypoint or group link (slot at most 2999, bank 0 for groups): the slot's locked bit; route link: the
// route's; FALSE for every other link. No lock is taken.
BOOLEAN T_NAV_bIsNotSharedLink(U16 indexLinkToAdd);
BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE *pData, U16 indexLinkToAdd);
// The data space holding the items selected for export; NULL until the export selection creates it.
NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace(void);
