// The current route with its passed, active and remaining legs, and the saved routes with their names.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"

void T_NAV_vRenderRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bRadar, BOOLEAN bHighlightedRoute);
