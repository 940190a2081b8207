// Stand-in of route travel's build of the current route from a route record, until route travel is written;
// the real header replaces this one.
#pragma once
#include <string>
#include <vector>

#include "corvan/point.h"
#include "navdata/records/nav_records.h"

// Records the request; no current route is built.
void T_NAV_vTravelRoute(ROUTE *pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, const POINT *ptStart);
// Tests: the requests so far ("route start reverse x y"), taken.
std::vector<std::string> NAV_TRAVEL_STANDIN_vTake(void);
