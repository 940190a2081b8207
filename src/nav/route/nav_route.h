// The current route of the navigation task: a go-to is a route of two legs, a travelled stored route a copy
// behind an origin leg. Starting, appending, arrival, skips and the changes the autopilot, the linked unit and
// the store make; ending navigation and saving the route.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "settings/language.h"

// Module state shared by the current route, route travel and the end of navigation.
typedef struct {
  ROUTE *pCurrentRoute;  // the stored route travelled, nullptr for a go-to
  WAYPOINT tRouteStartWaypoint;  // "BEGIN" at the origin of the first start after an end
  S16 s16RouteStartWPIndex;  // -1 none
  BOOLEAN bCurrentRouteIsInReverse;
  BOOLEAN bStartedRouteInMiddle;
  // Route travel.
  BOOLEAN bInitialTravelBackwards;
  BOOLEAN bShortenedRoute;
  S32 s32MiddleWPIndex;  // -1 none
  S16 s16RouteWPCount;
  // A stored route the autopilot made for this navigation.
  U16 u16UnifiedRouteSave;  // 0xFFFF none
  BOOLEAN bUnifiedTempRoute;
} NAV_CURRENT_ROUTE_STATE;
NAV_CURRENT_ROUTE_STATE &NAV_routeState(void);

BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 nIndex, const POINT *ptOrigin);
BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 nIndex);
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 nIndex);
void T_NAV_vOnArrival(void (*pfnComplete)(void));
void T_NAV_vSkipNextWaypoint(void);
void T_NAV_vSkipCurrentRouteWaypoint(void);
void T_NAV_vUnifiedNextRouteWaypoint(U16 u16RteNdx);
BOOLEAN T_NAV_bReverseCurrentRoute(void);
// pNewIndexArray: nNewCnt + 1 links, the origin first, taken over (freed) when TRUE is returned.
BOOLEAN T_NAV_bReLoadCurrentRoute(U16 *pNewIndexArray, U16 NewIndex, U32 nNewCnt);
BOOLEAN T_NAV_bUpdateCurrentRoute(const ROUTE *pUpdatedRoute, U16 NewIndex, BOOLEAN bReversed);
void T_NAV_vUpdateCurrentRoute(const ROUTE *pRoute);
BOOLEAN T_NAV_bUpdateCurrentGoToWayPt(const WAYPOINT *pWaypt, U16 WayptIndex);
void T_NAV_vUpdateCurrentRouteArray(U32 uCheckWptIndex);

// Ending navigation and saving.
void T_NAV_vEndNavigationNow(void);
void T_NAV_vStopNavigating(BOOLEAN bStopNavConfirm, void (*pfnComplete)(void));
void T_NAV_vEndNavigation(BOOLEAN bEndNavConfirm, void (*pfnComplete)(void));
void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, void (*pfnComplete)(void), U16 u16SaveIndex,
                                      BOOLEAN bTempRoute);
void T_NAV_vCancelNavigation(void);
void T_NAV_vEndNavigationOnly(void);
void T_NAV_vSaveRouteAndEndNavigation(void);
void T_NAV_vSaveCurrentRoute(void);
void T_NAV_vDeleteLastSavedRoute(void);
void T_NAV_vDeleteRouteMenuInZephrinMenu(const ROUTE *pRoute);
void T_NAV_vDoDeleteAllNavData(void);

extern const ARRAY_OF_STRING_PTRS Cancel_Navigation;
extern const ARRAY_OF_STRING_PTRS Reset_XTE;
extern const ARRAY_OF_STRING_PTRS Skip_Next_Waypoint;
extern const ARRAY_OF_STRING_PTRS Save_Current_Route;
extern const ARRAY_OF_STRING_PTRS Navigation_Started;
extern const ARRAY_OF_STRING_PTRS Waypoint_Added;
extern const ARRAY_OF_STRING_PTRS Waypoint_Already_In_Route;
extern const ARRAY_OF_STRING_PTRS Max_Waypoints_in_Route;
extern const ARRAY_OF_STRING_PTRS Route_Saved;
extern const ARRAY_OF_STRING_PTRS No_Routes;
extern const ARRAY_OF_STRING_PTRS START_Text;
extern const ARRAY_OF_STRING_PTRS BEGIN_Text;

// Tests: the module state back to start.
void NAV_ROUTE_vResetForTest(void);
