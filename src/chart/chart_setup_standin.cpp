// Stand-in of the chart display's 3-D start-up entry: the 3-D image toolkit comes with the 3-D chart; until
// then there is nothing to prepare.
#include "chart/chart_setup_standin.h"

void T_CHART_3D_vInitImageToolkit(void) {}
