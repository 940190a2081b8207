// Waypoints from the motor: the waypoint body read into a stored waypoint, the motor's waypoint messages (store,
// upload, update, delete, go-to, get, query, list) and the temporary waypoint that stands for the motor's target.
#pragma once
#include "autopilot/vantrel_messages.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"

// A waypoint body into a waypoint (zeroed first); FALSE when its position has no Mercator metres.
BOOLEAN T_VANTREL_bGmsgToWaypoint(const tag_GMSG_VNTL_U_WAYPOINT *pGmsg, WAYPOINT *pWaypt);
// Stores a waypoint of the motor (bNewWaypt: a store, with the unit's depth; else an upload, with the body's):
// TRUE when stored or already held at that position.
BOOLEAN T_VANTREL_bSaveGmsgWaypoint(const tag_GMSG_VNTL_U_WAYPOINT *pGmsgWaypt, BOOLEAN bNewWaypt);
// The temporary waypoint of the motor's target becomes a normal one.
void T_VANTREL_vSaveTempWaypoint(void);
// Answers a list request with {count, elements}.
void T_VANTREL_vSendQueryList(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId,
                              const tag_QUERY_LIST_DATA *pList, U32 u32Count);
// Tests and the task's reset: the query slots' lists freed.
void T_VANTREL_vResetWaypointsForTest(void);

#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgStoreWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgUploadWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgUpdateWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgDeleteWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgGoToWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWaypointData);
VANTREL_HANDLER(T_VANTREL_bGmsgQueryWaypoints);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWaypoints);
#undef VANTREL_HANDLER
