// The autopilot link task's state, shared by the modules whose handlers run in the task. Other tasks read it only
// through the accessors of vantrel_task.h.
#pragma once
#include "autopilot/vantrel_cmds.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "kernel/timer.h"
#include "net/gmsg.h"

struct VANTREL_STATE {
  // Connection and session.
  BOOLEAN bUnitFound = FALSE;
  BOOLEAN bPreviouslyFound = FALSE;
  BOOLEAN bFirstTimeFound = FALSE;
  BOOLEAN bStartUp = FALSE;
  BOOLEAN bNavEnabled = FALSE;
  BOOLEAN bNavAllowed = FALSE;
  BOOLEAN bNavSyncRequested = FALSE;
  U32 u32TimeoutCounter = 0;
  BOOLEAN bServiceRegistered = FALSE;
  U32 u32RegisteredIP = 0;
  BOOLEAN bAddressKnown = FALSE;
  GMSG_ADDRESS sVantrelAddress{};
  TIMER_INFO *pVantrelTimer = nullptr;
  U32 u32SystemState = 0;
  char acActiveNameStr[12]{};
  // Live autopilot state, kept by the handlers.
  BOOLEAN bNavigationActive = FALSE, bNavigationPaused = FALSE, bRecordActive = FALSE, bFFrecord = FALSE;
  BOOLEAN bStrelloqActive = FALSE, bFTContourActive = FALSE, bRouteActive = FALSE, bPlayBackActive = FALSE;
  BOOLEAN bAutoPilotActive = FALSE, bCruiseControlActive = FALSE;
  POINT tNavOriginPt{}, tWendrixStartPt{}, tWendrixCurrentPt{}, tWendrixTargetPt{}, tWendrixEndPt{};
  POINT tWendrixFirstPt{}, tWendrixLastPt{};
  U16 u16WendrixTargetIndex = 0;
  U16 u16LastSavedWaypt = 0xFFFF;
  U16 u16TempWaypt = 0xFFFF;  // the go-to's temporary waypoint
  U32 u32StrelloqStatusRestore = 0;  // the anchor waypoint's status before it was made permanent, 0 none
  U8 u8StrelloqIconRestore = 0;      // its icon + 1 before it was given the anchor icon, 0 none
  U32 u32PercentStored = 0;  // of the motor's recording
  U32 u32TotalDist = 0, u32DistTraveled = 0, u32DistRemaining = 0, u32Bearing = 0;
  U32 u32ActiveStartTime = 0;
  U16 u16VantrelSwVersion = 0, u16RemoteSwVersion = 0;
  // The list an export or a multi-delete works through (one at a time), and which of them runs.
  VN_MULTIPOINT_DATA *pMultiPtData = nullptr;
  BOOLEAN bPreloadActive = FALSE, bMultiDeleteActive = FALSE, bUploadActive = FALSE;
  // A navigation request held back while a recording waits for its save answer; a contour's buffer is kept.
  U32 u32ConfirmFlags = 0, u32ConfirmIndex = 0, u32ConfirmSubIndex = 0;
  void *pvConfirmContour = nullptr;
  U32 eRecordConfirmation = 0;        // RECORD_CONFIRM_OPTIONS: what runs after the save question
  U32 u32WendrixRecordCount = 0;      // points of the unit's own recording, the start included
  BOOLEAN bExtendInProgress = FALSE;
  BOOLEAN bFTCInitiatedByMe = FALSE;  // this unit started the contour following
  // The route the motor follows: its stored index, made for the motor only, or from the unified route path.
  U16 u16ActiveRouteNdx = 0xFFFF;
  BOOLEAN bRouteIsTemporary = FALSE, bUnifiedRoute = FALSE;
  // What the motor reports of itself.
  BOOLEAN bInPropLockout = FALSE, bInCmdLockout = FALSE;
  U8 u8TrimLockoutPercent = 0;
  U32 eMotorType = 0, eMotorState = 0;
  // The quick entries posted to the menu task, one bit each (vantrel_menus): only a change is posted again.
  U32 u32QuickPosted = 0;
};

VANTREL_STATE &T_VANTREL_rState(void);
