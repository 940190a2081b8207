// What the motor's status changes and its own commands mean to the navigation task: navigation started, stopped,
// advanced or reversed there, and the notices of ended paths, contours and recordings.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// Before the task's own state follows the change (bWasActive: the motor navigated before it).
void T_VANTREL_vStatusChangeElsewhere(U32 u32Code, U32 u32Param, BOOLEAN bWasActive);
// Skip (6), route end (45) and recording confirmation (53); others go to the later pieces.
void T_VANTREL_vMotorCommand(U32 u32Command, U32 u32Param);
// The motor's positions, distances and bearing while it navigates, records or steers by heading: the task's live
// state, the navigation readouts ("IDST", "IBRG", "IDTG", "ITRK", "IXTE") and recorded points; always acknowledged.
BOOLEAN T_VANTREL_bGmsgOpStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// After a status change (not code 0): "Record Wendrix" or "Stop Recording Wendrix" in the "Accessories" tab as
// navigation and recording stand; a lost motor (27) takes both away.
void T_VANTREL_vUpdateRecordMenuItems(U32 u32Code);
// The session's rebuild: "Record Wendrix" offered (and "Stop Recording Wendrix" gone), or both gone.
void T_VANTREL_vOfferRecordItem(BOOLEAN bOffer);
// Tests: back to no record item registered.
void T_VANTREL_vResetEffectsForTest(void);
