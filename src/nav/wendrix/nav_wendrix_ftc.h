// Contour following for the trolling-motor autopilot: the lake library's track turned into the motor's point
// list and a drawable path, its reversal, extension, new offsets and end, the shallow-water warning, the
// autopilot's notices, and the anchor, heading and temporary-waypoint services of the autopilot's go-to.
// Mutex 104 (contour data) is always taken before mutex 9 (navigation data).
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_task.h"

// Contour commands and notices of the autopilot link.
enum : S32 {
  NAV_VN_FTC_START_1 = 1,
  NAV_VN_FTC_START_2 = 2,
  NAV_VN_FTC_EXTEND = 3,
  NAV_VN_FTC_REVERSE = 4,
  NAV_VN_FTC_OFFSET = 5,
  NAV_VN_FTC_END = 6,
  NAV_VN_FTC_NOTIFY_START = 7,
  NAV_VN_FTC_NOTIFY_EXTEND = 8,
  NAV_VN_FTC_NOTIFY_NEW_OFFSET = 9,
  NAV_VN_FTC_NOTIFY_REVERSE = 10,
  NAV_VN_FTC_NOTIFY_END = 11,
};

// Asks the lake library for the track (options 1-2 start, 3 extend, 4 reverse, 5 new offset, 6 kind 6 from 0, 0)
// and installs it; the caller holds mutex 104. fCountourOffset is the signed offset in metres.
BOOLEAN T_NAV_VANTREL_bFollowContour(void *pVantrelCntrAddr, S32 nOptionSelected, float fCountourOffset);
// The contour commands and notices; a path record in the message becomes the task's.
void T_NAV_VANTREL_vExecuteFTCCmd(const NAV_VANTREL_DATA_MSG *pMsg);
void T_NAV_VANTREL_vOnFTCStarted(void);
void T_NAV_VANTREL_vEndFTC(void);
// Drops the contour pick when the contour menu closes.
void T_NAV_vClearContour(void);
// A lake-chart card was opened (chart task).
void T_NAV_VANTREL_vOnTorvalinCardOpen(void);
// Sounds the shallow-water warning when a depth along the track is below 5 ft, else clears it.
void T_NAV_VANTREL_vCheckForMinDepth(void *pHandle);
void T_NAV_VANTREL_vPlayWaterDepthAlarmSound(BOOLEAN bAlarmOn);
// The warning's "No".
void T_NAV_VANTREL_vCancelFTCNavReqFromUser(void);
// Forgets the navigated path: the record freed, its temporary waypoint deleted.
void T_NAV_VANTREL_vClearNavWendrixInfo(void);
// An own waypoint exactly at the position, else a new temporary one; 0xFFFF when none can be added.
U16 T_NAV_VANTREL_u16GetOrCreateWaypointIdAtPos(const POINT *ptPosMM);
void T_NAV_VANTREL_vOnSetNewAPHeading(void);
// The anchor items of the cursor-waypoint and last-waypoint quick menus.
void T_NAV_vStrelloqCursorWaypoint(void);
void T_NAV_vStrelloqLastWaypoint(void);

// The followed contour's lake-chart folder (8 characters).
char *NAV_FTC_pcFollowedPath(void);
// Tests: the warning's text as built, empty before the first warning.
const char *NAV_FTC_pcWarningTextForTest(void);
void NAV_FTC_vResetForTest(void);
