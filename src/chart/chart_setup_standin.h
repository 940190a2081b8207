// Stand-in declaration of the 3-D chart's start-up entry until the 3-D chart is built.
#pragma once

void T_CHART_3D_vInitImageToolkit(void);
