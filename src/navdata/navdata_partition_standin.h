// Stand-in of the route partition pass until the start-up and partition passes are written.
#pragma once
#include "corvan/types.h"

// Recomputes the route partition (with FALSE also moving routes); the stand-in only journals the call.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
