// Stand-in of the 3-D view's camera update: no renderer exists yet, so no matrix is built.
#include "chart/chart3d_services_standin.h"

void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO *) {}
