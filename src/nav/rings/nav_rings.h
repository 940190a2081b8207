// Distance marks around waypoints: the three target rings, the trolling grid, the casting rings and the
// proximity flags that label the nearest waypoints with their distance.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_view_info.h"

// Rings of one, two and three scale-bar marks about the target waypoint ('ITWP'), each labelled below.
void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// A 7 x 7 line grid of scale-bar marks about the grid waypoint ('IGWP'), turned by 'SNGA' degrees.
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// Two circles of the 'SNCR' radius about a chart waypoint's pixel position, at chart scales up to 12.
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt);
// A flag at the pixel position reading the distance (metres) in the distance unit.
void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist);

// The flag's text for a distance in metres in the current distance unit.
void NAV_RINGS_vFormatDistance(float fMetres, char *pcText, U32 u32Size);

// Tests: sees each call of the four drawers, as text, before it draws (nullptr: none).
typedef void (*NAV_RINGS_OBSERVER)(const char *pcCall);
void NAV_RINGS_vSetObserverForTest(NAV_RINGS_OBSERVER pfnObserver);
