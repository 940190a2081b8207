// Waypoints, routes and recorded paths sent to the motor: their message bodies, the follow requests, the export of a
// list (erase, then one item per acknowledgement) and the one list an export or a multi-delete holds.
#pragma once
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_messages.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"

// A 12-character name of the unit's set as the motor's (no terminator when all 12 are used).
void T_VANTREL_vNameToUnicode(U16 (&auName)[12], const char *pcName);
// A stored waypoint as the motor's waypoint body (zeroed first); FALSE when its position has no degrees.
BOOLEAN T_VANTREL_bWaypointToGmsg(const WAYPOINT *pWaypt, tag_GMSG_VNTL_U_WAYPOINT *pGmsg);
// A stored path into a body the caller zeroed: header fields, and the points when bIncludeCoords (as stored, or in
// degrees with bConvertFromMM). FALSE when the point array cannot be had or a point has no degrees; the caller
// frees daPoints.pvElements in every case.
BOOLEAN T_VANTREL_bWendrixToGmsg(tag_GMSG_VNTL_U_WENDRIX *pGmsg, const WENDRIX *pWendrix, BOOLEAN bIncludeCoords,
                                 BOOLEAN bConvertFromMM);
// A stored route as the motor's route body (zeroed first): name, date and one waypoint body per point. FALSE for a
// route without points, when the array cannot be had, or when a point's waypoint is gone or has no degrees; the
// caller frees daWaypts.pvElements in every case. The caller holds the navigation data.
BOOLEAN T_VANTREL_bRouteToGmsg(tag_GMSG_VNTL_U_ROUTE *pGmsg, const ROUTE *pRoute);

// Requests: the motor goes to the stored waypoint (flags 0x100: anchor on arrival; nothing when the link names no
// waypoint or its position has no degrees), or drops its copy of the waypoint or path (nothing when a position has
// no degrees).
void T_VANTREL_vGotoWaypointIndex(U32 u32WayptIndex, U32 u32WayptFlags);
// The motor follows the stored path toward its start (flags non-zero) or end, or as the back-track path just made;
// nothing when the index names no path or a point has no degrees.
void T_VANTREL_vGotoWendrixIndex(U32 u32WendrixIndex, U32 u32WendrixFlags);
void T_VANTREL_vGotoBackTrack(U32 u32WendrixIndex);
// The motor follows the stored route toward its start or end, from route point u32PointIndex when non-zero;
// nothing when the index names no route or the route has no body.
void T_VANTREL_vFollowRouteIndex(U32 u32RouteIndex, U32 u32PointIndex, BOOLEAN bToStart);
void T_VANTREL_vDeleteWaypointOnMotor(const WAYPOINT *pWaypt);
void T_VANTREL_vDeleteWendrixOnMotor(const WENDRIX *pWendrix);

// The list of an export or a multi-delete becomes the task's, replacing (and freeing) the one it held.
void T_VANTREL_vTakeMultiPtData(VN_MULTIPOINT_DATA *pData);
// The held list is done: freed and forgotten.
void T_VANTREL_vReleaseMultiPtData(void);

// The export request: the note, the list, and the motor asked to erase its waypoints and paths.
void T_VANTREL_vStartExport(VN_MULTIPOINT_DATA *pData);
// The next item of a running export (the motor erased its data or acknowledged the last item); items that cannot
// be sent are passed over at once, and after the last one the success note shows.
void T_VANTREL_vPresetNext(void);
// One step of the multi-delete: the next waypoint or path is marked on the motor and deleted here (the motor's
// acknowledgement calls the next step); those it cannot mark are deleted at once. After the last, the list is
// freed and the motor told ({35, 0, 0}).
void T_VANTREL_vMarkMultiple(void);
BOOLEAN T_VANTREL_bGmsgMarkMultiple(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

// Rows of the message map: the motor stored the last waypoint or path sent; the export goes on.
BOOLEAN T_VANTREL_vPresetData(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
