// What the motor reports while a session runs: the status report and extended status (answered with the unit's
// depth, water temperature and heading), status changes turned into the task's live state and settings, and the
// motor's own commands; the motor commands the unit sends.
#pragma once
#include "corvan/types.h"
#include "net/gmsg_route.h"

// Applies a status change (code, 16-bit parameter).
void T_VANTREL_vStatusChange(U32 u32Code, U32 u32Param);
// The acknowledgement word of a status report: accepted bit, water temperature (°F) and depth (ft).
U32 T_VANTREL_u32StatusAckWord(void);
// Motor commands {command, parameter or 0, 0}; the erase of the motor's waypoints, paths and routes.
void T_VANTREL_vSendGmsgCmdNoParam(U32 u32Command);
void T_VANTREL_vSendGmsgCmdOneParam(U32 u32Command, U32 u32Param);
void T_VANTREL_vEraseVantrelData(void);

#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgStatusReport);
VANTREL_HANDLER(T_VANTREL_bGmsgExtStatus);
VANTREL_HANDLER(T_VANTREL_bGmsgStatusChange);
VANTREL_HANDLER(T_VANTREL_bGmsgCommand);
#undef VANTREL_HANDLER

// Tests: the status parameter of the last change.
U16 T_VANTREL_u16StatusParamForTest(void);
void T_VANTREL_vResetStatusForTest(void);
