// The unit link's screens in layer 289: the status screen, the set-up and sync menus, yes/no confirmations and
// the synchronisation view with its progress wheel and results; the keys while one is shown; the "Ravendor"
// sub-menu of the "Accessories" tab; and the link's feedback texts through the alarm task. The view state and
// the menu control are kept under RES_RAVENDOR, which the task holds while it handles a message or a tick.
#pragma once
#include <string>
#include <vector>

#include "accessory/gateway_nav.h"
#include "accessory/gateway_nav_sync.h"
#include "draw/bitmap.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"

typedef enum {
  GWNAVDATA_NO_VIEW = 1,
  GWNAVDATA_STATUS_VIEW = 2,
  GWNAVDATA_OVERWRITE_NETWORK = 3,
  GWNAVDATA_OVERWRITE_UNIT = 4,
  GWNAVDATA_CONFIRM_1 = 5,
  GWNAVDATA_CONFIRM_2 = 6,
  GWNAVDATA_CONFIRM_3 = 7,
  GWNAVDATA_SYNC_COMPLETE = 8,
  GWNAVDATA_SETUP_MENU = 9,
  GWNAVDATA_SYNC_MENU = 10,
  GWNAVDATA_SYNC_VIEW = 11,
} GWNAVDATA_VIEW_STATE;

typedef enum {
  GATEWAY_UNIT_KEEP = 1,
  GATEWAY_RAVENDOR_KEEP = 2,
  GATEWAY_UNIT_KEEP_MERGE = 3,
  GATEWAY_RAVENDOR_KEEP_MERGE = 4,
  GATEWAY_SEND_ONCE = 5,
  GATEWAY_RECV_ONCE = 6,
  GATEWAY_FULLY_PARTICIPATE = 7,
} GATEWAY_MENU_MODE;

enum : S32 {
  GATEWAY_MSG_BUFFER_CHARS = 257,
  GATEWAY_SYNC_ICONS = 12,
  GATEWAY_RESULT_LINES = 12,
  GATEWAY_RESULT_LINE_BYTES = 80,
};

// What the screens show of the task's state; the task installs its source, tests their own.
typedef struct {
  RAVENDOR_STATUS tStatus;
  BOOLEAN bPrimaryUnit;
  U32 u32OwnModel;
  BOOLEAN bNetworkChanged, bUnitChanged;
  BOOLEAN bLocalSync, bRemoteSync, bSyncInitiatedLocal;
  BOOLEAN bHaveResults;
  RAVENDOR_SYNC_RESULTS tResults;
} GATEWAY_SCREEN_DATA;
typedef GATEWAY_SCREEN_DATA (*GATEWAY_SCREEN_SOURCE)(void);
void GW_VIEW_vSetSource(GATEWAY_SCREEN_SOURCE pfnSource);

// Draw function of layer 289 (view task).
void T_GATEWAY_NAV_vDrawSyncView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Shows the layer (taking over the current view when bUsurpCView), registers the keys, sets the view state.
void T_GATEWAY_NAV_vStartSyncView(BOOLEAN bUsurpCView, GWNAVDATA_VIEW_STATE eViewState);
void T_GATEWAY_NAV_vRemoveNavDataView(void);
// What the runs tell the screens.
const GW_SYNC_SCREENS *GW_VIEW_pSyncScreens(void);
// A remote run on a participating unit: the screen-capture setting saved and set off until the view closes.
void T_GATEWAY_NAV_vSuspendScreenCapture(void);
// A key event of mailbox 44 (the caller disposes of it); the accepted or refused click follows.
void T_GATEWAY_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMessage);
GWNAVDATA_VIEW_STATE T_GATEWAY_NAV_eViewState(void);

// The rows of the set-up menu for the mode, shown (taking over the screen), cursor on the first row.
void T_GATEWAY_NAV_vStartSetupMenu(GATEWAY_MENU_MODE eMenuMode);
// The rows of the sync menu for the mode (shown by the caller), cursor on the first row.
void T_GATEWAY_NAV_vSetupSyncMenu(GATEWAY_MENU_MODE eMenuMode);
void T_GATEWAY_NAV_vReturnToSetupMenu(void);

// The "Ravendor" entry of the "Accessories" tab, and its items for a participant or not.
void T_GATEWAY_NAV_vRegisterLinkMenu(void);
void T_GATEWAY_NAV_vUnregisterLinkMenu(void);
void T_GATEWAY_NAV_vSetupMenuItems(BOOLEAN bParticipating);
// The sub-menu's entries (menu task): handed to the nav-data task, which runs them.
void T_GATEWAY_NAV_vRavendorStatus(void);
void T_GATEWAY_NAV_vEraseRavendorEntry(void);
// Runs a sub-menu entry handed over (task's thread); FALSE for an unknown one.
BOOLEAN GW_VIEW_bRunMenuAction(U32 u32Action);

// Feedback texts at alarm priority 26; the texts stay valid (language tables or the message buffer).
char *T_GATEWAY_NAV_vGetGatewayMsgBuffer(void);
void T_GATEWAY_NAV_vSetGatewayFeedbackMsg(const char *pMessageText);
void T_GATEWAY_NAV_vSetGatewayAlarm(const char *pAlarmText);
void T_GATEWAY_NAV_vClearGatewayFeedbackMsg(void);
void T_GATEWAY_NAV_vUI_MsgCancelled(void);

// The results box over the status screen; its lines ("%4d %s %s", at most 12, cut at 79 characters).
int GW_VIEW_nResultLines(const RAVENDOR_SYNC_RESULTS &tResults, BOOLEAN bInitiatedLocal,
                         char aacLines[GATEWAY_RESULT_LINES][GATEWAY_RESULT_LINE_BYTES]);
void T_GATEWAY_NAV_vAddedRemovededMsg(BITMAP *pBitmap, const RAVENDOR_SYNC_RESULTS &tResults, BOOLEAN bInitiatedLocal);

// Tests: the rows offered and the selected row; the animation frame; everything back to the start.
typedef struct {
  std::vector<std::string> rows;
  int nCurPos;
} GATEWAY_MENU_FOR_TEST;
GATEWAY_MENU_FOR_TEST GW_VIEW_MenuForTest(void);
U16 GW_VIEW_u16SyncIconForTest(void);
LAYER_ID GW_VIEW_eUsurpedViewForTest(void);
void GW_VIEW_vResetForTest(void);
