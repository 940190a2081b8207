// The current route with its passed, active and remaining legs, the saved routes with their names, and the
// routes of the pop-up chart.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"

void T_NAV_vRenderRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bHighlightedRoute);
// A route selected in the pop-up chart: one line through its points.
void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
