// The own boat with its course projection and heading lines, the north-up indicator, the alarm limits of
// navigation (drift circle, arrival circle, off-course corridor) and the bearing to a route point.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI);
// One autopilot heading line from the boat's pixel position; leaves the brush set.
void T_NAV_vRenderHeadingLine(NAV_VIEW_INFO *pNVI, U32 nAPHeading, POINT ptBoat, S32 nBowSpaceLength,
                              U32 u32IPColorIndex);
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderAlarmLimits(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Rhumb-line bearing in degrees from the boat to point Navigation_target of the current route; 0 without a
// fix, route points or that point.
float T_NAV_vGetTargetBearing(U32 Navigation_target);

// The step between course marks in statute miles at a chart scale (0 below scale 8 and above 25).
double NAV_BOAT_dCourseMarkStep(S32 nChartScale);
