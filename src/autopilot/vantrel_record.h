// Recording a path: by the motor when it can, else by the unit from its own position (a point every 10 m or more,
// at most 352). A recording ends with the "Save Current Wendrix?" question; a navigation request held back during
// the recording runs after the answer.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// Starts (non-zero) or stops (0) a recording.
void T_VANTREL_vRecord(U32 u32Flag);
// The unit's own recording, once a second: the next point when the boat moved 10 m, the question after 352 points.
void T_VANTREL_vRecordTick(void);
// Opens the save question with the action to run after it; with bStopRecord the motor stops its recording too.
void T_VANTREL_vRecordConfirmation(U32 ePostConfirm, BOOLEAN bStopRecord);
// The question's answers (run by the navigation task's confirmation box) and the action after them.
void T_VANTREL_vSaveRecording(void);
void T_VANTREL_vDiscardRecording(void);
void T_VANTREL_vPostRecordConfirm(void);
// Quick-menu actions.
void T_VANTREL_vStartRecord(void);
void T_VANTREL_vStopRecord(void);
void T_VANTREL_vStartBackTrack(void);
// The motor starts its recording.
BOOLEAN T_VANTREL_bGmsgRecordWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// The question's text (its boxes are matched by this pointer).
const char *T_VANTREL_pcSaveQuestion(void);
