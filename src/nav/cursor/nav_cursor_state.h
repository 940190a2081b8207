// The chart cursor's state: active or not, its place and the boat's bearing and distance to it, and the depth
// as the marks store it.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"

// 'ICAC' on and the EXIT key taken, once.
void T_NAV_vMakeCursorActive(void);
// 'ICAC' off, the EXIT key given back, no cursor waypoint or recorded path.
void T_NAV_vMakeCursorInactive(void);
// Places the cursor on the point (Mercator metres); bad click and nothing changed without a boat position or
// heading.
void T_NAV_vMoveCursorToWaypoint(POINT *pptCursorMM);
// Places the cursor on the stored waypoint and makes it the cursor waypoint.
void T_NAV_vCursorToWaypoint(U32 nIndex);
// 'ICBH' and 'ICBD' along the rhumb line from the boat to the cursor.
void T_NAV_vUpdateCursorDistAndBearing(const POINT *pptBoatMM, const POINT *pptCursorMM);
// The rhumb-line distance between two Mercator points in the internal distance unit (0 when off the chart).
float T_NAV_fDistanceBetweenPoints(POINT *pptA, POINT *pptB);
// 'IDEP' in centimetres, limited to 655.35 m; 0 when not available.
U16 T_NAV_u16GetDepth(void);
