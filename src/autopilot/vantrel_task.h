// The autopilot link task (task 68, mailbox 70 under 'TVN2'): it announces the autopilot service on the unit's
// address, owns the typed-message mailbox on TCP port 50944 through which the motor talks, decides when the motor
// counts as connected or lost, keeps the autopilot's live state for the other tasks' accessors and turns user
// settings into configuration items and commands for the motor.
#pragma once
#include "corvan/point.h"
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "net/gmsg.h"
#include "net/gmsg_route.h"
#include "settings/database.h"

void T_VANTREL_vMain(void);
// The motor connected (registered, or its start-up done) or lost.
void T_VANTREL_vHandleUnitFound(BOOLEAN bFound);

// The live state for other tasks: one word or one point each, read without a lock.
BOOLEAN T_VANTREL_bIsVantrelNavigating(void);
BOOLEAN T_VANTREL_bIsWendrixRecordActive(void);
BOOLEAN T_VANTREL_bIsNavigationPaused(void);
BOOLEAN T_VANTREL_bIsStrelloqActive(void);
U16 T_VANTREL_u16GetStrelloqIndex(void);
void T_VANTREL_vGetWendrixEndPt(POINT *pPt);
void T_VANTREL_vGetWendrixStartPt(POINT *pPt);
void T_VANTREL_vGetWendrixOriginPt(POINT *pPt);
void T_VANTREL_vGetWendrixCurrentPt(POINT *pPt);
void T_VANTREL_vGetWendrixTargetPt(POINT *pPt);
U32 T_VANTREL_vGetWendrixTargetIndex(void);
U32 T_VANTREL_u32GetWendrixTotalDistFt(void);
U32 T_VANTREL_u32GetWendrixTravelDistFt(void);
U32 T_VANTREL_u32GetVantrelRemainDistFt(void);
U32 T_VANTREL_u32GetVantrelBearingDeg(void);
U16 T_VANTREL_u16GetVersion(void);
U16 T_VANTREL_u16GetRemoteSwVersion(void);
// Copies at most 12 characters of the active item's name (the buffer holds 12 bytes).
void T_VANTREL_vGetActiveStr(char *pacDestStr);

// The connection and session state the message handlers share (they run in this task).
BOOLEAN T_VANTREL_bIsUnitFound(void);
BOOLEAN T_VANTREL_bIsNavEnabled(void);
BOOLEAN T_VANTREL_bIsNavAllowed(void);
void T_VANTREL_vSetNavAllowed(BOOLEAN bAllowed);
BOOLEAN T_VANTREL_bIsStartUp(void);
void T_VANTREL_vSetStartUp(BOOLEAN bStartUp);
// The motor's lockouts: a change writes "IPPL" and re-evaluates navigation allowed.
BOOLEAN T_VANTREL_bIsInPropLockout(void);
BOOLEAN T_VANTREL_bIsInCmdLockout(void);
void T_VANTREL_vSetPropLockout(BOOLEAN bLockout);
void T_VANTREL_vSetCmdLockout(BOOLEAN bLockout);
// The motor's type (an older motor: unknown, lockouts off without notice), state ("IPMS") and trim lockout.
void T_VANTREL_vSetMotor(U32 eType, BOOLEAN bResetLockouts);
void T_VANTREL_vSetMotorState(U32 eState);
void T_VANTREL_vSetTrimLockout(U8 u8Percent);
U32 T_VANTREL_u32GetMotorType(void);
// A version the motor reported for its controller ('C') or remote ('R').
void T_VANTREL_vSetSwVersion(U8 u8FileId, U16 u16Version);
// The active item's name, kept without sending it.
void T_VANTREL_vSetActiveName(const char *pcName);
// The task's session flags the start-up exchange reads and sets.
BOOLEAN T_VANTREL_bConsumeFirstTimeFound(void);
void T_VANTREL_vSetNavSyncRequested(BOOLEAN bRequested);
BOOLEAN T_VANTREL_bIsNavSyncRequested(void);
// A status report, an extended status or the connection itself: the silence watch starts again.
void T_VANTREL_vResetTimeout(void);
// The motor's address for unsolicited messages, set by its registration; ends any session of an earlier motor.
void T_VANTREL_vSetVantrelAddress(const GMSG_ADDRESS *pAddress);
BOOLEAN T_VANTREL_bGetVantrelAddress(GMSG_ADDRESS *pAddress);

// Sends to the motor from mailbox 70: a command {u32Command, p1, p2} (enciphered), a configuration item (time
// stamp "IDTM", also written to "SICT"), and any body to a given address with a token.
BOOLEAN T_VANTREL_bSendCommand(U32 u32Command, U32 u32Param1, U32 u32Param2);
void T_VANTREL_vSetConfigItem(FOURCHARID Id, U32 u32Value);
BOOLEAN T_VANTREL_bSend(const GMSG_ADDRESS *pAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                        const void *pvData, U64 u64Token);
// A body to the motor's address; nothing while no motor registered.
void T_VANTREL_vSendToMotor(GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType, const void *pvData);
// The settings the motor shares, at default priority (FALSE) or as a factory reset (TRUE).
void T_VANTREL_vSetDefaults(BOOLEAN bForceFactoryDefaults);

// Message-map handlers of this module: status notices and acknowledgements are taken and ignored; the
// authentication keys the session.
BOOLEAN T_VANTREL_bGmsgStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgAck(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgAuthenticate(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
extern const GMSG_MAP_INFO s_VANTREL_MsgMapInfo[];
constexpr int VANTREL_MAP_ROWS = 44;  // without the end row

// How the service is announced: open a handle with the language, register the URL with its lifetime and
// attributes, close; 0 when registered. Tests record the calls instead.
typedef int (*VANTREL_SERVICE_REGISTRAR)(const char *pcLanguage, const char *pcUrl, U16 u16Lifetime,
                                         const char *pcAttributes);
void T_VANTREL_vSetServiceRegistrar(VANTREL_SERVICE_REGISTRAR pfRegistrar);

// Parts of the task for tests that step it themselves: the start-up (steps 1 to 8, no timer), one mail (disposed
// of here), one tick; back to the state before the start.
void T_VANTREL_vStartUp(void);
void T_VANTREL_vHandleMail(void *pvMail);
void T_VANTREL_vTick(void);
void T_VANTREL_vResetForTest(void);
// Tests: ticks and mails handled so far.
U32 T_VANTREL_u32StepsForTest(void);
// Tests: the keys the start-up created, in the order it created them.
U32 T_VANTREL_u32CreatedSettingsForTest(const FOURCHARID **ppKeys);
// Tests: the live state that later handlers keep.
void T_VANTREL_vSetPathForTest(POINT ptCurrent, POINT ptTarget, POINT ptOrigin, U32 u32BearingDeg, U32 u32RemainFt);
void T_VANTREL_vSetEndPtForTest(POINT ptEnd);
void T_VANTREL_vSetRecordActiveForTest(BOOLEAN bRecording);
void T_VANTREL_vSetTargetIndexForTest(U16 u16Index);
