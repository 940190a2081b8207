// The pop-up chart of the navigation data manager: the boat and the items selected in the manager.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// pTwrItemsSelected: item links ending with 0xFFFF.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected);
