// The route partition: shared routes from slot 0 up, locked ones from slot 49 down, kept apart by moving routes.
#pragma once
#include "corvan/types.h"

// Recomputes the bounds, the separator, the hashes and the counts; with FALSE also moves routes until two slots
// separate the sides, gives each route points of its own side and deletes the waypoints the moves left unused.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
