// Stand-in declarations of the autopilot link's go-to requests and closeness tests, until the autopilot link is
// written; the real header replaces this one.
#pragma once
#include "corvan/types.h"

// The autopilot link's limit for its own navigation: a quarter of a statute mile.
constexpr float VANTREL_CLOSE_LIMIT_METRES = 402.336f;

// The cursor lies within the limit of the boat: 'ICBD' (metres) fetched and not beyond it.
BOOLEAN U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav(void);
// The boat lies within the limit of the waypoint / the path's closest point: the tests' answer (FALSE at first).
BOOLEAN U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(U32 nIndex);
BOOLEAN U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(U32 nIndex);
// Requests to the autopilot task; no autopilot task runs, so they are recorded in the store's stand-in journal.
void U_NAV_VANTREL_vFollowContour_1(void);
void U_NAV_VANTREL_vFollowContour_2(void);
void U_VANTREL_vGotoWaypoint(U32 nIndex, BOOLEAN bStrelloq);
void U_VANTREL_vFollowRoute(U32 nIndex, BOOLEAN bToStart);
void U_VANTREL_vFollowWendrix(U32 nIndex, BOOLEAN bToStart);
// Follow a stored route from one of its points, reverse the followed route, stop the go-to; recorded only.
void U_VANTREL_vFollowRouteFromPt(U32 nIndex, U32 u32Point, BOOLEAN bToStart);
void U_VANTREL_vReverseRoute(void);
void U_VANTREL_vStopGoto(void);

// Tests: the closeness answers for waypoints and paths.
void VANTREL_GOTO_STANDIN_vSetClose(BOOLEAN bWaypointClose, BOOLEAN bWendrixClose);
