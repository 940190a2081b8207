// Stand-ins of the highway compass and overlay: they draw nothing.
#include "nav/overlay/nav_highway_standin.h"

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *) {}
void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *) {}
