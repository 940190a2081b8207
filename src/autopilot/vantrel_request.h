// Requests of other tasks to the autopilot link task: each sender builds one VANTREL_DATA_MSG, posts it to
// mailbox 70 and returns at once; nothing waits for the motor, and a failed allocation posts nothing.
#pragma once
#include <string>
#include <vector>

#include "autopilot/vantrel_cmds.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// Go to a waypoint (bStrelloq: hold the spot with the anchor on arrival), follow a recorded path or a stored route
// toward its start or end (a route from one of its points), reverse the followed route, stop the go-to.
void U_VANTREL_vGotoWaypoint(U32 u32WayptIndex, BOOLEAN bStrelloq);
void U_VANTREL_vFollowWendrix(U32 u32WendrixIndex, BOOLEAN bToStart);
void U_VANTREL_vFollowRoute(U32 u32RouteIndex, BOOLEAN bToStart);
void U_VANTREL_vFollowRouteFromPt(U32 u32RouteIndex, U32 u32PointIndex, BOOLEAN bToStart);
void U_VANTREL_vReverseRoute(void);
void U_VANTREL_vStopGoto(void);
void U_VANTREL_vSkipNextRoutePt(void);
// The motor drops its copy of the waypoint or recorded path (a copy travels with the request), or every
// waypoint, track and route it holds.
void U_VANTREL_vDeleteWaypoint(const WAYPOINT *ptWaypt);
void U_VANTREL_vDeleteWendrix(const WENDRIX *ptWendrix);
void U_VANTREL_vDeleteAllTWR(void);
// Follows the back-track path just made from the recorded path.
void U_VANTREL_vFollowBackTrack(U32 u32WendrixIndex);
// Follow-the-contour: start with the contour's points (longitude and latitude in millionths of a degree) and its
// 12-character name, give the motor the extended or the offset point list. At most 352 points travel; the points
// are copied.
void U_VANTREL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcName);
void U_VANTREL_vExtendFTContour(const POINT *pPoints, U32 u32Count);
void U_VANTREL_vOffsetFTContour(const POINT *pPoints, U32 u32Count);
// Renames the contour being followed: sets the active name at once, nothing is posted.
void U_VANTREL_vUpdateContourStr(const char *pcName);
// Sends own waypoint links and recorded-path indexes to the motor (export), or has the motor drop its copies of
// them (they are being deleted here). The lists belong to the autopilot link from the call on, also when nothing
// is posted (either may be NULL with count 0).
void U_VANTREL_vExportToVantrel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs);
void U_VANTREL_vDeleteWptsWndxs(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs);
// The software-update server: the motor loads a new program for the model from the server's TCP port (the
// result is not meaningful), or reports its controller's and/or its remote's versions.
BOOLEAN U_VANTREL_bRequestSwUpdate(U32 u32Model, U16 u16Port);
void U_VANTREL_vQuerySoftwareVersions(BOOLEAN bCtlr, BOOLEAN bRmt);
// Starts (TRUE) or stops (FALSE) recording a path; carried out even without a motor.
void U_VANTREL_vRecord(BOOLEAN bStart);
void U_VANTREL_vStopStrelloq(void);
// New heading of the heading autopilot.
void U_VANTREL_vAdjustAutoPilot(U32 u32NewHeading);
// A motor command without or with one parameter.
void U_VANTREL_vSendCommandNoParam(U32 eCmdToSend);
void U_VANTREL_vSendCommandOneParam(U32 eCmdToSend, U32 u32OneParam);
// The display task's motor controls.
void U_VANTREL_vStowMotor(void);
void U_VANTREL_vDeployMotor(void);
void U_VANTREL_vPauseMotor(void);

// Tests: the requests waiting in mailbox 70, taken (their buffers freed).
struct VANTREL_REQUEST_FOR_TEST {
  U32 eVantrelCmd, u32flags, u32ItemIndex, u32SubIndex;
  bool operator==(const VANTREL_REQUEST_FOR_TEST &) const = default;
};
// With pData, the bytes of each request's buffer too (empty for none); with pLists, the two lists of each export
// or multi-delete (waypoints, then paths).
std::vector<VANTREL_REQUEST_FOR_TEST> U_VANTREL_vTakeRequestsForTest(std::vector<std::vector<U8>> *pData = nullptr,
                                                                     std::vector<std::vector<U16>> *pLists = nullptr);
// Tests: takes them all and tells whether this one was among them.
bool U_VANTREL_bTakeRequestForTest(const VANTREL_REQUEST_FOR_TEST &request);
// Tests: takes them all and lists each export (26) or multi-delete (35) as "<command> <waypoints> / <paths>", for
// example "35 4 9 / 2".
std::vector<std::string> U_VANTREL_vTakeListRequestsForTest(void);
