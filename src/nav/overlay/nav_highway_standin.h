// Stand-in declarations of the highway compass and overlay until they are written; the real header replaces
// this one.
#pragma once
#include "nav/nav_view_info.h"

// The compass band and the navigation objects of the perspective picture: nothing is drawn yet.
void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI);
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI);
