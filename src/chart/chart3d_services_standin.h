// Stand-in of the 3-D view's camera update until the 3-D chart's renderer is built; the real header replaces
// this one.
#pragma once
#include "nav/nav_view_info.h"

// Rebuilds the renderer's matrices for the record's camera: with no renderer built there is nothing to rebuild.
void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *pNVI);
