// Stand-ins of the autopilot link's later pieces, until they are built: the handlers of the motor's messages other
// than status notices, acknowledgements and authentication; the registration and start-up exchange only as far as
// a motor needs them to connect; the navigation-allowed rule without its configuration item and menus; status
// changes, menus, requests, recording and the automatic upload logged only. Nothing here answers the motor with a
// success it did not earn.
#pragma once
#include "autopilot/vantrel_cmds.h"
#include "corvan/types.h"
#include "net/gmsg_route.h"
#include "settings/database.h"

// Start-up exchange: the configuration list to the motor.
void T_VANTREL_vVantrelConfigSync(void);
// Navigation allowed := connected, enabled, no lockout; "IPNE" follows. TRUE when it changed.
BOOLEAN T_VANTREL_bCheckNavAllowed(void);
void T_VANTREL_vApplyStatusChange(U32 u32Status);
void T_VANTREL_vUpdateMenus(BOOLEAN bFound, BOOLEAN bEverSeen);
void T_VANTREL_vMenuNotice(FOURCHARID Id, U32 u32Value);
void T_VANTREL_vHandleRequest(VANTREL_DATA_MSG *pMsg);
void T_VANTREL_vRecordTick(void);
void T_VANTREL_vStartAutoUpload(void);

// The task's session flags the start-up exchange reads and sets.
BOOLEAN T_VANTREL_bConsumeFirstTimeFound(void);
void T_VANTREL_vSetNavSyncRequested(BOOLEAN bRequested);
BOOLEAN T_VANTREL_bIsNavSyncRequested(void);

#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgVantrelRegister);
VANTREL_HANDLER(T_VANTREL_bGmsgStartupMotorInit);
VANTREL_HANDLER(T_VANTREL_bGmsgStartupConfigAck);
VANTREL_HANDLER(T_VANTREL_bGmsgStatusReport);
VANTREL_HANDLER(T_VANTREL_bGmsgExtStatus);
VANTREL_HANDLER(T_VANTREL_bGmsgStoreWendrix);
VANTREL_HANDLER(T_VANTREL_vPresetData);
VANTREL_HANDLER(T_VANTREL_bGmsgQueryWendrixs);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWendrixData);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowWendrixAck);
VANTREL_HANDLER(T_VANTREL_bGmsgRecordWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgUploadWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgDeleteWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgMarkMultiple);
VANTREL_HANDLER(T_VANTREL_bGmsgStoreWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgGoToWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgQueryWaypoints);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWaypoints);
VANTREL_HANDLER(T_VANTREL_bGmsgStartStrelloq);
VANTREL_HANDLER(T_VANTREL_bGmsgGoToStrelloq);
VANTREL_HANDLER(T_VANTREL_bGmsgUploadWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWaypointData);
VANTREL_HANDLER(T_VANTREL_bGmsgDeleteWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgUpdateWaypoint);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowRoute);
VANTREL_HANDLER(T_VANTREL_bGmsgUpdateRoute);
VANTREL_HANDLER(T_VANTREL_bGmsgRouteAdd);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowContour);
VANTREL_HANDLER(T_VANTREL_bGmsgUpdateContour);
VANTREL_HANDLER(T_VANTREL_bGmsgStatusChange);
VANTREL_HANDLER(T_VANTREL_bGmsgCommand);
VANTREL_HANDLER(T_VANTREL_bGmsgOpStatus);
VANTREL_HANDLER(T_VANTREL_bGmsgConfigItem);
VANTREL_HANDLER(T_VANTREL_bGmsgConfigList);
VANTREL_HANDLER(T_VANTREL_bGmsgNameChange);
VANTREL_HANDLER(T_VANTREL_bGmsgSwUpdate);
VANTREL_HANDLER(T_VANTREL_bGmsgScreenshot);
#undef VANTREL_HANDLER
