// Stand-ins of the depth and the cursor readout, until they are written: each records its call with its
// arguments; the depth and the distance are computed as the real ones will be. The real headers replace this one.
#pragma once
#include <string>
#include <vector>

#include "corvan/point.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/route/nav_route.h"
#include "nmea/ais/ais_nmea.h"
#include "view/view.h"

// 'IDEP' in centimetres, limited to 655.35 m; 0 when not available.
U16 T_NAV_u16GetDepth(void);
void T_NAV_vUpdateCursorDistAndBearing(const POINT *pptBoat, const POINT *pptCursor);
float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB);

// Tests: the calls recorded so far ("name(args)"), taken.
std::vector<std::string> NAV_UPDATE_STANDIN_vTake(void);
