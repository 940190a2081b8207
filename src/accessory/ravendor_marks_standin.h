// Stand-in of the unit link's target and grid reports, until the unit link is written; the real header
// replaces this one.
#pragma once
#include "corvan/types.h"

// Would send the mark (or its cancel) to the linked unit while sharing, for a shared waypoint; no link box
// exists, so only journalled, and 0 (nothing sent) returned.
U16 U_RAVENDOR_u16SendTargetWaypoint(U32 nIndex);
U16 U_RAVENDOR_u16SendGridWaypoint(U32 nIndex);
U16 U_RAVENDOR_u16SendTargetCancel(void);
U16 U_RAVENDOR_u16SendGridCancel(void);
