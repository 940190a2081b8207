// Routes of the motor: the route it follows, its changes (one inserted, removed or moved waypoint per message) and
// the waypoints it appends, mirrored into the stored routes and the navigation task's current route.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// Answered 1 (done, or going on with the route followed) or 2 (not convertible, not storable, over 50 waypoints).
BOOLEAN T_VANTREL_bGmsgFollowRoute(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgUpdateRoute(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgRouteAdd(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
