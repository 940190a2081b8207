// Stand-ins of the drawers the chart overlay calls, until their parts of the navigation task, the data
// manager and the 3-D chart are written: calls are recorded in the stand-ins' journal, nothing is drawn.
#include "nav/overlay/overlay_later_standin.h"


#include "nav/overlay/nav_chart_overlay.h"
#include "navdata/neighbours/navdata_calls_standin.h"

