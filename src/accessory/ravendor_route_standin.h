// Stand-in declaration of the unit link's travelled-route append, until the unit link is written; the real
// header replaces this one.
#pragma once
#include "corvan/types.h"

// Asks the linked unit to append the waypoint to its travelled route; no link box exists, so only recorded.
U16 U_RAVENDOR_u16SendAddToTravelRoute(U32 nIndex);
