#include "nav/cursor/nav_strelloq_standin.h"

#include "navdata/neighbours/navdata_calls_standin.h"

void T_NAV_vStrelloqCursorWaypoint(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_vStrelloqCursorWaypoint"); }
