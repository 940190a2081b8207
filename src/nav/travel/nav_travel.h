// Route travel: a stored route made the current route (forward, in reverse, from its start or from a chosen
// waypoint), the reversal of the route being travelled, and the build from a record the autopilot hands over.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "settings/language.h"

// Builds the current route from a route record; TRUE ("invalid data") when the route is empty or a waypoint
// could not be added.
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse);
// Travels stored route nIndex, locally or by the autopilot; the click tells the outcome.
void T_NAV_vTravelSavedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
// As above, then told to the linked unit.
void T_NAV_vTravelSelectedRoute(U32 nIndex, U32 u32StartAt, BOOLEAN bReverse);
// The last saved route 'CLRT' from its start.
void T_NAV_vTravelForward(void);
void T_NAV_vTravelReverse(void);
// The route of slot N ('IRT0' to 'IRT4') from its start, or from the cursor waypoint.
void T_NAV_vTravelForwardRoute0(void);
void T_NAV_vTravelForwardRoute1(void);
void T_NAV_vTravelForwardRoute2(void);
void T_NAV_vTravelForwardRoute3(void);
void T_NAV_vTravelForwardRoute4(void);
void T_NAV_vTravelReverseRoute0(void);
void T_NAV_vTravelReverseRoute1(void);
void T_NAV_vTravelReverseRoute2(void);
void T_NAV_vTravelReverseRoute3(void);
void T_NAV_vTravelReverseRoute4(void);
void T_NAV_vForwardFromPoint0(void);
void T_NAV_vForwardFromPoint1(void);
void T_NAV_vForwardFromPoint2(void);
void T_NAV_vForwardFromPoint3(void);
void T_NAV_vForwardFromPoint4(void);
void T_NAV_vReverseFromPoint0(void);
void T_NAV_vReverseFromPoint1(void);
void T_NAV_vReverseFromPoint2(void);
void T_NAV_vReverseFromPoint3(void);
void T_NAV_vReverseFromPoint4(void);
// The route of slot u32Index from the cursor waypoint 'ICWP'; nothing happens when the route lacks it.
void T_NAV_vTravelCursoredRouteFromPoint(U32 u32Index, BOOLEAN bReverse);
// "Reverse" of the quick menu: the travelled stored route 'CCRT' the other way.
void T_NAV_vReverseRoute(void);
// Builds the current route from a record, from a start index (1-based; forward from u16StartNdx - 1, in reverse
// from u16StartNdx - 1 down) and from ptStart when both its coordinates are non-zero. u16RouteNdx 0xFFFF: no
// stored route. A record of more than 50 links or a reverse start past its count is refused, nothing changed.
void T_NAV_vTravelRoute(ROUTE *pRoute, U16 u16RouteNdx, U16 u16StartNdx, BOOLEAN bReverse, const POINT *ptStart);

// The key of route slot u32Slot: "IRT" and the slot digit, first character lowest.
FOURCHARID NAV_TRAVEL_fcidSlotKey(U32 u32Slot);

extern const ARRAY_OF_STRING_PTRS Traveling_Route;
extern const ARRAY_OF_STRING_PTRS Traveling_Route_In_Reverse;

// Tests: a reversal being built (set by the reversal, cleared by the rebuild); back to start.
BOOLEAN NAV_TRAVEL_bReversing(void);
void NAV_TRAVEL_vResetForTest(void);
