// Stand-in declarations of the unit link's travel and man-overboard reports, until the unit link is written; the
// real header replaces this one.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// Asks the linked unit to append the waypoint to its travelled route; no link box exists, so only recorded.
U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 nIndex);
// Sends the stored route to be travelled, the direction in its count word; only recorded.
U16 U_RAVENDOR_u16SendTravelRoute(U32 nIndex, BOOLEAN bReverse);
// Sends the man-overboard waypoint record / the cancel of the man-overboard; only recorded.
U16 U_RAVENDOR_u16SendMOBStart(U16 u16Link);
U16 U_RAVENDOR_u16SendMOBCancel(void);
// Sends the route being travelled, as far as it is left; only recorded with its count, flags and links.
U16 U_RAVENDOR_u16SendCurrentRoute(const ROUTE *pRoute, BOOLEAN bReverse);
