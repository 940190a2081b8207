// What the autopilot link tells the navigation task (notices to mailbox 16, whose data the navigation task takes
// over) and what the navigation side may ask of the autopilot: enabled, ever connected, following a recorded path,
// and whether a go-to target is near enough to hand to the motor.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "nav/nav_task.h"

// Targets strictly nearer than this go to the motor.
constexpr double VANTREL_CLOSE_LIMIT_STAT_MILES = 0.25;

// Recorded-path notices.
void U_NAV_VANTREL_vWndxNavStarted(WENDRIX *pWendrix, BOOLEAN bToStart, U16 nStartIndex, WENDRIX_TYPE eWndxType);
void U_NAV_VANTREL_vWndxNavReversed(BOOLEAN bNewToStart, U16 nStartIndex);
void U_NAV_VANTREL_vWndxNavEnded(void);
void U_NAV_VANTREL_vWndxRecordingStarted(const POINT *pptStart);
void U_NAV_VANTREL_vWndxRecordPoint(const POINT *pptWendrix);
void U_NAV_VANTREL_vWndxRecordingEnded(void);
void U_NAV_VANTREL_vWndxRecordingSync(WENDRIX *pWendrix);
// Follow-the-contour notices; the contour paths are handed over.
void U_NAV_VANTREL_vFollowContour_1(void);
void U_NAV_VANTREL_vFollowContour_2(void);
void U_NAV_VANTREL_vExtendFTC(void);
void U_NAV_VANTREL_vReverseFTC(void);
void U_NAV_VANTREL_vEndFTC(void);
void U_NAV_VANTREL_vOnFTCStarted(WENDRIX *pFTCWendrix);
void U_NAV_VANTREL_vOnFTCExtended(WENDRIX *pFTCWendrix);
void U_NAV_VANTREL_vOnFTCNewOffset(WENDRIX *pFTCWendrix);
void U_NAV_VANTREL_vOnFTCReversed(WENDRIX *pFTCWendrix);
void U_NAV_VANTREL_vOnFTCEnded(void);
// The autopilot-offset menu.
void U_NAV_VANTREL_vDisplayAutopilotAdjustMenu(void);

// Questions, answered from the settings store (FALSE when a setting is missing).
BOOLEAN U_NAV_VANTREL_bIsVantrelNavigationEnabled(void);
BOOLEAN U_NAV_VANTREL_bIsVantrelConnectedBefore(void);
BOOLEAN U_NAV_VANTREL_bIsWendrixNavActive(void);
// Within 0.25 statute miles of the boat: the path's closest point, the waypoint (rhumb line), the cursor.
BOOLEAN U_NAV_VANTREL_bIsWendrixCloseForVantrelNav(U32 nWendrixId);
BOOLEAN U_NAV_VANTREL_bIsWaypointCloseForVantrelNav(U32 nWptIndex);
BOOLEAN U_NAV_VANTREL_bIsCursorPointCloseForVantrelNav(void);
