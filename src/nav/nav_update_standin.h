// The depth and the cursor readout are in nav/cursor/nav_cursor_state.h; this header only brings it and the
// update's neighbours to the files that still name it.
#pragma once

#include "corvan/point.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/route/nav_route.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"

